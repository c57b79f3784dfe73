// The pad-binding store: input.ini's reader, the repair of swapped d-pad
// style defaults, the writer that keeps foreign sections, and the edits.
#include "launcher/pad_binds.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/bind_key_names.h"
#include "launcher/ini_text.h"
#include "launcher/zel_text.h"

namespace {

// Row i here names the same action as row i of kPsxDefaults and of each stored mapping, so an
// insertion must be made at the same place in both tables. Index 4, for example, pairs "triangle"
// with "y". These strings are also the keys matched in the file, and matching lowers the file's
// key first, so they have to stay lower case.
const char *const kPsxActions[] = {
    "up",    "down",    "left",    "right",    "triangle", "circle",  "cross",   "square",
    "l1",    "l2",      "r1",      "r2",       "l3",       "r3",      "start",   "select",
    "ls_up", "ls_down", "ls_left", "ls_right", "rs_up",    "rs_down", "rs_left", "rs_right"};
const char *const kPsxDefaults[] = {"dpup",
                                    "dpdown",
                                    "dpleft",
                                    "dpright",
                                    "y",
                                    "b",
                                    "a",
                                    "x",
                                    "leftshoulder",
                                    "lefttrigger",
                                    "rightshoulder",
                                    "righttrigger",
                                    "leftstick",
                                    "rightstick",
                                    "start",
                                    "back",
                                    "lefty-",
                                    "lefty+",
                                    "leftx-",
                                    "leftx+",
                                    "righty-",
                                    "righty+",
                                    "rightx-",
                                    "rightx+"};
// A trimmed line that starts with one of these marks the file as holding the stick actions. A file
// without such a line is rewritten once on opening, which adds the stick rows.
const char *const kPsxPrefixes[] = {"ls_", "rs_"};

// Same pairing by index with kN64Defaults: index 2 is "z" on "lefttrigger+", index 10 is "c_up" on
// "righty-". The d-pad sits at 4 to 7, which is the window given in kN64Spec, so moving those rows
// means changing the window too.
const char *const kN64Actions[] = {"a",          "b",          "z",          "start",   "dpad_up",
                                   "dpad_down",  "dpad_left",  "dpad_right", "l",       "r",
                                   "c_up",       "c_down",     "c_left",     "c_right", "stick_up",
                                   "stick_down", "stick_left", "stick_right"};
const char *const kN64Defaults[] = {
    "a",       "b",       "lefttrigger+", "start",         "dpup",    "dpdown",
    "dpleft",  "dpright", "leftshoulder", "rightshoulder", "righty-", "righty+",
    "rightx-", "rightx+", "lefty-",       "lefty+",        "leftx-",  "leftx+"};

// The numbers in order are 24 actions, a repair window starting at 0 with length 4 (the four d-pad
// rows), a default dead zone of 10 and a key column 9 wide. The count has to agree with both
// arrays, since the loops index them by it.
const PadBindSpec kPsxSpec = {
    kPsxActions,
    kPsxDefaults,
    24,
    0,
    4,
    10,
    9,
    "; Quenthral input mapping. PSX buttons are active when any listed\n"
    "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
    "; [gamepads] lists previously used pads (guid = display name).\n\n"
    "[controller]\nenabled = true\ndevice = 0\ndeadzone = 3277\n\n",
    kPsxPrefixes,
    2};

// Here the window covers rows 4 to 7, the default dead zone is 15, and width 0 lets write_store
// measure the keys. With no format prefixes an existing file counts as current, so opening
// rewrites it only after a repair.
const PadBindSpec kN64Spec = {
    kN64Actions,
    kN64Defaults,
    18,
    4,
    4,
    15,
    0,
    "; cobbleton input mapping. An N64 input is active when its listed source is\n"
    "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
    "; joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "; Keyboard binds are NOT here \xE2\x80\x94 they stay in the runners' own input.cfg.\n\n",
    nullptr,
    0};

// Zero-initialised, so each entry starts with a null spec, which is what marks a store as free.
PadBindStore stores[ZEL_PAD_MAX_STORES];

// Passed by reference so that the array type survives the call: sizeof then gives the full 24 * 48
// = 1152 bytes to memset, where a decayed pointer would give only the size of a row pointer.
typedef char Mapping[ZEL_PAD_MAX_ACTIONS][ZEL_PAD_VALUE_CHARS];

// Bounds each loop over actions to the rows a Mapping has, whatever count a spec carries.
int action_count(const PadBindSpec *spec) {
    return zel_clamp(spec->count, 0, ZEL_PAD_MAX_ACTIONS);
}

const char *path_or_default(const char *path) {
    return ini_path_or(path, "input.ini");
}

// Wipes path, pads and the loaded flag together, so the next open cannot take the old contents for
// current ones. A null spec returns the store to the free list.
void clear_store(PadBindStore *store, const PadBindSpec *spec) {
    memset(store, 0, sizeof *store);
    store->spec = spec;
}

// Rows past the spec's count stay empty because the whole array is cleared first.
void spec_defaults(const PadBindSpec *spec, Mapping &out) {
    memset(out, 0, sizeof out);
    for (int i = 0; i < action_count(spec); i++) zel_copy(out[i], spec->defaults[i]);
}

// Cuts an id to the 39 characters that fit in PadSlot::id beside the terminator. Lookup and
// creation both go through here, so an overlong or mixed-case id still finds the slot it created;
// two ids that differ only after character 39 share a slot.
std::string lower_id(std::string_view id) {
    return ini_lower(id.substr(0, ZEL_PAD_ID_CHARS - 1));
}

// Null and empty ids find nothing. The returned pointer leads into the store and stays meaningful
// until the pad is forgotten or the store is read again.
PadSlot *find_slot(PadBindStore *store, const char *id) {
    if (!id || !*id) return nullptr;
    std::string key = lower_id(id);
    for (PadSlot &slot : store->pads)
        if (slot.in_use && key == slot.id) return &slot;
    return nullptr;
}

// Finds the pad or takes the first free slot for it, in memory only; the caller decides whether to
// write the file. Returns null for an empty id or when all 16 slots are in use, so callers have to
// check.
PadSlot *claim_slot(PadBindStore *store, std::string_view id) {
    if (id.empty()) return nullptr;
    std::string key = lower_id(id);
    if (PadSlot *slot = find_slot(store, key.c_str())) return slot;
    for (PadSlot &slot : store->pads) {
        if (slot.in_use) continue;
        memset(&slot, 0, sizeof slot);
        slot.in_use = 1;
        slot.deadzone = zel_clamp(store->spec->default_deadzone, 0, 100);
        zel_copy(slot.id, key.c_str());
        spec_defaults(store->spec, slot.mapping);
        // Non-empty rows of the store's default mapping go over the spec's defaults. What a new
        // pad inherits therefore depends on when it is claimed: a [gamepads] line read before
        // [mapping] still sees the spec's values.
        for (int i = 0; i < action_count(store->spec); i++)
            if (store->default_mapping[i][0]) zel_copy(slot.mapping[i], store->default_mapping[i]);
        return &slot;
    }
    return nullptr;
}

void set_action_value(const PadBindSpec *spec, Mapping &mapping, std::string_view key,
                      std::string_view value) {
    // The key is cut to 31 characters before the comparison; a name that matches no action leaves
    // the mapping as it was.
    std::string name = ini_lower(key.substr(0, 31));
    for (int i = 0; i < action_count(spec); i++) {
        if (name != spec->actions[i]) continue;
        // Just the first of several listed sources is kept: "dpup, lefty-" is stored as "dpup".
        // Without a comma find gives npos and substr takes the whole value.
        size_t comma = value.find(',');
        std::string text = ini_lower(ini_trim(value.substr(0, comma)));
        // Both words become the empty string, the stored form of an unbound action. write_store
        // turns empty back into "none", so an unbound row survives a round trip.
        if (text == "none" || text == "disabled") text.clear();
        ini_copy(mapping[i], ZEL_PAD_VALUE_CHARS, text);
        return;
    }
}

// Inside the window a value that took another action's default, while that
// action still holds it, goes back to its own default: a d-pad direction
// never takes another direction's input.
bool repair(const PadBindSpec *spec, Mapping &mapping) {
    // With "up = dpdown" and "down = dpdown", row 0 holds row 1's default while row 1 holds it
    // too, so up goes back to "dpup". A full swap, "up = dpdown" and "down = dpup", is left alone,
    // because neither row still holds its own default.
    bool repaired = false;
    // Both ends are clamped to the action count, so a window that runs past the table shrinks
    // instead of indexing beyond it.
    int first = zel_clamp(spec->window_first, 0, action_count(spec));
    int last = zel_clamp(first + spec->window_length, first, action_count(spec));
    for (int i = first; i < last; i++) {
        const char *value = mapping[i];
        // Unbound rows and rows already on their own default need no repair.
        if (!value[0] || strcmp(value, spec->defaults[i]) == 0) continue;
        for (int j = first; j < last; j++) {
            if (j == i || strcmp(value, spec->defaults[j]) != 0) continue;
            if (strcmp(mapping[j], spec->defaults[j]) != 0) continue;
            // The new value is seen by later rows of the same pass, since the comparisons read the
            // mapping in place.
            zel_copy(mapping[i], spec->defaults[i]);
            repaired = true;
            break;
        }
    }
    return repaired;
}

// Reads input.ini into the store; false when the file does not open.
bool read_store(PadBindStore *store, bool *format_marked) {
    const PadBindSpec *spec = store->spec;
    // Defaults go in and old pads go out before the file is opened. A failed open therefore still
    // leaves a usable store, and keys absent from the file keep their default.
    spec_defaults(spec, store->default_mapping);
    memset(store->pads, 0, sizeof store->pads);
    *format_marked = false;
    std::vector<std::string> lines;
    if (!ini_read_bounded_lines(store->path, 255, lines)) return false;
    enum { OTHER, DEFAULT_MAPPING, PAD_MAPPING, GAMEPADS } section = OTHER;
    PadSlot *slot = nullptr;
    for (const std::string &raw : lines) {
        std::string_view line = ini_trim(raw);
        // Runs on each line ahead of the section logic, so the marker counts in whichever section
        // it stands.
        for (int p = 0; p < spec->format_prefix_count; p++)
            if (line.substr(0, strlen(spec->format_prefixes[p])) == spec->format_prefixes[p])
                *format_marked = true;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            std::string_view name;
            ini_header_name(line, &name);
            std::string lower = ini_lower(name.substr(0, 95));
            // Any header first ends the current section; keys under a foreign one are then ignored
            // until a known header follows.
            section = OTHER;
            if (lower == "mapping") {
                section = DEFAULT_MAPPING;
            } else if (lower == "gamepads") {
                section = GAMEPADS;
            } else if (lower.rfind("mapping.", 0) == 0) {
                section = PAD_MAPPING;
                // Skips the 8 characters of "mapping." to reach the id. The slot is null when the
                // id is empty or the table is full, and the lines of that section are then dropped
                // by the check on slot below.
                slot = claim_slot(store, std::string_view(lower).substr(8));
            }
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view key = ini_trim_right(line.substr(0, equals));
        std::string_view value = ini_trim_left(line.substr(equals + 1));
        if (section == DEFAULT_MAPPING) {
            set_action_value(spec, store->default_mapping, key, value);
        } else if (section == PAD_MAPPING && slot) {
            // Three keys are settings of the pad and the rest are tried as actions. A name found
            // here fills only an empty one, while a [gamepads] line overwrites, so [gamepads] wins
            // whichever section comes first.
            std::string name = ini_lower(key);
            if (name == "deadzone")
                slot->deadzone = zel_clamp(ini_number(value, spec->default_deadzone), 0, 100);
            else if (name == "name_custom")
                slot->name_custom = ini_number(value, 0) != 0;
            else if (name != "name")
                set_action_value(spec, slot->mapping, key, value);
            else if (!slot->name[0])
                ini_copy(slot->name, sizeof slot->name, value);
        } else if (section == GAMEPADS) {
            if (PadSlot *pad = claim_slot(store, key)) ini_copy(pad->name, sizeof pad->name, value);
        }
    }
    return true;
}

// Decides which sections write_store drops and generates anew. It has to cover what read_store
// reads and write_store emits, or old copies of a section would remain beside the new ones.
bool is_store_section(std::string_view name) {
    std::string lower = ini_lower(name);
    return lower == "gamepads" || lower == "mapping" || lower.rfind("mapping.", 0) == 0;
}

// Rebuilds the file as the kept foreign lines followed by the store's own sections. Comments
// inside the store's sections are lost, while those ahead of the first header or under a foreign
// section stay.
void write_store(PadBindStore *store) {
    const PadBindSpec *spec = store->spec;
    // A width of 0 is measured from the keys, starting at 11, the length of "name_custom". The
    // width is a minimum for the printf padding, so a longer key is written whole and only loses
    // its alignment.
    int width = spec->key_width;
    if (width <= 0) {
        width = 11;
        for (int i = 0; i < action_count(spec); i++)
            if ((int)strlen(spec->actions[i]) > width) width = (int)strlen(spec->actions[i]);
    }
    std::vector<std::string> old;
    // Gives up without writing when the old text cannot be obtained, since going on would replace
    // foreign sections with nothing.
    if (!ini_read_lines_to_edit(store->path, old)) return;
    std::string text;
    bool skipping = false;
    for (const std::string &line : old) {
        std::string_view name;
        if (ini_header_name(line, &name)) {
            // The flag holds from one header to the next, so an owned header removes its whole
            // body and a foreign header starts copying again.
            skipping = is_store_section(name);
            if (skipping) continue;
        }
        if (skipping || ini_trim(line).empty()) continue;
        text += line;
        text += '\n';
    }
    // The header goes in when nothing foreign was kept, which covers a new file and one that held
    // just the store's own sections.
    if (text.empty()) text = spec->header ? spec->header : "";

    char buffer[256];
    bool any_name = false;
    // Checked beforehand so that an empty [gamepads] section is not written.
    for (const PadSlot &slot : store->pads) any_name |= slot.in_use && slot.name[0];
    if (any_name) {
        text += "[gamepads]\n";
        for (const PadSlot &slot : store->pads) {
            if (!slot.in_use || !slot.name[0]) continue;
            text += ini_clean(slot.id) + " = " + ini_clean(slot.name) + "\n";
        }
        text += "\n";
    }
    // Writes a row for each action, unbound ones included. That also puts the PSX "ls_" and "rs_"
    // keys in the file, so the next open finds the format marker and does not rewrite again.
    auto action_lines = [&](const Mapping &mapping) {
        for (int i = 0; i < action_count(spec); i++) {
            snprintf(buffer, sizeof buffer, "%-*s = %s\n", width, spec->actions[i],
                     mapping[i][0] ? ini_clean(mapping[i]).c_str() : "none");
            text += buffer;
        }
    };
    text += "[mapping]\n";
    action_lines(store->default_mapping);
    text += "\n";
    for (const PadSlot &slot : store->pads) {
        if (!slot.in_use) continue;
        text += "[mapping." + ini_clean(slot.id) + "]\n";
        snprintf(buffer, sizeof buffer, "%-*s = %d\n", width, "deadzone",
                 zel_clamp(slot.deadzone, 0, 100));
        text += buffer;
        snprintf(buffer, sizeof buffer, "%-*s = %d\n", width, "name_custom",
                 slot.name_custom ? 1 : 0);
        text += buffer;
        action_lines(slot.mapping);
        text += "\n";
    }
    ini_write_text(store->path, text);
}

// "Gamepad" is treated like no name at all: it is not saved over a stored name by
// pad_binds_save_name, and pad_binds_at shows a name built from the id instead.
bool usable_name(const char *name) {
    return name && *name && strcmp(name, "Gamepad") != 0;
}

} // namespace

