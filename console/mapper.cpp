// The board layer: the table of supported boards, the hooks through which the
// bus and the picture processor reach the board (each one switch on the board
// number), power-on, the page-map rules every board builds on, work RAM, bus
// conflicts, the battery-save layout, the "cart." dump and the board's share
// of the machine hash. A board without a case of its own runs on the linear
// map and the generic work RAM.
#include "console/mapper.h"

#include <string.h>

#include <type_traits>

#include "console/boards/board.h"
#include "console/boards/fme7.h"
#include "console/boards/irem.h"
#include "console/boards/namco163.h"
#include "console/boards/ss88006.h"
#include "console/boards/sunsoft34.h"
#include "console/boards/taito_x1.h"
#include "console/boards/vrc7.h"
#include "console/cart.h"
#include "console/fds_drive.h"
#include "console/fds_hle.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/trace.h"

// clang-format off
const MapperBoardInfo mapper_boards[] = {
    {20, "FDS RAM Adapter", 0, 1},
    {5, "MMC5", 0, 1},
    {69, "Sunsoft FME-7 / 5B", 0, 1},
    {19, "Namco 163", 0, 0},
    {18, "Jaleco SS88006", 0, 0},
    {64, "Tengen RAMBO-1", 1, 0},
    {158, "Tengen 800037 (RAMBO-1, CHR A17 mirroring)", 1, 0},
    {33, "Taito TC0190", 0, 0},
    {32, "Irem G-101", 0, 0},
    {65, "Irem H3001", 0, 0},
    {80, "Taito X1-005", 0, 0},
    {207, "Taito X1-005 (CHR mirroring)", 0, 0},
    {82, "Taito X1-017", 0, 0},
    {552, "Taito X1-017 (NES 2.0)", 0, 0},
    {48, "Taito TC0690", 1, 0},
    {210, "Namco 175 / 340", 0, 0},
    {68, "Sunsoft-4", 0, 1},
    {67, "Sunsoft-3", 0, 0},
    {41, "Caltron 6-in-1", 0, 0},
    {185, "CNROM + copy protection", 0, 0},
    {228, "Active Enterprises", 0, 0},
    {157, "Bandai Datach", 1, 0},
    {153, "Bandai BA-JUMP2", 1, 1},
    {16, "Bandai FCG / LZ93D50", 0, 0},
    {159, "Bandai LZ93D50 / X24C01", 0, 0},
    {85, "VRC7", 0, 1},
    {24, "VRC6a", 0, 1},
    {26, "VRC6b", 0, 1},
    {21, "VRC4a/c", 0, 1},
    {22, "VRC2a", 0, 0},
    {23, "VRC2b / VRC4e/f", 0, 1},
    {25, "VRC2c / VRC4b/d", 0, 1},
    {73, "VRC3", 0, 1},
    {31, "NSF cartridge", 0, 0},
    {40, "NTDEC 2722", 0, 0},
    {9, "MMC2", 0, 0},
    {10, "MMC4", 0, 1},
    {232, "Camerica Quattro", 0, 0},
    {184, "Sunsoft-1", 0, 0},
    {180, "Crazy Climber", 0, 0},
    {70, "Bandai 74161/7432", 0, 0},
    {78, "Irem 74HC161 / Jaleco JF-16", 0, 0},
    {89, "Sunsoft-2 (Sunsoft-3 board)", 0, 0},
    {93, "Sunsoft-2 (Sunsoft-3R board)", 0, 0},
    {97, "Irem TAM-S1", 0, 0},
    {72, "Jaleco JF-17", 0, 0},
    {92, "Jaleco JF-19", 0, 0},
    {86, "Jaleco JF-13", 0, 0},
    {101, "Jaleco JF-10 (mapper 101)", 0, 0},
    {77, "Irem LROG017", 0, 0},
    {96, "Bandai Oeka Kids", 1, 0},
    {144, "Color Dreams (Death Race)", 0, 0},
    {146, "Sachen 3015 / SA-016", 0, 0},
    {148, "Sachen SA-008-A / Tengen 800008", 0, 0},
    {152, "Bandai 74161/7432 (one-screen)", 0, 0},
    {140, "Jaleco JF-11/14", 0, 0},
    {113, "HES", 0, 0},
    {94, "UN1ROM", 0, 0},
    {87, "J87", 0, 0},
    {79, "NINA-003/006", 0, 0},
    {76, "Namco 109", 0, 0},
    {206, "DxROM", 0, 0},
    {88, "Namco 118 (CHR A16 = PPU A12)", 0, 0},
    {95, "Namco 118 (CHR A15 = CIRAM A10)", 0, 0},
    {154, "Namco 118 (CHR A16 = PPU A12, one-screen)", 0, 0},
    {75, "VRC1", 0, 0},
    {71, "Camerica", 0, 0},
    {34, "BNROM / NINA-001", 0, 0},
    {13, "CPROM", 0, 0},
    {11, "Color Dreams", 0, 0},
    {0, "NROM", 0, 0},
    {1, "MMC1", 1, 1},
    {155, "MMC1A", 1, 1},
    {2, "UxROM", 0, 0},
    {3, "CNROM", 0, 0},
    {4, "MMC3", 1, 1},
    {118, "TxSROM", 1, 1},
    {119, "TQROM", 1, 0},
    {7, "AxROM", 0, 0},
    {66, "GxROM", 0, 0},
};
// clang-format on
const int mapper_board_count = (int)(sizeof mapper_boards / sizeof mapper_boards[0]);
// The count is written out so that a row added or lost by accident stops the build. Whoever
// changes the table changes this number too. cart_board_info finds rows by board number, so their
// order carries no meaning.
static_assert(sizeof mapper_boards / sizeof mapper_boards[0] == 80, "the board table has 80 rows");

