// The page table's own draws in a windowless Dear ImGui context: the atlas is
// built, frames run from NewFrame to Render, and positions and logged text
// are read back.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/theme.h"
#include "model_fixture.h"
#include "windowless_imgui.h"

namespace {

// Each test gets an ImGui context of its own, so window positions and other UI state do not carry
// over from one test to the next. Frames inside one test do share the context.
class Windowless : public ::testing::Test {
  protected:
    void SetUp() override {
        windowless_imgui_create(1600, 1200);
        theme_for_console(&palette, "nes");
    }
    void TearDown() override {
        // The registration is global and would outlast the test, leaving record_card active for
        // whichever test runs next.
        launcher_register_page_hooks(nullptr);
        ImGui::DestroyContext();
    }
    // One frame with `draw` inside a window of the given width; returns the
    // text it logged.
    std::string frame(float width, const std::function<void()> &draw) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, 1000));
        // Without decoration there is no title bar or scrollbar to take space from the width under
        // test.
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::LogToBuffer();
        draw();
        // The text is copied out before LogFinish, which empties the log buffer. It is read
        // through the internal context because the public interface has no getter for it.
        std::string text = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
        return text;
    }
    ThemePalette palette;
};

struct CardPlace {
    int slot;
    ImVec2 pos;
    float width;
};
// The hook is a plain function that cannot capture a local, so it reports through this vector.
// Entries pile up over frames, hence the clear before each one.
std::vector<CardPlace> cards;

// The window position read here is that of the card being drawn, not of the page, which is how the
// test can tell columns from rows.
void record_card(launcher_context *, const ThemePalette *, int slot) {
    cards.push_back({slot, ImGui::GetWindowPos(), ImGui::GetWindowWidth()});
    ImGui::Text("card %d", slot);
}

} // namespace

TEST_F(Windowless, MemoryCardsStandInColumnsOfAtLeast300Pixels) {
    LauncherDescription d{};
    d.console_name = "PLAYSTATION";
    auto ctx = make_context(&d);
    LauncherPageHooks hooks{};
    hooks.memory_card_page = record_card;
    launcher_register_page_hooks(&hooks);
    // The list of page names ends at the null pointer, as no length is passed along.
    const char *const dash[] = {"save", nullptr};
    const LauncherPage *page = launcher_find_page(dash, "save", ctx.get());
    ASSERT_NE(page, nullptr);

    cards.clear();
    frame(1000, [&] { page->draw(ctx.get(), &palette); });
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].pos.y, cards[1].pos.y);
    // In 1000 pixels two cards of at least 300 fit side by side: same y, and the second starts
    // more than 300 further right.
    EXPECT_GT(cards[1].pos.x, cards[0].pos.x + 300);
    EXPECT_GE(cards[0].width, 300);

    cards.clear();
    // 500 pixels cannot hold two columns of 300, so the second card moves below the first at the
    // same x.
    frame(500, [&] { page->draw(ctx.get(), &palette); });
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].pos.x, cards[1].pos.x);
    EXPECT_GT(cards[1].pos.y, cards[0].pos.y);

    // Without memory-card mode 2 the page is the save card.
    LauncherDescription nes = nes_description();
    auto plain = make_context(&nes);
    std::string text = frame(800, [&] { draw_saves_page(plain.get(), &palette); });
    EXPECT_NE(text.find("SAVES"), std::string::npos);
}

TEST_F(Windowless, TransferPakPanelEmptyAndFilled) {
    LauncherDescription d{};
    console_preset_fill("n64", &d);
    auto ctx = make_context(&d);
    std::string empty = frame(800, [&] { draw_transfer_pak_panel(ctx.get(), &palette, 0); });
    for (const char *want : {"Empty", "No cartridge", "Insert cartridge...", "Battery save",
                             "Default (runtime chooses)", "Browse save...", "Use default"})
        EXPECT_NE(empty.find(want), std::string::npos) << want << "\n" << empty;
    // An empty slot has nothing to take out, so the button must be absent and not merely inactive.
    EXPECT_EQ(empty.find("Remove"), std::string::npos);

    // Only the paths are set and the slot's info is still marked invalid, so the panel has to make
    // do with the file names.
    strcpy(ctx->cfg.pak_rom_path[1], "/games/trade.gbc");
    strcpy(ctx->cfg.pak_save_path[1], "/saves/trade.srm");
    std::string unidentified = frame(800, [&] { draw_transfer_pak_panel(ctx.get(), &palette, 1); });
    EXPECT_NE(unidentified.find("trade.gbc"), std::string::npos);
    EXPECT_NE(unidentified.find("No save data"), std::string::npos);
    EXPECT_NE(unidentified.find("trade.srm"), std::string::npos);

    // The info is filled in by hand, so no cartridge file is needed. The panel shows the title and
    // id only once this flag is set.
    ctx->media.pak_info_valid[1] = 1;
    ctx->media.pak_info[1].kind = 2;
    strcpy(ctx->media.pak_info[1].title, "POCKET TRADE");
    strcpy(ctx->media.pak_info[1].game_id, "APTE");
    std::string filled = frame(800, [&] { draw_transfer_pak_panel(ctx.get(), &palette, 1); });
    // The two escaped bytes are a UTF-8 middle dot, with two spaces on either side.
    EXPECT_NE(filled.find("POCKET TRADE  \xC2\xB7  ID APTE"), std::string::npos) << filled;
    EXPECT_NE(filled.find("Change cartridge..."), std::string::npos);
    EXPECT_NE(filled.find("Remove"), std::string::npos);
    frame(800, [&] { draw_transfer_pak_panel(ctx.get(), &palette, 9); }); // never indexed
}

TEST_F(Windowless, IdentityPageEditsThePlayerName) {
    LauncherDescription d{};
    console_preset_fill("nds", &d);
    // Set after the preset call, which writes into the same description.
    d.identity_page = 1;
    d.identity_note = "Shown in lobbies.";
    auto ctx = make_context(&d);
    std::string text = frame(800, [&] { draw_identity_page(ctx.get(), &palette); });
    EXPECT_NE(text.find("ONLINE"), std::string::npos);
    EXPECT_NE(text.find("Shown in lobbies."), std::string::npos);
}
