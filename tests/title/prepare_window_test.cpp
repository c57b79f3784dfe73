// The progress window on SDL's offscreen driver, with events pushed as the
// window's own: every way of cancelling, what does not cancel, the
// launcher's window left alone, the launcher's ImGui context kept current;
// and one frame under Xvfb saved as a PNG. Each cancel leaves nothing of the
// tool's process group.
#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <time.h>

#include <functional>

#include <SDL.h>
#include <imgui.h>

#include "host/png_writer.h"
#include "host/title_prepare.h"
#include "title/title_layer.h"
#include "tests/common/x11_leak_check.h"
#include "tests/title/game_folder.h"
#include "tests/window/xvfb_display.h"
#include "title/prepare_window.h"

// Stands outside the unnamed namespace, which gives it external linkage; inside, it could not be
// called from another source file.
void keep_sdl_libraries(void) {
    keep_x_libraries_loaded();
}

namespace {

// What the hook does once the hanging tool has written its pids.
struct HookPlan {
    // Set by launch_with before the hook is installed. run_hook reads the tool's pids through it.
    const GameFolder *game = nullptr;
    std::function<void(PrepareWindow *)> act;
    bool acted = false;
    int frames_after = 0; // frames drawn since acting
    // Filled in by run_hook and meaningful only once acted is true; until then they may still be
    // 0.
    pid_t tool = 0, grandchild = 0;
};

// Called with the window for each frame. It waits until the tool and its grandchild have written
// their pids, acts once, and from then on only counts frames. Acting earlier could cancel before
// there is a process group to clean up.
void run_hook(PrepareWindow *window, void *user) {
    HookPlan *plan = (HookPlan *)user;
    if (plan->acted) {
        plan->frames_after++;
        return;
    }
    if (!plan->game->pids(&plan->tool, &plan->grandchild)) return;
    plan->acted = true;
    plan->act(window);
}

SDL_Event key_event(uint32_t window, SDL_Scancode key, bool repeat) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    // The window id decides whose key this is: the tests send the same key to the progress window
    // and to the launcher's.
    e.key.windowID = window;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = SDL_GetKeyFromScancode(key);
    return e;
}

void push_key(uint32_t window, SDL_Scancode key, bool repeat = false) {
    SDL_Event down = key_event(window, key, repeat);
    // SDL copies the event into its queue, so a local variable is enough. No release is sent; the
    // press alone has to cancel.
    SDL_PushEvent(&down);
}

void push_close(uint32_t window) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

// A click on "Cancelar" (at 354,105, 100 x 28): the pointer moves there,
// the button goes down and up.
void click_cancel(PrepareWindow *window) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window->window_id;
    // The middle of the button: 354 + 100 / 2 = 404 and 105 + 28 / 2 = 119.
    e.motion.x = 404;
    e.motion.y = 119;
    SDL_PushEvent(&e);
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        // SDL_Event is a union, so what the motion left behind would show through in the button's
        // fields if it were not cleared.
        e = {};
        e.type = type;
        e.button.windowID = window->window_id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = 404;
        e.button.y = 119;
        SDL_PushEvent(&e);
    }
}

// A click beside it, on the label.
void click_label(PrepareWindow *window) {
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window->window_id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    // Left of the button, which begins at x 354, and above it, since its top is at y 105.
    e.button.x = 60;
    e.button.y = 30;
    SDL_PushEvent(&e);
}

// Runs a launch whose tool hangs, cancels it from the frame hook and checks that no process is
// left. Both ROM sources are in place, so a test may use PLAY or import.
class PrepareWindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        offscreen_sdl();
        game.put_rom_copy();
        game.put_import_rom();
        game.set_mode("hang");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The hook holds the address of this fixture's plan, so it must be taken out before the
        // fixture is destroyed.
        prepare_window_set_hook(nullptr, nullptr);
        if (owner) SDL_DestroyWindow(owner);
        SDL_Quit();
    }
    // A launch of `type` whose tool hangs until `act` (run once the tool
    // and its grandchild are there) cancels it.
    int launch_with(int type, std::function<void(PrepareWindow *)> act) {
        // The plan must be fresh for each launch. If acted were still true from the last one, the
        // hook would never act and the hanging tool would never be cancelled.
        plan.game = &game;
        plan.act = std::move(act);
        prepare_window_set_hook(run_hook, &plan);
        LaunchPaths paths;
        testing::internal::CaptureStderr();
        const int result = prepare_launch(owner, &paths, type);
        err = testing::internal::GetCapturedStderr();
        return result;
    }
    void expect_all_gone(const char *name) {
        // An ASSERT in a helper leaves only the helper. Here that keeps the checks below from
        // running on pids that were never filled in.
        ASSERT_TRUE(plan.acted) << name;
        EXPECT_TRUE(group_gone(plan.tool)) << name << ": the tool's group is still there";
        EXPECT_TRUE(process_gone(plan.grandchild)) << name << ": the grandchild runs on";
    }
    GameFolder game;
    HookPlan plan;
    SDL_Window *owner = nullptr;
    std::string err;
};

