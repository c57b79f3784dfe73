// The preparation tool: from the player's ROM and the kit folder it builds a
// new cache folder holding a copy of the ROM, the compiled game module and,
// last, the manifest complete.json.
//
//   QuarlePrepare --kit <folder> --rom <file> --cache <new-folder>
//
// Progress goes to standard output, one failure line to standard error; the
// exit code is 0 on success, 2 for bad input, 1 for a failure while running.
#pragma once

#include <filesystem>
#include <string>

#include "prepare_tool/tool_profiles.h"

// The program's entry: parses the command line, prepares, reports.
int prepare_main(int argc, char **argv);

// The whole preparation with absolute, lexically normal paths; throws the
// first Failure (or a file-system error of the standard library).
void prepare_module(const std::filesystem::path &kit, const std::filesystem::path &rom,
                    const std::filesystem::path &cache);
// The same with the kit's names and argument lists of another platform.
void prepare_module(const ToolProfile &profile, const std::filesystem::path &kit,
                    const std::filesystem::path &rom, const std::filesystem::path &cache);

// Returns when the path names a regular file (links followed), else throws
// Failure 2 naming it.
void require_kit_file(const std::filesystem::path &path);

// The file's SHA-256 as 64 lowercase hexadecimal digits.
std::string sha256_file_hex(const std::filesystem::path &path);

// The compiler's own header folder ("include" in its resource folder), read
// from the log of its resource-folder query.
std::filesystem::path clang_resource_dir(const std::filesystem::path &log_path);
