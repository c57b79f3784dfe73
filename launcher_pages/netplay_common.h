// What every netplay page shares: calls into the provider that test for the
// slot first (an absent query gives its fallback, an absent action does
// nothing, a host exception is caught at the call), gets that zero their
// record and force its texts terminated, and the palette's text helpers.
#pragma once

#include <imgui.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <utility>

#include "launcher/launcher_context.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/netplay_provider.h"
#include "launcher/netplay_records.h"
#include "launcher/theme.h"
#include "launcher/ui_probe.h"
#include "launcher/zel_text.h"

namespace netplay {

// The provider while netplay is on, else null.
inline const NetplayProvider *provider(const launcher_context *ctx) {
    return ctx && ctx->netplay_enabled ? ctx->netplay_provider : nullptr;
}

template <typename Slot>
bool has(const NetplayProvider *p, Slot NetplayProvider::*slot) {
    return p && p->*slot;
}

template <typename R, typename... Params, typename... Args>
R call(const NetplayProvider *p, R (*NetplayProvider::*slot)(void *, Params...),
       std::type_identity_t<R> fallback, Args &&...args) {
    if (!p || !(p->*slot)) return fallback;
    try {
        return (p->*slot)(p->user, std::forward<Args>(args)...);
    } catch (...) {
        return fallback;
    }
}

template <typename... Params, typename... Args>
void act(const NetplayProvider *p, void (*NetplayProvider::*slot)(void *, Params...),
         Args &&...args) {
    if (!p || !(p->*slot)) return;
    try {
        (p->*slot)(p->user, std::forward<Args>(args)...);
    } catch (...) {
    }
}

// A borrowed text, "" when the slot is absent or answers null.
template <typename... Params, typename... Args>
const char *text(const NetplayProvider *p, const char *(*NetplayProvider::*slot)(void *, Params...),
                 Args &&...args) {
    const char *t = call(p, slot, (const char *)nullptr, std::forward<Args>(args)...);
    return t ? t : "";
}

// get (index, record) and get (record): the record zeroed before, its texts
// terminated after.
template <typename Record>
bool get(const NetplayProvider *p, int (*NetplayProvider::*slot)(void *, int, Record *), int index,
         Record *out) {
    memset(out, 0, sizeof *out);
    bool ok = call(p, slot, 0, index, out) != 0;
    netplay_record_terminate(out);
    return ok;
}
template <typename Record>
bool get(const NetplayProvider *p, int (*NetplayProvider::*slot)(void *, Record *), Record *out) {
    memset(out, 0, sizeof *out);
    bool ok = call(p, slot, 0, out) != 0;
    netplay_record_terminate(out);
    return ok;
}

// A provider count as an index bound: never negative, never above `cap`.
inline int bounded(int count, int cap) {
    return count < 0 ? 0 : count > cap ? cap : count;
}

inline const char *tr(const char *english) {
    return launcher_translate(english);
}
inline ImVec4 colour(const ThemePalette *palette, int role) {
    return zel_palette_colour(palette, role);
}
// Translated text in a palette role (a fixed text, never a peer's).
inline void role_text(const ThemePalette *palette, int role, const char *english) {
    ImGui::TextColored(colour(palette, role), "%s", tr(english));
}
inline void wrapped(const ThemePalette *palette, int role, const char *english, float width) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, role));
    ImGui::PushTextWrapPos(width > 0 ? ImGui::GetCursorPosX() + width : 0.0f);
    ImGui::TextUnformatted(tr(english));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}
inline void tooltip(const char *english) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ui::SetTooltip("%s", tr(english));
}
// A tooltip whose text was formatted already (it may hold a peer's name).
inline void tooltip_text(const char *text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ui::SetTooltip("%s", text);
}
// A modal centred on the main viewport, `width` wide on first use.
inline bool begin_modal(const char *name, float width) {
    const ImGuiViewport *viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (width > 0) ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, 100000));
    return ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}
// Whether any popup is open (a modal waits for it rather than closing it).
inline bool any_popup_open() {
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}
// The modal while `flag` is set: opened when no other popup is open (the
// others wait their turn), and the flag cleared should ImGui close it.
// Between true and ui::EndPopup the caller draws it, clearing the flag and
// calling CloseCurrentPopup to close it.
inline bool modal_flag(const char *name, uint8_t *flag, float width) {
    if (!*flag) return false;
    if (!ImGui::IsPopupOpen(name)) {
        if (any_popup_open()) return false;
        ImGui::OpenPopup(name);
    }
    if (begin_modal(name, width)) return true;
    *flag = 0;
    return false;
}
inline void close_modal(uint8_t *flag) {
    *flag = 0;
    ImGui::CloseCurrentPopup();
}

} // namespace netplay

// Process-wide state of the pages, forgotten by netplay_pages_reset.
void netplay_blocked_push_reset();
void netplay_mod_retry_reset();
void netplay_page_state_reset();

namespace netplay {

// A widget label from a peer's text and an id of ours: "<text>##<id>", with
// any "##" of the text broken up so that it can neither hide the rest of the
// text nor choose the widget's id.
std::string peer_label(const char *text, const char *id);
// A peer's text with its emoji as colour glyphs (within the peers' share of
// the glyph cache), into a buffer for drawing.
void peer_encode(const char *text, char *out, size_t capacity);
// The boot of the Kick button: one colour glyph, or "×" without one.
const char *kick_glyph();
// Moves the cursor down so that a line of text (or a control `item_height`
// high) sits in the middle of a table row `row_height` high.
void centre_in_row(float row_height, float item_height = 0);

} // namespace netplay

namespace netplay {

// "Your display": the host's netplay view sizes, when it offers more than one.
void draw_view_size_combo(launcher_context *ctx, const ThemePalette *palette);
// Signed in: status 2 with a name.
bool signed_in(const NetplayProvider *p);
// Sign-in is offered: the name and start operations exist and the provider
// says so.
bool sign_in_offered(const NetplayProvider *p);

} // namespace netplay
