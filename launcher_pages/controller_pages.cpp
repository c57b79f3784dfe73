// The controller pages: the dashboard's controller card (player tabs, the
// player card, the pak card beside it), and the controller configuration
// screen with its sections: input source and pad profiles, pak, mouse,
// motion, 3D camera, bindings (the psx grid or the general table, with auto
// map), Zapper and the host's shortcuts.
#include <imgui.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "launcher/bind_key_names.h"
#include "launcher/binding_capture.h"
#include "launcher/binding_model.h"
#include "launcher/console_profile.h"
#include "launcher/gamepad_registry.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_textures.h"
#include "launcher/media.h"
#include "launcher/mod_provider.h"
#include "launcher/mod_records.h"
#include "launcher/netplay_records.h"
#include "launcher/widget_labels.h"
#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"
#include "launcher_pages/pak_kinds.h"
#include "platform/imgui_compat.h"

using namespace pages;

namespace {

// The values index the per-family arrays of the page state, and FAMILIES gives their size, so it
// must stay last and the numbering without gaps.
enum Family { FAMILY_SNES = 0, FAMILY_N64 = 1, FAMILY_PSX = 2, FAMILIES = 3 };

// What the pages remember between frames, in one static object. The tab is the dashboard's player
// and is separate from ctx->selected_player, which the configuration screen uses. auto_row and
// auto_player are set and cleared together.
struct ControllerPagesState {
    int tab;
    char rename[FAMILIES][64];
    bool rename_open[FAMILIES];
    double saved_until[FAMILIES]; // "profile saved" deadlines, launcher time
    int auto_row = -1;    // next row of auto map, -1 idle
    int auto_player = -1; // player being auto-mapped
};
ControllerPagesState state;

const char kListening[] = "Listening... (Esc cancels, Backspace unbinds)";

// The psx grid: 8 rows of three cells, by fixed action columns.
const int kPsxColumns[3][8] = {{0, 1, 2, 3, 16, 17, 18, 19},
                               {6, 5, 7, 4, 20, 21, 22, 23},
                               {8, 9, 10, 11, 14, 15, 12, 13}};

// The index is the camera row that is also used for camera_label and zel_capture_begin_camera, so
// the order here must match theirs.
const char *const kCameraActions[ZEL_CAMERA_ACTIONS] = {
    "Look up",  "Look down",       "Look left",      "Look right", "Roll left",  "Roll right",
    "Zoom in",  "Zoom out",        "Sprites smaller", "Sprites larger", "Reset view",
    "Toggle Voxel 3D"};
// Covers camera rows 0 to 3, the four look directions; the table shows "-" for the rows after
// them.
const char *const kCameraPad[4] = {"Right stick up", "Right stick down", "Right stick left",
                                   "Right stick right"};

// False without a profile or a profile id, so callers can test a name without checking for null
// first.
bool profile_is(const launcher_context *ctx, const char *id) {
    return ctx->profile && ctx->profile->id && strcmp(ctx->profile->id, id) == 0;
}

bool host_binding_mode(const launcher_context *ctx) { return ctx->host_manages_input != 0; }

// The result indexes the per-player arrays, so a stored selection outside the range is pulled to
// the nearest player.
int player_of(const launcher_context *ctx) { return zel_clamp(ctx->selected_player, 0, ZEL_MAX_PLAYERS - 1); }

// Looks at the settings alone: source 2 with a stored device id counts as a pad, whether or not
// that device is plugged in at the moment.
bool has_pad(const launcher_context *ctx, int player) {
    return ctx->cfg.input_source[player] == 2 && ctx->cfg.device_id[player][0];
}

// A profile action's name (translated), "?" beyond the profile's rows.
const char *action_name(const launcher_context *ctx, int row) {
    const ConsoleProfile *p = ctx->profile;
    if (!p || row < 0 || row >= p->action_count || !p->actions[row].name) return "?";
    return tr(p->actions[row].name);
}

// Measures the translated names, so the label column follows the language. Rows beyond the profile
// measure as "?".
float widest_action(const launcher_context *ctx, int rows) {
    float widest = 0;
    for (int row = 0; row < rows; row++)
        widest = fmaxf(widest, ImGui::CalcTextSize(action_name(ctx, row)).x);
    return widest;
}

void heading(const char *text) { zel_section_heading(text); }

// A bordered section that sizes itself to its content.
template <typename Draw>
void section(const char *id, Draw draw) {
    // The end call is made even when the begin returns false, in the same way as ImGui's own child
    // windows need it.
    if (imgui_compat::BeginAutoHeightChild(id)) draw();
    imgui_compat::EndAutoHeightChild(id);
}

// Tells whether the running capture is for this action on this side, keyboard or controller. It
// does not look at the key column, so cells with a primary and an alternate key compare
// cap.alternate themselves.
bool captured_row(const launcher_context *ctx, int row, bool controller) {
    const BindingCapture &cap = ctx->capture;
    return cap.active && cap.game_action && !cap.shortcut && cap.row == row &&
           (cap.controller_side != 0) == controller;
}

// Wider than cap.active: camera and hotkey captures have marks of their own and count here too.
bool any_capture(const launcher_context *ctx) {
    const BindingCapture &cap = ctx->capture;
    return cap.active || cap.camera || cap.hotkey;
}

// A capture on the player's pad waits for its release while the pad is
// still held (the press that clicked must not bind).
void wait_for_release(launcher_context *ctx, int player) {
    // Needs a capture that has already begun, so callers start one first. With the pad idle
    // nothing is set and the next press can bind at once.
    if (ctx->capture.active && !zel_gamepad_is_idle(ctx->pad_instance[player]))
        ctx->capture.wait_release = 1;
}

// The deadlines start at 0, so a family's note stays hidden until mark_saved sets its time.
void saved_note(const ThemePalette *palette, Family family) {
    if (ImGui::GetTime() < state.saved_until[family]) {
        ImGui::SameLine();
        role_text(palette, THEME_GOOD, "Input Profile Saved!");
    }
}

// Saving at 10.0 seconds keeps the note up until 12.5; saving again in between moves the deadline
// on.
void mark_saved(Family family) { state.saved_until[family] = ImGui::GetTime() + 2.5; }

// ---- input source section ---------------------------------------------------

struct ProfileButtons {
    // Picks both the binds functions and the rename buffer, flag and deadline that the row works
    // with.
    Family family;
    const char *save;          // null: none
    const char *rename;
    const char *remove;
    const char *modal;         // rename modal title
    const char *prompt;
    const char *input_id;
    const char *save_tip;      // null: none
    const char *remove_tip;
};

const char kSaveProfileTip[] = "Store this controller's mapping, name and deadzone so it comes "
                               "back next time it is selected";
const ProfileButtons kSnesButtons = {
    FAMILY_SNES, "Save Profile", "Rename", "Delete Profile", "Rename Controller",
    "Display name for this controller:", "##snes_rename_pad", kSaveProfileTip,
    "Forget this controller's saved profile. The mapping in use is not changed."};
const ProfileButtons kN64Buttons = {
    FAMILY_N64, "Save Profile", "Rename Gamepad", "Delete Gamepad", "Rename Gamepad",
    "Display name for this gamepad:", "##n64_rename_pad", kSaveProfileTip,
    "Forget this controller's saved mapping, name and deadzone."};
// There is no save button in this row: the psx family saves from the buttons below its binding
// grid, where pad and keyboard mappings are told apart.
const ProfileButtons kPsxButtons = {FAMILY_PSX, nullptr, "Rename Gamepad", "Delete Gamepad",
                                    "Rename Gamepad", "Display name for this gamepad:",
                                    "##rename_pad", nullptr, nullptr};

// Null for a profile outside the three families, and the page then draws no button row.
const ProfileButtons *profile_buttons(const launcher_context *ctx) {
    if (profile_is(ctx, "snes")) return &kSnesButtons;
    if (profile_is(ctx, "n64")) return &kN64Buttons;
    if (profile_is(ctx, "psx")) return &kPsxButtons;
    return nullptr;
}

// Players count from 0 in this page and from 1 in the binds functions, hence the + 1: player 0
// here is player 1 there. The same holds for delete and rename. The psx family does not come
// through here.
void profile_save(launcher_context *ctx, Family family, int player) {
    if (family == FAMILY_SNES) binds_snes_profile_save(ctx, player + 1);
    if (family == FAMILY_N64) {
        binds_n64_profile_save(ctx, player + 1);
        mark_saved(FAMILY_N64);
    }
}

void profile_delete(launcher_context *ctx, Family family, int player) {
    if (family == FAMILY_SNES) binds_snes_profile_delete(ctx, player + 1);
    if (family == FAMILY_N64) binds_n64_pad_delete(ctx, player + 1);
    if (family == FAMILY_PSX) binds_psx_pad_delete(ctx, player + 1);
}

void profile_rename(launcher_context *ctx, Family family, int player, const char *name) {
    if (family == FAMILY_SNES) binds_snes_pad_rename(ctx, player + 1, name);
    if (family == FAMILY_N64) binds_n64_pad_rename(ctx, player + 1, name);
    if (family == FAMILY_PSX) binds_psx_pad_rename(ctx, player + 1, name);
}

void rename_modal(launcher_context *ctx, const ProfileButtons &b, int player) {
    const char *title = tr(b.modal);
    // The button leaves a request that is used up here, so OpenPopup runs once and at the same id
    // level as the BeginPopupModal below; ImGui ties a popup's id to that level.
    if (state.rename_open[b.family]) {
        ImGui::OpenPopup(title);
        state.rename_open[b.family] = false;
    }
    ImGuiViewport *viewport = ImGui::GetMainViewport();
    // The centre is set on each frame, so the dialog stays in the middle when the window is
    // resized. The pivot of 0.5 places the dialog's own middle there, not its corner.
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f,
                                   viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    char *buffer = state.rename[b.family];
    ImGui::TextUnformatted(tr(b.prompt));
    ImGui::SetNextItemWidth(320);
    // The 64 is the length of one row of state.rename, and the two have to change together.
    bool enter = ui::InputText(b.input_id, buffer, 64, ImGuiInputTextFlags_EnterReturnsTrue);
    if (ui::Button(tr("Cancel"), ImVec2(120, 0))) ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    bool ok = ui::Button("OK", ImVec2(120, 0));
    // An empty name is not accepted: the dialog stays open until something is typed or Cancel is
    // pressed.
    if ((ok || enter) && buffer[0]) {
        profile_rename(ctx, b.family, player, buffer);
        ImGui::CloseCurrentPopup();
    }
    ui::EndPopup();
}

// Draws the family's buttons on the line of the source combo, all with the same width, and then
// the rename dialog. The buttons are disabled while the player has no pad selected.
void profile_button_row(launcher_context *ctx, const ThemePalette *palette, const ProfileButtons &b,
                        int player) {
    bool enabled = has_pad(ctx, player);
    const char *labels[3] = {b.save, b.rename, b.remove};
    int count = 0;
    for (const char *label : labels) count += label != nullptr;
    float gap = ImGui::GetStyle().ItemSpacing.x;
    // 130 wide, or wider where a translation needs it.
    float width = 130;
    for (const char *label : labels)
        if (label)
            width = fmaxf(width, ImGui::CalcTextSize(tr(label)).x + ImGui::GetStyle().FramePadding.x * 2);
    // Three buttons of 130 with a gap of 8 need 406, two need 268. Labels that are null are
    // counted neither here nor in the width.
    float total = count * width + (count - 1) * gap;
    ImGui::SameLine();
    float right = ImGui::GetWindowContentRegionMax().x;
    // Moves the row to the right edge only when that lies ahead of the cursor; in a narrow window
    // the buttons start directly after the combo instead of covering it.
    if (right - total > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(right - total);
    ImGui::BeginDisabled(!enabled);
    bool first = true;
    // Skips a null label without touching the layout. The first button drawn needs no SameLine,
    // because the one above has already put it on the combo's line.
    auto button = [&](const char *label) {
        if (!label) return false;
        if (!first) ImGui::SameLine();
        first = false;
        return ui::Button(tr(label), ImVec2(width, 0));
    };
    if (button(b.save)) profile_save(ctx, b.family, player);
    if (b.save && b.save_tip) tooltip(b.save_tip);
    if (button(b.rename)) {
        // The dialog opens with the pad's present name in the field, so a small correction needs
        // no retyping.
        zel_copy(state.rename[b.family], ctx->pad_name[player]);
        state.rename_open[b.family] = true;
    }
    if (button(b.remove)) profile_delete(ctx, b.family, player);
    if (b.remove_tip) tooltip(b.remove_tip);
    ImGui::EndDisabled();
    if (b.family == FAMILY_N64) saved_note(palette, FAMILY_N64);
    // Runs on each frame, since a modal is drawn only while its begin is called, and after
    // EndDisabled, so the dialog's fields are outside the disabled block.
    rename_modal(ctx, b, player);
}

// A label of the shared window's title style; its 200-wide control ends at
// the right edge, never left of the label column.
void shared_row_label(const char *label, const ThemePalette *palette) {
    // With 500 available and a column of 44 the control starts 300 from here and ends at the edge.
    // With 220 available the edge would put it at 20, so the column's 44 is used.
    float start = ImGui::GetCursorPosX();
    float available = ImGui::GetContentRegionAvail().x;
    ImGui::AlignTextToFramePadding();
    ui::TextColored(colour(palette, THEME_MUTED), "%s", label);
    float column = palette ? palette->metric[THEME_LABEL_COLUMN] : 44;
    ImGui::SameLine();
    ImGui::SetCursorPosX(start + fmaxf(column, available - 200));
}

// The label column of the input source and dead-zone rows, so that their
// controls line up.
float row_label_width(const ThemePalette *palette) {
    float widest = fmaxf(ImGui::CalcTextSize(tr("Input source")).x, ImGui::CalcTextSize(tr("Deadzone")).x);
    return widest + (palette ? palette->metric[THEME_LABEL_GAP] : 24);
}

void input_source_section(launcher_context *ctx, const ThemePalette *palette, int player,
                          bool focus_request) {
    bool shared = ctx->shared_window;
    const ThemePalette *p = palette;
    if (shared) {
        shared_row_label("ENTRADA", p);
    } else {
        char text[96];
        snprintf(text, sizeof text, "%s %d", tr("CONTROLLER - PLAYER"), player + 1);
        ui::TextColored(colour(p, THEME_ACCENT), "%s", text);
        ImGui::Spacing();
        zel_row_label("Input source", p, row_label_width(p));
    }
    // Runs while the selected psx pad has no name yet, and before the combo's preview text is
    // fetched below.
    if (profile_is(ctx, "psx") && has_pad(ctx, player) && !ctx->pad_name[player][0])
        binds_psx_pad_names(ctx);
    const char *preview = zel_input_source_label(ctx, player);
    int source = ctx->cfg.input_source[player];
    if (shared && source == 1) preview = "TECLADO";
    if (shared && source <= 0) preview = "NINGUNA";
    // Focus goes to the next widget, which must be the combo, so nothing else may be drawn in
    // between.
    if (focus_request) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(200);
    if (ui::BeginCombo("##csrc", tr(preview))) {
        zel_draw_input_source_combo(ctx, player, nullptr);
        ui::EndCombo();
    }
    // The row has to follow the combo directly, as it continues on the same line.
    if (const ProfileButtons *b = profile_buttons(ctx)) profile_button_row(ctx, p, *b, player);

    // Dead zone: 0..50 until a larger value is stored.
    int stored = zel_clamp(ctx->cfg.deadzone[player], 0, 100);
    // Worked out anew on each frame from the stored value: 70 gives 0..100, and once it has been
    // lowered to 40 the next frame offers 0..50.
    int high = stored <= 50 ? 50 : 100;
    if (shared) {
        shared_row_label("ZONA MUERTA", p);
    } else {
        zel_row_label("Deadzone", p, row_label_width(p));
    }
    ImGui::SetNextItemWidth(shared ? 200.0f : 240.0f);
    int value = stored;
    // A value beyond the range is stored clamped once the slider is used,
    // even where the shown value does not change.
    bool changed = ui::SliderInt("##dz", &value, 0, high, "%d%%", ImGuiSliderFlags_AlwaysClamp);
    // A stored 130 is shown as 100. Grabbing the slider there reports no change, but the slider is
    // active and 130 differs from 100, so 100 is stored. Merely opening the page writes nothing.
    if (changed || (ImGui::IsItemActive() && ctx->cfg.deadzone[player] != value))
        zel_set_player_deadzone(ctx, player, zel_clamp(value, 0, high));
}

// ---- mouse, motion, camera -------------------------------------------------

void mouse_section(launcher_context *ctx, const ThemePalette *palette) {
    heading("MOUSE");
    LauncherConfig &cfg = ctx->cfg;
    zel_row_label("Sensitivity", palette, 0);
    float sensitivity = cfg.mouse_sensitivity;
    ImGui::SetNextItemWidth(200);
    // The slider edits a copy, and the setter is called only on frames where the value moved.
    if (ui::SliderFloat("##msens", &sensitivity, 0.01f, 0.5f, "%.2f"))
        zel_ctx_set_mouse_sensitivity(ctx, sensitivity);
    bool invert_x = cfg.mouse_invert_x != 0, invert_y = cfg.mouse_invert_y != 0;
    if (ui::Checkbox(tr("Invert X"), &invert_x)) zel_ctx_toggle_invert_x(ctx);
    if (ui::Checkbox(tr("Invert Y"), &invert_y)) zel_ctx_toggle_invert_y(ctx);
    static const char *const kButtons[3] = {"Left click", "Right click", "Middle click"};
    int actions = ctx->profile ? ctx->profile->action_count : 0;
    for (int b = 0; b < 3; b++) {
        // The three combos share one label, so the button index keeps their ids apart. The action
        // index does the same for the entries, where names could repeat.
        ImGui::PushID(b);
        zel_row_label(kButtons[b], palette, 0);
        int current = cfg.mouse_button_action[b];
        // An index outside the profile's actions, negative or too large, is shown as None; it is
        // not rewritten until the user picks an entry.
        const char *preview = current >= 0 && current < actions ? action_name(ctx, current) : tr("None");
        ImGui::SetNextItemWidth(200);
        if (ui::BeginCombo("##mbtn", preview)) {
            if (ui::Selectable(tr("None"), current < 0)) zel_ctx_set_mouse_button_action(ctx, b, -1);
            for (int a = 0; a < actions; a++) {
                ImGui::PushID(a);
                if (ui::Selectable(action_name(ctx, a), a == current))
                    zel_ctx_set_mouse_button_action(ctx, b, a);
                ImGui::PopID();
            }
            ui::EndCombo();
        }
        ImGui::PopID();
    }
}

// Returns the first pad in the list that matches player one by running instance or by stored
// device id. The instance counts only while pad_slot is above 0. The pointer leads into ctx, so it
// is meant for use within the frame.
const ConnectedPad *player_one_pad(const launcher_context *ctx) {
    for (int i = 0; i < ctx->connected_pad_count && i < ZEL_GAMEPAD_SLOTS; i++) {
        const ConnectedPad &pad = ctx->connected_pads[i];
        if (ctx->pad_slot[0] > 0 && pad.instance_id == ctx->pad_instance[0]) return &pad;
        if (ctx->cfg.device_id[0][0] && strcmp(pad.guid, ctx->cfg.device_id[0]) == 0) return &pad;
    }
    return nullptr;
}

// Without a pad or a gyro the meter is still drawn, with rate 0: the needle stands in the middle
// in the warning colour and the text above says which of the two is absent.
void gyro_meter(launcher_context *ctx, const ThemePalette *palette) {
    const ConnectedPad *pad = player_one_pad(ctx);
    bool gyro = pad && pad->gyro_valid;
    float rate = gyro ? pad->gyro : 0.0f;
    float output = zel_gyro_meter_output(rate, ctx->cfg.gyro_sensitivity);
    if (gyro)
        ImGui::TextUnformatted(pad->name);
    else
        muted(palette, pad ? "Selected controller has no gyro sensor" : "No gyro controller detected");

    float width = fminf(ImGui::GetContentRegionAvail().x, 360), height = 26;
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImVec2 end(at.x + width, at.y + height);
    ImDrawList *list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, end, ImGui::GetColorU32(colour(palette, THEME_DARK_FILL)), 3);
    list->AddRect(at, end, ImGui::GetColorU32(colour(palette, THEME_FRAME_LINE)), 3);
    float centre = at.x + width * 0.5f;
    ImU32 tick = ImGui::GetColorU32(colour(palette, THEME_MUTED));
    for (int i = -2; i <= 2; i++) {
        // Five ticks, a fifth of the width apart: at 360 they stand at the centre and 72 and 144
        // to either side, the middle one twice as thick.
        float x = centre + i * 0.2f * width;
        float thickness = i == 0 ? 2.0f : 1.0f;
        list->AddRectFilled(ImVec2(x - thickness * 0.5f, at.y + 3),
                            ImVec2(x + thickness * 0.5f, end.y - 3), tick);
    }
    // The full output of 1536 reaches half the width from the centre. At a width of 360 an output
    // of -768 puts the needle 90 to the left.
    float position = centre + output / 1536.0f * width * 0.5f;
    // The bar runs from the centre to the needle. The smaller and larger x are sorted out because
    // a negative output lies left of the centre, and a rectangle needs its left corner first.
    if (output != 0)
        list->AddRectFilled(ImVec2(fminf(centre, position), at.y + 6),
                            ImVec2(fmaxf(centre, position), end.y - 6),
                            ImGui::GetColorU32(colour(palette, THEME_ACCENT)), 3);
    list->AddRectFilled(ImVec2(position - 1.5f, at.y + 1), ImVec2(position + 1.5f, end.y - 1),
                        ImGui::GetColorU32(colour(palette, gyro ? THEME_GOOD : THEME_WARNING)));
    // Draw list calls do not move the layout cursor, so this reserves the meter's area; without it
    // the text below would be drawn over the meter.
    ImGui::Dummy(ImVec2(width, height));
    ImGui::Text("Output %+.0f / 1536   Sensor %+.2f rad/s", output, rate);
    wrapped(palette, THEME_MUTED,
            "A compatible controller motion sensor is used automatically. Mouse drag remains "
            "available as a fallback.");
}

void motion_section(launcher_context *ctx, const ThemePalette *palette) {
    heading("MOTION");
    zel_row_label("Gyro sensitivity", palette, 0);
    float sensitivity = ctx->cfg.gyro_sensitivity;
    ImGui::SetNextItemWidth(200);
    if (ui::SliderFloat("##gyrosens", &sensitivity, 0.25f, 4.0f, "%.2fx"))
        zel_ctx_set_gyro_sensitivity(ctx, sensitivity);
    gyro_meter(ctx, palette);
}

// The first enabled feature of the mod provider that carries the camera
// mark.
bool camera_feature_enabled(const launcher_context *ctx) {
    // A provider that lacks either callback counts as having no camera feature. Each record starts
    // zeroed, and one that the provider fails to fill is passed over.
    const ModProvider *p = ctx->mod_provider;
    if (!p || !p->feature_count || !p->get_feature) return false;
    int count = p->feature_count(p->user);
    for (int i = 0; i < count; i++) {
        ModFeature feature{};
        if (p->get_feature(p->user, i, &feature) && feature.enabled && feature.camera_feature)
            return true;
    }
    return false;
}

void camera_section(launcher_context *ctx, const ThemePalette *palette) {
    // Called before the table below reads camera_label for its buttons.
    binds_nes_camera_labels(ctx);
    heading("3D CAMERA");
    wrapped(palette, THEME_MUTED,
            "Active while the enabled Voxel mod is running. Right-stick look is the gamepad "
            "default; keyboard actions use the numpad.");
    if (ImGui::BeginTable("camera_binds", 3, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn(tr("Action"), ImGuiTableColumnFlags_WidthStretch, 1.2f);
        ImGui::TableSetupColumn(tr("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn(tr("Gamepad default"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        for (int row = 0; row < ZEL_CAMERA_ACTIONS; row++) {
            ImGui::PushID(row);
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(tr(kCameraActions[row]));
            ImGui::TableSetColumnIndex(1);
            // Kept in a local because the button between the push and the pop may start a capture.
            // Testing the capture again at the pop could then pop a colour that was never pushed.
            bool capturing = ctx->capture.camera && ctx->capture.camera_row == row;
            char label[96];
            snprintf(label, sizeof label, "%s##cam",
                     capturing ? tr("[ press a key... ]") : tr(ctx->camera_label[row]));
            if (capturing) ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, THEME_HIGHLIGHT));
            if (ui::Button(label, ImVec2(-1, 0))) zel_capture_begin_camera(ctx, row);
            if (capturing) ImGui::PopStyleColor();
            ImGui::TableSetColumnIndex(2);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(row < 4 ? tr(kCameraPad[row]) : "-");
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (ui::Button(tr("Reset Camera Bindings"))) binds_nes_camera_reset(ctx);
    if (any_capture(ctx)) role_text(palette, THEME_WARNING, kListening);
}

// ---- bindings: the psx grid ---------------------------------------------------

void bottom_buttons(launcher_context *ctx, const ThemePalette *palette, int player, bool pad) {
    if (ui::Button(tr("Map All Bindings"))) {
        zel_capture_map_all(ctx);
        // The wait is set after the sequence has begun, as it looks at the active capture. Without
        // it, a pad button still held from pressing this one could bind as the first action.
        if (pad) wait_for_release(ctx, player);
    }
    ImGui::SameLine();
    if (ui::Button(tr("Reset to Defaults"))) binds_reset_player(ctx, player + 1);
    ImGui::SameLine();
    float width = ImGui::CalcTextSize(tr("Save Profile")).x + ImGui::GetStyle().FramePadding.x * 2;
    to_right_edge(width);
    if (ui::Button(tr("Save Profile"))) {
        // A pad mapping is saved for this player, whereas the keyboard save takes no player.
        if (pad)
            binds_psx_profile_save(ctx, player + 1);
        else
            binds_psx_keys_save(ctx);
        mark_saved(FAMILY_PSX);
    }
    saved_note(palette, FAMILY_PSX);
}

// The actions whose key slots hold the same key label as this one.
void also_bound(const launcher_context *ctx, int player, int action, int column, char *out,
                size_t size, int *uses) {
    // Compares label texts over both key columns of all rows. The slot itself is counted in uses
    // but not listed: a key on action 2's primary and action 5's alternate gives 2 uses, and the
    // list names action 5 alone.
    const char *mine = column ? ctx->key_alt_label[player][action] : ctx->key_label[player][action];
    out[0] = 0;
    *uses = 0;
    for (int row = 0; row < ZEL_BINDING_ROWS; row++) {
        for (int c = 0; c < 2; c++) {
            const char *other = c ? ctx->key_alt_label[player][row] : ctx->key_label[player][row];
            if (strcmp(other, mine) != 0) continue;
            ++*uses;
            if (row == action && c == column) continue;
            size_t used = strlen(out);
            // Once the buffer is full further names are left out, but uses keeps counting, so the
            // warning colour does not depend on the buffer's size.
            if (used < size - 1)
                snprintf(out + used, size - used, "%s%s", used ? ", " : "", action_name(ctx, row));
        }
    }
}

// An unbound slot may carry an empty label or the text "(unbound)". Both must count as free, or
// all the empty slots would be reported as sharing one key.
bool key_bound(const char *label) { return label[0] && strcmp(label, "(unbound)") != 0; }

// One key slot of the psx grid: a left click starts a capture for this column, a right click
// clears it. The warning colour and a longer tooltip mark a key that is bound more than once.
void psx_key_cell(launcher_context *ctx, const ThemePalette *palette, int player, int action,
                  int column) {
    const char *label = column ? ctx->key_alt_label[player][action] : ctx->key_label[player][action];
    bool bound = key_bound(label);
    const BindingCapture &cap = ctx->capture;
    bool capturing = captured_row(ctx, action, false) && cap.alternate == column;
    char also[160];
    int uses = 0;
    // The list is filled only for a bound key. Otherwise uses stays 0, twice is false, and the
    // uninitialised text is not read.
    if (bound) also_bound(ctx, player, action, column, also, sizeof also, &uses);
    char text[96];
    snprintf(text, sizeof text, "%s##k%d", capturing ? tr("[ press... ]") : bound ? label : "-",
             column);
    bool twice = bound && uses > 1;
    if (twice) ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, THEME_WARNING));
    if (ui::Button(text, ImVec2(112, 0))) zel_capture_begin_key_column(ctx, action, column);
    if (twice) ImGui::PopStyleColor();
    // Clearing is held back during a capture, because a mouse button can itself be the input being
    // bound and a right click would then also empty the slot under the pointer.
    if (bound && !any_capture(ctx) && ImGui::IsItemHovered() &&
        ImGui::IsMouseReleased(ImGuiMouseButton_Right))
        binds_set_key_slot(ctx, player + 1, action, column, 0);
    if (ImGui::IsItemHovered()) {
        const char *which = tr(column ? "Alternate" : "Primary");
        if (twice)
            ui::SetTooltip("%s bind: %s\nAlso bound to: %s\nClick to rebind (key or mouse "
                              "button), right-click to clear",
                              which, bound ? label : "-", also);
        else
            ui::SetTooltip("%s bind: %s\nClick to rebind (key or mouse button), right-click "
                              "to clear",
                              which, bound ? label : "-");
    }
}

void psx_pad_cell(launcher_context *ctx, int player, int action) {
    const BindingCapture &cap = ctx->capture;
    const char *label = ctx->pad_label[player][action];
    const char *shown = label[0] ? label : tr("(unbound)");
    if (captured_row(ctx, action, true))
        shown = cap.wait_release ? tr("[ release button... ]") : tr("[ press a button... ]");
    char text[96];
    snprintf(text, sizeof text, "%s##p", shown);
    if (ui::Button(text, ImVec2(140, 0))) {
        // A click on a single cell ends a Map All sequence, so that the capture begun here does
        // not carry on to further actions.
        ctx->capture.map_all = 0;
        zel_capture_begin_button(ctx, action);
        // Has to follow the begin, since it acts on an active capture only; the label above then
        // asks for the button to be released first.
        wait_for_release(ctx, player);
    }
}

// Draws the fixed grid with either one pad cell or two key cells per action, then the buttons,
// then a line on the running capture and any conflict text.
void psx_bindings(launcher_context *ctx, const ThemePalette *palette, int player) {
    bool pad = has_pad(ctx, player);
    char text[96];
    if (pad)
        snprintf(text, sizeof text, "GAMEPAD BINDINGS - PLAYER %d", player + 1);
    else
        snprintf(text, sizeof text, "KEYBOARD BINDINGS - PLAYER %d", player + 1);
    heading(text);
    if (!pad) {
        ImGui::SameLine();
        muted(palette, "  (click to rebind, right-click to clear; yellow = bound more than once)");
    }
    float label_width = fmaxf(90, widest_action(ctx, ZEL_BINDING_ROWS) + 20);
    if (ImGui::BeginTable("psx_binds", 3, ImGuiTableFlags_SizingStretchSame)) {
        for (int row = 0; row < 8; row++) {
            ImGui::TableNextRow();
            for (int c = 0; c < 3; c++) {
                // The table is indexed by column first: row 4 shows actions 16, 20 and 14 from
                // left to right. The action is also the id, so the cells may use the same button
                // suffixes.
                int action = kPsxColumns[c][row];
                ImGui::TableSetColumnIndex(c);
                ImGui::PushID(action);
                float start = ImGui::GetCursorPosX();
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(action_name(ctx, action));
                // SameLine's offset counts from the table column; the cursor does not.
                ImGui::SameLine();
                ImGui::SetCursorPosX(start + label_width);
                if (pad) {
                    psx_pad_cell(ctx, player, action);
                } else {
                    psx_key_cell(ctx, palette, player, action, 0);
                    ImGui::SameLine();
                    psx_key_cell(ctx, palette, player, action, 1);
                }
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    bottom_buttons(ctx, palette, player, pad);

    const BindingCapture &cap = ctx->capture;
    // Tells the user that further actions follow after this one.
    const char *suffix = cap.map_all ? " \xE2\x80\x94 Map All" : "";
    char status[256];
    // Only captures of game actions are described here, so a camera or shortcut capture does not
    // produce a line about an action row.
    if (cap.active && cap.game_action && cap.controller_side) {
        if (cap.wait_release)
            snprintf(status, sizeof status, "%s%s",
                     tr("Release Button (Esc cancels, Backspace unbinds)"), suffix);
        else
            snprintf(status, sizeof status, "Map an input to %s (Esc cancels, Backspace unbinds)%s",
                     action_name(ctx, cap.row), suffix);
        role_text(palette, THEME_HIGHLIGHT, status);
    } else if (cap.active && cap.game_action) {
        snprintf(status, sizeof status, "Map %s to %s (Esc cancels, Backspace unbinds)%s",
                 tr(cap.alternate ? "an alternate key / mouse button" : "a key"),
                 action_name(ctx, cap.row), suffix);
        role_text(palette, THEME_HIGHLIGHT, status);
    }
    if (cap.conflict[0]) wrapped(palette, THEME_WARNING, cap.conflict);
}

// ---- bindings: the general table ----------------------------------------------

struct BindingLayout {
    // Filled once per frame by general_bindings and then passed read-only to the cells and to auto
    // map, so both work with the same rows, mode and order.
    int player;
    int rows;
    int columns_per_action; // 1 or 2 key columns
    bool pad_mode;
    bool host;
    bool shared;
    // Points into the profile's own table and is not owned here. When it is set, grid_columns is
    // above 0 and divides rows evenly.
    const int32_t *grid; // null: actions in order
    int grid_columns;
};

// The action that cell k shows (-1: an empty cell).
int cell_action(const BindingLayout &l, int k) {
    if (!l.grid) return k;
    // The grid lists its actions column by column while the table is filled row by row. With 12
    // rows and 3 columns a column holds 4 entries, so cell 4, second row and second column, reads
    // entry 1 + 4 * 1 = 5.
    int grid_rows = l.rows / l.grid_columns;
    int index = k / l.grid_columns + grid_rows * (k % l.grid_columns);
    if (index < 0 || index >= l.rows) return -1;
    int action = l.grid[index];
    // An entry outside the action rows leaves its cell empty instead of indexing past the binding
    // arrays.
    return action >= 0 && action < l.rows ? action : -1;
}

// The 16 units that part one cell from the next in a table sized to its
// cells (a stretched table spreads its cells itself).
void cell_gap(const BindingLayout &l) {
    if (l.shared) return;
    ImGui::SameLine(0, 0);
    ImGui::Dummy(ImVec2(16, 0));
}

// One action of the general table: its name, then one button for the pad or key binding, or two
// for primary and alternate key. A click only starts a capture; the label changes once the capture
// has stored something.
void binding_cell(launcher_context *ctx, const BindingLayout &l, int action, float label_width,
                  float button_width) {
    const LauncherConfig &cfg = ctx->cfg;
    float start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(action_name(ctx, action));
    // SameLine's offset counts from the table column; the cursor does not.
    ImGui::SameLine();
    ImGui::SetCursorPosX(start + label_width);
    char text[128];
    if (l.columns_per_action == 1) {
        const char *shown;
        char pad_label[96];
        if (l.pad_mode) {
            // In host mode the text is made from the stored binding itself; otherwise the ready
            // label in ctx is used, which general_bindings refreshes before the table.
            if (l.host) {
                zel_pad_binding_label(cfg.pad_bindings[l.player][action], pad_label, sizeof pad_label);
                shown = tr(pad_label);
            } else {
                const char *label = ctx->pad_label[l.player][action];
                shown = label[0] ? label : tr("(unbound)");
            }
            if (captured_row(ctx, action, true))
                shown = l.shared ? "PULSA UN BOT\xC3\x93N" : tr("[ press a button... ]");
        } else {
            shown = l.host ? tr(bind_scancode_label(cfg.key_bindings[l.player][action]))
                           : ctx->key_label[l.player][action];
            if (captured_row(ctx, action, false))
                shown = l.shared ? "PULSA UNA TECLA" : tr("[ press a key... ]");
        }
        snprintf(text, sizeof text, "%s##b", shown);
        if (ui::Button(text, ImVec2(button_width, 0))) {
            if (l.pad_mode)
                zel_capture_begin_button(ctx, action);
            else
                zel_capture_begin_key(ctx, action);
        }
        cell_gap(l);
        return;
    }
    for (int column = 0; column < 2; column++) {
        if (column) ImGui::SameLine(0, 6);
        const char *label = column ? ctx->key_alt_label[l.player][action] : ctx->key_label[l.player][action];
        // The capture's column is compared as well, or both buttons of the action would ask for a
        // key.
        bool capturing = captured_row(ctx, action, false) && ctx->capture.alternate == column;
        snprintf(text, sizeof text, "%s##c%d", capturing ? tr("[ press a key... ]") : label, column);
        if (ui::Button(text, ImVec2(118, 0))) zel_capture_begin_key_column(ctx, action, column);
    }
    cell_gap(l);
}

void auto_map_stop() {
    // Ends the sequence only. A capture in progress is left running, so callers that want it gone
    // cancel it first.
    state.auto_row = -1;
    state.auto_player = -1;
}

// One step of auto map, once a frame while it runs for the page's player.
void auto_map_step(launcher_context *ctx, const BindingLayout &l) {
    if (state.auto_row < 0 || state.auto_player != l.player) return;
    BindingCapture &cap = ctx->capture;
    // The event filter consumes the Escape that cancels a running capture,
    // so its mark in the capture counts as much as a key seen here.
    if (cap.escape_cancelled || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) ||
        cap.conflict[0]) {
        // Escape, or a conflict from the last binding, ends the whole sequence and not just the
        // present action.
        if (cap.active) zel_capture_cancel(ctx);
        auto_map_stop();
        return;
    }
    // The next row waits until the running capture has finished, however many frames that takes.
    if (cap.active) return;
    if (state.auto_row >= l.rows) {
        auto_map_stop();
        return;
    }
    // Holds the next row back until the pad is released; otherwise one long press could be taken
    // for several actions in turn.
    if (l.pad_mode && !zel_gamepad_is_idle(ctx->pad_instance[l.player])) return;
    int action = cell_action(l, state.auto_row);
    // Advanced before the capture starts, so auto_row always names the row after the one being
    // asked for. An empty grid cell uses up a frame and starts no capture.
    state.auto_row++;
    if (action < 0) return;
    if (l.pad_mode)
        zel_capture_begin_button(ctx, action);
    else
        zel_capture_begin_key(ctx, action);
}

void auto_map_status(launcher_context *ctx, const ThemePalette *palette, const BindingLayout &l) {
    if (state.auto_row < 0 || state.auto_player != l.player) return;
    const BindingCapture &cap = ctx->capture;
    if (cap.active && cap.game_action) {
        char text[256];
        // auto_row has already moved on, so it serves as a count from one: the first of 24 rows
        // reads 1/24.
        snprintf(text, sizeof text, "Auto Map %d/%d - press %s%s", state.auto_row, l.rows,
                 action_name(ctx, cap.row), l.pad_mode ? tr(" on the controller") : "");
        role_text(palette, THEME_HIGHLIGHT, text);
    } else if (l.pad_mode && !zel_gamepad_is_idle(ctx->pad_instance[l.player])) {
        role_text(palette, THEME_WARNING, "Auto Map - release the controller to continue");
    }
}

// Works out the layout, advances auto map, then draws the table, the buttons and the status. The
// order matters: the layout feeds everything after it, and the labels are refreshed before any
// cell reads them.
void general_bindings(launcher_context *ctx, const ThemePalette *palette, int player) {
    const ConsoleProfile *profile = ctx->profile;
    BindingLayout l{};
    l.player = player;
    l.host = host_binding_mode(ctx);
    l.shared = ctx->shared_window;
    // Host mode has one binding per action, whatever the profile says. Otherwise a second key
    // column appears when the profile has more than one binding slot.
    l.columns_per_action = l.host ? 1 : profile && profile->binding_slots > 1 ? 2 : 1;
    binds_refresh_all_labels(ctx);
    // Pad bindings need both a pad as the source and a profile or host that binds pads; in other
    // cases the page shows keys even for a pad player.
    l.pad_mode = ctx->cfg.input_source[player] == 2 && ((profile && profile->binds_pads) || l.host);
    l.rows = zel_binding_row_count(ctx, player);
    // The column count is tested above zero before the division that uses it. A row count that
    // does not divide evenly drops the grid, and the actions then appear in plain order.
    if (profile && profile->grid_order && profile->grid_columns > 0 &&
        l.rows % profile->grid_columns == 0 && l.rows > 0) {
        l.grid = profile->grid_order;
        l.grid_columns = profile->grid_columns;
    }

    char text[96];
    if (l.shared)
        zel_copy(text, l.pad_mode ? "BOTONES DEL MANDO" : "TECLAS DEL JUEGO");
    else if ((profile && profile->binds_pads) || l.host)
        snprintf(text, sizeof text, "INPUT BINDINGS - PLAYER %d", player + 1);
    else
        snprintf(text, sizeof text, "KEYBOARD BINDINGS - PLAYER %d", player + 1);
    heading(text);

    // Runs before the table, so a capture that it starts is already marked in its cell on this
    // frame.
    auto_map_step(ctx, l);

    float label_width = fmaxf(70, widest_action(ctx, l.rows) + 20);
    float button_width = l.columns_per_action == 1 ? 160.0f : 118.0f;
    // The last 16 is the width that cell_gap adds. With a label of 90, one binding needs 266 and
    // two key columns need 348, so a width of 1000 holds three columns or two.
    float cell_width =
        label_width + (l.columns_per_action == 1 ? button_width : 118 + 6 + 118) + 16;
    int columns;
    ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit;
    if (l.grid) {
        columns = l.grid_columns;
    } else if (l.shared) {
        // Two columns are used as long as each button keeps at least 96: with a label of 90 that
        // takes 372.
        columns = ImGui::GetContentRegionAvail().x >= 2 * (label_width + 96) ? 2 : 1;
        flags = ImGuiTableFlags_SizingStretchSame;
    } else {
        columns = zel_clamp((int)(ImGui::GetContentRegionAvail().x / cell_width), 1, 4);
    }
    // A negative width lets the button reach the right edge of its stretched cell. Set after
    // cell_width, which needs the real number.
    if (l.shared) button_width = -1;
    if (l.rows > 0 && ImGui::BeginTable("binds", columns, flags)) {
        for (int k = 0; k < l.rows; k++) {
            if (k % columns == 0) ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(k % columns);
            int action = cell_action(l, k);
            // The column has been selected already, so skipping leaves a blank cell and the
            // following actions keep their places.
            if (action < 0) continue;
            ImGui::PushID(action);
            binding_cell(ctx, l, action, label_width, button_width);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }

    // Only a run for the player on screen counts; auto map for another player leaves this page
    // with its normal buttons.
    bool running = state.auto_row >= 0 && state.auto_player == player;
    const char *auto_label = l.shared ? (running ? "CANCELAR ASIGNACI\xC3\x93N" : "ASIGNAR TODOS")
                                      : tr(running ? "Cancel Auto Map" : "Auto Map All");
    char button[64];
    snprintf(button, sizeof button, "%s##automap", auto_label);
    if (ui::Button(button)) {
        if (running) {
            if (ctx->capture.active) zel_capture_cancel(ctx);
            auto_map_stop();
        } else {
            // Old marks are cleared first, because auto_map_step would take a leftover conflict or
            // Escape as a reason to stop at once. The first row is asked for on the next frame.
            ctx->capture.conflict[0] = 0;
            ctx->capture.escape_cancelled = 0;
            state.auto_row = 0;
            state.auto_player = player;
        }
    }
    ImGui::SameLine();
    snprintf(button, sizeof button, "%s##reset", l.shared ? "RESTABLECER" : tr("Reset to Defaults"));
    if (ui::Button(button)) {
        // The host's reset takes the player counted from 0, the other one counted from 1.
        if (l.host)
            zel_reset_player_bindings(ctx, player);
        else
            binds_reset_player(ctx, player + 1);
    }
    auto_map_status(ctx, palette, l);
    if (ctx->capture.conflict[0]) wrapped(palette, THEME_WARNING, ctx->capture.conflict);
    if (l.host)
        ui::TextColored(colour(palette, THEME_MUTED), "%s",
                        "Conflictos: borra la entrada anterior con Retroceso antes de reasignarla.");
    // During auto map this hint is left out, as the status line above already tells what to press.
    if (any_capture(ctx) && !running) role_text(palette, THEME_WARNING, kListening);
}

// ---- Zapper -----------------------------------------------------------------------

void zapper_section(launcher_context *ctx, const ThemePalette *palette) {
    heading("ZAPPER (LIGHT GUN)");
    wrapped(palette, THEME_TEXT, "The mouse is the Zapper: move to aim, left-click to fire.");
    bool mouse = ctx->zapper_mouse_on != 0, crosshair = ctx->zapper_crosshair_on != 0;
    if (ui::Checkbox(tr("Mouse acts as the Zapper"), &mouse)) zel_zapper_toggle_mouse(ctx);
    if (ui::Checkbox(tr("Show crosshair (hides the OS cursor)"), &crosshair))
        zel_zapper_toggle_crosshair(ctx);
}

// The picture of the player card: the profile's second picture when it names
// one, its third for a keyboard player without a keyboard variant or a
// player on the D-pad, else the pad picture.
const GlTexture &card_picture(const launcher_context *ctx, int player) {
    // Returns a reference into the shared textures, not a copy. The third picture also needs to be
    // named by the profile; if it is not, the second is used for the keyboard and D-pad cases as
    // well.
    LauncherTextures &t = zel_launcher_textures();
    const ConsoleProfile *p = ctx->profile;
    if (p && p->variant_image[0]) {
        bool keyboard = ctx->cfg.input_source[player] == 1 && !p->keyboard_variant;
        if (p->variant_image[1] && (keyboard || ctx->cfg.stick_mode[player] == 2))
            return t.pad_variant[1];
        return t.pad_variant[0];
    }
    return t.pad;
}

} // namespace

int zel_controller_tab() {
    return state.tab;
}
int zel_auto_map_row() {
    return state.auto_row;
}
int zel_auto_map_player() {
    return state.auto_player;
}
// Stops the sequence but does not cancel a capture that it has started.
void zel_auto_map_stop() {
    auto_map_stop();
}

float zel_gyro_meter_output(float rate, float sensitivity) {
    // A rate of 2 rad/s at sensitivity 1.5 gives -384; at sensitivity 1 the limit of 1536 is
    // reached at 12 rad/s. The comparison with itself catches a NaN, which would pass through both
    // range tests.
    float output = -rate * 128.0f * sensitivity + 0.0f; // no "-0" for a still pad
    if (output != output) return 0;
    return output < -1536 ? -1536 : output > 1536 ? 1536 : output;
}

void zel_draw_player_tabs(launcher_context *ctx, const ThemePalette *palette, int count) {
    if (!ctx) return;
    count = zel_clamp(count, 1, ZEL_MAX_PLAYERS);
    // Tabs share the width less 4 between neighbours, up to 120 each: four tabs in 400 get 97, in
    // 800 they get 120.
    float width = fminf(120, (ImGui::GetContentRegionAvail().x - (count - 1) * 4) / count);
    for (int i = 0; i < count; i++) {
        if (i) ImGui::SameLine(0, 4);
        bool selected = state.tab == i;
        int text_role = selected ? THEME_WHITE : ctx->cfg.input_source[i] > 0 ? THEME_TEXT : THEME_MUTED;
        ImGui::PushStyleColor(ImGuiCol_Button, colour(palette, selected ? THEME_HIGHLIGHT : THEME_FRAME));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                              colour(palette, selected ? THEME_HIGHLIGHT : THEME_FRAME_LINE));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, colour(palette, THEME_HIGHLIGHT_DARK));
        ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, text_role));
        char label[64];
        // After ### ImGui builds the id from that part alone, so a tab keeps its id when the
        // translated word in front changes.
        snprintf(label, sizeof label, "%s %d###ptab%d", tr("PLAYER"), i + 1, i);
        if (ui::Button(label, ImVec2(width, 30))) state.tab = i;
        // Must match the four colours pushed above for each tab.
        ImGui::PopStyleColor(4);
    }
}

