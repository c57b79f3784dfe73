// Outputs of the host pointed at what they must never replace: the ROM, the
// game module, the save, another output, a device node, a FIFO, a folder.
// Each is refused with its line before the run starts, and every target is
// byte for byte what it was.
#include <sys/sysmacros.h>

#include "tests/outside_files/outside_files.h"

namespace {

using namespace outside;

// Every output option of this build, with what comes before the path in
// its value.
struct OutputOption {
    const char *name;
    const char *before_path;
};
const OutputOption output_options[] = {
    {"--hash-out", ""},  {"--trace-out", ""},    {"--state-out", ""},     {"--mem-out", ""},
    {"--screenshot", ""}, {"--wav-out", ""},     {"--frame-log", ""},     {"--ring-out", ""},
    {"--miss-log", ""},  {"--present-out", ""}, {"--save-state", "1:"},
};

struct Target {
    const char *what;
    std::string path;
    std::string refusal; // the end of the line after "OPTION: PATH "
};

class HostOutputs : public testing::Test {
  protected:
    void SetUp() override {
        rom = files.path("game.nes");
        const std::string supported = read_all(QUARLE_SUPPORTED_ROM_PATH);
        if (supported.empty()) GTEST_SKIP() << "no supported ROM";
        write_all(rom, supported);
        module = files.path("module.so");
        write_all(module, read_all(QUARLE_INTERP_MODULE));
        save = files.path("game.sav");
        write_all(save, std::string(8192, '\x5A'));
        other = files.path("other.txt");
        write_all(other, "another output's old content");
        fs::create_symlink("game.nes", files.path("rom_link.nes"));
        device = files.path("device");
        // A private device node with the null device's numbers, where this
        // user may make one.
        has_device = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    BoundedRun host(const std::vector<std::string> &more) {
        std::vector<std::string> args = {module, rom, "--headless", "--frames", "2",
                                         "--trace-frame", "0", "--state-frame", "0",
                                         "--mem-frame", "0"};
        args.insert(args.end(), more.begin(), more.end());
        return run_within_limit(QUARLE_HOST_PROGRAM, args);
    }
    // What every file of the folder holds, and what kind each is.
    std::vector<std::string> contents() const {
        std::vector<std::string> out;
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(files.folder())) {
            const fs::file_status s = fs::symlink_status(e.path());
            std::string entry = e.path().string() + " " + std::to_string((int)s.type());
            if (s.type() == fs::file_type::regular) entry += " " + read_all(e.path());
            out.push_back(entry);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    OutsideFiles files;
    std::string rom, module, save, other, device;
    bool has_device = false;
};

TEST_F(HostOutputs, NoOutputReplacesAnInputAnotherOutputOrWhatIsNoFile) {
    const std::vector<Target> targets = {
        {"the ROM", rom, "is the same file as the ROM"},
        {"the ROM through a link", files.path("rom_link.nes"), "is the same file as the ROM"},
        {"the ROM by another spelling", files.path("folder/../game.nes"),
         "is the same file as the ROM"},
        {"the game module", module, "is the same file as the game module"},
        {"the save", save, "is the same file as --save-file"},
        {"a FIFO", files.path("fifo"), "is not a regular file"},
        {"a folder", files.path("folder"), "is a folder"},
        {"a device node", device, "is not a regular file"},
    };
    const std::vector<std::string> before = contents();
    for (const OutputOption &output : output_options) {
        const char *option = output.name;
        for (const Target &t : targets) {
            if (t.path == device && !has_device) continue;
            SCOPED_TRACE(std::string(option) + " at " + t.what);
            const BoundedRun r = host({option, output.before_path + t.path, "--save-file", save});
            EXPECT_EQ(r.code, 2) << r.err;
            EXPECT_NE(r.err.find(std::string(option) + ": " + t.path + " " + t.refusal + "\n"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.out, "") << "the run started";
        }
        // Two outputs of one run on one file, whichever option names it
        // first.
        SCOPED_TRACE(std::string(option) + " at another output");
        const char *second = std::string(option) == "--hash-out" ? "--wav-out" : "--hash-out";
        const BoundedRun r = host({second, other, option, output.before_path + other});
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(": " + other + " is the same file as "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(option), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(second), std::string::npos) << r.err;
    }
    EXPECT_EQ(contents(), before);
}

} // namespace
