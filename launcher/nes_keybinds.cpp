// The nes profile's keybinds.ini: defaults, parser, default writer and the
// one-key edits through the INI key writer.
#include "launcher/nes_keybinds.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/bind_key_names.h"
#include "launcher/ini_key_writer.h"
#include "launcher/ini_text.h"

namespace {

// Keeps one in-memory table of keys and switches in step with an INI file. Loading sets the
// defaults, lays the parsed file over them, and then adds absent camera keys or writes a new file;
// getters and setters trigger that load on first use. A setter changes memory first and then edits
// its own keys in the file, because the write helpers take the value from memory. A name's
// position here is its action number, so this list, the default rows and the file order must
// change together.
const char *const kActions[NES_KEYBIND_ACTIONS] = {"up", "down", "left",  "right",
                                                   "a",  "b",    "start", "select"};
const char *const kCameraNames[NES_CAMERA_KEYS] = {
    "look_up", "look_down", "look_left",      "look_right",    "roll_left", "roll_right",
    "zoom_in", "zoom_out",  "sprite_smaller", "sprite_larger", "reset",     "toggle"};

// Players 1 and 2; players 3 and 4 are unbound. Player 2's start and player
// 1's select share key 49 in the defaults.
const int kDefaultKeys[2][NES_KEYBIND_ACTIONS] = {{82, 81, 80, 79, 29, 27, 40, 49},
                                                  {26, 22, 4, 7, 14, 15, 49, 229}};
// Parallel to kCameraNames by row: look_up is 96, reset is 93 and toggle is 98. Reordering one
// list without the other would move the defaults to different controls.
const int kDefaultCamera[NES_CAMERA_KEYS] = {96, 90, 92, 94, 95, 97, 87, 86, 89, 91, 93, 98};

// The order of the default file's player lines.
const int kFileOrder[NES_KEYBIND_ACTIONS] = {4, 5, 7, 6, 0, 1, 2, 3};

struct NesKeybinds {
    int keys[NES_KEYBIND_PLAYERS][NES_KEYBIND_ACTIONS];
    int camera[NES_CAMERA_KEYS];
    // Set by the parser for each camera key it meets, so that loading can tell a key absent from
    // the file from one whose value happens to equal the default.
    bool camera_present[NES_CAMERA_KEYS];
    bool zapper_mouse;
    bool zapper_crosshair;
    bool loaded;
};

NesKeybinds nes;

const char *path_or_default(const char *path) {
    return ini_path_or(path, "keybinds.ini");
}

void ensure_loaded(const char *path) {
    // The flag is one per process, not per path: after the first load, a call with another path
    // still works on the values in memory.
    if (!nes.loaded) nes_keybinds_load(path);
}

void set_defaults() {
    // The default table has rows for two players only, so all four rows are zeroed first and the
    // copy is sized by the smaller source. Players 3 and 4 keep 0, which means unbound.
    memset(nes.keys, 0, sizeof nes.keys);
    memcpy(nes.keys, kDefaultKeys, sizeof kDefaultKeys);
    memcpy(nes.camera, kDefaultCamera, sizeof nes.camera);
    memset(nes.camera_present, 0, sizeof nes.camera_present);
    nes.zapper_mouse = true;
    nes.zapper_crosshair = true;
}

const char *key_name(int code) {
    return bind_key_file_name(code, false);
}

bool switch_on(std::string_view value) {
    // None of the accepted words is longer than four characters, so cutting at 15 cannot change
    // the answer. "YES" gives true; any other word, "on" included, gives false.
    std::string lower = ini_lower(value.substr(0, 15));
    return lower == "true" || lower == "1" || lower == "yes";
}

int find_name(const char *const *names, int count, const std::string &name) {
    for (int i = 0; i < count; i++)
        if (name == names[i]) return i;
    return -1;
}

bool valid_player(int player) {
    return player >= 0 && player < NES_KEYBIND_PLAYERS;
}
bool valid_action(int action) {
    return action >= 0 && action < NES_KEYBIND_ACTIONS;
}
bool valid_camera(int row) {
    return row >= 0 && row < NES_CAMERA_KEYS;
}

void write_player_key(const char *path, int player, int action) {
    // Players count from 0 in memory and from 1 in the file, so player 0 is written under
    // "player1".
    char section[24];
    snprintf(section, sizeof section, "player%d", player + 1);
    ini_set_key(path, section, kActions[action], key_name(nes.keys[player][action]));
}

void write_camera_key(const char *path, int row) {
    ini_set_key(path, "camera", kCameraNames[row], key_name(nes.camera[row]));
}

} // namespace

