// The host command line: every refusal with its exact message, the values
// that valid forms give, and the title's own options.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "host/game_extension.h"
#include "host/main_run.h"
#include "host/run_options.h"
#include "host/window_options.h"
#include "tests/host/output_text.h"

namespace {

// Runs argument lists through the host's option parser and checks the exit code, the exact message
// and the resulting values. The parse helper resets the options, adds the program name, captures
// the error text and returns it all in one value. Options that belong to the window land in global
// state instead, which a test reads after parsing. A title's options are taken in two stages,
// collected by the parser and judged when the game extension starts, so those tests register an
// extension first and start it afterwards. The last test goes through the host's main run function
// instead of the parser.
struct Parsed {
    std::vector<std::string> line; // the strings the options point into
    int code;
    std::string err;
    RunOptions options;
};

// The options may hold pointers into the strings of line, so those strings must not move.
// Returning the local by value keeps them in place: moving a vector hands over its storage,
// whereas a copy of the result would still point into the first one's strings.
Parsed parse(const std::vector<std::string> &args) {
    Parsed parsed;
    run_options_defaults(&parsed.options);
    // Window options are global, not part of the result, so values from an earlier parse would
    // otherwise remain.
    window_options_reset();
    testing::internal::CaptureStderr();
    parsed.line = args;
    // The helper puts the program name at the front of line, so afterwards line[0] is that name
    // and the arguments start at 1.
    parsed.code = with_command_line(parsed.line, [&](int argc, char **argv) {
        return parse_run_options(argc, argv, &parsed.options);
    });
    parsed.err = testing::internal::GetCapturedStderr();
    return parsed;
}

struct Refusal {
    std::vector<std::string> args;
    const char *message;
};

TEST(HostOptions, EveryCheckRefusesWithItsMessage) {
    // Many cases sit right at a limit. 263 is one past the last scanline count, 65536 one past the
    // last port, and 1024 characters one more than a path may have. 4294967297 is 2^32 + 1: cut to
    // 32 bits it would be 1 and pass as 0..9999, so the range must be checked on the wide value.
    // The number with twenty nines does not fit 64 bits and counts as no number.
    const Refusal cases[] = {
        {{"--region", "mars"}, "--region: ntsc or pal\n"},
        {{"--region", "PAL"}, "--region: ntsc or pal\n"},
        {{"--console", "snes"}, "--console: nes, famicom or default\n"},
        {{"--ram-init", "random"}, "--ram-init: zeros, ones or pattern\n"},
        {{"--extra-scanlines", "263"}, "--extra-scanlines: 0..262\n"},
        {{"--extra-scanlines", "-1"}, "--extra-scanlines: 0..262\n"},
        {{"--extra-scanlines", "12a"}, "--extra-scanlines: 0..262\n"},
        {{"--extra-scanlines", ""}, "--extra-scanlines: 0..262\n"},
        {{"--zapper-port", "3"}, "--zapper-port: 0, 1 or 2\n"},
        {{"--zapper-port", "11"}, "--zapper-port: 0, 1 or 2\n"},
        {{"--zapper-port", ""}, "--zapper-port: 0, 1 or 2\n"},
        {{"--frame-log-at", "vsync"}, "--frame-log-at: vblank or mesen\n"},
        {{"--frame-log-frames", "5:3"}, "--frame-log-frames: expected FIRST:LAST\n"},
        {{"--frame-log-frames", "5"}, "--frame-log-frames: expected FIRST:LAST\n"},
        {{"--frame-log-frames", "-1:3"}, "--frame-log-frames: expected FIRST:LAST\n"},
        {{"--ring-frames", "1:2x"}, "--ring-frames: expected FIRST:LAST\n"},
        {{"--ring-frames", "1:"}, "--ring-frames: expected FIRST:LAST\n"},
        {{"--save-state", "x:state.bin"}, "--save-state: FRAME:FILE\n"},
        {{"--save-state", "10:"}, "--save-state: FRAME:FILE\n"},
        {{"--save-state", "10"}, "--save-state: FRAME:FILE\n"},
        {{"--present-size", "0x240"}, "--present-size: WxH\n"},
        {{"--present-size", "256"}, "--present-size: WxH\n"},
        {{"--fds-boot-disk", "C"}, "--fds-boot-disk: none or a side\n"},
        {{"--fds-boot-disk", "256"}, "--fds-boot-disk: none or a side\n"},
        {{"--fds-boot-disk", "0A"}, "--fds-boot-disk: none or a side\n"},
        {{"--fds-boot-disk", "10B"}, "--fds-boot-disk: none or a side\n"},
        {{"--fds-boot-disk", "01A"}, "--fds-boot-disk: none or a side\n"},
        {{"--fds-event", "10:insert=99999999999"},
         "--fds-event: FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE\n"},
        {{"--fds-event", "10:spin"},
         "--fds-event: FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE\n"},
        {{"--fds-event", "10:select"},
         "--fds-event: FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE\n"},
        {{"--fds-event", "10:eject=1A"},
         "--fds-event: FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE\n"},
        {{"--fds-event", "soon:eject"},
         "--fds-event: FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE\n"},
        {{"--fds-profile", "fast"}, "--fds-profile: mesen, mesen2 or hardware\n"},
        {{"--fds-crc", "none"}, "--fds-crc: computed or mesen\n"},
        {{"--fds-write-at", "tail"}, "--fds-write-at: head or mesen\n"},
        {{"--fds-hle", "auto-swap,quick"},
         "--fds-hle: unknown word at 'quick' (auto-swap, fast-load, all, off)\n"},
        // Numbers: what atol read as 0 is refused.
        {{"--frames", "ten"}, "--frames: 'ten' is not a number\n"},
        {{"--frames", "10x"}, "--frames: '10x' is not a number\n"},
        {{"--frames", ""}, "--frames: '' is not a number\n"},
        {{"--align", "one"}, "--align: 'one' is not a number\n"},
        {{"--trace-frame", "0x10"}, "--trace-frame: '0x10' is not a number\n"},
        {{"--spam-seed", "-1"}, "--spam-seed: -1 is outside 0..4294967295\n"},
        {{"--spam", "1", "two"}, "--spam: 'two' is not a number\n"},
        {{"--frames", "99999999999999999999"},
         "--frames: '99999999999999999999' is not a number\n"},
        {{"--exit-after", "soon"}, "--exit-after: 'soon' is not a number\n"},
        {{"--tcp", "port"}, "--tcp: 'port' is not a number\n"},
        {{"--tcp", "65536"}, "--tcp: 65536 is no port (1..65535, negative for none)\n"},
        {{"--tcp", "70000"}, "--tcp: 70000 is no port (1..65535, negative for none)\n"},
        {{"--tcp", "0"}, "--tcp: 0 is no port (1..65535, negative for none)\n"},
        {{"--frames", "-1"}, "--frames: -1 is below 0\n"},
        {{"--spam", "10000", "0"}, "--spam: 10000 is outside 0..9999\n"},
        {{"--spam", "0", "-1"}, "--spam: -1 is outside 0..9999\n"},
        {{"--spam", "4294967297", "0"}, "--spam: 4294967297 is outside 0..9999\n"},
        {{"--spam-seed", "4294967296"}, "--spam-seed: 4294967296 is outside 0..4294967295\n"},
        {{"--config", std::string(1024, 'c')},
         "--config: the path is longer than 1023 characters\n"},
        // Unknown arguments, and options whose value is missing.
        {{"--bogus"}, "unknown argument: --bogus\n"},
        {{"-"}, "unknown argument: -\n"},
        {{"game.nes", "other.nes"}, "unknown argument: other.nes\n"},
        {{"game.nes", "--frames"}, "unknown argument: --frames\n"},
        {{"--spam", "1"}, "unknown argument: --spam\n"},
    };
    for (const Refusal &c : cases) {
        Parsed p = parse(c.args);
        // The joined arguments go into the failure text, since the loop would otherwise not tell
        // which case failed.
        std::string shown;
        for (const std::string &arg : c.args) shown += arg + " ";
        // 2 is the exit code for a refused command line; the same code is expected when the ROM is
        // missing.
        EXPECT_EQ(p.code, 2) << shown;
        EXPECT_EQ(p.err, c.message) << shown;
    }
}

TEST(HostOptions, ValidFormsGiveTheirValues) {
    // The forms are chosen to be unusual but valid: a number after a blank, one with a plus sign,
    // a range of one frame, a file name with a colon. The --fds-hle words mix case, underscore,
    // hyphen and separators; that they are accepted shows in the code 0 and the empty message.
    Parsed p = parse({"game.nes",
                      "--frames",
                      " 42",
                      "--region",
                      "pal",
                      "--console",
                      "famicom",
                      "--ram-init",
                      "ones",
                      "--extra-scanlines",
                      "262",
                      "--zapper-port",
                      "2",
                      "--frame-log-frames",
                      "3:3",
                      "--ring-frames",
                      "0:10",
                      "--frame-log-at",
                      "mesen",
                      "--align",
                      "-1",
                      "--spam-seed",
                      "+7",
                      "--save-state",
                      "10:dir:a.state",
                      "--fds-boot-disk",
                      "2B",
                      "--fds-event",
                      "5:insert",
                      "--fds-event",
                      "9:select=A",
                      "--fds-hle",
                      "Fast_Load+NO-auto-swap",
                      "--present-size",
                      "1920x1080"});
    // Stops the test here on a refusal, as the values below would then mean little.
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(p.err, "");
    const RunOptions &o = p.options;
    EXPECT_STREQ(o.rom, "game.nes");
    EXPECT_EQ(o.frames, 42);
    // Tells a frame count that was asked for from the default one, which is also a plain number.
    EXPECT_TRUE(o.frames_given);
    // No --headless is on the line, so another option has switched it on.
    EXPECT_TRUE(o.headless);
    // ntsc or pal is stored as a number, pal as 1; -1 stands for not given, as the defaults below
    // show.
    EXPECT_EQ(o.region, 1);
    EXPECT_EQ(o.console_stage, 2);
    EXPECT_EQ(o.ram_init, 2);
    EXPECT_EQ(o.extra_scanlines, 262);
    EXPECT_EQ(o.zapper_port, 2);
    // First and last may be equal, which selects a single frame; 5:3, where the last comes before
    // the first, is refused above.
    EXPECT_EQ(o.frame_log_first, 3);
    EXPECT_EQ(o.frame_log_last, 3);
    EXPECT_EQ(o.ring_last, 10);
    EXPECT_EQ(o.frame_log_at, 1);
    EXPECT_EQ(o.align, -1); // refused later, against the region
    EXPECT_EQ(o.spam_seed, 7u);
    ASSERT_EQ(o.save_state_count, 1);
    EXPECT_EQ(o.save_states[0].frame, 10);
    // The split is at the first colon: "10:dir:a.state" gives frame 10 and keeps the second colon
    // in the path.
    EXPECT_STREQ(o.save_states[0].path, "dir:a.state");
    // Sides count from 0 with two to a disk: 2B is (2 - 1) * 2 + 1 = 3.
    EXPECT_EQ(o.fds_boot_side, 3);
    ASSERT_EQ(o.fds_event_count, 2);
    EXPECT_EQ(o.fds_events[0].action, FDS_EVENT_INSERT);
    // An insert without "=SIDE" stores -1, so that it differs from side A, which is 0.
    EXPECT_EQ(o.fds_events[0].side, -1);
    EXPECT_EQ(o.fds_events[1].action, FDS_EVENT_SELECT);
    // A letter without a disk number means the first disk, so A is side 0.
    EXPECT_EQ(o.fds_events[1].side, 0);
    EXPECT_EQ(o.present_width, 1920);
    EXPECT_EQ(o.present_height, 1080);

    // An empty list is valid for the parser; the missing ROM is reported later, by the main run.
    Parsed defaults = parse({});
    EXPECT_EQ(defaults.options.frames, 600);
    EXPECT_FALSE(defaults.options.frames_given);
    EXPECT_FALSE(defaults.options.headless);
    EXPECT_EQ(defaults.options.region, -1);
    EXPECT_EQ(defaults.options.trace_frame, -1);
    EXPECT_EQ(defaults.options.barcode_module_cycles, 1000u);
}

TEST(HostOptions, InputAndWindowInputShareOneScript) {
    // Both options fill the same field and the later one wins, but --input also asks for a
    // headless run, and a --window-input after it does not undo that.
    Parsed window_last = parse({"--input", "a.txt", "--window-input", "b.txt"});
    EXPECT_STREQ(window_last.options.input_script, "b.txt");
    EXPECT_TRUE(window_last.options.headless);
    Parsed input_last = parse({"--window-input", "b.txt", "--input", "a.txt"});
    EXPECT_STREQ(input_last.options.input_script, "a.txt");
    // Alone, --window-input leaves the run in a window, where its script is meant to play.
    Parsed window_only = parse({"--window-input", "b.txt"});
    EXPECT_FALSE(window_only.options.headless);
}

TEST(HostOptions, WindowOptionsReachTheWindow) {
    // A negative port is valid and means none, while 0 is refused, so -1 has to arrive unchanged.
    Parsed p = parse({"--exit-after", "120", "--tcp", "-1", "--config", "my.ini", "--hidden",
                      "--uncapped", "--pause-unfocused", "--virtual-pad", "pad.txt"});
    ASSERT_EQ(p.code, 0) << p.err;
    // Reads the global window options, which hold what the latest parse stored; another parse
    // before these checks would replace them.
    const WindowOptions *w = window_options();
    EXPECT_EQ(w->exit_after, 120);
    EXPECT_EQ(w->tcp, -1);
    EXPECT_STREQ(w->config, "my.ini");
    EXPECT_TRUE(w->hidden && w->uncapped && w->pause_unfocused);
    // None of the window's options may switch the run to headless.
    EXPECT_FALSE(p.options.headless);
}

// A title with options of its own.
bool title_accepts(void *, const char *name, const char *value) {
    // Refuses just the pair "--title-mode" and "bad". For another name the first comparison
    // already gives true and the value is not read, so an option without a value can pass through
    // here too.
    return strcmp(name, "--title-mode") != 0 || strcmp(value, "bad") != 0;
}
// The number is how many values the option takes: with 1 the usage text shows VALUE after the
// name, with 0 the option stands alone.
const GameOptionRow title_options[] = {
    {"--title-mode", 1, "mode of the title"},
    {"--title-fast", 0, "skip the intro"},
};
// Zeroed first, so the members not set here stay null or 0. The count must match the rows of
// title_options, since the table is passed as a bare pointer.
GameExtension title_extension() {
    GameExtension g = {};
    g.options = title_options;
    g.option_count = 2;
    g.option_apply = title_accepts;
    return g;
}

TEST(HostOptions, TheTitlesOwnOptions) {
    // Static, so the registered address stays valid even if the ASSERT below ends the test before
    // the last line takes the title out again.
    static const GameExtension title = title_extension();
    game_ext_use(&title);
    // The collected options point into the command line, kept here.
    Parsed given = parse({"game.nes", "--title-fast", "--title-mode", "hard"});
    EXPECT_EQ(given.code, 0);
    // The start hands the collected options to title_accepts, which takes both. The result in
    // given must still exist here, because it owns their strings.
    EXPECT_TRUE(game_ext_start());

    game_ext_use(&title);
    Parsed missing = parse({"game.nes", "--title-mode"});
    // A title's option without its value is refused by the parser with a message of its own,
    // whereas a built-in one such as --frames is reported as an unknown argument.
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "--title-mode needs a value\n");

