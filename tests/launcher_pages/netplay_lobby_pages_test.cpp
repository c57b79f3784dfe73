// The netplay pages outside a room, drawn over the recording provider and
// driven by clicks: the mode and sign-in pages, the lobby list and every
// lobby dialog.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "launcher/launcher_settings.h"
#include "launcher/page_support.h"
#include "launcher/zel_text.h"
#include "tests/launcher_pages/netplay_rig.h"

namespace {

// Netplay pages in a fixed starting state: the "lobbies" scene, lobby mode 2 and a player named
// Beto. The tests set the fake's answers through its ints and texts, click, and then read the page
// state, the drawn text and the recorded calls.
struct LobbyPages : NetRig {
    explicit LobbyPages(int screen = ZEL_SCREEN_NETPLAY_LOBBIES, float height = 900) {
        fake_netplay_scene(&fake, "lobbies");
        np().lobby_mode = 2;
        zel_copy(ctx()->cfg.player_name, "Beto");
        zel_set_screen(ctx(), screen);
        show_pages(height);
        rig.settle();
    }
    // The control whose whole label is `label` (a dialog's "Join" beside the
    // list's "Join##join0").
    const ProbedItem *exact(const std::string &label) {
        for (const ProbedItem &item : rig.items())
            if (item.label == label) return &item;
        ADD_FAILURE() << "no control labelled exactly \"" << label << "\"\n" << rig.text();
        return nullptr;
    }
    bool click_exact(const std::string &label) { return rig.click_item(exact(label)); }
    // A missing control fails the test and then counts as disabled. EXPECT_NE does not leave the
    // function, so item can still be null at the return and has to be tested there.
    bool enabled(const std::string &label) {
        const ProbedItem *item = rig.find(label);
        EXPECT_NE(item, nullptr) << label << "\n" << rig.text();
        return item && item->enabled;
    }
};

// Looks at the whole buffer, not just up to the first null. A string emptied by clearing only its
// first byte would still hold the rest of a password, and would fail here.
bool all_zero(const char *buffer, size_t size) {
    for (size_t i = 0; i < size; i++)
        if (buffer[i]) return false;
    return true;
}

// A UDP port that was free a moment ago.
int free_udp_port() {
    // The address starts zeroed, so the port is 0 and bind lets the system choose a free one;
    // getsockname reads it back in network byte order. Closing the socket releases the port again,
    // so it is not reserved for the caller.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(fd, (sockaddr *)&a, sizeof a);
    socklen_t size = sizeof a;
    getsockname(fd, (sockaddr *)&a, &size);
    close(fd);
    return ntohs(a.sin_port);
}

} // namespace

TEST(LobbyPages, TheListShowsLobbiesPlayersAndChatAndNoChatAtHeight430) {
    {
        LobbyPages net;
        // The strings follow the drawn tables, with cells joined by bars, so they check the column
        // order as well as the values.
        for (const char *part :
             {"| [ES] Sala de Ana 🎮 | 1/2 | No | 38 ms |",
              "| [MX] Cuatro jugadores   [RAD-Azed] [locked] | 2/4 | 1/4 | ~95 ms |",
              "| Unnamed lobby | 1/2 | No | — |", "[AR] Beto (you) | Browsing", "Ana | Hosting",
              "Luis | In lobby", "SERVER CHAT", "Ana ¡Hola!"})
            EXPECT_TRUE(net.rig.has_text(part)) << part << "\n" << net.rig.text();
        EXPECT_EQ(net.fake.last("set_lobby_source"), "2");
        // The call has to stay at one however many frames settling took.
        EXPECT_EQ(net.fake.count("lobby_list_shown_a"), 1);
        EXPECT_TRUE(net.rig.cut_off_labels().empty()) << net.rig.cut_off_labels();
    }
    {
        // 430 replaces the default height of 900. The chat gives way at this height, while the
        // lobby list has to stay.
        LobbyPages net(ZEL_SCREEN_NETPLAY_LOBBIES, 430);
        EXPECT_FALSE(net.rig.has_text("SERVER CHAT")) << net.rig.text();
        EXPECT_TRUE(net.rig.has_text("Sala de Ana"));
    }
    {
        // A blocked player leaves the players-online panel.
        LobbyPages net;
        moderation_set("acct-luis", "Luis", MODERATION_BLOCKED);
        net.rig.frame();
        EXPECT_FALSE(net.rig.has_text("Luis")) << net.rig.text();
        EXPECT_TRUE(net.rig.has_text("Ana | Hosting"));
    }
}

