/*
 * Loads one shared library at a time and routes native execution into it. A load checks the file,
 * opens the library, then tests the descriptor's version, size and identity words before it
 * changes the loader's state. The handle, path, descriptor copy and frame runner slots are set
 * together at the end, so a refused load leaves them as they were. The expected identity words
 * must be set before loading. Unloading clears that state and the hooks before the code is freed.
 */
#include "host/native_module.h"

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "platform/dynamic_library.h"
#include "platform/file_read.h"
#include "platform/paths.h"

namespace {

// Far more than the compiled code of any cartridge needs.
const uint64_t MODULE_FILE_LIMIT = 256ull << 20;

DynamicLibrary module_handle;
char module_path[PATH_MAX]; // the loaded module's absolute path
NativeModuleAbiV1 descriptor;
// Both words are zero until native_module_set_expected runs, and a load compares the descriptor
// with whatever they hold at that moment.
uint32_t expected_prg_id;
uint32_t expected_metadata_hash;

// A null message or zero capacity drops the text; longer text is cut to fit and still terminated.
void say_list(char *message, size_t capacity, const char *format, va_list args) {
    if (message && capacity > 0) vsnprintf(message, capacity, format, args);
}

[[gnu::format(printf, 3, 4)]] void say(char *message, size_t capacity, const char *format, ...) {
    va_list args;
    va_start(args, format);
    say_list(message, capacity, format, args);
    va_end(args);
}

// The hooks a module may install, from its descriptor call on.
struct ModuleHooks {
    uint8_t (*ram_read_policy)(uint16_t, uint16_t, uint8_t);
    void (*rts_observer)(void);
    void (*trace_cycle_hook)(const CycTraceCycle *);
};

ModuleHooks current_hooks(void) {
    return {cyc_cpu_ram_read_policy, cyc_cpu_rts_observer, cyc_trace_cycle_hook};
}

// Serves both ends: a refused load passes its earlier snapshot, while unloading passes an empty
// one that sets all three hooks to null.
void restore_hooks(const ModuleHooks &hooks) {
    cyc_cpu_ram_read_policy = hooks.ram_read_policy;
    cyc_cpu_rts_observer = hooks.rts_observer;
    cyc_trace_cycle_hook = hooks.trace_cycle_hook;
}

// Every refusal after the module was opened frees it again, and takes back
// any hook it installed meanwhile, so that nothing calls into freed code.
[[gnu::format(printf, 5, 6)]] bool refuse_loaded(DynamicLibrary library, const ModuleHooks &before,
                                                 char *message, size_t capacity, const char *format,
                                                 ...) {
    restore_hooks(before);
    dynamic_library_close(library);
    va_list args;
    va_start(args, format);
    // The library is already closed when the text is formatted, so the arguments must not point
    // into its memory.
    say_list(message, capacity, format, args);
    va_end(args);
    return false;
}

[[noreturn]] void no_module(void) {
    fputs("Native execution requested without a loaded game module.\n", stderr);
    exit(2);
}

} // namespace

void native_module_set_expected(uint32_t prg_id, uint32_t metadata_hash) {
    expected_prg_id = prg_id;
    expected_metadata_hash = metadata_hash;
}

