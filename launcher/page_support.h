// Actions and small panels that the footer and the pages call: netplay footer
// actions, the mod-file chain, disable-all, the sign-in panel, and whether
// the controller column of the shortcut tables shows.
#pragma once

struct launcher_context;
struct ThemePalette;

void zel_netplay_network_settings(launcher_context *ctx);
void zel_netplay_host_lobby(launcher_context *ctx);
void zel_netplay_automatch(launcher_context *ctx);
void zel_mod_file_pick_next(launcher_context *ctx, const char *package, const char *feature,
                            int start);
bool mods_disable_all(launcher_context *ctx);
bool draw_sign_in_panel(launcher_context *ctx, const ThemePalette *palette);
bool zel_shortcut_pad_column_shown(const launcher_context *ctx);
