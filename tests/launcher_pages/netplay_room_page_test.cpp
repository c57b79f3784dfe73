// The lobby room over the recording provider: the room view, PLAY's
// reasons, seat moves by drag and drop, the swap offer, kicks and the room
// chat; and every provider slot left out in turn.
#include <gtest/gtest.h>

#include "launcher/page_support.h"
#include "launcher/ui_probe.h"
#include "launcher/zel_text.h"
#include "launcher_pages/lobby_room_state.h"
#include "tests/launcher_pages/netplay_rig.h"

namespace {

// A NetRig that starts inside the room scene with the local player Beto as host. Tests change
// `fake` after construction and then draw frames with settle() or frame(), because the pages read
// the provider again as they draw.
struct RoomPages : NetRig {
    explicit RoomPages(bool with_game = true) {
        fake_netplay_scene(&fake, "room");
        np().lobby_mode = 2;
        zel_copy(ctx()->cfg.player_name, "Beto");
        zel_set_screen(ctx(), ZEL_SCREEN_LOBBY_ROOM);
        if (with_game) give_game(); // else "Game ROM needed" covers the room
        show_pages();
    }
    // The room seen by the guest Ana in seat P2.
    void as_guest() {
        // Only the local flag moves from Beto to Ana, and the provider stops naming the local
        // player as host. Beto keeps his place as the room's host, so host rules can be tested
        // from the other side. The first two members must still be there when this is called.
        fake.ints["is_host"] = 0;
        fake.members[0].local = 0;
        fake.members[1].local = 1;
    }
    // The Kick button of a row code (its glyph depends on the emoji font).
    const ProbedItem *kick(int code) { return ending("##kick" + std::to_string(code)); }
    // Builds the view straight from the provider without drawing, so a test that looks only at the
    // view needs no settle() after changing `fake`.
    LobbyRoomView view() {
        LobbyRoomView v;
        build_room_view(ctx(), &fake.table, &v);
        return v;
    }
};

// Writes a view as players|spectators|unseated, with the first letter of each name and a dot for
// an open seat. Four seats with A in slot 0, and B and C both claiming slot 1, give "AB..||C": the
// first claimant keeps the seat. The unseated part has no dots, since it lists members and not
// seats.
std::string seated(const LobbyRoomView &v) {
    std::string out;
    for (int s = 0; s < v.seat_count; s++)
        out += v.seats[s].occupied ? v.seats[s].member.name[0] : '.';
    out += '|';
    for (int s = 0; s < v.spectator_count; s++)
        out += v.spectators[s].occupied ? v.spectators[s].member.name[0] : '.';
    out += '|';
    for (int i = 0; i < v.unseated_count; i++) out += v.unseated[i].name[0];
    return out;
}

} // namespace

TEST(RoomPage, TheRoomViewSeatsEveryMemberOnceAndListsTheRest) {
    struct Member {
        int slot;
        bool spectator = false;
    };
    struct Case {
        int seats, spectator_seats, spectator_base;
        std::vector<Member> members; // named A, B, C, ... in order
        const char *expected;        // players | spectators | unseated
    } cases[] = {
        {8, 0, 0, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}, "ABCDEFGH||"},
        {4, 0, 0, {{0}, {1}, {1}}, "AB..||C"},          // a repeated slot
        {4, 0, 0, {{0}, {9}, {-1}, {3}}, "A..D||BC"},   // slots no seat has
        {4, 2, 0, {{0}, {0, true}}, "A...||B"},         // spectator base 0: no spectator seats
        {3, 2, 8, {{0}, {8, true}, {10, true}}, "A..|B.|C"},
        {12, 9, 8, {{7}, {8, true}, {11, true}}, ".......A|B..C|"}, // at most 8 and 4
    };
    // A spectator's seat is its slot minus the spectator base. With base 8 and two seats, slot 8
    // is the first seat, while slot 10 gives index 2, past the end, so that member is listed as
    // unseated. In the last case 12 and 9 seats are cut to 8 and 4, and slot 11 still fits as
    // index 3.
    for (const Case &c : cases) {
        RoomPages net;
        net.fake.ints["room_seat_count"] = c.seats;
        net.fake.ints["spectator_seats"] = c.spectator_seats;
        net.fake.ints["spectator_base"] = c.spectator_base;
        net.fake.members.clear();
        char name[2] = "A";
        for (const Member &m : c.members) {
            // Each member gets the next letter as its name, so the order in the case's list
            // decides who is A, B or C in the expected text.
            LobbyMember member = fake_member(m.slot, name, "");
            member.spectator = m.spectator;
            net.fake.members.push_back(member);
            name[0]++;
        }
        EXPECT_EQ(seated(net.view()), c.expected) << c.expected;
    }
    // Three seats and two spectator seats are numbered P1-P3 and S1-S2.
    RoomPages net;
    // Beto, Ana and Luis fill all three seats. The 3 / 3 count leaves out Eva, who watches, and
    // Perdido, who has no seat.
    net.fake.ints["room_seat_count"] = 3;
    net.rig.settle();
    for (const char *part : {"| P1 | [AR] Beto | Host |", "| P2 | [ES] Ana 🎮 | Connected | 42 ms |",
                             "| P3 | Luis | Not ready | 120 ms |", "| S1 | Eva | Watching | 64 ms |",
                             "| S2 | Open seat | Waiting | — |", "Unseated", "| — | Perdido |",
                             "PLAYERS   3 / 3 seated"})
        EXPECT_TRUE(net.rig.has_text(part)) << part << "\n" << net.rig.text();
    EXPECT_FALSE(net.rig.has_text("P4"));
    // Linked consoles with console B empty.
    net.fake.ints["room_seat_count"] = 4;
    net.fake.ints["lobby_kind"] = 1;
    // Keeping the first two members leaves P1 and P2 taken and P3 and P4 open, which is what the
    // page reports as an empty console B.
    net.fake.members.resize(2);
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("Console B is empty — the match will start as a standard 2-player "
                                 "race."))
        << net.rig.text();
}

