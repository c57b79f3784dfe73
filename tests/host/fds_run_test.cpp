// Disk images on a host core whose build identity is a disk system's (the
// test BIOS): headless runs of fdsirqtests, and the run's refusals of disk
// images, with their sentences.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/main_run.h"
#include "tests/common/temp_folder.h"
#include "tests/host/output_text.h"

namespace {

struct MainRun {
    int code;
    std::string out, err;
};

MainRun run_main(std::vector<std::string> args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MainRun r;
    r.code = with_command_line(args, main_run);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

const std::string rom = QUARLE_FDSIRQ_ROM, bios = QUARLE_FDS_TEST_BIOS;

TEST(FdsRun, FdsirqtestsRunsHeadless) {
    TempFolder dir("fds-run");
    const std::string shot = (dir.path() / "fdsirqtests.png").string();
    const MainRun r =
        run_main({rom, "--fds-bios", bios, "--headless", "--frames", "120", "--screenshot", shot});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string fds = line_starting(r.out, "fds: ");
    EXPECT_TRUE(starts_with(fds, "fds: " + rom + ", 1 side, BIOS " + bios + " (CRC32 ")) << r.out;
    EXPECT_NE(fds.find("), drive loaded"), std::string::npos) << fds;
    EXPECT_TRUE(starts_with(line_starting(r.out, "mode="), "mode=native frames=120 ")) << r.out;
    FILE *png = fopen(shot.c_str(), "rb");
    EXPECT_NE(png, nullptr);
    if (png) fclose(png);

    const MainRun empty = run_main({rom, "--fds-bios", bios, "--headless", "--frames", "1",
                                "--fds-boot-disk", "none"});
    EXPECT_EQ(empty.code, 0) << empty.err;
    EXPECT_NE(line_starting(empty.out, "fds: ").find("drive empty"), std::string::npos);
}

TEST(FdsRun, DiskImagesAreRefusedWithTheirSentences) {
    TempFolder dir("fds-refuse");
    const std::string no_side = (dir.path() / "no_side.fds").string();
    std::vector<unsigned char> mark = {0x01, '*', 'N', 'I', 'N', 'T', 'E', 'N',
                                       'D',  'O', '-', 'H', 'V', 'C', '*'};
    mark.resize(20000, 0);
    write_bytes(no_side, mark);
    const std::string wrong = (dir.path() / "wrong.rom").string();
    write_bytes(wrong, std::vector<unsigned char>(100, 7));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{rom, "--fds-bios", bios, "--headless", "--region", "pal"},
         "PAL timing is not supported for FDS\n"},
        {{rom, "--fds-bios", bios, "--headless", "--acccoin"}, "--acccoin/--spam need a cartridge\n"},
        {{rom, "--fds-bios", bios, "--spam", "1", "1"}, "--acccoin/--spam need a cartridge\n"},
        {{no_side, "--fds-bios", bios, "--headless"}, "cannot load disk image " + no_side + "\n"},
        {{rom, "--headless"},
         "fdsirqtests needs the Famicom Disk System BIOS, and none is selected.\nTo provide it, "
         "give --fds-bios FILE, or build with game.toml [fds] bios (the window reads [FDS] Bios "
         "in its config.ini; headless runs do not).\n"},
        {{rom, "--headless", "--fds-bios", dir.path().string() + "/absent.rom"},
         "Cannot read the FDS BIOS " + dir.path().string() + "/absent.rom (--fds-bios).\n"},
        {{rom, "--headless", "--fds-bios", wrong},
         wrong + " (--fds-bios) is not the FDS BIOS: 100 bytes, CRC32 2FCB0660; expected 8192 "
                 "bytes, CRC32 5E607DCF.\nTo use the right file, give --fds-bios the RAM "
                 "Adapter BIOS.\n"},
    };
    for (const Case &c : cases) {
        const MainRun r = run_main(c.args);
        EXPECT_EQ(r.code, 2) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
}

TEST(FdsRun, TheCaptureLogHoldsTheDiskRamCode) {
    TempFolder dir("fds-capture");
    const std::string log = (dir.path() / "capture.txt").string();
    const MainRun r = run_main({rom, "--fds-bios", bios, "--headless", "--frames", "120",
                                "--capture-log", log});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string end = line_starting(r.out, "capture-log: ");
    ASSERT_TRUE(starts_with(end, "capture-log: ")) << r.out;
    EXPECT_GT(atol(end.c_str() + 13), 0) << end;
    std::ifstream in(log);
    std::string line;
    int disk_insns = 0, disk_chunks = 0;
    while (std::getline(in, line)) {
        unsigned address = 0;
        const bool insn = sscanf(line.c_str(), "insn %X ", &address) == 1;
        const bool code = sscanf(line.c_str(), "code %X ", &address) == 1;
        if (!insn && !code) continue;
        // The BIOS ROM at $E000 and up is no RAM, nor is the stack page code.
        EXPECT_LT(address, 0xE000u) << line;
        EXPECT_FALSE(address >= 0x100 && address < 0x200) << line;
        if (address >= 0x6000) (insn ? disk_insns : disk_chunks)++;
    }
    // fdsirqtests runs from the disk RAM it loaded.
    EXPECT_GT(disk_insns, 10);
    EXPECT_GT(disk_chunks, 0);
}

std::string disk(const char *name) {
    return std::string(QUARLE_FDS_DISKS_DIR) + "/" + name;
}

std::string text_file(const TempFolder &dir, const char *name, const std::string &text) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path) << text;
    return path;
}

