/*
 * Checks a font's table directory and the counts and offsets that lead into its tables.
 * font_bytes_sane picks where the directory starts, at 0 or at the first font of a "ttcf"
 * collection, and font_structure_sane does the rest. Each bound is tested before the reads that
 * depend on it, so the order of the checks matters.
 */
#include "platform/font_check.h"

#include <stdint.h>
#include <string.h>

namespace {

uint32_t be16(const unsigned char *p) {
    return (uint32_t)p[0] << 8 | p[1];
}
uint32_t be32(const unsigned char *p) {
    return be16(p) << 16 | be16(p + 2);
}

struct Table {
    size_t offset = 0, length = 0;
    bool found = false;
};

// The table directory of an OpenType font at `base`, every table inside the
// file, and the fields stb_truetype reads without checking them inside
// their tables. stb_truetype trusts its input: a file that is not a font,
// or one cut short, would make it read past the end.
bool font_structure_sane(const unsigned char *d, size_t size, size_t base) {
    if (size < 12 || base > size - 12) return false;
    uint32_t version = be32(d + base);
    if (version != 0x00010000 && version != 0x74727565 /* true */ &&
        version != 0x4F54544F /* OTTO */)
        return false;
    size_t count = be16(d + base + 4);
    // Dividing avoids a product: 300 bytes from base 0 have room for (300 - 12) / 16 = 18 records.
    if (!count || (size - base - 12) / 16 < count) return false;
    Table cmap, head, hhea, hmtx, maxp, loca, glyf, cff;
    struct Wanted {
        const char *tag;
        Table *table;
    } wanted[] = {{"cmap", &cmap}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
                  {"maxp", &maxp}, {"loca", &loca}, {"glyf", &glyf}, {"CFF ", &cff}};
    for (size_t i = 0; i < count; i++) {
        const unsigned char *record = d + base + 12 + 16 * i;
        size_t offset = be32(record + 8), length = be32(record + 12);
        // Compared in two steps because offset + length could wrap where size_t has 32 bits.
        if (offset > size || length > size - offset) return false;
        for (Wanted &w : wanted)
            if (memcmp(record, w.tag, 4) == 0) *w.table = Table{offset, length, true};
    }
    if (!cmap.found || !head.found || !hhea.found || !hmtx.found || !maxp.found) return false;
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6 || cmap.length < 4) return false;
    size_t subtables = be16(d + cmap.offset + 2);
    if ((cmap.length - 4) / 8 < subtables) return false;
    for (size_t i = 0; i < subtables; i++) {
        // Subtable offsets count from the start of cmap, not of the file.
        size_t at = be32(d + cmap.offset + 4 + 8 * i + 4);
        if (at > cmap.length || cmap.length - at < 8) return false;
    }
    size_t metrics = be16(d + hhea.offset + 34);
    if (hmtx.length / 4 < metrics) return false;
    if (cff.found) return true;
    if (!loca.found || !glyf.found) return false;
    size_t glyphs = be16(d + maxp.offset + 4);
    bool long_offsets = be16(d + head.offset + 50) != 0;
    size_t entry = long_offsets ? 4 : 2;
    // loca has one entry more than there are glyphs, marking where the last one ends.
    if (loca.length / entry < glyphs + 1) return false;
    for (size_t g = 0; g <= glyphs; g++) {
        const unsigned char *p = d + loca.offset + g * entry;
        // Short offsets are stored halved: 100 means byte 200.
        size_t at = long_offsets ? be32(p) : be16(p) * 2;
        if (at > glyf.length) return false;
    }
    return true;
}

} // namespace

bool font_bytes_sane(const unsigned char *d, size_t size) {
    if (size >= 16 && memcmp(d, "ttcf", 4) == 0) return font_structure_sane(d, size, be32(d + 12));
    return font_structure_sane(d, size, 0);
}

