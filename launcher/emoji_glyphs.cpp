/*
 * Turns emoji sequences in UTF-8 text into single private code points that ImGui can draw as
 * coloured glyphs, and turns them back. Encoding finds a cluster, looks it up in a shared cache
 * and, on first sight, makes its bitmap from a flag sheet or the colour font. The cache must first
 * be attached to a font, which sets the pixel size and reserves atlas rectangles; once the atlas
 * is built, the blit copies the bitmaps in. New glyphs raise a flag that asks for another round. A
 * code point is an offset into the cache's list, so it holds until the cache is reset.
 */
#include "launcher/emoji_glyphs.h"

#include <imgui.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <unordered_map>

#include "launcher/asset_paths.h"
#include "launcher/utf8_text.h"
#include "platform/color_glyph.h"

// stb_image comes with Debian's libstb; only its declarations here.
#include <stb_image.h>

namespace {

// Both ends are included, so a single code point is written as a range with equal ends.
struct Range {
    uint32_t first, last;
};

// Emoji presented in colour by default.
const Range kColourDefault[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
    {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

// Emoji only when U+FE0F follows (text presentation by default).
const Range kTextDefault[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},
    {0x2122, 0x2122},   {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},
    {0x2328, 0x2328},   {0x23CF, 0x23CF},   {0x23ED, 0x23EF},   {0x23F1, 0x23F2},
    {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},   {0x25B6, 0x25B6},
    {0x25C0, 0x25C0},   {0x25FB, 0x25FC},   {0x2600, 0x2604},   {0x260E, 0x260E},
    {0x2611, 0x2611},   {0x2618, 0x2618},   {0x261D, 0x261D},   {0x2620, 0x2620},
    {0x2622, 0x2623},   {0x2626, 0x2626},   {0x262A, 0x262A},   {0x262E, 0x262F},
    {0x2638, 0x263A},   {0x2640, 0x2640},   {0x2642, 0x2642},   {0x265F, 0x2660},
    {0x2663, 0x2663},   {0x2665, 0x2666},   {0x2668, 0x2668},   {0x267B, 0x267B},
    {0x267E, 0x267E},   {0x2692, 0x2697},   {0x2699, 0x2699},   {0x269B, 0x269C},
    {0x26A0, 0x26A7},   {0x26B0, 0x26B1},   {0x26C8, 0x26CF},   {0x26D1, 0x26D1},
    {0x26D3, 0x26D3},   {0x26E9, 0x26F1},   {0x26F4, 0x26F4},   {0x26F7, 0x26F9},
    {0x2702, 0x2704},   {0x2708, 0x2709},   {0x270C, 0x270D},   {0x270F, 0x270F},
    {0x2712, 0x2712},   {0x2714, 0x2714},   {0x2716, 0x2716},   {0x271D, 0x271D},
    {0x2721, 0x2721},   {0x2733, 0x2734},   {0x2744, 0x2744},   {0x2747, 0x2747},
    {0x2763, 0x2764},   {0x27A1, 0x27A1},   {0x2934, 0x2935},   {0x2B05, 0x2B07},
    {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},   {0x3299, 0x3299},
    {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F202, 0x1F202}, {0x1F237, 0x1F237},
};

// The selector asks for emoji presentation, the joiner ties several emoji into one picture, and
// the keycap mark encloses the digit or sign before it.
const uint32_t kSelector = 0xFE0F, kJoiner = 0x200D, kKeycap = 0x20E3;

template <size_t N>
bool in_ranges(const Range (&ranges)[N], uint32_t c) {
    for (const Range &r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}
// The five skin tones. They may follow an emoji, but also count as an emoji when they stand alone.
bool is_modifier(uint32_t c) {
    return c >= 0x1F3FB && c <= 0x1F3FF;
}
// The 26 regional indicators, which stand for A to Z; two in a row make a flag.
bool is_regional(uint32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}
// The closing tag U+E007F is left out, because the cluster scan has to tell it from the tags it
// ends.
bool is_tag(uint32_t c) {
    return c >= 0xE0020 && c <= 0xE007E;
}
bool is_keycap_base(uint32_t c) {
    return c == '#' || c == '*' || (c >= '0' && c <= '9');
}

// The code point at `at` (0 past the end) and its byte count.
uint32_t peek(const char *text, size_t length, size_t at, size_t *used) {
    // Zero belongs to none of the classes above, so look-ahead tests past the end simply fail and
    // callers need no length checks of their own.
    if (at >= length) {
        *used = 0;
        return 0;
    }
    uint32_t c;
    *used = utf8_decode(text + at, length - at, &c);
    return c;
}

// 64-bit FNV-1a: xor the byte, then multiply. The bytes are taken as unsigned so that those above
// 127 are not sign-extended.
struct FnvHash {
    size_t operator()(const std::string &bytes) const {
        uint64_t h = 0xCBF29CE484222325ull;
        for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ull;
        return (size_t)h;
    }
};

// One sequence and its picture. An entry whose bitmap could not be made is kept with ready false,
// so the sequence is not rasterized again at each lookup. rect_id is -1 while the entry has no
// rectangle in the atlas.
struct EmojiGlyph {
    std::string sequence;
    uint32_t code_point;
    EmojiBitmap bitmap;
    bool ready;
    int rect_id;
};

// The index maps a sequence to its position in entries, and the code point is derived from that
// position, so entries may be appended but not removed or reordered. A pixel_size of 0 means no
// size has been attached, and lookups then give no glyph.
struct EmojiGlyphCache {
    std::vector<EmojiGlyph> entries;
    std::unordered_map<std::string, int, FnvHash> index;
    size_t pixel_bytes;
    int pixel_size;
    ImFont *font;
    bool rebuild_needed;
    int peer_entries; // entries first met in peer text
};
EmojiGlyphCache cache;

// A picture of 26 by 26 equal cells, with the row for a country code's first letter and the column
// for its second. The present table tells which cells hold a drawing.
struct FlagSheet {
    std::vector<uint8_t> pixels;
    int width, height, cell_width, cell_height;
    bool present[26][26];
    bool loaded;
};
FlagSheet sheet;

// Remembers the one trial of the colour font, so that a missing font does not cost a new attempt
// for each emoji.
struct Backend {
    bool probed;
    bool available;
};
Backend backend;

const char kEmojiFont[] = "assets/fonts/NotoColorEmoji.ttf";

int letter_index(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a';
    return -1;
}

// Used for new entries and again after a size change. The old bitmap is dropped first; callers go
// by ready, not by whether the bitmap has pixels.
bool make_entry_bitmap(EmojiGlyph &entry, int pixel_size) {
    entry.bitmap = EmojiBitmap{};
    entry.ready =
        emoji_make_bitmap(entry.sequence.data(), entry.sequence.size(), pixel_size, &entry.bitmap);
    return entry.ready;
}

} // namespace

// Returns the bytes of the one emoji that starts the text, without joiners, or 0 when none starts
// there. emoji_find_cluster ties joined emoji together.
size_t emoji_cluster_length(const char *text, size_t length) {
    size_t used, next_used;
    uint32_t c = peek(text, length, 0, &used);
    if (!used) return 0;
    size_t at = used;
    // A digit, # or * is an emoji just when the keycap mark follows, with or without the selector
    // between. "1", U+FE0F, U+20E3 gives 1 + 3 + 3 = 7 bytes, while a plain "1" gives 0 and stays
    // text.
    if (is_keycap_base(c)) {
        uint32_t n = peek(text, length, at, &next_used);
        if (n == kSelector) {
            at += next_used;
            n = peek(text, length, at, &next_used);
        }
        return n == kKeycap ? at + next_used : 0;
    }
    // Indicators are taken in pairs from the left: two give 8 bytes, and a third one left over
    // forms a cluster of 4 bytes by itself.
    if (is_regional(c)) {
        uint32_t n = peek(text, length, at, &next_used);
        return is_regional(n) ? at + next_used : at;
    }
    // The colour table has to be asked first because the tables overlap: U+26A1 also lies in the
    // range U+26A0 to U+26A7 of the text table, yet needs no selector.
    if (!in_ranges(kColourDefault, c) && !is_modifier(c)) {
        if (!in_ranges(kTextDefault, c)) return 0;
        uint32_t n = peek(text, length, at, &next_used);
        // Without the selector the character is ordinary text. U+2764 alone gives 0; with U+FE0F
        // it gives 6 bytes.
        if (n != kSelector) return 0;
        at += next_used;
        if (is_modifier(peek(text, length, at, &next_used))) at += next_used;
        return at;
    }
    if (peek(text, length, at, &next_used) == kSelector) at += next_used;
    // A modifier does not take a second one, so two skin tones in a row remain two clusters.
    if (!is_modifier(c) && is_modifier(peek(text, length, at, &next_used))) at += next_used;
    // Tag characters join only when the run is ended by U+E007F.
    size_t tags = at;
    while (is_tag(peek(text, length, tags, &next_used))) tags += next_used;
    // If the closing tag is missing, the position stays before the tags and they are not part of
    // the emoji. The black flag U+1F3F4 with five tags and the closing tag gives 4 + 20 + 4 = 28
    // bytes.
    if (tags > at && peek(text, length, tags, &next_used) == 0xE007F) at = tags + next_used;
    return at;
}

// Finds the first emoji at or after a position and extends it over joiners. The two outputs are
// set just when it returns true.
bool emoji_find_cluster(const char *text, size_t length, size_t from, size_t *start,
                        size_t *cluster_length) {
    for (size_t at = from; at < length;) {
        size_t n = emoji_cluster_length(text + at, length - at);
        if (!n) {
            uint32_t c;
            size_t used = utf8_decode(text + at, length - at, &c);
            // Steps over a whole character, so the search does not start inside one; the 1
            // guarantees progress when nothing could be decoded.
            at += used ? used : 1;
            continue;
        }
        size_t end = at + n;
        for (;;) {
            size_t used;
            if (peek(text, length, end, &used) != kJoiner) break;
            size_t more = emoji_cluster_length(text + end + used, length - end - used);
            // A joiner counts just when another emoji follows it, so a trailing joiner stays
            // outside the cluster. Two 4-byte emoji with a joiner between them give 4 + 3 + 4 = 11
            // bytes.
            if (!more) break;
            end += used + more;
        }
        *start = at;
        *cluster_length = end - at;
        return true;
    }
    return false;
}

// Scales one cell of an RGBA picture to n rows by averaging the source pixels under each target
// pixel. image_width is the row length of the whole picture in pixels, which lets a cell be read
// out of a larger sheet.
bool emoji_scale_cell(const uint8_t *image, int image_width, int cell_x, int cell_y, int cell_width,
                      int cell_height, int n, EmojiBitmap *out) {
    if (!image || n <= 0 || cell_width <= 0 || cell_height <= 0) return false;
    // The width follows the cell's proportions: a cell of 136 by 128 at n = 16 becomes 17 wide. A
    // cell so narrow that this rounds to 0 is refused.
    int width = (int)lround((double)cell_width * n / cell_height);
    if (width <= 0) return false;
    out->width = width;
    out->height = n;
    out->pixels.assign((size_t)width * n * 4, 0);
    for (int y = 0; y < n; y++) {
        int y0 = (int)((long long)y * cell_height / n);
        int y1 = (int)((long long)(y + 1) * cell_height / n);
        // When enlarging, several target rows fall on the same source row and the span can be
        // empty; it is widened to one row. With 8 source rows and n = 16, row 0 would span 0 to 0
        // and becomes 0 to 1. The columns are treated likewise.
        if (y1 < y0 + 1) y1 = y0 + 1;
        if (y1 > cell_height) y1 = cell_height;
        for (int x = 0; x < width; x++) {
            int x0 = (int)((long long)x * cell_width / width);
            int x1 = (int)((long long)(x + 1) * cell_width / width);
            if (x1 < x0 + 1) x1 = x0 + 1;
            if (x1 > cell_width) x1 = cell_width;
            double alpha = 0, r = 0, g = 0, b = 0;
            int count = 0;
            for (int sy = y0; sy < y1; sy++) {
                const uint8_t *row = image + ((size_t)(cell_y + sy) * image_width + cell_x) * 4;
                for (int sx = x0; sx < x1; sx++, count++) {
                    const uint8_t *p = row + (size_t)sx * 4;
                    // Colours are weighted by their alpha so that the hidden colour of transparent
                    // pixels does not darken the edges. One opaque red pixel and one transparent
                    // black one give red 255 with alpha 128, not a half-dark red.
                    double a = p[3] / 255.0;
                    alpha += a;
                    r += p[0] * a;
                    g += p[1] * a;
                    b += p[2] * a;
                }
            }
            uint8_t *dst = &out->pixels[((size_t)y * width + x) * 4];
            // Skips the division by zero for a fully transparent area; the target pixel keeps the
            // zeros it was filled with.
            if (alpha <= 0 || !count) continue;
            dst[0] = (uint8_t)lround(r / alpha);
            dst[1] = (uint8_t)lround(g / alpha);
            dst[2] = (uint8_t)lround(b / alpha);
            dst[3] = (uint8_t)lround(alpha / count * 255.0);
        }
    }
    return true;
}

// Draws a sequence with the colour font, but just a single code point with an optional selector.
// Skin tones, flags and joined emoji return false.
bool emoji_rasterize(const char *sequence, size_t length, int pixel_size, EmojiBitmap *out) {
    if (pixel_size <= 0 || !length) return false;
    uint32_t c;
    size_t used = utf8_decode(sequence, length, &c);
    if (used < length) {
        uint32_t next;
        size_t more = utf8_decode(sequence + used, length - used, &next);
        // No shaping: only a code point and its presentation selector.
        if (next != kSelector || used + more != length) return false;
    }
    char font[1024];
    resolve_asset_path(font, sizeof font, kEmojiFont);
    int width, height;
    uint8_t *pixels;
    if (!color_glyph_render(font, c, &width, &height, &pixels)) return false;
    // The size limit is tested after scaling, as the width is known only then. On failure the
    // output may already hold pixels, so the result must be checked.
    bool ok = emoji_scale_cell(pixels, width, 0, 0, width, height, pixel_size, out) &&
              out->width <= 1024 && out->height <= 1024;
    color_glyph_free(pixels);
    return ok;
}

bool emoji_backend_available() {
    if (!backend.probed) {
        backend.probed = true;
        EmojiBitmap probe;
        // The trial draws U+1F600 at 16 pixels. Its result stays for the rest of the run, since
        // nothing here clears probed.
        backend.available = emoji_rasterize("\xF0\x9F\x98\x80", 4, 16, &probe);
    }
    return backend.available;
}

const char *emoji_backend_name() {
    return emoji_backend_available() ? color_glyph_backend() : "none";
}

// Replaces the sheet with a PNG file. The checks come before the shared sheet is touched, so a
// file that fails them leaves the previous sheet in use.
bool load_flag_sheet(const char *path) {
    FILE *file = path ? fopen(path, "rb") : nullptr;
    if (!file) return false;
    unsigned char signature[8] = {0};
    size_t got = fread(signature, 1, 8, file);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got != 8 || memcmp(signature, kPng, 8) != 0) {
        fclose(file);
        return false;
    }
    // The signature check has read 8 bytes, and the decoder needs the file from its start. The 4
    // in the next call asks for RGBA whatever the file holds.
    fseek(file, 0, SEEK_SET);
    int width, height, channels;
    unsigned char *pixels = stbi_load_from_file(file, &width, &height, &channels, 4);
    fclose(file);
    if (!pixels) return false;
    // Both sides must divide by 26 or the cells would drift. A picture of 832 by 624 gives cells
    // of 32 by 24.
    if (width < 26 || height < 26 || width % 26 || height % 26) {
        stbi_image_free(pixels);
        return false;
    }
    sheet.pixels.assign(pixels, pixels + (size_t)width * height * 4);
    stbi_image_free(pixels);
    sheet.width = width;
    sheet.height = height;
    sheet.cell_width = width / 26;
    sheet.cell_height = height / 26;
    for (int row = 0; row < 26; row++) {
        for (int column = 0; column < 26; column++) {
            // A cell counts as present as soon as one of its pixels is not fully transparent.
            // Finding this out once here makes later flag lookups a table read.
            bool any = false;
            for (int y = 0; y < sheet.cell_height && !any; y++) {
                const uint8_t *p = &sheet.pixels[((size_t)(row * sheet.cell_height + y) * width +
                                                  column * sheet.cell_width) *
                                                 4];
                for (int x = 0; x < sheet.cell_width && !any; x++) any = p[x * 4 + 3] != 0;
            }
            sheet.present[row][column] = any;
        }
    }
    sheet.loaded = true;
    return true;
}

bool emoji_flag_sheet_loaded() {
    return sheet.loaded;
}

// Letters of either case are accepted. The tests for -1 must come before the table is indexed.
bool emoji_flag_in_sheet(char first, char second) {
    int row = letter_index(first), column = letter_index(second);
    return sheet.loaded && row >= 0 && column >= 0 && sheet.present[row][column];
}

bool rasterize_flag_glyph(char first, char second, int pixel_size, EmojiBitmap *out) {
    if (!emoji_flag_in_sheet(first, second) || pixel_size <= 0) return false;
    int row = letter_index(first), column = letter_index(second);
    return emoji_scale_cell(sheet.pixels.data(), sheet.width, column * sheet.cell_width,
                            row * sheet.cell_height, sheet.cell_width, sheet.cell_height,
                            pixel_size, out);
}

// Chooses the source of a picture: the flag sheet for a country flag it has, the colour font for
// everything else. A flag missing from the sheet goes on to the font path, which refuses it as two
// code points.
bool emoji_make_bitmap(const char *sequence, size_t length, int pixel_size, EmojiBitmap *out) {
    // Two regional indicators take 4 bytes each. An emoji with a skin tone can also have 8 bytes,
    // hence the check of both code points.
    if (length == 8) {
        uint32_t a, b;
        size_t first = utf8_decode(sequence, length, &a);
        size_t second = utf8_decode(sequence + first, length - first, &b);
        if (first == 4 && second == 4 && is_regional(a) && is_regional(b)) {
            // The offset from U+1F1E6 is the letter's number: U+1F1EB is 5, so F, and U+1F1F7 is
            // 17, so R.
            char l1 = (char)('A' + (a - 0x1F1E6)), l2 = (char)('A' + (b - 0x1F1E6));
            if (emoji_flag_in_sheet(l1, l2)) return rasterize_flag_glyph(l1, l2, pixel_size, out);
        }
    }
    if (!emoji_backend_available()) return false;
    return emoji_rasterize(sequence, length, pixel_size, out);
}

namespace {

// Returns the private code point for a sequence, or 0 when it has no glyph, and adds sequences not
// met before. A known sequence is answered before the limits are checked, so a full cache goes on
// serving what it holds, to peers too.
uint32_t glyph_codepoint(const char *sequence, size_t length, bool peer) {
    if (cache.pixel_size <= 0 || !sequence || !length) return 0;
    std::string key(sequence, length);
    auto found = cache.index.find(key);
    if (found != cache.index.end()) {
        const EmojiGlyph &entry = cache.entries[(size_t)found->second];
        return entry.ready ? entry.code_point : 0;
    }
    // The budget is tested before the bitmap is made, so the last one accepted may take the total
    // past it.
    if (cache.entries.size() >= EMOJI_MAX_ENTRIES || cache.pixel_bytes >= EMOJI_MAX_PIXEL_BYTES)
        return 0;
    // Peers choose their texts: they may fill only a quarter of the cache, so
    // the launcher's own texts always find room.
    if (peer && cache.peer_entries >= EMOJI_MAX_PEER_ENTRIES) return 0;
    // Counted before the bitmap is tried, so sequences that cannot be drawn use up the peers'
    // share as well.
    if (peer) cache.peer_entries++;
    EmojiGlyph entry;
    entry.sequence = key;
    // The number of entries before the append is the index this entry will get; emoji_text_decode
    // relies on that to find the sequence again.
    entry.code_point = EMOJI_FIRST_CODE_POINT + (uint32_t)cache.entries.size();
    entry.rect_id = -1;
    if (make_entry_bitmap(entry, cache.pixel_size)) {
        cache.pixel_bytes += entry.bitmap.pixels.size();
        // The bitmap is not in the atlas yet, so the glyph can be drawn only after the next
        // attach, build and blit.
        cache.rebuild_needed = true;
    }
    cache.index.emplace(key, (int)cache.entries.size());
    cache.entries.push_back(std::move(entry));
    const EmojiGlyph &stored = cache.entries.back();
    return stored.ready ? stored.code_point : 0;
}

} // namespace

uint32_t emoji_glyph_codepoint(const char *sequence, size_t length) {
    return glyph_codepoint(sequence, length, false);
}

// Ties the cache to a font and reserves an atlas rectangle for each ready entry. Call it after the
// font is added and before the atlas is built. Entries keep their code points when the size
// changes, so text already encoded stays valid.
void emoji_cache_attach(ImFont *font, float font_size) {
    int size = (int)lround(font_size);
    if (size != cache.pixel_size) {
        cache.pixel_size = size;
        cache.pixel_bytes = 0;
        for (EmojiGlyph &entry : cache.entries) {
            // Entries are redrawn in the order they were added until the budget is spent. The rest
            // lose their bitmap but keep their place, as removing them would shift the code
            // points.
            if (cache.pixel_bytes >= EMOJI_MAX_PIXEL_BYTES || size <= 0) {
                entry.ready = false;
                entry.bitmap = EmojiBitmap{};
                continue;
            }
            if (make_entry_bitmap(entry, size)) cache.pixel_bytes += entry.bitmap.pixels.size();
        }
    }
    cache.font = font;
    // A font added to the atlas knows its atlas only once the atlas is built.
    ImFontAtlas *atlas = font && font->ContainerAtlas ? font->ContainerAtlas : ImGui::GetIO().Fonts;
    for (EmojiGlyph &entry : cache.entries) {
        // Ids from an earlier attach are dropped first, so an entry skipped here cannot point at
        // an old rectangle.
        entry.rect_id = -1;
        if (!font || !entry.ready) continue;
        // The advance is one pixel more than the width, so a glyph 17 wide moves the pen by 18 and
        // neighbours do not touch.
        entry.rect_id = atlas->AddCustomRectFontGlyph(
            font, (ImWchar)entry.code_point, entry.bitmap.width, entry.bitmap.height,
            (float)(entry.bitmap.width + 1), ImVec2(0, (float)(size - entry.bitmap.height) / 2));
    }
}

bool emoji_cache_has_rects() {
    for (const EmojiGlyph &entry : cache.entries)
        if (entry.rect_id >= 0) return true;
    return false;
}

// Copies the bitmaps into their reserved places. It must run after the rectangles were added and
// before the texture is uploaded, as it changes the atlas pixels in memory. Entries added since
// the attach have no rectangle and are passed over.
void emoji_cache_blit(ImFontAtlas *atlas) {
    if (!atlas || !emoji_cache_has_rects()) return;
    unsigned char *pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!pixels) return;
    for (const EmojiGlyph &entry : cache.entries) {
        if (entry.rect_id < 0 || !entry.ready) continue;
        const ImFontAtlasCustomRect *rect = atlas->GetCustomRectByIndex(entry.rect_id);
        if (!rect || !rect->IsPacked()) continue;
        // The smaller of the two sizes is copied, so neither the rectangle nor the bitmap is
        // overrun should they differ.
        int rows = rect->Height < entry.bitmap.height ? rect->Height : entry.bitmap.height;
        int columns = rect->Width < entry.bitmap.width ? rect->Width : entry.bitmap.width;
        for (int y = 0; y < rows; y++)
            memcpy(pixels + ((size_t)(rect->Y + y) * width + rect->X) * 4,
                   &entry.bitmap.pixels[(size_t)y * entry.bitmap.width * 4], (size_t)columns * 4);
    }
}

