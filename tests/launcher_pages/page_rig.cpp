/*
 * Runs launcher pages through Dear ImGui without a window and keeps what they drew for tests to
 * inspect. Each frame collects controls through the probe callback into drawing_, then swaps that
 * list into items_, which the lookup methods read. Input helpers find a control there, write mouse
 * or key state into ImGuiIO and draw a frame for each change, because ImGui works out clicks and
 * key presses by comparing frames. A pointer from a lookup describes the last frame only, and the
 * second frame after it destroys the item, so coordinates must be taken before drawing. The
 * constructor changes process-wide state that the destructor puts back.
 */
#include "tests/launcher_pages/page_rig.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <stdlib.h>
#include <unistd.h>

#include "host/settings_folder.h"
#include "launcher/asset_paths.h"
#include "launcher/binding_model.h"
#include "launcher/file_picker.h"
#include "launcher/screen_hooks.h"
#include "launcher/ui_probe.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher/title_row_hooks.h"
#include "tests/launcher/model_fixture.h"

namespace {

const float kWidth = 1600, kHeight = 2400;
// Goes up in the constructor and down at the very end of the destructor, so a second rig built
// while one lives is reported.
int live_rigs;

// Compares count, order, label, value, top left corner and enabled state. Size, colour and checked
// state are left out, so a change in those alone does not keep settle() drawing.
bool same_items(const std::vector<ProbedItem> &a, const std::vector<ProbedItem> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].label != b[i].label || a[i].value != b[i].value || a[i].min.x != b[i].min.x ||
            a[i].min.y != b[i].min.y || a[i].enabled != b[i].enabled)
            return false;
    return true;
}

} // namespace

std::string ProbedItem::visible() const {
    // "Configurar##cfg0" gives "Configurar", and "JUGADOR 2###ptab1" gives "JUGADOR 2" because the
    // search stops at the first two hashes. A label that starts with "##" gives an empty string.
    size_t hashes = label.find("##");
    return hashes == std::string::npos ? label : label.substr(0, hashes);
}

PageRig::PageRig() : folder_("pages") {
    // The rig owns the working folder and the process-wide page state.
    EXPECT_EQ(live_rigs, 0) << "one PageRig at a time";
    live_rigs++;
    char cwd[4096];
    // Must be read before the chdir below. If getcwd fails the string stays empty and the
    // destructor skips the way back.
    if (getcwd(cwd, sizeof cwd)) previous_cwd_ = cwd;
    EXPECT_EQ(chdir(folder_.path().c_str()), 0);
    // Every file request goes to the built-in browser.
    if (const char *d = getenv("DISPLAY")) had_display_ = true, display_ = d;
    // The values are copied before unsetenv, which may invalidate getenv's pointers. The flags
    // tell a variable that was set but empty from one that was not set.
    if (const char *w = getenv("WAYLAND_DISPLAY")) had_wayland_ = true, wayland_ = w;
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    zel_set_asset_root(folder_.path().c_str());
    settings_folder_set_program_path(file("QuarleNativeHost").c_str());

    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO &io = ImGui::GetIO();
    // Null names keep ImGui from reading or writing its ini file and from using its default log
    // file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    // A fixed step makes ImGui's timers depend on the number of frames drawn and not on how fast
    // the test runs.
    io.DeltaTime = 1.0f / 60.0f;
    // Maps each ImGuiKey_ index to itself, so key() can set KeysDown without knowing a platform's
    // key codes.
    for (int key = 0; key < ImGuiKey_COUNT; key++) io.KeyMap[key] = key;
    io.SetClipboardTextFn = set_clipboard;
    io.GetClipboardTextFn = get_clipboard;
    io.ClipboardUserData = this;
    unsigned char *pixels;
    int w, h;
    // Called for its side effect of building the font atlas, which NewFrame requires and which no
    // renderer does here. The pixels are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    theme_for_console(&palette_, "nes");
    ui_probe_install(probe, this);

    desc_ = nes_description();
    config_ = LauncherConfig{};
    zel_auto_map_stop();
}

