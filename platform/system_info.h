// What the diagnostics log records about the system it runs on.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The operating system's name ("Linux") and its release numbers; parts of
// the release that are missing are 0. False when uname fails.
bool sysinfo_os(char *name, size_t capacity, unsigned long *major, unsigned long *minor,
                unsigned long *build);

// Processors online.
unsigned long sysinfo_processor_count(void);

// The processor's model name and whether it has SSE2; false when unknown.
bool sysinfo_cpu(char *model, size_t capacity, int *sse2);

// Display adapter `index` (0, 1, ...): a description and flags, bit 0 set when
// one of its outputs has a display attached. False past the last adapter.
bool sysinfo_display_adapter(int index, char *description, size_t capacity, unsigned long *flags);

// Load address of the program file that holds this code.
const void *sysinfo_module_base(void);
