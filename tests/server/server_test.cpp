// The control server in this process, polled by the test as the window's
// loop would poll it, with raw clients on real loopback sockets: the port
// choice, framing, dispatch and replies, one client at a time, clients that
// go, flood or come from a web page; the field readers and the quoting.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/debug_commands.h"
#include "host/debug_server.h"
#include "host/game_window.h"
#include "host/settings_folder.h"
#include "host/window_options.h"
#include "platform/tcp_server.h"
#include "tests/host_outputs/test_files.h"
#include "tests/server/loopback_client.h"

namespace {

// Exercises the debug server inside the test process: a test listens on a free port, connects a
// raw loopback client and calls the poll itself, so the server moves on only while a test polls.
// Most socket tests pass the poll to the client's waiting calls, which lets one thread play both
// sides; one test adds threads to send and read. The fixture resets options, environment, program
// path and running flag around each test because the server, the options and the game window are
// shared by the process. The remaining tests call the field readers, the quoting and the hold
// length directly, without a socket.
std::string unknown_reply(int id) {
    return "{\"id\":" + std::to_string(id) +
           ",\"ok\":false,\"err\":\"unknown command (try help)\"}";
}

// Counts this process's open sockets by reading the links in /proc/self/fd, whose targets start
// with "socket:" for a socket. Comparing two counts shows whether the code between them left a
// socket open.
int open_socket_count() {
    int sockets = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (dirent *e = readdir(d)) {
            char target[256];
            const std::string link = std::string("/proc/self/fd/") + e->d_name;
            // readlink writes no terminating zero, so the string is built from the returned
            // length. The "." and ".." entries are not links; readlink returns -1 for them and the
            // n > 0 test skips them.
            const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, (size_t)n).rfind("socket:", 0) == 0) sockets++;
        }
        closedir(d);
    }
    return sockets;
}

// Gives each test a scratch folder and a server that is off until the test calls listen(). The
// state it resets belongs to the process, so a test that skipped the reset would inherit the port
// options of the one before.
class Server : public ::testing::Test {
  protected:
    void SetUp() override {
        window_options_reset();
        unsetenv("VELMORANT_CYC_TCP");
        // The program path decides where debug.ini is looked for; pointing it into the scratch
        // folder keeps a file beside the real test program from changing the port choice.
        settings_folder_set_program_path(dir.file("QuarleNativeHost").c_str());
        // The quit command clears this flag, so it has to be true beforehand for a test to see the
        // change.
        game_window()->running = true;
    }
    // Stopping the server frees the listener and its client, so the next test starts with neither.
    // The program path is cleared here because the scratch folder lasts only as long as the
    // fixture.
    void TearDown() override {
        debug_server_stop();
        window_options_reset();
        unsetenv("VELMORANT_CYC_TCP");
        settings_folder_set_program_path(nullptr);
    }
    // Listening on a free port.
    int listen() {
        ::testing::internal::CaptureStdout();
        // Port 0 asks the system for a free port, so test runs side by side do not collide; the
        // real number is then read back with debug_server_port().
        const bool ok = debug_server_listen(0);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok);
        const int port = debug_server_port();
        // The announcement must name the port really bound, not the 0 that was asked for.
        EXPECT_EQ(out, "[cyc tcp] listening on 127.0.0.1:" + std::to_string(port) + "\n");
        return port;
    }
    // One turn of the window loop. It is static so that it can be handed as a plain callback to
    // read_line, read_reply and ask, which run it while they wait.
    static void poll_once() { debug_server_poll(); }
    ScratchDir dir;
};

