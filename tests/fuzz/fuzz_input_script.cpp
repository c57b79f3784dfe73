// The input script and the Zapper schedule: any text, read as both, then
// played for a few frames (steps already past applying together).
#include "console/machine.h"
#include "host/input_script.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet_output();
    hw_zapper_port(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = (const char *)data;
    if (input_script_load_text("fuzz.txt", text, size)) {
        const long frames[] = {-1, 0, 1, 2, 60, 1000, 0x7FFFFFFFL, 0x7FFFFFFFFFFFFFFFL};
        for (long frame : frames) input_script_apply(frame);
        uint8_t pads[4];
        window_input_enable(true);
        window_input_step(5000, pads, 4);
        window_input_enable(false);
    }
    input_script_clear();
    if (zapper_input_load_text("fuzz.txt", text, size)) {
        for (long frame = 0; frame < 4; frame++) zapper_input_apply(frame);
        zapper_input_apply(0x7FFFFFFFFFFFFFFFL);
    }
    zapper_input_clear();
    return 0;
}
