// The page rig with the recording netplay provider in its description, a
// clock the test moves, and the pages' process-wide state forgotten.
#pragma once

#include <fstream>
#include <functional>
#include <string>

#include "launcher/game_file.h"
#include "launcher/launcher_frame.h"
#include "launcher/launcher_settings.h"
#include "launcher/screen_hooks.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/moderation_list.h"
#include "launcher_pages/netplay_pages.h"
#include "tests/launcher_pages/fake_netplay_provider.h"
#include "tests/launcher_pages/page_rig.h"

struct NetRig {
    FakeNetplay fake;
    PageRig rig;
    static double now;

    NetRig() {
        rig.desc().netplay = 1;
        rig.desc().netplay_provider = &fake.table;
        now = 1000;
        netplay_set_clock([] { return now; });
        netplay_pages_reset();
        moderation_load(rig.folder().path().c_str());
    }
    ~NetRig() {
        netplay_set_clock(nullptr);
        netplay_pages_reset();
    }
    launcher_context *ctx() { return rig.ctx(); }
    NetplayState &np() { return rig.ctx()->netplay; }
    // The launcher frame's netplay part inside the rig's window: the page of
    // the current screen in a body of `body_height`, the footer and every
    // modal in the frame's order. (The frame's own window would end the
    // rig's text log.) The frame's room presence rule comes first: in a room
    // the screen is 7, out of one 7 becomes 3.
    // `extra` draws after the footer (a test's own controls).
    void show_pages(float body_height = 900, std::function<void()> extra = {}) {
        launcher_pages_register();
        rig.show([this, body_height, extra] {
            launcher_context *c = ctx();
            const NetplayProvider *p = c->netplay_provider;
            if (p && p->in_room) {
                bool in = p->in_room(p->user) != 0;
                if (in && c->screen != ZEL_SCREEN_LOBBY_ROOM)
                    zel_set_screen(c, ZEL_SCREEN_LOBBY_ROOM);
                else if (!in && c->screen == ZEL_SCREEN_LOBBY_ROOM)
                    zel_set_screen(c, ZEL_SCREEN_NETPLAY_LOBBIES);
            }
            const LauncherScreenHooks *h = launcher_screen_hooks();
            LauncherPageDraw page = c->screen == ZEL_SCREEN_NETPLAY_LOBBIES ? h->lobby_list
                                    : c->screen == ZEL_SCREEN_LOBBY_ROOM    ? h->lobby_room
                                    : c->screen == ZEL_SCREEN_NETPLAY_MODE  ? h->netplay_mode
                                    : c->screen == ZEL_SCREEN_SIGN_IN       ? h->sign_in
                                                                            : nullptr;
            ImGui::BeginChild("body", ImVec2(1280, body_height), false);
            if (page) page(c, rig.palette());
            ImGui::EndChild();
            ImGui::BeginChild("footer", ImVec2(1280, 92), false);
            launcher_draw_footer(c, rig.palette(), 92);
            ImGui::EndChild();
            if (extra) extra();
            for (LauncherPageDraw modal :
                 {h->player_name_dialog, h->network_settings_dialog, h->host_lobby_dialog,
                  h->join_lobby_dialog, h->join_direct_dialog, h->automatch_dialog,
                  h->moderation_dialog, h->report_dialog})
                if (modal) modal(c, rig.palette());
        });
    }
    // The control of the last frame whose label ends with `id` (its shown
    // text is translated, or a glyph of the emoji font).
    const ProbedItem *ending(const std::string &id) {
        for (const ProbedItem &item : rig.items())
            if (item.label.size() >= id.size() &&
                item.label.compare(item.label.size() - id.size(), id.size(), id) == 0)
                return &item;
        return nullptr;
    }
    // A drag of one control onto another, centre to centre.
    bool drag(const ProbedItem *from, const ProbedItem *to) {
        if (!from || !to) return false;
        rig.drag_points(ImVec2((from->min.x + from->max.x) * 0.5f, (from->min.y + from->max.y) * 0.5f),
                        ImVec2((to->min.x + to->max.x) * 0.5f, (to->min.y + to->max.y) * 0.5f));
        return true;
    }
    // A game file the launcher accepts, so that the player can play.
    void give_game() {
        std::string path = rig.file("game.nes");
        std::ofstream(path, std::ios::binary) << std::string(40976, '\x01');
        select_game_file(ctx(), path.c_str());
    }
};
inline double NetRig::now = 0;