// The case labels of each family in the dispatch switches.
// clang-format off
#define CASE_MMC1 case 1: case 155
#define CASE_MMC2 case 9: case 10
// This family is wider than the boards that need a CPU clock or a PPU bus watch. mapper_cpu_clock
// and mapper_ppu_bus_watch therefore spell out their own subsets instead of using this macro.
#define CASE_MMC3_FAMILY                                                                           \
    case 4: case 118: case 119: case 76: case 88: case 95: case 154: case 206: case 64:           \
    case 158: case 33: case 48
#define CASE_DISCRETE                                                                              \
    case 0: case 2: case 3: case 7: case 11: case 13: case 31: case 34: case 40: case 41:         \
    case 66: case 70: case 71: case 72: case 77: case 78: case 79: case 86: case 87: case 89:     \
    case 92: case 93: case 94: case 96: case 97: case 101: case 113: case 140: case 144:          \
    case 146: case 148: case 152: case 180: case 184: case 185: case 228: case 232
#define CASE_NAMCO case 19: case 210
#define CASE_IREM case 32: case 65
#define CASE_SUNSOFT34 case 67: case 68
#define CASE_TAITO_X1 case 80: case 207: case 82: case 552
#define CASE_VRC24 case 21: case 22: case 23: case 25
// Board 85 is left out because every switch that uses this macro also names 85 on its own. Adding
// it here would give those switches a duplicate label and stop the build.
#define CASE_VRC case 75: CASE_VRC24: case 73: case 24: case 26
#define CASE_BANDAI case 16: case 153: case 157: case 159
// clang-format on

const MapperBoardInfo *cart_board_info(int mapper) {
    // A linear search by board number. A board missing from the table yields null, which
    // mapper_power_on accepts: it then assumes no bus watch and, without header sizes, no work
    // RAM.
    for (int i = 0; i < mapper_board_count; i++)
        if (mapper_boards[i].mapper == mapper) return &mapper_boards[i];
    return nullptr;
}

bool cart_board_supported(int mapper) {
    return cart_board_info(mapper) != nullptr;
}

// ---- page maps ------------------------------------------------------------

static uint32_t page_mask(uint32_t pages) {
    // The mask is right only for a power-of-two page count: 32 pages give 31, so page 33 wraps to
    // page 1. Zero pages give mask 0, which sends every bank to page 0 instead of wrapping to an
    // all-ones mask.
    return pages ? pages - 1 : 0;
}

// Maps a window of size_kb at address, in 4 KB slots. The bank counts in units of the window's own
// size, and a negative bank counts back from the end. With 128 KB of PRG (32 pages), address
// $C000, size 16 and bank -1 give first = 4 and pages 28-31, so the last 16 KB lands at
// $C000-$FFFF.
void board_map_prg(uint16_t address, uint32_t size_kb, int32_t bank) {
    const uint32_t pages = size_kb / 4, first = ((address - 0x8000u) >> 12) & 7;
    const uint32_t mask = page_mask(cart.prg_pages);
    // The second test cuts off a window that would run past $FFFF, which would otherwise write
    // beyond the eight map entries. The stored value is a byte offset with no flag bits set, so
    // the slot reads as ROM.
    for (uint32_t i = 0; i < pages && first + i < 8; i++)
        cart.prg_map[first + i] = (((uint32_t)bank * pages + i) & mask) << 12;
}

// The same scheme as board_map_prg in 1 KB slots, with the bank again in units of size_kb. With at
// least 16 pages of CHR, address $1000, size 4 and bank 3 fill slots 4-7 with pages 12-15, offsets
// $3000-$3C00.
void board_map_chr(uint16_t address, uint32_t size_kb, int32_t bank) {
    const uint32_t first = (address >> 10) & 7, mask = page_mask(cart.chr_pages);
    for (uint32_t i = 0; i < size_kb && first + i < 8; i++)
        cart.chr_map[first + i] = (((uint32_t)bank * size_kb + i) & mask) << 10;
}

void board_map_linear(void) {
    // A smaller ROM repeats through the page mask: with 16 KB (4 pages, mask 3) slots 4-7 get
    // pages 0-3 again, so $C000 shows the same bytes as $8000.
    board_map_prg(0x8000, 32, 0);
    board_map_chr(0x0000, 8, 0);
}

// Points one 1 KB slot at CHR RAM, which lies at chr_ram_offset within the CHR memory. It wraps by
// remainder, not by mask, so the RAM size need not be a power of two. With 8 KB, page 9 becomes
// page 1.
void board_map_chr_ram_page(int page, uint32_t ram_page) {
    const uint32_t ram_pages = cart.chr_ram_size / 1024;
    if (ram_pages == 0) return; // the loader gives these boards 8 KB of CHR RAM
    cart.chr_map[page & 7] = cart.chr_ram_offset + (ram_page % ram_pages) * 1024;
}

void board_set_chr_writable(uint8_t writable) {
    // The write permission is kept per 1 KB slot, so a board that mixes ROM and RAM can change
    // single slots after this sets all eight alike.
    for (int i = 0; i < 8; i++) cart.chr_writable[i] = writable;
}

uint8_t board_chr_rom_byte(uint32_t page, uint16_t address) {
    // Reads from the given 1 KB page directly and ignores chr_map, so the result does not depend
    // on the banks now mapped. Only the low ten bits of the address count.
    return cart.chr[((page & page_mask(cart.chr_pages)) << 10) | (address & 0x3FFu)];
}

uint8_t board_mirroring_1023(uint8_t field) {
    static const uint8_t codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_ONE_LOW,
                                     MIRROR_ONE_HIGH};
    // Only the low two bits are used, so a caller may pass a register with other bits set: $0E
    // gives 2, one-screen low. The table order is the board's encoding: vertical, horizontal, low,
    // high.
    return codes[field & 3];
}

uint32_t board_ciram_page_from_mirroring(uint16_t vbus) {
    return mirroring_ciram_page(cart.mirroring, cart.header.four_screen, vbus);
}

// ---- CPU side ---------------------------------------------------------------

