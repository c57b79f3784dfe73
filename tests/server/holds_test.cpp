// Holds are exact: the hold counter (fixture/holds.s) counts in RAM the
// frames in which each pad button reads pressed, while a client on a
// second thread holds actions, keys and virtual-controller buttons through
// the control server of a window run in this process (SDL's dummy drivers,
// the window hidden). Also the "state" reply with eight controllers open.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "tests/common/sdl_virtual_pad.h"
#include "tests/server/served_window.h"

namespace {

enum {
    PAD1 = 0,
    PAD2 = 8,
    A = 0,
    B = 1,
    SELECT = 2,
    START = 3,
    UP = 4,
    DOWN = 5,
    LEFT = 6,
    RIGHT = 7,
    COUNTERS = 17
};

// The in-process window's "supported ROM" is the hold counter here.
using HoldCounter = ServedWindow;

std::vector<int> counters(LoopbackClient &c) {
    const Json reply = c.ask(R"({"cmd":"read_ram","addr":768,"len":17})");
    std::vector<int> out;
    const std::string hex = reply.value("hex", "");
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
    out.resize(COUNTERS);
    return out;
}

TEST_F(HoldCounter, HoldsLastExactlyTheirFrames) {
    struct Case {
        std::string request;
        std::vector<std::pair<int, int>> counts; // counter, frames pressed
    };
    // Default bindings: player 1 on Z (A), X (B), Return (Start), arrows,
    // and on the first controller (a, x, start, D-pad).
    const Case cases[] = {
        {R"({"cmd":"action","name":"a","frames":1})", {{PAD1 + A, 1}}},
        {R"({"cmd":"action","name":"a","frames":3})", {{PAD1 + A, 3}}},
        {R"({"cmd":"action","name":"b","frames":0})", {{PAD1 + B, 1}}},
        {R"({"cmd":"action","name":"right","player":2,"frames":2})", {{PAD2 + RIGHT, 2}}},
        {R"({"cmd":"action","name":"select","player":1})", {{PAD1 + SELECT, 3}}},
        {R"({"cmd":"key","name":"Z","frames":1})", {{PAD1 + A, 1}}},
        {R"({"cmd":"key","name":"X","frames":3})", {{PAD1 + B, 3}}},
        {R"({"cmd":"key","name":"Up","frames":2})", {{PAD1 + UP, 2}}},
        {R"({"cmd":"pad","buttons":"a","frames":1})", {{PAD1 + A, 1}}},
        {R"({"cmd":"pad","buttons":"x","frames":3})", {{PAD1 + B, 3}}},
        {R"({"cmd":"pad","buttons":"start+dpdown","frames":2})",
         {{PAD1 + START, 2}, {PAD1 + DOWN, 2}}},
    };
    const int code = run_with([&](LoopbackClient &c) {
        wait_frames(c, 4); // the program counts from its second vblank on
        for (const Case &k : cases) {
            const std::vector<int> before = counters(c);
            const Json reply = c.ask(k.request);
            EXPECT_EQ(reply["ok"], true) << k.request << ": " << c.last_line();
            wait_frames(c, 8);
            const std::vector<int> after = counters(c);
            std::vector<int> expected(COUNTERS, 0);
            for (const auto &[counter, frames] : k.counts) expected[counter] = frames;
            // The counters are bytes.
            for (int i = 0; i < 16; i++)
                EXPECT_EQ((after[i] - before[i]) & 0xFF, expected[i])
                    << k.request << " counter " << i;
            EXPECT_GE((after[16] - before[16]) & 0xFF, 8) << "frames ran";
        }
    });
    EXPECT_EQ(code, 0);
}

TEST_F(HoldCounter, StateWithEightControllers) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    for (int i = 0; i < 8; i++)
        ASSERT_GE(attach_virtual_pad(("pad " + std::to_string(i)).c_str()), 0) << SDL_GetError();
    const int code = run_with([&](LoopbackClient &c) {
        const Json state = c.ask(R"({"cmd":"state","id":7})");
        ASSERT_TRUE(state.is_object()) << c.last_line();
        EXPECT_LE(c.last_line().size(), 2047u);
        std::vector<std::string> names;
        for (const auto &member : state.items()) names.push_back(member.key());
        const std::vector<std::string> order = {
            "id",        "ok",        "frame",           "menu_open",    "fds",
            "side",      "sides",     "motor",           "writing",      "toast",
            "hle",       "disk_save", "disk_binding",    "picture",      "dev_ui",
            "nubrix_ui", "native",    "vsync_requested", "vsync_active", "pads"};
        EXPECT_EQ(names, order) << c.last_line();
        ASSERT_EQ(state["pads"].size(), 8u) << c.last_line();
        for (const Json &pad : state["pads"]) {
            EXPECT_EQ(pad["guid"].get<std::string>().size(), 32u);
            EXPECT_EQ(pad["buttons"], 0);
        }
        EXPECT_EQ(state["picture"], Json::parse("[256,240]"));
        EXPECT_EQ(state["fds"], false);
        EXPECT_EQ(state["side"], -1);
        EXPECT_EQ(state["toast"]["visible"], false);
    });
    EXPECT_EQ(code, 0);
}

} // namespace
