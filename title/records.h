// The best score kept across runs: read from Records/record.dat (relative to
// the working folder, the data folder in normal runs) at game start, written
// into the game's top-score bytes, and saved again whenever a higher score
// appears in RAM. RAM is reached only through host_peek_byte/host_poke_byte.
#pragma once

#include <stdint.h>

enum {
    RECORD_MAX_SCORE = 999999,
    RECORD_FIRST_SAVE_FRAME = 120, // no score is taken before this frame after start
};

// The file, and its first line (each line ends in a bare LF).
#define RECORD_FILE "Records/record.dat"
#define RECORD_FOLDER "Records"
#define RECORD_MAGIC "QUARLE_DUON_RECORD_V1"

// Game start: forgets the frames and the best score, reads the file, then
// writes the record into RAM.
void records_load(void);
// Writes the best score into $0091-$0093 unless they already hold a valid
// score at least as high (nothing before records_load, nor with no record).
void record_to_ram(void);
// After each frame: counts it and, from frame 120 on, saves a higher score
// found in the three score fields.
void records_track(void);

// The best score known (0: none).
uint32_t records_best(void);
