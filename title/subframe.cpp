/*
 * Redraws one recorded console frame at a whole-number scale, with each class of sprites moved
 * part of the way towards its place in a second snapshot. compose_subframe checks that the two
 * snapshots belong together and measures the movements, then runs the passes in a fixed order:
 * background, holes, sprites with outlines, shadows. They share one static output: the sprite pass
 * fills an owner map and a list of candidate pixels, which the shadow pass reads. The result
 * points into that output or at the snapshot's own picture, so a later composition may overwrite
 * it.
 */
#include "title/subframe.h"

#include <string.h>

namespace {

enum : uint8_t {
    MASK_LEFT_SPRITES = 0x04,
    MASK_BACKGROUND = 0x08,
    MASK_SPRITES = 0x10,
    OWNER_HIDDEN = 255, // nothing drawn, and later sprites stay hidden
    ATTR_BEHIND = 0x20,
    ATTR_FLIP_X = 0x40,
    ATTR_FLIP_Y = 0x80,
};
constexpr uint32_t BLACK = 0xFF000000u;

// The output of the last composition, sized for the 3x picture.
struct SubframeOutput {
    uint32_t picture[SUBFRAME_MAX_PIXELS];
    uint8_t sprite_owner[SUBFRAME_MAX_PIXELS];  // 0 none, class + 1, or OWNER_HIDDEN
    uint8_t outline_owner[SUBFRAME_MAX_PIXELS]; // 0 none, class + 1
    // A pixel is added only when a sprite takes it, which happens once per composition, so the
    // list cannot outgrow the picture.
    uint32_t shadow_candidates[SUBFRAME_MAX_PIXELS];
    uint32_t candidate_count;
};

SubframeOutput output;

// Values out of range fall back to class 0, which keeps the array indexes valid; class 0 never
// moves.
int class_of(uint8_t value) {
    return value < SUBFRAME_CLASSES ? value : 0;
}

// What one composition draws with.
struct Pass {
    const SubframeSnapshot *snap;
    int scale, width, height;
    int index;
    // The whole movement in source pixels. Multiplied by index it is the shift in output pixels:
    // at scale 3, index 1 and dx 6, that is 6 output pixels or 2 source pixels, a third of the
    // way.
    int dx[SUBFRAME_CLASSES], dy[SUBFRAME_CLASSES];
    // The first slot of each class; the lower number wins.
    int priority[SUBFRAME_CLASSES];
    bool outlines; // the backdrop plane is set
    bool shadows;  // a shadow plane and a dark shadow colour
};

// The remainder keeps the sign in C++: for size 256, -3 stays -3 and has to become 253.
int wrap(int value, int size) {
    value %= size;
    return value < 0 ? value + size : value;
}

void background_pass(const Pass &pass) {
    const SubframeSnapshot *s = pass.snap;
    // When both planes are set, the shadow plane is the one drawn.
    const uint32_t *replacement = s->shadow_plane ? s->shadow_plane : s->backdrop_plane;
    for (int y = 0; y < SUBFRAME_HEIGHT; y++) {
        uint32_t *row = output.picture + (size_t)y * pass.scale * pass.width;
        const bool replace = replacement && (s->line_mask[y] & MASK_BACKGROUND);
        for (int x = 0; x < SUBFRAME_WIDTH; x++) {
            const int p = y * SUBFRAME_WIDTH + x;
            uint32_t pixel = s->background[p];
            if (replace) {
                // With a backdrop plane, playfield pixels never take the replacement: those with
                // bit 0x02 keep the recorded pixel, the others turn black.
                if (s->backdrop_plane && s->playfield && s->playfield[p]) {
                    if (!(s->playfield[p] & 0x02)) pixel = BLACK;
                } else if (!s->bg_opaque[p] && !(s->keep_mask && s->keep_mask[p])) {
                    pixel = replacement[p];
                }
            }
            for (int a = 0; a < pass.scale; a++) row[x * pass.scale + a] = pixel;
        }
        // Only the first output row of each source line is worked out; the rest are copies of it.
        for (int b = 1; b < pass.scale; b++)
            memcpy(row + (size_t)b * pass.width, row, (size_t)pass.width * sizeof(uint32_t));
    }
}

// Holes a character encloses move with it and show the true background.
void holes_pass(const Pass &pass) {
    const SubframeSnapshot *s = pass.snap;
    // With neither plane the background pass has left the recorded background in place, so there
    // is nothing to uncover.
    if ((!s->backdrop_plane && !s->shadow_plane) || !s->hole_map) return;
    for (int y = 0; y < SUBFRAME_HEIGHT; y++) {
        for (int x = 0; x < SUBFRAME_WIDTH; x++) {
            const int c = class_of(s->hole_map[y * SUBFRAME_WIDTH + x]);
            if (c == 0) continue;
            for (int b = 0; b < pass.scale; b++) {
                // Movement up or down is clipped at the picture's edge, while sideways movement
                // wraps round below.
                const int oy = y * pass.scale + b + pass.index * pass.dy[c];
                if (oy < 0 || oy >= pass.height) continue;
                const int ty = oy / pass.scale;
                const uint8_t mask = s->line_mask[ty];
                if (!(mask & MASK_BACKGROUND)) continue;
                for (int a = 0; a < pass.scale; a++) {
                    const int ox = wrap(x * pass.scale + a + pass.index * pass.dx[c], pass.width);
                    const int tx = ox / pass.scale;
                    const int target = ty * SUBFRAME_WIDTH + tx;
                    if (tx < 8 && !(mask & MASK_LEFT_SPRITES)) continue;
                    if (s->playfield && s->playfield[target]) continue;
                    // Read at the target, not at the hole's old place: a moved hole shows what
                    // lies behind its new position.
                    output.picture[(size_t)oy * pass.width + ox] = s->background[target];
                }
            }
        }
    }
}

// The sprite rows each OAM entry shows: at most eight entries per line, in
// OAM order, as the console evaluates them.
void sprite_row_masks(const SubframeSnapshot *s, uint16_t rows[64]) {
    // Bit k of rows[i] says that row k of entry i is shown. This is settled on the recorded lines,
    // before any movement, so a row lost to the limit of eight stays lost in every subframe.
    memset(rows, 0, 64 * sizeof(uint16_t));
    for (int line = 0; line < SUBFRAME_HEIGHT; line++) {
        const int height = s->line_sprite16[line] ? 16 : 8;
        int covering = 0;
        for (int i = 0; i < 64 && covering < 8; i++) {
            const int top = s->oam[i * 4] + 1;
            if (line < top || line >= top + height) continue;
            rows[i] |= (uint16_t)(1u << (line - top));
            covering++;
        }
    }
}

// The black ring round one drawn output pixel of class c.
void draw_outline_ring(const Pass &pass, int ox, int oy, int c) {
    const SubframeSnapshot *s = pass.snap;
    // One source pixel to each side, which at scale 3 makes a square of 7 by 7 output pixels. The
    // sprite's own pixels in it are left out by the owner test below.
    const int reach = pass.scale;
    for (int ry = oy - reach; ry <= oy + reach; ry++) {
        if (ry < 0 || ry >= pass.height) continue;
        const int cy = ry / pass.scale;
        const uint8_t mask = s->line_mask[cy];
        if ((mask & (MASK_BACKGROUND | MASK_SPRITES)) != (MASK_BACKGROUND | MASK_SPRITES)) continue;
        const int left = (mask & MASK_LEFT_SPRITES) ? 0 : 8 * pass.scale;
        for (int rx = ox - reach; rx <= ox + reach; rx++) {
            if (rx < left || rx >= pass.width) continue;
            const int cp = cy * SUBFRAME_WIDTH + rx / pass.scale;
            if (s->playfield && s->playfield[cp]) continue;
            const size_t r = (size_t)ry * pass.width + rx;
            const int outline = output.outline_owner[r];
            // A ring already there stays unless class c has the lower priority number; the same
            // rule decides below whether the ring may cover another class's sprite.
            if (outline && (outline == c + 1 || pass.priority[outline - 1] <= pass.priority[c]))
                continue;
            const int sprite = output.sprite_owner[r];
            const bool has_sprite = sprite != 0 && sprite != OWNER_HIDDEN;
            if (has_sprite && (sprite == c + 1 || pass.priority[sprite - 1] <= pass.priority[c]))
                continue;
            // Over a lower-ranking sprite the ring is drawn whatever the background is. Elsewhere
            // an opaque background pixel stops it, unless outline_over lets it through.
            if (!has_sprite && s->bg_opaque[cp] && !(s->outline_over && s->outline_over[cp]))
                continue;
            output.outline_owner[r] = (uint8_t)(c + 1);
            output.picture[r] = BLACK;
        }
    }
}

// One source pixel of a sprite as a scale x scale block.
void draw_sprite_pixel(const Pass &pass, int ox0, int oy0, int c, uint8_t attr, uint32_t colour) {
    const SubframeSnapshot *s = pass.snap;
    for (int b = 0; b < pass.scale; b++) {
        const int oy = oy0 + b;
        if (oy < 0 || oy >= pass.height) continue;
        const int cy = oy / pass.scale;
        const uint8_t mask = s->line_mask[cy];
        for (int a = 0; a < pass.scale; a++) {
            // Needs no lower bound, because sprite_pass wraps the sprite's left edge to 0 or more.
            const int ox = ox0 + a;
            if (ox >= pass.width) continue; // clipped at the right edge, not wrapped
            const int cx = ox / pass.scale;
            if (cx < 8 && !(mask & MASK_LEFT_SPRITES)) continue;
            const size_t o = (size_t)oy * pass.width + ox;
            // Entries come in OAM order, so the first one to claim a pixel keeps it, even if it
            // only marked it hidden.
            if (output.sprite_owner[o]) continue;
            const int cp = cy * SUBFRAME_WIDTH + cx;
            if ((pass.outlines && s->playfield && s->playfield[cp] && (mask & MASK_BACKGROUND)) ||
                ((attr & ATTR_BEHIND) && s->bg_opaque[cp])) {
                // The pixel is claimed though nothing is drawn. If slot 3 lies behind an opaque
                // background pixel, slot 9 cannot show there either, even with its own behind bit
                // clear.
                output.sprite_owner[o] = OWNER_HIDDEN;
                continue;
            }
            output.sprite_owner[o] = (uint8_t)(c + 1);
            uint32_t pixel = colour;
            if (pass.outlines) {
                const int outline = output.outline_owner[o];
                // A better-ranking class may have drawn its ring here earlier. With class A in
                // slot 0 and class B in slot 10, a B pixel that meets A's ring belongs to B but
                // stays black.
                if (outline && outline != c + 1 && pass.priority[outline - 1] < pass.priority[c])
                    pixel = BLACK;
            }
            output.picture[o] = pixel;
            // Class 0 casts no shadow, but its pixels are owned like the others, so no shadow
            // falls on them.
            if (pass.shadows && c != 0) output.shadow_candidates[output.candidate_count++] = (uint32_t)o;
            if (pass.outlines) draw_outline_ring(pass, ox, oy, c);
        }
    }
}

void sprite_pass(const Pass &pass) {
    const SubframeSnapshot *s = pass.snap;
    const size_t pixels = (size_t)pass.width * pass.height;
    memset(output.sprite_owner, 0, pixels);
    // This map is read only when outlines are on, so old values may stay in it otherwise.
    if (pass.outlines) memset(output.outline_owner, 0, pixels);
    output.candidate_count = 0;
    uint16_t rows[64];
    sprite_row_masks(s, rows);
    for (int i = 0; i < 64; i++) {
        const uint8_t y = s->oam[i * 4], tile = s->oam[i * 4 + 1], attr = s->oam[i * 4 + 2];
        const uint8_t x = s->oam[i * 4 + 3];
        if (y >= SUBFRAME_HIDDEN_Y) continue;
        const int c = class_of(s->slot_class[i]);
        // Only the left edge wraps; what then runs past the right edge is clipped pixel by pixel.
        const int x0 = wrap(pass.scale * x + pass.index * pass.dx[c], pass.width);
        const int top = pass.scale * (y + 1) + pass.index * pass.dy[c];
        for (int k = 0; k < 16; k++) {
            if (!(rows[i] >> k & 1)) continue;
            // Whether a row shows, and which tile data it uses, follows its recorded line; only
            // its place in the picture follows the movement.
            const int line = y + 1 + k;
            if (line >= SUBFRAME_HEIGHT || !(s->line_mask[line] & MASK_SPRITES)) continue;
            const bool tall = s->line_sprite16[line];
            if (!tall && k >= 8) continue;
            // Flipped, the rows are read from the far end: k 2 becomes 13 in a tall sprite and 5
            // in a short one.
            const int row = (attr & ATTR_FLIP_Y) ? (tall ? 15 - k : 7 - k) : k;
            const int address =
                subframe_sprite_row_address(tile, row, tall, s->line_sprite_table[line]);
            // A tile row is two bit planes eight bytes apart. Together they give a value from 0 to
            // 3, and 0 is transparent.
            const uint8_t low = s->chr[address & 0x1FFF], high = s->chr[(address + 8) & 0x1FFF];
            for (int l = 0; l < 8; l++) {
                const int bit = (attr & ATTR_FLIP_X) ? l : 7 - l;
                const int value = (high >> bit & 1) << 1 | (low >> bit & 1);
                if (!value) continue;
                // The recolour table has three entries for each class from 1 on: class 2 with
                // value 3 reads entry 5. Otherwise the sprite palettes start at 16, so palette 1
                // with value 2 reads entry 22.
                const uint32_t colour = subframe_class_recoloured(s->recolour_mask, c)
                                            ? s->recolour[(c - 1) * 3 + value - 1]
                                            : s->palette[16 + (attr & 3) * 4 + value];
                draw_sprite_pixel(pass, x0 + l * pass.scale, top + k * pass.scale, c, attr,
                                  colour);
            }
        }
    }
}

void shadow_try(const Pass &pass, int x, int y, uint32_t colour) {
    const SubframeSnapshot *s = pass.snap;
    if (x >= pass.width || y >= pass.height) return;
    const size_t o = (size_t)y * pass.width + x;
    // A shadow is written only if its 32-bit value is below the pixel's. Where several fall on one
    // pixel the smallest stays, whatever order the candidates come in.
    if (output.sprite_owner[o] || !(colour < output.picture[o])) return;
    const int cy = y / pass.scale, cp = cy * SUBFRAME_WIDTH + x / pass.scale;
    if (!(s->line_mask[cy] & MASK_BACKGROUND) || s->bg_opaque[cp]) return;
    if ((s->keep_mask && s->keep_mask[cp]) || (s->playfield && s->playfield[cp])) return;
    output.picture[o] = colour;
}

void shadow_pass(const Pass &pass) {
    const uint32_t dark = pass.snap->shadow_colours[0], light = pass.snap->shadow_colours[1];
    const int s = pass.scale;
    for (uint32_t i = 0; i < output.candidate_count; i++) {
        const int x = (int)(output.shadow_candidates[i] % (uint32_t)pass.width);
        const int y = (int)(output.shadow_candidates[i] / (uint32_t)pass.width);
        // At scale 3 the dark block lands 6 right and 9 down, the light ones one source pixel
        // further right or down. If the dark one falls outside, all three are skipped; the light
        // ones are checked again in shadow_try.
        if (x + 2 * s >= pass.width || y + 3 * s >= pass.height) continue;
        shadow_try(pass, x + 2 * s, y + 3 * s, dark);
        shadow_try(pass, x + 3 * s, y + 3 * s, light);
        shadow_try(pass, x + 2 * s, y + 4 * s, light);
    }
}

} // namespace