uint8_t board_prg_byte(uint16_t address) {
    // An address below $8000 also yields a slot number here, but the next line rejects it before
    // the entry is used.
    const uint32_t entry = cart.prg_map[(address >> 12) & 7];
    // Nothing on the cartridge answers in these cases, so the read returns what is still on the
    // data bus.
    if (address < 0x8000 || (entry & PRG_MAP_UNMAPPED)) return hw.data_bus;
    // A RAM slot holds the flag plus an offset into cart_ram. The 17-bit mask strips the flag and
    // keeps the index within 128 KB.
    if (entry & PRG_MAP_RAM)
        return cart.cart_ram[((entry & 0x1FFFF) | (address & 0xFFF)) & 0x1FFFF];
    return cart.prg[entry | (address & 0xFFF)];
}

uint8_t board_bus_conflict(uint16_t address, uint8_t value) {
    // On these boards the ROM also drives the bus during a write, and a 0 from either side wins.
    // Writing $3F over a ROM byte of $F1 latches $31. The ROM byte is taken through the current
    // page map, so this must run before the write changes the bank.
    return value & board_prg_byte(address);
}

bool board_34_is_nina(void) {
    // A zero prg_size stands for a cartridge without header sizes, as in mapper_power_on. More
    // than 8 KB of CHR then decides for NINA-001, since chr_pages counts 1 KB pages.
    if (cart.header.prg_size == 0) return cart.chr_pages > 8;
    // With header sizes, submapper 1 settles it and submapper 0 falls back to the CHR size. Any
    // other submapper is treated as BNROM.
    return cart.header.submapper == 1 ||
           (cart.header.submapper == 0 && cart.header.chr_size > 8192);
}

bool board_has_bus_conflicts(void) {
    switch (cart.mapper) {
    case 11:
    case 13:
    case 70:
    case 72:
    case 77:
    case 78:
    case 89:
    case 92:
    case 93:
    case 94:
    case 96:
    case 144:
    case 148:
    case 152:
    case 180:
    case 185:
    case 41: return true;
    // Board number 34 covers two circuits, and only the BNROM one has the conflict.
    case 34: return !board_34_is_nina();
    case 2:
    case 3:
    // For boards 2, 3 and 7 the conflict is applied only when the header asks for it with
    // submapper 2. Submapper 0 runs without it.
    case 7: return cart.header.submapper == 2;
    default: return false;
    }
}

// Serves the $6000-$7FFF window. On false the output byte is left untouched, so the caller must
// have its own value ready. RAM smaller than the window repeats: with 2 KB and offset 0, $6800
// gives $0800 % $0800 = 0, the same cell as $6000.
bool board_wram_read(uint16_t address, uint8_t *byte) {
    if (address < 0x6000 || address >= 0x8000) return false;
    // The size test also guards the remainder below against division by zero.
    if (!cart.wram_present || !cart.wram_readable || cart.wram_size == 0) return false;
    *byte = cart.cart_ram[((address & 0x1FFFu) + cart.wram_offset) % cart.wram_size];
    return true;
}

// The mirror of board_wram_read, gated by wram_writable instead of wram_readable, so a board can
// allow reads while it protects writes. A refused write is dropped without notice.
void board_wram_write(uint16_t address, uint8_t value) {
    if (address < 0x6000 || address >= 0x8000) return;
    if (!cart.wram_present || !cart.wram_writable || cart.wram_size == 0) return;
    cart.cart_ram[((address & 0x1FFFu) + cart.wram_offset) % cart.wram_size] = value;
}

// Looks at work RAM for inspection. Unlike board_wram_read it ignores wram_readable, so RAM that
// the board has switched off can still be seen. The generic address formula must stay the same as
// the one there.
bool cart_wram_peek(uint16_t address, uint8_t *byte) {
    if (address < 0x6000 || address >= 0x8000) return false;
    if (cart.mapper == 5) {
        // MMC5 banks its RAM by its own rules, so the generic offset does not apply. A null cell
        // means no RAM at this address, and the byte is then left alone.
        const uint8_t *cell = mmc5_wram_cell(address);
        if (cell) *byte = *cell;
        return cell != nullptr;
    }
    if (!cart.wram_present || cart.wram_size == 0) return false;
    *byte = cart.cart_ram[((address & 0x1FFFu) + cart.wram_offset) % cart.wram_size];
    return true;
}

// ---- power-on -----------------------------------------------------------------

// Expansion RAM that the battery save holds.
static uint32_t saved_exram_length(void) {
    // Power-on and cart_save_layout both ask this function, so what survives power-on and what is
    // written to the save stay in step. The lengths are 1024 bytes for MMC5 and 128 for Namco 163.
    if (cart.mapper == 5 && (cart.battery || cart.header.prg_nvram_size)) return 1024;
    if (cart.mapper == 19 && (cart.battery || cart.header.submapper == 1)) return 128;
    return 0;
}

// Sets cart.cycle_hook_on at power-on. A board given real work in mapper_cpu_clock needs an entry
// here as well. Boards 22 and 75 reach that switch through the VRC macro but are not flagged here.
static bool board_needs_cpu_clock(void) {
    switch (cart.mapper) {
    case 5:
    case 18:
    case 19:
    case 40:
    case 48:
    case 64:
    case 65:
    case 67:
    case 69:
    case 158:
    case 16:
    case 153:
    case 157:
    case 159:
    case 24:
    case 26:
    case 73:
    case 85: return true;
    case 21:
    case 23:
    case 25: return !vrc_is_vrc2(); // the VRC4s have the IRQ counter
    default: return false;
    }
}

// The disk system: its 32 KB of RAM at $6000-$DFFF ($8000-$DFFF through the
// page map), the BIOS at $E000-$FFFF, the 8 KB of pattern RAM.
static void disk_system_power_on(void) {
    // Slots 0-5 are $8000-$DFFF. Their offsets start at $2000 because the first 8 KB of the RAM
    // belongs to $6000-$7FFF: slot 0 gets $2000 and slot 5 gets $7000, which ends the 32 KB.
    for (uint32_t i = 0; i < 6; i++) cart.prg_map[i] = PRG_MAP_RAM | (0x2000 + i * 0x1000);
    // These two entries carry no RAM flag, so they read the first 8 KB of cart.prg, where the BIOS
    // lies.
    cart.prg_map[6] = 0x0000;
    cart.prg_map[7] = 0x1000;
    board_map_chr(0x0000, 8, 0);
    fds_power_on();
}

