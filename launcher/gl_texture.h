// The small OpenGL texture functions every launcher image goes through, and
// the image decoder behind them. A missing file or a zero size gives a zero
// texture, null or false: the caller goes on without that image.
#pragma once

#include <stdint.h>

struct SDL_Window;
struct ImDrawList;
struct ImDrawCmd;

struct GlTexture {
    uint32_t id; // 0 none
    int width;
    int height;
};

// RGBA pixels (4 channels) of an image file, or null; free with free_image.
uint8_t *load_image_rgba(const char *path, int *width, int *height);
void free_image(uint8_t *pixels);
// The bits per pixel a TGA file's 18-byte header states (0 when unreadable).
int tga_bits_per_pixel(const char *path);
// Makes every pixel whose red, green and blue each lie within `tolerance`
// of the first pixel's fully transparent (tolerance >= 0).
void key_first_pixel(uint8_t *pixels, int width, int height, int tolerance);

GlTexture gl_texture_load(const char *path);
// With a colour key of the first pixel's colour (tolerance < 0: none).
GlTexture gl_texture_load_keyed(const char *path, int tolerance);
// Uploads RGBA pixels, creating the texture on first use; nearest or linear
// filtering every call.
bool gl_texture_update(GlTexture *texture, const uint8_t *pixels, int width, int height,
                       bool linear);
void gl_texture_delete(GlTexture *texture);
// The image as the window's icon.
void set_window_icon(SDL_Window *window, const char *path);
// A draw-list callback: destination = destination x source colour.
void zel_gl_blend_multiply(const ImDrawList *list, const ImDrawCmd *command);
