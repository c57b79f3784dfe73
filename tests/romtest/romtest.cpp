// romtest: runs a test ROM on the interpreter and reports its verdict. A
// test-only program (it lands in build/bin and never in the kit): the product
// host refuses every ROM but the supported one.
//
//   romtest ROM [--frames N] [--run N] [--screen-text [--charmap TEXT]]
//               [--screenshot F.png] [--hash] [--full-path] [--align N] [--stop-at-reset]
//               [--input FRAME:HEX ...] [--prg-ram KB] [--greyscale-lines]
//               [--audio-hash RATE]
//   romtest ROM --acccoin [--verbose] [--at-least N] [--require ROW ...]
//               [--require-page PAGE ...]
//   romtest ROM --spam PAGE ROW [--spam-seed N] [--spam-no-dpad] [--run N]
//   romtest DISK --fds-bios BIOS [--fds-profile mesen|mesen2|hardware]
//               [--fds-crc computed|mesen] [--fds-crc-check] [--fds-write-at head|mesen]
//               [any of the run options above]
//
// Most test ROMs follow the $6000 protocol: $6001-$6003 hold DE B0 61 while
// the test runs, $6000 is the status ($80 running, $81 "press reset", below
// $80 the result code) and a zero-terminated text starts at $6004. The last
// line printed is the verdict; the exit status is 0 passed, 1 failed, 2 no
// verdict (or a bad command line or file).
//
// The console has no reset button, so --stop-at-reset ends a run at the
// ROM's first reset request: the verdict is then that of the part before it
// ("romtest: passed up to the reset request"), with the text it shows.
//
// --hash prints a line per frame: the machine's state hash (hw=), its
// memories' (mem=) and the picture's (pix=: the frame's pixel values, the
// background's opaque plane and the line records), for comparing runs.
//
// --charmap TEXT makes --screen-text print tile n as the nth character of TEXT
// (a space past its end), for ROMs whose font is not in ASCII order.
//
// --input FRAME:HEX (repeatable, frames in order) holds controller 1's
// buttons at HEX (A = 80 ... Right = 01) from that frame on. --prg-ram gives
// an image whose iNES header leaves the board's work RAM unsaid a NES 2.0
// header with that much. --greyscale-lines prints the visible lines that
// began with greyscale on in the last frame, the verdict of ROMs that show
// theirs as a greyscale bar. --audio-hash RATE runs with the sound output on
// at RATE Hz and prints the count and an FNV-1a hash of the samples
// ("romtest: audio N samples, hash H"; with --hash, each frame's line ends
// with the hash so far), for comparing sample streams between builds.
//
// A disk image runs with the BIOS of --fds-bios (checked against its sidecar
// or the genuine CRC) and the drive options given; disk programs report by
// the same protocol in disk RAM.
//
// --acccoin and --spam drive AccuracyCoin through the host's driver and spam
// runner (romtest_acccoin.cpp).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_EXCEPT_PNG
#include <stb/stb_image_write.h>

#include "console/cart.h"
#include "console/fds_bios.h"
#include "console/fds_image.h"
#include "console/cpu.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/ppu.h"
#include "platform/file_read.h"
#include "tests/romtest/romtest.h"

