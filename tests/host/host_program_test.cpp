// The host program as a child process: its ways of starting, the refusals
// of images that are not the supported cartridge, bad ROM files, and
// headless runs of the supported ROM, alone and with a module that runs
// some of its instructions.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "console/build_identity.h"
#include "console/cart.h"
#include "tests/host/host_test_support.h"

namespace {

class HostProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        rom = read_file(supported_rom());
        if (rom.empty()) GTEST_SKIP() << "no supported ROM at " << supported_rom();
        ASSERT_TRUE(cart_image_header(rom.data(), (uint32_t)rom.size(), &header));
        rom_copy = dir.file("game.nes");
        write_bytes(rom_copy, rom);
    }
    HostRun run(std::vector<std::string> args, const char *module = nullptr) {
        args.insert(args.begin(), module ? module : interp_module());
        return run_host(dir, args);
    }
    ScratchDir dir;
    std::vector<unsigned char> rom;
    CartHeader header;
    std::string rom_copy;
};

// The start without arguments and --prepare-only's runs are in
// tests/title (they need a program of their own in a folder of their own).
TEST_F(HostProgram, WaysOfStarting) {
    HostRun one = run_host(dir, {"game.dll"});
    EXPECT_EQ(one.code, 2);
    EXPECT_EQ(one.err, std::string("usage: ") + QUARLE_HOST_PROGRAM +
                           " <local-game.dll> <rom.nes> [headless host options]\n");

    // --prepare-only among other arguments: a preparation run, refused for
    // them, without a window.
    HostRun prepare = run_host(dir, {interp_module(), rom_copy, "--prepare-only"});
    EXPECT_EQ(prepare.code, 2);
    EXPECT_EQ(prepare.err, "Uso: --prepare-only --rom ARCHIVO_ABSOLUTO --data CARPETA_ABSOLUTA\n");

    HostRun missing = run_host(dir, {dir.file("nothing.so"), rom_copy, "--headless"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "[quarle module] Native module is not an accessible file (errno 2: No "
                           "such file or directory).\n");

    HostRun not_a_module = run_host(dir, {rom_copy, rom_copy, "--headless"});
    EXPECT_EQ(not_a_module.code, 2);
    EXPECT_TRUE(starts_with(not_a_module.err, "[quarle module] Cannot load native module "))
        << not_a_module.err;
    EXPECT_EQ(lines_of(not_a_module.err).size(), 1u);

    // The module path is the host's own: the run sees the ROM first.
    HostRun accepted = run({rom_copy, "--headless", "--frames", "1"});
    EXPECT_EQ(accepted.code, 0) << accepted.err;
    // The kit ships no background track, and the game start says so.
    EXPECT_EQ(accepted.err, "[quarle module] ABI v1 accepted; using locally compiled game code.\n"
                            "[quarle music] pista no disponible (0x80004005); audio NES "
                            "conservado\n");
}

TEST_F(HostProgram, ImagesThatAreNotTheSupportedCartridge) {
    // One byte of program data changed.
    std::vector<unsigned char> changed = rom;
    changed[header.data_offset + 100] ^= 0x01;
    const std::string changed_path = dir.file("changed.nes");
    write_bytes(changed_path, changed);
    const uint32_t actual =
        cart_fnv1a32(CART_FNV1A32_BASIS, changed.data() + header.data_offset, header.prg_size);
    char expected[256];
    snprintf(expected, sizeof expected,
             "PRG ROM does not match the ROM '%s' was recompiled from (hash %08X, expected %08X)\n",
             build_identity.game_name, actual, build_identity.prg_id);
    HostRun prg = run({changed_path, "--headless"});
    EXPECT_EQ(prg.code, 2);
    EXPECT_EQ(line_starting(prg.err, "PRG ROM"), std::string(expected, strlen(expected) - 1));

    // The same program data under a header that says other mirroring.
    std::vector<unsigned char> remirrored = rom;
    remirrored[6] ^= 0x01;
    const std::string remirrored_path = dir.file("remirrored.nes");
    write_bytes(remirrored_path, remirrored);
    HostRun metadata = run({remirrored_path, "--headless"});
    EXPECT_EQ(metadata.code, 2);
    EXPECT_NE(metadata.err.find("Cartridge metadata differs from the compiled program; regenerate "
                                "native code\n"),
              std::string::npos)
        << metadata.err;
}

TEST_F(HostProgram, ADiskImageLoadsAndThenFailsTheIdentity) {
    const std::string disk = std::string(QUARLE_TESTROMS_DIR) + "/fdsirqtests/fdsirqtests.fds";
    HostRun r = run({disk, "--headless", "--fds-bios", QUARLE_FDS_TEST_BIOS});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(starts_with(r.out, "fds: " + disk + ", 1 side, BIOS ")) << r.out;
    EXPECT_NE(r.err.find("Cartridge metadata differs from the compiled program; regenerate "
                         "native code\n"),
              std::string::npos)
        << r.err;
}

TEST_F(HostProgram, SaveFilesThatAreTheRomAreRefused) {
    mkdir(dir.file("sub").c_str(), 0755);
    symlink(rom_copy.c_str(), dir.file("link.sav").c_str());
    const std::string spellings[] = {rom_copy, dir.file("link.sav"), dir.file("sub/../game.nes"),
                                     dir.path() + "/./game.nes"};
    for (const std::string &save : spellings) {
        HostRun r = run({rom_copy, "--headless", "--save-file", save});
        EXPECT_EQ(r.code, 2) << save;
        EXPECT_NE(r.err.find("save files must be different from the ROM image\n"),
                  std::string::npos)
            << save << ": " << r.err;
        EXPECT_EQ(read_file(rom_copy), rom) << save;
    }
}

TEST_F(HostProgram, BadRomFilesEndTheRunWithOneSentenceAndWriteNothing) {
    std::mt19937 random(1979);
    std::vector<unsigned char> noise(4096);
    for (unsigned char &b : noise) b = (unsigned char)random();
    noise[0] = 'X';
    const std::vector<unsigned char> truncated(rom.begin(), rom.begin() + rom.size() / 3);
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
    } cases[] = {{"empty.nes", {}}, {"truncated.nes", truncated}, {"noise.nes", noise}};
    mkdir(dir.file("out").c_str(), 0755);
    for (const Case &c : cases) {
        const std::string path = dir.file(c.name);
        write_bytes(path, c.bytes);
        HostRun r =
            run({path, "--headless", "--hash-out", dir.file("out/hash.txt"), "--save-file",
                 dir.file("out/game.sav"), "--screenshot", dir.file("out/shot.png"), "--wav-out",
                 dir.file("out/sound.wav"), "--frame-log", dir.file("out/frames.bin")});
        EXPECT_EQ(r.code, 2) << c.name;
        const std::vector<std::string> lines = lines_of(r.err);
        // The module line, then ours: the sentence, then the file and the reason.
        ASSERT_EQ(lines.size(), 3u) << c.name << ": " << r.err;
        EXPECT_EQ(lines[1], "cannot load selected ROM (invalid or unsupported cartridge)");
        EXPECT_TRUE(starts_with(lines[2], path + ": ")) << lines[2];
        EXPECT_TRUE(ScratchDir::list(dir.file("out")).empty()) << c.name;
    }
    HostRun missing = run({dir.file("absent.nes"), "--headless"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(line_starting(missing.err, dir.file("absent.nes")),
              dir.file("absent.nes") + ": No such file or directory (errno 2)");
}

TEST_F(HostProgram, ARunRepeatsAndCompiledCodeChangesNothing) {
    const std::string first = dir.file("first.txt"), second = dir.file("second.txt"),
                      native = dir.file("native.txt");
    HostRun a = run({rom_copy, "--headless", "--interp-only", "--hash-out", first});
    HostRun b = run({rom_copy, "--headless", "--interp-only", "--hash-out", second});
    HostRun c = run({rom_copy, "--headless", "--hash-out", native}, claiming_module());
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    ASSERT_EQ(c.code, 0) << c.err;

    const std::string lines = read_text(first);
    EXPECT_EQ(lines_of(lines).size(), 600u);
    EXPECT_TRUE(starts_with(lines, "0 trace="));
    EXPECT_EQ(read_text(second), lines);
    EXPECT_EQ(read_text(native), lines);

    const std::string interp_line = line_starting(a.out, "mode=");
    EXPECT_TRUE(starts_with(interp_line, "mode=interp-only frames=600 ")) << interp_line;
    EXPECT_NE(interp_line.find(" native_cycles=0 (0.0%)"), std::string::npos) << interp_line;
    // The module really ran code: its share is in the end-of-run line.
    const std::string native_line = line_starting(c.out, "mode=");
    EXPECT_TRUE(starts_with(native_line, "mode=native frames=600 ")) << native_line;
    const size_t at = native_line.find("native_cycles=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(strtoull(native_line.c_str() + at + 14, nullptr, 10), 0u) << native_line;
    EXPECT_NE(line_starting(c.out, "  interpreted: ROM "), "");
}

TEST_F(HostProgram, OutputsOfAHeadlessRun) {
    const std::string shot = dir.file("shot.png"), wav = dir.file("sound.wav"),
                      frames = dir.file("frames.bin"), miss = dir.file("miss.txt"),
                      state = dir.file("state.txt"), mem = dir.file("mem.txt"),
                      ring = dir.file("ring.txt"), trace = dir.file("trace.txt");
    HostRun r = run({rom_copy,
                     "--frames",
                     "30",
                     "--screenshot",
                     shot,
                     "--shot-every",
                     "10",
                     "--wav-out",
                     wav,
                     "--frame-log",
                     frames,
                     "--frame-log-frames",
                     "5:6",
                     "--miss-log",
                     miss,
                     "--state-frame",
                     "3",
                     "--state-out",
                     state,
                     "--mem-frame",
                     "4",
                     "--mem-out",
                     mem,
                     "--ring-out",
                     ring,
                     "--trace-frame",
                     "2",
                     "--trace-out",
                     trace,
                     "--mods-root",
                     dir.file("mods")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(line_starting(r.out, "[mods]"), "[mods] this program is built without mod support; " +
                                                  dir.file("mods") + " is not read");
    const std::string audio = line_starting(r.out, "audio: 48000 Hz, ");
    EXPECT_NE(audio.find(" output stage (the board's default)"), std::string::npos) << r.out;
    EXPECT_TRUE(starts_with(line_starting(r.out, "mode="), "mode=native frames=30 "));
    EXPECT_TRUE(starts_with(read_text(shot), "\x89PNG"));
    for (const char *numbered : {"shot_00009.png", "shot_00019.png", "shot_00029.png"})
        EXPECT_TRUE(file_exists(dir.file(numbered))) << numbered;
    const std::string sound = read_text(wav);
    EXPECT_TRUE(starts_with(sound, "RIFF"));
    EXPECT_GT(sound.size(), 44u + 29 * 1600); // about 30 frames at 48000 Hz, 16-bit
    const std::string log = read_text(frames);
    EXPECT_TRUE(starts_with(log, "CYCFRAME"));
    EXPECT_TRUE(
        starts_with(read_text(miss), "# ROM instruction starts executed by the interpreter"));
    EXPECT_NE(line_starting(r.out, "miss-log: "), "");
    EXPECT_NE(read_text(state).find("hw.cycles "), std::string::npos);
    EXPECT_TRUE(starts_with(read_text(mem), "cycles "));
    EXPECT_TRUE(file_exists(ring));
    EXPECT_NE(read_text(trace).find(" INSN PC="), std::string::npos);
}

TEST_F(HostProgram, StartUpChecksOfTheRun) {
    const bool mmc = header.mapper == 1 || header.mapper == 4;
    // A NES 2.0 image made for NTSC only does not run as PAL at all.
    const bool pal = !header.nes2 || header.timing == 1 || header.timing == 2;
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message; // a line of standard error
    } cases[] = {
        {{"--align", "4"}, 2, "--align: 0..3 for this region"},
        {{"--region", "pal", "--align", "5"},
         2,
         pal ? "--align: 0..4 for this region"
             : "Cartridge metadata differs from the compiled program; regenerate native code"},
        {{"--zapper-input", dir.file("z.txt")}, 2, "--zapper-input needs a Zapper port"},
        {{"--zapper-port", "0", "--zapper-input", dir.file("z.txt")},
         2,
         "--zapper-input needs a Zapper port"},
        {{"--input", dir.file("absent.txt")},
         2,
         "cannot read " + dir.file("absent.txt") + ": No such file or directory (errno 2)"},
        {{"--extra-scanlines", "10"},
         mmc ? 0 : 2,
         mmc ? "" : "--extra-scanlines requires an MMC1 or MMC3 cartridge"},
        {{"--hash-out", dir.file("no/such/folder/hash.txt")},
         2,
         "cannot write " + dir.file("no/such/folder/hash.txt")},
    };
    for (Case &c : cases) {
        std::vector<std::string> args = {rom_copy, "--headless", "--frames", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        HostRun r = run(args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << ": " << r.err;
        if (!c.message.empty()) {
            EXPECT_EQ(line_starting(r.err, c.message), c.message) << r.err;
        }
    }
}

} // namespace
