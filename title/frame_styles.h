// The game picture inside the launcher's window: its fit with the border
// thickness, the decorative border in the five frame styles shaded from one
// colour, and the grid, scanline and CRT overlay drawn over the picture.
// The geometry is the game window's own (host/frame_geometry.h); this draws
// it on a Dear ImGui draw list, frame-buffer pixels converted to window
// units by the frame-buffer scale and the viewport's position.
#pragma once

#include <stdint.h>

#include <imgui.h>

#include "host/frame_geometry.h"
#include "launcher/screen_hooks.h"

enum VisualFilterKind {
    VISUAL_FILTER_NONE = 0,
    VISUAL_FILTER_GRID = 1,
    VISUAL_FILTER_SCANLINES = 2,
    VISUAL_FILTER_CRT = 3,
    VISUAL_FILTER_SHARP = 4, // the back end's scaling, nothing drawn here
};

// The pw x ph picture fitted into W x H with the plain border thickness t
// (style 0's); all zeros for an empty size.
PictureFit fit_game_picture(int width, int height, int picture_width, int picture_height);
// The same with the style's thickness (the shaded styles 2..4 add to it).
PictureFit fit_game_picture_styled(int width, int height, int picture_width, int picture_height,
                                   int style);
// The shaded border's quads (styles 2..4 and a thickness of 5 or more;
// otherwise an empty list).
void build_border_quads(const PictureFit *fit, int style, uint32_t colour, BorderQuadList *out);

// Nothing for a thickness of 0. The quads when there are any, else the flat
// ring of four rectangles in the colour.
void draw_game_border(ImDrawList *list, ImVec2 viewport, float scale, const PictureFit *fit,
                      int style, uint32_t colour);

// The overlay's alpha for an intensity (0 for none).
int filter_overlay_alpha(int intensity);
// The overlay of `filter` over the picture rectangle (x, y, w, h in
// frame-buffer pixels) of columns x rows picture pixels.
void draw_game_filter_overlay(ImDrawList *list, ImVec2 viewport, float scale, int x, int y, int w,
                              int h, int columns, int rows, int filter, int intensity);