// Stays true until emoji_clear_rebuild_needed is called; attaching and blitting do not clear it.
bool emoji_rebuild_needed() {
    return cache.rebuild_needed;
}
void emoji_clear_rebuild_needed() {
    cache.rebuild_needed = false;
}
int emoji_cache_count() {
    return (int)cache.entries.size();
}

// Empties the cache but keeps the flag sheet and the font trial. Code points are handed out from
// the first again, so encoded text must be decoded before this call. No glyphs are given until the
// next attach sets a size.
void emoji_cache_reset() {
    cache.entries.clear();
    cache.index.clear();
    cache.pixel_bytes = 0;
    cache.pixel_size = 0;
    cache.font = nullptr;
    cache.rebuild_needed = false;
    cache.peer_entries = 0;
}

namespace {

// Copies text and replaces the emoji that have a glyph; the others keep their own bytes. The
// output is terminated even when it is cut. Text and buffer must not be the same memory, as the
// first byte of the buffer is cleared before the text is read.
void encode(const char *text, char *buffer, size_t capacity, bool peer) {
    if (!buffer || !capacity) return;
    buffer[0] = 0;
    if (!text) return;
    size_t length = strlen(text), used = 0, at = 0;
    auto put = [&](const char *bytes, size_t n) {
        // A piece goes in whole or not at all, with one byte kept for the terminator. A cut
        // therefore falls between pieces and does not split a cluster, but a plain run that does
        // not fit is dropped entirely.
        if (used + n > capacity - 1) return false;
        memcpy(buffer + used, bytes, n);
        used += n;
        return true;
    };
    while (at < length) {
        size_t start, n;
        bool found = emoji_find_cluster(text, length, at, &start, &n);
        size_t plain_end = found ? start : length;
        if (!put(text + at, plain_end - at)) break;
        at = plain_end;
        if (!found) break;
        uint32_t code = glyph_codepoint(text + start, n, peer);
        char encoded[4];
        bool fits = code ? put(encoded, (size_t)zel_utf8_put(code, encoded)) : put(text + start, n);
        if (!fits) break;
        at = start + n;
    }
    buffer[used] = 0;
}

} // namespace

