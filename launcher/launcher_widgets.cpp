/*
 * Draws the launcher's shared controls with Dear ImGui, where a call lays out at the current
 * cursor, paints and reports a click within the same frame. Labelled rows build on one another:
 * zel_row_combo places its label through zel_row_label_at, which in turn uses zel_row_label. Picks
 * come back as return values, or go from the row functions into the launcher_context. Shapes
 * painted straight into the window's draw list do not move the cursor, so they are paired with a
 * Dummy or InvisibleButton that claims their space. Headings depend on the active palette being
 * set beforehand; the other coloured widgets take theirs as an argument.
 */
#include "launcher/launcher_widgets.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_translate.h"
#include "launcher/theme.h"
#include "launcher/ui_probe.h"
#include "launcher/utf8_text.h"
#include "platform/imgui_compat.h"

namespace {

// Borrowed, not copied: the palette must outlive its use here, or be replaced by null first. While
// it is null, headings use the fallback colour passed to role_colour.
const ThemePalette *active_palette;

// `value` is what the row hands to zel_ctx_set_window_scale; `label` is only shown, after
// translation.
const ZelOption kWindowScales[] = {{1, "1x"}, {2, "2x"}, {3, "3x"}, {4, "4x"},
                                   {5, "5x"}, {6, "6x"}, {7, "7x"}, {8, "8x"}};
// zel_draw_run_ahead_row passes this table's length as a literal 5, so a change in the number of
// entries must be made there too.
const ZelOption kRunAhead[] = {
    {0, "Off"}, {1, "1 frame"}, {2, "2 frames"}, {3, "3 frames"}, {4, "4 frames"}};

const char kRunAheadTip[] =
    "Emulate ahead and show a frame from the future, so\nthe game's own input lag is hidden. "
    "Each frame of depth\ncosts one extra emulated frame -- start at 1.\n\nLocal only: the "
    "runtime turns it off during netplay,\nwhere a peer's input cannot be predicted.";

// The fallback covers only a null palette. A metric stored as 0 is returned as 0, and `which` is
// not range-checked, so it must be a valid metric index.
float metric(const ThemePalette *palette, int which, float fallback) {
    return palette ? palette->metric[which] : fallback;
}

// The fallback applies only without an active palette; with one, an unknown role gives the opaque
// white of zel_palette_colour.
ImVec4 role_colour(int role, ImVec4 fallback) {
    return active_palette ? zel_palette_colour(active_palette, role) : fallback;
}

// Letter-spaced text in one colour, one UTF-8 character at a time; returns
// its width.
float spaced_text(ImDrawList *list, ImVec2 at, const char *text, ImU32 colour) {
    float x = at.x;
    size_t length = strlen(text);
    // Steps by the bytes each character used, so a multi-byte character is measured and drawn
    // whole instead of being split.
    for (size_t i = 0; i < length;) {
        uint32_t c;
        size_t used = utf8_decode(text + i, length - i, &c);
        list->AddText(ImVec2(x, at.y), colour, text + i, text + i + used);
        // The 2.2 pixel gap also follows the last character, so the returned width includes it:
        // three letters 10 wide give 36.6.
        x += ImGui::CalcTextSize(text + i, text + i + used).x + 2.2f;
        i += used;
    }
    return x - at.x;
}

// Paints a 3 pixel bar, then the text 10 pixels right of the cursor, in the same accent colour.
// The caller passes text already translated, since nothing here looks it up.
void heading_style(const char *text) {
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImVec2 at = ImGui::GetCursorScreenPos();
    float size = ImGui::GetFontSize();
    ImU32 accent = ImGui::GetColorU32(role_colour(THEME_ACCENT, ImVec4(0.6f, 0.36f, 1, 1)));
    list->AddRectFilled(ImVec2(at.x, at.y + size * 0.12f), ImVec2(at.x + 3, at.y + size * 0.9f),
                        accent, 1.5f);
    float width = spaced_text(list, ImVec2(at.x + 10, at.y), text, accent);
    // Drawn letter by letter, so the text log and the probe get it here.
    if (GImGui->LogEnabled) ImGui::LogRenderedText(&at, text);
    ui_probe_report_rect("heading", text, at, ImVec2(at.x + 10 + width, at.y + size), true);
    // Claims the bar and text as one item; without it the next widget would be drawn over the
    // heading.
    ImGui::Dummy(ImVec2(10 + width, size));
    ImGui::Spacing();
}

} // namespace

