// The psx profile's keybinds.ini: reader, layout check and writer.
#include "launcher/psx_keybinds.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/bind_key_names.h"
#include "launcher/ini_text.h"

namespace {

// Keeps a primary and an alternate key code for each action of each player in one static table,
// and moves that table to and from an ini file with one [playerN] section per player. The first
// get, set, reset or save loads the file; later calls use the table in memory, whatever path they
// pass, until psx_keybinds_load is called again. Set and reset change the table and then write the
// whole file. A load can write too, when it replaces a missing or foreign file with the defaults.
const char *const kActions[PSX_KEYBIND_ACTIONS] = {
    "up",    "down",    "left",    "right",    "triangle", "circle",  "cross",   "square",
    "l1",    "l2",      "r1",      "r2",       "l3",       "r3",      "start",   "select",
    "ls_up", "ls_down", "ls_left", "ls_right", "rs_up",    "rs_down", "rs_left", "rs_right"};

// Up, Down, Left, Right, A, S, X, Z, Q, E, W, R, T, Y, Return, Right Shift,
// the left stick on the arrows, the right stick unbound.
const int kDefaultPrimary[PSX_KEYBIND_ACTIONS] = {82, 81, 80, 79,  4,  22, 27, 29, 20, 8, 26, 21,
                                                  23, 28, 40, 229, 82, 81, 80, 79, 0,  0, 0,  0};

// A code of 0 means unbound in both tables.
struct PsxKeybinds {
    int primary[PSX_KEYBIND_PLAYERS][PSX_KEYBIND_ACTIONS];
    int alternate[PSX_KEYBIND_PLAYERS][PSX_KEYBIND_ACTIONS];
    // Set after each load, even when the file could not be read, so that the defaults then serve
    // without a new attempt on every call.
    bool loaded;
};

PsxKeybinds psx;

const char *path_or_default(const char *path) {
    return ini_path_or(path, "keybinds.ini");
}

void ensure_loaded(const char *path) {
    if (!psx.loaded) psx_keybinds_load(path);
}

// Each player gets the same default keys and no alternates.
void player_defaults(int player) {
    memcpy(psx.primary[player], kDefaultPrimary, sizeof kDefaultPrimary);
    memset(psx.alternate[player], 0, sizeof psx.alternate[player]);
}

void all_defaults() {
    for (int player = 0; player < PSX_KEYBIND_PLAYERS; player++) player_defaults(player);
}

// The actions that only this layout has: the face buttons, l1, r1 and the
// sticks. A file without any of them was written in another layout.
bool layout_only(int action) {
    // These are indices into kActions: 4 to 8 are triangle, circle, cross, square and l1, 10 is
    // r1, and 16 onwards are the sticks. Reordering that table means changing these numbers, and
    // kDefaultPrimary with them.
    return (action >= 4 && action <= 8) || action == 10 || action >= 16;
}

// Reads the file; returns the number of lines that name a layout-only
// action, -1 when the file does not open.
int read_file(const char *path) {
    std::vector<std::string> lines;
    if (!ini_read_bounded_lines(path, 255, lines)) return -1;
    int player = -1;
    int own_lines = 0;
    for (const std::string &raw : lines) {
        std::string_view line = ini_trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // Dropped at each header, so lines under an unknown or malformed section are skipped
            // instead of going to the player before it.
            player = -1;
            std::string_view name;
            ini_header_name(line, &name);
            bool closed = line.find(']') != std::string_view::npos;
            // The name needs at least one character after "player", all of them digits: "player1"
            // selects index 0, while "player", "player1x" and "player0" select nobody.
            if (closed && name.size() > 6 && name.substr(0, 6) == "player" &&
                name.find_first_not_of("0123456789", 6) == std::string_view::npos) {
                int number = ini_number(name.substr(6), 0);
                if (number >= 1 && number <= PSX_KEYBIND_PLAYERS) player = number - 1;
            }
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || player < 0) continue;
        // Lower-cased to match kActions, so "L1" in the file is found as "l1".
        std::string key = ini_lower(ini_trim(line.substr(0, equals)));
        int action = -1;
        for (int i = 0; i < PSX_KEYBIND_ACTIONS; i++)
            if (key == kActions[i]) action = i;
        if (action < 0) continue;
        std::string_view value = ini_trim(line.substr(equals + 1));
        size_t comma = value.find(',');
        // Without a comma, substr takes the whole value as the primary key and the alternate is
        // empty. Only the first comma splits, so all the text after it is one key name.
        std::string first(ini_trim(value.substr(0, comma)));
        std::string second = comma == std::string_view::npos
                                 ? std::string()
                                 : std::string(ini_trim(value.substr(comma + 1)));
        // Both slots are overwritten together, so when an action is repeated for a player the last
        // line wins entirely.
        psx.primary[player][action] = parse_bind_key_name(first.c_str(), false);
        psx.alternate[player][action] = parse_bind_key_name(second.c_str(), false);
        // Counted by the action's name alone, whatever its keys parse to.
        if (layout_only(action)) own_lines++;
    }
    return own_lines;
}

