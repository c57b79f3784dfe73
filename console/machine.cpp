// The machine's shared records, its power-on, and the facade through which
// the host reads and sets the machine without knowing its layout.
#include "console/machine.h"

#include <string.h>

#include "console/apu.h"
#include "console/bus.h"
#include "console/cart.h"
#include "console/datach.h"
#include "console/event_ring.h"
#include "console/mapper.h"
#include "console/palette.h"
#include "console/ppu.h"
#include "console/trace.h"

// Power-on clears the records defined here, applies the settings the host chose earlier, and then
// starts the mapper, picture and sound parts. The region and RAM fill settings live outside those
// records, so they survive the clear and take effect only at the next power-on, while most other
// calls act on the running machine at once. Memory accessors hand out pointers into live storage,
// not copies. The state and memory hashes pass one running value through each part in turn, so the
// order of the parts is part of the result.
HwState hw;
RegionState region;
ExtraScanlineState extra_scanlines;
ZapperState zapper;
DiskSystemLinks disk_system_links;

namespace {

// Clock times frame period gives the CPU cycles of a frame: about 29780.5 for NTSC and 33247.5 for
// PAL. A change to one value needs a matching change to the other.
constexpr double NTSC_CPU_CLOCK = 1789772.6666666667;
constexpr double PAL_CPU_CLOCK = 1662607.03125;
constexpr double NTSC_FRAME_PERIOD = 0.016639267339780495;
constexpr double PAL_FRAME_PERIOD = 0.019997208826311463;
constexpr int FRAME_PIXELS = 256 * 240;

// Persist across power-ons.
int selected_region;
RamInitMode ram_init_mode = RAM_INIT_PATTERN;
bool palette_built;

// One shared buffer: a pointer from hw_frame_rgb shows the new picture after the next call.
uint32_t frame_rgb[FRAME_PIXELS];

// The power-on contents of CPU RAM: the pattern is $F0 where bits 1 and 4
// of the offset agree and $0F where they differ.
void fill_ram(void) {
    for (uint32_t i = 0; i < sizeof hw.ram; i++) {
        switch (ram_init_mode) {
        case RAM_INIT_ZEROS: hw.ram[i] = 0x00; break;
        case RAM_INIT_ONES: hw.ram[i] = 0xFF; break;
        // Offset 0 gives $F0, offsets 2 and 16 give $0F, and offset 18 gives $F0 again.
        default: hw.ram[i] = ((i >> 1) & 1) == ((i >> 4) & 1) ? 0xF0 : 0x0F; break;
        }
    }
}

bool valid_save_region(int region_index) {
    return region_index == 0 || region_index == 1;
}

} // namespace

// The records must be cleared before anything is set in them. This also restarts hw.cycles at 0
// and drops the extra scanline count, so a count set before power-on is lost.
void hw_power_on(uint32_t align_seed) {
    if (!palette_built) {
        nes_palette_build();
        palette_built = true;
    }
    // Whole records, padding included, so that dumps and hashes of saved
    // records repeat from run to run.
    memset(&hw, 0, sizeof hw);
    memset(&region, 0, sizeof region);
    memset(&extra_scanlines, 0, sizeof extra_scanlines);
    region.pal = (uint8_t)selected_region;
    // The seed picks the starting alignment: seed 7 gives align 3, and on PAL also phase 2. NTSC
    // keeps phase 0, so only the seed's low two bits matter there.
    region.phase = (uint8_t)(region.pal ? align_seed % 5 : 0);
    hw.align = (uint8_t)(align_seed & 3);

    cyc_trace_hash = 0;
    cyc_trace_cycle = 0;
    zapper_clear();
    event_ring_reset();

    // CPU RAM is part of hw, so it can be filled only after the clear above.
    fill_ram();
    mapper_power_on();
    ppu_power_on();
    apu_power_on();

    hw_frame_done = 0;
    hw_dma_stalls = 0;
    hw_clock_power_on_tick();
}

// ---- facade ----------------------------------------------------------------

bool hw_audio_init(int sample_rate) {
    // A rate of zero or less switches audio off and returns false. The result reflects only the
    // rate, not whether the sound part succeeded.
    apu_audio_init(sample_rate > 0, sample_rate);
    return sample_rate > 0;
}