void zel_set_active_palette(const ThemePalette *palette) {
    active_palette = palette;
}
const ThemePalette *zel_active_palette() {
    return active_palette;
}

// A null palette or a role outside 0..THEME_COLOURS-1 gives opaque white, so callers need no check
// of their own and the colour table is not read out of bounds.
ImVec4 zel_palette_colour(const ThemePalette *palette, int role) {
    if (!palette || role < 0 || role >= THEME_COLOURS) return ImVec4(1, 1, 1, 1);
    const float *c = palette->colour[role];
    return ImVec4(c[0], c[1], c[2], c[3]);
}

// Only the alpha byte changes; the other channels keep their bits. The product is rounded and
// clamped to 0..255: alpha 255 with factor 0.5 is 127.5 and becomes 128, and a factor above 1
// cannot spill into the neighbouring channel.
ImU32 zel_palette_alpha(ImU32 colour, float factor) {
    float alpha = (float)((colour >> IM_COL32_A_SHIFT) & 0xFF) * factor;
    unsigned a = alpha <= 0 ? 0 : alpha >= 255 ? 255 : (unsigned)(alpha + 0.5f);
    return (colour & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

void zel_row_label(const char *text, const ThemePalette *palette, float width) {
    float start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ui::TextColored(zel_palette_colour(palette, THEME_TEXT), "%s", launcher_translate(text));
    // SameLine with an offset counts from the window's left edge, hence the added `start`. The
    // control then stands at the same x whatever the length of the translated text.
    if (width > 0)
        ImGui::SameLine(start + width);
    else
        ImGui::SameLine(0, metric(palette, THEME_LABEL_GAP, 24));
}

// Right-aligns the control unless the label needs the room. With start 8, 400 available and a
// control of 150, the right edge is 408 and x is 258. If the label and its gap end at 300, x
// becomes 300 and the control runs past the edge instead of covering the text.
float zel_row_label_at(const char *text, const ThemePalette *palette, float control_width) {
    float start = ImGui::GetCursorPosX();
    // Measured before the label is drawn, because the available width counts from the cursor,
    // which the label moves.
    float right = start + ImGui::GetContentRegionAvail().x;
    zel_row_label(text, palette, 0);
    float x = right - control_width;
    float column = start + metric(palette, THEME_LABEL_COLUMN, 44);
    if (x < column) x = column;
    if (x < ImGui::GetCursorPosX()) x = ImGui::GetCursorPosX();
    ImGui::SetCursorPosX(x);
    return x;
}

// Draws the row and returns the value to keep. It stores nothing itself, so the caller must apply
// the result.
int zel_row_combo(const char *label, const ThemePalette *palette, const char *id,
                  const ZelOption *table, int count, int current, float width) {
    zel_row_label_at(label, palette, width);
    const char *preview = "";
    // A `current` that is not in the table leaves the preview blank and no entry marked. If two
    // entries share a value, the later label is shown.
    for (int i = 0; i < count; i++)
        if (table[i].value == current) preview = launcher_translate(table[i].label);
    // Stays at `current` while the popup is closed or nothing is clicked, so callers can pass the
    // result on in each frame.
    int chosen = current;
    ImGui::SetNextItemWidth(width);
    if (ui::BeginCombo(id, preview)) {
        for (int i = 0; i < count; i++) {
            bool selected = table[i].value == current;
            if (ui::Selectable(launcher_translate(table[i].label), selected))
                chosen = table[i].value;
            // Puts the keyboard or gamepad focus on the current entry when the popup opens.
            if (selected) ImGui::SetItemDefaultFocus();
        }
        // Must run only when BeginCombo returned true, so it belongs inside the branch.
        ui::EndCombo();
    }
    return chosen;
}

void zel_draw_run_ahead_row(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return;
    int value =
        zel_row_combo("Run-ahead", palette, "##run_ahead", kRunAhead, 5, ctx->cfg.run_ahead, 150);
    // IsItemHovered asks about the last item submitted, so this has to follow the combo directly.
    if (ImGui::IsItemHovered()) ui::SetTooltip("%s", kRunAheadTip);
    // Reached on each draw, with the stored value itself when nothing was picked.
    zel_ctx_set_run_ahead(ctx, value);
}

// The table is static, so the pointer stays valid for the whole run. `count` may be null when the
// caller does not need the length.
const ZelOption *zel_window_scale_options(int *count) {
    if (count) *count = (int)(sizeof kWindowScales / sizeof kWindowScales[0]);
    return kWindowScales;
}

void zel_draw_window_scale_row(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return;
    // A stored scale of 0 or less is shown as 1x, and the setter below then receives 1 even
    // without a click. A scale above 8 matches no entry, so the preview is blank and the value is
    // passed on unchanged.
    int current = ctx->cfg.window_scale <= 0 ? 1 : ctx->cfg.window_scale;
    int value = zel_row_combo("Window scale", palette, "##window_scale", kWindowScales,
                              (int)(sizeof kWindowScales / sizeof kWindowScales[0]), current, 150);
    zel_ctx_set_window_scale(ctx, value);
}

// Only reports the wish to step: the caller adds `delta` to its value and keeps it within range.
// `unit` and `delta` may both be null.
bool zel_draw_stepper(int value, const char *unit, int *delta) {
    int step = 0;
    float button = ImGui::GetFrameHeight();
    if (ui::Button("-", ImVec2(button, button))) step = -5;
    ImGui::SameLine();
    char text[32];
    snprintf(text, sizeof text, "%d%s", value, unit ? unit : "");
    // A fixed width, taken from a sample text, keeps the "+" button in place as the number gains
    // or loses digits. The value is centred in it: a text 30 wide in a field of 58 starts 14 to
    // the right.
    float width = ImGui::CalcTextSize("0000%").x + 8;
    float text_width = ImGui::CalcTextSize(text).x;
    float x = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::SetCursorPosX(x + (width - text_width) * 0.5f);
    ImGui::TextUnformatted(text);
    ImGui::SameLine(x + width);
    if (ui::Button("+", ImVec2(button, button))) step = 5;
    // Written as 0 when neither button was clicked, so the caller's variable does not keep an old
    // step.
    if (delta) *delta = step;
    return step != 0;
}

void zel_draw_aspect_ratio_row(launcher_context *ctx, const ThemePalette *palette) {
    // With no ratio to choose from, the whole row is left out, label included.
    if (!ctx || !ctx->aspect_options || ctx->aspect_option_count < 1) return;
    const LauncherDescription *d = ctx->desc;
    const char *label = d && d->aspect_row_label ? d->aspect_row_label : "Aspect ratio";
    // Leaves the label as the last item, which is what the tooltip test below asks about; the
    // button must therefore come after that test.
    zel_row_label(label, palette, 0);
    if (d && d->aspect_row_tooltip && ImGui::IsItemHovered())
        ui::SetTooltip("%s", d->aspect_row_tooltip);
    // The button's ImGui id comes from its visible text, so this scope keeps it apart from another
    // button in the window with the same text.
    ImGui::PushID("aspect_ratio");
    if (ui::Button(launcher_translate(zel_ctx_aspect_label(ctx)))) zel_ctx_cycle_aspect(ctx);
    ImGui::PopID();
    if (d && d->aspect_experimental) {
        ImGui::SameLine();
        ui::TextColored(zel_palette_colour(palette, THEME_WARNING), "EXPERIMENTAL");
    }
}

// ImGui does only the hit testing, through an invisible button; face, shadow and text are painted
// by hand afterwards, once hover and press are known. The id is separate from the label, so the
// text can change between frames without disturbing a press.
bool zel_big_button(const char *id, const char *label, ImVec2 size, bool enabled,
                    const ThemePalette *palette) {
    // Read before the button is submitted, since that moves the cursor to the next line.
    ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::BeginDisabled(!enabled);
    bool pressed = ImGui::InvisibleButton(id, size);
    ImGui::EndDisabled();
    bool hovered = enabled && ImGui::IsItemHovered();
    bool held = enabled && ImGui::IsItemActive();
    ImVec2 max(min.x + size.x, min.y + size.y);
    ImDrawList *list = ImGui::GetWindowDrawList();
    float rounding = metric(palette, THEME_FRAME_ROUNDING, 6);
    ImVec4 face = zel_palette_colour(palette, THEME_ACCENT);
    // Held is tested before hovered because a pressed button is usually both. Pressing darkens to
    // 80 percent; hovering moves each channel 15 percent of the way to white, so 0.6 becomes 0.66.
    if (held)
        face = ImVec4(face.x * 0.8f, face.y * 0.8f, face.z * 0.8f, face.w);
    else if (hovered)
        face = ImVec4(face.x + (1 - face.x) * 0.15f, face.y + (1 - face.y) * 0.15f,
                      face.z + (1 - face.z) * 0.15f, face.w);
    if (!enabled) face = ImVec4(face.x * 0.45f, face.y * 0.45f, face.z * 0.45f, 0.55f);
    zel_draw_drop_shadow(list, min, max, rounding, IM_COL32(0, 0, 0, 255), enabled ? 1.0f : 0.4f,
                         4);
    // While held, face and text move down one pixel together; the shadow stays, which gives the
    // pressed look.
    ImVec2 offset = held ? ImVec2(0, 1) : ImVec2(0, 0);
    list->AddRectFilled(ImVec2(min.x + offset.x, min.y + offset.y),
                        ImVec2(max.x + offset.x, max.y + offset.y), ImGui::GetColorU32(face),
                        rounding);
    ImVec4 text = enabled ? zel_palette_colour(palette, THEME_BACKGROUND)
                          : zel_palette_colour(palette, THEME_MUTED);
    const char *shown = launcher_translate(label);
    // ImGui hides a label's text from "##" on; stopping there keeps such a suffix out of the
    // drawing, the centring and the probe's label.
    const char *end = ImGui::FindRenderedTextEnd(shown);
    if (ui_probe_installed()) {
        // Reported as "shown text" followed by the button's own id.
        char probe_label[160];
        snprintf(probe_label, sizeof probe_label, "%.*s%s", (int)(end - shown), shown, id);
        ui_probe_report_rect("button", probe_label, min, max, enabled);
    }
    ImVec2 text_size = ImGui::CalcTextSize(shown, end);
    list->AddText(ImVec2(min.x + (size.x - text_size.x) * 0.5f + offset.x,
                         min.y + (size.y - text_size.y) * 0.5f + offset.y),
                  ImGui::GetColorU32(text), shown, end);
    return pressed && enabled;
}

// Moves the cursor down by half the spare height: 60 around 20 gives 20. Content as tall as the
// outer box or taller leaves the cursor alone.
void zel_center_cursor_y(float outer_height, float inner_height) {
    if (outer_height > inner_height)
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (outer_height - inner_height) * 0.5f);
}

void zel_section_heading(const char *text) {
    heading_style(launcher_translate(text));
}

void zel_draw_player_header(int player, const char *name) {
    char text[160];
    snprintf(text, sizeof text, "%s %d - %s", launcher_translate("PLAYER"), player,
             name ? name : "");
    // Only ASCII bytes are raised; bytes from 0x80 up are parts of UTF-8 characters and must stay
    // as they are. The cast matters because toupper is undefined for negative char values.
    for (char *p = text; *p; p++)
        if ((unsigned char)*p < 0x80) *p = (char)toupper((unsigned char)*p);
    heading_style(text);
}

// Stacks translucent rectangles from the largest and faintest inwards. With 4 layers, strength 1
// and an alpha of 255 they grow by 8, 6, 4 and 2 pixels with alphas 6, 13, 19 and 26, and the
// overlap makes the shadow darkest near the box. They also cover the box's inside, so call this
// before painting the box.
void zel_draw_drop_shadow(ImDrawList *list, ImVec2 min, ImVec2 max, float rounding, ImU32 colour,
                          float strength, int layers) {
    if (!list || layers < 1) return;
    for (int i = layers, k = 1; i >= 1; i--, k++) {
        float grow = 2.0f * i;
        list->AddRectFilled(ImVec2(min.x - grow, min.y - grow), ImVec2(max.x + grow, max.y + grow),
                            zel_palette_alpha(colour, k * strength * 0.1f / layers),
                            rounding + grow);
    }
}

void zel_draw_image_fit(uint32_t texture, int width, int height, float box_width,
                        float box_height) {
    if (!texture || width <= 0 || height <= 0) {
        ImGui::Dummy(ImVec2(box_width, box_height));
        return;
    }
    float fx = box_width / width, fy = box_height / height;
    // The smaller factor keeps the whole picture inside the box: 200x100 in a 100x100 box gives
    // factors 0.5 and 1, so it is drawn at 100x50. The item then takes 100x50, at the cursor and
    // not centred.
    float factor = fx < fy ? fx : fy;
    ImGui::Image(imgui_compat::TextureId(texture), ImVec2(width * factor, height * factor));
}

void zel_draw_cartridge_art(uint32_t texture, int width, int height, float box_width,
                            float box_height, const ThemePalette *palette) {
    if (texture && width > 0 && height > 0) {
        zel_draw_image_fit(texture, width, height, box_width, box_height);
        return;
    }
    // A placeholder cartridge of aspect 0.72 with three ridges at the top.
    float h = box_height, w = h * 0.72f;
    // Too wide for the box, so the width decides instead: in a box of 50x100 the first width is
    // 72, which becomes 50 with a height of about 69.
    if (w > box_width) {
        w = box_width;
        h = w / 0.72f;
    }
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImVec2 min(at.x + (box_width - w) * 0.5f, at.y + (box_height - h) * 0.5f);
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImU32 body = ImGui::GetColorU32(zel_palette_colour(palette, THEME_FRAME));
    ImU32 ridge = ImGui::GetColorU32(zel_palette_colour(palette, THEME_FRAME_LINE));
    list->AddRectFilled(min, ImVec2(min.x + w, min.y + h), body, w * 0.06f);
    for (int i = 0; i < 3; i++) {
        // Ridges start at 8, 14 and 20 percent of the cartridge's height and are 2.5 percent
        // thick, so they scale with it.
        float y = min.y + h * (0.08f + 0.06f * i);
        list->AddRectFilled(ImVec2(min.x + w * 0.15f, y), ImVec2(min.x + w * 0.85f, y + h * 0.025f),
                            ridge);
    }
    ImGui::Dummy(ImVec2(box_width, box_height));
}

void zel_draw_verdict_mark(bool good, const ThemePalette *palette) {
    float size = ImGui::GetFontSize();
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImU32 colour =
        ImGui::GetColorU32(zel_palette_colour(palette, good ? THEME_GOOD : THEME_WARNING));
    if (good) {
        // Corner points of a tick as fractions of the font size, with y growing downwards, so the
        // mark matches the text beside it.
        ImVec2 points[3] = {ImVec2(at.x + size * 0.18f, at.y + size * 0.52f),
                            ImVec2(at.x + size * 0.42f, at.y + size * 0.76f),
                            ImVec2(at.x + size * 0.84f, at.y + size * 0.26f)};
        list->AddPolyline(points, 3, colour, 0, 2.0f);
    } else {
        float a = size * 0.22f, b = size * 0.78f;
        list->AddLine(ImVec2(at.x + a, at.y + a), ImVec2(at.x + b, at.y + b), colour, 2.0f);
        list->AddLine(ImVec2(at.x + b, at.y + a), ImVec2(at.x + a, at.y + b), colour, 2.0f);
    }
    ImGui::Dummy(ImVec2(size, size));
}

// One button per stick mode, with the player's current one in the accent colour. The modes come
// from the console profile's variants, or from a built-in Analog and D-Pad pair when it has none.
void zel_draw_stick_mode_buttons(launcher_context *ctx, int player, const ThemePalette *palette) {
    if (!ctx || player < 0 || player >= ZEL_MAX_PLAYERS) return;
    struct Mode {
        const char *name;
        int kind;
    } modes[8];
    int count = 0;
    const ConsoleProfile *profile = ctx->profile;
    bool listed = profile && profile->variants && profile->variant_count > 0;
    if (listed) {
        // Stops at the size of `modes`; variants after the eighth get no button.
        for (int i = 0; i < profile->variant_count && count < 8; i++)
            modes[count++] = {profile->variants[i].name, profile->variants[i].kind};
    } else {
        modes[count++] = {"Analog", 1};
        modes[count++] = {"D-Pad", 2};
    }
    // Several players' buttons carry the same names, so the player number keeps their ids apart.
    ImGui::PushID(player);
    for (int i = 0; i < count; i++) {
        if (i) ImGui::SameLine();
        // Kept in a variable because a click below may change the stored mode before the style is
        // popped; testing again there could unbalance ImGui's style stack.
        bool current = ctx->cfg.stick_mode[player] == modes[i].kind;
        // Applies to the built-in pair only: modes listed by a profile stay enabled whatever the
        // input source.
        bool disabled = !listed && modes[i].kind == 1 && ctx->cfg.input_source[player] == 1;
        if (current)
            ImGui::PushStyleColor(ImGuiCol_Button, zel_palette_colour(palette, THEME_ACCENT));
        ImGui::BeginDisabled(disabled);
        if (ui::Button(launcher_translate(modes[i].name)))
            zel_set_stick_mode(ctx, player, modes[i].kind);
        ImGui::EndDisabled();
        if (current) ImGui::PopStyleColor();
    }
    ImGui::PopID();
}

void zel_draw_pak_kind_combo(launcher_context *ctx, int player) {
    if (!ctx || player < 0 || player >= ZEL_MAX_PAKS) return;
    static const char *const kinds[] = {"None", "Transfer Pak"};
    // A stored kind other than 1 is shown as "None", but the stored value changes only when an
    // entry is picked.
    int current = ctx->cfg.pak_kind[player] == 1 ? 1 : 0;
    ImGui::PushID(player);
    if (ui::BeginCombo("##pakkind", launcher_translate(kinds[current]))) {
        for (int i = 0; i < 2; i++)
            if (ui::Selectable(launcher_translate(kinds[i]), i == current))
                ctx->cfg.pak_kind[player] = i;
        ui::EndCombo();
    }
    ImGui::PopID();
}

bool zel_has_advanced_video(const launcher_context *ctx) {
    if (!ctx) return false;
    const LauncherDescription *d = ctx->desc;
    return ctx->cap_advanced_video || ctx->cap_renderer_choice || ctx->cap_resolution_options ||
           (d && (d->window_size_option || d->supersampling_option || d->antialiasing_option));
}

// The page hook can only add a reason to show options: when it is absent or answers false, the
// built-in capabilities and option counts still decide.
bool zel_video_has_options(launcher_context *ctx) {
    if (!ctx) return false;
    const LauncherPageHooks *hooks = launcher_page_hooks();
    if (hooks->video_has_options && hooks->video_has_options(ctx)) return true;
    return zel_has_advanced_video(ctx) || ctx->aspect_option_count > 0 ||
           ctx->screen_layout_count > 0 || ctx->texture_filter_count > 0 ||
           ctx->cap_frame_blending || ctx->cap_run_ahead || ctx->cap_vsync ||
           ctx->cap_integer_scaling || ctx->cap_hd_textures || ctx->cap_scanlines ||
           ctx->cap_linear_filter || ctx->cap_shaders;
}
