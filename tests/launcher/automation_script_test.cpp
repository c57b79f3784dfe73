// The automation script: splitting VXN_SCRIPT into commands, one command a
// step, the commands held while a mod job runs, and the events it pushes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "launcher/automation_script.h"
#include "launcher/utf8_text.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Empties SDL's queue and returns the mouse, key and text events in order. Other types are
// dropped, so events that SDL queues by itself do not upset the counts in the tests.
std::vector<SDL_Event> drain() {
    std::vector<SDL_Event> events;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
            e.type == SDL_MOUSEBUTTONUP || e.type == SDL_KEYDOWN || e.type == SDL_KEYUP ||
            e.type == SDL_TEXTINPUT)
            events.push_back(e);
    return events;
}

// Each test gets a freshly started SDL and a new context. The loaded script lives outside the
// context, so TearDown clears it by loading a null text.
class Script : public testing::Test {
  protected:
    void SetUp() override {
        // The dummy video driver brings SDL's key map (no window is opened).
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        // Throws away events from start-up, so that a later drain returns what the script pushed.
        drain();
        desc = nes_description();
        ctx = make_context(&desc);
    }
    void TearDown() override {
        script_load_text(nullptr);
        SDL_Quit();
    }
    // `ctx` is made from the address of `desc` and, being declared after it, is destroyed first.
    LauncherDescription desc;
    std::unique_ptr<launcher_context> ctx;
};

TEST_F(Script, Splitting) {
    // Empty and blank parts are not counted and leading blanks are removed, but trailing blanks
    // stay: "  view:settings ;" keeps the space before its semicolon.
    struct Case {
        const char *text;
        int count;
        const char *first;
    } cases[] = {
        {nullptr, 0, nullptr},
        {"", 0, nullptr},
        {" ;; \t;", 0, nullptr},
        {" ;;  click:10.7,20", 1, "click:10.7,20"},
        {"wait:3;shot:a.png;quit", 3, "wait:3"},
        {"  view:settings ;quit", 2, "view:settings "},
    };
    for (const Case &c : cases) {
        script_load_text(c.text);
        EXPECT_EQ(script_command_count(), c.count) << (c.text ? c.text : "null");
        EXPECT_EQ(script_active(), c.count > 0);
        if (c.first) {
            EXPECT_STREQ(script_command(0), c.first);
        }
    }
    // A script holds at most 64 commands, so the last 6 of these 70 are dropped.
    std::string seventy;
    for (int i = 0; i < 70; i++) seventy += "wait:0;";
    script_load_text(seventy.c_str());
    EXPECT_EQ(script_command_count(), 64);
    std::string huge(5000, 'w');
    script_load_text(("quit;" + huge).c_str());
    EXPECT_EQ(script_command_count(), 2);
    // The limit is on the whole text, not on one command: "quit;" uses 5 of the SCRIPT_TEXT_BYTES
    // - 1 bytes and the second command gets what is left.
    EXPECT_EQ(strlen(script_command(1)), (size_t)SCRIPT_TEXT_BYTES - 1 - 5);
}

TEST_F(Script, WaitShotQuit) {
    script_load_text("wait:3;shot:a.png;quit");
    // wait:3 takes its own step and three more, so the shot falls on step 5 and quit on step 6.
    for (int step = 1; step <= 5; step++) {
        script_step_frame(nullptr, ctx.get());
        EXPECT_EQ(ctx->action, ZEL_ACTION_NONE) << step;
    }
    EXPECT_EQ(script_next_index(), 2); // the shot ran on the fifth step
    script_step_frame(nullptr, ctx.get());
    EXPECT_EQ(ctx->action, ZEL_ACTION_QUIT);
    // With an action set the script waits.
    EXPECT_FALSE(script_step(nullptr, ctx.get()));
}

