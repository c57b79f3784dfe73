// romtest: runs a test ROM on the interpreter and reports its verdict. A
// test-only program (it lands in build/bin and never in the kit): the product
// host refuses every ROM but the supported one.
//
//   romtest ROM [--frames N] [--run N] [--screen-text] [--screenshot F.png]
//               [--hash] [--full-path] [--align N] [--prg-ram KB]
//               [--pad FRAME:HH[,FRAME:HH...]] [--greyscale-lines]
//
// --prg-ram gives an image whose iNES header leaves the board's work RAM
// unsaid a NES 2.0 header with that much. --pad holds controller 1's buttons
// at HH (hex, A = 80 ... Right = 01) from the given frame on. --greyscale-lines
// prints the visible lines that began with greyscale on in the last frame,
// the verdict of ROMs that show theirs as a greyscale bar.
//
// Most test ROMs follow the $6000 protocol: $6001-$6003 hold DE B0 61 while
// the test runs, $6000 is the status ($80 running, $81 "press reset", below
// $80 the result code) and a zero-terminated text starts at $6004. The last
// line printed is the verdict; the exit status is 0 passed, 1 failed, 2 no
// verdict (or a bad command line or file).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_EXCEPT_PNG
#include <stb/stb_image_write.h>

#include "console/cart.h"
#include "console/cpu.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/ppu.h"

