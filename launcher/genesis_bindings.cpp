// The genesis profile's settings.ini sections: defaults, reader and the
// per-player rewrite that keeps the runner's lines.
#include "launcher/genesis_bindings.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/ini_text.h"

namespace {

// Holds keyboard and pad bindings for the players in one shared table, loaded on first use from
// the [input.p1] to [input.p4] sections of the settings file. Loading starts from the defaults and
// lays the file's key.* and pad.* lines over them. Each setter changes the table and then rewrites
// that player's whole set of lines, so the table must be loaded before a write. Lines outside
// those settings are carried over.
const char *const kButtons[GENESIS_BUTTONS] = {"Up", "Down",  "Left", "Right", "A", "B",
                                               "C",  "Start", "X",    "Y",     "Z", "Mode"};
// Rows are players 1 and 2, columns follow kButtons; the other players start without keys.
const int kDefaultKeys[2][GENESIS_BUTTONS] = {{82, 81, 80, 79, 29, 27, 6, 40, 4, 22, 7, 42},
                                              {12, 14, 13, 15, 17, 16, 54, 229, 24, 18, 19, 56}};
// Every player starts with these same pad buttons.
const int kDefaultPadButtons[GENESIS_BUTTONS] = {11, 12, 13, 14, 1, 0, 2, 6, 3, 9, 10, 4};

struct GenesisBindings {
    int keys[GENESIS_PLAYERS][GENESIS_BUTTONS];
    GenesisPadBinding pads[GENESIS_PLAYERS][GENESIS_BUTTONS];
    bool loaded;
};

GenesisBindings genesis;

const char *path_or_default(const char *path) {
    return ini_path_or(path, "settings.ini");
}

// The path matters for reading only on the first call; afterwards the table in memory answers.
void ensure_loaded(const char *path) {
    if (!genesis.loaded) genesis_bindings_load(path);
}

bool valid(int player, int button) {
    return player >= 0 && player < GENESIS_PLAYERS && button >= 0 && button < GENESIS_BUTTONS;
}

void player_defaults(int player) {
    for (int b = 0; b < GENESIS_BUTTONS; b++) {
        // The player test also keeps the index inside the two-row table.
        genesis.keys[player][b] = player < 2 ? kDefaultKeys[player][b] : 0;
        genesis.pads[player][b] = {1, kDefaultPadButtons[b], 0};
    }
}

int find_button(std::string_view name) {
    for (int b = 0; b < GENESIS_BUTTONS; b++)
        if (name == kButtons[b]) return b;
    return -1;
}

// Kind 1 is a button, kind 2 an axis with a direction, kind 0 unbound. "button:11" gives {1, 11,
// 0}; "none" and any unknown form give kind 0.
GenesisPadBinding parse_pad(std::string_view value) {
    if (value.substr(0, 7) == "button:") return {1, ini_number(value.substr(7), 0), 0};
    if (value.substr(0, 5) == "axis:") {
        // The prefix already holds a colon, so rfind always finds one. In "axis:3:-" the last part
        // is "-" and the direction -1; in "axis:3" it is "3" and the direction 1.
        std::string_view last = value.substr(value.rfind(':') + 1);
        return {2, ini_number(value.substr(5), 0), !last.empty() && last[0] == '-' ? -1 : 1};
    }
    return {0, 0, 0};
}

// Writes the form parse_pad reads: {2, 3, -1} becomes "axis:3:-".
std::string pad_text(const GenesisPadBinding &b) {
    char text[32];
    if (b.kind == 1)
        snprintf(text, sizeof text, "button:%d", b.value);
    else if (b.kind == 2)
        snprintf(text, sizeof text, "axis:%d:%c", b.value, b.direction < 0 ? '-' : '+');
    else
        snprintf(text, sizeof text, "none");
    return text;
}

std::string_view after_blanks(std::string_view line) {
    return ini_trim_left(line);
}

// "<name>", blanks, "=" at the start of the line (after blanks), exact case.
bool assigns(std::string_view line, const std::string &name) {
    std::string_view rest = after_blanks(line);
    if (rest.substr(0, name.size()) != name) return false;
    // What follows the name must be "=" after optional blanks, so "key.AB = 1" is not taken for
    // "key.A".
    rest = ini_trim_left(rest.substr(name.size()));
    return !rest.empty() && rest[0] == '=';
}

} // namespace

