// The records through the host program: a headless run of the demo
// cartridge (its score where the game keeps its top score, a point for each
// second of play) keeps its best score in Records/record.dat of its working
// folder, and the next run starts with it in RAM.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/host/host_test_support.h"

namespace {

// The three bytes at $0091 in a --mem-out dump.
std::string top_score_bytes(const std::string &dump) {
    const std::string row = line_starting(dump, "ram 0080:");
    // "ram 0080:" then " XX" per byte: $0091 is byte 0x11 of the row.
    const size_t at = 9 + 3 * 0x11;
    return row.size() >= at + 9 ? row.substr(at + 1, 8) : "";
}

std::string bcd_text(unsigned score) {
    char text[16];
    snprintf(text, sizeof text, "%02u %02u %02u", score / 10000 % 100, score / 100 % 100,
             score % 100);
    return text;
}

TEST(RecordsProgram, ARunKeepsItsBestScoreForTheNext) {
    if (std::string(QUARLE_SUPPORTED_ROM_PATH) != QUARLE_DEMO_ROM)
        GTEST_SKIP() << "the records run plays the demo cartridge";
    ScratchDir dir;
    chmod(dir.path().c_str(), 0755);
    const std::string work = dir.file("data"), rom = dir.file("game.nes"), pad = dir.file("pad.txt");
    mkdir(work.c_str(), 0755);
    write_bytes(rom, read_file(supported_rom()));
    write_text(pad, "20 START\n22 -\n");

    const HostRun first = run_host(dir,
                                   {interp_module(), rom, "--headless", "--frames", "600",
                                    "--input", pad, "--mem-frame", "599", "--mem-out",
                                    dir.file("first.txt")},
                                   false, work);
    ASSERT_EQ(first.code, 0) << first.err;
    const std::string record = read_text(work + "/Records/record.dat");
    unsigned best = 0;
    ASSERT_EQ(sscanf(record.c_str(), "QUARLE_DUON_RECORD_V1\n%u\n", &best), 1) << record;
    EXPECT_GE(best, 8u); // about ten seconds of play
    EXPECT_EQ(record, "QUARLE_DUON_RECORD_V1\n" + std::to_string(best) + "\n");
    EXPECT_EQ(top_score_bytes(read_text(dir.file("first.txt"))), bcd_text(best));

    // No input: the demo sits on its title, its score shows the record
    // from the first frame.
    const HostRun second = run_host(dir,
                                    {interp_module(), rom, "--headless", "--frames", "2",
                                     "--mem-frame", "0", "--mem-out", dir.file("second.txt")},
                                    false, work);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(top_score_bytes(read_text(dir.file("second.txt"))), bcd_text(best));

    // A Records folder the run may not write into keeps the old file.
    const HostRun locked = run_host(dir,
                                    {interp_module(), rom, "--headless", "--frames", "200",
                                     "--input", pad},
                                    true, work);
    EXPECT_EQ(locked.code, 0) << locked.err;
    EXPECT_NE(locked.err.find("[records] No se pudo reemplazar Records/record.dat\n"),
              std::string::npos)
        << locked.err;
    EXPECT_EQ(read_text(work + "/Records/record.dat"), record);
    EXPECT_EQ(ScratchDir::list(work + "/Records"), std::vector<std::string>{"record.dat"});
}

} // namespace
