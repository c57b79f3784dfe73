/*
 * Turns the command line into a RunOptions record, driven by one table that also produces the
 * usage text. The parser looks up each argument in the table, and the row's kind decides whether a
 * value is stored directly through a field offset, handed to the window code or checked by the
 * row's own function. An argument without a usable row may be the ROM path or an option of the
 * game extension. The defaults must be filled in before parsing, because the parser reads the ROM
 * field and appends to lists whose counts start at zero. A refused option ends the parse with a
 * message on stderr.
 */
#include "host/run_options.h"

#include <ctype.h>
#include <limits.h>
#include <stddef.h>
#include <string.h>
#include <strings.h>

#include "console/fds_hle.h"
#include "console/fds_image.h"
#include "console/machine.h"
#include "host/game_extension.h"
#include "host/number_text.h"
#include "host/window_options.h"

namespace {

// The kind fixes the C++ type through which apply_row writes the field, so a row must name a
// member of exactly that type.
enum OptionKind : uint8_t {
    OPT_FLAG,   // bool field set
    OPT_PATH,   // const char * field = the value
    OPT_LONG,   // long field = the number
    OPT_ULONG,  // unsigned long field = the number
    OPT_CHOICE, // int field = the value of the word
    OPT_RANGE,  // two long fields = FIRST:LAST
    OPT_WINDOW, // handed to the window's option setter
    OPT_CUSTOM, // the row's own function
};

// Flags are bits tested after a row has been applied successfully; a row with 0 leaves the choice
// between window and headless run alone.
enum OptionFlags : uint8_t {
    OPT_HEADLESS = 1, // the option makes the run headless
};

// One accepted word and the number stored for it. A list ends with a null word, which is where the
// search in apply_row stops.
struct Choice {
    const char *word;
    int value;
};

// Declared ahead because the function type refers to the row and the row in turn holds a pointer
// of that function type.
struct OptionRow;
typedef bool (*OptionApply)(RunOptions *options, const OptionRow &row, char **values);

// One option as data. Members that a kind does not use are 0 or null, so the kind must be looked
// at before field, choices, refusal or apply is used.
struct OptionRow {
    const char *name;
    OptionKind kind;
    // The parser requires this many arguments after the name and skips them afterwards, so it must
    // agree with the number of values the kind or function reads.
    uint8_t values; // arguments taken: 0, 1 or 2
    uint8_t flags;
    size_t field;
    size_t field2; // OPT_RANGE: the last frame
    const Choice *choices;
    const char *refusal; // OPT_CHOICE and OPT_CUSTOM: the message for a bad value
    OptionApply apply;
    const char *value_name; // for the usage text
    const char *help;
};

// A byte offset instead of a member pointer lets fields of different types share one size_t column
// in the table.
#define FIELD(name) offsetof(RunOptions, name)

// The offset carries no type, so nothing checks T against the member: a long row pointing at an
// int member would overwrite its neighbour where long is the larger type.
template <typename T>
T &field_at(RunOptions *options, size_t offset) {
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(options) + offset);
}

// Returns false so that a caller can report the problem and fail in a single return statement.
bool refuse_number(const OptionRow &row, const char *value) {
    fprintf(stderr, "%s: '%s' is not a number\n", row.name, value);
    return false;
}

// ---- the options with checks of their own ---------------------------------

// A number of the option within [low, high]; refused with its own line
// otherwise, so that nothing later computes with a value out of its range.
bool number_in_range(const OptionRow &row, const char *text, long low, long high, long *out) {
    // The number is held in a local until both bounds are checked, so a refusal leaves the
    // caller's field as it was.
    long value;
    if (!parse_decimal_long(text, &value)) return refuse_number(row, text);
    if (value < low || value > high) {
        // LONG_MAX as the upper bound stands for no limit, so the message names only the lower
        // one: -5 for --frames is reported as below 0.
        if (high == LONG_MAX)
            fprintf(stderr, "%s: %s is below %ld\n", row.name, text, low);
        else
            fprintf(stderr, "%s: %s is outside %ld..%ld\n", row.name, text, low, high);
        return false;
    }
    *out = value;
    return true;
}

