// The disk commands in a window run of a disk-system program: the two-side
// test disk on the test BIOS (tests/fds), in this process, with the
// control server's client on a second thread: the one-button action and
// its status lines, choosing, ejecting and inserting sides, their
// refusals, and an HLE feature switched as the menu would.
#include <gtest/gtest.h>

#include <string>

#include "tests/host_outputs/test_files.h"
#include "tests/server/served_window.h"

namespace {

using DiskWindow = ServedWindow;

const std::string refused = "disk: refused (see the drive state)";

TEST_F(DiskWindow, DriveCommands) {
    std::string config;
    const int code = run_with(
        [&](LoopbackClient &c) {
            wait_frames(c, 20);
            Json state = c.ask(R"({"cmd":"state"})");
            EXPECT_EQ(state["fds"], true) << c.last_line();
            EXPECT_EQ(state["sides"], 2);
            EXPECT_EQ(state["side"], 0);
            EXPECT_TRUE(state["hle"].is_string());

            // The first press shows the drive's status in the window's
            // status lines; the second swaps to the other side.
            EXPECT_EQ(c.ask(R"({"cmd":"disk"})").dump(), R"({"id":0,"ok":true})");
            wait_frames(c, 2);
            state = c.ask(R"({"cmd":"state"})");
            EXPECT_EQ(state["toast"]["visible"], true) << c.last_line();
            EXPECT_EQ(state["toast"]["title"], "DISK 1 SIDE A");
            const std::string body = state["toast"]["body"].get<std::string>();
            EXPECT_NE(body.find(state["disk_binding"].get<std::string>() + " AGAIN: DISK 1 SIDE B"),
                      std::string::npos)
                << body;
            EXPECT_EQ(c.ask(R"({"cmd":"disk","do":"press"})")["ok"], true);
            wait_frames(c, 45); // a write may end first, then 30 frames empty
            EXPECT_EQ(c.ask(R"({"cmd":"state"})")["side"], 1) << c.last_line();

            struct Case {
                std::string request, err; // empty: accepted
                int side;                 // in the drive afterwards
            };
            const Case cases[] = {
                {R"({"cmd":"disk","do":"choose"})", refused, 1},
                {R"({"cmd":"disk","do":"choose","side":2})", refused, 1},
                {R"({"cmd":"disk","do":"choose","side":-3})", refused, 1},
                {R"({"cmd":"disk","do":"insert"})", refused, 1},
                {R"({"cmd":"disk","do":"insert","side":0})", refused, 1}, // the drive is full
                {R"({"cmd":"disk","do":"spin"})", "disk: do is press, choose, eject or insert", 1},
                {R"({"cmd":"disk","do":"")" + std::string(20, 'e') + "\"}",
                 "disk: do is press, choose, eject or insert", 1},
                {R"({"cmd":"disk","do":"eject"})", "", -1},
                {R"({"cmd":"disk","do":"eject"})", refused, -1},
                {R"({"cmd":"disk","do":"insert","side":5})", refused, -1},
                {R"({"cmd":"disk","do":"insert","side":0})", "", 0},
            };
            for (const Case &k : cases) {
                const Json reply = c.ask(k.request);
                if (k.err.empty()) {
                    EXPECT_EQ(reply["ok"], true) << k.request << ": " << c.last_line();
                } else {
                    EXPECT_EQ(reply.value("err", ""), k.err) << k.request;
                }
                EXPECT_EQ(c.ask(R"({"cmd":"state"})")["side"], k.side) << k.request;
            }
            // Choosing the other side swaps to it through the empty drive.
            EXPECT_EQ(c.ask(R"({"cmd":"disk","do":"choose","side":1})")["ok"], true);
            wait_frames(c, 45);
            EXPECT_EQ(c.ask(R"({"cmd":"state"})")["side"], 1) << c.last_line();

            // An HLE feature as the menu sets it: applied and written.
            const Json hle = c.ask(R"({"cmd":"hle","axis":"fast-load","value":"on"})");
            EXPECT_EQ(hle["ok"], true) << c.last_line();
            EXPECT_NE(hle["hle"].get<std::string>().find("FAST"), std::string::npos)
                << c.last_line();
            config = read_text(dir.file("config.ini"));
        },
        {"--fds-bios", QUARLE_FDS_TEST_BIOS});
    EXPECT_EQ(code, 0);
    EXPECT_NE(config.find("FastLoad = on\n"), std::string::npos) << config;
}

} // namespace