PageRig::~PageRig() {
    // Cancels a request the test left open, so that it does not reach the next rig.
    if (builtin_picker_is_open()) picker_finish(nullptr);
    // The probe holds a pointer to this rig, so it is removed before the members are destroyed.
    ui_probe_install(nullptr, nullptr);
    launcher_register_page_hooks(nullptr);
    launcher_register_screen_hooks(nullptr);
    launcher_register_title_rows(nullptr);
    zel_auto_map_stop();
    ImGui::DestroyContext(imgui_);
    zel_set_asset_root(nullptr);
    settings_folder_set_program_path(nullptr);
    if (had_display_) setenv("DISPLAY", display_.c_str(), 1);
    if (had_wayland_) setenv("WAYLAND_DISPLAY", wayland_.c_str(), 1);
    // Leaves the temporary folder while folder_ still exists, as members are destroyed after this
    // body.
    if (!previous_cwd_.empty() && chdir(previous_cwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    live_rigs--;
}

// frame() calls this too, so the first frame builds the context if the test has not done so.
launcher_context *PageRig::ctx() {
    if (!ctx_) restart();
    return ctx_.get();
}

void PageRig::restart() {
    // Destroys the previous context, so pointers kept from an earlier ctx() call are no longer
    // valid.
    ctx_ = std::make_unique<launcher_context>();
    launcher_context_init(ctx_.get(), &config_, &desc_, nullptr);
    binds_load(ctx_.get(), file("config.ini").c_str(), file("keybinds.ini").c_str());
}

void PageRig::probe(const UiProbeItem &item, void *user) {
    PageRig *rig = static_cast<PageRig *>(user);
    ProbedItem copy;
    copy.kind = item.kind;
    copy.window = item.window ? item.window : "";
    copy.label = item.label ? item.label : "";
    // Null and empty values are both stored as "", and this flag keeps them apart.
    copy.has_value = item.value != nullptr;
    copy.value = item.value ? item.value : "";
    copy.min = item.min;
    copy.max = item.max;
    copy.enabled = item.enabled;
    copy.checked = item.checked;
    copy.colour = item.colour;
    copy.clip_min = item.clip_min;
    copy.clip_max = item.clip_max;
    // Goes to drawing_ and not items_, so a page callback that looks at items() still sees the
    // previous frame.
    rig->drawing_.push_back(copy);
}

void PageRig::set_clipboard(void *user, const char *text) {
    static_cast<PageRig *>(user)->clipboard_ = text ? text : "";
}

const char *PageRig::get_clipboard(void *user) {
    return static_cast<PageRig *>(user)->clipboard_.c_str();
}

const std::string &PageRig::frame() {
    ctx();
    drawing_.clear();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::LogToBuffer();
    if (draw_) draw_();
    // Copied before LogFinish, which clears ImGui's log buffer.
    text_ = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
    ImGui::Render();
    items_.swap(drawing_);
    return text_;
}

const std::string &PageRig::settle() {
    for (int i = 0; i < 8; i++) {
        std::string before = text_;
        std::vector<ProbedItem> items = items_;
        frame();
        // The first pass is never compared, since it may be the first to show a change the test
        // just made. A steady page therefore takes two frames. After eight the method returns
        // without reporting that the page still changes.
        if (i > 0 && before == text_ && same_items(items, items_)) break;
    }
    return text_;
}

const ProbedItem *PageRig::find(const std::string &label, int nth) const {
    for (const ProbedItem &item : items_) {
        if (item.label != label && item.visible() != label) continue;
        // Counts down on matches only: with two "Join" buttons and nth 1, the first lowers nth to
        // 0 and the second is returned.
        if (nth-- == 0) return &item;
    }
    return nullptr;
}

std::vector<const ProbedItem *> PageRig::all(const std::string &kind) const {
    std::vector<const ProbedItem *> out;
    for (const ProbedItem &item : items_)
        if (item.kind == kind) out.push_back(&item);
    return out;
}

std::vector<const ProbedItem *> PageRig::cut_off() const {
    std::vector<const ProbedItem *> out;
    // Half a pixel of slack absorbs rounding: with a clip edge at 1600, an item ending at 1600.4
    // passes and one ending at 1601 is listed.
    for (const ProbedItem &item : items_)
        if (item.min.x < item.clip_min.x - 0.5f || item.max.x > item.clip_max.x + 0.5f ||
            item.min.y < item.clip_min.y - 0.5f || item.max.y > item.clip_max.y + 0.5f)
            out.push_back(&item);
    return out;
}

std::string PageRig::cut_off_labels() const {
    std::string out;
    for (const ProbedItem *item : cut_off()) out += item->kind + " \"" + item->label + "\"\n";
    return out;
}

void PageRig::mouse_to(ImVec2 at) {
    ImGui::GetIO().MousePos = at;
}

// The item is only checked for null. The position comes by value because the frames drawn here
// replace the item.
bool PageRig::press(const ProbedItem *item, ImVec2 at, int button) {
    if (!item) return false;
    ImGuiIO &io = ImGui::GetIO();
    mouse_to(at);
    frame(); // hover
    io.MouseDown[button] = true;
    frame(); // press
    io.MouseDown[button] = false;
    frame(); // release: the click happens here
    frame(); // the page as the click left it
    return true;
}

bool PageRig::hover(const std::string &label, int nth) {
    const ProbedItem *item = find(label, nth);
    if (!item) {
        ADD_FAILURE() << "no control \"" << label << "\" in the last frame";
        return false;
    }
    mouse_to(ImVec2((item->min.x + item->max.x) * 0.5f, (item->min.y + item->max.y) * 0.5f));
    frame();
    frame();
    return true;
}

bool PageRig::click(const std::string &label, int nth) {
    return click_at(label, 0.5f, 0.5f, nth);
}

bool PageRig::click_at(const std::string &label, float fx, float fy, int nth) {
    const ProbedItem *item = find(label, nth);
    if (!item) {
        ADD_FAILURE() << "no control \"" << label << "\" (" << nth << ") in the last frame:\n" << text_;
        return false;
    }
    return click_item(item, fx, fy);
}

bool PageRig::click_item(const ProbedItem *item, float fx, float fy) {
    if (!item) return false;
    // For a control from x 100 to 300, fx 0.25 gives 150, and fx 1 is pulled back to 299.
    ImVec2 at(item->min.x + (item->max.x - item->min.x) * fx,
              item->min.y + (item->max.y - item->min.y) * fy);
    // Inside the rectangle: its far edges belong to the next item.
    if (fx >= 1) at.x = item->max.x - 1;
    if (fy >= 1) at.y = item->max.y - 1;
    return press(item, at, 0);
}

bool PageRig::right_click(const std::string &label, int nth) {
    const ProbedItem *item = find(label, nth);
    if (!item) {
        ADD_FAILURE() << "no control \"" << label << "\" in the last frame";
        return false;
    }
    return press(item, ImVec2((item->min.x + item->max.x) * 0.5f, (item->min.y + item->max.y) * 0.5f), 1);
}

bool PageRig::drag(const std::string &label, float fx_from, float fx_to, int nth) {
    const ProbedItem *item = find(label, nth);
    if (!item) {
        ADD_FAILURE() << "no control \"" << label << "\" in the last frame";
        return false;
    }
    // Copies the corners, so at() does not depend on an item that drawing would destroy.
    ImVec2 min = item->min, max = item->max;
    auto at = [&](float fx) {
        float x = min.x + (max.x - min.x) * fx;
        return ImVec2(fx >= 1 ? max.x - 1 : x, (min.y + max.y) * 0.5f);
    };
    drag_points(at(fx_from), at(fx_to));
    return true;
}

void PageRig::drag_points(ImVec2 from, ImVec2 to) {
    ImGuiIO &io = ImGui::GetIO();
    mouse_to(from);
    frame();
    io.MouseDown[0] = true;
    frame();
    // Moves in quarters with the button held: from 100 to 180 the mouse stops at 120, 140, 160 and
    // 180, with a frame at each, so the page sees a movement and not one jump.
    for (int step = 1; step <= 4; step++) {
        mouse_to(ImVec2(from.x + (to.x - from.x) * step / 4.0f,
                        from.y + (to.y - from.y) * step / 4.0f));
        frame();
    }
    io.MouseDown[0] = false;
    frame();
    frame();
}

bool PageRig::type(const std::string &label, const std::string &text, bool enter) {
    if (!click(label)) return false;
    ImGuiIO &io = ImGui::GetIO();
    // The characters are queued and reach the field that the click focused in the next frame.
    // Nothing here clears the old content, which is left to the field's own flags.
    io.AddInputCharactersUTF8(text.c_str());
    frame();
    if (enter) key(ImGuiKey_Enter);
    return true;
}

void PageRig::key(int imgui_key) {
    ImGuiIO &io = ImGui::GetIO();
    io.KeysDown[io.KeyMap[imgui_key]] = true;
    frame();
    io.KeysDown[io.KeyMap[imgui_key]] = false;
    frame();
}

PickerRequest PageRig::picker() const {
    PickerRequest request;
    const BuiltinFilePicker &state = builtin_picker_state();
    request.open = state.open;
    request.mode = state.mode;
    request.title = state.title;
    request.patterns = state.patterns;
    request.description = state.description;
    return request;
}

bool PageRig::answer_picker(const char *path) {
    if (!builtin_picker_is_open()) return false;
    picker_finish(path);
    frame();
    return true;
}

bool PageRig::answer_picker(const char *path, const std::string &title,
                            const std::vector<std::string> &patterns,
                            const std::string &description) {
    // A copy, so the checks below do not depend on the live picker state.
    PickerRequest request = picker();
    if (!request.open) {
        ADD_FAILURE() << "no file request is pending (wanted \"" << title << "\")";
        return false;
    }
    // Mismatches are recorded without stopping, so the request is still completed and does not
    // stay pending.
    EXPECT_EQ(request.title, title);
    EXPECT_EQ(request.patterns, patterns);
    EXPECT_EQ(request.description, description);
    return answer_picker(path);
}
