// The netplay mode choice (LAN / Direct IP or online) and the online sign-in
// page.
#include "launcher/launcher_settings.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

// The sign-in states the two pages tell apart. A provider without a status slot reads as 0, which
// matches none of these and is drawn as plainly not signed in.
enum { SIGN_IN_WAITING = 1, SIGNED_IN = 2, SIGN_IN_ERROR = 3 };
// Both are seconds on netplay_clock. The first is how long the online card stays disabled while a
// saved sign-in is checked; the second is how long the sign-in page waits before it shows its
// retry button.
const double kCardWait = 5.0, kRetryOffer = 10.0;

// When the current wait for a saved sign-in began (mode page) and when the
// sign-in page's last start was (its retry offer); negative: not waiting.
struct SignInTimers {
    // Kept apart from the other wait because each page starts, clears and measures its own;
    // neither page touches the other's value.
    double mode_wait_since = -1;
    double page_wait_since = -1;
};
// Outlives the frames that draw the pages, so a wait is measured across calls.
// netplay_mode_timers_reset puts both waits back to "not waiting".
SignInTimers timers;

// Enters the lobby list in online mode (2). The mode and status text are set before the screen
// changes, so the list never starts with the values of an earlier LAN visit.
void go_online(launcher_context *ctx) {
    NetplayState &np = ctx->netplay;
    np.lobby_mode = 2;
    np.lobby_list_requested = 0;
    zel_copy(np.lobby_status, "Connecting to lobby server…");
    zel_set_screen(ctx, ZEL_SCREEN_NETPLAY_LOBBIES);
}

// The LAN counterpart, mode 1. It empties the status because no lobby server is being contacted,
// and a "Connecting" text left by go_online would otherwise stay.
void go_lan(launcher_context *ctx) {
    NetplayState &np = ctx->netplay;
    np.lobby_mode = 1;
    np.lobby_list_requested = 0;
    np.lobby_status[0] = 0;
    zel_set_screen(ctx, ZEL_SCREEN_NETPLAY_LOBBIES);
}

// A card of the mode page: a filled rounded rectangle that highlights while
// hovered, its title and description. True when clicked.
bool card(const char *id, const char *title, const char *description, ImVec2 size, bool enabled,
          const ThemePalette *palette) {
    // The corner is saved first because the button moves the cursor, and the rectangle, the text
    // and the final placeholder are all positioned from it.
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::BeginDisabled(!enabled);
    bool clicked = ImGui::InvisibleButton(id, size);
    bool hovered = ImGui::IsItemHovered();
    ImGui::EndDisabled();
    char label[160];
    // Title and id make the probe's label, such as "Online Netplay##card_online". The title is
    // left untranslated here, so the label is the same in every language.
    snprintf(label, sizeof label, "%s%s", title, id);
    ui_probe_report_rect("button", label, at, ImVec2(at.x + size.x, at.y + size.y), enabled);
    ImDrawList *list = ImGui::GetWindowDrawList();
    ImVec4 fill = netplay::colour(palette, hovered && enabled ? THEME_HIGHLIGHT_DARK : THEME_PANEL);
    if (!enabled) fill.w *= 0.5f;
    // Filled before the text is submitted: a draw list paints in order, so a later fill would
    // cover the title and description.
    list->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(fill), 10);
    ImGui::SetCursorScreenPos(ImVec2(at.x + 16, at.y + 14));
    ImGui::BeginGroup();
    ImGui::TextColored(netplay::colour(palette, THEME_ACCENT), "%s", netplay::tr(title));
    ImGui::PushStyleColor(ImGuiCol_Text,
                          netplay::colour(palette, enabled ? THEME_TEXT : THEME_MUTED));
    // The wrap position is relative to the window while the corner is in screen coordinates, hence
    // the subtraction. A card at x 500 in a window at x 100, 420 wide, wraps at 500 - 100 + 420 -
    // 16 = 804, which leaves the same 16 pixel margin as on the left.
    ImGui::PushTextWrapPos(at.x - ImGui::GetWindowPos().x + size.x - 16);
    ImGui::TextUnformatted(netplay::tr(description));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::EndGroup();
    // The card itself is the last item, for the next card on its line.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(size);
    return clicked && enabled;
}

} // namespace

// Assigning a fresh SignInTimers restores the -1 defaults. Zero would not do, since the pages take
// any value from 0 up as a wait already running.
void netplay_mode_timers_reset() {
    timers = SignInTimers{};
}

