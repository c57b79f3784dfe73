/*
 * Places a picture in an output and builds the coloured quads of the frame around it. The fitting
 * functions choose the limiting side and centre the result, and the border fit also derives a
 * width and shrinks the outer rectangle by it. The quad builder takes that result, splits the
 * width into three nested rings and adds corner pieces where the mode and width allow. Everything
 * is integer arithmetic on the arguments, with no state kept between calls; quads are appended in
 * painting order, so later ones lie on top.
 */
#include "host/frame_geometry.h"

namespace {

int min_int(int a, int b) {
    return a < b ? a : b;
}
int max_int(int a, int b) {
    return a > b ? a : b;
}

uint32_t rgb(int r, int g, int b) {
    return (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
}

// The size falls by twice the amount and is not checked here; the callers keep the amount below
// half the shorter side.
FrameRect shrink(FrameRect r, int by) {
    return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}

void quad_append(BorderQuadList *list, BorderPoint a, BorderPoint b, BorderPoint c, BorderPoint d,
                 uint32_t colour) {
    if (list->count >= BORDER_QUAD_CAPACITY) return;
    list->quads[list->count++] = {{a, b, c, d}, colour};
}

// The filled rectangle [x0, x1] x [y0, y1] as a quad.
void rect_append(BorderQuadList *list, int x0, int y0, int x1, int y1, uint32_t colour) {
    quad_append(list, {x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, colour);
}

// Mode 3's corner: three bars, widest nearest the corner's edge.
void pixel_corner(BorderQuadList *list, const FrameRect &o, int e, bool right, bool bottom,
                  uint32_t colour) {
    // With e = 2 the bars are 6, 4 and 2 wide, each 2 high. They start 3 * e in from both outer
    // edges and step inwards; the right and bottom variants mirror this.
    for (int k = 0; k < 3; k++) {
        const int width = (3 - k) * e;
        const int x0 = right ? o.x + o.w - 3 * e - width : o.x + 3 * e;
        const int y0 = bottom ? o.y + o.h - (4 + k) * e : o.y + (3 + k) * e;
        rect_append(list, x0, y0, x0 + width, y0 + e, colour);
    }
}

// Mode 4's corner: a stud of four rectangles, lit from above.
void metal_corner(BorderQuadList *list, const FrameRect &o, int m, int e, bool right, bool bottom,
                  uint32_t c) {
    // The stud is centred half a border width in from both edges, the middle of the corner square.
    // The dark rectangle comes last because it covers the lower half of the wide body piece.
    const int cx = right ? o.x + o.w - m / 2 : o.x + m / 2;
    const int cy = bottom ? o.y + o.h - m / 2 : o.y + m / 2;
    const uint32_t light = frame_shade(c, 85, rgb(220, 232, 239));
    const uint32_t body = frame_shade(c, 114, rgb(180, 190, 199));
    const uint32_t dark = frame_shade(c, 63, rgb(2, 5, 7));
    rect_append(list, cx - e, cy - 2 * e, cx + e, cy - e, light);
    rect_append(list, cx - 2 * e, cy - e, cx + 2 * e, cy + e, body);
    rect_append(list, cx - e, cy + e, cx + e, cy + 2 * e, body);
    rect_append(list, cx - e, cy, cx + e, cy + e, dark);
}

} // namespace

FrameRect fit_rect(FrameRect area, int pw, int ph, bool integer) {
    FrameRect r = {area.x, area.y, 0, 0};
    if (area.w <= 0 || area.h <= 0 || pw <= 0 || ph <= 0) return r;
    // Comparing cross products in 64 bits avoids both rounding and overflow. For a 1920 x 1080
    // area and a 256 x 240 picture, 460800 > 276480, so the height limits: the whole multiple is
    // 4, giving 1024 x 960 at (448, 60), while free scaling gives 1152 x 1080 at (384, 0).
    const bool wider = (int64_t)area.w * ph > (int64_t)area.h * pw;
    const int multiple = wider ? area.h / ph : area.w / pw;
    if (integer && multiple >= 1) {
        r.w = pw * multiple;
        r.h = ph * multiple;
    } else if (wider) {
        r.h = area.h;
        r.w = (int32_t)((int64_t)area.h * pw / ph);
    } else {
        r.w = area.w;
        r.h = (int32_t)((int64_t)area.w * ph / pw);
    }
    // Truncation can bring the shorter side of a very long, thin result down to 0.
    r.w = max_int(r.w, 1);
    r.h = max_int(r.h, 1);
    r.x = area.x + (area.w - r.w) / 2;
    r.y = area.y + (area.h - r.h) / 2;
    return r;
}

FrameBorder frame_border_fit(int ow, int oh, int pw, int ph, int mode) {
    FrameBorder b = {};
    if (ow <= 0 || oh <= 0 || pw <= 0 || ph <= 0) return b;
    FrameRect &o = b.outer;
    if ((int64_t)ow * ph > (int64_t)oh * pw) {
        o.h = oh;
        o.w = (int32_t)((int64_t)oh * pw / ph);
    } else {
        o.w = ow;
        o.h = (int32_t)((int64_t)ow * ph / pw);
    }
    o.w = max_int(o.w, 1);
    o.h = max_int(o.h, 1);
    o.x = (ow - o.w) / 2;
    o.y = (oh - o.h) / 2;

    // The height is divided by 90 with rounding to nearest, and the cap (side - 1) / 2 leaves at
    // least one pixel inside. An outer height of 1080 gives 12, or 12 + 37 = 49 in a shaded mode.
    // Below 3 pixels no border fits.
    const int side = min_int(o.w, o.h);
    const int m = frame_border_width(
        o, side >= 3 ? min_int((side - 1) / 2, max_int(1, (o.h + 45) / 90)) : 0, mode);
    b.width = m;
    b.inner = shrink(o, m);
    return b;
}

int frame_border_width(FrameRect o, int plain, int mode) {
    if (!frame_mode_shaded(mode) || plain <= 0) return plain;
    return min_int(plain + o.h / 29, (min_int(o.w, o.h) - 1) / 2);
}

// k is the weight of c out of 256: 256 keeps c and 0 gives t. A channel of 200 with k 128 towards
// 0 becomes 100. Bits above the three channels are not carried over.
uint32_t frame_shade(uint32_t c, int k, uint32_t t) {
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int channel = (int)(c >> shift & 0xFF), toward = (int)(t >> shift & 0xFF);
        out |= (uint32_t)((channel * k + toward * (256 - k)) / 256) << shift;
    }
    return out;
}

// Neighbouring quads share the slanted edge from an outer corner to the matching inner one, so the
// sides meet in mitred corners without a gap.
void frame_ring_append(BorderQuadList *list, FrameRect o, FrameRect i, const uint32_t colours[4]) {
    const BorderPoint otl = {o.x, o.y}, otr = {o.x + o.w, o.y}, obr = {o.x + o.w, o.y + o.h},
                      obl = {o.x, o.y + o.h};
    const BorderPoint itl = {i.x, i.y}, itr = {i.x + i.w, i.y}, ibr = {i.x + i.w, i.y + i.h},
                      ibl = {i.x, i.y + i.h};
    quad_append(list, otl, otr, itr, itl, colours[0]);
    quad_append(list, otr, obr, ibr, itr, colours[1]);
    quad_append(list, obr, obl, ibl, ibr, colours[2]);
    quad_append(list, obl, otl, itl, ibl, colours[3]);
}

void frame_border_quads(BorderQuadList *list, const FrameBorder *border, int mode, uint32_t c) {
    list->count = 0;
    const int m = border->width;
    if (m < 5 || !frame_mode_shaded(mode)) return;
    // The ring widths are g, m - e - g and e, which add up to m. For a width of 49, mode 2 gets
    // 12, 33 and 4, and modes 3 and 4 get 8, 37 and 4. The minimum width of 5 still leaves every
    // ring at least one pixel.
    const int e = max_int(1, m / 10);
    const int g = mode == FRAME_MODE_CABINET ? m / 4 : 2 * e;
    const FrameRect &o = border->outer;

    // Sides in the order top, right, bottom, left.
    uint32_t ring1[4], ring2[4], ring3[4];
    switch (mode) {
    case FRAME_MODE_CABINET:
        for (uint32_t &side : ring1) side = c;
        ring2[0] = frame_shade(c, 66, rgb(5, 6, 7));
        ring2[1] = frame_shade(c, 41, rgb(1, 2, 3));
        ring2[2] = frame_shade(c, 113, rgb(21, 22, 24));
        ring2[3] = frame_shade(c, 78, rgb(7, 10, 12));
        // The inner ring is derived from the middle one, so the middle colours must be set first.
        for (int s = 0; s < 4; s++) ring3[s] = frame_shade(ring2[s], 163, rgb(1, 2, 4));
        break;
    case FRAME_MODE_PIXEL:
        for (int s = 0; s < 4; s++) {
            ring1[s] = frame_shade(c, 168, rgb(255, 255, 255));
            ring2[s] = frame_shade(c, 101, rgb(4, 9, 16));
            ring3[s] = frame_shade(c, 130, rgb(213, 238, 255));
        }
        break;
    default: // FRAME_MODE_METAL
        ring1[0] = frame_shade(c, 156, rgb(244, 249, 255));
        ring1[1] = ring1[3] = frame_shade(c, 219, rgb(195, 211, 220));
        ring1[2] = frame_shade(c, 148, rgb(10, 17, 23));
        ring2[0] = frame_shade(c, 194, rgb(124, 135, 145));
        ring2[1] = ring2[3] = frame_shade(c, 175, rgb(18, 28, 37));
        ring2[2] = frame_shade(c, 139, rgb(8, 16, 23));
        for (int s = 0; s < 4; s++) ring3[s] = frame_shade(ring2[s], 106, rgb(2, 5, 9));
        break;
    }
    frame_ring_append(list, o, shrink(o, g), ring1);
    frame_ring_append(list, shrink(o, g), shrink(o, m - e), ring2);
    frame_ring_append(list, shrink(o, m - e), border->inner, ring3);

    // The rings use 12 quads and the corners add 12 for mode 3 or 16 for mode 4, so at most 28 of
    // the list's 32 places are taken.
    if (m < 7 || mode == FRAME_MODE_CABINET) return;
    // Corners: top-left, top-right, bottom-left, bottom-right.
    for (int corner = 0; corner < 4; corner++) {
        const bool right = corner & 1, bottom = corner & 2;
        if (mode == FRAME_MODE_PIXEL)
            pixel_corner(list, o, e, right, bottom, ring3[0]);
        else
            metal_corner(list, o, m, e, right, bottom, c);
    }
}
