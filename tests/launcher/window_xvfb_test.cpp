// The launcher in a real window: launcher_smoke under xvfb-run with Mesa's
// OpenGL. Three frames and quit, resume mode, the automation's screenshots
// with probes of text-free geometry, a click on "Settings" (also at a
// forced scale of 2), SDL kept alive, and a keyed 24-bit TGA.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "launcher/gl_texture.h"
#include "tests/common/bounded_run.h"
#include "tests/common/temp_folder.h"
#include "tests/launcher/loaded_image.h"

namespace {

const char kXvfbRun[] = "/usr/bin/xvfb-run";
// This screen has room for the 1100 x 880 window that the tests expect; a run that needs a larger
// one passes its own string to smoke().
const char kScreen[] = "-screen 0 1600x1200x24 -dpi 96";

// Each test steers launcher_smoke from outside, through environment variables set before smoke()
// and through arguments. It then judges the finished process by what it printed and by the files
// it left in the temporary folder. The launcher runs as a child process, so no state of its window
// or of SDL carries over from one run to the next.
class Window : public testing::Test {
  protected:
    void SetUp() override {
        // xvfb-run is a wrapper that needs both Xvfb and xauth, so all three are looked for. A
        // skip raised in SetUp also keeps the test body from running.
        if (access(kXvfbRun, X_OK) != 0 || access("/usr/bin/Xvfb", X_OK) != 0 ||
            access("/usr/bin/xauth", X_OK) != 0)
            GTEST_SKIP() << "Xvfb, xvfb-run or xauth is not installed (Debian packages xvfb and "
                            "xauth): the launcher window is not tested";
        // setenv changes this process, so a variable outlives the test that set it. Without this
        // loop the VXN_SCRIPT of one test would still steer the next, and so would values from the
        // shell that started the tests.
        for (const char *name : {"VXN_SCRIPT", "VXN_SMOKE_FRAMES", "VXN_FORCE_SCALE",
                                 "VXN_FORCE_USABLE_BOUNDS", "VXN_TEST_HIDDEN", "VXN_BOOT_TIMING",
                                 "NUBRIX_UI_PICKER_SELFTEST", "NUBRIX_NETPLAY_LAUNCH"})
            unsetenv(name);
    }
    BoundedRun smoke(std::vector<std::string> args, const char *screen = kScreen) {
        // With -a, xvfb-run picks a free display number, so runs side by side do not collide. The
        // string after -s goes to the X server as a whole, and the program with its own arguments
        // has to come last.
        std::vector<std::string> all = {"-a", "-s", screen, LAUNCHER_SMOKE};
        all.insert(all.end(), args.begin(), args.end());
        BoundedRunOptions options;
        options.seconds = 60;
        // Scripts name their screenshots without a folder, as in shot:home.png, so the working
        // directory decides where they land; file() looks in the same place.
        options.work_dir = folder.path().string();
        BoundedRun run = run_bounded(kXvfbRun, all, options);
        // These are EXPECT checks, since an ASSERT cannot return a value from here. After a
        // failure the caller still gets the run and goes on to examine its output.
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        return run;
    }
    std::string file(const char *name) { return (folder.path() / name).string(); }
    TempFolder folder;
};

// The logical rectangle of a navigation button, as launcher_smoke prints it.
bool button_rect(const std::string &out, const char *label, float rect[4]) {
    // The label goes into the pattern unescaped, so it must not hold regex metacharacters. The
    // first matching line wins, and rect is left untouched when there is none.
    std::smatch m;
    std::regex line(std::string("rect ") + label + " (\\S+) (\\S+) (\\S+) (\\S+)");
    if (!std::regex_search(out, m, line)) return false;
    // m[0] is the whole match, so the four numbers start at m[1]. Callers use them as left, top,
    // right and bottom.
    for (int i = 0; i < 4; i++) rect[i] = std::stof(m[i + 1].str());
    return true;
}

// Each channel may be off by 3 of 255, which leaves room for rounding and blending; alpha is not
// compared.
void expect_rgb(const Image &image, int x, int y, double r, double g, double b, const char *what) {
    const uint8_t *p = image.at(x, y);
    EXPECT_NEAR(p[0], r, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 3) << what << " at " << x << "," << y;
}

// The backdrop of the nes palette: colour 0 to colour 1 at 42% of the height
// and back, the top 90 pixels tinted with colour 7 at 10% fading out, and a
// black line at 18% every third row.
void expect_backdrop(const Image &image, int x, int y) {
    const double c0[3] = {0x06, 0x07, 0x0A}, c1[3] = {0x09, 0x0B, 0x11},
                 tint[3] = {0xF5, 0x52, 0x2B};
    // The gradient is evaluated at the middle of the pixel row. At a height of 880 the turning
    // point is 369.6, so row 44 (centre 44.5) is on the way up and row 500 on the way back.
    double centre = y + 0.5, split = image.height * 0.42;
    double colour[3];
    for (int i = 0; i < 3; i++) {
        colour[i] = centre < split
                        ? c0[i] + (c1[i] - c0[i]) * centre / split
                        : c1[i] + (c0[i] - c1[i]) * (centre - split) / (image.height - split);
        if (centre < 90) {
            // For row 44 this gives 0.10 * (1 - 44.5 / 90), about 0.051, which lifts red from
            // about 6.4 to about 18.4. The tint is blended in before the scanline, so the line
            // darkens the tint as well.
            double a = 0.10 * (1 - centre / 90);
            colour[i] = colour[i] * (1 - a) + tint[i] * a;
        }
        if (y % 3 == 0) colour[i] *= 0.82;
    }
    expect_rgb(image, x, y, colour[0], colour[1], colour[2], "backdrop");
}

void expect_frame_geometry(const Image &image) {
    // The outline 8 pixels inside the edge (rows clear of the scanlines).
    expect_rgb(image, 8, 440, 0xCB, 0xC3, 0xFA, "outline left");
    // Counting from the last pixel, width - 9 is 8 pixels in: 1091 of 0 to 1099. Rows 440, 439, 8
    // and 871 leave remainders 2, 1, 2 and 1 when divided by 3, so none of them is a dark row.
    expect_rgb(image, image.width - 9, 439, 0xCB, 0xC3, 0xFA, "outline right");
    expect_rgb(image, 550, 8, 0xCB, 0xC3, 0xFA, "outline top");
    expect_rgb(image, 550, image.height - 9, 0xCB, 0xC3, 0xFA, "outline bottom");
    // Twelve squares 23 pixels above the bottom.
    for (int i = 0; i < 12; i++) {
        // The squares repeat every 12 pixels from x = 24, and the added 3 and 2 move the probe off
        // their edges. At a height of 880 the first probe is at 27,859 and the last at 159,859.
        int x = 24 + 12 * i + 3, y = image.height - 23 + 2;
        if (i % 3 == 0)
            expect_rgb(image, x, y, 0xF0, 0x55, 0x2D, "square");
        else
            expect_rgb(image, x, y, 0x37, 0xA4, 0xF5, "square");
    }
}

TEST_F(Window, ThreeFramesThenQuit) {
    setenv("VXN_SMOKE_FRAMES", "3", 1);
    BoundedRun run = smoke({"--config-dir", folder.path().string()});
    EXPECT_NE(run.out.find("run_window=1 path=[]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("sdl_video=0"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("[zel] color emoji backend: freetype; flags: provider"),
              std::string::npos)
        << run.err;
    // The whole file is compared, line ends included. A file that was not written reads as an
    // empty text and fails the comparison too.
    std::ifstream size(file("launcher-window.ini"));
    std::string text((std::istreambuf_iterator<char>(size)), std::istreambuf_iterator<char>());
    EXPECT_EQ(
        text,
        "# Launcher dimensions in logical UI units.\nlogical_width=1100\nlogical_height=880\n");
}

TEST_F(Window, ResumeModeReturnsThePath) {
    setenv("VXN_SMOKE_FRAMES", "2", 1);
    // No file is created under this name: the test is about the path coming back unchanged,
    // together with run_window=0 where a normal start prints 1.
    std::string rom = file("game.nes");
    BoundedRun run = smoke({"--resume", "--rom", rom});
    EXPECT_NE(run.out.find("run_window=0 path=[" + rom + "]"), std::string::npos) << run.out;
}

TEST_F(Window, KeepSdl) {
    setenv("VXN_SMOKE_FRAMES", "1", 1);
    // This is the counterpart of ThreeFramesThenQuit, where the same line reads sdl_video=0
    // without the flag.
    BoundedRun run = smoke({"--keep-sdl"});
    EXPECT_NE(run.out.find("sdl_video=1"), std::string::npos) << run.out;
}

TEST_F(Window, ScriptScreenshots) {
    // The forced bounds are 64 larger than the expected 1100 x 880 in both directions, so the
    // window can open at that size.
    setenv("VXN_FORCE_USABLE_BOUNDS", "1164x944", 1);
    setenv("VXN_SCRIPT",
           "wait:2;shot:home.png;view:settings;wait:2;shot:settings.png;view:credits;wait:2;"
           "shot:credits.png;quit",
           1);
    BoundedRun run = smoke({"--config-dir", folder.path().string()});
    // The count covers each part between semicolons: three waits, three shots, two views and the
    // quit. A change to the script has to change this number as well.
    EXPECT_NE(run.err.find("[dbg] script: 9 commands"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("run_window=1"), std::string::npos) << run.out;
    Image home, settings, credits;
    ASSERT_TRUE(home.load(file("home.png")));
    ASSERT_TRUE(settings.load(file("settings.png")));
    ASSERT_TRUE(credits.load(file("credits.png")));
    for (const Image *image : {&home, &settings, &credits}) {
        EXPECT_EQ(image->width, 1100);
        EXPECT_EQ(image->height, 880);
        expect_frame_geometry(*image);
    }
    // Any three rows in sequence hold exactly one dark row, here 45, 501 and 600, so each loop
    // checks both kinds. Rows 44 to 46 also lie in the tinted top band, while the other two groups
    // lie below the turning point.
    for (int y = 44; y <= 46; y++) expect_backdrop(home, 600, y);
    for (int y = 500; y <= 502; y++) expect_backdrop(settings, 600, y);
    for (int y = 600; y <= 602; y++) expect_backdrop(credits, 300, y);
}

TEST_F(Window, ClickOnSettings) {
    setenv("VXN_SMOKE_FRAMES", "2", 1);
    // The first run only finds out where the button is and that the launcher starts on screen 0.
    // The click comes in a second process, so it relies on both runs laying out the window alike.
    BoundedRun first = smoke({});
    float rect[4];
    ASSERT_TRUE(button_rect(first.out, "Settings", rect)) << first.out;
    EXPECT_NE(first.out.find("screen=0"), std::string::npos);
    // With the limit of two frames still set, the second run could end before the script has
    // clicked and waited.
    unsetenv("VXN_SMOKE_FRAMES");
    char script[128];
    snprintf(script, sizeof script, "wait:2;click:%.1f,%.1f;wait:3;quit", (rect[0] + rect[2]) / 2,
             (rect[1] + rect[3]) / 2);
    setenv("VXN_SCRIPT", script, 1);
    BoundedRun run = smoke({});
    EXPECT_NE(run.out.find("screen=1"), std::string::npos) << run.out << run.err;
}

TEST_F(Window, ClickAtForcedScaleTwo) {
    setenv("VXN_FORCE_SCALE", "2", 1);
    setenv("VXN_SMOKE_FRAMES", "2", 1);
    // At scale 2 the window is 2200 x 1760, which does not fit the default 1600 x 1200 screen.
    const char *big = "-screen 0 2400x1900x24 -dpi 96";
    BoundedRun first = smoke({}, big);
    float rect[4];
    ASSERT_TRUE(button_rect(first.out, "Settings", rect)) << first.out;
    unsetenv("VXN_SMOKE_FRAMES");
    // Clicks are in window pixels, twice the logical units.
    char script[160];
    // The centre is half the sum of two edges, and doubling it for the scale leaves the plain sum.
    // Edges at 100 and 300 have their logical centre at 200, which is window pixel 400.
    snprintf(script, sizeof script, "wait:2;shot:big.png;click:%.1f,%.1f;wait:3;quit",
             rect[0] + rect[2], rect[1] + rect[3]);
    setenv("VXN_SCRIPT", script, 1);
    BoundedRun run = smoke({}, big);
    EXPECT_NE(run.out.find("screen=1"), std::string::npos) << run.out << run.err;
    Image shot;
    ASSERT_TRUE(shot.load(file("big.png")));
    EXPECT_EQ(shot.width, 2200);
    EXPECT_EQ(shot.height, 1760);
}

TEST_F(Window, LivePicture) {
    // The title's picture replaces the frame: at 1100 x 880 with integer
    // scaling it is 768 x 720, centred; a key goes to the title's hook.
    setenv("VXN_SCRIPT", "wait:2;shot:live.png;key:Return;wait:2;quit", 1);
    BoundedRun run = smoke({"--preview"});
    // 40 is SDL's scancode for Return, the key that the script sends.
    EXPECT_NE(run.out.find("hook keys=1 last=40"), std::string::npos) << run.out;
    Image shot;
    ASSERT_TRUE(shot.load(file("live.png")));
    // The picture starts at (1100 - 768) / 2 = 166 and (880 - 720) / 2 = 80. The offsets are
    // inside the picture, up to 767 and 719 for its very last pixel.
    expect_rgb(shot, 166 + 6, 80 + 6, 0x20, 0x80, 0xF0, "block 0, 0");
    expect_rgb(shot, 166 + 27, 80 + 6, 0xE0, 0x40, 0x20, "block 1, 0");
    expect_rgb(shot, 166 + 767, 80 + 719, 0x20, 0x80, 0xF0, "last block");
    // Column 165 and row 79 are the first ones outside the picture, so a picture placed one pixel
    // too far left or up fails here.
    expect_rgb(shot, 165, 400, 0x06, 0x07, 0x0A, "clear colour left of the picture");
    expect_rgb(shot, 500, 79, 0x06, 0x07, 0x0A, "clear colour above");
}

TEST_F(Window, KeyedTga) {
    // 4 x 2, 24 bits, bottom-up rows: the first pixel (top left) is the key.
    const uint8_t bgr[8][3] = {{0, 0, 0},     {10, 200, 10},  {200, 10, 10}, {60, 60, 60},
                               {255, 0, 255}, {250, 20, 235}, {100, 0, 100}, {0, 255, 0}};
    // This is the 18-byte TGA header: byte 2 says uncompressed true colour, bytes 12 and 14 are
    // the low halves of width and height, and byte 16 is the depth. Byte 17 stays zero, which
    // means rows from the bottom up, so the fifth entry of bgr is the top left pixel.
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = 4;
    tga[14] = 2;
    tga[16] = 24;
    for (const auto &p : bgr) tga.insert(tga.end(), p, p + 3);
    std::string path = file("pad.tga");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next line reads it.
    std::ofstream(path, std::ios::binary)
        .write((const char *)tga.data(), (std::streamsize)tga.size());
    EXPECT_EQ(tga_bits_per_pixel(path.c_str()), 24);
    // Decoded without a window: top-left magenta, its neighbour within 24.
    int w, h;
    uint8_t *pixels = load_image_rgba(path.c_str(), &w, &h);
    ASSERT_NE(pixels, nullptr);
    key_first_pixel(pixels, w, h, 24);
    // Indexes 3, 7 and 11 are the alpha bytes of the first three pixels. The second differs from
    // the key by 5, 20 and 20, each within 24 although they add up to 45, so the tolerance counts
    // per channel. The third is 155 off in red and blue and stays opaque.
    EXPECT_EQ(pixels[3], 0);
    EXPECT_EQ(pixels[7], 0);
    EXPECT_EQ(pixels[11], 255);
    free_image(pixels);
    // Through the real GL texture.
    std::vector<std::string> args = {"--texture-probe", path};
    BoundedRun run = smoke(args);
    // The two counts add up to the eight pixels, so the texture keeps the same two transparent
    // pixels as the decoded copy above.
    EXPECT_NE(run.out.find("texture 4x2 keyed=2 opaque=6"), std::string::npos)
        << run.out << run.err;
}

} // namespace
