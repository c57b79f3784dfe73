// Disk saves with the test disk: when they are written (idle, eject, exit,
// timeout), what they hold, reading them back, every way a file is refused,
// a failed replace; and IPS patches: export, an applier of the test's own,
// import, the record forms and the refusals.
#include <gtest/gtest.h>

#include <functional>

#include "console/disk_commands.h"
#include "console/fds_save.h"
#include "platform/atomic_file_seam.h"
#include "tests/common/temp_folder.h"
#include "tests/fds/fds_support.h"

using namespace fds_test;

namespace {

// What a load printed on each stream, and whether both the disk and its save or patch were
// accepted.
struct Saved {
    std::string out, err;
    bool ok;
};

// Loads the test disk with a disk save (and IPS paths), capturing the lines.
Saved load_with(const std::string &disk, const char *save, const char *import_ips,
                const char *export_ips, FdsConfig c = config()) {
    Saved r;
    // Both captures end before the function returns, because gtest allows one capturer per stream
    // at a time and the tests start their own afterwards.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Bytes image = read_file(disk);
    r.ok = load_test_disk(disk, c);
    c.qd = fds_name_is_qd(disk.c_str());
    r.ok = r.ok && fds_disk_save_load(save, import_ips, export_ips, image.data(),
                                      (uint32_t)image.size(), &c);
    // Clearing after the load makes saves() count from this load on, so a test that loads twice
    // starts again from zero.
    disk_events_clear();
    disk_controller_reset(nullptr);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Frames (with the autosave step) until `done` or the limit; the frame reached.
long run_until(long from, long limit, const std::function<bool()> &done) {
    // The condition is tested before each frame, so one that already holds runs no frame and
    // returns `from`. The tick is told f + 1, the number of frames finished, and the loop then
    // steps to that same number. Callers take a result equal to the limit as a timeout.
    long f = from;
    for (; f < limit && !done(); f++) {
        run_frame();
        fds_autosave_tick(f + 1);
    }
    return f;
}

// In a save event, a is the reason times 2, plus 1 for success, b the number of changed sides and
// c the file size. The reasons are 1 idle, 2 eject, 3 exit and 4 timeout, so 5 is a good save at
// eject and 2 a failed idle one.
std::vector<CycEvent> saves(void) {
    return events_of(EV_FDS_SAVE);
}

// Returns a copy, so that a test can still compare it after the side has been replaced or the disk
// loaded again.
Bytes stream_of_side(int side) {
    uint32_t length = 0;
    const uint8_t *s = fds_side_data(side, &length);
    return Bytes(s, s + length);
}

// gtest makes a new fixture for each test, so each has its own temporary folder and finds no save
// left by another. Within a test, a new file name is what makes a load start without a save.
class DiskSave : public ::testing::Test {
  protected:
    TempFolder dir{"fds-save"};
    std::string path(const char *name) { return (dir.path() / name).string(); }
    const std::string disk = test_disk("loadwrite.fds");
};

TEST_F(DiskSave, WrittenWhenTheDiskGoesIdleAndReadBackNextRun) {
    const std::string save = path("disk.sav");
    Saved first = load_with(disk, save.c_str(), nullptr, nullptr);
    ASSERT_TRUE(first.ok) << first.err;
    EXPECT_EQ(first.out, "fds: no disk save yet at " + save + "; writes will be saved there\n");
    EXPECT_STREQ(fds_disk_save_status(), "NO SAVE YET");
    testing::internal::CaptureStdout();
    // The program on the test disk reports 0 when it is done. By then it has written to the disk
    // but the idle time has not run out, so the status still reads UNSAVED.
    const long verdict = run_until(0, 900, [] { return protocol_status() == 0; });
    ASSERT_LT(verdict, 900);
    EXPECT_STREQ(fds_disk_save_status(), "UNSAVED");
    // 60 frames after the motor stopped.
    const long saved = run_until(verdict, verdict + 200, [] { return !saves().empty(); });
    const std::string lines = testing::internal::GetCapturedStdout();
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].a, 1 * 2 + 1);
    EXPECT_EQ(saves()[0].b, 1u);
    char expected[160];
    snprintf(expected, sizeof expected, "[cyc disk] f=%ld saved 1 changed side to %s\n", saved,
             save.c_str());
    EXPECT_EQ(lines, expected);
    snprintf(expected, sizeof expected, "SAVED F%ld", saved);
    EXPECT_STREQ(fds_disk_save_status(), expected);
    const Bytes written = stream_of_side(0);
    const Bytes file = read_file(save);
    // The file is 40 header bytes, a 4-byte CRC at the very end and, for the one changed side, 12
    // bytes of record fields besides its stream.
    EXPECT_EQ(file.size(), 44 + 12 + written.size());
    EXPECT_EQ(saves()[0].c, file.size());
    // Nothing changed since: nothing more is written.
    EXPECT_TRUE(fds_disk_save_write(FDS_SAVE_EXIT));
    EXPECT_EQ(saves().size(), 1u);