TEST(RoomPage, PlayNamesTheFirstReasonItWaitsFor) {
    RoomPages net;
    net.give_game();
    // A null reason means that nothing blocks PLAY; it becomes an empty string so that it can be
    // compared like the others.
    auto reason = [&] {
        const char *r = lobby_play_block_reason(net.view());
        return std::string(r ? r : "");
    };
    EXPECT_EQ(reason(), "Waiting for every player to be ready (their copy of the game, or this "
                        "lobby's mods)"); // Luis
    // Luis is now ready, so the earlier reason no longer applies and the missing files are what
    // holds the match back.
    net.fake.members[2].ready = 1;
    net.fake.members[2].uses_mods = 1;
    net.fake.members[2].missing_files = 1;
    EXPECT_EQ(reason(), "Waiting for every player to select the files this lobby's mods need");
    // missing_files is still set, so this step pins the order: missing mods are reported ahead of
    // missing files.
    net.fake.members[2].missing_mods = 1;
    EXPECT_EQ(reason(), "Waiting for every player to be ready (their copy of the game, or this "
                        "lobby's mods)");
    // Replacing the whole member drops the flags set above in one go, and with them the last
    // reason.
    net.fake.members[2] = fake_member(2, "Luis", "acct-luis");
    EXPECT_EQ(reason(), "");
    net.rig.settle();
    ASSERT_NE(net.ending("##lobby_play"), nullptr) << net.rig.text();
    EXPECT_TRUE(net.ending("##lobby_play")->enabled);
    // The button has to reach the provider as well as look enabled.
    net.rig.click_item(net.ending("##lobby_play"));
    EXPECT_TRUE(net.fake.called("start_match"));
}

TEST(RoomPage, PlayWaitsForASecondPlayerAndTheLocalGame) {
    RoomPages bare(false);
    // The game is missing here too, yet the reason named is the lack of a second player, so that
    // check comes first.
    bare.fake.members.resize(1);
    EXPECT_EQ(lobby_play_block_reason(bare.view()), std::string("Waiting for another player to join"));
    // With two players present and neither holding up the match, the missing local game is the
    // reason left.
    bare.fake.members = {fake_member(0, "Beto", ""), fake_member(1, "Ana", "")};
    const char *reason = lobby_play_block_reason(bare.view());
    EXPECT_STREQ(reason, "Select your copy of the game first");
    bare.rig.settle();
    EXPECT_TRUE(bare.rig.has_text("Game ROM needed")) << bare.rig.text();
}