const PadBindSpec *pad_spec_psx() {
    return &kPsxSpec;
}
const PadBindSpec *pad_spec_n64() {
    return &kN64Spec;
}

// Stores are matched by the address of the spec, not its contents, so a caller has to pass the
// same object each time, as pad_spec_psx and pad_spec_n64 do. A newly bound store has an empty
// path and is not loaded.
PadBindStore *pad_binds_claim(const PadBindSpec *spec) {
    if (!spec) return nullptr;
    for (PadBindStore &store : stores)
        if (store.spec == spec) return &store;
    for (PadBindStore &store : stores) {
        if (store.spec) continue;
        clear_store(&store, spec);
        return &store;
    }
    fprintf(stderr, "[pad_binds] no free store for spec %p \xE2\x80\x94 raise ZEL_PAD_MAX_STORES\n",
            (const void *)spec);
    return nullptr;
}

// Nearly every call below starts here, and with the same path on a loaded store it costs one
// string comparison and no file access. A spec has one store, so opening another path replaces the
// contents held for the first.
PadBindStore *pad_binds_open(const PadBindSpec *spec, const char *path) {
    PadBindStore *store = pad_binds_claim(spec);
    if (!store) return nullptr;
    path = path_or_default(path);
    // Refuses a path that would not fit with its terminator; a cut path could name a different
    // file.
    if (strlen(path) >= sizeof store->path) return nullptr;
    if (store->loaded && strcmp(store->path, path) == 0) return store;
    zel_copy(store->path, path);
    // Cleared before reading, so the store does not count as loaded while its contents are being
    // replaced.
    store->loaded = 0;
    bool format_marked = false;
    bool exists = read_store(store, &format_marked);
    bool repaired = repair(spec, store->default_mapping);
    for (PadSlot &slot : store->pads)
        if (slot.in_use) repaired |= repair(spec, slot.mapping);
    bool current = spec->format_prefix_count == 0 || format_marked;
    // An existing file is rewritten after a repair or when the format marker is missing. If it did
    // not open, a new one is written only when it is really missing, so a file that exists but
    // cannot be read is not overwritten by defaults.
    if (exists ? repaired || !current : ini_file_missing(path)) write_store(store);
    // Set even when no file could be read; the store then serves defaults, and the file is not
    // tried again until a reload or a change of path.
    store->loaded = 1;
    return store;
}

