// The lobby helpers: address texts, the automatic delay and prediction, the
// error texts, the network settings file, the blocked-list push, match start,
// the launch guard and the real UDP probes.
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "launcher/bios_flow.h"
#include "launcher/launcher_settings.h"
#include "launcher/mod_provider.h"
#include "launcher_pages/netplay_pages.h"
#include "tests/common/file_text.h"
#include "tests/launcher_pages/netplay_rig.h"

namespace {

// A UDP socket this test holds on all interfaces (port 0: any free one).
struct HeldPort {
    // -1 means no socket is held. The constructor leaves it so when the port cannot be bound, and
    // the destructor then closes nothing, so users must test `fd` before relying on `port`.
    int fd = -1;
    int port = 0;
    explicit HeldPort(int wanted) {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Binding to every interface means the port counts as taken whichever local address a
        // probe uses.
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons((unsigned short)wanted);
        // A port that another program already holds is an expected outcome, not a test failure:
        // the descriptor is closed at once, so it does not upset the descriptor count, and `port`
        // stays 0.
        if (bind(fd, (sockaddr *)&a, sizeof a) != 0) {
            close(fd);
            fd = -1;
            return;
        }
        // With `wanted` 0 the system picks the port, so the real number has to be read back from
        // the socket.
        socklen_t size = sizeof a;
        getsockname(fd, (sockaddr *)&a, &size);
        port = ntohs(a.sin_port);
    }
    ~HeldPort() {
        if (fd >= 0) close(fd);
    }
};

// Counts the entries of /proc/self/fd, leaving out "." and "..". The descriptor that opendir
// itself uses is in the listing too, which adds one to each result and cancels out when two
// results are compared.
int open_descriptors() {
    int n = 0;
    DIR *dir = opendir("/proc/self/fd");
    while (dirent *entry = readdir(dir)) n += entry->d_name[0] != '.';
    closedir(dir);
    return n;
}

} // namespace

TEST(LobbyHelpers, PortFromAddress) {
    // The port follows the last colon, so "::1:9000" gives 9000. Anything that is not a plain
    // number from 1 to 65535 gives the default 7777: no colon, nothing after it, a sign, trailing
    // letters, 0 or 70000. A null text is accepted as well.
    struct {
        const char *text;
        int port;
    } cases[] = {{"1.2.3.4:0", 7777},   {"1.2.3.4:70000", 7777}, {"1.2.3.4", 7777},
                 {"::1:9000", 9000},    {nullptr, 7777},         {"", 7777},
                 {"1.2.3.4:", 7777},    {"host:80", 80},         {"host:77a", 7777},
                 {"host:65535", 65535}, {"host:+80", 7777}};
    for (const auto &c : cases)
        EXPECT_EQ(port_from_address(c.text), c.port) << (c.text ? c.text : "null");
}

TEST(LobbyHelpers, AddressWithPort) {
    struct {
        const char *before;
        size_t capacity;
        int port;
        int result;
        const char *after;
    } cases[] = {
        {"", 16, 9000, 0, "0.0.0.0:9000"},
        {"", 3, 9000, -1, ""},
        {"10.0.0.2:7777", 32, 0, -1, "10.0.0.2:7777"},
        {"10.0.0.2:7777", 32, 65536, -1, "10.0.0.2:7777"},
        {"10.0.0.2:7777", 32, 80, 0, "10.0.0.2:80"},
        {"myhost", 32, 80, 0, "myhost:80"},
        {"::1:9000", 32, 9001, 0, "::1:9001"},
        {"192.168.100.200:7777", 21, 65535, -1, "192.168.100.200:7777"},
    };
    for (const auto &c : cases) {
        char buffer[64];
        snprintf(buffer, sizeof buffer, "%s", c.before);
        EXPECT_EQ(address_with_port(buffer, c.capacity, c.port), c.result) << c.before;
        EXPECT_STREQ(buffer, c.after) << c.before;
    }
    // The host part is at most 63 characters.
    char buffer[128];
    // The 80-character host is cut to 63 and the call still succeeds, so an overlong host is
    // shortened without an error, unlike a capacity that is too small.
    snprintf(buffer, sizeof buffer, "%s:1", std::string(80, 'h').c_str());
    ASSERT_EQ(address_with_port(buffer, sizeof buffer, 2), 0);
    EXPECT_EQ(std::string(buffer), std::string(63, 'h') + ":2");
}

