/*
 * Reads and writes config.ini through a table that ties each plain key to a section, a value kind
 * and a byte offset in HostSettings; bindings are looked up by name instead. Reading walks the
 * text line by line, tracks the current section and stores each accepted value. Writing builds the
 * whole new text in memory from the record, merges in the lines of the present file that the host
 * does not own, and hands it to atomic_replace_file. Loading sets defaults before it reads, and
 * blocks the path of a file that exists but cannot be read, so that later saves leave it alone.
 */
#include "host/settings_file.h"

#include <errno.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "host/binding_names.h"
#include "host/settings_folder.h"
#include "platform/atomic_file.h"

namespace {

// The host's sections, in the order the file holds them.
enum SectionId : uint8_t {
    SEC_NONE, // a section the host does not own, or none yet
    SEC_DISPLAY,
    SEC_AUDIO,
    SEC_INPUT,
    SEC_LAUNCHER,
    SEC_NETPLAY,
    SEC_ZAPPER,
    SEC_FDS,
    // binding_section and section_of calculate with the ids from here to SEC_PADS_SHORTCUTS: keys
    // before pads for each owner, player 1, player 2, then shortcuts. Keep the six together and in
    // this order.
    SEC_KEYS_P1,
    SEC_PADS_P1,
    SEC_KEYS_P2,
    SEC_PADS_P2,
    SEC_KEYS_SHORTCUTS,
    SEC_PADS_SHORTCUTS,
    SEC_GAME,
    SEC_COUNT
};

// Indexed by SectionId, so both lists must change together. The empty entry is not written, as
// settings_write starts at SEC_DISPLAY.
const char *const section_headers[SEC_COUNT] = {
    "",
    "[Display]",
    "[Audio]",
    "[Input]",
    "[Launcher]",
    "[Netplay]",
    "[Zapper]",
    "[FDS]",
    "[Keyboard.Player1]",
    "[Gamepad.Player1]",
    "[Keyboard.Player2]",
    "[Gamepad.Player2]",
    "[Keyboard.Shortcuts]",
    "[Gamepad.Shortcuts]",
    "[Game]",
};

// host_comment splits this text at its line feeds, so the last line needs one too.
const char file_comment[] =
    "# Velmorant cycle-backend settings: the launcher, the in-game menu and the\n"
    "# window write this file. Keys are SDL key and controller names.\n";

// Decides how store reads a value and how write_row prints it. A new kind whose field is not four
// bytes wide needs its own case in both.
enum Kind : uint8_t {
    K_CLAMP,    // integer, clamped to low..high
    K_BOOL,     // integer, stored as 0 or 1
    K_RANGE,    // integer, refused outside low..high
    K_COLOUR,   // parse_rgb_hex
    K_FPS,      // 30, 60, 120 or 180
    K_TEXT,     // at most `high` characters
    K_LANGUAGE, // "es" 0, "en" 1
    K_ZAPPER,   // true/on, false/off or an integer; `low` is its ZAPPER_SEEN_* bit
    K_FDS,      // on/1, off/0, default/empty -1 (an int8_t)
    K_COMMENT,  // a comment line the host writes; `key` is the line
};

struct Row {
    uint8_t section, kind;
    const char *key;
    uint16_t offset; // of the field in HostSettings
    int32_t low, high;
};

// offsetof also reaches array elements such as input.source[1], which gives each player a row. The
// cast narrows to 16 bits, so offsets must stay below 65536.
#define AT(field) (uint16_t) offsetof(HostSettings, field)

// Every plain key, grouped by section in the order the file holds them.
const Row rows[] = {
    {SEC_DISPLAY, K_CLAMP, "WindowScale", AT(window_scale), 1, 8},
    {SEC_DISPLAY, K_CLAMP, "Fullscreen", AT(fullscreen), 0, 2},
    {SEC_DISPLAY, K_BOOL, "IntegerScale", AT(integer_scale), 0, 1},
    {SEC_DISPLAY, K_BOOL, "LinearFilter", AT(linear_filter), 0, 1},
    {SEC_DISPLAY, K_BOOL, "VSync", AT(vsync), 0, 1},
    {SEC_DISPLAY, K_BOOL, "HdPackEnabled", AT(hd_pack_enabled), 0, 1},
    {SEC_DISPLAY, K_TEXT, "HdPackDir", AT(hd_pack_dir), 0, SETTINGS_TEXT_CHARS - 1},
    {SEC_DISPLAY, K_BOOL, "ShowFPS", AT(show_fps), 0, 1},
    {SEC_DISPLAY, K_RANGE, "FrameMode", AT(frame_mode), 0, 4},
    {SEC_DISPLAY, K_COLOUR, "FrameColor", AT(frame_color), 0, 0},
    {SEC_DISPLAY, K_RANGE, "VisualFilter", AT(visual_filter), 0, 4},
    {SEC_DISPLAY, K_RANGE, "GridIntensity", AT(grid_intensity), 0, 100},
    {SEC_DISPLAY, K_RANGE, "ScanlineIntensity", AT(scanline_intensity), 0, 100},
    {SEC_DISPLAY, K_RANGE, "CrtIntensity", AT(crt_intensity), 0, 100},
    {SEC_DISPLAY, K_RANGE, "GameOutlines", AT(game_outlines), 0, 1},
    {SEC_DISPLAY, K_RANGE, "GameShadows", AT(game_shadows), 0, 1},
    {SEC_DISPLAY, K_RANGE, "ShadowIntensity", AT(shadow_intensity), 0, 100},
    {SEC_DISPLAY, K_COLOUR, "GameBackgroundColor", AT(game_background_color), 0, 0},
    {SEC_DISPLAY, K_FPS, "TargetFPS", AT(target_fps), 0, 0},
    // Stored, so that the launcher's choice survives a restart.
    {SEC_DISPLAY, K_RANGE, "DisplayAspect", AT(display_aspect), 0, 3},
    {SEC_AUDIO, K_BOOL, "Enabled", AT(audio_enabled), 0, 1},
    {SEC_AUDIO, K_CLAMP, "Volume", AT(volume), 0, 100},
    {SEC_AUDIO, K_BOOL, "MusicEnabled", AT(music_enabled), 0, 1},
    {SEC_AUDIO, K_CLAMP, "MusicVolume", AT(music_volume), 0, 100},
    {SEC_INPUT, K_CLAMP, "Player1Source", AT(input.source[0]), 0, 2},
    {SEC_INPUT, K_TEXT, "Player1Device", AT(input.device[0]), 0, INPUT_GUID_CHARS - 1},
    {SEC_INPUT, K_CLAMP, "Player1Deadzone", AT(input.deadzone[0]), 0, 100},
    {SEC_INPUT, K_CLAMP, "Player2Source", AT(input.source[1]), 0, 2},
    {SEC_INPUT, K_TEXT, "Player2Device", AT(input.device[1]), 0, INPUT_GUID_CHARS - 1},
    {SEC_INPUT, K_CLAMP, "Player2Deadzone", AT(input.deadzone[1]), 0, 100},
    {SEC_LAUNCHER, K_BOOL, "SkipLauncher", AT(skip_launcher), 0, 1},
    {SEC_LAUNCHER, K_LANGUAGE, "Language", AT(language), 0, 1},
    {SEC_NETPLAY, K_TEXT, "PlayerName", AT(player_name), 0, SETTINGS_NAME_CHARS - 1},
    {SEC_ZAPPER, K_ZAPPER, "Mouse", AT(zapper_mouse), ZAPPER_SEEN_MOUSE, 0},
    {SEC_ZAPPER, K_ZAPPER, "Crosshair", AT(zapper_crosshair), ZAPPER_SEEN_CROSSHAIR, 0},
    {SEC_FDS, K_COMMENT, "# on, off, or default (the game's own setting)", 0, 0, 0},
    {SEC_FDS, K_FDS, "AutoSwap", AT(fds_auto_swap), 0, 0},
    {SEC_FDS, K_FDS, "FastLoad", AT(fds_fast_load), 0, 0},
    {SEC_FDS, K_COMMENT,
     "# the FDS BIOS file, any name (checked by size and CRC); empty: the launcher asks for it", 0,
     0, 0},
    {SEC_FDS, K_TEXT, "Bios", AT(fds_bios), 0, SETTINGS_TEXT_CHARS - 1},
    {SEC_GAME, K_CLAMP, "ViewMode", AT(view_mode), 0, 2},
};

#undef AT

// The binding sections: which device, and a player (0, 1) or the shortcuts (-1).
struct BindingSection {
    bool pad;
    int player;
};

// The distance from SEC_KEYS_P1 gives both answers: odd means gamepad, and half of it is the
// owner. SEC_PADS_P2 is at distance 3, so pad is true and player is 1; SEC_KEYS_SHORTCUTS is at 4,
// whose half is past the last player and becomes -1. On false, out is left untouched.
bool binding_section(int section, BindingSection *out) {
    if (section < SEC_KEYS_P1 || section > SEC_PADS_SHORTCUTS) return false;
    const int index = section - SEC_KEYS_P1;
    out->pad = index % 2 == 1;
    out->player = index / 2 < INPUT_PLAYERS ? index / 2 : -1;
    return true;
}

int binding_count(BindingSection b) {
    return b.player < 0 ? SHORTCUTS : NES_BUTTONS;
}

const char *binding_name(BindingSection b, int index) {
    return b.player < 0 ? shortcut_name(index) : input_action_name(index);
}

// A template, so that read_key gets a writable pointer from its record and write_section a const
// one from a const record. The index must be below binding_count for the same section.
template <typename Settings>
auto binding_field(Settings *s, BindingSection b, int index)
    -> decltype(&s->input.shortcuts[0].key) {
    auto &pair = b.player < 0 ? s->input.shortcuts[index] : s->input.buttons[b.player][index];
    return b.pad ? &pair.pad : &pair.key;
}

// The binding of `key` in a binding section, or -1.
int binding_index(BindingSection b, const char *key) {
    for (int i = 0; i < binding_count(b); i++)
        if (equals_nocase(key, binding_name(b, i))) return i;
    return -1;
}

// Turns the text inside the brackets into an id. SEC_NONE makes the reader skip the section and
// the writer carry it over as foreign.
SectionId section_of(const char *name) {
    static const struct {
        const char *name;
        SectionId id;
    } plain[] = {{"Display", SEC_DISPLAY}, {"Zapper", SEC_ZAPPER},     {"Audio", SEC_AUDIO},
                 {"Input", SEC_INPUT},     {"Launcher", SEC_LAUNCHER}, {"Netplay", SEC_NETPLAY},
                 {"FDS", SEC_FDS},         {"Game", SEC_GAME}};
    for (const auto &p : plain)
        if (equals_nocase(name, p.name)) return p.id;
    // The device prefix and "Player" keep their case; "Shortcuts" need not.
    static const char *const devices[2] = {"Keyboard.", "Gamepad."};
    // d is 0 for keys and 1 for pads, and is added to the id of the keys section to reach its pads
    // neighbour.
    for (int d = 0; d < 2; d++) {
        const size_t length = strlen(devices[d]);
        if (strncmp(name, devices[d], length) != 0) continue;
        const char *rest = name + length;
        if (equals_nocase(rest, "Shortcuts")) return (SectionId)(SEC_KEYS_SHORTCUTS + d);
        // The character after the digit must be the terminator, so "Player10" is refused.
        // "Gamepad.Player2" gives SEC_KEYS_P1 + 2 * 1 + 1, which is SEC_PADS_P2.
        if (strncmp(rest, "Player", 6) == 0 && (rest[6] == '1' || rest[6] == '2') && !rest[7])
            return (SectionId)(SEC_KEYS_P1 + 2 * (rest[6] - '1') + d);
    }
    return SEC_NONE;
}

// In [Input] "Player" and the digit must be exact; the rest may be in any case.
bool key_matches(const Row &row, const char *key) {
    // Seven characters cover "Player" and the digit: "Player1SOURCE" matches, "player1Source" does
    // not. The rest is looked at only once those seven agree, so key + 7 cannot lie past the end
    // of a shorter key.
    if (row.section == SEC_INPUT)
        return strncmp(key, row.key, 7) == 0 && equals_nocase(key + 7, row.key + 7);
    return equals_nocase(key, row.key);
}

// The section is part of the match, so two sections may use the same key name. Comment rows are
// passed over because their key is a whole line and their offset belongs to no field.
const Row *find_row(int section, const char *key) {
    for (const Row &row : rows)
        if (row.section == section && row.kind != K_COMMENT && key_matches(row, key)) return &row;
    return nullptr;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A decimal integer with nothing but white space after it.
bool parse_integer(const char *text, long long *out) {
    char *end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so a leftover
    // ERANGE would refuse a good number.
    errno = 0;
    const long long value = strtoll(text, &end, 10);
    // No digits at all leaves end at text, so an empty value is refused rather than read as 0.
    if (end == text || errno == ERANGE) return false;
    while (is_space(*end)) end++;
    // Refuses "3x" and "2.5" instead of taking them as 3 and 2.
    if (*end) return false;
    *out = value;
    return true;
}

// One line of the file, without its line feed.
struct Line {
    // Points into the file's text and is not terminated; use length. A carriage return before the
    // line feed is still part of the line.
    const char *start;
    size_t length;
};

// Null text yields no lines, which lets settings_write pass the result of a missing file straight
// to keep_lines.
bool next_line(const char *text, size_t size, size_t *offset, Line *line) {
    if (!text || *offset >= size) return false;
    const char *start = text + *offset;
    const char *feed = (const char *)memchr(start, '\n', size - *offset);
    // The last line may lack its line feed. For "a\nb" the offset goes 0, 2, 3 and the next call
    // returns false; a line feed at the very end does not produce an extra empty line.
    const size_t length = feed ? (size_t)(feed - start) : size - *offset;
    *offset += length + (feed ? 1 : 0);
    *line = {start, length};
    return true;
}

enum LineKind { LINE_BLANK, LINE_COMMENT, LINE_HEADER, LINE_KEY, LINE_OTHER };

struct ParsedLine {
    LineKind kind;
    bool too_long;     // more than SETTINGS_LINE_CHARS characters: only a header is read
    SectionId section; // of a header
    // This pointer, key and value point into the buffer given to parse_line, so the next line read
    // into that buffer overwrites them.
    char *text;        // the trimmed line (comments)
    char *key, *value; // of a key line, trimmed
};

// Reads one line the way both the reader and the writer's keeping of
// foreign lines see it. `buffer` holds the pieces.
void parse_line(const Line &line, char (&buffer)[SETTINGS_LINE_CHARS + 1], ParsedLine *out) {
    *out = ParsedLine{LINE_OTHER, line.length > SETTINGS_LINE_CHARS, SEC_NONE, nullptr, nullptr,
                      nullptr};
    // A longer line is cut to fit the buffer, so its kind is judged from its beginning alone.
    const size_t length = out->too_long ? (size_t)SETTINGS_LINE_CHARS : line.length;
    memcpy(buffer, line.start, length);
    buffer[length] = 0;
    char *text = trim_spaces(buffer);
    out->text = text;
    if (!*text) {
        out->kind = LINE_BLANK;
    } else if (*text == '#' || *text == ';') {
        out->kind = LINE_COMMENT;
    } else if (*text == '[') {
        // Text after the bracket is ignored, and a missing bracket is tolerated: "[Audio" still
        // opens the audio section.
        char *close = strchr(text + 1, ']');
        if (close) *close = 0;
        out->kind = LINE_HEADER;
        out->section = section_of(text + 1);
    } else if (char *equals = strchr(text, '=')) {
        *equals = 0;
        // The split is at the first equals sign, so "Bios = a=b" has the value "a=b". Comments and
        // headers are tested earlier, which keeps "#Volume = 5" a comment.
        out->kind = LINE_KEY;
        out->key = trim_spaces(text);
        out->value = trim_spaces(equals + 1);
    }
}

// Carried through one read. The stream and the hooks may both be null; line is the number printed
// in warnings.
struct Reader {
    HostSettings *s;
    const char *path;
    FILE *warnings;
    const SettingsHooks *hooks;
    int line;
};

void warn(const Reader &r, const char *key, const char *value) {
    if (r.warnings)
        fprintf(r.warnings, "%s:%d: cannot read %s = %s (kept the default)\n", r.path, r.line, key,
                value);
}

// Numbers come back as they are, so callers reduce them to 0 or 1 themselves. read_key also uses
// this purely as a check.
bool parse_zapper_value(const char *value, long long *out) {
    if (equals_nocase(value, "true") || equals_nocase(value, "on")) {
        *out = 1;
        return true;
    }
    if (equals_nocase(value, "false") || equals_nocase(value, "off")) {
        *out = 0;
        return true;
    }
    return parse_integer(value, out);
}

// Stores one value by its row's kind; false when the value is refused.
bool store(HostSettings *s, const Row &row, const char *value) {
    // Fields are written by byte offset with no type check, so a row's kind must agree with its
    // field: one byte for K_FDS, a character array for K_TEXT, four bytes for the others. A
    // refused value leaves the record unchanged.
    char *field = (char *)s + row.offset;
    int32_t number;
    long long x = 0;
    switch (row.kind) {
    case K_CLAMP:
        if (!parse_integer(value, &x)) return false;
        // Compared as long long before narrowing, so Volume = 5000000000 becomes 100 instead of
        // wrapping to some other number.
        number = (int32_t)(x < row.low ? row.low : x > row.high ? row.high : x);
        break;
    case K_BOOL:
        if (!parse_integer(value, &x)) return false;
        // Any integer but 0 counts as 1, -1 included. Words such as "true" are refused here; only
        // K_ZAPPER takes them.
        number = x != 0;
        break;
    case K_RANGE:
        // Unlike K_CLAMP, this does not pull the value in: FrameMode = 9 is refused and the field
        // stays as it was, not 4.
        if (!parse_integer(value, &x) || x < row.low || x > row.high) return false;
        number = (int32_t)x;
        break;
    case K_FPS:
        if (!parse_integer(value, &x) || (x != 30 && x != 60 && x != 120 && x != 180)) return false;
        number = (int32_t)x;
        break;
    case K_LANGUAGE:
        if (equals_nocase(value, "es"))
            number = 0;
        else if (equals_nocase(value, "en"))
            number = 1;
        else
            return false;
        break;
    case K_COLOUR: {
        uint32_t colour;
        if (!parse_rgb_hex(value, &colour)) return false;
        memcpy(field, &colour, sizeof colour);
        return true;
    }
    case K_TEXT: {
        // A cut value would name another file or player: the whole value or none.
        const size_t length = strlen(value);
        // The row's limit leaves room for the terminator copied below: at most 63 characters go
        // into the 64 bytes of player_name.
        if (length > (size_t)row.high) return false;
        memcpy(field, value, length + 1);
        return true;
    }
    case K_ZAPPER:
        if (!parse_zapper_value(value, &x)) return false;
        number = x != 0;
        // Set only once the value has parsed, so settings_load can tell a switch the file really
        // set from one still at its default.
        s->zapper_keys_seen |= (uint32_t)row.low;
        break;
    case K_FDS: {
        int8_t option;
        if (equals_nocase(value, "on") || strcmp(value, "1") == 0)
            option = 1;
        else if (equals_nocase(value, "off") || strcmp(value, "0") == 0)
            option = 0;
        else if (equals_nocase(value, "default") || !value[0])
            option = -1;
        else
            return false;
        // Exactly one byte: a four-byte copy into fds_auto_swap would run over fds_fast_load and
        // the start of fds_bios.
        memcpy(field, &option, sizeof option);
        return true;
    }
    default: return false;
    }
    memcpy(field, &number, sizeof number);
    return true;
}

// Sends one key to the bindings, to the row table or, for an unknown [Game] key, to the title's
// hook. Other unknown keys change nothing; when the file is written, host_line lets their lines be
// kept.
void read_key(const Reader &r, int section, const char *key, const char *value) {
    BindingSection b;
    if (binding_section(section, &b)) {
        const int index = binding_index(b, key);
        if (index < 0) return;
        // Parsed into a local first, so that a refused name leaves the present binding alone.
        int32_t code = 0;
        if (!(b.pad ? parse_pad_input(value, &code) : parse_key_name(value, &code))) {
            warn(r, key, value);
            return;
        }
        *binding_field(r.s, b, index) = code;
        return;
    }
    if (section == SEC_ZAPPER) {
        // The value is looked at first, so that even an unknown key with an
        // unusable value is reported.
        long long ignored;
        if (!parse_zapper_value(value, &ignored)) {
            warn(r, key, value);
            return;
        }
    }
    const Row *row = find_row(section, key);
    if (!row) {
        if (section == SEC_GAME && r.hooks && r.hooks->game_key)
            r.hooks->game_key(r.hooks->user, key, value);
        return;
    }
    if (!store(r.s, *row, value)) warn(r, key, value);
}

void read_text(Reader &r, const char *text, size_t size) {
    char buffer[SETTINGS_LINE_CHARS + 1];
    int section = SEC_NONE;
    size_t offset = 0;
    Line line;
    while (next_line(text, size, &offset, &line)) {
        // Counted for every line, skipped ones included, so that warnings show the number an
        // editor would.
        r.line++;
        ParsedLine parsed;
        parse_line(line, buffer, &parsed);
        // Tested before the length: ignoring an overlong header would put the keys below it into
        // the previous section.
        if (parsed.kind == LINE_HEADER) {
            section = parsed.section;
        } else if (section != SEC_NONE && parsed.too_long && parsed.kind != LINE_COMMENT &&
                   parsed.kind != LINE_BLANK) {
            // Nothing is taken from a line that cannot be read whole.
            if (r.warnings)
                fprintf(r.warnings, "%s:%d: line longer than %d characters (skipped)\n", r.path,
                        r.line, SETTINGS_LINE_CHARS);
        } else if (section != SEC_NONE && parsed.kind == LINE_KEY) {
            read_key(r, section, parsed.key, parsed.value);
        }
    }
}

// The whole file, at most SETTINGS_FILE_BYTES. False with errno set.
bool read_whole_file(const char *path, char **out, size_t *size) {
    *out = nullptr;
    *size = 0;
    FILE *file = fopen(path, "rb");
    if (!file) return false;
    size_t capacity = 0, length = 0;
    char *bytes = nullptr;
    bool ok = true;
    for (;;) {
        if (length == capacity) {
            // Gives up early on a huge file. The exact limit is tested after the loop, because
            // doubling can take the capacity past SETTINGS_FILE_BYTES while the length is still
            // within it.
            if (capacity > SETTINGS_FILE_BYTES) {
                ok = false;
                errno = EFBIG;
                break;
            }
            capacity = capacity ? capacity * 2 : 4096;
            // Kept in its own variable, since a failed realloc leaves the old block allocated and
            // bytes must still point to it for the free below.
            char *grown = (char *)realloc(bytes, capacity + 1);
            if (!grown) {
                ok = false;
                errno = ENOMEM;
                break;
            }
            bytes = grown;
        }
        const size_t got = fread(bytes + length, 1, capacity - length, file);
        length += got;
        // Zero means either the end of the file or a read error; ferror tells them apart after the
        // loop.
        if (got == 0) break;
    }
    if (ok && ferror(file)) {
        ok = false;
        if (!errno) errno = EIO;
    }
    if (ok && length > SETTINGS_FILE_BYTES) {
        ok = false;
        errno = EFBIG;
    }
    // fclose and free may change errno, and the callers branch on it: EFBIG for the warning,
    // ENOENT for a file that does not exist yet.
    const int saved = errno;
    fclose(file);
    if (!ok) {
        free(bytes);
        errno = saved;
        return false;
    }
    *out = bytes;
    *size = length;
    // The caller now owns the buffer and must free it. An empty file also succeeds, with size 0.
    return true;
}

// The host's own comment lines of a section (dropped when found, since the
// host writes them again).
bool host_comment(int section, const char *text) {
    // Only an exact match counts as the host's own; a comment the player has edited is kept, and
    // the host's wording is written beside it.
    for (const Row &row : rows)
        if (row.section == section && row.kind == K_COMMENT && strcmp(row.key, text) == 0)
            return true;
    if (section != SEC_NONE) return false;
    // Before the first header: the file's own two comment lines.
    const char *p = file_comment;
    while (*p) {
        const char *end = strchr(p, '\n');
        // The lengths must agree as well, so a longer line that merely begins like the host's is
        // not dropped.
        if ((size_t)(end - p) == strlen(text) && strncmp(p, text, (size_t)(end - p)) == 0)
            return true;
        p = end + 1;
    }
    return false;
}

// Whether a line of the host's section `section` in the present file is the
// host's to write again (and so not to keep).
bool host_line(int section, const ParsedLine &line, bool title_owns_game) {
    // With both hooks the title receives the unknown keys and writes its own back, so no old line
    // of [Game] is carried over, comments included.
    if (section == SEC_GAME && title_owns_game) return true;
    switch (line.kind) {
    case LINE_BLANK: return true;
    case LINE_COMMENT: return host_comment(section, line.text);
    case LINE_KEY: {
        BindingSection b;
        if (binding_section(section, &b)) return binding_index(b, line.key) >= 0;
        // A known key has already been written with the record's value. If its old line were kept,
        // it would come after the new one and win at the next read.
        return find_row(section, line.key) != nullptr;
    }
    // A line that has no equals sign and is no comment or header is not understood, so it is kept.
    default: return false;
    }
}

// Copies the original bytes rather than the parsed buffer, so overlong lines survive whole. The
// line feed is added even where the file's last line had none.
void put_line(FILE *out, const Line &line) {
    fwrite(line.start, 1, line.length, out);
    fputc('\n', out);
}

// Copies the lines of the present file that the host keeps: those of
// section `want` (SEC_NONE: the lines before the first header) it does not
// write itself, or with `foreign`, every section the host does not own,
// headers included.
void keep_lines(FILE *out, const char *text, size_t size, int want, bool foreign,
                bool title_owns_game) {
    char buffer[SETTINGS_LINE_CHARS + 1];
    int section = SEC_NONE;
    // SEC_NONE stands both for the top of the file and for a foreign section; this flag tells the
    // two apart.
    bool before_first_header = true;
    size_t offset = 0;
    Line line;
    while (next_line(text, size, &offset, &line)) {
        ParsedLine parsed;
        parse_line(line, buffer, &parsed);
        if (parsed.kind == LINE_HEADER) {
            section = parsed.section;
            before_first_header = false;
            // Headers of host sections are left out because settings_write prints them itself. If
            // the file holds a section twice, the kept lines of both end up under one header.
            if (foreign && section == SEC_NONE) put_line(out, line);
            continue;
        }
        // Foreign sections are copied unfiltered, blank lines and comments included, in the order
        // they had.
        if (foreign) {
            if (section == SEC_NONE && !before_first_header) put_line(out, line);
        } else if (section == want && (want != SEC_NONE || before_first_header) &&
                   !host_line(section, parsed, title_owns_game)) {
            put_line(out, line);
        }
    }
}

void write_text_value(FILE *out, const char *key, const char *field, int32_t max_chars,
                      const char *path) {
    // Stops at max_chars even if no terminator is found, and the same length then limits the
    // print.
    const int length = (int)strnlen(field, (size_t)max_chars);
    if (memchr(field, '\n', (size_t)length) || memchr(field, '\r', (size_t)length)) {
        // A line break would start a line of its own, read as another key.
        fprintf(stderr, "%s: the value of %s holds a line break; it is written empty\n", path, key);
        fprintf(out, "%s = \n", key);
        return;
    }
    fprintf(out, "%s = %.*s\n", key, length, field);
}

void write_row(FILE *out, const HostSettings *s, const Row &row, const char *path) {
    const char *field = (const char *)s + row.offset;
    int32_t number = 0;
    // These three kinds have no four-byte number behind them; a comment row's offset of 0 would
    // fetch window_scale.
    if (row.kind != K_TEXT && row.kind != K_FDS && row.kind != K_COMMENT)
        memcpy(&number, field, sizeof number);
    switch (row.kind) {
    case K_COMMENT: fprintf(out, "%s\n", row.key); break;
    case K_TEXT: write_text_value(out, row.key, field, row.high, path); break;
    // The mask and the zero padding give exactly six digits, which parse_rgb_hex insists on:
    // 0xFFB02B is written as #FFB02B and 0x1F as #00001F.
    case K_COLOUR: fprintf(out, "%s = #%06X\n", row.key, (unsigned)number & 0xFFFFFFu); break;
    case K_LANGUAGE: fprintf(out, "%s = %s\n", row.key, number == 1 ? "en" : "es"); break;
    case K_FDS: {
        const int8_t option = *(const int8_t *)field;
        // Any value but 0 and 1 is written as "default", which store reads back as -1.
        fprintf(out, "%s = %s\n", row.key, option == 1 ? "on" : option == 0 ? "off" : "default");
        break;
    }
    // Zapper switches are printed here as 0 or 1, never as words; parse_zapper_value accepts both
    // forms.
    default: fprintf(out, "%s = %d\n", row.key, (int)number); break;
    }
}

void write_section(FILE *out, const HostSettings *s, int section, const char *path) {
    BindingSection b;
    // Every binding of the section is written, each code turned into a name by the formatter for
    // its device. The other sections follow the order of the row table.
    if (binding_section(section, &b)) {
        for (int i = 0; i < binding_count(b); i++) {
            char name[256];
            const int32_t code = *binding_field(s, b, i);
            if (b.pad)
                format_pad_input(code, name, sizeof name);
            else
                format_key_name(code, name, sizeof name);
            fprintf(out, "%s = %s\n", binding_name(b, i), name);
        }
        return;
    }
    for (const Row &row : rows)
        if (row.section == section) write_row(out, s, row, path);
}

// The one path whose file could not be read this run, so is not written.
char blocked_path[SETTINGS_PATH_CAPACITY];

bool is_blocked(const char *path) {
    // An empty blocked_path means that nothing is blocked. The comparison covers only as many
    // characters as the buffer can store, so a path that was cut when stored still matches.
    return blocked_path[0] && strncmp(path, blocked_path, sizeof blocked_path - 1) == 0;
}

} // namespace

bool parse_rgb_hex(const char *text, uint32_t *colour) {
    if (*text == '#') text++;
    uint32_t value = 0;
    for (int i = 0; i < 6; i++) {
        // A text that is too short fails here on its terminator, which is no digit, so the loop
        // does not read past the end.
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value << 4 | (uint32_t)digit;
    }
    // Anything after the sixth digit refuses the whole text, and colour is written only on
    // success.
    if (text[6]) return false;
    *colour = value;
    return true;
}

// Lays the file over the record as it stands, so the caller sets the defaults first. A refused
// value gives a warning but not a false result; false means the file was not read at all, with
// errno telling why.
bool settings_read(HostSettings *settings, const char *path, FILE *warnings,
                   const SettingsHooks *hooks) {
    if (!settings || !path || !path[0]) {
        errno = ENOENT;
        return false;
    }
    char *text;
    size_t size;
    if (!read_whole_file(path, &text, &size)) {
        if (errno == EFBIG && warnings)
            fprintf(warnings, "%s: larger than %d bytes; not read\n", path, SETTINGS_FILE_BYTES);
        return false;
    }
    Reader reader = {settings, path, warnings, hooks, 0};
    read_text(reader, text, size);
    free(text);
    return true;
}

bool settings_write(const HostSettings *settings, const char *path, const SettingsHooks *hooks) {
    if (!settings || !path || !path[0]) {
        errno = EINVAL;
        return false;
    }
    if (is_blocked(path)) {
        errno = EPERM;
        return false;
    }
    // The file as it is now: the launcher may have changed its sections
    // since the host read it.
    char *present = nullptr;
    size_t present_size = 0;
    // Only a missing file may count as empty. After any other failure the lines to keep are
    // unknown, and writing would lose them.
    if (!read_whole_file(path, &present, &present_size) && errno != ENOENT) return false;

    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out) {
        free(present);
        errno = ENOMEM;
        return false;
    }
    // Both hooks are needed: a title that only reads its keys, or only writes them, does not take
    // the old lines over, so they are kept.
    const bool title_owns_game = hooks && hooks->game_key && hooks->write;
    fputs(file_comment, out);
    keep_lines(out, present, present_size, SEC_NONE, false, title_owns_game);
    for (int section = SEC_DISPLAY; section < SEC_COUNT; section++) {
        fprintf(out, "%s\n", section_headers[section]);
        write_section(out, settings, section, path);
        if (section == SEC_GAME && hooks && hooks->write) {
            hooks->write(hooks->user, out);
            // The memory stream brings text and size up to date only on a flush or close, so the
            // flush must come before the last byte is examined. Without a final line feed, the
            // next line written would join the title's last one.
            if (fflush(out) == 0 && size > 0 && text[size - 1] != '\n') fputc('\n', out);
        }
        keep_lines(out, present, present_size, section, false, title_owns_game);
    }
    // Foreign sections go last, after [Game], wherever they stood before.
    keep_lines(out, present, present_size, SEC_NONE, true, title_owns_game);
    free(present);
    bool ok = !ferror(out);
    // fclose stands first so that it runs even after an error: it releases the stream and settles
    // text and size for the last time. ferror has to be asked before it.
    ok = fclose(out) == 0 && ok;
    if (!ok) {
        free(text);
        errno = ENOMEM;
        return false;
    }
    ok = atomic_replace_file(path, text, size);
    // free may change errno, and the caller should see the error of the replacement.
    const int saved = errno;
    free(text);
    errno = saved;
    return ok;
}

