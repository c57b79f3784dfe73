// Stands in for the kit's QuarlePrepare in the host's preparation tests. It
// is copied (never linked) into a test's program folder and does what
// "fake-mode.txt" beside it says:
//
//   complete     fills --cache as the real tool does (game.nes, the module,
//                complete.json) and exits 0
//   slow-complete the same after a second
//   crlf         the same with complete.json's lines ended by CR LF
//   exit N       writes nothing and exits with N
//   signal N     writes nothing and dies by signal N
//   hang         starts a grandchild, writes "PID GRANDCHILD" into
//                fake-pids.txt beside it, and both sleep for a minute
//   orphan MODE  starts a grandchild that sleeps for a minute, writes the
//                pids, then does what MODE says (the grandchild lives on)
//
// Each call appends its arguments, one a line, to fake-calls.txt beside it.
// Like the real tool it guards its process group when it leads one.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sha256.h"
#include "prepare_tool/group_guard.h"
#include "prepare_tool/local_manifest.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_text(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string file_sha256(const fs::path &path) {
    uint8_t digest[SHA256_DIGEST_BYTES];
    int error = 0;
    if (sha256_file(path.c_str(), digest, &error) != SHA256_FILE_OK) return "";
    char hex[2 * SHA256_DIGEST_BYTES + 1];
    sha256_hex(digest, hex);
    return hex;
}

std::string argument_after(int argc, char **argv, const std::string &name) {
    for (int i = 1; i + 1 < argc; i++)
        if (name == argv[i]) return argv[i + 1];
    return "";
}

int fill_cache(const fs::path &rom, const fs::path &cache, bool crlf) {
    fs::create_directory(cache);
    fs::create_directories(cache / "generated");
    fs::copy_file(rom, cache / "game.nes");
    write_text(cache / "QuarleLocalModule.dll", "module of " + cache.filename().string() + "\n");
    std::string manifest = local_manifest_text(file_sha256(rom));
    if (crlf) {
        std::string with_cr;
        for (char c : manifest) with_cr += c == '\n' ? std::string("\r\n") : std::string(1, c);
        manifest = with_cr;
    }
    write_text(cache / "complete.json", manifest);
    puts("MODULO LOCAL PREPARADO");
    return 0;
}

// A grandchild that sleeps for a minute; "PID GRANDCHILD" in fake-pids.txt,
// whole or not at all (the test waits for it).
void start_grandchild(const fs::path &folder) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
        sleep(60);
        _exit(0);
    }
    write_text(folder / "fake-pids.tmp",
               std::to_string(getpid()) + " " + std::to_string(grandchild) + "\n");
    fs::rename(folder / "fake-pids.tmp", folder / "fake-pids.txt");
}

} // namespace

int main(int argc, char **argv) {
    prepare_guard_group();
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path folder = self.parent_path();
    {
        std::ofstream calls(folder / "fake-calls.txt", std::ios::app);
        for (int i = 1; i < argc; i++) calls << argv[i] << '\n';
    }
    std::string mode = read_text(folder / "fake-mode.txt");
    while (!mode.empty() && (mode.back() == '\n' || mode.back() == ' ')) mode.pop_back();
    const fs::path rom = argument_after(argc, argv, "--rom");
    const fs::path cache = argument_after(argc, argv, "--cache");

    if (mode.rfind("orphan ", 0) == 0) {
        start_grandchild(folder);
        mode = mode.substr(7);
    }
    if (mode == "slow-complete") {
        sleep(1);
        mode = "complete";
    }
    if (mode == "complete" || mode == "crlf") return fill_cache(rom, cache, mode == "crlf");
    if (mode.rfind("exit ", 0) == 0) return atoi(mode.c_str() + 5);
    if (mode.rfind("signal ", 0) == 0) {
        const int number = atoi(mode.c_str() + 7);
        signal(number, SIG_DFL);
        raise(number);
    }
    if (mode == "hang") {
        start_grandchild(folder);
        sleep(60);
        return 0;
    }
    fprintf(stderr, "Preparacion fallida: fake-mode.txt says nothing known (%s)\n", mode.c_str());
    return 1;
}