const char *nes_keybinds_action_name(int action) {
    return valid_action(action) ? kActions[action] : "";
}
const char *nes_keybinds_camera_name(int row) {
    return valid_camera(row) ? kCameraNames[row] : "";
}

void nes_keybinds_load(const char *path) {
    path = path_or_default(path);
    // The parser touches only what the file names, so the defaults must be in place before it
    // runs. This also clears the camera marks left by an earlier load.
    set_defaults();
    if (nes_keybinds_read(path)) {
        // Files written before the camera existed gain its keys; a file that
        // lacks only some of them gains only those.
        for (int row = 0; row < NES_CAMERA_KEYS; row++)
            if (!nes.camera_present[row]) write_camera_key(path, row);
    } else if (ini_file_missing(path)) {
        // Reached only when the file is missing. One that exists but could not be read is left
        // untouched, and the defaults serve in memory.
        nes_keybinds_write_default(path);
    }
    nes.loaded = true;
}

bool nes_keybinds_read(const char *path) {
    std::vector<std::string> lines;
    if (!ini_read_bounded_lines(path_or_default(path), 255, lines)) return false;
    enum { NONE, PLAYER, ZAPPER, CAMERA } section = NONE;
    int player = 0;
    for (const std::string &raw : lines) {
        std::string_view line = ini_trim(raw);
        // The empty test must come first, since the next tests read the first character. Comment
        // signs count only at the start of a line; after a value they are part of it.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            std::string_view name;
            ini_header_name(line, &name);
            // Cleared before the name is matched, so an unknown header also ends the previous
            // section. Without this, the "a = a,b" line under [gamepad1] would overwrite a
            // player's keyboard key.
            section = NONE;
            if (name == "zapper") {
                section = ZAPPER;
            } else if (name == "camera") {
                section = CAMERA;
            } else if (name.size() == 7 && name.substr(0, 6) == "player" && name[6] >= '1' &&
                       name[6] <= '4') {
                section = PLAYER;
                // The range test above keeps this within the four rows: "player3" gives '3' - '1'
                // = 2.
                player = name[6] - '1';
            }
            continue;
        }
        // The split is at the first equals sign, so "a = =" yields the key "a" and the value "=".
        // The key is lowercased for matching, while the value keeps its case.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || section == NONE) continue;
        std::string key = ini_lower(ini_trim_right(line.substr(0, equals)));
        std::string value(ini_trim(line.substr(equals + 1)));
        if (section == ZAPPER) {
            if (key == "mouse") nes.zapper_mouse = switch_on(value);
            if (key == "crosshair") nes.zapper_crosshair = switch_on(value);
        } else if (section == CAMERA) {
            int row = find_name(kCameraNames, NES_CAMERA_KEYS, key);
            if (row < 0) continue;
            nes.camera[row] = parse_bind_key_name(value.c_str(), true);
            nes.camera_present[row] = true;
        } else {
            int action = find_name(kActions, NES_KEYBIND_ACTIONS, key);
            // A repeated key simply overwrites the earlier one, so the last line wins. Unknown
            // action names are ignored.
            if (action >= 0) nes.keys[player][action] = parse_bind_key_name(value.c_str(), true);
        }
    }
    return true;
}

