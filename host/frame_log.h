// The binary frame log ("CYCFRAME", version 2): after a header, one record
// per logged frame with the machine's memories and its picture, for
// comparing runs frame by frame.
#pragma once

#include <stdint.h>
#include <stdio.h>

enum { FRAME_LOG_VERSION = 2, FRAME_LOG_PICTURE_BYTES = 256 * 240 * 2 };

// Opens the log and writes its header. With `at_line240` the records are
// written when the picture reaches line 240 (through the frame runner's
// observer) instead of after the frame. Only frames inside [first, last] are
// logged; last -1 leaves the window open. False when the file cannot be
// written.
bool frame_log_open(const char *path, bool at_line240, long first, long last);
bool frame_log_is_open(void);
// The loop's frame number, set before each emulated frame.
void frame_log_frame_begin(long frame);
// After each emulated frame: writes the record in the after-the-frame mode.
void frame_log_frame_end(long frame);
// Closes the log; false when any write failed or the close did.
bool frame_log_close(void);

// Where the disk system's sound state comes from (null: not a disk program).
// The source fills up to `capacity` bytes and returns how many.
void frame_log_set_disk_sound(uint32_t (*source)(uint8_t *out, uint32_t capacity));

bool frame_log_write_header(FILE *out);
// One record of the machine as it is now.
bool frame_log_write_record(FILE *out, uint32_t frame);