TEST(LobbyPages, JoiningTheSelectedLobby) {
    LobbyPages net;
    // Nothing selected.
    netplay_join_selected_lobby(net.ctx());
    EXPECT_STREQ(net.np().lobby_status, "Select a lobby from the server list.");
    // A lobby that vanished from the list.
    net.np().selected_lobby = 7;
    netplay_join_selected_lobby(net.ctx());
    EXPECT_STREQ(net.np().lobby_status, "Selected lobby is no longer available.");

    // A click on Join: the provider refuses with -3, then with another code.
    net.rig.frame(); // the status line moved the rows
    // This number is what the fake's join_lobby returns. In these tests 0 is success, -2 a wrong
    // password and -3 no lobby at the address; the other codes tried, 5 and 9, lead to a general
    // message.
    net.fake.ints["join_lobby"] = -3;
    net.rig.click("Join##join0");
    EXPECT_EQ(net.np().selected_lobby, 0);
    EXPECT_TRUE(net.fake.last("join_lobby").rfind("\"lobby-1\",\"0.0.0.0:", 0) == 0)
        << net.fake.last("join_lobby");
    EXPECT_STREQ(net.np().lobby_status, "No LAN/Direct IP lobby at that address. If the host is "
                                        "online, join from the server list.");
    net.fake.ints["join_lobby"] = 5;
    net.rig.click("Join##join0");
    EXPECT_STREQ(net.np().lobby_status, "Could not join lobby.");
    net.fake.ints["join_lobby"] = 0;
    net.rig.click("Join##join0");
    // A lobby joined from the server list is not a LAN room. Its seats come from the lobby itself,
    // listed above as 1/2, so 2.
    EXPECT_EQ(net.np().lan_room, 0);
    EXPECT_EQ(net.np().room_seats, 2);

    // A double click on the locked lobby opens Join Lobby with an empty
    // password; a wrong one is -2, and the password is gone after each try.
    zel_copy(net.np().lobby_password, "left over");
    // Remembered to show after the double click that no join was tried: a locked lobby has to ask
    // for its password first.
    int joins = net.fake.count("join_lobby");
    const ProbedItem *row = net.rig.find("##lobby_row1");
    ASSERT_NE(row, nullptr);
    ImVec2 at((row->min.x + row->max.x) / 2, (row->min.y + row->max.y) / 2);
    ImGuiIO &io = ImGui::GetIO();
    io.MousePos = at;
    // ImGui notices a press or a release as a change between frames, so each click takes one frame
    // with the button down and one with it up. Two clicks on the same spot make the double click.
    for (int click = 0; click < 2; click++) {
        io.MouseDown[0] = true;
        net.rig.frame();
        io.MouseDown[0] = false;
        net.rig.frame();
    }
    net.rig.settle();
    EXPECT_EQ(net.fake.count("join_lobby"), joins);
    EXPECT_EQ(net.np().join_lobby_open, 1);
    EXPECT_TRUE(all_zero(net.np().lobby_password, sizeof net.np().lobby_password));
    ASSERT_NE(net.rig.find("##join_password"), nullptr) << net.rig.text();
    EXPECT_EQ(net.rig.find("##join_password")->value, "");

    net.fake.ints["join_lobby"] = -2;
    net.rig.type("##join_password", "secreto", false);
    net.click_exact("Join");
    // The order matters: the provider must receive the typed password, and only then may the page
    // wipe its buffer. The two checks together cover both halves.
    EXPECT_EQ(net.fake.passwords.back(), "secreto");
    EXPECT_TRUE(all_zero(net.np().lobby_password, sizeof net.np().lobby_password));
    EXPECT_TRUE(net.rig.has_text("Incorrect password.")) << net.rig.text();
    net.fake.ints["join_lobby"] = -3;
    net.click_exact("Join");
    // The same code -3 gave a longer text when joining from the list; the password dialog uses the
    // short form.
    EXPECT_STREQ(net.np().lobby_status, "No LAN/Direct IP lobby at that address.");
    net.fake.ints["join_lobby"] = 0;
    net.fake.lobbies[1].max_players = 0; // the seat rule decides
    // With 0 in the lobby record the seat count is taken from the provider's max_players, so
    // room_seats ends at 3 and not at the 4 this lobby was listed with.
    net.fake.ints["max_players"] = 3;
    net.rig.type("##join_password", "otra", false);
    net.click_exact("Join");
    EXPECT_EQ(net.fake.passwords.back(), "otra");
    EXPECT_EQ(net.np().join_lobby_open, 0);
    EXPECT_STREQ(net.np().lobby_status, "");
    EXPECT_EQ(net.np().room_seats, 3);
    EXPECT_TRUE(all_zero(net.np().lobby_password, sizeof net.np().lobby_password));
}