TEST(LobbyHelpers, TextsThatJoinDirectAccepts) {
    // Digits only, from 1 to 65535. Signs, spaces and trailing letters are refused here, where
    // port_from_address would quietly fall back to 7777.
    for (const char *port : {"0", "65536", "77a", "+80", "", " 80", "123456"})
        EXPECT_FALSE(netplay_port_text_valid(port)) << port;
    for (const char *port : {"1", "80", "65535"})
        EXPECT_TRUE(netplay_port_text_valid(port)) << port;
    // A colon or white space makes a host invalid, so an address with its port attached is
    // refused, and so is a bare IPv6 address such as "::1".
    for (const char *host : {"", "1.2.3.4:80", "a b", "tab\there", "::1"})
        EXPECT_FALSE(netplay_direct_host_valid(host)) << host;
    for (const char *host : {"1.2.3.4", "host.lan"})
        EXPECT_TRUE(netplay_direct_host_valid(host)) << host;
}

TEST(LobbyHelpers, AutomaticDelayAndPrediction) {
    // The column without rollback follows (rtt + 32) / 33 + 3 in whole numbers, held between 4 and
    // 20: 79 gives 111 / 33 = 3, so 6, and 700 would give 25, so 20. With rollback the delay goes
    // up in steps, 4 at 49 ms and 5 at 50 ms, and stops at 10. A negative time gives the minimum.
    struct {
        int rtt;
        int with_rollback;
        int without;
    } delays[] = {{0, 4, 4},   {49, 4, 5},    {50, 5, 5},    {79, 5, 6},
                  {120, 8, 7}, {200, 10, 10}, {700, 10, 20}, {-30, 4, 4}};
    for (const auto &d : delays) {
        EXPECT_EQ(netplay_auto_input_delay(d.rtt, true), d.with_rollback) << d.rtt;
        EXPECT_EQ(netplay_auto_input_delay(d.rtt, false), d.without) << d.rtt;
    }
    // The prediction is the delay plus 4, held between 6 and 16: 1 would give 5 and is raised to
    // 6, 14 would give 18 and is lowered to 16.
    struct {
        int delay, prediction;
    } predictions[] = {{1, 6}, {2, 6}, {4, 8}, {10, 14}, {14, 16}, {20, 16}};
    for (const auto &p : predictions) EXPECT_EQ(netplay_auto_prediction(p.delay), p.prediction);
}

