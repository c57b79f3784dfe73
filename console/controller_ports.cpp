// The two controller shift registers behind $4016/$4017: the strobe, the
// loads, and the shift that follows a read two steps later.
#include "console/apu.h"
#include "console/apu_state.h"

void ports_step(void) {
    if (apu.strobe) {
        apu.shift_delay[0] = apu.shift_delay[1] = 0;
    } else {
        // A read arms its shift two steps later; reads in consecutive
        // cycles re-arm it, so they clock the register only once.
        for (int p = 0; p < 2; p++)
            if (apu.shift_delay[p] && --apu.shift_delay[p] == 0)
                apu.shift[p] = (uint8_t)(apu.shift[p] << 1 | 1);
    }
    // The pad byte is loaded on get cycles while the strobe is high.
    if (!apu.put) {
        if (!apu.strobe) {
            apu.strobed = 0;
        } else if (!apu.strobed) {
            apu.shift[0] = apu.buttons[0];
            apu.shift[1] = apu.buttons[1];
            apu.strobed = 1;
        }
    }
}

void ports_strobe_write(uint8_t value) {
    apu.strobe = value & 1;
    if (!apu.strobe) apu.strobed = 0;
}

uint8_t apu_port_read(int port) {
    port &= 1;
    const uint8_t bit = apu.shift[port] >> 7;
    apu.shift_delay[port] = 2;
    // With the strobe still high the next get cycle loads the pad byte again.
    apu.strobed = 0;
    return bit;
}

void apu_set_buttons(int port, uint8_t buttons) {
    apu.buttons[port & 1] = buttons;
}