TEST(RoomPage, DropsFollowTheHostAndGuestRules) {
    // The room: Beto hosts in P1, Ana in P2, Luis in P3, P4 empty, Eva
    // watches from S1, S2 empty. Row codes: seats 0..7, spectator seats -2, -3.
    struct Case {
        const char *what;
        bool guest;          // Ana is the local player, Beto still hosts
        const char *without; // a slot nulled ("" none)
        int may_spectate;
        int from, to;        // row codes
        const char *call;    // the expected last call "slot(arguments)" ("" none)
        const char *status;
    } cases[] = {
        {"host moves a guest to an open seat", false, "", 1, 1, 3, "move_member(1,3)", ""},
        {"host moves a guest onto a seat taken", false, "", 1, 1, 2, "move_member(1,2)", ""},
        {"host moves a guest into the spectators", false, "", 1, 1, -3, "move_member(1,9)", ""},
        {"host moves a spectator into play", false, "", 1, -2, 3, "move_member(8,3)", ""},
        {"host moves itself into the spectators", false, "", 1, 0, -3, "move_member(0,9)", ""},
        {"host may not spectate here", false, "", 0, 0, -3, "",
         "This room cannot run the match with the host in the spectator table."},
        {"host without move asks for an open seat", false, "move_member", 1, 0, 3,
         "request_seat(3)", ""},
        {"host without move asks a guest to swap", false, "move_member", 1, 0, 1, "ask_swap(1)",
         ""},
        {"guest asks for an open seat", true, "", 1, 1, 3, "request_seat(3)", ""},
        {"guest asks to swap with a player", true, "", 1, 1, 2, "ask_swap(2)", ""},
        {"guest without swap and a taken spectator seat", true, "ask_swap", 1, 1, -2, "",
         "S1 is taken."},
        {"guest without swap and a taken player seat", true, "ask_swap", 1, 1, 2, "", ""},
        {"guest without seat requests", true, "request_seat", 1, 1, 3, "",
         "Could not move to P4 (seat refused by the host)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RoomPages net;
        // The role, the spectating rule and the nulled slot are all set before settle(), so the
        // rows and handles that the drag uses were drawn under the case's rules.
        if (c.guest) net.as_guest();
        net.fake.ints["host_may_spectate"] = c.may_spectate;
        for (int slot = 0; slot < ZEL_NETPLAY_SLOT_COUNT; slot++)
            if (c.without == std::string(fake_netplay_slot_name(slot))) net.fake.null_slot(slot);
        net.rig.settle();
        // Drawing calls provider slots as well. Clearing the log here leaves only what the drag
        // and the frames after it cause.
        net.fake.calls.clear();
        // The handle to drag and the row to drop on are separate controls, both labelled with the
        // row code. The provider is given slots instead: code -3 is the second spectator seat,
        // slot 8 + 1 = 9, which is why a drop there expects move_member(1,9).
        std::string from = "##drag" + std::to_string(c.from);
        std::string to = "##seat_row" + std::to_string(c.to);
        ASSERT_NE(net.rig.find(from), nullptr) << net.rig.text();
        ASSERT_TRUE(net.drag(net.rig.find(from), net.rig.find(to)));
        // Stays empty if none of the three slots was called, which is what the refused drops
        // expect. If more than one was called, the later name in the list is the one compared.
        std::string made;
        for (const char *slot : {"move_member", "request_seat", "ask_swap"})
            if (net.fake.called(slot)) made = std::string(slot) + "(" + net.fake.last(slot) + ")";
        EXPECT_EQ(made, c.call);
        // A request that went through leaves no message, so the status is compared even where the
        // case expects it to be empty.
        EXPECT_STREQ(net.np().lobby_status, c.status);
    }
    // A failed move says so; guests have no handle on other rows.
    {
        RoomPages net;
        // A nonzero result from the provider counts as a failed move, and the message names the
        // member and the seat instead of row codes.
        net.fake.ints["move_member"] = 1;
        net.rig.settle();
        net.drag(net.rig.find("##drag2"), net.rig.find("##seat_row3"));
        EXPECT_STREQ(net.np().lobby_status, "Could not move Luis to P4.");
    }
    RoomPages guest;
    guest.as_guest();
    guest.rig.settle();
    EXPECT_NE(guest.rig.find("##drag1"), nullptr);
    // The host's row, another player, the spectator and the unseated member: a guest can pick up
    // none of them, only its own row 1 above.
    for (const char *other : {"##drag0", "##drag2", "##drag-2", "##drag-100"})
        EXPECT_EQ(guest.rig.find(other), nullptr) << other;
}

TEST(RoomPage, KeepMySeatDeclinesOffersForThirtySeconds) {
    RoomPages net;
    // The fake goes on reporting this offer after it is answered. That lets the test see whether
    // later offers are declined without opening the dialog again.
    net.fake.ints["pending_swap_offer"] = 1;
    net.fake.swap_name = "Eva";
    net.fake.swap_slot = 8;
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("Eva wants to swap seats with you.")) << net.rig.text();
    EXPECT_TRUE(net.rig.has_text(
        "They are watching from S1; you would move there and they would take your seat."));
    net.rig.click("Keep my seat");
    EXPECT_EQ(net.fake.last("answer_swap"), "0");
    // Forgets the answer made by the click, so the count below can only come from the page
    // declining by itself.
    net.fake.calls.clear();
    net.rig.settle();
    EXPECT_FALSE(net.rig.has_text("wants to swap")) << "the offer is answered unasked";
    EXPECT_GT(net.fake.count("answer_swap"), 0);
    // Whole seconds left, plus one: 30 s left read 31.
    EXPECT_TRUE(net.rig.has_text("Declining seat requests for another 31 s.")) << net.rig.text();
    // The pages read their time from NetRig::now, so no real waiting is needed and frames alone do
    // not advance it. Of the 30 seconds 10 are left, shown as 10 + 1 = 11.
    NetRig::now += 20;
    net.rig.frame();
    EXPECT_TRUE(net.rig.has_text("Declining seat requests for another 11 s."));
    // Now 30.5 seconds have passed since the click, just over the limit, so the next offer must
    // open the dialog again.
    NetRig::now += 10.5;
    net.fake.swap_name = "Ana";
    // Slot 1 is a player seat, so the text names P2 and leaves out the part about watching.
    net.fake.swap_slot = 1;
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("Ana wants to swap seats with you."));
    EXPECT_TRUE(net.rig.has_text("They are in P2; you would move there."));
    net.rig.click("Swap");
    EXPECT_EQ(net.fake.last("answer_swap"), "1");
}