TEST(LobbyHelpers, StartMatchSetsDelayAndPredictionAndStarts) {
    NetRig net;
    net.fake.members = {fake_member(0, "Beto", "a"), fake_member(1, "Ana", "b"),
                        fake_member(2, "Luis", "c")};
    // Marking the local member matters: if its 900 ms were counted, the delay below would reach
    // the cap of 10.
    net.fake.members[0].local = 1;
    net.fake.members[0].latency_ms = 900; // the local player's own is not counted
    net.fake.members[1].latency_ms = 60;
    // The slowest remote member decides. 130 ms gives a delay of 8 with rollback, and the
    // prediction is then 8 + 4 = 12.
    net.fake.members[2].latency_ms = 130;
    net.np().rollback = 1;
    // While this slot answers 1, the flag sent is 0. Further down the slot is nulled and the flag
    // sent is 1, so the match can start without the slot.
    net.fake.ints["start_flag_source"] = 1;
    zel_start_lobby_match(net.ctx(), &net.fake.table);
    EXPECT_EQ(net.fake.last("set_rollback"), "1");
    EXPECT_EQ(net.fake.last("set_input_delay"), "8");
    EXPECT_EQ(net.fake.last("set_prediction"), "12");
    EXPECT_EQ(net.fake.last("set_start_flag"), "0");
    EXPECT_TRUE(net.fake.called("start_match"));
    EXPECT_STREQ(net.np().lobby_status, "Starting match…");

    // A manual delay is kept; the prediction follows it.
    net.fake.calls.clear();
    net.np().input_delay_manual = 1;
    // A delay of 12 gives a prediction of 12 + 4 = 16. No set_input_delay call is expected, as the
    // value was chosen by hand.
    net.np().input_delay = 12;
    net.fake.table.start_flag_source = nullptr;
    // Any result but 0 from start_match would be a failure to report; the first start left it
    // unset, which the fake answers with 0.
    net.fake.ints["start_match"] = 3;
    zel_start_lobby_match(net.ctx(), &net.fake.table);
    EXPECT_FALSE(net.fake.called("set_input_delay"));
    EXPECT_EQ(net.np().input_delay, 12);
    EXPECT_EQ(net.fake.last("set_prediction"), "16");
    EXPECT_EQ(net.fake.last("set_start_flag"), "1");
    EXPECT_STREQ(net.np().lobby_status,
                 "Could not start lobby (need at least two players, or server rejected start).");

    // Without rollback the prediction is left alone.
    net.fake.calls.clear();
    net.np().rollback = 0;
    // With the manual choice off, the delay is worked out afresh from the members and the 12 is no
    // longer used.
    net.np().input_delay_manual = 0;
    zel_start_lobby_match(net.ctx(), &net.fake.table);
    EXPECT_EQ(net.fake.last("set_input_delay"), "7"); // (130 + 32) / 33 + 3
    EXPECT_FALSE(net.fake.called("set_prediction"));
}

