// The MMC5 block of the register file: banking, ExRAM and nametable modes,
// the split screen, the scanline detector that watches the picture
// processor's fetches, the multiplier, the CPU-cycle timer and the sound
// channels (two pulses and the PCM channel).
#pragma once

#include <stdint.h>

struct Mmc5Pulse {
    uint8_t reg[4]; // $5000-$5003 / $5004-$5007 (the sweep register is kept and unused)
    uint8_t length;
    uint8_t duty_step;   // 0-7
    uint8_t env_level;   // 0-15
    uint8_t env_divider;
    uint8_t env_start;
    uint8_t unused;
    uint16_t timer;
};

struct Mmc5Regs {
    uint8_t prg[5];   // $5113-$5117
    uint8_t unused0;
    uint16_t chr[12]; // $5120-$512B in 1 KB units, with $5130's bits placed by the CHR mode
    uint8_t prg_mode, chr_mode;         // $5100 & 3, $5101 & 3
    uint8_t ram_protect1, ram_protect2; // $5102, $5103 & 3
    uint8_t exram_mode;                 // $5104 & 3
    uint8_t nt_mapping;                 // $5105
    uint8_t fill_tile, fill_attr;       // $5106, $5107 & 3
    uint8_t chr_upper;                  // $5130 & 3
    uint8_t last_set_b;                 // the last CHR write was to $5128-$512B
    uint8_t ppu_ctrl, ppu_mask;         // copies of $2000 and $2001
    uint8_t split_ctrl, split_scroll, split_bank; // $5200-$5202
    uint8_t split_y;                              // the split's current line
    uint8_t split_tile;                           // the split's tile byte of the fetch
    uint8_t in_split;
    uint8_t mul_a, mul_b;     // $5205, $5206
    uint8_t irq_compare;      // $5203
    uint8_t irq_enable;       // $5204 bit 7
    uint8_t irq_pending;
    uint8_t in_frame;
    uint8_t line;             // rendered lines counted since the frame began
    uint8_t fetch_seen;       // the detector has taken this fetch step's read
    uint8_t idle_cycles;      // CPU cycles without a picture-processor read, up to 3
    uint8_t read_seen;        // the read strobe was high in this CPU cycle
    uint8_t repeats;          // same-nametable-address fetches in a row
    uint8_t fetch_count;      // fetches since the line began
    uint8_t tile_exram;       // ExRAM byte of the tile being fetched
    uint8_t fetch_mode;       // background fetches are being tracked (rendering, in frame)
    uint16_t last_nt_address; // 0xFFFF: none
    uint16_t split_nt_address;
    uint8_t r5207, r5208;
    uint8_t timer_running, timer_irq;
    uint16_t timer_counter;
    uint8_t unused1[8];
    uint64_t timer_write_cycle;
    Mmc5Pulse pulse[2];
    uint16_t frame_divider;
    uint8_t enables;   // $5015 & 3
    uint8_t pcm_ctrl;  // $5010
    uint8_t pcm_irq;
    uint8_t pcm_value;
    uint8_t unused2[2];
};