// Clearing the flag defeats the early return in pad_binds_open, which then reads the file again
// even for the same path.
void pad_binds_reload(const PadBindSpec *spec, const char *path) {
    if (PadBindStore *store = pad_binds_claim(spec)) store->loaded = 0;
    pad_binds_open(spec, path);
}

// Pointers handed out earlier, such as the text from pad_binds_name, now point at cleared memory
// in the same static array.
void pad_binds_release_all() {
    for (PadBindStore &store : stores) clear_store(&store, nullptr);
}

int pad_binds_deadzone(const PadBindSpec *spec, const char *path, const char *id) {
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store ? find_slot(store, id) : nullptr;
    if (slot) return zel_clamp(slot->deadzone, 0, 100);
    return spec ? spec->default_deadzone : 0;
}

void pad_binds_forget(const PadBindSpec *spec, const char *path, const char *id) {
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store ? find_slot(store, id) : nullptr;
    if (!slot) return;
    // Zeroing also clears in_use, which frees the slot. The other pads stay where they are, and
    // the write that follows leaves out both the pad's name line and its mapping section.
    memset(slot, 0, sizeof *slot);
    write_store(store);
}

int pad_binds_count(const PadBindSpec *spec, const char *path) {
    PadBindStore *store = pad_binds_open(spec, path);
    int count = 0;
    if (store)
        for (const PadSlot &slot : store->pads) count += slot.in_use;
    return count;
}

