// The cartridge record: the loaded image, its page maps and the board's
// register file. Boards work on this one record; there are no board objects.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "console/boards/fme7.h"
#include "console/boards/mmc5.h"
#include "console/boards/namco163.h"
#include "console/boards/ss88006.h"
#include "console/boards/vrc6_sound.h"
#include "console/crc32.h"
#include "console/boards/vrc7.h"
#include "console/fds_drive.h"

// The parsed (and repaired) image header.
struct CartHeader {
    uint32_t prg_size, chr_size;
    uint32_t prg_ram_size, prg_nvram_size;
    uint32_t chr_ram_size, chr_nvram_size;
    uint16_t mapper;
    uint8_t submapper;
    uint8_t nes2;
    uint8_t four_screen;
    uint8_t vertical;
    uint8_t battery;
    uint8_t trainer;
    uint8_t timing;       // 0 NTSC, 1 PAL, 2 multi, 3 other
    uint8_t console_type;
    uint32_t data_offset; // 16, or 528 with a trainer
};

// A 24C01/24C02 serial EEPROM (the battery save of the Bandai boards).
struct SerialEeprom {
    uint8_t data[256];
    uint16_t size; // 0 no chip, 128 24C01, 256 24C02
    uint8_t last_clock, last_data, data_out_low;
    uint8_t state, next_state, bit_count, shift, address;
    uint8_t pending[4];
    uint8_t pending_mask, page_base, ack_phase;
    uint64_t commit_cycle; // 0 when no write is in progress
};

// The Datach barcode reader's module stream.
struct DatachReader {
    uint8_t modules[192]; // 1 light (space), 0 dark (bar)
    uint32_t count;
    uint32_t cycles_per_module;
    uint64_t start_cycle;
};

// The register file part shared by the simple boards (the dump names it).
struct CartRegs {
    uint8_t shift, shift_count, ctrl, chr0, chr1, prg;
    uint64_t last_write_cycle;
    uint8_t bank_select;
    uint8_t reg[8];
    uint8_t mirror_reg, ram_protect, irq_latch, irq_counter, irq_reload, irq_enable, irq_out,
        a12;
    uint64_t a12_fall_cycle;
    uint8_t latch, read_count, pattern_pending;
    uint16_t pattern_addr;
    uint16_t vrc_chr[8];
    uint16_t irq_latch16, irq_counter16;
    int16_t irq_prescaler;
    uint8_t irq_mode;
    // The board families with blocks of their own follow, in this order:
    // MMC5, the disk drive, VRC6 sound, Namco 163, Jaleco SS88006, RAMBO-1,
    // FME-7 and 5B, VRC7. Each block's record is declared in its board's header.
    Mmc5Regs mmc5;
    FdsDriveState fds;
    Vrc6Sound vrc6;
    N163Regs n163;
    Ss88006Regs ss88006;
    struct {
        uint8_t reg[16];      // R0-R15
        uint8_t cycle_mode;   // 1: the counter counts CPU cycles, 0: A12 rises
        uint8_t prescaler;    // 0-3, cycle mode only
        uint8_t delay;        // CPU cycles until IRQ out rises; 0 none running
        uint8_t bank_bit7[8]; // bit 7 of each pattern page's value (board 158's nametables)
    } rambo;
    Fme7Regs fme7;
    Vrc7Regs vrc7;
};
// The blocks keep their order; each one's offset is whatever the blocks
// before it take, so only the order and the alignment are fixed here (the
// board hash asserts that each block it takes byte for byte has no padding).
static_assert(offsetof(CartRegs, mmc5) < offsetof(CartRegs, fds) &&
                  offsetof(CartRegs, fds) < offsetof(CartRegs, vrc6) &&
                  offsetof(CartRegs, vrc6) < offsetof(CartRegs, n163) &&
                  offsetof(CartRegs, n163) < offsetof(CartRegs, ss88006) &&
                  offsetof(CartRegs, ss88006) < offsetof(CartRegs, rambo) &&
                  offsetof(CartRegs, rambo) < offsetof(CartRegs, fme7) &&
                  offsetof(CartRegs, fme7) < offsetof(CartRegs, vrc7),
              "the register blocks keep their order");
static_assert(offsetof(CartRegs, mmc5) % alignof(Mmc5Regs) == 0 &&
                  offsetof(CartRegs, fds) % alignof(FdsDriveState) == 0 &&
                  offsetof(CartRegs, vrc6) % alignof(Vrc6Sound) == 0 &&
                  offsetof(CartRegs, n163) % alignof(N163Regs) == 0 &&
                  offsetof(CartRegs, ss88006) % alignof(Ss88006Regs) == 0 &&
                  offsetof(CartRegs, fme7) % alignof(Fme7Regs) == 0 &&
                  offsetof(CartRegs, vrc7) % alignof(Vrc7Regs) == 0,
              "the register blocks sit at their alignment");

enum CartMirroring : uint8_t {
    MIRROR_HORIZONTAL = 0,
    MIRROR_VERTICAL = 1,
    MIRROR_ONE_LOW = 2,
    MIRROR_ONE_HIGH = 3
};

// The CIRAM page of a nametable address: horizontal mirroring wires CIRAM A10
// to PPU A11, vertical to PPU A10, one-screen to a fixed level; four screens
// use A10 and A11 both. A code above 3 counts as one-screen lower.
struct MirroringWiring {
    uint8_t shift;  // the PPU address is shifted right this far
    uint16_t mask;  // then masked to the page bit
    uint16_t fixed; // and this page bit added
};
inline constexpr MirroringWiring mirroring_wiring[4] = {
    {1, 0x400, 0}, {0, 0x400, 0}, {0, 0, 0}, {0, 0, 0x400}};

