// The entry points of a fuzz target. libFuzzer calls them when the targets
// are built with clang's -fsanitize=fuzzer; otherwise replay_main.cpp does,
// once for each seed input.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

// The messages the code under test prints for bad input, sent nowhere: a
// fuzz run tries millions of them.
void fuzz_quiet_output(void);