TEST(LobbyHelpers, ErrorCodes) {
    // Each row is one error code and where its text must land: the lobby status, the Player Name
    // dialog or the lobby name dialog. The other two must stay empty. The "%n%s" row makes sure an
    // unknown code is shown as plain text and is not used as a format string.
    struct Case {
        const char *code;
        int relay_forced;
        const char *automatch_error;
        const char *status;     // the lobby status afterwards ("" when untouched)
        const char *name_error; // the Player Name dialog's error
        const char *lobby_name_error;
    } cases[] = {
        {"name_rejected", 0, nullptr, "", "That name can't be used. Please pick another one.", ""},
        {"lobby_name_rejected", 0, nullptr, "", "",
         "That lobby name can't be used. Please rename the lobby."},
        {"password_invalid", 0, nullptr,
         "That password can't be used. Use a shorter one without control characters.", "", ""},
        {"need_players", 0, nullptr, "Need two players before starting.", "", ""},
        {"ice_not_connected", 0, nullptr, zel_netplay_start_error_text("ice_not_connected", false),
         "", ""},
        {"relay_unavailable", 1, nullptr, zel_netplay_start_error_text("relay_unavailable", true),
         "", ""},
        {"relay_unavailable", 0, nullptr, zel_netplay_start_error_text("relay_unavailable", false),
         "", ""},
        {"host_slot_fixed", 0, nullptr,
         "Host stays in seat 1. Rearrange guests among the other seats.", "", ""},
        {"mod_offer_too_large", 0, nullptr,
         "Too many mods installed to announce to the lobby. Remove some and try again.", "", ""},
        {"cooldown", 0, "", "Matchmaking: Cooldown For Declining", "", ""},
        {"cooldown", 0, "declined twice; wait 60 s", "Matchmaking: declined twice; wait 60 s", "",
         ""},
        {"%n%s", 0, nullptr, "Lobby error: %n%s", "", ""},
    };
    for (const Case &c : cases) {
        // A fresh rig for each row, so that a status, an open dialog or a recorded call from one
        // code cannot satisfy the next.
        NetRig net;
        snprintf(net.ctx()->cfg.player_name, 64, "%s", "Beto");
        net.fake.texts["last_lobby_error"] = c.code;
        net.fake.ints["relay_forced"] = c.relay_forced;
        // Set only when the row has a text, because the fake answers null for an unset one. An
        // empty text counts as no detail and the code itself is turned into words, while a filled
        // one replaces it.
        if (c.automatch_error) net.fake.texts["automatch_error"] = c.automatch_error;
        lobby_error_text(net.ctx(), &net.fake.table);
        // The status line holds 159 bytes.
        EXPECT_EQ(std::string(net.np().lobby_status), std::string(c.status).substr(0, 159))
            << c.code;
        EXPECT_STREQ(net.np().name_error, c.name_error) << c.code;
        EXPECT_STREQ(net.np().lobby_name_error, c.lobby_name_error) << c.code;
        // The code is cleared once it has been handled; otherwise the same error would be taken up
        // again on the next call.
        EXPECT_EQ(net.fake.count("clear_lobby_error"), 1) << c.code;
        bool name = strcmp(c.code, "name_rejected") == 0;
        EXPECT_EQ(net.np().player_name_open, name) << c.code;
        // A rejected name is wiped from the settings and its dialog opens, so the player has to
        // type another. The other codes leave the name alone.
        EXPECT_STREQ(net.ctx()->cfg.player_name, name ? "" : "Beto") << c.code;
        EXPECT_EQ(net.np().host_lobby_open, strcmp(c.code, "lobby_name_rejected") == 0) << c.code;
    }
    NetRig quiet;
    lobby_error_text(quiet.ctx(), &quiet.fake.table);
    // First the fake answers null and now an empty text; both mean that there is no error.
    quiet.fake.texts["last_lobby_error"] = "";
    lobby_error_text(quiet.ctx(), &quiet.fake.table);
    EXPECT_FALSE(quiet.fake.called("clear_lobby_error")) << "no code, nothing to clear";
}

