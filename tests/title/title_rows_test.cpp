// The title's rows on the launcher's video page in a windowless context, read
// through the launcher's widget probe: labels in both modes, VSync disabled
// away from 60 FPS, the window-scale combo.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "launcher/launcher_context.h"
#include "launcher/theme.h"
#include "launcher/ui_probe.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/windowless_imgui.h"
#include "title/title_rows.h"

namespace {

// One widget as the probe reported it. The texts are held as strings, so a test can read them
// after the frame has ended.
struct Seen {
    std::string kind, label, value;
    bool enabled;
};
struct Rect {
    std::string label;
    ImVec2 min, max;
};

class TitleRows : public ::testing::Test {
  protected:
    // The ImGui context has to exist before GetIO is called. The probe gets the fixture itself as
    // its user pointer, which is how the static record finds its way back to seen and rects.
    void SetUp() override {
        windowless_imgui_create(1280, 720);
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        desc = nes_description();
        desc.title_rows = 1;
        ui_probe_install(record, this);
    }
    // The probe is removed first because it holds a pointer to this fixture, which is about to be
    // destroyed.
    void TearDown() override {
        ui_probe_install(nullptr, nullptr);
        ImGui::DestroyContext();
    }
    // Whether a start callback is present is what selects the shared mode. The description is a
    // fixture member, so each call rewrites its start field.
    std::unique_ptr<launcher_context> context(bool shared) {
        desc.start = shared ? fake_start : nullptr;
        return make_context(&desc);
    }
    // One frame of both row groups in a window.
    float frame(launcher_context *ctx, bool open_combo = false) {
        // Only seen starts afresh, so pointers from an earlier find are invalid after this. rects
        // keeps growing from frame to frame.
        seen.clear();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 700));
        ImGui::Begin("video", nullptr, ImGuiWindowFlags_NoDecoration);
        draw_title_window_rows(ctx, &palette);
        // Rebuilds the ID that ImGui's BeginCombo gives its popup: the popup name hashed with the
        // combo's own ID as seed. It must run inside the same window, since GetID depends on the
        // ID stack, and before the rows are drawn, so that the combo already finds its popup open.
        if (open_combo) ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, ImGui::GetID("##quarle_scale")));
        const float width = draw_title_display_rows(ctx, &palette);
        ImGui::End();
        ImGui::Render();
        return width;
    }
    // Returns the first match in drawing order, or null. The pointer reaches into seen and lasts
    // until the next frame call.
    const Seen *find(const std::string &label) const {
        for (const Seen &s : seen)
            if (s.label == label) return &s;
        return nullptr;
    }
    static int fake_start(int) { return 1; }
    static void record(const UiProbeItem &item, void *user) {
        TitleRows *self = static_cast<TitleRows *>(user);
        // A std::string must not be built from a null pointer, so an absent label or value is
        // recorded as empty text.
        const std::string label = item.label ? item.label : "";
        self->seen.push_back({item.kind, label, item.value ? item.value : "", item.enabled});
        self->rects.push_back({label, item.min, item.max});
    }
    LauncherDescription desc;
    ThemePalette palette{};
    std::vector<Seen> seen;
    std::vector<Rect> rects; // of every item drawn so far
};

TEST_F(TitleRows, LabelsInBothModes) {
    auto standalone = context(false);
    EXPECT_EQ(frame(standalone.get()), 0);
    EXPECT_TRUE(find("Escalado entero") && find("Filtro lineal") && find("Mostrar FPS"));
    EXPECT_TRUE(find("L\xC3\xADmite de FPS") && find("VSync") && find("Escala de ventana"));
    EXPECT_FALSE(find("MODO DE PANTALLA"));

    auto shared = context(true);
    const float width = frame(shared.get());
    EXPECT_GT(width, ImGui::CalcTextSize("PANTALLA COMPLETA").x);
    EXPECT_TRUE(find("MODO DE PANTALLA") && find("ESCALADO ENTERO") && find("MOSTRAR FPS"));
    EXPECT_TRUE(find("L\xC3\x8DMITE DE FPS") && find("VSYNC"));
    EXPECT_FALSE(find("Filtro lineal")) << "no linear filter in the shared window";
}

TEST_F(TitleRows, VsyncOnlyAtSixty) {
    auto ctx = context(false);
    // Each pair is a target FPS and whether VSync is enabled. 75 is not among the offered rates:
    // its combo shows "60", and VSync is enabled as it is for 60.
    const int cases[][2] = {{60, 1}, {30, 0}, {120, 0}, {180, 0}, {75, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        ctx->cfg.target_fps = c[0];
        frame(ctx.get());
        const Seen *vsync = find("##quarle_vsync");
        ASSERT_NE(vsync, nullptr);
        EXPECT_EQ(vsync->enabled, c[1] != 0);
        const Seen *fps = find("##quarle_target_fps");
        ASSERT_NE(fps, nullptr);
        EXPECT_EQ(fps->value, c[0] == 75 ? "60" : std::to_string(c[0]));
    }
}

TEST_F(TitleRows, WindowScaleCombo) {
    auto ctx = context(false);
    ctx->cfg.window_scale = 3;
    frame(ctx.get());
    const Seen *scale = find("##quarle_scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->value, "3x");
    EXPECT_TRUE(scale->enabled);
    ctx->cfg.fullscreen = 1;
    frame(ctx.get());
    EXPECT_FALSE(find("##quarle_scale")->enabled) << "disabled while fullscreen";
    // The combo is disabled while fullscreen, so the window mode is restored before it is opened.
    ctx->cfg.fullscreen = 0;
    // The combo's items are 1x..8x.
    frame(ctx.get(), true);
    // ImGui keeps the popup open without a second request. As seen holds one frame only, each of
    // the eight items is counted once.
    frame(ctx.get());
    std::vector<std::string> items;
    for (const Seen &s : seen)
        if (s.kind == "selectable") items.push_back(s.label);
    EXPECT_EQ(items, (std::vector<std::string>{"1x", "2x", "3x", "4x", "5x", "6x", "7x", "8x"}));
    // A click on "8x" sets the window scale 8 (the popup placed, a frame on).
    frame(ctx.get());
    ImVec2 at;
    // The loop runs on past a match, so the last recorded rectangle wins, the popup's latest
    // position. With no match, at stays (0, 0) and the assertion below stops the test.
    for (const Rect &r : rects)
        if (r.label == "8x") at = ImVec2((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2);
    ASSERT_GT(at.x, 0);
    ImGuiIO &io = ImGui::GetIO();
    // Move, press and release each get a frame of their own, because ImGui detects clicks by
    // comparing the button's state between frames, and a selectable by default reacts to the
    // release over it.
    io.MousePos = at;
    frame(ctx.get());
    io.MouseDown[0] = true;
    frame(ctx.get());
    io.MouseDown[0] = false;
    frame(ctx.get());
    EXPECT_EQ(ctx->cfg.window_scale, 8);
}

} // namespace
