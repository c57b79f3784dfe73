// The hotkeys, input and Assist Tools pages: which hotkeys show, the grid's
// columns, the input switches, the fast-forward speed and the assist
// controls table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "launcher/console_profile.h"
#include "launcher/launcher_settings.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

// Bit n of the mask stands for hotkey n: the list {0, 4, 7, 8, 9, 14, 15, 17} gives 0x2C391. Each
// number is ORed in, so a repeated one changes nothing and an empty list gives 0. Numbers must
// stay within 0 to 31, the width of the mask.
uint32_t bits(std::initializer_list<int> hotkeys) {
    uint32_t mask = 0;
    for (int n : hotkeys) mask |= 1u << n;
    return mask;
}

} // namespace

TEST(HotkeysPage, TheMaskOfEachProfileAndHost) {
    struct Case {
        const char *what;
        std::function<void(LauncherDescription &)> set;
        uint32_t mask;
    };
    const Case cases[] = {
        {"nes: none", [](LauncherDescription &) {}, 0},
        {"psx", [](LauncherDescription &d) { console_preset_fill("psx", &d); },
         bits({0, 4, 7, 8, 9, 14, 15, 17})},
        {"gba without the solar sensor",
         [](LauncherDescription &d) {
             // The preset goes in first and the solar flag after it, which gives the case the last
             // word whatever the preset put there. The two gba masks differ just in hotkeys 11, 12
             // and 13.
             console_preset_fill("gba", &d);
             d.solar_page = 0;
         },
         bits({0, 2, 4, 5, 6, 7, 8, 9})},
        {"gba with the solar sensor",
         [](LauncherDescription &d) {
             console_preset_fill("gba", &d);
             d.solar_page = 1;
         },
         bits({0, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13})},
        {"nes with the open-launcher hotkey",
         [](LauncherDescription &d) { d.open_launcher_hotkey = 1; }, bits({16})},
    };
    for (const Case &c : cases) {
        // A fresh rig for each row keeps the flags of one case out of the next.
        PageRig rig;
        c.set(rig.desc());
        EXPECT_EQ(zel_hotkey_mask(rig.ctx()), c.mask) << c.what;
    }
    EXPECT_EQ(zel_hotkey_mask(nullptr), 0x7FFu) << "no profile: hotkeys 0..10";
    // Three sample widths, one for each column count. The exact widths where the count changes are
    // not pinned here.
    EXPECT_EQ(zel_hotkey_columns(200), 1);
    EXPECT_EQ(zel_hotkey_columns(600), 2);
    EXPECT_EQ(zel_hotkey_columns(2000), 3);
}

TEST(HotkeysPage, TheGridStartsACapture) {
    PageRig rig;
    // Wipes the description the rig starts with before the psx preset is filled in, leaving
    // nothing from the old one to add a hotkey.
    rig.desc() = LauncherDescription{};
    console_preset_fill("psx", &rig.desc());
    rig.show([&rig] { zel_draw_hotkeys_page(rig.ctx(), rig.palette()); });
    rig.settle();
    EXPECT_TRUE(rig.has_text("ATAJOS")) << rig.text();
    EXPECT_TRUE(rig.has_text("Pantalla completa"));
    EXPECT_TRUE(rig.has_text("Fast-forward toggle"));
    EXPECT_FALSE(rig.has_text("Window bigger"));
    int buttons = 0;
    // ImGui does not display what follows "##" in a label, so the suffix tells hotkey buttons from
    // the page's other buttons. The 8 expected below matches the eight bits of the psx mask.
    for (const ProbedItem *item : rig.all("button")) buttons += item->label.find("##hk") != std::string::npos;
    EXPECT_EQ(buttons, 8);
    EXPECT_EQ(rig.cut_off_labels(), "");
    // The button's label is the current binding. Once clicked, row 0 is captured and the same
    // button shows the prompt in place of the key.
    ASSERT_TRUE(rig.click("Alt+Return##hk")) << rig.text();
    EXPECT_TRUE(rig.ctx()->capture.hotkey);
    EXPECT_EQ(rig.ctx()->capture.hotkey_row, 0);
    EXPECT_NE(rig.find("[ pulsa... ]##hk"), nullptr);
}