void subframe_class_priorities(const uint8_t slot_classes[64], int priority[SUBFRAME_CLASSES]) {
    for (int c = 0; c < SUBFRAME_CLASSES; c++) priority[c] = 64;
    // Runs downwards so that the lowest slot is written last: a class in slots 5 and 9 ends with
    // 5. A class without slots keeps 64, behind all others.
    for (int slot = 63; slot >= 0; slot--) priority[class_of(slot_classes[slot])] = slot;
}

// The anchor of a class is its first visible slot, and movement is measured between anchors. oam
// and slot_class must be filled before this, and it must run on both snapshots before they are
// matched.
void subframe_set_anchors(SubframeSnapshot *snapshot) {
    memset(snapshot->class_known, 0, sizeof snapshot->class_known);
    memset(snapshot->class_x, 0, sizeof snapshot->class_x);
    memset(snapshot->class_y, 0, sizeof snapshot->class_y);
    for (int slot = 0; slot < 64; slot++) {
        const int c = class_of(snapshot->slot_class[slot]);
        const uint8_t y = snapshot->oam[slot * 4];
        if (c == 0 || y >= SUBFRAME_HIDDEN_Y || snapshot->class_known[c]) continue;
        snapshot->class_known[c] = 1;
        snapshot->class_x[c] = snapshot->oam[slot * 4 + 3];
        snapshot->class_y[c] = y;
    }
}

