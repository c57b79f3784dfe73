// The capture log of whole host runs, in a host core whose supported
// cartridge is the tests' fixture (capture_fixture.s): routines run from
// $0300 (also through the mirror at $0B00), $0400 (300 times, with the
// memory of its chunk changed before each call), the stack page and work
// RAM at $6000.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/main_run.h"
#include "tests/common/temp_folder.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"

namespace {

struct RunResult {
    int code;
    std::string out, err;
};

RunResult run_main(std::vector<std::string> args) {
    args.insert(args.begin(), {CAPTURE_FIXTURE_ROM, "--headless", "--frames", "3"});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunResult result;
    result.code = with_command_line(args, main_run);
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

struct Snapshot {
    unsigned count;
    std::string hash, pcs, data;
};

// A capture log read back: instruction counts by "ADDR BYTES", snapshots by
// chunk, the other lines.
struct Log {
    std::map<std::string, unsigned> insns;
    std::map<std::string, std::vector<Snapshot>> chunks;
    std::vector<std::string> others;
};

Log parse(const std::string &text) {
    Log log;
    const std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        char a[16], b[16], c[16];
        unsigned count;
        if (sscanf(line.c_str(), "insn %15s %15s %u", a, b, &count) == 3) {
            log.insns[std::string(a) + " " + b] = count;
        } else if (sscanf(line.c_str(), "code %15s %15s %u %15s", a, b, &count, c) == 4 &&
                   i + 1 < lines.size() && starts_with(lines[i + 1], "data ")) {
            Snapshot s{count, b, line.substr(line.rfind(' ') + 1), lines[i + 1].substr(5)};
            log.chunks[a].push_back(s);
            i++;
        } else {
            log.others.push_back(line);
        }
    }
    return log;
}

uint32_t fnv1a_of_hex(const std::string &hex) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        h = (h ^ (uint32_t)std::stoul(hex.substr(i, 2), nullptr, 16)) * 16777619u;
    return h;
}

TEST(CaptureRun, TwoRunsMergeIntoOneLog) {
    TempFolder dir;
    const std::string path = (dir.path() / "capture.txt").string();
    const std::string end_line = "capture-log: 306 RAM instructions ran with no view this run; 4 "
                                 "instruction variants -> " + path;
    RunResult run = run_main({"--capture-log", path});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(line_starting(run.out, "capture-log: "), end_line);
    const Log first = parse(read_text(path));

    // $0300's routine twice (the mirror's run counts at $0300), the RTS at
    // $0400 300 times; nothing of the stack page or of work RAM.
    const std::map<std::string, unsigned> insns = {
        {"0300 A901", 2}, {"0302 8510", 2}, {"0304 60", 2}, {"0400 60", 300}};
    EXPECT_EQ(first.insns, insns);
    ASSERT_EQ(first.chunks.size(), 2u);
    std::set<std::string> chunk0_pcs;
    unsigned chunk0_count = 0;
    for (const Snapshot &s : first.chunks.at("0000")) {
        chunk0_count += s.count;
        size_t start = 0;
        while (start < s.pcs.size()) {
            chunk0_pcs.insert(s.pcs.substr(start, 4));
            start += 5;
        }
    }
    EXPECT_EQ(chunk0_pcs, (std::set<std::string>{"0300", "0302", "0304"}));
    EXPECT_EQ(chunk0_count, 6u);
    // 300 images of the $0400 chunk: 256 kept, the rest dropped and counted.
    const std::vector<Snapshot> &chunk1 = first.chunks.at("0400");
    EXPECT_EQ(chunk1.size(), 256u);
    for (const Snapshot &s : chunk1) {
        EXPECT_EQ(s.count, 1u);
        EXPECT_EQ(s.pcs, "0400");
        ASSERT_EQ(s.data.size(), 2052u);
        char hash[16];
        snprintf(hash, sizeof hash, "%08X", fnv1a_of_hex(s.data));
        EXPECT_EQ(s.hash, hash);
    }
    EXPECT_EQ(first.others.back(), "# 44 captures dropped (too many snapshots of one chunk)");

    // The second run adds its counts to the first's.
    run = run_main({"--capture-log", path});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(line_starting(run.out, "capture-log: "), end_line);
    const Log second = parse(read_text(path));
    for (const auto &[key, count] : insns) EXPECT_EQ(second.insns.at(key), count * 2) << key;
    EXPECT_EQ(second.insns.size(), insns.size());
    for (const auto &[chunk, snapshots] : first.chunks) {
        ASSERT_EQ(second.chunks.at(chunk).size(), snapshots.size()) << chunk;
        for (size_t i = 0; i < snapshots.size(); i++) {
            const Snapshot &before = snapshots[i], &after = second.chunks.at(chunk)[i];
            EXPECT_EQ(after.count, before.count * 2);
            EXPECT_EQ(after.pcs, before.pcs);
            EXPECT_EQ(after.data, before.data);
        }
    }
    EXPECT_EQ(second.others.back(), "# 44 captures dropped (too many snapshots of one chunk)");

    // A run without the option leaves the log alone and captures nothing.
    const std::string kept = read_text(path);
    run = run_main({});
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(line_starting(run.out, "capture-log: "), "");
    EXPECT_EQ(read_text(path), kept);
}

TEST(CaptureRun, ALogThatCannotBeReadOrReplacedIsKept) {
    TempFolder dir;
    const std::string path = (dir.path() / "capture.txt").string();

    // Larger than any log the writer makes (a sparse file).
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fclose(f);
    const off_t huge = (1ll << 30) + 1;
    ASSERT_EQ(truncate(path.c_str(), huge), 0);
    RunResult run = run_main({"--capture-log", path});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(starts_with(run.err, "cannot read " + path + ": 1073741825 bytes, more than "))
        << run.err;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, huge);
    unlink(path.c_str());

    // Read-only: read and merged, but not replaced.
    const std::string log = "insn 0300 A901 9\n";
    f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fputs(log.c_str(), f);
    fclose(f);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    run = run_main({"--capture-log", path});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "cannot write " + path + "\n");
    EXPECT_EQ(read_text(path), log);
}

TEST(CaptureRun, TheViewListOfAProgramWithoutViews) {
    TempFolder dir;
    const std::string path = (dir.path() / "views.txt").string();
    const RunResult run = run_main({"--ram-view-list", path});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(read_text(path), "# RAM views: index hash first-last entries folded-bytes runs state\n");
}

} // namespace
