/*
 * Gives the launcher the title's drawing functions, then its settings rows, as tables of function
 * pointers; a hook not assigned here stays zero.
 */
#include "launcher/binding_model.h"
#include "launcher/screen_hooks.h"
#include "title/frame_styles.h"
#include "title/title_menus.h"
#include "title/title_rows.h"

namespace {

bool title_menu_selectable(const MenuStyle *style, const char *label, bool default_focus) {
    // Without a style a null canvas is passed on, not an address formed from a null pointer.
    return menu_selectable(style ? &style->canvas : nullptr, label, default_focus);
}

} // namespace

void title_menus_register() {
    LauncherTitleHooks hooks{};
    hooks.draw_game_screen = draw_game_screen;
    hooks.fit_game_picture = fit_game_picture;
    hooks.draw_game_border = draw_game_border;
    hooks.draw_game_filter_overlay = draw_game_filter_overlay;
    launcher_register_title_hooks(&hooks);
    zel_register_menu_selectable(title_menu_selectable);
    title_rows_register();
}
