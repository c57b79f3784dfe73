// A new empty folder under the system's temporary folder (TMPDIR when set),
// removed with all it holds when the object goes, even where a test took the
// write permission away from a folder inside it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TempFolder {
  public:
    explicit TempFolder(const char *prefix = "quarle") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        // Canonical, so that it compares equal to what a child's getcwd says.
        std::error_code ignored;
        if (mkdtemp(pattern.data())) path_ = std::filesystem::canonical(pattern, ignored);
    }
    ~TempFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        make_removable(path_);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::filesystem::path &path() const { return path_; }
    // A path inside the folder.
    std::string file(const std::string &name) const { return (path_ / name).string(); }

  private:
    static void make_removable(const std::filesystem::path &folder) {
        std::error_code ignored;
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ignored))) return;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        for (const auto &entry : std::filesystem::directory_iterator(folder, ignored))
            make_removable(entry.path());
    }
    std::filesystem::path path_;
};