// Which boards take the hooks that the bus and the picture processor call on
// every ROM read and every nametable fetch, decided at power-on from the
// board number, so that the other boards answer with one test.
static struct {
    bool nametables; // 5, 19, 24, 26, 68
    bool prg_reads;  // 5 and 20
} hot_hooks;

// These lists must match the switches in board_nt_read, mapper_nt_write and
// mapper_prg_read_observe. A board with a case there but no entry here would never have that hook
// called.
static void hot_hooks_decide(void) {
    const uint16_t m = cart.mapper;
    hot_hooks.nametables = m == 5 || m == 19 || m == 24 || m == 26 || m == 68;
    hot_hooks.prg_reads = m == 5 || m == 20;
}

void mapper_power_on(void) {
    hot_hooks_decide();
    // Must come before the board's own power-on, which may set registers to values other than
    // zero. It also drops the interrupt line, since that is read from regs.irq_out.
    memset(&cart.regs, 0, sizeof cart.regs);
    // Power-on also runs after the battery save is loaded: a battery-backed
    // cartridge keeps its expansion RAM as it keeps its battery RAM, and so
    // does a board whose save holds it.
    if (!cart.header.battery && !cart.header.prg_nvram_size && saved_exram_length() == 0)
        memset(cart.exram, 0, sizeof cart.exram);
    // CHR is writable at first only if it is RAM. This and the settings below are defaults that
    // the board's own power-on, run last, can replace.
    board_set_chr_writable(cart.chr_is_ram);
    cart.chr_ciram_mask = 0;
    // A zero entry means ROM page 0 with no flags, so a slot that a board never maps still reads
    // defined bytes.
    memset(cart.prg_map, 0, sizeof cart.prg_map);
    memset(cart.chr_map, 0, sizeof cart.chr_map);

    const MapperBoardInfo *info = cart_board_info(cart.mapper);
    cart.watches_ppu_bus = info ? info->watches_ppu_bus : 0;
    cart.cycle_hook_on = board_needs_cpu_clock();

    cart.mirroring = cart.header.vertical ? MIRROR_VERTICAL : MIRROR_HORIZONTAL;
    cart.wram_offset = 0;
    // Without header sizes, the presence of work RAM comes from the board table and its size is
    // taken as 8 KB. With them, the size already in cart.wram_size decides alone.
    const bool has_header = cart.header.prg_size != 0;
    uint8_t present = has_header ? cart.wram_size != 0 : (info && info->has_wram);
    // Board 34's table row says no work RAM, which fits BNROM. More than 8 KB of CHR marks the
    // NINA-001 form, by the same test as board_34_is_nina, and that form gets RAM.
    if (!has_header && cart.mapper == 34 && cart.chr_pages > 8) present = 1;
    if (!has_header) cart.wram_size = present ? 8192 : 0;
    cart.wram_present = cart.wram_readable = cart.wram_writable = present;

    // cart_ram holds the volatile part first and the battery part behind it, the layout that
    // cart_save_layout uses. Only the volatile part is cleared. With 8 KB of each, bytes 0-$1FFF
    // are zeroed and the loaded save from $2000 on is kept.
    if (cart.header.prg_nvram_size) {
        const uint32_t volatile_part = cart.header.prg_ram_size;
        memset(cart.cart_ram, 0,
               volatile_part < sizeof cart.cart_ram ? volatile_part : sizeof cart.cart_ram);
    } else {
        memset(cart.cart_ram, 0, sizeof cart.cart_ram);
    }
    // These boards save to a serial EEPROM, so the generic window is closed even if the header
    // declares RAM. Board 153 is absent from the test and keeps its RAM.
    if (cart.mapper == 16 || cart.mapper == 157 || cart.mapper == 159)
        cart.wram_present = cart.wram_readable = cart.wram_writable = 0;

    eeprom_lines_reset(&cart.eeprom_a);
    eeprom_lines_reset(&cart.eeprom_b);
    cart.datach.count = 0;
    cart.datach.start_cycle = 0;
    // The 5B's registers and noise generator are reset with the FME-7 below.
    vrc7_sound_power_on();
    cart.is_disk_system = cart.mapper == 20;

    // Runs after all shared defaults, so each board starts from cleared registers and maps and
    // overrides what it needs. A board without a case gets the linear map, without which every
    // slot would show page 0.
    switch (cart.mapper) {
    CASE_MMC1:
        mmc1_power_on();
        break;
    CASE_MMC2:
        mmc2_power_on();
        break;
    CASE_MMC3_FAMILY:
        mmc3_power_on();
        break;
    CASE_DISCRETE:
        discrete_power_on();
        break;
    CASE_NAMCO:
        n163_power_on();
        break;
    CASE_IREM:
        irem_power_on();
        break;
    CASE_SUNSOFT34:
        sunsoft34_power_on();
        break;
    CASE_TAITO_X1:
        taito_x1_power_on();
        break;
    CASE_VRC:
        vrc_power_on();
        break;
    CASE_BANDAI:
        bandai_power_on();
        break;
    case 5: mmc5_power_on(); break;
    case 18: ss88006_power_on(); break;
    case 69: fme7_power_on(); break;
    case 85: vrc7_power_on(); break;
    case 20: disk_system_power_on(); break;
    default: board_map_linear(); break;
    }
}

// ---- CPU-side hooks -----------------------------------------------------------

