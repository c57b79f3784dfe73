// The page rig with the recording netplay provider in its description, a
// clock the test moves, and the pages' process-wide state forgotten.
#pragma once

#include <fstream>
#include <string>

#include "launcher/game_file.h"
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
    // A game file the launcher accepts, so that the player can play.
    void give_game() {
        std::string path = rig.file("game.nes");
        std::ofstream(path, std::ios::binary) << std::string(40976, '\x01');
        select_game_file(ctx(), path.c_str());
    }
};
inline double NetRig::now = 0;
