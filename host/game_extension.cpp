// The host's calls into the title's hook table.
#include "host/game_extension.h"

#include <string.h>

#include "console/cart.h"
#include "console/event_ring.h"
#include "console/machine.h"
#include "console/ram_views.h"
#include "host/diagnostics.h"
#include "host/mod_hooks.h"

namespace {

enum { GAME_OPTION_CAPACITY = 64 };

struct GivenGameOption {
    // Both pointers are borrowed: the name from the title's table and the value from argv. Both
    // must stay valid until game_ext_start has applied them.
    const char *name;
    const char *value; // null for an option without a value
};

struct GameExtState {
    const GameExtension *table;
    GivenGameOption given[GAME_OPTION_CAPACITY];
    int given_count;
    // Callers compare this for change, so wrapping past the 32-bit limit back to zero does no harm
    // by itself.
    uint32_t picture_serial;
};

GameExtState ext;
const GameExtension empty_extension = {};
// Points at the empty table from the outset, and registering null points it there again, so
// callers can read slots without checking the table pointer.
const GameExtension *registered = &empty_extension;

} // namespace

void game_extension_register(const GameExtension *table) {
    registered = table ? table : &empty_extension;
}

const GameExtension *game_ext_get(void) {
    return ext.table ? ext.table : registered;
}

// Collected options go with the switch because their names point into the table that matched them.
void game_ext_use(const GameExtension *table) {
    ext.table = table;
    ext.given_count = 0;
}

// Compares whole arguments, so "--opt=5" does not match a row named "--opt". With argc 4 and *i at
// 1, a row that takes a value stores argv[2] and leaves *i at 2, the last argument consumed; the
// caller's own loop step then moves on.
bool game_option_arg(int argc, char **argv, int *i, bool *needs_value) {
    const GameExtension *g = game_ext_get();
    if (needs_value) *needs_value = false;
    if (!g->options || !argv || !i || *i < 0 || *i >= argc) return false;
    const char *arg = argv[*i];
    for (uintptr_t row = 0; row < g->option_count; row++) {
        const GameOptionRow &option = g->options[row];
        if (!option.name || strcmp(option.name, arg) != 0) continue;
        const char *value = nullptr;
        if (option.takes_value) {
            // The return is still true here: the option was recognised, but nothing is stored and
            // *i stays put. The caller must therefore look at *needs_value as well as the result.
            if (*i + 1 >= argc) {
                if (needs_value) *needs_value = true;
                return true;
            }
            *i += 1;
            value = argv[*i];
        }
        // A full list keeps the options it has (the table is the title's,
        // and far smaller than the list).
        if (ext.given_count < GAME_OPTION_CAPACITY)
            ext.given[ext.given_count++] = {option.name, value};
        return true;
    }
    return false;
}

void game_options_usage(FILE *stream) {
    const GameExtension *g = game_ext_get();
    if (!stream || !g->options || g->option_count == 0) return;
    fputs("       game options:\n", stream);
    for (uintptr_t row = 0; row < g->option_count; row++) {
        const GameOptionRow &option = g->options[row];
        fprintf(stream, "         %s%s  %s\n", option.name ? option.name : "",
                option.takes_value ? " VALUE" : "", option.help ? option.help : "");
    }
}

bool game_ext_start(void) {
    const GameExtension *g = game_ext_get();
    if (!mod_hooks_validate()) {
        diag_error_print("[cyc hooks] a mod plugin is registered for a hook site this program "
                         "does not declare; fix game.toml [[mod_function_hook]] or the plugin\n");
        return false;
    }
    // Options are applied in command-line order, so a repeated option reaches the title twice. The
    // first rejection stops the start with earlier options already applied and the start slot not
    // called. The list is kept, so another start applies it again.
    for (int i = 0; i < ext.given_count; i++) {
        const GivenGameOption &option = ext.given[i];
        // A title that lists options but has no option_apply slot fails here as soon as one was
        // given.
        if (!g->option_apply || !g->option_apply(g->user, option.name, option.value)) {
            diag_error_print("%s: invalid value%s%s\n", option.name, option.value ? " " : "",
                             option.value ? option.value : "");
            return false;
        }
    }
    if (g->start) g->start(g->user);
    ext.picture_serial += 1;
    return true;
}