TEST(LobbyPages, JoinDirectButtonAndTheLanRoom) {
    LobbyPages net;
    // A port has to be plain digits from 1 to 65535: 0 and 65536 fall just outside, 77a has a
    // trailing letter and +80 a sign. The host must not be empty or hold a space, nor a colon, as
    // the port has its own field. A host name such as casa.local is accepted like an IP address.
    struct Case {
        const char *host, *port;
        bool enabled;
    } cases[] = {{"1.2.3.4", "7777", true},   {"1.2.3.4", "0", false},
                 {"1.2.3.4", "65536", false}, {"1.2.3.4", "77a", false},
                 {"1.2.3.4", "+80", false},   {"1.2.3.4", "", false},
                 {"", "7777", false},         {"1.2.3.4:80", "7777", false},
                 {"my host", "7777", false},  {"casa.local", "65535", true}};
    net.np().join_direct_open = 1;
    for (const Case &c : cases) {
        zel_copy(net.np().direct_address, c.host);
        zel_copy(net.np().direct_port, c.port);
        net.rig.frame();
        net.rig.frame();
        EXPECT_EQ(net.enabled("Join Direct"), c.enabled) << c.host << " " << c.port;
    }
    zel_copy(net.np().direct_address, "1.2.3.4");
    zel_copy(net.np().direct_port, "7777");
    net.rig.frame();
    struct Answer {
        int result;
        const char *status;
    } answers[] = {{-2, "Incorrect password."},
                   {-3, "No response from that IP:port. Check the host is in the LAN waiting room, "
                        "UDP is forwarded, and the firewall allows the game port."},
                   {9, "Could not join (lobby full, already started, or game/version mismatch)."}};
    // Each refusal leaves the dialog open, which is why the next pass can type and click again.
    // The password has to be typed anew because it is wiped after every try.
    for (const Answer &a : answers) {
        net.fake.ints["join_lobby"] = a.result;
        net.rig.type("##direct_password", "clave", false);
        net.rig.click("Join Direct");
        EXPECT_STREQ(net.np().lobby_status, a.status);
        EXPECT_EQ(net.fake.passwords.back(), "clave");
        EXPECT_TRUE(all_zero(net.np().direct_password, sizeof net.np().direct_password));
    }
    net.fake.ints["join_lobby"] = 0;
    net.rig.click("Join Direct");
    // A direct join has no row in the server list to name, so the lobby id is built from the typed
    // fields as lan:host:port. Only the start of the call is compared; the other arguments are
    // left open.
    EXPECT_TRUE(net.fake.last("join_lobby").rfind("\"lan:1.2.3.4:7777\",", 0) == 0)
        << net.fake.last("join_lobby");
    EXPECT_EQ(net.np().lan_room, 1);
    EXPECT_STREQ(net.np().lan_room_address, "1.2.3.4:7777");
    EXPECT_EQ(net.np().join_direct_open, 0);
}