// Checks which source sets the port: --tcp first, then the environment variable, then the presence
// of debug.ini, and otherwise 0 for off.
TEST_F(Server, PortChoice) {
    struct Case {
        const char *tcp;      // --tcp, or null
        const char *variable; // VELMORANT_CYC_TCP, or null
        bool debug_ini;
        int port;
        const char *error;
    };
    // With --tcp 5000, variable 5001 and a debug.ini the answer is 5000; without --tcp it is 5001.
    // A variable of "0" or "" counts as not set and falls through to 4370, while "-7" turns the
    // server off despite debug.ini. Text that is no port, such as "80x", gives 0 and a message
    // instead of falling through.
    const Case cases[] = {
        {nullptr, nullptr, false, 0, ""},
        {nullptr, nullptr, true, 4370, ""},
        {"-1", nullptr, true, 0, ""},
        {"-1", "5001", true, 0, ""},
        {"5000", "5001", true, 5000, ""},
        {nullptr, "5001", true, 5001, ""},
        {nullptr, "0", true, 4370, ""},
        {nullptr, "", true, 4370, ""},
        {nullptr, "-7", true, 0, ""},
        {nullptr, "abc", true, 0, "[cyc tcp] VELMORANT_CYC_TCP is not a port\n"},
        {nullptr, "70000", true, 0, "[cyc tcp] VELMORANT_CYC_TCP is not a port\n"},
        {nullptr, "80x", false, 0, "[cyc tcp] VELMORANT_CYC_TCP is not a port\n"},
    };
    for (const Case &c : cases) {
        // Options, variable and file all outlive a row, so each is set or cleared again; otherwise
        // the 5000 of one row would decide the next.
        window_options_reset();
        if (c.tcp) {
            ASSERT_TRUE(parse_window_option("--tcp", c.tcp));
        }
        if (c.variable) {
            setenv("VELMORANT_CYC_TCP", c.variable, 1);
        } else {
            unsetenv("VELMORANT_CYC_TCP");
        }
        // On the first row there is no file to remove and the failure of unlink does not matter.
        unlink(dir.file("debug.ini").c_str());
        // An empty file is enough: its presence turns the server on, not its contents.
        if (c.debug_ini) write_text(dir.file("debug.ini"), "");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(debug_server_choose_port(), c.port)
            << (c.tcp ? c.tcp : "-") << " " << (c.variable ? c.variable : "-") << " "
            << c.debug_ini;
        // The rows without an error expect an empty string, so a stray message fails them too.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.error);
    }
    // The command line takes 1..65535 or a negative number.
    EXPECT_FALSE(parse_window_option("--tcp", "0"));
    EXPECT_FALSE(parse_window_option("--tcp", "70000"));
    EXPECT_TRUE(parse_window_option("--tcp", "65535"));
}

// Checks that a server that is off costs no socket, both when nothing asks for it and when --tcp
// -1 overrules a debug.ini.
TEST_F(Server, OffOpensNoSocket) {
    // Taken before the first start, so that a socket opened by either start or by the poll would
    // show in the final count.
    const int before = open_socket_count();
    // Nothing configured; then --tcp -1 with a debug.ini beside config.ini.
    debug_server_start();
    EXPECT_EQ(debug_server_port(), 0);
    write_text(dir.file("debug.ini"), "[anything]\n");
    ASSERT_TRUE(parse_window_option("--tcp", "-1"));
    debug_server_start();
    EXPECT_EQ(debug_server_port(), 0);
    // The window loop polls whether or not the server is on, so a poll without a listener must
    // also work and open nothing.
    debug_server_poll();
    EXPECT_EQ(open_socket_count(), before);
}

