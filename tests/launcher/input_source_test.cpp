// The input-source choice in a windowless Dear ImGui context: the rows of
// each profile, the shared-window texts, and choices made through a menu-row
// fixture registered as the title's row function.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "launcher/launcher_translate.h"
#include "windowless_imgui.h"

namespace {

// What one call of the row function received, plus whether Dear ImGui had the row disabled at that
// moment.
struct Row {
    std::string label;
    bool focus;
    bool disabled;
};

// Shared through globals because the registered row function is a plain function pointer that gets
// no user data.
std::vector<Row> rows;
std::string choose;

// Stands in for the title's own menu row: it records the row and reports a click when the label
// equals `choose`. It does so for disabled rows too, so refusing those is left to the code under
// test.
bool menu_row(const MenuStyle *, const char *label, bool default_focus) {
    bool disabled = (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0;
    rows.push_back({label, default_focus, disabled});
    return label == choose;
}

class InputSourceChoice : public BindingFolder {
  protected:
    void SetUp() override {
        BindingFolder::SetUp();
        windowless_imgui_create(800, 600);
        // Registered for the whole process, so TearDown takes it out again. The two globals are
        // cleared for the same reason: they outlast each test.
        zel_register_menu_selectable(menu_row);
        rows.clear();
        choose.clear();
    }
    void TearDown() override {
        zel_register_menu_selectable(nullptr);
        ImGui::DestroyContext();
        BindingFolder::TearDown();
    }
    // One frame drawing the rows of `player`, plain or in the menu style;
    // returns the text drawn.
    std::string draw(launcher_context *ctx, int player, bool styled, const char *pick = "") {
        rows.clear();
        choose = pick;
        ImGui::NewFrame();
        ImGui::Begin("combo");
        ImGui::LogToBuffer();
        zel_draw_input_source_combo(ctx, player, styled ? style() : nullptr);
        // Copied before LogFinish, which clears the log buffer. Rows drawn in the menu style go to
        // menu_row and put no text here.
        std::string text = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
        return text;
    }
    // The title's style is opaque here: any non-null pointer.
    static const MenuStyle *style() { return reinterpret_cast<const MenuStyle *>(&rows); }
    // Replaces the whole list, so a test can plug and unplug pads between frames. The pads must
    // fit the context's fixed array.
    static void connect(launcher_context *ctx, std::initializer_list<ConnectedPad> pads) {
        ctx->connected_pad_count = 0;
        for (const ConnectedPad &p : pads) ctx->connected_pads[ctx->connected_pad_count++] = p;
    }
    static std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const Row &r : rows) out.push_back(r.label);
        return out;
    }
};

