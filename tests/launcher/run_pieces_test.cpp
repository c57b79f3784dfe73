// The launcher run's pure pieces: the window size file, the exit code of the
// final action, the netplay hand-off, and the window's fit, placement and
// metrics.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>

#include "launcher/launcher_config.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_description.h"
#include "launcher/launcher_run.h"
#include "launcher/host_config.h"
#include "launcher/mod_provider.h"
#include "launcher/netplay_provider.h"
#include "launcher/netplay_records.h"
#include "launcher/platform_window.h"
#include "tests/common/file_text.h"
#include "tests/common/temp_folder.h"

namespace {

// Binary mode keeps "\r\n" and control bytes exactly as the case spells them. The stream is a
// temporary, so the file is flushed and closed before the caller goes on to read it.
void write_file(const std::filesystem::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Width and height count only as a pair: if one is missing, malformed or out of range, both fall
// back to 1100 x 880. The cases accept 200 and 16384 and refuse 150 and 16385. Blanks and a
// carriage return behind the number are ignored, but "1200x" is refused.
TEST(WindowSizeFile, LinesAndRanges) {
    struct Case {
        const char *text;
        int width, height;
    } cases[] = {
        {"logical_width=150\nlogical_height=900\n", 1100, 880},
        {"logical_width=1200 \nlogical_height=900\n", 1200, 900},
        {"logical_width=1200\t\r\nlogical_height=900\r\n", 1200, 900},
        {"logical_height=abc\n", 1100, 880},
        {"logical_height=900\n", 1100, 880},
        {"logical_width=1200\n", 1100, 880},
        {"logical_width=1200x\nlogical_height=900\n", 1100, 880},
        {"logical_width=16384\nlogical_height=200\n", 16384, 200},
        {"logical_width=16385\nlogical_height=900\n", 1100, 880},
        {"# comment\nlogical_width=900\nother=1\nlogical_height=700\n", 900, 700},
        {"\x01\x02\xFF junk\n", 1100, 880},
    };
    TempFolder folder;
    for (const Case &c : cases) {
        std::filesystem::path path = folder.path() / "launcher-window.ini";
        write_file(path, c.text);
        // Starts at 0 so that a reader which left its outputs alone on bad input would be noticed.
        int w = 0, h = 0;
        zel_read_window_size(path.c_str(), &w, &h);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
    int w = 0, h = 0;
    zel_read_window_size((folder.path() / "missing.ini").c_str(), &w, &h);
    EXPECT_EQ(w, 1100);
    EXPECT_EQ(h, 880);
    // An over-long line does not turn its tail into a line of its own.
    write_file(folder.path() / "long.ini",
               std::string(300, 'x') +
                   "logical_width=1300\nlogical_width=1000\nlogical_height=800\n");
    // The first line is 300 filler characters with a setting stuck to its end. The width of 1000
    // comes from the next line, which is whole.
    zel_read_window_size((folder.path() / "long.ini").c_str(), &w, &h);
    EXPECT_EQ(w, 1000);
}

TEST(WindowSizeFile, WrittenBesideTheConfig) {
    TempFolder folder;
    std::string config = (folder.path() / "config.ini").string();
    LauncherDescription desc{};
    desc.config_path = config.c_str();
    char path[1024];
    // Only the folder part of the config path is used; config.ini itself is never created here.
    ASSERT_TRUE(zel_window_size_path(&desc, path, sizeof path));
    EXPECT_EQ(std::string(path), (folder.path() / "launcher-window.ini").string());
    ASSERT_TRUE(zel_write_window_size(path, 1234, 777));
    EXPECT_EQ(file_text(path), "# Launcher dimensions in logical UI units.\nlogical_width=1234\n"
                           "logical_height=777\n");
    // One below the smallest size that the reader accepts, so the writer refuses it.
    EXPECT_FALSE(zel_write_window_size(path, 199, 777));
    LauncherDescription none{};
    EXPECT_FALSE(zel_window_size_path(&none, path, sizeof path));
    // The folder part has 1021 characters and "/launcher-window.ini" adds 20, which does not fit
    // into 1024 bytes. The call has to fail, not return a shortened path.
    std::string deep = "/" + std::string(1020, 'd') + "/config.ini";
    desc.config_path = deep.c_str();
    EXPECT_FALSE(zel_window_size_path(&desc, path, sizeof path));
}

// A launch path wins over the chosen one; an empty or null launch path falls back to
// "/chosen.nes".
TEST(LaunchAction, ExitCodes) {
    struct Case {
        int action;
        const char *launch;
        int code;
        const char *path;
    } cases[] = {
        {ZEL_ACTION_QUIT, "/games/a.nes", ZEL_EXIT_QUIT, ""},
        {ZEL_ACTION_NONE, "/games/a.nes", ZEL_EXIT_QUIT, ""},
        {ZEL_ACTION_PLAY, "/games/a.nes", ZEL_EXIT_PLAY, "/games/a.nes"},
        {ZEL_ACTION_PLAY, "", ZEL_EXIT_PLAY, "/chosen.nes"},
        {ZEL_ACTION_RESTART, nullptr, ZEL_EXIT_RESTART, "/chosen.nes"},
    };
    for (const Case &c : cases) {
        LauncherConfig config{};
        // A marker that shows whether the session was cleared. Quit and none must zero it, so that
        // no session is left behind; play and restart must hand it on unchanged.
        memset(config.netplay_session, 0x5A, sizeof config.netplay_session);
        char out[64] = "";
        int code = zel_map_launch_action(c.action, c.launch, "/chosen.nes", "/build/new-host",
                                         &config, out, sizeof out);
        EXPECT_EQ(code, c.code) << c.action;
        bool play = c.action == ZEL_ACTION_PLAY || c.action == ZEL_ACTION_RESTART;
        if (play) {
            EXPECT_STREQ(out, c.path);
        }
        EXPECT_EQ(config.netplay_session[0], play ? 0x5A : 0) << c.action;
        if (c.action == ZEL_ACTION_RESTART) {
            // The mapping call stores the built program for the relaunch, so this is read after it
            // and only for the restart action.
            EXPECT_STREQ(zel_relaunch_path(), "/build/new-host");
        }
    }
}

// A provider that accepts or refuses a launch record and settles a session.
struct FakeNetplay {
    bool accept = true;
    bool settle = true;
    // The record text as the check received it.
    std::string seen;
    int accepted = 0;
};
// Shared by all the fake callbacks, which ignore their user pointer. The test puts a fresh one
// here for each case.
FakeNetplay fake_netplay;

// A refusal returns 0 and leaves its reason in the buffer; the hand-off has to pass that text on
// to the user.
int fake_check(void *, const char *text, char *error, int size) {
    fake_netplay.seen = text;
    if (!fake_netplay.accept) snprintf(error, (size_t)size, "%s", "bad signature");
    return fake_netplay.accept;
}
// Returning 0 gives no reason here. The hand-off asks launch_error for one, which is how "peer
// left" ends up behind "could not settle the match".
int fake_settle(void *, NetplaySession *out) {
    if (!fake_netplay.settle) return 0;
    out->session_id = 77;
    out->seat = 1;
    return 1;
}
const char *fake_launch_error(void *) {
    return "peer left";
}
// Counts the calls: the hand-off must make exactly one after a settled match and none after a
// failure.
void fake_accepted(void *) {
    fake_netplay.accepted++;
}

TEST(NetplayHandoff, LaunchRecords) {
    TempFolder folder;
    NetplayProvider provider{};
    provider.check_launch_record = fake_check;
    provider.settle_match = fake_settle;
    provider.launch_error = fake_launch_error;
    provider.match_accepted = fake_accepted;
    LauncherDescription desc{};
    desc.netplay_provider = &provider;
    struct Case {
        const char *content; // null: no file
        bool accept, settle;
        bool with_provider;
        int result;
        const char *message;
    } cases[] = {
        {"{\"match\":1}", true, true, true, 0, nullptr},
        {"", true, true, true, 1, "is empty or too large"},
        {nullptr, true, true, true, 1, "cannot read the launch record"},
        {"{}", false, true, true, 1, "bad signature"},
        {"{}", true, false, true, 1, "the game could not settle the match: peer left"},
        {"{}", true, true, false, 1, "cannot start a match it did not negotiate itself"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case has its own record name, so a status file from an earlier case can't be read
        // as the result of this one.
        std::string record = (folder.path() / ("record" + std::to_string(n++))).string();
        if (c.content) write_file(record, c.content);
        // The reset comes before the two flags, or it would set them back to true.
        fake_netplay = FakeNetplay{};
        fake_netplay.accept = c.accept;
        fake_netplay.settle = c.settle;
        setenv("NUBRIX_NETPLAY_LAUNCH", record.c_str(), 1);
        LauncherConfig config{};
        char out[128] = "";
        int result = -1;
        testing::internal::CaptureStdout();
        // The case without a provider passes no description at all. Stdout is captured just around
        // this call, because the result is also reported there.
        int handled = netplay_launch_handoff(&config, c.with_provider ? &desc : nullptr, "/rom.nes",
                                             out, sizeof out, &result);
        std::string printed = testing::internal::GetCapturedStdout();
        // Handled means that the variable named a record, not that the match started: failures
        // return 1 here too and show in result.
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(result, c.result) << record;
        // The record is used up even when it fails. The variable is left empty, not removed:
        // getenv would return null for a removed one and this comparison would fail.
        EXPECT_STREQ(getenv("NUBRIX_NETPLAY_LAUNCH"), "");
        if (c.result == 0) {
            EXPECT_STREQ(out, "/rom.nes");
            NetplaySession session;
            // The configuration keeps the session as raw storage, so it is copied into a real
            // object before its fields are read.
            memcpy(&session, config.netplay_session, sizeof session);
            EXPECT_EQ(session.session_id, 77u);
            EXPECT_EQ(fake_netplay.accepted, 1);
            EXPECT_NE(printed.find("-> session 77, slot 1"), std::string::npos) << printed;
        } else {
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
            EXPECT_EQ(fake_netplay.accepted, 0);
        }
        {
            // The status file stands beside the record and is written in every case, even when the
            // record itself does not exist.
            std::string status = file_text(record + ".status");
            EXPECT_NE(status.find(c.result == 0 ? "\"ok\":true" : "\"ok\":false"),
                      std::string::npos)
                << status;
            if (c.message) {
                EXPECT_NE(status.find(c.message), std::string::npos) << status;
            }
        }
    }
    unsetenv("NUBRIX_NETPLAY_LAUNCH");
    int result = -1;
    char out[16];
    // Without the variable there is nothing to hand off: the call returns 0 and the launcher
    // carries on as usual.
    EXPECT_EQ(netplay_launch_handoff(nullptr, &desc, "", out, sizeof out, &result), 0);
}

// 64 units are kept free in each direction, so 1164 x 944 just holds 1100 x 880. A larger window
// shrinks in proportion: at 1163 the width is 1099 and the height 880 * 1099 / 1100, cut to 879.
// At 900 x 700 the height of 636 would give a width of 795, which the floor raises to 820. A
// window that fits is never enlarged.
TEST(PlatformWindow, FitToUsableBounds) {
    struct Case {
        int bounds_w, bounds_h, w, h, want_w, want_h;
    } cases[] = {
        {1164, 944, 1100, 880, 1100, 880},                                   // fits exactly
        {1163, 944, 1100, 880, 1099, 879},  {900, 700, 1100, 880, 820, 636}, // the width floor
        {884, 664, 1600, 1200, 820, 600}, // never below 820 x 600 there
        {800, 600, 1600, 1200, 714, 536}, // smaller bounds: no floor
        {64, 64, 1100, 880, 1100, 880},   // too small to count
        {2400, 1900, 1100, 880, 1100, 880},
    };
    for (const Case &c : cases) {
        int w = c.w, h = c.h;
        platform_fit_size(c.bounds_w, c.bounds_h, &w, &h);
        EXPECT_EQ(w, c.want_w) << c.bounds_w << "x" << c.bounds_h;
        EXPECT_EQ(h, c.want_h) << c.bounds_w << "x" << c.bounds_h;
    }
}

TEST(PlatformWindow, PlacementAndCentring) {
    SDL_Rect bounds{0, 0, 1164, 944};
    // Centred in the bounds: (1164 - 1100) / 2 and (944 - 880) / 2 are both 32. The four zeros are
    // the border sizes, the top one first.
    WindowPlacement p = platform_placement(&bounds, 1.0f, 0, 0, 0, 0, 1100, 880);
    EXPECT_EQ(p.width, 1100);
    EXPECT_EQ(p.height, 880);
    EXPECT_EQ(p.x, 32);
    EXPECT_EQ(p.y, 32);
    EXPECT_FALSE(p.maximise);
    // Ratio 2: the target is doubled, the margin too.
    SDL_Rect big{0, 0, 2400, 1900};
    p = platform_placement(&big, 2.0f, 0, 0, 0, 0, 1100, 880);
    EXPECT_EQ(p.width, 2200);
    EXPECT_EQ(p.height, 1760);
    EXPECT_EQ(p.x, 100);
    EXPECT_FALSE(p.maximise);
    // Too large: limited to the space left and maximised; borders count.
    SDL_Rect small{100, 50, 1000, 800};
    // The width loses the margin of 32 and the side borders, 2 + 2, which leaves 964. The height
    // loses the same margin and 30 + 2 for top and bottom, which leaves 736.
    p = platform_placement(&small, 1.0f, 30, 2, 2, 2, 1100, 880);
    EXPECT_TRUE(p.maximise);
    EXPECT_EQ(p.width, 1000 - 32 - 4);
    EXPECT_EQ(p.height, 800 - 32 - 32);
    // The position is that of the content, not of the frame: the frame is centred first and the
    // border added after, so x is 100 + 16 + 2 = 118 and y is 50 + 16 + 30 = 96.
    EXPECT_EQ(p.x, 100 + (1000 - (p.width + 4)) / 2 + 2);
    EXPECT_EQ(p.y, 50 + (800 - (p.height + 32)) / 2 + 30);
    // Centring never goes left of or above the bounds.
    int x, y;
    // Half the spare room would be negative for a 1400 x 1000 window, so it counts as 0. What
    // remains is the bounds' corner plus the left and top borders: 100 + 5 and 50 + 10.
    platform_centered_position(&small, 1400, 1000, 10, 5, 5, 5, &x, &y);
    EXPECT_EQ(x, 105);
    EXPECT_EQ(y, 60);
}

// Scale is drawable pixels per logical unit, ratio is window units per logical unit. A 1100 window
// with 2200 pixels has scale 2 and ratio 1; a 2200 window with 2200 pixels at DPI 2 has scale 2
// and ratio 2. A forced scale of 2 acts like that DPI. A DPI of 0 counts as 1, and an empty window
// still gets a ratio of 1, not a division by zero.
TEST(PlatformWindow, MetricsAndForcedScale) {
    struct Case {
        int ww, wh, dw, dh;
        float dpi, forced;
        float scale;
        int lw, lh;
        float ratio;
    } cases[] = {
        {1100, 880, 1100, 880, 1.0f, 0, 1.0f, 1100, 880, 1.0f},
        {1100, 880, 2200, 1760, 1.0f, 0, 2.0f, 1100, 880, 1.0f},  // the system scales
        {2200, 1760, 2200, 1760, 2.0f, 0, 2.0f, 1100, 880, 2.0f}, // DPI only: logical shrinks
        {2200, 1760, 2200, 1760, 1.0f, 2.0f, 2.0f, 1100, 880, 2.0f},
        {1100, 880, 1100, 880, 0.0f, 0, 1.0f, 1100, 880, 1.0f},
        {0, 0, 0, 0, 0.0f, 0, 1.0f, 0, 0, 1.0f},
    };
    for (const Case &c : cases) {
        WindowMetrics m = platform_metrics(c.ww, c.wh, c.dw, c.dh, c.dpi, c.forced);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.ww << " " << c.dw;
        EXPECT_EQ(m.logical_width, c.lw);
        EXPECT_EQ(m.logical_height, c.lh);
        EXPECT_FLOAT_EQ(m.ratio, c.ratio);
    }
    struct Env {
        const char *value;
        float want;
    } scales[] = {{"2", 2.0f}, {"4", 4.0f}, {"5", 0.0f}, {"1", 0.0f}, {"x", 0.0f}, {"1.5", 1.5f}};
    // The result 0 means that nothing is forced, as in the forced column above. Values from 1.5 to
    // 4 are taken in these cases, while 1, 5 and text that is no number are ignored.
    for (const Env &e : scales) {
        setenv("VXN_FORCE_SCALE", e.value, 1);
        EXPECT_FLOAT_EQ(platform_forced_scale(), e.want) << e.value;
    }
    // The environment belongs to the whole process, so a value left here would change what later
    // tests measure.
    unsetenv("VXN_FORCE_SCALE");
    int w, h;
    setenv("VXN_FORCE_USABLE_BOUNDS", "1164x944", 1);
    EXPECT_TRUE(platform_forced_bounds(&w, &h));
    EXPECT_EQ(w, 1164);
    EXPECT_EQ(h, 944);
    // Half a size, a missing or zero width, text behind the height and a negative width: the whole
    // string has to be a usable size, or none of it counts.
    for (const char *bad : {"1164", "x944", "0x944", "1164x944junk", "-5x10"}) {
        setenv("VXN_FORCE_USABLE_BOUNDS", bad, 1);
        EXPECT_FALSE(platform_forced_bounds(&w, &h)) << bad;
    }
    unsetenv("VXN_FORCE_USABLE_BOUNDS");
}

} // namespace