// Tests the socket layer beneath the server: bound to loopback only, and never blocking, since
// these calls run inside the frame loop.
TEST_F(Server, ListenerIsLoopbackAndNonBlocking) {
    const int listener = tcp_listen_loopback(0);
    ASSERT_NE(listener, TCP_NONE);
    EXPECT_EQ(tcp_local_address(listener), 0x7F000001ul);
    const int port = tcp_local_port(listener);
    EXPECT_GT(port, 0);
    EXPECT_NE(fcntl(listener, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(tcp_accept(listener), TCP_NONE) << "nobody waits";
    LoopbackClient client;
    ASSERT_TRUE(client.connect_to(port));
    int accepted = TCP_NONE;
    // A non-blocking accept may run before the connection is ready, so it is retried up to 100
    // times, a millisecond apart.
    for (int i = 0; i < 100 && accepted == TCP_NONE; i++) {
        accepted = tcp_accept(listener);
        if (accepted == TCP_NONE) usleep(1000);
    }
    ASSERT_NE(accepted, TCP_NONE);
    // On Linux an accepted socket does not inherit O_NONBLOCK from its listener, so it needs the
    // flag set for itself.
    EXPECT_NE(fcntl(accepted, F_GETFL) & O_NONBLOCK, 0) << "set on the accepted socket too";
    char byte;
    // The client is connected but has sent nothing, which must read as "nothing yet" and not as a
    // closed connection.
    EXPECT_EQ(tcp_receive(accepted, &byte, 1), TCP_WOULD_BLOCK);
    // The server's own listener is on 127.0.0.1 as well.
    const int server_port = listen();
    // The first listener is still open, so the server cannot have been given the same port.
    EXPECT_NE(server_port, port);
    tcp_close(accepted);
    tcp_close(listener);
}

// Sends lines one by one and compares the exact reply text, then covers blank lines, two requests
// in one packet and a line far over the limit.
TEST_F(Server, RequestsAndReplies) {
    const int port = listen();
    LoopbackClient client;
    ASSERT_TRUE(client.connect_to(port));
    // A value other than 0 shows that ping reports the window's real frame counter.
    game_window()->frame = 77;
    struct Case {
        std::string request;
        std::string reply; // the exact line
    };
    // The text around the tail is 15 characters on either side, so the request is 15 + 9970 + 15 =
    // 10000 long and "cmd" starts near 9985, past the 8191 that are kept.
    const std::string long_tail(10000 - 30, 'x');
    // Ids follow C notation: "0x10" is 16 and 010 is 8; a missing one is 0. A bare word works as a
    // command, blanks and carriage returns at its end are dropped, and case matters. A zero byte
    // inside the line makes it unknown instead of shortening it to "ping", and a name of 70
    // characters is refused with its id still echoed.
    const Case cases[] = {
        {R"({"cmd":"ping"})", R"({"id":0,"ok":true,"frame":77})"},
        {R"({"cmd":"ping","id":"0x10"})", R"({"id":16,"ok":true,"frame":77})"},
        {R"({ "id" : 010 , "cmd" :	"ping" })", R"({"id":8,"ok":true,"frame":77})"},
        {R"({"cmd":"ping","id":-5})", R"({"id":-5,"ok":true,"frame":77})"},
        {"ping", R"({"id":0,"ok":true,"frame":77})"},
        {"ping \r\r", R"({"id":0,"ok":true,"frame":77})"},
        {R"({"cmd":"p\u0069ng","id":1})", R"({"id":1,"ok":true,"frame":77})"},
        {R"({"cmd":"nope","id":3})", unknown_reply(3)},
        {R"({"cmd":7,"id":4})", unknown_reply(4)},
        {std::string("\x01\x02\xff\xfe", 4), unknown_reply(0)},
        {std::string("ping\0junk", 9), unknown_reply(0)},
        {"PING", unknown_reply(0)},
        {"{\"cmd\":\"" + std::string(70, 'p') + "\",\"id\":2}", unknown_reply(2)},
        // 10,000 characters: only the first 8191 count, and the "cmd" key
        // lies beyond them.
        {R"({"id":5,"pad":")" + long_tail + R"(","cmd":"ping"})", unknown_reply(5)},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(client.send_text(c.request + "\n"));
        // The poll runs inside this wait; without it the server would never read the request.
        const std::optional<std::string> line = client.read_line(5, poll_once);
        ASSERT_TRUE(line) << c.request.substr(0, 60);
        EXPECT_EQ(*line, c.reply) << c.request.substr(0, 60);
        // With exceptions off, a failed parse comes back as a discarded value, so a malformed
        // reply fails the check instead of throwing.
        EXPECT_FALSE(Json::parse(*line, nullptr, false).is_discarded());
    }

    // An empty line gets nothing; two requests in one packet get two replies
    // in order.
    ASSERT_TRUE(
        client.send_text("\n  \r\n{\"cmd\":\"ping\",\"id\":21}\n{\"cmd\":\"x\",\"id\":22}\n"));
    // The two blank lines before it must leave no reply behind, so the first line read is already
    // that of id 21.
    EXPECT_EQ(client.read_line(5, poll_once).value_or(""), R"({"id":21,"ok":true,"frame":77})");
    EXPECT_EQ(client.read_line(5, poll_once).value_or(""), unknown_reply(22));

    // Bytes without a line feed are kept (8191 of them) and the frame goes
    // on; the line feed then ends one line.
    ASSERT_TRUE(client.send_text(std::string(20000, 'z')));
    // Several polls, because one may take in only part of the 20000 bytes.
    for (int i = 0; i < 20; i++) poll_once();
    EXPECT_FALSE(client.read_line(0.05, poll_once));
    ASSERT_TRUE(client.send_text("\n{\"cmd\":\"ping\",\"id\":9}\n"));
    // The overlong line of z's ends at its line feed and is answered once, with id 0. The ping
    // behind it must come through whole, which shows that the dropped bytes took nothing of the
    // next line with them.
    EXPECT_EQ(client.read_line(5, poll_once).value_or(""), unknown_reply(0));
    EXPECT_EQ(client.read_line(5, poll_once).value_or(""), R"({"id":9,"ok":true,"frame":77})");
    // The game window outlives this test, so its counter is put back.
    game_window()->frame = 0;
}

// Pins the command table as a client sees it: names, summaries and order. Adding, moving or
// rewording a command needs the same change here.
TEST_F(Server, HelpListsTheTable) {
    const int port = listen();
    LoopbackClient client;
    ASSERT_TRUE(client.connect_to(port));
    const Json reply = client.ask(R"({"cmd":"help","id":1})", poll_once);
    ASSERT_TRUE(reply.is_object()) << client.last_line();
    EXPECT_EQ(reply["id"], 1);
    EXPECT_EQ(reply["ok"], true);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ping", "liveness; the frame counter"},
        {"zapper", "aim x/y, trigger, mouse true; optional window_x/window_y"},
        {"state", "frame, menu, drive, toast, HLE, disk save, bindings, build"},
        {"key", "hold an SDL key through the bindings: name, frames"},
        {"pad", "hold virtual game controller buttons: buttons (a+start), frames"},
        {"action", "hold an action: name (a..right, disk, menu, ...), player, frames"},
        {"disk", "the drive: do press|choose|eject|insert, side"},
        {"menu", "the runtime menu: open true|false, nav up|down|left|right|accept|back|toggle"},
        {"hle", "an HLE axis as the menu sets it: axis, value on|off|default"},
        {"screenshot", "layer picture (the game) | ui (what the window presents), path"},
        {"read_ram", "CPU address space bytes: addr, len"},
        {"ring_dump", "the always-on event ring to a file: path, first, last"},
        {"save_state", "write a save state (cyc_state.h): path"},
        {"load_state", "load a save state: path"},
        {"video", "the presented width: mode stock|16:9|21:9|32:9|fit (optional)"},
        {"window_size", "resize the window (Fit follows its drawable): w, h"},
        {"mod_stats", "hook sites, isolated calls, compositor counts"},
        {"quit", "close the window (the disk save is written first)"},
        {"help", "list the commands"},
    };
    const Json &commands = reply["commands"];
    ASSERT_TRUE(commands.is_array());
    // Asserted, not just expected, because the loop below indexes the reply by the positions of
    // the expected list.
    ASSERT_EQ(commands.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(commands[i]["name"], expected[i].first) << i;
        EXPECT_EQ(commands[i]["summary"], expected[i].second) << i;
    }
}

// Checks that a second connection is neither refused nor served while the first lasts, and gets
// its answer once the first is gone.
TEST_F(Server, OneClientAtATime) {
    const int port = listen();
    LoopbackClient first, second;
    ASSERT_TRUE(first.connect_to(port));
    EXPECT_EQ(first.ask(R"({"cmd":"ping","id":1})", poll_once)["id"], 1);
    // The second waits in the backlog: its request is not read.
    ASSERT_TRUE(second.connect_to(port));
    ASSERT_TRUE(second.send_text("{\"cmd\":\"ping\",\"id\":2}\n"));
    EXPECT_FALSE(second.read_line(0.3, poll_once)) << "answered while the first is connected";
    EXPECT_EQ(first.ask(R"({"cmd":"ping","id":3})", poll_once)["id"], 3);
    first.close_now();
    // The request was sent before the first client closed and has been waiting in the socket's
    // buffer since, so it is answered without being sent again.
    const std::optional<Json> reply = second.read_reply(5, poll_once);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["id"], 2);
}

