/*
 * Turns asset names into full paths and keeps the list of shader presets. Relative paths are
 * joined to one base folder, either the root set by the caller or the program's own, and the
 * preset scan finds its default folder by the same route. The list is one shared vector that each
 * scan clears and refills, so it is empty before the first scan.
 */
#include "launcher/asset_paths.h"

#include <SDL.h>
#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "launcher/zel_text.h"

namespace fs = std::filesystem;

namespace {

std::vector<ShaderPreset> presets;
std::string asset_root; // empty: the program's folder

// The program's folder, asked of SDL once (it allocates a new copy each
// call), or the root set in its place; ends in a separator.
const char *program_folder() {
    if (!asset_root.empty()) return asset_root.c_str();
    static std::string folder;
    static bool asked = false;
    if (!asked) {
        // Set before the call, so a failure is not retried. The folder then stays empty and
        // relative paths resolve against the current directory.
        asked = true;
        if (char *base = SDL_GetBasePath()) {
            folder = base;
            SDL_free(base);
        }
    }
    return folder.c_str();
}

bool is_absolute(const std::string &path) {
    if (!path.empty() && path[0] == '/') return true;
    // Expects '/' separators, which resolve_asset_path has put in before calling. "C:/x" counts as
    // absolute, "C:x" does not.
    return path.size() >= 3 && isalpha((unsigned char)path[0]) && path[1] == ':' && path[2] == '/';
}

// "crt-royale_fast" -> "Crt Royale Fast".
std::string display_name(const fs::path &file) {
    std::string stem = file.stem().string();
    size_t colon = stem.find(':');
    // A colon and what follows it are left out of the name.
    if (colon != std::string::npos) stem.resize(colon);
    bool word_start = true;
    for (char &c : stem) {
        if (c == '-' || c == '/' || c == '_') c = ' ';
        if (c == ' ') {
            word_start = true;
        } else if (word_start) {
            c = (char)toupper((unsigned char)c);
            word_start = false;
        }
    }
    return stem;
}

bool hidden_component(const fs::path &relative) {
    for (const fs::path &part : relative) {
        std::string text = part.string();
        if (!text.empty() && (text[0] == '_' || text[0] == '.')) return true;
    }
    return false;
}

} // namespace

void zel_set_asset_root(const char *folder) {
    asset_root = folder ? folder : "";
    std::replace(asset_root.begin(), asset_root.end(), '\\', '/');
    // program_folder's text is joined to a path without adding a separator, so the root must end
    // in one.
    if (!asset_root.empty() && asset_root.back() != '/') asset_root += '/';
}

void resolve_asset_path(char *out, size_t size, const char *relative) {
    std::string path = relative ? relative : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!is_absolute(path)) path = program_folder() + path;
    zel_copy_text(out, size, path.c_str());
}

bool zel_same_asset_path(const char *stored, const char *given) {
    if (!stored || !given || !*stored || !*given) return false;
    if (strcmp(stored, given) == 0) return true;
    char resolved[1024];
    // Only the given path is resolved. A stored relative path therefore matches just its own
    // spelling.
    resolve_asset_path(resolved, sizeof resolved, given);
    return strcmp(stored, resolved) == 0;
}

void zel_shader_presets_scan() {
    char folder[1024];
    resolve_asset_path(folder, sizeof folder, "assets/shaders");
    zel_shader_presets_scan_folder(folder);
}

void zel_shader_presets_scan_folder(const char *folder) {
    presets.clear();
    // With an error code passed in, the filesystem calls report failures here instead of throwing.
    // A missing folder leaves the list empty; an error while walking keeps what was found so far.
    std::error_code error;
    fs::path root = folder ? folder : "";
    if (!fs::is_directory(root, error)) return;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::string extension = it->path().extension().string();
        for (char &c : extension) c = (char)tolower((unsigned char)c);
        if (extension != ".glsl" && extension != ".glslp") continue;
        // Tested relative to the root, so a '_' or '.' folder above the root does not hide the
        // presets.
        if (hidden_component(it->path().lexically_relative(root))) continue;
        presets.push_back({display_name(it->path()), it->path().string()});
    }
    // Compares bytes of the display name; presets with equal names come in no fixed order.
    std::sort(presets.begin(), presets.end(),
              [](const ShaderPreset &a, const ShaderPreset &b) { return a.name < b.name; });
}

const std::vector<ShaderPreset> &zel_shader_presets() {
    return presets;
}