// Lines of the output that start with prefix.
std::vector<std::string> lines_with(const std::string &text, const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &line : lines_of(text))
        if (starts_with(line, prefix)) out.push_back(line);
    return out;
}

TEST(FdsRun, ScheduledDiskCommandsAndTheEndLines) {
    TempFolder dir("fds-events");
    const std::string save = (dir.path() / "twoside.sav").string();
    const std::string script = text_file(dir, "input.txt", "340 DISK_SELECT 2\n350 DISK_EJECT 1A\n");
    const MainRun r = run_main({disk("twoside.fds"), "--fds-bios", bios, "--headless", "--frames",
                                "400", "--fds-event", "300:eject", "--fds-event", "330:insert=1B",
                                "--input", script, "--save-file", save});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(line_starting(r.out, "input: "), "input: 0 steps, 2 disk events from " + script);
    EXPECT_EQ(line_starting(r.out, "fds: no disk save yet at "),
              "fds: no disk save yet at " + save + "; writes will be saved there");
    const std::vector<std::string> disk_lines = lines_with(r.out, "[cyc disk]");
    ASSERT_EQ(disk_lines.size(), 5u) << r.out;
    // The program's writes are saved when the disk has been idle for a second.
    EXPECT_EQ(disk_lines[0], "[cyc disk] f=225 saved 1 changed side to " + save);
    EXPECT_EQ(disk_lines[1], "[cyc disk] f=300 eject");
    EXPECT_EQ(disk_lines[2], "[cyc disk] f=330 insert side 1");
    EXPECT_EQ(disk_lines[3],
              "[cyc disk] f=340 select side 2 (refused: drive not empty or no such side)");
    EXPECT_EQ(disk_lines[4], "[cyc disk] f=350 eject");
    const std::string end = line_starting(r.out, "fds: side ");
    EXPECT_TRUE(starts_with(end, "fds: side -1 in the drive at exit, ")) << end;
    EXPECT_NE(end.find(" disk bytes written, 1 disk save written to " + save + ", "),
              std::string::npos)
        << end;
    EXPECT_NE(end.find(" FDS events recorded"), std::string::npos) << end;
    const std::string hle = line_starting(r.out, "fds hle: HLE OFF; ");
    EXPECT_TRUE(starts_with(hle, "fds hle: HLE OFF; 4 disk-ID requests seen, 0 auto swaps, 0 disk "
                                 "bumps, "))
        << r.out;
    EXPECT_NE(hle.find(" load frames (0.00 s at 60 fps) took 0.00 s (unpaced); run "),
              std::string::npos)
        << hle;
    // Without --save-file the disk stays in memory.
    const MainRun memory = run_main({disk("loadwrite.fds"), "--fds-bios", bios, "--headless",
                                     "--frames", "200"});
    EXPECT_NE(line_starting(memory.out, "fds: side 0 ").find(
                  "0 disk saves written (no --save-file: in memory only)"),
              std::string::npos)
        << memory.out;
}