int hw_audio_read(int16_t *buffer, int count) {
    if (!buffer || count <= 0) return 0;
    return apu_audio_read(buffer, count);
}

// Without work RAM the result is null and the size 0, so a caller can test either one.
uint8_t *hw_prg_ram(uint32_t *size) {
    const bool present = cart.wram_present && cart.wram_size > 0;
    if (size) *size = present ? cart.wram_size : 0;
    return present ? cart.cart_ram : nullptr;
}

bool cart_header_pal(void) {
    // The timing field counts only with a NES 2.0 header; an older header gives false whatever the
    // field holds.
    return cart.header.nes2 && cart.header.timing == 1;
}

uint8_t *hw_chr_ram(uint32_t *size) {
    const bool present = cart.chr && cart.chr_ram_size > 0;
    if (size) *size = present ? cart.chr_ram_size : 0;
    // CHR RAM sits at an offset inside the same block as the other CHR data.
    return present ? cart.chr + cart.chr_ram_offset : nullptr;
}

int hw_audio_stage(void) {
    return apu_audio_stage();
}

const char *hw_audio_stage_name(int stage) {
    // Stage 0 and any number out of range share the name "default".
    return stage == 1 ? "nes" : stage == 2 ? "famicom" : "default";
}

double hw_cpu_clock(void) {
    // This follows the region the machine was powered on with, which can differ from
    // hw_selected_region until the next power-on.
    return region.pal ? PAL_CPU_CLOCK : NTSC_CPU_CLOCK;
}

uint8_t *hw_cpu_ram(void) {
    return hw.ram;
}

uint64_t hw_cycles(void) {
    return hw.cycles;
}

// Reads a byte without running a bus cycle, so the machine's state does not move. $2000-$5FFF is
// refused, as it holds registers whose reads can have side effects. On failure *out is left alone,
// and a null out just tests the address.
bool hw_peek(uint16_t address, uint8_t *out) {
    uint8_t byte;
    if (address < 0x2000) {
        // The 2 KB of RAM repeat up to $1FFF, so $0801 reads offset 1.
        byte = hw.ram[address & 0x7FF];
    } else if (address >= 0x8000) {
        // Each map entry covers 4 KB: $9ABC uses entry 1 with offset $ABC. The entry also carries
        // flag bits, which must be tested before it serves as an index.
        const uint32_t entry = cart.prg_map[(address >> 12) & 7] | (address & 0xFFFu);
        if (entry & PRG_MAP_UNMAPPED) return false;
        if (entry & PRG_MAP_RAM)
            byte = cart.cart_ram[entry & 0x1FFFF];
        else if (cart.prg)
            byte = cart.prg[entry];
        else
            return false;
    } else if (address >= 0x6000) {
        // The disk system keeps its RAM behind a link pointer; while that is null the read fails.
        if (cart.mapper == 20) {
            if (!disk_system_links.ram) return false;
            byte = disk_system_links.ram[address - 0x6000];
        } else if (!cart_wram_peek(address, &byte)) {
            return false;
        }
    } else {
        return false;
    }
    if (out) *out = byte;
    return true;
}

bool hw_extra_scanlines_ok(void) {
    return cart.mapper == 1 || cart.mapper == 4;
}

const uint32_t *hw_frame_rgb(void) {
    const uint16_t *frame = ppu_frame();
    // The mask keeps the index within 512 palette entries.
    for (int i = 0; i < FRAME_PIXELS; i++) frame_rgb[i] = nes_palette[frame[i] & 0x1FF];
    return frame_rgb;
}

const uint16_t *hw_ppu_frame(void) {
    return ppu_frame();
}

double hw_frame_period(void) {
    return region.pal ? PAL_FRAME_PERIOD : NTSC_FRAME_PERIOD;
}

const char *hw_tool_name(void) {
    return "velmorant";
}

