// The disk system's drive and registers (board 20): the timer IRQ, $4020-
// $4026 and $4030-$4033, the disk RAM, the head stepping over the side's
// byte stream once every 150 CPU cycles, the disk set with its change
// bookkeeping and write runs, the "FDSM" section, the "fds." dump and the
// disk system's shares of the machine hashes.
#include "console/fds_drive.h"

#include <stdlib.h>
#include <string.h>

#include "console/cart.h"
#include "console/event_ring.h"
#include "console/fds_hle.h"
#include "console/ram_views.h"
#include "console/trace.h"

namespace {

// Timing and status quirks of one drive profile.
struct FdsProfile {
    // Reloading 149 gives 150 cycles a byte: 149 clocks count down to 0 and the clock after that
    // runs drive_step.
    int32_t byte_cycles;   // countdown reloaded after each byte
    int32_t rewind_cycles; // countdown after the head returns to the start
    uint8_t end_irq;       // the disk IRQ at the end of the side
    // The bits left out are built in fds_read_reg. 0x24 lacks bit 3, which 0x2C has, because rows
    // with status_mirroring fill that bit from the mirroring.
    uint8_t open_bus_mask; // bits of $4030 taken from the open bus
    uint8_t status_mirroring;
    uint8_t status_end;
    // Picks the variant of crc_feed, and with it whether gaps and write steps clear bad_crc.
    uint8_t bytewise_crc;
    uint8_t battery_bit; // $4033 bit 7 comes from the drive
};

// Indexed by FdsProfileId, so the rows must stay in the order of that enum.
const FdsProfile profile_rows[3] = {
    {149, 50000, 0, 0x2C, 0, 0, 0, 0}, // mesen
    {149, 50000, 1, 0x24, 1, 0, 1, 0}, // mesen2
    {149, 50000, 1, 0x24, 1, 1, 1, 1}, // hardware
};

// Maps any unknown profile to row 0, which keeps the index into profile_rows in range for a
// configuration with an odd value.
int profile_index(int32_t profile) {
    return profile == FDS_PROFILE_MESEN2 || profile == FDS_PROFILE_HARDWARE ? profile : 0;
}

// One unbroken stretch of stored bytes, kept for the write-run and write-block events. The block
// fields follow the bytes as they are stored, to find where a block starts and ends.
struct FdsWriteRun {
    uint8_t open;
    int32_t side;
    uint32_t start, bytes, changed;
    uint32_t block_state; // 0 waiting for a mark, 1 mark seen, 2 in a block
    uint32_t block_start, crc_bytes;
    uint8_t block_type;
};

// The loaded image and what has happened to it. It is separate from the registers in
// cart.regs.fds, so a power-on clears the registers but keeps the sides, their changes and the
// side in the drive.
struct DiskSet {
    FdsConfig config;
    // Points into profile_rows and must change together with config. It is valid before any
    // install and after a free too, since the registers read through it without a null check.
    const FdsProfile *row;
    FdsSide *sides;
    uint32_t count;
    int32_t current; // -1: the drive is empty
    uint8_t is_qd;
    // A running hash of the changes in the order they were made. It stands in for the disk's
    // content in fds_memory_hash_part, so the sides need not be hashed again.
    uint64_t change_hash;
    uint32_t bytes_written;
    // Counts changes of every origin: head writes, fds_side_replace and a restored state.
    // bytes_written goes up for head writes alone.
    uint64_t change_counter;
    FdsWriteRun run;
    // A byte was stored since the motor last started: the write may go on
    // in the next block, after read steps between them.
    uint8_t wrote_since_motor_start;
};

DiskSet disk = {{}, &profile_rows[0], nullptr, 0, -1, 0, 0, 0, 0, {}, 0};

constexpr uint64_t FNV64_PRIME = 0x100000001B3ull;
constexpr uint32_t FDSM_HEADER = 96;

inline FdsDriveState &drive() {
    return cart.regs.fds;
}

void push(uint16_t kind, int a, uint32_t b) {
    event_ring_push(kind, (int16_t)a, b);
}

// The mask has 1 for the timer and 2 for the disk, the same values the IRQ events use. Nothing is
// sent when no IRQ was pending.
void push_ack(uint16_t address, uint32_t cleared) {
    if (cleared) push(EV_FDS_ACK, address, cleared);
}

// The board's IRQ output is the OR of the two sources.
inline void irq_sync(void) {
    // Must run after each change of timer_irq or disk_irq, because irq_out is a stored copy and
    // not worked out on demand.
    FdsDriveState &d = drive();
    cart.regs.irq_out = (uint8_t)(d.timer_irq | d.disk_irq);
}

// Acknowledges the disk source alone; a pending timer IRQ keeps the output raised.
void clear_disk_irq(uint16_t address) {
    FdsDriveState &d = drive();
    if (d.disk_irq) {
        d.disk_irq = 0;
        irq_sync();
        push(EV_FDS_ACK, address, 2);
    }
}

FdsSide *current_side(void) {
    if (disk.current < 0 || (uint32_t)disk.current >= disk.count || !disk.sides) return nullptr;
    return &disk.sides[disk.current];
}

// Sends the run as one event and resets it. Called wherever the sequence of stores breaks: a read
// step, the side's end, a stopped motor, a rewind or an eject.
void close_write_run(void) {
    FdsWriteRun &run = disk.run;
    if (!run.open) return;
    // The event's first value has 16 bits, so a run with 70,000 changed bytes reports 65,535.
    const uint32_t changed = run.changed > 0xFFFF ? 0xFFFF : run.changed;
    event_ring_push_value(EV_FDS_WRUN, (int16_t)changed,
                          (uint32_t)run.side << 24 | (run.start & 0xFFFFFF), run.bytes);
    memset(&run, 0, sizeof run);
}

// Both variants use the reflected CRC-16 polynomial 0x8408 and take the low bit first. From 0, the
// byte 0x01 gives 0x1189 bytewise. Bit by bit it gives 0x0100, and two zero bytes more bring that
// to 0x1189 as well.
void crc_feed(uint16_t *crc, uint8_t byte, bool bytewise) {
    uint16_t c = *crc;
    if (bytewise) {
        c ^= byte;
        for (int i = 0; i < 8; i++) c = (uint16_t)((c & 1) ? (c >> 1) ^ 0x8408 : c >> 1);
    } else {
        // Bit by bit, the data bit entering at the top after the shift: the
        // register then needs 16 zero bits more to hold the CRC.
        for (int i = 0; i < 8; i++) {
            c = (uint16_t)((c & 1) ? (c >> 1) ^ 0x8408 : c >> 1);
            if ((byte >> i) & 1) c ^= 0x8000;
        }
    }
    *crc = c;
}

// Raises the disk IRQ when disk IRQs were enabled at the start of the step.
void raise_disk_irq(bool enabled, uint32_t *flags) {
    if (!enabled) return;
    FdsDriveState &d = drive();
    // The event marks the change from clear to pending; an IRQ still unacknowledged from an
    // earlier byte sends no second one.
    if (!d.disk_irq) push(EV_FDS_IRQ, 0, 2);
    d.disk_irq = 1;
    irq_sync();
    *flags |= 8;
}

// The head's store of one byte at `at`.
void disk_store(FdsSide *side, uint32_t at, uint8_t byte, uint32_t *flags) {
    FdsDriveState &d = drive();
    // A refused store sets no flag and opens no run, but the head still moves on in drive_step.
    if (disk.config.write_protect || at >= side->length) return;
    const uint32_t index = (uint32_t)disk.current;
    bool changed = false;
    // Storing the value already there leaves the hash and the counters alone, yet it still counts
    // as writing for the run and for wrote_since_motor_start.
    if (side->bytes[at] != byte) {
        side->bytes[at] = byte;
        disk.bytes_written += 1;
        disk.change_hash =
            (((uint64_t)index << 32 | (uint64_t)at << 8 | byte) ^ disk.change_hash) * FNV64_PRIME;
        disk.change_counter += 1;
        changed = true;
    }
    *flags |= 0x20;
    disk.wrote_since_motor_start = 1;
    FdsWriteRun &run = disk.run;
    if (!run.open) {
        memset(&run, 0, sizeof run);
        run.open = 1;
        run.side = (int32_t)index;
        run.start = at;
    }
    run.bytes += 1;
    if (changed) run.changed += 1;
    // With transfer_start clear the head is writing a gap, so a block left unfinished is dropped
    // and the next mark is looked for afresh.
    if (!d.transfer_start) {
        run.block_state = 0;
        return;
    }
    // Follows one block: the first nonzero byte is the mark, the next is the type, then data until
    // two CRC bytes have passed. With the mark at 100, the type at 101, data at 102-104 and the
    // CRC at 105-106, the event reports start 100 and length 7.
    switch (run.block_state) {
    case 0:
        if (byte != 0 && !d.crc_control) {
            run.block_state = 1;
            run.block_start = at;
        }
        break;
    case 1:
        run.block_type = byte;
        run.block_state = 2;
        run.crc_bytes = 0;
        break;
    default:
        // Data bytes are not counted; CRC bytes are recognised by crc_control being on while they
        // are stored.
        if (!d.crc_control) break;
        run.crc_bytes += 1;
        if (run.crc_bytes == 2) {
            event_ring_push_value(EV_FDS_WBLOCK, (int16_t)(index << 8 | run.block_type),
                                  run.block_start, at - run.block_start + 1);
            run.block_state = 0;
        }
        break;
    }
}

// One byte under the head.
void drive_step(void) {
    // Runs when the countdown is over. It reads or writes one byte, reports it, and then either
    // reloads the countdown or ends the side.
    FdsDriveState &d = drive();
    FdsSide *side = current_side();
    if (!side) return;
    const FdsProfile &p = *disk.row;
    const bool irq_on = d.disk_irq_enabled != 0;
    // Flags of the byte event: 1 write step, 2 mark found, 4 byte handed over, 8 disk IRQ, 0x10
    // CRC control on, 0x20 byte stored.
    uint32_t flags = d.read_mode ? 0 : 1;
    // True at the first byte after a rewind, since a stopped motor or an empty drive clears
    // scanning. From here $4032 reports the drive as ready.
    if (!d.scanning) {
        push(EV_FDS_READY, 0, d.position);
        fds_hle_on_ready();
        d.scanning = 1;
    }
    if (!d.transfer_reset) fds_hle_on_data_access();

    uint8_t byte;
    if (d.read_mode) {
        close_write_run();
        byte = d.position < side->length ? side->bytes[d.position] : 0;
        // The test uses the previous step's flag, so the byte of the first step with CRC control
        // on is still fed. The check further down then sees it, and later steps with the control
        // on leave the CRC as it is.
        if (!d.prev_crc_control) crc_feed(&d.crc, byte, p.bytewise_crc);
        // Comes after the feed, so a byte passed with transfer_start clear leaves nothing in the
        // CRC. Zero gap bytes then keep a CRC of 0 at 0, and the mark is the first byte to change
        // it.
        if (!d.transfer_start) {
            d.gap_ended = 0;
            d.crc = 0;
            if (p.bytewise_crc) d.bad_crc = 0;
        } else if (!d.gap_ended) {
            // The first nonzero byte ends the gap. It sets the transfer flag but raises no IRQ;
            // the first disk IRQ of a block comes with the byte after the mark.
            if (byte != 0) {
                d.gap_ended = 1;
                d.transfer = 1;
                d.read_data = byte;
                flags |= 2 | 4;
            }
        } else {
            d.transfer = 1;
            d.read_data = byte;
            flags |= 4;
            raise_disk_irq(irq_on, &flags);
        }
        // Checked once, on the step where CRC control goes on. Data followed by its own CRC leaves
        // 0 in the register, so any other value means an error.
        if (d.crc_control && !d.prev_crc_control) {
            d.bad_crc = d.crc != 0;
            push(EV_FDS_CRC, d.bad_crc, d.crc);
        }
    } else {
        // The transfer flag and the IRQ ask for the next byte. If the program writes no new one to
        // $4024, the same write_data is used again at the next step.
        if (!d.crc_control) {
            byte = d.write_data;
            d.transfer = 1;
            flags |= 4;
            raise_disk_irq(irq_on, &flags);
        } else {
            byte = 0;
        }
        // A gap is written as zeros whatever write_data holds. The bitwise register is not cleared
        // here; it is already 0 once two CRC bytes have been shifted out.
        if (!d.transfer_start) {
            byte = 0;
            if (p.bytewise_crc) d.crc = 0;
        }
        if (!d.crc_control) {
            crc_feed(&d.crc, byte, p.bytewise_crc);
        } else {
            // Pushes the 16 zero bits through that the bitwise register still needs. The previous
            // flag limits this to the first CRC byte; a second flush would spoil the high byte.
            if (!p.bytewise_crc && !d.prev_crc_control) {
                crc_feed(&d.crc, 0, false);
                crc_feed(&d.crc, 0, false);
            }
            // The low byte goes out first: a CRC of 0x1189 is stored as 0x89, then 0x11, and
            // further steps store 0.
            byte = (uint8_t)d.crc;
            d.crc >>= 8;
        }
        // With write_at 1 a byte lands two places behind the head: at position 500 it goes to 498,
        // and at positions 0 and 1 nothing is stored.
        if (disk.config.write_at != 1)
            disk_store(side, d.position, byte, &flags);
        else if (d.position >= 2)
            disk_store(side, d.position - 2, byte, &flags);
        // A read that follows a write must wait for a mark again.
        d.gap_ended = 0;
        if (p.bytewise_crc) d.bad_crc = 0;
    }
    if (d.crc_control) flags |= 0x10;
    push(EV_FDS_BYTE, (int)flags, (uint32_t)byte << 24 | (d.position & 0xFFFFFF));
    // Must come after both branches, which compare the old value with crc_control to find the step
    // where it goes on.
    d.prev_crc_control = d.crc_control;
    d.position += 1;
    if (d.position < side->length) {
        d.delay = p.byte_cycles;
        return;
    }
    // The end of the side stops the motor until the program writes $4025.
    close_write_run();
    // ctrl keeps its motor bit, but motor_on is now 0, so the next clock marks the head for a
    // rewind and a $4025 write with bit 0 set counts as a motor start.
    d.motor_on = 0;
    d.at_end = 1;
    push(EV_FDS_END, 0, side->length);
    push(EV_FDS_MOTOR, 1, 0);
    // The byte event has been sent already, so the IRQ flag of this late raise has nowhere to go.
    uint32_t ignored = 0;
    if (p.end_irq) raise_disk_irq(irq_on, &ignored);
}

bool insert_side(int side, int source) {
    if (disk.current >= 0 || side < 0 || (uint32_t)side >= disk.count) return false;
    disk.current = side;
    push(EV_FDS_SIDE, source, (uint32_t)side);
    return true;
}

bool eject_side(int source) {
    if (disk.current < 0) return false;
    // Must come before the side is taken out, while the run can still be reported as part of its
    // insertion. The next clock then sees an empty drive and sets end_of_head, so a side inserted
    // later is read from position 0.
    close_write_run();
    disk.current = -1;
    push(EV_FDS_SIDE, source, 255);
    return true;
}

// Frees the array itself as well as both buffers of each side, so all of them must come from
// malloc or its kin.
void free_sides(FdsSide *sides, uint32_t count) {
    if (!sides) return;
    for (uint32_t i = 0; i < count; i++) {
        free(sides[i].bytes);
        free(sides[i].pristine);
    }
    free(sides);
}

// ---- little-endian fields -----------------------------------------------------

void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
void put64(uint8_t *p, uint64_t v) {
    for (int i = 0; i < 8; i++) p[i] = (uint8_t)(v >> (8 * i));
}
uint32_t get32(const uint8_t *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint64_t get64(const uint8_t *p) {
    return (uint64_t)get32(p) | (uint64_t)get32(p + 4) << 32;
}

// The 20 bytes of configuration and boot side as the section holds them.
void config_block(const FdsConfig &c, uint8_t out[20]) {
    // Written field by field in little-endian order. The pad byte is included, so it too must
    // match when a section is restored.
    put32(out, (uint32_t)c.profile);
    put32(out + 4, (uint32_t)c.crc_mode);
    put32(out + 8, (uint32_t)c.write_at);
    out[12] = c.crc_check;
    out[13] = c.write_protect;
    out[14] = c.qd;
    out[15] = c.pad;
    put32(out + 16, (uint32_t)c.boot_side);
}

} // namespace

// All zeros also means boot side 0: a default configuration starts with the first side in the
// drive.
void fds_config_init(FdsConfig *config) {
    if (config) memset(config, 0, sizeof *config);
}

// ---- registers ------------------------------------------------------------------

void fds_write_reg(uint16_t address, uint8_t value) {
    FdsDriveState &d = drive();
    // Sent before the enables are tested, so a write that is then dropped shows up in the events
    // too.
    push(EV_FDS_WRITE, address, value);
    if (address >= 0x4024 && address <= 0x4026 && !d.disk_regs) return;
    if (address >= 0x4040) {
        if (d.sound_regs) fds_sound_write(address, value);
        return;
    }
    switch (address) {
    // Changes the reload value alone. A running counter goes on and takes the new value at its
    // next expiry or at a start through $4022.
    case 0x4020: d.irq_reload = (uint16_t)((d.irq_reload & 0xFF00) | value); break;
    case 0x4021: d.irq_reload = (uint16_t)((d.irq_reload & 0x00FF) | value << 8); break;
    case 0x4022:
        d.irq_repeat = value & 1;
        // Starting needs the disk registers enabled and reloads the counter, but leaves a pending
        // timer IRQ pending. Any other write here stops the timer and acknowledges it.
        if ((value & 2) && d.disk_regs) {
            d.irq_counter = d.irq_reload;
            d.irq_enabled = 1;
        } else {
            d.irq_enabled = 0;
            if (d.timer_irq) {
                d.timer_irq = 0;
                irq_sync();
                push(EV_FDS_ACK, address, 1);
            }
        }
        break;
    case 0x4023: {
        d.disk_regs = value & 1;
        d.sound_regs = (value >> 1) & 1;
        // Turning the disk registers off also stops the timer and drops both IRQs. The mask is
        // taken before the flags are cleared, or the event would have nothing to report.
        if (d.disk_regs) break;
        d.irq_enabled = 0;
        const uint32_t cleared = (d.disk_irq ? 2u : 0u) | (d.timer_irq ? 1u : 0u);
        d.disk_irq = d.timer_irq = 0;
        irq_sync();
        push_ack(address, cleared);
        break;
    }
    case 0x4024:
        d.write_data = value;
        d.transfer = 0;
        clear_disk_irq(address);
        fds_hle_on_data_access();
        break;
    case 0x4025: {
        const uint8_t motor = value & 1;
        // Compared before motor_on is overwritten. Only a real start clears
        // wrote_since_motor_start, so rewriting $4025 between the blocks of one save keeps the
        // write pending.
        const bool motor_changed = motor != d.motor_on;
        d.ctrl = value;
        d.motor_on = motor;
        d.transfer_reset = (value >> 1) & 1;
        d.read_mode = (value >> 2) & 1;
        d.crc_control = (value >> 4) & 1;
        d.transfer_start = (value >> 6) & 1;
        d.disk_irq_enabled = (value >> 7) & 1;
        cart.mirroring = (value & 8) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL;
        clear_disk_irq(address);
        if (motor_changed) push(EV_FDS_MOTOR, 0, motor);
        if (motor_changed && motor) disk.wrote_since_motor_start = 0;
        break;
    }
    case 0x4026: d.ext_out = value; break;
    default: break; // $4027-$403F
    }
}

// Returning false for a disabled or unmapped disk register leaves the open-bus value in *value
// untouched.
bool fds_read_reg(uint16_t address, uint8_t *value) {
    FdsDriveState &d = drive();
    if (d.sound_regs && address >= 0x4040) {
        if (!fds_sound_read(address, value)) return false;
        push(EV_FDS_READ, address, *value);
        return true;
    }
    if (!d.disk_regs || address < 0x4030 || address > 0x4033) return false;
    const FdsProfile &p = *disk.row;
    const bool empty = disk.current < 0;
    uint8_t v;
    switch (address) {
    case 0x4030: {
        // With mask 0x24, an open bus of 0xFF and both the transfer and timer flags set, this
        // gives 0x27.
        v = (uint8_t)((*value & p.open_bus_mask) | d.transfer << 1 | d.timer_irq);
        if (p.status_mirroring && cart.mirroring == MIRROR_HORIZONTAL) v |= 8;
        const int profile = profile_index(disk.config.profile);
        // A CRC error is shown under "hardware", under "mesen2" for QD images, and under any
        // profile when crc_check is set.
        if (d.bad_crc && (disk.config.crc_check || profile == FDS_PROFILE_HARDWARE ||
                          (profile == FDS_PROFILE_MESEN2 && disk.is_qd)))
            v |= 0x10;
        if (p.status_end && d.at_end) v |= 0x40;
        // The read acknowledges both IRQs and the transfer flag, so the result and the mask must
        // be built before the flags are cleared.
        const uint32_t cleared = (d.disk_irq ? 2u : 0u) | (d.timer_irq ? 1u : 0u);
        d.transfer = d.timer_irq = d.disk_irq = 0;
        irq_sync();
        push_ack(address, cleared);
        break;
    }
    case 0x4031:
        v = d.read_data;
        clear_disk_irq(address);
        d.transfer = 0;
        fds_hle_on_data_access();
        break;
    case 0x4032:
        // The upper five bits come from the open bus. An empty drive sets all three status bits,
        // so an open bus of 0x40 reads as 0x47.
        v = (uint8_t)(*value & 0xF8);
        if (empty) v |= 1;
        if (empty || !d.scanning) v |= 2;
        if (empty || disk.config.write_protect) v |= 4;
        // Called after the value is built, so this read reports the drive as it was before the
        // hook ran.
        fds_hle_on_status_read();
        break;
    default:
        // With battery_bit, bit 7 is set while transfer_reset is clear and the rest comes from
        // $4026: an ext_out of 0xFF reads as 0x7F during a transfer reset.
        v = p.battery_bit ? (uint8_t)((d.transfer_reset ? 0 : 0x80) | (d.ext_out & 0x7F))
                          : d.ext_out;
        break;
    }
    *value = v;
    push(EV_FDS_READ, address, v);
    return true;
}

// ---- board hooks --------------------------------------------------------------

bool fds_cpu_read(uint16_t address, uint8_t *value) {
    if (address >= 0x4020 && address <= 0x4092) return fds_read_reg(address, value);
    if (address >= 0x6000 && address < 0x8000) {
        *value = cart.cart_ram[address - 0x6000];
        return true;
    }
    return false;
}

void fds_cpu_write(uint16_t address, uint8_t value) {
    if (address >= 0x4020 && address <= 0x4092) {
        fds_write_reg(address, value);
        return;
    }
    // Writes cover the whole 32 KB from $6000 to $DFFF, while fds_cpu_read delivers the RAM below
    // $8000 and returns false above it.
    if (address < 0x6000 || address >= 0xE000) return;
    uint8_t &cell = cart.cart_ram[address - 0x6000];
    const uint16_t row = (uint16_t)(address - 0x5800);
    // The watch runs before the cell changes, so the old value is still in RAM, and it is skipped
    // when the value stays the same.
    if (cell != value && ram_view_watched(row)) ram_view_store_watch(row, value);
    cell = value;
}

void fds_cpu_clock(void) {
    FdsDriveState &d = drive();
    if (d.irq_enabled) {
        // Tested before the decrement, so a reload of 3 fires on the fourth clock and, with repeat
        // on, every four clocks after that.
        if (d.irq_counter == 0) {
            if (!d.timer_irq) push(EV_FDS_IRQ, 0, 1);
            d.timer_irq = 1;
            irq_sync();
            d.irq_counter = d.irq_reload;
            if (!d.irq_repeat) d.irq_enabled = 0;
        } else {
            d.irq_counter -= 1;
        }
    }
    // Placed before the drive's early returns, so the sound runs with the motor off or the drive
    // empty.
    fds_sound_clock();
    if (disk.current < 0 || !d.motor_on) {
        close_write_run();
        // Makes the next start begin with a rewind; there is no resuming from the middle of a
        // side.
        d.end_of_head = 1;
        d.scanning = 0;
        return;
    }
    // A transfer reset holds the drive back before the first byte, rewind included. Once scanning
    // has begun it no longer stops the head.
    if (d.transfer_reset && !d.scanning) return;
    if (d.end_of_head) {
        close_write_run();
        d.end_of_head = d.gap_ended = d.at_end = 0;
        d.position = 0;
        // The first byte comes 50,001 clocks after this one: 50,000 to count down and one for the
        // step.
        d.delay = disk.row->rewind_cycles;
        push(EV_FDS_REWIND, 0, (uint32_t)d.delay);
        fds_hle_on_rewind();
        return;
    }
    if (d.delay > 0)
        d.delay -= 1;
    else
        drive_step();
}

void fds_power_on(void) {
    FdsDriveState &d = drive();
    // Clears the sound state inside the drive state as well, so it must come before the sound
    // reset and mode calls.
    memset(&d, 0, sizeof d);
    d.disk_regs = d.sound_regs = 1;
    memset(&disk.run, 0, sizeof disk.run);
    disk.wrote_since_motor_start = 0;
    fds_sound_reset();
    fds_sound_set_mode(disk.config.profile);
    cart.mirroring = MIRROR_VERTICAL;
    // irq_out lies outside the cleared structure and would otherwise keep its old level.
    irq_sync();
    push(EV_FDS_SIDE, 1, disk.current >= 0 ? (uint32_t)disk.current : 255);
    fds_hle_on_power_on();
}

// ---- commands and queries ---------------------------------------------------------

bool fds_eject(void) {
    fds_hle_cancel();
    return eject_side(0);
}

bool fds_insert(int side) {
    fds_hle_cancel();
    return insert_side(side, 0);
}

bool fds_eject_as(int source) {
    return eject_side(source);
}

bool fds_insert_as(int side, int source) {
    return insert_side(side, source);
}

int fds_current_side(void) {
    return disk.current;
}

int fds_side_count(void) {
    return (int)disk.count;
}

// The pointer is lent. A replace, a restore, an install or a free of the set can release the
// buffer behind it.
const uint8_t *fds_side_data(int side, uint32_t *length) {
    if (side < 0 || (uint32_t)side >= disk.count || !disk.sides) return nullptr;
    if (length) *length = disk.sides[side].length;
    return disk.sides[side].bytes;
}

const uint8_t *fds_side_pristine(int side, uint32_t *length) {
    if (side < 0 || (uint32_t)side >= disk.count || !disk.sides) return nullptr;
    if (length) *length = disk.sides[side].pristine_length;
    return disk.sides[side].pristine;
}

bool cart_is_fds(void) {
    return cart.mapper == 20;
}

bool fds_motor_on(void) {
    return cart_is_fds() && disk.current >= 0 && drive().motor_on;
}

bool fds_writing(void) {
    return fds_motor_on() && disk.run.open;
}

bool fds_write_pending(void) {
    return fds_motor_on() && (disk.run.open || disk.wrote_since_motor_start);
}

uint64_t fds_change_counter(void) {
    return disk.change_counter;
}

uint32_t fds_disk_bytes_written(void) {
    return disk.bytes_written;
}

int fds_profile(void) {
    return profile_index(disk.config.profile);
}

const FdsConfig *fds_config(void) {
    return &disk.config;
}

bool fds_image_is_qd(void) {
    return disk.is_qd != 0;
}

bool fds_side_replace(int side, const uint8_t *bytes, uint32_t length) {
    if (side < 0 || (uint32_t)side >= disk.count || !disk.sides || !bytes || length == 0)
        return false;
    if (side == disk.current && drive().motor_on) return false;
    FdsSide &s = disk.sides[side];
    // The new buffer is taken before the old one is freed, so a failed allocation leaves the side
    // whole. Zeroing it gives the comparison below defined bytes to read.
    if (s.length != length) {
        uint8_t *fresh = (uint8_t *)malloc(length);
        if (!fresh) return false;
        free(s.bytes);
        s.bytes = fresh;
        s.length = length;
        memset(s.bytes, 0, length);
        disk.change_counter += 1;
    }
    if (memcmp(s.bytes, bytes, length) != 0) {
        memcpy(s.bytes, bytes, length);
        disk.change_counter += 1;
    }
    // Folded in for each accepted call, even with identical bytes, whereas the change counter
    // moves only for a real difference.
    disk.change_hash =
        (((uint64_t)side << 40 | crc32_update(0, bytes, length)) ^ disk.change_hash) * FNV64_PRIME;
    // A shorter side may end before the head; length 0 was refused above, so length - 1 cannot
    // wrap.
    if (side == disk.current && drive().position >= length) drive().position = length - 1;
    return true;
}

// ---- the disk set -------------------------------------------------------------------

void fds_disk_set_install(FdsSide *sides, uint32_t count, const FdsConfig *config, bool is_qd) {
    // The old set goes first, so the new sides must not share buffers with it. The drive registers
    // are left alone; fds_power_on resets them.
    free_sides(disk.sides, disk.count);
    FdsConfig c;
    if (config)
        c = *config;
    else
        fds_config_init(&c);
    disk.config = c;
    disk.row = &profile_rows[profile_index(c.profile)];
    disk.sides = sides;
    disk.count = sides ? count : 0;
    disk.is_qd = is_qd ? 1 : 0;
    disk.change_hash = 0;
    disk.bytes_written = 0;
    disk.change_counter = 0;
    memset(&disk.run, 0, sizeof disk.run);
    // A boot side outside the set leaves the drive empty: 2 with two sides gives -1.
    disk.current = c.boot_side >= 0 && (uint32_t)c.boot_side < disk.count ? c.boot_side : -1;
}

void fds_disk_set_free(void) {
    free_sides(disk.sides, disk.count);
    disk.sides = nullptr;
    disk.count = 0;
    disk.current = -1;
    memset(&disk.run, 0, sizeof disk.run);
}

// ---- "FDSM" -------------------------------------------------------------------------

uint32_t fds_state_save(uint8_t *out, uint32_t capacity) {
    // Summed in 64 bits so that the limit can be tested. Two sides of 65,500 bytes need 96 + 2 *
    // (12 + 65,500) = 131,120 bytes.
    uint64_t size = FDSM_HEADER;
    for (uint32_t i = 0; i < disk.count; i++) size += 12 + (uint64_t)disk.sides[i].length;
    if (size > 0xFFFFFFFFu) return 0;
    // Returns the size needed without writing, so a caller can ask first and then allocate; 0
    // means the section is too large.
    if (!out || capacity < size) return (uint32_t)size;
    // Gives the unused header bytes between the fields a fixed value, so equal states save as
    // equal bytes.
    memset(out, 0, FDSM_HEADER);
    config_block(disk.config, out);
    put32(out + 20, disk.count);
    put32(out + 24, (uint32_t)disk.current);
    out[28] = disk.is_qd;
    put64(out + 32, disk.change_hash);
    put32(out + 40, disk.bytes_written);
    // A restore does not take this value back but steps the live counter, so the counter cannot
    // return to a value that a disk save has already seen.
    put64(out + 48, disk.change_counter);
    const FdsWriteRun &run = disk.run;
    out[56] = run.open;
    put32(out + 60, (uint32_t)run.side);
    put32(out + 64, run.start);
    put32(out + 68, run.bytes);
    put32(out + 72, run.changed);
    put32(out + 76, run.block_state);
    put32(out + 80, run.block_start);
    put32(out + 84, run.crc_bytes);
    out[88] = run.block_type;
    uint8_t *p = out + FDSM_HEADER;
    for (uint32_t i = 0; i < disk.count; i++) {
        const FdsSide &s = disk.sides[i];
        // Length and CRC of the pristine copy identify the image without storing it; a restore
        // refuses a section made from another one.
        put32(p, s.pristine_length);
        put32(p + 4, crc32_update(0, s.pristine, s.pristine_length));
        put32(p + 8, s.length);
        memcpy(p + 12, s.bytes, s.length);
        p += 12 + s.length;
    }
    return (uint32_t)size;
}

bool fds_state_restore(const uint8_t *data, uint32_t size, bool apply) {
    if (!data || size < FDSM_HEADER || !disk.sides) return false;
    uint8_t expected[20];
    config_block(disk.config, expected);
    if (memcmp(data, expected, sizeof expected) != 0 || get32(data + 20) != disk.count)
        return false;
    const int32_t current = (int32_t)get32(data + 24);
    if (current < -1 || current >= (int64_t)disk.count) return false;
    uint64_t at = FDSM_HEADER;
    for (uint32_t i = 0; i < disk.count; i++) {
        // The checks keep `at` no greater than size, so the subtraction cannot wrap around.
        if (size - at < 12) return false;
        const FdsSide &s = disk.sides[i];
        const uint32_t length = get32(data + at + 8);
        if (get32(data + at) != s.pristine_length ||
            get32(data + at + 4) != crc32_update(0, s.pristine, s.pristine_length) ||
            length == 0 || length > size - at - 12)
            return false;
        at += 12 + (uint64_t)length;
    }
    if (at != size) return false;
    if (!apply) return true;

    // Every buffer a new length needs is taken before anything changes.
    uint8_t **fresh = (uint8_t **)calloc(disk.count, sizeof *fresh);
    // A null entry means the side keeps its buffer because the length is unchanged.
    if (!fresh) return false;
    at = FDSM_HEADER;
    for (uint32_t i = 0; i < disk.count; i++) {
        const uint32_t length = get32(data + at + 8);
        if (length != disk.sides[i].length && !(fresh[i] = (uint8_t *)malloc(length))) {
            // The entry that failed is null, so only the earlier ones are freed; the disk set has
            // not been touched yet.
            for (uint32_t k = 0; k < i; k++) free(fresh[k]);
            free(fresh);
            return false;
        }
        at += 12 + (uint64_t)length;
    }
    at = FDSM_HEADER;
    for (uint32_t i = 0; i < disk.count; i++) {
        FdsSide &s = disk.sides[i];
        const uint32_t length = get32(data + at + 8);
        if (fresh[i]) {
            free(s.bytes);
            s.bytes = fresh[i];
            s.length = length;
        }
        memcpy(s.bytes, data + at + 12, length);
        at += 12 + (uint64_t)length;
    }
    free(fresh);
    disk.current = current;
    disk.is_qd = data[28] ? 1 : 0;
    disk.change_hash = get64(data + 32);
    disk.bytes_written = get32(data + 40);
    FdsWriteRun &run = disk.run;
    run.open = data[56] ? 1 : 0;
    run.side = (int32_t)get32(data + 60);
    run.start = get32(data + 64);
    run.bytes = get32(data + 68);
    run.changed = get32(data + 72);
    // A value above 2 would fall into the default case of disk_store as if inside a block, so it
    // becomes 0.
    run.block_state = get32(data + 76) <= 2 ? get32(data + 76) : 0;
    run.block_start = get32(data + 80);
    run.crc_bytes = get32(data + 84);
    run.block_type = data[88];
    // A restored disk counts as changed, so the next disk save writes it.
    disk.change_counter += 1;
    return true;
}

// ---- dump and hashes ------------------------------------------------------------------

void fds_dump(FILE *out) {
    const FdsDriveState &d = drive();
    fprintf(out, "fds.side %d\nfds.profile %d\n", disk.current, fds_profile());
    fprintf(out, "fds.irq_reload %04X\nfds.irq_counter %04X\nfds.irq_enabled %u\nfds.irq_repeat %u\n",
            d.irq_reload, d.irq_counter, d.irq_enabled, d.irq_repeat);
    fprintf(out, "fds.disk_regs %u\nfds.sound_regs %u\nfds.write_data %02X\nfds.ctrl %02X\n",
            d.disk_regs, d.sound_regs, d.write_data, d.ctrl);
    fprintf(out, "fds.ext_out %02X\nfds.timer_irq %u\nfds.disk_irq %u\nfds.transfer %u\n",
            d.ext_out, d.timer_irq, d.disk_irq, d.transfer);
    fprintf(out, "fds.read_data %02X\nfds.bad_crc %u\nfds.end_of_head %u\nfds.gap_ended %u\n",
            d.read_data, d.bad_crc, d.end_of_head, d.gap_ended);
    fprintf(out, "fds.scanning %u\nfds.prev_crc_control %u\nfds.at_end %u\nfds.crc %04X\n",
            d.scanning, d.prev_crc_control, d.at_end, d.crc);
    fprintf(out, "fds.delay %u\nfds.position %u\nfds.disk_writes %u\n", (unsigned)d.delay,
            d.position, disk.bytes_written);
    fds_sound_dump(out);
}

uint64_t fds_state_hash(uint64_t h) {
    // Hashes the raw structure, padding included, so it relies on the memset at power-on for equal
    // states to hash alike.
    const uint8_t *bytes = (const uint8_t *)&cart.regs.fds;
    for (size_t i = 0; i < sizeof(FdsDriveState); i++) h = h * 131 + bytes[i];
    h = h * 131 + (uint64_t)(int64_t)(disk.current + 1);
    h = h * 131 + (uint64_t)(int64_t)disk.config.profile;
    h = h * 131 + (uint64_t)(int64_t)disk.config.write_at;
    return fds_hle_state_hash(h);
}

uint64_t fds_memory_hash_part(uint64_t h) {
    // The side goes into the top byte plus one, so an empty drive adds 0 and side 0 adds 1 << 56.
    return hash_combine(h, ((uint64_t)(int64_t)(disk.current + 1) << 56) ^ disk.change_hash);
}

uint16_t fds_crc16(uint16_t seed, const uint8_t *bytes, uint32_t length) {
    uint16_t crc = seed;
    // Uses the bytewise variant, so a block followed by its CRC, low byte first, gives 0: from
    // seed 0, 0x01 gives 0x1189 and 0x01 0x89 0x11 gives 0. Passing a result back as the seed
    // continues over more bytes.
    for (uint32_t i = 0; i < length; i++) crc_feed(&crc, bytes[i], true);
    return crc;
}
