// The handheld profiles' runtime_prefs.ini keys: reader, duplicate
// resolution and the line-keeping writer.
#include "launcher/gb_bindings.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/ini_text.h"

namespace {

// Holds the handheld key bindings in one shared table of eight actions by two slots, where 0 means
// no key. The first use loads it: defaults first, then the file's lines over them, then removal of
// duplicate keys. Setting or resetting changes the table and writes it back at once, replacing the
// lines that belong to it and keeping the others.
const char *const kActions[GB_ACTIONS] = {"up", "down", "left",  "right",
                                          "a",  "b",    "start", "select"};
// One row per action, in the order of kActions, with one column per slot. No key appears twice, so
// the defaults pass through resolve_duplicates unchanged.
const int kDefaults[GB_ACTIONS][GB_SLOTS] = {{82, 26}, {81, 22}, {80, 4}, {79, 7},
                                             {29, 13}, {27, 14}, {40, 0}, {42, 229}};

struct GbBindings {
    int keys[GB_ACTIONS][GB_SLOTS];
    bool loaded;
};

GbBindings gb;

const char *path_or_default(const char *path) {
    return ini_path_or(path, "runtime_prefs.ini");
}

// Only the first call reads the file; later calls use the table in memory, even when they pass
// another path.
void ensure_loaded(const char *path) {
    if (!gb.loaded) gb_bindings_load(path);
}

// Action 4 and slot 1 give "keyboard.a.1".
std::string key_name(int action, int slot) {
    char name[40];
    snprintf(name, sizeof name, "keyboard.%s.%d", kActions[action], slot);
    return name;
}

// Every position holding the same key competes: one that differs from its
// own default beats one holding its default, then the lower slot, then the
// lower action. A key chosen by hand keeps its place and the default that
// collided with it is dropped.
void resolve_duplicates() {
    // For example, if the file gives a.0 the key 82, up.0 still holds 82 as its default. The key
    // differs from a.0's own default, 29, so a.0 keeps it and up.0 becomes 0.
    for (int action = 0; action < GB_ACTIONS; action++) {
        for (int slot = 0; slot < GB_SLOTS; slot++) {
            int key = gb.keys[action][slot];
            // Zero means unbound and may stand in many places.
            if (!key) continue;
            int best_action = -1, best_slot = -1;
            bool best_chosen = false;
            // Slots are the outer loop so that a lower slot wins a tie before a lower action does;
            // an equal candidate found later never replaces the first.
            for (int s = 0; s < GB_SLOTS; s++) {
                for (int a = 0; a < GB_ACTIONS; a++) {
                    if (gb.keys[a][s] != key) continue;
                    bool chosen = key != kDefaults[a][s];
                    if (best_action < 0 || (chosen && !best_chosen)) {
                        best_action = a;
                        best_slot = s;
                        best_chosen = chosen;
                    }
                }
            }
            for (int a = 0; a < GB_ACTIONS; a++)
                for (int s = 0; s < GB_SLOTS; s++)
                    if (gb.keys[a][s] == key && (a != best_action || s != best_slot))
                        gb.keys[a][s] = 0;
        }
    }
}

} // namespace

void gb_bindings_load(const char *path) {
    memcpy(gb.keys, kDefaults, sizeof gb.keys);
    // Set before the file is read, so a file that cannot be read leaves the defaults in force and
    // is not tried again by ensure_loaded.
    gb.loaded = true;
    std::vector<std::string> lines;
    if (!ini_read_bounded_lines(path_or_default(path), 255, lines)) return;
    for (const std::string &raw : lines) {
        std::string_view line = ini_trim_left(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view name = ini_trim_right(line.substr(0, equals));
        std::string_view value = ini_trim(line.substr(equals + 1));
        for (int action = 0; action < GB_ACTIONS; action++) {
            for (int slot = 0; slot < GB_SLOTS; slot++) {
                // Names must match exactly, including case; unknown names fall through without
                // effect.
                if (name != key_name(action, slot)) continue;
                if (value == "none") {
                    gb.keys[action][slot] = 0;
                } else if (value.substr(0, 4) == "key:") {
                    int code = ini_number(value.substr(4), -1);
                    // A code outside 0..511 is ignored and the earlier binding stays, while
                    // "key:0" unbinds just as "none" does.
                    if (code >= 0 && code < 512) gb.keys[action][slot] = code;
                }
            }
        }
    }
    // Must follow the whole file, since a line may bind a key that another action still holds by
    // default.
    resolve_duplicates();
}

int gb_bindings_get(const char *path, int action, int slot) {
    ensure_loaded(path);
    if (action < 0 || action >= GB_ACTIONS || slot < 0 || slot >= GB_SLOTS) return 0;
    return gb.keys[action][slot];
}

void gb_bindings_set(const char *path, int action, int slot, int code) {
    ensure_loaded(path);
    if (action < 0 || action >= GB_ACTIONS || slot < 0 || slot >= GB_SLOTS) return;
    if (code < 0 || code >= 512) return;
    // The newest choice wins here, whatever held the key before: giving 26 to a.0 empties up.1.
    // Clearing comes before the assignment, or the new binding would be wiped as well.
    if (code)
        for (int a = 0; a < GB_ACTIONS; a++)
            for (int s = 0; s < GB_SLOTS; s++)
                if (gb.keys[a][s] == code) gb.keys[a][s] = 0;
    gb.keys[action][slot] = code;
    gb_bindings_write(path);
}

void gb_bindings_reset(const char *path) {
    // Loading first sets the loaded flag; otherwise the next getter would load the file over these
    // defaults.
    ensure_loaded(path);
    memcpy(gb.keys, kDefaults, sizeof gb.keys);
    gb_bindings_write(path);
}

void gb_bindings_write(const char *path) {
    path = path_or_default(path);
    std::vector<std::string> lines;
    if (!ini_read_lines_to_edit(path, lines)) return;
    for (int action = 0; action < GB_ACTIONS; action++) {
        for (int slot = 0; slot < GB_SLOTS; slot++) {
            std::string name = key_name(action, slot);
            char line[64];
            int code = gb.keys[action][slot];
            // An empty slot is written as "none" rather than left out, because a missing line
            // would bring its default back on the next load.
            if (code)
                snprintf(line, sizeof line, "%s=key:%d", name.c_str(), code);
            else
                snprintf(line, sizeof line, "%s=none", name.c_str());
            bool replaced = false;
            for (std::string &existing : lines) {
                std::string_view text = ini_trim_left(existing);
                if (text.substr(0, name.size()) != name) continue;
                std::string_view rest = ini_trim_left(text.substr(name.size()));
                // The prefix test alone would also accept "keyboard.a.10" for "keyboard.a.1";
                // requiring "=" after the name rules that out.
                if (rest.empty() || rest[0] != '=') continue;
                existing = line;
                replaced = true;
                break;
            }
            if (!replaced) lines.push_back(line);
        }
    }
    ini_write_lines(path, lines);
}
