// The per-frame hash lines of a traced run, as the headless run writes them.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "console/frame_runner.h"
#include "console/trace.h"
#include "host/hash_line.h"
#include "tests/bus/fakes.h"

// Powers the machine on with `power_on` (cartridge, machine and CPU), then
// runs `frames` whole NTSC frames with native execution on or off and
// tracing on, one hash line after each.
inline std::vector<std::string> traced_run(void (*power_on)(void), bool native, int frames) {
    cyc_trace_enabled = 1;
    power_on();
    fake.frame_dots = 341 * 262;
    run_set_native(native);
    std::vector<std::string> lines;
    for (int frame = 0; frame < frames; frame++) {
        run_frame();
        FILE *file = tmpfile();
        hash_line_write(file, frame);
        std::string line;
        rewind(file);
        for (int ch; (ch = fgetc(file)) != EOF;) line += (char)ch;
        fclose(file);
        lines.push_back(line);
    }
    cyc_trace_enabled = 0;
    run_set_native(true);
    return lines;
}