void game_ext_pre_frame(void) {
    const GameExtension *g = game_ext_get();
    if (g->pre_frame) g->pre_frame(g->user);
}

void game_ext_post_frame(void) {
    const GameExtension *g = game_ext_get();
    if (diag_is_open()) diag_heartbeat(event_ring_frame, hw_cycles(), cpu.pc);
    // Raised before the slot runs, so a title that reads the serial there sees the number of the
    // frame just finished.
    ext.picture_serial += 1;
    if (g->post_frame) g->post_frame(g->user);
    hook_events_flush();
}

void game_ext_state_loaded(void) {
    const GameExtension *g = game_ext_get();
    if (g->state_loaded) g->state_loaded(g->user);
    ext.picture_serial += 1;
}

void game_ext_pads(uint8_t pads[2]) {
    const GameExtension *g = game_ext_get();
    if (g->pads && pads) g->pads(g->user, pads);
}

int game_ext_audio_rate(void) {
    const GameExtension *g = game_ext_get();
    return g->audio_rate ? (int)g->audio_rate : 48000;
}

void game_ext_audio_mix(int16_t *samples, int count) {
    const GameExtension *g = game_ext_get();
    if (g->audio_mix && samples && count > 0) g->audio_mix(g->user, samples, count);
}

uint32_t game_ext_picture_serial(void) {
    return ext.picture_serial;
}

const uint32_t *game_ext_picture(int *width, int *height) {
    const GameExtension *g = game_ext_get();
    int w = 0, h = 0;
    // The size is reported as 0 by 0 when there are no pixels, even if the callback wrote to w and
    // h.
    const uint32_t *pixels = g->picture ? g->picture(g->user, &w, &h) : nullptr;
    if (width) *width = pixels ? w : 0;
    if (height) *height = pixels ? h : 0;
    return pixels;
}

uint8_t host_peek_byte(uint16_t address) {
    uint8_t byte = 0;
    // An address that cannot be read gives 0, which the caller cannot tell from a stored zero.
    return hw_peek(address, &byte) ? byte : 0;
}

bool host_poke_byte(uint16_t address, uint8_t value) {
    if (address < 0x2000) {
        // The 2 KB of RAM repeats four times below 0x2000: 0x0805, 0x1005 and 0x1805 all become
        // offset 5.
        const uint16_t offset = address & 0x7FF;
        // Compiled RAM views must hear of the change before it lands, as
        // they do of the CPU's own stores.
        if (ram_views_count() > 0 && hw.ram[offset] != value) ram_view_store_watch(offset, value);
        hw.ram[offset] = value;
        return true;
    }
    if (cart.is_disk_system) {
        // A disk-system program has 32 KB of RAM from 0x6000 to 0xDFFF, so 0x8000 is cell 0x2000.
        // Other addresses are refused here and never reach the cartridge RAM branch.
        if (address < 0x6000 || address > 0xDFFF || !disk_system_links.ram) return false;
        uint8_t &cell = disk_system_links.ram[address - 0x6000];
        // The disk RAM's rows are watched as the CPU RAM's are.
        const uint16_t row = (uint16_t)(address - RAM_VIEW_DISK_ROW_BASE);
        if (cell != value && ram_view_watched(row)) ram_view_store_watch(row, value);
        cell = value;
        return true;
    }
    if (address >= 0x6000 && address <= 0x7FFF) {
        uint32_t size = 0;
        uint8_t *ram = hw_prg_ram(&size);
        if (!ram || size == 0) return false;
        // The modulo folds small RAM into the 8 KB window: with 0x800 bytes and wram_offset 0,
        // 0x6900 gives 0x0900 and lands at 0x100.
        ram[((address & 0x1FFFu) + cart.wram_offset) % size] = value;
        return true;
    }
    return false;
}

void host_cpu_snapshot(CpuSnapshot *out) {
    if (!out) return;
    cpu_snapshot(out);
    // For example, 0x94 becomes 0xB4 with bit 5 set, then 0xA4 with bit 4 cleared.
    out->p = (uint8_t)((out->p | 0x20) & ~0x10);
}
