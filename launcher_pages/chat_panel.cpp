// The chat panel of the lobby list's server chat and of the lobby room.
#include "launcher/emoji_glyphs.h"
#include "launcher_pages/moderation_list.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

// Only the newest lines of a long chat are read and drawn, which bounds the work per frame.
enum { SHOWN_LINES = 500 };

// A missing or throwing callback counts as an empty chat. An exception let through would skip the
// EndChild and PopID of draw_chat_panel.
int call_count(const ChatPanelOps &ops, void *user) {
    if (!ops.count) return 0;
    try {
        return ops.count(user);
    } catch (...) {
        return 0;
    }
}

// The record is zeroed first and terminated even after a failure, so its text fields are not left
// with old stack contents. A throw leaves ok false, and the caller skips the line.
bool call_get(const ChatPanelOps &ops, void *user, int index, ChatMessage *line) {
    memset(line, 0, sizeof *line);
    bool ok = false;
    if (ops.get) {
        try {
            ok = ops.get(user, index, line) != 0;
        } catch (...) {
        }
    }
    netplay_record_terminate(line);
    return ok;
}

void draw_line(launcher_context *ctx, const ThemePalette *palette, const ChatMessage &line,
               int index) {
    char encoded[1024];
    if (line.notice) {
        netplay::peer_encode(line.text, encoded, sizeof encoded);
        ImGui::PushStyleColor(ImGuiCol_Text, netplay::colour(palette, THEME_MUTED));
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(encoded);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        return;
    }
    // The buffer is used for the sender and then again for the text. That works because ImGui
    // turns the string into glyphs during the call and keeps no pointer to it.
    netplay::peer_encode(line.sender[0] ? line.sender : "?", encoded, sizeof encoded);
    ImGui::TextColored(netplay::colour(palette, line.own ? THEME_GOOD : THEME_HIGHLIGHT), "%s",
                       encoded);
    if (!line.own) {
        char id[32];
        // The index in the id gives each line its own menu, also where one sender has several
        // lines.
        snprintf(id, sizeof id, "##chat_name%d", index);
        draw_player_context_menu(ctx, palette, id, line.sender, line.account_id, line.reference);
    }
    ImGui::SameLine(0, 6);
    netplay::peer_encode(line.text, encoded, sizeof encoded);
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(encoded);
    ImGui::PopTextWrapPos();
}

// Decodes the input, cuts spaces at both ends and sends the rest: "  hi  " goes out as "hi". Blank
// input is dropped without a message. The result starts as failure, so a throwing callback counts
// as one; the input is then kept for another try.
void send(launcher_context *ctx, const ChatPanelOps &ops, void *user, const char *failure,
          ChatPanelState *state) {
    char decoded[1024];
    emoji_text_decode(state->input, decoded, sizeof decoded);
    char *text = decoded;
    while (*text == ' ') text++;
    size_t n = strlen(text);
    while (n && text[n - 1] == ' ') text[--n] = 0;
    if (!*text || !ops.send) return;
    int result = 1;
    try {
        result = ops.send(user, text);
    } catch (...) {
    }
    if (result == 0)
        state->input[0] = 0;
    else
        zel_copy(ctx->netplay.lobby_status, failure);
}

} // namespace

void draw_chat_panel(launcher_context *ctx, const ThemePalette *palette, const ChatPanelOps &ops,
                     const char *id, const char *title, const char *empty_text, const char *hint,
                     const char *failure_text, ChatPanelState *state) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p || !state) return;
    void *user = p->user;
    ImGui::PushID(id);
    netplay::role_text(palette, THEME_ACCENT, title);
    float input_row = ImGui::GetFrameHeightWithSpacing();
    float log_height = ImGui::GetContentRegionAvail().y - input_row;
    // The log takes the height that the input row leaves, but at least 80, so it stays usable in a
    // low window.
    if (log_height < 80) log_height = 80;
    ImGui::BeginChild("##chat_log", ImVec2(0, log_height), true);
    int count = netplay::bounded(call_count(ops, user), 1 << 20);
    // With 620 lines the loop starts at 120 and shows the last 500.
    int first = count > SHOWN_LINES ? count - SHOWN_LINES : 0;
    bool any = false;
    int last_sequence = 0;
    for (int i = first; i < count; i++) {
        ChatMessage line;
        if (!call_get(ops, user, i, &line)) continue;
        // Noted before the hidden check, so a hidden sender's line also counts as content and the
        // empty text stays away.
        last_sequence = line.sequence;
        any = true;
        // Ignored and blocked senders are hidden, the player's own lines never.
        if (!line.notice && !line.own && moderation_is_hidden(line.account_id)) continue;
        draw_line(ctx, palette, line, i);
    }
    if (!any) netplay::role_text(palette, THEME_MUTED, empty_text);
    // Scrolls down only when the newest sequence has changed or the first lines arrive; otherwise
    // a reader who scrolled up keeps the position. It must run before EndChild to act on the log.
    if (any && (!state->seen_any || last_sequence != state->last_sequence))
        ImGui::SetScrollHereY(1.0f);
    state->seen_any = any;
    state->last_sequence = last_sequence;
    ImGui::EndChild();

    float send_width = 72;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - send_width -
                            ImGui::GetStyle().ItemSpacing.x);
    // The focus call applies to the next widget, so it has to stand directly before the input
    // field.
    if (state->focus_request) {
        ImGui::SetKeyboardFocusHere();
        state->focus_request = false;
    }
    bool enter = ImGui::InputTextWithHint(
        "##chat_edit", netplay::tr(hint), state->input, sizeof state->input,
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackEdit,
        emoji_input_callback);
    ui_probe_report("input", "##chat_edit", state->input);
    ImGui::SameLine();
    bool clicked = ui::Button(netplay::tr("Send"), ImVec2(send_width, 0));
    if (enter || clicked) {
        send(ctx, ops, user, failure_text, state);
        // Enter keeps the focus in the field for the next line.
        if (enter) state->focus_request = true;
    }
    ImGui::PopID();
}
