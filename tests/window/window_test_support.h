// Window runs for the tests: a scratch folder holding a copy of the host
// program (so that config.ini, keybinds.ini and the saves folder beside it
// are the test's own and build/kit/ is never written), and the program run
// there as a child process with the environment the test names.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/child_program.h"
#include "tests/host/output_text.h"

using Environment = std::vector<std::pair<std::string, std::string>>;

class WindowScratch {
  public:
    WindowScratch() {
        chmod(dir.path().c_str(), 0755);
        std::error_code ignored;
        std::filesystem::copy_file(QUARLE_HOST_PROGRAM, program(), ignored);
    }
    std::string program() const { return dir.file("QuarleNativeHost"); }
    std::string file(const std::string &name) const { return dir.file(name); }
    const std::string &path() const { return dir.path(); }

    // The copied program with the interpreter module and the supported ROM,
    // `args` after them, in the scratch folder under SDL's dummy drivers
    // (unless env says otherwise). With `as_nobody` the child gives up
    // root's rights first.
    HostRun run(const std::vector<std::string> &args, const Environment &env = {},
                bool as_nobody = false) const {
        return run_rom(QUARLE_SUPPORTED_ROM_PATH, args, env, as_nobody);
    }
    // The same with another ROM.
    HostRun run_rom(const std::string &rom, const std::vector<std::string> &args,
                    const Environment &env = {}, bool as_nobody = false) const {
        return run_program(dir, program(), with_module(rom, args), setup(env, as_nobody));
    }
    // The program started on the supported ROM, not waited for.
    ChildProgram start(const std::vector<std::string> &args, const Environment &env = {}) const {
        return start_program(dir, program(), with_module(QUARLE_SUPPORTED_ROM_PATH, args),
                             setup(env, false));
    }

  private:
    ChildSetup setup(const Environment &env, bool as_nobody) const {
        ChildSetup child;
        child.folder = dir.path();
        // The game window alone: the launcher is the title's tests' own.
        child.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
                     {"VELMORANT_NO_LAUNCHER", "1"}};
        child.env.insert(child.env.end(), env.begin(), env.end());
        child.unset = {"DISPLAY", "VELMORANT_CYC_TCP"};
        child.as_nobody = as_nobody;
        return child;
    }
    static std::vector<std::string> with_module(const std::string &rom,
                                                const std::vector<std::string> &args) {
        std::vector<std::string> all = {QUARLE_INTERP_MODULE, rom};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
    ScratchDir dir;
};

// The value of `key` in the benchmark line ("frames=120 ..."), or -1.
inline long long benchmark_value(const std::string &line, const std::string &key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return -1;
    return atoll(line.c_str() + at + key.size() + 2);
}
