#include "host/main_run.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/build_identity.h"
#include "console/cart.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/ppu.h"
#include "host/battery_save.h"
#include "host/diagnostics.h"
#include "host/game_extension.h"
#include "host/game_window.h"
#include "host/headless_run.h"
#include "host/host_main.h"
#include "host/input_script.h"
#include "host/mod_hooks.h"
#include "host/output_guard.h"
#include "host/presentation_layers.h"
#include "host/run_options.h"
#include "host/save_state.h"
#include "host/window_launch.h"
#include "host/window_options.h"
#include "host/window_services.h"
#include "platform/file_read.h"

namespace {

bool saves_enabled = true;

// Reads the whole file: a regular file no larger than any cartridge or disk
// image. On failure *reason says why (the file then counts as empty and is
// refused as a cartridge).
bool read_rom_file(const char *path, uint8_t **data, uint32_t *size, char *reason,
                   size_t capacity) {
    FileReadResult result;
    size_t length = 0;
    *size = 0;
    if (!file_read_all(path, CART_IMAGE_FILE_LIMIT, data, &length, &result)) {
        file_read_reason(&result, reason, capacity);
        return false;
    }
    *size = (uint32_t)length;
    return true;
}

const char *game_name(void) {
    return build_identity.game_name && build_identity.game_name[0] ? build_identity.game_name
                                                                   : "the game";
}

// A start-up failure of a window run: the error box too.
void start_error_box(const RunOptions *o, const char *text) {
    if (!o->headless) error_box("Cannot start game", text);
}

// Steps 5 to 9: the ROM read, loaded as a cartridge and checked against the
// build's identity.
bool load_checked_cartridge(const RunOptions *o) {
    diag_log("reading selected ROM");
    uint8_t *data = nullptr;
    uint32_t size = 0;
    char reason[256] = "";
    const bool read = read_rom_file(o->rom, &data, &size, reason, sizeof reason);

    CartHeader header;
    if (read && !cart_parse_header(data, size, &header) && cart_file_is_fds(o->rom)) {
        free(data);
        diag_error_print("%s is a disk image; the disk system is not available in this build yet\n",
                         o->rom);
        return false;
    }
    const bool loaded = read && cart_load_ines(data, size);
    if (read && !loaded) snprintf(reason, sizeof reason, "%s", cart_load_error());
    free(data);
    if (!loaded) {
        diag_error_print("cannot load selected ROM (invalid or unsupported cartridge)\n");
        diag_error_print("%s: %s\n", o->rom, reason);
        start_error_box(o, "Cannot read the selected ROM, or its cartridge format is unsupported. "
                           "Select the original ROM again in the launcher.");
        return false;
    }

    if (!cart_metadata_matches(&cart.header, build_identity.metadata_hash, o->region == 1)) {
        diag_error_print("Cartridge metadata differs from the compiled program; regenerate native "
                         "code\n");
        start_error_box(o, "The ROM cartridge metadata differs from this build. Select the "
                           "matching original ROM in the launcher.");
        return false;
    }
    const uint32_t prg_id = cart_prg_id();
    if (prg_id != build_identity.prg_id) {
        diag_error_print("PRG ROM does not match the ROM '%s' was recompiled from (hash %08X, "
                         "expected %08X)\n",
                         game_name(), prg_id, build_identity.prg_id);
        start_error_box(o, "The selected ROM's program data differs from this build. Select the "
                           "matching original ROM in the launcher.");
        return false;
    }
    return true;
}

// Step 13: the machine set up and powered on, the title started.
bool power_on(const RunOptions *o) {
    hw_set_audio_stage(o->console_stage >= 0 ? o->console_stage : 0);
    hw_set_region(o->region >= 0 ? o->region : 0);
    const long max_align = hw_selected_region() == 1 ? 4 : 3;
    if (o->align < 0 || o->align > max_align) {
        fprintf(stderr, "--align: 0..%ld for this region\n", max_align);
        return false;
    }
    printf("ppu: implementation=%s (build-fixed)\n", ppu_implementation());
    hw_set_ram_init((RamInitMode)o->ram_init);
    hw_power_on((uint32_t)o->align);
    if (o->zapper_port >= 0) hw_zapper_port(o->zapper_port);
    diag_log("machine powered on mapper=%u native_prg_hash=%08X actual_prg_hash=%08X",
             (unsigned)cart.mapper, build_identity.prg_id, cart_prg_id());
    run_power_on();
    run_set_native(!o->interp_only);
    // Disk programs carry the disk-swap controller's state as the host section.
    const DiskSystemLinks &disk = disk_system_links;
    const StateHostProvider disk_swap = {disk.host_state_save, disk.host_state_load};
    state_set_host_provider(cart.is_disk_system ? &disk_swap : nullptr);
    if (o->present_width > 0 && o->present_height > 0)
        present_set_drawable((int)o->present_width, (int)o->present_height);
    diag_log("initializing game presentation");
    if (!game_ext_start()) return false;
    diag_log("game presentation ready");
    return run_apply_extra_scanlines(o);
}

// The window's title: the product title, else the game name, else the ROM.
const char *window_title(const RunOptions *o) {
    if (build_identity.product_title && build_identity.product_title[0])
        return build_identity.product_title;
    if (build_identity.game_name && build_identity.game_name[0]) return build_identity.game_name;
    return o->rom;
}

// Step 10 in window runs: the battery save beside the program when none was
// named.
bool window_save_path(const RunOptions *o, char *out, size_t capacity, const char **path) {
    if (o->no_save || o->save_file || hw_save_region_size(SAVE_REGION_CART) == 0) return true;
    if (!default_save_path(o->rom, "sav", out, capacity)) {
        diag_error_print("cannot create cartridge save path\n");
        return false;
    }
    *path = out;
    return true;
}

// Steps 3 to 14 of a window run, again after each return to the launcher.
int window_run(RunOptions *options) {
    for (;;) {
        const char *fds_bios = options->fds_bios;
        uint16_t fds_options = 0;
        const char *bios_path = nullptr;
        const int launched =
            load_settings_and_launch(&options->rom, &fds_bios, &fds_options, &bios_path);
        if (launched != 0) return launched == 1 ? 0 : 2;
        options->fds_bios = fds_bios;
        if (!options->rom) {
            run_usage(stderr, options->program);
            return 2;
        }
        if (!load_checked_cartridge(options)) return 2;

        char default_save[1024];
        const char *cart_save = options->no_save ? nullptr : options->save_file;
        const char *datach_save = options->no_save ? nullptr : options->datach_save_file;
        if (!window_save_path(options, default_save, sizeof default_save, &cart_save)) return 2;
        if (!battery_save_paths_check(options->rom, cart_save, datach_save)) return 2;
        if (!output_guard_check(options, cart_save, datach_save)) return 2;
        if (!load_battery_save(cart_save, SAVE_REGION_CART)) return 2;
        if (!load_battery_save(datach_save, SAVE_REGION_DATACH)) return 2;
        diag_start_if_requested();
        if (!power_on(options)) return 2;

        if (options->input_script) {
            if (!input_script_load(options->input_script)) return 2;
            window_input_enable(true);
        }
        set_present_output(options->present_out, options->present_every);
        set_game_path(options->rom);
        const int result = run_game_window(window_title(options), (int)options->scale);
        window_input_enable(false);
        input_script_clear();
        bool saved = battery_save_write(cart_save, SAVE_REGION_CART);
        saved = battery_save_write(datach_save, SAVE_REGION_DATACH) && saved;
        if (!saved) return 2;
        if (result != 4) return result;
        // Back to the launcher after a game over.
        game_window()->launcher_once = true;
    }
}

} // namespace