TEST(LobbyPages, HostLobby) {
    int port = free_udp_port();
    for (int lan = 0; lan < 2; lan++) {
        SCOPED_TRACE(lan ? "LAN only" : "online");
        LobbyPages net;
        net.np().lobby_mode = lan ? 1 : 2;
        net.np().seat_count = 9; // clamped to the seat limit
        // The 9 seats asked for are cut to this limit of 4, which is the last number in the
        // expected create_lobby call and also the room's seat count.
        net.fake.ints["max_players"] = 4;
        net.fake.has_lan_address = true;
        zel_copy(net.fake.lan_address.address, "192.168.1.20");
        snprintf(net.np().port, sizeof net.np().port, "%d", port);
        zel_netplay_host_lobby(net.ctx());
        ASSERT_EQ(net.np().host_lobby_open, 1);
        EXPECT_EQ(net.np().lan_only, lan);
        EXPECT_EQ(net.fake.called("connect") || net.fake.called("refresh_lobbies"), true);
        net.rig.settle();
        EXPECT_EQ(net.rig.find("##host_lobby_name")->value, "Beto's Lobby");

        // The name is judged before a lobby is made, so a refused name shows its message and
        // create_lobby is not reached.
        net.fake.ints["name_rejected"] = 1;
        net.rig.click("Create Lobby");
        EXPECT_TRUE(net.rig.has_text("That lobby name can't be used. Please rename the lobby."));
        EXPECT_FALSE(net.fake.called("create_lobby"));
        net.fake.ints["name_rejected"] = 0;

        // -4 stands for a port that cannot be had. The wording depends on the mode: a LAN host is
        // told to change that exact port, while online the message speaks of the ports near it.
        net.fake.ints["create_lobby"] = -4;
        net.rig.type("##host_password", "pw", false);
        net.rig.click("Create Lobby");
        char expected[128];
        if (lan)
            snprintf(expected, sizeof expected,
                     "Port %d is already in use. Choose a different port for this LAN lobby.",
                     port);
        else
            snprintf(expected, sizeof expected, "No free UDP port near %d. Try again.", port);
        EXPECT_TRUE(net.rig.has_text(expected)) << expected << "\n" << net.rig.text();
        EXPECT_EQ(net.fake.passwords.back(), "pw");
        // The host dialog and the join dialog share lobby_password, so text left behind here could
        // turn up in the other one.
        EXPECT_TRUE(all_zero(net.np().lobby_password, sizeof net.np().lobby_password));

        net.fake.ints["create_lobby"] = 0;
        // Chosen so that both passes end in a LAN room by different routes: one is connected but
        // set to LAN only, the other is in online mode without a connection.
        net.fake.ints["is_connected"] = lan ? 1 : 0;
        // Port 7790 is the provider's answer and not the port from the settings. The room address
        // and the saved settings have to follow this bound address, while the create_lobby call
        // still carries the requested port.
        net.fake.bound_address = "192.168.1.20:7790";
        net.rig.click("Create Lobby");
        char call[128];
        snprintf(call, sizeof call, "\"Beto's Lobby\",\"192.168.1.20:%d\",%d,4", port, lan);
        EXPECT_EQ(net.fake.last("create_lobby"), call);
        EXPECT_EQ(net.np().host_lobby_open, 0);
        EXPECT_EQ(net.np().room_seats, 4);
        EXPECT_EQ(net.np().lan_room, 1); // LAN only, or not connected online
        EXPECT_STREQ(net.np().lan_room_address, "192.168.1.20:7790");
        // Reads the file in the rig's own directory to show that the bound address reached the
        // disk. It is saved split in two, as preferred_ip and preferred_port.
        std::ifstream in(net.rig.file("saves/netplay/network settings"));
        std::stringstream file;
        file << in.rdbuf();
        EXPECT_NE(file.str().find("preferred_port=7790"), std::string::npos) << file.str();
        EXPECT_NE(file.str().find("preferred_ip=192.168.1.20"), std::string::npos) << file.str();
    }
}

