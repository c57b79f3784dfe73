// The audio page: this title's four rows, the music volume's limits and the
// output device list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher_pages/launcher_pages.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

// The page is drawn from a lambda that asks the rig for its context and palette on each draw, so
// it keeps working after rig.restart(). It refers to the rig itself, which therefore has to
// outlive the drawing.
void show_audio(PageRig &rig) {
    rig.show([&rig] { zel_draw_audio_page(rig.ctx(), rig.palette(), true); });
    rig.settle();
}

std::vector<std::string> row_labels(const PageRig &rig) {
    std::vector<std::string> out;
    for (const ProbedItem *item : rig.all("text")) out.push_back(item->label);
    return out;
}

} // namespace

TEST(AudioPage, ThisTitleShowsItsFourRows) {
    PageRig rig;
    rig.desc().title_rows = 1;
    static const char *const languages[] = {"Español"};
    show_audio(rig);
    const std::vector<std::string> rows = {"Audio", "Volumen", "Música de fondo", "Volumen de música"};
    EXPECT_EQ(row_labels(rig), rows) << rig.text();
    EXPECT_NE(rig.find("##quarle_audio"), nullptr);
    EXPECT_NE(rig.find("##quarle_music"), nullptr);

    // Rows of other hosts come in beside them.
    rig.desc().languages = languages;
    // The array is handed over as a bare pointer, so its length has to be set beside it.
    rig.desc().language_count = 1;
    rig.desc().hq_spu_option = 1;
    rig.restart();
    rig.settle();
    EXPECT_TRUE(rig.has_text("High-quality SPU"));
    EXPECT_TRUE(rig.has_text("Idioma")) << rig.text();
}

TEST(AudioPage, SwitchesAndSteppers) {
    // A step is 5 and the result stays within 0 to 100. A stored 250 is brought back to 100 even
    // by "+", rather than growing to 255.
    struct Case {
        int music_volume;
        const char *button;
        int after;
    } cases[] = {{0, "-", 0}, {100, "+", 100}, {50, "+", 55}, {50, "-", 45}, {250, "+", 100}};
    for (const Case &c : cases) {
        PageRig rig;
        rig.desc().title_rows = 1;
        rig.config().music_volume = c.music_volume;
        show_audio(rig);
        // Both volume rows have buttons with the same labels, so the index tells them apart: 0 is
        // the main volume and 1 the music.
        ASSERT_TRUE(rig.click(c.button, 1)) << "the music stepper is the second";
        EXPECT_EQ(rig.ctx()->cfg.music_volume, c.after) << c.music_volume << " " << c.button;
    }
    PageRig rig;
    rig.desc().title_rows = 1;
    rig.config().volume = 100;
    show_audio(rig);
    ASSERT_TRUE(rig.click("+", 0));
    EXPECT_EQ(rig.ctx()->cfg.volume, 100);
    // Each switch is clicked once and expected to read 1, so both have to start at 0 in the rig's
    // configuration.
    ASSERT_TRUE(rig.click("##quarle_music"));
    EXPECT_EQ(rig.ctx()->cfg.music_enabled, 1);
    ASSERT_TRUE(rig.click("##quarle_audio"));
    EXPECT_EQ(rig.ctx()->cfg.audio_enabled, 1);
}

TEST(AudioPage, OutputDevicesSkipEmptyNames) {
    {
        PageRig rig;
        show_audio(rig);
        EXPECT_EQ(rig.find("##audiodev"), nullptr) << "no list, no row";
    }
    PageRig rig;
    static const char *const devices[] = {"", "USB"};
    // The description refers to the array instead of holding the names, which is why the array is
    // static.
    rig.desc().audio_devices = devices;
    rig.desc().audio_device_count = 2;
    show_audio(rig);
    ASSERT_TRUE(rig.click("##audiodev"));
    std::vector<std::string> rows;
    for (const ProbedItem *item : rig.all("selectable")) rows.push_back(item->label);
    // The system default gets a row of its own in front of the devices and the unnamed entry gets
    // none, so row numbers are not indexes into the device array.
    const std::vector<std::string> expected = {"(system default)", "USB"};
    EXPECT_EQ(rows, expected);
    ASSERT_TRUE(rig.click("USB"));
    EXPECT_STREQ(rig.ctx()->cfg.audio_device, "USB");
    EXPECT_EQ(rig.find("##audiodev")->value, "USB");
    ASSERT_TRUE(rig.click("##audiodev"));
    ASSERT_TRUE(rig.click("(system default)"));
    EXPECT_STREQ(rig.ctx()->cfg.audio_device, "");
}
