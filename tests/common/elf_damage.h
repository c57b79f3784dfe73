// Damage done to copies of real game modules, for the tests that show a
// broken module is refused before the dynamic loader maps it.
#pragma once

#include <elf.h>
#include <stddef.h>
#include <stdint.h>

// The ELF header at the front of a module's bytes.
template <typename Bytes>
Elf64_Ehdr &elf_header_of(Bytes &elf) {
    return *reinterpret_cast<Elf64_Ehdr *>(elf.data());
}

// A length that ends the module halfway into the last bytes the loader maps:
// a copy cut there faults inside the loader if it is ever mapped.
template <typename Bytes>
size_t elf_cut_inside_code(Bytes &elf) {
    const Elf64_Ehdr &h = elf_header_of(elf);
    const Elf64_Phdr *parts = reinterpret_cast<const Elf64_Phdr *>(elf.data() + h.e_phoff);
    uint64_t start = 0, end = 0;
    for (int i = 0; i < h.e_phnum; i++) {
        if (parts[i].p_type != PT_LOAD || parts[i].p_offset + parts[i].p_filesz <= end) continue;
        start = parts[i].p_offset;
        end = parts[i].p_offset + parts[i].p_filesz;
    }
    return (size_t)(start + (end - start) / 2);
}