TEST(LobbyHelpers, NetworkSettingsFile) {
    const std::string long_line = "lobby_url=wss://" + std::string(390, 'x') + "\n";
    struct Case {
        const char *name;
        std::string file;
        const char *url, *shown_ip, *preferred_ip, *port;
        bool warned;
    } cases[] = {
        {"all three, '=' in a value",
         "lobby_url=wss://lobby.example/n?k=v=w\npreferred_ip=10.0.0.5\npreferred_port=7790\n",
         "wss://lobby.example/n?k=v=w", "10.0.0.5", "10.0.0.5", "7790", false},
        {"a bare key keeps the value", "preferred_port=\npreferred_ip\n", "https://old.example",
         "Detecting...", "", "1234", false},
        {"a 400-byte line is dropped whole", long_line + "preferred_port=7001\n",
         "https://old.example", "Detecting...", "", "7001", false},
        {"CRLF line ends", "preferred_ip=10.1.1.1\r\npreferred_port=7002\r\n",
         "https://old.example", "10.1.1.1", "10.1.1.1", "7002", false},
        {"an http URL is dropped", "lobby_url=http://plain.example\nother=1\n",
         "https://old.example", "Detecting...", "", "1234", true},
    };
    for (const Case &c : cases) {
        NetRig net;
        // The URL and port start with known values, so a row can tell a setting that was kept from
        // one that was read. The address has no such value and shows "Detecting..." when the file
        // gives none.
        snprintf(net.np().lobby_url, sizeof net.np().lobby_url, "%s", "https://old.example");
        snprintf(net.np().preferred_port, sizeof net.np().preferred_port, "%s", "1234");
        // The results are ignored because the folders may already exist. The paths are relative,
        // so the test depends on the current folder being writable.
        mkdir("saves", 0755);
        mkdir("saves/netplay", 0755);
        // The temporary stream closes the file at the end of this statement, before it is read
        // below.
        std::ofstream("saves/netplay/network settings", std::ios::binary) << c.file;
        testing::internal::CaptureStderr();
        netplay_settings_read(net.ctx());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(net.np().lobby_url, c.url) << c.name;
        EXPECT_STREQ(net.np().shown_ip, c.shown_ip) << c.name;
        EXPECT_STREQ(net.np().preferred_ip, c.preferred_ip) << c.name;
        EXPECT_STREQ(net.np().preferred_port, c.port) << c.name;
        EXPECT_EQ(err.find("[zel]") != std::string::npos, c.warned) << c.name << ": " << err;
        // Only the dropped URL warns, with a single line. Bare keys and overlong lines are passed
        // over silently.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.warned ? 1 : 0) << c.name;
        // The provider is told the URL in effect after reading, even when the file had none or its
        // own was dropped, so it is never left without one.
        EXPECT_EQ(net.fake.last("set_server_url"), "\"" + std::string(c.url) + "\"") << c.name;
    }
    // Written in order, the shown address standing in for an empty preferred one.
    NetRig net;
    snprintf(net.np().lobby_url, sizeof net.np().lobby_url, "%s", "wss://a.example");
    // The preferred address is left empty here, so the file must get the shown one.
    snprintf(net.np().shown_ip, sizeof net.np().shown_ip, "%s", "192.168.1.9");
    snprintf(net.np().preferred_port, sizeof net.np().preferred_port, "%s", "7800");
    netplay_settings_write(net.ctx());
    EXPECT_EQ(file_text("saves/netplay/network settings"),
              "lobby_url=wss://a.example\npreferred_ip=192.168.1.9\npreferred_port=7800\n");
    EXPECT_TRUE(netplay_lobby_url_allowed("WSS://x"));
    EXPECT_FALSE(netplay_lobby_url_allowed("ws://x"));
    EXPECT_FALSE(netplay_lobby_url_allowed("file:///etc/passwd"));
}

TEST(LobbyHelpers, BlockedListIsPushedOnChangeAndAfterReconnecting) {
    NetRig net;
    net.fake.ints["is_connected"] = 1;
    moderation_set("acct-a", "A", MODERATION_BLOCKED);
    // Ignored players stay out of the pushed list; only blocked ones go to the server.
    moderation_set("acct-i", "I", MODERATION_IGNORED);
    netplay_push_blocked_list(net.ctx());
    // The second call finds the same list and sends nothing, so this can be called often without
    // flooding the server.
    netplay_push_blocked_list(net.ctx());
    EXPECT_EQ(net.fake.count("push_blocked_list"), 1);
    EXPECT_EQ(net.fake.last("push_blocked_list"), "\"acct-a\"");
    moderation_set("acct-b", "B", MODERATION_BLOCKED);
    netplay_push_blocked_list(net.ctx());
    EXPECT_EQ(net.fake.last("push_blocked_list"), "\"acct-a;acct-b\"");
    // Nothing can be sent while disconnected, but the call still matters: it is how the helper
    // notices the lost connection and forgets what it last pushed. The next call with a connection
    // then sends an unchanged list again.
    net.fake.ints["is_connected"] = 0;
    netplay_push_blocked_list(net.ctx());
    EXPECT_EQ(net.fake.count("push_blocked_list"), 2);
    net.fake.ints["is_connected"] = 1;
    netplay_push_blocked_list(net.ctx());
    EXPECT_EQ(net.fake.count("push_blocked_list"), 3) << "a new connection gets the list again";

    // A full table of the longest ids fits the pushed list whole.
    std::string file = "[blocked]\n", expected;
    // Each id is padded with zeros to 39 characters, which with the terminator fills the 40-byte
    // buffer. 512 ids and 511 separators make a list of 512 * 39 + 511 = 20479 characters, and a
    // smaller buffer on the way would cut it.
    for (int i = 0; i < 512; i++) {
        char id[40];
        snprintf(id, sizeof id, "%039d", i);
        file += std::string(id) + " = x\n";
        if (i) expected += ';';
        expected += id;
    }
    std::ofstream(net.rig.file("moderation.ini"), std::ios::binary) << file;
    moderation_load(net.rig.folder().path().c_str());
    // Loading replaces the three entries set earlier instead of adding to them, so the count is
    // exactly the 512 from the file.
    EXPECT_EQ(moderation_count(), 512);
    netplay_push_blocked_list(net.ctx());
    EXPECT_EQ(net.fake.last("push_blocked_list"), "\"" + expected + "\"") << "none cut";
}

