// Recording stand-ins for the chips around the bus: the picture and sound
// processors, the DMA unit, the board and a small 6502. Each call the master
// clock makes is appended to fake_log as one letter, so tests can compare
// the order of events tick by tick.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// The letters: B board clock, N NMI sample, I IRQ sample, 1 and 2 the
// picture processor's half-dot steps, A the sound step, D the disk step,
// S a DMA stolen cycle, X (when asked for) the DMA unit's bookkeeping.
extern std::string fake_log;
extern bool fake_logging;

struct FakeMachine {
    // picture processor
    uint32_t frame_dots; // first halves per frame (0: frames never end)
    uint64_t dots;       // first halves since power-on
    uint32_t dot_in_frame;
    bool nmi_output;
    uint8_t ppu_read_value;
    int ppu_reads, ppu_writes;
    uint16_t last_ppu_write_address;
    uint8_t last_ppu_write_value;
    uint8_t bus_at_ppu_write; // the data bus the picture processor saw (the stale byte)
    uint8_t oam_bytes[256];   // the first 256 writes to $2004
    int oam_writes;
    // sound processor and DMA
    uint8_t status_value;
    uint8_t port_bit[2];
    int port_reads[2];
    int apu_writes;
    int dma_pending;      // stolen cycles still wanted
    uint16_t dma_address; // what each stolen cycle reads (0: the CPU's address)
    bool port_conflict;
    bool log_settles; // the DMA unit's end-of-cycle bookkeeping logs an X
    uint8_t irq_out; // what the IRQ sample puts on the line
    // board
    bool board_drives;
    uint8_t board_value;
    int board_writes;
    int rom_observes;
    // CPU
    int jam_cycles;
    int reset_sequences;
    int steps;
};
extern FakeMachine fake;

// Appends a letter to fake_log while logging is on.
void fake_note(char letter);
// Clears the fakes' knobs and counters (not the machine).
void fake_reset(void);
// A 32 KB NROM-like cartridge with 8 KB of CHR RAM and no work RAM; `program`
// is copied to $8000 and the reset vector points there.
void fake_cartridge(const uint8_t *program, uint32_t length);
// An iNES image for the real cartridge loader: NROM, 32 KB PRG filled with
// NOPs and `program` at $8000 (the reset vector points there), 8 KB CHR.
std::vector<uint8_t> fake_nrom_image(const uint8_t *program, uint32_t length);
// Power-on of the machine and the CPU, as the host does it.
void fake_power_on(uint32_t seed);