TEST_F(InputSourceChoice, NesRowsOnePerPad) {
    auto ctx = context("nes", nullptr, 2, true);
    connect(ctx.get(), {pad(7, "Pad A", "ga"), pad(9, "Pad B", "gb")});
    std::string text = draw(ctx.get(), 0, false);
    for (const char *label :
         {launcher_translate("None"), launcher_translate("Keyboard"), "Pad A", "Pad B"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in " << text;

    // Styled drawing goes through menu_row, so the rows can be compared one by one and "Pad B" can
    // be picked.
    draw(ctx.get(), 1, true, "Pad B");
    EXPECT_EQ(labels(),
              (std::vector<std::string>{launcher_translate("None"), launcher_translate("Keyboard"),
                                        "Pad A", "Pad B"}));
    EXPECT_EQ(ctx->cfg.input_source[1], 2);
    EXPECT_STREQ(ctx->cfg.device_id[1], "gb");
    // The slot is the pad's instance id plus one (9 gives 10), which leaves 0 free to mean no pad.
    EXPECT_EQ(ctx->pad_slot[1], 10);
    // The rows of the previous frame were recorded around the click, so another frame is needed to
    // see the focus on the new choice.
    draw(ctx.get(), 1, true);
    EXPECT_TRUE(rows[3].focus); // the current choice
    EXPECT_FALSE(rows[2].focus);
    draw(ctx.get(), 1, true, launcher_translate("None"));
    EXPECT_EQ(ctx->cfg.input_source[1], 0);
}

TEST_F(InputSourceChoice, SharedWindowTextsWhateverTheLanguage) {
    auto ctx = context("nes", nullptr, 2, true);
    ctx->shared_window = 1;
    ctx->cfg.language = 1;
    draw(ctx.get(), 0, true);
    // None, keyboard and a disabled placeholder that takes the place of the missing pads.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "NINGUNA");
    EXPECT_EQ(rows[1].label, "TECLADO");
    EXPECT_EQ(rows[2].label, "SIN MANDO CONECTADO");
    EXPECT_TRUE(rows[2].disabled);
    draw(ctx.get(), 0, true, "TECLADO");
    EXPECT_EQ(ctx->cfg.input_source[0], 1);
    // Drawn plainly: the same texts.
    std::string text = draw(ctx.get(), 0, false);
    EXPECT_NE(text.find("SIN MANDO CONECTADO"), std::string::npos) << text;
}

TEST_F(InputSourceChoice, KeyboardAndMouseRowsForPlayerOne) {
    auto ctx = context("nes", nullptr, 2, true);
    ctx->cap_keyboard_mouse = 1;
    draw(ctx.get(), 0, true, launcher_translate("Keyboard + Mouse"));
    // Both keyboard rows store source 1; only the keyboard_mouse flag tells them apart, and it
    // moves the focus to row 1 here.
    EXPECT_EQ(ctx->cfg.input_source[0], 1);
    EXPECT_EQ(ctx->cfg.keyboard_mouse, 1);
    draw(ctx.get(), 0, true);
    EXPECT_TRUE(rows[1].focus);
    EXPECT_FALSE(rows[2].focus);
    draw(ctx.get(), 1, true); // player 2: one keyboard row
    EXPECT_EQ(rows[1].label, launcher_translate("Keyboard"));
    EXPECT_EQ(rows.size(), 3u);
}

TEST_F(InputSourceChoice, PsxCandidatesFromInputIniAndConnectedPads) {
    // Two remembered pads, of which only "live" is plugged in below, and a dead zone stored for
    // "abc" alone.
    put_file(path("input.ini"),
             "[gamepads]\nabc = Old Pad\nlive = Stored\n[mapping]\nls_up = lefty-\n"
             "[mapping.abc]\ndeadzone = 35\n");
    auto ctx = context("psx", "keybinds.ini", 2);
    connect(ctx.get(), {pad(4, "Live Pad", "LIVE"), pad(5, "Other", "g2")});
    // Gives "Other" to player 2, which is what disables its row for player 1.
    on_pad(ctx.get(), 1, "g2", "Other");
    std::string gone = std::string("Old Pad ") + launcher_translate("(disconnected)");
    draw(ctx.get(), 0, true, gone.c_str());
    // Remembered pads come first. "live" and the connected "LIVE" are one pad, listed once under
    // its connected name and not as "Stored".
    EXPECT_EQ(labels(),
              (std::vector<std::string>{launcher_translate("None"), launcher_translate("Keyboard"),
                                        gone, "Live Pad", "Other"}));
    EXPECT_FALSE(rows[2].disabled);
    EXPECT_TRUE(rows[4].disabled); // player 2 holds it
    // The disconnected pad was chosen: no pad instance, its stored dead zone.
    EXPECT_EQ(ctx->cfg.input_source[0], 2);
    EXPECT_STREQ(ctx->cfg.device_id[0], "abc");
    EXPECT_EQ(ctx->pad_slot[0], 0);
    // Comes from the [mapping.abc] section when the pad is chosen.
    EXPECT_EQ(ctx->cfg.deadzone[0], 35);
    EXPECT_STREQ(ctx->pad_name[0], "Old Pad");

    // A held pad cannot be chosen.
    draw(ctx.get(), 0, true, "Other");
    // menu_row did report a click on the disabled row, yet the earlier choice stands.
    EXPECT_STREQ(ctx->cfg.device_id[0], "abc");
    draw(ctx.get(), 0, true, "Live Pad");
    // The id is stored in lower case although the pad reported "LIVE"; the slot is again the
    // instance id plus one.
    EXPECT_STREQ(ctx->cfg.device_id[0], "live");
    EXPECT_EQ(ctx->pad_slot[0], 5);
}

TEST_F(InputSourceChoice, OtherProfilesWithoutPads) {
    auto ctx = context("genesis", "settings.ini", 2);
    draw(ctx.get(), 0, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].label, launcher_translate("(no gamepad connected)"));
    EXPECT_TRUE(rows[2].disabled);
    connect(ctx.get(), {pad(2, "Pad", "g1"), pad(3, "No id", "")});
    draw(ctx.get(), 0, true, "Pad");
    // None, keyboard and "Pad". A choice is stored by GUID, so a pad without one could not be
    // remembered.
    EXPECT_EQ(labels().size(), 3u); // a pad without a GUID is not offered
    EXPECT_STREQ(ctx->cfg.device_id[0], "g1");
}

} // namespace
