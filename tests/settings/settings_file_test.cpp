// config.ini: the exact text of a write, the reader's rules over one table,
// what the writer keeps of the file as it finds it, and the faults mended
// around text values, over-long lines and unreadable files.
#include <gtest/gtest.h>

#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "host/game_extension.h"
#include "host/settings.h"
#include "host/settings_file.h"
#include "host/settings_folder.h"
#include "platform/paths.h"
#include "tests/host_outputs/test_files.h"

namespace {

// The stock controller inputs of both players.
#define STOCK_PAD_BUTTONS                                                                          \
    "a = a\n"                                                                                      \
    "b = x\n"                                                                                      \
    "select = back\n"                                                                              \
    "start = start\n"                                                                              \
    "up = dpup\n"                                                                                  \
    "down = dpdown\n"                                                                              \
    "left = dpleft\n"                                                                              \
    "right = dpright\n"

// The defaults, as the writer must give them byte for byte.
const char golden_defaults[] =
    "# Velmorant cycle-backend settings: the launcher, the in-game menu and the\n"
    "# window write this file. Keys are SDL key and controller names.\n"
    "[Display]\n"
    "WindowScale = 3\n"
    "Fullscreen = 0\n"
    "IntegerScale = 1\n"
    "LinearFilter = 0\n"
    "VSync = 0\n"
    "HdPackEnabled = 1\n"
    "HdPackDir = \n"
    "ShowFPS = 0\n"
    "FrameMode = 0\n"
    "FrameColor = #FFB02B\n"
    "VisualFilter = 0\n"
    "GridIntensity = 35\n"
    "ScanlineIntensity = 35\n"
    "CrtIntensity = 35\n"
    "GameOutlines = 0\n"
    "GameShadows = 0\n"
    "ShadowIntensity = 60\n"
    "GameBackgroundColor = #191919\n"
    "TargetFPS = 60\n"
    "DisplayAspect = 0\n"
    "[Audio]\n"
    "Enabled = 1\n"
    "Volume = 100\n"
    "MusicEnabled = 0\n"
    "MusicVolume = 35\n"
    "[Input]\n"
    "Player1Source = 1\n"
    "Player1Device = \n"
    "Player1Deadzone = 30\n"
    "Player2Source = 2\n"
    "Player2Device = \n"
    "Player2Deadzone = 30\n"
    "[Launcher]\n"
    "SkipLauncher = 0\n"
    "Language = es\n"
    "[Netplay]\n"
    "PlayerName = \n"
    "[Zapper]\n"
    "Mouse = 1\n"
    "Crosshair = 1\n"
    "[FDS]\n"
    "# on, off, or default (the game's own setting)\n"
    "AutoSwap = default\n"
    "FastLoad = default\n"
    "# the FDS BIOS file, any name (checked by size and CRC); empty: the launcher asks for it\n"
    "Bios = \n"
    "[Keyboard.Player1]\n"
    "a = Z\n"
    "b = X\n"
    "select = \\\n"
    "start = Return\n"
    "up = Up\n"
    "down = Down\n"
    "left = Left\n"
    "right = Right\n"
    "[Gamepad.Player1]\n" STOCK_PAD_BUTTONS "[Keyboard.Player2]\n"
    "a = None\n"
    "b = None\n"
    "select = None\n"
    "start = None\n"
    "up = None\n"
    "down = None\n"
    "left = None\n"
    "right = None\n"
    "[Gamepad.Player2]\n" STOCK_PAD_BUTTONS "[Keyboard.Shortcuts]\n"
    "disk = D\n"
    "menu = Escape\n"
    "fast_forward = Tab\n"
    "screenshot = F12\n"
    "fullscreen = F11\n"
    "save_state = F8\n"
    "load_state = F9\n"
    "[Gamepad.Shortcuts]\n"
    "disk = leftshoulder\n"
    "menu = rightshoulder\n"
    "fast_forward = righttrigger+\n"
    "screenshot = none\n"
    "fullscreen = none\n"
    "save_state = none\n"
    "load_state = none\n"
    "[Game]\n"
    "ViewMode = 0\n";

// Inserts `lines` right after the line `after` of `text`.
std::string insert_after(std::string text, const std::string &after, const std::string &lines) {
    // Finds the first occurrence. `after` has to end in its own line break, or the new lines would
    // be glued to the end of that line.
    const size_t at = text.find(after);
    // A missing line gives a text that names it, so the comparison that follows fails with a
    // readable message instead of an exception from insert().
    if (at == std::string::npos) return "(no line " + after + ")";
    text.insert(at + after.size(), lines);
    return text;
}

// Gives a test its own scratch folder and two helpers: read() turns text into a record, write()
// turns a record into text. Both go through real files.
class SettingsFile : public ::testing::Test {
  protected:
    // The extension is global state, so one that a test installed must not stay for the next.
    void TearDown() override { game_ext_use(nullptr); }
    std::string path(const char *name = "config.ini") const { return dir.file(name); }

