/*
 * Holds the log and the knobs shared by the fakes, builds an iNES image and powers on the machine
 * before the runner. Call fake_reset before setting knobs, since it zeroes them all.
 */
#include "tests/bus/fakes.h"

#include <string.h>

#include "console/frame_runner.h"
#include "console/machine.h"

std::string fake_log;
bool fake_logging;
FakeMachine fake;

void fake_note(char letter) {
    if (fake_logging) fake_log += letter;
}

void fake_reset(void) {
    memset(&fake, 0, sizeof fake);
    fake_log.clear();
    fake_logging = false;
}

std::vector<uint8_t> fake_nrom_image(const uint8_t *program, uint32_t length) {
    std::vector<uint8_t> image(16 + 32768 + 8192, 0);
    memcpy(image.data(), "NES\x1A\x02\x01", 6);
    uint8_t *prg = image.data() + 16;
    memset(prg, 0xEA, 32768);
    // The cap stops a long program short of the vectors.
    if (program) memcpy(prg, program, length < 0x7FFA ? length : 0x7FFA);
    prg[0x7FFC] = 0x00;
    prg[0x7FFD] = 0x80;
    return image;
}

void fake_power_on(uint32_t seed) {
    hw_power_on(seed);
    run_power_on();
}