TEST(RoomPage, KickOnlyForTheHostOnARemoteNonHost) {
    RoomPages net;
    net.rig.settle();
    // Looks the button up again at each use, since ending() returns a pointer into the items of
    // the last frame and a click or hover may draw new ones.
    auto kick = [&](int code) { return net.kick(code); };
    ASSERT_NE(kick(0), nullptr) << net.rig.text();
    EXPECT_FALSE(kick(0)->enabled); // the host itself
    EXPECT_TRUE(kick(1)->enabled);
    EXPECT_FALSE(kick(3)->enabled); // an open seat
    EXPECT_TRUE(kick(-100)->enabled) << "an unseated member can be kicked";
    net.rig.click_item(kick(-100));
    // Row code -100 is the first unseated member. The provider receives that member's own number,
    // 12, and not the row code.
    EXPECT_EQ(net.fake.last("kick"), "12");
    net.rig.hover(kick(0)->label);
    EXPECT_TRUE(net.rig.has_text("Cannot kick the host")) << net.rig.text();
}

TEST(RoomPage, AGuestKicksNobody) {
    RoomPages guest;
    guest.as_guest();
    guest.rig.settle();
    // The buttons are still drawn for a guest, on its own row 1 as well, so each lookup must
    // succeed before the disabled state is checked.
    for (int code : {0, 1, 2, -2, -100}) {
        const ProbedItem *button = guest.kick(code);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->enabled) << code;
    }
    guest.rig.hover(guest.kick(2)->label);
    EXPECT_TRUE(guest.rig.has_text("Only the host can kick"));
}

TEST(RoomPage, ChatHidesIgnoredAndBlockedSendersButNotOwnLines) {
    RoomPages net;
    moderation_set("acct-luis", "Luis", MODERATION_IGNORED);
    moderation_set("acct-ana", "Ana", MODERATION_BLOCKED);
    // The line carries the account blocked just above, so the own flag is the only thing that can
    // keep it visible.
    ChatMessage own = fake_chat("Beto", "acct-ana", "mi línea", 3);
    own.own = 1;
    net.fake.room_chat.push_back(own);
    net.rig.settle();
    EXPECT_FALSE(net.rig.has_text("Listos cuando quieras")) << net.rig.text();
    EXPECT_FALSE(net.rig.has_text("busco mi ROM"));
    EXPECT_TRUE(net.rig.has_text("Beto mi línea"));

    // Spaces at both ends are trimmed before sending, and the field is emptied once the line has
    // gone out.
    net.rig.type("##chat_edit", "   hola a todos  ");
    EXPECT_EQ(net.fake.last("room_chat_send"), "\"hola a todos\"");
    EXPECT_EQ(net.rig.find("##chat_edit")->value, "");
    // The count is kept because last() alone could not tell a second send from the first one.
    int sent = net.fake.count("room_chat_send");
    net.rig.type("##chat_edit", "    ");
    EXPECT_EQ(net.fake.count("room_chat_send"), sent) << "a blank line is not sent";
    // A nonzero result means that the provider refused the line, which the player learns from the
    // lobby status.
    net.fake.ints["room_chat_send"] = 1;
    net.rig.type("##chat_edit", "x");
    EXPECT_STREQ(net.np().lobby_status, "Chat is not available in this room.");
}

