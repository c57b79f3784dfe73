// The title start watcher on RAM sequences read through a fake reader.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "title/title_layer.h"

namespace {

// Drives the title start watcher frame by frame without a console: each test fills this map, and
// the watcher reads it through peek. One table checks the state and both pads after
// title_watch_step, another checks what title_watch_game_over reports. The map outlives a test, so
// a test has to set or clear the bytes it depends on.
std::map<uint16_t, uint8_t> ram;

uint8_t peek(uint16_t address) {
    // Looks up with find because operator[] would insert an entry for an address that is merely
    // read.
    const auto at = ram.find(address);
    return at == ram.end() ? 0 : at->second;
}

// RAM of the title screen with the cursor at `cursor`.
void title_screen(uint8_t cursor, uint8_t busy = 0) {
    ram = {{0x0030, 1}, {0x0050, 1}, {0x0029, cursor}, {0x0028, busy}};
}

struct Step {
    uint8_t running, on_title, cursor, busy;
    int state;
    uint8_t pad1; // what the watcher pressed
};

// In the second sequence, wanted 2 with the cursor at 0 gives Select (0x20), busy 5 holds the next
// press back, and busy 0 lets it through. At cursor 2 Start (0x10) goes out although busy is 3.
TEST(TitleStartWatcher, SequencesOfFrames) {
    struct Sequence {
        const char *what;
        int wanted;
        std::vector<Step> steps;
    } sequences[] = {
        {"Start at once on the wanted choice, started once the title leaves",
         0,
         {{1, 1, 0, 0, 1, 0x10}, {1, 1, 0, 0, 1, 0x10}, {0, 0, 0, 0, 2, 0}}},
        {"Select only where the title takes it, one step per window",
         2,
         {{1, 1, 0, 0, 1, 0x20},
          {1, 1, 1, 5, 1, 0},
          {1, 1, 1, 0, 1, 0x20},
          {1, 1, 2, 3, 1, 0x10},
          {0, 1, 2, 0, 2, 0}}},
        {"nothing pressed before the title shows",
         1,
         {{0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}, {1, 2, 0, 0, 1, 0}, {1, 1, 1, 0, 1, 0x10}}},
        {"a blank title frame before Start is no start",
         3,
         {{0, 1, 3, 0, 1, 0}, {1, 1, 3, 0, 1, 0x10}}},
    };
    for (const Sequence &seq : sequences) {
        SCOPED_TRACE(seq.what);
        TitleStartWatcher w;
        title_watch_init(&w, seq.wanted);
        for (size_t i = 0; i < seq.steps.size(); i++) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const Step &s = seq.steps[i];
            // Replaces the whole map, so nothing carries over from the previous frame except what
            // the watcher itself remembers.
            ram = {{0x0030, s.running}, {0x0050, s.on_title}, {0x0029, s.cursor},
                   {0x0028, s.busy}};
            // Both bytes are nonzero, so the checks below fail if a player's press leaks through.
            uint8_t pads[2] = {0xFF, 0x81}; // the player's: held back
            EXPECT_EQ(title_watch_step(&w, peek, pads), s.state);
            EXPECT_EQ(pads[0], s.pad1);
            EXPECT_EQ(pads[1], 0);
        }
    }
}

TEST(TitleStartWatcher, AChoiceOutsideZeroToThreeLeavesThePadsAlone) {
    for (int wanted : {4, -1, 100}) {
        TitleStartWatcher w;
        title_watch_init(&w, wanted);
        EXPECT_EQ(w.state, TITLE_WATCH_IDLE);
        // The title is showing and not busy, where a selecting watcher would press a button, so
        // unchanged pads can only come from the idle state.
        title_screen(0);
        uint8_t pads[2] = {0x12, 0x34};
        EXPECT_EQ(title_watch_step(&w, peek, pads), TITLE_WATCH_IDLE);
        EXPECT_EQ(pads[0], 0x12);
        EXPECT_EQ(pads[1], 0x34);
        EXPECT_FALSE(title_watch_game_over(&w, peek));
    }
}

TEST(TitleStartWatcher, GivesUpAfter300FramesAndThePadsAreThePlayers) {
    TitleStartWatcher w;
    title_watch_init(&w, 1);
    ram.clear(); // the game never shows its title
    for (int i = 0; i < 300; i++) {
        uint8_t pads[2] = {1, 1};
        ASSERT_EQ(title_watch_step(&w, peek, pads), TITLE_WATCH_SELECTING) << i;
        ASSERT_EQ(pads[0], 0);
    }
    uint8_t pads[2] = {1, 1};
    // This is call 301: the 300 calls in the loop all still answer selecting.
    EXPECT_EQ(title_watch_step(&w, peek, pads), TITLE_WATCH_TIMED_OUT);
    pads[0] = 0x42;
    EXPECT_EQ(title_watch_step(&w, peek, pads), TITLE_WATCH_TIMED_OUT);
    EXPECT_EQ(pads[0], 0x42); // no longer selecting
}

TEST(TitleStartWatcher, GameOverIsTheFirstRunningFrameAfterTheGameOverScreen) {
    struct Frame {
        uint8_t running, mode, a, b;
        bool over;
    };
    // Order matters, since one watcher carries the latch from row to row: row 3 uses it up, so the
    // identical row 4 reports nothing.
    const std::vector<Frame> frames = {
        {1, 4, 1, 1, false},  // a round
        {0, 11, 1, 1, false}, // the game-over screen latches
        {0, 11, 1, 1, false},
        {1, 11, 1, 1, true},  // the next running frame reports it, once
        {1, 11, 1, 1, false},
        {0, 11, 0, 1, false}, // not the pattern
        {1, 11, 0, 1, false},
        {0, 11, 1, 1, false}, // latched, but the pattern is gone when it runs
        {1, 4, 1, 1, false},
    };
    TitleStartWatcher w;
    title_watch_init(&w, 0);
    EXPECT_FALSE(title_watch_game_over(&w, peek)); // still selecting
    // Set directly, so the game-over check needs no played-out start.
    w.state = TITLE_WATCH_STARTED;
    for (size_t i = 0; i < frames.size(); i++) {
        const Frame &f = frames[i];
        ram = {{0x0030, f.running}, {0x0040, f.mode}, {0x004A, f.a}, {0x004E, f.b}};
        EXPECT_EQ(title_watch_game_over(&w, peek), f.over) << "frame " << i;
    }
    w.state = TITLE_WATCH_TIMED_OUT; // a given-up start watches too
    ram = {{0x0030, 0}, {0x0040, 11}, {0x004A, 1}, {0x004E, 1}};
    title_watch_game_over(&w, peek);
    // Only the running byte changes; the pattern must still be there when the game runs again.
    ram[0x0030] = 1;
    EXPECT_TRUE(title_watch_game_over(&w, peek));
}

} // namespace
