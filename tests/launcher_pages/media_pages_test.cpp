// The media pages: memory card slots, the pak card, the save card
// (password and battery save, through real files) and the solar page.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/console_profile.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/media.h"
#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/common/file_text.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

// Gives the text as a std::string, so that callers can join it with + and look labels up in
// whatever language the launcher is running in.
std::string T(const char *english) { return launcher_translate(english); }

bool same_colour(const ImVec4 &a, const ImVec4 &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The lambda runs again on later frames, after this function has returned. It therefore takes slot
// by value, while rig refers to the test's own object.
void show_card(PageRig &rig, int slot) {
    rig.show([&rig, slot] { zel_draw_memory_card_page(rig.ctx(), rig.palette(), slot); });
    rig.settle();
}

void show_save(PageRig &rig) {
    rig.show([&rig] { zel_draw_save_card(rig.ctx(), rig.palette()); });
    rig.settle();
}

} // namespace

TEST(MemoryCardPage, BlocksNameAlphaAndNewCard) {
    PageRig rig;
    ASSERT_TRUE(console_preset_fill("psx", &rig.desc()));
    launcher_context *ctx = rig.ctx();
    // Bits 0 to 14 are set, bit 15 is clear and bits 16 to 31 are set: 31 set bits, against the 15
    // blocks the page may show.
    ctx->media.memcard_used[0] = 0xFFFF7FFF; // out of range bits show clamped
    ctx->media.memcard_probe_valid[0] = 1;
    ctx->cfg.memcard_enabled[0] = 1;
    // The path ends in a separator and so has no file name to show. The page falls back to "Memory
    // Card" and the slot number counted from 1, so slot 0 reads "Memory Card 1".
    zel_copy(ctx->cfg.memcard_path[0], "C:\\Cards\\");
    show_card(rig, 0);
    EXPECT_TRUE(rig.has_text("15 / 15")) << rig.text();
    const ProbedItem *name = rig.find(T("Memory Card") + " 1");
    ASSERT_NE(name, nullptr) << rig.text();
    EXPECT_TRUE(same_colour(name->colour, zel_palette_colour(rig.palette(), THEME_HIGHLIGHT)));

    // Switched off: the name muted, the buttons drawn at 40 % alpha.
    ASSERT_TRUE(rig.click(T("Enabled")));
    EXPECT_EQ(ctx->cfg.memcard_enabled[0], 0);
    // The click changes the config at once, but the colour is read from what was drawn. The frames
    // must run first, and the name is then looked up afresh instead of through the pointer from
    // the earlier frame.
    rig.settle();
    name = rig.find(T("Memory Card") + " 1");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(same_colour(name->colour, zel_palette_colour(rig.palette(), THEME_MUTED)));
    const ProbedItem *browse = rig.find(T("Browse"));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(rig.cut_off_labels(), "");

    // "New" stores the card only when its blank image was written.
    ASSERT_TRUE(rig.click(T("New")));
    // The folder does not exist, so the image cannot be written and the old path must stay. The
    // other arguments are the title, patterns and description that the picker is expected to have
    // been asked for.
    ASSERT_TRUE(rig.answer_picker(rig.file("no/such/folder/card.mcd").c_str(),
                                  "Create new memory card", {"*.mcd", "*.mcr", "*.mc"},
                                  "PS1 memory card (.mcd)"));
    EXPECT_STREQ(ctx->cfg.memcard_path[0], "C:\\Cards\\");
    ASSERT_TRUE(rig.click(T("New")));
    std::string card = rig.file("card.mcd");
    ASSERT_TRUE(rig.answer_picker(card.c_str()));
    EXPECT_EQ(std::string(ctx->cfg.memcard_path[0]), card);
    // A PS1 card image is 16 blocks of 8192 bytes, which makes 131072. One block holds the
    // directory, hence the 15 shown on the page.
    EXPECT_EQ(std::filesystem::file_size(card), 131072u);
    rig.settle();
    EXPECT_TRUE(rig.has_text("card.mcd"));
    // The 15 used blocks set at the start belonged to the previous path and must not be shown for
    // the new card.
    EXPECT_TRUE(rig.has_text("0 / 15")) << "no probe: no blocks made up";

    ASSERT_TRUE(rig.click(T("Browse")));
    // Browse and New share the picker but ask with different texts, so these are read while the
    // request is open. The null answer then ends it without a file.
    EXPECT_EQ(rig.picker().title, "Select memory card image");
    EXPECT_EQ(rig.picker().description, "PS1 memory card (.mcd .mcr .mc)");
    ASSERT_TRUE(rig.answer_picker(nullptr));
}

