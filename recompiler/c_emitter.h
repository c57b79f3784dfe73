// Writes the C of compiled game code: for every compiled instruction the
// interpreter's exact sequence of bus cycles through the host's exports, one
// function per compiled page, and the module's tables, identities and its
// two entries (has_native, run_native).
#pragma once

#include <stdint.h>

#include <string>

#include "recompiler/code_discovery.h"

struct ModuleIdentity {
    uint32_t cartridge_id; // PRG identity of the cartridge
    uint32_t host_id;      // metadata hash of its header
};

// The five sources: the module file and the four bank files (4 KB bank k is
// compiled into bank file k mod 4).
struct GeneratedSources {
    std::string module;
    std::string banks[4];
};

// `title` goes into each file's first comment (the game and ROM names).
GeneratedSources emit_sources(const PrgImage &prg, const CodeMap &code, const ModuleIdentity &id,
                              const std::string &title);

// The C of one instruction (its label, fetch, cycles and the way on), for
// the tests and for reading.
std::string emit_instruction(const PrgImage &prg, const CodePage &page, uint16_t offset);

// Names the file a bank's code lands in, "<prefix>_cyc_b0N.c", and the
// module file "<prefix>_cyc.c".
std::string bank_file_name(const std::string &prefix, int index);
std::string module_file_name(const std::string &prefix);
