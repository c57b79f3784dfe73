// Shared pieces of the preparation tests: temporary folders, files, the
// calls the fake tools recorded, and kits made of fake tools.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "prepare_tool/tool_profiles.h"
#include "tests/common/temp_folder.h"

namespace prep_test {

namespace fs = std::filesystem;

// The ROM the tests' build identity accepts: SHA-256 of "abc".
inline const char *const supported_rom_text = "abc";
inline const char *const supported_rom_sha256 =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One call recorded by the fake tool.
struct ToolCall {
    std::string tool;
    std::string work_dir;
    bool stdin_at_end = false;
    std::vector<std::string> args;
};

// Every call recorded in the control folder, in the order they were made.
inline std::vector<ToolCall> recorded_calls(const fs::path &control) {
    std::vector<fs::path> files;
    if (fs::exists(control / "calls"))
        for (const fs::directory_entry &entry : fs::directory_iterator(control / "calls"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<ToolCall> calls;
    for (const fs::path &file : files) {
        ToolCall call;
        const std::string name = file.stem().string();
        call.tool = name.substr(name.find('-') + 1);
        std::ifstream in(file);
        std::string line;
        std::getline(in, call.work_dir);
        std::getline(in, line);
        call.stdin_at_end = line == "eof";
        while (std::getline(in, line)) call.args.push_back(line);
        calls.push_back(call);
    }
    return calls;
}

// Points the fake tools of this process's children at a control folder.
inline void use_control_folder(const fs::path &control) {
    fs::create_directories(control);
    setenv("FAKE_TOOL_DIR", control.c_str(), 1);
}

// A complete kit for the profile whose programs are links to the fake tool.
inline void make_fake_kit(const fs::path &kit, const ToolProfile &profile) {
    for (const std::string &name : tool_profile_kit_files(profile))
        write_file(kit / name, "kit file " + name + "\n");
    for (const char *program : {profile.recompiler, profile.compiler, profile.linker}) {
        fs::remove(kit / program);
        fs::create_symlink(PREPARE_FAKE_TOOL, kit / program);
    }
    fs::create_directories(kit / "sdk/runner/include");
}

// The compiler's resource folder that the fake clang reports by default.
inline void make_fake_resource_dir(const fs::path &control) {
    write_file(control / "resource/include/stdint.h", "/* stdint */\n");
}

// The names below a folder, relative to it, with "/" after folders.
inline std::vector<std::string> tree(const fs::path &folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string() +
                        (entry.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace prep_test