// Polls the provider before reading its status, so the cards and the line below them reflect this
// frame's answer. Draws nothing while netplay is off or has no provider.
void draw_netplay_mode_page(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    netplay::draw_view_size_combo(ctx, palette);
    netplay::act(p, &NetplayProvider::poll);
    float width = ImGui::GetContentRegionAvail().x;
    netplay::role_text(palette, THEME_ACCENT, "NETPLAY");
    netplay::wrapped(palette, THEME_TEXT,
                     "How do you want to play? You can change this any time by coming back here.",
                     width < 760 ? width : 760);
    ImGui::Spacing();

    bool offered = netplay::sign_in_offered(p);
    int status = netplay::call(p, &NetplayProvider::sign_in_status, 0);
    double now = netplay_clock();
    if (status == SIGN_IN_WAITING) {
        // Only the first frame of a wait records the time; setting it each frame would keep the
        // elapsed time at zero and the online card disabled for as long as the status is waiting.
        if (timers.mode_wait_since < 0) timers.mode_wait_since = now;
    } else {
        // Any other status ends the wait, so a later one gets its full five seconds again.
        timers.mode_wait_since = -1;
    }
    // With a wait begun at 100.0 this holds until just before 105.0. After that the card is
    // enabled even though the status is still waiting, so a slow check cannot block online play.
    bool checking = status == SIGN_IN_WAITING && now - timers.mode_wait_since < kCardWait;

    // The 30 is the gap passed to SameLine below, so two cards and the gap fill a narrow page: a
    // width of 800 gives 385 each. Above 900 the cards stop growing with the page.
    float card_width = width > 900 ? 420 : (width - 30) / 2;
    ImVec2 size(card_width, 150);
    if (card("##card_lan", "LAN / Direct IP",
             "Play with someone on your network, or connect straight to an address they give "
             "you. No account, no lobby server.",
             size, true, palette))
        go_lan(ctx);
    ImGui::SameLine(0, 30);
    const char *online_text =
        checking  ? "Checking your saved sign-in…"
        : offered ? "Find players on the lobby server. Sign in with Discord so your name is yours "
                    "across sessions."
                  : "Find players on the lobby server. This server does not offer sign-in, so you "
                    "will play as a guest.";
    if (card("##card_online", "Online Netplay", online_text, size, !checking, palette)) {
        // The sign-in page is visited only when it can help. A player already signed in, or a
        // server without sign-in, goes straight to the lobby list.
        if (offered && status != SIGNED_IN)
            zel_set_screen(ctx, ZEL_SCREEN_SIGN_IN);
        else
            go_online(ctx);
    }
    ImGui::Spacing();
    if (status == SIGNED_IN) {
        netplay::role_text(palette, THEME_MUTED, "Signed in as");
        ImGui::SameLine();
        char name[256];
        // The name is encoded into a local buffer at once, and drawn through "%s" so that a
        // percent sign in it is not read as a format.
        netplay::peer_encode(netplay::text(p, &NetplayProvider::signed_in_name), name, sizeof name);
        ImGui::TextColored(netplay::colour(palette, THEME_GOOD), "%s", name);
    } else if (status == SIGN_IN_WAITING) {
        netplay::role_text(palette, THEME_MUTED,
                           checking ? "Checking your saved sign-in…"
                                    : "Still checking your saved sign-in — you can continue as a "
                                      "guest.");
    } else if (offered && status == SIGN_IN_ERROR) {
        const char *error = netplay::text(p, &NetplayProvider::sign_in_error);
        char line[512];
        // The dash appears only with a reason: an empty error gives just "Not signed in".
        snprintf(line, sizeof line, "Not signed in%s%s", *error ? " — " : "", error);
        ImGui::PushStyleColor(ImGuiCol_Text, netplay::colour(palette, THEME_WARNING));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 760);
        ImGui::TextUnformatted(line);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
}

// Follows the provider's status frame by frame: offers the start button, waits for the browser,
// and moves to the lobby list once signed in. Buttons act after the status was read, so their
// effect shows on a later frame.
void draw_sign_in_page(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    netplay::act(p, &NetplayProvider::poll);
    int status = netplay::call(p, &NetplayProvider::sign_in_status, 0);
    // Checked before anything is drawn, as the screen is being left. Clearing the wait keeps its
    // old start time from bringing up the retry offer at once on a later visit.
    if (status == SIGNED_IN) {
        timers.page_wait_since = -1;
        go_online(ctx);
        return;
    }
    double now = netplay_clock();
    if (status == SIGN_IN_WAITING) {
        if (timers.page_wait_since < 0) timers.page_wait_since = now;
    } else {
        timers.page_wait_since = -1;
    }
    netplay::role_text(palette, THEME_ACCENT, "SIGN IN");
    netplay::wrapped(palette, THEME_TEXT,
                     "Signing in with Discord gives you a name that is yours across sessions and "
                     "devices, on this server and any other that uses it.",
                     640);
    netplay::wrapped(palette, THEME_MUTED,
                     "Online play on this server needs an account. LAN and Direct IP do not — go "
                     "back and pick those to play without signing in.",
                     640);
    ImGui::Spacing();
    if (status == SIGN_IN_WAITING) {
        netplay::role_text(palette, THEME_ACCENT, "Waiting for Discord…");
        netplay::wrapped(palette, THEME_TEXT,
                         "Finish signing in on the page that opened in your browser. This screen "
                         "will move on by itself.",
                         640);
        // Strictly more than ten seconds: a wait begun at 50.0 shows the button only after 60.0.
        if (now - timers.page_wait_since > kRetryOffer) {
            netplay::wrapped(palette, THEME_TEXT,
                             "Still waiting. If the browser never opened, or you closed the page, "
                             "start again:",
                             640);
            if (ui::Button(netplay::tr("Retry Discord Sign In"), ImVec2(240, 36))) {
                netplay::call(p, &NetplayProvider::sign_in_start, 0);
                // Restarts the count, so the button disappears and returns only if this attempt
                // also takes over ten seconds.
                timers.page_wait_since = now;
            }
        }
    } else {
        if (ui::Button(netplay::tr("Sign in with Discord"), ImVec2(240, 40)))
            netplay::call(p, &NetplayProvider::sign_in_start, 0);
        if (status == SIGN_IN_ERROR) {
            const char *error = netplay::text(p, &NetplayProvider::sign_in_error);
            // An empty error draws nothing, so no blank line appears between the buttons.
            if (*error) {
                ImGui::PushStyleColor(ImGuiCol_Text, netplay::colour(palette, THEME_WARNING));
                ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 640);
                ImGui::TextUnformatted(error);
                ImGui::PopTextWrapPos();
                ImGui::PopStyleColor();
            }
        }
    }
    ImGui::Spacing();
    if (ui::Button(netplay::tr("Back"), ImVec2(120, 34)))
        zel_set_screen(ctx, ZEL_SCREEN_NETPLAY_MODE);
}