namespace {

enum { MAX_TEXT = 1024, RESET_DELAY_FRAMES = 8 };

int usage(const char *why) {
    fprintf(stderr, "romtest: %s\n", why);
    fprintf(stderr,
            "usage: romtest ROM [--frames N] [--run N] [--screen-text [--charmap TEXT]]\n"
            "               [--screenshot F.png] [--hash] [--full-path] [--align N]\n"
            "               [--stop-at-reset]\n"
            "               [--input FRAME:HEX ...] [--prg-ram KB] [--greyscale-lines]\n"
            "               [--audio-hash RATE]\n"
            "       romtest ROM --acccoin [--verbose] [--at-least N] [--require ROW ...]\n"
            "               [--require-page PAGE ...]\n"
            "       romtest ROM --spam PAGE ROW [--spam-seed N] [--spam-no-dpad] [--run N]\n"
            "       romtest DISK --fds-bios BIOS [--fds-profile P] [--fds-crc M] [--fds-crc-check]\n"
            "               [--fds-write-at head|mesen] [run options]\n");
    return 2;
}

int refuse(const char *option, const char *what) {
    char why[160];
    snprintf(why, sizeof why, "%.60s needs %s", option, what);
    return usage(why);
}

bool parse_count(const char *text, uint32_t *out) {
    char *end = nullptr;
    if (!text || !*text || *text == '-') return false;
    const unsigned long value = strtoul(text, &end, 10);
    if (*end || value > 100000000ul) return false;
    *out = (uint32_t)value;
    return true;
}

// FRAME:HEX, the frame decimal and the pad byte hexadecimal.
bool parse_input(const char *text, RomtestInput *out) {
    const char *colon = strchr(text, ':');
    if (!colon || colon == text || colon - text > 12) return false;
    char frame[16];
    memcpy(frame, text, (size_t)(colon - text));
    frame[colon - text] = 0;
    char *end = nullptr;
    const unsigned long buttons = strtoul(colon + 1, &end, 16);
    if (!colon[1] || *end || buttons > 0xFF || !parse_count(frame, &out->frame)) return false;
    out->buttons = (uint8_t)buttons;
    return true;
}

struct CountOption {
    const char *name;
    uint32_t RomtestOptions::*field;
};
const CountOption count_options[] = {
    {"--frames", &RomtestOptions::frames},       {"--run", &RomtestOptions::run},
    {"--align", &RomtestOptions::align},         {"--spam-seed", &RomtestOptions::spam_seed},
    {"--audio-hash", &RomtestOptions::audio_rate},
};

struct FlagOption {
    const char *name;
    bool RomtestOptions::*field;
};
const FlagOption flag_options[] = {
    {"--screen-text", &RomtestOptions::screen_text},
    {"--hash", &RomtestOptions::hash},
    {"--full-path", &RomtestOptions::full_path},
    {"--stop-at-reset", &RomtestOptions::stop_at_reset},
    {"--greyscale-lines", &RomtestOptions::greyscale_lines},
    {"--acccoin", &RomtestOptions::acccoin},
    {"--verbose", &RomtestOptions::verbose},
    {"--spam-no-dpad", &RomtestOptions::spam_no_dpad},
    {"--fds-crc-check", &RomtestOptions::fds_crc_check},
};

// Words of the disk options.
struct WordOption {
    const char *name;
    int RomtestOptions::*field;
    const char *words[4];
};
const WordOption word_options[] = {
    {"--fds-profile", &RomtestOptions::fds_profile, {"mesen", "mesen2", "hardware", nullptr}},
    {"--fds-crc", &RomtestOptions::fds_crc_mode, {"computed", "mesen", nullptr, nullptr}},
    {"--fds-write-at", &RomtestOptions::fds_write_at, {"head", "mesen", nullptr, nullptr}},
};

// A work-RAM size NES 2.0 can state: 64 << n bytes, 1 KB to 64 KB here.
bool prg_ram_shift(uint32_t kb, uint8_t *shift) {
    if (kb > 64) return false; // before kb * 1024 could wrap onto a size that is listed
    for (uint8_t n = 4; n <= 10; n++) {
        if ((64u << n) == kb * 1024u) {
            *shift = n;
            return true;
        }
    }
    return false;
}

// A name option repeated into a fixed list.
int add_name(const char *option, const char *value, const char **list, int *count) {
    if (!value || !*value) return refuse(option, "a name");
    if (*count == ROMTEST_MAX_CHECKS) {
        char why[160];
        snprintf(why, sizeof why, "%.60s may be given at most %d times", option,
                 ROMTEST_MAX_CHECKS);
        return usage(why);
    }
    list[(*count)++] = value;
    return 0;
}

// One option at argv[*i] (moving *i past its values); 0, or the usage status.
int parse_option(int argc, char **argv, int *i, RomtestOptions *o) {
    const char *a = argv[*i];
    const char *value = *i + 1 < argc ? argv[*i + 1] : nullptr;
    for (const CountOption &c : count_options) {
        if (strcmp(a, c.name)) continue;
        if (!parse_count(value, &(o->*c.field))) return refuse(a, "a count");
        (*i)++;
        return 0;
    }
    for (const FlagOption &f : flag_options) {
        if (strcmp(a, f.name)) continue;
        o->*f.field = true;
        return 0;
    }
    for (const WordOption &w : word_options) {
        if (strcmp(a, w.name)) continue;
        for (int k = 0; value && k < 4 && w.words[k]; k++) {
            if (strcmp(value, w.words[k])) continue;
            o->*w.field = k;
            (*i)++;
            return 0;
        }
        return refuse(a, "one of its words");
    }
    if (!strcmp(a, "--fds-bios")) {
        if (!value) return refuse(a, "a file name");
        o->fds_bios = value;
        (*i)++;
        return 0;
    }
    if (!strcmp(a, "--screenshot")) {
        if (!value) return refuse(a, "a file name");
        o->screenshot = value;
        (*i)++;
        return 0;
    }
    if (!strcmp(a, "--charmap")) {
        if (!value || !*value) return refuse(a, "the characters of tiles 0, 1, 2 ...");
        o->charmap = value;
        (*i)++;
        return 0;
    }
    if (!strcmp(a, "--input")) {
        if (o->input_count == ROMTEST_MAX_INPUTS) return refuse(a, "at most 64 steps");
        if (!value || !parse_input(value, &o->inputs[o->input_count]))
            return refuse(a, "FRAME:HEX (a frame and a pad byte)");
        if (o->input_count && o->inputs[o->input_count].frame < o->inputs[o->input_count - 1].frame)
            return refuse(a, "its steps in frame order");
        o->input_count++;
        (*i)++;
        return 0;
    }
    if (!strcmp(a, "--prg-ram")) {
        uint8_t shift;
        if (!parse_count(value, &o->prg_ram_kb) || !prg_ram_shift(o->prg_ram_kb, &shift))
            return refuse(a, "a power of two from 1 to 64 (KB)");
        (*i)++;
        return 0;
    }
    if (!strcmp(a, "--at-least")) {
        uint32_t n = 0;
        if (!parse_count(value, &n)) return refuse(a, "a count");
        o->at_least = (int32_t)n;
        (*i)++;
        return 0;
    }
    if (!strcmp(a, "--require") || !strcmp(a, "--require-page")) {
        const bool page = a[9] == '-';
        if (int rc = add_name(a, value, page ? o->require_page : o->require,
                              page ? &o->require_page_count : &o->require_count))
            return rc;
        (*i)++;
        return 0;
    }
    if (!strcmp(a, "--spam")) {
        if (*i + 2 >= argc || !parse_count(argv[*i + 1], &o->spam_page) ||
            !parse_count(argv[*i + 2], &o->spam_row))
            return refuse(a, "a page and a row");
        o->spam = true;
        *i += 2;
        return 0;
    }
    char why[160];
    snprintf(why, sizeof why, "unknown option %.100s", a);
    return usage(why);
}

int parse_options(int argc, char **argv, RomtestOptions *o) {
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (a[0] == '-' && a[1] == '-') {
            if (int rc = parse_option(argc, argv, &i, o)) return rc;
        } else if (!o->rom) {
            o->rom = a;
        } else {
            return usage("only one ROM may be given");
        }
    }
    if (!o->rom) return usage("no ROM given");
    if (o->acccoin && o->spam) return usage("--acccoin and --spam exclude each other");
    const bool checks = o->at_least >= 0 || o->require_count || o->require_page_count;
    if (checks && !o->acccoin) return usage("--at-least and --require need --acccoin");
    if (o->charmap && !o->screen_text) return usage("--charmap needs --screen-text");
    if (o->audio_rate && (o->audio_rate < 8000 || o->audio_rate > 192000))
        return usage("--audio-hash needs a rate from 8000 to 192000");
    return 0;
}

