// The best score's file and its way into and out of the game's RAM, on the
// demo cartridge's RAM (whose score lies where the game keeps its top score).
#include <sys/stat.h>

#include "host/game_extension.h"
#include "tests/title/title_machine.h"
#include "title/records.h"

namespace {

// Sets up demo cartridge RAM in a temporary folder, so each test can plant scores and a record
// file, call the records code directly and read both back. A score is three BCD bytes, highest
// digits first: the top score lies at $0091, the second at $0095 and the third at $0099.
class Records : public InTempFolder {
  protected:
    void SetUp() override {
        InTempFolder::SetUp();
        ASSERT_TRUE(power_on_image(QUARLE_DEMO_ROM));
        // Clears all three scores, so a test that sets only one of them isn't decided by what
        // power-on left in the others.
        for (uint16_t a = 0x0091; a <= 0x009B; a++) host_poke_byte(a, 0);
    }
    static void set_score(uint16_t address, uint8_t a, uint8_t b, uint8_t c) {
        host_poke_byte(address, a);
        host_poke_byte((uint16_t)(address + 1), b);
        host_poke_byte((uint16_t)(address + 2), c);
    }
    static std::vector<uint8_t> top_score() {
        return {host_peek_byte(0x91), host_peek_byte(0x92), host_peek_byte(0x93)};
    }
    void write_record(const std::string &text) {
        // The result is ignored because the folder may already exist when a test writes several
        // records. The relative name needs the temporary folder to be the working folder.
        mkdir("Records", 0755);
        write_text(path("Records/record.dat"), text);
    }
    // Frames after start, each followed by the post-frame tracking.
    static void track(int frames) {
        // No emulated frame runs between the calls, so RAM changes only through the test and the
        // records code.
        for (int i = 0; i < frames; i++) records_track();
    }
};

TEST_F(Records, TheFileIsReadExactlyAsWritten) {
    // A best of 0 marks a file that must be refused. Six digits fill the three BCD bytes, so
    // 999999 is the last score accepted.
    struct Case {
        const char *what, *text;
        uint32_t best;
    } cases[] = {
        {"a record", "QUARLE_DUON_RECORD_V1\n123456\n", 123456},
        {"the largest score", "QUARLE_DUON_RECORD_V1\n999999\n", 999999},
        {"without the last line end", "QUARLE_DUON_RECORD_V1\n42", 42},
        {"CRLF line ends", "QUARLE_DUON_RECORD_V1\r\n123456\r\n", 0},
        {"a score of 1000000", "QUARLE_DUON_RECORD_V1\n1000000\n", 0},
        {"a negative score", "QUARLE_DUON_RECORD_V1\n-5\n", 0},
        {"a foreign first line", "QUARLE_DUON_RECORD_V2\n123456\n", 0},
        {"a longer first line", "QUARLE_DUON_RECORD_V1 \n123456\n", 0},
        {"a truncated body", "QUARLE_DUON_RECORD_V1\n", 0},
        {"a truncated first line", "QUARLE_DUON_REC", 0},
        {"an empty file", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_record(c.text);
        // Without this, the 999999 of one case would stay in RAM as a higher top score and hide
        // the 42 of the next.
        set_score(0x91, 0, 0, 0);
        records_load();
        EXPECT_EQ(records_best(), c.best);
        // The record goes into the top score at once.
        const uint32_t b = c.best;
        // Two decimal digits go into each byte, the tens in the high nibble: 123456 becomes $12
        // $34 $56, and 42 becomes $00 $00 $42.
        const std::vector<uint8_t> bcd = {
            (uint8_t)((b / 100000 % 10) << 4 | b / 10000 % 10),
            (uint8_t)((b / 1000 % 10) << 4 | b / 100 % 10), (uint8_t)((b / 10 % 10) << 4 | b % 10)};
        EXPECT_EQ(top_score(), bcd);
    }
    unlink(path("Records/record.dat").c_str());
    records_load();
    EXPECT_EQ(records_best(), 0u);
}

TEST_F(Records, TheRecordReplacesOnlyALowerOrInvalidTopScore) {
    // 5000 is $00 $50 $00 in RAM. Both invalid cases are larger than that as plain bytes, so a
    // comparison without a digit check would keep them.
    write_record("QUARLE_DUON_RECORD_V1\n5000\n");
    struct Case {
        const char *what;
        uint8_t a, b, c;
        std::vector<uint8_t> after;
    } cases[] = {
        {"a lower score", 0x00, 0x49, 0x99, {0x00, 0x50, 0x00}},
        {"an equal score", 0x00, 0x50, 0x00, {0x00, 0x50, 0x00}},
        {"a higher score", 0x01, 0x00, 0x00, {0x01, 0x00, 0x00}},
        {"a byte that is no BCD ($9A)", 0x9A, 0x00, 0x00, {0x00, 0x50, 0x00}},
        {"a high nibble past 9", 0x00, 0xA0, 0x00, {0x00, 0x50, 0x00}},
    };
    records_load();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set_score(0x91, c.a, c.b, c.c);
        record_to_ram();
        EXPECT_EQ(top_score(), c.after);
    }
}

TEST_F(Records, NoScoreIsSavedBeforeFrame120ButTheRecordStaysInRam) {
    write_record("QUARLE_DUON_RECORD_V1\n10\n");
    records_load();
    set_score(0x95, 0x00, 0x01, 0x00); // a second score of 100
    track(119);
    EXPECT_EQ(records_best(), 10u);
    EXPECT_EQ(read_text(path("Records/record.dat")), "QUARLE_DUON_RECORD_V1\n10\n");
    set_score(0x91, 0, 0, 0); // the game clears its score: the record comes back
    record_to_ram();
    EXPECT_EQ(top_score(), (std::vector<uint8_t>{0x00, 0x00, 0x10}));
    // The 119 calls above plus this one make 120, the first at which the waiting 100 may beat the
    // record of 10.
    track(1); // frame 120
    EXPECT_EQ(records_best(), 100u);
    EXPECT_EQ(read_text(path("Records/record.dat")), "QUARLE_DUON_RECORD_V1\n100\n");
    EXPECT_EQ(top_score(), (std::vector<uint8_t>{0x00, 0x01, 0x00}));
}

TEST_F(Records, TheBestOfTheThreeValidScoresIsTaken) {
    records_load(); // no file: no record
    // Uses up the frames in which nothing is saved, with all scores at zero, so each case below
    // needs just one call.
    track(119);
    struct Case {
        const char *what;
        std::vector<uint8_t> top, second, third;
        uint32_t best;
    } cases[] = {
        // A top score that is no BCD, and no record to put over it: nothing
        // is taken from the frame.
        {"an invalid top score", {0x9A, 0x00, 0x00}, {0x00, 0x00, 0x10}, {0x00, 0x00, 0x05}, 0},
        {"the top score", {0x00, 0x00, 0x20}, {0x00, 0x00, 0x10}, {0x00, 0x00, 0x05}, 20},
        {"the second, higher", {0x00, 0x00, 0x20}, {0x00, 0x00, 0x30}, {0x00, 0x00, 0x05}, 30},
        {"the third, higher", {0x00, 0x00, 0x20}, {0x00, 0x00, 0x30}, {0x00, 0x00, 0x40}, 40},
        {"an invalid third is passed over", {0x00, 0x00, 0x20}, {0x00, 0x00, 0x50},
         {0x00, 0x0F, 0x99}, 50},
        // With a record, an invalid top score is overwritten by it first;
        // the frame's scores are then the record and the lower others.
        {"an invalid top score under a record", {0xFF, 0x00, 0x00}, {0x00, 0x00, 0x10},
         {0x00, 0x00, 0x00}, 50},
    };
    // The order of the cases matters, because the best carries over: 0, 20, 30, 40, 50, 50. In the
    // fifth, $0F $99 decoded without a digit check would give 15 * 100 + 99 = 1599 and beat the
    // 50.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set_score(0x91, c.top[0], c.top[1], c.top[2]);
        set_score(0x95, c.second[0], c.second[1], c.second[2]);
        set_score(0x99, c.third[0], c.third[1], c.third[2]);
        track(1);
        EXPECT_EQ(records_best(), c.best);
    }
    // The $FF top score of the last case is gone: the record of 50 was written over it.
    EXPECT_EQ(top_score(), (std::vector<uint8_t>{0x00, 0x00, 0x50}));
    EXPECT_EQ(read_text(path("Records/record.dat")), "QUARLE_DUON_RECORD_V1\n50\n");
}

