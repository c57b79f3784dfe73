// The product on the demo cartridge, end to end: the kit's QuarlePrepare
// (with the real recompiler, the machine's clang and ld.lld) prepares a cache
// folder, and the host program runs its module headless for 3,000 frames
// with a scripted pad: the --hash-out lines of the native run equal those of
// the --interp-only run line for line, and compiled code runs more than 90%
// of the cycles.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tool_process.h"
#include "tests/common/temp_folder.h"
#include "tests/recompiler/rom_runs.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> read_lines(const fs::path &path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs a kit program; returns its exit code, both streams in *output.
uint32_t run(const char *program, const std::vector<std::string> &args, const fs::path &dir,
             const std::string &log_name, std::string *output) {
    std::vector<const char *> argv;
    for (const std::string &arg : args) argv.push_back(arg.c_str());
    const fs::path log = dir / log_name;
    ToolProcessResult result;
    tool_process_run(program, argv.data(), (int)argv.size(), dir.c_str(), log.c_str(), &result);
    EXPECT_EQ(result.status, TOOL_PROCESS_ENDED) << program;
    *output = read_text(log);
    return result.exit_code;
}

// The demo script as the host's input file: a line at every change.
void write_demo_input(const fs::path &path) {
    static const char *const names[8] = {"RIGHT", "LEFT", "DOWN", "UP", "START", "SELECT", "B", "A"};
    std::ofstream out(path);
    int held = 0;
    for (long frame = 0; demo_buttons(frame) >= 0; frame++) {
        const int buttons = demo_buttons(frame);
        if (frame > 0 && buttons == held) continue;
        held = buttons;
        out << frame << ' ';
        if (!buttons) out << '-';
        for (int bit = 7, first = 1; bit >= 0; bit--) {
            if (!(buttons >> bit & 1)) continue;
            out << (first ? "" : "+") << names[bit];
            first = 0;
        }
        out << '\n';
    }
}

double native_percent(const std::string &output) {
    const size_t at = output.find("native_cycles=");
    const size_t open = output.find('(', at);
    return at == std::string::npos || open == std::string::npos ? -1.0 : atof(output.c_str() + open + 1);
}

TEST(PreparedDemo, HostRunsTheModuleLikeTheInterpreter) {
    if (strcmp(QUARLE_SUPPORTED_ROM, QUARLE_DEMO_ROM) != 0)
        GTEST_SKIP() << "this build supports " << QUARLE_SUPPORTED_ROM << ", not the demo cartridge";
    const TempFolder temp("quarle-prepared");
    const fs::path cache = temp.path() / "cache";
    std::string output;
    ASSERT_EQ(run(QUARLE_PREPARE_PROGRAM, {"--kit", QUARLE_KIT_DIR, "--rom", QUARLE_DEMO_ROM, "--cache",
                                           cache.string()},
                  temp.path(), "prepare.log", &output),
              0u)
        << output;
    EXPECT_EQ(read_text(cache / "complete.json").size(), 195u);
    EXPECT_NE(read_text(cache / "logs/codegen.log").find("Velmorant: game.nes, board 2"), std::string::npos);

    write_demo_input(temp.path() / "pad.txt");
    const std::string module = (cache / "QuarleLocalModule.dll").string();
    const std::string rom = (cache / "game.nes").string();
    const std::vector<std::string> common = {module, rom, "--headless", "--frames", "3000", "--input",
                                             (temp.path() / "pad.txt").string()};
    std::vector<std::string> native = common, interpreted = common;
    native.insert(native.end(), {"--hash-out", (temp.path() / "native.txt").string()});
    interpreted.insert(interpreted.end(),
                       {"--interp-only", "--hash-out", (temp.path() / "interp.txt").string()});
    // Each run in a folder of its own: the first run's record of the best
    // score would otherwise go into the second run's RAM.
    std::string native_output, interpreted_output;
    fs::create_directory(temp.path() / "native");
    fs::create_directory(temp.path() / "interp");
    ASSERT_EQ(run(QUARLE_HOST_PROGRAM, native, temp.path() / "native", "native.log", &native_output),
              0u)
        << native_output;
    ASSERT_EQ(run(QUARLE_HOST_PROGRAM, interpreted, temp.path() / "interp", "interp.log",
                  &interpreted_output),
              0u)
        << interpreted_output;

    const std::vector<std::string> a = read_lines(temp.path() / "native.txt");
    const std::vector<std::string> b = read_lines(temp.path() / "interp.txt");
    ASSERT_EQ(a.size(), 3000u);
    ASSERT_EQ(b.size(), 3000u);
    for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(a[i], b[i]) << "first difference at line " << i;
    const double percent = native_percent(native_output);
    printf("demo cartridge: 3000 frames, %.1f%% of the cycles native\n", percent);
    EXPECT_GT(percent, 90.0) << native_output;
}

} // namespace