    Saved second = load_with(disk, save.c_str(), nullptr, nullptr);
    ASSERT_TRUE(second.ok) << second.err;
    EXPECT_EQ(second.out, "fds: disk save " + save + ": 1 changed side put back\n");
    EXPECT_STREQ(fds_disk_save_status(), "SAVE LOADED");
    EXPECT_EQ(stream_of_side(0), written);
    EXPECT_TRUE(fds_disk_save_write(FDS_SAVE_EXIT)); // what was loaded counts as saved
    EXPECT_TRUE(saves().empty());
}

TEST_F(DiskSave, EjectExitAndTimeout) {
    ASSERT_TRUE(load_with(disk, path("eject.sav").c_str(), nullptr, nullptr).ok);
    testing::internal::CaptureStdout();
    const long verdict = run_until(0, 900, [] { return protocol_status() == 0; });
    EXPECT_TRUE(disk_eject(verdict)); // before the idle rule
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].a, 2 * 2 + 1);

    ASSERT_TRUE(load_with(disk, path("exit.sav").c_str(), nullptr, nullptr).ok);
    testing::internal::CaptureStdout();
    run_until(0, 900, [] { return protocol_status() == 0; });
    EXPECT_TRUE(fds_disk_save_write(FDS_SAVE_EXIT));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].a, 3 * 2 + 1);

    // A disk changed while the motor keeps running: saved 3,600 frames after
    // the change.
    ASSERT_TRUE(load_with(disk, path("busy.sav").c_str(), nullptr, nullptr).ok);
    const Bytes changed(70000, 0x42);
    ASSERT_TRUE(fds_side_replace(0, changed.data(), (uint32_t)changed.size()));
    fds_write_reg(0x4025, 0x2D); // the motor runs (the drive is not clocked)
    testing::internal::CaptureStdout();
    long f = 1;
    // Ticks run here without frames. The tick of frame 1 is the first to see the change, the save
    // falls on 3601, and the loop's own step leaves f at 3602, hence the f - 1 below.
    for (; f <= 3700 && saves().empty(); f++) fds_autosave_tick(f);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].a, 4 * 2 + 1);
    EXPECT_EQ(f - 1, 1 + 3600);
}

TEST_F(DiskSave, SidesBackToTheirPristineBytesSaveNoSide) {
    const std::string save = path("zero.sav");
    ASSERT_TRUE(load_with(disk, save.c_str(), nullptr, nullptr).ok);
    const Bytes pristine = stream_of_side(0);
    Bytes other = pristine;
    other[5000] ^= 1;
    ASSERT_TRUE(fds_side_replace(0, other.data(), (uint32_t)other.size()));
    // Two replacements have touched the side, yet its bytes equal the pristine ones again. The
    // save goes by the bytes, so it writes a file without a record: 40 header bytes and the 4-byte
    // CRC.
    ASSERT_TRUE(fds_side_replace(0, pristine.data(), (uint32_t)pristine.size()));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fds_disk_save_write(FDS_SAVE_EXIT));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_file(save).size(), 44u);
}

