// The generic two-player keybinds.ini.
#include "launcher/default_keybinds.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/bind_key_names.h"
#include "launcher/ini_key_writer.h"
#include "launcher/ini_text.h"
#include "launcher/zel_text.h"

namespace {

// A name's index here is the row number shared by kDefaults, both row maps and the key tables, so
// reordering one means reordering all of them. Names stay lower-case because the loader
// lower-cases the file's names before comparing.
const char *const kRows[DEFAULT_KEYBIND_ROWS] = {"a",     "b",      "x",  "y",    "l",    "r",
                                                 "start", "select", "up", "down", "left", "right",
                                                 "l2",    "r2",     "l3", "r3"};
// X, Z, S, A, C, V, Return, Right Shift, the arrows, Q, E; l3 and r3 unbound.
const int kDefaults[DEFAULT_KEYBIND_ROWS] = {27, 29, 22, 4,  6,  25, 40, 229,
                                             82, 81, 80, 79, 20, 8,  0,  0};

// Launcher rows up, down, left, right, a, b, x, y, l, r, start, select, and
// gba's up, down, left, right, a, b, l, r, start, select.
const int kRowMap[12] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};
// The file rows 2 and 3 (x and y) are skipped, so gba row 6 gives file row 4 (l), while row 6 of
// kRowMap gives file row 2 (x).
const int kGbaRowMap[10] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};

// The path is kept beside the keys so that a later write goes to the file that the last load
// settled on. Before a load it is plain "keybinds.ini".
struct DefaultKeybinds {
    int keys[2][DEFAULT_KEYBIND_ROWS];
    char path[512];
};

void set_defaults(DefaultKeybinds &b) {
    memcpy(b.keys[0], kDefaults, sizeof kDefaults);
    memcpy(b.keys[1], kDefaults, sizeof kDefaults);
}

DefaultKeybinds initial() {
    DefaultKeybinds b{};
    set_defaults(b);
    zel_copy(b.path, "keybinds.ini");
    return b;
}

DefaultKeybinds binds = initial();

// Maps the callers' player number, counted from 1, to a table index. The loader and the writer
// index the tables with 0 and 1 directly.
int table(int player) {
    return player == 2 ? 1 : 0;
}

} // namespace

void default_keybinds_load(const char *path) {
    char beside[1024];
    ini_path_beside(path, "keybinds.ini", beside, sizeof beside);
    zel_copy(binds.path, strlen(beside) < sizeof binds.path ? beside : "keybinds.ini");
    // Defaults go in before reading, so a row the file leaves out gets its default and not a value
    // from an earlier load.
    set_defaults(binds);
    std::vector<std::string> lines;
    if (!ini_read_bounded_lines(binds.path, 255, lines)) {
        // Just a missing file is created. One that exists but can't be read is left as it is, and
        // the defaults set above stay in force.
        if (ini_file_missing(binds.path)) default_keybinds_write();
        return;
    }
    int player = -1;
    for (const std::string &raw : lines) {
        std::string_view line = ini_trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // The header must match exactly, in lower case. Any other section sets player to -1,
            // and its lines are then skipped until a known header follows.
            player = line == "[player1]" ? 0 : line == "[player2]" ? 1 : -1;
            continue;
        }
        // The line is split at the first equals sign, so a value may itself be "=". "L2 = Q"
        // becomes the name "l2" and sets row 12. If a name is repeated in a section, the last line
        // wins, and unknown names match no row.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || player < 0) continue;
        std::string name = ini_lower(ini_trim(line.substr(0, equals)));
        std::string value(ini_trim(line.substr(equals + 1)));
        for (int row = 0; row < DEFAULT_KEYBIND_ROWS; row++)
            if (name == kRows[row])
                binds.keys[player][row] = parse_bind_key_name(value.c_str(), true);
    }
    printf("[Keybinds] Loaded %s\n", binds.path);
    fflush(stdout);
}

int default_keybinds_get(int player, int row) {
    // A row outside 0 to 15 reads as 0, the same value an unbound row has in the defaults.
    return row >= 0 && row < DEFAULT_KEYBIND_ROWS ? binds.keys[table(player)][row] : 0;
}

void default_keybinds_set(int player, int row, int code) {
    if (row >= 0 && row < DEFAULT_KEYBIND_ROWS) binds.keys[table(player)][row] = code;
}

void default_keybinds_reset_player(int player) {
    memcpy(binds.keys[table(player)], kDefaults, sizeof kDefaults);
}

// Rebuilds the whole file from the tables in memory, so comments or extra lines a user added are
// not carried over.
void default_keybinds_write() {
    std::string text =
        "# Controller Keybinds\n"
        "# Edit values to customize. Restart the game to apply.\n"
        "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
        "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
        "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"
        "#\n"
        "# l2/r2/l3/r3 are only used by systems with a deeper button set than\n"
        "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.\n"
        "#\n"
        "# Both players default to the same keys. Only a player whose Input\n"
        "# source is Keyboard reads them, so this is not a conflict unless you\n"
        "# put BOTH players on the keyboard -- rebind one if you do.\n\n";
    char line[96];
    for (int player = 0; player < 2; player++) {
        snprintf(line, sizeof line, "[player%d]\n", player + 1);
        text += line;
        for (int row = 0; row < DEFAULT_KEYBIND_ROWS; row++) {
            // The padding to 7 characters lines up the equals signs; the longest name, "select",
            // has 6. The loader trims both sides, so the spaces do not matter when read back.
            snprintf(line, sizeof line, "%-7s = %s\n", kRows[row],
                     bind_key_file_name(binds.keys[player][row], false));
            text += line;
        }
        text += "\n";
    }
    if (!ini_write_text(binds.path, text)) return;
    printf("[Keybinds] Wrote %s\n", binds.path);
    fflush(stdout);
}

int default_keybinds_file_row(bool gba, int row) {
    // The check comes first because the two maps differ in length: row 10 is valid in kRowMap but
    // past the end of kGbaRowMap.
    if (row < 0 || row >= default_keybinds_row_count(gba)) return -1;
    return gba ? kGbaRowMap[row] : kRowMap[row];
}

int default_keybinds_row_count(bool gba) {
    return gba ? 10 : 12;
}
