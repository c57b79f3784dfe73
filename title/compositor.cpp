// The compositor's state, its settings, the per-frame snapshot with its
// self-check, and the composition of the picture the window shows.
#include "title/compositor.h"

#include <string.h>

#include "console/machine.h"
#include "console/ppu.h"
#include "host/presentation_layers.h"
#include "title/compositor_internal.h"
#include "title/hero_colors.h"

namespace {

constexpr uint32_t BLACK = 0xFF000000u;

// Settings last until a setter or compose_reset changes them; the rest follows the running game.
// compose_snapshot gathers a frame's data, and compose_frame may then draw from it several times
// with different sub-frame indexes.
struct Compositor {
    bool interpolation = true;
    bool outlines = false;
    bool shadows = false;
    uint32_t intensity = 0;
    ObjectSnapshot previous, current; // the object snapshots of the last two frames
    // While false, compose_frame draws index 0 for every sub-frame, since nothing lies between the
    // two positions.
    bool motion;                      // a paired object moved between them
    int width_scale = 1;
    int subframe_index = 0;
    unsigned subframe_count = 1;
    uint64_t snapshot_serial;  // the picture serial of the last snapshot, 0 none
    // Zero marks the masks as out of date: compose_frame only compares it with a nonzero snapshot
    // serial.
    uint64_t composed_serial;  // the serial the masks were built for
    bool shadow_cache_valid;
    uint32_t sprite_shadow[2]; // dark, soft
    CompositorStats stats;
};

Compositor state;
// The pair for the sub-frames: the frame just shown and what the game has
// prepared for the next one.
SubframeSnapshot pair_current, pair_look_ahead;

// Only the flags are dropped; the buffers keep their old contents, so readers must check valid
// first.
void clear_pair(void) {
    pair_current.valid = 0;
    pair_look_ahead.valid = 0;
}

// Switches the background layer when neither interpolation nor the other
// picture feature keeps it on; done only once a game runs.
void follow_layer_need(bool value, bool other) {
    // With interpolation on, the layer is needed anyway. With no snapshot yet, the setters only
    // record their value.
    if (state.interpolation || state.snapshot_serial == 0) return;
    background_layer_enable(value || other);
}

// Here a is the earlier snapshot and b the newer. They pair when the sprite page a prepared is
// what OAM now holds, and both list the same objects under the same state key.
bool objects_pair(const ObjectSnapshot &a, const ObjectSnapshot &b) {
    if (!a.valid || !b.valid || a.state_key != b.state_key) return false;
    const uint8_t *oam = hw_oam();
    for (int i = 0; i < 256; i++) {
        // Byte 2 of a sprite is its attributes, whose bits 2 to 4 the PPU does not store. A page
        // byte of 0x1F and an OAM byte of 0x03 differ by 0x1C, which the mask 0xE3 removes.
        const uint8_t mask = (i & 3) == 2 ? 0xE3 : 0xFF;
        if ((oam[i] ^ a.sprite_page[i]) & mask) return false;
    }
    // Numbering starts at 1 because owner 0 means that a slot belongs to no object.
    for (int n = 1; n <= COMPOSE_OBJECTS; n++)
        if (a.present[n] != b.present[n] || a.key[n] != b.key[n]) return false;
    return true;
}

// The current side: everything the frame just shown was drawn with.
void fill_current_side(SubframeSnapshot *s) {
    // The background plane is not filled here: compose_snapshot has already read it into the same
    // snapshot.
    memcpy(s->picture, hw_frame_rgb(), sizeof s->picture);
    memcpy(s->bg_opaque, ppu_bg_opaque_plane(), sizeof s->bg_opaque);
    memcpy(s->oam, hw_oam(), sizeof s->oam);
    for (int a = 0; a < 8192; a++) s->chr[a] = present_chr_byte((uint16_t)a);
    for (int i = 0; i < 32; i++) s->palette[i] = present_palette_argb(i);
    for (int y = 0; y < SUBFRAME_HEIGHT; y++) {
        s->line_mask[y] = present_line_mask(y);
        s->line_sprite_table[y] = present_line_sprite_table(y);
        s->line_sprite16[y] = (uint8_t)present_line_sprite16(y);
    }
    for (int slot = 0; slot < 64; slot++) s->slot_class[slot] = (uint8_t)sprite_class_get(slot);
    subframe_set_anchors(s);
    // Both sides take the key from the current object snapshot, so their pairing keys agree.
    s->pairing_key = state.current.state_key;
    // Recolouring and overlays start neutral, because the self-check compares a redraw with the
    // console's unaltered picture. compose_frame sets them afterwards.
    s->picture_verified = 0;
    s->recolour_mask = 0;
    s->backdrop_plane = s->shadow_plane = nullptr;
    s->shadow_colours[0] = s->shadow_colours[1] = 0;
    s->keep_mask = s->outline_over = s->playfield = s->hole_map = nullptr;
    s->valid = 1;
}

// The look-ahead side: the sprite page prepared for the next frame, with the
// objects' slots as classes.
void fill_look_ahead_side(SubframeSnapshot *s) {
    // Only sprites, classes, anchors and key are filled; picture, tiles and palette belong to the
    // current side.
    memcpy(s->oam, state.current.sprite_page, sizeof s->oam);
    memcpy(s->slot_class, state.current.slot_owner, sizeof s->slot_class);
    subframe_set_anchors(s);
    s->pairing_key = state.current.state_key;
    s->valid = 1;
}

// Whether some sprite on screen belongs to an object whose motion bytes
// changed between the two object snapshots.
bool objects_moved(void) {
    const uint8_t *oam = hw_oam();
    for (int slot = 0; slot < 64; slot++) {
        const int n = state.current.slot_owner[slot];
        // A slot without an owner, or one parked at or below the hidden line, cannot make motion
        // count.
        if (!n || oam[slot * 4] >= SUBFRAME_HIDDEN_Y) continue;
        if (state.previous.byte9[n] != state.current.byte9[n] ||
            state.previous.byte8[n] != state.current.byte8[n])
            return true;
    }
    return false;
}

// Whether outlines and shadows have a playfield to work on now.
bool background_plane_used(void) {
    // The tests run in order: a nonzero RAM_RUNNING rules the playfield out whatever the mode, and
    // modes not listed need objects present and no figures.
    if (compose_ram(RAM_RUNNING) != 0) return false;
    const uint8_t mode = compose_ram(RAM_MODE);
    if (mode == 2 || mode == 3 || mode == 8 || mode == 11) return true;
    if (mode == 6 && compose_ram(RAM_FIGURE_MODE) == 0) return true;
    return compose_objects_count() && !compose_figures_count();
}

// The masks of a new picture: the playfield's, the class ring and holes,
// and the shadow backdrop when the solid structure changed.
void rebuild_masks(void) {
    // The playfield masks come first because the class masks take p.text as their playfield input.
    // p.group receives the holes.
    ComposePlanes &p = compose_planes;
    const bool painted_shadow = state.shadows && state.intensity > 0;
    build_playfield_masks(painted_shadow);
    uint8_t classes[64];
    for (int slot = 0; slot < 64; slot++) classes[slot] = (uint8_t)sprite_class_get(slot);
    build_class_masks(sprite_class_table(), classes, p.text, p.group, p.ring);
    // The backdrop is repainted only when its source differs from the cached copy or the cache was
    // dropped, so a new picture with the same solid structure costs just a comparison.
    if (painted_shadow && (!state.shadow_cache_valid ||
                           memcmp(p.shadow_source, p.shadow_cached, sizeof p.shadow_cached) != 0)) {
        memcpy(p.shadow_cached, p.shadow_source, sizeof p.shadow_cached);
        paint_shadow_backdrop(state.intensity);
        state.shadow_cache_valid = true;
    }
    state.composed_serial = state.snapshot_serial;
}

// The picture without the sub-frame re-draw: the heroes recoloured through
// the class map, the backdrop and shadows round the playfield.
const uint32_t *plain_composition(uint32_t hero_mask, const uint32_t hero[HERO_COLOURS],
                                  const uint32_t *outline_plane, const uint32_t *shadow_plane) {
    // Null tells compose_frame that the console's picture needs no change.
    if (!hero_mask && !outline_plane && !shadow_plane) return nullptr;
    ComposePlanes &p = compose_planes;
    const uint32_t *frame = hw_frame_rgb();
    const uint32_t *source = frame;
    const uint8_t *classes = sprite_class_table();
    if (hero_mask && classes) {
        bool changed = false;
        memcpy(p.recoloured, frame, sizeof p.recoloured);
        for (int i = 0; i < SUBFRAME_PIXELS; i++) {
            const int c = classes[i] >> 2, colour = classes[i] & 3;
            if (subframe_class_recoloured(hero_mask, c) && colour) {
                // Three colours per class, counted from class 1: class 1 colour 1 is entry 0,
                // class 2 colour 3 is (2 - 1) * 3 + 3 - 1 = 5. Colour 0 is skipped above, as it
                // would land one entry too low.
                p.recoloured[i] = hero[(c - 1) * 3 + colour - 1];
                changed = true;
            }
        }
        // If no pixel was recoloured, the copy is ignored and the frame itself stays the source.
        if (changed) source = p.recoloured;
    }
    // Without a plane, or without the class map that the per-pixel rules need, only the
    // recolouring can apply.
    if ((!outline_plane && !shadow_plane) || !classes) {
        memcpy(p.output, source, sizeof p.output);
        return p.output;
    }
    const uint8_t *opaque = ppu_bg_opaque_plane();
    // With both features on, the shadow plane supplies the backdrop; the outline plane then only
    // switches on the text and ring rules.
    const uint32_t *replacement = shadow_plane ? shadow_plane : outline_plane;
    const uint32_t dark = state.sprite_shadow[0], soft = state.sprite_shadow[1];
    // A valid pair already holds this frame's background. Otherwise the layer is read at most
    // once, when the first text pixel under a sprite needs it, and a failed read falls back to the
    // source pixel.
    bool layer_read = pair_current.valid != 0;
    bool layer_ok = layer_read;
    for (int y = 0; y < SUBFRAME_HEIGHT; y++) {
        const uint8_t mask = present_line_mask(y);
        const int row = y * SUBFRAME_WIDTH;
        // Bit 0x08 of the PPU mask shows the background; a line drawn without it is copied
        // unchanged.
        if (!(mask & 0x08)) {
            memcpy(p.output + row, source + row, SUBFRAME_WIDTH * sizeof(uint32_t));
            continue;
        }
        // First column where a ring may show, following the PPU's sprite bits: a mask of 0x18
        // gives 8, 0x1C gives 0, and sprites switched off give the full width, so no ring at all.
        const int sprite_clip = !(mask & 0x10) ? SUBFRAME_WIDTH : (mask & 0x04) ? 0 : 8;
        for (int x = 0; x < SUBFRAME_WIDTH; x++) {
            const int i = row + x;
            const uint8_t text = p.text[i];
            const bool sprite = classes[i] != 0;
            uint32_t &out = p.output[i];
            if (outline_plane) {
                // A text cell without TEXT_PIXEL is painted black, and this comes before the
                // sprite rules, so it covers sprites too.
                if (text && !(text & TEXT_PIXEL)) {
                    out = BLACK;
                    continue;
                }
                if (text & TEXT_PIXEL) {
                    if (sprite && !layer_read) {
                        layer_ok = background_layer_read_argb(pair_current.background);
                        layer_read = true;
                    }
                    // Under a sprite the text pixel comes from the background layer, which puts
                    // the text in front of the sprite.
                    out = sprite && layer_ok ? pair_current.background[i] : source[i];
                    continue;
                }
                if (p.ring[i] && x >= sprite_clip) {
                    // An opaque background pixel keeps its colour unless a sprite lies on it or
                    // the covered mask allows the ring over it.
                    out = (!opaque[i] || sprite || p.covered[i]) ? BLACK : source[i];
                    continue;
                }
            } else if (text) {
                out = source[i];
                continue;
            }
            // Everything the game drew stays, as do kept cells and the holes inside sprites; only
            // open backdrop goes on to be replaced.
            if (opaque[i] || sprite || p.keep[i] || p.group[i]) {
                out = source[i];
                continue;
            }
            uint32_t pixel = replacement[i];
            // A zero dark colour means no sprite shadows. The column and row limits keep the
            // look-up, 2 left and 3 up, inside the map.
            if (dark && x >= 2 && y >= 3) {
                // Values above 3 belong to class 1 or higher, so sprites of class 0 cast no
                // shadow. The colour comparison lets a shadow darken the backdrop but never
                // lighten it.
                if (classes[i - 3 * SUBFRAME_WIDTH - 2] > 3 && dark < pixel) {
                    pixel = dark;
                } else if (((x > 2 && classes[i - 3 * SUBFRAME_WIDTH - 3] > 3) ||
                            (y > 3 && classes[i - 4 * SUBFRAME_WIDTH - 2] > 3)) &&
                           soft < pixel) {
                    // The soft edge reaches one pixel further right or down than the dark part,
                    // and needs its own bounds for that.
                    pixel = soft;
                }
            }
            out = pixel;
        }
    }
    return p.output;
}

} // namespace