bool mapper_cpu_read(uint16_t address, uint8_t *byte) {
    // A board with its own handler answers for its whole address range. The rest fall to the
    // generic window, which returns false from $8000 up, so ROM reads are left to the caller.
    switch (cart.mapper) {
    case 5: return mmc5_cpu_read(address, byte);
    case 40: return discrete_cpu_read(address, byte);
    CASE_NAMCO:
        return n163_cpu_read(address, byte);
    CASE_TAITO_X1:
        return taito_x1_cpu_read(address, byte);
    case 69: return fme7_cpu_read(address, byte);
    CASE_VRC24:
        return vrc24_cpu_read(address, byte);
    CASE_BANDAI:
        return bandai_cpu_read(address, byte);
    case 20: return fds_cpu_read(address, byte);
    default: return board_wram_read(address, byte);
    }
}

// Work-RAM writes for the boards that follow the generic window.
static void generic_wram_write(uint16_t address, uint8_t value) {
    // Boards 19, 69, 80 and others read work RAM through handlers of their own, yet their writes
    // still pass through the default case here. The wram flags and offset they set must therefore
    // suit board_wram_write too.
    switch (cart.mapper) {
    CASE_VRC24:
        vrc24_wram_write(address, value);
        break;
    CASE_BANDAI:
        break; // 153 stores its own; the others have none
    default: board_wram_write(address, value); break;
    }
}

void mapper_cpu_write(uint16_t address, uint8_t value) {
    if (cart.mapper == 5) { // its own RAM rules, and it watches the whole bus
        mmc5_write(address, value);
        return;
    }
    // Below $4020 lie the console's own RAM and registers. MMC5 has to be handled before this test
    // because it watches those writes as well.
    if (address < 0x4020) return;
    if (cart.mapper == 20) {
        fds_cpu_write(address, value); // the disk RAM has its own store rule
        return;
    }
    // The RAM store comes before the register write. If one write does both, the byte is stored
    // under the bank and protection that held before it.
    generic_wram_write(address, value);
    switch (cart.mapper) {
    CASE_MMC1:
        mmc1_write(address, value);
        break;
    CASE_MMC2:
        mmc2_write(address, value);
        break;
    CASE_MMC3_FAMILY:
        mmc3_write(address, value);
        break;
    CASE_DISCRETE:
        discrete_write(address, value);
        break;
    CASE_NAMCO:
        n163_write(address, value);
        break;
    CASE_IREM:
        irem_write(address, value);
        break;
    CASE_SUNSOFT34:
        sunsoft34_write(address, value);
        break;
    CASE_TAITO_X1:
        taito_x1_write(address, value);
        break;
    CASE_VRC:
        vrc_write(address, value);
        break;
    CASE_BANDAI:
        bandai_write(address, value);
        break;
    case 18: ss88006_write(address, value); break;
    case 69: fme7_write(address, value); break;
    case 85: vrc7_write(address, value); break;
    default: break;
    }
}

void mapper_prg_read_observe(uint16_t address, uint8_t byte) {
    if (!hot_hooks.prg_reads) return;
    // The flag lets only boards 5 and 20 through, so the else branch means board 20. Another board
    // added to the flag would end up in the disk-system hook unless it gets a branch here.
    if (cart.mapper == 5)
        mmc5_prg_read_observe(address, byte);
    else
        fds_hle_prg_read(address);
}

void mapper_cpu_clock(void) {
    // Called for the boards that count CPU cycles, mostly for interrupts. Of the MMC3 family only
    // 48, 64 and 158 have a case. The disk system has none here, as its clock runs from
    // mapper_end_of_cycle.
    switch (cart.mapper) {
    case 5: mmc5_cpu_clock(); break;
    case 40: discrete_cpu_clock(); break;
    case 48:
    case 64:
    case 158: mmc3_cpu_clock(); break;
    case 18: ss88006_cpu_clock(); break;
    case 19: n163_cpu_clock(); break;
    case 65: h3001_cpu_clock(); break;
    case 67: sunsoft3_cpu_clock(); break;
    case 69: fme7_cpu_clock(); break;
    case 85: vrc7_cpu_clock(); break;
    CASE_VRC:
        vrc_cpu_clock();
        break;
    CASE_BANDAI:
        bandai_cpu_clock();
        break;
    default: break; // the boards without a clock of their own
    }
}

void mapper_end_of_cycle(void) {
    // There is no board test here: the call is made for every board, at the end of the cycle
    // instead of in mapper_cpu_clock.
    fds_cpu_clock();
}

bool mapper_irq_line(void) {
    // The line is a level, not a pulse: it stays asserted for as long as irq_out is nonzero, until
    // the board's code clears it.
    return cart.regs.irq_out != 0;
}

// The sound chips' levels, kept out of line: mapper_audio_sample is inlined
// into the sound processor's per-cycle path, where boards without a chip
// should cost no more than its switch.
[[gnu::noinline]] static double sound_chip_sample(void) {
    switch (cart.mapper) {
    case 5: return mmc5_sound_sample();
    case 20: return fds_sound_sample();
    case 24:
    case 26: return vrc6_sound_sample();
    case 19: return n163_audio_sample();
    case 69: return sunsoft5b_sample();
    // The default stands for board 85, the only one left that board_has_sound_chip lets through. A
    // board added to that list without a case here would play the VRC7's output.
    default: return vrc7_audio_sample();
    }
}

bool board_has_sound_chip(void) {
    switch (cart.mapper) {
    case 5:
    case 19:
    case 20:
    case 24:
    case 26:
    case 69:
    case 85: return true;
    default: return false;
    }
}

double mapper_audio_sample(void) {
    // 0.0 adds nothing to the mix. The test runs before the out-of-line call, so a board without a
    // chip never pays for it.
    return board_has_sound_chip() ? sound_chip_sample() : 0.0;
}

// Not the same question as board_has_sound_chip: boards 5 and 69 have a chip there but answer
// false here. The two lists must not be merged.
bool board_has_expansion_audio(void) {
    switch (cart.mapper) {
    case 19:
    case 20:
    case 24:
    case 26:
    case 85: return true;
    default: return false;
    }
}

// ---- PPU-side hooks -------------------------------------------------------------

