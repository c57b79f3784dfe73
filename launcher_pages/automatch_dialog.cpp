// The Automatch dialog (choosing a queue) and the Match found dialog that
// opens while a found match awaits an answer.
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

// QUEUE_CAP limits how many queue rows a provider can make the dialog draw. The two states are
// those in which the Match found dialog stays up: 2 shows the answer buttons, 3 the waiting line.
enum { QUEUE_CAP = 32, MATCH_AWAITS_ME = 2, MATCH_AWAITS_THEM = 3 };

void draw_queue_dialog(launcher_context *ctx, const NetplayProvider *p,
                       const ThemePalette *palette) {
    NetplayState &np = ctx->netplay;
    // Leaving here skips EndPopup, so modal_flag must return true only when the popup has been
    // begun.
    if (!netplay::modal_flag("Automatch", &np.automatch_open, 520)) return;
    netplay::wrapped(
        palette, THEME_TEXT,
        "Pick a queue. The server owns these settings for the whole match -- both "
        "players agreed to them by queueing here, so neither side can change them once "
        "a pair is found.",
        0);
    int count =
        netplay::bounded(netplay::call(p, &NetplayProvider::automatch_queue_count, 0), QUEUE_CAP);
    if (count == 0)
        netplay::role_text(palette, THEME_WARNING, "This server has no automatch queues.");
    for (int i = 0; i < count; i++) {
        AutomatchQueue queue;
        // A queue that cannot be read is skipped, and the others keep their index and with it
        // their button id.
        if (!netplay::get(p, &NetplayProvider::get_queue, i, &queue)) continue;
        char id[16];
        // The id comes from the index, so two queues with the same title still get separate
        // buttons.
        snprintf(id, sizeof id, "queue%d", i);
        char title[256];
        netplay::peer_encode(queue.title[0] ? queue.title : queue.id, title, sizeof title);
        if (ui::Button(netplay::peer_label(title, id).c_str(), ImVec2(280, 34))) {
            int result = netplay::call(p, &NetplayProvider::automatch_join, 1,
                                       (const AutomatchQueue *)&queue);
            // Any nonzero result counts as failure. The message goes to the lobby status because
            // this dialog closes on either outcome; a successful join clears an older message
            // there.
            if (result != 0) {
                const char *error = netplay::text(p, &NetplayProvider::automatch_error);
                zel_copy(np.lobby_status, *error ? error : "Could not join the automatch queue.");
            } else {
                np.lobby_status[0] = 0;
            }
            netplay::close_modal(&np.automatch_open);
        }
        if (queue.description[0]) {
            ImGui::PushTextWrapPos(0);
            draw_peer_text(queue.description);
            ImGui::PopTextWrapPos();
        }
        if (queue.release[0])
            ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "Release %s", queue.release);
    }
    // The flag is tested again because a queue button above may already have closed the dialog in
    // this same frame.
    if (np.automatch_open && ui::Button(netplay::tr("Cancel"), ImVec2(120, 0)))
        netplay::close_modal(&np.automatch_open);
    ui::EndPopup();
}

// Polls the provider's state on each frame and follows it: there is no other memory of the match
// than match_found_shown, which keeps the dialog's open state between frames.
void draw_match_found(launcher_context *ctx, const NetplayProvider *p,
                      const ThemePalette *palette) {
    NetplayState &np = ctx->netplay;
    int state = netplay::call(p, &NetplayProvider::automatch_state, 0);
    bool waiting = state == MATCH_AWAITS_ME || state == MATCH_AWAITS_THEM;
    if (!waiting) {
        // The dialog closes by itself once the match is answered or gone.
        if (np.match_found_shown && ImGui::IsPopupOpen("Match found")) {
            // ImGui closes a popup only from inside its own begin and end, so the dialog is begun
            // once more just to be closed.
            if (netplay::begin_modal("Match found", 520)) {
                ImGui::CloseCurrentPopup();
                ui::EndPopup();
            }
        }
        np.match_found_shown = 0;
        return;
    }
    // Set on each frame of waiting, so the flag cannot stay cleared while a match still awaits an
    // answer.
    np.match_found_shown = 1;
    if (!netplay::modal_flag("Match found", &np.match_found_shown, 520)) return;
    AutomatchMatch match;
    bool known = netplay::get(p, &NetplayProvider::get_match, &match);
    char opponent[256];
    // Without match details the name is empty, and the lines below fall back to a general wording.
    netplay::peer_encode(known && match.opponent[0] ? match.opponent : "", opponent,
                         sizeof opponent);
    if (known) {
        draw_country_flag(palette, match.country);
        ImGui::TextUnformatted(opponent[0] ? opponent : netplay::tr("Opponent"));
        if (match.handle[0])
            ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "@%s", match.handle);
        if (match.queue[0])
            ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "Queue: %s", match.queue);
        // A negative latency means unknown; 0 is a real value and is shown as ~0 ms.
        if (match.latency_ms >= 0)
            ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "Estimated latency: ~%d ms",
                               match.latency_ms);
        else
            netplay::role_text(palette, THEME_MUTED, "Estimated latency: unknown");
    } else {
        netplay::role_text(palette, THEME_TEXT, "An opponent is ready.");
    }
    ImGui::Spacing();
    if (state == MATCH_AWAITS_THEM) {
        char line[320];
        snprintf(line, sizeof line, "Waiting for %s to accept...",
                 opponent[0] ? opponent : "the other player");
        ImGui::TextColored(netplay::colour(palette, THEME_ACCENT), "%s", line);
        netplay::wrapped(palette, THEME_TEXT,
                         "If they decline you go back to the front of the queue, not the back.", 0);
    } else {
        int seconds = known ? match.seconds_left : 0;
        // The countdown comes from the provider with each read and is not counted here. It turns
        // to the warning colour from 5 seconds down, so 6 is still plain text.
        if (known)
            ImGui::TextColored(netplay::colour(palette, seconds <= 5 ? THEME_WARNING : THEME_TEXT),
                               "Auto-declines in %ds", seconds);
        // Neither button closes the dialog. The answer goes to the provider, and the state read on
        // a later frame decides whether the waiting line follows or the dialog closes.
        if (ui::Button(netplay::tr("Accept"), ImVec2(140, 34)))
            netplay::act(p, &NetplayProvider::answer_match, 1);
        ImGui::SameLine();
        if (ui::Button(netplay::tr("Decline"), ImVec2(140, 34)))
            netplay::act(p, &NetplayProvider::answer_match, 0);
        netplay::wrapped(palette, THEME_MUTED,
                         "Declining or letting this lapse puts you on a short queue cooldown.", 0);
    }
    ui::EndPopup();
}

} // namespace

// Called every frame: each of the two dialogs decides for itself whether it is open.
void draw_automatch_dialog(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    draw_queue_dialog(ctx, p, palette);
    draw_match_found(ctx, p, palette);
}