// Checks that replies to a vanished client cost only that connection: the process lives on, the
// client is dropped and the listener still takes the next one.
TEST_F(Server, ClientGoneBeforeItsReply) {
    const int port = listen();
    // The client closes before its replies (of many pieces) go out: the
    // peer answers the first piece with a reset and the later ones fail
    // quietly, with no SIGPIPE to end this process. Closed with and without
    // a reset of its own.
    for (const bool reset : {false, true, false}) {
        LoopbackClient gone;
        ASSERT_TRUE(gone.connect_to(port));
        if (reset) {
            // Lingering switched on with a time of zero makes close() send a reset instead of the
            // usual orderly end.
            const linger now = {1, 0};
            setsockopt(gone.fd(), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        }
        ASSERT_TRUE(gone.send_text("{\"cmd\":\"help\"}\n{\"cmd\":\"help\"}\n{\"cmd\":\"ping\"}\n"));
        gone.close_now();
        // Lets the requests and the close reach the server's side before the first poll, so that
        // the replies go to a client already gone.
        usleep(20000);
        for (int i = 0; i < 20; i++) {
            poll_once();
            usleep(1000);
        }
        EXPECT_FALSE(debug_server_has_client());
    }
    LoopbackClient next;
    ASSERT_TRUE(next.connect_to(port));
    EXPECT_EQ(next.ask(R"({"cmd":"ping","id":4})", poll_once)["ok"], true);
}

// A client that sends without end and never reads fills the buffers until the server's replies no
// longer go out. The server must then drop it, and no single poll may stall the window for long.
TEST_F(Server, FloodingClientIsDroppedInBoundedTime) {
    const int port = listen();
    LoopbackClient flood;
    ASSERT_TRUE(flood.connect_to(port, 4096));
    const int flags = fcntl(flood.fd(), F_GETFL);
    // Sender and poll share this thread. A blocking send into full buffers would wait for a poll
    // that could then never run.
    fcntl(flood.fd(), F_SETFL, flags | O_NONBLOCK);
    std::string burst;
    // Each request is 15 bytes, so a burst is 61440 bytes: thousands of long help replies for
    // little input.
    for (int i = 0; i < 4096; i++) burst += "{\"cmd\":\"help\"}\n";
    const double start = monotonic_seconds();
    double longest = 0;
    int frames = 0;
    bool dropped = false;
    while (monotonic_seconds() - start < 20) {
        // Keep the server's input full; never read a reply.
        send(flood.fd(), burst.data(), burst.size(), MSG_NOSIGNAL);
        const double before = monotonic_seconds();
        poll_once();
        const double took = monotonic_seconds() - before;
        longest = took > longest ? took : longest;
        frames++;
        // Before the first poll has accepted the connection there is no client either, so its
        // absence counts as a drop only from the second frame on.
        if (frames > 1 && !debug_server_has_client()) {
            dropped = true;
            break;
        }
    }
    EXPECT_TRUE(dropped) << frames << " frames";
    // No frame waits much longer than the one second a reply may take.
    EXPECT_LT(longest, 1.6);
    EXPECT_GT(frames, 1);
    // The next client is served.
    LoopbackClient next;
    ASSERT_TRUE(next.connect_to(port));
    EXPECT_EQ(next.ask(R"({"cmd":"ping","id":6})", poll_once)["id"], 6);
}

// The opposite of the flood that is never read: here the replies are taken at once, so the server
// has no reason to drop the client and must bound its own work per poll.
TEST_F(Server, AStreamOfRequestsCannotHoldUpTheFrame) {
    const int port = listen();
    LoopbackClient client;
    ASSERT_TRUE(client.connect_to(port));
    // Two threads use this one socket; without blocking, the sender can notice its stop flag and
    // the reader its time limit.
    fcntl(client.fd(), F_SETFL, fcntl(client.fd(), F_GETFL) | O_NONBLOCK);
    // One thread keeps the server's input full of requests, another reads
    // every reply: nothing blocks, and only the receive limit of each poll
    // lets the frame go on (each request costs the server a reply, far more
    // than it costs the sender).
    std::atomic<bool> sending{true}, answered{false};
    // The requests carry no id, so their replies have id 0 and cannot be mistaken for the one with
    // id 5 that the reader looks for.
    std::thread sender([&] {
        std::string block;
        while (block.size() < 65536)
            block += "{\"cmd\":\"nope\",\"pad\":\"........................\"}\n";
        while (sending) send(client.fd(), block.data(), block.size(), MSG_NOSIGNAL);
    });
    std::thread reader([&] {
        std::string pending;
        // Ends the thread even if the reply never comes, so that the join below returns.
        const double give_up = monotonic_seconds() + 60;
        while (!answered && monotonic_seconds() < give_up) {
            char block[65536];
            const ssize_t n = recv(client.fd(), block, sizeof block, 0);
            if (n == 0) break;
            if (n < 0) {
                usleep(100);
                continue;
            }
            pending.append(block, (size_t)n);
            if (pending.find("{\"id\":5,\"ok\":true") != std::string::npos) answered = true;
            // Keeps the last 100 bytes, because a reply may be split over two reads and the text
            // searched for is 17 characters long. The rest is thrown away, so the buffer stays
            // small over a long stream.
            if (pending.size() > 1000) pending.erase(0, pending.size() - 100);
        }
    });
    const double start = monotonic_seconds();
    double longest = 0;
    int frames = 0;
    while (monotonic_seconds() - start < 1.0) {
        const double before = monotonic_seconds();
        poll_once();
        const double took = monotonic_seconds() - before;
        longest = took > longest ? took : longest;
        frames++;
    }
    // The sender must be finished before the ping goes out on the same socket, or its blocks could
    // land in the middle of it.
    sending = false;
    sender.join();
    EXPECT_GT(frames, 10);
    EXPECT_LT(longest, 0.25);
    EXPECT_TRUE(debug_server_has_client());
    // Still served once the rest of the stream is read.
    const std::string ping = "{\"cmd\":\"ping\",\"id\":5}\n";
    // A send may take part of the ping or nothing at all while the buffers are full; polling then
    // lets the server drain them, and the loop goes on from the byte reached.
    for (size_t sent = 0; sent < ping.size() && monotonic_seconds() - start < 30;) {
        const ssize_t n = send(client.fd(), ping.data() + sent, ping.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += (size_t)n;
        else
            poll_once();
    }
    while (!answered && monotonic_seconds() - start < 30) poll_once();
    // The flag is also what stops the reader, so its meaning as a result is saved before it is set
    // for the join.
    const bool served = answered;
    answered = true;
    reader.join();
    EXPECT_TRUE(served);
}

// A web page can make a browser send requests to a loopback port, with a command hidden in the
// body. The first line gives it away, and the connection must close before the lines after it are
// run.
TEST_F(Server, WebPageRequestsAreClosedUnread) {
    const int port = listen();
    // A method at the start is enough, as in "PUT /state" with no version, and so is a version at
    // the end, as in "quit HTTP/1.0". Every page carries a quit that would clear the running flag
    // if it were read.
    const char *const pages[] = {
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n{\"cmd\":\"quit\"}\n",
        "POST /x HTTP/1.1\r\nContent-Type: text/plain\r\n\r\n{\"cmd\":\"quit\"}\n",
        "OPTIONS / HTTP/1.1\r\n\r\n{\"cmd\":\"quit\"}\n",
        "PUT /state\n{\"cmd\":\"quit\"}\n",
        "quit HTTP/1.0\n{\"cmd\":\"quit\"}\n",
    };
    for (const char *page : pages) {
        LoopbackClient browser;
        ASSERT_TRUE(browser.connect_to(port));
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(browser.send_text(page));
        EXPECT_FALSE(browser.read_line(2, poll_once)) << page;
        // Having no reply could also mean a slow server; the closed connection shows that it was
        // really turned away.
        EXPECT_TRUE(browser.closed()) << page;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "[cyc tcp] closed a connection that sent an HTTP request\n");
        EXPECT_TRUE(game_window()->running) << "quit ran for " << page;
    }
    // A real client is served, and a later line that looks like HTTP is
    // only an unknown command.
    LoopbackClient client;
    ASSERT_TRUE(client.connect_to(port));
    // This first line is a proper request, and with it the connection has passed the check that
    // the HTTP-like line below would otherwise fail.
    EXPECT_EQ(client.ask(R"({"cmd":"ping","id":1})", poll_once)["ok"], true);
    EXPECT_EQ(client.ask("GET / HTTP/1.1", poll_once)["err"], "unknown command (try help)");
    EXPECT_EQ(client.ask(R"({"cmd":"quit","id":2})", poll_once)["id"], 2);
    EXPECT_FALSE(game_window()->running);
    game_window()->running = true;
}

// Checks what is escaped when text goes into a reply, and how a result too long for its buffer is
// cut.
TEST(JsonLine, Quote) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nfeed", "\"line\\nfeed\""},
        {std::string("\x01\t\r\x1f", 4), "\"\\u0001\\u0009\\u000d\\u001f\""},
        {"a\x7f", "\"a\x7f\""},
        {"Ma\xc3\xb1"
         "ana \xff\x80",
         "\"Ma\xc3\xb1"
         "ana \xff\x80\""},
        {"", "\"\""},
    };
    for (const Case &c : cases) {
        char out[128];
        json_quote(c.text.c_str(), out, sizeof out);
        EXPECT_EQ(std::string(out), c.quoted) << c.text;
    }
    // Cut when fewer than 8 bytes remain: closed and terminated.
    char small[12];
    // Eight bytes hold the longest escape (6), the closing quote and the zero. After the opening
    // quote and "abcd" 5 of 12 are used and 7 remain, so "e" is left out.
    json_quote("abcdefghijklmnop", small, sizeof small);
    EXPECT_EQ(std::string(small), "\"abcd\"");
    // The opening quote and one escape use 7 bytes; the 5 left are too few for a second, and an
    // escape is never split.
    json_quote("\x01\x01\x01", small, sizeof small);
    EXPECT_EQ(std::string(small), "\"\\u0001\"");
}