TEST_F(Script, RunsOutAndQuits) {
    script_load_text("view:settings");
    script_step_frame(nullptr, ctx.get());
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_SETTINGS);
    EXPECT_EQ(ctx->action, ZEL_ACTION_NONE);
    // No quit command is needed: the step after the last command sets the quit action itself.
    script_step_frame(nullptr, ctx.get());
    EXPECT_EQ(ctx->action, ZEL_ACTION_QUIT);
}

TEST_F(Script, ContextCommands) {
    // A screen of -1 means that it is not checked. The rows share one context, so their order
    // matters: the view rows expect player 0 and must come before the rows that change it.
    struct Case {
        const char *command;
        int screen, player;
    } cases[] = {
        {"view:credits", ZEL_SCREEN_CREDITS, 0},
        {"view:dashboard", ZEL_SCREEN_HOME, 0},
        {"view:nowhere", ZEL_SCREEN_HOME, 0},
        {"view:controller", ZEL_SCREEN_CONTROLLER_CONFIG, 0},
        {"player:12", -1, 7},
        {"player:-3", -1, 0},
        {"player:x", -1, 0},
        {"player:3", -1, 3},
    };
    // Player numbers are held between 0 and 7, so 12 gives 7 and -3 gives 0; text that is not a
    // number gives 0.
    for (const Case &c : cases) {
        script_load_text(c.command);
        EXPECT_FALSE(script_step(nullptr, ctx.get()));
        if (c.screen >= 0) {
            EXPECT_EQ(ctx->screen, c.screen) << c.command;
        }
        if (c.player >= 0 || c.screen < 0) {
            EXPECT_EQ(ctx->selected_player, c.player) << c.command;
        }
    }
    ctx->selected_player = 0;
    script_load_text("capbtn:3;caphk:5;caphk:40");
    script_step(nullptr, ctx.get());
    EXPECT_TRUE(ctx->capture.active);
    EXPECT_EQ(ctx->capture.row, 3);
    script_step(nullptr, ctx.get());
    EXPECT_TRUE(ctx->capture.hotkey);
    EXPECT_EQ(ctx->capture.hotkey_row, 5);
    script_step(nullptr, ctx.get());
    // caphk:40 is out of range, so it is used up but leaves row 5 in place.
    EXPECT_EQ(ctx->capture.hotkey_row, 5);
}

TEST_F(Script, HeldWhileAJobRuns) {
    script_load_text("view:netplay;shot:x.png;quit");
    // Without a context the view command waits, unconsumed.
    EXPECT_FALSE(script_step_busy(nullptr));
    EXPECT_FALSE(script_step_busy(nullptr));
    EXPECT_EQ(script_next_index(), 0);
    // Starts at 1 so that the 0 below shows that opening the netplay view clears the request.
    ctx->netplay.lobby_list_requested = 1;
    EXPECT_FALSE(script_step(nullptr, ctx.get()));
    EXPECT_EQ(ctx->netplay.lobby_list_requested, 0);
    // A screenshot and quit run without a context; finishing asks the
    // frame loop to close.
    EXPECT_FALSE(script_step_busy(nullptr));
    EXPECT_EQ(script_next_index(), 2);
    // This call runs quit, the third command, and is the first busy step to return true.
    EXPECT_TRUE(script_step_busy(nullptr));
}

