#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

DynamicLibrary dynamic_library_open(const char *path, int *error, char *detail, size_t capacity) {
    errno = 0;
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle) return handle;
    // The loader reports most refusals (a bad header, an unresolved symbol)
    // only in its text; errno then says nothing, and "not an executable
    // format" is the closest number.
    const int number = errno != 0 ? errno : ENOEXEC;
    if (error) *error = number;
    if (detail && capacity > 0) {
        const char *text = dlerror();
        snprintf(detail, capacity, "%s", text ? text : "unknown loader error");
    }
    return nullptr;
}

void *dynamic_library_symbol(DynamicLibrary library, const char *name) {
    return library ? dlsym(library, name) : nullptr;
}

void dynamic_library_close(DynamicLibrary library) {
    if (library) dlclose(library);
}

namespace {

#if defined(__x86_64__)
const unsigned dynamic_library_machine = EM_X86_64;
#elif defined(__aarch64__)
const unsigned dynamic_library_machine = EM_AARCH64;
#else
const unsigned dynamic_library_machine = EM_NONE; // not checked
#endif

[[gnu::format(printf, 3, 4)]] bool dynamic_library_refuse(char *detail, size_t capacity,
                                                          const char *format, ...) {
    if (detail && capacity > 0) {
        va_list args;
        va_start(args, format);
        vsnprintf(detail, capacity, format, args);
        va_end(args);
    }
    return false;
}

bool dynamic_library_read(int fd, void *out, size_t length, uint64_t offset) {
    size_t done = 0;
    while (done < length) {
        const ssize_t got = pread(fd, (char *)out + done, length - done, (off_t)(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += (size_t)got;
    }
    return true;
}

// Whether [offset, offset + length) lies inside a file of `size` bytes.
bool dynamic_library_inside(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

} // namespace

bool dynamic_library_check(int fd, unsigned long long size, char *detail, size_t capacity) {
    if (detail && capacity > 0) detail[0] = 0;
    Elf64_Ehdr header;
    memset(&header, 0, sizeof header);
    const size_t head = size < sizeof header ? (size_t)size : sizeof header;
    if (!dynamic_library_read(fd, &header, head, 0))
        return dynamic_library_refuse(detail, capacity, "its ELF header cannot be read");
    if (head < SELFMAG || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return dynamic_library_refuse(detail, capacity, "not an ELF file");
    if (head < sizeof header)
        return dynamic_library_refuse(detail, capacity,
                                      "%llu bytes, too short for an ELF header: truncated", size);
    const unsigned char order =
        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != order ||
        header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return dynamic_library_refuse(detail, capacity,
                                      "not a 64-bit ELF file of this machine's byte order");
    if (header.e_type != ET_DYN)
        return dynamic_library_refuse(detail, capacity, "not an ELF shared object (type %u)",
                                      (unsigned)header.e_type);
    if (dynamic_library_machine != EM_NONE && header.e_machine != dynamic_library_machine)
        return dynamic_library_refuse(detail, capacity,
                                      "an ELF shared object for machine %u, not for this one (%u)",
                                      (unsigned)header.e_machine, dynamic_library_machine);
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
        header.e_phnum == PN_XNUM)
        return dynamic_library_refuse(detail, capacity, "no usable program header table");
    const uint64_t table = (uint64_t)header.e_phnum * sizeof(Elf64_Phdr);
    if (!dynamic_library_inside(header.e_phoff, table, size))
        return dynamic_library_refuse(detail, capacity,
                                      "its program headers lie past the end of the file: "
                                      "truncated");
    bool loads = false, dynamic = false;
    for (unsigned i = 0; i < header.e_phnum; i++) {
        Elf64_Phdr part;
        if (!dynamic_library_read(fd, &part, sizeof part, header.e_phoff + i * sizeof part))
            return dynamic_library_refuse(detail, capacity, "its program headers cannot be read");
        if (part.p_type != PT_LOAD && part.p_type != PT_DYNAMIC) continue;
        const bool load = part.p_type == PT_LOAD;
        if (!dynamic_library_inside(part.p_offset, part.p_filesz, size))
            return dynamic_library_refuse(detail, capacity,
                                          "its %s (program header %u) lies past the end of the "
                                          "file: truncated",
                                          load ? "loadable segment" : "dynamic section", i);
        if (load && part.p_filesz > part.p_memsz)
            return dynamic_library_refuse(detail, capacity,
                                          "its loadable segment (program header %u) is larger "
                                          "in the file than in memory",
                                          i);
        loads = loads || load;
        dynamic = dynamic || !load;
    }
    if (!loads) return dynamic_library_refuse(detail, capacity, "no loadable segment");
    if (!dynamic) return dynamic_library_refuse(detail, capacity, "no dynamic section");
    return true;
}
