// The UI back end's pure pieces: where the title's live picture goes and how
// it is sampled, and where each event of a batch goes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "launcher/screen_hooks.h"
#include "launcher/ui_backend.h"
#include "tests/launcher/sdl_events.h"

namespace {

// The title's picture fit as the frame styles define it.
PictureFit title_fit(int W, int H, int pw, int ph) {
    PictureFit f{};
    int w, h;
    if (pw * H < W * ph) {
        h = H;
        w = pw * H / ph;
    } else {
        w = W;
        h = W * ph / pw;
    }
    f.w = w, f.h = h, f.x = (W - w) / 2, f.y = (H - h) / 2;
    int t = 0;
    if ((w < h ? w : h) > 2) {
        t = (h + 45) / 90;
        int most = ((w < h ? w : h) - 1) / 2;
        if (t < 1) t = 1;
        if (t > most) t = most;
    }
    f.thickness = t;
    f.inner_x = f.x + t, f.inner_y = f.y + t, f.inner_w = w - 2 * t, f.inner_h = h - 2 * t;
    return f;
}

TEST(LivePicture, Layout) {
    struct Case {
        bool with_fit;
        int tw, th, frame, filter;
        bool integer;
        int x, y, w, h;
        bool linear, prescale;
    } cases[] = {
        {false, 1280, 720, 0, 0, false, 256, 0, 768, 720, false, false},
        {false, 1280, 720, 0, 0, true, 256, 0, 768, 720, false, false},
        {false, 1280, 1000, 0, 0, true, 128, 20, 1024, 960, false, false},
        {false, 1280, 1000, 0, 0, false, 107, 0, 1066, 1000, false, false},
        // Sharp at 3x integer: nearest at 768 x 720; at a size that is no
        // multiple the 512 x 480 prescale, linear; tiny: linear only.
        {false, 768, 720, 0, 4, true, 0, 0, 768, 720, false, false},
        {false, 1100, 880, 0, 4, false, 81, 0, 938, 880, true, true},
        {false, 200, 150, 0, 4, false, 20, 0, 160, 150, true, false},
        {false, 1100, 880, 0, 2, false, 81, 0, 938, 880, false, false},
        // The title's fit: the classic frame keeps its inner rectangle, the
        // cabinet style insets by the border plus a 29th of the height.
        {true, 1280, 720, 1, 0, false, 265, 8, 750, 704, false, false},
        {true, 1280, 720, 2, 0, true, 384, 120, 512, 480, false, false},
        {true, 1280, 720, 0, 0, false, 256, 0, 768, 720, false, false},
    };
    for (const Case &c : cases) {
        LauncherTitleHooks hooks{};
        if (c.with_fit) hooks.fit_game_picture = title_fit;
        launcher_register_title_hooks(&hooks);
        LivePictureLayout l = zel_live_picture_layout(c.tw, c.th, c.frame, c.integer, c.filter);
        SCOPED_TRACE(testing::Message() << c.tw << "x" << c.th << " frame " << c.frame << " filter "
                                        << c.filter << " integer " << c.integer);
        EXPECT_EQ(l.x, c.x);
        EXPECT_EQ(l.y, c.y);
        EXPECT_EQ(l.w, c.w);
        EXPECT_EQ(l.h, c.h);
        EXPECT_EQ(l.linear, c.linear);
        EXPECT_EQ(l.prescale, c.prescale);
    }
    launcher_register_title_hooks(nullptr);
    LauncherTitleHooks hooks{};
    hooks.fit_game_picture = title_fit;
    launcher_register_title_hooks(&hooks);
    LivePictureLayout l = zel_live_picture_layout(1280, 720, 3, false, 0);
    EXPECT_EQ(l.fit.thickness, 32);
    EXPECT_EQ(l.fit.inner_x, 256 + 32);
    launcher_register_title_hooks(nullptr);
}

TEST(LivePicture, ConvertsAndDoubles) {
    std::vector<uint32_t> picture(256 * 240);
    picture[0] = 0x00123456;
    picture[1] = 0x00ABCDEF;
    picture[256] = 0x00FF0000;
    std::vector<uint8_t> out;
    zel_live_picture_convert(picture.data(), false, &out);
    ASSERT_EQ(out.size(), 256u * 240 * 4);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[1], 0x34);
    EXPECT_EQ(out[2], 0x56);
    EXPECT_EQ(out[3], 255);
    zel_live_picture_convert(picture.data(), true, &out);
    ASSERT_EQ(out.size(), 512u * 480 * 4);
    // Pixel (1, 0) repeats (0, 0); (2, 0) and (3, 1) are source pixel (1, 0);
    // row 2 is source row 1.
    EXPECT_EQ(out[4], 0x12);
    EXPECT_EQ(out[8], 0xAB);
    EXPECT_EQ(out[(512 + 3) * 4], 0xAB);
    EXPECT_EQ(out[(2 * 512) * 4], 0xFF);
    // The staging buffer only grows.
    zel_live_picture_convert(picture.data(), false, &out);
    EXPECT_EQ(out.size(), 512u * 480 * 4);
}

