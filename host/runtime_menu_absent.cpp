// The in-game menu's entry points until the menu is built: there is none.
// The menu's own definitions replace this file.
#include "host/runtime_menu.h"

bool runtime_menu_create(SDL_Window *, SDL_Renderer *, const RuntimeMenuHost *) {
    return false;
}
void runtime_menu_destroy(void) {}
void runtime_menu_event(const SDL_Event *) {}
void runtime_menu_draw(void) {}
bool runtime_menu_host_is_open(void) {
    return false;
}
bool runtime_menu_host_captures_input(void) {
    return false;
}
int runtime_menu_navigate_host(int code, bool) {
    return code;
}
void runtime_menu_toggle(void) {}
void runtime_menu_set_notice(const char *, const char *) {}
