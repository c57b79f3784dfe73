// Builds a game module from any ROM in-process, the way the preparation
// does it from the supported one: the translator's five sources and the
// kit's module entry, compiled with the kit's clang and linked with its
// ld.lld against the host's import stub, by the Linux tool profile. The
// tests and the benchmark load such modules into a host program of their
// own.
#pragma once

#include <stdint.h>

#include <string>

struct BuiltModule {
    std::string path;       // the linked module
    uint32_t prg_id;        // the identities it carries
    uint32_t metadata_hash;
    uint32_t instructions;  // compiled instructions
};

// `work_dir` must exist; the sources, objects and logs go inside it. False
// with a message naming the failing step (and its log) otherwise.
bool build_game_module(const std::string &rom_path, const std::string &kit_dir,
                       const std::string &work_dir, BuiltModule *out, std::string *error);