TEST(LobbyPages, RenamingRenamesOnlyADefaultLobbyName) {
    // The default title made from the old name is rebuilt for Ana, and an empty title is filled
    // the same way. Sala does not follow the default pattern, so it counts as the player's own
    // choice and stays.
    struct Case {
        const char *title, *after;
    } cases[] = {{"Beto's Lobby", "Ana's Lobby"}, {"", "Ana's Lobby"}, {"Sala", "Sala"}};
    for (const Case &c : cases) {
        LobbyPages net;
        zel_copy(net.np().lobby_title, c.title);
        net.np().player_name_open = 1;
        net.rig.settle();
        zel_copy(net.np().name_edit, "Ana");
        net.rig.frame();
        net.rig.click("Guardar"); // the launcher translates it
        EXPECT_STREQ(net.ctx()->cfg.player_name, "Ana");
        EXPECT_STREQ(net.np().lobby_title, c.after) << c.title;
        EXPECT_EQ(net.fake.last("set_player_name"), "\"Ana\"");
        EXPECT_EQ(net.np().player_name_open, 0);
    }
    // A name the server refuses keeps the dialog open.
    LobbyPages net;
    net.fake.ints["name_rejected"] = 1;
    net.np().player_name_open = 1;
    zel_copy(net.np().name_edit, "Malo");
    net.rig.settle();
    net.rig.click("Guardar"); // the launcher translates it
    EXPECT_TRUE(net.rig.has_text("That name can't be used. Please pick another one."));
    // A refusal must leave the configured name as it was; only an accepted name may replace Beto.
    EXPECT_STREQ(net.ctx()->cfg.player_name, "Beto");
    EXPECT_EQ(net.np().player_name_open, 1);
}

TEST(LobbyPages, ReportingAChatLine) {
    LobbyPages net;
    // A non-zero result means the report was not sent. The dialog then has to stay open so that
    // the same report can be tried again, and the 0 set below lets the second click succeed.
    net.fake.ints["report_message"] = 1;
    ASSERT_TRUE(net.rig.right_click("##chat_name1"));
    net.rig.click("Report Message...");
    net.rig.settle();
    ASSERT_EQ(net.np().report_open, 1);
    EXPECT_TRUE(net.rig.has_text("Reporting a message from Ana")) << net.rig.text();
    net.rig.click("Send Report");
    // Nothing was changed in the dialog, so the report goes out with the preselected reason and an
    // empty last field.
    EXPECT_EQ(net.fake.last("report_message"), "*,1,\"harassment\",\"\"");
    EXPECT_TRUE(net.rig.has_text("Could not send the report. Are you still connected?"));
    EXPECT_EQ(net.np().report_open, 1);
    net.fake.ints["report_message"] = 0;
    net.rig.click("Send Report");
    EXPECT_EQ(net.np().report_open, 0);
    EXPECT_STREQ(net.np().lobby_status, "Report sent to the moderation queue.");
}

TEST(LobbyPages, MatchFound) {
    LobbyPages net;
    net.fake.has_match = true;
    zel_copy(net.fake.match.opponent, "Ana");
    zel_copy(net.fake.match.handle, "ana");
    zel_copy(net.fake.match.queue, "Ranked 1v1");
    net.fake.match.latency_ms = 40;
    net.fake.match.seconds_left = 12;
    // This state drives the dialog: 2 offers the match with an Accept button, 3 waits for the
    // opponent without one, and 0 takes the dialog away.
    net.fake.ints["automatch_state"] = 2;
    net.rig.settle();
    for (const char *part : {"Ana", "@ana", "Queue: Ranked 1v1", "Estimated latency: ~40 ms",
                             "Auto-declines in 12s"})
        EXPECT_TRUE(net.rig.has_text(part)) << part << "\n" << net.rig.text();
    // Only the remaining time changes, and a single frame has to show it, so the page must read
    // the match again while the dialog is open.
    net.fake.match.seconds_left = 4;
    net.rig.frame();
    EXPECT_TRUE(net.rig.has_text("Auto-declines in 4s"));
    net.rig.click("Accept");
    EXPECT_EQ(net.fake.last("answer_match"), "1");
    net.fake.ints["automatch_state"] = 3;
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("Waiting for Ana to accept...")) << net.rig.text();
    EXPECT_EQ(net.rig.find("Accept"), nullptr);
    net.fake.ints["automatch_state"] = 0;
    net.rig.settle();
    EXPECT_FALSE(net.rig.has_text("Waiting for Ana")) << net.rig.text();
    EXPECT_EQ(net.np().match_found_shown, 0);
}

