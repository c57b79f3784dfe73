// The Mods screen over the recording fake provider: both tabs, files,
// options, install, remove, links, the PLAY check and the null-slot sweep.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/mod_job.h"
#include "launcher/page_support.h"
#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/common/file_text.h"
#include "tests/launcher_pages/fake_mod_provider.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

std::string T(const char *english) { return launcher_translate(english); }

bool same_colour(const ImVec4 &a, const ImVec4 &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

void put(char *out, size_t size, const char *text) { snprintf(out, size, "%s", text); }
// sizeof measures the field itself, so the field has to be a real char array; with a pointer it
// would give the pointer's size and cut the text short.
#define PUT(field, text) put(field, sizeof field, text)

// The Mods screen in a page rig with the fake provider behind it. The context stores the address
// of table and the draw callback captures this, so an instance has to stay where it was built and
// must not be copied or moved.
struct ModsRig {
    PageRig rig;
    FakeModProvider fake;
    ModProvider table{};
    explicit ModsRig(bool filled = true) {
        if (filled) fake.fill_sample();
        table = fake.table();
        rig.ctx()->mod_provider = &table;
        rig.show([this] { zel_draw_mods_page(rig.ctx(), rig.palette()); });
    }
    // The new table is copied into the member, so a temporary from fake.table() or fake.without()
    // can be passed: the context goes on pointing at storage that lives as long as the rig.
    void retable(const ModProvider &t) {
        table = t;
        rig.ctx()->mod_provider = &table;
    }
    launcher_context *ctx() { return rig.ctx(); }
    // Clicks the first selectable whose label starts with name. rfind with position 0 tests only
    // the start, so a label that carries more text after the name still matches. Without a match
    // the test is marked failed but goes on.
    void select_feature(const char *name) {
        for (const ProbedItem *item : rig.all("selectable"))
            if (item->label.rfind(name, 0) == 0) {
                rig.click_item(item);
                rig.settle();
                return;
            }
        ADD_FAILURE() << "no feature row " << name << "\n" << rig.text();
    }
};

} // namespace