SettingsLoadResult settings_load(HostSettings *settings, const char *path,
                                 const SettingsHooks *hooks) {
    settings_defaults(settings);
    const bool read = settings_read(settings, path, stderr, hooks);
    // Saved at once, because reading keybinds.ini below may change errno and the outcome further
    // down depends on it.
    const int error = read ? 0 : errno;

    // The legacy keybinds.ini still names the Zapper switches when
    // config.ini does not.
    char keybinds[SETTINGS_PATH_CAPACITY];
    // Static, as the record is large for the stack, so two threads must not load at the same time.
    // It is reset on each call, or switches seen in an earlier load would still count.
    static HostSettings scratch;
    settings_defaults(&scratch);
    // With neither stream nor hooks, bad values in the old file go unreported and its [Game] keys
    // do not reach the title.
    if (settings_file_path("keybinds.ini", keybinds, sizeof keybinds) &&
        settings_read(&scratch, keybinds, nullptr, nullptr)) {
        // Leaves the switches that keybinds.ini names and config.ini does not. If the old file set
        // both (3) and config.ini only the mouse (1), 3 & ~1 is 2, and only the crosshair is taken
        // over.
        const uint32_t from_file = scratch.zapper_keys_seen & ~settings->zapper_keys_seen;
        if (from_file & ZAPPER_SEEN_MOUSE) settings->zapper_mouse = scratch.zapper_mouse;
        if (from_file & ZAPPER_SEEN_CROSSHAIR)
            settings->zapper_crosshair = scratch.zapper_crosshair;
    }

    if (!path || !path[0]) return SETTINGS_DEFAULTS;
    if (read || error == ENOENT) {
        // The file can be read again or is gone, so nothing is left to protect. This must come
        // before settings_save, which refuses a blocked path.
        if (is_blocked(path)) blocked_path[0] = 0;
        if (read) return SETTINGS_LOADED;
        // A missing file is created right away, with the defaults and any switches taken from
        // keybinds.ini.
        return settings_save(settings, path, hooks) ? SETTINGS_CREATED : SETTINGS_DEFAULTS;
    }
    // Writing now would replace settings the player has (and the launcher's
    // sections) with defaults.
    snprintf(blocked_path, sizeof blocked_path, "%s", path);
    fprintf(stderr, "cannot read the settings file %s: %s; it is left as it is for this run\n",
            path, strerror(error));
    return SETTINGS_UNREADABLE;
}

// A blocked path fails without a message, since settings_load has already reported it. On a failed
// write the record in memory stays as it is.
bool settings_save(const HostSettings *settings, const char *path, const SettingsHooks *hooks) {
    if (!path || !path[0] || is_blocked(path)) return false;
    if (settings_write(settings, path, hooks)) return true;
    fprintf(stderr, "cannot write the settings file %s\n", path);
    return false;
}
