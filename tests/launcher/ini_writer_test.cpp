// The line-preserving key writer, the path helper and the controller key
// reader, on real files in a temporary folder.
#include <gtest/gtest.h>

#include "file_text.h"
#include "launcher/ini_key_writer.h"
#include "platform/atomic_file_seam.h"
#include "tests/common/temp_folder.h"

namespace {

struct SetKeyCase {
    const char *before; // null: no file
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

TEST(IniSetKey, EditsOneKeyKeepingEveryOtherLine) {
    const SetKeyCase cases[] = {
        // A missing and an empty file get the section and the key alone.
        {nullptr, "section", "key", "value", "[section]\nkey = value\n"},
        {"", "section", "key", "value", "[section]\nkey = value\n"},
        // A new key goes after the section's last non-blank line.
        {"[a]\nx = 1\n\n[b]\n", "a", "y", "2", "[a]\nx = 1\ny = 2\n\n[b]\n"},
        // A commented key is uncommented in place, unless an active line exists.
        {"[c]\nA = 1\n# Deadzone = 5\nB = 2\n", "c", "Deadzone", "7",
         "[c]\nA = 1\nDeadzone = 7\nB = 2\n"},
        {"[c]\n# Deadzone = 5\nDeadzone = 3\n", "c", "Deadzone", "7",
         "[c]\n# Deadzone = 5\nDeadzone = 7\n"},
        // Section and key ignoring case; the written line has the caller's key.
        {"; top\n[keymap]\nfullscreen = F11\nReset = Ctrl+R\n", "KeyMap", "Fullscreen",
         "Alt+Return", "; top\n[keymap]\nFullscreen = Alt+Return\nReset = Ctrl+R\n"},
        // A section that is missing is appended after one empty line; CR LF
        // files come back with LF; a last line without LF is kept.
        {"[Display]\r\nWindowScale = 3\r\nFullscreen = 0", "KeyMap", "Turbo", "Tab",
         "[Display]\nWindowScale = 3\nFullscreen = 0\n\n[KeyMap]\nTurbo = Tab\n"},
        // The same name in another section, a longer key with the same start
        // and a key inside a comment of another section stay untouched.
        {"[x]\nkey = 1\n[y]\nkeys = 2\n; key = 3\n", "y", "key", nullptr,
         "[x]\nkey = 1\n[y]\nkeys = 2\n; key = 3\nkey = \n"},
        // Values from devices and players never add lines: control characters
        // become blanks.
        {"[GamepadMap]\n", "Controller.abc", "Name", "Pad\r\n[Display]\nWindowScale = 9",
         "[GamepadMap]\n\n[Controller.abc]\nName = Pad  [Display] WindowScale = 9\n"},
    };
    for (const SetKeyCase &c : cases) {
        TempFolder folder;
        auto path = folder.path() / "file.ini";
        if (c.before) put_file(path, c.before);
        ini_set_key(path.c_str(), c.section, c.key, c.value);
        EXPECT_EQ(file_text(path), c.after) << (c.before ? c.before : "(no file)");
    }
}

TEST(IniSetKey, FailedWriteChangesNothing) {
    TempFolder folder;
    auto path = folder.path() / "config.ini";
    put_file(path, "[KeyMap]\nTurbo = Tab\n");
    for (AtomicFailPoint point :
         {ATOMIC_FAIL_CREATE, ATOMIC_FAIL_WRITE, ATOMIC_FAIL_SYNC, ATOMIC_FAIL_RENAME}) {
        atomic_file_fail_at(point);
        ini_set_key(path.c_str(), "KeyMap", "Turbo", "F1");
        atomic_file_fail_at(ATOMIC_FAIL_NONE);
        EXPECT_EQ(file_text(path), "[KeyMap]\nTurbo = Tab\n");
    }
    // A folder that does not exist: nothing is created, nothing reported.
    auto nowhere = folder.path() / "missing" / "config.ini";
    ini_set_key(nowhere.c_str(), "KeyMap", "Turbo", "F1");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(IniSetKey, OverlongLineIsCut) {
    TempFolder folder;
    auto path = folder.path() / "file.ini";
    std::string value(2000, 'v');
    ini_set_key(path.c_str(), "s", "k", value.c_str());
    EXPECT_EQ(file_text(path), "[s]\nk = " + std::string(767 - 4, 'v') + "\n");
}

TEST(IniPathBeside, FolderOfThePathAndTheName) {
    char out[64];
    ini_path_beside("/a/b/keybinds.ini", "input.ini", out, sizeof out);
    EXPECT_STREQ(out, "/a/b/input.ini");
    ini_path_beside("C:\\x/y\\input.cfg", "input.ini", out, sizeof out);
    EXPECT_STREQ(out, "C:\\x/y\\input.ini");
    ini_path_beside("keybinds.ini", "input.ini", out, sizeof out);
    EXPECT_STREQ(out, "input.ini");
    ini_path_beside(nullptr, "input.ini", out, sizeof out);
    EXPECT_STREQ(out, "input.ini");
    char small[8];
    ini_path_beside("/long/folder/f", "input.ini", small, sizeof small);
    EXPECT_STREQ(small, "/long/f");
}

TEST(IniControllerKey, ReadsTheControllerSection) {
    TempFolder folder;
    auto path = folder.path() / "config.ini";
    put_file(path, "[Controller.other]\nName = Other\n"
                   "[controller.ABC]\n  # Name = Commented\n; x\n\tname  =  Pad One  \r\n"
                   "Name = Second\nDeadzone =\n[KeyMap]\nControls = no\n");
    char value[8];
    EXPECT_TRUE(ini_controller_key(path.c_str(), "ABC", "Name", value, sizeof value));
    EXPECT_STREQ(value, "Pad One"); // cut to the buffer
    EXPECT_FALSE(ini_controller_key(path.c_str(), "ABC", "Deadzone", value, sizeof value));
    EXPECT_FALSE(ini_controller_key(path.c_str(), "ABC", "Controls", value, sizeof value));
    EXPECT_FALSE(ini_controller_key(path.c_str(), "nope", "Name", value, sizeof value));
    EXPECT_FALSE(ini_controller_key((folder.path() / "none.ini").c_str(), "ABC", "Name", value,
                                    sizeof value));
    EXPECT_STREQ(value, "");
}

} // namespace
