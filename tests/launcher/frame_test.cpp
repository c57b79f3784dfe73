// The launcher frame in a windowless Dear ImGui context: shared-window mode
// hands the frame to the title, the PLAY button's hover texts, and the page
// support pieces with fake providers.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/file_picker.h"
#include "launcher/launcher_frame.h"
#include "launcher/game_file.h"
#include "launcher/mod_provider.h"
#include "launcher/netplay_provider.h"
#include "launcher/netplay_records.h"
#include "launcher/page_support.h"
#include "launcher/screen_hooks.h"
#include "launcher/theme.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/windowless_imgui.h"

namespace {

// Draws launcher frames into a Dear ImGui context without a window and checks what appeared by
// window name and button rectangle, then calls the page support functions directly. The fixture
// carries the palette, description and menu state from frame to frame, and its TearDown clears the
// registered hooks, which are global. The page tests replace the mod and netplay providers with
// tables of plain functions backed by the globals `mods` and `net`. A test resets its global,
// scripts answers or failures in it, and reads back the context's status texts and the recorded
// calls.
class Frame : public testing::Test {
  protected:
    void SetUp() override {
        windowless_imgui_create(1100, 880);
        palette = theme_for_console(nullptr, "nes");
        desc = nes_description();
        desc.credits = "Credits text";
    }
    void TearDown() override {
        ImGui::DestroyContext();
        launcher_register_title_hooks(nullptr);
        launcher_register_screen_hooks(nullptr);
    }
    // The default position of -FLT_MAX is Dear ImGui's value for no mouse, so nothing is hovered
    // unless a test passes a point.
    void frame(launcher_context *ctx, ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX)) {
        ImGui::GetIO().MousePos = mouse;
        ImGui::NewFrame();
        launcher_draw_frame(ctx, &palette, 1100, 880, &state);
        ImGui::Render();
    }
    bool window_active(const char *name) {
        // A window that is no longer drawn can still be found by name, so finding it is not
        // enough; Active tells whether it was submitted in the latest frame.
        ImGuiWindow *w = ImGui::FindWindowByName(name);
        return w && w->Active; // this frame's state until the next NewFrame
    }
    ThemePalette palette;
    LauncherDescription desc;
    GameMenuState state{};
};

// A global, because the hook is a plain function pointer with no user data; the test sets it to 0
// before counting.
int title_frames;
void title_screen(launcher_context *, GameMenuState *state) {
    title_frames++;
    // The test reads this 3 back from the fixture's state, which proves that the hook receives the
    // same object that was passed to launcher_draw_frame.
    state->title_screen = 3;
    ImGui::Begin("##quarle_screen");
    ImGui::TextUnformatted("1 JUGADOR");
    ImGui::End();
}
int title_start(int) {
    return 1;
}

TEST_F(Frame, SharedWindowIsTheTitles) {
    LauncherTitleHooks hooks{};
    hooks.draw_game_screen = title_screen;
    launcher_register_title_hooks(&hooks);
    // The hooks and the start function are both in place before the context is made, since
    // shared_window is checked straight after that.
    desc.start = title_start;
    auto ctx = make_context(&desc);
    ASSERT_TRUE(ctx->shared_window);
    title_frames = 0;
    frame(ctx.get());
    frame(ctx.get());
    EXPECT_EQ(title_frames, 2);
    EXPECT_EQ(state.title_screen, 3);
    EXPECT_TRUE(window_active("##quarle_screen"));
    // Null here means the window was never created, not just inactive: SetUp gives each test a new
    // ImGui context.
    EXPECT_EQ(ImGui::FindWindowByName("##launcher"), nullptr);

    // Stand-alone: the launcher's own window and its buttons.
    desc.start = nullptr;
    // The title hooks are still registered, so the missing start function alone brings back the
    // launcher's own window.
    auto standalone = make_context(&desc);
    frame(standalone.get());
    EXPECT_TRUE(window_active("##launcher"));
    ImVec2 min, max;
    EXPECT_TRUE(zel_nav_button_rect("Settings", &min, &max));
    EXPECT_TRUE(zel_nav_button_rect("Credits", &min, &max));
    EXPECT_FALSE(zel_nav_button_rect("Mods", &min, &max));
    // `max` still holds the "Credits" rectangle, so this relies on the failed "Mods" lookup above
    // leaving its outputs untouched. With a frame 1100 wide, the button must end one window
    // padding before that edge, to within a pixel.
    EXPECT_NEAR(max.x, 1100 - ImGui::GetStyle().WindowPadding.x, 1); // right-aligned
    EXPECT_TRUE(zel_nav_button_rect("PLAY", &min, &max));
    EXPECT_FLOAT_EQ(max.x - min.x, 210);
    EXPECT_FLOAT_EQ(max.y - min.y, 46);
}

