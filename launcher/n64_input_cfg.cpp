// The n64 profile's input.cfg: defaults, the strict line reader, the writer
// and the labels.
#include "launcher/n64_input_cfg.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/bind_key_names.h"
#include "launcher/ini_text.h"

namespace {

// One bound control: a kind (N64_BIND_*) and the key, button or axis number that goes with it. An
// unbound slot is kNone, with value -1.
struct Binding {
    int kind;
    int value;
};

// These names are the file's vocabulary, and their positions are the table's device and input
// numbers. Reordering them without reordering kDefaults would give inputs the wrong defaults.
const char *const kDevices[N64_DEVICES] = {"kb", "pad"};
const char *const kInputs[N64_INPUTS] = {
    "A",         "B",          "Z",        "START",      "DPAD_UP",    "DPAD_DOWN",
    "DPAD_LEFT", "DPAD_RIGHT", "L",        "R",          "C_UP",       "C_DOWN",
    "C_LEFT",    "C_RIGHT",    "STICK_UP", "STICK_DOWN", "STICK_LEFT", "STICK_RIGHT"};
// Field kinds in the file, indexed by kind (none has no prefix).
const char *const kKindNames[] = {"none",  "key",    "button",   "axis+",
                                  "axis-", "joybtn", "joyaxis+", "joyaxis-"};

constexpr Binding kNone = {N64_BIND_NONE, -1};
constexpr Binding K(int code) {
    return {N64_BIND_KEY, code};
}
constexpr Binding B(int button) {
    return {N64_BIND_BUTTON, button};
}
constexpr Binding P(int axis) {
    return {N64_BIND_AXIS_POSITIVE, axis};
}
constexpr Binding M(int axis) {
    return {N64_BIND_AXIS_NEGATIVE, axis};
}

// Indexed by device, then input in kInputs order, then slot. The third row is Z, for example:
// K(225) and K(44) on the keyboard, P(4) and P(5) on the pad. Most inputs leave the second slot
// empty.
const Binding kDefaults[N64_DEVICES][N64_INPUTS][N64_INDEXES] = {{{K(27), kNone},
                                                                  {K(29), kNone},
                                                                  {K(225), K(44)},
                                                                  {K(40), K(88)},
                                                                  {K(82), kNone},
                                                                  {K(81), kNone},
                                                                  {K(80), kNone},
                                                                  {K(79), kNone},
                                                                  {K(20), kNone},
                                                                  {K(8), kNone},
                                                                  {K(12), kNone},
                                                                  {K(14), kNone},
                                                                  {K(13), kNone},
                                                                  {K(15), kNone},
                                                                  {K(26), kNone},
                                                                  {K(22), kNone},
                                                                  {K(4), kNone},
                                                                  {K(7), kNone}},
                                                                 {{B(0), kNone},
                                                                  {B(1), kNone},
                                                                  {P(4), P(5)},
                                                                  {B(6), kNone},
                                                                  {B(11), kNone},
                                                                  {B(12), kNone},
                                                                  {B(13), kNone},
                                                                  {B(14), kNone},
                                                                  {B(9), kNone},
                                                                  {B(10), kNone},
                                                                  {M(3), kNone},
                                                                  {P(3), kNone},
                                                                  {M(2), kNone},
                                                                  {P(2), kNone},
                                                                  {M(1), kNone},
                                                                  {P(1), kNone},
                                                                  {M(0), kNone},
                                                                  {P(0), kNone}}};

// The bindings held in memory, shared by every function below that takes a path. The reader and
// the setters change this table, and the writer saves the whole of it.
struct N64Input {
    Binding table[N64_DEVICES][N64_INPUTS][N64_INDEXES];
    bool loaded;
};

N64Input n64;

const char *path_or_default(const char *path) {
    return ini_path_or(path, "input.cfg");
}

// Loads once, on first use. After that the path passed to a getter or setter does not cause
// another read; only n64_input_cfg_load reads the file again.
void ensure_loaded(const char *path) {
    if (!n64.loaded) n64_input_cfg_load(path);
}

bool valid(int device, int input, int index) {
    return device >= 0 && device < N64_DEVICES && input >= 0 && input < N64_INPUTS && index >= 0 &&
           index < N64_INDEXES;
}

// Returns the position of an exact, case-sensitive match, or -1. The position doubles as the
// device, input or kind number.
int find(const char *const *names, int count, std::string_view name) {
    for (int i = 0; i < count; i++)
        if (name == names[i]) return i;
    return -1;
}

// "<number>" with at least one digit.
bool read_number(std::string_view text, int *value) {
    // The first digit must open the text or follow a single minus sign: "12" and "-3" pass, while
    // "+3", "x3" and an empty text are refused and leave *value unset.
    size_t digits = text.find_first_of("0123456789");
    if (digits == std::string_view::npos || digits > 1 || (digits == 1 && text[0] != '-'))
        return false;
    *value = ini_number(text, 0);
    return true;
}

// One line "<dev>.<input>.<idx>=<field>"; anything else is skipped.
void read_line(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    std::string_view name = line.substr(0, equals);
    std::string_view field = line.substr(equals + 1);
    // The first and last dots split the name into three parts, so "kb.DPAD_UP.0" gives "kb",
    // "DPAD_UP" and "0". A name with one dot has first equal to last and is skipped.
    size_t first = name.find('.');
    size_t last = name.rfind('.');
    if (first == std::string_view::npos || first == last) return;
    int device = find(kDevices, N64_DEVICES, name.substr(0, first));
    int input = find(kInputs, N64_INPUTS, name.substr(first + 1, last - first - 1));
    // The index may hold digits only, so a sign or a stray space drops the line before the number
    // is converted.
    std::string_view index_text = name.substr(last + 1);
    if (device < 0 || input < 0 || index_text.empty() ||
        index_text.find_first_not_of("0123456789") != std::string_view::npos)
        return;
    int index = ini_number(index_text, -1);
    if (index < 0 || index >= N64_INDEXES) return;
    // The binding is built completely before the table is touched, so a malformed field leaves the
    // slot as it was.
    Binding binding = kNone;
    if (field != "none") {
        size_t colon = field.find(':');
        if (colon == std::string_view::npos) return;
        int kind = find(kKindNames, 8, field.substr(0, colon));
        // Refuses both an unknown prefix (-1) and "none" followed by a colon; unbinding is spelled
        // as plain "none".
        if (kind <= N64_BIND_NONE) return;
        int value;
        if (!read_number(field.substr(colon + 1), &value)) return;
        binding = {kind, value};
    }
    // A line for index 0 replaces the whole pair. With "kb.START.0=key:41" alone, the default 40
    // becomes 41 and the default 88 in the second slot goes; a later "kb.START.1=key:88" line
    // brings it back.
    n64.table[device][input][index] = binding;
    // Index 1 lines must follow their index 0 line.
    if (index == 0) n64.table[device][input][1] = kNone;
}

} // namespace

