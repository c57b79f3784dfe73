// A 16-bit console host's own config.ini, shared with the launcher: read
// into the launcher's settings before the run, and each changed value
// written back after it through the line-keeping INI key writer.
#include "launcher/host_config.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <string_view>
#include <vector>

#include "launcher/ini_key_writer.h"
#include "launcher/ini_text.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_description.h"

namespace {

// How a field's text is read and written: KIND_INT as a decimal number within the row's range,
// KIND_BOOL as such a number or true/false, KIND_TEXT as it stands, the last three as words of
// their own.
enum Kind { KIND_INT, KIND_BOOL, KIND_TEXT, KIND_OUTPUT_METHOD, KIND_VSYNC, KIND_ASPECT };

// What the host must offer for a row to count.
enum Gate {
    GATE_ALWAYS,
    GATE_SHADERS,
    GATE_ASPECT,
    GATE_FRAME_BLEND,
    GATE_VSYNC,
    GATE_RENDERER,
    GATE_MSU1,
    GATE_RUN_AHEAD,
    GATE_REWIND,
};

// Ties one INI key to one LauncherConfig field by its byte offset. Text rows use size and leave
// the range 0; the others leave size 0 and treat the field as an int32_t.
struct Row {
    const char *section;
    const char *key;
    size_t offset; // of the field in LauncherConfig
    size_t size;   // of a text field
    Gate gate;
    Kind kind;
    // Inclusive. Import checks it for numbers, while the word tables hold values inside it
    // already; export checks it for all rows but text.
    int min, max;
};

// offsetof carries no type, so nothing checks the field here: it must be a 32-bit integer, because
// int_field accesses it as int32_t.
#define INT_ROW(section, key, field, gate, kind, min, max) \
    {section, key, offsetof(LauncherConfig, field), 0, gate, kind, min, max}
// sizeof counts the terminator, so the longest text a field takes is one character shorter.
#define TEXT_ROW(section, key, field, gate) \
    {section, key, offsetof(LauncherConfig, field), sizeof(LauncherConfig::field), gate, KIND_TEXT, 0, 0}

// On import the first row whose section, key and gate all fit takes the line; export walks the
// rows in this order.
const Row kRows[] = {
    INT_ROW("Graphics", "WindowScale", window_scale, GATE_ALWAYS, KIND_INT, 1, 8),
    INT_ROW("Graphics", "Fullscreen", fullscreen, GATE_ALWAYS, KIND_INT, 0, 2),
    INT_ROW("Graphics", "IgnoreAspectRatio", ignore_aspect_ratio, GATE_ALWAYS, KIND_BOOL, 0, 1),
    INT_ROW("Graphics", "LinearFiltering", linear_filter, GATE_ALWAYS, KIND_BOOL, 0, 1),
    INT_ROW("Graphics", "OutputMethod", output_method, GATE_ALWAYS, KIND_OUTPUT_METHOD, 0, 2),
    TEXT_ROW("Graphics", "Shader", shader_preset, GATE_SHADERS),
    INT_ROW("Graphics", "DisplayAspect", aspect_index, GATE_ASPECT, KIND_ASPECT, 0, 2),
    INT_ROW("Graphics", "FrameBlend", frame_blending, GATE_FRAME_BLEND, KIND_BOOL, 0, 1),
    INT_ROW("Graphics", "VSync", vsync_mode, GATE_VSYNC, KIND_VSYNC, 1, 3),
    TEXT_ROW("Graphics", "Renderer", renderer_name, GATE_RENDERER),
    INT_ROW("Sound", "EnableAudio", audio_enabled, GATE_ALWAYS, KIND_BOOL, 0, 1),
    INT_ROW("Sound", "AudioFreq", sample_rate, GATE_ALWAYS, KIND_INT, 8000, 96000),
    INT_ROW("Sound", "Volume", volume, GATE_ALWAYS, KIND_INT, 0, 100),
    INT_ROW("Sound", "Msu1Enabled", msu1_enabled, GATE_MSU1, KIND_BOOL, 0, 1),
    TEXT_ROW("Sound", "Msu1Dir", msu1_dir, GATE_MSU1),
    INT_ROW("General", "SkipLauncher", skip_launcher, GATE_ALWAYS, KIND_BOOL, 0, 1),
    INT_ROW("General", "RunAhead", run_ahead, GATE_RUN_AHEAD, KIND_INT, 0, 4),
    INT_ROW("Rewind", "Enabled", rewind_enabled, GATE_REWIND, KIND_BOOL, 0, 1),
    INT_ROW("Rewind", "Depth", rewind_size, GATE_REWIND, KIND_INT, 1, 600),
    INT_ROW("Rewind", "Interval", rewind_interval, GATE_REWIND, KIND_INT, 1, 60),
    INT_ROW("Controller", "SourceP1", input_source[0], GATE_ALWAYS, KIND_INT, 0, 2),
    INT_ROW("Controller", "SourceP2", input_source[1], GATE_ALWAYS, KIND_INT, 0, 2),
    INT_ROW("GamepadMap", "Deadzone", deadzone[0], GATE_ALWAYS, KIND_INT, 0, 100),
    INT_ROW("GamepadMap", "DeadzoneP2", deadzone[1], GATE_ALWAYS, KIND_INT, 0, 100),
    TEXT_ROW("Controller", "GuidP1", device_id[0], GATE_ALWAYS),
    TEXT_ROW("Controller", "GuidP2", device_id[1], GATE_ALWAYS),
};

#undef INT_ROW
#undef TEXT_ROW

// Lines the host's reader holds (2048 bytes with the line end); longer ones
// are skipped whole.
const size_t kLongestLine = 2046;

// Import and export ask the same gates, so a setting the host does not offer is neither read nor
// written.
bool gate_holds(Gate gate, const LauncherDescription *d) {
    switch (gate) {
    case GATE_ALWAYS: return true;
    case GATE_SHADERS: return d->shader_presets;
    case GATE_ASPECT: return d->aspect_options && d->aspect_option_count > 0;
    case GATE_FRAME_BLEND: return d->frame_blending;
    case GATE_VSYNC: return d->vsync_option;
    case GATE_RENDERER: return d->renderer_choice;
    case GATE_MSU1: return d->msu1_music;
    case GATE_RUN_AHEAD: return d->run_ahead;
    case GATE_REWIND: return d->rewind_option;
    }
    return false;
}

// The offset counts bytes, hence the step through char before the cast to the field's type.
int32_t &int_field(LauncherConfig *config, const Row &row) {
    return *(int32_t *)((char *)config + row.offset);
}
int32_t int_field(const LauncherConfig *config, const Row &row) {
    return *(const int32_t *)((const char *)config + row.offset);
}
char *text_field(LauncherConfig *config, const Row &row) { return (char *)config + row.offset; }
const char *text_field(const LauncherConfig *config, const Row &row) {
    return (const char *)config + row.offset;
}

// A whole decimal number without overflow.
bool whole_number(std::string_view text, int *out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Empty text and a lone sign end here.
    if (i == text.size()) return false;
    long long value = 0;
    for (; i < text.size(); i++) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        // 2147483648 may stand until the sign is applied, since -2147483648 fits an int and the
        // positive does not. Stopping here also keeps a long run of digits from overflowing value.
        if (value > 2147483648LL) return false;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL || value < -2147483648LL) return false;
    *out = (int)value;
    return true;
}