TEST_F(DiskSave, CorruptOrForeignSavesAreRefusedAndLeftAsTheyAre) {
    const std::string save = path("good.sav");
    ASSERT_TRUE(load_with(disk, save.c_str(), nullptr, nullptr).ok);
    testing::internal::CaptureStdout();
    run_until(0, 900, [] { return protocol_status() == 0; });
    EXPECT_TRUE(fds_disk_save_write(FDS_SAVE_EXIT));
    testing::internal::GetCapturedStdout();
    const Bytes good = read_file(save);
    // The edits below reach byte 60, so a much shorter save would have them write out of bounds.
    ASSERT_GT(good.size(), 100u);
    // Recomputes the CRC over all but the last four bytes and stores it there low byte first.
    // Without this an edited file would already be refused for its final CRC, and the check a case
    // is meant for would not be reached.
    auto fix_crc = [](Bytes &b) {
        const uint32_t crc = crc32_update(0, b.data(), (uint32_t)b.size() - 4);
        for (int i = 0; i < 4; i++) b[b.size() - 4 + i] = (uint8_t)(crc >> (8 * i));
    };
    // `refix` is false where the file is cut short, where the final CRC is itself the subject and
    // where the file is not edited. `problem` is the middle of the error line. `config` differs in
    // the last case, which loads the good save under another CRC mode.
    struct Case {
        const char *what;
        std::function<void(Bytes &)> edit;
        bool refix;
        const char *problem;
        FdsConfig config;
    } cases[] = {
        {"shorter than 44", [](Bytes &b) { b.resize(43); }, false, "corrupt or truncated", config()},
        {"magic", [](Bytes &b) { b[0] = 'X'; }, true, "corrupt or truncated", config()},
        {"final CRC", [](Bytes &b) { b.back() ^= 1; }, false, "corrupt or truncated", config()},
        {"version 0", [](Bytes &b) { b[8] = 0; }, true, "corrupt or truncated", config()},
        {"pad 36-39", [](Bytes &b) { b[37] = 1; }, true, "corrupt or truncated", config()},
        {"N above the sides", [](Bytes &b) { b[35] = 2; }, true, "corrupt or truncated", config()},
        {"record pad", [](Bytes &b) { b[41] = 1; }, true, "corrupt or truncated", config()},
        {"side index", [](Bytes &b) { b[40] = 1; }, true, "corrupt or truncated", config()},
        {"length 0", [](Bytes &b) { memset(b.data() + 44, 0, 4); }, true, "corrupt or truncated",
         config()},
        {"length past the end", [](Bytes &b) { b[47] = 0x01; }, true, "corrupt or truncated",
         config()},
        {"record CRC", [](Bytes &b) { b[60] ^= 1; }, true, "corrupt or truncated", config()},
        {"bytes left over", [](Bytes &b) { b.insert(b.end() - 4, 0); }, true,
         "corrupt or truncated", config()},
        {"newer version", [](Bytes &b) { b[8] = 2; }, true, "written by a newer version", config()},
        {"another image", [](Bytes &b) { b[12] ^= 1; }, true, "made for a different disk image",
         config()},
        {"another CRC mode", [](Bytes &) {}, false, "made with another --fds-crc mode", [] {
             FdsConfig c = config();
             c.crc_mode = 1;
             return c;
         }()},
    };
    // Each case edits a fresh copy of the good save. The load must give the exact reason, leave
    // the file byte for byte as it was and keep the side's pristine stream, so a refused save is
    // not applied in part.
    for (const Case &c : cases) {
        Bytes b = good;
        c.edit(b);
        if (c.refix) fix_crc(b);
        const std::string bad = path("bad.sav");
        {
            FILE *f = fopen(bad.c_str(), "wb");
            fwrite(b.data(), 1, b.size(), f);
            fclose(f);
        }
        const Saved r = load_with(disk, bad.c_str(), nullptr, nullptr, c.config);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.err, "disk save " + bad + " is " + c.problem +
                             "; not applied, left as it is (move it away to start from the "
                             "image)\n")
            << c.what;
        EXPECT_EQ(read_file(bad), b) << c.what;
        uint32_t length = 0;
        EXPECT_EQ(stream_of_side(0), Bytes(fds_side_pristine(0, &length),
                                           fds_side_pristine(0, &length) + length))
            << c.what;
    }
    // Longer than any save of a one-side disk: refused without reading it.
    const std::string huge = path("huge.sav");
    {
        FILE *f = fopen(huge.c_str(), "wb");
        // Seeking past the end and writing one byte gives a file of 44 + 12 + 1,048,576 + 1 =
        // 1,048,633 bytes, one more than a save with a single record of 1 MiB.
        fseek(f, 44 + 12 + (1 << 20), SEEK_SET);
        fputc(0, f);
        fclose(f);
    }
    const Saved r = load_with(disk, huge.c_str(), nullptr, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("is corrupt or truncated"), std::string::npos) << r.err;
}