// Starts from the defaults and lays the file's lines over them, so an input the file does not
// mention keeps its default, and a file that cannot be read leaves the defaults in place. Unsaved
// contents of the table are lost.
void n64_input_cfg_load(const char *path) {
    memcpy(n64.table, kDefaults, sizeof n64.table);
    std::vector<std::string> lines;
    if (ini_read_bounded_lines(path_or_default(path), 255, lines)) {
        for (const std::string &line : lines)
            if (!line.empty() && line[0] != '#') read_line(line);
    }
    // Set even when no file was read, so that a missing file is not looked for again on each get.
    n64.loaded = true;
}

// An out-of-range device, input or index reads as unbound (N64_BIND_NONE, -1). Either output
// pointer may be null when the caller does not need it.
void n64_input_cfg_get(const char *path, int device, int input, int index, int *kind, int *value) {
    ensure_loaded(path);
    Binding binding = valid(device, input, index) ? n64.table[device][input][index] : kNone;
    if (kind) *kind = binding.kind;
    if (value) *value = binding.value;
}

// Changes one slot and saves at once. A kind outside the bindable range unbinds the slot, while
// the value is stored as given. Unlike a line in the file, setting index 0 here leaves index 1
// alone. Out-of-range positions change nothing and write nothing.
void n64_input_cfg_set(const char *path, int device, int input, int index, int kind, int value) {
    ensure_loaded(path);
    if (!valid(device, input, index)) return;
    if (kind <= N64_BIND_NONE || kind > N64_BIND_JOY_AXIS_NEGATIVE)
        n64.table[device][input][index] = kNone;
    else
        n64.table[device][input][index] = {kind, value};
    n64_input_cfg_write(path);
}