// Returns the running state to its start and turns interpolation on, but keeps the outline and
// shadow settings and a background colour already chosen.
void compose_reset(void) {
    memset(&state.previous, 0, sizeof state.previous);
    memset(&state.current, 0, sizeof state.current);
    memset(&pair_current, 0, sizeof pair_current);
    memset(&pair_look_ahead, 0, sizeof pair_look_ahead);
    playfield_tile_caches_clear();
    state.stats = CompositorStats{};
    state.width_scale = 1;
    state.subframe_index = 0;
    state.subframe_count = 1;
    state.motion = false;
    state.interpolation = true;
    background_layer_enable(true);
    sprite_class_set_callback(compose_classify_slot, nullptr);
    state.snapshot_serial = 0;
    state.composed_serial = 0;
    state.shadow_cache_valid = false;
    // A stored colour always has its alpha byte set, so 0 can only mean that none was chosen yet.
    if (compose_planes.background[0] == 0) compose_set_background(COMPOSE_DEFAULT_BACKGROUND);
}

// Pairs the shown frame with the prepared one and proves the pair by redrawing it. Needs the
// frame's OAM, picture and class data still in place, so it must run before the console draws the
// next frame.
void compose_snapshot(void) {
    state.stats.snapshots += 1;
    // The serial moves by one from one frame to the next; more means a state
    // was loaded in between (or the game started), and nothing pairs across.
    const uint64_t serial = present_picture_serial();
    // After serial 41, serial 42 may pair; 50 may not.
    if (serial != state.snapshot_serial + 1) state.previous.valid = 0;
    state.snapshot_serial = serial;
    // The hero shapes are captured before the early return, so they do not depend on
    // interpolation.
    hero_shape_capture(0);
    hero_shape_capture(1);
    if (!state.interpolation) return;
    clear_pair();
    state.motion = false;
    object_snapshot_fill(&state.current);
    // The layer is read only once the objects pair, and a failed read leaves the pair invalid.
    if (objects_pair(state.previous, state.current) &&
        background_layer_read_argb(pair_current.background)) {
        fill_current_side(&pair_current);
        fill_look_ahead_side(&pair_look_ahead);
        // The redraw must give the console's picture exactly, or the pair is
        // not trusted.
        int width = 0, height = 0;
        // Index 0 of 1 asks for the shown frame itself, with no movement towards the look-ahead
        // side.
        const uint32_t *check = compose_subframe(&pair_current, &pair_look_ahead, 0, 1, &width, &height);
        if (check && width == SUBFRAME_WIDTH && height == SUBFRAME_HEIGHT &&
            memcmp(check, pair_current.picture, sizeof pair_current.picture) == 0) {
            state.stats.pairs_verified += 1;
            pair_current.picture_verified = 1;
            state.motion = objects_moved();
        } else {
            clear_pair();
            // A redraw that returned nothing also drops the pair but is not counted; the counter
            // is for pictures that came out different.
            if (check) state.stats.failed_checks += 1;
        }
    }
    // Kept even after a failed check, so the next frame still has something to pair with.
    state.previous = state.current;
}

