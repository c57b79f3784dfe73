// One table of every path option of a run; an option that writes or reads a
// file joins the guard with a row.
#include "host/output_guard.h"

#include <errno.h>
#include <stdio.h>

#include "host/native_module.h"
#include "host/window_options.h"
#include "platform/error_text.h"
#include "platform/file_write.h"
#include "platform/paths.h"

namespace {

enum : uint8_t {
    PATH_IN = 1,  // read by the run: never replaced by an output
    PATH_OUT = 2, // written by the run
};

struct GuardedPaths {
    const RunOptions *options;
    const char *cart_save, *datach_save;
};

// The index-th path of a row (most rows have one), or null.
typedef const char *(*PathOf)(const GuardedPaths *run, int index);

struct PathRow {
    const char *label; // how messages name the file
    uint8_t role;
    const char *RunOptions::*field; // the option's path, or null for `path_of`
    PathOf path_of;
};

const char *module_path(const GuardedPaths *, int index) {
    return index == 0 ? native_module_path() : nullptr;
}
const char *cart_save_path(const GuardedPaths *run, int index) {
    return index == 0 ? run->cart_save : nullptr;
}
const char *datach_save_path(const GuardedPaths *run, int index) {
    return index == 0 ? run->datach_save : nullptr;
}
const char *save_state_path(const GuardedPaths *run, int index) {
    return index < run->options->save_state_count ? run->options->save_states[index].path : nullptr;
}
const char *virtual_pad_path(const GuardedPaths *, int index) {
    return index == 0 ? window_options()->virtual_pad : nullptr;
}
const char *config_path(const GuardedPaths *, int index) {
    return index == 0 ? window_options()->config : nullptr;
}

// clang-format off
const PathRow path_rows[] = {
    // What the run reads.
    {"the ROM", PATH_IN, &RunOptions::rom, nullptr},
    {"the game module", PATH_IN, nullptr, module_path},
    {"--input", PATH_IN, &RunOptions::input_script, nullptr},
    {"--zapper-input", PATH_IN, &RunOptions::zapper_input, nullptr},
    {"--load-state", PATH_IN, &RunOptions::load_state, nullptr},
    {"--fds-bios", PATH_IN, &RunOptions::fds_bios, nullptr},
    {"--fds-import-ips", PATH_IN, &RunOptions::fds_import_ips, nullptr},
    {"--virtual-pad", PATH_IN, nullptr, virtual_pad_path},
    // What it reads and writes back.
    {"--save-file", PATH_IN | PATH_OUT, nullptr, cart_save_path},
    {"--datach-save-file", PATH_IN | PATH_OUT, nullptr, datach_save_path},
    {"--config", PATH_IN | PATH_OUT, nullptr, config_path},
    {"--miss-log", PATH_IN | PATH_OUT, &RunOptions::miss_log, nullptr},
    {"--capture-log", PATH_IN | PATH_OUT, &RunOptions::capture_log, nullptr},
    // What it writes.
    {"--hash-out", PATH_OUT, &RunOptions::hash_out, nullptr},
    {"--trace-out", PATH_OUT, &RunOptions::trace_out, nullptr},
    {"--state-out", PATH_OUT, &RunOptions::state_out, nullptr},
    {"--mem-out", PATH_OUT, &RunOptions::mem_out, nullptr},
    {"--screenshot", PATH_OUT, &RunOptions::screenshot, nullptr},
    {"--wav-out", PATH_OUT, &RunOptions::wav_out, nullptr},
    {"--frame-log", PATH_OUT, &RunOptions::frame_log, nullptr},
    {"--ring-out", PATH_OUT, &RunOptions::ring_out, nullptr},
    {"--ram-view-list", PATH_OUT, &RunOptions::ram_view_list, nullptr},
    {"--save-state", PATH_OUT, nullptr, save_state_path},
    {"--present-out", PATH_OUT, &RunOptions::present_out, nullptr},
    {"--fds-export-ips", PATH_OUT, &RunOptions::fds_export_ips, nullptr},
};
// clang-format on

struct GuardedPath {
    const char *label;
    const char *path;
    uint8_t role;
};

enum { GUARDED_CAPACITY = sizeof path_rows / sizeof path_rows[0] + RUN_SAVE_STATE_CAPACITY };

int collect_paths(const GuardedPaths *run, GuardedPath *out) {
    int count = 0;
    for (const PathRow &row : path_rows) {
        for (int index = 0;; index++) {
            const char *path = row.field ? (index == 0 ? run->options->*row.field : nullptr)
                                         : row.path_of(run, index);
            if (!path) break;
            if (path[0] && count < GUARDED_CAPACITY) out[count++] = {row.label, path, row.role};
        }
    }
    return count;
}

} // namespace

bool output_guard_check(const RunOptions *options, const char *cart_save, const char *datach_save) {
    const GuardedPaths run = {options, cart_save, datach_save};
    GuardedPath paths[GUARDED_CAPACITY];
    const int count = collect_paths(&run, paths);
    for (int i = 0; i < count; i++) {
        const GuardedPath &out = paths[i];
        if (!(out.role & PATH_OUT)) continue;
        const FileKind kind = file_kind(out.path);
        if (kind == FILE_KIND_UNKNOWN) {
            // A link loop, a name too long, a folder on the way that may
            // not be searched: the output could not be written anyway.
            char reason[160];
            system_error_text(errno, reason, sizeof reason);
            fprintf(stderr, "%s: %s: %s\n", out.label, out.path, reason);
            return false;
        }
        if (kind == FILE_KIND_FOLDER || kind == FILE_KIND_OTHER) {
            fprintf(stderr, "%s: %s is %s\n", out.label, out.path,
                    kind == FILE_KIND_FOLDER ? "a folder" : "not a regular file");
            return false;
        }
        // Each pair once: against every input, and every output listed
        // before it.
        for (int j = 0; j < count; j++) {
            const GuardedPath &other = paths[j];
            if (j == i || ((other.role & PATH_OUT) && j > i)) continue;
            if (!path_same_file(out.path, other.path)) continue;
            fprintf(stderr, "%s: %s is the same file as %s\n", out.label, out.path, other.label);
            return false;
        }
    }
    return true;
}
