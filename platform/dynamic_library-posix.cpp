#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>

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