TEST_F(PrepareWindowRun, EachWayOfCancelling) {
    const struct {
        const char *name;
        std::function<void(PrepareWindow *)> act;
    } cases[] = {
        {"Escape", [](PrepareWindow *w) { push_key(w->window_id, SDL_SCANCODE_ESCAPE); }},
        {"Return on Cancelar", [](PrepareWindow *w) { push_key(w->window_id, SDL_SCANCODE_RETURN); }},
        {"the close box", [](PrepareWindow *w) { push_close(w->window_id); }},
        {"a click on Cancelar", click_cancel},
    };
    for (const auto &c : cases) {
        plan = HookPlan();
        // The pids of the previous run would let the hook act before the new tool has started, and
        // the checks would then look at processes long gone.
        unlink((game.program + "/fake-pids.txt").c_str());
        EXPECT_EQ(launch_with(TITLE_LAUNCH_PLAY, c.act), TITLE_START_NOTHING) << c.name << err;
        EXPECT_EQ(err, "") << c.name << ": a cancel shows nothing";
        expect_all_gone(c.name);
        // The label said so before the window went.
        EXPECT_GE(plan.frames_after, 1) << c.name;
    }
    // An import that is cancelled says so.
    plan = HookPlan();
    unlink((game.program + "/fake-pids.txt").c_str());
    EXPECT_EQ(launch_with(TITLE_LAUNCH_IMPORT,
                          [](PrepareWindow *w) { push_key(w->window_id, SDL_SCANCODE_ESCAPE); }),
              TITLE_START_CANCELLED);
    EXPECT_EQ(err, "");
    expect_all_gone("import");
    // An absent pointer reads as empty text.
    EXPECT_EQ(read_text(game.pointer()), "") << "nothing was made current";
}

TEST_F(PrepareWindowRun, AQuitCancelsAndIsQueuedAgain) {
    EXPECT_EQ(launch_with(TITLE_LAUNCH_PLAY,
                          [](PrepareWindow *) {
                              // A quit belongs to the whole program and not to one window. The
                              // progress window has to take it as a cancel and still pass it on.
                              SDL_Event quit = {};
                              quit.type = SDL_QUIT;
                              SDL_PushEvent(&quit);
                          }),
              TITLE_START_NOTHING);
    expect_all_gone("quit");
    SDL_PumpEvents();
    SDL_Event queued;
    // Takes one event from the queue, looking only at SDL_QUIT; 1 means that one was there.
    EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1)
        << "the launcher gets its quit";
}