TEST(RoomPage, LobbySettingsShowTheRoomAndClampTheMatchSettings) {
    RoomPages net;
    net.np().lan_room = 1;
    // The page splits this at the colon and shows the address and the port as two separate fields.
    zel_copy(net.np().lan_room_address, "192.168.1.20:7790");
    net.fake.ints["get_input_delay"] = 30; // clamped to 2..20
    net.fake.ints["get_prediction"] = 1;   // clamped to 2..16
    net.rig.settle();
    net.rig.click_item(net.ending("##lobby_settings"));
    net.rig.settle();
    // The provider's 30 is lowered to 20 and its 1 is raised to 2, so the page's own state never
    // holds the values out of range.
    EXPECT_EQ(net.np().input_delay, 20);
    EXPECT_EQ(net.np().prediction, 2);
    for (const char *part : {"ROOM", "LAN IP Address", "{ 192.168.1.20 }", "{ 7790 }",
                             "Public IP Address", "{ Unavailable }", "MATCH SETTINGS"})
        EXPECT_TRUE(net.rig.has_text(part)) << part << "\n" << net.rig.text();
    EXPECT_EQ(net.fake.count("get_public_ip"), 1);
    // The delay field follows its checkbox; a value is clamped and sent.
    EXPECT_FALSE(net.rig.find("##lobby_input_delay")->enabled);
    // Until this box is ticked the delay field is disabled, and typing into it would test nothing.
    net.rig.click("##manual_input_delay");
    EXPECT_EQ(net.np().input_delay_manual, 1);
    ASSERT_TRUE(net.rig.find("##lobby_input_delay")->enabled);
    // The field holds "20", so three backspaces are more than enough to empty it. The typed 99 is
    // clamped to 20 before it is stored and sent.
    net.rig.type("##lobby_input_delay", std::string(3, '\b') + "99");
    EXPECT_EQ(net.np().input_delay, 20);
    EXPECT_EQ(net.fake.last("set_input_delay"), "20");
    // One more frame with the settings still open: a page that asked for the public address while
    // drawing would raise the count to 2.
    net.rig.frame();
    EXPECT_EQ(net.fake.count("get_public_ip"), 1) << "the public address is asked once";
}

TEST(RoomPage, AGuestSeesTheHostsSettingsDisabled) {
    RoomPages guest;
    guest.as_guest();
    // Outside a LAN room the settings show the lobby server's address in place of a LAN address
    // and port.
    guest.np().lan_room = 0;
    guest.rig.settle();
    guest.rig.click_item(guest.ending("##lobby_settings"));
    guest.rig.settle();
    EXPECT_TRUE(guest.rig.has_text("MATCH SETTINGS  (set by the host)")) << guest.rig.text();
    EXPECT_TRUE(guest.rig.has_text("{ wss://lobby.example/nubrix }"));
    EXPECT_FALSE(guest.rig.find("##manual_input_delay")->enabled);
}

TEST(RoomPage, ADropOfAnotherShapeIsIgnored) {
    // Rows accept a payload of exactly one int, which is 4 bytes. The name is right in all three
    // runs, so the size alone decides whether the drop counts.
    for (int size : {2, 8, 4}) {
        // The constructor has already shown the pages; they are shown again below with the extra
        // control added after the footer.
        RoomPages net;
        // A drag source of the test's own with the rows' payload name.
        net.show_pages(900, [size] {
            ImGui::Button("##foreign_source", ImVec2(60, 30));
            // Reports the button to the probe, so that find() can locate it by label for the drag.
            ui_probe_report("button", "##foreign_source");
            if (ImGui::BeginDragDropSource()) {
                // Both ints hold row code 1, a guest the host may move to P4. A page that read the
                // first int without checking the size would therefore make a valid move for 8
                // bytes and fail the test.
                int data[2] = {1, 1};
                ImGui::SetDragDropPayload("NETPLAY_MEMBER_SLOT", data, (size_t)size);
                ImGui::EndDragDropSource();
            }
        });
        net.rig.settle();
        net.drag(net.rig.find("##foreign_source"), net.rig.find("##seat_row3"));
        // The move must happen for 4 bytes and must not for 2 or 8, so the test also fails if
        // every foreign drop is refused.
        EXPECT_EQ(net.fake.called("move_member"), size == 4) << size;
    }
}
