// The driver's state machine and the spam runner against CPU RAM scripted by
// hand, frame by frame.
#include <gtest/gtest.h>

#include "console/cart.h"
#include "host/acccoin.h"
#include "tests/acccoin/acccoin_support.h"

namespace {

enum : uint16_t { MENU_READY = 0xEC, RUNNING_ALL = 0x35, PAGE = 0x14, CURSOR = 0x16 };
const uint8_t START = 0x10, A = 0x80, UP = 0x08, DOWN = 0x04, RIGHT = 0x01;

// A stretch of frames with the ROM's two bytes held, and the driver after it.
struct DriverStep {
    const char *what;
    int frames;
    int menu, running; // RAM[$EC] and RAM[$35] for these frames; -1 keeps them
    int starts;        // frames of these with Start pressed
    int state;
    bool done, timeout;
};

void play(const std::vector<DriverStep> &steps) {
    clear_cpu_ram();
    AccCoinDriver d;
    acccoin_driver_reset(&d);
    for (const DriverStep &k : steps) {
        if (k.menu >= 0) hw.ram[MENU_READY] = (uint8_t)k.menu;
        if (k.running >= 0) hw.ram[RUNNING_ALL] = (uint8_t)k.running;
        int starts = 0, others = 0;
        for (int i = 0; i < k.frames; i++) {
            const uint8_t pad = acccoin_driver_step(&d);
            starts += pad == START;
            others += pad != START && pad != 0;
        }
        EXPECT_EQ(starts, k.starts) << k.what;
        EXPECT_EQ(others, 0) << k.what;
        EXPECT_EQ(d.state, k.state) << k.what;
        EXPECT_EQ(d.done, k.done) << k.what;
        EXPECT_EQ(d.timeout, k.timeout) << k.what;
    }
}

TEST(Driver, FullRunPressesStartOnceTheMenuIsUpAndEndsAfterTheRun) {
    play({
        {"menu not up yet", 10, 0, 0, 0, 0, false, false},
        {"menu up: 30 frames' wait", 20, 10, -1, 0, 0, false, false},
        {"the 31st frame", 1, -1, -1, 0, 1, false, false},
        {"Start for four frames", 4, -1, -1, 4, 2, false, false},
        {"waiting for the run", 1, -1, -1, 0, 2, false, false},
        {"the run starts", 1, 0, 1, 0, 3, false, false},
        {"running", 5000, -1, -1, 0, 3, false, false},
        {"settled for 59 frames", 59, 10, 0, 0, 3, false, false},
        {"a frame not settled counts again", 1, 9, -1, 0, 3, false, false},
        {"settled for 59 frames again", 59, 10, -1, 0, 3, false, false},
        {"the 60th settled frame", 1, -1, -1, 0, 4, false, false},
        {"settling", 119, -1, -1, 0, 4, false, false},
        {"done", 1, -1, -1, 0, 4, true, false},
        {"done stays done", 200, 10, 1, 0, 4, true, false},
    });
}

TEST(Driver, StartIsPressedAgainWhenTheRunDoesNotBegin) {
    play({
        {"boot", 31, 10, 0, 0, 1, false, false},
        {"Start", 4, -1, -1, 4, 2, false, false},
        {"no run for 119 frames", 119, -1, -1, 0, 2, false, false},
        {"the 120th frame", 1, -1, -1, 0, 1, false, false},
        {"Start again", 4, -1, -1, 4, 2, false, false},
    });
}

TEST(Driver, TimeoutsEndTheRunAndSaySo) {
    play({
        {"menu never up", 3600, 0, 0, 0, 0, false, false},
        {"the 3601st frame", 1, -1, -1, 0, 0, true, true},
    });
    play({
        {"boot and Start", 35, 10, 0, 4, 2, false, false},
        {"the run starts", 1, -1, 1, 0, 3, false, false},
        {"running 72000 frames", 72000, -1, -1, 0, 3, false, false},
        {"one frame more", 1, -1, -1, 0, 4, false, true},
        {"settling, the timeout kept", 120, -1, -1, 0, 4, true, true},
    });
}

// ---- spam runner ----------------------------------------------------------------

// The generator on its own: 270369 is the first xorshift32 value from 1.
uint32_t reference_next(uint32_t *x) {
    *x ^= *x << 13;
    *x ^= *x >> 17;
    *x ^= *x << 5;
    return *x;
}

class Spam : public ::testing::Test {
  protected:
    void SetUp() override {
        load_accuracycoin();
        if (HasFatalFailure()) return; // the missing ROM is named, the body does not run
        clear_cpu_ram();
        hw.ram[CURSOR] = 0xFF;
        out_ = open_memstream(&text_, &length_);
    }
    // A set-up that failed before the stream opened leaves nothing to close.
    void TearDown() override {
        if (out_) fclose(out_);
        free(text_);
    }
    std::string text() {
        fflush(out_);
        return std::string(text_, length_);
    }
    // Steps past the boot wait into state 1.
    void boot(AccCoinSpam *s) {
        hw.ram[MENU_READY] = 10;
        for (int i = 0; i < 31; i++) EXPECT_EQ(acccoin_spam_step(s), 0);
        ASSERT_EQ(s->state, 1);
    }

