// The AccuracyCoin modes of a headless run, in a host core built with the
// AccuracyCoin ROM as its supported cartridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/main_run.h"
#include "tests/host/output_text.h"

namespace {

int run_main(std::vector<std::string> args, std::string *out) {
    args.insert(args.begin(), QUARLE_ACCCOIN_ROM);
    testing::internal::CaptureStdout();
    const int code = with_command_line(args, main_run);
    *out = testing::internal::GetCapturedStdout();
    return code;
}

TEST(AccCoinRun, TheReportEndsTheRunAndItsResultIsTheExitCode) {
    std::string out;
    // Far too few frames for the ROM to finish: the tests count as not run.
    EXPECT_EQ(run_main({"--acccoin", "--frames", "90"}, &out), 1);
    EXPECT_TRUE(starts_with(line_starting(out, "mode="), "mode=native frames=90 ")) << out;
    EXPECT_EQ(line_starting(out, "mode=").find("TIMEOUT"), std::string::npos);
    const std::string report = line_starting(out, "AccuracyCoin: ");
    EXPECT_NE(report.find("/141 passed, "), std::string::npos) << out;
    EXPECT_EQ(report.find(", 0 not run"), std::string::npos) << report;
    // The report comes after the end-of-run line.
    EXPECT_GT(out.find("AccuracyCoin: "), out.find("mode="));
}

// An output that cannot be written fails the run, and the report is
// printed all the same.
TEST(AccCoinRun, AFailedOutputKeepsTheReport) {
    std::string out;
    EXPECT_EQ(run_main({"--acccoin", "--frames", "30", "--screenshot", "/nonexistent-folder/shot.png"},
                       &out),
              2);
    EXPECT_NE(line_starting(out, "AccuracyCoin: ").find("/141 passed, "), std::string::npos) << out;
}

TEST(AccCoinRun, TheSpamRunnerEndsWithItsLine) {
    std::string out;
    EXPECT_EQ(run_main({"--spam", "2", "2", "--spam-seed", "5", "--frames", "60"}, &out), 0);
    EXPECT_NE(line_starting(out, "spam: page 3 row 2, results $"), "") << out;
    size_t end_line = std::string::npos, at = 0;
    for (const std::string &line : lines_of(out)) {
        if (starts_with(line, "spam: ") && line.find(" results, ") != std::string::npos &&
            line.find(" passed, ") != std::string::npos)
            end_line = at;
        at += line.size() + 1;
    }
    EXPECT_NE(end_line, std::string::npos) << out;
    EXPECT_LT(end_line, out.find("mode="));

    EXPECT_EQ(run_main({"--spam", "99", "0", "--frames", "5"}, &out), 2);
}

} // namespace