TEST_F(DiskSave, AFailedReplaceKeepsTheOldFileAndIsTriedAgain) {
    const std::string save = path("kept.sav");
    ASSERT_TRUE(load_with(disk, save.c_str(), nullptr, nullptr).ok);
    testing::internal::CaptureStdout();
    const long verdict = run_until(0, 900, [] { return protocol_status() == 0; });
    const long first = run_until(verdict, verdict + 200, [] { return !saves().empty(); });
    testing::internal::GetCapturedStdout();
    const Bytes old = read_file(save);
    ASSERT_FALSE(old.empty());
    // Another change, and every replace fails.
    Bytes changed = stream_of_side(0);
    changed[4000] ^= 0xFF;
    ASSERT_TRUE(fds_side_replace(0, changed.data(), (uint32_t)changed.size()));
    // Fails the rename, the step that puts the new file in the old one's place, so the old file
    // must survive. It is set back below, before the retry.
    atomic_file_fail_at(ATOMIC_FAIL_RENAME);
    testing::internal::CaptureStderr();
    long f = first;
    // The motor has been off since before the first save, so ticks alone count the idle frames.
    // After the loop f is one past the frame of the last tick, which is why the status shows f -
    // 1.
    for (; f < first + 61 && saves().size() < 2; f++) fds_autosave_tick(f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot write disk save " + save + "; previous file retained\n");
    ASSERT_EQ(saves().size(), 2u);
    EXPECT_EQ(saves()[1].a, 1 * 2);
    char expected[32];
    snprintf(expected, sizeof expected, "SAVE FAILED F%ld", f - 1);
    EXPECT_STREQ(fds_disk_save_status(), expected);
    EXPECT_EQ(read_file(save), old);
    // 60 idle frames later it is tried again, and now it works.
    atomic_file_fail_at(ATOMIC_FAIL_NONE);
    testing::internal::CaptureStdout();
    for (long g = f; g < f + 70 && saves().size() < 3; g++) fds_autosave_tick(g);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(saves().size(), 3u);
    EXPECT_EQ(saves()[2].a, 1 * 2 + 1);
    EXPECT_NE(read_file(save), old);
}

// ---- IPS ------------------------------------------------------------------------

// The test's own IPS applier.
Bytes ips_apply(Bytes image, const Bytes &patch) {
    // Skips the letters PATCH. A record is a 3-byte offset and a 2-byte size, both high byte
    // first; a size of 0 means a run, with a 2-byte length and one fill byte in place of the data.
    // An offset that spells EOF, 4,542,278, would end the loop, but the disk images here are far
    // shorter.
    size_t at = 5;
    while (at + 3 <= patch.size() && memcmp(patch.data() + at, "EOF", 3) != 0) {
        const uint32_t offset = patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2];
        const uint32_t size = patch[at + 3] << 8 | patch[at + 4];
        at += 5;
        if (size == 0) {
            const uint32_t run = patch[at] << 8 | patch[at + 1];
            // A record may reach past the end of the image, which then grows to hold it. The image
            // came in by value, so the caller's keeps its length.
            if (image.size() < offset + run) image.resize(offset + run);
            memset(image.data() + offset, patch[at + 2], run);
            at += 3;
        } else {
            if (image.size() < offset + size) image.resize(offset + size);
            memcpy(image.data() + offset, patch.data() + at, size);
            at += size;
        }
    }
    return image;
}

