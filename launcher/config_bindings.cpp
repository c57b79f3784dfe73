// config.ini's [KeyMap] hotkeys, [GamepadMap] lists and [Controller.<id>]
// pad profiles.
#include "launcher/config_bindings.h"

#include <SDL.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "launcher/binding_model.h"
#include "launcher/ini_key_writer.h"
#include "launcher/ini_text.h"
#include "launcher/launcher_context.h"
#include "launcher/zel_text.h"

namespace {

// Reads and writes three parts of config.ini: hotkeys by name, one comma list per player that
// gives each pad position a button, and a section of stored settings per controller. The file
// itself holds the bindings: section_lines loads it anew on each call, and changes are written
// before the labels in the launcher context are updated. Applying a controller's profile copies
// its list over the player's active one, and saving copies it back. The gamepad_map functions
// count players from 0, the binds_snes ones from 1.
const char *const kHotkeyNames[ZEL_HOTKEYS] = {
    "Fullscreen",    "Reset",     "Pause",      "PauseDimmed",   "Turbo",          "WindowBigger",
    "WindowSmaller", "VolumeUp",  "VolumeDown", "DisplayPerf",   "ToggleRenderer", "SolarBrighter",
    "SolarDimmer",   "SolarLive", "Rewind",     "SaveStateMenu", "OpenLauncher",   "TurboToggle"};
// What the hotkeys show before config.ini is read.
const char *const kHotkeyDefaults[ZEL_HOTKEYS] = {
    "Alt+Return", "Ctrl+R", "Shift+P", "P", "Tab", "",   "",   "Keypad +", "Keypad -",
    "F",          "R",      "",        "",  "",    "F8", "F7", "Ctrl+L",   "F9"};

// Positions Up, Down, Left, Right, Select, Start, A, B, X, Y, L, R, as the
// 16-bit host spells SDL's names.
const char *const kGamepadDefaults[ZEL_GAMEPAD_MAP_POSITIONS] = {
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Back", "Start", "B", "A", "Y", "X", "Lb", "Rb"};
// Maps a row of labels to a position in the list: row 4 uses position 6, which is A, and row 11
// uses position 4, Select. Each position has to appear exactly once, or two rows would edit the
// same entry.
const int kRowPositions[ZEL_GAMEPAD_MAP_POSITIONS] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
// The names of SDL's game-controller buttons 0..14.
const char *const kButtonNames[15] = {"A",     "B",      "X",        "Y",        "Back",
                                      "Guide", "Start",  "L3",       "R3",       "Lb",
                                      "Rb",    "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

const char *config_path() {
    const char *path = binds_config_path();
    return path && *path ? path : "config.ini";
}

// config.ini's "name = value" lines of one section (ignoring case), in file
// order: leading and trailing blanks removed, empty and "#" lines skipped.
std::vector<std::pair<std::string, std::string>> section_lines(const char *section) {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> lines;
    ini_read_lines(config_path(), lines);
    bool inside = false;
    for (const std::string &raw : lines) {
        std::string_view line = ini_trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string_view name;
        if (line[0] == '[' && ini_header_name(line, &name)) {
            inside = ini_equal_nocase(name, section);
            continue;
        }
        // The first equals sign splits the line, so a value may contain further ones.
        size_t equals = line.find('=');
        if (!inside || equals == std::string_view::npos) continue;
        out.emplace_back(std::string(ini_trim_right(line.substr(0, equals))),
                         std::string(ini_trim_left(line.substr(equals + 1))));
    }
    return out;
}

std::string_view before_comment(std::string_view value) {
    return ini_trim(value.substr(0, value.find('#')));
}

const char *list_key(int player) {
    return player == 1 ? "ControlsP2" : "Controls";
}

std::string join(const GamepadMapList &list) {
    std::string text;
    // An empty entry still gets its comma, as in "DpadUp, , DpadLeft"; dropping it would shift the
    // later buttons by one position when the list is read back.
    for (size_t i = 0; i < list.size(); i++) {
        if (i) text += ", ";
        text += list[i];
    }
    return text;
}

bool is_snes(const launcher_context *ctx) {
    return ctx && ctx->profile && zel_console_is_snes(ctx->profile->id);
}

// Player 1 or 2 of the snes profile on a gamepad with a pad id: its index.
int snes_pad_player(const launcher_context *ctx, int player) {
    // The player comes in as 1 or 2 and the result is 0 or 1, for the context's arrays; -1 tells
    // the callers to do nothing.
    if (!is_snes(ctx) || player < 1 || player > 2) return -1;
    int p = player - 1;
    return ctx->cfg.input_source[p] == 2 && ctx->cfg.device_id[p][0] ? p : -1;
}

std::string controller_section(const launcher_context *ctx, int p) {
    return std::string("Controller.") + ctx->cfg.device_id[p];
}

} // namespace

const char *keymap_hotkey_name(int index) {
    return index >= 0 && index < ZEL_HOTKEYS ? kHotkeyNames[index] : "";
}

void keymap_read_labels(launcher_context *ctx) {
    if (!ctx) return;
    // Defaults go in first, so a hotkey without a line in the file keeps its default, while one
    // with an empty value shows as unbound. Of two lines for one hotkey the later wins.
    for (int i = 0; i < ZEL_HOTKEYS; i++) zel_copy(ctx->hotkey_label[i], kHotkeyDefaults[i]);
    for (const auto &[name, raw_value] : section_lines("KeyMap")) {
        for (int i = 0; i < ZEL_HOTKEYS; i++) {
            if (!ini_equal_nocase(name, kHotkeyNames[i])) continue;
            std::string value(before_comment(raw_value));
            bool unbound = value.empty() || ini_equal_nocase(value, "None") ||
                           ini_equal_nocase(value, "(unbound)");
            zel_copy(ctx->hotkey_label[i], unbound ? "(unbound)" : value.c_str());
        }
    }
}

// Puts the modifiers in the fixed order Ctrl, Alt, Shift before the key: R with left Ctrl gives
// "Ctrl+R". Left and right modifiers read the same, and a key that is 0 or has no SDL name leaves
// an empty string.
void keymap_chord_text(int key, int modifiers, char *out, size_t size) {
    if (!out || !size) return;
    out[0] = 0;
    const char *name = key ? SDL_GetKeyName((SDL_Keycode)key) : "";
    if (!name || !*name) return;
    snprintf(out, size, "%s%s%s%s", modifiers & KMOD_CTRL ? "Ctrl+" : "",
             modifiers & KMOD_ALT ? "Alt+" : "", modifiers & KMOD_SHIFT ? "Shift+" : "", name);
}

void binds_set_hotkey(launcher_context *ctx, int index, int key, int modifiers) {
    if (!ctx || !ctx->profile || index < 0 || index >= ZEL_HOTKEYS) return;
    char text[ZEL_LABEL_CHARS * 2];
    keymap_chord_text(key, modifiers, text, sizeof text);
    // An empty chord is written as "None", which keymap_read_labels shows as "(unbound)"; with no
    // line in the file the default label would appear again.
    ini_set_key(config_path(), "KeyMap", kHotkeyNames[index], text[0] ? text : "None");
    keymap_read_labels(ctx);
}

// Starts from the defaults and overwrites as many positions as the line lists, so "A, B" changes
// positions 0 and 1 and leaves 2 to 11. An empty entry between commas means unbound, and entries
// past the twelfth are ignored. The first matching line decides, unlike the hotkeys, and a player
// other than 0 or 1 gets the defaults.
GamepadMapList gamepad_map_read(int player) {
    GamepadMapList list;
    for (int i = 0; i < ZEL_GAMEPAD_MAP_POSITIONS; i++) list[i] = kGamepadDefaults[i];
    if (player < 0 || player > 1) return list;
    for (const auto &[name, raw_value] : section_lines("GamepadMap")) {
        if (!ini_equal_nocase(name, list_key(player))) continue;
        std::string_view value = before_comment(raw_value);
        for (int i = 0; i < ZEL_GAMEPAD_MAP_POSITIONS; i++) {
            size_t comma = value.find(',');
            list[i] = std::string(ini_trim(value.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            value.remove_prefix(comma + 1);
        }
        break;
    }
    return list;
}

void gamepad_map_write(int player, const GamepadMapList &list) {
    if (player < 0 || player > 1) return;
    ini_set_key(config_path(), "GamepadMap", list_key(player), join(list).c_str());
}

int gamepad_map_position(int row) {
    return row >= 0 && row < ZEL_GAMEPAD_MAP_POSITIONS ? kRowPositions[row] : -1;
}

// Gives the text shown for an entry, with one spelling for the shoulder buttons: "Lb" and "L1"
// both give "L1". A name outside the table, such as "A", is shown as it stands in the file.
std::string gamepad_map_label(const std::string &entry) {
    struct Shown {
        const char *entry;
        const char *label;
    };
    static const Shown kShown[] = {{"DpadUp", "D-Pad Up"},
                                   {"DpadDown", "D-Pad Down"},
                                   {"DpadLeft", "D-Pad Left"},
                                   {"DpadRight", "D-Pad Right"},
                                   {"Back", "Back"},
                                   {"Guide", "Guide"},
                                   {"Start", "Start"},
                                   {"L1", "L1"},
                                   {"Lb", "L1"},
                                   {"R1", "R1"},
                                   {"Rb", "R1"},
                                   {"L2", "L2"},
                                   {"R2", "R2"},
                                   {"L3", "L3"},
                                   {"R3", "R3"}};
    if (entry.empty()) return "(unbound)";
    for (const Shown &s : kShown)
        if (ini_equal_nocase(entry, s.entry)) return s.label;
    return entry;
}

void gamepad_map_refresh_labels(launcher_context *ctx, int player) {
    if (!ctx || player < 0 || player > 1) return;
    GamepadMapList list = gamepad_map_read(player);
    for (int row = 0; row < ZEL_GAMEPAD_MAP_POSITIONS; row++)
        zel_copy(ctx->pad_label[player][row], gamepad_map_label(list[kRowPositions[row]]).c_str());
}

void gamepad_map_reset(int player) {
    GamepadMapList list;
    for (int i = 0; i < ZEL_GAMEPAD_MAP_POSITIONS; i++) list[i] = kGamepadDefaults[i];
    gamepad_map_write(player, list);
}

// Stores one binding and updates its label: kind 0 clears, 1 is a button, 2 an axis. Row 4 with
// kind 1 and index 1 writes "B" to position 6. False means that an argument is out of range or the
// input has no name here, and the file is left as it was.
bool gamepad_map_set(launcher_context *ctx, int player, int row, int kind, int index,
                     int direction) {
    int position = gamepad_map_position(row);
    if (!ctx || player < 0 || player > 1 || position < 0) return false;
    std::string name;
    if (kind == 1) {
        if (index < 0 || index >= 15) return false;
        name = kButtonNames[index];
    } else if (kind == 2) {
        // Only the triggers, SDL axes 4 and 5 in the positive direction, have names here; stick
        // movements are refused.
        if (direction <= 0 || (index != 4 && index != 5)) return false;
        name = index == 4 ? "L2" : "R2";
    } else if (kind != 0) {
        return false;
    }
    GamepadMapList list = gamepad_map_read(player);
    list[position] = name;
    gamepad_map_write(player, list);
    zel_copy(ctx->pad_label[player][row], gamepad_map_label(name).c_str());
    return true;
}

// Makes the stored profile of the player's pad the active one. A missing Controls key leaves the
// current list, and a missing Name the current name. The labels are refreshed last, once the list
// is in the file.
void binds_snes_apply_pad(launcher_context *ctx, int player) {
    int p = snes_pad_player(ctx, player);
    if (p < 0) return;
    const char *id = ctx->cfg.device_id[p];
    char value[768];
    if (ini_controller_key(config_path(), id, "Controls", value, sizeof value))
        ini_set_key(config_path(), "GamepadMap", list_key(p), value);
    // Set first, so a profile without a Deadzone gets 10 and not the value of the pad used before.
    ctx->cfg.deadzone[p] = 10;
    if (ini_controller_key(config_path(), id, "Deadzone", value, sizeof value))
        ctx->cfg.deadzone[p] = zel_clamp(ini_number(value, 10), 0, 100);
    if (ini_controller_key(config_path(), id, "Name", value, sizeof value))
        zel_copy(ctx->pad_name[p], value);
    binds_refresh_labels(ctx, player);
}

// Stores the active list, dead zone and name in the pad's own section, where binds_snes_apply_pad
// looks for them. An empty name is not written, so one stored earlier survives.
void binds_snes_profile_save(launcher_context *ctx, int player) {
    int p = snes_pad_player(ctx, player);
    if (p < 0) return;
    std::string section = controller_section(ctx, p);
    ini_set_key(config_path(), section.c_str(), "Controls", join(gamepad_map_read(p)).c_str());
    char deadzone[16];
    snprintf(deadzone, sizeof deadzone, "%d", zel_clamp(ctx->cfg.deadzone[p], 0, 100));
    ini_set_key(config_path(), section.c_str(), "Deadzone", deadzone);
    if (ctx->pad_name[p][0]) ini_set_key(config_path(), section.c_str(), "Name", ctx->pad_name[p]);
}

// Touches only the pad's section: the player's list in GamepadMap and the values in the context
// stay as they are.
void binds_snes_profile_delete(launcher_context *ctx, int player) {
    int p = snes_pad_player(ctx, player);
    if (p < 0) return;
    // The section and its keys stay, emptied.
    std::string section = controller_section(ctx, p);
    ini_set_key(config_path(), section.c_str(), "Controls", "");
    ini_set_key(config_path(), section.c_str(), "Name", "");
    ini_set_key(config_path(), section.c_str(), "NameCustom", "0");
    ini_set_key(config_path(), section.c_str(), "Deadzone", "");
}

// Sets NameCustom to 1 beside the name, which binds_snes_profile_delete puts back to 0. A null or
// empty name changes nothing.
void binds_snes_pad_rename(launcher_context *ctx, int player, const char *name) {
    int p = snes_pad_player(ctx, player);
    if (p < 0 || !name || !*name) return;
    std::string section = controller_section(ctx, p);
    ini_set_key(config_path(), section.c_str(), "Name", name);
    ini_set_key(config_path(), section.c_str(), "NameCustom", "1");
    zel_copy(ctx->pad_name[p], ini_clean(name).c_str());
}