// The image file whole: a regular file no larger than any image the
// console loads. Null with the reason in `reason` otherwise.
uint8_t *read_file(const char *path, uint32_t *length, char *reason, size_t capacity) {
    uint8_t *data = nullptr;
    size_t size = 0;
    FileReadResult result;
    if (!file_read_all(path, CART_IMAGE_FILE_LIMIT, &data, &size, &result)) {
        file_read_reason(&result, reason, capacity);
        return nullptr;
    }
    *length = (uint32_t)size;
    return data;
}

// The test ROMs expect 8 KB of work RAM at $6000 whether or not their iNES
// header says so: the in-memory copy becomes a NES 2.0 header that asks for it
// (64 << shift bytes).
void give_work_ram(uint8_t *image, uint8_t shift) {
    if ((image[7] & 0x0C) != 0x08) {
        const bool chr_ram = image[5] == 0;
        image[7] = (uint8_t)((image[7] & 0xF3) | 0x08);
        memset(image + 8, 0, 8);
        if (chr_ram) image[11] = 0x07; // 8 KB of CHR RAM
    }
    image[10] = (uint8_t)((image[10] & 0xF0) | shift);
}

bool power_on(const uint8_t *image, uint32_t length, const RomtestOptions &o) {
    if (!cart_load_ines(image, length)) return false;
    romtest_power_on(o);
    return true;
}

