// The 24C01 / 24C02 serial EEPROMs of the Bandai boards, modelled at their
// two lines: the master (the board's register writes) drives the clock and
// its side of the open-drain data line; the chip pulls the data line low to
// acknowledge and to send. A START or STOP is a data change while the clock
// is high. A page write is buffered and lands in the array 8,949 CPU cycles
// (5 ms) after the STOP; meanwhile the chip ignores the bus.
#include <string.h>

#include "console/cart.h"

namespace {

enum EepromState : uint8_t {
    EEPROM_IDLE = 0,
    EEPROM_CONTROL = 1,  // receiving the control byte (the 24C01's address and R/W bit)
    EEPROM_ADDRESS = 2,  // receiving the 24C02's word address
    EEPROM_WRITE = 3,    // receiving data bytes into the page buffer
    EEPROM_ACK = 4,      // the chip's acknowledge bit
    EEPROM_SEND = 5,     // sending a byte
    EEPROM_MASTER_ACK = 6,
};

enum : uint32_t { EEPROM_WRITE_CYCLES = 8949 };

// Every stored field is used masked: a loaded state cannot index past the
// array, whatever it holds.
inline uint32_t address_mask(const SerialEeprom *e) {
    return e->size == 128 ? 0x7Fu : 0xFFu;
}

inline void present_bit(SerialEeprom *e, unsigned bit) {
    const uint8_t byte = e->data[e->address & address_mask(e)];
    e->data_out_low = !((byte >> (bit & 7)) & 1);
}

// The eighth bit of a received byte, in the state that received it.
void byte_received(SerialEeprom *e) {
    const uint8_t byte = e->shift;
    switch (e->state) {
    case EEPROM_CONTROL:
        if (e->size == 128) {
            e->address = byte >> 1;
            e->next_state = (byte & 1) ? EEPROM_SEND : EEPROM_WRITE;
        } else if ((byte & 0xFE) == 0xA0) {
            e->next_state = (byte & 1) ? EEPROM_SEND : EEPROM_ADDRESS;
        } else {
            e->next_state = EEPROM_IDLE; // another device's address: no acknowledge
        }
        break;
    case EEPROM_ADDRESS:
        e->address = byte;
        e->next_state = EEPROM_WRITE;
        break;
    default: { // EEPROM_WRITE: into the page buffer, wrapping inside the 4-byte page
        const unsigned slot = e->address & 3;
        e->page_base = e->address & 0xFC;
        e->pending[slot] = byte;
        e->pending_mask |= (uint8_t)(1u << slot);
        e->address = (uint8_t)(e->page_base | ((e->address + 1) & 3));
        e->next_state = EEPROM_WRITE;
        break;
    }
    }
    e->state = EEPROM_ACK;
    e->ack_phase = 0;
    e->bit_count = 0;
}

void clock_rising(SerialEeprom *e, uint8_t data) {
    switch (e->state) {
    case EEPROM_CONTROL:
    case EEPROM_ADDRESS:
    case EEPROM_WRITE:
        e->shift = (uint8_t)(e->shift << 1 | (data & 1));
        if (++e->bit_count >= 8) byte_received(e);
        break;
    case EEPROM_SEND:
        if (e->bit_count < 8) e->bit_count++;
        break;
    case EEPROM_MASTER_ACK:
        e->ack_phase = 1;
        e->next_state = data ? EEPROM_IDLE : EEPROM_SEND;
        break;
    case EEPROM_ACK:
        if (e->ack_phase == 1) e->ack_phase = 2;
        break;
    default: break;
    }
}

void clock_falling(SerialEeprom *e) {
    switch (e->state) {
    case EEPROM_ACK:
        if (e->ack_phase == 0) {
            e->ack_phase = 1;
            e->data_out_low = e->next_state != EEPROM_IDLE;
        } else if (e->ack_phase == 2) {
            e->data_out_low = 0;
            e->state = e->next_state;
            e->bit_count = 0;
            if (e->state == EEPROM_SEND) present_bit(e, 7);
        }
        break;
    case EEPROM_SEND:
        if (e->bit_count >= 8) {
            e->state = EEPROM_MASTER_ACK;
            e->ack_phase = 0;
            e->address = (uint8_t)((e->address + 1) & address_mask(e));
            e->data_out_low = 0;
        } else {
            present_bit(e, 7u - e->bit_count);
        }
        break;
    case EEPROM_MASTER_ACK:
        if (e->ack_phase) {
            e->state = e->next_state;
            e->bit_count = 0;
            if (e->state == EEPROM_SEND) present_bit(e, 7);
        }
        break;
    default: break;
    }
}

} // namespace