TEST(ModsPage, FeaturesTabListsGroupsDetailsAndNotes) {
    ModsRig m;
    m.rig.settle();
    const std::string &text = m.rig.text();
    EXPECT_NE(text.find("1 mod package could not be loaded"), std::string::npos) << text;
    EXPECT_NE(text.find("/mods/broken.rezoro"), std::string::npos);
    EXPECT_NE(text.find("manifest: missing id"), std::string::npos);
    ASSERT_NE(m.rig.find(T("Features")), nullptr);
    EXPECT_EQ(m.rig.find(T("Features"))->checked, 1);
    // Groups in byte order: Camera, General, Graphics.
    size_t camera = text.find("Camera"), general = text.find(T("General")),
           graphics = text.find("Graphics");
    EXPECT_LT(camera, general);
    EXPECT_LT(general, graphics);
    EXPECT_NE(text.find("EXP"), std::string::npos);
    EXPECT_NE(text.find("DEV"), std::string::npos);

    m.select_feature("HD textures");
    const std::string &detail = m.rig.text();
    EXPECT_TRUE(m.rig.has_text(T("From") + " HD Pack 2.0")) << detail;
    for (const char *part : {"Sharper pictures.", "Needs a fast GPU",
                             "Texture atlas is large", "Resource: atlas.png",
                             "Also involved: sprites / tiles", "Console BIOS", "Extra folder"})
        EXPECT_NE(detail.find(part), std::string::npos) << part << "\n" << detail;
    // A required file without a path: "Not selected" in the warning colour,
    // and no "Clear selection" for it (the optional folder has one).
    const ProbedItem *missing = m.rig.find(T("Not selected"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(same_colour(missing->colour, zel_palette_colour(m.rig.palette(), THEME_WARNING)));
    EXPECT_EQ(m.rig.all("button").size() > 0, true);
    EXPECT_NE(m.rig.find(T("Clear selection")), nullptr);
    // Index 1 asks for a second match. There must be none, so together with the line above this
    // proves that exactly one button is drawn.
    EXPECT_EQ(m.rig.find(T("Clear selection"), 1), nullptr);
    ASSERT_TRUE(m.rig.click(T("Clear selection")));
    // Clearing is an ordinary set_file call with an empty path, not an operation of its own.
    EXPECT_EQ(m.fake.last(FAKE_MOD_set_file), "set_file \"hd.pack\" \"textures\" \"extra\" \"\"");
    EXPECT_STREQ(m.ctx()->status, "Extra folder selection cleared. Changes apply on PLAY.");

    m.select_feature("Free camera");
    EXPECT_TRUE(m.rig.has_text(T("3D camera controls")));
    EXPECT_TRUE(m.rig.has_text("Enable this feature to expose its camera bindings"));

    // Two load errors: the plural header.
    m.fake.add_load_error("/mods/other.rezoro", "bad");
    m.rig.settle();
    EXPECT_TRUE(m.rig.has_text("2 mod packages could not be loaded")) << m.rig.text();
}

TEST(ModsPage, OptionsWriteTheirValues) {
    ModsRig m;
    m.rig.settle();
    m.select_feature("HD textures");
    FakeModFeature *tex = m.fake.feature("hd.pack", "textures");

    // The options' controls are found by their kind, through hidden labels. The first click writes
    // "true", so the sample option starts switched off.
    ASSERT_TRUE(m.rig.click("##boolean"));
    EXPECT_EQ(m.fake.last(FAKE_MOD_set_feature_option),
              "set_feature_option \"hd.pack\" \"textures\" \"sharp\" \"true\"");
    m.rig.settle();
    ASSERT_TRUE(m.rig.click("##boolean"));
    EXPECT_EQ(m.fake.last(FAKE_MOD_set_feature_option),
              "set_feature_option \"hd.pack\" \"textures\" \"sharp\" \"false\"");

    // These are the two ends of the signed 64-bit range. A detour through a 32-bit integer would
    // lose both, and a double cannot hold 9223372036854775807 exactly, so the text has to come
    // back digit for digit.
    for (const char *value : {"-9223372036854775808", "9223372036854775807"}) {
        m.rig.settle();
        ASSERT_TRUE(m.rig.type("##integer", value));
        EXPECT_STREQ(tex->options[1].option.value, value);
    }

    m.rig.settle();
    // The first click opens the list and the second picks an entry. The entry is drawn as Alpha
    // but stored as "a", so the write must use the choice's value and not its label.
    ASSERT_TRUE(m.rig.click("##choice"));
    ASSERT_TRUE(m.rig.click("Alpha"));
    EXPECT_STREQ(tex->options[2].option.value, "a");

    m.rig.settle();
    ASSERT_TRUE(m.rig.type("##text", "Quarle"));
    EXPECT_STREQ(tex->options[3].option.value, "Quarle");
    EXPECT_TRUE(m.rig.has_text("as-is")) << "an unknown kind shows its value";

    // A refused write shows the provider's text, or the launcher's own.
    m.fake.fail(FAKE_MOD_set_feature_option);
    m.fake.error = "read-only profile";
    m.rig.settle();
    ASSERT_TRUE(m.rig.click("##boolean"));
    EXPECT_STREQ(m.ctx()->status, "read-only profile");
    // With the error text empty there is nothing from the provider to show, and the page falls
    // back to its own sentence. The refusal set above is still in force for the second click.
    m.fake.error.clear();
    m.rig.settle();
    ASSERT_TRUE(m.rig.click("##boolean"));
    EXPECT_STREQ(m.ctx()->status, "The mod operation failed.");
}

TEST(ModsPage, EnablingWalksTheFilePickersAndInstallUsesThePicker) {
    ModsRig m;
    m.rig.settle();
    // One click has two effects: the enabled flag is written, and the picker opens for a required
    // file that has no path yet.
    ASSERT_TRUE(m.rig.click("##enabled", 2)); // HD textures (Graphics, third group)
    EXPECT_EQ(m.fake.last(FAKE_MOD_set_feature_enabled),
              "set_feature_enabled \"hd.pack\" \"textures\" 1");
    ASSERT_TRUE(m.rig.picker().open) << "the first required file is asked for";
    EXPECT_EQ(m.rig.picker().title, "Console BIOS");
    std::string bios = m.rig.file("console.bin");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the picker is answered with its path.
    std::ofstream(bios) << "b";
    ASSERT_TRUE(m.rig.answer_picker(bios.c_str()));
    EXPECT_EQ(m.fake.last(FAKE_MOD_set_file),
              "set_file \"hd.pack\" \"textures\" \"bios\" \"" + bios + "\"");

    m.rig.settle();
    ASSERT_TRUE(m.rig.click("Install .rezoro"));
    std::string package = m.rig.file("new.rezoro");
    std::ofstream(package) << "p";
    ASSERT_TRUE(m.rig.answer_picker(package.c_str(), "Install Mod Package", {"*.rezoro"},
                                    "Quenthral mod package (.rezoro)"));
    EXPECT_EQ(m.fake.last(FAKE_MOD_install_package), "install_package \"" + package + "\"");
    EXPECT_NE(m.fake.package("new.rezoro"), nullptr);
}

TEST(ModsPage, PackagesTabRollbackRemoveAndRestriction) {
    ModsRig m;
    // Hiding takes both settings: the provider restricts, and the feature carries the marker. The
    // table is taken again below because the constructor built it before restricts was changed.
    m.fake.restricts = 1;
    m.fake.feature("tools", "probe")->feature.restricted_marker = 1;
    m.retable(m.fake.table());
    m.rig.settle();
    ASSERT_TRUE(m.rig.click(T("Installed packages")));
    m.rig.settle();
    EXPECT_TRUE(m.rig.has_text("HD Pack"));
    EXPECT_FALSE(m.rig.has_text("Dev Tools")) << "only restricted features: not listed";
    EXPECT_TRUE(m.rig.has_text("License: MIT"));
    ASSERT_TRUE(m.rig.click("##mod_version"));
    ASSERT_TRUE(m.rig.click("1.0"));
    EXPECT_EQ(m.fake.last(FAKE_MOD_select_version), "select_version \"hd.pack\" \"1.0\"");

    // Remove the last listed package: the selection moves up by one.
    m.fake.restricts = 0;
    m.retable(m.fake.table());
    m.rig.settle();
    // With the restriction lifted Dev Tools is listed again as row 1, after HD Pack in row 0.
    // Removing row 1 leaves one row, so the selection has to drop to 0 to stay within the list.
    m.ctx()->mods.selected_package = 1;
    m.rig.settle();
    ASSERT_TRUE(m.rig.click(T("Remove")));
    m.rig.settle();
    ASSERT_TRUE(m.rig.has_text("Remove Dev Tools 0.1 from this installation?")) << m.rig.text();
    // The part after ## belongs to the ImGui id and is not drawn. It separates the dialog's
    // confirming button from the page's own Remove button, which only opens the question.
    ASSERT_TRUE(m.rig.click("Remove##remove"));
    EXPECT_EQ(m.fake.last(FAKE_MOD_remove_package), "remove_package \"tools\" \"0.1\"");
    EXPECT_EQ(m.ctx()->mods.selected_package, 0);

    // A failed removal reports the provider's text.
    m.rig.settle();
    m.fake.fail(FAKE_MOD_remove_package);
    m.fake.error = "in use";
    ASSERT_TRUE(m.rig.click(T("Remove")));
    m.rig.settle();
    ASSERT_TRUE(m.rig.click("Remove##remove"));
    EXPECT_STREQ(m.ctx()->status, "in use");
}

TEST(ModsPage, OnlyWebLinksReachTheSystemOpener) {
    ModsRig m;
    std::string bin = m.rig.file("bin");
    std::filesystem::create_directory(bin);
    std::string record = m.rig.file("opened.txt");
    // Placed first in PATH, this script takes the place of the real xdg-open. It appends one line
    // per call, so the record shows how many links were opened and with which address. The stream
    // closes at the end of the statement, before chmod.
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << record << "'\n";
    chmod((bin + "/xdg-open").c_str(), 0755);
    // getenv returns null when PATH is unset, and a std::string must not be built from null. The
    // copy also keeps the old value for restoring it after setenv.
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);

    struct Case {
        const char *url;
        bool opens;
    };
    const Case cases[] = {{"http://a.example/", true}, {"https://b.example/x", true},
                          {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
                          {"ftp://c.example/", false}, {"", false}};
    // The number of openings to wait for: the two web addresses in the table give 2, and the
    // author link below makes it 3.
    int expected = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        PUT(m.fake.package("hd.pack")->package.source_url, c.url);
        PUT(m.fake.package("hd.pack")->package.source_label, "Site");
        m.ctx()->mods.tab = 1;
        m.rig.settle();
        const ProbedItem *site = m.rig.find("Site");
        if (!c.url[0]) {
            EXPECT_EQ(site, nullptr) << "no address: no source line";
            continue;
        }
        ASSERT_NE(site, nullptr) << m.rig.text();
        m.rig.click_item(site);
        expected += c.opens;
    }
    // The author line: "Bo" links to its web page, "Ana" (a file: address) does not.
    m.rig.settle();
    EXPECT_TRUE(m.rig.has_text("by: ")) << m.rig.text();
    m.rig.click_item(m.rig.find("Bo"));
    m.rig.click_item(m.rig.find("Ana"));
    expected++;
    std::string opened;
    // The record is polled because the script may finish after the click returns: up to 300 rounds
    // of 10 ms, about 3 seconds, ending early once enough lines exist.
    for (int i = 0; i < 300; i++) {
        opened = file_text(record);
        if (std::count(opened.begin(), opened.end(), '\n') >= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop stops at the expected count, so the line of a link that should have been refused
    // might still be on its way. The pause gives it time to land before the exact comparison.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    opened = file_text(record);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(opened, "http://a.example/\nhttps://b.example/x\nhttps://bo.example/\n");
}

TEST(ModsPage, CheckBeforePlay) {
    struct Case {
        const char *what;
        int check;
        bool bios_fails;
        bool result;
        const char *status;
    };
    const Case cases[] = {
        {"the provider refuses the game", 0, false, false, "wrong revision"},
        {"the BIOS fails its check", 1, true, false, "bad BIOS"},
        {"both pass", 1, false, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PageRig rig;
        rig.desc().needs_bios = 1;
        rig.desc().bios_noun = "FDS BIOS";
        // The lambda below captures nothing, but it can read a variable with static storage. The
        // value outlives each pass, so every case assigns it again.
        static bool fail_bios;
        fail_bios = c.bios_fails;
        rig.desc().bios_verify_simple = [](const char *, BiosVerdict *out) -> int {
            out->ok = !fail_bios;
            if (fail_bios) snprintf(out->message, sizeof out->message, "bad BIOS");
            return 1;
        };
        FakeModProvider fake;
        fake.check_result = c.check;
        // Set in every case, so the final status tells which source was used: this text, the BIOS
        // verdict's message, or neither when both checks pass.
        fake.error = "wrong revision";
        ModProvider table = fake.table();
        rig.ctx()->mod_provider = &table;
        rig.ctx()->status[0] = 0;
        EXPECT_EQ(zel_mods_check_before_play(rig.ctx()), c.result);
        EXPECT_STREQ(rig.ctx()->status, c.status);
        EXPECT_EQ(fake.count(FAKE_MOD_check_game), 1);
    }
}

// The first pass uses the full table with garbage records, the others a table that lacks one
// function. Apart from the feature_count pass the loop has no expectations: what counts is that
// drawing, the PLAY check and mods_disable_all return without a crash.
TEST(ModsPage, NullSlotSweepAndBusyJob) {
    for (int slot = -1; slot < FAKE_MOD_SLOT_COUNT; slot++) {
        SCOPED_TRACE(FakeModProvider::slot_name(slot));
        ModsRig m;
        m.fake.garbage_records = slot == -1; // the full table with garbage records
        m.retable(slot < 0 ? m.fake.table() : m.fake.without(slot));
        for (int tab = 0; tab < 2; tab++) {
            m.ctx()->mods.tab = tab;
            for (int f = 0; f < 10; f++) m.rig.frame();
        }
        m.ctx()->mods.tab = 0;
        m.ctx()->mods.selected_feature = 1; // the camera feature
        for (int f = 0; f < 3; f++) m.rig.frame();
        zel_mods_check_before_play(m.ctx());
        mods_disable_all(m.ctx());
        if (slot == FAKE_MOD_feature_count) {
            m.ctx()->mods.tab = 1;
            m.rig.frame();
            EXPECT_EQ(m.rig.find(T("Features")), nullptr) << "no feature operations: packages only";
        }
    }

    // While the mod job is busy the page calls nothing of the provider.
    ModsRig m;
    ModJob job;
    job.busy = true;
    // Only the busy flag is set; no work runs. The job is registered by address, so it has to be
    // unregistered before this local goes out of scope and before other tests draw pages.
    zel_set_mod_job(&job);
    m.fake.clear_calls();
    for (int f = 0; f < 3; f++) m.rig.frame();
    zel_set_mod_job(nullptr);
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(m.fake.calls.empty()) << m.fake.calls.front();
}