bool pad_binds_at(const PadBindSpec *spec, const char *path, int n, char *id, size_t id_size,
                  char *name, size_t name_size) {
    PadBindStore *store = pad_binds_open(spec, path);
    if (!store || n < 0) return false;
    for (const PadSlot &slot : store->pads) {
        // The count drops only on slots in use, because the first test short-circuits. With slots
        // 0 and 2 in use and n = 1, slot 0 lowers n to 0, slot 1 is passed over and slot 2 is the
        // answer.
        if (!slot.in_use || n-- > 0) continue;
        ini_copy(id, id_size, slot.id);
        std::string shown = slot.name;
        if (!usable_name(slot.name)) {
            size_t length = strlen(slot.id);
            // An id of 32 characters is shown from offset 24, its last 8. Ids under 8 characters
            // give plain "Controller", since the offset would fall before the start of the text.
            shown = length > 7 ? std::string("Controller \xE2\x80\xA6") + (slot.id + length - 8)
                               : std::string("Controller");
        }
        ini_copy(name, name_size, shown);
        return true;
    }
    return false;
}

const char *pad_binds_name(const PadBindSpec *spec, const char *path, const char *id) {
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store ? find_slot(store, id) : nullptr;
    // Points into the slot itself, so the text changes with a later rename or reload; copy it to
    // keep it.
    return slot ? slot->name : "";
}