TEST(InputPage, SwitchesOfThePsxMultitap) {
    PageRig rig;
    rig.desc() = LauncherDescription{};
    console_preset_fill("psx", &rig.desc());
    rig.desc().players = 4;
    ASSERT_TRUE(zel_input_page_available(rig.ctx()));
    rig.show([&rig] { zel_draw_input_page(rig.ctx(), rig.palette()); });
    rig.settle();
    EXPECT_TRUE(rig.has_text("ENTRADA"));
    EXPECT_NE(rig.find("Multitap analog (hack)"), nullptr);
    EXPECT_EQ(rig.find("Virtual Stylus"), nullptr);
    ASSERT_TRUE(rig.click("Multitap"));
    EXPECT_TRUE(zel_multitap_enabled(rig.ctx()));
    rig.hover("Multitap");
    EXPECT_TRUE(rig.has_text("Enable SCPH-1070 multitap")) << rig.text();
    // A second click has to undo the first, which shows that the switch toggles and does not
    // merely set.
    ASSERT_TRUE(rig.click("Multitap"));
    EXPECT_FALSE(zel_multitap_enabled(rig.ctx()));
}

TEST(AssistToolsPage, SpeedSliderAndTheAssistControls) {
    {
        // The inner scope ends this rig before the second one is built, so the two never exist
        // side by side.
        PageRig rig;
        rig.desc().assist_tools = 1;
        // With 3 as both ends the slider has no range and is left out, while the rest of the page
        // still draws and its enable switch still works.
        rig.desc().assist_speed_min = 3;
        rig.desc().assist_speed_max = 3;
        rig.show([&rig] { zel_draw_assist_tools_page(rig.ctx(), rig.palette()); });
        rig.settle();
        EXPECT_EQ(rig.find("##assist_fast_forward_speed"), nullptr) << "minimum = maximum";
        EXPECT_TRUE(rig.has_text("This optional host mode enables game-specific convenience"));
        ASSERT_TRUE(rig.click("Enable Assist Tools / Cheats"));
        EXPECT_EQ(rig.ctx()->cfg.assist_enabled, 1);
    }
    PageRig rig;
    rig.desc().assist_tools = 1;
    rig.desc().assist_note = "Infinite lives.";
    rig.desc().assist_speed_min = 2;
    rig.desc().assist_speed_max = 8;
    rig.desc().shortcuts_are_assist = 1;
    rig.config().fast_forward_speed = 40;
    rig.show([&rig] { zel_draw_assist_tools_page(rig.ctx(), rig.palette()); });
    rig.settle();
    EXPECT_TRUE(rig.has_text("Infinite lives."));
    EXPECT_TRUE(rig.has_text("8x")) << "a stored speed past the range shows clamped";
    // Position 0.0 is the low end of the slider, so the stored 40 becomes the minimum, 2. Until
    // this click, 40 was only displayed as 8x.
    ASSERT_TRUE(rig.click_at("##assist_fast_forward_speed", 0.0f));
    EXPECT_EQ(rig.ctx()->cfg.fast_forward_speed, 2);
    EXPECT_TRUE(rig.has_text("ASSIST CONTROLS"));
    EXPECT_TRUE(rig.has_text("Global controls; they only operate while Assist Tools is enabled."));
    ASSERT_TRUE(rig.click("F11##key"));
    EXPECT_TRUE(rig.has_text("[ press a key... ]")) << rig.text();
    EXPECT_TRUE(rig.has_text("Listening... (Esc cancels, Backspace unbinds)"));
    // No key is pressed in this test, so the capture is ended by hand before the page is used
    // again.
    rig.ctx()->capture.active = 0;
    // Moves the binding off its default so that the reset has something to restore: 30 has to go
    // back to 68.
    rig.ctx()->cfg.shortcut_keys[1] = 30;
    rig.frame();
    ASSERT_TRUE(rig.click("Reset Assist Controls"));
    EXPECT_EQ(rig.ctx()->cfg.shortcut_keys[1], 68);
}