uint8_t mapper_chr_read(uint16_t address, uint16_t vbus) {
    (void)vbus;
    switch (cart.mapper) {
    case 5: return mmc5_chr_read(address);
    CASE_MMC2:
        return mmc2_chr_read(address);
    case 93:
    case 185: return discrete_chr_read(address);
    default: return board_chr_byte(address);
    }
}

void mapper_ppu_bus_watch(uint16_t address) {
    // The boards handled here are exactly those whose table row sets watches_ppu_bus. A new case
    // needs that flag as well, since power-on copies it to cart.watches_ppu_bus.
    switch (cart.mapper) {
    CASE_MMC1:
        mmc1_bus_watch(address);
        break;
    case 4:
    case 118:
    case 119:
    case 48:
    case 64:
    case 158: mmc3_bus_watch(address); break;
    case 96: discrete_bus_watch(address); break;
    case 153:
    case 157: bandai_bus_watch(address); break;
    default: break;
    }
}

void mapper_fetch_commit(int flag) {
    switch (cart.mapper) {
    case 5: mmc5_fetch_commit(); break;
    // Only MMC2 and MMC4 use the flag; MMC5 ignores it.
    CASE_MMC2:
        mmc2_fetch_commit(flag);
        break;
    default: break;
    }
}

bool mapper_takes_fetch_commit(void) {
    // Must name the same boards as mapper_fetch_commit, so that the answer agrees with what that
    // hook does.
    switch (cart.mapper) {
    case 5:
    CASE_MMC2:
        return true;
    default: return false;
    }
}

void mapper_ppudata_read(void) {
    if (cart.mapper == 185) discrete_ppudata_read();
}

uint32_t mapper_ciram_a10(uint16_t vbus) {
    // Chooses which half of the console's nametable RAM an address reaches. The listed boards work
    // it out in their own code; the others follow cart.mirroring and the header's four-screen
    // flag.
    switch (cart.mapper) {
    case 95:
    case 118:
    case 158: return mmc3_ciram_a10(vbus);
    case 19: return n163_ciram_a10(vbus);
    case 207: return taito_x1_ciram_a10(vbus);
    case 24:
    case 26: return vrc6_ciram_a10(vbus);
    default: return board_ciram_page_from_mirroring(vbus);
    }
}

// Out of line, as the picture processor asks on every nametable fetch and
// most boards answer no before the call.
__attribute__((noinline)) static bool board_nt_read(uint16_t address, int read_strobe,
                                                    uint8_t *byte) {
    // False means the board supplied no byte. The cases must match hot_hooks.nametables, which
    // mapper_nt_read tests first.
    switch (cart.mapper) {
    case 5: return mmc5_nt_read(address, read_strobe, byte);
    case 19: return n163_nt_read(address, read_strobe, byte);
    case 24:
    case 26: return vrc6_nt_read(address, read_strobe, byte);
    case 68: return sunsoft4_nt_read(address, read_strobe, byte);
    default: return false;
    }
}

bool mapper_nt_read(uint16_t address, int read_strobe, uint8_t *byte, uint16_t vbus) {
    (void)vbus;
    // The flag is tested first, so for most boards the call is never made.
    return hot_hooks.nametables && board_nt_read(address, read_strobe, byte);
}

bool mapper_nt_write(uint16_t address, uint8_t value) {
    // The result tells whether the board took the write. Namco 163 is not given the value and
    // Sunsoft-4 neither value nor address, so from those two only the result matters here.
    if (!hot_hooks.nametables) return false;
    switch (cart.mapper) {
    case 5: return mmc5_nt_write(address, value);
    case 19: return n163_nt_write(address);
    case 24:
    case 26: return vrc6_nt_write(address, value);
    case 68: return sunsoft4_nt_write();
    default: return false;
    }
}

void mapper_read_strobe(uint8_t rd) {
    if (cart.mapper == 5) mmc5_read_strobe(rd);
}

// ---- battery saves --------------------------------------------------------------

SaveRegionLayout cart_save_layout(int region_index) {
    SaveRegionLayout layout;
    // A zero length marks an unused span, so every early return below yields a valid layout,
    // possibly an empty one.
    memset(&layout, 0, sizeof layout);
    if (cart.mapper == 157) {
        // The Datach has two EEPROMs, each a save region: region 0 is eeprom_b and region 1 is
        // eeprom_a. Any other index also picks eeprom_a here, so the test on the next line is what
        // keeps such a region empty.
        const SerialEeprom *eeprom = region_index == 0 ? &cart.eeprom_b : &cart.eeprom_a;
        if (region_index == 0 || region_index == 1) {
            // The cast removes const because a span is a plain writable pointer.
            layout.span[0] = (uint8_t *)eeprom->data;
            layout.length[0] = eeprom->size;
        }
        return layout;
    }
    // Every board but 157 has a single region. It can be made of up to three spans: PRG RAM, CHR
    // RAM and expansion RAM.
    if (region_index != 0) return layout;
    if (cart.mapper == 16 || cart.mapper == 159) {
        layout.span[0] = cart.eeprom_a.data;
        layout.length[0] = cart.eeprom_a.size;
        return layout;
    }
    const CartHeader &h = cart.header;
    // The sum is taken in 64 bits so that two large header sizes cannot wrap to a small total and
    // pass. Sizes that do not fit leave the span empty. With 8 KB volatile and 8 KB battery RAM
    // the span starts at $2000, just behind what power-on clears.
    if (h.prg_nvram_size && (uint64_t)h.prg_ram_size + h.prg_nvram_size <= sizeof cart.cart_ram) {
        layout.span[0] = cart.cart_ram + h.prg_ram_size;
        layout.length[0] = h.prg_nvram_size;
    }
    // Battery CHR RAM sits behind the CHR ROM and the volatile CHR RAM.
    if (cart.chr && h.chr_nvram_size && h.chr_ram_size + h.chr_nvram_size <= cart.chr_ram_size) {
        layout.span[1] = cart.chr + cart.chr_ram_offset + h.chr_ram_size;
        layout.length[1] = h.chr_nvram_size;
    }
    const uint32_t exram = saved_exram_length();
    if (exram) {
        layout.span[2] = cart.exram;
        layout.length[2] = exram;
    }
    return layout;
}