bool peek(uint16_t address, uint8_t *out) { return hw_peek(address, out); }

// The protocol's status byte, or -1 while the signature is absent.
int protocol_status(void) {
    uint8_t sig[3], status;
    for (int i = 0; i < 3; i++) {
        if (!peek((uint16_t)(0x6001 + i), &sig[i])) return -1;
    }
    if (sig[0] != 0xDE || sig[1] != 0xB0 || sig[2] != 0x61) return -1;
    return peek(0x6000, &status) ? status : -1;
}

// The result text at $6004 on one line.
void protocol_text(char *out, size_t cap) {
    size_t n = 0;
    for (uint16_t a = 0x6004; a < 0x8000 && n + 1 < cap; a++) {
        uint8_t b;
        if (!peek(a, &b) || b == 0) break;
        out[n++] = b == '\n' || b == '\r' || b == '\t' ? ' ' : (b < 0x20 || b > 0x7E) ? '?' : (char)b;
    }
    while (n && out[n - 1] == ' ') n--;
    out[n] = 0;
}

// A nametable byte as text: ASCII, or the --charmap character of the tile.
char screen_char(uint8_t tile, const char *charmap) {
    if (charmap) return tile < strlen(charmap) ? charmap[tile] : ' ';
    return tile >= 0x20 && tile < 0x7F ? (char)tile : ' ';
}

void print_screen_text(const char *charmap) {
    const uint8_t *ciram = ppu_ciram();
    const uint32_t page = cart.mirroring == MIRROR_ONE_HIGH && !cart.header.four_screen ? 0x400 : 0;
    char rows[30][33];
    int last = -1;
    for (int y = 0; y < 30; y++) {
        int end = 0;
        for (int x = 0; x < 32; x++) {
            rows[y][x] = screen_char(ciram[page + y * 32 + x], charmap);
            if (rows[y][x] != ' ') end = x + 1;
        }
        rows[y][end] = 0;
        if (end) last = y;
    }
    for (int y = 0; y <= last; y++) printf("%s\n", rows[y]);
}

// The runs of visible lines whose record says greyscale, as "135-150,200-201".
void print_greyscale_lines(void) {
    const PpuLineRecord *records = ppu_line_records();
    char text[MAX_TEXT];
    size_t n = 0;
    text[0] = 0;
    for (int y = 0; y < 240; y++) {
        if (!(records[y].mask & 1)) continue;
        const int first = y;
        while (y + 1 < 240 && (records[y + 1].mask & 1)) y++;
        const int w = snprintf(text + n, sizeof text - n, "%s%d-%d", n ? "," : "", first, y);
        if (w < 0 || (size_t)w >= sizeof text - n) break;
        n += (size_t)w;
    }
    printf("romtest: greyscale lines %s\n", n ? text : "none");
}