TEST_F(Frame, ScreensAndNavigation) {
    auto ctx = make_context(&desc);
    struct Case {
        int screen;
        const char *button;
    } cases[] = {{ZEL_SCREEN_HOME, "Settings"},
                 {ZEL_SCREEN_SETTINGS, "< Back"},
                 {ZEL_SCREEN_CREDITS, "< Back"},
                 {ZEL_SCREEN_MODS, "< Back"}};
    for (const Case &c : cases) {
        ctx->screen = c.screen;
        frame(ctx.get());
        // Null outputs are accepted when only the button's presence matters.
        EXPECT_TRUE(zel_nav_button_rect(c.button, nullptr, nullptr)) << c.screen;
    }
    // A click on "< Back" returns home; on "Settings" opens the settings.
    ctx->screen = ZEL_SCREEN_CREDITS;
    // A frame has to be drawn first, because the rectangle used to aim the click comes from the
    // drawn button.
    frame(ctx.get());
    ImVec2 min, max;
    ASSERT_TRUE(zel_nav_button_rect("< Back", &min, &max));
    ImVec2 centre((min.x + max.x) / 2, (min.y + max.y) / 2);
    // A click takes two frames: the button is pressed in the first and fires in the second, when
    // the mouse is released over it.
    ImGui::GetIO().MouseDown[0] = true;
    frame(ctx.get(), centre);
    ImGui::GetIO().MouseDown[0] = false;
    frame(ctx.get(), centre);
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_HOME);
    // Draws the home screen with the mouse away, so that "Settings" has a rectangle and the last
    // click leaves no hover behind.
    frame(ctx.get());
    ASSERT_TRUE(zel_nav_button_rect("Settings", &min, &max));
    centre = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    ImGui::GetIO().MouseDown[0] = true;
    frame(ctx.get(), centre);
    ImGui::GetIO().MouseDown[0] = false;
    frame(ctx.get(), centre);
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_SETTINGS);
}