void hw_dump_state(FILE *out) {
    if (!out) return;
    fprintf(out, "hw.tick %02X\n", hw.tick);
    fprintf(out, "hw.align %02X\n", hw.align);
    fprintf(out, "hw.cycles %llu\n", (unsigned long long)hw.cycles);
    fprintf(out, "hw.cpu_addr %04X\n", hw.cpu_addr);
    fprintf(out, "hw.cpu_reading %02X\n", hw.cpu_reading);
    fprintf(out, "hw.data_bus %02X\n", hw.data_bus);
    fprintf(out, "hw.internal_bus %02X\n", hw.internal_bus);
    fprintf(out, "hw.data_driven %02X\n", hw.data_driven);
    fprintf(out, "hw.irq_line %02X\n", hw.irq_line);
    if (region.pal) {
        fprintf(out, "region.pal 1\n");
        fprintf(out, "region.phase %u\n", region.phase);
    }
    cart_dump(out);
    fprintf(out, "extra.scanlines %u\n", extra_scanlines.count);
    fprintf(out, "extra.line %u\n", extra_scanlines.line);
    fprintf(out, "extra.active %u\n", extra_scanlines.active);
    ppu_dump_state(out);
    apu_dump_state(out);
}

uint64_t hw_state_hash(void) {
    // Folds the bus fields into one value with multiplier 131. A changed order or an added field
    // changes every hash, so stored hashes would no longer match.
    uint64_t v = hw.cpu_addr;
    v = v * 131 + hw.cpu_reading;
    v = v * 131 + hw.data_bus;
    v = v * 131 + hw.internal_bus;
    v = v * 131 + hw.data_driven;
    v = v * 131 + hw.irq_line;
    // Alignment and tick fill the upper half, the dot starts at bit 16 and the scanline at bit 0:
    // align 2 with tick 5 puts $205 in the upper half.
    const uint64_t seed = (uint64_t)((unsigned)hw.align << 8 | hw.tick) << 32 |
                          (uint64_t)ppu_dot() << 16 | ppu_scanline();
    uint64_t h = hash_combine(seed, v);
    // Optional parts join only when in use, so a machine without them hashes as if they did not
    // exist.
    if (extra_scanlines.count || extra_scanlines.active)
        h = hash_combine(h, (uint64_t)extra_scanlines.active << 32 |
                                (uint64_t)extra_scanlines.line << 16 | extra_scanlines.count);
    if (zapper.port) {
        h = hash_combine(h, zapper.dot_counter);
        h = hash_combine(h, zapper.light_until);
        // The aim is cut to 16 bits before widening; otherwise a negative value would spread ones
        // over the port and trigger bits.
        h = hash_combine(h, (uint64_t)zapper.trigger << 40 | (uint64_t)zapper.port << 32 |
                                (uint64_t)(uint16_t)zapper.aim_y << 16 | (uint16_t)zapper.aim_x);
    }
    if (region.pal) h = hash_combine(h, (uint64_t)region.phase << 8 | 1);
    h = cart_hash(h);
    h = ppu_state_hash(h);
    return apu_state_hash(h);
}

uint64_t hw_memory_hash(void) {
    uint64_t h = memory_hash();
    // The second bound keeps a recorded size larger than the array from reading past it.
    for (uint32_t i = 0; i < cart.eeprom_a.size && i < sizeof cart.eeprom_a.data; i++)
        h = hash_combine(h, cart.eeprom_a.data[i]);
    for (uint32_t i = 0; i < cart.eeprom_b.size && i < sizeof cart.eeprom_b.data; i++)
        h = hash_combine(h, cart.eeprom_b.data[i]);
    // Only mappers 5 and 19 add this memory, and the sizes must match those in hw_dump_memory for
    // hash and dump to cover the same bytes.
    const uint32_t exram = cart.mapper == 5 ? 1024 : cart.mapper == 19 ? 128 : 0;
    for (uint32_t i = 0; i < exram; i++) h = hash_combine(h, cart.exram[i]);
    if (cart.mapper == 20 && disk_system_links.memory_hash_part)
        h = disk_system_links.memory_hash_part(h);
    return h;
}

void hw_dump_memory(FILE *out) {
    if (!out) return;
    memory_dump_write(out);
    const uint32_t exram = cart.mapper == 5 ? 1024 : cart.mapper == 19 ? 128 : 0;
    for (uint32_t row = 0; row < exram; row += 32) {
        fputs("exram", out);
        for (uint32_t i = row; i < row + 32 && i < exram; i++) fprintf(out, " %02X", cart.exram[i]);
        fputc('\n', out);
    }
}

