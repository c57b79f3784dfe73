// Small drawing pieces of the netplay pages: the read-only field, country
// flags, peer texts and the kick glyph.
#include <ctype.h>

#include "launcher/emoji_glyphs.h"
#include "launcher/utf8_text.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace netplay {

// Builds the label one byte at a time. Null text or a null id counts as empty, so null text with
// id "kick" gives "##kick".
std::string peer_label(const char *text, const char *id) {
    std::string out;
    for (const char *p = text ? text : ""; *p; p++) {
        // Skips a '#' that follows one already kept, so a run shrinks to a single '#': "a##b" with
        // id "kick" becomes "a#b##kick".
        if (*p == '#' && !out.empty() && out.back() == '#') continue;
        out += *p;
    }
    return out + "##" + (id ? id : "");
}

void peer_encode(const char *text, char *out, size_t capacity) {
    emoji_text_encode_peer(text ? text : "", out, capacity);
}

// A 20 pixel item in a 40 pixel row moves down by 10. An item as tall as the row or taller stays
// where it is, since a negative offset would push it into the row above.
void centre_in_row(float row_height, float item_height) {
    float height = item_height > 0 ? item_height : ImGui::GetTextLineHeight();
    if (row_height > height)
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (row_height - height) * 0.5f);
}

const char *kick_glyph() {
    // Static because the returned pointer refers to it after the function ends. Each call writes
    // it again.
    static char glyph[16];
    // U+1F97E HIKING BOOT: a glyph when the colour font has one.
    const char boot[] = "\xF0\x9F\xA5\xBE";
    emoji_text_encode(boot, glyph, sizeof glyph);
    // Text that comes back unchanged means no colour glyph was made for it, so the plain sign is
    // used instead.
    return strcmp(glyph, boot) == 0 ? "×" : glyph;
}

} // namespace netplay

void draw_readonly_field(const char *label, const char *text, size_t capacity,
                         const ThemePalette *palette) {
    char buffer[512];
    // A capacity of 0, or one above 512, falls back to the whole local buffer; 64 stays 64 and
    // longer text is limited to that size.
    size_t size = capacity == 0 || capacity > sizeof buffer ? sizeof buffer : capacity;
    zel_copy_text(buffer, size, text);
    ImVec4 fill = netplay::colour(palette, THEME_DARK_FILL);
    // Darkens the fill to 65 percent. The same colour then serves the hovered and active states,
    // so the field does not react like an editable one.
    fill.x *= 0.65f;
    fill.y *= 0.65f;
    fill.z *= 0.65f;
    ImGui::PushStyleColor(ImGuiCol_Text, netplay::colour(palette, THEME_MUTED));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, fill);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, fill);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, fill);
    ui::InputText(label, buffer, size, ImGuiInputTextFlags_ReadOnly);
    // Must match the four pushes above, or the colours would leak into later widgets.
    ImGui::PopStyleColor(4);
}

void draw_country_flag(const ThemePalette *palette, const char *code) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Accepts exactly two ASCII letters. The tests run left to right and stop at the first
    // failure, so a code shorter than two letters is not read past its terminator. A rejected code
    // draws nothing and leaves the cursor alone.
    if (!code || !letter(code[0]) || !letter(code[1]) || code[2]) return;
    char first = (char)toupper((unsigned char)code[0]);
    char second = (char)toupper((unsigned char)code[1]);
    bool drawn = false;
    if (emoji_flag_in_sheet(first, second) || emoji_backend_available()) {
        // The pair of regional indicator symbols as one glyph.
        char pair[9];
        // Each symbol takes four UTF-8 bytes, so the second starts at offset 4 and the terminator
        // sits at 8. "FR" gives U+1F1EB (F is 5 after A) and U+1F1F7 (R is 17 after A).
        zel_utf8_put(0x1F1E6u + (uint32_t)(first - 'A'), pair);
        zel_utf8_put(0x1F1E6u + (uint32_t)(second - 'A'), pair + 4);
        pair[8] = 0;
        char encoded[16];
        netplay::peer_encode(pair, encoded, sizeof encoded);
        // Unchanged text means the encoder had no glyph for the pair; the bracketed letters are
        // then drawn below.
        if (strcmp(encoded, pair) != 0) {
            ImGui::TextUnformatted(encoded);
            char tip[3] = {first, second, 0};
            netplay::tooltip_text(tip);
            drawn = true;
        }
    }
    if (!drawn) ui::TextColored(netplay::colour(palette, THEME_MUTED), "[%c%c]", first, second);
    // Keeps the next item on this line, 6 pixels to the right, for both the glyph and the letters.
    ImGui::SameLine(0, 6);
}

void draw_peer_text(const char *text) {
    char encoded[1024];
    netplay::peer_encode(text, encoded, sizeof encoded);
    ImGui::TextUnformatted(encoded);
}

namespace netplay {

void draw_view_size_combo(launcher_context *ctx, const ThemePalette *palette) {
    (void)palette;
    const LauncherDescription *d = ctx ? ctx->desc : nullptr;
    if (!d || !d->netplay_view_sizes || d->netplay_view_size_count <= 1) return;
    int count = d->netplay_view_size_count;
    int &view = ctx->cfg.netplay_view;
    // The reference writes into the configuration, so an index outside the present list is
    // replaced by 0 there too, before it is used to index the names.
    if (view < 0 || view >= count) view = 0;
    ImGui::SetNextItemWidth(200);
    const char *current = d->netplay_view_sizes[view] ? d->netplay_view_sizes[view] : "";
    if (ui::BeginCombo(tr("Your display##netplay_view"), current)) {
        for (int i = 0; i < count; i++) {
            const char *name = d->netplay_view_sizes[i] ? d->netplay_view_sizes[i] : "";
            char label[160];
            // The index in the id keeps entries apart when two sizes have the same or an empty
            // name.
            snprintf(label, sizeof label, "%s##view%d", name, i);
            if (ui::Selectable(label, i == view)) view = i;
        }
        ui::EndCombo();
    }
    tooltip("Only changes your view. Other players can use a different size.");
}

// A status of 2 alone is not enough: with an empty or absent name this is false.
bool signed_in(const NetplayProvider *p) {
    return call(p, &NetplayProvider::sign_in_status, 0) == 2 &&
           *text(p, &NetplayProvider::signed_in_name);
}

bool sign_in_offered(const NetplayProvider *p) {
    // The slots are tested before the provider is asked, so a "yes" from one that cannot start a
    // sign-in or give a name does not count.
    return p && p->signed_in_name && p->sign_in_start &&
           call(p, &NetplayProvider::sign_in_offered, 0) != 0;
}

} // namespace netplay
