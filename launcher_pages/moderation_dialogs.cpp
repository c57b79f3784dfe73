// The player context menu on names, the Ignored & Blocked dialog and the
// Report Message dialog.
#include "launcher_pages/moderation_list.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

struct ReportReason {
    const char *id;
    const char *label;
};
// The id is what gets sent with a report, while the label is only shown, after translation. Row 0
// is the choice a fresh report starts with.
const ReportReason kReasons[] = {
    {"harassment", "Harassment"},
    {"hate_speech", "Hate speech"},
    {"threats", "Threats"},
    {"sexual_content", "Sexual content"},
    {"spam", "Spam"},
    {"cheating_claim", "Cheating claim"},
    {"other", "Something else"},
};
enum { REASONS = sizeof kReasons / sizeof kReasons[0] };

// The message being reported.
struct ReportState {
    // Identifies the message to the provider. While it is empty, Send Report stays disabled.
    char reference[40];
    char name[64];
    int reason;
    char note[512];
    // Text of the last failed send, empty when there was none. It survives between frames so the
    // dialog can keep showing it.
    char error[128];
};
// One report exists at a time: the context menu fills it and draw_report_dialog edits and sends it
// on later frames.
ReportState report;

// Gives the menu title and the report a name to show when the peer has none, whether null or
// empty.
const char *or_player(const char *name) {
    return name && *name ? name : "Player";
}

} // namespace

void netplay_report_reset() {
    report = ReportState{};
}

// Call this directly after drawing the name, because the popup attaches itself to the last ImGui
// item. The id must differ between names visible together, or their menus would share one popup.
void draw_player_context_menu(launcher_context *ctx, const ThemePalette *palette, const char *id,
                              const char *name, const char *account_id, const char *reference) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p || ctx->netplay.lobby_mode != 2) return;
    ui_probe_report("name", id); // the name the menu belongs to, for the ui probe
    if (!ImGui::BeginPopupContextItem(id)) return;
    char encoded[256];
    netplay::peer_encode(or_player(name), encoded, sizeof encoded);
    ImGui::TextColored(netplay::colour(palette, THEME_MUTED), "%s", encoded);
    ImGui::Separator();
    // Ignoring and blocking are stored by account id, so without one the menu explains why they
    // are not offered. Reporting depends on the message reference instead and remains possible.
    bool known = account_id && *account_id;
    if (known) {
        // Read once, so both items below show the state from before any click in this frame.
        int kind = moderation_kind(account_id);
        ImGui::BeginDisabled(kind == MODERATION_BLOCKED);
        // Blocking includes ignoring, so a blocked player shows this item ticked but disabled. For
        // others a click toggles between none and ignored.
        if (ui::MenuItem(netplay::tr("Ignore Player"), nullptr, kind != MODERATION_NONE))
            moderation_set(account_id, name,
                           kind == MODERATION_IGNORED ? MODERATION_NONE : MODERATION_IGNORED);
        ImGui::EndDisabled();
        netplay::tooltip(kind == MODERATION_BLOCKED
                             ? "Already blocked, which includes this"
                             : "Hide their chat. They can still be in your lobby.");
        // Blocking replaces an ignored state instead of adding to it, so unblocking leads to none
        // and not back to ignored. The raw name is passed, since an empty one leaves a stored
        // label alone where "Player" would overwrite it.
        if (ui::MenuItem(netplay::tr("Block Player"), nullptr, kind == MODERATION_BLOCKED))
            moderation_set(account_id, name,
                           kind == MODERATION_BLOCKED ? MODERATION_NONE : MODERATION_BLOCKED);
        netplay::tooltip("Hide their chat, hide them from the lists, and ask the matchmaker not to "
                         "pair you.");
    } else {
        netplay::role_text(palette, THEME_MUTED, "Signed-out players cannot be ignored:");
        netplay::role_text(palette, THEME_MUTED, "there is no account to remember.");
    }
    if (reference && *reference && p->report_message) {
        if (ui::MenuItem(netplay::tr("Report Message..."))) {
            // Starts from a blank state so that the note, reason and error of an earlier report do
            // not carry over.
            report = ReportState{};
            zel_copy(report.reference, reference);
            zel_copy(report.name, or_player(name));
            // Only raises the flag; draw_report_dialog passes it to modal_flag when it next runs.
            ctx->netplay.report_open = 1;
        }
        netplay::tooltip("Send this line to the server's moderation queue. The server records what "
                         "IT relayed, not text from here.");
    }
    if (known && ui::MenuItem(netplay::tr("Moderation list..."))) ctx->netplay.moderation_open = 1;
    ui::EndPopup();
}