TEST_F(Script, PushedEvents) {
    testing::internal::CaptureStderr();
    script_load_text(
        "click:10.7,20;key:Return;key:escape;key:NoSuchKey;text:hola;bogus:1;size:0x5;wait:x");
    // Eight commands take eight steps. An unknown key or command uses up its own step, and the
    // script goes on.
    for (int i = 0; i < 8; i++) EXPECT_FALSE(script_step(nullptr, ctx.get()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[dbg] unknown key: NoSuchKey"), std::string::npos) << err;
    EXPECT_NE(err.find("[dbg] unknown command: bogus:1"), std::string::npos) << err;
    std::vector<SDL_Event> events = drain();
    // The click gives 3 events, each of the two known keys 2 and the text 1, so 3 + 2 + 2 + 1 = 8.
    // The other four commands add nothing that drain keeps.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].type, (Uint32)SDL_MOUSEMOTION);
    // The fraction is cut off, not rounded: 10.7 becomes 10.
    EXPECT_EQ(events[0].motion.x, 10);
    EXPECT_EQ(events[0].motion.y, 20);
    EXPECT_EQ(events[1].type, (Uint32)SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(events[1].button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(events[1].button.clicks, 1);
    EXPECT_EQ(events[2].type, (Uint32)SDL_MOUSEBUTTONUP);
    EXPECT_EQ(events[2].button.x, 10);
    EXPECT_EQ(events[3].type, (Uint32)SDL_KEYDOWN);
    EXPECT_EQ(events[3].key.keysym.sym, SDLK_RETURN);
    EXPECT_EQ(events[3].key.keysym.scancode, SDL_SCANCODE_RETURN);
    EXPECT_EQ(events[3].key.repeat, 0);
    EXPECT_EQ(events[4].type, (Uint32)SDL_KEYUP);
    // Key names match whatever their case, so "escape" is found as well as "Return".
    EXPECT_EQ(events[5].key.keysym.sym, SDLK_ESCAPE);
    EXPECT_EQ(events[7].type, (Uint32)SDL_TEXTINPUT);
    EXPECT_STREQ(events[7].text.text, "hola");
    // "wait:x" waits 0 frames: the next step finds the script finished.
    EXPECT_TRUE(script_step(nullptr, ctx.get()));
}

TEST_F(Script, TextIsCutOnACharacterBoundary) {
    // 30 ASCII bytes then two-byte characters: 31 bytes would split one.
    std::string text = "text:" + std::string(30, 'a') + "\xC3\xB1\xC3\xB1";
    // SDL's text event has 32 bytes with the terminator, which leaves 31 for text. The first
    // two-byte character would end at byte 32, so it is left out whole.
    script_load_text(text.c_str());
    script_step(nullptr, ctx.get());
    std::vector<SDL_Event> events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::string(events[0].text.text), std::string(30, 'a'));
    std::string wide = "text:";
    for (int i = 0; i < 20; i++) wide += "\xE2\x82\xAC"; // 60 bytes of euro signs
    script_load_text(wide.c_str());
    script_step(nullptr, ctx.get());
    events = drain();
    ASSERT_EQ(events.size(), 1u);
    // Ten characters of 3 bytes fit into 31 bytes; an eleventh would need 33.
    EXPECT_EQ(strlen(events[0].text.text), 30u);
}

} // namespace

namespace {

// Junk in the variable: unreadable numbers count as 0, unknown commands are
// reported once each and skipped; nothing is pushed that could not be.
TEST_F(Script, JunkIsHarmless) {
    testing::internal::CaptureStderr();
    script_load_text("\x01\x02\xFF;click:abc;size:-5x7;size:9x;wait:-3;player:;capbtn:99;view:;key:;"
                     "text:");
    // The limit of 20 stops the loop should the script never report its end.
    int steps = 0;
    while (!script_step(nullptr, ctx.get()) && steps < 20) steps++;
    std::string err = testing::internal::GetCapturedStderr();
    // Each of the ten commands takes one step, wait:-3 included, as it adds no frames. The
    // eleventh call returns true and is not counted.
    EXPECT_EQ(steps, 10);
    EXPECT_NE(err.find("[dbg] unknown command: \x01\x02\xFF"), std::string::npos) << err;
    // An empty key name is looked up like any other and reported as unknown.
    EXPECT_NE(err.find("[dbg] unknown key: "), std::string::npos) << err;
    // capbtn:99 is out of range and starts no capture; the empty view name leaves the home screen
    // showing.
    EXPECT_FALSE(ctx->capture.active);
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_HOME);
    std::vector<SDL_Event> events = drain();
    ASSERT_EQ(events.size(), 4u); // the click at 0, 0 and an empty text
    EXPECT_EQ(events[0].motion.x, 0);
    EXPECT_STREQ(events[3].text.text, "");
}

} // namespace