void emoji_text_encode(const char *text, char *buffer, size_t capacity) {
    encode(text, buffer, capacity, false);
}

// The same conversion, except that sequences new to the cache count against the peers' share; once
// that is used up, new emoji stay as plain bytes.
void emoji_text_encode_peer(const char *text, char *buffer, size_t capacity) {
    encode(text, buffer, capacity, true);
}

// Puts the original sequences back in place of the private code points. It also works for entries
// without a bitmap, since the sequence is kept. The buffer must not be the text itself.
void emoji_text_decode(const char *text, char *buffer, size_t capacity) {
    if (!buffer || !capacity) return;
    buffer[0] = 0;
    if (!text) return;
    size_t length = strlen(text), used = 0;
    for (size_t at = 0; at < length;) {
        uint32_t c;
        size_t n = utf8_decode(text + at, length - at, &c);
        const char *piece = text + at;
        size_t piece_length = n;
        // The upper bound is the present number of entries, so a private code point that was not
        // handed out is copied unchanged and does not index past the list.
        if (c >= EMOJI_FIRST_CODE_POINT && c < EMOJI_FIRST_CODE_POINT + cache.entries.size()) {
            const std::string &sequence = cache.entries[c - EMOJI_FIRST_CODE_POINT].sequence;
            piece = sequence.data();
            piece_length = sequence.size();
        }
        if (used + piece_length > capacity - 1) break;
        memcpy(buffer + used, piece, piece_length);
        used += piece_length;
        at += n;
    }
    buffer[used] = 0;
}

