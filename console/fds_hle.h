// The disk system's high-level helpers: the automatic side swap that
// watches the BIOS's disk-ID check, and the load spans of the fast load.
#pragma once

#include <stdint.h>

// Hooks the drive calls.
void fds_hle_on_data_access(void); // $4031 read, $4024 write, a byte step with transfer reset off
void fds_hle_on_ready(void);       // the head is ready after its rewind
void fds_hle_on_rewind(void);      // the head returns to the start of the side
void fds_hle_on_status_read(void); // $4032 read
void fds_hle_on_power_on(void);
void fds_hle_cancel(void); // a disk command ejects or inserts

// The board's PRG-read observer: every ROM read on the disk system.
void fds_hle_prg_read(uint16_t address);
// Once per emulated frame.
void fds_hle_tick(void);
// The "FDSH" record (FDS_HLE_STATE_SIZE bytes) and its size.
uint8_t *fds_hle_state_blob(uint32_t *size);
// The disk system's share of the "hw=" hash while the automatic swap is on.
uint64_t fds_hle_state_hash(uint64_t h);