// One patch record without its bytes: a literal has its length in size and 0 in run, a run has 0
// in size and its length in run.
struct IpsRecord {
    uint32_t offset, size, run;
};
// Walks the patch as the applier does but notes where each record falls, so that a test can check
// how the export cuts them.
std::vector<IpsRecord> ips_records(const Bytes &patch) {
    std::vector<IpsRecord> out;
    size_t at = 5;
    while (at + 3 <= patch.size() && memcmp(patch.data() + at, "EOF", 3) != 0) {
        IpsRecord r = {(uint32_t)(patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2]),
                       (uint32_t)(patch[at + 3] << 8 | patch[at + 4]), 0};
        at += 5;
        if (r.size == 0) {
            r.run = patch[at] << 8 | patch[at + 1];
            at += 3;
        } else {
            at += r.size;
        }
        out.push_back(r);
    }
    return out;
}

TEST_F(DiskSave, AnIpsExportRebuildsTheImageAndImportsBack) {
    const std::string ips = path("disk.ips");
    ASSERT_TRUE(load_with(disk, nullptr, nullptr, ips.c_str()).ok);
    testing::internal::CaptureStdout();
    run_until(0, 900, [] { return protocol_status() == 0; });
    EXPECT_TRUE(fds_disk_save_write(FDS_SAVE_EXIT));
    testing::internal::GetCapturedStdout();
    const Bytes streams = stream_of_side(0);
    const Bytes image = read_file(disk), patch = read_file(ips);
    ASSERT_GT(patch.size(), 8u);
    EXPECT_EQ(Bytes(patch.begin(), patch.begin() + 5), Bytes({'P', 'A', 'T', 'C', 'H'}));
    EXPECT_EQ(Bytes(patch.end() - 3, patch.end()), Bytes({'E', 'O', 'F'}));

    // The image the streams stand for, reckoned here from what the program
    // wrote: the file count 5 and, behind the four files, its header and data.
    const Bytes patched = ips_apply(image, patch);
    Bytes expected = image;
    // The side starts after the 16-byte header. Its info block takes 56 bytes, then come the count
    // block's type byte and the count, so the count is image byte 73 and the first file header
    // starts at 74.
    const size_t side = 16, count_at = side + 56 + 1;
    expected[count_at] = 5;
    size_t end = side + 56 + 2;
    // Each step passes a 16-byte file header, the data block's type byte and the data, whose size
    // stands low byte first in header bytes 13 and 14. The loop ends where the fifth file begins.
    for (int file = 0; file < 4; file++) {
        const uint32_t size = expected[end + 13] | expected[end + 14] << 8;
        end += 16 + 1 + size;
    }
    Bytes header = {0x03, 4, 9, 'S', 'A', 'V', 'E', '0', '0', '0', '1', 0x00, 0x74, 40, 0, 0};
    std::copy(header.begin(), header.end(), expected.begin() + (long)end);
    expected[end + 16] = 0x04;
    for (int i = 0; i < 40; i++) expected[end + 17 + i] = (uint8_t)((i * 3) ^ 0x5A);
    EXPECT_EQ(patched, expected);

    // Importing it into a fresh load gives the patched image's streams, and
    // those export to the same patch.
    FILE *f = fopen(path("patched.ips").c_str(), "wb");
    fwrite(patch.data(), 1, patch.size(), f);
    fclose(f);
    const Saved imported = load_with(disk, nullptr, path("patched.ips").c_str(), ips.c_str());
    ASSERT_TRUE(imported.ok) << imported.err;
    EXPECT_EQ(imported.out, "fds: Mesen save " + path("patched.ips") + ": 1 side from it\n");
    EXPECT_STREQ(fds_disk_save_status(), "MESEN SAVE LOADED");
    FdsImageInfo info;
    ASSERT_TRUE(fds_detect_image(expected.data(), (uint32_t)expected.size(), 0, &info));
    // One call measures and the next fills. The import has to give the same stream as laying out
    // the patched image directly.
    Bytes laid_out(fds_build_side_stream(&info, 0, false, false, nullptr, 0));
    fds_build_side_stream(&info, 0, false, false, laid_out.data(), (uint32_t)laid_out.size());
    EXPECT_EQ(stream_of_side(0), laid_out);
    EXPECT_NE(stream_of_side(0), streams); // the BIOS wrote its own gaps
    EXPECT_TRUE(fds_ips_export(ips.c_str()));
    EXPECT_EQ(read_file(ips), patch);
}

