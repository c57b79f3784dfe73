/*
 * Takes one run from its options to an exit code: inputs are read, outputs opened, frames stepped,
 * and then the reports and remaining files written. A single HeadlessRun passes through all these
 * stages and owns the open files, the miss tables and the state image. A failure before the first
 * frame goes through abandon_outputs and returns 2, while a failure recorded later in exit_code
 * does not stop the run. The console side holds plain pointers into this struct's files and
 * tables, so they have to be detached before the memory or the stream goes away.
 */
#include "host/headless_run.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/build_identity.h"
#include "console/capture_log.h"
#include "console/cart.h"
#include "console/disk_commands.h"
#include "console/fds_drive.h"
#include "console/fds_hle.h"
#include "console/fds_save.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/ram_views.h"
#include "host/acccoin.h"
#include "host/battery_save.h"
#include "host/frame_log.h"
#include "host/game_extension.h"
#include "host/hash_line.h"
#include "host/input_script.h"
#include "host/miss_log.h"
#include "host/mod_hooks.h"
#include "host/present_shot.h"
#include "host/presentation_layers.h"
#include "host/save_state.h"
#include "host/screenshot.h"
#include "host/wav_writer.h"
#include "platform/clock.h"
#include "platform/file_write.h"

namespace {

// Samples per read. It bounds the stack buffer of drain_audio at 8192 bytes, not the audio a frame
// may deliver, because the reader loops until nothing is left.
enum { AUDIO_BLOCK = 4096 };

// The files and tables a headless run holds open.
struct HeadlessRun {
    const RunOptions *options;
    FILE *hash_file;
    // Falls to false at the first hash line that fails and stays there, so the failure is reported
    // once, when the file is closed, and not on each frame.
    bool hash_ok;
    // Open for the whole run, although cyc_trace_file points at it during one frame only.
    FILE *trace_file;
    MissLogTables miss;
    // True while the runner holds pointers into the miss tables. Both ways out of the run use it
    // to decide whether there is something to detach and free.
    bool miss_on;
    AccCoinDriver driver;
    AccCoinSpam spam;
    long first_frame; // the frame a loaded state continues at, else 0
    uint8_t *state;   // --load-state's file, read with the inputs, until applied
    size_t state_size;
    double started;    // seconds, at the first frame
    long load_frames;  // of a disk program, inside fast-load spans
    double load_seconds;
    int exit_code;    // 2 once any output failed
};

// Records the failure and lets the caller carry on. Nothing in the run sets exit_code back to 0.
void output_failed(HeadlessRun *run, const char *path) {
    fprintf(stderr, "cannot write %s\n", path);
    run->exit_code = 2;
}

// Closes a file written in full; false when a write or the close failed.
bool close_written(FILE *file) {
    // Null counts as written, so a caller need not test for an output that was never opened.
    if (!file) return true;
    // The error flag has to be read before fclose, which ends the stream. Below, fclose stands
    // left of the && so that the file is closed even when an earlier write failed.
    const bool ok = !ferror(file);
    return fclose(file) == 0 && ok;
}

// A dump of the machine into its own file.
void write_dump(HeadlessRun *run, const char *path, void (*dump)(FILE *)) {
    FILE *file = output_file_open(path);
    if (!file) return output_failed(run, path);
    // The dump callback returns nothing, so a failed write inside it is learned from the stream's
    // error flag in close_written.
    dump(file);
    if (!close_written(file)) output_failed(run, path);
}

void drain_audio(HeadlessRun *run) {
    int16_t block[AUDIO_BLOCK];
    // Reads until the queue is empty: 10000 waiting samples arrive as blocks of at most 4096, and
    // the first count of 0 or less ends the loop.
    for (;;) {
        const int count = hw_audio_read(block, AUDIO_BLOCK);
        if (count <= 0) return;
        // The extension gets the block before it is written, so what it changes there reaches the
        // WAV file.
        game_ext_audio_mix(block, count);
        // A failed write sets the exit code but the loop goes on taking samples out of the
        // hardware's queue.
        if (!wav_write(block, count)) run->exit_code = 2;
    }
}

// Paces the loop to the console's frame period: sleeps while more than 2 ms
// remain (waking 1 ms early), then spins.
void wait_for(double deadline) {
    for (;;) {
        // With 10 ms left this sleeps about 9 ms and spins through the last one, since a sleep may
        // overrun. A deadline already past returns at once.
        const double remaining = deadline - clock_seconds();
        if (remaining <= 0) return;
        if (remaining > 0.002) clock_sleep(remaining - 0.001);
    }
}

// A zero whole gives 0.0, so a run without cycles prints 0.0% and does not divide by zero.
double percent(uint64_t part, uint64_t whole) {
    return whole ? 100.0 * (double)part / (double)whole : 0.0;
}

void print_end_of_run(const HeadlessRun *run, long frames) {
    const RunOptions *o = run->options;
    const RunCycleTotals *t = run_cycle_totals();
    const uint64_t cycles = hw_cycles();
    printf("mode=%s frames=%ld cycles=%llu native_cycles=%llu (%.1f%%)%s\n",
           o->interp_only ? "interp-only" : "native", frames, (unsigned long long)cycles,
           (unsigned long long)t->native, percent(t->native, cycles),
           o->acccoin && run->driver.timeout ? " TIMEOUT" : "");
    if (cycles > 0 && (ram_views_count() > 0 || t->ram_view > 0)) {
        // The native total includes the cycles spent in RAM views, so the ROM share is the rest:
        // native 900 with 200 in views leaves 700. Both are unsigned, so the view count must not
        // exceed the total.
        const uint64_t rom = t->native - t->ram_view;
        printf("  native: ROM %llu (%.1f%%)  RAM views %llu (%.1f%%)\n", (unsigned long long)rom,
               percent(rom, cycles), (unsigned long long)t->ram_view, percent(t->ram_view, cycles));
    }
    const uint64_t interpreted =
        t->interp_prg_rom + t->interp_ram + t->interp_cart_space + t->interp_other;
    // Left out in interp-only mode, where interpreting is what was asked for. The line is built
    // from optional parts, and the newline comes only after the last of them.
    if (!o->interp_only && interpreted > 0) {
        printf("  interpreted: ROM %llu (%.1f%%, add to cycle_seed_file)  RAM %llu (%.1f%%, CPU "
               "RAM code no view covers: --capture-log)",
               (unsigned long long)t->interp_prg_rom, percent(t->interp_prg_rom, cycles),
               (unsigned long long)t->interp_ram, percent(t->interp_ram, cycles));
        // The same counter gets a different label by cartridge type, because the interpreted code
        // in that space is PRG RAM on a disk system but cartridge RAM or low ROM elsewhere.
        if (t->interp_cart_space > 0) {
            if (cart.is_disk_system)
                printf("  PRG RAM %llu (%.1f%%, disk code no view covers: --capture-log)",
                       (unsigned long long)t->interp_cart_space,
                       percent(t->interp_cart_space, cycles));
            else
                printf("  $6000+ %llu (%.1f%%, cartridge RAM, or ROM below $8000)",
                       (unsigned long long)t->interp_cart_space,
                       percent(t->interp_cart_space, cycles));
        }
        if (t->interp_other > 0)
            printf("  $2000-$5FFF %llu (%.1f%%)", (unsigned long long)t->interp_other,
                   percent(t->interp_other, cycles));
        printf("\n");
    }
    mod_hooks_report(stdout);
    if (o->present_out) {
        PresentStats stats;
        present_stats(&stats);
        printf("present: width %d (%s), %llu composed, %llu pillarboxed, %llu native\n",
               present_width(), present_width_mode_name(present_width_mode()),
               (unsigned long long)stats.composed, (unsigned long long)stats.centred,
               (unsigned long long)stats.stock);
    }
}

// --load-state: the machine continues at the state's frame (the file was
// read with the other inputs).
bool load_start_state(HeadlessRun *run) {
    const char *path = run->options->load_state;
    char message[256] = "";
    const bool applied = state_apply_image(run->state, run->state_size, message, sizeof message);
    // The image is released whether or not it was applied. Clearing the pointer matters on
    // failure, because abandon_outputs frees run->state again and a null there does nothing.
    free(run->state);
    run->state = nullptr;
    if (!applied) {
        fprintf(stderr, "--load-state %s: %s\n", path, message);
        return false;
    }
    // Told only after the state is in place, and before any frame runs on it.
    game_ext_state_loaded();
    // The frame number is read back from the event ring's counter after the state was applied, so
    // this has to follow state_apply_image.
    run->first_frame = (long)event_ring_frame;
    printf("state: loaded %s, continuing at frame %ld\n", path, run->first_frame);
    return true;
}

// Every --save-state of frame f; false when one failed.
bool save_states_of_frame(const RunOptions *o, long f) {
    // Goes through all requests even after a failure, since several may name the same frame and
    // each has its own path.
    bool ok = true;
    for (int i = 0; i < o->save_state_count; i++) {
        const SaveStateRequest &request = o->save_states[i];
        if (request.frame != f) continue;
        char message[256] = "";
        if (state_save(request.path, message, sizeof message)) {
            printf("state: saved %s after frame %ld\n", request.path, f);
        } else {
            fprintf(stderr, "--save-state %s: %s\n", request.path, message);
            ok = false;
        }
    }
    return ok;
}

// The run's input files, read before any output is opened: a script or
// state that cannot be read ends the run with nothing written.
bool load_inputs(HeadlessRun *run) {
    const RunOptions *o = run->options;
    if (o->input_script && !input_script_load(o->input_script)) return false;
    char message[256] = "";
    if (o->load_state &&
        !state_read_file(o->load_state, &run->state, &run->state_size, message, sizeof message)) {
        fprintf(stderr, "--load-state %s: %s\n", o->load_state, message);
        return false;
    }
    if (o->zapper_input) {
        // Refused here, before the file is even read, because scripted Zapper input has no effect
        // to give without a port to plug the Zapper into.
        if (o->zapper_port <= 0) {
            fputs("--zapper-input needs a Zapper port\n", stderr);
            return false;
        }
        if (!zapper_input_load(o->zapper_input)) return false;
    }
    return true;
}

// Everything before the first frame; false ends the run with code 2.
bool start_outputs(HeadlessRun *run) {
    const RunOptions *o = run->options;
    if (!load_inputs(run)) return false;
    if (o->hash_out) {
        run->hash_file = output_file_open(o->hash_out);
        if (!run->hash_file) {
            fprintf(stderr, "cannot write %s\n", o->hash_out);
            return false;
        }
        run->hash_ok = true;
        // The hash line prints cyc_trace_hash, so tracing is switched on for the whole run and not
        // just for a frame being traced to a file.
        cyc_trace_enabled = 1;
    }
    if (o->trace_frame >= 0 && o->trace_out) {
        run->trace_file = output_file_open(o->trace_out);
        if (!run->trace_file) {
            fprintf(stderr, "cannot write %s\n", o->trace_out);
            return false;
        }
        cyc_trace_enabled = 1;
    }
    if (o->capture_log && !capture_log_enable()) {
        fprintf(stderr, "cannot allocate the capture tables for %s\n", o->capture_log);
        return false;
    }
    if (o->miss_log) {
        // The tables are allocated in full before the runner gets their addresses. From then on
        // they must stay in place until both log setters have been called with null.
        if (!miss_log_tables_alloc(&run->miss, miss_log_slot_count())) {
            fprintf(stderr, "cannot allocate the miss log counters for %s\n", o->miss_log);
            return false;
        }
        run->miss_on = true;
        run_set_miss_log(run->miss.rom);
        run_set_ram_code_log(run->miss.ram, run->miss.ram_opcodes);
    }
    if (o->frame_log && !frame_log_open(o->frame_log, o->frame_log_at == 1, o->frame_log_first,
                                        o->frame_log_last)) {
        fprintf(stderr, "cannot write %s\n", o->frame_log);
        return false;
    }
    // One rate serves both the hardware's audio and the WAV header, so the file plays at the speed
    // it was recorded.
    const int rate = game_ext_audio_rate();
    if (o->wav_out) {
        // A game without audio is no error: the message is printed and the run goes on. No WAV is
        // opened then, so wav_is_open keeps run_frames from draining and finish_outputs from
        // closing it. A file that cannot be opened, by contrast, ends the run.
        if (!hw_audio_init(rate)) {
            const char *name = build_identity.game_name;
            fprintf(stderr, "%s has no audio output\n", name && name[0] ? name : o->rom);
        } else if (!wav_open(o->wav_out, rate)) {
            fprintf(stderr, "cannot write %s\n", o->wav_out);
            return false;
        } else {
            // The stage in force, and whether it is what the board chose.
            printf("audio: %d Hz, %s output stage%s\n", rate, hw_audio_stage_name(hw_audio_stage()),
                   o->console_stage <= 0 ? " (the board's default)" : "");
        }
    }
    acccoin_driver_reset(&run->driver);
    if (o->spam && !acccoin_spam_start(&run->spam, (int)o->spam_page, (int)o->spam_row,
                                       (uint32_t)o->spam_seed, !o->spam_no_dpad, stdout))
        return false;
    // Has to come before the two skip calls below, which depend on the first_frame it sets.
    if (o->load_state && !load_start_state(run)) return false;
    // Events scheduled before the starting frame are passed over. After a state of frame 600, an
    // event set for frame 200 is not carried out late.
    disk_events_skip_before(run->first_frame);
    if (o->zapper_input) zapper_input_skip_before(run->first_frame);
    return run_apply_extra_scanlines(o);
}

// Each frame goes in a fixed order: input and disk events, the emulated frame, pacing, then the
// outputs, which therefore see the machine as that frame left it. frame_out receives the number
// one past the last frame run, counted from frame 0 and not from a loaded state.
void run_frames(HeadlessRun *run, long *frame_out) {
    const RunOptions *o = run->options;
    const bool disk = cart_is_fds();
    double deadline = clock_seconds();
    run->started = deadline;
    // Frame numbers are absolute, so --frames is an end and not a length: a state of frame 600
    // with --frames 1000 runs 400 frames, and with --frames 500 it runs none.
    long f = run->first_frame;
    // AccuracyCoin runs end with the driver, or at --frames when it is given.
    for (; o->acccoin ? !run->driver.done && (!o->frames_given || f < o->frames) : f < o->frames;
         f++) {
        // Checked before the run: the reader takes it.
        if (o->barcode && f == o->barcode_frame)
            hw_datach_scan(o->barcode, run_barcode_digits(o), o->barcode_module_cycles);
        // The two automatic drivers set controller 0 themselves, and then neither the input script
        // nor the extension's pad hook is consulted.
        if (o->spam) {
            hw_set_buttons(0, acccoin_spam_step(&run->spam));
        } else if (o->acccoin) {
            hw_set_buttons(0, acccoin_driver_step(&run->driver));
        } else {
            if (o->input_script) input_script_apply(f);
            // A local copy, so that whatever game_ext_pads changes applies to this frame only and
            // does not alter the values the script holds.
            uint8_t pads[2] = {input_script_pads()[0], input_script_pads()[1]};
            game_ext_pads(pads);
            hw_set_buttons(0, pads[0]);
            hw_set_buttons(1, pads[1]);
        }
        // Set for the one requested frame and cleared right after run_frame, so the file holds
        // that frame alone and the pointer is null by the time the file is closed.
        cyc_trace_file = (f == o->trace_frame) ? run->trace_file : nullptr;
        if (o->zapper_input) zapper_input_apply(f);
        disk_events_apply(f);
        if (disk) disk_tick(disk_frame_milliseconds(f), f);

        // Taken after the input and disk steps, so the load time covers the hooks, the frame and
        // the autosave, but not the outputs written further down.
        const double frame_start = clock_seconds();
        game_ext_pre_frame();
        frame_log_frame_begin(f);
        run_frame();
        cyc_trace_file = nullptr;
        game_ext_post_frame();
        // Passes the number of frames completed, so the call after frame 0 gets 1.
        disk_autosave_frame(f + 1);

        // Frames inside a fast-load span run as fast as they can.
        const bool fast = disk && fds_hle_fast_loading();
        // Asked after the frame has run, so a frame counts as loading by the state it ended in.
        if (fast) {
            run->load_frames += 1;
            run->load_seconds += clock_seconds() - frame_start;
        }
        if (o->realtime && fast) {
            // Restarts the pacing from now. If the deadline kept its old value, the time spent in
            // the span would count as lateness and the frames after it would run without waiting
            // until they had caught up.
            deadline = clock_seconds();
        } else if (o->realtime) {
            // Advances from the previous deadline and not from the clock, so a frame that ran late
            // is made up by shorter waits and small errors do not add up over a long run.
            deadline += hw_frame_period();
            wait_for(deadline);
        }

        frame_log_frame_end(f);
        if (run->hash_file && !hash_line_write(run->hash_file, f)) run->hash_ok = false;
        if (wav_is_open()) drain_audio(run);
        if (o->state_out && f == o->state_frame) write_dump(run, o->state_out, hw_dump_state);
        // Counts completed frames from frame 0: with an interval of 60 the shots are of frames 59,
        // 119 and so on, also when the run began at a loaded state.
        if (o->present_out && o->present_every > 0 && (f + 1) % o->present_every == 0)
            present_screenshot(o->present_out, f, present_frame_milliseconds(f), true);
        if (o->screenshot && o->shot_every > 0 && (f + 1) % o->shot_every == 0) {
            char name[1024];
            if (shot_sequence_name(name, sizeof name, o->screenshot, f))
                screenshot_write(name);
            else
                fprintf(stderr, "cannot write %s\n", o->screenshot);
        }
        if (o->mem_out && f == o->mem_frame) write_dump(run, o->mem_out, hw_dump_memory);
        // Taken at the end of the frame's work, once the pacing and the other outputs are done. A
        // failure costs the exit code but not the remaining frames.
        if (o->save_state_count > 0 && !save_states_of_frame(o, f)) run->exit_code = 2;
    }
    *frame_out = f;
}

// Zero takes the "s" as well, as in "0 disk saves".
const char *plural(unsigned n) {
    return n == 1 ? "" : "s";
}

// A disk program's end: the disk save (reason exit), then the drive's and
// the fast load's lines.
void finish_disk(HeadlessRun *run) {
    const RunOptions *o = run->options;
    // Written before the counters below are read, so that they are taken after the save at exit.
    if (!fds_disk_save_write(FDS_SAVE_EXIT)) run->exit_code = 2;
    const char *disk_save = o->no_save ? nullptr : o->save_file;
    const unsigned saves = fds_disk_saves_written();
    printf("fds: side %d in the drive at exit, %u disk bytes written, %u disk save%s written%s%s, "
           "%llu FDS events recorded\n",
           fds_current_side(), fds_disk_bytes_written(), saves, plural(saves),
           disk_save ? " to " : " (no --save-file: in memory only)", disk_save ? disk_save : "",
           (unsigned long long)event_ring_recorded());
    FdsHleStats stats;
    fds_hle_get_stats(&stats);
    // Sets the emulated length of the loading frames against the time they really took: 120 load
    // frames print as 2.00 s at 60 fps, whatever the clock measured.
    printf("fds hle: %s; %u disk-ID request%s seen, %u auto swap%s, %u disk bump%s, %u load span%s, "
           "%ld load frames (%.2f s at 60 fps) took %.2f s%s; run %.2f s\n",
           fds_hle_status_text(), stats.id_requests, plural(stats.id_requests), stats.auto_swaps,
           plural(stats.auto_swaps), stats.disk_bumps, plural(stats.disk_bumps), stats.load_spans,
           plural(stats.load_spans), run->load_frames, run->load_frames / 60.0, run->load_seconds,
           o->realtime ? " (paced)" : " (unpaced)", clock_seconds() - run->started);
    fflush(stdout);
}

// The end of the run, in order; every output is tried even after one failed.
void finish_outputs(HeadlessRun *run, long frames, const char *cart_save,
                    const char *datach_save) {
    const RunOptions *o = run->options;
    if (o->ring_out) {
        FILE *file = output_file_open(o->ring_out);
        if (!file) {
            output_failed(run, o->ring_out);
        } else {
            // Frames count in 32 bits in the ring: a bound above that is the end.
            const long top = 0xFFFFFFFFL;
            event_ring_dump(file, (uint32_t)(o->ring_first < top ? o->ring_first : top),
                            o->ring_last < 0 || o->ring_last > top ? 0xFFFFFFFFu
                                                                   : (uint32_t)o->ring_last);
            if (!close_written(file)) output_failed(run, o->ring_out);
        }
    }
    if (frame_log_is_open() && !frame_log_close()) output_failed(run, o->frame_log);
    if (run->miss_on) {
        // The runner lets go of the tables first, then they are written, and only then freed. In
        // another order it could count into freed memory, or the log would have nothing to read.
        run_set_miss_log(nullptr);
        run_set_ram_code_log(nullptr, nullptr);
        if (!miss_log_write(o->miss_log, build_identity.game_name, &run->miss)) run->exit_code = 2;
        miss_log_tables_free(&run->miss);
        run->miss_on = false;
    }
    if (o->capture_log) {
        capture_log_disable();
        char why[1200];
        const long variants = capture_log_write(o->capture_log, build_identity.game_name, why,
                                                sizeof why);
        // A negative count is a failure, with its reason in the buffer. Zero is a valid result and
        // is reported like any other count.
        if (variants < 0) {
            fprintf(stderr, "%s\n", why);
            run->exit_code = 2;
        } else {
            printf("capture-log: %llu RAM instructions ran with no view this run; %ld instruction "
                   "variants -> %s\n",
                   (unsigned long long)capture_log_run_instructions(), variants, o->capture_log);
        }
    }
    if (o->ram_view_list) write_dump(run, o->ram_view_list, ram_view_list_write);
    if (wav_is_open() && !wav_close()) output_failed(run, o->wav_out);
    if (o->screenshot && !screenshot_write(o->screenshot)) run->exit_code = 2;
    // frames is one past the last frame, so 600 gives 599. A run of no frames uses 0 and not -1.
    const long last = frames > 0 ? frames - 1 : 0;
    if (o->present_out &&
        !present_screenshot(o->present_out, last, present_frame_milliseconds(last), false))
        run->exit_code = 2;
    if (!battery_save_write(cart_save, SAVE_REGION_CART)) run->exit_code = 2;
    if (!battery_save_write(datach_save, SAVE_REGION_DATACH)) run->exit_code = 2;
    if (run->hash_file) {
        // The close stands first in the condition, so the file is closed even when hash_ok is
        // already false.
        const bool ok = close_written(run->hash_file) && run->hash_ok;
        run->hash_file = nullptr;
        if (!ok) output_failed(run, o->hash_out);
    }
}

// What start_outputs opened, after it failed.
void abandon_outputs(HeadlessRun *run) {
    // A start can fail at any step, so each release here tests for itself or is harmless when
    // nothing was set up. Close results are ignored, since the run returns 2 anyway, and neither
    // the miss log nor the capture log is written.
    if (run->hash_file) fclose(run->hash_file);
    if (run->trace_file) fclose(run->trace_file);
    if (frame_log_is_open()) frame_log_close();
    if (wav_is_open()) wav_close();
    capture_log_disable();
    if (run->miss_on) {
        run_set_miss_log(nullptr);
        run_set_ram_code_log(nullptr, nullptr);
        miss_log_tables_free(&run->miss);
    }
    input_script_clear();
    zapper_input_clear();
    // Still set when the start failed between reading the state and applying it. Otherwise it is
    // null.
    free(run->state);
    run->state = nullptr;
}

} // namespace