TEST_F(Records, ADamagedFileIsReplacedByTheNextBestScore) {
    write_record("QUARLE_DUON_RECORD_V1\r\n900000\r\n");
    records_load();
    EXPECT_EQ(records_best(), 0u);
    // The refused 900000 counts as no record, which is why a score as low as 7 can replace the
    // file.
    track(119);
    set_score(0x91, 0x00, 0x00, 0x07);
    track(1);
    EXPECT_EQ(read_text(path("Records/record.dat")), "QUARLE_DUON_RECORD_V1\n7\n");
}

TEST_F(Records, AFailedWriteSaysSoAndIsNotRetriedForTheSameScore) {
    // A plain file under the folder's name makes the write fail whatever the user's permissions
    // are.
    write_text(path("Records"), "a file where the folder should be");
    records_load();
    track(119);
    set_score(0x91, 0x00, 0x00, 0x07);
    EXPECT_EQ(stderr_of([] { records_track(); }),
              "[records] No se pudo reemplazar Records/record.dat\n");
    EXPECT_EQ(records_best(), 7u); // stays raised
    // 7 no longer beats the raised best, so no write is tried and nothing is printed. The 8 below
    // does beat it and brings the message back.
    EXPECT_EQ(stderr_of([] { records_track(); }), "");
    set_score(0x91, 0x00, 0x00, 0x08);
    EXPECT_NE(stderr_of([] { records_track(); }), "");
    EXPECT_EQ(read_text(path("Records")), "a file where the folder should be");
}

} // namespace