struct Word {
    const char *text;
    int value;
};

// written_form uses the value as the index into this table, so entry i must hold value i.
const Word kOutputMethods[] = {{"SDL", 0}, {"SDL-Software", 1}, {"OpenGL", 2}};
// Several spellings share a value, so order does not matter here. What written_form writes must be
// among them: 2 goes out as "0" and reads back as 2.
const Word kVsyncWords[] = {{"adaptive", 3}, {"0", 2}, {"false", 2}, {"1", 1}, {"true", 1}};
// "CRT" and "0" read as 0, which is written as "4:3" when the setting changes.
const Word kAspectWords[] = {{"4:3", 0}, {"CRT", 0},          {"0", 0}, {"8:7", 1},
                             {"SquarePixels", 1}, {"1", 1}, {"1:1", 2}, {"SquareFrame", 2},
                             {"2", 2}};

template <size_t N>
bool read_word(const Word (&words)[N], std::string_view text, int *out) {
    for (const Word &word : words)
        if (ini_equal_nocase(text, word.text)) {
            *out = word.value;
            return true;
        }
    return false;
}

// Stores one value; an unusable one leaves the field as it was.
void take_value(LauncherConfig *config, const Row &row, std::string_view value) {
    // Text is taken whole, so "#" and ";" stay part of it. One that does not fit with its
    // terminator is dropped, not cut, as half a path or device id would name something else.
    if (row.kind == KIND_TEXT) {
        if (value.size() < row.size) ini_copy(text_field(config, row), row.size, value);
        return;
    }
    // Cuts a trailing comment: "3 ; large" becomes "3". Without a mark the search gives npos and
    // substr keeps the whole value.
    value = ini_trim(value.substr(0, value.find_first_of("#;")));
    int number = 0;
    bool ok = false;
    switch (row.kind) {
    case KIND_OUTPUT_METHOD: ok = read_word(kOutputMethods, value, &number); break;
    case KIND_VSYNC: ok = read_word(kVsyncWords, value, &number); break;
    case KIND_ASPECT: ok = read_word(kAspectWords, value, &number); break;
    case KIND_BOOL:
        if (ini_equal_nocase(value, "true") || ini_equal_nocase(value, "false")) {
            number = ini_equal_nocase(value, "true");
            ok = true;
            break;
        }
        // Anything but true or false is tried as a number, where the row's range of 0 to 1 lets
        // just those two through.
        [[fallthrough]];
    // An out-of-range number is refused, not clamped: AudioFreq = 4000 is below 8000 and leaves
    // sample_rate alone.
    default: ok = whole_number(value, &number) && number >= row.min && number <= row.max;
    }
    if (ok) int_field(config, row) = number;
}