void zel_draw_player_card(launcher_context *ctx, const ThemePalette *palette, int player,
                          float width) {
    if (!ctx) return;
    player = zel_clamp(player, 0, ZEL_MAX_PLAYERS - 1);
    char id[16];
    snprintf(id, sizeof id, "player%d", player);
    if (imgui_compat::BeginAutoHeightChild(id, width)) {
        char text[96];
        if (player == 0 && ctx->netplay_enabled) {
            NetplaySession session;
            // The session is kept as raw bytes in the config and copied into a typed record, which
            // avoids reading it through a pointer of another type. The seat counts from 0 and is
            // shown from 1.
            memcpy(&session, ctx->cfg.netplay_session, sizeof session);
            snprintf(text, sizeof text, "%s %d / %s", tr("PLAYER"), session.seat + 1, tr("NETPLAY"));
        } else {
            snprintf(text, sizeof text, "%s %d", tr("PLAYER"), player + 1);
        }
        heading(text);

        const GlTexture &picture = card_picture(ctx, player);
        float drawn = 120;
        // The width that the picture really takes within 120 by 78: 400 by 200 is scaled by 0.3 to
        // 120, 200 by 200 by 0.39 to 78. It is needed to centre the picture; without one the full
        // 120 is assumed.
        if (picture.id && picture.width > 0 && picture.height > 0)
            drawn = picture.width * fminf(120.0f / picture.width, 78.0f / picture.height);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - drawn) * 0.5f);
        zel_draw_image_fit(picture.id, picture.width, picture.height, 120, 78);

        if (ctx->cap_analog_pad_types && ctx->cap_analog_sticks)
            zel_draw_stick_mode_buttons(ctx, player, palette);

        ImGui::SetNextItemWidth(-1);
        // The combo's label is the same on each card, so the player number keeps the ids apart.
        ImGui::PushID(player);
        if (ui::BeginCombo("##src", tr(zel_input_source_label(ctx, player)))) {
            zel_draw_input_source_combo(ctx, player, nullptr);
            ui::EndCombo();
        }
        ImGui::PopID();

        float gap = ImGui::GetStyle().ItemSpacing.x;
        float half = (ImGui::GetContentRegionAvail().x - gap) * 0.5f;
        char button[48];
        snprintf(button, sizeof button, "%s##cfg%d", tr("Configure"), player);
        if (ui::Button(button, ImVec2(half, 32))) zel_open_controller_config(ctx, player);
        ImGui::SameLine();
        bool connected = ctx->cfg.input_source[player] > 0;
        float radius = 5;
        ImVec2 at = ImGui::GetCursorScreenPos();
        // The 16 is half the height of the Configure button, which puts the dot and the text
        // beside it on the button's middle line.
        ImVec2 centre(at.x + radius, at.y + 16);
        ImU32 dot = ImGui::GetColorU32(colour(palette, connected ? THEME_GOOD : THEME_MUTED));
        if (connected)
            ImGui::GetWindowDrawList()->AddCircleFilled(centre, radius, dot);
        else
            ImGui::GetWindowDrawList()->AddCircle(centre, radius, dot, 0, 1.5f);
        ImGui::Dummy(ImVec2(radius * 2 + 4, 32));
        ImGui::SameLine();
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 16 - ImGui::GetFontSize() * 0.5f);
        role_text(palette, connected ? THEME_GOOD : THEME_MUTED, connected ? "connected" : "not assigned");

        if (player < zel_pak_slot_count(ctx)) zel_draw_pak_kind_combo(ctx, player);
    }
    imgui_compat::EndAutoHeightChild(id);
}

