/*
 * Decodes image files into RGBA memory and hands them to OpenGL or to SDL's window icon. Loading
 * runs load_image_rgba, then key_first_pixel, then gl_texture_update, which also refreshes a
 * texture that already exists. The decoded pixels stay the caller's and go back through free_image
 * once uploaded. A texture id of 0 is the mark of "no image" throughout. The texture functions
 * need a current OpenGL context.
 */
#include "launcher/gl_texture.h"

#include <GL/gl.h>
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// stb_image comes with Debian's libstb; only its declarations here.
#include <stb_image.h>

namespace {

// A failed upload may already have generated an id; deleting releases it and returns the zero
// texture, so callers can test the id alone.
GlTexture upload_new(const uint8_t *pixels, int width, int height, bool linear) {
    GlTexture texture{};
    if (!gl_texture_update(&texture, pixels, width, height, linear)) gl_texture_delete(&texture);
    return texture;
}

// An uncompressed TGA shorter than its header says: stb_image would pad
// the missing pixels with black, so it is refused instead.
bool truncated_tga(const char *path) {
    size_t length = strlen(path);
    if (length < 4 || strcasecmp(path + length - 4, ".tga") != 0) return false;
    FILE *file = fopen(path, "rb");
    if (!file) return false;
    unsigned char h[18];
    bool whole = fread(h, 1, sizeof h, file) == sizeof h;
    // A failed seek gives -1, which is below every expected size, so the file counts as truncated.
    long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    fclose(file);
    if (!whole) return true;
    int type = h[2];
    if (type != 1 && type != 2 && type != 3) return false; // run-length data: not checked here
    // Entry count, low byte first, times the bytes per entry, the bits rounded up: 256 entries of
    // 24 bits take 256 * 3 = 768.
    long colour_map = h[1] ? (long)(h[5] | h[6] << 8) * ((h[7] + 7) / 8) : 0;
    long pixels = (long)(h[12] | h[13] << 8) * (h[14] | h[15] << 8) * ((h[16] + 7) / 8);
    // h[0] is the length of the id field after the header. A 64 x 32 image at 32 bits without id
    // or colour map needs 18 + 64 * 32 * 4 = 8210 bytes; a longer file passes.
    return size < 18 + h[0] + colour_map + pixels;
}

} // namespace

uint8_t *load_image_rgba(const char *path, int *width, int *height) {
    *width = *height = 0;
    if (!path || !*path || truncated_tga(path)) return nullptr;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds, so later code can step 4 bytes a pixel.
    uint8_t *pixels = stbi_load(path, width, height, &channels, 4);
    if (!pixels || *width <= 0 || *height <= 0) {
        if (pixels) stbi_image_free(pixels);
        *width = *height = 0;
        return nullptr;
    }
    return pixels;
}

void free_image(uint8_t *pixels) {
    if (pixels) stbi_image_free(pixels);
}

int tga_bits_per_pixel(const char *path) {
    FILE *file = path ? fopen(path, "rb") : nullptr;
    if (!file) return 0;
    unsigned char header[18];
    size_t got = fread(header, 1, sizeof header, file);
    fclose(file);
    return got == sizeof header ? header[16] : 0;
}

void key_first_pixel(uint8_t *pixels, int width, int height, int tolerance) {
    if (!pixels || width <= 0 || height <= 0 || tolerance < 0) return;
    // Copied before the loop, which clears alpha and keeps the colours. The first pixel matches
    // itself and so turns transparent too. With a red of 250 and tolerance 8, reds from 242 to 255
    // match.
    int r = pixels[0], g = pixels[1], b = pixels[2];
    size_t count = (size_t)width * height;
    for (size_t i = 0; i < count; i++) {
        uint8_t *p = pixels + i * 4;
        if (abs(p[0] - r) <= tolerance && abs(p[1] - g) <= tolerance && abs(p[2] - b) <= tolerance)
            p[3] = 0;
    }
}

GlTexture gl_texture_load(const char *path) {
    return gl_texture_load_keyed(path, -1);
}

GlTexture gl_texture_load_keyed(const char *path, int tolerance) {
    int width, height;
    uint8_t *pixels = load_image_rgba(path, &width, &height);
    if (!pixels) return GlTexture{};
    key_first_pixel(pixels, width, height, tolerance);
    GlTexture texture = upload_new(pixels, width, height, true);
    free_image(pixels);
    return texture;
}

bool gl_texture_update(GlTexture *texture, const uint8_t *pixels, int width, int height,
                       bool linear) {
    if (!texture || !pixels || width <= 0 || height <= 0) return false;
    bool fresh = texture->id == 0;
    if (fresh) {
        GLuint id = 0;
        glGenTextures(1, &id);
        if (!id) return false;
        texture->id = id;
    }
    // The texture stays bound to GL_TEXTURE_2D on return.
    glBindTexture(GL_TEXTURE_2D, texture->id);
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Rows come without padding. This is context state and stays at 1 afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new or resized image needs new storage; one of the same size is copied into the storage it
    // has.
    if (fresh || texture->width != width || texture->height != height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        texture->width = width;
        texture->height = height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    return glGetError() == GL_NO_ERROR;
}

// Zeroing the struct makes a second delete harmless and lets the next gl_texture_update create a
// new texture.
void gl_texture_delete(GlTexture *texture) {
    if (!texture) return;
    if (texture->id) {
        GLuint id = texture->id;
        glDeleteTextures(1, &id);
    }
    *texture = GlTexture{};
}

void set_window_icon(SDL_Window *window, const char *path) {
    if (!window) return;
    int width, height;
    uint8_t *pixels = load_image_rgba(path, &width, &height);
    if (!pixels) return;
    // Red in the lowest byte of each 32-bit pixel.
    SDL_Surface *surface = SDL_CreateRGBSurfaceFrom(pixels, width, height, 32, width * 4,
                                                    0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    // The surface borrows these pixels, so they must outlive it; SDL_SetWindowIcon has made its
    // own copy by now.
    free_image(pixels);
}

// The blend function stays set for the draws that follow until something sets another. White
// leaves the target as it was, black blackens it.
void zel_gl_blend_multiply(const ImDrawList *, const ImDrawCmd *) {
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
}