TEST(FdsRun, FastLoadRunsItsSpansUnpaced) {
    const MainRun r = run_main({disk("loadwrite.fds"), "--fds-bios", bios, "--headless",
                                "--frames", "150", "--realtime", "--fds-hle", "fast-load"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(line_starting(r.out, "fds hle: auto"),
              "fds hle: auto-swap off (default), fast-load on (cli)");
    const std::string end = line_starting(r.out, "fds hle: HLE FAST; ");
    long load_frames = 0;
    ASSERT_NE(end.find(" load spans, ") + end.find(" load span, "), 2 * std::string::npos) << end;
    const size_t at = end.find(", ", end.find(" load span")) + 2;
    load_frames = atol(end.c_str() + at);
    EXPECT_GT(load_frames, 60) << end;
    EXPECT_NE(end.find(" (paced); run "), std::string::npos) << end;
}

TEST(FdsRun, SavesNeverNameTheImage) {
    TempFolder dir("fds-paths");
    const std::string image = (dir.path() / "game.fds").string();
    {
        std::ifstream from(disk("loadwrite.fds"), std::ios::binary);
        std::ofstream to(image, std::ios::binary);
        to << from.rdbuf();
    }
    mkdir((dir.path() / "sub").c_str(), 0755);
    const std::string link = (dir.path() / "link.sav").string();
    symlink(image.c_str(), link.c_str());
    const std::string spelled = (dir.path() / "sub/../game.fds").string();
    for (const std::vector<std::string> &extra :
         {std::vector<std::string>{"--save-file", image},
          std::vector<std::string>{"--save-file", link},
          std::vector<std::string>{"--fds-export-ips", spelled},
          std::vector<std::string>{"--fds-import-ips", image}}) {
        std::vector<std::string> args = {image, "--fds-bios", bios, "--headless", "--frames", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        const MainRun r = run_main(args);
        EXPECT_EQ(r.code, 2) << extra[1];
        EXPECT_EQ(r.err, extra[1] + " is the disk image; saves never write the image\n");
    }
    const std::string same = (dir.path() / "same.sav").string();
    const MainRun r = run_main({image, "--fds-bios", bios, "--headless", "--frames", "1",
                                "--save-file", same, "--fds-export-ips", same});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "the disk save and --fds-export-ips must be different files\n");
}

TEST(FdsRun, TheFastLoadWordsOfTheEnvironmentAndTheCommandLine) {
    setenv("VELMORANT_FDS_HLE", "fast-load", 1);
    const MainRun env = run_main({disk("loadwrite.fds"), "--fds-bios", bios, "--headless",
                                  "--frames", "1"});
    EXPECT_EQ(line_starting(env.out, "fds hle: auto"),
              "fds hle: auto-swap off (default), fast-load on (env)");
    const MainRun cli = run_main({disk("loadwrite.fds"), "--fds-bios", bios, "--headless",
                                  "--frames", "1", "--fds-hle", "no-fast-load+auto-swap"});
    EXPECT_EQ(line_starting(cli.out, "fds hle: auto"),
              "fds hle: auto-swap REFUSED (cli): the image has one side, fast-load off (cli)");
    setenv("VELMORANT_FDS_HLE", "swap", 1);
    const MainRun bad = run_main({disk("loadwrite.fds"), "--fds-bios", bios, "--headless"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "VELMORANT_FDS_HLE: unknown word at 'swap' (auto-swap, fast-load, all, off)\n");
    unsetenv("VELMORANT_FDS_HLE");
    const MainRun none = run_main({disk("loadwrite.fds"), "--fds-bios", bios, "--headless",
                                   "--frames", "1"});
    EXPECT_EQ(line_starting(none.out, "fds hle: auto"), "");
}

// A state saved while a swap is pending carries "FDSH" and "HOST": the run
// loaded from it goes on exactly as the run that saved it.
TEST(FdsRun, AStateInTheMiddleOfASwapContinuesIt) {
    TempFolder dir("fds-state");
    const std::string state = (dir.path() / "swap.state").string();
    const std::string hashes_a = (dir.path() / "a.txt").string();
    const std::string hashes_b = (dir.path() / "b.txt").string();
    const MainRun a = run_main({disk("twoside.fds"), "--fds-bios", bios, "--headless", "--frames",
                                "200", "--fds-hle", "auto-swap", "--save-state",
                                "145:" + state, "--hash-out", hashes_a});
    ASSERT_EQ(a.code, 0) << a.err;
    const MainRun b = run_main({disk("twoside.fds"), "--fds-bios", bios, "--headless", "--frames",
                                "200", "--fds-hle", "auto-swap", "--load-state", state,
                                "--hash-out", hashes_b});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_NE(b.out.find("state: loaded " + state + ", continuing at frame 146"),
              std::string::npos)
        << b.out;
    std::ifstream in_a(hashes_a), in_b(hashes_b);
    std::vector<std::string> lines_a, lines_b;
    for (std::string line; std::getline(in_a, line);) lines_a.push_back(line);
    for (std::string line; std::getline(in_b, line);) lines_b.push_back(line);
    ASSERT_EQ(lines_a.size(), 200u);
    ASSERT_EQ(lines_b.size(), 54u);
    for (size_t i = 0; i < lines_b.size(); i++) {
        // The trace hash starts again at the load; the rest must agree.
        const std::string &x = lines_a[146 + i], &y = lines_b[i];
        EXPECT_EQ(x.substr(0, x.find(" trace=")), y.substr(0, y.find(" trace=")));
        EXPECT_EQ(x.substr(x.find(" mem=")), y.substr(y.find(" mem="))) << i;
    }
    EXPECT_NE(line_starting(a.out, "fds: side 1 in the drive"), "");
    EXPECT_NE(line_starting(b.out, "fds: side 1 in the drive"), "");

    // An "FDSH" section a byte short, or a "HOST" section of another version.
    std::ifstream file(state, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char *tag : {"FDSH", "HOST"}) {
        std::string bad = image;
        const size_t at = bad.find(tag);
        ASSERT_NE(at, std::string::npos) << tag;
        if (tag[0] == 'F') {
            bad[at + 4] = 79;
            bad.erase(at + 8, 1);
        } else {
            bad[at + 8] = 2;
        }
        const std::string path = (dir.path() / "bad.state").string();
        std::ofstream(path, std::ios::binary) << bad;
        const MainRun r = run_main({disk("twoside.fds"), "--fds-bios", bios, "--headless",
                                    "--frames", "150", "--load-state", path});
        EXPECT_EQ(r.code, 2) << tag;
        EXPECT_EQ(r.err, "--load-state " + path + ": " +
                             (tag[0] == 'F' ? "save state of another disk image or FDS options"
                                            : "save state's host section does not match this host") +
                             "\n")
            << tag;
    }
}

} // namespace