bool apply_frames(RunOptions *o, const OptionRow &row, char **values) {
    if (!number_in_range(row, values[0], 0, LONG_MAX, &o->frames)) return false;
    // Set only for an explicit count, which tells a typed 600 apart from the default of 600.
    o->frames_given = true;
    return true;
}

bool apply_extra_scanlines(RunOptions *o, const OptionRow &row, char **values) {
    long count;
    // Only the upper bound is tested here; 262 is accepted and 263 refused. The field keeps its
    // default of -1 when the option is not given, so 0 remains a real request.
    if (!parse_digits(values[0], &count, nullptr) || count > 262) {
        fputs(row.refusal, stderr);
        return false;
    }
    o->extra_scanlines = count;
    return true;
}

bool apply_scale(RunOptions *o, const OptionRow &row, char **values) {
    long scale;
    // 0 is a legal value as well: it leaves the window scale to the configuration file.
    if (!parse_decimal_long(values[0], &scale) || scale < 0 || scale > 8) {
        fputs(row.refusal, stderr);
        return false;
    }
    o->scale = scale;
    return true;
}

bool apply_zapper_port(RunOptions *o, const OptionRow &row, char **values) {
    const char *v = values[0];
    // The order of the tests matters for an empty value: its terminator is below '0', so v[1] is
    // not read. The last test refuses longer text such as 12.
    if (v[0] < '0' || v[0] > '2' || v[1] != 0) {
        fputs(row.refusal, stderr);
        return false;
    }
    o->zapper_port = v[0] - '0';
    return true;
}

// Serves both --input and --window-input, which therefore share one field, and the later of the
// two on the command line wins. They differ only in the headless flag of their rows.
bool apply_input(RunOptions *o, const OptionRow &, char **values) {
    o->input_script = values[0];
    return true;
}

// Far more pages and rows than a test ROM's tables hold; the runner then
// names what the ROM lacks.
const long SPAM_INDEX_MAX = 9999;

bool apply_spam(RunOptions *o, const OptionRow &row, char **values) {
    if (!number_in_range(row, values[0], 0, SPAM_INDEX_MAX, &o->spam_page) ||
        !number_in_range(row, values[1], 0, SPAM_INDEX_MAX, &o->spam_row))
        return false;
    // The runner is switched on only after both numbers have passed. The page may already be
    // stored when the row is refused, but the whole parse fails then.
    o->spam = true;
    return true;
}

bool apply_spam_seed(RunOptions *o, const OptionRow &row, char **values) {
    long seed;
    // The seed is read as a signed number first, so -1 is refused as out of range instead of
    // wrapping to a huge value in the unsigned field.
    if (!number_in_range(row, values[0], 0, 0xFFFFFFFFL, &seed)) return false;
    o->spam_seed = (unsigned long)seed;
    return true;
}

bool apply_save_state(RunOptions *o, const OptionRow &row, char **values) {
    const char *end = nullptr;
    long frame;
    // For 120:a.sav the frame is 120, end points at the colon and the path starts just after it.
    // Only the first colon separates, so the path may contain more of them; an empty path is
    // refused. The failed-parse test comes first because end may still be null then.
    if (!parse_digits(values[0], &frame, &end) || *end != ':' || end[1] == 0) {
        fputs(row.refusal, stderr);
        return false;
    }
    // The list has a fixed size, so the count is tested before the entry is written. Entries stay
    // in command-line order.
    if (o->save_state_count >= RUN_SAVE_STATE_CAPACITY) {
        fprintf(stderr, "--save-state: at most %d states per run\n", RUN_SAVE_STATE_CAPACITY);
        return false;
    }
    o->save_states[o->save_state_count++] = {frame, end + 1};
    return true;
}