TEST(LobbyPages, SignInTimers) {
    LobbyPages net(ZEL_SCREEN_NETPLAY_MODE);
    // No signed-in name together with status 1 means that the saved sign-in is still being
    // checked.
    net.fake.texts["signed_in_name"] = "";
    net.fake.ints["sign_in_status"] = 1;
    net.rig.settle();
    EXPECT_FALSE(net.enabled("Online Netplay##card_online"));
    EXPECT_TRUE(net.rig.has_text("Checking your saved sign-in…")) << net.rig.text();
    // The pages take their time from NetRig::now, so the test adds to it instead of sleeping. The
    // online card is held back at first; 5.5 seconds later the unfinished check no longer blocks
    // it, and the player may go on as a guest.
    NetRig::now += 5.5;
    net.rig.settle();
    EXPECT_TRUE(net.enabled("Online Netplay##card_online"));
    EXPECT_TRUE(net.rig.has_text("Still checking your saved sign-in — you can continue as a guest."));
    // The online card with sign-in offered and not done goes to the sign-in
    // page, which offers a retry after 10 s of waiting.
    net.rig.click("Online Netplay##card_online");
    EXPECT_EQ(net.ctx()->screen, ZEL_SCREEN_SIGN_IN);
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("Waiting for Discord…")) << net.rig.text();
    EXPECT_EQ(net.rig.find("Retry Discord Sign In"), nullptr);
    // Just past the 10 second limit. The retry starts a new wait, so its button goes away at once
    // although the sign-in status is still 1.
    NetRig::now += 10.5;
    net.rig.settle();
    net.rig.click("Retry Discord Sign In");
    EXPECT_EQ(net.fake.count("sign_in_start"), 1);
    EXPECT_EQ(net.rig.find("Retry Discord Sign In"), nullptr) << "the 10 s start again";
    // Status 2 reports a finished sign-in, and the page moves on to the lobby list without another
    // click.
    net.fake.ints["sign_in_status"] = 2;
    net.rig.settle();
    EXPECT_EQ(net.ctx()->screen, ZEL_SCREEN_NETPLAY_LOBBIES);
    EXPECT_EQ(net.np().lobby_mode, 2);
}

TEST(LobbyPages, NetworkSettingsSaveOnlyATlsUrl) {
    LobbyPages net;
    zel_netplay_network_settings(net.ctx());
    net.rig.settle();
    ASSERT_EQ(net.np().network_settings_open, 1);
    // None of these schemes uses TLS, so the save button has to stay disabled for each of them.
    for (const char *url : {"http://lobby.example", "ws://lobby.example", "ftp://x"}) {
        zel_copy(net.np().lobby_url, url);
        net.rig.frame();
        EXPECT_FALSE(net.enabled("Guardar")) << url;
    }
    net.rig.hover("Guardar");
    EXPECT_TRUE(net.rig.has_text("The lobby server URL must start with wss:// or https://."))
        << net.rig.text();
    // Emptied so that the refresh_lobbies found below can only come from saving: calls made while
    // the page was first drawn are recorded too.
    net.fake.calls.clear();
    zel_copy(net.np().lobby_url, "wss://otro.example/nubrix");
    net.rig.frame();
    net.rig.click("Guardar");
    EXPECT_EQ(net.fake.last("set_server_url"), "\"wss://otro.example/nubrix\"");
    EXPECT_TRUE(net.fake.called("refresh_lobbies"));
    EXPECT_EQ(net.np().network_settings_open, 0);
    std::ifstream in(net.rig.file("saves/netplay/network settings"));
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("wss://otro.example/nubrix"), std::string::npos) << file.str();
}

