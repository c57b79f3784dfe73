// A PNG or TGA file read into RGBA pixels with the launcher's own loader,
// for tests that look at screenshots.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "launcher/gl_texture.h"

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool load(const std::string &path) {
        uint8_t *pixels = load_image_rgba(path.c_str(), &width, &height);
        if (!pixels) return false;
        rgba.assign(pixels, pixels + (size_t)width * height * 4);
        free_image(pixels);
        return true;
    }
    const uint8_t *at(int x, int y) const { return &rgba[((size_t)y * width + x) * 4]; }
    uint32_t rgb(int x, int y) const {
        const uint8_t *p = at(x, y);
        return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    }
};
