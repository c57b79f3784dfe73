// The host's shortcut table in its two places (the controller screen and the
// Assist Tools screen): one row per host shortcut with a keyboard and, when
// the controller column shows, a controller cell; a click starts that cell's
// capture.
#include <imgui.h>
#include <stdio.h>

#include "launcher/bind_key_names.h"
#include "launcher/binding_capture.h"
#include "launcher/console_profile.h"
#include "launcher/page_support.h"
#include "launcher/widget_labels.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"

using namespace pages;

namespace {

// A missing profile counts as not psx, so callers need no test of their own; ctx itself must not
// be null.
bool is_psx(const launcher_context *ctx) {
    return ctx->profile && zel_console_is_psx(ctx->profile->id);
}

// The flag changes only wording here: headings, notes and the reset button's caption. Rows and
// captures are the same either way.
bool assist_table(const launcher_context *ctx) {
    return desc_flag(ctx, &LauncherDescription::shortcuts_are_assist);
}

// Both tables call this first, since the code after it reads ctx without a null test. A single
// label may still be null; shortcut_rows handles that.
bool has_rows(const launcher_context *ctx) {
    return ctx && ctx->shortcut_count > 0 && ctx->shortcut_labels;
}

// One capture record serves every cell, so a cell is listening only when kind, row and side all
// match. With row 3 and controller_side 1 active, the controller cell of row 3 matches and its
// keyboard cell does not.
bool captured(const launcher_context *ctx, int row, bool controller) {
    const BindingCapture &cap = ctx->capture;
    return cap.active && cap.shortcut && cap.row == row && (cap.controller_side != 0) == controller;
}

// Wider than captured: camera and hotkey captures count too, so the listening line can show while
// no cell of the table has a capture caption.
bool capture_running(const launcher_context *ctx) {
    const BindingCapture &cap = ctx->capture;
    return cap.active || cap.camera || cap.hotkey;
}

// The texts and widths that differ between the two tables.
struct CellStyle {
    float button_width; // -1: the whole cell
    const char *key_capture;
    const char *pad_capture;
};

// The controller cell's text: the code's label, "select + ..." on the psx
// profile for a single button or axis (its shortcuts fire with Select held).
void pad_cell_text(const launcher_context *ctx, int code, char *out, size_t size) {
    char label[96];
    zel_pad_binding_label(code, label, sizeof label);
    // Codes 1 to 999 are the single inputs: on psx, code 5 reads "select + " and its label, while
    // code 1200 shows the label alone. Only the label of a code of 0 or less goes through
    // translation.
    if (is_psx(ctx) && code >= 1 && code <= 999)
        snprintf(out, size, "select + %s", label);
    else
        snprintf(out, size, "%s", code <= 0 ? tr(label) : label);
}

// Needs an open table with a third column whenever pad_column is set, and rows no larger than
// shortcut_count, because row indexes the labels and both binding arrays directly.
void shortcut_rows(launcher_context *ctx, int rows, bool pad_column, const CellStyle &style) {
    for (int row = 0; row < rows; row++) {
        // The row id separates equal captions in different rows; the ##key and ##pad endings
        // separate the two buttons of one row, and ImGui does not display them.
        ImGui::PushID(row);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        const char *name = ctx->shortcut_labels[row];
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(name ? tr(name) : "");

        ImGui::TableSetColumnIndex(1);
        char text[160];
        if (captured(ctx, row, false))
            snprintf(text, sizeof text, "%s##key", tr(style.key_capture));
        else
            snprintf(text, sizeof text, "%s##key", tr(bind_scancode_label(ctx->cfg.shortcut_keys[row])));
        if (ui::Button(text, ImVec2(style.button_width, 0))) zel_capture_begin_shortcut(ctx, row, 0);

        if (pad_column) {
            ImGui::TableSetColumnIndex(2);
            // The cell text is built apart and the id ending added after: at most 127 characters
            // plus 5 fit in the 160 of text, so ##pad is never cut off.
            char cell[128];
            if (captured(ctx, row, true))
                snprintf(cell, sizeof cell, "%s", tr(style.pad_capture));
            else
                pad_cell_text(ctx, ctx->cfg.shortcut_pads[row], cell, sizeof cell);
            snprintf(text, sizeof text, "%s##pad", cell);
            if (ui::Button(text, ImVec2(style.button_width, 0)))
                zel_capture_begin_shortcut(ctx, row, 1);
        }
        ImGui::PopID();
    }
}

// The chord hint with the controller column; without it, why it is hidden.
void pad_column_note(launcher_context *ctx, const ThemePalette *palette, bool pad_column) {
    if (pad_column) {
        zel_draw_chord_hint(ctx, palette);
    } else if (ctx->cfg.input_source[0] == 2) {
        // Source 2 is already a gamepad choice, so what is missing is the device, not the setting.
        muted(palette, "Controller shortcuts hidden: Player 1's gamepad is not connected.");
    } else {
        muted(palette, "Controller shortcuts hidden: set Player 1's input source to a gamepad.");
    }
}

void listening_line(launcher_context *ctx, const ThemePalette *palette) {
    if (capture_running(ctx))
        role_text(palette, THEME_WARNING, "Listening... (Esc cancels, Backspace unbinds)");
}

} // namespace