    FILE *out_ = nullptr;
    char *text_ = nullptr;
    size_t length_ = 0;
};

TEST_F(Spam, StartFindsTheRowsOrRefusesWithALine) {
    AccCoinSpam s;
    // Page 3 (index 2), row 2 is "$0F SLO absolute"; row 3 "$13 SLO indirect,Y".
    ASSERT_TRUE(acccoin_spam_start(&s, 2, 2, 0, true, out_));
    EXPECT_EQ(s.address[0], 0x40B);
    EXPECT_EQ(s.address[1], 0x40C);
    EXPECT_EQ(s.watched, 2);
    EXPECT_EQ(s.rng, 1u); // seed 0 counts as 1
    EXPECT_TRUE(s.dpad);

    // The last row of page 1 has no next row: watched alone, no d-pad.
    ASSERT_TRUE(acccoin_spam_start(&s, 0, 8, 7, true, out_));
    EXPECT_EQ(s.address[0], 0x47D);
    EXPECT_EQ(s.watched, 1);
    EXPECT_FALSE(s.dpad);

    const struct {
        int page, row;
        const char *line;
    } refused[] = {
        {0, 9, "--spam: the ROM has no page 1 row 9\n"},
        {20, 0, "--spam: the ROM has no page 21 row 0\n"},
        {-1, 0, "--spam: the ROM has no page 0 row 0\n"},
        {3, -1, "--spam: the ROM has no page 4 row -1\n"},
    };
    for (const auto &k : refused) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(acccoin_spam_start(&s, k.page, k.row, 1, true, out_));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.line);
    }

    carttest::load(nrom_image(std::vector<uint8_t>(16384, 0)));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(acccoin_spam_start(&s, 0, 0, 1, true, out_));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "--spam: no test tables in this ROM (the page list at $8100 begins with $0000, not a "
              "page address)\n");
}