// Brings a copy of a save region up to date with EEPROM bytes still waiting to be committed,
// without touching the EEPROM itself. The choice of EEPROM must match cart_save_layout, or the
// bytes would go into the wrong region's copy. Other boards leave the copy as it is.
void cart_save_overlay(int region_index, uint8_t *copy, uint32_t size) {
    const SerialEeprom *eeprom = nullptr;
    if (cart.mapper == 157 && (region_index == 0 || region_index == 1))
        eeprom = region_index == 0 ? &cart.eeprom_b : &cart.eeprom_a;
    else if ((cart.mapper == 16 || cart.mapper == 159) && region_index == 0)
        eeprom = &cart.eeprom_a;
    if (eeprom) eeprom_overlay_pending(eeprom, copy, size);
}

// ---- dump and hash --------------------------------------------------------------

static bool board_dumps_vrc_block(void) {
    // Not only VRC boards: the Bandai boards and 40, 65 and 67 are listed too, so the 16-bit
    // interrupt fields are also printed for them.
    switch (cart.mapper) {
    case 16:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 40:
    case 65:
    case 67:
    case 73:
    case 85:
    case 153:
    case 157:
    case 159: return true;
    default: return false;
    }
}

void cart_dump(FILE *out) {
    const CartRegs &r = cart.regs;
    // Blocks for single boards come first, and the lines printed for every board follow.
    if (cart.mapper == 20) fds_dump(out);
    if (cart.mapper == 24 || cart.mapper == 26) {
        const Vrc6Sound &v = r.vrc6;
        fprintf(out, "cart.vrc6.control %u\ncart.vrc6.accumulator %u\n", v.control, v.accumulator);
        for (unsigned ch = 0; ch < 3; ch++)
            fprintf(out, "cart.vrc6.ch%u %02X %02X %02X timer=%u step=%u\n", ch, v.reg[ch][0],
                    v.reg[ch][1], v.reg[ch][2], v.timer[ch], v.step[ch]);
    }
    if (cart.mapper == 69) fme7_dump(out);
    if (cart.mapper == 85) vrc7_dump(out);
    if (board_dumps_vrc_block()) {
        for (unsigned i = 0; i < 8; i++) fprintf(out, "cart.vrc_chr[%u] %03X\n", i, r.vrc_chr[i]);
        fprintf(out,
                "cart.irq_latch16 %04X\ncart.irq_counter16 %04X\ncart.irq_prescaler %d\n"
                "cart.irq_mode %u\n",
                r.irq_latch16, r.irq_counter16, r.irq_prescaler, r.irq_mode);
    }
    if (cart.mapper == 9 || cart.mapper == 10)
        fprintf(out, "cart.pattern_pending %u\ncart.pattern_addr %04X\n", r.pattern_pending,
                r.pattern_addr);
    // These are raw map entries. For a slot mapped to RAM or left unmapped, the flag bit is
    // printed along with the offset.
    for (int i = 0; i < 8; i++) fprintf(out, "cart.prg_off[%d] %06X\n", i, cart.prg_map[i]);
    for (int i = 0; i < 8; i++) fprintf(out, "cart.chr_off[%d] %06X\n", i, cart.chr_map[i]);
    fprintf(out, "cart.mirroring %02X\ncart.wram_readable %02X\ncart.wram_writable %02X\n",
            cart.mirroring, cart.wram_readable, cart.wram_writable);
    fprintf(out,
            "cart.shift %02X\ncart.shift_count %02X\ncart.ctrl %02X\ncart.chr0 %02X\n"
            "cart.chr1 %02X\ncart.prg %02X\n",
            r.shift, r.shift_count, r.ctrl, r.chr0, r.chr1, r.prg);
    fprintf(out, "cart.bank_select %02X\n", r.bank_select);
    for (int i = 0; i < 8; i++) fprintf(out, "cart.reg[%d] %02X\n", i, r.reg[i]);
    fprintf(out,
            "cart.mirror_reg %02X\ncart.ram_protect %02X\ncart.irq_latch %02X\n"
            "cart.irq_counter %02X\ncart.irq_reload %02X\ncart.irq_enable %02X\n"
            "cart.irq_out %02X\ncart.a12 %02X\ncart.latch %02X\n",
            r.mirror_reg, r.ram_protect, r.irq_latch, r.irq_counter, r.irq_reload, r.irq_enable,
            r.irq_out, r.a12, r.latch);
}

// Eight bytes as one little-endian word.
static uint64_t pack8(const uint8_t *bytes) {
    uint64_t v = 0;
    // Built by shifts, so the word is the same whatever the host's byte order. Bytes 01 02
    // followed by zeros give $0201. The cast comes before the shift, which reaches 56 bits and
    // would overflow an int.
    for (int i = 0; i < 8; i++) v |= (uint64_t)bytes[i] << (8 * i);
    return v;
}

// A register block, eight bytes to a word. The blocks have no padding (their
// headers say so), so every byte is a field.
template <typename Block>
static uint64_t hash_block(uint64_t h, const Block &block) {
    // Padding bytes may hold anything, so hashing them could give two equal states different
    // hashes. A block that gains padding fails to build here.
    static_assert(std::has_unique_object_representations_v<Block>, "a block without padding");
    const uint8_t *bytes = (const uint8_t *)&block;
    for (size_t i = 0; i < sizeof block; i += 8) {
        uint8_t word[8] = {0};
        // The last word takes only the bytes that remain, and the rest stays zero: a 10-byte block
        // makes two words, the second with 2 bytes of data. A full copy would read past the block.
        memcpy(word, bytes + i, sizeof block - i < 8 ? sizeof block - i : 8);
        h = hash_combine(h, pack8(word));
    }
    return h;
}