struct FilterLog {
    int calls = 0;
    bool consume = false;
};
FilterLog filter_log;
bool fake_filter(launcher_context *, const SDL_Event *event) {
    filter_log.calls++;
    return filter_log.consume && event->type == SDL_KEYDOWN;
}

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = 10;
    e.motion.yrel = -6;
    return e;
}

TEST(EventRouting, Batches) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    EventRouteSetup setup{};
    setup.ratio = 1.0f;
    setup.filter = fake_filter;
    setup.has_input_hook = true;

    // Ratio 2 halves mouse positions and motion; quitting closes.
    {
        EventRouteState state{};
        setup.ratio = 2.0f;
        std::vector<SDL_Event> events = {motion(300, 200), mouse_button(1),
                                         key_down(SDL_SCANCODE_A)};
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        events.push_back(quit);
        EventRouteResult r;
        zel_route_events(&state, setup, events, &r);
        ASSERT_EQ(r.to_imgui.size(), 3u);
        EXPECT_EQ(r.to_imgui[0].motion.x, 150);
        EXPECT_EQ(r.to_imgui[0].motion.yrel, -3);
        EXPECT_TRUE(r.close);
        EXPECT_TRUE(r.mouse_seen);
        setup.ratio = 1.0f;
    }
    // Shared-window mode drops the mouse; the launcher's own close event
    // closes the window.
    {
        EventRouteState state{};
        setup.shared_window = true;
        SDL_Event close{};
        close.type = zel_launcher_close_event_type();
        ASSERT_NE(close.type, 0u);
        std::vector<SDL_Event> events = {motion(1, 1), mouse_button(1, true),
                                         mouse_button(1, false), close};
        EventRouteResult r;
        zel_route_events(&state, setup, events, &r);
        EXPECT_TRUE(r.to_imgui.empty());
        EXPECT_TRUE(r.close);
        setup.shared_window = false;
    }
    // Over the title's picture the first key and the first pad button go to
    // the input hook; the key's repeats and release are swallowed, later pad
    // buttons of the batch dropped, and a key to the hook ends gamepad
    // navigation.
    {
        EventRouteState state{};
        state.picture_shown = true;
        state.gamepad_navigation = true;
        std::vector<SDL_Event> events = {
            key_down(SDL_SCANCODE_RETURN), key_down(SDL_SCANCODE_RETURN, true),
            pad_button(0, SDL_CONTROLLER_BUTTON_A), pad_button(0, SDL_CONTROLLER_BUTTON_B),
            pad_button(0, SDL_CONTROLLER_BUTTON_B, false)};
        SDL_Event up = key_down(SDL_SCANCODE_RETURN);
        up.type = SDL_KEYUP;
        events.push_back(up);
        EventRouteResult r;
        filter_log = FilterLog{};
        zel_route_events(&state, setup, events, &r);
        ASSERT_EQ(r.hook_types.size(), 2u);
        EXPECT_EQ(r.hook_types[0], (int)SDL_KEYDOWN);
        EXPECT_EQ(r.hook_scancodes[0], (int)SDL_SCANCODE_RETURN);
        EXPECT_EQ(r.hook_types[1], (int)SDL_CONTROLLERBUTTONDOWN);
        ASSERT_EQ(r.to_imgui.size(), 1u); // the pad button's release
        EXPECT_EQ(r.to_imgui[0].type, (Uint32)SDL_CONTROLLERBUTTONUP);
        EXPECT_EQ(filter_log.calls, 1);
        EXPECT_FALSE(state.gamepad_navigation);
        EXPECT_EQ(state.hook_key, 0); // released
        EXPECT_TRUE(r.pressed.pad_face_down);
        EXPECT_TRUE(r.pressed.pad_face_right);
        EXPECT_TRUE(r.enter_or_arrow_pressed);
    }
    // A key held from the hook stays swallowed into the next batch even
    // when the picture is gone.
    {
        EventRouteState state{};
        state.hook_key = SDL_SCANCODE_DOWN;
        std::vector<SDL_Event> events = {key_down(SDL_SCANCODE_DOWN, true),
                                         key_down(SDL_SCANCODE_UP)};
        EventRouteResult r;
        zel_route_events(&state, setup, events, &r);
        ASSERT_EQ(r.to_imgui.size(), 1u);
        EXPECT_EQ(r.to_imgui[0].key.keysym.scancode, SDL_SCANCODE_UP);
        EXPECT_EQ(state.hook_key, (int)SDL_SCANCODE_DOWN);
    }
    // The capture filter may consume; an unconsumed pad button reaching
    // Dear ImGui turns gamepad navigation on.
    {
        EventRouteState state{};
        filter_log = FilterLog{};
        filter_log.consume = true;
        std::vector<SDL_Event> events = {key_down(SDL_SCANCODE_F2),
                                         pad_button(3, SDL_CONTROLLER_BUTTON_START)};
        EventRouteResult r;
        zel_route_events(&state, setup, events, &r);
        ASSERT_EQ(r.to_imgui.size(), 1u);
        EXPECT_EQ(r.to_imgui[0].type, (Uint32)SDL_CONTROLLERBUTTONDOWN);
        EXPECT_TRUE(state.gamepad_navigation);
        EXPECT_TRUE(r.pressed.pad_start);
    }
    // While a mod job runs every event goes to Dear ImGui alone.
    {
        EventRouteState state{};
        state.picture_shown = true;
        setup.job_running = true;
        filter_log = FilterLog{};
        filter_log.consume = true;
        std::vector<SDL_Event> events = {key_down(SDL_SCANCODE_A), pad_button(0, 0)};
        EventRouteResult r;
        zel_route_events(&state, setup, events, &r);
        EXPECT_EQ(r.to_imgui.size(), 2u);
        EXPECT_TRUE(r.hook_types.empty());
        EXPECT_EQ(filter_log.calls, 0);
        setup.job_running = false;
    }
    SDL_Quit();
}