void nes_keybinds_write_default(const char *path) {
    // Builds the whole text from the values in memory and writes it in one go, replacing the
    // file's content; loading calls this right after setting the defaults.
    std::string text = "# NES Controller Keybinds\n"
                       "# Edit key names to customize. Use SDL key names.\n"
                       "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right\n"
                       "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift\n\n";
    char line[128];
    for (int player = 0; player < NES_KEYBIND_PLAYERS; player++) {
        snprintf(line, sizeof line, "[player%d]\n", player + 1);
        text += line;
        // Yields a, b, select, start, up, down, left, right. Only the line order differs from the
        // action numbers; the parser finds keys by name.
        for (int action : kFileOrder) {
            snprintf(line, sizeof line, "%s = %s\n", kActions[action],
                     key_name(nes.keys[player][action]));
            text += line;
        }
        text += "\n";
    }
    text += "[zapper]\n"
            "# Mouse as the Zapper light gun (default on for Zapper games):\n"
            "# left click = trigger, mouse position = aim.  Set false to disable.\n";
    text += std::string("mouse = ") + (nes.zapper_mouse ? "true" : "false") + "\n";
    text += "# Show a crosshair at the aim point (and hide the OS cursor).\n";
    text += std::string("crosshair = ") + (nes.zapper_crosshair ? "true" : "false") + "\n\n";
    text += "[camera]\n"
            "# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick.\n";
    for (int row = 0; row < NES_CAMERA_KEYS; row++) {
        snprintf(line, sizeof line, "%s = %s\n", kCameraNames[row], key_name(nes.camera[row]));
        text += line;
    }
    text += "\n";
    text += "# Gamepad bindings (SDL game-controller button names).\n"
            "# Values may list multiple buttons separated by commas, e.g. \"a, b\".\n"
            "# Valid names: a b x y back start guide leftshoulder rightshoulder\n"
            "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).\n"
            "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.\n"
            "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).\n\n";
    // These sections are fixed text, since no gamepad value is held in memory here.
    for (int pad = 1; pad <= 2; pad++) {
        snprintf(line, sizeof line, "[gamepad%d]\n", pad);
        text += line;
        text += "a = a,b\nb = x,y\nselect = back\nstart = start\nup = dpup\ndown = dpdown\n"
                "left = dpleft\nright = dpright\ndeadzone = 16000\nanalog = true\n\n";
    }
    ini_write_text(path_or_default(path), text);
}

int nes_keybinds_get_key(const char *path, int player, int action) {
    ensure_loaded(path);
    // An invalid player or action gives 0, the same answer as an unbound key.
    return valid_player(player) && valid_action(action) ? nes.keys[player][action] : 0;
}

void nes_keybinds_set_key(const char *path, int player, int action, int code) {
    ensure_loaded(path);
    if (!valid_player(player) || !valid_action(action)) return;
    nes.keys[player][action] = code;
    write_player_key(path_or_default(path), player, action);
}

void nes_keybinds_reset_player(const char *path, int player) {
    ensure_loaded(path);
    if (!valid_player(player)) return;
    // Only players 0 and 1 have a default row, so the test also guards the index; the others
    // become unbound. Memory is finished before the second loop writes it out.
    for (int action = 0; action < NES_KEYBIND_ACTIONS; action++)
        nes.keys[player][action] = player < 2 ? kDefaultKeys[player][action] : 0;
    for (int action = 0; action < NES_KEYBIND_ACTIONS; action++)
        write_player_key(path_or_default(path), player, action);
}

int nes_keybinds_camera_get(const char *path, int row) {
    ensure_loaded(path);
    return valid_camera(row) ? nes.camera[row] : 0;
}

void nes_keybinds_camera_set(const char *path, int row, int code) {
    ensure_loaded(path);
    if (!valid_camera(row)) return;
    nes.camera[row] = code;
    write_camera_key(path_or_default(path), row);
}

void nes_keybinds_camera_reset(const char *path) {
    ensure_loaded(path);
    memcpy(nes.camera, kDefaultCamera, sizeof nes.camera);
    for (int row = 0; row < NES_CAMERA_KEYS; row++) write_camera_key(path_or_default(path), row);
}

void nes_keybinds_get_zapper(const char *path, bool *mouse, bool *crosshair) {
    ensure_loaded(path);
    // Either pointer may be null when the caller wants only one switch.
    if (mouse) *mouse = nes.zapper_mouse;
    if (crosshair) *crosshair = nes.zapper_crosshair;
}

void nes_keybinds_set_zapper(const char *path, bool mouse, bool crosshair) {
    ensure_loaded(path);
    nes.zapper_mouse = mouse;
    nes.zapper_crosshair = crosshair;
    path = path_or_default(path);
    ini_set_key(path, "zapper", "mouse", mouse ? "true" : "false");
    ini_set_key(path, "zapper", "crosshair", crosshair ? "true" : "false");
}
