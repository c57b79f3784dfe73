// The disk system's drive and registers: the timer IRQ, the disk-control
// and status registers, the 32 KB of RAM and a head moving over one disk
// side byte by byte (gaps, marks, blocks, CRC-16), reading from and writing
// onto the side's bytes. The disk set (the sides of the loaded image, their
// pristine copies and the change bookkeeping) lives here too.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "console/fds_sound.h"

enum FdsProfileId { FDS_PROFILE_MESEN = 0, FDS_PROFILE_MESEN2 = 1, FDS_PROFILE_HARDWARE = 2 };

// The disk-system options (all zero by default). The first 16 bytes and the
// boot side are the 20-byte block an "FDSM" section must match.
struct FdsConfig {
    int32_t profile;   // FdsProfileId; any other value reads as "mesen"
    int32_t crc_mode;  // 0 computed, 1 "mesen" (fixed $4D $62 block CRCs)
    int32_t write_at;  // 0 the head, 1 "mesen" (two bytes behind the head)
    uint8_t crc_check; // report CRC errors under every profile
    uint8_t write_protect;
    uint8_t qd;        // 65,536-byte sides
    uint8_t pad;
    int32_t boot_side; // -1 leaves the drive empty
};
static_assert(sizeof(FdsConfig) == 20, "the configuration block is 20 bytes");

// Registers and drive, zeroed at power-on. It is part of the board's
// register file, so the "CART" section carries it.
struct FdsDriveState {
    uint16_t irq_reload, irq_counter;
    uint8_t irq_enabled, irq_repeat;
    uint8_t disk_regs, sound_regs; // the two enables of $4023
    uint8_t write_data;            // $4024
    uint8_t ctrl;                  // $4025 as written
    // $4025 decoded (bit 3, the mirroring, goes to the cartridge).
    uint8_t motor_on, transfer_reset, read_mode, crc_control, transfer_start, disk_irq_enabled;
    uint8_t ext_out; // $4026
    uint8_t timer_irq, disk_irq;
    uint8_t transfer, read_data, bad_crc, end_of_head, gap_ended, scanning, prev_crc_control,
        at_end;
    uint16_t crc;
    int32_t delay;     // CPU cycles to the next byte step
    uint32_t position; // the head's position in the side's stream
    FdsSoundState sound;
};

void fds_config_init(FdsConfig *config);

// ---- board hooks ------------------------------------------------------------
void fds_power_on(void);
// One CPU cycle: timer, sound, drive.
void fds_cpu_clock(void);
// $4020-$7FFF; true when a byte is delivered (*value holds the open bus on entry).
bool fds_cpu_read(uint16_t address, uint8_t *value);
void fds_cpu_write(uint16_t address, uint8_t value);
bool fds_read_reg(uint16_t address, uint8_t *value);
void fds_write_reg(uint16_t address, uint8_t value);

// ---- disk commands ----------------------------------------------------------
// Both first cancel a pending automatic swap. Eject fails with the drive
// empty, insert with a side in the drive or a side that does not exist.
bool fds_eject(void);
bool fds_insert(int side);
// The same without the cancel; `source` goes into the fds.side event.
bool fds_eject_as(int source);
bool fds_insert_as(int side, int source);

// ---- queries ------------------------------------------------------------------
int fds_current_side(void);
int fds_side_count(void);
const uint8_t *fds_side_data(int side, uint32_t *length);
const uint8_t *fds_side_pristine(int side, uint32_t *length);
bool fds_motor_on(void);
bool fds_writing(void);
// A disk write is under way: a write run is open, or the motor still runs
// after a byte was stored since it last started (a save's next block may
// follow after read steps). Bounded: the motor stops at the side's end.
bool fds_write_pending(void);
bool cart_is_fds(void);
uint64_t fds_change_counter(void);
uint32_t fds_disk_bytes_written(void);
int fds_profile(void);
const FdsConfig *fds_config(void);
bool fds_image_is_qd(void);

// Puts a side's whole stream back (disk saves). Refused for a bad index, no
// bytes, length 0, or the side in the drive while the motor runs.
bool fds_side_replace(int side, const uint8_t *bytes, uint32_t length);

// ---- the disk set ---------------------------------------------------------------
// The sides of a freshly laid-out image, handed over whole (the buffers
// become the disk set's); the previous set is freed.
struct FdsSide {
    uint8_t *bytes;
    uint32_t length;
    uint8_t *pristine;
    uint32_t pristine_length;
};
void fds_disk_set_install(FdsSide *sides, uint32_t count, const FdsConfig *config, bool is_qd);
// Frees the sides (a cartridge took the disk system's place).
void fds_disk_set_free(void);

// ---- states, dumps, hashes --------------------------------------------------------
// The "FDSM" section: its size, written only when capacity holds it.
uint32_t fds_state_save(uint8_t *out, uint32_t capacity);
// Checks (apply false) or applies the section; nothing changes on a refusal.
bool fds_state_restore(const uint8_t *data, uint32_t size, bool apply);
void fds_dump(FILE *out);
uint64_t fds_state_hash(uint64_t h);
uint64_t fds_memory_hash_part(uint64_t h);
uint16_t fds_crc16(uint16_t seed, const uint8_t *bytes, uint32_t length);