TEST_F(PrepareWindowRun, TheLaunchersWindowIsDisabledButItsCloseCancels) {
    owner = SDL_CreateWindow("launcher", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(owner, nullptr) << SDL_GetError();
    const uint32_t owner_id = SDL_GetWindowID(owner);
    // Keys and repeats that do not cancel: the launcher's Escape is dropped,
    // a held key's repeats are not presses, other keys are the window's own.
    game.set_mode("slow-complete");
    plan.game = &game;
    int frames = 0;
    // The hook is a plain function pointer, so its lambda cannot capture anything. What it needs
    // travels through the user pointer.
    struct Pushes {
        uint32_t owner;
        int *frames;
    } pushes = {owner_id, &frames};
    prepare_window_set_hook(
        [](PrepareWindow *w, void *user) {
            Pushes *p = (Pushes *)user;
            // The count is compared before it goes up, so the events are pushed on four frames,
            // with 0, 1, 2 and 3.
            if ((*p->frames)++ > 3) return;
            push_key(p->owner, SDL_SCANCODE_ESCAPE);
            push_key(w->window_id, SDL_SCANCODE_ESCAPE, true);
            push_key(w->window_id, SDL_SCANCODE_RETURN, true);
            push_key(w->window_id, SDL_SCANCODE_A);
            click_label(w);
        },
        &pushes);
    LaunchPaths paths;
    EXPECT_EQ(prepare_launch(owner, &paths, TITLE_LAUNCH_PLAY), TITLE_START_READY);
    // At least four frames were drawn, so each round of events was pushed while the tool was still
    // working, and the launch became ready all the same.
    EXPECT_GT(frames, 3);
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0)
        << "the launcher's keys were dropped, not left for it";

    // The launcher's close box cancels.
    game.set_mode("hang");
    // The launch above left a complete preparation. Without its pointer and receipt it cannot be
    // reused, so the next PLAY has to run the tool, which now hangs.
    unlink(game.pointer().c_str());
    unlink((game.cache() + "/" + game.preparations()[0] + "/launcher.receipt").c_str());
    plan = HookPlan();
    // The close event carries the launcher's window id, not that of the progress window.
    EXPECT_EQ(launch_with(TITLE_LAUNCH_PLAY, [owner_id](PrepareWindow *) { push_close(owner_id); }),
              TITLE_START_NOTHING);
    expect_all_gone("the launcher's close");
}

// The status line of /proc/PID/status that starts with `key`, as a number.
unsigned long long proc_status_mask(pid_t pid, const char *key) {
    // The kernel prints these masks in hexadecimal without a prefix, hence the base 16. Bit 0
    // stands for signal 1, so signal n is bit n - 1.
    for (const std::string &line : lines_of(read_text("/proc/" + std::to_string(pid) + "/status")))
        if (starts_with(line, key)) return strtoull(line.c_str() + strlen(key), nullptr, 16);
    // With every bit set, a process that is gone or a line that is missing fails the checks for
    // zero instead of passing them.
    return ~0ull;
}

TEST_F(PrepareWindowRun, TheToolStartsWithNoSignalBlockedOrIgnored) {
    // What this process ignores or blocks is not the tool's.
    signal(SIGUSR1, SIG_IGN);
    // Ignored signals and the blocked mask both survive an exec. The tool would inherit SIGUSR1
    // ignored and SIGUSR2 blocked unless the start resets them.
    sigset_t blocked, old;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigprocmask(SIG_BLOCK, &blocked, &old);
    // Zero is also what the checks hope for; a hook that never acted is caught by expect_all_gone,
    // which requires plan.acted.
    unsigned long long ignored = 0, blocked_mask = 0;
    EXPECT_EQ(launch_with(TITLE_LAUNCH_PLAY,
                          [&](PrepareWindow *w) {
                              // The masks must be read here, while the tool hangs; after the
                              // cancel its /proc entry is gone.
                              ignored = proc_status_mask(plan.tool, "SigIgn:");
                              blocked_mask = proc_status_mask(plan.tool, "SigBlk:");
                              push_key(w->window_id, SDL_SCANCODE_ESCAPE);
                          }),
              TITLE_START_NOTHING);
    // The mask and the handler belong to the whole process, so they are put back for the tests
    // that follow.
    sigprocmask(SIG_SETMASK, &old, nullptr);
    signal(SIGUSR1, SIG_DFL);
    // The standard signals 1..31 (glibc's spawn ignores its own internal
    // real-time signals, which every glibc program sets up again).
    EXPECT_EQ(ignored & 0x7FFFFFFFu, 0u);
    EXPECT_EQ(blocked_mask & 0x7FFFFFFFu, 0u);
    expect_all_gone("signals");
}

