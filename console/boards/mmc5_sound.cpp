// The MMC5's sound: two pulse channels like the 2A03's without the sweep,
// their length counters and envelopes clocked at 240 Hz by a divider of
// their own, and the 8-bit PCM channel, written or fed by $8000-$BFFF reads.
// They step every CPU cycle whether or not sound output is on.
#include "console/apu.h"
#include "console/boards/board.h"

enum { MMC5_FRAME_PERIOD = 7457 };

// Units of channel level before the console's output stage.
static const double MMC5_PULSE_UNIT = 0.00992;
static const double MMC5_PCM_UNIT = 0.004420049150665695;

static const uint8_t mmc5_duty_masks[4] = {0x02, 0x06, 0x1E, 0xF9};

void mmc5_sound_write(uint16_t address, uint8_t value) {
    Mmc5Regs &m = cart.regs.mmc5;
    if (address < 0x5008) {
        const unsigned ch = (address >> 2) & 1, index = address & 3;
        Mmc5Pulse &p = m.pulse[ch];
        p.reg[index] = value;
        if (index == 3) {
            if ((m.enables >> ch) & 1) p.length = apu_length_table[value >> 3];
            p.duty_step = 0;
            p.env_start = 1;
        }
        return;
    }
    switch (address) {
    case 0x5010: m.pcm_ctrl = value; break;
    case 0x5011:
        if (m.pcm_ctrl & 1) break; // read mode: the PCM follows $8000-$BFFF reads
        if (value)
            m.pcm_value = value;
        else
            m.pcm_irq = 1;
        break;
    case 0x5015:
        m.enables = value & 3;
        for (unsigned ch = 0; ch < 2; ch++)
            if (!((m.enables >> ch) & 1)) m.pulse[ch].length = 0;
        break;
    default: break;
    }
}

static void pulse_frame_clock(Mmc5Pulse &p) {
    const uint8_t r0 = p.reg[0];
    if (p.length && !(r0 & 0x20)) p.length--;
    if (p.env_start) {
        p.env_start = 0;
        p.env_level = 15;
        p.env_divider = r0 & 15;
    } else if (p.env_divider) {
        p.env_divider--;
    } else {
        p.env_divider = r0 & 15;
        if (p.env_level)
            p.env_level--;
        else if (r0 & 0x20)
            p.env_level = 15;
    }
}

void mmc5_sound_clock(void) {
    Mmc5Regs &m = cart.regs.mmc5;
    if (m.frame_divider >= MMC5_FRAME_PERIOD - 1) {
        m.frame_divider = 0;
        pulse_frame_clock(m.pulse[0]);
        pulse_frame_clock(m.pulse[1]);
    } else {
        m.frame_divider++;
    }
    for (Mmc5Pulse &p : m.pulse) {
        if (p.timer) {
            p.timer--;
            continue;
        }
        p.timer = (uint16_t)(((((p.reg[3] & 7) << 8) | p.reg[2]) << 1) + 1);
        p.duty_step = (uint8_t)((p.duty_step + 1) & 7);
    }
}

double mmc5_sound_sample(void) {
    const Mmc5Regs &m = cart.regs.mmc5;
    unsigned sum = 0;
    for (const Mmc5Pulse &p : m.pulse) {
        if (!p.length || !((mmc5_duty_masks[p.reg[0] >> 6] >> (p.duty_step & 7)) & 1)) continue;
        sum += (p.reg[0] & 0x10) ? (p.reg[0] & 15u) : (p.env_level & 15u);
    }
    return -(sum * MMC5_PULSE_UNIT + m.pcm_value * MMC5_PCM_UNIT);
}
