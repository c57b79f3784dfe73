// The geometry of a picture shown in a larger output: where a picture fits
// (whole multiples or scaled to the limiting side), the largest 256:240
// rectangle with a border width for the decorative frame, and the frame's
// coloured quads. Pure arithmetic, no renderer: the game window draws the
// quads with its SDL renderer, and the launcher's preview uses the same
// pieces for its own picture.
#pragma once

#include <stdint.h>

struct FrameRect {
    int32_t x, y, w, h;
};

// The outer rectangle is the largest picture-shaped rectangle centred in the
// output; the inner one is it shrunk by `width` on every side, and is where
// the picture goes.
struct FrameBorder {
    FrameRect outer, inner;
    int32_t width;
};

struct BorderPoint {
    int32_t x, y;
};

// Four corners in drawing order, then one colour 0xRRGGBB.
struct BorderQuad {
    BorderPoint corners[4];
    uint32_t colour;
};

enum { BORDER_QUAD_CAPACITY = 32 };

// A full list refuses further quads silently.
struct BorderQuadList {
    BorderQuad quads[BORDER_QUAD_CAPACITY];
    int count;
};

// The frame modes of [Display] FrameMode.
enum FrameMode {
    FRAME_MODE_OFF = 0,
    FRAME_MODE_CLASSIC = 1, // a flat ring in FrameColor (only in the shared-window start)
    FRAME_MODE_CABINET = 2, // "Gabinete"
    FRAME_MODE_PIXEL = 3,   // "Pixelado"
    FRAME_MODE_METAL = 4,   // "Metálico"
};

// Frame modes 2, 3 and 4 draw shaded rings.
inline bool frame_mode_shaded(int mode) {
    return mode >= FRAME_MODE_CABINET && mode <= FRAME_MODE_METAL;
}

// The picture's place in `area`: with `integer` and room for at least one
// whole multiple, the largest whole multiple; otherwise scaled to fill the
// limiting side. At least 1 x 1, centred (the odd pixel of free space on the
// right and bottom). An empty area or picture gives size 0 at the area's
// position.
FrameRect fit_rect(FrameRect area, int picture_width, int picture_height, bool integer);

// The frame for an output of ow x oh and a picture of pw x ph (256 x 240):
// the outer rectangle, the border width (about one ninetieth of the height,
// plus a twenty-ninth for the shaded modes, never more than half the
// rectangle) and the inner rectangle. An empty output gives all zeros.
FrameBorder frame_border_fit(int ow, int oh, int pw, int ph, int mode);

// The border width of `mode` over an outer rectangle whose plain width
// (mode 0's) is `plain`: the shaded modes add a twenty-ninth of the height,
// never past half the rectangle; the others keep `plain`.
int frame_border_width(FrameRect outer, int plain, int mode);

// The channels of `colour` mixed with those of `toward` (both 0xRRGGBB):
// (channel x k + toward x (256 - k)) / 256, truncated.
uint32_t frame_shade(uint32_t colour, int k, uint32_t toward);

// Four quads, one per side of the ring between outer and inner, in the
// order top, right, bottom, left, coloured colours[0..3] in that order.
void frame_ring_append(BorderQuadList *list, FrameRect outer, FrameRect inner,
                       const uint32_t colours[4]);

// The shaded frame of modes 2-4 in `colour`: three nested rings and, from a
// border of 7 pixels on, a decoration at each corner (bars for mode 3,
// studs for mode 4). The list is emptied first and stays empty for another
// mode or a border below 5 pixels (the caller then draws a flat ring).
void frame_border_quads(BorderQuadList *list, const FrameBorder *border, int mode,
                        uint32_t colour);