// Tries the sub-frame redraw where it applies, then the plain composition. A null result with both
// sizes 0 means there is nothing to show in place of the console's picture.
const uint32_t *compose_frame(void *, int *width, int *height) {
    if (width) *width = 0;
    if (height) *height = 0;
    state.width_scale = 1;
    uint32_t hero[HERO_COLOURS];
    const uint32_t hero_mask = hero_colors_get(hero) ? 3u : 0u;
    const uint32_t *outline_plane = nullptr, *shadow_plane = nullptr;
    state.sprite_shadow[0] = state.sprite_shadow[1] = 0;
    bool playfield = false;
    // The masks and class map must describe the picture being presented; with any other serial,
    // outlines and shadows stay off for this call.
    if ((state.outlines || state.shadows) && state.snapshot_serial != 0 &&
        state.snapshot_serial == present_picture_serial() && background_plane_used()) {
        ComposePlanes &p = compose_planes;
        playfield = true;
        if (state.outlines) outline_plane = p.background;
        // Built on first use, so further sub-frames of the same picture reuse them.
        if (state.snapshot_serial != state.composed_serial) rebuild_masks();
        if (state.shadows) {
            // Shadows at intensity 0 still replace the backdrop, but with the flat background
            // colour and no sprite shadows.
            shadow_plane = state.intensity > 0 ? p.shadow_backdrop : p.background;
            if (state.intensity > 0) {
                const int h = (int)state.intensity;
                // At intensity 60 the factors are 256 - 119 = 137 and 256 - 64 = 192; at 100 they
                // are 58 and 150. The setter's limit of 100 keeps both above zero.
                state.sprite_shadow[0] = compose_scale_colour(p.background[0], 256 - (h * 119) / 60);
                state.sprite_shadow[1] = compose_scale_colour(p.background[0], 256 - (h * 64) / 60);
            }
        }
    }
    // What the sub-frames draw with.
    SubframeSnapshot &s = pair_current;
    // Set on each call, after the self-check has passed, so changed settings reach the sub-frames
    // without a new snapshot. The planes are borrowed pointers into the shared masks, not copies.
    s.recolour_mask = hero_mask;
    memcpy(s.recolour, hero, sizeof s.recolour);
    s.backdrop_plane = outline_plane;
    s.shadow_plane = shadow_plane;
    s.shadow_colours[0] = state.sprite_shadow[0];
    s.shadow_colours[1] = state.sprite_shadow[1];
    s.keep_mask = playfield ? compose_planes.keep : nullptr;
    s.outline_over = playfield ? compose_planes.covered : nullptr;
    s.playfield = playfield ? compose_planes.text : nullptr;
    s.hole_map = playfield ? compose_planes.group : nullptr;

    const unsigned count = state.subframe_count;
    // A single sub-frame goes this way only for recoloured heroes; outlines or shadows alone are
    // left to the plain composition.
    if (state.interpolation && (count == 2 || count == 3 || (count == 1 && hero_mask))) {
        const unsigned index = state.motion ? (unsigned)state.subframe_index : 0;
        int w = 0, h = 0;
        const uint32_t *picture = compose_subframe(&pair_current, &pair_look_ahead, index, count, &w, &h);
        if (picture) {
            state.width_scale = w / SUBFRAME_WIDTH;
            if (index != 0) state.stats.subframes_interpolated += 1;
            if (width) *width = w;
            if (height) *height = h;
            return picture;
        }
        // The redraw gave nothing, for instance because no pair is valid; the plain composition
        // below takes over at normal width.
        state.stats.fallbacks += 1;
    }
    const uint32_t *picture = plain_composition(hero_mask, hero, outline_plane, shadow_plane);
    if (picture) {
        if (width) *width = SUBFRAME_WIDTH;
        if (height) *height = SUBFRAME_HEIGHT;
    }
    return picture;
}