// Takes one save path through the states of the file behind it: missing, empty, imported over,
// cleared and finally a folder. Each step starts from the files the step before left, so their
// order matters.
TEST(SaveCard, BatterySaveImportClearAndFitting) {
    PageRig rig;
    std::string save = rig.file("Quarle Duon 1979 Nubrix.sav");
    // Having a path is what brings up the battery part of the card, even while no file exists
    // there. The password test below sets none and finds no Import button.
    rig.desc().battery_save_path = save.c_str();
    launcher_context *ctx = rig.ctx();

    show_save(rig);
    EXPECT_TRUE(rig.has_text(T("no save yet"))) << rig.text();
    ASSERT_NE(rig.find(T("Clear")), nullptr);
    EXPECT_FALSE(rig.find(T("Clear"))->enabled);

    // Opening the stream already creates the file. The card has to go by the file being there and
    // not by its size, or Clear would stay disabled.
    std::ofstream(save, std::ios::binary).flush(); // 0 bytes still counts
    rig.settle();
    EXPECT_TRUE(rig.has_text("Quarle Duon 1979 Nubrix.sav")) << rig.text();
    EXPECT_TRUE(rig.find(T("Clear"))->enabled);

    // Import keeps the replaced save as ".bak".
    std::ofstream(save, std::ios::binary) << "old";
    std::string other = rig.file("other.srm");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Import reads them.
    std::ofstream(other, std::ios::binary) << "new";
    ASSERT_TRUE(rig.click("Import"));
    ASSERT_TRUE(rig.answer_picker(other.c_str(), "Import SRAM save", {"*.srm", "*.sav"},
                                  "Battery save (.srm .sav)"));
    EXPECT_EQ(file_text(save), "new");
    EXPECT_EQ(file_text(save + ".bak"), "old");

    // Clear keeps the save when its ".bak" cannot be written.
    std::filesystem::remove(save + ".bak");
    // A folder under the backup's name makes writing that file fail. The ".bak" left by the import
    // had to go first, since a folder cannot be created over a file.
    std::filesystem::create_directory(save + ".bak");
    rig.settle();
    ASSERT_TRUE(rig.click(T("Clear")));
    EXPECT_EQ(file_text(save), "new");
    // The folder is empty, so remove takes it away and the same click now succeeds: the save is
    // gone and its text "new" is in the backup.
    std::filesystem::remove(save + ".bak");
    ASSERT_TRUE(rig.click(T("Clear")));
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_EQ(file_text(save + ".bak"), "new");

    // A save path that is a folder reads "no save yet".
    std::filesystem::create_directory(save);
    rig.settle();
    EXPECT_TRUE(rig.has_text(T("no save yet")));
    (void)ctx;
}

