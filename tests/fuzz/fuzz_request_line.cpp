// A control-server request line: any bytes (cut at the first zero, as the
// server's line buffer is), read with every field reader into buffers of
// several sizes, and quoted back.
#include <string.h>

#include <string>

#include "host/json_line.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string line((const char *)data, strnlen((const char *)data, size < 8191 ? size : 8191));
    static const char *const names[] = {"cmd", "id", "path", "name", "frames", "open", ""};
    for (const char *name : names) {
        int64_t number = 0;
        bool flag = false;
        json_get_int(line.c_str(), name, &number);
        json_get_bool(line.c_str(), name, &flag);
        for (size_t capacity : {1, 2, 5, 16, 64, 1024}) {
            char text[1024];
            json_get_string(line.c_str(), name, text, capacity);
            char quoted[1024];
            json_quote(text, quoted, capacity);
        }
    }
    char quoted[64];
    json_quote(line.c_str(), quoted, sizeof quoted);
    return 0;
}