void zel_draw_controller_card(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx || desc_flag(ctx, &LauncherDescription::pak_card_page)) return;
    int count = zel_clamp(zel_player_count(ctx), 1, ZEL_MAX_PLAYERS);
    // A tab kept from a setup with more players falls back to the first: tab 3 with two players
    // becomes 0. This has to happen before the tabs are drawn and the player is used as an index.
    if (state.tab < 0 || state.tab >= count) state.tab = 0;
    if (count > 1) {
        zel_draw_player_tabs(ctx, palette, count);
        ImGui::Dummy(ImVec2(0, ImGui::GetStyle().ItemSpacing.y));
    }
    // Read after the tabs, so a click there changes the card on the same frame.
    int player = state.tab;
    const LauncherPageHooks *hooks = launcher_page_hooks();
    // The pak card needs a slot for this player, a pak kind that has something to draw, and the
    // hook that draws it. The kind's row is looked up only after the slot check.
    bool pak = player < zel_pak_slot_count(ctx) && zel_pak_kind_row(ctx, player)->draw &&
               hooks->pak_slot_card;
    float gap = ImGui::GetStyle().ItemSpacing.x;
    float width = ImGui::GetContentRegionAvail().x;
    // Side by side each card has at least 300: with a gap of 8 this starts at a width of 608.
    // Below that the pak card goes under the player card and both take the full width.
    bool side = pak && width >= gap + 600;
    float card_width = side ? (width - gap) * 0.5f : width;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    if (imgui_compat::BeginAutoHeightChild("pc", card_width, false))
        zel_draw_player_card(ctx, palette, player, 0);
    imgui_compat::EndAutoHeightChild("pc");
    ImGui::PopStyleColor();
    if (!pak) return;
    if (side) ImGui::SameLine(0, gap);
    hooks->pak_slot_card(ctx, palette, player, card_width);
}

