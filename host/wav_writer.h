// The run's sound as a WAV file: 16-bit mono PCM. The header is written with
// no data at the start and rewritten with the data size at the end.
#pragma once

#include <stdint.h>

bool wav_open(const char *path, int rate);
bool wav_is_open(void);
// Appends samples; false when they could not be written, or would pass the
// 4 GB that the header's sizes can describe (they are then left out).
bool wav_write(const int16_t *samples, int count);
// Rewrites the header with the data size and closes; false when any write
// of the file failed.
bool wav_close(void);