void eeprom_lines_reset(SerialEeprom *eeprom) {
    eeprom->last_clock = 1;
    eeprom->last_data = 1;
    eeprom->data_out_low = 0;
    eeprom->state = EEPROM_IDLE;
    eeprom->next_state = EEPROM_IDLE;
    eeprom->bit_count = 0;
    eeprom->shift = 0;
    eeprom->address = 0;
    memset(eeprom->pending, 0, sizeof eeprom->pending);
    eeprom->pending_mask = 0;
    eeprom->page_base = 0;
    eeprom->ack_phase = 0;
    eeprom->commit_cycle = 0;
}

void eeprom_reset(SerialEeprom *eeprom, uint16_t size) {
    memset(eeprom, 0, sizeof *eeprom);
    memset(eeprom->data, 0xFF, sizeof eeprom->data);
    eeprom->size = size;
}

// The pending page as it will land: byte i of the page goes to page base + i.
static void apply_pending(const SerialEeprom *e, uint8_t *data) {
    const uint32_t mask = address_mask(e);
    for (unsigned i = 0; i < 4; i++)
        if (e->pending_mask & (1u << i)) data[((e->page_base & 0xFC) + i) & mask] = e->pending[i];
}

void eeprom_commit(SerialEeprom *eeprom, uint64_t cycle) {
    if (!eeprom->commit_cycle || cycle < eeprom->commit_cycle) return;
    apply_pending(eeprom, eeprom->data);
    eeprom->pending_mask = 0;
    eeprom->commit_cycle = 0;
}

void eeprom_overlay_pending(const SerialEeprom *eeprom, uint8_t *out, uint32_t size) {
    if (!out || size != eeprom->size || size > sizeof eeprom->data) return;
    if (eeprom->commit_cycle) apply_pending(eeprom, out);
}

void eeprom_clock(SerialEeprom *e, uint8_t clock, uint8_t data, uint64_t cycle) {
    if (e->size == 0) return;
    clock &= 1;
    data &= 1;
    eeprom_commit(e, cycle);
    if (!e->commit_cycle) {
        if (clock && e->last_clock) {
            if (data != e->last_data && !e->data_out_low) {
                if (!data) { // START
                    e->state = EEPROM_CONTROL;
                    e->pending_mask = 0;
                    e->bit_count = 0;
                    e->shift = 0;
                } else { // STOP
                    e->state = EEPROM_IDLE;
                    if (e->pending_mask) e->commit_cycle = cycle + EEPROM_WRITE_CYCLES;
                }
            }
        } else if (clock) {
            clock_rising(e, data);
        } else if (e->last_clock) {
            clock_falling(e);
        }
    }
    e->last_clock = clock;
    e->last_data = data;
}

void eeprom_pair_clock(SerialEeprom *a, uint8_t clock_a, SerialEeprom *b, uint8_t clock_b,
                       uint8_t master_data, uint64_t cycle) {
    // A chip that starts or stops pulling the shared line changes what the
    // other sees; three passes let the line settle.
    for (int pass = 0; pass < 3; pass++) {
        const uint8_t line = (master_data & 1) && !a->data_out_low && !b->data_out_low;
        eeprom_clock(a, clock_a, line, cycle);
        eeprom_clock(b, clock_b, line, cycle);
    }
}