bool pad_binds_name_custom(const PadBindSpec *spec, const char *path, const char *id) {
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store ? find_slot(store, id) : nullptr;
    return slot && slot->name_custom;
}

bool pad_binds_known(const PadBindSpec *spec, const char *path, const char *id) {
    PadBindStore *store = pad_binds_open(spec, path);
    return store && find_slot(store, id);
}

void pad_binds_binding_text(const PadBindSpec *spec, const char *path, const char *id, int action,
                            char *out, size_t size) {
    PadBindStore *store = pad_binds_open(spec, path);
    const char *text = "(unbound)";
    // A missing store or an action outside the table leaves the text at "(unbound)".
    if (store && action >= 0 && action < action_count(spec)) {
        PadSlot *slot = find_slot(store, id);
        if (slot && slot->mapping[action][0])
            text = slot->mapping[action];
        else if (store->default_mapping[action][0])
            text = store->default_mapping[action];
        else if (spec->defaults[action] && spec->defaults[action][0])
            text = spec->defaults[action];
    }
    ini_copy(out, size, text);
}

void pad_binds_save_name(const PadBindSpec *spec, const char *path, const char *id,
                         const char *name, int deadzone) {
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store && id ? claim_slot(store, id) : nullptr;
    if (!slot) return;
    // A name the user chose is kept: once name_custom is set and a name is stored, this call
    // changes the dead zone at most.
    if (usable_name(name) && (!slot->name_custom || !slot->name[0])) zel_copy(slot->name, name);
    if (deadzone >= 0) slot->deadzone = deadzone > 100 ? 100 : deadzone;
    write_store(store);
}