TEST_F(DiskSave, IpsRecordsTakeRunsAndBreakLiteralsAtLongRuns) {
    // Two sides: a file whose data fills the first side to its end, and a
    // second side that starts no block (the "mesen" layout keeps nothing of
    // it: its image bytes become zeros).
    const uint32_t data_size = 65500 - 74 - 1;
    Bytes data(data_size);
    // Neighbouring bytes differ by 7, so the data has no runs of its own and the runs in the patch
    // come from the edits below.
    for (uint32_t i = 0; i < data_size; i++) data[i] = (uint8_t)(i * 7 + 1);
    Bytes first = side_of({info_block(), count_block(1),
                           header_block(0, 0, 0x6000, (uint16_t)data_size, 0), data_block(data)});
    Bytes second(65500);
    // The bytes go from 0x77 to 0xDA. The first is no block type, and since none is 0, the export
    // has to change the whole second side to zeros.
    for (uint32_t i = 0; i < 65500; i++) second[i] = (uint8_t)(0x77 + i % 100);
    const Bytes original = fwnes({first, second});
    const std::string image_path = path("two.fds");
    FILE *f = fopen(image_path.c_str(), "wb");
    fwrite(original.data(), 1, original.size(), f);
    fclose(f);
    const std::string ips = path("records.ips");
    const Bytes bios(8192, 0);
    FdsConfig c = config();
    ASSERT_TRUE(cart_load_fds(bios.data(), 8192, original.data(), (uint32_t)original.size(), &c));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(fds_disk_save_load(nullptr, nullptr, ips.c_str(), original.data(),
                                   (uint32_t)original.size(), &c));
    testing::internal::GetCapturedStdout();

    // The first side's data as the drive should hold it.
    const size_t at = 16 + 74 + 1; // the data's first byte in the image
    Bytes target = original;
    for (int i = 0; i < 6; i++) target[at + 10 + i] = 0xF0;        // a run of 6
    for (int i = 0; i < 3; i++) target[at + 40 + i] ^= 0x01;       // a literal of 3
    // Three changed bytes of unequal values, then 17 of 0xF1: the literal has to stop where the
    // run starts instead of taking it in.
    for (int i = 0; i < 20; i++) target[at + 60 + i] = i < 3 ? (uint8_t)(target[at + 60 + i] ^ 1) : 0xF1;
    // With the second side turning to zeros too, the zeros go from image byte 291 to the end at
    // 131,016. That is 130,725 bytes, split into 65,535, the most a 2-byte length holds, and
    // 65,190. The run also passes over bytes that were 0 already, such as data byte 329, where 329
    // * 7 + 1 = 2304 leaves 0 in a byte.
    for (size_t i = at + 200; i < 16 + 65500; i++) target[i] = 0; // zeros into the second side
    FdsImageInfo info;
    ASSERT_TRUE(fds_detect_image(target.data(), (uint32_t)target.size(), 0, &info));
    const uint32_t length = fds_build_side_stream(&info, 0, false, false, nullptr, 0);
    Bytes stream(length);
    fds_build_side_stream(&info, 0, false, false, stream.data(), length);
    ASSERT_TRUE(fds_side_replace(0, stream.data(), length));
    EXPECT_TRUE(fds_ips_export(ips.c_str()));
    const Bytes patch = read_file(ips);
    const std::vector<IpsRecord> records = ips_records(patch);
    ASSERT_EQ(records.size(), 6u);
    const IpsRecord expected[] = {
        {(uint32_t)at + 10, 0, 6},      // the run
        {(uint32_t)at + 40, 3, 0},      // the literal
        {(uint32_t)at + 60, 3, 0},      // a literal cut where the run of 17 begins
        {(uint32_t)at + 63, 0, 17},
        {(uint32_t)at + 200, 0, 65535}, // zeros to the side's end and on: capped
        {(uint32_t)at + 200 + 65535, 0, (uint32_t)(16 + 2 * 65500 - (at + 200) - 65535)},
    };
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(records[i].offset, expected[i].offset) << i;
        EXPECT_EQ(records[i].size, expected[i].size) << i;
        EXPECT_EQ(records[i].run, expected[i].run) << i;
    }
    // The header's side count stays; the patch turns the file into the
    // image the streams stand for.
    Bytes rebuilt = target;
    std::fill(rebuilt.begin() + 16 + 65500, rebuilt.end(), 0);
    EXPECT_EQ(ips_apply(original, patch), rebuilt);
}