// Fails as soon as one class cannot be followed from one snapshot to the other, and dx and dy may
// then be partly filled. Class 0 is not compared and keeps a movement of 0.
bool subframe_match_classes(const SubframeSnapshot *current, const SubframeSnapshot *look_ahead,
                            int dx[SUBFRAME_CLASSES], int dy[SUBFRAME_CLASSES]) {
    bool present[2][SUBFRAME_CLASSES] = {};
    const SubframeSnapshot *sides[2] = {current, look_ahead};
    for (int side = 0; side < 2; side++)
        for (int slot = 0; slot < 64; slot++)
            if (sides[side]->oam[slot * 4] < SUBFRAME_HIDDEN_Y)
                present[side][class_of(sides[side]->slot_class[slot])] = true;
    for (int c = 0; c < SUBFRAME_CLASSES; c++) dx[c] = dy[c] = 0;
    for (int c = 1; c < SUBFRAME_CLASSES; c++) {
        // A class seen on one side only has no second position to move to or from.
        if (present[0][c] != present[1][c]) return false;
        if (!present[0][c]) continue;
        if (!current->class_known[c] || !look_ahead->class_known[c]) return false;
        // Takes the shorter way round the 256 positions: 250 to 4 is 10, while 4 to 250 gives 246
        // and becomes -10. The vertical difference is not wrapped.
        int move_x = (look_ahead->class_x[c] - current->class_x[c]) & 255;
        if (move_x > 128) move_x -= 256;
        const int move_y = look_ahead->class_y[c] - current->class_y[c];
        if (move_x > SUBFRAME_MAX_MOVE || move_x < -SUBFRAME_MAX_MOVE ||
            move_y > SUBFRAME_MAX_MOVE || move_y < -SUBFRAME_MAX_MOVE)
            return false;
        dx[c] = move_x;
        dy[c] = move_y;
    }
    return true;
}