bool host_saves_enabled(void) {
    return saves_enabled;
}

int main_run(int argc, char **argv) {
    RunOptions options;
    run_options_defaults(&options);
    window_options_reset();
    event_ring_dump_env();
    const int parsed = parse_run_options(argc, argv, &options);
    if (parsed != 0) return parsed;
    if (options.unavailable) {
        fprintf(stderr, "%s is not available in this build yet\n", options.unavailable);
        return 2;
    }
    if (options.no_save) saves_enabled = false;
    if (options.headless && options.mods_root) mods_notice(options.mods_root);
    if (!options.headless) return window_run(&options);
    if (!options.rom) {
        run_usage(stderr, options.program);
        return 2;
    }

    if (!load_checked_cartridge(&options)) return 2;

    const char *cart_save = options.no_save ? nullptr : options.save_file;
    const char *datach_save = options.no_save ? nullptr : options.datach_save_file;
    if (!battery_save_paths_check(options.rom, cart_save, datach_save)) return 2;
    if (!output_guard_check(&options, cart_save, datach_save)) return 2;
    if (!load_battery_save(cart_save, SAVE_REGION_CART)) return 2;
    if (!load_battery_save(datach_save, SAVE_REGION_DATACH)) return 2;

    diag_start_if_requested();
    diag_log("starting selected mod plugins");

    if (!power_on(&options)) return 2;
    return headless_run(&options, cart_save, datach_save);
}
