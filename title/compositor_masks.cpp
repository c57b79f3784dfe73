// The playfield analysis behind outlines and shadows: which background
// pixels of each line belong to the playfield's solid structure, which are
// score texts, and which holes inside glyph tiles keep their colour. It
// walks the lines as the picture processor drew them (scroll, pattern table
// and mask of each line) in tile spans.
#include <string.h>

#include "console/ppu.h"
#include "host/presentation_layers.h"
#include "title/compositor_internal.h"

ComposePlanes compose_planes;

namespace {

enum { TILE_ENTRIES = 512 }; // tile code + pattern table / 16

enum : uint8_t { MASK_LEFT_BACKGROUND = 0x02, MASK_BACKGROUND = 0x08 };

// Tile graphics reduced once: the union of a tile's rows, and per row its
// enclosed holes or its two-row piece's filled columns.
struct TileCaches {
    uint8_t union_rows[TILE_ENTRIES]; // 0: not computed yet
    uint8_t rows_known[TILE_ENTRIES];
    uint8_t rows[TILE_ENTRIES][8];
};

TileCaches tiles;

uint8_t tile_row(uint16_t base, uint8_t code, int row) {
    const uint16_t address = (uint16_t)(base + code * 16 + row);
    return present_chr_byte(address) | present_chr_byte((uint16_t)(address + 8));
}

int entry_of(uint16_t base, uint8_t code) {
    return code + base / 16;
}

uint8_t tile_union(uint16_t base, uint8_t code) {
    uint8_t &u = tiles.union_rows[entry_of(base, code)];
    if (!u)
        for (int r = 0; r < 8; r++) u |= tile_row(base, code, r);
    return u;
}

// Empty pixels of each row that a 4-connected path from the tile's border
// cannot reach (rows 0 and 7 are border, so they have none).
const uint8_t *tile_holes(uint16_t base, uint8_t code) {
    const int entry = entry_of(base, code);
    if (tiles.rows_known[entry]) return tiles.rows[entry];
    uint8_t pixels[8], reached[8] = {};
    for (int r = 0; r < 8; r++) pixels[r] = tile_row(base, code, r);
    // Border empties first, then grow through empty neighbours until stable.
    for (int r = 0; r < 8; r++) {
        const uint8_t border = (r == 0 || r == 7) ? 0xFF : 0x81;
        reached[r] = (uint8_t)(~pixels[r] & border);
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (int r = 0; r < 8; r++) {
            uint8_t spread = (uint8_t)(reached[r] << 1 | reached[r] >> 1);
            if (r > 0) spread |= reached[r - 1];
            if (r < 7) spread |= reached[r + 1];
            const uint8_t next = (uint8_t)((reached[r] | spread) & ~pixels[r]);
            if (next != reached[r]) {
                reached[r] = next;
                grew = true;
            }
        }
    }
    for (int r = 0; r < 8; r++) tiles.rows[entry][r] = (uint8_t)(~pixels[r] & ~reached[r]);
    tiles.rows_known[entry] = 1;
    return tiles.rows[entry];
}

// For a two-row piece (upper tile `upper`, lower tile upper + 3): per piece
// row, the columns that have pixels both at or above and at or below it.
const uint8_t *piece_fill(uint16_t base, uint8_t upper, bool lower_half) {
    const uint8_t code = (uint8_t)(lower_half ? upper + 3 : upper);
    const int entry = entry_of(base, code);
    if (tiles.rows_known[entry]) return tiles.rows[entry];
    uint8_t rows[16];
    for (int r = 0; r < 16; r++) rows[r] = tile_row(base, (uint8_t)(r < 8 ? upper : upper + 3), r & 7);
    for (int r = 0; r < 8; r++) {
        const int at = lower_half ? r + 8 : r;
        uint8_t above = 0, below = 0;
        for (int k = 0; k <= at; k++) above |= rows[k];
        for (int k = at; k < 16; k++) below |= rows[k];
        tiles.rows[entry][r] = (uint8_t)(rows[at] | (above & below));
    }
    tiles.rows_known[entry] = 1;
    return tiles.rows[entry];
}

bool solid_kind(uint8_t code) {
    return (code >= 146 && code <= 151) || (code >= 160 && code <= 249);
}

// The nametable address of the tile under scrolled column `sx` (0..511) on
// tile row `coarse_y` of vertical table `vt`.
uint16_t tile_address(int vt, int coarse_y, int sx) {
    sx &= 511;
    return (uint16_t)(0x2000 | vt << 11 | (sx >> 8) << 10 | coarse_y << 5 | (sx >> 3 & 31));
}

// The tile row above or below, wrapping into the other vertical table.
uint16_t tile_address_vertical(int vt, int coarse_y, int sx, int step) {
    int row = coarse_y + step;
    if (row < 0) {
        row = 29;
        vt ^= 1;
    } else if (row > 29) {
        row = 0;
        vt ^= 1;
    }
    return tile_address(vt, row, sx);
}

bool score_text(uint16_t address, uint8_t code) {
    if (address >= 0x2063 && address <= 0x207C) return code < 46 && !(code >= 10 && code <= 40);
    const uint16_t offset = address & 0x3FF;
    const bool place = (offset >= 0x189 && offset <= 0x197) ||
                       (offset >= 0x24C && offset <= 0x253) || (offset >= 0x341 && offset <= 0x344);
    return place && (code < 36 || code == 46);
}

// Sets `bits` on the pixel at (x, y) of `plane` and on its neighbours
// inside the picture.
void mark_around(uint8_t *plane, int x, int y, uint8_t bits) {
    for (int ny = y - 1; ny <= y + 1; ny++)
        for (int nx = x - 1; nx <= x + 1; nx++)
            if (ny >= 0 && ny < SUBFRAME_HEIGHT && nx >= 0 && nx < SUBFRAME_WIDTH)
                plane[ny * SUBFRAME_WIDTH + nx] |= bits;
}

void mark_text(int x, int y) {
    ComposePlanes &p = compose_planes;
    p.text[y * SUBFRAME_WIDTH + x] |= TEXT_PIXEL;
    mark_around(p.text, x, y, TEXT_RING);
}

// K holds only 0 and 1, so setting its bit is setting it to 1.
void mark_solid(int x, int y, bool shadow_source) {
    ComposePlanes &p = compose_planes;
    mark_around(p.keep, x, y, 1);
    if (shadow_source) p.shadow_source[y * SUBFRAME_WIDTH + x] = 1;
}

// The part of a bar tile's row (140..145, 250..255) at its threshold row.
uint8_t bar_edge_row(uint8_t code) {
    return (code & 1) ? 0xFE : 0x7F;
}

// What one line of one tile contributes to the solid structure (bit 7 the
// tile's left column); *holes_only receives holes that only keep colour.
uint8_t solid_row(int vt, int coarse_y, int fine_y, int sx, uint8_t code, uint16_t base,
                  uint8_t *holes_only) {
    *holes_only = 0;
    if (code >= 146 && code <= 151) {
        const bool left = solid_kind(present_nametable_byte(tile_address(vt, coarse_y, sx - 8)));
        const bool right = solid_kind(present_nametable_byte(tile_address(vt, coarse_y, sx + 8)));
        if (left && right) return 0xFF;
        const uint8_t u = tile_union(base, code);
        if (!u) return 0;
        uint8_t bits = 0xFF;
        if (!left) bits &= (uint8_t)(0xFF >> __builtin_clz((unsigned)u << 24));
        if (!right) bits &= (uint8_t)(0xFF << __builtin_ctz(u));
        return bits;
    }
    if (code >= 140 && code <= 145) {
        static const int thresholds[3] = {7, 4, 0};
        const int v = thresholds[(code - 140) / 2];
        if (fine_y > v) return 0;
        return fine_y < v ? 0xFF : bar_edge_row(code);
    }
    if (code >= 250) return fine_y > 0 ? 0xFF : bar_edge_row(code);
    if (code == 36) return 0;
    if (code < 160) {
        const uint8_t holes = tile_holes(base, code)[fine_y];
        if (code >= 57 && code <= 97) return (uint8_t)(tile_row(base, code, fine_y) | holes);
        *holes_only = holes;
        return 0;
    }
    const bool upper = (code - 160) % 6 < 3;
    const uint8_t partner = present_nametable_byte(
        tile_address_vertical(vt, coarse_y, sx, upper ? 1 : -1));
    if (partner != (upper ? code + 3 : code - 3)) return 0;
    return piece_fill(base, (uint8_t)(upper ? code : code - 3), !upper)[fine_y];
}

// The banner's three rows of tiles, left and right.
const uint8_t banner_left[3] = {48, 51, 53}, banner_right[3] = {50, 52, 55};

bool banner_shown(void) {
    for (int r = 0; r < 3; r++)
        if (present_nametable_byte((uint16_t)(0x208D + 32 * r)) != banner_left[r] ||
            present_nametable_byte((uint16_t)(0x2092 + 32 * r)) != banner_right[r])
            return false;
    return true;
}

void mark_banner_line(int y, int coarse_y, int left_clip) {
    const uint16_t base = present_line_bg_table(y);
    const int r = coarse_y - 4;
    const uint8_t left = tile_union(base, banner_left[r]), right = tile_union(base, banner_right[r]);
    if (!left || !right) return;
    const int first = __builtin_clz((unsigned)left << 24), last = 7 - __builtin_ctz(right);
    const int start = ((104 + first - present_line_scroll_x(y)) % 512 + 512) % 512;
    int end = start + (144 + last) - (104 + first);
    if (end > 255) end = 255;
    const uint8_t *opaque = ppu_bg_opaque_plane();
    for (int x = start < left_clip ? left_clip : start; x <= end; x++)
        if (opaque[y * SUBFRAME_WIDTH + x]) mark_text(x, y);
}

} // namespace

