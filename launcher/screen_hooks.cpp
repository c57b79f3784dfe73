/*
 * Holds one copy of each hook table, the shared textures and the title image. Registering replaces
 * a whole table, null empties it, and pointers from the getters stay valid and show the change.
 */
#include "launcher/screen_hooks.h"

#include "launcher/launcher_textures.h"

namespace {

LauncherTitleHooks title_hooks;
LauncherScreenHooks screen_hooks;
LauncherTextures textures;
LauncherImage title_image;

} // namespace

void launcher_register_title_hooks(const LauncherTitleHooks *hooks) {
    title_hooks = hooks ? *hooks : LauncherTitleHooks{};
}
const LauncherTitleHooks *launcher_title_hooks() {
    return &title_hooks;
}

void launcher_register_screen_hooks(const LauncherScreenHooks *hooks) {
    screen_hooks = hooks ? *hooks : LauncherScreenHooks{};
}
const LauncherScreenHooks *launcher_screen_hooks() {
    return &screen_hooks;
}

LauncherTextures &zel_launcher_textures() {
    return textures;
}

const LauncherImage *zel_title_image() {
    // Refilled on each call, so it follows the texture's current id and size.
    title_image = LauncherImage{textures.title_image.id, textures.title_image.width,
                                textures.title_image.height};
    return &title_image;
}
