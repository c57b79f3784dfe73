// The images of one launcher run, loaded by the UI back end when it starts
// and deleted when it ends; the frame and the pages draw them (id 0: the
// image is missing and its fallback is drawn).
#pragma once

#include "launcher/gl_texture.h"

struct LauncherTextures {
    GlTexture box_art;
    GlTexture pad;
    GlTexture pad_variant[2];
    GlTexture brand;
    GlTexture second_brand;
    GlTexture cartridges[5]; // empty, red, blue, yellow, green
    GlTexture empty_pak;
    GlTexture verdict[4]; // ok, warn, bad, none
    GlTexture memcard;
    GlTexture title_image; // shared-window mode
    GlTexture live_picture;
};

LauncherTextures &zel_launcher_textures();
