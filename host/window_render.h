// The game window's rendering: the picture (the title's composed picture, or
// the machine's) into a streaming texture, the window and renderer sizes,
// the picture fitted into the output with optional whole multiples, the
// decorative frame, the grid, scanline, CRT and sharp filters, the Zapper
// crosshair and the FPS line, with the in-game menu drawn on top. Every
// texture and read-back uses ARGB8888.
#pragma once

#include <stdint.h>

#include <SDL.h>

#include "host/frame_geometry.h"

// The window's renderer: an accelerated one on the first driver that has
// one, else the software renderer; in the shared-window start only
// "opengl". Null (with SDL's error set) when there is none.
SDL_Renderer *create_game_renderer(void);

// The picture to show and its size: the title's composed picture when it
// gives one (its scale slot sets the picture divisor), else the machine's
// picture (the native picture).
const uint32_t *get_picture(int *width, int *height);

// A texture for a picture of this size with the current divisor (the plain
// one for divisor 1, the large one otherwise, each kept while its size
// fits); a new logical size resizes the renderer's logical size.
bool ensure_game_texture(int width, int height);

// The display settings applied to the compositor, the window (fullscreen,
// windowed size), the renderer and the texture's scaling. Also the in-game
// menu's callback.
void apply_display_settings(void);

// Whole-multiple scaling and, with a frame, the viewport inside it.
void update_viewport(void);

// The decorative frame in output pixels: the shaded quads of modes 2-4 in
// one geometry call. False when there were none or the call failed (the
// caller draws the flat ring then).
bool frame_border_draw(const FrameBorder *border, int mode, uint32_t colour);

// The grid, scanline or CRT filter of VisualFilter over a 256 x 240 picture.
void draw_visual_filter(void);

// `text` in the 3x5 font, one point per font pixel, 4 pixels per character.
void draw_text3x5(int x, int y, const char *text, uint8_t r, uint8_t g, uint8_t b);

// One picture: clear, frame, picture, filter, crosshair and FPS line (both
// hidden while the menu is open), the menu, then a requested screenshot and
// the control server's window screenshot.
void render_frame(bool menu_open);

// The logical picture (picture size / divisor) and whether the last picture
// was the machine's own.
void render_logical_size(int *width, int *height);
bool render_native_picture(void);
// The divisor of the last get_picture (1 for the machine's picture).
int render_picture_divisor(void);
// The left offset of the 256-pixel game area in the logical picture.
int render_game_area_x(void);

// The picture's rectangle in output pixels: the frame's viewport, or where
// the logical size letterboxes it. False before the first picture.
bool render_picture_rect(SDL_Rect *out);

// Drawing in output pixels over the whole output, and back to the picture's
// coordinates exactly as update_viewport left them.
void render_output_view(void);
void render_restore_view(void);

// Forgets the picture, the textures and the applied window size (at window
// start, after the renderer that owned them is gone).
void render_reset(void);
// Destroys the three textures.
void render_release(void);
// In the shared-window start the launcher already sized the window: these
// are the scale and logical size it has, so that it is not resized.
void render_set_applied_size(int scale, int logical_width, int logical_height);