// Keeps an ImGui text field encoded while the user types, and acts on edit events alone. Decoding
// first lets a joiner, skin tone or selector typed after an existing glyph merge with it into one
// cluster before the text is encoded again.
int emoji_input_callback(ImGuiInputTextCallbackData *data) {
    if (!data || data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
    char decoded[1024], encoded[1024];
    emoji_text_decode(data->Buf, decoded, sizeof decoded);
    emoji_text_encode(decoded, encoded, sizeof encoded);
    size_t length = strlen(encoded);
    // Unchanged text is left alone, so the cursor and the selection are not disturbed. Text that
    // would not fit the field with its terminator is not replaced either.
    if (strcmp(encoded, data->Buf) == 0 || (int)length >= data->BufSize) return 0;
    int cursor = data->CursorPos < 0 ? 0 : data->CursorPos;
    if (cursor > data->BufTextLen) cursor = data->BufTextLen;
    if (cursor > 1023) cursor = 1023;
    // The cursor is a byte offset and moves when sequences change length. Converting the text
    // before it by the same steps gives the new offset as a length. This has to happen before
    // DeleteChars, which empties the buffer it copies from.
    char prefix[1024], prefix_decoded[1024], prefix_encoded[1024];
    memcpy(prefix, data->Buf, (size_t)cursor);
    prefix[cursor] = 0;
    emoji_text_decode(prefix, prefix_decoded, sizeof prefix_decoded);
    emoji_text_encode(prefix_decoded, prefix_encoded, sizeof prefix_encoded);
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, encoded);
    int new_cursor = (int)strlen(prefix_encoded);
    // Set after InsertChars so that this position is the one that stays; a selection collapses to
    // the cursor, since its old offsets no longer fit the new text.
    data->CursorPos = data->SelectionStart = data->SelectionEnd = new_cursor;
    return 0;
}