void pad_binds_rename(const PadBindSpec *spec, const char *path, const char *id, const char *name) {
    if (!id || !*id || !name || !*name) return;
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store ? claim_slot(store, id) : nullptr;
    if (!slot) return;
    zel_copy(slot->name, name);
    slot->name_custom = 1;
    write_store(store);
}

void pad_binds_reset_mapping(const PadBindSpec *spec, const char *path, const char *id) {
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store && id ? claim_slot(store, id) : nullptr;
    if (!slot) return;
    // Goes back to the spec's table and not to the file's [mapping] section. Name, rename flag and
    // dead zone are untouched, and an unknown id gets a slot first.
    spec_defaults(spec, slot->mapping);
    write_store(store);
}

void pad_binds_save_profile(const PadBindSpec *spec, const char *path, const char *id,
                            const char *name, bool custom, int deadzone) {
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store && id ? claim_slot(store, id) : nullptr;
    if (!slot) return;
    // An empty name keeps the stored one, but the rename flag is overwritten regardless.
    if (name && *name) zel_copy(slot->name, name);
    slot->name_custom = custom ? 1 : 0;
    // A negative value selects the spec's default here, unlike in pad_binds_save_name, where it
    // keeps the stored dead zone.
    slot->deadzone = zel_clamp(deadzone < 0 ? spec->default_deadzone : deadzone, 0, 100);
    write_store(store);
}

void pad_binds_set_binding(const PadBindSpec *spec, const char *path, const char *id, int action,
                           int kind, int index, int direction) {
    PadBindStore *store = pad_binds_open(spec, path);
    PadSlot *slot = store && id ? claim_slot(store, id) : nullptr;
    if (!slot || action < 0 || action >= action_count(spec)) return;
    // Starts empty, so a kind other than 1 or 2, or a button without a name, unbinds the action
    // and is saved as "none".
    char value[ZEL_PAD_VALUE_CHARS] = "";
    if (kind == 1) {
        const char *name = bind_pad_button_name(index);
        zel_copy(value, name ? name : "");
    } else if (kind == 2) {
        bind_pad_axis_text(index, direction, value, sizeof value);
    }
    zel_copy(slot->mapping[action], value);
    write_store(store);
}
