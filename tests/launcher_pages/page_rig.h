// The page test rig: launcher pages drawn in a windowless Dear ImGui 1.86
// context, driven the way a player drives them.
//
// What it sets up (and takes down again):
// - an ImGui context with a 1600 x 2400 display (nothing of a page is
//   clipped), its font atlas built with GetTexDataAsRGBA32 and no renderer
//   or GL; frames run from NewFrame to Render at 60 frames a second;
// - the nes palette, a launcher description (this title's, from
//   nes_description(); edit desc() before the first ctx() call) and the
//   context launcher_context_init builds from it and config(), with
//   binds_load on files inside the rig's temporary folder;
// - a temporary folder that is the working folder, the asset root and the
//   program's folder for the whole test, so nothing is written elsewhere;
// - no DISPLAY, so every file request goes to the built-in browser;
// - a ui probe that records every control each frame drew.
//
// One page per frame: show(draw) names the page, frame() draws it once in a
// window "page" covering the display; each frame's logged text (LogToBuffer
// from NewFrame to Render: texts, button labels, combo previews) and its
// probed items are kept until the next frame.
//
// The player: click(label) moves the mouse over the control found by its
// label in the last frame, presses and releases it (four frames); labels
// match in full ("Configurar##cfg0") or by their visible part ("Configurar");
// nth picks among equal labels in drawing order. click_at clicks a point of
// the control (fx, fy in 0..1 of its width and height), e.g. the right end
// of a slider; drag() presses, moves and releases; type() clicks a text
// field, types and presses Enter.
//
// One rig at a time: it owns the working folder, the ImGui context and the
// process-wide page hooks while it lives.
//
// The clipboard of ImGui::SetClipboardText lands in clipboard(); the
// built-in browser's pending request is picker(), and answer_picker
// completes it.
#pragma once

#include <imgui.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_context.h"
#include "launcher/theme.h"
#include "tests/common/temp_folder.h"

struct ProbedItem {
    std::string kind;
    std::string window;
    std::string label;
    std::string value;
    bool has_value = false;
    ImVec2 min, max;
    bool enabled = true;
    int checked = -1;
    ImVec4 colour;
    ImVec2 clip_min, clip_max; // the part of its window that shows
    // The label without its "##" part.
    std::string visible() const;
};

struct PickerRequest {
    bool open = false;
    int mode = 0;
    std::string title;
    std::vector<std::string> patterns;
    std::string description;
};

class PageRig {
  public:
    PageRig();
    ~PageRig();
    PageRig(const PageRig &) = delete;
    PageRig &operator=(const PageRig &) = delete;

    LauncherDescription &desc() { return desc_; }
    LauncherConfig &config() { return config_; }
    // The context, built from desc() and config() on first use.
    launcher_context *ctx();
    // Builds the context again from desc() and config().
    void restart();
    const ThemePalette *palette() const { return &palette_; }
    TempFolder &folder() { return folder_; }
    std::string file(const std::string &name) const { return folder_.file(name); }

    // The page the frames draw.
    void show(std::function<void()> draw) { draw_ = std::move(draw); }
    // One frame; returns its text.
    const std::string &frame();
    // Frames until the text and items stop changing (at most 8).
    const std::string &settle();
    const std::string &text() const { return text_; }
    bool has_text(const std::string &part) const { return text_.find(part) != std::string::npos; }
    const std::vector<ProbedItem> &items() const { return items_; }
    // The nth control of the last frame with that label (full or visible).
    const ProbedItem *find(const std::string &label, int nth = 0) const;
    // Every control of that kind, in drawing order.
    std::vector<const ProbedItem *> all(const std::string &kind) const;
    // The controls of the last frame that do not lie wholly inside the part
    // of their window that shows (a layout that spills out of its card).
    std::vector<const ProbedItem *> cut_off() const;
    // Their labels, one a line ("" when none is cut off).
    std::string cut_off_labels() const;

    // Moves the mouse over the control and draws two frames (tooltips show).
    bool hover(const std::string &label, int nth = 0);
    bool click(const std::string &label, int nth = 0);
    bool click_at(const std::string &label, float fx, float fy = 0.5f, int nth = 0);
    // A control of the last frame found otherwise (items(), all()).
    bool click_item(const ProbedItem *item, float fx = 0.5f, float fy = 0.5f);
    bool right_click(const std::string &label, int nth = 0);
    // Presses the control at fx_from of its width, moves to fx_to over a few
    // frames and releases there (at half its height).
    bool drag(const std::string &label, float fx_from, float fx_to, int nth = 0);
    // The same from one point to another (a row dragged onto another).
    void drag_points(ImVec2 from, ImVec2 to);
    bool type(const std::string &label, const std::string &text, bool enter = true);
    // A key pressed for one frame and released (ImGuiKey_ index).
    void key(int imgui_key);

    const std::string &clipboard() const { return clipboard_; }

    PickerRequest picker() const;
    // Completes the pending request with `path` (null: cancelled); false
    // when none is pending.
    bool answer_picker(const char *path);
    // The same after checking the request's title, patterns and
    // description (mismatches are reported to GoogleTest).
    bool answer_picker(const char *path, const std::string &title,
                       const std::vector<std::string> &patterns, const std::string &description);

  private:
    static void probe(const struct UiProbeItem &item, void *user);
    static void set_clipboard(void *user, const char *text);
    static const char *get_clipboard(void *user);
    bool press(const ProbedItem *item, ImVec2 at, int button);
    void mouse_to(ImVec2 at);

    TempFolder folder_;
    std::string previous_cwd_;
    std::string display_, wayland_;
    bool had_display_ = false, had_wayland_ = false;
    ImGuiContext *imgui_ = nullptr;
    ThemePalette palette_;
    LauncherDescription desc_;
    LauncherConfig config_;
    std::unique_ptr<launcher_context> ctx_;
    std::function<void()> draw_;
    std::string text_;
    std::vector<ProbedItem> items_, drawing_;
    std::string clipboard_;
};
