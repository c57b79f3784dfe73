// The system page (the host-named BIOS row and the generic gba/psx row) and
// the two BIOS dialogs.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <string>

#include "launcher/console_profile.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

// The draw function is handed over once and the frames then run until the page is stable. It holds
// the caller's rig by reference, so the rig has to outlive every frame. State set before this call
// is what the first frame sees.
void show_system(PageRig &rig) {
    rig.show([&rig] { zel_draw_system_page(rig.ctx(), rig.palette()); });
    rig.settle();
}

// Expected texts go through the same lookup as the page's own, which keeps these tests independent
// of the language in use. File names in the tables pass through it too and are expected to come
// back unchanged.
std::string T(const char *english) { return launcher_translate(english); }

// Compares exactly, with no tolerance: an item matches only if it was drawn with the palette's own
// value, not a blended or faded one.
bool same_colour(const ImVec4 &a, const ImVec4 &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

} // namespace

TEST(SystemPage, RowsOfEachProfileAndBiosState) {
    // The profile has three forms: null takes the rig's nes description and adds an FDS BIOS to
    // it, an empty string removes the profile from the context, and a name fills that console's
    // preset. An empty hovered string skips the tooltip check.
    struct Case {
        const char *what;
        const char *profile; // null: this title's nes description
        std::function<void(PageRig &)> set;
        std::vector<std::string> shown, absent;
        std::string hovered, tip;
    };
    const Case cases[] = {
        {"no profile, no noun", "", [](PageRig &) {}, {"OpenBIOS", "Browse"},
         {"Clear", "Use OpenBIOS"}, "", ""},
        {"gba without a path", "gba", [](PageRig &) {}, {"Retail GBA BIOS required", "Browse"},
         {"Clear", "Use OpenBIOS"}, "", ""},
        {"gba with a path", "gba",
         [](PageRig &rig) { zel_copy(rig.ctx()->cfg.bios_path, rig.file("gba_bios.bin").c_str()); },
         {"gba_bios.bin", "Clear"}, {"Retail GBA BIOS required"}, "Clear",
         "Remove this selection. A retail GBA BIOS is required before the game can launch."},
        {"psx without a path", "psx", [](PageRig &) {}, {"OpenBIOS", "Use OpenBIOS"}, {"Clear"},
         "Use OpenBIOS", "OpenBIOS is already selected."},
        {"FDS BIOS found beside the game", nullptr,
         [](PageRig &rig) {
             rig.ctx()->bios.verified = 1;
             // An empty status leaves the row to its own words, which then depend on the verified
             // flag: "Found automatically" for 1, "Not selected" for 0.
             rig.ctx()->bios.status[0] = 0;
         },
         {"Found automatically", "Select BIOS..."}, {"Clear", "Browse"}, "", ""},
        {"FDS BIOS missing", nullptr,
         [](PageRig &rig) {
             rig.ctx()->bios.verified = 0;
             rig.ctx()->bios.status[0] = 0;
         },
         {"Not selected"}, {"Clear"}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PageRig rig;
        if (!c.profile) {
            rig.desc().bios_noun = "FDS BIOS";
            rig.desc().needs_bios = 1;
        } else if (c.profile[0]) {
            ASSERT_TRUE(console_preset_fill(c.profile, &rig.desc()));
        }
        // Has to come before the case's own setup, which then works on the context as the page
        // will see it.
        if (c.profile && !c.profile[0]) rig.ctx()->profile = nullptr;
        c.set(rig);
        // For the case with no profile either answer passes; that page is drawn regardless, to
        // check its rows.
        EXPECT_TRUE(zel_system_page_visible(rig.ctx()) || !c.profile || c.profile[0] == 0);
        show_system(rig);
        EXPECT_TRUE(rig.has_text(T("SYSTEM"))) << rig.text();
        for (const std::string &s : c.shown) EXPECT_TRUE(rig.has_text(T(s.c_str()))) << s << "\n" << rig.text();
        for (const std::string &s : c.absent) EXPECT_EQ(rig.find(T(s.c_str())), nullptr) << s;
        // Only two cases name a button to hover. Both the button and its tip are looked up in
        // translated form.
        if (!c.hovered.empty()) {
            ASSERT_TRUE(rig.hover(T(c.hovered.c_str())));
            EXPECT_TRUE(rig.has_text(T(c.tip.c_str()))) << rig.text();
        }
        if (!c.profile) {
            // The noun comes from the description and stays as written; only the word after it is
            // translated.
            EXPECT_TRUE(rig.has_text("FDS BIOS " + T(rig.ctx()->bios.verified ? "OK" : "required")))
                << rig.text();
        }
        EXPECT_EQ(rig.cut_off_labels(), "");
    }
}

TEST(SystemPage, RejectedFileWarnsWhileVerifiedAndTheRowPicksAndClears) {
    PageRig rig;
    rig.desc().bios_noun = "FDS BIOS";
    rig.desc().needs_bios = 1;
    // The description is given a bare pointer and a separate count, so the array is static to
    // outlive the rig, and the count must follow its length.
    static const char *const patterns[] = {"*.rom", "*.bin"};
    rig.desc().bios_patterns = patterns;
    rig.desc().bios_pattern_count = 2;
    rig.desc().bios_description = "FDS BIOS (disksys.rom)";
    launcher_context *ctx = rig.ctx();
    EXPECT_TRUE(zel_system_page_visible(ctx));
    ctx->bios.verified = 1;
    // Verified and rejected are set together on purpose: a usable BIOS is still in place while the
    // last file picked was refused. The refusal must win, with its status text in the warning
    // colour.
    ctx->bios.rejected = 1;
    zel_copy(ctx->bios.status, "That file is not a usable BIOS.");
    show_system(rig);
    const ProbedItem *status = rig.find("That file is not a usable BIOS.");
    ASSERT_NE(status, nullptr) << rig.text();
    EXPECT_TRUE(same_colour(status->colour, zel_palette_colour(rig.palette(), THEME_WARNING)));

    // The translated caption fits its button (its dots were cut at 120).
    const ProbedItem *select = rig.find(T("Select BIOS..."));
    ASSERT_NE(select, nullptr);
    EXPECT_GE(select->max.x - select->min.x, ImGui::CalcTextSize(T("Select BIOS...").c_str()).x + 28);
    ASSERT_TRUE(rig.click(T("Select BIOS...")));
    std::string bios = rig.file("disksys.rom");
    // The unnamed stream closes at the end of this statement, so all 8192 bytes are on disk before
    // the picker hands the path over.
    std::ofstream(bios, std::ios::binary) << std::string(8192, 'b');
    // The answer also checks the request: the title is built from the noun, and the patterns and
    // description must arrive as the host gave them.
    ASSERT_TRUE(rig.answer_picker(bios.c_str(), "Select FDS BIOS", {"*.rom", "*.bin"},
                                  "FDS BIOS (disksys.rom)"));
    EXPECT_EQ(std::string(ctx->cfg.bios_path), bios);
    rig.settle();
    EXPECT_TRUE(rig.has_text("disksys.rom"));
    ASSERT_TRUE(rig.hover(T("Clear")));
    char tip[320];
    // The tip is built as a translated format with the noun put in afterwards, so every
    // translation has to keep its single %s.
    snprintf(tip, sizeof tip,
             launcher_translate("Forget this file and look for %s automatically (beside the game, "
                                "then in bios/)."),
             "FDS BIOS");
    EXPECT_TRUE(rig.has_text(tip)) << rig.text();
    ASSERT_TRUE(rig.click(T("Clear")));
    EXPECT_EQ(ctx->cfg.bios_path[0], 0);
}

TEST(SystemPage, NesCartridgeHasNoSystemPage) {
    PageRig rig;
    // The rig's untouched description is a plain cartridge. Compare the test above, where a BIOS
    // noun and the needs_bios flag make the page visible.
    EXPECT_FALSE(zel_system_page_visible(rig.ctx()));
}

TEST(BiosDialogs, OpenOnTheirFlagRouteTheirButtonsAndClose) {
    struct Case {
        const char *title;
        // A pointer to member lets one loop drive both dialogs: ctx->bios.*c.flag reads or sets
        // whichever flag the case names.
        uint8_t BiosState::*flag;
        const char *button;
        std::function<void(launcher_context *)> check;
    };
    // Each dialog is closed through both of its buttons. In the switch dialog Cancel drops the
    // pending path, while "Use OpenBIOS" empties the selected path in either dialog. For Cancel in
    // the second dialog only the closing is checked.
    const Case cases[] = {
        {"Switch BIOS?", &BiosState::switch_dialog, "Cancel",
         [](launcher_context *ctx) { EXPECT_EQ(ctx->bios.pending_path[0], 0); }},
        {"Switch BIOS?", &BiosState::switch_dialog, "Use OpenBIOS",
         [](launcher_context *ctx) { EXPECT_EQ(ctx->cfg.bios_path[0], 0); }},
        {"BIOS not ready to Play", &BiosState::not_ready_dialog, "Cancel",
         [](launcher_context *) {}},
        {"BIOS not ready to Play", &BiosState::not_ready_dialog, "Use OpenBIOS",
         [](launcher_context *ctx) { EXPECT_EQ(ctx->cfg.bios_path[0], 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.button);
        PageRig rig;
        ASSERT_TRUE(console_preset_fill("psx", &rig.desc()));
        launcher_context *ctx = rig.ctx();
        // All three texts start filled in, so a path that a button empties can be told from one
        // that was never set.
        zel_copy(ctx->cfg.bios_path, "/bios/retail.bin");
        zel_copy(ctx->bios.pending_path, "/bios/other.bin");
        zel_copy(ctx->bios.status, "Needs a rebuild.");
        // Both dialogs are drawn in every frame, which leaves their flags alone to decide what
        // opens.
        rig.show([&rig] {
            zel_draw_bios_switch_dialog(rig.ctx(), rig.palette());
            zel_draw_bios_not_ready_dialog(rig.ctx(), rig.palette());
        });
        rig.settle();
        EXPECT_FALSE(rig.has_text(c.title)) << "closed while the flag is clear";
        ctx->bios.*c.flag = 1;
        rig.settle();
        ASSERT_TRUE(rig.has_text(c.title)) << rig.text();
        // The switch dialog names the file waiting to be taken, the other one the file already
        // selected. The two paths differ so that a mix-up would show.
        EXPECT_TRUE(rig.has_text(c.flag == &BiosState::switch_dialog ? "Selected: /bios/other.bin"
                                                                     : "Current selection: /bios/retail.bin"))
            << rig.text();
        EXPECT_TRUE(rig.has_text("Needs a rebuild."));
        // No prepare slots, no game: Generate is disabled and says why.
        const ProbedItem *generate = rig.find("Generate & rebuild\xe2\x80\xa6##bios_generate");
        ASSERT_NE(generate, nullptr);
        EXPECT_FALSE(generate->enabled);
        // A disabled button must still answer to hovering, since the tip is where the reason is
        // given.
        ASSERT_TRUE(rig.hover("Generate & rebuild\xe2\x80\xa6##bios_generate"));
        EXPECT_TRUE(rig.has_text("Generate is unavailable (project/SDK not found)."));
        ASSERT_TRUE(rig.click(c.button));
        rig.settle();
        // The test never clears the flag itself; the dialog has to do so when its button is
        // clicked, or it would open again on the next frame.
        EXPECT_EQ(ctx->bios.*c.flag, 0);
        EXPECT_FALSE(rig.has_text(c.title)) << rig.text();
        c.check(ctx);
    }
}
