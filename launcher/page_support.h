// Actions and small panels that the footer and the pages call: netplay
// footer actions, the lobby slot table, the mod-file lists and the chain
// that asks for every file a mod feature needs, disable-all, the sign-in
// panel, and whether the controller column of the shortcut tables shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "launcher/mod_records.h"

struct launcher_context;
struct ThemePalette;
struct ModProvider;

void zel_netplay_network_settings(launcher_context *ctx);
void zel_netplay_host_lobby(launcher_context *ctx);
void zel_netplay_automatch(launcher_context *ctx);
void draw_lobby_slot_table(launcher_context *ctx, const ThemePalette *palette, const char *id,
                           const char *title, const int *member_index, int first, int count,
                           bool spectators);

// One file a feature still needs, with the package it belongs to.
struct ModFileRow {
    std::string package;
    std::string feature;
    std::string package_name;
    ModFileRequirement requirement;
};
// Adds the display names of the files "package/feature" requires (the
// feature part itself when it requires none), each name once.
void zel_mod_file_names(launcher_context *ctx, const char *package_and_feature,
                        std::vector<std::string> *names);
// Appends each required file without a chosen path whose name the list
// does not hold yet.
void zel_mod_collect_files(launcher_context *ctx, const char *package, const char *feature,
                           const char *package_name, std::vector<ModFileRow> *rows);
// Asks for one requirement's file or folder; hands a chosen path to the
// provider and then calls the continuation (path or not).
void zel_mod_file_pick(launcher_context *ctx, const char *package, const char *feature,
                       const ModFileRequirement &requirement,
                       std::function<void(const char *path, bool ok)> continuation);
void zel_mod_file_pick_next(launcher_context *ctx, const char *package, const char *feature,
                            int start);
// A folder is asked for ("directory" or "folder"), else a file over these
// patterns.
bool zel_mod_requirement_is_folder(const ModFileRequirement &requirement);
std::vector<std::string> zel_mod_requirement_patterns(const ModFileRequirement &requirement);
// The feature carries the restricted marker and the provider restricts such
// features (disable-all leaves them alone).
bool zel_mod_feature_is_restricted(const ModProvider *provider, const ModFeature *feature);
bool mods_disable_all(launcher_context *ctx);
bool draw_sign_in_panel(launcher_context *ctx, const ThemePalette *palette);
bool zel_shortcut_pad_column_shown(const launcher_context *ctx);
// The pieces of a `separator`-joined list, empty pieces left out.
std::vector<std::string> zel_split_list(const char *text, char separator);