bool apply_present_size(RunOptions *o, const OptionRow &row, char **values) {
    const char *end = nullptr;
    long width, height;
    // 1920x1080 gives 1920 and 1080, with x in either case. The second number is parsed only after
    // the separator was found, and a zero on either side is refused, so neither field is set
    // unless both sizes are positive.
    if (!parse_digits(values[0], &width, &end) || (*end != 'x' && *end != 'X') ||
        !parse_digits(end + 1, &height, nullptr) || width <= 0 || height <= 0) {
        fputs(row.refusal, stderr);
        return false;
    }
    o->present_width = width;
    o->present_height = height;
    return true;
}

bool apply_fds_boot_disk(RunOptions *o, const OptionRow &row, char **values) {
    const int side = disk_side_parse(values[0]);
    // The word none is tested before the parsed side and is stored as -1. That differs from the
    // default of -2, which means that the option was not given.
    if (strcasecmp(values[0], "none") == 0) {
        o->fds_boot_side = -1;
    } else if (side >= 0) {
        o->fds_boot_side = side;
    } else {
        fputs(row.refusal, stderr);
        return false;
    }
    return true;
}

bool apply_fds_event(RunOptions *o, const OptionRow &row, char **values) {
    const char *end = nullptr;
    long frame;
    FdsEventRequest event = {};
    // The frame must fit in 31 bits, and the text after the colon becomes the action. When any
    // part fails, the shared refusal below is printed and the local event is dropped.
    bool ok = parse_digits(values[0], &frame, &end) && *end == ':' && frame <= 0x7FFFFFFFL;
    if (ok) {
        // At most 63 characters of the action are kept and read.
        snprintf(event.text, sizeof event.text, "%s", end + 1);
        event.frame = frame;
        // Stays -1 when no side is named, which is allowed for insert alone.
        event.side = -1;
        char *argument = strchr(event.text, '=');
        // Cuts the text at the equals sign so that the action word can be compared by itself;
        // argument then points at the side, or is null when there was no equals sign.
        if (argument) *argument++ = 0;
        if (strcmp(event.text, "eject") == 0) {
            event.action = FDS_EVENT_EJECT;
            // The three actions differ in their argument: eject must have none, insert may have
            // one and select needs one. Where a side is given it must also parse to 0 or more.
            ok = !argument;
        } else if (strcmp(event.text, "insert") == 0) {
            event.action = FDS_EVENT_INSERT;
            ok = !argument || (event.side = disk_side_parse(argument)) >= 0;
        } else if (strcmp(event.text, "select") == 0) {
            event.action = FDS_EVENT_SELECT;
            ok = argument && (event.side = disk_side_parse(argument)) >= 0;
        } else {
            ok = false;
        }
        // Puts the equals sign back, so the stored text reads insert=SIDE again and not just
        // insert.
        if (argument) argument[-1] = '=';
    }
    if (!ok) {
        fputs(row.refusal, stderr);
        return false;
    }
    if (o->fds_event_count >= RUN_FDS_EVENT_CAPACITY) {
        fprintf(stderr, "--fds-event: at most %d disk events per run\n", RUN_FDS_EVENT_CAPACITY);
        return false;
    }
    o->fds_events[o->fds_event_count++] = event;
    return true;
}

bool apply_fds_hle(RunOptions *o, const OptionRow &row, char **values) {
    int8_t words[2];
    const char *bad = nullptr;
    // Parsed here only to find a bad word early; the resulting array is dropped and the text
    // itself is stored for later use.
    if (!fds_hle_words(values[0], words, &bad)) {
        // This refusal is a format and not plain text: it must contain exactly one %s, which
        // receives the position where parsing stopped.
        fprintf(stderr, row.refusal, bad);
        return false;
    }
    o->fds_hle = values[0];
    return true;
}

// ---- the table ------------------------------------------------------------