const uint32_t *compose_subframe(const SubframeSnapshot *current,
                                 const SubframeSnapshot *look_ahead, unsigned index,
                                 unsigned count, int *width, int *height) {
    // Zeroed first, so every refusal below leaves an empty size beside the null.
    if (width) *width = 0;
    if (height) *height = 0;
    if (!current || !look_ahead || !width || !height) return nullptr;
    if (!current->valid || !look_ahead->valid || current->pairing_key != look_ahead->pairing_key)
        return nullptr;
    // count is also the scale, so a larger one would not fit the output arrays. An index equal to
    // count is allowed and shows the full movement.
    if (count == 0 || index > count || count > SUBFRAME_MAX_SCALE) return nullptr;
    Pass pass = {};
    if (!subframe_match_classes(current, look_ahead, pass.dx, pass.dy)) return nullptr;
    pass.snap = current;
    // Index 0 has no movement to divide and a count of 1 has no steps in between, so neither needs
    // enlarging.
    pass.scale = index == 0 || count == 1 ? 1 : (int)count;
    pass.width = SUBFRAME_WIDTH * pass.scale;
    pass.height = SUBFRAME_HEIGHT * pass.scale;
    pass.index = (int)index;
    pass.outlines = current->backdrop_plane != nullptr;
    pass.shadows = current->shadow_plane && current->shadow_colours[0] != 0;
    *width = pass.width;
    *height = pass.height;
    // Nothing moves and nothing is replaced or recoloured, so the recorded picture is already the
    // result.
    if (pass.scale == 1 && index == 0 && current->picture_verified && !current->recolour_mask &&
        !current->backdrop_plane && !current->shadow_plane)
        return current->picture;
    subframe_class_priorities(current->slot_class, pass.priority);
    background_pass(pass);
    holes_pass(pass);
    sprite_pass(pass);
    // Comes last, because a shadow may not fall on any sprite and the owner map is complete only
    // now.
    if (pass.shadows) shadow_pass(pass);
    return output.picture;
}
