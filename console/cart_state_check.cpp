// The cartridge record of a save state, checked before it replaces the live
// one. The record travels byte for byte, so a damaged or hand-made file could
// otherwise point the page maps past the image or leave a board's counters
// where its code indexes memory with them. Every board family adds the rules
// of its own block to board_rules.
#include <stdarg.h>
#include <stdio.h>

#include "console/cart.h"
#include "console/mapper.h"

namespace {

bool refuse(char *why, size_t why_size, const char *format, ...) {
    if (why && why_size > 0) {
        va_list args;
        va_start(args, format);
        vsnprintf(why, why_size, format, args);
        va_end(args);
    }
    return false;
}

// What the loaded image fixes; a state cannot change it.
bool same_image(const CartState &l, char *why, size_t why_size) {
    struct Field {
        const char *name;
        uint64_t loaded, live;
    };
    const Field fields[] = {
        {"board", l.mapper, cart.mapper},
        {"submapper", l.header.submapper, cart.header.submapper},
        {"PRG size", l.prg_size, cart.prg_size},
        {"PRG page count", l.prg_pages, cart.prg_pages},
        {"CHR size", l.chr_size, cart.chr_size},
        {"CHR page count", l.chr_pages, cart.chr_pages},
        {"CHR-is-RAM flag", l.chr_is_ram, cart.chr_is_ram},
        {"CHR-RAM offset", l.chr_ram_offset, cart.chr_ram_offset},
        {"CHR-RAM size", l.chr_ram_size, cart.chr_ram_size},
        {"four-screen flag", l.header.four_screen, cart.header.four_screen},
        {"PRG-RAM size", l.header.prg_ram_size, cart.header.prg_ram_size},
        {"battery PRG-RAM size", l.header.prg_nvram_size, cart.header.prg_nvram_size},
        {"work-RAM size", l.wram_size, cart.wram_size},
        {"disk-system flag", l.is_disk_system, cart.is_disk_system},
        {"battery flag", l.battery, cart.battery},
        {"EEPROM A size", l.eeprom_a.size, cart.eeprom_a.size},
        {"EEPROM B size", l.eeprom_b.size, cart.eeprom_b.size},
    };
    for (const Field &f : fields) {
        if (f.loaded != f.live)
            return refuse(why, why_size, "cartridge %s is %llu, the loaded cartridge's %llu",
                          f.name, (unsigned long long)f.loaded, (unsigned long long)f.live);
    }
    return true;
}

// Page maps: the bus and the picture processor read through them directly.
bool maps_inside(const CartState &l, char *why, size_t why_size) {
    const uint64_t prg_bytes = (uint64_t)cart.prg_pages * 4096;
    for (int i = 0; i < 8; i++) {
        const uint32_t entry = l.prg_map[i];
        // Cartridge-RAM entries use 17 bits, always inside the 128 KB.
        if (entry & (PRG_MAP_UNMAPPED | PRG_MAP_RAM)) continue;
        if ((uint64_t)(entry | 0xFFFu) >= prg_bytes)
            return refuse(why, why_size, "PRG page %d maps offset %X, past the %llu-byte ROM", i,
                          entry, (unsigned long long)prg_bytes);
    }
    // CHR RAM may sit behind the CHR ROM in the same buffer.
    const uint64_t chr_bytes =
        (uint64_t)cart.chr_pages * 1024 + (cart.chr_is_ram ? 0 : cart.chr_ram_size);
    for (int i = 0; i < 8; i++) {
        // A page backed by nametable RAM reads it through 12 bits.
        if (l.chr_ciram_mask >> i & 1) continue;
        if ((uint64_t)(l.chr_map[i] | 0x3FFu) >= chr_bytes)
            return refuse(why, why_size, "CHR page %d maps offset %X, past the %llu-byte CHR", i,
                          l.chr_map[i], (unsigned long long)chr_bytes);
    }
    if (l.mirroring > MIRROR_ONE_HIGH)
        return refuse(why, why_size, "cartridge mirroring is %u (at most 3)", l.mirroring);
    return true;
}

// A serial EEPROM's state machine indexes its data with the word address.
bool eeprom_usable(const SerialEeprom &e, char name, char *why, size_t why_size) {
    if (e.size == 0) return true;
    struct Limit {
        const char *field;
        unsigned value, max;
    };
    const Limit limits[] = {
        {"state", e.state, 6},         {"next state", e.next_state, 6},
        {"bit count", e.bit_count, 8}, {"address", e.address, (unsigned)e.size - 1},
        {"ack phase", e.ack_phase, 2}, {"pending mask", e.pending_mask, 0x0F},
    };
    for (const Limit &limit : limits) {
        if (limit.value > limit.max)
            return refuse(why, why_size, "EEPROM %c %s is %u (at most %u)", name, limit.field,
                          limit.value, limit.max);
    }
    return true;
}

// The disk drive indexes the side and its tables with masked or checked
// values; what a state could still break is the sound's arithmetic: the
// low-pass's constants come from the drive profile (the live record's), its
// state stays within the level's scale, and the modulator's offset within
// what its formula gives (a counter of 7 bits times a gain of 6 bits, times
// a 12-bit pitch, over 64).
bool disk_drive_rules(const FdsDriveState &d, char *why, size_t why_size) {
    const FdsSoundState &s = d.sound, &live = cart.regs.fds.sound;
    if (s.mode_b != live.mode_b || s.filter_on != live.filter_on || s.filter_k != live.filter_k)
        return refuse(why, why_size, "disk sound mode of another drive profile");
    if (!(s.filter_state >= -1.0 && s.filter_state <= 1.0))
        return refuse(why, why_size, "disk sound filter state %g (at most 1)", s.filter_state);
    if (s.mod_output < -8192 || s.mod_output > 16384)
        return refuse(why, why_size, "disk sound modulator offset %d", (int)s.mod_output);
    return true;
}

// The rules of each family's registers.
bool board_rules(const CartState &l, char *why, size_t why_size) {
    const CartRegs &r = l.regs;
    switch (l.mapper) {
    case 1:
    case 155:
        // The five-bit serial register holds at most four bits between writes.
        if (r.shift_count > 4 || r.shift > 0x1F)
            return refuse(why, why_size, "MMC1 shift register %02X with %u bits (at most 4)",
                          r.shift, r.shift_count);
        return true;
    case 76:
    case 88:
    case 95:
    case 154:
    case 206:
        // Namco 108 boards store through reg[bank select] unmasked.
        if (r.bank_select > 7)
            return refuse(why, why_size, "bank select is %u (at most 7)", r.bank_select);
        return true;
    case 64:
    case 158:
        if (r.rambo.prescaler > 3 || r.rambo.cycle_mode > 1)
            return refuse(why, why_size, "RAMBO-1 prescaler %u in mode %u", r.rambo.prescaler,
                          r.rambo.cycle_mode);
        for (int i = 0; i < 8; i++) {
            if (r.rambo.bank_bit7[i] > 1)
                return refuse(why, why_size, "RAMBO-1 nametable bit %d is %u", i,
                              r.rambo.bank_bit7[i]);
        }
        return true;
    case 85:
        // Past its range the FM sample clock would take a sample every cycle.
        if (r.vrc7.phase > VRC7_PHASE_LIMIT)
            return refuse(why, why_size, "VRC7 sample clock phase %llu (at most %llu)",
                          (unsigned long long)r.vrc7.phase, (unsigned long long)VRC7_PHASE_LIMIT);
        return true;
    case 20: return disk_drive_rules(r.fds, why, why_size);
    case 157:
        if (l.datach.count > sizeof l.datach.modules)
            return refuse(why, why_size, "barcode of %u modules (at most %u)",
                          (unsigned)l.datach.count, (unsigned)sizeof l.datach.modules);
        return true;
    default: return true;
    }
}

} // namespace

bool cart_state_check(const CartState *loaded, char *why, size_t why_size) {
    if (!loaded) return refuse(why, why_size, "no cartridge record");
    const CartState &l = *loaded;
    return same_image(l, why, why_size) && maps_inside(l, why, why_size) &&
           eeprom_usable(l.eeprom_a, 'A', why, why_size) &&
           eeprom_usable(l.eeprom_b, 'B', why, why_size) && board_rules(l, why, why_size);
}