const Choice region_words[] = {{"ntsc", 0}, {"pal", 1}, {nullptr, 0}};
// The word default stores 0, which is distinct from the -1 of run_options_defaults for an option
// that was not given.
const Choice console_words[] = {{"nes", 1}, {"famicom", 2}, {"default", 0}, {nullptr, 0}};
const Choice ram_init_words[] = {{"zeros", RAM_INIT_ZEROS},
                                 {"ones", RAM_INIT_ONES},
                                 {"pattern", RAM_INIT_PATTERN},
                                 {nullptr, 0}};
const Choice frame_log_at_words[] = {{"vblank", 0}, {"mesen", 1}, {nullptr, 0}};
const Choice fds_profile_words[] = {{"mesen", 0}, {"mesen2", 1}, {"hardware", 2}, {nullptr, 0}};
const Choice fds_crc_words[] = {{"computed", 0}, {"mesen", 1}, {nullptr, 0}};
const Choice fds_write_at_words[] = {{"head", 0}, {"mesen", 1}, {nullptr, 0}};

// A short name that keeps the flags column of the table narrow.
constexpr uint8_t H = OPT_HEADLESS;

// clang-format off
const OptionRow option_rows[] = {
    // Run control.
    {"--headless", OPT_FLAG, 0, H, FIELD(headless), 0, nullptr, nullptr, nullptr, nullptr, "run without a window"},
    {"--frames", OPT_CUSTOM, 1, H, 0, 0, nullptr, nullptr, apply_frames, "N", "frames of a headless run (600)"},
    {"--interp-only", OPT_FLAG, 0, 0, FIELD(interp_only), 0, nullptr, nullptr, nullptr, nullptr, "run all code on the interpreter"},
    {"--region", OPT_CHOICE, 1, 0, FIELD(region), 0, region_words, "--region: ntsc or pal\n", nullptr, "ntsc|pal", "console region (the game's own: ntsc)"},
    {"--console", OPT_CHOICE, 1, 0, FIELD(console_stage), 0, console_words, "--console: nes, famicom or default\n", nullptr, "nes|famicom|default", "audio output stage"},
    {"--align", OPT_LONG, 1, 0, FIELD(align), 0, nullptr, nullptr, nullptr, "N", "CPU/picture alignment at power-on: 0..3 NTSC, 0..4 PAL"},
    {"--ram-init", OPT_CHOICE, 1, 0, FIELD(ram_init), 0, ram_init_words, "--ram-init: zeros, ones or pattern\n", nullptr, "zeros|ones|pattern", "power-on RAM contents (pattern)"},
    {"--extra-scanlines", OPT_CUSTOM, 1, 0, 0, 0, nullptr, "--extra-scanlines: 0..262\n", apply_extra_scanlines, "N", "idle scanlines after line 240 (MMC1 and MMC3 boards)"},
    {"--scale", OPT_CUSTOM, 1, 0, 0, 0, nullptr, "--scale: 0 or 1..8\n", apply_scale, "N", "window scale 1..8 (0: WindowScale of config.ini)"},
    {"--realtime", OPT_FLAG, 0, H, FIELD(realtime), 0, nullptr, nullptr, nullptr, nullptr, "pace a headless run to the console's frame rate"},
    {"--mods-root", OPT_PATH, 1, 0, FIELD(mods_root), 0, nullptr, nullptr, nullptr, "DIR", "folder of mods"},
    // Media, saves and devices.
    {"--save-file", OPT_PATH, 1, 0, FIELD(save_file), 0, nullptr, nullptr, nullptr, "FILE", "battery save of the cartridge"},
    {"--datach-save-file", OPT_PATH, 1, 0, FIELD(datach_save_file), 0, nullptr, nullptr, nullptr, "FILE", "Datach EEPROM save"},
    {"--no-save", OPT_FLAG, 0, 0, FIELD(no_save), 0, nullptr, nullptr, nullptr, nullptr, "read and write no save file"},
    {"--barcode", OPT_PATH, 1, H, FIELD(barcode), 0, nullptr, nullptr, nullptr, "DIGITS", "Datach barcode"},
    {"--barcode-frame", OPT_LONG, 1, 0, FIELD(barcode_frame), 0, nullptr, nullptr, nullptr, "N", "frame of the barcode (0)"},
    {"--barcode-module-cycles", OPT_ULONG, 1, 0, FIELD(barcode_module_cycles), 0, nullptr, nullptr, nullptr, "N", "CPU cycles per barcode module (1000)"},
    {"--zapper-port", OPT_CUSTOM, 1, 0, 0, 0, nullptr, "--zapper-port: 0, 1 or 2\n", apply_zapper_port, "0|1|2", "Zapper port"},
    {"--zapper-input", OPT_PATH, 1, H, FIELD(zapper_input), 0, nullptr, nullptr, nullptr, "FILE", "Zapper schedule: FRAME X Y TRIGGER lines"},
    {"--input", OPT_CUSTOM, 1, H, 0, 0, nullptr, nullptr, apply_input, "FILE", "input script: FRAME [P:]BUTTONS lines"},
    {"--window-input", OPT_CUSTOM, 1, 0, 0, 0, nullptr, nullptr, apply_input, "FILE", "input script played in the window"},
    {"--spam", OPT_CUSTOM, 2, H, 0, 0, nullptr, nullptr, apply_spam, "PAGE ROW", "AccuracyCoin spam runner"},
    {"--spam-seed", OPT_CUSTOM, 1, 0, 0, 0, nullptr, nullptr, apply_spam_seed, "N", "seed of the spam runner (1)"},
    {"--spam-no-dpad", OPT_FLAG, 0, 0, FIELD(spam_no_dpad), 0, nullptr, nullptr, nullptr, nullptr, "the spam runner presses A only"},
    {"--acccoin", OPT_FLAG, 0, H, FIELD(acccoin), 0, nullptr, nullptr, nullptr, nullptr, "AccuracyCoin report mode"},
    // Traces, dumps and outputs.
    {"--hash-out", OPT_PATH, 1, H, FIELD(hash_out), 0, nullptr, nullptr, nullptr, "FILE", "per-frame hash lines"},
    {"--trace-frame", OPT_LONG, 1, H, FIELD(trace_frame), 0, nullptr, nullptr, nullptr, "N", "frame of the instruction trace"},
    {"--trace-out", OPT_PATH, 1, H, FIELD(trace_out), 0, nullptr, nullptr, nullptr, "FILE", "instruction trace"},
    {"--state-frame", OPT_LONG, 1, H, FIELD(state_frame), 0, nullptr, nullptr, nullptr, "N", "frame of the state dump"},
    {"--state-out", OPT_PATH, 1, H, FIELD(state_out), 0, nullptr, nullptr, nullptr, "FILE", "text state dump"},
    {"--mem-frame", OPT_LONG, 1, H, FIELD(mem_frame), 0, nullptr, nullptr, nullptr, "N", "frame of the memory dump"},
    {"--mem-out", OPT_PATH, 1, H, FIELD(mem_out), 0, nullptr, nullptr, nullptr, "FILE", "memory dump"},
    {"--screenshot", OPT_PATH, 1, H, FIELD(screenshot), 0, nullptr, nullptr, nullptr, "FILE", "PNG of the last frame"},
    {"--shot-every", OPT_LONG, 1, H, FIELD(shot_every), 0, nullptr, nullptr, nullptr, "N", "also a numbered PNG every N frames"},
    {"--wav-out", OPT_PATH, 1, H, FIELD(wav_out), 0, nullptr, nullptr, nullptr, "FILE", "WAV of the run's sound"},
    {"--frame-log", OPT_PATH, 1, H, FIELD(frame_log), 0, nullptr, nullptr, nullptr, "FILE", "binary frame log"},
    {"--frame-log-at", OPT_CHOICE, 1, H, FIELD(frame_log_at), 0, frame_log_at_words, "--frame-log-at: vblank or mesen\n", nullptr, "vblank|mesen", "when frame-log records are taken"},
    {"--frame-log-frames", OPT_RANGE, 1, H, FIELD(frame_log_first), FIELD(frame_log_last), nullptr, nullptr, nullptr, "A:B", "frames of the frame log"},
    {"--ring-out", OPT_PATH, 1, H, FIELD(ring_out), 0, nullptr, nullptr, nullptr, "FILE", "event-ring dump at the end"},
    {"--ring-frames", OPT_RANGE, 1, H, FIELD(ring_first), FIELD(ring_last), nullptr, nullptr, nullptr, "A:B", "frames of the ring dump"},
    {"--miss-log", OPT_PATH, 1, H, FIELD(miss_log), 0, nullptr, nullptr, nullptr, "FILE", "merged interpreter miss log"},
    {"--capture-log", OPT_PATH, 1, H, FIELD(capture_log), 0, nullptr, nullptr, nullptr, "FILE", "capture log of RAM code"},
    {"--ram-view-list", OPT_PATH, 1, H, FIELD(ram_view_list), 0, nullptr, nullptr, nullptr, "FILE", "RAM view list"},
    {"--save-state", OPT_CUSTOM, 1, H, 0, 0, nullptr, "--save-state: FRAME:FILE\n", apply_save_state, "FRAME:FILE", "save a state after FRAME (repeatable)"},
    {"--load-state", OPT_PATH, 1, H, FIELD(load_state), 0, nullptr, nullptr, nullptr, "FILE", "load a state before the first frame"},
    {"--present-out", OPT_PATH, 1, 0, FIELD(present_out), 0, nullptr, nullptr, nullptr, "FILE", "presentation screenshots"},
    {"--present-every", OPT_LONG, 1, 0, FIELD(present_every), 0, nullptr, nullptr, nullptr, "N", "presentation screenshot every N frames"},
    {"--present-size", OPT_CUSTOM, 1, 0, 0, 0, nullptr, "--present-size: WxH\n", apply_present_size, "WxH", "drawable size for the fit width mode"},
    // Disk system.
    {"--fds-bios", OPT_PATH, 1, 0, FIELD(fds_bios), 0, nullptr, nullptr, nullptr, "FILE", "disk system BIOS"},
    {"--fds-boot-disk", OPT_CUSTOM, 1, 0, 0, 0, nullptr, "--fds-boot-disk: none or a side\n", apply_fds_boot_disk, "none|SIDE", "side in the drive at start"},
    {"--fds-event", OPT_CUSTOM, 1, 0, 0, 0, nullptr, "--fds-event: FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE\n", apply_fds_event, "FRAME:ACTION", "disk event (repeatable)"},
    {"--fds-profile", OPT_CHOICE, 1, 0, FIELD(fds_profile), 0, fds_profile_words, "--fds-profile: mesen, mesen2 or hardware\n", nullptr, "mesen|mesen2|hardware", "drive timing profile"},
    {"--fds-crc", OPT_CHOICE, 1, 0, FIELD(fds_crc_mode), 0, fds_crc_words, "--fds-crc: computed or mesen\n", nullptr, "computed|mesen", "block CRC mode"},
    {"--fds-crc-check", OPT_FLAG, 0, 0, FIELD(fds_crc_check), 0, nullptr, nullptr, nullptr, nullptr, "check block CRCs"},
    {"--fds-write-protect", OPT_FLAG, 0, 0, FIELD(fds_write_protect), 0, nullptr, nullptr, nullptr, nullptr, "disk write-protected"},
    {"--fds-write-at", OPT_CHOICE, 1, 0, FIELD(fds_write_at), 0, fds_write_at_words, "--fds-write-at: head or mesen\n", nullptr, "head|mesen", "disk write position"},
    {"--fds-import-ips", OPT_PATH, 1, 0, FIELD(fds_import_ips), 0, nullptr, nullptr, nullptr, "FILE", "IPS patch applied to the disk"},
    {"--fds-export-ips", OPT_PATH, 1, 0, FIELD(fds_export_ips), 0, nullptr, nullptr, nullptr, "FILE", "IPS patch of the disk's changes"},
    {"--fds-hle", OPT_CUSTOM, 1, 0, 0, 0, nullptr, "--fds-hle: unknown word at '%s' (auto-swap, fast-load, all, off)\n", apply_fds_hle, "WORDS", "disk fast-load words"},
    // The game window's options.
    {"--virtual-pad", OPT_WINDOW, 1, 0, 0, 0, nullptr, nullptr, nullptr, "FILE", "virtual-controller script"},
    {"--exit-after", OPT_WINDOW, 1, 0, 0, 0, nullptr, nullptr, nullptr, "N", "end the window after frame N"},
    {"--config", OPT_WINDOW, 1, 0, 0, 0, nullptr, nullptr, nullptr, "FILE", "settings file"},
    {"--tcp", OPT_WINDOW, 1, 0, 0, 0, nullptr, nullptr, nullptr, "PORT", "loopback control server port"},
    {"--hidden", OPT_WINDOW, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, "hidden window, no message boxes"},
    {"--uncapped", OPT_WINDOW, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, "no frame pacing (needs --exit-after)"},
    {"--pause-unfocused", OPT_WINDOW, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, "pause while the window lacks focus"},
};
// clang-format on