namespace {

// The state behind the two mod callbacks below: what apply should answer (0 refuses, 1 accepts),
// how often it was asked, and the error text it reports.
struct FakeMods {
    int apply_result = 0;
    int applied = 0;
    std::string error;
};
// Global because the callbacks ignore their context pointer. It outlives a single test, so a test
// resets it before use.
FakeMods fake_mods;

int mods_apply(void *, const char *) {
    fake_mods.applied++;
    return fake_mods.apply_result;
}
const char *mods_error(void *) {
    // The pointer stays valid only until the text is changed, so a caller has to copy it or use it
    // at once.
    return fake_mods.error.c_str();
}

} // namespace

TEST(LobbyHelpers, LaunchGuard) {
    NetRig net;
    // A launch is announced but the scene has no record to hand out, so the guard must wait and
    // leave the launch pending.
    net.fake.ints["launch_pending"] = 1;
    zel_netplay_launch_guard(net.ctx());
    EXPECT_FALSE(net.fake.called("launch_consumed")) << "no valid record yet";

    net.fake.has_launch = true;
    net.fake.launch.valid = 1;
    net.fake.launch.local_player = 1;
    // Non-zero filler, so the byte comparison near the end would notice a record that was copied
    // without its match.
    memset(net.fake.launch.match, 0x5A, sizeof net.fake.launch.match);
    testing::internal::CaptureStderr();
    zel_netplay_launch_guard(net.ctx());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "netplay: launch refused: no verified ROM selected\n");
    EXPECT_STREQ(net.np().lobby_status, "Cannot start: select your ROM first.");
    // A launch refused for want of a ROM is consumed, so it is reported once and does not come
    // back on each frame.
    EXPECT_EQ(net.fake.count("launch_consumed"), 1);
    EXPECT_EQ(net.ctx()->action, 0);

    net.give_game();
    ASSERT_TRUE(zel_can_play(net.ctx()));
    // Player indexes run from 0 to 7, with -1 for unknown. 9 is refused, and this launch is
    // consumed as well.
    net.fake.launch.local_player = 9;
    testing::internal::CaptureStderr();
    zel_netplay_launch_guard(net.ctx());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "netplay: launch refused: bad launch record\n");
    EXPECT_EQ(net.fake.count("launch_consumed"), 2);
    EXPECT_EQ(net.ctx()->action, 0);

    // The mods refuse: pending, tried again once a second, the status kept.
    net.fake.launch.local_player = 1;
    ModProvider mods{};
    mods.apply_lobby_mods = mods_apply;
    mods.last_error = mods_error;
    // The context keeps a pointer to this local table, so it must stay alive for the guard calls
    // below. Only the two slots that the guard needs are filled.
    net.ctx()->mod_provider = &mods;
    fake_mods = FakeMods{};
    fake_mods.error = "the lobby's texture pack is missing";
    zel_netplay_launch_guard(net.ctx());
    EXPECT_STREQ(net.np().lobby_status, "Cannot start: the lobby's texture pack is missing");
    // 50 frames of 1/60 s come to about 0.83 s, less than the one-second wait, so the mods are not
    // tried again. The 0.2 s added afterwards brings it to about 1.03 s and allows the second try.
    for (int frame = 0; frame < 50; frame++) {
        NetRig::now += 1.0 / 60;
        zel_netplay_launch_guard(net.ctx());
    }
    EXPECT_EQ(fake_mods.applied, 1);
    NetRig::now += 0.2;
    // Without an error text from the mods, the status falls back to a general sentence.
    fake_mods.error.clear();
    zel_netplay_launch_guard(net.ctx());
    EXPECT_EQ(fake_mods.applied, 2);
    EXPECT_STREQ(net.np().lobby_status,
                 "Cannot start: this lobby's mods could not be applied on this machine.");
    // Unlike a missing ROM or a bad record, a refusal by the mods does not consume the launch. It
    // stays pending, so it can still go ahead once the mods apply.
    EXPECT_EQ(net.fake.count("launch_consumed"), 2);

    // A further full second since the second try, which lets the third one run, this time with
    // success.
    NetRig::now += 1.0;
    fake_mods.apply_result = 1;
    zel_netplay_launch_guard(net.ctx());
    EXPECT_EQ(net.ctx()->action, ZEL_ACTION_PLAY);
    EXPECT_EQ(net.fake.count("launch_consumed"), 3);
    // The record goes into the settings byte for byte, since the game is started from there;
    // consuming it comes with the same call.
    EXPECT_EQ(memcmp(net.ctx()->cfg.netplay_session, &net.fake.launch, sizeof net.fake.launch), 0);
    EXPECT_TRUE(netplay_launch_record_check(&net.fake.launch));
    NetplayLaunchRecord bad = net.fake.launch;
    // 8 is the first index above the range, so this tests the edge itself where the 9 used earlier
    // does not.
    bad.local_player = 8;
    EXPECT_FALSE(netplay_launch_record_check(&bad));
    bad.local_player = -1;
    EXPECT_TRUE(netplay_launch_record_check(&bad)) << "unknown is allowed";
}