void draw_moderation_dialog(launcher_context *ctx, const ThemePalette *palette) {
    if (!netplay::provider(ctx)) return;
    if (!netplay::modal_flag("Ignored & Blocked", &ctx->netplay.moderation_open, 520)) return;
    int count = moderation_count();
    if (count > 0) {
        netplay::wrapped(palette, THEME_MUTED,
                         "Names are only labels -- the list follows the account, so renaming does "
                         "not escape it.",
                         0);
        if (ImGui::BeginTable("moderation_table", 3,
                              ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH)) {
            ImGui::TableSetupColumn(netplay::tr("Player"), ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn(netplay::tr("State"), ImGuiTableColumnFlags_WidthFixed, 90);
            ImGui::TableSetupColumn("##remove", ImGuiTableColumnFlags_WidthFixed, 90);
            ImGui::TableHeadersRow();
            for (int i = 0; i < count; i++) {
                // Local copies, so the id stays usable while moderation_set changes the table it
                // came from.
                char id[MODERATION_ID_CHARS], label[MODERATION_LABEL_CHARS];
                int kind = 0;
                if (!moderation_entry(i, id, sizeof id, label, sizeof label, &kind)) continue;
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                if (label[0])
                    draw_peer_text(label);
                else
                    netplay::role_text(palette, THEME_MUTED, "(unknown)");
                ImGui::TableNextColumn();
                if (kind == MODERATION_BLOCKED)
                    netplay::role_text(palette, THEME_WARNING, "Blocked");
                else
                    netplay::role_text(palette, THEME_MUTED, "Ignored");
                ImGui::TableNextColumn();
                char button[48];
                // All rows show the same word, so the index after ## gives each button its own
                // ImGui id.
                snprintf(button, sizeof button, "%s##remove%d", netplay::tr("Remove"), i);
                if (ui::Button(button, ImVec2(84, 0))) {
                    // The label is not used when an entry is removed. The table is also saved by
                    // this call.
                    moderation_set(id, "", MODERATION_NONE);
                    break; // the last entry took this one's place
                }
            }
            ImGui::EndTable();
        }
    } else {
        netplay::role_text(palette, THEME_MUTED, "Nobody is ignored or blocked.");
        netplay::role_text(palette, THEME_MUTED, "Right-click a player's name to add one.");
    }
    if (ui::Button(netplay::tr("Close"), ImVec2(120, 0)))
        netplay::close_modal(&ctx->netplay.moderation_open);
    ui::EndPopup();
}

void draw_report_dialog(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    if (!netplay::modal_flag("Report Message", &np.report_open, 520)) return;
    // The value indexes kReasons below, so anything outside 0 to REASONS - 1 falls back to the
    // first reason.
    if (report.reason < 0 || report.reason >= REASONS) report.reason = 0;
    netplay::role_text(palette, THEME_MUTED, "Reporting a message from");
    ImGui::SameLine();
    draw_peer_text(report.name);
    ImGui::SetNextItemWidth(260);
    if (ui::BeginCombo(netplay::tr("Reason"), netplay::tr(kReasons[report.reason].label))) {
        for (int i = 0; i < REASONS; i++)
            if (ui::Selectable(netplay::tr(kReasons[i].label), i == report.reason))
                report.reason = i;
        ui::EndCombo();
    }
    netplay::role_text(palette, THEME_MUTED, "Anything to add (optional)");
    ImGui::SetNextItemWidth(460);
    // Edits the note in place; the buffer holds up to 511 bytes and the terminator.
    ImGui::InputTextWithHint("##report_note", netplay::tr("What happened, in a sentence"),
                             report.note, sizeof report.note);
    ui_probe_report("input", "##report_note", report.note);
    netplay::wrapped(palette, THEME_MUTED,
                     "The server already has the message and records its own copy, along with a "
                     "little of the conversation around it. Nothing is sent from here except the "
                     "reason and your note.",
                     0);
    // Drawn above the button that sets it, so a failure appears on the next frame.
    if (report.error[0]) netplay::role_text(palette, THEME_WARNING, report.error);
    if (ui::Button(netplay::tr("Cancel"), ImVec2(120, 0))) netplay::close_modal(&np.report_open);
    ImGui::SameLine();
    // Checked again here and not only in the menu, because the dialog is drawn from its flag and
    // the reference may be empty by then.
    bool can_send = p->report_message && report.reference[0];
    ImGui::BeginDisabled(!can_send);
    if (ui::Button(netplay::tr("Send Report"), ImVec2(150, 0))) {
        const char *refs[1] = {report.reference};
        int result =
            netplay::call(p, &NetplayProvider::report_message, 1, (const char *const *)refs, 1,
                          kReasons[report.reason].id, (const char *)report.note);
        // A failure keeps the dialog open with reference, reason and note intact, so the user can
        // press Send Report again.
        if (result != 0) {
            zel_copy(report.error, "Could not send the report. Are you still connected?");
        } else {
            // The dialog is about to close, so success is reported in the lobby status. Clearing
            // the report also drops its reference, and the same message cannot be sent twice from
            // this state.
            zel_copy(np.lobby_status, "Report sent to the moderation queue.");
            report = ReportState{};
            netplay::close_modal(&np.report_open);
        }
    }
    ImGui::EndDisabled();
    ui::EndPopup();
}
