// The emulated machine's shared records and the facade through which the host
// reads and sets the machine without knowing its layout.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "console/host_interface.h"

// The clock block, saved whole as the "HW  " state section.
struct HwState {
    uint8_t tick;         // master tick index inside the current CPU cycle
    uint8_t align;        // CPU/PPU clock alignment 0-3 (NTSC)
    uint64_t cycles;      // CPU cycles since power-on
    uint16_t cpu_addr;    // address of the current CPU cycle
    uint8_t cpu_reading;  // the current cycle reads (read or opcode fetch)
    uint8_t data_bus;     // last value on the external data bus (open bus)
    uint8_t internal_bus; // last value the CPU took or drove
    uint8_t data_driven;  // something drove the data bus during the current read
    uint8_t irq_line;     // IRQ input as last sampled
    uint8_t ram[2048];    // CPU RAM, mirrored over $0000-$1FFF
};

// The "REGN" section.
struct RegionState {
    uint8_t pal;   // 0 NTSC, 1 PAL
    uint8_t phase; // PAL clock phase 0-4
};

// The "TIME" section: idle scanlines inserted after line 240 (a CPU-time
// enhancement offered for boards 1 and 4 only).
struct ExtraScanlineState {
    uint16_t count;
    uint16_t line;
    uint8_t active;
};

// The "ZAPP" section.
struct ZapperState {
    uint64_t dot_counter; // picture-processor dots while a Zapper port is selected
    uint64_t light_until; // dot count until which light is seen
    int16_t aim_x;        // -1 = off screen
    int16_t aim_y;
    uint8_t port;    // 0 none, 1 the $4016 port, 2 the $4017 port
    uint8_t trigger; // 1 while held
};

// What the host is told of the Zapper.
struct ZapperStatus {
    int32_t port, x, y;
    uint8_t trigger;
    uint8_t light_seen;
};

enum RamInitMode { RAM_INIT_PATTERN = 0, RAM_INIT_ZEROS = 1, RAM_INIT_ONES = 2 };

extern HwState hw;
extern RegionState region;
extern ExtraScanlineState extra_scanlines;
extern ZapperState zapper;

// The disk system's share of the machine's memory, hashes and frame steps.
// The disk-system code fills it when a disk image is loaded; null members
// are skipped.
struct DiskSystemLinks {
    uint8_t *ram;                             // the 32 KB of RAM at $6000-$DFFF
    uint64_t (*memory_hash_part)(uint64_t h); // folds the disk sides into "mem="
    void (*sound_frame_stats)(void);          // once per frame
    void (*hle_tick)(void);                   // once per frame

    // Save states. The "FDSM" section: state_save returns the size the
    // section needs and writes it only when capacity holds it (a null buffer
    // with capacity 0 asks the size); state_restore checks (apply false) or
    // applies the bytes, refusing any that do not fit the loaded disk.
    uint32_t (*state_save)(uint8_t *buffer, uint32_t capacity);
    bool (*state_restore)(const uint8_t *data, uint32_t size, bool apply);
    // The "FDSH" section: the high-level emulation's record and its size
    // (FDS_HLE_STATE_SIZE); its first six bytes are the live option words.
    uint8_t *(*hle_state_blob)(uint32_t *size);
    // The disk-swap controller's "HOST" section, the host run's state
    // provider for disk programs: save returns the size it needs or wrote
    // (asked first with a null buffer and capacity 0); load checks (apply
    // false) or applies.
    uint32_t (*host_state_save)(uint8_t *buffer, uint32_t capacity);
    bool (*host_state_load)(const uint8_t *data, uint32_t size, bool apply);

    // Presentation shots: whether the swap controller shows its status at
    // `milliseconds`, and then its two lines for the noun ("DISK").
    bool (*status_text)(double milliseconds, const char *noun, char *first_line,
                        size_t first_size, char *detail, size_t detail_size);
};
// The size of the disk system's high-level emulation record ("FDSH").
enum { FDS_HLE_STATE_SIZE = 80 };
extern DiskSystemLinks disk_system_links;

// Clears the Zapper state: aim off screen, no port, counters 0.
void zapper_clear(void);

// Power-on with the alignment seed: clears the machine, fills RAM, powers the
// board, picture and sound processors and runs the first master tick.
void hw_power_on(uint32_t align_seed);

// ---- facade --------------------------------------------------------------
bool hw_audio_init(int sample_rate);
int hw_audio_read(int16_t *buffer, int count);
uint8_t *hw_prg_ram(uint32_t *size);
bool cart_header_pal(void);
uint8_t *hw_chr_ram(uint32_t *size);
int hw_audio_stage(void);
const char *hw_audio_stage_name(int stage);
double hw_cpu_clock(void);
uint8_t *hw_cpu_ram(void);
uint64_t hw_cycles(void);
bool hw_peek(uint16_t address, uint8_t *out);
bool hw_extra_scanlines_ok(void);
const uint32_t *hw_frame_rgb(void);
const uint16_t *hw_ppu_frame(void);
double hw_frame_period(void);
const char *hw_tool_name(void);
void hw_dump_state(FILE *out);
uint64_t hw_state_hash(void);
uint64_t hw_memory_hash(void);
void hw_dump_memory(FILE *out);
bool hw_save_region_get(int region_index, uint8_t *buffer, uint32_t size);
bool hw_save_region_put(int region_index, const uint8_t *buffer, uint32_t size);
uint32_t hw_save_region_size(int region_index);
uint8_t *hw_ciram(uint32_t *size);
uint8_t *hw_oam(void);
uint8_t *hw_palette_ram(void);
uint32_t cart_prg_id(void);
// The Datach reader (board 157 only): whether a code of digit_count digits
// swiped at module_cycles CPU cycles per module is accepted, and the swipe
// of it from now on (false, nothing changed, when refused).
bool hw_datach_check(const char *digits, int digit_count, uint64_t module_cycles);
bool hw_datach_scan(const char *digits, int digit_count, uint64_t module_cycles);
bool hw_set_audio_stage(int stage);
void hw_set_buttons(int port, uint8_t buttons);
bool hw_set_extra_scanlines(uint32_t count);
bool hw_set_region(int pal);
int hw_selected_region(void);
void hw_set_ram_init(RamInitMode mode);
bool hw_zapper_aim(int x, int y, bool trigger);
bool hw_zapper_port(int port);
void hw_zapper_status(ZapperStatus *out);
