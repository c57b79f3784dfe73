// The recompiler program as the preparation runs it: its command line, the
// five sources it writes, and one clear line for bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tool_process.h"
#include "tests/common/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a missing output shows up as a failed
// search in the tests and not as an exception.
std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// program under test is started on it.
void write_text(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs Velmorant in `dir`; both output streams land in the returned text.
std::string velmorant(const fs::path &dir, const std::vector<std::string> &args, uint32_t *exit_code) {
    // These pointers borrow from `args`, which must stay unchanged until the process has ended.
    // The list has no closing null; its length is passed along.
    std::vector<const char *> argv;
    for (const std::string &arg : args) argv.push_back(arg.c_str());
    const fs::path log = dir / ("run-" + std::to_string(rand()) + ".log");
    ToolProcessResult result;
    tool_process_run(VELMORANT_PROGRAM, argv.data(), (int)argv.size(), dir.c_str(), log.c_str(), &result);
    // EXPECT and not ASSERT: the fatal form returns without a value, which a function returning a
    // string cannot do.
    EXPECT_EQ(result.status, TOOL_PROCESS_ENDED);
    *exit_code = result.exit_code;
    const std::string text = read_text(log);
    // The log lies in the program's own working folder, so it is removed once read and only the
    // program's files and the test's inputs remain there.
    fs::remove(log);
    return text;
}

// Joined by the compiler, so QUARLE_KIT_DIR has to be a string literal.
const std::string KIT_GAME = QUARLE_KIT_DIR "/game.toml";

// 64 KB of PRG make sixteen 4 KB banks, spread over four bank files beside the module file. Bank
// 12 is 0C in hex, and $C000 is page 4 when 4 KB pages are counted from $8000; the last check
// looks for that pair.
TEST(VelmorantProgram, WritesTheFiveSourcesInTheGeneratedFolder) {
    TempFolder work("quarle-velmorant");
    uint32_t code = 99;
    const std::string out = velmorant(
        work.path(), {QUARLE_DEMO_ROM, "--game", KIT_GAME, "--cycle-accurate", "--output-prefix", "game"},
        &code);
    EXPECT_EQ(code, 0u) << out;
    EXPECT_NE(out.find("Velmorant: demo.nes, board 2, 64 KB of PRG:"), std::string::npos) << out;
    for (const char *name : {"game_cyc.c", "game_cyc_b00.c", "game_cyc_b01.c", "game_cyc_b02.c", "game_cyc_b03.c"})
        EXPECT_TRUE(fs::is_regular_file(work.path() / "generated" / name)) << name;
    const std::string module = read_text(work.path() / "generated/game_cyc.c");
    EXPECT_NE(module.find("Quarle Duon 1979 Nubrix (demo.nes)"), std::string::npos);
    EXPECT_NE(module.find("bool cyc_nubrix_has_native(uint16_t pc)"), std::string::npos);
    // The fixed bank at $C000-$FFFF is 4 KB banks 12-15, in files 0 to 3.
    EXPECT_NE(read_text(work.path() / "generated/game_cyc_b00.c").find("int cyc_b000C_p4(void)"),
              std::string::npos);
}

TEST(VelmorantProgram, BadInputGetsOneLineAndExitCodeTwo) {
    TempFolder work("quarle-velmorant");
    write_text(work.path() / "broken.toml", "[game]\nname = unquoted\n");
    write_text(work.path() / "seeds.toml", "[game]\ncycle_seed_file = \"missing.txt\"\n");
    // Five bytes end inside the 16-byte iNES header, so the file opens and reads but cannot be
    // loaded as an image.
    write_text(work.path() / "short.nes", std::string("NES\x1A\x04", 5));
    const std::string rom = QUARLE_DEMO_ROM;
    const std::string dir = work.path().string();
    // Messages are compared whole, final newline included, so a second line of output fails the
    // case. Where a command line has several faults, the table also fixes which one is named:
    // `--fast` is reported although --game and the other options are absent too.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "Velmorant: usage: Velmorant ROM --game GAME.TOML --cycle-accurate --output-prefix "
             "PREFIX [--output-dir DIR]\n"},
        {{rom, "--game", KIT_GAME, "--output-prefix", "game"},
         "Velmorant: only the cycle-accurate translation exists: give --cycle-accurate\n"},
        {{rom, "--game", KIT_GAME, "--cycle-accurate", "--output-prefix"},
         "Velmorant: the option --output-prefix needs a value\n"},
        {{rom, "--fast"}, "Velmorant: unknown option --fast\n"},
        {{rom, rom}, "Velmorant: more than one ROM given: " + rom + "\n"},
        {{dir + "/none.nes", "--game", KIT_GAME, "--cycle-accurate", "--output-prefix", "game"},
         "Velmorant: cannot read the ROM " + dir +
             "/none.nes: No such file or directory (errno 2)\n"},
        {{rom, "--game", dir + "/broken.toml", "--cycle-accurate", "--output-prefix", "game"},
         "Velmorant: " + dir + "/broken.toml:2: expected a quoted string\n"},
        {{rom, "--game", dir + "/seeds.toml", "--cycle-accurate", "--output-prefix", "game"},
         "Velmorant: cannot read the seed file " + dir + "/missing.txt named by " + dir +
             "/seeds.toml: No such file or directory (errno 2)\n"},
    };
    for (const auto &c : cases) {
        // Starts at 0, the value for success, so only the program's own exit code can make it 2.
        uint32_t code = 0;
        EXPECT_EQ(velmorant(work.path(), c.args, &code), c.message);
        EXPECT_EQ(code, 2u);
    }
    // A truncated image names the file and the loader's reason.
    uint32_t code = 0;
    const std::string out = velmorant(
        work.path(), {dir + "/short.nes", "--game", KIT_GAME, "--cycle-accurate", "--output-prefix", "game"}, &code);
    EXPECT_EQ(code, 2u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the loader's reason after it is left open.
    EXPECT_EQ(out.rfind("Velmorant: " + dir + "/short.nes: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    // All the runs above shared this folder, so this one check shows that none of them created the
    // output folder.
    EXPECT_FALSE(fs::exists(work.path() / "generated"));
}

} // namespace
