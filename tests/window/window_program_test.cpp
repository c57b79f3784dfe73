// The host program's window runs under SDL's dummy video driver (software
// renderer) and dummy or disk audio, each in a scratch folder with its own
// copy of the program.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>

#include "tests/window/in_process_window.h"
#include "tests/window/window_test_support.h"

namespace {

class WindowProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (read_file(QUARLE_SUPPORTED_ROM_PATH).empty())
            GTEST_SKIP() << "no supported ROM at " << QUARLE_SUPPORTED_ROM_PATH;
    }
    WindowScratch scratch;
};

TEST_F(WindowProgram, StartRefusals) {
    // --uncapped needs a positive frame limit.
    HostRun zero = scratch.run({"--hidden", "--uncapped", "--exit-after", "0"});
    EXPECT_EQ(zero.code, 2);
    EXPECT_NE(zero.err.find("--uncapped requires a positive --exit-after frame limit\n"),
              std::string::npos)
        << zero.err;

    // SDL cannot start: result 1, one line, and no box (hidden).
    HostRun bogus = scratch.run({"--hidden", "--exit-after", "5"}, {{"SDL_VIDEODRIVER", "bogus"}});
    EXPECT_EQ(bogus.code, 1);
    EXPECT_NE(line_starting(bogus.err, "SDL initialization failed: "), "") << bogus.err;

    // A ROM that is not the cartridge: refused before any window opens.
    write_text(scratch.file("bad.nes"), "not a cartridge");
    HostRun bad = scratch.run_rom(scratch.file("bad.nes"), {"--hidden", "--exit-after", "5"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(line_starting(bad.err, "cannot load selected ROM (invalid or unsupported cartridge)"),
              "")
        << bad.err;
    EXPECT_NE(line_starting(bad.err, scratch.file("bad.nes") + ": "), "") << bad.err;
    EXPECT_EQ(line_starting(bad.out, "window benchmark"), "");

    // The window scale is 0 or 1..8.
    for (const char *scale : {"9", "-1", "two"}) {
        HostRun refused = scratch.run({"--hidden", "--scale", scale, "--exit-after", "1"});
        EXPECT_EQ(refused.code, 2) << scale;
        EXPECT_EQ(lines_of(refused.err).back(), "--scale: 0 or 1..8") << scale;
    }
}

TEST_F(WindowProgram, UncappedBenchmarkAndSettings) {
    // A config.ini of the player's, with a launcher section the host keeps.
    write_text(scratch.file("config.ini"), "[Display]\nWindowScale = 2\n[KeyMap]\nJump = Space\n");
    HostRun run = scratch.run({"--hidden", "--uncapped", "--exit-after", "120", "--config",
                                 scratch.file("config.ini")});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string line = line_starting(run.out, "window benchmark: ");
    ASSERT_NE(line, "") << run.out;
    EXPECT_EQ(benchmark_value(line, "frames"), 120);
    EXPECT_EQ(benchmark_value(line, "native_cycles"), 0);
    EXPECT_EQ(benchmark_value(line, "audio_device"), 1);
    EXPECT_EQ(benchmark_value(line, "audio_enabled"), 1);
    // The ring is drained whole every frame: 120 frames of 48 kHz sound
    // (about 95,842 samples, give or take the part frame at each end).
    const long long produced = benchmark_value(line, "produced_samples");
    const long long queued = benchmark_value(line, "queued_samples");
    EXPECT_GT(produced, 95842 - 1600);
    EXPECT_LT(produced, 95842 + 1600);
    // Faster than real time the queue reaches its 100 ms and blocks are
    // dropped; what is queued is never more than what was made.
    EXPECT_GT(queued, 0);
    EXPECT_LE(queued, produced);
    const std::string written = read_text(scratch.file("config.ini"));
    EXPECT_NE(written.find("WindowScale = 2\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[KeyMap]\nJump = Space\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[Gamepad.Shortcuts]\n"), std::string::npos) << written;
    // Without --save-file the battery save lies beside the program.
    const std::vector<unsigned char> rom = read_file(QUARLE_SUPPORTED_ROM_PATH);
    if (rom.size() > 10 && (rom[6] & 0x02)) {
        std::string name = QUARLE_SUPPORTED_ROM_PATH;
        name = name.substr(name.rfind('/') + 1);
        EXPECT_TRUE(file_exists(scratch.file("saves/" + name.substr(0, name.rfind('.')) + ".sav")));
    }

    // Sound off: made, but nothing queued.
    write_text(scratch.file("quiet.ini"), "[Audio]\nEnabled = 0\n");
    HostRun quiet = scratch.run({"--hidden", "--uncapped", "--exit-after", "30", "--config",
                                   scratch.file("quiet.ini")});
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    const std::string quiet_line = line_starting(quiet.out, "window benchmark: ");
    EXPECT_EQ(benchmark_value(quiet_line, "audio_enabled"), 0);
    EXPECT_GT(benchmark_value(quiet_line, "produced_samples"), 0);
    EXPECT_EQ(benchmark_value(quiet_line, "queued_samples"), 0);

    // No audio device: the game runs silent.
    HostRun silent = scratch.run({"--hidden", "--uncapped", "--exit-after", "30", "--config",
                                    scratch.file("silent.ini")},
                                   {{"SDL_AUDIODRIVER", "bogus"}});
    ASSERT_EQ(silent.code, 0) << silent.err;
    const std::string failed = line_starting(silent.err, "SDL audio: ");
    EXPECT_NE(failed, "") << silent.err;
    EXPECT_NE(failed.find(" (continuing without sound)"), std::string::npos) << failed;
    const std::string silent_line = line_starting(silent.out, "window benchmark: ");
    EXPECT_EQ(benchmark_value(silent_line, "audio_device"), 0);
    EXPECT_EQ(benchmark_value(silent_line, "queued_samples"), 0);
    EXPECT_TRUE(file_exists(scratch.file("silent.ini"))) << "a missing config.ini is written";
}

TEST_F(WindowProgram, KeybindsZapperKeysOnlyWhereConfigHasNone) {
    write_text(scratch.file("keybinds.ini"), "[Zapper]\nMouse = 0\nCrosshair = 0\n");
    write_text(scratch.file("config.ini"), "[Zapper]\nMouse = 1\n");
    HostRun run = scratch.run({"--hidden", "--uncapped", "--exit-after", "2", "--config",
                                 scratch.file("config.ini"), "--no-save"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string written = read_text(scratch.file("config.ini"));
    EXPECT_NE(written.find("[Zapper]\nMouse = 1\nCrosshair = 0\n"), std::string::npos) << written;
}

TEST_F(WindowProgram, UnwritableSettingsKeepTheOldFile) {
    // As nobody, in a folder it may read but not write: the old config.ini
    // stays as it was, with one line.
    const std::string old_text = "[Display]\nWindowScale = 4\n";
    write_text(scratch.file("config.ini"), old_text);
    chmod(scratch.file("config.ini").c_str(), 0644);
    ScratchDir state;
    chmod(state.path().c_str(), 0777);
    HostRun run = scratch.run({"--hidden", "--uncapped", "--exit-after", "2", "--config",
                                 scratch.file("config.ini"), "--no-save"},
                                {{"XDG_STATE_HOME", state.path()}}, true);
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("cannot write the settings file " + scratch.file("config.ini") + "\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(read_text(scratch.file("config.ini")), old_text);
}

TEST_F(WindowProgram, BadVirtualPadScripts) {
    write_text(scratch.file("wrong.txt"), "10 a\n20 nosuchbutton\n");
    struct Case {
        std::string path, message;
    };
    const Case cases[] = {
        {scratch.file("missing.txt"), "cannot read " + scratch.file("missing.txt")},
        {scratch.file("wrong.txt"),
         scratch.file("wrong.txt") + ": unknown controller input nosuchbutton"},
    };
    for (const Case &c : cases) {
        HostRun run = scratch.run(
            {"--hidden", "--uncapped", "--exit-after", "10", "--virtual-pad", c.path, "--no-save"});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(line_starting(run.err, c.message), "") << run.err;
        EXPECT_EQ(run.out.find("virtual controller attached"), std::string::npos) << run.out;
        EXPECT_NE(line_starting(run.out, "window benchmark: "), "") << "the game ran";
    }
}

TEST_F(WindowProgram, ShortcutsOnTheController) {
    // The screenshot shortcut on the controller's Y, pressed twice by the
    // virtual controller; two numbers are taken already. Fullscreen on the
    // guide button, pressed once.
    write_text(scratch.file("config.ini"),
               "[Gamepad.Shortcuts]\nscreenshot = y\nfullscreen = guide\n");
    write_text(scratch.file("pad.txt"), "4 y\n5 -\n8 y\n9 -\n10 guide\n11 -\n");
    write_text(scratch.file("cyc_shot_0000.png"), "kept");
    write_text(scratch.file("cyc_shot_0001.png"), "kept");
    HostRun run =
        scratch.run({"--hidden", "--uncapped", "--exit-after", "12", "--config",
                     scratch.file("config.ini"), "--virtual-pad", scratch.file("pad.txt"),
                     "--no-save"});
    ASSERT_EQ(run.code, 0) << run.err;
    const size_t first = run.out.find("saved cyc_shot_0002.png\n");
    EXPECT_NE(first, std::string::npos) << run.out;
    EXPECT_GT(run.out.find("saved cyc_shot_0003.png\n"), first) << run.out;
    EXPECT_EQ(run.out.find("cyc_shot_0004"), std::string::npos) << run.out;
    EXPECT_EQ(read_text(scratch.file("cyc_shot_0000.png")), "kept");
    // The whole output, 256 x 240 at the default scale of 3.
    const std::vector<unsigned char> png = read_file(scratch.file("cyc_shot_0002.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 768);
    EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 720);
    // The fullscreen toggle is kept in config.ini.
    EXPECT_NE(read_text(scratch.file("config.ini")).find("Fullscreen = 1\n"), std::string::npos);
}

// The demo's sound effect on A reaches the audio device: SDL's disk driver
// records what was queued, silence before the press and the beep after.
TEST_F(WindowProgram, SoundReachesTheDevice) {
    if (!demo_is_supported()) GTEST_SKIP() << "the supported cartridge is not the demo";
    // Start at frame 5 (the game starts playing), A at frame 50.
    write_text(scratch.file("pad.txt"), "5 start\n7 -\n50 a\n52 -\n");
    const std::string recorded = scratch.file("audio.raw");
    HostRun run = scratch.run({"--hidden", "--exit-after", "150", "--virtual-pad",
                                 scratch.file("pad.txt"), "--no-save"},
                                {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", recorded}});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<unsigned char> bytes = read_file(recorded);
    const size_t samples = bytes.size() / 2;
    ASSERT_GT(samples, 48000u) << "about 2.5 s of 48 kHz mono";
    auto peak = [&](size_t from, size_t to) {
        int most = 0;
        for (size_t i = from; i < to && i < samples; i++) {
            const int v = (int16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
            most = std::max(most, v < 0 ? -v : v);
        }
        return most;
    };
    // The press comes at 50 / 60 s; the queue holds at most 0.1 s, and the
    // first 0.1 s carries the power-on step of the output. The device plays
    // silence whenever the host falls behind (a loaded machine), which only
    // moves the beep later, so it is looked for anywhere after the press.
    const size_t press = 48000 * 50 / 60;
    EXPECT_EQ(peak(4800, press - 2400), 0) << "silence before the press";
    EXPECT_GT(peak(press - 2400, samples), 1000) << "the beep after it";
}

} // namespace

namespace {

// The supported ROM's file name without its extension: the state's name.
std::string rom_stem() {
    std::string name = QUARLE_SUPPORTED_ROM_PATH;
    name = name.substr(name.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

// The state shortcuts on the controller's stick buttons, pressed by the
// virtual controller: a save at frame 10, a load at frame 40.
const char *const state_bindings =
    "[Gamepad.Shortcuts]\nsave_state = leftstick\nload_state = rightstick\n";
const char *const state_presses = "10 leftstick\n11 -\n40 rightstick\n41 -\n";

// A run of 60 frames with the state shortcuts pressed.
HostRun run_state_presses(const WindowScratch &scratch) {
    write_text(scratch.file("config.ini"), state_bindings);
    write_text(scratch.file("pad.txt"), state_presses);
    return scratch.run({"--hidden", "--uncapped", "--exit-after", "60", "--config",
                        scratch.file("config.ini"), "--virtual-pad", scratch.file("pad.txt"),
                        "--no-save"});
}

TEST_F(WindowProgram, StateShortcuts) {
    HostRun run = run_state_presses(scratch);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("[cyc state] f=10 STATE SAVED\n"), std::string::npos) << run.out;
    // After the load the frame counter is the state's again.
    EXPECT_NE(run.out.find("[cyc state] f=10 STATE LOADED\n"), std::string::npos) << run.out;
    const std::vector<unsigned char> state =
        read_file(scratch.file("saves/" + rom_stem() + ".cycstate"));
    ASSERT_GT(state.size(), 32u);
    EXPECT_EQ(std::string(state.begin(), state.begin() + 8), "CYCSTATE");
    // The run went on from the state's frame to the frame limit.
    EXPECT_EQ(benchmark_value(line_starting(run.out, "window benchmark: "), "frames"), 60);
}

TEST_F(WindowProgram, StateFailures) {
    // A folder where the state file belongs: neither saved nor loaded, with
    // the reasons, and the game goes on.
    mkdir(scratch.file("saves").c_str(), 0755);
    mkdir(scratch.file("saves/" + rom_stem() + ".cycstate").c_str(), 0755);
    HostRun run = run_state_presses(scratch);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("[cyc state] f=10 STATE NOT SAVED: cannot write the save state file\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("[cyc state] f=40 STATE NOT LOADED: "), std::string::npos) << run.out;
    EXPECT_EQ(benchmark_value(line_starting(run.out, "window benchmark: "), "frames"), 60);
}

TEST_F(WindowProgram, StatesGoToTheFallbackFolderWhenTheProgramsIsReadOnly) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
    // As nobody the program's folder is closed: config.ini, the saves and
    // the states are in $XDG_STATE_HOME/Velmorant.
    ScratchDir state_home;
    chmod(state_home.path().c_str(), 0777);
    const std::string config = state_home.file("config.ini");
    write_text(config, state_bindings);
    chmod(config.c_str(), 0666);
    write_text(scratch.file("pad.txt"), state_presses);
    HostRun run = scratch.run({"--hidden", "--uncapped", "--exit-after", "20", "--config", config,
                               "--virtual-pad", scratch.file("pad.txt"), "--no-save"},
                              {{"XDG_STATE_HOME", state_home.path()}}, true);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("[cyc state] f=10 STATE SAVED\n"), std::string::npos) << run.out;
    EXPECT_TRUE(file_exists(state_home.file("Velmorant/saves/" + rom_stem() + ".cycstate")));
    EXPECT_FALSE(file_exists(scratch.file("saves")));
}

TEST_F(WindowProgram, PresentOutSequence) {
    mkdir(scratch.file("shots").c_str(), 0755);
    HostRun run = scratch.run({"--hidden", "--uncapped", "--exit-after", "61", "--present-out",
                               scratch.file("shots/p.png"), "--present-every", "30", "--no-save"});
    ASSERT_EQ(run.code, 0) << run.err;
    // At loop counts 0, 30 and 60, named by the window frame counter (the
    // frame just emulated).
    std::vector<std::string> names = ScratchDir::list(scratch.file("shots"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"p_00001.png", "p_00031.png", "p_00061.png"}));
    const std::vector<unsigned char> png = read_file(scratch.file("shots/p_00031.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 768);

    // --scale replaces WindowScale for this window.
    HostRun scaled = scratch.run({"--hidden", "--uncapped", "--exit-after", "1", "--scale", "2",
                                  "--present-out", scratch.file("shots/s.png"), "--present-every",
                                  "1", "--no-save"});
    ASSERT_EQ(scaled.code, 0) << scaled.err;
    const std::vector<unsigned char> small = read_file(scratch.file("shots/s_00001.png"));
    ASSERT_GT(small.size(), 24u);
    EXPECT_EQ(small[16] << 24 | small[17] << 16 | small[18] << 8 | small[19], 512);

    // A folder that is not there: each picture reports its name.
    HostRun missing = scratch.run({"--hidden", "--uncapped", "--exit-after", "2", "--present-out",
                                   scratch.file("none/p"), "--present-every", "1", "--no-save"});
    EXPECT_EQ(missing.code, 0) << missing.err;
    EXPECT_NE(missing.err.find("cannot write " + scratch.file("none/p_00001.png") + "\n"),
              std::string::npos)
        << missing.err;
}

} // namespace