TEST(SaveCard, NamesCutToTheirRoom) {
    struct Case {
        float width;
        bool whole, ellipsis_only;
    };
    // From wide to narrow: the whole name fits, then only its beginning with an ellipsis, then the
    // ellipsis alone.
    const Case cases[] = {{1200, true, false}, {330, false, false}, {284, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        PageRig rig;
        std::string save = rig.file("a_rather_long_battery_save_name_for_this_game.sav");
        std::ofstream(save, std::ios::binary) << "x";
        rig.desc().battery_save_path = save.c_str();
        // Capturing c by reference is fine here because the rig that calls the lambda ends with
        // the same loop round.
        rig.show([&rig, &c] {
            // The child region sets the width the card has to work with. ImGui wants EndChild
            // after every BeginChild, whatever the latter returns.
            ImGui::BeginChild("narrow", ImVec2(c.width, 200));
            zel_draw_save_card(rig.ctx(), rig.palette());
            ImGui::EndChild();
        });
        rig.settle();
        bool whole = rig.has_text("a_rather_long_battery_save_name_for_this_game.sav");
        EXPECT_EQ(whole, c.whole) << rig.text();
        if (!c.whole) {
            // These three bytes are the ellipsis character in UTF-8.
            EXPECT_TRUE(rig.has_text("\xe2\x80\xa6")) << rig.text();
            // At 330 at least the first letter must survive before the cut; at 284 neither form
            // may appear.
            EXPECT_EQ(rig.has_text("a\xe2\x80\xa6") || rig.has_text("a_r"), !c.ellipsis_only)
                << rig.text();
        }
    }
}

TEST(SaveCard, PasswordThroughTheRealFile) {
    PageRig rig;
    std::string file = rig.file("password.txt");
    rig.desc().password_text_path = file.c_str();
    rig.desc().password_label = "Clave";
    launcher_context *ctx = rig.ctx();
    show_save(rig);
    EXPECT_TRUE(rig.has_text("Clave"));
    EXPECT_TRUE(rig.has_text(T("(Not set)"))) << rig.text();
    EXPECT_EQ(rig.find("Import"), nullptr) << "no battery save: the card ends at the password";

    // A refusal writes nothing: a 9 (digits run 1..8), too few digits.
    for (const char *refused : {"1234-5678-1239", "12345678"}) {
        // Each round has to find the Edit button again, so a refused Save must not leave the card
        // without it. The first text has twelve digits but ends in 9; the second has only eight.
        ASSERT_TRUE(rig.click(T("Edit")));
        ASSERT_TRUE(rig.type("##pwedit", refused, false));
        ASSERT_TRUE(rig.click(T("Save")));
        EXPECT_FALSE(std::filesystem::exists(file)) << refused;
    }

    ASSERT_TRUE(rig.click(T("Edit")));
    // Spaces and hyphens between the digits are both accepted, even mixed.
    ASSERT_TRUE(rig.type("##pwedit", "1234 5678-8765", false));
    ASSERT_TRUE(rig.click(T("Save")));
    std::string stored = file_text(file);
    std::string digits;
    // Only the digits are compared, so the grouping used in the file may change without breaking
    // this check.
    for (char ch : stored)
        if (ch >= '0' && ch <= '9') digits += ch;
    EXPECT_EQ(digits, "123456788765") << stored;
    rig.settle();
    EXPECT_FALSE(rig.has_text(T("(Not set)")));
    EXPECT_NE(rig.find(T("Edit")), nullptr);

    // Cancel leaves the stored password.
    ASSERT_TRUE(rig.click(T("Edit")));
    ASSERT_TRUE(rig.type("##pwedit", "111111111111", false));
    ASSERT_TRUE(rig.click(T("Cancel")));
    // Compares the whole file with the earlier copy, so even a rewrite with other separators would
    // show.
    EXPECT_EQ(file_text(file), stored);
    (void)ctx;
}

TEST(SolarPage, ModesRowsAndStoredValues) {
    PageRig rig;
    ASSERT_TRUE(console_preset_fill("gba", &rig.desc()));
    rig.desc().solar_page = 1;
    launcher_context *ctx = rig.ctx();
    // Zeroed fields mean nothing has been chosen. The page then shows Live, 900 W/m² and "us" as
    // defaults, but does not store them: the country is still empty after the cancelled edit
    // below.
    ctx->cfg.solar_fixed = 0;
    ctx->cfg.solar_full_sun = 0;
    ctx->cfg.solar_postal_code[0] = 0;
    ctx->cfg.solar_country[0] = 0;
    rig.show([&rig] { zel_draw_solar_page(rig.ctx(), rig.palette()); });
    rig.settle();
    EXPECT_TRUE(rig.has_text("Live \xe2\x9c\x93")) << rig.text();
    EXPECT_TRUE(rig.has_text("900 W/m\xc2\xb2")) << rig.text();
    EXPECT_TRUE(rig.has_text(T("(not set \xe2\x80\x94 sensor stays dark)")));
    EXPECT_TRUE(rig.has_text("us"));

    ASSERT_TRUE(rig.click(T("Edit")));
    // Without the final false, typing also ends the edit and the code is stored with no click on
    // Save. With false the text stays pending until a button is clicked.
    ASSERT_TRUE(rig.type("##solarzip", "28013"));
    EXPECT_STREQ(ctx->cfg.solar_postal_code, "28013");
    // ImGui does not display what follows "##"; it only tells this button apart from the postal
    // code's Edit.
    ASSERT_TRUE(rig.click(T("Edit##cc")));
    ASSERT_TRUE(rig.type("##solarcc", "es", false));
    ASSERT_TRUE(rig.click(T("Cancel##cc")));
    EXPECT_STREQ(ctx->cfg.solar_country, "");
    rig.settle();
    EXPECT_TRUE(rig.has_text("28013"));

    ASSERT_TRUE(rig.click(T("Fixed")));
    EXPECT_EQ(ctx->cfg.solar_fixed, 1);
    ctx->cfg.solar_level = 40; // stored out of range: shown clamped
    rig.settle();
    EXPECT_TRUE(rig.has_text("Fixed \xe2\x9c\x93"));
    EXPECT_TRUE(rig.has_text("8 / 8")) << rig.text();
    // The click lands 2 % along the slider. On a scale of 0 to 8 that is 0.16, so the level
    // becomes 0 and replaces the stored 40.
    ASSERT_TRUE(rig.click_at("##solarlevel", 0.02f));
    EXPECT_EQ(ctx->cfg.solar_level, 0);
    EXPECT_EQ(rig.cut_off_labels(), "");
}

TEST(PakCard, InsertedPakShowsTransferPak) {
    PageRig rig;
    ASSERT_TRUE(console_preset_fill("n64", &rig.desc()));
    launcher_context *ctx = rig.ctx();
    // Slot 0 is drawn below, so without any slot the test is skipped instead of failing.
    if (zel_pak_slot_count(ctx) < 1) GTEST_SKIP() << "the n64 preset offers no pak slot";
    ctx->cfg.pak_state[0] = 1;
    rig.show([&rig] { zel_draw_pak_slot_card(rig.ctx(), rig.palette(), 0, 400); });
    rig.settle();
    EXPECT_TRUE(rig.has_text("TRANSFER PAK")) << rig.text();
}
