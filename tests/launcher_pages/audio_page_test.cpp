// The audio page: this title's four rows, the music volume's limits and the
// output device list.
#include <gtest/gtest.h>

#include "launcher_pages/launcher_pages.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

void show_audio(PageRig &rig) {
    rig.show([&rig] { zel_draw_audio_page(rig.ctx(), rig.palette(), true); });
    rig.settle();
}

} // namespace

TEST(AudioPage, ThisTitleShowsItsFourRows) {
    PageRig rig;
    rig.desc().title_rows = 1;
    show_audio(rig);

    EXPECT_TRUE(rig.has_text("Audio")) << rig.text();
    EXPECT_TRUE(rig.has_text("Volumen")) << rig.text();
    EXPECT_TRUE(rig.has_text("Música de fondo")) << rig.text();
    EXPECT_TRUE(rig.has_text("Volumen de música")) << rig.text();
    EXPECT_FALSE(rig.has_text("Sample rate"));
    EXPECT_FALSE(rig.has_text("Output device"));
}
