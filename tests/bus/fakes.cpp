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

void fake_power_on(uint32_t seed) {
    hw_power_on(seed);
    run_power_on();
}
