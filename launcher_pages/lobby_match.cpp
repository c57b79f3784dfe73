// The host's PLAY in a lobby room (automatic input delay and prediction, the
// start request) and the launch guard that hands a negotiated match to the
// host.
#include <string>

#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/mod_provider.h"
#include "launcher_pages/mod_status.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

// Turns the host's PLAY into a start request, and a negotiated launch into a running game.
// zel_start_lobby_match settles delay and prediction, sends them to the provider and asks for the
// start; if a launch is then pending, it runs the guard at once. zel_netplay_launch_guard drops
// the launch when the record is bad or no game is selected, but leaves it pending when the mods
// fail, so a later call tries again. The calls share mod_retry, which is cleared once the launch
// is gone or consumed.
enum { MEMBER_CAP = 64 };

// The last time the lobby's mods were tried for a pending launch and failed:
// the next try waits a second (the check is too heavy for every frame).
struct ModRetry {
    bool failed;
    double at;
};
ModRetry mod_retry;

const char *media_noun(const launcher_context *ctx) {
    return ctx->media_noun && *ctx->media_noun ? ctx->media_noun : "ROM";
}

void consume(const NetplayProvider *p) {
    mod_retry = ModRetry{};
    netplay::act(p, &NetplayProvider::launch_consumed);
}

} // namespace

void netplay_mod_retry_reset() {
    mod_retry = ModRetry{};
}

int netplay_auto_input_delay(int rtt_ms, bool rollback) {
    int r = rtt_ms < 0 ? 0 : rtt_ms;
    // Each step leaves out its upper bound: 49 ms gives 4, 50 ms gives 5, and 200 ms or more gives
    // 10.
    if (rollback) return r < 50 ? 4 : r < 80 ? 5 : r < 120 ? 7 : r < 160 ? 8 : r < 200 ? 9 : 10;
    // Rounds the round trip up to whole 33 ms units: 100 ms gives 132 / 33 = 4, so the delay is 7.
    // Zero gives 4, and the result stops at 20.
    int c = (r + 32) / 33;
    return c < 1 ? 4 : c + 3 < 20 ? c + 3 : 20;
}

int netplay_auto_prediction(int delay) {
    if (delay < 2) return 6;
    // Delay plus 4, held within 6 to 16: delay 7 gives 11, and 12 or more gives 16.
    int p = delay + 4 < 6 ? 6 : delay + 4;
    return p > 16 ? 16 : p;
}

void zel_start_lobby_match(launcher_context *ctx, const NetplayProvider *p) {
    if (!ctx || !p || !ctx->netplay_enabled) return;
    NetplayState &np = ctx->netplay;
    netplay::act(p, &NetplayProvider::set_rollback, (int)np.rollback);
    int rtt = 0;
    int count = netplay::bounded(netplay::call(p, &NetplayProvider::member_count, 0), MEMBER_CAP);
    for (int i = 0; i < count; i++) {
        LobbyMember member;
        // The slowest remote member decides. With nobody else in the room rtt stays 0, and the
        // automatic delay is 4.
        if (netplay::get(p, &NetplayProvider::get_member, i, &member) && !member.local &&
            member.latency_ms > rtt)
            rtt = member.latency_ms;
    }
    if (!(np.input_delay_manual && p->set_input_delay)) {
        np.input_delay = netplay_auto_input_delay(rtt, np.rollback);
        netplay::act(p, &NetplayProvider::set_input_delay, (int)np.input_delay);
    }
    // Works from the delay settled just above, so it has to come after it.
    if (np.rollback && !np.prediction_manual) {
        np.prediction = netplay_auto_prediction(np.input_delay);
        netplay::act(p, &NetplayProvider::set_prediction, (int)np.prediction);
    }
    int flag = p->start_flag_source ? !netplay::call(p, &NetplayProvider::start_flag_source, 0) : 1;
    netplay::act(p, &NetplayProvider::set_start_flag, flag);
    if (netplay::call(p, &NetplayProvider::start_match, 1, &ctx->cfg) != 0) {
        zel_copy(np.lobby_status,
                 "Could not start lobby (need at least two players, or server rejected start).");
        return;
    }
    np.lobby_status[0] = 0;
    if (netplay::call(p, &NetplayProvider::launch_pending, 0))
        zel_netplay_launch_guard(ctx);
    else
        zel_copy(np.lobby_status, "Starting match…");
}

void zel_netplay_launch_guard(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p || !netplay::call(p, &NetplayProvider::launch_pending, 0)) {
        mod_retry = ModRetry{};
        return;
    }
    NetplayLaunchRecord record;
    if (!netplay::get(p, &NetplayProvider::get_launch, &record) || !record.valid) return;
    NetplayState &np = ctx->netplay;
    if (!netplay_launch_record_check(&record)) {
        fprintf(stderr, "netplay: launch refused: bad launch record\n");
        zel_copy(np.lobby_status, "Cannot start: the match's launch record is not valid.");
        consume(p);
        return;
    }
    if (!zel_can_play(ctx)) {
        fprintf(stderr, "netplay: launch refused: no verified %s selected\n", media_noun(ctx));
        snprintf(np.lobby_status, sizeof np.lobby_status, "Cannot start: select your %s first.",
                 media_noun(ctx));
        consume(p);
        return;
    }
    const ModProvider *mods = ctx->mod_provider;
    if (mods && mods->apply_lobby_mods) {
        double now = netplay_clock();
        // Returns with the launch still pending, so later calls come back here until a second has
        // passed.
        if (mod_retry.failed && now - mod_retry.at < 1.0) return;
        bool applied = false;
        // An exception counts as a failed try, because applied stays false.
        try {
            applied = mods->apply_lobby_mods(mods->user, zel_game_path(ctx)) != 0;
        } catch (...) {
        }
        if (!applied) {
            bool explained = *zel_mod_last_error(ctx) != 0;
            zel_mods_report_error(ctx);
            std::string text = "Cannot start: ";
            text +=
                explained ? ctx->status : "this lobby's mods could not be applied on this machine.";
            zel_copy(np.lobby_status, text.c_str());
            mod_retry = ModRetry{true, now};
            return;
        }
    }
    static_assert(sizeof record <= sizeof ctx->cfg.netplay_session);
    // The record is a local copy, so consuming the launch cannot disturb it. The session is filled
    // in before the action asks for play.
    memcpy(ctx->cfg.netplay_session, &record, sizeof record);
    consume(p);
    ctx->action = ZEL_ACTION_PLAY;
}