// Builds the configuration screen from sections that each appear only where the host, the title or
// the player's source calls for them. It follows ctx->selected_player and not the dashboard's tab.
void zel_draw_controller_config_page(launcher_context *ctx, const ThemePalette *palette,
                                     bool focus_request) {
    if (!ctx) return;
    int player = player_of(ctx);
    section("cfg_src", [&] { input_source_section(ctx, palette, player, focus_request); });
    if (player < zel_pak_slot_count(ctx)) {
        section("cfg_pak", [&] {
            heading("CONTROLLER PAK");
            zel_draw_pak_kind_combo(ctx, player);
            ImGui::Dummy(ImVec2(0, 8));
            const PakKindRow *row = zel_pak_kind_row(ctx, player);
            if (row->draw) row->draw(ctx, palette, player);
        });
    }
    // Source 1 is the keyboard; the mouse settings go with it and disappear when the player
    // switches to a pad.
    if (desc_flag(ctx, &LauncherDescription::mouse_look) && ctx->cfg.input_source[player] == 1)
        section("cfg_mouse", [&] { mouse_section(ctx, palette); });
    // Motion is offered to player one alone, and the meter in that section looks up that player's
    // pad.
    if (player == 0 && ctx->cap_gyro) section("cfg_motion", [&] { motion_section(ctx, palette); });
    if (camera_feature_enabled(ctx)) section("cfg_camera", [&] { camera_section(ctx, palette); });
    // Returns from the whole page, so the Zapper and shortcut sections below are left out along
    // with the bindings.
    if (desc_flag(ctx, &LauncherDescription::no_bindings)) return;
    section("cfg_binds", [&] {
        // The psx profile has its own fixed grid with Map All; the other profiles use the general
        // table with auto map.
        if (profile_is(ctx, "psx"))
            psx_bindings(ctx, palette, player);
        else
            general_bindings(ctx, palette, player);
    });
    if (ctx->cap_zapper) section("cfg_zapper", [&] { zapper_section(ctx, palette); });
    // Needs both a count and the label array, so a host that sets just one of them gets no
    // shortcut section.
    if (ctx->shortcut_count > 0 && ctx->shortcut_labels)
        section("cfg_assist_binds", [&] { zel_draw_pad_shortcut_table(ctx, palette); });
}
