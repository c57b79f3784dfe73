/*
 * Copies a whole file into a string through file_read_all, whose heap buffer is freed here after
 * the copy; on failure bytes stays untouched and only reason is set.
 */
#include "recompiler/input_file.h"

#include <stdlib.h>

#include "platform/file_read.h"

bool input_file_read(const std::string &path, uint64_t limit, std::string *bytes,
                     std::string *reason) {
    uint8_t *data = nullptr;
    size_t size = 0;
    FileReadResult result;
    if (!file_read_all(path.c_str(), limit, &data, &size, &result)) {
        char why[160];
        file_read_reason(&result, why, sizeof why);
        *reason = why;
        return false;
    }
    bytes->assign((const char *)data, size);
    free(data);
    return true;
}
