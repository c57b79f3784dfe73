// Command lines for the host's entry points, what a run printed, and test
// files.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

// The lines of a text, without their line feeds.
inline std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline bool starts_with(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The line of the output that starts with prefix, or "".
inline std::string line_starting(const std::string &text, const std::string &prefix) {
    for (const std::string &line : lines_of(text))
        if (line.compare(0, prefix.size(), prefix) == 0) return line;
    return "";
}

inline void write_bytes(const std::string &path, const std::vector<unsigned char> &bytes) {
    if (FILE *f = fopen(path.c_str(), "wb")) {
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
}

// Calls body(argc, argv) with the program name and args as the command line.
// The program name is put in front of args, whose strings are the argv
// strings: what body keeps of them lives as long as args is not changed.
template <typename Body>
int with_command_line(std::vector<std::string> &args, Body body) {
    args.insert(args.begin(), "QuarleNativeHost");
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return body((int)args.size(), argv.data());
}
