// The game module loader: loads the compiled game module, checks its ABI
// descriptor and hands the frame runner two trampolines into its code. One
// module at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The identity words a module must carry: the PRG identity and cartridge
// metadata hash of the one supported cartridge. The host sets them from the
// build before loading.
void native_module_set_expected(uint32_t prg_id, uint32_t metadata_hash);

// On failure returns false with one sentence in message (when message is
// given and capacity > 0; bounded, always terminated).
bool native_module_load(const char *path, char *message, size_t capacity);
// Forgets the module, clears every hook it may have installed, then frees it.
void native_module_unload(void);
bool native_module_loaded(void);
// The loaded module's absolute path, or null.
const char *native_module_path(void);

// Forward to the module's descriptor. Without a loaded module they end the
// process with exit code 2.
bool native_has_code(uint16_t pc);
void native_run(void);
