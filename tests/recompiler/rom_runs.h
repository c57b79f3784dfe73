// Whole-machine runs of a ROM with tracing on, natively or on the
// interpreter alone, one per-frame hash line after each frame, with the
// buttons of port 1 chosen frame by frame (and replayed exactly in a second
// run). Used by the ROM equivalence tests and the benchmark.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

std::vector<uint8_t> read_rom_file(const std::string &path);

struct RomRun {
    std::vector<std::string> lines; // the hash lines, one per frame
    std::vector<uint8_t> buttons;   // port 1, one byte per frame
    uint64_t native_cycles;
    uint64_t all_cycles;
};

// Chooses port 1's buttons for `frame` (0 = the first) before it runs, or
// ends the run by returning -1.
using ButtonScript = std::function<int(long frame)>;

// Loads the image, powers the machine on (NTSC) and runs frames while the
// script goes on, with native execution on or off. The host's module, if
// loaded, is the native code.
RomRun run_rom(const std::vector<uint8_t> &image, bool native, const ButtonScript &script,
               bool hash_lines = true);

// The demo cartridge's script: the title a while, Start, then a walk in
// all four directions with A now and then and a pause; 3,000 frames.
int demo_buttons(long frame);

// The same buttons again, frame for frame.
ButtonScript replay(const std::vector<uint8_t> &buttons);
