// The files the recompiler reads (the ROM, the game description, the seed
// file): regular files only, opened without blocking, read whole up to the
// largest size each can validly be.
#pragma once

#include <stdint.h>

#include <string>

// Reads `path` whole into `bytes`; false with the reason (a phrase such as
// "is a folder") otherwise.
bool input_file_read(const std::string &path, uint64_t limit, std::string *bytes,
                     std::string *reason);
