// Whether a font file's bytes are safe to hand to stb_truetype (which Dear
// ImGui's font atlas uses and which trusts its input): an OpenType or
// TrueType font, or the first font of a collection, whose table directory
// and every table lie inside the bytes, with the fields stb_truetype reads
// unchecked inside their tables. A text file or a font cut short fails.
#pragma once

#include <stddef.h>

bool font_bytes_sane(const unsigned char *bytes, size_t size);