// The launcher's close request comes back through SDL's queue, which a type
// above SDL_LASTEVENT would not.
TEST(EventRouting, CloseEventRoundTrip) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    uint32_t type = zel_launcher_close_event_type();
    ASSERT_GE(type, (uint32_t)SDL_USEREVENT);
    ASSERT_LT(type, (uint32_t)SDL_LASTEVENT);
    EXPECT_EQ(zel_launcher_close_event_type(), type); // registered once
    SDL_Event close{};
    close.type = type;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    SDL_Event got{};
    bool seen = false;
    while (SDL_PollEvent(&got)) seen |= got.type == type;
    EXPECT_TRUE(seen);
    SDL_Quit();
}


// Key events reach Dear ImGui one change of a key per frame: a tap's
// release, and a second tap, wait for the frames after; other keys and
// events in between keep their order.
TEST(EventRouting, OneChangeOfAKeyPerFrame) {
    auto up = [](SDL_Scancode key) {
        SDL_Event e = key_down(key);
        e.type = SDL_KEYUP;
        return e;
    };
    std::vector<SDL_Event> queue = {key_down(SDL_SCANCODE_A), up(SDL_SCANCODE_B),
                                    up(SDL_SCANCODE_A),       key_down(SDL_SCANCODE_A),
                                    up(SDL_SCANCODE_A),       key_down(SDL_SCANCODE_C)};
    std::vector<std::vector<SDL_Event>> frames;
    for (int i = 0; i < 4; i++) {
        std::vector<SDL_Event> frame;
        zel_take_frame_events(&queue, &frame);
        frames.push_back(frame);
    }
    ASSERT_EQ(frames[0].size(), 2u) << "A down, B up";
    EXPECT_EQ(frames[0][1].key.keysym.scancode, SDL_SCANCODE_B);
    ASSERT_EQ(frames[1].size(), 1u);
    EXPECT_EQ(frames[1][0].type, (Uint32)SDL_KEYUP);
    ASSERT_EQ(frames[2].size(), 1u);
    EXPECT_EQ(frames[2][0].type, (Uint32)SDL_KEYDOWN);
    ASSERT_EQ(frames[3].size(), 2u) << "A up, then C down";
    EXPECT_EQ(frames[3][1].key.keysym.scancode, SDL_SCANCODE_C);
    EXPECT_TRUE(queue.empty());
}

} // namespace