bool native_module_load(const char *path, char *message, size_t capacity) {
    if (message && capacity > 0) message[0] = 0;
    // A second load is refused rather than replacing the first; the caller must unload before
    // loading another module.
    if (module_handle) {
        say(message, capacity, "A native module is already loaded.");
        return false;
    }
    if (!path || !path[0]) {
        say(message, capacity, "No native module path was supplied.");
        return false;
    }

    char full_path[PATH_MAX];
    // The same absolute path serves the check, the open and native_module_path, so a later change
    // of working directory does not alter which file it names.
    int error = path_make_absolute(path, full_path, sizeof full_path);
    if (error != 0) {
        say(message, capacity, "Cannot resolve native module path (errno %d: %s).", error,
            strerror(error));
        return false;
    }
    // The file is checked before the dynamic loader maps it: a truncated or
    // foreign file must be refused with a message, not end the host inside
    // the loader.
    FileReadResult opened;
    const int fd = file_open_regular(full_path, MODULE_FILE_LIMIT, &opened);
    if (fd < 0) {
        // These two statuses are reported with their errno; the others get their wording from
        // file_read_reason.
        if (opened.status == FILE_READ_OPEN_FAILED || opened.status == FILE_READ_FOLDER) {
            say(message, capacity, "Native module is not an accessible file (errno %d: %s).",
                opened.error, strerror(opened.error));
        } else {
            char reason[160];
            file_read_reason(&opened, reason, sizeof reason);
            say(message, capacity, "Native module is not an accessible file (%s).", reason);
        }
        return false;
    }
    char detail[512];
    const bool sound = dynamic_library_check(fd, opened.size, detail, sizeof detail);
    // Closed before the verdict is tested, so the descriptor does not leak on either way out.
    close(fd);
    if (!sound) {
        say(message, capacity, "Cannot load native module (%s).", detail);
        return false;
    }

    DynamicLibrary library = dynamic_library_open(full_path, &error, detail, sizeof detail);
    if (!library) {
        say(message, capacity, "Cannot load native module (errno %d: %s).", error, detail);
        return false;
    }

    // The snapshot comes before the descriptor call, because that call may already install hooks
    // that a refusal has to take back.
    const ModuleHooks before = current_hooks();
    const QuarleModuleGetV1 get =
        (QuarleModuleGetV1)dynamic_library_symbol(library, "quarle_module_get_v1");
    if (!get)
        return refuse_loaded(library, before, message, capacity,
                             "Native module does not export quarle_module_get_v1.");
    const NativeModuleAbiV1 *found = get();
    if (!found)
        return refuse_loaded(library, before, message, capacity,
                             "Native module returned no ABI descriptor.");
    // Version and size first: only a descriptor of the expected size may be
    // read any further.
    const uint32_t version = found->abi_version, size = found->size;
    // Both values were copied to locals, which lets the refusal print them after the library is
    // closed.
    if (version != NATIVE_MODULE_ABI_VERSION || size != sizeof(NativeModuleAbiV1))
        return refuse_loaded(library, before, message, capacity,
                             "Native module ABI mismatch (version %u, size %u).", version, size);
    // Later checks and calls use this copy, not the module's own structure. Its callbacks still
    // point into the library, so it is usable only while that stays open.
    NativeModuleAbiV1 copy;
    memcpy(&copy, found, sizeof copy);
    if (copy.cartridge_id != expected_prg_id || copy.host_id != expected_metadata_hash)
        return refuse_loaded(library, before, message, capacity,
                             "Native module does not match the supported cartridge.");
    if (!copy.has_native || !copy.run_native)
        return refuse_loaded(library, before, message, capacity,
                             "Native module has incomplete execution callbacks.");

    // Nothing from here on can fail, so the state is never left half set.
    module_handle = library;
    memcpy(module_path, full_path, sizeof module_path);
    descriptor = copy;
    // The runner gets the trampolines of this file, not the module's own callbacks, so a call
    // after unloading ends in no_module instead of freed code.
    run_native_slots.has_code = native_has_code;
    run_native_slots.run = native_run;
    return true;
}

// Does nothing when no module is loaded. Otherwise the hooks become null, not the values they had
// before the load, so a hook installed earlier by other code is dropped too.
void native_module_unload(void) {
    DynamicLibrary library = module_handle;
    if (!library) return;
    module_handle = nullptr;
    module_path[0] = 0;
    memset(&descriptor, 0, sizeof descriptor);
    run_native_slots.has_code = nullptr;
    run_native_slots.run = nullptr;
    // The module may have installed hooks of its own; none may outlive its code.
    restore_hooks({});
    dynamic_library_close(library);
}

bool native_module_loaded(void) {
    return module_handle != nullptr;
}

// Points at a static buffer that unloading empties; a caller needing the path longer must copy it.
const char *native_module_path(void) {
    return module_handle ? module_path : nullptr;
}

bool native_has_code(uint16_t pc) {
    if (!module_handle) no_module();
    return descriptor.has_native(pc);
}

void native_run(void) {
    if (!module_handle) no_module();
    descriptor.run_native();
}