bool write_screenshot(const char *path) {
    static uint8_t rgb[256 * 240 * 3];
    const uint32_t *argb = hw_frame_rgb();
    for (int i = 0; i < 256 * 240; i++) {
        rgb[3 * i] = (uint8_t)(argb[i] >> 16);
        rgb[3 * i + 1] = (uint8_t)(argb[i] >> 8);
        rgb[3 * i + 2] = (uint8_t)argb[i];
    }
    return stbi_write_png(path, 256, 240, 3, rgb, 256 * 3) != 0;
}

// The samples the frame left in the ring, into the running FNV-1a hash.
void hash_audio(uint64_t *hash, uint64_t *count) {
    int16_t block[4096];
    int n;
    while ((n = hw_audio_read(block, 4096)) > 0) {
        for (int i = 0; i < n; i++) {
            const uint16_t s = (uint16_t)block[i];
            for (int b = 0; b < 2; b++) {
                *hash ^= (uint8_t)(s >> (8 * b));
                *hash *= 0x100000001B3ull;
            }
        }
        *count += (uint64_t)n;
    }
}

// FNV-1a over what the picture processor left of the frame.
uint64_t picture_hash(void) {
    uint64_t h = 0xCBF29CE484222325ull;
    const auto add = [&h](const void *data, size_t size) {
        const uint8_t *bytes = (const uint8_t *)data;
        for (size_t i = 0; i < size; i++) h = (h ^ bytes[i]) * 0x100000001B3ull;
    };
    add(ppu_frame(), PPU_FRAME_PIXELS * sizeof(uint16_t));
    add(ppu_bg_opaque_plane(), PPU_FRAME_PIXELS);
    add(ppu_line_records(), 240 * sizeof(PpuLineRecord));
    return h;
}

// Port 1 for frame f (from 0): the last --input step at or before it.
uint8_t input_for_frame(const RomtestOptions &o, uint32_t f) {
    uint8_t buttons = 0;
    for (int i = 0; i < o.input_count && o.inputs[i].frame <= f; i++) buttons = o.inputs[i].buttons;
    return buttons;
}

// The $6000 protocol run, or a run of --run frames with the screen read.
int protocol_run(const RomtestOptions &o) {
    const uint32_t limit = o.run ? o.run : o.frames;
    int result = -1;        // the finished status code
    uint32_t reset_at = 0;  // frame at which the requested reset is pressed
    bool reset_pressed = false;
    bool reset_requested = false; // --stop-at-reset met the request
    uint32_t frame = 0;
    uint64_t audio_hash = 0xCBF29CE484222325ull, audio_count = 0;
    while (frame < limit) {
        hw_set_buttons(0, input_for_frame(o, frame));
        run_frame();
        frame++;
        if (o.audio_rate) hash_audio(&audio_hash, &audio_count);
        if (o.hash) {
            printf("frame %u hw=%016llx mem=%016llx pix=%016llx", frame,
                   (unsigned long long)hw_state_hash(), (unsigned long long)hw_memory_hash(),
                   (unsigned long long)picture_hash());
            if (o.audio_rate) printf(" audio=%016llx", (unsigned long long)audio_hash);
            printf("\n");
        }
        const int status = protocol_status();
        if (status == 0x81) {
            if (o.stop_at_reset) {
                reset_requested = true;
                break;
            }
            if (!reset_pressed && !reset_at) reset_at = frame + RESET_DELAY_FRAMES;
        } else {
            reset_pressed = false;
            if (status >= 0 && status < 0x80) result = status;
        }
        if (reset_at && frame >= reset_at) {
            cpu.reset_pending = 1;
            cpu.reset_on_run = 1;
            reset_at = 0;
            reset_pressed = true;
        }
        if (result >= 0 && !o.run) break;
    }

    if (o.screen_text) print_screen_text(o.charmap);
    if (o.greyscale_lines) print_greyscale_lines();
    if (o.screenshot && !write_screenshot(o.screenshot)) {
        fprintf(stderr, "romtest: cannot write %s\n", o.screenshot);
    }
    if (o.audio_rate) {
        printf("romtest: audio %llu samples, hash %016llx\n", (unsigned long long)audio_count,
               (unsigned long long)audio_hash);
    }
    char text[MAX_TEXT];
    protocol_text(text, sizeof text);
    if (reset_requested) {
        printf("romtest: passed up to the reset request after %u frames: %s\n", frame, text);
        return 0;
    }
    if (result < 0) {
        printf("romtest: no verdict after %u frames\n", frame);
        return 2;
    }
    if (result == 0) {
        printf("romtest: passed\n");
        return 0;
    }
    printf("romtest: failed (code %d): %s\n", result, text);
    return 1;
}

} // namespace

