// Save states: the whole emulated machine in one "CYCSTATE" file, so that a
// run can stop and resume at the same CPU cycle. The headless run, the game
// window's shortcuts and the control server call these.
//
// Every function returns true on success; on failure it writes one message
// into message (capacity bytes; nothing when message is null or capacity 0)
// and, for the loading side, leaves the machine untouched.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Builds the file image and writes it through the atomic replace; a failed
// save leaves an older file at the path as it was.
bool state_save(const char *path, char *message, size_t capacity);

// Reads the file whole and applies it. After a load the machine's frame
// number (event_ring_frame) is the state's; the caller moves its own frame
// counter there and calls game_ext_state_loaded.
bool state_load(const char *path, char *message, size_t capacity);
// Only the reading: a regular file no longer than any state, opened without
// blocking, into *image (the caller frees it with free()).
bool state_read_file(const char *path, uint8_t **image, size_t *size, char *message,
                     size_t capacity);

// The file image in memory; the caller frees *image with free().
bool state_build_image(uint8_t **image, size_t *size, char *message, size_t capacity);
// Parses, validates and applies an image.
bool state_apply_image(const uint8_t *image, size_t size, char *message, size_t capacity);

// The layout hash of this build's blobs: states of another build are refused.
uint32_t state_build_hash(void);

// The largest image this program writes; a longer file is no state of its.
size_t state_image_limit(void);

// One optional "HOST" section of the host program's own. write returns the
// size it needs (asked first with a null buffer and capacity 0) or the size
// it wrote; check_load tells whether the bytes fit this host (apply false)
// or applies them (apply true).
struct StateHostProvider {
    uint32_t (*write)(uint8_t *buffer, uint32_t capacity);
    bool (*check_load)(const uint8_t *data, uint32_t size, bool apply);
};
// Installs a copy of *provider (null removes it).
void state_set_host_provider(const StateHostProvider *provider);

// Test only: the image buffer may not grow past `bytes` (0: no limit), so
// that its growth failure can be seen.
void state_image_growth_limit_for_tests(size_t bytes);