void playfield_tile_caches_clear(void) {
    memset(&tiles, 0, sizeof tiles);
}

void build_playfield_masks(bool shadow_source) {
    ComposePlanes &p = compose_planes;
    memset(p.keep, 0, sizeof p.keep);
    memset(p.covered, 0, sizeof p.covered);
    memset(p.text, 0, sizeof p.text);
    memset(p.shadow_source, 0, sizeof p.shadow_source);
    const PpuLineRecord *lines = ppu_line_records();
    const uint8_t *opaque = ppu_bg_opaque_plane();
    const bool banner = banner_shown();
    for (int y = 0; y < SUBFRAME_HEIGHT; y++) {
        const PpuLineRecord &line = lines[y];
        const int coarse_y = line.v >> 5 & 31, fine_y = line.v >> 12 & 7, vt = line.v >> 11 & 1;
        if (!(line.mask & MASK_BACKGROUND) || coarse_y >= 30) continue;
        const int scroll = present_line_scroll_x(y);
        const uint16_t base = present_line_bg_table(y);
        const int left_clip = (line.mask & MASK_LEFT_BACKGROUND) ? 0 : 8;
        for (int x = left_clip; x < SUBFRAME_WIDTH;) {
            const int sx = (scroll + x) & 511, fine_x = sx & 7;
            const int span = SUBFRAME_WIDTH - x < 8 - fine_x ? SUBFRAME_WIDTH - x : 8 - fine_x;
            const uint16_t address = tile_address(vt, coarse_y, sx);
            const uint8_t code = present_nametable_byte(address);
            if (score_text(address, code))
                for (int k = 0; k < span; k++)
                    if (opaque[y * SUBFRAME_WIDTH + x + k]) mark_text(x + k, y);
            uint8_t holes = 0;
            const uint8_t solid = solid_row(vt, coarse_y, fine_y, sx, code, base, &holes);
            for (int k = 0; k < span; k++) {
                const int column = x + k, bit = 7 - (fine_x + k);
                const int at = y * SUBFRAME_WIDTH + column;
                if (holes >> bit & 1) p.keep[at] = 1;
                if (solid) p.covered[at] = 1;
                if (solid >> bit & 1) mark_solid(column, y, shadow_source);
            }
            x += span;
        }
        if (banner && coarse_y >= 4 && coarse_y <= 6 && vt == 0)
            mark_banner_line(y, coarse_y, left_clip);
    }
}