TEST_F(PrepareWindowRun, TheLaunchersImGuiFrameGoesOn) {
    // The launcher is inside its own frame when PLAY prepares.
    ImGuiContext *launcher = ImGui::CreateContext();
    ImGui::SetCurrentContext(launcher);
    ImGuiIO &io = ImGui::GetIO();
    // Keeps ImGui from writing its settings file into the current folder.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(640, 480);
    // No renderer backend is attached to build the font atlas, and NewFrame needs it built.
    io.Fonts->Build();
    for (int frame = 0; frame < 2; frame++) {
        ImGui::NewFrame();
        ImGui::Begin("launcher page");
        // The first frame is an ordinary one. The second prepares between Begin and End, as when a
        // button of the page is pressed.
        if (frame == 1) {
            EXPECT_EQ(launch_with(TITLE_LAUNCH_PLAY,
                                  [](PrepareWindow *w) {
                                      push_key(w->window_id, SDL_SCANCODE_ESCAPE);
                                  }),
                      TITLE_START_NOTHING);
            // If the progress window left its own context current, the Text and End below would go
            // to the wrong one.
            EXPECT_EQ(ImGui::GetCurrentContext(), launcher);
        }
        ImGui::Text("still drawing");
        ImGui::End();
        ImGui::Render();
    }
    EXPECT_GT(ImGui::GetDrawData()->CmdListsCount, 0);
    ImGui::DestroyContext(launcher);
}

TEST_F(PrepareWindowRun, NoWindowCanBeOpened) {
    // The fixture has already started SDL with a working driver. It has to be shut down for the
    // new variable to be read when video starts again.
    SDL_Quit();
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    LaunchPaths paths;
    testing::internal::CaptureStderr();
    EXPECT_EQ(prepare_launch(nullptr, &paths, TITLE_LAUNCH_PLAY), TITLE_START_FAILED);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, "No se pudo abrir la ventana de preparacion.\n");
    // The window comes before the tool: when it cannot be opened, nothing is started that would
    // need cancelling.
    EXPECT_EQ(game.tool_calls(), 0);
}

// One frame of the window on a real X server, for a look.
TEST(PrepareWindowUnderX, OneFrameAsAPicture) {
    if (!program_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
    XvfbDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    setenv("DISPLAY", x.display().c_str(), 1);
    // A driver named by an earlier test would win over DISPLAY, and the picture would not come
    // from the X server.
    unsetenv("SDL_VIDEODRIVER");
    keep_x_libraries_loaded();
    GameFolder game;
    game.put_rom_copy();
    game.set_mode("hang");
    struct Shot {
        const GameFolder *game;
        int frames;
        std::string path;
        bool saved;
    } shot = {&game, 0, game.root + "/prepare-window.png", false};
    prepare_window_set_hook(
        [](PrepareWindow *w, void *user) {
            Shot *s = (Shot *)user;
            pid_t tool, grandchild;
            // Frames are counted only once the pids are there, because the conditions are tried
            // from left to right. The picture is taken on the twelfth such frame, and no second
            // one after it is saved.
            if (!s->game->pids(&tool, &grandchild) || ++s->frames < 12 || s->saved) return;
            int width = 0, height = 0;
            SDL_GetRendererOutputSize(w->renderer, &width, &height);
            std::vector<uint32_t> pixels((size_t)width * height);
            // One uint32_t holds a pixel, so a row is width * 4 bytes.
            if (SDL_RenderReadPixels(w->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                     width * 4) == 0)
                s->saved = png_write_rgb(s->path.c_str(), pixels.data(), width, height);
            // Escape is pushed even if reading or saving failed, so the run still ends and the
            // check of shot.saved reports it.
            push_key(w->window_id, SDL_SCANCODE_ESCAPE);
        },
        &shot);
    LaunchPaths paths;
    EXPECT_EQ(prepare_launch(nullptr, &paths, TITLE_LAUNCH_PLAY), TITLE_START_NOTHING);
    // shot is local to this test, so the hook must not outlive it.
    prepare_window_set_hook(nullptr, nullptr);
    SDL_Quit();
    ASSERT_TRUE(shot.saved);
    const std::vector<unsigned char> png = read_file(shot.path);
    ASSERT_GT(png.size(), 24u);
    // A PNG stores its width at bytes 16 to 19 and its height at 20 to 23, highest byte first. A
    // width of 480 is 0, 0, 1, 224: 256 + 224.
    EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 480);
    EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 155);
    // The scratch folder is temporary; the variable names a file where the picture is kept for a
    // person to look at.
    if (const char *keep = getenv("QUARLE_KEEP_SCREENSHOT")) write_bytes(keep, png);
}

} // namespace