bool valid(int player, int action) {
    return player >= 0 && player < PSX_KEYBIND_PLAYERS && action >= 0 &&
           action < PSX_KEYBIND_ACTIONS;
}

} // namespace

void psx_keybinds_load(const char *path) {
    path = path_or_default(path);
    // Filled in before reading, so that actions the file leaves out keep their defaults. If the
    // file is then rejected, the second call discards what read_file stored for actions common to
    // both layouts, such as start.
    all_defaults();
    int own_lines = read_file(path);
    if (own_lines <= 0) {
        // No file, or one of another layout (or with nothing usable): written
        // in this layout with the defaults. A file that cannot be read stays.
        all_defaults();
        if (own_lines == 0 || ini_file_missing(path)) psx_keybinds_write(path);
    } else {
        for (int player = 0; player < PSX_KEYBIND_PLAYERS; player++) {
            // A player whose primary keys all came out as 0 gets the default ones back; the
            // alternates stay as read. Unbinding every primary key therefore does not survive a
            // reload.
            bool any = false;
            for (int action = 0; action < PSX_KEYBIND_ACTIONS; action++)
                any |= psx.primary[player][action] != 0;
            if (!any) memcpy(psx.primary[player], kDefaultPrimary, sizeof kDefaultPrimary);
        }
    }
    psx.loaded = true;
}

int psx_keybinds_get(const char *path, int player, int action, int slot) {
    ensure_loaded(path);
    // An invalid player, action or slot gives 0, the same answer as an unbound slot.
    if (!valid(player, action) || slot < 0 || slot > 1) return 0;
    return slot ? psx.alternate[player][action] : psx.primary[player][action];
}

void psx_keybinds_set(const char *path, int player, int action, int slot, int code) {
    ensure_loaded(path);
    if (!valid(player, action) || slot < 0 || slot > 1) return;
    int &mine = slot ? psx.alternate[player][action] : psx.primary[player][action];
    int &other = slot ? psx.primary[player][action] : psx.alternate[player][action];
    // Keeps one key from filling both slots of an action: with primary 4 and alternate 22, setting
    // the primary to 22 leaves 22 and 0. Other actions and players are not checked, so they may
    // share a key. A code of 0 unbinds the slot.
    if (code && code == other) other = 0;
    mine = code;
    psx_keybinds_write(path_or_default(path));
}

void psx_keybinds_reset_player(const char *path, int player) {
    ensure_loaded(path);
    if (player < 0 || player >= PSX_KEYBIND_PLAYERS) return;
    player_defaults(player);
    psx_keybinds_write(path_or_default(path));
}

void psx_keybinds_save(const char *path) {
    // Without this, a save made before any other call would write a table of zeros over the user's
    // file.
    ensure_loaded(path);
    psx_keybinds_write(path_or_default(path));
}

// Must not call ensure_loaded: psx_keybinds_load calls this before it sets loaded, so the two
// would call each other without end. The text is built from the table alone, so a user's own
// comments and unknown entries are not carried over.
void psx_keybinds_write(const char *path) {
    std::string text = "# Quenthral Keyboard Keybinds (keyboard -> DualShock).\n"
                       "# Written by nubrix-ui's launcher (psx_keybinds-compatible format);\n"
                       "# also read/regenerated by the game's own runtime. Edit values and\n"
                       "# restart, or rebind live in the launcher's Controls page.\n"
                       "# Use SDL key names, or \"None\" to leave an input unbound.\n\n";
    char line[160];
    for (int player = 0; player < PSX_KEYBIND_PLAYERS; player++) {
        // Sections count from 1 and the table from 0; read_file takes the 1 off again.
        snprintf(line, sizeof line, "[player%d]\n", player + 1);
        text += line;
        for (int action = 0; action < PSX_KEYBIND_ACTIONS; action++) {
            const char *primary = bind_key_file_name(psx.primary[player][action], true);
            int alternate = psx.alternate[player][action];
            // The comma is written only with an alternate, which is how read_file tells the two
            // forms apart.
            if (alternate)
                snprintf(line, sizeof line, "%-9s = %s, %s\n", kActions[action], primary,
                         bind_key_file_name(alternate, true));
            else
                snprintf(line, sizeof line, "%-9s = %s\n", kActions[action], primary);
            text += line;
        }
        text += "\n";
    }
    ini_write_text(path_or_default(path), text);
}