void zel_draw_chord_hint(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx || !is_psx(ctx)) return;
    for (int row = 0; row < ctx->shortcut_count; row++) {
        int code = ctx->cfg.shortcut_pads[row];
        // The same range that gets the "select + " prefix. One match is enough, so the hint
        // appears once, and rows beyond a table's row limit count as well.
        if (code >= 1 && code <= 999) {
            muted(palette, "Single-button shortcuts fire with Select held; capture two buttons "
                           "together for a chord without Select.");
            return;
        }
    }
}

void zel_draw_pad_shortcut_table(launcher_context *ctx, const ThemePalette *palette) {
    if (!has_rows(ctx)) return;
    bool assist = assist_table(ctx);
    role_text(palette, THEME_ACCENT, assist ? "ASSIST SHORTCUTS" : "HOST SHORTCUTS");
    ImGui::SameLine();
    muted(palette, assist ? "(global; requires Assist Tools)" : "(keyboard and controller)");

    // Read once, so the column count, the headers, the cells and the note below agree within the
    // frame.
    bool pad_column = zel_shortcut_pad_column_shown(ctx);
    if (ImGui::BeginTable("controller_assist_binds", pad_column ? 3 : 2,
                          ImGuiTableFlags_SizingStretchProp)) {
        // The weights share the width: with three columns Action gets 1.1 of 3.1 parts, about 35
        // percent.
        ImGui::TableSetupColumn(tr("Action"), ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableSetupColumn(tr("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        if (pad_column)
            ImGui::TableSetupColumn(tr("Controller"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        shortcut_rows(ctx, ctx->shortcut_count, pad_column, {-1.0f, "[ key... ]", "[ button... ]"});
        ImGui::EndTable();
    }
    pad_column_note(ctx, palette, pad_column);
    listening_line(ctx, palette);
}

void zel_draw_shortcut_table(launcher_context *ctx, const ThemePalette *palette,
                             const char *table_id, int row_limit, bool with_reset) {
    if (!has_rows(ctx)) return;
    bool assist = assist_table(ctx);
    role_text(palette, THEME_ACCENT, assist ? "ASSIST CONTROLS" : "HOST SHORTCUTS");
    muted(palette, assist ? "Global controls; they only operate while Assist Tools is enabled."
                          : "Press a controller button or chord.");

    bool pad_column = zel_shortcut_pad_column_shown(ctx);
    // A limit outside 1 to shortcut_count means all rows. With 8 shortcuts, 5 draws 5 rows, while
    // 0, -1 and 9 draw 8.
    int rows = row_limit >= 1 && row_limit <= ctx->shortcut_count ? row_limit : ctx->shortcut_count;
    if (ImGui::BeginTable(table_id && *table_id ? table_id : "assist_binds", pad_column ? 3 : 2,
                          ImGuiTableFlags_SizingFixedFit)) {
        // These widths are fixed, so the 170-wide buttons passed below fit inside the 180-wide
        // columns.
        ImGui::TableSetupColumn(tr("Action"), ImGuiTableColumnFlags_WidthFixed, 150);
        ImGui::TableSetupColumn(tr("Keyboard"), ImGuiTableColumnFlags_WidthFixed, 180);
        if (pad_column)
            ImGui::TableSetupColumn(tr("Controller"), ImGuiTableColumnFlags_WidthFixed, 180);
        ImGui::TableHeadersRow();
        shortcut_rows(ctx, rows, pad_column, {170.0f, "[ press a key... ]", "[ press a button... ]"});
        ImGui::EndTable();
    }
    pad_column_note(ctx, palette, pad_column);
    if (ctx->capture.conflict[0]) wrapped(palette, THEME_WARNING, ctx->capture.conflict);
    if (with_reset &&
        ui::Button(tr(assist ? "Reset Assist Controls" : "Reset Host Shortcuts")))
        zel_reset_shortcut_bindings(ctx);
    listening_line(ctx, palette);
}
