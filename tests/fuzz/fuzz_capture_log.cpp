// The capture log's merge reader: any file as an earlier run's log, merged
// into the tables and written back (which reads it once more).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "console/capture_log.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

char log_path[] = "/tmp/quarle-fuzz-capture-XXXXXX";

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet_output();
    const int fd = mkstemp(log_path);
    if (fd >= 0) close(fd);
    atexit([] { unlink(log_path); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *file = fopen(log_path, "wb");
    if (!file) return 0;
    const bool written = fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0 || !written) return 0;
    if (!capture_log_enable()) return 0;
    capture_log_disable();
    char why[512];
    if (capture_log_merge(log_path, why, sizeof why) >= 0)
        capture_log_write(log_path, nullptr, why, sizeof why);
    return 0;
}