__attribute__((always_inline)) inline uint32_t mirroring_ciram_page(uint8_t mirroring,
                                                                    bool four_screen,
                                                                    uint16_t vbus) {
    if (four_screen) return vbus & 0x0C00;
    const MirroringWiring &w = mirroring_wiring[mirroring <= 3 ? mirroring : 2];
    return ((uint32_t)(vbus >> w.shift) & w.mask) | w.fixed;
}

// PRG page-map entry bits.
enum : uint32_t { PRG_MAP_RAM = 1u << 31, PRG_MAP_UNMAPPED = 1u << 30 };

struct CartState {
    uint8_t *prg;
    uint32_t prg_size;
    uint32_t prg_pages; // 4 KB pages of the power-of-two buffer
    uint8_t *chr;
    uint32_t chr_size;
    uint32_t chr_pages; // 1 KB pages of the power-of-two buffer
    uint8_t chr_is_ram;
    uint32_t chr_ram_offset;
    uint32_t chr_ram_size;
    uint8_t chr_writable[8];
    uint8_t chr_ciram_mask;
    uint32_t prg_map[8]; // 4 KB pages of $8000-$FFFF
    uint32_t chr_map[8]; // 1 KB pages of $0000-$1FFF
    CartHeader header;
    SerialEeprom eeprom_a, eeprom_b;
    DatachReader datach;
    uint8_t exram[1024];
    uint32_t wram_size;
    uint32_t wram_offset;
    uint16_t mapper;
    uint8_t mirroring;
    uint8_t watches_ppu_bus;
    uint8_t cycle_hook_on;
    uint8_t is_disk_system;
    uint8_t battery;
    uint8_t cart_ram[131072];
    uint8_t wram_present, wram_readable, wram_writable;
    CartRegs regs;
};

extern CartState cart;

// The "CART" state section is the record itself (its two buffer pointers
// zeroed), so its size follows the record as board blocks join the register
// file; the state build hash carries it, so states of another layout are
// refused.
constexpr uint32_t CART_STATE_SIZE = (uint32_t)sizeof(CartState);
static_assert(CART_STATE_SIZE == sizeof(CartState), "the CART section is the whole record");

// A row of the built-in cartridge database (28 bytes, the generated table's
// layout). Rows are matched by the CRC-32 of PRG + CHR and the header's mapper.
struct RomDbEntry {
    uint32_t crc;
    uint16_t mapper;
    uint16_t alt_mapper; // ROM_DB_NO_MAPPER when the row names no second mapper
    uint8_t submapper;
    uint8_t mirroring;   // 0 keep, 2 vertical, other non-zero horizontal
    uint8_t has_ram;     // the two RAM sizes below are given
    uint8_t pad0;
    uint16_t prg_ram;
    uint16_t prg_nvram;
    uint8_t four_screen;
    uint8_t pad1[3];
    uint32_t prg_size;
    uint32_t chr_size;
};
static_assert(sizeof(RomDbEntry) == 28, "database rows are 28 bytes");
enum : uint16_t { ROM_DB_NO_MAPPER = 0xFFFF };

// The table generated from console/rom_db.txt at build time.
extern const RomDbEntry rom_db_rows[];
extern const uint32_t rom_db_row_count;

// Every loader function below returns false on failure and leaves a one-line
// reason (no file name, no trailing newline) for cart_load_error; the caller
// prints it after the file's name.
const char *cart_load_error(void);

bool cart_parse_header(const uint8_t *image, uint32_t length, CartHeader *out);
bool cart_image_header(const uint8_t *image, uint32_t length, CartHeader *out);
// Corrects the header from the database by the CRC-32 of PRG + CHR (the bytes
// given); true when a row matched.
bool cart_db_lookup(CartHeader *header, const uint8_t *prg_chr, uint32_t length);
bool cart_load_ines(const uint8_t *image, uint32_t length);
// Larger than any image file the loader can take (a header, a trainer, and
// PRG and CHR ROMs of 64 MB each), so that readers of image files stop
// there instead of at the end of memory.
enum : uint32_t { CART_IMAGE_FILE_LIMIT = 130u << 20 };
bool cart_metadata_matches(const CartHeader *header, uint32_t expected, bool pal);
uint32_t cart_metadata_hash(const CartHeader *header, uint8_t nes2, uint8_t timing);
bool cart_file_is_fds(const char *path);
// ---- the serial EEPROMs: boards/serial_eeprom.cpp ----------------------------
void eeprom_reset(SerialEeprom *eeprom, uint16_t size);
// Puts the serial lines at rest (clock and data high, idle, no write pending);
// the stored bytes stay.
void eeprom_lines_reset(SerialEeprom *eeprom);
// New levels of the clock line and of the master's data line at a CPU cycle.
void eeprom_clock(SerialEeprom *eeprom, uint8_t clock, uint8_t data, uint64_t cycle);
// Two chips on one data line (board 157), each with its own clock.
void eeprom_pair_clock(SerialEeprom *a, uint8_t clock_a, SerialEeprom *b, uint8_t clock_b,
                       uint8_t master_data, uint64_t cycle);
// Lands a buffered page write whose delay has passed by this cycle.
void eeprom_commit(SerialEeprom *eeprom, uint64_t cycle);
// A battery save's copy of the data array (size bytes) takes the page write
// still waiting for its delay; the chip itself is left as it is.
void eeprom_overlay_pending(const SerialEeprom *eeprom, uint8_t *copy, uint32_t size);

// FNV-1a 32-bit, continuing from h (start with CART_FNV1A32_BASIS). The
// metadata hash and the cartridge identity over PRG ROM both use it.
enum : uint32_t { CART_FNV1A32_BASIS = 0x811C9DC5u };
uint32_t cart_fnv1a32(uint32_t h, const uint8_t *bytes, uint32_t length);