// Several causes block PLAY at once here, and the steps remove them one by one to show which
// message wins: a missing BIOS, then a busy job, then the game file's own state.
TEST_F(Frame, PlayTooltips) {
    auto ctx = make_context(&desc);
    char text[512];
    zel_play_block_reason(ctx.get(), text, sizeof text);
    EXPECT_STREQ(text, "Select a valid ROM first");
    ctx->media_noun = "Disk";
    zel_play_block_reason(ctx.get(), text, sizeof text);
    EXPECT_STREQ(text, "Select a valid Disk first");
    ctx->needs_bios = 1;
    ctx->bios_noun = "FDS BIOS";
    // With neither OpenBIOS nor a verified BIOS, the BIOS message comes before the one about the
    // game, although no game is chosen either.
    ctx->bios.openbios = 0;
    ctx->bios.verified = 0;
    zel_play_block_reason(ctx.get(), text, sizeof text);
    EXPECT_STREQ(text, "Select the FDS BIOS first");
    // OpenBIOS now satisfies the first check, so the running job is reported ahead of the game
    // that is still not chosen.
    ctx->bios.openbios = 1;
    ctx->job.busy = 1;
    zel_play_block_reason(ctx.get(), text, sizeof text);
    EXPECT_STREQ(text, "Wait for the current setup job to finish");
    ctx->job.busy = 0;
    ctx->game.chosen = 1;
    // With a verified game and no job running, no earlier reason applies and the general BIOS text
    // is what remains.
    ctx->game.status = FILE_STATUS_VERIFIED;
    zel_play_block_reason(ctx.get(), text, sizeof text);
    EXPECT_STREQ(text, "Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
    ctx->game.status = FILE_STATUS_WRONG_DUMP;
    zel_play_block_reason(ctx.get(), text, sizeof text);
    EXPECT_NE(strlen(text), 0u); // the file's own status and details

    // Hovering the disabled button shows the text in a tooltip.
    auto fresh = make_context(&desc);
    // The first frame only places the button, so that its centre can be hovered in the next ones.
    frame(fresh.get());
    ImVec2 min, max;
    ASSERT_TRUE(zel_nav_button_rect("PLAY", &min, &max));
    ImVec2 centre((min.x + max.x) / 2, (min.y + max.y) / 2);
    frame(fresh.get(), centre);
    // The second frame with the mouse in place lets the hover and its tooltip settle before the
    // check; moving away below takes two frames for the same reason.
    frame(fresh.get(), centre);
    EXPECT_FALSE(zel_play_enabled(fresh.get()));
    // This is Dear ImGui's internal name for its first tooltip window, so the check depends on the
    // library keeping that naming.
    EXPECT_TRUE(window_active("##Tooltip_00"));
    frame(fresh.get(), ImVec2(500, 300));
    frame(fresh.get(), ImVec2(500, 300));
    EXPECT_FALSE(window_active("##Tooltip_00"));
}

TEST_F(Frame, ModalsOpenAndCloseWithTheirRequests) {
    auto ctx = make_context(&desc);
    ctx->restore_defaults_request = 1;
    // Two frames follow each change of a request, so that a popup opened or closed during the
    // first has settled by the second.
    frame(ctx.get());
    frame(ctx.get());
    EXPECT_TRUE(window_active("Restore default settings?"));
    ctx->restore_defaults_request = 0;
    frame(ctx.get());
    frame(ctx.get());
    EXPECT_FALSE(window_active("Restore default settings?"));
    ctx->skip_launcher_request = 1;
    frame(ctx.get());
    frame(ctx.get());
    EXPECT_TRUE(window_active("Skip the launcher on boot?"));
    ctx->skip_launcher_request = 0;
    // The built-in browser's modal follows the picker.
    unsetenv("DISPLAY");
    zel_pick_folder(ctx.get(), "Folder please", [](const char *) {});
    frame(ctx.get());
    frame(ctx.get());
    EXPECT_TRUE(window_active("##builtin_picker_modal"));
    // A null path ends the pick as a cancel, and the modal must then close by itself.
    picker_finish(nullptr);
    frame(ctx.get());
    frame(ctx.get());
    EXPECT_FALSE(window_active("##builtin_picker_modal"));
}

// A mod provider of features and their files, with scripted failures.
struct FakeMods {
    struct File {
        std::string id, name, path;
        bool required;
    };
    struct Feature {
        std::string package, id;
        int enabled, restricted;
        std::vector<File> files;
    };
    std::vector<Feature> features;
    // With -1 no switch fails. Only switching off can fail, so the same feature can still be
    // switched back on.
    int fail_enable_at = -1; // index of the feature whose switch fails
    // Requests in the order they arrive, refused ones included, so that tests can check the
    // sequence of an undo.
    std::vector<std::string> calls;
    bool accept_files = true;
    std::string error = "provider says no";
};
// The provider functions ignore their user pointer and work on this object, so a test must assign
// a new FakeMods before using it.
FakeMods mods;

// The pointer leads into the `features` vector and is valid only until that vector is changed or
// replaced; an unknown pair gives null.
FakeMods::Feature *find_feature(const char *package, const char *feature) {
    for (auto &f : mods.features)
        if (f.package == package && f.id == feature) return &f;
    return nullptr;
}
int mod_feature_count(void *) {
    return (int)mods.features.size();
}
int mod_get_feature(void *, int index, ModFeature *out) {
    const auto &f = mods.features[(size_t)index];
    snprintf(out->package_id, sizeof out->package_id, "%s", f.package.c_str());
    snprintf(out->feature_id, sizeof out->feature_id, "%s", f.id.c_str());
    out->enabled = f.enabled;
    out->restricted_marker = f.restricted;
    out->badge_kind = 2; // the badge alone restricts nothing: the marker does
    return 1;
}
int mod_set_enabled(void *, const char *package, const char *feature, int enabled) {
    // Recorded before the failure check, so a refused switch shows up in the list as well.
    mods.calls.push_back(std::string(feature) + "=" + std::to_string(enabled));
    FakeMods::Feature *f = find_feature(package, feature);
    // Comparing addresses identifies the feature by its index, and the test for -1 comes first so
    // that the index is never used when no failure is scripted.
    if (mods.fail_enable_at >= 0 && f == &mods.features[(size_t)mods.fail_enable_at] &&
        enabled == 0)
        return 0;
    f->enabled = enabled;
    return 1;
}
const char *mod_last_error(void *) {
    return mods.error.c_str();
}
int mod_file_count(void *, const char *package, const char *feature) {
    FakeMods::Feature *f = find_feature(package, feature);
    return f ? (int)f->files.size() : 0;
}
int mod_get_file(void *, const char *package, const char *feature, int index,
                 ModFileRequirement *out) {
    // The feature must exist and the index must be below mod_file_count; neither is checked here.
    const FakeMods::File &file = find_feature(package, feature)->files[(size_t)index];
    snprintf(out->id, sizeof out->id, "%s", file.id.c_str());
    snprintf(out->display_name, sizeof out->display_name, "%s", file.name.c_str());
    snprintf(out->path, sizeof out->path, "%s", file.path.c_str());
    // The empty piece between the two commas is deliberate input: the picker must end up with two
    // patterns, not three.
    snprintf(out->patterns, sizeof out->patterns, "*.bin,,*.rom");
    out->required = file.required;
    return 1;
}
int mod_set_file(void *, const char *package, const char *feature, const char *id,
                 const char *path) {
    mods.calls.push_back(std::string("file ") + id + "=" + path);
    // A refused file is recorded but its path is not stored, so the requirement stays open.
    if (!mods.accept_files) return 0;
    for (auto &file : find_feature(package, feature)->files)
        if (file.id == id) file.path = path;
    return 1;
}

// Slots that are not assigned stay null through the empty braces. The functions refer to the
// global `mods`, so the returned table can be copied freely.
ModProvider fake_mod_provider() {
    ModProvider p{};
    p.feature_count = mod_feature_count;
    p.get_feature = mod_get_feature;
    p.set_feature_enabled = mod_set_enabled;
    p.last_error = mod_last_error;
    p.file_count = mod_file_count;
    p.get_file = mod_get_file;
    p.set_file = mod_set_file;
    p.restricts_badged = 1;
    return p;
}

TEST(PageSupport, ModFileChain) {
    unsetenv("DISPLAY"); // the requests go to the built-in browser
    mods = FakeMods{};
    mods.features = {{"pkg",
                      "hd",
                      1,
                      0,
                      {{"bios", "BIOS image", "", true},
                       {"pack", "Texture pack", "", true},
                       {"extra", "Extras", "", false}}}};
    // The context keeps only a pointer to the provider, so the provider is declared first and is
    // destroyed last.
    ModProvider provider = fake_mod_provider();
    auto desc = nes_description();
    auto ctx = make_context(&desc);
    ctx->mod_provider = &provider;
    // The chain starts at file 0 and asks for one required file at a time: the BIOS image, then
    // the texture pack. "Extras" is optional and is never asked for.
    zel_mod_file_pick_next(ctx.get(), "pkg", "hd", 0);
    ASSERT_TRUE(builtin_picker_is_open());
    EXPECT_STREQ(builtin_picker_state().title, "BIOS image");
    EXPECT_EQ(builtin_picker_state().patterns, (std::vector<std::string>{"*.bin", "*.rom"}));
    // Finishing a pick runs its callback, which stores the file and opens the next picker before
    // this call returns. That is why a picker is open again two lines down.
    picker_finish("/files/bios.bin");
    EXPECT_STREQ(ctx->status, "BIOS image verified. Changes apply on PLAY.");
    ASSERT_TRUE(builtin_picker_is_open());
    EXPECT_STREQ(builtin_picker_state().title, "Texture pack");
    // Cancelling ends the chain even though the texture pack is still required; the status tells
    // the player where to choose it later.
    picker_finish(nullptr);
    EXPECT_STREQ(ctx->status, "Texture pack not selected. Select it under Files before PLAY.");
    EXPECT_FALSE(builtin_picker_is_open());
    // A refused file ends the chain with the provider's text.
    mods.features[0].files[0].path = "";
    mods.accept_files = false;
    zel_mod_file_pick_next(ctx.get(), "pkg", "hd", 0);
    picker_finish("/files/wrong.bin");
    EXPECT_STREQ(ctx->status, "provider says no");
    EXPECT_FALSE(builtin_picker_is_open());

    std::vector<std::string> names;
    // The repeated call must not add names twice. "pkg/none" matches no feature with files, so its
    // own id "none" stands in, and text without a slash adds nothing.
    zel_mod_file_names(ctx.get(), "pkg/hd", &names);
    zel_mod_file_names(ctx.get(), "pkg/hd", &names);
    zel_mod_file_names(ctx.get(), "pkg/none", &names);
    zel_mod_file_names(ctx.get(), "no-slash", &names);
    EXPECT_EQ(names, (std::vector<std::string>{"BIOS image", "Texture pack", "none"}));
    std::vector<ModFileRow> rows;
    // Three files collected twice still give two rows: the optional one is left out and repeats
    // are dropped.
    zel_mod_collect_files(ctx.get(), "pkg", "hd", "Package", &rows);
    zel_mod_collect_files(ctx.get(), "pkg", "hd", "Package", &rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].requirement.display_name, "BIOS image");
    EXPECT_EQ(rows[1].package_name, "Package");
}