uint32_t hw_save_region_size(int region_index) {
    // An invalid region and a region with nothing to save both give 0.
    if (!valid_save_region(region_index)) return 0;
    const SaveRegionLayout layout = cart_save_layout(region_index);
    uint32_t size = 0;
    for (int i = 0; i < 3; i++)
        if (layout.span[i]) size += layout.length[i];
    return size;
}

// Copies a battery-save region out of (put = false) or into the machine.
static bool save_region_copy(int region_index, uint8_t *buffer, uint32_t size, bool put) {
    if (!valid_save_region(region_index)) return false;
    // The size must match exactly, so a save of another length is refused before a byte is copied.
    // An empty region accepts size 0 with a null buffer.
    if (size != hw_save_region_size(region_index)) return false;
    if (!buffer && size != 0) return false;
    const SaveRegionLayout layout = cart_save_layout(region_index);
    uint32_t at = 0;
    for (int i = 0; i < 3; i++) {
        // Spans are packed without gaps, by the same skip rule as the size sum: with lengths 8192
        // and 256 around a null span, the last one starts at 8192.
        if (!layout.span[i] || layout.length[i] == 0) continue;
        if (put)
            memcpy(layout.span[i], buffer + at, layout.length[i]);
        else
            memcpy(buffer + at, layout.span[i], layout.length[i]);
        at += layout.length[i];
    }
    return true;
}

bool hw_save_region_get(int region_index, uint8_t *buffer, uint32_t size) {
    if (!save_region_copy(region_index, buffer, size, false)) return false;
    // The overlay works on the buffer after the plain copy, which would otherwise overwrite its
    // bytes.
    cart_save_overlay(region_index, buffer, size);
    return true;
}

bool hw_save_region_put(int region_index, const uint8_t *buffer, uint32_t size) {
    // Dropping const is sound here, because with put = true the buffer is only read.
    return save_region_copy(region_index, const_cast<uint8_t *>(buffer), size, true);
}

uint8_t *hw_ciram(uint32_t *size) {
    if (size) *size = cart.header.four_screen ? 4096 : 2048;
    return ppu_ciram();
}

uint8_t *hw_oam(void) {
    return ppu_oam();
}

uint8_t *hw_palette_ram(void) {
    return ppu_palette_ram();
}

// FNV-1a 32 over the PRG ROM: the cartridge identity that save states and
// the game module's descriptor carry.
uint32_t cart_prg_id(void) {
    uint32_t h = 0x811C9DC5u;
    // A cartridge without PRG data gives the starting value unchanged. The multiplication wraps at
    // 32 bits, as the hash requires.
    for (uint32_t i = 0; cart.prg && i < cart.prg_size; i++) h = (h ^ cart.prg[i]) * 16777619u;
    return h;
}

bool hw_datach_check(const char *digits, int digit_count, uint64_t module_cycles) {
    return cart.mapper == 157 && datach_code_valid(digits, digit_count, module_cycles);
}

// The swipe starts with the current CPU cycle.
bool hw_datach_scan(const char *digits, int digit_count, uint64_t module_cycles) {
    return cart.mapper == 157 &&
           datach_set_barcode(&cart.datach, digits, digit_count, module_cycles, hw.cycles);
}

bool hw_set_audio_stage(int stage) {
    if (stage < 0 || stage > 2) return false;
    apu_set_audio_stage(stage);
    return true;
}

void hw_set_buttons(int port, uint8_t buttons) {
    // Only the port's low bit counts, so port 2 reaches the same controller as port 0.
    apu_set_buttons(port & 1, buttons);
}

bool hw_set_extra_scanlines(uint32_t count) {
    if (count > 262) return false;
    // Zero is accepted on every mapper, so the extra lines can always be turned off. A refused
    // call keeps the previous count.
    if (count != 0 && !hw_extra_scanlines_ok()) return false;
    extra_scanlines.count = (uint16_t)count;
    return true;
}

bool hw_set_region(int pal) {
    if (pal != 0 && pal != 1) return false;
    // PAL is refused against the cartridge present at the time of the call; power-on does not
    // check again.
    if (pal == 1 && cart.is_disk_system) return false;
    selected_region = pal;
    return true;
}

int hw_selected_region(void) {
    return selected_region;
}

void hw_set_ram_init(RamInitMode mode) {
    ram_init_mode = mode;
}
