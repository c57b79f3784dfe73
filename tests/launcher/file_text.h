// Whole-file text for the binding-file tests.
#pragma once

#include <stdio.h>

#include <filesystem>
#include <string>

// Reads and writes whole files in binary mode, so bytes pass through unchanged; a file that cannot
// be opened reads as the text "<missing>", and one that cannot be created is skipped.
inline std::string file_text(const std::filesystem::path &path) {
    std::string text;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    fclose(f);
    return text;
}

inline void put_file(const std::filesystem::path &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}