TEST(LobbyPages, AutomatchQueues) {
    LobbyPages net;
    // A non-zero result is a refusal. The page then shows the provider's automatch_error, or its
    // own sentence when that text is empty, as the second round checks.
    net.fake.ints["automatch_join"] = 2;
    net.fake.texts["automatch_error"] = "Queue closed for maintenance.";
    // Value-initialised, so the title stays empty. The check further down that this queue is drawn
    // by its id depends on that.
    AutomatchQueue casual{};
    zel_copy(casual.id, "casual");
    net.fake.queues.push_back(casual); // with one queue the footer joins it at once
    zel_netplay_automatch(net.ctx());
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("Best of three.")) << net.rig.text();
    EXPECT_TRUE(net.rig.has_text("Release 1.0"));
    net.rig.click("Ranked 1v1");
    EXPECT_EQ(net.fake.count("automatch_join"), 1);
    EXPECT_EQ(net.fake.last("automatch_join"), "*");
    EXPECT_STREQ(net.np().lobby_status, "Queue closed for maintenance.");
    EXPECT_EQ(net.np().automatch_open, 0) << "the dialog closes either way";
    net.fake.texts["automatch_error"] = "";
    zel_netplay_automatch(net.ctx());
    net.rig.settle();
    net.rig.click("Ranked 1v1");
    EXPECT_STREQ(net.np().lobby_status, "Could not join the automatch queue.");
    // After a successful join the status has to be emptied, or the refusal from the round before
    // would stay on the page.
    net.fake.ints["automatch_join"] = 0;
    zel_netplay_automatch(net.ctx());
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("casual")) << "a queue without a title shows its id";
    net.rig.click("casual");
    EXPECT_STREQ(net.np().lobby_status, "");
    net.fake.queues.clear();
    net.np().automatch_open = 1;
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("This server has no automatch queues.")) << net.rig.text();
}

TEST(LobbyPages, ThePlayerMenuAndTheModerationList) {
    LobbyPages net;
    // Ana (players online, row 1): ignored from her menu.
    ASSERT_TRUE(net.rig.right_click("##online_player1"));
    EXPECT_TRUE(net.rig.has_text("Block Player")) << net.rig.text();
    net.rig.click("Ignore Player");
    // The mark is kept under the account id; the name is stored beside it, as the file check below
    // shows, and appears in the moderation list.
    EXPECT_EQ(moderation_kind("acct-ana"), MODERATION_IGNORED);
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("Ana (ignored)")) << net.rig.text();
    EXPECT_FALSE(net.rig.has_text("¡Hola!")) << "her chat is hidden";
    std::ifstream in(net.rig.file("moderation.ini"));
    std::stringstream file;
    file << in.rdbuf();
    // Only the end of the file is compared, so whatever stands before the [ignored] section does
    // not matter, but Ana has to be the last entry.
    const std::string tail = "\n[ignored]\nacct-ana = Ana\n";
    EXPECT_EQ(file.str().substr(file.str().size() - tail.size()), tail) << file.str();
    // A guest without an account cannot be ignored.
    ASSERT_TRUE(net.rig.right_click("##online_player3"));
    EXPECT_TRUE(net.rig.has_text("Signed-out players cannot be ignored:")) << net.rig.text();
    // Marks are kept by account, so for a player without one there is nothing to store them under.
    // The menu gives an explanation in place of the command.
    EXPECT_EQ(net.rig.find("Ignore Player"), nullptr);
    // A click outside closes the menu.
    ImGuiIO &io = ImGui::GetIO();
    io.MousePos = ImVec2(1500, 2300);
    io.MouseDown[0] = true;
    net.rig.frame();
    io.MouseDown[0] = false;
    net.rig.frame();
    // The list, and Remove.
    net.np().moderation_open = 1;
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("| Ana | Ignored |")) << net.rig.text();
    // The digit is the row, counted from zero, and Ana is the only entry. Removal has to reach the
    // stored mark as well as the drawn list, hence the final check for MODERATION_NONE.
    net.rig.click("Remove##remove0");
    net.rig.settle();
    EXPECT_TRUE(net.rig.has_text("Nobody is ignored or blocked.")) << net.rig.text();
    EXPECT_EQ(moderation_kind("acct-ana"), MODERATION_NONE);
}