// Describes the latest compose_frame call: a picture three times SUBFRAME_WIDTH wide gives 3, a
// plain or missing one gives 1.
int compose_frame_scale(void) {
    return state.width_scale;
}

// Only stores the values; they take effect at the next compose_frame call.
void compose_set_subframe(void *, int index, unsigned count) {
    state.subframe_index = index;
    state.subframe_count = count;
}

void compose_set_background(uint32_t rgb) {
    // The top byte of the argument is ignored and replaced by full alpha.
    const uint32_t argb = 0xFF000000u | (rgb & 0xFFFFFF);
    ComposePlanes &p = compose_planes;
    if (argb == p.background[0]) return;
    for (int i = 0; i < SUBFRAME_PIXELS; i++) p.background[i] = argb;
    // The painted backdrop and the masks go with the old colour, so both are marked for
    // rebuilding.
    state.shadow_cache_valid = false;
    state.composed_serial = 0;
}

void compose_set_interpolation(bool on) {
    if (on == state.interpolation) return;
    state.interpolation = on;
    // Forgetting the earlier snapshot means that, once switched on again, two fresh snapshots are
    // needed before a pair can form.
    state.previous.valid = 0;
    clear_pair();
    // Outlines and shadows also use the background layer, so it is left alone while either is on.
    if (!state.outlines && !state.shadows) background_layer_enable(on);
}

void compose_set_outlines(bool on) {
    if (on == state.outlines) return;
    state.outlines = on;
    follow_layer_need(on, state.shadows);
}

void compose_set_shadows(bool on, uint32_t intensity) {
    // Limited before the comparison, so asking for 150 when 100 is already set changes nothing.
    if (intensity > 100) intensity = 100;
    if (on == state.shadows && intensity == state.intensity) return;
    state.shadows = on;
    state.intensity = intensity;
    // The backdrop is painted for one intensity, so a new value needs a new painting even if the
    // structure is the same.
    state.shadow_cache_valid = false;
    state.composed_serial = 0;
    follow_layer_need(on, state.outlines);
}

void compose_get_stats(CompositorStats *out) {
    if (out) *out = state.stats;
}

// Points at the live snapshot, which the next compose_snapshot or compose_frame changes; its valid
// flag may be 0.
const SubframeSnapshot *compose_current_snapshot(void) {
    return &pair_current;
}

const SubframeSnapshot *compose_look_ahead_snapshot(void) {
    return &pair_look_ahead;
}