void genesis_bindings_load(const char *path) {
    // Every player gets defaults first, so a setting or section absent from the file keeps them.
    // Duplicate keys are not resolved here: one key may serve several buttons or players.
    for (int player = 0; player < GENESIS_PLAYERS; player++) player_defaults(player);
    genesis.loaded = true;
    std::vector<std::string> lines;
    if (!ini_read_bounded_lines(path_or_default(path), 511, lines)) return;
    // -1 means outside a player section, where settings are skipped.
    int player = -1;
    for (const std::string &raw : lines) {
        std::string_view line = ini_trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // Any header ends the current section, even an unknown or unclosed one, so its lines
            // cannot leak into the player before it.
            player = -1;
            size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            std::string_view name = line.substr(1, close - 1);
            // The exact length keeps out names such as "input.p12"; "input.p3" gives index 2.
            if (name.size() == 8 && name.substr(0, 7) == "input.p" && name[7] >= '1' &&
                name[7] <= '4')
                player = name[7] - '1';
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || player < 0) continue;
        std::string_view name = ini_trim(line.substr(0, equals));
        std::string_view value = ini_trim(line.substr(equals + 1));
        if (name.substr(0, 4) == "key.") {
            int button = find_button(name.substr(4));
            int code = ini_number(value, 0);
            // A code outside 1..511 unbinds the button instead of keeping its default.
            if (button >= 0) genesis.keys[player][button] = code > 0 && code < 512 ? code : 0;
        } else if (name.substr(0, 4) == "pad.") {
            int button = find_button(name.substr(4));
            if (button >= 0) genesis.pads[player][button] = parse_pad(value);
        }
    }
}

int genesis_bindings_get_key(const char *path, int player, int button) {
    ensure_loaded(path);
    return valid(player, button) ? genesis.keys[player][button] : 0;
}

GenesisPadBinding genesis_bindings_get_pad(const char *path, int player, int button) {
    ensure_loaded(path);
    return valid(player, button) ? genesis.pads[player][button] : GenesisPadBinding{0, 0, 0};
}

void genesis_bindings_set_key(const char *path, int player, int button, int code) {
    ensure_loaded(path);
    if (!valid(player, button)) return;
    genesis.keys[player][button] = code;
    genesis_bindings_write_player(path, player);
}

// Any kind other than 1 or 2 unbinds the button. The direction is reduced to -1 or 1 for an axis,
// with 0 counting as 1, and is 0 for a button.
void genesis_bindings_set_pad(const char *path, int player, int button, int kind, int value,
                              int direction) {
    ensure_loaded(path);
    if (!valid(player, button)) return;
    GenesisPadBinding b = {0, 0, 0};
    if (kind == 1) b = {1, value, 0};
    if (kind == 2) b = {2, value, direction < 0 ? -1 : 1};
    genesis.pads[player][button] = b;
    genesis_bindings_write_player(path, player);
}

void genesis_bindings_reset_player(const char *path, int player) {
    // The load must come before the defaults are set, since it refills the table for every player
    // and would undo the reset.
    ensure_loaded(path);
    if (player < 0 || player >= GENESIS_PLAYERS) return;
    player_defaults(player);
    genesis_bindings_write_player(path, player);
}

void genesis_bindings_write_player(const char *path, int player) {
    if (player < 0 || player >= GENESIS_PLAYERS) return;
    path = path_or_default(path);
    std::vector<std::string> lines;
    // If the existing lines cannot be obtained, nothing is written.
    if (!ini_read_lines_to_edit(path, lines)) return;

    // The bare name finds an existing line, the whole line replaces it. Keys come before pads,
    // which is also their order in a new section.
    std::vector<std::pair<std::string, std::string>> wanted; // name, whole line
    char line[64];
    for (int b = 0; b < GENESIS_BUTTONS; b++) {
        snprintf(line, sizeof line, "key.%s = %d", kButtons[b], genesis.keys[player][b]);
        wanted.push_back({std::string("key.") + kButtons[b], line});
    }
    for (int b = 0; b < GENESIS_BUTTONS; b++) {
        std::string text =
            std::string("pad.") + kButtons[b] + " = " + pad_text(genesis.pads[player][b]);
        wanted.push_back({std::string("pad.") + kButtons[b], text});
    }

    char header[16];
    snprintf(header, sizeof header, "[input.p%d]", player + 1);
    // An index equal to the line count means the section was not found.
    size_t begin = lines.size();
    for (size_t i = 0; i < lines.size(); i++) {
        if (after_blanks(lines[i]).substr(0, strlen(header)) == header) {
            begin = i;
            break;
        }
    }
    if (begin == lines.size()) {
        // A blank line separates the new section from earlier text, unless the file is empty or
        // already ends with one.
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        lines.push_back(header);
        for (auto &w : wanted) lines.push_back(w.second);
        ini_write_lines(path, lines);
        return;
    }
    for (auto &w : wanted) {
        // The section's end is searched again for each setting because an insertion moves the
        // lines after it.
        size_t end = begin + 1;
        while (end < lines.size() && after_blanks(lines[end]).substr(0, 1) != "[") end++;
        size_t found = end;
        // Tracks the last non-blank line, so a new setting goes before the blank lines that
        // separate the next section. With the header at 4, settings at 5 and 6 and a blank at 7,
        // it is inserted at 7 and the blank moves to 8. In an empty section it lands right under
        // the header.
        size_t last = begin;
        for (size_t i = begin + 1; i < end; i++) {
            if (found == end && assigns(lines[i], w.first)) found = i;
            if (!ini_trim(lines[i]).empty()) last = i;
        }
        // A found index still equal to the end means the setting has no line yet.
        if (found < end)
            lines[found] = w.second;
        else
            lines.insert(lines.begin() + (long)last + 1, w.second);
    }
    ini_write_lines(path, lines);
}