TEST(PageSupport, DisableAll) {
    mods = FakeMods{};
    // The numbers are `enabled` and `restricted`: "b" is on but restricted and "c" is off already,
    // so only "a" and "d" have to change.
    mods.features = {
        {"p", "a", 1, 0, {}}, {"p", "b", 1, 2, {}}, {"p", "c", 0, 0, {}}, {"p", "d", 1, 0, {}}};
    ModProvider provider = fake_mod_provider();
    auto desc = nes_description();
    auto ctx = make_context(&desc);
    ctx->mod_provider = &provider;
    EXPECT_TRUE(mods_disable_all(ctx.get()));
    EXPECT_STREQ(ctx->status, "All mod features disabled. Changes apply on PLAY.");
    EXPECT_EQ(mods.features[0].enabled, 0);
    EXPECT_EQ(mods.features[1].enabled, 1); // restricted: kept
    EXPECT_EQ(mods.features[3].enabled, 0);

    // The third switch fails: the first two go back on, the text is shown.
    mods = FakeMods{};
    mods.features = {{"p", "a", 1, 0, {}}, {"p", "b", 1, 0, {}}, {"p", "c", 1, 0, {}}};
    mods.fail_enable_at = 2;
    EXPECT_FALSE(mods_disable_all(ctx.get()));
    EXPECT_STREQ(ctx->status, "provider says no");
    // "a" and "b" go off and "c" is refused, then the undo runs backwards, "b" before "a". There
    // is no "c=1", because "c" never changed.
    EXPECT_EQ(mods.calls, (std::vector<std::string>{"a=0", "b=0", "c=0", "b=1", "a=1"}));
    EXPECT_EQ(mods.features[0].enabled, 1);
    EXPECT_EQ(mods.features[1].enabled, 1);
    // The undo left all three features on and the failure is still scripted, so the same switch
    // fails again. With no text from the provider, the general message is shown.
    mods.error = "";
    mods.calls.clear();
    EXPECT_FALSE(mods_disable_all(ctx.get()));
    EXPECT_STREQ(ctx->status, "The mod operation failed.");
    // Without a provider there is nothing to switch, and the call reports failure instead of using
    // the null pointer.
    ctx->mod_provider = nullptr;
    EXPECT_FALSE(mods_disable_all(ctx.get()));
}