TEST_F(Spam, PressesFollowTheDrawsOfTheSeed) {
    uint32_t x = 1;
    ASSERT_EQ(reference_next(&x), 270369u);

    AccCoinSpam s;
    ASSERT_TRUE(acccoin_spam_start(&s, 2, 2, 1, true, out_));
    boot(&s);
    uint32_t ref = 1;
    // State 1: Right on odd draws until the page shows.
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(acccoin_spam_step(&s), reference_next(&ref) & 1 ? RIGHT : 0) << i;
    hw.ram[PAGE] = 2;
    EXPECT_EQ(acccoin_spam_step(&s), 0); // the page shows: no draw
    EXPECT_EQ(s.state, 2);
    // State 2: Down on odd draws until the cursor leaves the page index.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(acccoin_spam_step(&s), reference_next(&ref) & 1 ? DOWN : 0) << i;
    hw.ram[CURSOR] = 0;
    EXPECT_EQ(acccoin_spam_step(&s), 0);
    EXPECT_EQ(s.state, 3);
    // State 3: Down on odd draws until the cursor reaches the row.
    hw.ram[CURSOR] = 1;
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(acccoin_spam_step(&s), reference_next(&ref) & 1 ? DOWN : 0) << i;
    hw.ram[CURSOR] = 2;
    EXPECT_EQ(acccoin_spam_step(&s), 0);
    EXPECT_EQ(s.state, 4);
    EXPECT_EQ(text(), "spam: page 3 row 2, results $40B and $40C\n");
    // State 4: A on an odd draw, then Down (cursor on the row) or Up (on the
    // next row) on a second odd draw.
    int a = 0, down = 0, up = 0;
    for (int i = 0; i < 40; i++) {
        hw.ram[CURSOR] = i % 2 ? 3 : 2;
        uint8_t want = reference_next(&ref) & 1 ? A : 0;
        if (reference_next(&ref) & 1) want |= i % 2 ? UP : DOWN;
        const uint8_t pad = acccoin_spam_step(&s);
        EXPECT_EQ(pad, want) << i;
        a += (pad & A) != 0;
        down += (pad & DOWN) != 0;
        up += (pad & UP) != 0;
    }
    EXPECT_GT(a, 0);
    EXPECT_GT(down, 0);
    EXPECT_GT(up, 0);
    EXPECT_EQ(s.rng, ref);

    // Without the d-pad one draw a frame, and A only.
    ASSERT_TRUE(acccoin_spam_start(&s, 2, 2, 1, false, out_));
    boot(&s);
    hw.ram[PAGE] = 2;
    hw.ram[CURSOR] = 2;
    for (int i = 0; i < 3; i++) acccoin_spam_step(&s);
    ASSERT_EQ(s.state, 4);
    ref = 1;
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(acccoin_spam_step(&s), reference_next(&ref) & 1 ? A : 0) << i;
}

TEST_F(Spam, CountsResultsWhenAByteLeavesThree) {
    AccCoinSpam s;
    ASSERT_TRUE(acccoin_spam_start(&s, 2, 2, 5, true, out_));
    hw.ram[0x40B] = 3; // already waiting when the runner reaches the row
    hw.ram[0x40C] = 0x01;
    boot(&s);
    hw.ram[PAGE] = 2;
    acccoin_spam_step(&s);
    hw.ram[CURSOR] = 2;
    acccoin_spam_step(&s);
    acccoin_spam_step(&s);
    ASSERT_EQ(s.state, 4);
    const long first = s.frame;

    // Values of the two result bytes, one frame each.
    const uint8_t row2[] = {1, 3, 3, 0x0A, 3, 0, 3, 0xFF, 5, 7};
    const uint8_t row3[] = {1, 1, 3, 3, 0x19, 3, 0x22, 3, 3, 3};
    for (size_t i = 0; i < sizeof row2; i++) {
        hw.ram[0x40B] = row2[i];
        hw.ram[0x40C] = row3[i];
        acccoin_spam_step(&s);
    }
    // Counted: row 2 3->1 (pass; the start value 3 counts), 3->$0A (fail),
    // 3->$FF (pass); row 3 3->$19 (pass), 3->$22 (fail). Not counted: 3->0,
    // changes that do not leave 3, and 3 staying 3.
    EXPECT_EQ(s.results, 5);
    EXPECT_EQ(s.passed, 3);
    char want[200];
    snprintf(want, sizeof want,
             "spam: page 3 row 2, results $40B and $40C\n"
             "frame %ld: row 2 FAIL error 2 ($40B=0A) after 1 results\n"
             "frame %ld: row 3 FAIL error 8 ($40C=22) after 3 results\n",
             first + 3, first + 6);
    EXPECT_EQ(text(), want);
    EXPECT_EQ(printed([&](FILE *f) { acccoin_spam_finish(&s, f); }),
              "spam: 5 results, 3 passed, 2 failed\n");
}

} // namespace