void romtest_power_on(const RomtestOptions &o) {
    hw_audio_init((int)o.audio_rate);
    hw_power_on(o.align);
    run_power_on();
    ppu_force_full_path(o.full_path);
}

// Loads the disk image with the BIOS and options of the command line.
int load_disk(const uint8_t *image, uint32_t length, const RomtestOptions &o) {
    if (!o.fds_bios) {
        fprintf(stderr, "romtest: %s is a disk image: give --fds-bios\n", o.rom);
        return 2;
    }
    FdsBiosCheck bios;
    if (fds_bios_check_file(o.fds_bios, 0, true, &bios) != FDS_BIOS_OK) {
        fprintf(stderr, "romtest: %s: %s\n", o.fds_bios, bios.message);
        return 2;
    }
    FdsConfig config;
    fds_config_init(&config);
    config.profile = o.fds_profile;
    config.crc_mode = o.fds_crc_mode;
    config.crc_check = o.fds_crc_check;
    config.write_at = o.fds_write_at;
    config.qd = fds_name_is_qd(o.rom);
    const bool loaded = cart_load_fds(bios.bytes, FDS_BIOS_BYTES, image, length, &config);
    free(bios.bytes);
    if (!loaded) {
        fprintf(stderr, "romtest: cannot load disk image %s\n", o.rom);
        return 2;
    }
    romtest_power_on(o);
    return 0;
}

int main(int argc, char **argv) {
    RomtestOptions o;
    if (int rc = parse_options(argc, argv, &o)) return rc;

    uint32_t length = 0;
    char reason[160];
    uint8_t *image = read_file(o.rom, &length, reason, sizeof reason);
    if (!image) {
        fprintf(stderr, "romtest: cannot read %s: %s\n", o.rom, reason);
        return 2;
    }
    if (fds_bytes_look_like_disk(image, length, o.rom)) {
        const int rc = load_disk(image, length, o);
        free(image);
        if (rc) return rc;
        if (o.acccoin || o.spam) return usage("--acccoin and --spam need a cartridge");
        return protocol_run(o);
    }
    if (length < 16 || !power_on(image, length, o)) {
        fprintf(stderr, "romtest: %s is not a cartridge image this console can load\n", o.rom);
        free(image);
        return 2;
    }
    // AccuracyCoin runs on the board its header describes (its open-bus rows
    // read the empty $6000-$7FFF) unless --prg-ram says otherwise; the
    // protocol ROMs get work RAM, 8 KB unless --prg-ram names the size.
    const bool acccoin_run = o.acccoin || o.spam;
    uint32_t wram_size = 0;
    uint8_t shift = 7; // 8 KB
    if (o.prg_ram_kb) prg_ram_shift(o.prg_ram_kb, &shift);
    if (o.prg_ram_kb || (!acccoin_run && !hw_prg_ram(&wram_size))) {
        give_work_ram(image, shift);
        if (!power_on(image, length, o)) {
            fprintf(stderr, "romtest: %s does not load with work RAM added\n", o.rom);
            free(image);
            return 2;
        }
    }
    free(image);
    if (o.acccoin) return romtest_acccoin_run(o);
    if (o.spam) return romtest_spam_run(o);
    return protocol_run(o);
}