namespace {

enum { MAX_IMAGE = 8 << 20, MAX_TEXT = 1024, RESET_DELAY_FRAMES = 8, MAX_PAD_STEPS = 32 };

struct PadStep {
    uint32_t frame;
    uint8_t buttons;
};

struct Options {
    const char *rom = nullptr;
    const char *screenshot = nullptr;
    uint32_t frames = 3600; // the limit while waiting for a verdict
    uint32_t run = 0;       // run exactly this many frames
    uint32_t align = 0;
    uint32_t prg_ram_kb = 0; // 0: as the header says
    PadStep pad[MAX_PAD_STEPS];
    int pad_steps = 0;
    bool greyscale_lines = false;
    bool screen_text = false;
    bool hash = false;
    bool full_path = false;
};

int usage(const char *why) {
    fprintf(stderr, "romtest: %s\n", why);
    fprintf(stderr, "usage: romtest ROM [--frames N] [--run N] [--screen-text] "
                    "[--screenshot F.png] [--hash] [--full-path] [--align N] [--prg-ram KB] "
                    "[--pad FRAME:HH[,FRAME:HH...]] [--greyscale-lines]\n");
    return 2;
}

bool parse_count(const char *text, uint32_t *out) {
    char *end = nullptr;
    const unsigned long value = strtoul(text, &end, 10);
    if (!*text || *end || value > 100000000ul) return false;
    *out = (uint32_t)value;
    return true;
}

// "FRAME:HH[,FRAME:HH...]" with the frames in rising order.
bool parse_pad(const char *text, Options *o) {
    o->pad_steps = 0;
    const char *p = text;
    for (;;) {
        char *end = nullptr;
        const unsigned long frame = strtoul(p, &end, 10);
        if (end == p || *end != ':' || frame > 100000000ul) return false;
        p = end + 1;
        const unsigned long buttons = strtoul(p, &end, 16);
        if (end == p || buttons > 0xFF || o->pad_steps == MAX_PAD_STEPS) return false;
        if (o->pad_steps && frame <= o->pad[o->pad_steps - 1].frame) return false;
        o->pad[o->pad_steps++] = {(uint32_t)frame, (uint8_t)buttons};
        if (!*end) return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

// A work-RAM size NES 2.0 can state: 64 << n bytes, 1 KB to 64 KB here.
bool prg_ram_shift(uint32_t kb, uint8_t *shift) {
    for (uint8_t n = 4; n <= 10; n++) {
        if ((64u << n) == kb * 1024u) {
            *shift = n;
            return true;
        }
    }
    return false;
}

int parse_options(int argc, char **argv, Options *o) {
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        const bool has_value = i + 1 < argc;
        if (!strcmp(a, "--frames") || !strcmp(a, "--run") || !strcmp(a, "--align") ||
            !strcmp(a, "--prg-ram")) {
            uint32_t value = 0;
            if (!has_value || !parse_count(argv[i + 1], &value)) {
                char why[128];
                snprintf(why, sizeof why, "%s needs a count", a);
                return usage(why);
            }
            i++;
            if (!strcmp(a, "--frames")) o->frames = value;
            if (!strcmp(a, "--run")) o->run = value;
            if (!strcmp(a, "--align")) o->align = value;
            if (!strcmp(a, "--prg-ram")) {
                uint8_t shift;
                if (!prg_ram_shift(value, &shift)) {
                    return usage("--prg-ram needs a power of two from 1 to 64 (KB)");
                }
                o->prg_ram_kb = value;
            }
        } else if (!strcmp(a, "--pad")) {
            if (!has_value || !parse_pad(argv[i + 1], o)) {
                return usage("--pad needs FRAME:HH steps, comma-separated, frames rising");
            }
            i++;
        } else if (!strcmp(a, "--greyscale-lines")) {
            o->greyscale_lines = true;
        } else if (!strcmp(a, "--screenshot")) {
            if (!has_value) return usage("--screenshot needs a file name");
            o->screenshot = argv[++i];
        } else if (!strcmp(a, "--screen-text")) {
            o->screen_text = true;
        } else if (!strcmp(a, "--hash")) {
            o->hash = true;
        } else if (!strcmp(a, "--full-path")) {
            o->full_path = true;
        } else if (a[0] == '-' && a[1] == '-') {
            char why[160];
            snprintf(why, sizeof why, "unknown option %.100s", a);
            return usage(why);
        } else if (!o->rom) {
            o->rom = a;
        } else {
            return usage("only one ROM may be given");
        }
    }
    if (!o->rom) return usage("no ROM given");
    return 0;
}

uint8_t *read_file(const char *path, uint32_t *length) {
    FILE *f = fopen(path, "rb");
    if (!f) return nullptr;
    uint8_t *data = (uint8_t *)malloc(MAX_IMAGE);
    size_t n = data ? fread(data, 1, MAX_IMAGE, f) : 0;
    const bool too_big = n == MAX_IMAGE && fgetc(f) != EOF;
    fclose(f);
    if (!data || too_big || n == 0) {
        free(data);
        return nullptr;
    }
    *length = (uint32_t)n;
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

bool power_on(const uint8_t *image, uint32_t length, const Options &o) {
    if (!cart_load_ines(image, length)) return false;
    hw_power_on(o.align);
    run_power_on();
    ppu_force_full_path(o.full_path);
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

void print_screen_text(void) {
    const uint8_t *ciram = ppu_ciram();
    const uint32_t page = cart.mirroring == MIRROR_ONE_HIGH && !cart.header.four_screen ? 0x400 : 0;
    char rows[30][33];
    int last = -1;
    for (int y = 0; y < 30; y++) {
        int end = 0;
        for (int x = 0; x < 32; x++) {
            const uint8_t b = ciram[page + y * 32 + x];
            rows[y][x] = b >= 0x20 && b < 0x7F ? (char)b : ' ';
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

} // namespace

int main(int argc, char **argv) {
    Options o;
    if (int rc = parse_options(argc, argv, &o)) return rc;

    uint32_t length = 0;
    uint8_t *image = read_file(o.rom, &length);
    if (!image) {
        fprintf(stderr, "romtest: cannot read %s (missing, empty or above 8 MB)\n", o.rom);
        return 2;
    }
    if (length < 16 || !power_on(image, length, o)) {
        fprintf(stderr, "romtest: %s is not a cartridge image this console can load\n", o.rom);
        free(image);
        return 2;
    }
    uint32_t wram_size = 0;
    uint8_t shift = 7; // 8 KB
    if (o.prg_ram_kb) prg_ram_shift(o.prg_ram_kb, &shift);
    if (!hw_prg_ram(&wram_size) || o.prg_ram_kb) {
        give_work_ram(image, shift);
        if (!power_on(image, length, o)) {
            fprintf(stderr, "romtest: %s does not load with work RAM added\n", o.rom);
            free(image);
            return 2;
        }
    }
    free(image);

    const uint32_t limit = o.run ? o.run : o.frames;
    int result = -1;        // the finished status code
    uint32_t reset_at = 0;  // frame at which the requested reset is pressed
    bool reset_pressed = false;
    uint32_t frame = 0;
    int pad_next = 0;
    while (frame < limit) {
        while (pad_next < o.pad_steps && o.pad[pad_next].frame <= frame) {
            hw_set_buttons(0, o.pad[pad_next++].buttons);
        }
        run_frame();
        frame++;
        if (o.hash) {
            printf("frame %u hw=%016llx mem=%016llx\n", frame, (unsigned long long)hw_state_hash(),
                   (unsigned long long)hw_memory_hash());
        }
        const int status = protocol_status();
        if (status == 0x81) {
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

    if (o.screen_text) print_screen_text();
    if (o.greyscale_lines) print_greyscale_lines();
    if (o.screenshot && !write_screenshot(o.screenshot)) {
        fprintf(stderr, "romtest: cannot write %s\n", o.screenshot);
    }
    char text[MAX_TEXT];
    if (result < 0) {
        printf("romtest: no verdict after %u frames\n", frame);
        return 2;
    }
    protocol_text(text, sizeof text);
    if (result == 0) {
        printf("romtest: passed\n");
        return 0;
    }
    printf("romtest: failed (code %d): %s\n", result, text);
    return 1;
}