int headless_run(const RunOptions *options, const char *cart_save, const char *datach_save) {
    // The empty initializer matters: null files, false flags and exit code 0 are what
    // abandon_outputs relies on for the outputs that were not reached.
    HeadlessRun run = {};
    run.options = options;
    if (!start_outputs(&run)) {
        abandon_outputs(&run);
        return 2;
    }
    long frames = 0;
    run_frames(&run, &frames);
    if (run.trace_file) {
        if (!close_written(run.trace_file)) output_failed(&run, options->trace_out);
        run.trace_file = nullptr;
    }
    if (options->spam) acccoin_spam_finish(&run.spam, stdout);
    print_end_of_run(&run, frames);
    fflush(stdout);
    if (cart_is_fds()) finish_disk(&run);
    finish_outputs(&run, frames, cart_save, datach_save);
    input_script_clear();
    zapper_input_clear();
    // The report stands on its own: a failed output does not hide it, though
    // the failure's exit code wins over the report's.
    if (options->acccoin) {
        const int report = acccoin_report(stdout, false, nullptr);
        if (run.exit_code == 0) return report;
    }
    return run.exit_code;
}

bool run_apply_extra_scanlines(const RunOptions *o) {
    // A negative value means the option was not given, so the setting in force is left alone. Zero
    // is a real request and is passed on.
    if (o->extra_scanlines < 0) return true;
    // The board is asked first, so a cartridge without such lines is never sent the setting. A
    // value that the setter turns down ends in the same message.
    if (hw_extra_scanlines_ok() && hw_set_extra_scanlines((uint32_t)o->extra_scanlines)) return true;
    fputs("--extra-scanlines requires an MMC1 or MMC3 cartridge\n", stderr);
    return false;
}