TEST(LobbyHelpers, LocalPlayerIndexNeverAboveSeven) {
    NetRig net;
    // When the launch record gives no usable index, the player is looked for among the members by
    // this name.
    snprintf(net.ctx()->cfg.player_name, 64, "%s", "Beto");
    net.fake.has_launch = true;
    net.fake.launch.valid = 1;
    net.fake.launch.local_player = 3;
    EXPECT_EQ(netplay_local_player_index(net.ctx()), 3);
    // 9 is out of range, so the record is passed over and the member list is used. The matching
    // member's slot 12 is out of range too, which leaves 0.
    net.fake.launch.local_player = 9;
    net.fake.members = {fake_member(12, "Beto", "a")};
    EXPECT_EQ(netplay_local_player_index(net.ctx()), 0) << "slot 12 is unknown";
    // Beto is at list index 1 but in slot 5, so the result shows that a valid slot wins over the
    // place in the list.
    net.fake.members = {fake_member(2, "Ana", "b"), fake_member(5, "Beto", "a")};
    EXPECT_EQ(netplay_local_player_index(net.ctx()), 5);
    net.fake.members = {fake_member(0, "Ana", "b"), fake_member(1, "Luis", "c"),
                        fake_member(-1, "Beto", "a")};
    EXPECT_EQ(netplay_local_player_index(net.ctx()), 2) << "a negative slot gives the list index";
    net.fake.ints["member_count"] = 100000;
    EXPECT_EQ(netplay_local_player_index(net.ctx()), 2) << "an absurd count is bounded";
}