// The fallback is relative, so it is looked up in the working directory.
const char *config_file(const LauncherDescription *desc) {
    return desc->config_path && desc->config_path[0] ? desc->config_path : "config.ini";
}

// The written form of a value.
std::string written_form(const Row &row, int value) {
    // The value must be within the row's range, which hostcfg_export checks first; the table index
    // below relies on it. KIND_BOOL takes the default and is written as 0 or 1.
    switch (row.kind) {
    case KIND_OUTPUT_METHOD: return kOutputMethods[value].text;
    case KIND_VSYNC: return value == 2 ? "0" : value == 3 ? "adaptive" : "1";
    case KIND_ASPECT: return value == 0 ? "4:3" : value == 1 ? "8:7" : "1:1";
    default: return std::to_string(value);
    }
}

} // namespace

bool hostcfg_applies(const LauncherDescription *desc) {
    return desc && desc->console_name && strcasecmp(desc->console_name, "SUPER NINTENDO") == 0;
}

// Overlays the file on the settings already in config: a missing file, an odd line or an unusable
// value leaves the fields as they were. Lines apply in file order, so of two usable lines for one
// key the later wins.
void hostcfg_import(LauncherConfig *config, const LauncherDescription *desc) {
    if (!config || !hostcfg_applies(desc)) return;
    std::vector<std::string> lines;
    if (!ini_read_lines(config_file(desc), lines)) return;
    std::string section;
    for (const std::string &text : lines) {
        if (text.size() > kLongestLine) continue;
        std::string_view line = ini_trim(text);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // A header without "]" leaves the section empty, so the lines below it are skipped
            // until the next header.
            size_t close = line.find(']');
            section = close == std::string_view::npos ? std::string()
                                                      : std::string(ini_trim(line.substr(1, close - 1)));
            // The section names in kRows are far shorter, so a cut name matches none of them.
            if (section.size() > 63) section.resize(63);
            continue;
        }
        // Splits at the first "=", so a value may hold more of them.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || section.empty()) continue;
        std::string_view key = ini_trim(line.substr(0, equals));
        std::string_view value = ini_trim(line.substr(equals + 1));
        for (const Row &row : kRows) {
            if (!ini_equal_nocase(section, row.section) || !ini_equal_nocase(key, row.key) ||
                !gate_holds(row.gate, desc))
                continue;
            take_value(config, row, value);
            break;
        }
    }
}

// Writes the keys whose value differs between the two settings, leaving the lines of untouched
// ones alone. Each ini_set_key call reads and replaces the whole file, so the changes go out one
// by one, not as a unit.
void hostcfg_export(const LauncherConfig *now, const LauncherConfig *before,
                    const LauncherDescription *desc) {
    if (!now || !before || !hostcfg_applies(desc)) return;
    const char *path = config_file(desc);
    for (const Row &row : kRows) {
        if (!gate_holds(row.gate, desc)) continue;
        if (row.kind == KIND_TEXT) {
            const char *new_text = text_field(now, row), *old_text = text_field(before, row);
            size_t new_length = strnlen(new_text, row.size), old_length = strnlen(old_text, row.size);
            // A text that fills its field has no terminator, and strcmp would run past the end.
            if (new_length == row.size || old_length == row.size) continue;
            // The key writer would turn a line break into a blank and so store a different text;
            // such a value is not written at all.
            if (strcmp(new_text, old_text) == 0 || strpbrk(new_text, "\r\n")) continue;
            ini_set_key(path, row.section, row.key, new_text);
            continue;
        }
        const int value = int_field(now, row);
        // The range check also keeps written_form inside its tables.
        if (value == int_field(before, row) || value < row.min || value > row.max) continue;
        ini_set_key(path, row.section, row.key, written_form(row, value).c_str());
    }
    // The rows have written SourceP1 and SourceP2; the enable keys are derived from the same
    // field. Going from 0 to 2 writes "true", from 2 to 1 "false".
    for (int player = 0; player < 2; player++) {
        if (now->input_source[player] == before->input_source[player]) continue;
        ini_set_key(path, "GamepadMap", player ? "EnableGamepad2" : "EnableGamepad1",
                    now->input_source[player] == 2 ? "true" : "false");
    }
}