// The raw tail a strict layout keeps behind a mark goes back to the image as
// it stood: an unchanged disk exports a patch without records.
TEST_F(DiskSave, TheRawTailOfAStrictLayoutExportsAsItStands) {
    Bytes side = one_file_side({1, 2, 3});
    // The blocks take 56 + 2 + 16 + 4 = 78 bytes, so bytes 200 to 499 lie in the tail behind them.
    // A tail of zeros would not show whether its bytes were carried through.
    for (int i = 0; i < 300; i++) side[200 + i] = (uint8_t)(0x60 + i % 90);
    const Bytes image = fwnes({side});
    const std::string ips = path("tail.ips");
    const Bytes bios(8192, 0);
    FdsConfig c = config(FDS_PROFILE_MESEN2);
    ASSERT_TRUE(cart_load_fds(bios.data(), 8192, image.data(), (uint32_t)image.size(), &c));
    ASSERT_TRUE(fds_disk_save_load(nullptr, nullptr, ips.c_str(), image.data(),
                                   (uint32_t)image.size(), &c));
    EXPECT_TRUE(fds_ips_export(ips.c_str()));
    EXPECT_EQ(read_file(ips), Bytes({'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
}

TEST_F(DiskSave, IpsOfQdAndPartialImagesIsRefused) {
    // No patch exists at this path, and the single error line shows that the refusal comes before
    // the file is read.
    const Saved qd = load_with(test_disk("loadwrite.qd"), nullptr, path("a.ips").c_str(), nullptr);
    EXPECT_FALSE(qd.ok);
    EXPECT_EQ(qd.err, "--fds-export-ips / --fds-import-ips: Mesen 0.9.9 has no .qd saves\n");
    Bytes partial = read_file(disk);
    // The whole image is 16 + 65,500 = 65,516 bytes, so taking off 100 leaves the 65,416 of the
    // message, header included.
    partial.resize(partial.size() - 100);
    const std::string short_disk = path("short.fds");
    FILE *f = fopen(short_disk.c_str(), "wb");
    fwrite(partial.data(), 1, partial.size(), f);
    fclose(f);
    const Saved cut = load_with(short_disk, nullptr, nullptr, path("b.ips").c_str());
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.err, "--fds-export-ips / --fds-import-ips: the image is not a whole number of "
                       "sides (65416 bytes)\n");
    // An IPS whose patched image has another side count, and one that is none.
    const Bytes two_sides = {'P', 'A', 'T', 'C', 'H', 0x00, 0x00, 0x04, 0x00, 0x01, 0x02,
                             0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDC, 0x00, 'E', 'O', 'F'};
    // The first record sets image byte 4, the header's side count, to 2. The second is a run of
    // 0xFFDC = 65,500 zeros at offset 65,536, which lengthens the image to 131,036 bytes, enough
    // for two sides where the loaded disk has one.
    f = fopen(path("two.ips").c_str(), "wb");
    fwrite(two_sides.data(), 1, two_sides.size(), f);
    fclose(f);
    const Saved more = load_with(disk, nullptr, path("two.ips").c_str(), nullptr);
    EXPECT_FALSE(more.ok);
    EXPECT_EQ(more.err, path("two.ips") + " is not a Mesen disk save for this image\n");
    // A patch that cannot be read gives two lines: the reading error, then the same refusal as for
    // a patch that does not fit.
    const Saved missing = load_with(disk, nullptr, path("none.ips").c_str(), nullptr);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.err, "cannot read " + path("none.ips") + "\n" + path("none.ips") +
                               " is not a Mesen disk save for this image\n");
}

} // namespace