// Checks the readers that pick one field out of a request line, above all what they refuse and
// that a refusal is told apart from a value.
TEST(JsonLine, FieldReaders) {
    struct StringCase {
        std::string line;
        size_t capacity;
        bool found;
        std::string value;
    };
    const StringCase strings[] = {
        {R"({"path":"a/b.png"})", 64, true, "a/b.png"},
        {R"({"path" :  "x"})", 64, true, "x"},
        {R"({"path":"q\"uo\\te\/s"})", 64, true, "q\"uo\\te/s"},
        {R"({"path":"n\nt\tr\rb\bf\f"})", 64, true, "n\nt\tr\rb\bf\f"},
        {R"({"path":"Ma\u00f1ana \u20ac \ud83d\ude00"})", 64, true,
         "Ma\xc3\xb1"
         "ana \xe2\x82\xac \xf0\x9f\x98\x80"},
        {R"({"path":"\u0041\x"})", 64, true, "Ax"},
        {R"({"path":"open)", 64, true, "open"},
        {R"({"path":"cut\u0000here"})", 64, false, ""},
        {R"({"path":"\ud83d alone"})", 64, false, ""},
        {R"({"path":"\ude00"})", 64, false, ""},
        {R"({"path":"\u12"})", 64, false, ""},
        {R"({"path":"12345678"})", 9, true, "12345678"},
        {R"({"path":"123456789"})", 9, false, ""}, // one too long: refused, never cut
        {R"({"path":7})", 64, false, ""},
        {R"({"other":"x"})", 64, false, ""},
        {R"({"name":"path","x":1})", 64, false, ""},
    };
    for (const StringCase &c : strings) {
        char out[64];
        EXPECT_EQ(json_get_string(c.line.c_str(), "path", out, c.capacity), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(std::string(out), c.value) << c.line;
        }
    }

    struct IntCase {
        const char *line;
        bool found;
        int64_t value;
    };
    // Numbers may be quoted and may be hex or octal: 017 is 15. One too large for 64 bits is
    // clamped to the nearest limit, not refused, but a blank inside the quotes is refused.
    const IntCase ints[] = {
        {R"({"n":42})", true, 42},
        {R"({"n":"0x1F"})", true, 31},
        {R"({"n":017})", true, 15},
        {R"({"n":-3})", true, -3},
        {R"({"n": +9})", true, 9},
        {R"({"n":"x"})", false, 0},
        {R"({"n":})", false, 0},
        {R"({"n":" 5"})", false, 0},
        {R"({"n":99999999999999999999})", true, INT64_MAX},
        {R"({"n":-99999999999999999999})", true, INT64_MIN},
        {R"({"m":1})", false, 0},
    };
    for (const IntCase &c : ints) {
        // A marker no row expects: a reader that finds nothing must leave it alone, so callers can
        // set a default first.
        int64_t value = -1234;
        EXPECT_EQ(json_get_int(c.line, "n", &value), c.found) << c.line;
        EXPECT_EQ(value, c.found ? c.value : -1234) << c.line;
    }

    struct BoolCase {
        const char *line;
        bool found, value;
    };
    // Plain true, false, 1 and 0 are accepted; the quoted "true" and other words count as not
    // found.
    const BoolCase bools[] = {
        {R"({"b":true})", true, true},     {R"({"b":1})", true, true},
        {R"({"b":false})", true, false},   {R"({"b": 0})", true, false},
        {R"({"b":"true"})", false, false}, {R"({"b":yes})", false, false},
    };
    for (const BoolCase &c : bools) {
        bool value = false;
        EXPECT_EQ(json_get_bool(c.line, "b", &value), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

// Checks the length of a held input: 3 frames when the field is missing or unreadable, otherwise
// clamped to 1..36000. The 20-digit number first becomes the largest 64-bit value and then 36000,
// so it cannot wrap to a negative hold.
TEST(Holds, FramesOfAHold) {
    struct Case {
        const char *line;
        int frames;
    };
    const Case cases[] = {
        {R"({"cmd":"key"})", 3},
        {R"({"frames":0})", 1},
        {R"({"frames":-5})", 1},
        {R"({"frames":1})", 1},
        {R"({"frames":36000})", 36000},
        {R"({"frames":100000})", 36000},
        {R"({"frames":"x"})", 3},
        {R"({"frames":99999999999999999999})", 36000},
        {R"({"frames":-99999999999999999999})", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(hold_frames(c.line), c.frames) << c.line;
}

} // namespace
