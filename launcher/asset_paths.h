// Where the launcher finds its fonts, images and shaders: beside the
// program, unless a path is absolute; and the list of shader presets found
// under assets/shaders.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

// Back slashes become '/'; a path beginning with '/' or a drive letter and
// ":/" stays as it is; any other is put behind the program's folder.
void resolve_asset_path(char *out, size_t size, const char *relative);
// The folder relative asset paths are put behind, in place of the
// program's (null or empty: the program's again). Tests and the demo program
// point it at a folder of their own, so that nothing is written into the kit.
void zel_set_asset_root(const char *folder);
// Whether the two name the same file, the given path taken as it is or
// resolved.
bool zel_same_asset_path(const char *stored, const char *given);

struct ShaderPreset {
    std::string name; // "Crt Royale Fast"
    std::string path;
};
// Rebuilds the list from resolve_asset_path("assets/shaders").
void zel_shader_presets_scan();
// Rebuilds the list from one folder and its subfolders: files ending .glsl
// or .glslp (any case), none under a component beginning with '_' or '.',
// sorted by display name.
void zel_shader_presets_scan_folder(const char *folder);
const std::vector<ShaderPreset> &zel_shader_presets();