    game_ext_use(&title);
    Parsed bad = parse({"--title-mode", "bad"});
    // The parser accepts the bad value, as it only collects a title's options; the refusal comes
    // from the start below.
    ASSERT_EQ(bad.code, 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game_ext_start());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "--title-mode: invalid value bad\n");

    game_ext_use(&title);
    testing::internal::CaptureStderr();
    // The output is searched for pieces, so the usage can gain options without breaking the test;
    // the spacing of the title's block is still checked exactly.
    run_usage(stderr, "host");
    const std::string usage = testing::internal::GetCapturedStderr();
    EXPECT_NE(usage.find("usage: host <rom.nes> [options]\n"), std::string::npos);
    EXPECT_NE(usage.find("  --hash-out FILE"), std::string::npos);
    EXPECT_NE(usage.find("       game options:\n         --title-mode VALUE  mode of the title\n"
                         "         --title-fast  skip the intro\n"),
              std::string::npos);
    // The registration is global, so without this the title's options would be known to later
    // tests too.
    game_ext_use(nullptr);
}

// Takes the list by value because with_command_line inserts the program name into it; the caller's
// list is left as it was.
int main_run_with(std::vector<std::string> args, std::string *err) {
    testing::internal::CaptureStderr();
    const int code = with_command_line(args, main_run);
    *err = testing::internal::GetCapturedStderr();
    return code;
}

TEST(HostOptions, WithoutARomTheRunPrintsTheUsage) {
    std::string err;
    EXPECT_EQ(main_run_with({"--headless"}, &err), 2);
    // 33 is the length of the expected text, so only the start of the usage is compared and the
    // options after it are free to change.
    EXPECT_EQ(err.compare(0, 33, "usage: QuarleNativeHost <rom.nes>"), 0) << err;
}

} // namespace
