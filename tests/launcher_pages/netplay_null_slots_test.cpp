// Every NetplayProvider slot left out in turn: ten frames of the mode,
// sign-in, lobby list and room screens with every modal open and the
// footer's netplay actions, over a provider that lacks only that slot.
// Nothing may crash (the sanitizer build runs this too), and a missing
// feature reads as not offered.
#include <gtest/gtest.h>

#include "launcher/page_support.h"
#include "launcher/zel_text.h"
#include "launcher_pages/lobby_room_state.h"
#include "tests/launcher_pages/netplay_rig.h"

namespace {

// Both scenes in one provider, every dialog asked for.
void open_everything(NetRig &net) {
    // The lobby scene fills net.fake itself. The room scene goes into a second FakeNetplay, and
    // just its members, chat and ints are copied over, so the lobby scene's other fields stay in
    // place.
    fake_netplay_scene(&net.fake, "lobbies");
    FakeNetplay room;
    fake_netplay_scene(&room, "room");
    net.fake.members = room.members;
    net.fake.room_chat = room.room_chat;
    // A room value replaces a lobby value with the same key. The assignments below must follow
    // this loop, or the room scene could overwrite them.
    for (const auto &answer : room.ints) net.fake.ints[answer.first] = answer.second;
    net.fake.ints["in_room"] = 0;
    net.fake.ints["automatch_state"] = 2;
    net.fake.ints["pending_swap_offer"] = 1;
    net.fake.ints["launch_pending"] = 1;
    net.fake.ints["report_message"] = 1;
    net.fake.has_match = true;
    net.fake.swap_name = "Ana";
    NetplayState &np = net.np();
    np.lobby_mode = 2;
    np.selected_lobby = 1;
    np.player_name_open = np.network_settings_open = np.host_lobby_open = 1;
    np.join_lobby_open = np.join_direct_open = np.moderation_open = np.report_open = 1;
    np.automatch_open = 1;
    room_state().settings_open = 1;
}

void ten_frames(NetRig &net, int screen) {
    zel_set_screen(net.ctx(), screen);
    // The answer must agree with the screen: show_pages compares the two each frame and would turn
    // the room into the lobby list, or a list into the room. With the in_room slot nulled that
    // rule is skipped and the screen set above stands.
    net.fake.ints["in_room"] = screen == ZEL_SCREEN_LOBBY_ROOM;
    for (int i = 0; i < 10; i++) net.rig.frame();
}

} // namespace

TEST(NetplayNullSlots, EachSlotLeftOutInTurn) {
    // Slot -1 is the control turn with nothing nulled, so a failure there is not about a left-out
    // slot. "every slot" in its trace means that all are present.
    for (int slot = -1; slot < ZEL_NETPLAY_SLOT_COUNT; slot++) {
        SCOPED_TRACE(slot < 0 ? "every slot" : fake_netplay_slot_name(slot));
        // A rig per turn brings back the slot nulled in the previous turn and resets the pages'
        // process-wide state through the NetRig constructor.
        NetRig net;
        open_everything(net);
        // The slot goes before show_pages, so no page is drawn while it is still there.
        if (slot >= 0) net.fake.null_slot(slot);
        net.show_pages();
        for (int screen : {ZEL_SCREEN_NETPLAY_MODE, ZEL_SCREEN_SIGN_IN,
                           ZEL_SCREEN_NETPLAY_LOBBIES, ZEL_SCREEN_LOBBY_ROOM}) {
            ten_frames(net, screen);
            // The actions are called directly, on every screen and whether or not the footer would
            // offer them there. Nothing is asserted: the turn passes by reaching its end, and the
            // frame after the calls draws whatever state they left.
            zel_netplay_host_lobby(net.ctx());
            zel_netplay_network_settings(net.ctx());
            zel_netplay_automatch(net.ctx());
            netplay_join_selected_lobby(net.ctx());
            zel_start_lobby_match(net.ctx(), &net.fake.table);
            net.rig.frame();
        }
    }
}

TEST(NetplayNullSlots, AMissingFeatureReadsAsNotOffered) {
    struct Case {
        const char *slot;
        int screen;
        const char *shown;
    } cases[] = {
        {"room_chat_send", ZEL_SCREEN_LOBBY_ROOM, "This build does not have lobby chat."},
        {"kick", ZEL_SCREEN_LOBBY_ROOM, "Drag a row to move a player"},
        {"server_chat_get", ZEL_SCREEN_NETPLAY_LOBBIES, "LOBBIES"},
        {"online_player_count", ZEL_SCREEN_NETPLAY_LOBBIES, "SERVER CHAT"},
        {"sign_in_start", ZEL_SCREEN_NETPLAY_MODE,
         "This server does not offer sign-in, so you will play as a guest."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        NetRig net;
        fake_netplay_scene(&net.fake, c.screen == ZEL_SCREEN_LOBBY_ROOM ? "room" : "lobbies");
        net.np().lobby_mode = 2;
        zel_copy(net.ctx()->cfg.player_name, "Beto");
        net.give_game();
        for (int slot = 0; slot < ZEL_NETPLAY_SLOT_COUNT; slot++)
            if (std::string(fake_netplay_slot_name(slot)) == c.slot) net.fake.null_slot(slot);
        zel_set_screen(net.ctx(), c.screen);
        net.show_pages();
        net.rig.settle();
        EXPECT_TRUE(net.rig.has_text(c.shown)) << c.shown << "\n" << net.rig.text();
        // For the two lobby list cases the text in the table proves only that the screen still
        // draws. The real check is that the heading fed by the nulled slot is gone.
        if (std::string(c.slot) == "server_chat_get") {
            EXPECT_FALSE(net.rig.has_text("SERVER CHAT"));
        }
        if (std::string(c.slot) == "online_player_count") {
            EXPECT_FALSE(net.rig.has_text("PLAYERS ONLINE"));
        }
    }
    // Without kick every Kick cell says so.
    NetRig net;
    fake_netplay_scene(&net.fake, "room");
    net.give_game();
    net.fake.table.kick = nullptr;
    zel_set_screen(net.ctx(), ZEL_SCREEN_LOBBY_ROOM);
    net.show_pages();
    net.rig.settle();
    // Row code 1 is the guest in P2, whose Kick button is enabled for a host when the slot exists,
    // so only the missing slot can disable it here.
    const ProbedItem *kick = net.ending("##kick1");
    ASSERT_NE(kick, nullptr);
    EXPECT_FALSE(kick->enabled);
    net.rig.hover(kick->label);
    EXPECT_TRUE(net.rig.has_text("Kick unavailable")) << net.rig.text();
}
