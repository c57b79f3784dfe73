// The lobby error codes the provider reports and the text each shows.
#include "launcher/launcher_settings.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

// Turns the provider's pending lobby error into text for the player and then clears it. A rejected
// player or lobby name reopens its dialog with the error inside; other codes end as a line in the
// lobby status. These are looked up in an ordered table, with the launcher core's start errors
// consulted at a marked place in the middle, and then fall back to the cooldown text or the raw
// code. The list page calls this on each drawn frame, so clearing is what makes an error show
// once.
struct LobbyError {
    const char *code;
    const char *message;
};

// The codes that go to the lobby status as they stand (after the two name
// codes and before the matchmaking cooldown), in the order they are tested.
const LobbyError kStatusErrors[] = {
    {"password_invalid",
     "That password can't be used. Use a shorter one without control characters."},
    {"need_players", "Need two players before starting."},
    {"missing_endpoints", "Peer connection info missing — have guests rejoin, then retry Play."},
    {nullptr, nullptr}, // the start errors of the launcher core come here
    {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats."},
    {"not_host", "Only the host can start the match."},
    {"not_all_ready",
     "Lobby server is outdated (ready gate). Retry Play, or redeploy nubrix-net-server main."},
    {"connect_timeout_ice",
     "Online connection timed out. Allow the game through your firewall, then rejoin and retry."},
    {"connect_timeout_lan", "LAN connection timed out. Check the address, firewall, and that both "
                            "players are still in the lobby."},
    {"peer_disconnected", "The other player stopped responding. Rejoin to retry."},
    {"transport_unavailable",
     "Online transport could not start. This build must include ICE/NAT traversal."},
    {"netplay_start_failed", "Netplay could not start. Check the log and retry."},
    {"disc_mismatch",
     "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump."},
    {"version_mismatch", "Game version does not match the lobby."},
    {"game_mismatch", "This lobby is for a different game."},
    {"peer_needs_mods", "Cannot start yet: a player is missing mods this lobby uses. Open Mods to "
                        "see who, or turn the mod off."},
    {"peer_not_ready", "Cannot start yet: a player has not selected their copy of the game."},
    {"local_not_ready", "Cannot start yet: select your copy of the game first."},
    {"peer_needs_files", "Cannot start yet: a player has not selected the files this lobby's mods "
                         "need (a ROM of another game)."},
    {"need_mods", "This lobby needs mods you do not have. Open Mods to see which, install them, "
                  "then join again."},
    {"mod_offer_too_large",
     "Too many mods installed to announce to the lobby. Remove some and try again."},
};

// These two texts belong to dialog fields rather than the lobby status, which is why they stand
// outside the table.
const char kNameRejected[] = "That name can't be used. Please pick another one.";
const char kLobbyNameRejected[] = "That lobby name can't be used. Please rename the lobby.";

void status(launcher_context *ctx, const char *text) {
    zel_copy(ctx->netplay.lobby_status, text);
}

// Writes the code's text where it belongs.
void show(launcher_context *ctx, const NetplayProvider *p, const char *code) {
    NetplayState &np = ctx->netplay;
    if (strcmp(code, "name_rejected") == 0) {
        // Emptied first, so the refused name isn't sent again on the next connect and the dialog
        // doesn't offer it from the settings.
        ctx->cfg.player_name[0] = 0;
        zel_open_player_name_dialog(ctx);
        // Must follow the open call, which empties name_error.
        zel_copy(np.name_error, kNameRejected);
        return;
    }
    if (strcmp(code, "lobby_name_rejected") == 0) {
        // The message goes into the host dialog, which is opened again so the name can be changed
        // there.
        zel_copy(np.lobby_name_error, kLobbyNameRejected);
        np.host_lobby_open = 1;
        return;
    }
    for (const LobbyError &error : kStatusErrors) {
        // The row with the null code is a place in the order, not the end of the table. It also
        // has to be caught before strcmp, which can't take a null. Codes above it win over the
        // core's texts, and the core's texts win over the rows below.
        if (!error.code) {
            // The core's wording is asked for with the forced-relay setting, so that is read just
            // before.
            bool relay = netplay::call(p, &NetplayProvider::relay_forced, 0) != 0;
            if (const char *start = zel_netplay_start_error_text(code, relay)) {
                status(ctx, start);
                return;
            }
        } else if (strcmp(code, error.code) == 0) {
            status(ctx, error.message);
            return;
        }
    }
    // As large as the status itself, so a long reason is cut here by snprintf and still fits.
    char text[sizeof np.lobby_status];
    if (strcmp(code, "cooldown") == 0) {
        // With no reason from the provider the line reads "Matchmaking: Cooldown For Declining".
        const char *reason = netplay::text(p, &NetplayProvider::automatch_error);
        snprintf(text, sizeof text, "Matchmaking: %s", *reason ? reason : "Cooldown For Declining");
    } else {
        // A code without a text is shown as it is: "abc" gives "Lobby error: abc", so it stays
        // visible instead of vanishing.
        snprintf(text, sizeof text, "Lobby error: %s", code);
    }
    status(ctx, text);
}

} // namespace

void lobby_error_text(launcher_context *ctx, const NetplayProvider *provider) {
    // With netplay switched off the code isn't cleared and stays with the provider.
    if (!ctx || !provider || !ctx->netplay_enabled) return;
    const char *code = netplay::text(provider, &NetplayProvider::last_lobby_error);
    if (!*code) return;
    // The provider's text may change with the next call: keep a copy.
    char kept[96];
    zel_copy(kept, code);
    show(ctx, provider, kept);
    // Without this the same error would return on the next frame, overwrite the status and reopen
    // a dialog the player had closed.
    netplay::act(provider, &NetplayProvider::clear_lobby_error);
}
