/*
 * Runs a whole console frame by frame and records what it did, so that two runs of one ROM can be
 * compared. run_rom asks the script for buttons, runs a frame, then keeps the buttons and the hash
 * line; replay makes a script of those buttons for the next run. The machine, the trace switch and
 * the cycle totals are global, so runs must not overlap.
 */
#include "tests/recompiler/rom_runs.h"

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "host/hash_line.h"

std::vector<uint8_t> read_rom_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

uint64_t cycles_run(const RunCycleTotals &t) {
    return t.native + t.interp_ram + t.interp_prg_rom + t.interp_cart_space + t.interp_other;
}

std::string hash_line(long frame) {
    char *text = nullptr;
    size_t size = 0;
    // The pointer and size are final only once the stream is closed, so fclose comes before the
    // copy; the buffer is then ours to free.
    FILE *out = open_memstream(&text, &size);
    hash_line_write(out, frame);
    fclose(out);
    std::string line(text, size);
    free(text);
    return line;
}

} // namespace

RomRun run_rom(const std::vector<uint8_t> &image, bool native, const ButtonScript &script,
               bool hash_lines) {
    RomRun out{{}, {}, 0, 0};
    if (!cart_load_ines(image.data(), (uint32_t)image.size())) return out;
    cyc_trace_enabled = hash_lines ? 1 : 0;
    hw_set_region(0);
    hw_power_on(0);
    run_power_on();
    run_set_native(native);
    // A copy, not a reference: subtracting it at the end drops the cycles of earlier runs.
    const RunCycleTotals before = *run_cycle_totals();
    for (long frame = 0;; frame++) {
        const int buttons = script(frame);
        if (buttons < 0) break;
        hw_set_buttons(0, (uint8_t)buttons);
        run_frame();
        out.buttons.push_back((uint8_t)buttons);
        if (hash_lines) out.lines.push_back(hash_line(frame));
    }
    const RunCycleTotals &after = *run_cycle_totals();
    out.native_cycles = after.native - before.native;
    out.all_cycles = cycles_run(after) - cycles_run(before);
    run_set_native(true);
    cyc_trace_enabled = 0;
    return out;
}

ButtonScript replay(const std::vector<uint8_t> &buttons) {
    return [buttons](long frame) { return frame < (long)buttons.size() ? (int)buttons[frame] : -1; };
}

int demo_buttons(long frame) {
    if (frame >= 3000) return -1;
    if (frame < 150) return 0;
    if (frame < 154 || (frame >= 2000 && frame < 2004) || (frame >= 2100 && frame < 2104))
        return 0x10;
    // Each entry lasts 45 frames: frame 194 takes entry 194 / 45 = 4, 0x05, and as 194 % 97 is 0,
    // bit 7 makes it 0x85.
    static const uint8_t walk[] = {0x01, 0x04, 0x02, 0x08, 0x05, 0x0A, 0x09, 0x06};
    int buttons = walk[(frame / 45) % 8];
    if (frame % 97 < 3) buttons |= 0x80;
    return buttons;
}
