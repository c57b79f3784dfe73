/*
 * Turns a parsed command line into a finished run and its exit code. A window run loops: launcher,
 * image load, save checks, power-on, play, save writing, and perhaps the launcher again; a
 * headless run makes one such pass and hands the save paths to headless_run. Both share
 * load_checked_image, which sends the bytes to the disk or the cartridge loader and then compares
 * the loaded program with the build's identity, and both share power_on. The order matters: the
 * cart queries, the save regions and the power-on all read what the image load set up. Failures in
 * the helpers travel up as false and become exit code 2.
 */
#include "host/main_run.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "console/build_identity.h"
#include "console/cart.h"
#include "console/event_ring.h"
#include "console/disk_commands.h"
#include "console/fds_bios.h"
#include "console/fds_hle.h"
#include "console/fds_image.h"
#include "console/fds_save.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/ppu.h"
#include "host/battery_save.h"
#include "host/diagnostics.h"
#include "host/frame_log.h"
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
#include "platform/paths.h"

namespace {

// Starts true and is cleared once, before a window or headless run begins; nothing here sets it
// again, so the answer holds across returns to the launcher.
bool saves_enabled = true;

// Reads the whole file: a regular file no larger than any cartridge or disk
// image. On failure *reason says why (the file then counts as empty and is
// refused as a cartridge).
bool read_rom_file(const char *path, uint8_t **data, uint32_t *size, char *reason,
                   size_t capacity) {
    // The size is zeroed before the read, so a failed read leaves the caller with a length of 0.
    // The buffer belongs to the caller, who releases it with free. The narrowing to 32 bits relies
    // on the file limit staying within that range.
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

// A null and an empty name count alike, so the text can go straight into a %s.
const char *game_name(void) {
    return build_identity.game_name && build_identity.game_name[0] ? build_identity.game_name
                                                                   : "the game";
}

// The program's name (and the window's title): the product title, else the
// game name, else the ROM.
const char *window_title(const RunOptions *o) {
    if (build_identity.product_title && build_identity.product_title[0])
        return build_identity.product_title;
    if (build_identity.game_name && build_identity.game_name[0]) return build_identity.game_name;
    return o->rom;
}

// The build's own BIOS path and fast-load words (game.toml [fds] bios and
// hle): none in this build.
const char *const BUILD_FDS_BIOS = "";
const char *const BUILD_FDS_HLE = nullptr;

// What a window run's settings add for disk programs: config.ini's [FDS]
// Bios and its AutoSwap / FastLoad bytes (AutoSwap low, FastLoad high).
struct DiskSettings {
    // A borrowed string, filled from the launch settings on each turn of the window loop; headless
    // runs pass no DiskSettings at all.
    const char *config_bios;
    uint16_t fds_options;
};

// The fast-load words of one source; false (with its message) on an unknown word.
bool hle_source(int source, const char *words, const char *refusal) {
    // `refusal` is used as a printf format, so it must hold exactly one %s, which receives the
    // place of the unknown word. The source is set only after the words have parsed, so a refused
    // string changes nothing in it.
    int8_t values[2];
    const char *bad = nullptr;
    if (!fds_hle_words(words, values, &bad)) {
        fprintf(stderr, refusal, bad);
        return false;
    }
    fds_hle_set_source(source, values[0], values[1]);
    return true;
}

// The rest of step 7: the disk save and the IPS patches (never the image),
// the scheduled disk events, and the fast-load features from their sources.
bool disk_set_up(const RunOptions *o, const DiskSettings *settings, const uint8_t *image,
                 uint32_t size, const FdsConfig *config, const FdsBiosCheck *bios) {
    // With --no-save the disk save becomes null and drops out of both path checks and of the load
    // below, while the IPS export and import paths stay in force.
    const char *disk_save = o->no_save ? nullptr : o->save_file;
    for (const char *path : {disk_save, o->fds_export_ips, o->fds_import_ips}) {
        // Compared as files rather than as strings, before anything is opened for the disk save,
        // so that a save or patch path leading to the image stops the start.
        if (path && path_same_file(path, o->rom)) {
            fprintf(stderr, "%s is the disk image; saves never write the image\n", path);
            return false;
        }
    }
    if (disk_save && o->fds_export_ips && path_same_file(disk_save, o->fds_export_ips)) {
        fputs("the disk save and --fds-export-ips must be different files\n", stderr);
        return false;
    }
    // Events and controller state from an earlier turn of the window loop are dropped before this
    // run's events are parsed; clearing later would discard the new ones.
    disk_events_clear();
    disk_controller_reset(nullptr);
    disk_commands_link();
    for (int i = 0; i < o->fds_event_count; i++) {
        const FdsEventRequest &e = o->fds_events[i];
        static const char *const words[] = {"eject", "insert", "select"};
        // The side is the text after '=': "insert=1" passes "1", while a plain "eject" has no '='
        // and passes null. The action indexes `words`, so it must be 0, 1 or 2 in that order.
        const char *argument = strchr(e.text, '=');
        if (!disk_command_parse(e.frame, words[e.action], argument ? argument + 1 : nullptr)) {
            fputs("--fds-event: FRAME:eject, FRAME:insert[=SIDE] or FRAME:select=SIDE\n", stderr);
            return false;
        }
    }
    if (!fds_disk_save_load(disk_save, o->fds_import_ips, o->fds_export_ips, image, size, config))
        return false;
    FdsHleAnchor anchor;
    fds_hle_anchor(bios->path, bios->crc, &anchor);
    fds_hle_set_anchor(&anchor);
    // The sources are emptied before they are filled, so that words given for one launch do not
    // linger in the next one.
    fds_hle_reset_sources();
    if (settings) {
        // The two bytes are split and then taken as signed: 0x0100 gives swap 0 and fast 1, and a
        // byte of 0xFF becomes -1.
        const uint8_t swap = (uint8_t)settings->fds_options, fast = settings->fds_options >> 8;
        fds_hle_set_source(FDS_HLE_SETTINGS, (int8_t)swap, (int8_t)fast);
    }
    // The tests stop at the first source with an unknown word, so one message is printed and
    // fds_hle_apply is not reached. It has to follow all the sources, since it acts on what they
    // have set.
    if (!hle_source(FDS_HLE_GAME_TOML, BUILD_FDS_HLE, "game.toml [fds] hle: unknown word at '%s'\n") ||
        !hle_source(FDS_HLE_ENV, getenv("VELMORANT_FDS_HLE"),
                    "VELMORANT_FDS_HLE: unknown word at '%s' (auto-swap, fast-load, all, off)\n") ||
        !hle_source(FDS_HLE_CLI, o->fds_hle,
                    "--fds-hle: unknown word at '%s' (auto-swap, fast-load, all, off)\n"))
        return false;
    fds_hle_apply(true);
    return true;
}

// A start-up failure of a window run: the error box too.
void start_error_box(const RunOptions *o, const char *text) {
    if (!o->headless) error_box("Cannot start game", text);
}

// Step 7: the BIOS resolved and checked, the disk system loaded.
bool load_disk_system(const RunOptions *o, const DiskSettings *settings, const uint8_t *image,
                      uint32_t size) {
    // These two options are refused before the BIOS is looked for, so the user gets this message
    // rather than one about the BIOS.
    if (o->acccoin || o->spam) {
        fputs("--acccoin/--spam need a cartridge\n", stderr);
        return false;
    }
    // Window runs add config.ini's [FDS] Bios; headless runs the build's.
    const FdsBiosSources sources = {o->fds_bios, settings ? settings->config_bios : nullptr,
                                    o->headless ? BUILD_FDS_BIOS : nullptr, 0};
    FdsBiosCheck bios;
    const int status = fds_bios_resolve(&sources, true, &bios);
    // The advice follows where the user can act: the option if it was given, the command line or
    // the build for a headless run, the launcher or config.ini for a window run.
    const char *hint =
        o->fds_bios    ? "give --fds-bios the RAM Adapter BIOS"
        : o->headless ? "give --fds-bios FILE, or build with game.toml [fds] bios (the window "
                        "reads [FDS] Bios in its config.ini; headless runs do not)"
                      : "choose it with Select BIOS... in the launcher, or set [FDS] Bios = "
                        "<file> in config.ini beside the program";
    // An empty message means success. A wrong file is reported with its size and CRC beside the
    // expected ones; another failure names the --fds-bios path when one was given, and otherwise
    // says that no BIOS is selected.
    char message[2048] = "";
    if (status == FDS_BIOS_WRONG)
        snprintf(message, sizeof message,
                 "%s (%s) is not the FDS BIOS: %zu bytes, CRC32 %08X; expected %u bytes, CRC32 "
                 "%08X.\nTo use the right file, %s.",
                 bios.path, bios.source ? bios.source : "", (size_t)bios.size, bios.crc,
                 bios.expected_size, bios.expected_crc, hint);
    else if (status != FDS_BIOS_OK && o->fds_bios)
        snprintf(message, sizeof message, "Cannot read the FDS BIOS %s (--fds-bios).", o->fds_bios);
    else if (status != FDS_BIOS_OK)
        snprintf(message, sizeof message,
                 "%s needs the Famicom Disk System BIOS, and none is selected.\nTo provide it, %s.",
                 window_title(o), hint);
    if (message[0]) {
        diag_error_print("%s\n", message);
        if (!o->headless) error_box("FDS BIOS required", message);
        return false;
    }
    FdsConfig config;
    fds_config_init(&config);
    config.profile = o->fds_profile;
    config.crc_mode = o->fds_crc_mode;
    config.write_at = o->fds_write_at;
    config.crc_check = o->fds_crc_check;
    config.write_protect = o->fds_write_protect;
    config.qd = fds_name_is_qd(o->rom);
    // The build's default boot side is side A.
    config.boot_side = o->fds_boot_side == -2 ? 0 : o->fds_boot_side;
    const bool loaded = cart_load_fds(bios.bytes, FDS_BIOS_BYTES, image, size, &config);
    // Released before the result is tested, so success and failure both free it. The steps after
    // this use only the path and the CRC from `bios`.
    free(bios.bytes);
    bios.bytes = nullptr;
    if (!loaded) {
        diag_error_print("cannot load disk image %s\n", o->rom);
        return false;
    }
    frame_log_set_disk_sound(fds_sound_state_bytes);
    // Runs only once the disk is loaded, while `image` is still held by load_checked_image,
    // because the disk save is loaded against the image's bytes and configuration.
    if (!disk_set_up(o, settings, image, size, &config, &bios)) return false;
    const int sides = fds_side_count();
    printf("fds: %s, %d side%s, BIOS %s (CRC32 %08X), drive %s\n", o->rom, sides,
           sides == 1 ? "" : "s", bios.path, bios.crc, fds_current_side() >= 0 ? "loaded" : "empty");
    return true;
}

// Steps 5 to 9: the ROM read, loaded as a cartridge or the disk system and
// checked against the build's identity.
bool load_checked_image(const RunOptions *o, const DiskSettings *settings) {
    diag_log("reading selected ROM");
    // Starts null so that the free calls below are harmless when the read produced no buffer.
    uint8_t *data = nullptr;
    uint32_t size = 0;
    char reason[256] = "";
    const bool read = read_rom_file(o->rom, &data, &size, reason, sizeof reason);

    // The disk test comes first, and what it does not recognise is tried as a cartridge. A failed
    // read also takes the second branch, which keeps the read's own reason; only a file that was
    // read but refused has the reason replaced by the loader's.
    if (read && fds_bytes_look_like_disk(data, size, o->rom)) {
        const bool loaded = load_disk_system(o, settings, data, size);
        free(data);
        if (!loaded) return false;
    } else {
        const bool loaded = read && cart_load_ines(data, size);
        if (read && !loaded) snprintf(reason, sizeof reason, "%s", cart_load_error());
        free(data);
        if (!loaded) {
            diag_error_print("cannot load selected ROM (invalid or unsupported cartridge)\n");
            diag_error_print("%s: %s\n", o->rom, reason);
            start_error_box(o, "Cannot read the selected ROM, or its cartridge format is "
                               "unsupported. Select the original ROM again in the launcher.");
            return false;
        }
    }

    // Disk programs and cartridges both pass through this check and the next. They read the loaded
    // cart, not the file's bytes, so they must come after the load. The header is compared first,
    // then the hash of the program data; either difference ends the start, because the native code
    // was built for one particular program.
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

// Step 11: the reader takes the barcode only at its frame, once the machine
// runs; whether it will is known now.
bool barcode_accepted(const RunOptions *o) {
    // A negative frame is refused before the code itself is checked. Only the headless path asks
    // this, after the image is loaded and before power-on.
    return o->barcode_frame >= 0 &&
           hw_datach_check(o->barcode, run_barcode_digits(o), o->barcode_module_cycles);
}

// Step 13: the machine set up and powered on, the title started.
bool power_on(const RunOptions *o) {
    // Negative values mean that the option was not given, and select 0 here as they do for the
    // region below.
    hw_set_audio_stage(o->console_stage >= 0 ? o->console_stage : 0);
    if (!hw_set_region(o->region >= 0 ? o->region : 0)) {
        fputs("PAL timing is not supported for FDS\n", stderr);
        return false;
    }
    // The limit depends on the region just selected, so the region must be set first: an alignment
    // of 4 is accepted in region 1 and refused elsewhere, where 3 is the highest.
    const long max_align = hw_selected_region() == 1 ? 4 : 3;
    if (o->align < 0 || o->align > max_align) {
        fprintf(stderr, "--align: 0..%ld for this region\n", max_align);
        return false;
    }
    printf("ppu: implementation=%s (build-fixed)\n", ppu_implementation());
    // Set before the power-on, so that the chosen RAM contents are known when the machine starts.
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
    // Both sizes must be positive; a width without a height leaves the drawable as it is.
    if (o->present_width > 0 && o->present_height > 0)
        present_set_drawable((int)o->present_width, (int)o->present_height);
    diag_log("initializing game presentation");
    // The title's own code starts on a machine that is already powered on; if it refuses, the run
    // ends before the first frame.
    if (!game_ext_start()) return false;
    diag_log("game presentation ready");
    return run_apply_extra_scanlines(o);
}


// Step 10 in window runs: the battery save beside the program when none was
// named.
bool window_save_path(const RunOptions *o, char *out, size_t capacity, const char **path) {
    // Success here means only that there was no default to find: saving is off, a file was named,
    // or the cartridge has no save region. *path is then left as the caller set it. Otherwise it
    // points into `out`, so that buffer must live as long as the path is used.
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
        // 0 goes on with the run, 1 ends the program with exit code 0, and another value gives 2.
        // The call can fill in the ROM, which is why a missing ROM is tested only after it.
        const int launched =
            load_settings_and_launch(&options->rom, &fds_bios, &fds_options, &bios_path);
        if (launched != 0) return launched == 1 ? 0 : 2;
        // Stored in the options, so the BIOS chosen in one turn is what the next turn starts from.
        options->fds_bios = fds_bios;
        if (!options->rom) {
            run_usage(stderr, options->program);
            return 2;
        }
        const DiskSettings disk_settings = {bios_path, fds_options};
        if (!load_checked_image(options, &disk_settings)) return 2;

        // A disk program's --save-file is its disk save (step 7).
        char default_save[1024];
        // Known only once the image is loaded. It decides whether --save-file means the disk save
        // or the cartridge's battery save, so that one file is not used as both.
        const bool disk = cart_is_fds();
        const char *cart_save = options->no_save || disk ? nullptr : options->save_file;
        const char *datach_save = options->no_save ? nullptr : options->datach_save_file;
        if (!window_save_path(options, default_save, sizeof default_save, &cart_save)) return 2;
        // Both path checks come before a save is loaded or the machine runs, so a clash between
        // files ends the start with the files untouched. The guard takes a single main save: the
        // disk save when there is one, else the battery save.
        if (!battery_save_paths_check(options->rom, cart_save, datach_save)) return 2;
        const char *disk_save = disk && !options->no_save ? options->save_file : nullptr;
        if (!output_guard_check(options, disk_save ? disk_save : cart_save, datach_save)) return 2;
        // The save regions belong to the loaded cartridge, so this follows the image load; it
        // precedes power-on so that the game finds its saved data from the first instruction.
        if (!load_battery_save(cart_save, SAVE_REGION_CART)) return 2;
        if (!load_battery_save(datach_save, SAVE_REGION_DATACH)) return 2;
        diag_start_if_requested();
        if (!power_on(options)) return 2;

        if (options->input_script) {
            if (!input_script_load(options->input_script)) return 2;
            // Input from the script is switched on only once the script has loaded, and is
            // switched off again after the window closes, so that the next turn begins without it.
            window_input_enable(true);
        }
        set_present_output(options->present_out, options->present_every);
        set_game_path(options->rom);
        const int result = run_game_window(window_title(options), (int)options->scale);
        window_input_enable(false);
        input_script_clear();
        // Each write stands to the left of `&& saved`, so it is attempted even when an earlier one
        // failed. If the disk save fails, both battery saves are still written and the run then
        // returns 2.
        bool saved = !disk || fds_disk_save_write(FDS_SAVE_EXIT);
        saved = battery_save_write(cart_save, SAVE_REGION_CART) && saved;
        saved = battery_save_write(datach_save, SAVE_REGION_DATACH) && saved;
        if (!saved) return 2;
        // 4 asks for the launcher again; every other result is the exit code. The saves have been
        // written by now, so the next turn can load them back.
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
    // A nonzero result from the parser is already the exit code, so nothing has been loaded or
    // opened for the run at this point.
    if (parsed != 0) return parsed;
    // Cleared before either kind of run begins, so code that asks host_saves_enabled while running
    // sees the final answer.
    if (options.no_save) saves_enabled = false;
    if (options.headless && options.mods_root) mods_notice(options.mods_root);
    if (!options.headless) return window_run(&options);
    if (!options.rom) {
        run_usage(stderr, options.program);
        return 2;
    }

    // Null settings mark a headless run, which takes its disk options from the command line, the
    // environment and the build, not from config.ini.
    if (!load_checked_image(&options, nullptr)) return 2;

    // A disk program's --save-file is its disk save (step 7).
    const char *cart_save = options.no_save || cart_is_fds() ? nullptr : options.save_file;
    const char *datach_save = options.no_save ? nullptr : options.datach_save_file;
    if (!battery_save_paths_check(options.rom, cart_save, datach_save)) return 2;
    // The disk save is the disk program's output in the battery save's place.
    const char *disk_save = cart_is_fds() && !options.no_save ? options.save_file : nullptr;
    if (!output_guard_check(&options, disk_save ? disk_save : cart_save, datach_save)) return 2;
    if (!load_battery_save(cart_save, SAVE_REGION_CART)) return 2;
    if (!load_battery_save(datach_save, SAVE_REGION_DATACH)) return 2;
    // Checked before power-on, so a code that cannot be accepted ends the run at once rather than
    // at its frame.
    if (options.barcode && !barcode_accepted(&options)) {
        fputs("barcode requires Datach, 8/12/13 digits with valid checksum, and a positive module "
              "duration\n",
              stderr);
        return 2;
    }

    diag_start_if_requested();
    diag_log("starting selected mod plugins");

    if (!power_on(&options)) return 2;
    // The save paths are handed on with the run, since nothing is written back here afterwards. A
    // null path stands for a save that is turned off or was not named.
    return headless_run(&options, cart_save, datach_save);
}