// Restores one device's rows and leaves the other device's bindings as they are, though the file
// is rewritten in full.
void n64_input_cfg_reset_device(const char *path, int device) {
    ensure_loaded(path);
    if (device < 0 || device >= N64_DEVICES) return;
    memcpy(n64.table[device], kDefaults[device], sizeof n64.table[device]);
    n64_input_cfg_write(path);
}

// Writes every slot, including the unbound ones, because a slot left out would come back as its
// default on the next load. Comments or unknown lines that were in the file are not kept.
void n64_input_cfg_write(const char *path) {
    std::string text = "# Brindlewick input bindings - managed by the launcher's\n"
                       "# per-controller rebinding menu. Format: <dev>.<input>.<idx>=<field>\n"
                       "#   dev:   kb (keyboard) | pad (controller, shared by all gamepads)\n"
                       "#   field: key:<scancode> | button:<n> | axis+:<n> | axis-:<n> | none\n";
    char line[96];
    for (int device = 0; device < N64_DEVICES; device++) {
        for (int input = 0; input < N64_INPUTS; input++) {
            // Index 0 goes out before index 1, the order read_line needs, since its index 0 line
            // clears the second slot.
            for (int index = 0; index < N64_INDEXES; index++) {
                Binding b = n64.table[device][input][index];
                char field[32];
                // The kind is checked before it indexes kKindNames. A key binding of 27 for A
                // comes out as "kb.A.0=key:27".
                if (b.kind <= N64_BIND_NONE || b.kind > N64_BIND_JOY_AXIS_NEGATIVE)
                    snprintf(field, sizeof field, "none");
                else
                    snprintf(field, sizeof field, "%s:%d", kKindNames[b.kind], b.value);
                snprintf(line, sizeof line, "%s.%s.%d=%s\n", kDevices[device], kInputs[input],
                         index, field);
                text += line;
            }
        }
    }
    ini_write_text(path_or_default(path), text);
}

// Makes the text shown for a binding, cut by snprintf to fit size. The arrays are indexed by
// button or axis number and each is guarded by its own length, with a general word for numbers
// beyond it.
void n64_binding_label(int kind, int value, char *out, size_t size) {
    static const char *const kButtons[] = {
        "A",  "B",  "X",  "Y",        "Back",       "Guide",      "Start",      "L3",
        "R3", "LB", "RB", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right"};
    static const char *const kPositive[] = {"L-Stick Right", "L-Stick Down", "R-Stick Right",
                                            "R-Stick Down",  "LT",           "RT"};
    // Entries 4 and 5 match kPositive, so those axes read LT and RT in either direction.
    static const char *const kNegative[] = {"L-Stick Left", "L-Stick Up", "R-Stick Left",
                                            "R-Stick Up",   "LT",         "RT"};
    switch (kind) {
    case N64_BIND_KEY: {
        // The name lookup is limited to 1..511. A number outside that range, or one whose name is
        // missing or "None", shows as a number instead: 600 gives "Key 600".
        const char *name = value > 0 && value < 512 ? bind_key_file_name(value, false) : nullptr;
        if (name && strcmp(name, "None") != 0)
            snprintf(out, size, "%s", name);
        else
            snprintf(out, size, "Key %d", value);
        break;
    }
    case N64_BIND_BUTTON:
        snprintf(out, size, "%s", value >= 0 && value < 15 ? kButtons[value] : "Button");
        break;
    case N64_BIND_AXIS_POSITIVE:
        snprintf(out, size, "%s", value >= 0 && value < 6 ? kPositive[value] : "Axis+");
        break;
    case N64_BIND_AXIS_NEGATIVE:
        snprintf(out, size, "%s", value >= 0 && value < 6 ? kNegative[value] : "Axis-");
        break;
    // The joystick kinds have no name tables, so their raw numbers are shown, such as "Btn 3" or
    // "Axis 1+".
    case N64_BIND_JOY_BUTTON: snprintf(out, size, "Btn %d", value); break;
    case N64_BIND_JOY_AXIS_POSITIVE: snprintf(out, size, "Axis %d+", value); break;
    case N64_BIND_JOY_AXIS_NEGATIVE: snprintf(out, size, "Axis %d-", value); break;
    // Unbound slots and unknown kinds share this one label.
    default: snprintf(out, size, "\xE2\x80\x94"); break;
    }
}