uint32_t compose_scale_colour(uint32_t argb, int factor) {
    const uint32_t r = (argb >> 16 & 0xFF) * (uint32_t)factor / 256;
    const uint32_t g = (argb >> 8 & 0xFF) * (uint32_t)factor / 256;
    const uint32_t b = (argb & 0xFF) * (uint32_t)factor / 256;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

void paint_shadow_backdrop(uint32_t intensity) {
    ComposePlanes &p = compose_planes;
    const uint32_t background = p.background[0];
    const int h = (int)intensity;
    const uint32_t dark = compose_scale_colour(background, 256 - (h * 150) / 60);
    const uint32_t soft = compose_scale_colour(background, 256 - (h * 82) / 60);
    const uint8_t *s = p.shadow_source;
    for (int y = 0; y < SUBFRAME_HEIGHT; y++) {
        for (int x = 0; x < SUBFRAME_WIDTH; x++) {
            uint32_t pixel = background;
            if (y > 3 && x > 2) {
                if (s[(y - 4) * SUBFRAME_WIDTH + x - 3]) {
                    pixel = dark;
                } else if ((x > 3 && s[(y - 4) * SUBFRAME_WIDTH + x - 4]) ||
                           (y > 4 && s[(y - 5) * SUBFRAME_WIDTH + x - 3])) {
                    pixel = soft;
                }
            }
            p.shadow_backdrop[y * SUBFRAME_WIDTH + x] = pixel;
        }
    }
}