    // Reads `text` as config.ini over the defaults; the warnings go to *warnings.
    HostSettings read(const std::string &text, std::string *warnings = nullptr,
                      const SettingsHooks *hooks = nullptr) {
        // A name other than config.ini, so that reading a text does not disturb the file a later
        // write() in the same test merges with.
        write_text(path("read.ini"), text);
        HostSettings s;
        // The reader sets just the fields the text names. The others must already hold their
        // defaults.
        settings_defaults(&s);
        FILE *stream = tmpfile();
        // A value that cannot be read is a warning, not a failure, so the result is true for bad
        // values too.
        EXPECT_TRUE(settings_read(&s, path("read.ini").c_str(), stream, hooks));
        if (warnings) {
            // Callers reuse one string over several reads; it must hold the warnings of this one
            // alone.
            warnings->clear();
            // The stream was just written to, and C requires a repositioning call before the same
            // stream may be read.
            rewind(stream);
            char block[4096];
            size_t n;
            while ((n = fread(block, 1, sizeof block, stream)) > 0) warnings->append(block, n);
        }
        fclose(stream);
        return s;
    }
    std::string write(const HostSettings &s, const char *name = "config.ini",
                      const SettingsHooks *hooks = nullptr) {
        // The writer merges with a file already at this path. A test that wants the text of the
        // record alone must use a name that does not exist yet.
        EXPECT_TRUE(settings_write(&s, path(name).c_str(), hooks));
        return read_text(path(name));
    }
    ScratchDir dir;
};

// A record with every field away from its default, bindings of every kind.
HostSettings everything_changed() {
    HostSettings s;
    // The round trip compares raw bytes, so this record starts from the same defaults as the one
    // that is read back.
    settings_defaults(&s);
    s.window_scale = 5;
    s.fullscreen = 2;
    s.integer_scale = 0;
    s.linear_filter = 1;
    s.show_fps = 1;
    s.language = 1;
    s.frame_mode = 4;
    s.frame_color = 0x00A0FF;
    s.visual_filter = 3;
    s.display_aspect = 2;
    s.grid_intensity = 1;
    s.scanline_intensity = 2;
    s.crt_intensity = 100;
    s.game_outlines = 1;
    s.game_shadows = 1;
    s.shadow_intensity = 0;
    s.game_background_color = 0xABCDEF;
    s.target_fps = 180;
    s.vsync = 1;
    s.audio_enabled = 0;
    s.volume = 55;
    s.music_enabled = 1;
    s.music_volume = 0;
    s.skip_launcher = 1;
    // Letters outside ASCII take several bytes and must come back unchanged.
    snprintf(s.player_name, sizeof s.player_name, "Jugador Ñandú");
    s.view_mode = 2;
    s.zapper_mouse = 0;
    s.zapper_crosshair = 0;
    s.zapper_keys_seen = ZAPPER_SEEN_MOUSE | ZAPPER_SEEN_CROSSHAIR; // a read marks both
    s.hd_pack_enabled = 0;
    snprintf(s.hd_pack_dir, sizeof s.hd_pack_dir, "/packs/hd pack");
    // The two disk options have three states: -1 is default, 0 off and 1 on.
    s.fds_auto_swap = 1;
    s.fds_fast_load = 0;
    snprintf(s.fds_bios, sizeof s.fds_bios, "C:\\bios\\disksys.rom");
    InputSettings &in = s.input;
    in.source[0] = 2;
    in.source[1] = 0;
    snprintf(in.device[0], sizeof in.device[0], "030000005e0400008e02000014010000");
    snprintf(in.device[1], sizeof in.device[1], "device-two");
    // The two dead zones take the ends of the range, 0 and 100, which must pass through unclamped.
    in.deadzone[0] = 0;
    in.deadzone[1] = 100;
    // Keys run from 4 to 19 and pad codes from 1 to 16, so two slots swapped by the reader or the
    // writer would show. The lines below then replace a few with axes, a chord and a modifier key.
    for (int p = 0; p < 2; p++)
        for (int k = 0; k < 8; k++) in.buttons[p][k] = {4 + p * 8 + k, 1 + (p * 8 + k) % 21};
    in.buttons[0][0].pad = 109;                   // left trigger +
    in.buttons[0][1].pad = 100;                   // left x -
    // The mask is 4099, so the code is 5099. The bits are written from the lowest up, which gives
    // the name order a+b+dpdown.
    in.buttons[1][2].pad = 1000 + (1 | 2 | 4096); // a+b+dpdown
    in.buttons[1][3].key = 225;                   // Left Shift
    // Keys 58 to 64, with no pad input except for the two shortcuts set next.
    for (int i = 0; i < 7; i++) in.shortcuts[i] = {58 + i, 0};
    in.shortcuts[1].pad = 1000 + (16 | 64); // back+start
    in.shortcuts[2].pad = 104;              // right x -
    return s;
}

TEST_F(SettingsFile, DefaultsAreWrittenByteForByte) {
    HostSettings s;
    settings_defaults(&s);
    EXPECT_EQ(write(s), golden_defaults);
    // Both disk options are -1 here, a byte of 0xFF apiece.
    EXPECT_EQ(settings_fds_options(&s), 0xFFFF);
}

TEST_F(SettingsFile, EveryFieldReadsBackAndRewritesIdentically) {
    const HostSettings changed = everything_changed();
    const std::string first = write(changed);
    HostSettings back;
    settings_defaults(&back);
    // Stops the test on failure, since the comparisons below would only repeat that nothing was
    // read.
    ASSERT_TRUE(settings_read(&back, path().c_str(), stderr, nullptr));
    // Compares whole records, including the bytes behind the end of the text values, so a changed
    // field that is lost on the way shows without being listed here.
    EXPECT_EQ(0, memcmp(&back, &changed, sizeof back)) << first;
    EXPECT_NE(first.find("DisplayAspect = 2\n"), std::string::npos);
    EXPECT_NE(first.find("select = a+b+dpdown\n"), std::string::npos);
    // A new file name: nothing is there to merge with, so the equal text comes from the record
    // that was read back.
    EXPECT_EQ(write(back, "again.ini"), first);
    // Auto swap is the low byte and fast load the high byte: on (1) and off (0) give 0x0001.
    EXPECT_EQ(settings_fds_options(&back), 0x0001);
}

// One text read over fresh defaults, one field checked afterwards, and whether the reader must
// complain.
struct ReadCase {
    const char *text;
    const char *field; // what is checked
    // Returns the widest type so that signed, unsigned and small fields share one table.
    long long (*get)(const HostSettings &);
    long long expected;
    bool warns;
};

// Fills two members of ReadCase at once: the expression as text for the failure message, and a
// getter for it. The expression has to call the record `s`, the getter's parameter.
#define FIELD(expr) #expr, [](const HostSettings &s) -> long long { return (long long)(expr); }

const ReadCase read_cases[] = {
    {"[Display]\nWindowScale = 0\n", FIELD(s.window_scale), 1, false},
    {"[Display]\nWindowScale = 12\n", FIELD(s.window_scale), 8, false},
    {"[Display]\nWindowScale = big\n", FIELD(s.window_scale), 3, true},
    {"[Display]\nWindowScale = 99999999999999999999\n", FIELD(s.window_scale), 3, true},
    {"[Display]\nWindowScale = 2 \xA0\n", FIELD(s.window_scale), 3, true}, // 0xA0 is no space
    {"[Display]\nFullscreen = -4\n", FIELD(s.fullscreen), 0, false},
    {"[Display]\nIntegerScale = 0\nLinearFilter = 7\n", FIELD(s.linear_filter), 1, false},
    {"[Display]\nTargetFPS = 90\n", FIELD(s.target_fps), 60, true},
    {"[Display]\nTargetFPS = 120 \t\n", FIELD(s.target_fps), 120, false},
    {"[Display]\nFrameColor = 1a2B3c\n", FIELD(s.frame_color), 0x1A2B3C, false},
    {"[Display]\nFrameColor = #A0b0C0\n", FIELD(s.frame_color), 0xA0B0C0, false},
    {"[Display]\nFrameColor = #12345\n", FIELD(s.frame_color), 0xFFB02B, true},
    {"[Display]\nFrameColor = 1234567\n", FIELD(s.frame_color), 0xFFB02B, true},
    {"[Display]\nFrameMode = 5\n", FIELD(s.frame_mode), 0, true},
    {"[Display]\nDisplayAspect = 3\n", FIELD(s.display_aspect), 3, false},
    {"[Display]\nGameShadows = 2\n", FIELD(s.game_shadows), 0, true},
    {"[display]\nwindowscale = 4\n", FIELD(s.window_scale), 4, false},
    {"[Audio]\nVolume = 250\n", FIELD(s.volume), 100, false},
    {"[Launcher]\nLanguage = EN\n", FIELD(s.language), 1, false},
    {"[Launcher]\nLanguage = fr\n", FIELD(s.language), 0, true},
    {"[Input]\nplayer1source = 0\n", FIELD(s.input.source[0]), 1, false},
    {"[Input]\nPlayer1SOURCE = 0\n", FIELD(s.input.source[0]), 0, false},
    {"[Input]\nPlayer2Deadzone = -1\n", FIELD(s.input.deadzone[1]), 0, false},
    {"[FDS]\nAutoSwap = on\nAutoSwap =\n", FIELD(s.fds_auto_swap), -1, false},
    {"[FDS]\nFastLoad = OFF\n", FIELD(s.fds_fast_load), 0, false},
    {"[FDS]\nFastLoad = yes\n", FIELD(s.fds_fast_load), -1, true},
    {"[Zapper]\nMouse = off\n", FIELD(s.zapper_mouse), 0, false},
    {"[Zapper]\nMouse = off\n", FIELD(s.zapper_keys_seen), ZAPPER_SEEN_MOUSE, false},
    {"[Zapper]\nCrosshair = 0\nMouse = TRUE\n", FIELD(s.zapper_keys_seen), 3, false},
    {"[Zapper]\nTrigger = maybe\n", FIELD(s.zapper_keys_seen), 0, true}, // value first
    {"[Game]\nViewMode = 9\n", FIELD(s.view_mode), 2, false},
    // The binding sections: device prefix and "Player" keep their case.
    {"[Keyboard.Player1]\nA = Left Shift\n", FIELD(s.input.buttons[0][0].key), 225, false},
    {"[Keyboard.Player1]\na = lshift\n", FIELD(s.input.buttons[0][0].key), 225, false},
    {"[Keyboard.Player1]\na = no such key\n", FIELD(s.input.buttons[0][0].key), 29, true},
    {"[keyboard.player1]\na = A\n", FIELD(s.input.buttons[0][0].key), 29, false},
    {"[Keyboard.player1]\na = A\n", FIELD(s.input.buttons[0][0].key), 29, false},
    {"[Keyboard.Player3]\na = A\n", FIELD(s.input.buttons[0][0].key), 29, false},
    {"[Keyboard.SHORTCUTS]\nmenu = F1\n", FIELD(s.input.shortcuts[1].key), 58, false},
    {"[Gamepad.Player2]\nb = A+b\n", FIELD(s.input.buttons[1][1].pad), 1003, false},
    {"[Gamepad.Player2]\nb = lefttrigger+\n", FIELD(s.input.buttons[1][1].pad), 109, false},
    {"[Gamepad.Player2]\nb = a+\n", FIELD(s.input.buttons[1][1].pad), 3, true},
    {"[Gamepad.Shortcuts]\ndisk = none\n", FIELD(s.input.shortcuts[0].pad), 0, false},
    // Lines that are no keys of the host's.
    {"WindowScale = 5\n[Display]\n", FIELD(s.window_scale), 3, false},
    {"[KeyMap]\nWindowScale = 5\n", FIELD(s.window_scale), 3, false},
    {"[Display]\n; WindowScale = 5\n# WindowScale = 6\nWindowScale 7\n", FIELD(s.window_scale), 3,
     false},
    {"[Display]\r\nWindowScale = 6\r\n", FIELD(s.window_scale), 6, false},
    {"[Display]\nWindowScale = 2\n[KeyMap]\n[Display]\nWindowScale = 4\n", FIELD(s.window_scale), 4,
     false},
};

TEST_F(SettingsFile, ReaderTable) {
    for (const ReadCase &c : read_cases) {
        std::string warnings;
        // Starts from the defaults again for this row, so the order of the table does not matter.
        const HostSettings s = read(c.text, &warnings);
        EXPECT_EQ(c.get(s), c.expected) << c.field << " from:\n" << c.text;
        // Checked in both directions: a row that should pass silently fails on a stray warning.
        EXPECT_EQ(!warnings.empty(), c.warns) << c.text << warnings;
        if (c.warns) {
            // The message must carry the path and the line, not just say that something was wrong.
            EXPECT_NE(warnings.find(path("read.ini") + ":2: cannot read "), std::string::npos)
                << warnings;
        }
    }
}

TEST_F(SettingsFile, TextValuesAreTakenWholeOrNotAtAll) {
    std::string warnings;
    // Bytes above 0x7F are text, never white space to trim.
    HostSettings s = read("[Netplay]\nPlayerName = \xC3\x81lvaro\xA0\n", &warnings);
    // The first two bytes are one UTF-8 letter. The last byte, 0xA0, would be lost if the trimming
    // took it for a space.
    EXPECT_STREQ(s.player_name, "\xC3\x81lvaro\xA0");
    EXPECT_EQ(warnings, "");

    // A value too long for its field keeps the one before (a cut path would
    // name another file).
    const std::string name63(63, 'n'), name64(64, 'n'), dir511(511, 'd'), dir512(512, 'd');
    s = read("[Netplay]\nPlayerName = " + name63 + "\nPlayerName = " + name64 +
                 "\n[Display]\nHdPackDir = " + dir511 + "\nHdPackDir = " + dir512 +
                 "\n[Input]\nPlayer1Device = " + std::string(40, 'g') + "\n",
             &warnings);
    // The longer value on the next line neither replaces this one nor is cut to 63 characters.
    EXPECT_EQ(s.player_name, name63);
    EXPECT_EQ(s.hd_pack_dir, dir511);
    // Forty characters do not fit the device field, and no earlier line set one, so the empty
    // default stays.
    EXPECT_STREQ(s.input.device[0], "");
    EXPECT_NE(warnings.find(":3: cannot read PlayerName = " + name64 + " (kept the default)\n"),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find(":6: cannot read HdPackDir"), std::string::npos);
    EXPECT_NE(warnings.find(":8: cannot read Player1Device"), std::string::npos);

    // A line too long to read whole gives nothing; the next line is a line.
    s = read("[Display]\nHdPackDir = " + std::string(1100, 'x') +
                 "WindowScale = 1\nFullscreen = 1\n",
             &warnings);
    EXPECT_STREQ(s.hd_pack_dir, "");
    // "WindowScale = 1" is the tail of the over-long line, with no line break before it, so it
    // must be dropped along with the rest.
    EXPECT_EQ(s.window_scale, 3);
    EXPECT_EQ(s.fullscreen, 1);
    // Compares the full text, so the skipped line gives one message and not another for its
    // remainder.
    EXPECT_EQ(warnings, path("read.ini") + ":2: line longer than 1023 characters (skipped)\n");
}

TEST_F(SettingsFile, ALineBreakInATextValueIsWrittenEmpty) {
    HostSettings s;
    settings_defaults(&s);
    // Written as it is, this name would put a [Display] section into the file, and the next read
    // would set the scale to 8.
    snprintf(s.player_name, sizeof s.player_name, "Bob\n[Display]\nWindowScale = 8");
    // A carriage return alone counts as a line break too.
    snprintf(s.fds_bios, sizeof s.fds_bios, "bios.rom\rVolume = 0");
    testing::internal::CaptureStderr();
    const std::string text = write(s);
    const std::string err = testing::internal::GetCapturedStderr();
    // The messages come in file order: [Netplay] stands before [FDS].
    EXPECT_EQ(err, path() + ": the value of PlayerName holds a line break; it is written empty\n" +
                       path() + ": the value of Bios holds a line break; it is written empty\n");
    // Both fields are empty by default, so emptying them gives exactly the default file.
    EXPECT_EQ(text, golden_defaults);
}

TEST_F(SettingsFile, TheFileAsFoundAtWriteTimeIsKept) {
    // The file as the host reads it: the launcher's sections, comments of
    // the player's (a commented-out [Controller.old] among them) and a key
    // the host does not know.
    write_text(path(), std::string("; my settings\n[KeyMap]\nReset = Ctrl+R\n\n") +
                           "[Display]\nWindowScale = 2\nFancyBorder = 1\n# why 2\n; "
                           "[Controller.old]\n; Name = Pad\n" +
                           "[Controller.030000005e04]\n# Controls = A, B\nDeadzone = 12\n");
    HostSettings s;
    settings_defaults(&s);
    // This reads the older state of the file. The record keeps nothing of the foreign sections, so
    // the writer has to fetch them again from disk.
    ASSERT_TRUE(settings_read(&s, path().c_str(), stderr, nullptr));
    EXPECT_EQ(s.window_scale, 2);

    // Meanwhile the launcher changes its sections.
    write_text(path(), std::string("; my settings\n[KeyMap]\nReset = Ctrl+T\nPause = P\n\n") +
                           "[Display]\nWindowScale = 2\nFancyBorder = 1\n# why 2\n; "
                           "[Controller.old]\n; Name = Pad\n" +
                           "[Controller.030000005e04]\n# Controls = A, B\nDeadzone = 12\n" +
                           "\n[GamepadMap]\nControls = DpadUp, DpadDown\n");
    // The one change made by the host; it must not bring back the Ctrl+R that was there when it
    // read the file.
    s.window_scale = 4;
    // Lines ahead of the first section move below the writer's own header.
    std::string expected = insert_after(golden_defaults, "Keys are SDL key and controller names.\n",
                                        "; my settings\n");
    // DisplayAspect is the last key the host writes in [Display], and the unknown key and comments
    // follow it. The commented-out [Controller.old] opens no section, so it and the line after it
    // stay here.
    expected = insert_after(expected, "DisplayAspect = 0\n",
                            "FancyBorder = 1\n# why 2\n; [Controller.old]\n; Name = Pad\n");
    // 15 is the length of "WindowScale = 3".
    expected.replace(expected.find("WindowScale = 3"), 15, "WindowScale = 4");
    // Foreign sections go behind the host's own, in the order found, with their comments and blank
    // lines.
    expected += "[KeyMap]\nReset = Ctrl+T\nPause = P\n\n"
                "[Controller.030000005e04]\n# Controls = A, B\nDeadzone = 12\n\n"
                "[GamepadMap]\nControls = DpadUp, DpadDown\n";
    // Ctrl+T and the new [GamepadMap] show that the file was read at the time of the write.
    EXPECT_EQ(write(s), expected);
    // And the next write changes nothing more.
    EXPECT_EQ(write(s), expected);
}

// The title's [Game] keys: a title with both slots keeps its keys itself;
// without them, the keys stay as they are.
std::string title_keys;
// Records the keys in the order they arrive. The hooks are plain functions, so the record is a
// global, which a test must clear before it reads.
void title_config_key(void *, const char *key, const char *value) {
    title_keys += std::string(key) + "=" + value + ";";
}
void title_config_write(void *, FILE *file) {
    fputs("ColorsSlot = 5", file); // no line end: the writer adds one
}

TEST_F(SettingsFile, GameKeysGoThroughTheTitle) {
    const std::string file = "[Game]\nViewMode = 1\nColorsSlot = 3\nColorsPreset1 = #111111\n";
    game_ext_use(nullptr);
    // Copies the extension in use after the reset, so that the two hooks are the only things that
    // differ from it.
    GameExtension ext = *game_ext_get();
    // Without hooks nobody understands the Colors keys, and the write below must carry them over
    // from the file as they are.
    ext.config_key = nullptr;
    ext.config_write = nullptr;
    game_ext_use(&ext);
    HostSettings s = read(file, nullptr, settings_title_hooks());
    // ViewMode stands in [Game] too, but the host reads it itself, with or without a title.
    EXPECT_EQ(s.view_mode, 1);
    write_text(path(), file);
    std::string text = write(s, "config.ini", settings_title_hooks());
    EXPECT_NE(text.find("[Game]\nViewMode = 1\nColorsSlot = 3\nColorsPreset1 = #111111\n"),
              std::string::npos)
        << text;

    // With both hooks set the title owns its keys: the reader hands them over, and the writer asks
    // for them instead of copying the old lines.
    ext.config_key = title_config_key;
    ext.config_write = title_config_write;
    game_ext_use(&ext);
    title_keys.clear();
    s = read(file, nullptr, settings_title_hooks());
    // ViewMode is missing here because the host has already taken it.
    EXPECT_EQ(title_keys, "ColorsSlot=3;ColorsPreset1=#111111;");
    write_text(path(), file);
    text = write(s, "config.ini", settings_title_hooks());
    // [Game] is the last section, so this compares everything to the end of the file: slot 5 from
    // the title replaces slot 3, the old preset line is gone, and the missing line end has been
    // added.
    EXPECT_EQ(text.substr(text.find("[Game]")), "[Game]\nViewMode = 1\nColorsSlot = 5\n");
}

TEST_F(SettingsFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ScratchDir scratch;
    const std::string folder = scratch.file("kit");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string target = folder + "/config.ini";
    // Contents that differ from the defaults, so that even a partial overwrite would be noticed.
    write_text(target, "[Display]\nWindowScale = 2\n[KeyMap]\nReset = None\n");
    // The lambda is true when the write fails, which is what must happen while the folder cannot
    // be written to.
    EXPECT_TRUE(run_without_write_access(scratch, folder, [&] {
        HostSettings s;
        settings_defaults(&s);
        return !settings_write(&s, target.c_str(), nullptr);
    }));
    EXPECT_EQ(read_text(target), "[Display]\nWindowScale = 2\n[KeyMap]\nReset = None\n");
    // The folder still lists config.ini alone, so a temporary file begun by the writer would show
    // here.
    EXPECT_EQ(ScratchDir::list(folder), std::vector<std::string>{"config.ini"});

    // A present file that cannot be read is not written over either.
    const std::string unreadable = folder + "/unreadable.ini";
    // A folder under the file's name cannot be read as a file even by root, for whom permission
    // bits would not be enough.
    ASSERT_EQ(mkdir(unreadable.c_str(), 0755), 0);
    HostSettings s;
    settings_defaults(&s);
    EXPECT_FALSE(settings_write(&s, unreadable.c_str(), nullptr));
    // Here the folder that should hold the file does not exist.
    EXPECT_FALSE(settings_write(&s, (folder + "/no/such/folder.ini").c_str(), nullptr));
}

TEST_F(SettingsFile, LoadWritesOnlyAMissingFile) {
    ScratchDir scratch;
    // Loading also looks for keybinds.ini beside the program, so the program is placed in the
    // scratch folder, where there is none.
    settings_folder_set_program_path(scratch.file("QuarleNativeHost").c_str());
    const std::string config = scratch.file("config.ini");
    HostSettings s;

    // A first start: the defaults are written at once.
    testing::internal::CaptureStderr();
    // The record is passed in unset: settings_load fills in the defaults itself before it reads or
    // creates the file.
    EXPECT_EQ(settings_load(&s, config.c_str(), nullptr), SETTINGS_CREATED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_text(config), golden_defaults);
    // The same call on the file it just created now counts as an ordinary load.
    EXPECT_EQ(settings_load(&s, config.c_str(), nullptr), SETTINGS_LOADED);

    // A file that exists but cannot be read: one line, and nothing written
    // to it this run, even once it could be.
    unlink(config.c_str());
    // A folder in place of the file: it exists, so it is not a first start, but it cannot be read.
    ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings_load(&s, config.c_str(), nullptr), SETTINGS_UNREADABLE);
    const std::string err = testing::internal::GetCapturedStderr();
    // Checks just the start of the message; the reason after the colon is left open.
    EXPECT_EQ(err.rfind("cannot read the settings file " + config + ": ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    rmdir(config.c_str());
    // The path now holds a readable file, but the last load failed, so the record in memory does
    // not contain what this file says.
    write_text(config, "[Display]\nWindowScale = 6\n");
    testing::internal::CaptureStderr();
    // Saving would replace a scale of 6 with defaults. Both calls refuse, and do so without a
    // message, since the load has already given one.
    EXPECT_FALSE(settings_save(&s, config.c_str(), nullptr));
    EXPECT_FALSE(settings_write(&s, config.c_str(), nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_text(config), "[Display]\nWindowScale = 6\n");
    // Read again, it is the settings' file once more.
    EXPECT_EQ(settings_load(&s, config.c_str(), nullptr), SETTINGS_LOADED);
    EXPECT_EQ(s.window_scale, 6);
    EXPECT_TRUE(settings_save(&s, config.c_str(), nullptr));

    // A save that fails says so.
    const std::string nowhere = scratch.file("no/config.ini");
    testing::internal::CaptureStderr();
    // The file is missing, so the load tries to create it, but its folder is missing too. The
    // program still gets usable defaults, and the result tells this apart from SETTINGS_CREATED.
    EXPECT_EQ(settings_load(&s, nowhere.c_str(), nullptr), SETTINGS_DEFAULTS);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot write the settings file " + nowhere + "\n");
    // The program path outlives the test, so it is put back for the ones that follow.
    settings_folder_set_program_path(nullptr);
}

TEST_F(SettingsFile, KeybindsIniNamesTheZapperSwitchesConfigIniLeavesOut) {
    ScratchDir scratch;
    settings_folder_set_program_path(scratch.file("QuarleNativeHost").c_str());
    // Both switches are off here, while config.ini below names one of them and turns it on. That
    // leaves each switch with a different source.
    write_text(scratch.file("keybinds.ini"),
               "[player1]\na = X\n[zapper]\nmouse = false\ncrosshair = false\n");
    const std::string config = scratch.file("config.ini");
    write_text(config, "[Zapper]\nMouse = on\n[Display]\nWindowScale = 2\n");
    HostSettings s;
    EXPECT_EQ(settings_load(&s, config.c_str(), nullptr), SETTINGS_LOADED);
    EXPECT_EQ(s.zapper_mouse, 1);     // config.ini's
    EXPECT_EQ(s.zapper_crosshair, 0); // keybinds.ini's
    EXPECT_EQ(s.window_scale, 2);
    // Still Z: the `a = X` of keybinds.ini is not taken over.
    EXPECT_EQ(s.input.buttons[0][0].key, 29);
    settings_folder_set_program_path(nullptr);
}

TEST(SettingsText, TrimAndColour) {
    // The ends mix in carriage return, vertical tab and form feed, which count as white space. The
    // spaces between the words must stay.
    char text[] = " \t\r value with spaces \v\f\n";
    EXPECT_STREQ(trim_spaces(text), "value with spaces");
    uint32_t colour = 0;
    // A colour is exactly six hex digits with at most one # in front; letter case does not matter.
    struct {
        const char *text;
        bool ok;
        uint32_t colour;
    } cases[] = {{"#ffb02b", true, 0xFFB02B},
                 {"FFB02B", true, 0xFFB02B},
                 {"#FFB02", false, 0},
                 {"##FFB02B", false, 0},
                 {"FFB02BA", false, 0},
                 {"GGGGGG", false, 0},
                 {"", false, 0}};
    for (const auto &c : cases) {
        // Cleared for each row, so a value left by the row before cannot pass for a result.
        colour = 0;
        EXPECT_EQ(parse_rgb_hex(c.text, &colour), c.ok) << c.text;
        // On failure just the return value is checked, and what the output holds then is left
        // open.
        if (c.ok) {
            EXPECT_EQ(colour, c.colour);
        }
    }
}

} // namespace