const OptionRow *find_row(const char *name) {
    // The whole name must match, so abbreviations and forms such as --frames=10 find no row. If a
    // name occurred twice, the first row would win.
    for (const OptionRow &row : option_rows)
        if (strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

bool parse_range(const char *text, long *first, long *last) {
    const char *end = nullptr;
    long a, b;
    // Both ends are required and may be equal, so 10:10 is accepted while 20:10 is refused. The
    // outputs are written only after every check, which keeps the default range intact on a
    // refusal.
    if (!parse_digits(text, &a, &end) || *end != ':' || !parse_digits(end + 1, &b, nullptr) ||
        b < a)
        return false;
    *first = a;
    *last = b;
    return true;
}

// Returns false only after a message was printed for the kinds listed, so the parser adds none of
// its own.
bool apply_row(RunOptions *o, const OptionRow &row, char **values) {
    switch (row.kind) {
    case OPT_FLAG: field_at<bool>(o, row.field) = true; return true;
    case OPT_PATH: field_at<const char *>(o, row.field) = values[0]; return true;
    case OPT_LONG:
        return parse_decimal_long(values[0], &field_at<long>(o, row.field)) ||
               refuse_number(row, values[0]);
    case OPT_ULONG:
        return parse_decimal_ulong(values[0], &field_at<unsigned long>(o, row.field)) ||
               refuse_number(row, values[0]);
    case OPT_CHOICE:
        // Words are compared with case, and an unknown word runs into the null entry and then the
        // row's refusal.
        for (const Choice *c = row.choices; c->word; c++) {
            if (strcmp(c->word, values[0]) != 0) continue;
            field_at<int>(o, row.field) = c->value;
            return true;
        }
        fputs(row.refusal, stderr);
        return false;
    case OPT_RANGE:
        if (parse_range(values[0], &field_at<long>(o, row.field), &field_at<long>(o, row.field2)))
            return true;
        fprintf(stderr, "%s: expected FIRST:LAST\n", row.name);
        return false;
    case OPT_WINDOW:
        // The window's setter keeps its own state, so nothing is written to RunOptions here. An
        // option without an argument passes an empty string, because values[0] would be the next
        // argument or the null that ends argv.
        if (parse_window_option(row.name, row.values ? values[0] : "")) return true;
        // The setter reports only failure, so the reason is worked out from the option: for
        // --config it is the length of the path.
        if (strcmp(row.name, "--config") == 0) {
            fprintf(stderr, "--config: the path is longer than %d characters\n",
                    WINDOW_CONFIG_PATH_CHARS);
            return false;
        }
        // Left without an initial value because a later case label follows in the same switch, and
        // C++ does not allow a jump past an initialised variable.
        long number;
        // A value that parses as a number was refused for its range, for example 70000; text that
        // is no number falls through to the general message.
        if (strcmp(row.name, "--tcp") == 0 && parse_decimal_long(values[0], &number)) {
            fprintf(stderr, "--tcp: %s is no port (1..65535, negative for none)\n", values[0]);
            return false;
        }
        return refuse_number(row, values[0]);
    case OPT_CUSTOM: return row.apply(o, row, values);
    }
    // Reached only for a kind outside the enumeration, since each case above returns.
    return false;
}

} // namespace

void run_options_defaults(RunOptions *o) {
    // Clears every pointer, flag and list count first, so the assignments below are needed only
    // where zero is not the right default. RunOptions must stay plain data for this to be valid.
    memset(o, 0, sizeof *o);
    o->frames = 600;
    // Zero already means ntsc, so -1 marks a region that was not chosen. The other -1 values below
    // serve the same purpose where 0 is a valid setting or frame.
    o->region = -1;
    o->console_stage = -1;
    o->ram_init = RAM_INIT_PATTERN;
    o->extra_scanlines = -1;
    o->barcode_module_cycles = 1000;
    o->zapper_port = -1;
    o->spam_seed = 1;
    o->trace_frame = -1;
    o->state_frame = -1;
    o->mem_frame = -1;
    o->frame_log_last = -1;
    o->ring_last = -1;
    // -1 is taken by an explicit none, so an option that was not given needs a third value.
    o->fds_boot_side = -2;
}

// Returns 0 on success and 2 when an argument is refused. Options apply from left to right, so a
// repeated one overwrites its earlier value, except for the two that append to lists.
int parse_run_options(int argc, char **argv, RunOptions *o) {
    o->program = argc > 0 ? argv[0] : "";
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        const OptionRow *row = find_row(arg);
        // All values must lie before argc. With --frames as the last argument the row is passed
        // over, the game extension is asked, and if it does not claim the name the argument is
        // reported as unknown. A value may begin with a dash, which lets a negative --tcp port
        // through.
        if (row && i + row->values < argc) {
            if (!apply_row(o, *row, argv + i + 1)) return 2;
            // Set after the row was applied, and no option clears it again, so a single such
            // option makes the whole run headless.
            if (row->flags & OPT_HEADLESS) o->headless = true;
            i += row->values;
            continue;
        }
        // Only the first argument without a dash is the ROM; a second one goes on to the game
        // extension and is otherwise unknown.
        if (arg[0] != '-' && !o->rom) {
            o->rom = arg;
            continue;
        }
        bool needs_value = false;
        // The extension works on a copy of the index and moves it to the last argument it used;
        // the loop's own increment then steps past that one.
        int next = i;
        if (game_option_arg(argc, argv, &next, &needs_value)) {
            if (needs_value) {
                fprintf(stderr, "%s needs a value\n", arg);
                return 2;
            }
            i = next;
            continue;
        }
        fprintf(stderr, "unknown argument: %s\n", arg);
        return 2;
    }
    return 0;
}

// Rows print in table order, so a new row appears in the help without further work. The game's own
// options follow at the end.
void run_usage(FILE *out, const char *program) {
    fprintf(out, "usage: %s <rom.nes> [options]\n", program ? program : "QuarleNativeHost");
    for (const OptionRow &row : option_rows) {
        char head[64];
        snprintf(head, sizeof head, "%s%s%s", row.name, row.value_name ? " " : "",
                 row.value_name ? row.value_name : "");
        // Pads the name and value to 36 columns. The longest head, that of --fds-profile, has 35
        // characters; a longer one would push its help text to the right.
        fprintf(out, "  %-36s %s\n", head, row.help);
    }
    game_options_usage(out);
}

// The count stops at 14, so 13 characters give 13 and anything longer gives 14, which is enough to
// recognise an overlong code. The characters are not checked to be digits. The barcode must be
// set, as the defaults leave it null.
int run_barcode_digits(const RunOptions *options) {
    return (int)strnlen(options->barcode, 14);
}