TEST(LobbyHelpers, LocalAddresses) {
    NetRig net;
    LocalAddress a{}, b{}, empty{};
    snprintf(a.address, sizeof a.address, "%s", "192.168.1.20");
    snprintf(a.label, sizeof a.label, "%s", "Wi-Fi");
    snprintf(b.address, sizeof b.address, "%s", "10.0.0.7");
    // The list has an empty entry and a repeated one. Both are left out, so the four entries
    // become two.
    net.fake.addresses = {a, empty, b, a};
    // This address is second in the list; it is shown because it was preferred, not because it
    // came first.
    snprintf(net.np().preferred_ip, sizeof net.np().preferred_ip, "%s", "10.0.0.7");
    zel_netplay_refresh_local_addresses(net.ctx());
    EXPECT_EQ(net.np().local_address_count, 2);
    EXPECT_STREQ(net.np().shown_ip, "10.0.0.7");

    net.fake.addresses.clear();
    // With no list, the single LAN address is used instead. Its label is empty, so a general one
    // is filled in.
    net.fake.has_lan_address = true;
    snprintf(net.fake.lan_address.address, 64, "%s", "172.16.0.3");
    zel_netplay_refresh_local_addresses(net.ctx());
    ASSERT_EQ(net.np().local_address_count, 1);
    EXPECT_STREQ(net.np().local_addresses[0].label, "Local network");
    EXPECT_STREQ(net.np().shown_ip, "172.16.0.3");
    EXPECT_STREQ(net.np().preferred_ip, "172.16.0.3");

    net.fake.has_lan_address = false;
    zel_netplay_refresh_local_addresses(net.ctx());
    EXPECT_STREQ(net.np().shown_ip, "Unavailable");
}

TEST(UdpProbes, RealSocketsOnLoopback) {
    // Taken before any socket is opened, as the base for the leak check at the end.
    int before = open_descriptors();
    HeldPort held(0);
    ASSERT_GE(held.fd, 0);
    EXPECT_EQ(udp_port_free(held.port), 0);
    // The second argument is how many ports to try, beginning with the start itself. The held port
    // fails, so the result has to lie above it.
    int next = first_free_udp_port(held.port, 4);
    EXPECT_NE(next, held.port);
    EXPECT_GT(next, held.port);
    EXPECT_EQ(first_free_udp_port(held.port, 1), -1) << "only the held port was tried";
    // A count of 0 does not mean no tries: it stands for the default span, so the result is found
    // within 32 ports of the start.
    int zero_count = first_free_udp_port(held.port, 0);
    EXPECT_GT(zero_count, held.port);
    EXPECT_LT(zero_count, held.port + 32);
    EXPECT_EQ(udp_port_free(0), 0);
    EXPECT_EQ(udp_port_free(65536), 0);
    // No port exists above 65535, so only the start itself can be tried whatever the count, and
    // the result is that port or -1.
    EXPECT_EQ(first_free_udp_port(65535, 5) == -1 || first_free_udp_port(65535, 5) == 65535, true);

    // A start outside 1..65535 probes 7777.
    HeldPort standard(7777);
    if (standard.fd >= 0) {
        EXPECT_EQ(first_free_udp_port(0, 1), -1);
        EXPECT_EQ(first_free_udp_port(70000, 1), -1);
    }

    char bind[32];
    EXPECT_EQ(pick_bind_address(bind, 15), -1);
    ASSERT_EQ(pick_bind_address(bind, 16), 0);
    int port = port_from_address(bind);
    EXPECT_EQ(std::string(bind, 8), "0.0.0.0:");
    // The search starts one above the standard 7777 and covers 32 ports, 7778 to 7809.
    EXPECT_GE(port, 7778);
    EXPECT_LE(port, 7809);

    // The probes are repeated so that one left open each time would show up as 200 extra
    // descriptors. The expected count is the base, plus `held`, plus `standard` if it got its
    // port.
    for (int i = 0; i < 200; i++) udp_port_free(held.port + 1);
    EXPECT_EQ(open_descriptors(), before + 1 + (standard.fd >= 0 ? 1 : 0))
        << "only the test's own sockets stay open";
}
