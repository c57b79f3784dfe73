// The files a careless or unlucky user hands the programs, made in one
// temporary folder: a folder, a FIFO that nobody writes, an endless device,
// a file nobody may read, a link loop, a file past a size limit, and cut or
// damaged copies of real files. Each program's table runs it on them
// within a time limit.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/bounded_run.h"
#include "tests/common/elf_damage.h"
#include "tests/common/temp_folder.h"

namespace outside {

namespace fs = std::filesystem;

// The time a refusal may take; any program that waits on its input for
// longer has hung.
constexpr double REFUSAL_SECONDS = 20;

inline std::string read_all(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_all(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file of `size` bytes that takes no room on the disk.
inline void write_sparse(const fs::path &path, uint64_t size) {
    write_all(path, "");
    fs::resize_file(path, size);
}

// One kind of outside file and how each run finds it.
struct OutsideKind {
    const char *name;
    std::string path;
    bool as_nobody; // the file is unreadable only for a user other than root
};

class OutsideFiles {
  public:
    OutsideFiles() : folder_("quarle-outside") {
        // Open to the unprivileged user the unreadable row runs as.
        chmod(folder_.path().c_str(), 0755);
        fs::create_directory(path("folder"));
        mkfifo(path("fifo").c_str(), 0644);
        write_all(path("unreadable"), "secret");
        chmod(path("unreadable").c_str(), 0);
        fs::create_symlink("loop_b", path("loop_a"));
        fs::create_symlink("loop_a", path("loop_b"));
    }
    std::string path(const std::string &name) const { return (folder_.path() / name).string(); }
    const fs::path &folder() const { return folder_.path(); }

    // The kinds every program refuses, with a file past `limit` bytes.
    std::vector<OutsideKind> kinds(uint64_t limit) const {
        const std::string huge = path("huge-" + std::to_string(limit));
        if (!fs::exists(huge)) write_sparse(huge, limit + 1);
        return {{"a folder", path("folder"), false},
                {"a FIFO with no writer", path("fifo"), false},
                {"an endless character device", "/dev/zero", false},
                {"an unreadable file", path("unreadable"), true},
                {"a link loop", path("loop_a"), false},
                {"a file past the size limit", huge, false}};
    }

    // What the folder holds, to see that a refused run wrote nothing.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder_.path()))
            names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    TempFolder folder_;
};

// The reason phrase the programs' shared reader gives for each kind (the
// phrase follows the file's name in each program's own line).
inline std::string reason_of(const OutsideKind &kind, uint64_t limit) {
    const std::string name = kind.name;
    if (name == "a folder") return "is a folder";
    if (name == "a FIFO with no writer" || name == "an endless character device")
        return "not a regular file";
    if (name == "an unreadable file") return "Permission denied (errno 13)";
    if (name == "a link loop") return "Too many levels of symbolic links (errno 40)";
    return std::to_string(limit + 1) + " bytes, more than the " + std::to_string(limit) +
           " such a file can be";
}

inline BoundedRun run_within_limit(const std::string &program, const std::vector<std::string> &args,
                                   bool as_nobody = false, const std::string &work_dir = "") {
    BoundedRunOptions options;
    options.seconds = REFUSAL_SECONDS;
    options.as_nobody = as_nobody;
    options.work_dir = work_dir;
    BoundedRun run = run_bounded(program, args, options);
    EXPECT_FALSE(run.timed_out) << program << " hung";
    return run;
}

// A real module with the bytes that `damage` changes.
inline std::string damaged_copy(const std::string &module, const fs::path &to,
                                void (*damage)(std::string &elf)) {
    std::string bytes = read_all(module);
    damage(bytes);
    write_all(to, bytes);
    return to.string();
}

inline Elf64_Ehdr &elf_header(std::string &elf) {
    return elf_header_of(elf);
}

inline void cut_inside_code(std::string &elf) {
    elf.resize(elf_cut_inside_code(elf));
}

} // namespace outside