static uint64_t hash_eeprom(uint64_t h, const SerialEeprom &e) {
    // Folds the state of the serial transfer and of the pending write. The stored data array is
    // not part of this hash.
    h = hash_combine(h, (uint64_t)e.last_clock | (uint64_t)e.last_data << 8 |
                            (uint64_t)e.data_out_low << 16 | (uint64_t)e.state << 24 |
                            (uint64_t)e.next_state << 32 | (uint64_t)e.bit_count << 40 |
                            (uint64_t)e.shift << 48 | (uint64_t)e.address << 56);
    uint64_t pending = 0;
    for (int i = 0; i < 4; i++) pending |= (uint64_t)e.pending[i] << (8 * i);
    h = hash_combine(h, pending | (uint64_t)e.pending_mask << 32 | (uint64_t)e.page_base << 40 |
                            (uint64_t)e.ack_phase << 48);
    return hash_combine(h, e.commit_cycle);
}

uint64_t cart_hash(uint64_t seed) {
    const CartRegs &r = cart.regs;
    // Each step feeds the next, so the order of the fields is part of the result. Moving, adding
    // or dropping one changes the hash of every state, and hashes recorded earlier no longer
    // compare.
    uint64_t h = hash_combine(seed, cart.mapper);
    for (int i = 0; i < 8; i++) h = hash_combine(h, cart.prg_map[i]);
    for (int i = 0; i < 8; i++) h = hash_combine(h, cart.chr_map[i]);
    h = hash_combine(h, (uint64_t)cart.chr_ciram_mask | (uint64_t)cart.mirroring << 8 |
                            (uint64_t)cart.wram_readable << 16 |
                            (uint64_t)cart.wram_writable << 24);
    h = hash_combine(h, (uint64_t)r.shift | (uint64_t)r.shift_count << 8 | (uint64_t)r.ctrl << 16 |
                            (uint64_t)r.chr0 << 24 | (uint64_t)r.chr1 << 32 |
                            (uint64_t)r.prg << 40 | (uint64_t)r.bank_select << 48);
    h = hash_combine(h, r.last_write_cycle);
    h = hash_combine(h, pack8(r.reg));
    h = hash_combine(h, (uint64_t)r.mirror_reg | (uint64_t)r.ram_protect << 8 |
                            (uint64_t)r.irq_latch << 16 | (uint64_t)r.irq_counter << 24 |
                            (uint64_t)r.irq_reload << 32 | (uint64_t)r.irq_enable << 40 |
                            (uint64_t)r.irq_out << 48 | (uint64_t)r.a12 << 56);
    h = hash_combine(h, r.a12_fall_cycle);
    h = hash_combine(h, (uint64_t)r.latch | (uint64_t)r.read_count << 8 |
                            (uint64_t)r.pattern_pending << 16 | (uint64_t)r.pattern_addr << 24);
    for (int i = 0; i < 8; i += 4)
        h = hash_combine(h, (uint64_t)r.vrc_chr[i] | (uint64_t)r.vrc_chr[i + 1] << 16 |
                                (uint64_t)r.vrc_chr[i + 2] << 32 |
                                (uint64_t)r.vrc_chr[i + 3] << 48);
    // The prescaler is signed. Without the cast to uint16_t a value of -1 would extend to 64 bits
    // and overwrite the bits of irq_mode; with it, -1 fills only bits 32-47.
    h = hash_combine(h, (uint64_t)r.irq_latch16 | (uint64_t)r.irq_counter16 << 16 |
                            (uint64_t)(uint16_t)r.irq_prescaler << 32 | (uint64_t)r.irq_mode << 48);
    h = hash_eeprom(h, cart.eeprom_a);
    h = hash_eeprom(h, cart.eeprom_b);
    // The blocks are folded in for every board, used or not. Power-on clears them, so an unused
    // block adds the same contribution each time.
    h = hash_block(h, r.mmc5);
    h = hash_block(h, r.vrc6);
    h = hash_block(h, r.n163);
    h = hash_block(h, r.ss88006);
    h = hash_combine(h, pack8(r.rambo.reg));
    h = hash_combine(h, pack8(r.rambo.reg + 8));
    h = hash_combine(h, (uint64_t)r.rambo.cycle_mode | (uint64_t)r.rambo.prescaler << 8 |
                            (uint64_t)r.rambo.delay << 16);
    h = hash_combine(h, pack8(r.rambo.bank_bit7));
    h = hash_block(h, r.fme7);
    h = hash_block(h, r.vrc7);
    h = vrc7_hash(h);
    if (cart.mapper == 20) h = fds_state_hash(h);
    return h;
}

// ---- exported queries -------------------------------------------------------------

extern "C" bool hw_prg_is_rom(uint16_t address) {
    if (address < 0x8000) return false;
    // A slot counts as ROM only if both flags are clear, the same flags that board_prg_byte tests
    // when it reads.
    return (cart.prg_map[(address >> 12) & 7] & (PRG_MAP_RAM | PRG_MAP_UNMAPPED)) == 0;
}

extern "C" bool hw_prg_is_stable(uint16_t address) {
    (void)address;
    // The answer covers the whole PRG map, so the address is not used. False means that the mapped
    // bank can change without a register write by the CPU.
    const CartRegs &r = cart.regs;
    // More than 64 pages is more than 256 KB, where bit 4 of a CHR register picks the 256 KB half.
    // In 4 KB CHR mode (ctrl bit 4) the PPU's address decides which of the two registers applies.
    // With chr0 = $10 and chr1 = $00 the half would follow the picture fetches; with equal bits it
    // stays put.
    if ((cart.mapper == 1 || cart.mapper == 155) && cart.prg_pages > 64 && (r.ctrl & 0x10) &&
        ((r.chr0 ^ r.chr1) & 0x10))
        return false;
    // Board 153 has the same trouble with four registers, whose bit 0 selects the half. They must
    // all agree: bits 1, 1, 0, 1 fail at i = 2 and the map is reported as not stable.
    if (cart.mapper == 153 && cart.prg_pages > 64) {
        const uint8_t bit = r.reg[0] & 1;
        for (int i = 1; i < 4; i++)
            if ((r.reg[i] & 1) != bit) return false;
    }
    return true;
}
