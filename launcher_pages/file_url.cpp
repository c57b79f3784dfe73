/*
 * Turns local paths into "file:" URLs and passes URLs to SDL for opening. A path is first put into
 * one shape, with forward slashes and either a drive or a single leading slash, and is then
 * escaped byte by byte. The folder variant checks the disk before using the same conversion, and
 * one string carries either its URL or its error text. Opening is a separate step that looks only
 * at the scheme prefix.
 */
#include "launcher_pages/file_url.h"

#include <SDL.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <system_error>

namespace {

// '%' is not in the set, so a percent sign in a file name becomes "%25" and cannot be read as an
// escape.
bool url_safe(unsigned char c) {
    return isalnum(c) || c == '-' || c == '.' || c == '/' || c == '_' || c == '~';
}

// "C:" followed by a separator or nothing.
bool drive_path(const std::string &path) {
    return path.size() >= 2 && isalpha((unsigned char)path[0]) && path[1] == ':' &&
           (path.size() == 2 || path[2] == '/');
}

bool starts_with(const char *text, const char *prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

} // namespace

std::string path_to_file_url(const char *path) {
    std::string text = path ? path : "";
    for (char &c : text)
        if (c == '\\') c = '/';
    std::string url;
    // Tested after the slash replacement, because drive_path only knows '/' as the separator.
    bool drive = drive_path(text);
    if (drive) {
        url = "file:///";
    } else {
        if (text.empty() || text[0] != '/') {
            // A relative path names a file under the working folder; the URL
            // must say which.
            std::error_code error;
            std::filesystem::path absolute = std::filesystem::absolute(text, error);
            if (!error) text = absolute.string();
        }
        // "//data/x" is /data/x here, not a host named "data".
        size_t slashes = text.find_first_not_of('/');
        if (slashes == std::string::npos) slashes = text.size();
        // One slash stays: "//data/x" has two, so one is erased. A path of slashes only counts its
        // whole length and shrinks to "/".
        if (slashes > 1) text.erase(0, slashes - 1);
        url = "file://";
    }
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        bool drive_colon = drive && i == 1 && i + 1 < text.size() && text[i + 1] == '/';
        if (url_safe(c) || drive_colon) {
            url += (char)c;
        } else {
            url += '%';
            // High four bits first, then the low four: a space (0x20) gives "%20".
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

bool folder_to_file_url(const char *folder, std::string *out) {
    std::string ignored;
    // Lets the code below write its text even when the caller passes a null `out`.
    std::string &result = out ? *out : ignored;
    if (!folder || !*folder) {
        result = "No folder selected.";
        return false;
    }
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreadable path takes the same branch as an absent one.
    if (!std::filesystem::is_directory(folder, error)) {
        result = "The selected folder does not exist.";
        return false;
    }
    result = path_to_file_url(folder);
    return true;
}

bool zel_open_url(const char *url) {
    if (!url || !(starts_with(url, "http://") || starts_with(url, "https://") ||
                  starts_with(url, "file://"))) {
        fprintf(stderr, "[zel] not opening %s: only web and file URLs are opened\n",
                url ? url : "(null)");
        return false;
    }
    if (SDL_OpenURL(url) != 0) {
        fprintf(stderr, "[zel] cannot open %s: %s\n", url, SDL_GetError());
        return false;
    }
    return true;
}