// A netplay provider for the footer's actions.
struct FakeNet {
    int status = 0; // sign-in status
    int queues = 1;
    // 0 means joined; other values make the footer show an error.
    int join_result = 0;
    int state = 0;
    int leaves = 0;
    const char *error = "";
};
FakeNet net;
const char *net_url(void *) {
    return "https://lobby.example/api";
}
int net_sign_status(void *) {
    return net.status;
}
const char *net_name(void *) {
    return "Ana";
}
int net_queue_count(void *) {
    return net.queues;
}
int net_join(void *, const AutomatchQueue *queue) {
    // A queue with an id is refused with -9, so joining works only if the footer leaves the id
    // empty when there is a single queue.
    return queue->id[0] ? -9 : net.join_result;
}
int net_state(void *) {
    return net.state;
}
void net_leave(void *) {
    net.leaves++;
}
const char *net_error(void *) {
    return net.error;
}
int net_offered(void *) {
    return 1;
}

TEST(PageSupport, NetplayFooterActions) {
    NetplayProvider p{};
    p.get_lobby_url = net_url;
    p.sign_in_status = net_sign_status;
    p.signed_in_name = net_name;
    p.automatch_queue_count = net_queue_count;
    p.automatch_join = net_join;
    p.automatch_state = net_state;
    p.automatch_leave = net_leave;
    p.automatch_error = net_error;
    p.sign_in_offered = net_offered;
    auto desc = nes_description();
    auto ctx = make_context(&desc);
    ctx->netplay_provider = &p;
    ctx->netplay_enabled = 1;
    // The functions above read this global, so the reset keeps answers from another test out of
    // this one.
    net = FakeNet{};

    zel_netplay_network_settings(ctx.get());
    EXPECT_STREQ(ctx->netplay.lobby_url, "https://lobby.example/api");
    EXPECT_TRUE(ctx->netplay.network_settings_open);

    // No name yet: the player name dialog first.
    ctx->cfg.player_name[0] = 0;
    zel_netplay_host_lobby(ctx.get());
    EXPECT_TRUE(ctx->netplay.player_name_open);
    EXPECT_FALSE(ctx->netplay.host_lobby_open);
    snprintf(ctx->cfg.player_name, sizeof ctx->cfg.player_name, "%s", "Beto");
    ctx->netplay.lobby_title[0] = 0;
    // A password left from an earlier lobby must be gone once the host dialog opens.
    snprintf(ctx->netplay.lobby_password, sizeof ctx->netplay.lobby_password, "%s", "old");
    zel_netplay_host_lobby(ctx.get());
    EXPECT_STREQ(ctx->netplay.lobby_title, "Beto's Lobby");
    EXPECT_STREQ(ctx->netplay.lobby_password, "");
    EXPECT_TRUE(ctx->netplay.host_lobby_open);
    // The settings still say "Beto", so "Ana" in the title shows that the account's name takes
    // precedence.
    net.status = 2; // signed in: the account's name
    ctx->netplay.lobby_title[0] = 0;
    zel_netplay_host_lobby(ctx.get());
    EXPECT_STREQ(ctx->netplay.lobby_title, "Ana's Lobby");

    zel_netplay_automatch(ctx.get());
    EXPECT_STREQ(ctx->netplay.lobby_status, "");
    // The join now fails while the provider's error text is still empty, which brings up the
    // general message; once a text is set, that is shown instead.
    net.join_result = 4;
    zel_netplay_automatch(ctx.get());
    EXPECT_STREQ(ctx->netplay.lobby_status, "Could not join the automatch queue.");
    net.error = "cooling down";
    zel_netplay_automatch(ctx.get());
    EXPECT_STREQ(ctx->netplay.lobby_status, "cooling down");
    // With more than one queue the player has to choose, so the dialog opens and nothing is joined
    // directly.
    net.queues = 3;
    zel_netplay_automatch(ctx.get());
    EXPECT_TRUE(ctx->netplay.automatch_open);
    // While a search is running the same button leaves the queue. The count of exactly 1 also
    // proves that none of the earlier calls left it.
    net.state = 1;
    zel_netplay_automatch(ctx.get());
    EXPECT_EQ(net.leaves, 1);

    // This test has no fixture, so it makes its own ImGui context for the panel and destroys it at
    // the end.
    windowless_imgui_create(800, 600);
    ThemePalette palette = theme_for_console(nullptr, "nes");
    for (int status : {0, 1, 2, 3}) {
        net.status = status;
        ImGui::NewFrame();
        ImGui::Begin("panel");
        // Only status 2, signed in, returns true; the other three are drawn to show that the panel
        // copes with them.
        EXPECT_EQ(draw_sign_in_panel(ctx.get(), &palette), status == 2);
        ImGui::End();
        ImGui::Render();
    }
    ImGui::DestroyContext();
}

