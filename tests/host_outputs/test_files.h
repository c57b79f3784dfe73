// Scratch folders and whole-file reads for the tests.
#pragma once

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/common/temp_folder.h"

// A scratch folder for the tests, with its path as a string and a listing.
class ScratchDir {
  public:
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    std::vector<std::string> names() const { return list(path_); }

    static std::vector<std::string> list(const std::string &folder) {
        std::vector<std::string> out;
        if (DIR *d = opendir(folder.c_str())) {
            while (dirent *e = readdir(d))
                if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    }

  private:
    TempFolder folder_{"quarle-test"};
    std::string path_ = folder_.path().string();
};

inline std::vector<unsigned char> read_file(const std::string &path) {
    std::vector<unsigned char> out;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        unsigned char block[65536];
        size_t n;
        while ((n = fread(block, 1, sizeof block, f)) > 0) out.insert(out.end(), block, block + n);
        fclose(f);
    }
    return out;
}

inline std::string read_text(const std::string &path) {
    std::vector<unsigned char> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

inline void write_text(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

inline bool file_exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

// A full disk for this process while the object lives: writes that would
// make a file larger than `bytes` fail (EFBIG) as on a disk with no room.
// Outputs refuse device nodes such as /dev/full, so this stands in for one.
class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

  private:
    struct rlimit saved_;
    void (*previous_)(int);
};

// Runs `body` in a child process that cannot write into `folder` (which
// must sit directly in `scratch`): as root the child gives up its rights
// (root writes anywhere), otherwise the folder loses its write bits. Returns
// the body's result, false when the child did not finish normally.
template <typename Body>
bool run_without_write_access(const ScratchDir &scratch, const std::string &folder, Body body) {
    chmod(scratch.path().c_str(), 0755);
    chmod(folder.c_str(), 0755);
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        } else {
            chmod(folder.c_str(), 0555);
        }
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(folder.c_str(), 0755);
    chmod(scratch.path().c_str(), 0700);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