TEST(PageSupport, ShortcutPadColumn) {
    auto desc = nes_description();
    auto ctx = make_context(&desc);
    // A null context counts as shown, as does the plain NES one, which has no pad connected.
    EXPECT_TRUE(zel_shortcut_pad_column_shown(nullptr));
    EXPECT_TRUE(zel_shortcut_pad_column_shown(ctx.get()));
    LauncherDescription psx{};
    console_preset_fill("psx", &psx);
    auto p = make_context(&psx);
    // On this console sources 1 and 2 both leave the column hidden as long as no pad is connected.
    p->cfg.input_source[0] = 1;
    EXPECT_FALSE(zel_shortcut_pad_column_shown(p.get()));
    p->cfg.input_source[0] = 2;
    EXPECT_FALSE(zel_shortcut_pad_column_shown(p.get()));
    p->connected_pad_count = 1;
    p->connected_pads[0].instance_id = 7;
    snprintf(p->connected_pads[0].name, sizeof p->connected_pads[0].name, "%s", "Pad X");
    // The slot is in use and its instance 7 matches the connected pad, which is enough to show the
    // column.
    p->pad_slot[0] = 1;
    p->pad_instance[0] = 7;
    EXPECT_TRUE(zel_shortcut_pad_column_shown(p.get()));
    // With the slot cleared, instance 7 no longer counts; the column stays because the saved
    // device id "Pad X" equals the connected pad's name.
    p->pad_slot[0] = 0;
    snprintf(p->cfg.device_id[0], sizeof p->cfg.device_id[0], "%s", "Pad X");
    EXPECT_TRUE(zel_shortcut_pad_column_shown(p.get()));
}

} // namespace
