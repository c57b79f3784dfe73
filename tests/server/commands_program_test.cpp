// The control server's commands on the host program: the demo cartridge in
// a hidden window under SDL's dummy drivers, each run in a scratch folder
// with its own copy of the program, driven over a real loopback socket by
// a client that parses every reply as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/output_text.h"
#include "tests/server/loopback_client.h"
#include "tests/window/in_process_window.h"
#include "tests/window/window_test_support.h"

namespace {

// A window run with the server on a free port and a client connected to it.
class Session {
  public:
    // Starts the program, then connects. The port is picked first because the command line has to
    // name it, and the caller's extra arguments follow the fixed ones. The constructor keeps the
    // outcome of the connection instead of asserting it, since fatal gtest assertions do not work
    // in constructors, so a test must check connected() before its first request.
    explicit Session(const WindowScratch &scratch, std::vector<std::string> extra = {}) {
        port_ = free_loopback_port();
        std::vector<std::string> args = {"--hidden", "--tcp", std::to_string(port_)};
        args.insert(args.end(), extra.begin(), extra.end());
        child_ = scratch.start(args);
        // The program is still starting at this point and may not be listening yet, hence the
        // retries.
        connected_ = client_.connect_retrying(port_, 30);
    }
    // Covers a test that leaves early through a failed ASSERT, so that no program outlives it. The
    // pid guard matters: kill() with 0 signals the caller's whole process group, and a negative
    // pid signals a group too.
    ~Session() {
        if (child_.pid > 0) {
            kill(child_.pid, SIGKILL);
            finish_program(child_);
        }
    }
    bool connected() const { return connected_; }
    Json ask(const std::string &request) { return client_.ask(request); }
    LoopbackClient &client() { return client_; }
    // Two requests in one packet, and the next two replies (in the order
    // they came).
    std::pair<Json, Json> ask_together(const std::string &first, const std::string &second) {
        // Requests are separated by newlines, and both go out in one send so that the server can
        // find them together. A failed send returns two null values.
        if (!client_.send_text(first + "\n" + second + "\n")) return {};
        // The replies are read in arrival order, which need not be the request order, so callers
        // tell them apart by "id". A reply that does not come turns into a null value.
        std::optional<Json> one = client_.read_reply();
        std::optional<Json> two = client_.read_reply();
        return {one.value_or(Json()), two.value_or(Json())};
    }
    uint32_t frame() { return frame_of(client_); }
    // The leading :: is needed because this member hides the free function of the same name, and
    // the call would not compile without it.
    void wait_frames(uint32_t frames) { ::wait_frames(client_, frames); }
    // "quit": its reply, then the program's end.
    HostRun quit() {
        // The whole reply text is compared, so an additional field would fail as well. The check
        // is an EXPECT so that the program is still waited for when the reply is wrong.
        const Json reply = ask(R"({"cmd":"quit","id":1234})");
        EXPECT_EQ(reply.dump(), R"({"id":1234,"ok":true})");
        return finish_program(child_, 30);
    }

  private:
    int port_ = 0;
    ChildProgram child_;
    LoopbackClient client_;
    bool connected_ = false;
};

// A PNG file's width and height from its IHDR chunk (0 x 0 when it is none).
std::pair<int, int> png_size(const std::string &path) {
    // Reads fixed offsets: 8 signature bytes, 4 of chunk length, the chunk name at 12, the width
    // at 16 and the height at 20. That makes 24 bytes the least that can be read, and the size is
    // tested first so that a short or empty file is not indexed past its end.
    const std::vector<unsigned char> bytes = read_file(path);
    if (bytes.size() < 24 || bytes[0] != 0x89 || bytes[1] != 'P' || memcmp(&bytes[12], "IHDR", 4))
        return {0, 0};
    // PNG stores its numbers with the high byte first: a width of 768 is the bytes 00 00 03 00,
    // and 3 << 8 gives 768.
    const auto be32 = [&](size_t at) {
        return (int)(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
    };
    return {be32(16), be32(20)};
}

// Fixture of the server tests. gtest builds a new one for each test, so settings and files written
// by one test do not reach the next. The scratch folder is a member while the Session is a local
// of the test body, so the program has ended before the folder object is destroyed.
class ServerCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running at all. The expectations below, such as
        // the reset vector and the state file's name, belong to the demo.
        if (!demo_is_supported()) GTEST_SKIP() << "the supported cartridge is not the demo";
    }
    WindowScratch scratch;
};

TEST_F(ServerCommands, RefusedRequestsChangeNothing) {
    Session s(scratch);
    ASSERT_TRUE(s.connected());
    // Taken before the first request and compared after the last refused one.
    const std::string config_before = read_text(scratch.file("config.ini"));
    // 1105 characters in all. The rows using it expect the command's own field message rather than
    // "cannot write the file", so the length has to be refused before the path is opened.
    const std::string long_path = "/tmp/" + std::string(1100, 'p');
    const std::string action = "action: a shortcut (disk, menu, fast_forward, screenshot, "
                               "fullscreen) or a button (a ... right)";
    const std::string key = R"(key: name must be an SDL key name ("D", "Return", "Escape", "F1"))";
    const std::string pad_field =
        R"(pad: buttons is SDL controller button names joined by + ("leftshoulder", "a+start"))";
    const std::string hle = "hle: axis (auto-swap, fast-load, ...) and value (on, off, default)";
    const std::string layer =
        "screenshot: layer is picture (the game alone) or ui (what the window presents)";
    // A request without its id, which the loop adds, and the full error text. Texts are compared
    // whole, so rewording a message in the server means changing it here too.
    struct Case {
        std::string request, err;
    };
    // Most rows sit just past a limit. A read of 2 bytes at 65535 would end at 65537, one past the
    // 65536 byte space. The address 9223372036854775807 is the largest signed 64-bit value, so
    // adding a length to it would overflow, and 18446744073709551615 becomes -1 when taken as
    // signed. Window sizes fail at 63, 59 and 8193. For action and pad, a missing or overlong
    // field gets a different message from an unknown name.
    const Case cases[] = {
        {R"({"cmd":"read_ram","addr":65535,"len":2})", "read_ram: addr, len (<= 4096)"},
        {R"({"cmd":"read_ram","len":4097})", "read_ram: addr, len (<= 4096)"},
        {R"({"cmd":"read_ram","len":0})", "read_ram: addr, len (<= 4096)"},
        {R"({"cmd":"read_ram","len":-1})", "read_ram: addr, len (<= 4096)"},
        {R"({"cmd":"read_ram","addr":-1})", "read_ram: addr, len (<= 4096)"},
        {R"({"cmd":"read_ram","addr":"0x10000"})", "read_ram: addr, len (<= 4096)"},
        {R"({"cmd":"read_ram","addr":9223372036854775807,"len":4096})",
         "read_ram: addr, len (<= 4096)"},
        {R"({"cmd":"read_ram","addr":18446744073709551615})", "read_ram: addr, len (<= 4096)"},
        {R"({"cmd":"window_size","w":63,"h":100})", "window_size: w, h"},
        {R"({"cmd":"window_size","w":64,"h":59})", "window_size: w, h"},
        {R"({"cmd":"window_size","w":8193,"h":100})", "window_size: w, h"},
        {R"({"cmd":"window_size","w":640})", "window_size: w, h"},
        {R"({"cmd":"window_size","w":"wide","h":100})", "window_size: w, h"},
        {R"({"cmd":"action","name":"a","player":3})", action},
        {R"({"cmd":"action","name":"a","player":0})", action},
        {R"({"cmd":"action","name":"jump"})", action},
        {R"({"cmd":"action","name":"A"})", action},
        {R"({"cmd":"action"})", "action: name"},
        {R"({"cmd":"action","name":""})", "action: name"},
        {R"({"cmd":"action","name":")" + std::string(40, 'a') + "\"}", "action: name"},
        {R"({"cmd":"disk"})", "disk: not a disk program"},
        {R"({"cmd":"disk","do":"press"})", "disk: not a disk program"},
        {R"({"cmd":"disk","do":"choose","side":1})", "disk: not a disk program"},
        {R"({"cmd":"disk","do":"eject"})", "disk: not a disk program"},
        {R"({"cmd":"disk","do":"insert","side":0})", "disk: not a disk program"},
        {R"({"cmd":"disk","do":"spin"})", "disk: not a disk program"},
        {R"({"cmd":"hle","axis":"auto-swap"})", hle},
        {R"({"cmd":"hle","value":"on"})", hle},
        {R"({"cmd":"hle","axis":"auto-swap","value":")" + std::string(20, 'o') + "\"}", hle},
        {R"({"cmd":"hle","axis":"turbo","value":"on"})", "hle: unknown axis"},
        {R"({"cmd":"key"})", key},
        {R"({"cmd":"key","name":""})", key},
        {R"({"cmd":"key","name":"NoSuchKey"})", key},
        {R"({"cmd":"key","name":"none"})", key},
        {R"({"cmd":"key","name":")" + std::string(70, 'Z') + "\"}", key},
        {R"({"cmd":"pad"})", pad_field},
        {R"({"cmd":"pad","buttons":")" + std::string(200, 'a') + "\"}", pad_field},
        {R"({"cmd":"pad","buttons":"leftx+"})", "pad: unknown button names"},
        {R"({"cmd":"pad","buttons":""})", "pad: unknown button names"},
        {R"({"cmd":"pad","buttons":"a+bogus"})", "pad: unknown button names"},
        {R"({"cmd":"screenshot"})", "screenshot: path"},
        {R"({"cmd":"screenshot","path":")" + long_path + "\"}", "screenshot: path"},
        {R"({"cmd":"screenshot","layer":"hud","path":"/tmp/x.png"})", layer},
        {R"({"cmd":"screenshot","layer":")" + std::string(20, 'u') + R"(","path":"/tmp/x.png"})",
         layer},
        {R"({"cmd":"screenshot","path":"/nonexistent/folder/x.png"})", "cannot write the file"},
        {R"({"cmd":"ring_dump"})", "ring_dump: path [first, last]"},
        {R"({"cmd":"ring_dump","path":")" + long_path + "\"}", "ring_dump: path [first, last]"},
        {R"({"cmd":"ring_dump","path":"/nonexistent/folder/ring.txt"})", "cannot write the file"},
        {R"({"cmd":"save_state"})", "save_state: path"},
        {R"({"cmd":"save_state","path":")" + long_path + "\"}", "save_state: path"},
        {R"({"cmd":"load_state"})", "load_state: path"},
        {R"({"cmd":"load_state","path":")" + long_path + "\"}", "load_state: path"},
        {R"({"cmd":"video","mode":"4:4"})", "video: mode is stock, 16:9, 21:9, 32:9 or fit"},
        {R"({"cmd":"video","mode":"16:9 please"})",
         "video: mode is stock, 16:9, 21:9, 32:9 or fit"},
        {R"({"cmd":"video","mode":7})", "video: mode is stock, 16:9, 21:9, 32:9 or fit"},
        {R"({"cmd":"video","mode":"fitfitfitfitfitfit"})",
         "video: mode is stock, 16:9, 21:9, 32:9 or fit"},
        {R"({"cmd":"zapper","x":1,"y":2})", "no Zapper attached"},
        {R"({"cmd":"jump"})", "unknown command (try help)"},
    };
    // Each request gets an id of its own, from 101 on, so a reply left over from an earlier
    // request cannot pass for the current one.
    int id = 100;
    for (const Case &c : cases) {
        // With the last argument false, bad JSON gives a discarded value instead of an exception,
        // and the next line then names the faulty row. The parser keeps large integers as 64-bit
        // values, so the extreme addresses reach the server unchanged through dump().
        Json request = Json::parse(c.request, nullptr, false);
        ASSERT_FALSE(request.is_discarded()) << c.request;
        request["id"] = ++id;
        const Json reply = s.ask(request.dump());
        EXPECT_EQ(reply["id"], id) << c.request;
        EXPECT_EQ(reply["ok"], false) << c.request;
        // value() falls back to an empty string when "err" is absent, so a missing message shows
        // up as an ordinary mismatch.
        EXPECT_EQ(reply.value("err", ""), c.err) << c.request;
    }
    // A state that cannot be read: the loader's own reason.
    const Json missing = s.ask(R"({"cmd":"load_state","path":"/nonexistent/a.cycstate"})");
    EXPECT_EQ(missing["ok"], false);
    EXPECT_EQ(missing["err"], "no save state there");

    // Nothing changed: the width, the window, config.ini, no file written.
    const Json video = s.ask(R"({"cmd":"video"})");
    // Without "mode" the video command just reports. The drawable is the 256 x 240 picture at
    // three times its size, so a window_size row that had taken effect would show here.
    EXPECT_EQ(video["mode"], "stock");
    EXPECT_EQ(video["width"], 256);
    EXPECT_EQ(video["drawable"], Json::parse("[768,720]"));
    EXPECT_EQ(read_text(scratch.file("config.ini")), config_before);
    // The rows with a bad layer name this path, so its absence shows that the layer was checked
    // before a file was created.
    EXPECT_FALSE(file_exists("/tmp/x.png"));
    const HostRun end = s.quit();
    EXPECT_EQ(end.code, 0) << end.err;
}

TEST_F(ServerCommands, AcceptedEdges) {
    Session s(scratch);
    ASSERT_TRUE(s.connected());
    // The last byte of the address space, and the largest read.
    Json last = s.ask(R"({"cmd":"read_ram","addr":65535,"len":1})");
    // Two hex digits stand for a byte, so one byte gives 2 characters and 4096 bytes give 8192.
    EXPECT_EQ(last["ok"], true);
    EXPECT_EQ(last["hex"].get<std::string>().size(), 2u);
    // Start and length meet both limits at once: 0xF000 + 4096 is exactly 0x10000. The address is
    // given as a hex string here, where the other reads use a number.
    Json whole = s.ask(R"({"cmd":"read_ram","addr":"0xF000","len":4096})");
    EXPECT_EQ(whole["hex"].get<std::string>().size(), 8192u);
    // The reset vector of the demo's fixed bank, side-effect free.
    const Json vector = s.ask(R"({"cmd":"read_ram","addr":65532,"len":2})");
    const std::string hex = vector.value("hex", "");
    // Fatal, because the substr below needs all four digits.
    ASSERT_EQ(hex.size(), 4u);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Address 65532 is $FFFC, where the 6502 keeps its reset vector, low byte first. Digits 2 and
    // 3 are therefore the high byte: "00C0" would mean $C000, the lowest address accepted here.
    EXPECT_GE(std::stoi(hex.substr(2, 2), nullptr, 16), 0xC0) << "reset in the fixed bank: " << hex;

    // Widths: the mode words, the reply giving the width the next picture has.
    struct Width {
        // The word sent, the name the reply gives back for it, and the picture width.
        std::string mode, name;
        int width;
    };
    // The rows show that x, -, _ and : all separate the two numbers, that case does not matter,
    // and that "4x3" and "0" both mean stock. The last row must stay a stock one, because the
    // check after the loop expects a width of 256.
    const Width widths[] = {{"21x9", "21:9", 560},   {"16-9", "16:9", 426}, {"32_9", "32:9", 854},
                            {"STOCK", "stock", 256}, {"4x3", "stock", 256}, {"16:9", "16:9", 426},
                            {"0", "stock", 256}};
    for (const Width &w : widths) {
        const Json reply = s.ask(R"({"cmd":"video","mode":")" + w.mode + "\"}");
        EXPECT_EQ(reply["mode"], w.name) << w.mode;
        EXPECT_EQ(reply["width"], w.width) << w.mode;
        // The original 256 columns sit in the middle of the wider picture: 426 gives 85, 560 gives
        // 152, 854 gives 299 and 256 gives 0.
        EXPECT_EQ(reply["native_x0"], (w.width - 256) / 2) << w.mode;
        EXPECT_EQ(reply["compositor"], false);
    }
    s.wait_frames(2);
    EXPECT_EQ(s.ask(R"({"cmd":"video"})")["width"], 256) << "the last mode is in force";

    // The window's size, and the fit width following its drawable.
    EXPECT_EQ(s.ask(R"({"cmd":"window_size","w":64,"h":60})")["ok"], true);
    // The new size is read back after two frames rather than from the reply, which gives the
    // window time to follow.
    s.wait_frames(2);
    EXPECT_EQ(s.ask(R"({"cmd":"video"})")["drawable"], Json::parse("[64,60]"));
    EXPECT_EQ(s.ask(R"({"cmd":"window_size","w":1280,"h":720})")["ok"], true);
    s.wait_frames(2);
    const Json fit = s.ask(R"({"cmd":"video","mode":"fit"})");
    EXPECT_EQ(fit["mode"], "fit");
    // A 1280 x 720 drawable at 240 lines would be 426.67 pixels wide, and the expected width is
    // 426, the same as for 16:9.
    EXPECT_EQ(fit["width"], 426);
    EXPECT_EQ(fit["drawable"], Json::parse("[1280,720]"));
    s.wait_frames(2);
    EXPECT_EQ(s.ask(R"({"cmd":"video","mode":"stock"})")["width"], 256);

    // HLE values as the menu sets them, written to config.ini at once
    // (-1, the game's own setting, is written "default").
    struct Hle {
        // The setting's name and value as sent, and the line config.ini must then hold.
        std::string axis, value, line;
    };
    // An unknown value such as "maybe" is accepted and stored as default, unlike the missing or
    // overlong values refused in the test above. Consecutive rows for one axis differ, so a row
    // cannot pass on the line its predecessor wrote.
    const Hle hles[] = {{"auto-swap", "on", "AutoSwap = on"},
                        {"auto-swap", "maybe", "AutoSwap = default"},
                        {"fast-load", "off", "FastLoad = off"},
                        {"fast-load", "default", "FastLoad = default"}};
    for (const Hle &h : hles) {
        const Json reply =
            s.ask(R"({"cmd":"hle","axis":")" + h.axis + R"(","value":")" + h.value + "\"}");
        EXPECT_EQ(reply["ok"], true) << s.client().last_line();
        EXPECT_TRUE(reply["hle"].is_string());
        // The file is read straight after the reply, with no wait, so it has to be written before
        // the server answers. The newline in the search text keeps a longer value from matching.
        EXPECT_NE(read_text(scratch.file("config.ini")).find(h.line + "\n"), std::string::npos)
            << h.axis << " " << h.value;
    }

    // Holds that are taken (their exact length is the hold counter's test).
    for (const char *request :
         {R"({"cmd":"action","name":"start","frames":0})",
          R"({"cmd":"action","name":"right","player":2,"frames":100000})",
          R"({"cmd":"action","name":"fullscreen","frames":1})", R"({"cmd":"key","name":"Return"})",
          R"({"cmd":"key","name":"left shift","frames":2})",
          R"({"cmd":"pad","buttons":"leftshoulder"})", R"({"cmd":"pad","buttons":"a+start"})"}) {
        // These requests carry no id, and the reply then says 0. Hold lengths of 0 and 100000
        // frames are both accepted.
        EXPECT_EQ(s.ask(request).dump(), R"({"id":0,"ok":true})") << request;
    }
    // The pad requests give no length and are held for three frames, so five frames are enough to
    // see the buttons released.
    s.wait_frames(5);
    const Json state = s.ask(R"({"cmd":"state"})");
    // Two pad requests must leave a single controller. The check is fatal because the next line
    // indexes the first entry.
    ASSERT_EQ(state["pads"].size(), 1u) << "the virtual controller: " << s.client().last_line();
    EXPECT_EQ(state["pads"][0]["buttons"], 0) << "released after three frames";
    EXPECT_EQ(state["menu_open"], false);
    EXPECT_EQ(state["disk_binding"].get<std::string>().empty(), false);

    const Json stats = s.ask(R"({"cmd":"mod_stats"})");
    EXPECT_EQ(stats["hook_sites"], 0);
    EXPECT_EQ(stats["armed"], 0);
    EXPECT_EQ(stats["fired"], 0);
    EXPECT_EQ(stats["call_failures"], 0);
    // Just the sum is tested, so the result does not depend on how the count splits between the
    // two.
    EXPECT_GT(stats["native"].get<uint64_t>() + stats["pillarboxed"].get<uint64_t>(), 0u);

    // The program has to end before config.ini is searched for the fullscreen setting, since a
    // normal exit writes the settings.
    const HostRun end = s.quit();
    EXPECT_EQ(end.code, 0) << end.err;
    // The fullscreen shortcut acted, and the settings went to config.ini.
    EXPECT_NE(read_text(scratch.file("config.ini")).find("Fullscreen = 1\n"), std::string::npos);
}

TEST_F(ServerCommands, Screenshots) {
    Session s(scratch);
    ASSERT_TRUE(s.connected());
    // Lets the demo run for a while before its picture is taken.
    s.wait_frames(30);
    const std::string game = scratch.file("game.png"), window = scratch.file("window.png");
    const Json picture = s.ask(R"({"cmd":"screenshot","path":")" + game + "\"}");
    EXPECT_EQ(picture["ok"], true) << s.client().last_line();
    EXPECT_EQ(picture["path"], game);
    // With no "layer" the shot is the game's picture at its own 256 x 240, whatever the size of
    // the window. The file is then measured too, so the reply is not taken at its word.
    EXPECT_EQ(picture["size"], Json::parse("[256,240]"));
    EXPECT_EQ(png_size(game), std::make_pair(256, 240));

    // The window's shot answers at the next present: the ping sent after it
    // in the same packet is answered first.
    const auto [first, second] =
        s.ask_together(R"({"cmd":"screenshot","layer":"ui","id":1,"path":")" + window + "\"}",
                       R"({"cmd":"ping","id":2})");
    EXPECT_EQ(first["id"], 2);
    EXPECT_EQ(second["id"], 1);
    EXPECT_EQ(second["ok"], true) << s.client().last_line();
    EXPECT_EQ(second["size"], Json::parse("[768,720]"));
    EXPECT_EQ(png_size(window), std::make_pair(768, 720));
    // One waiting shot at a time; the second is refused, the first answered.
    const auto [refused, taken] = s.ask_together(
        R"({"cmd":"screenshot","layer":"ui","id":3,"path":")" + scratch.file("w3.png") + "\"}",
        R"({"cmd":"screenshot","layer":"ui","id":4,"path":")" + scratch.file("w4.png") + "\"}");
    // The refusal needs no present and so arrives first, although its request was sent second.
    // That is why the first element of the pair holds id 4.
    EXPECT_EQ(refused["id"], 4);
    EXPECT_EQ(refused["err"], "screenshot: a window screenshot is already waiting");
    EXPECT_EQ(taken["id"], 3);
    EXPECT_TRUE(file_exists(scratch.file("w3.png")));
    EXPECT_FALSE(file_exists(scratch.file("w4.png")));
    // The event ring, whole and a window of frames.
    const std::string ring = scratch.file("ring.txt");
    EXPECT_EQ(s.ask(R"({"cmd":"ring_dump","path":")" + ring + R"(","first":5,"last":-1})")["ok"],
              true);
    // rfind with position 0 can match at the very start alone, so this tests that the file begins
    // with the header.
    EXPECT_EQ(read_text(ring).rfind("# cyc event ring: ", 0), 0u) << read_text(ring).substr(0, 80);
    EXPECT_EQ(s.quit().code, 0);
}

TEST_F(ServerCommands, StatesRoundTrip) {
    Session s(scratch);
    ASSERT_TRUE(s.connected());
    s.wait_frames(10);
    const std::string a = scratch.file("a.cycstate"), b = scratch.file("b.cycstate");
    const Json saved = s.ask(R"({"cmd":"save_state","path":")" + a + "\"}");
    ASSERT_EQ(saved["ok"], true) << s.client().last_line();
    // The frame at which the state was taken, the reference for the checks below.
    const uint32_t at = saved["frame"].get<uint32_t>();
    // Moves the game on, so that loading has to bring the frame number back.
    s.wait_frames(20);
    // Load and save in one packet: the same frame, the same bytes.
    const auto [loaded, again] =
        s.ask_together(R"({"cmd":"load_state","id":1,"path":")" + a + "\"}",
                       R"({"cmd":"save_state","id":2,"path":")" + b + "\"}");
    // Neither command waits for a present, so these replies keep the order of the requests.
    EXPECT_EQ(loaded["id"], 1);
    EXPECT_EQ(loaded["frame"], at);
    // Sent in one packet, the two commands run with no frame between them. With separate requests
    // the game could advance before the second save, and the files would differ.
    EXPECT_EQ(again["frame"], at);
    EXPECT_EQ(read_file(a), read_file(b));
    // Keeps two empty reads from passing as equal files.
    EXPECT_GT(read_file(a).size(), 1000u);
    // The game runs on after the load, so its frame can only be bounded from below.
    EXPECT_GE(s.frame(), at);

    // The save_state shortcut held through "action" writes the window's
    // state file beside the program.
    EXPECT_EQ(s.ask(R"({"cmd":"action","name":"save_state","frames":1})")["ok"], true);
    // The reply to "action" confirms the hold, not the save, so the file is looked for a few
    // frames later.
    s.wait_frames(3);
    const std::vector<unsigned char> shortcut = read_file(scratch.file("saves/demo.cycstate"));
    EXPECT_GT(shortcut.size(), 1000u);
    EXPECT_EQ(s.ask(R"({"cmd":"action","name":"load_state","frames":1})")["ok"], true);
    s.wait_frames(3);
    const HostRun end = s.quit();
    EXPECT_EQ(end.code, 0);
    // The shortcuts' results do not come back over the socket. The program's output shows them,
    // and it is searched once the program has ended.
    EXPECT_NE(end.out.find(" STATE SAVED\n"), std::string::npos) << end.out;
    EXPECT_NE(end.out.find(" STATE LOADED\n"), std::string::npos) << end.out;
}

TEST_F(ServerCommands, Menu) {
    Session s(scratch);
    ASSERT_TRUE(s.connected());
    s.wait_frames(30);
    // The window's picture after each step: the pause page, the options
    // page, the Gráficos page (QUARLE_MENU_SHOTS keeps them to look at).
    const auto shot = [&](const std::string &name) {
        // Takes a shot of the window and returns the file's bytes. Such a shot is answered at a
        // present, so the returned picture shows the menu as it stands after the step before. The
        // bytes are just compared for being different, which leaves the menu's look free to
        // change.
        const std::string path = scratch.file(name);
        const Json reply = s.ask(R"({"cmd":"screenshot","layer":"ui","path":")" + path + "\"}");
        EXPECT_EQ(reply["ok"], true) << name << ": " << s.client().last_line();
        if (const char *folder = getenv("QUARLE_MENU_SHOTS"))
            write_bytes(std::string(folder) + "/server_" + name, read_file(path));
        return read_file(path);
    };
    const std::vector<unsigned char> game = shot("game.png");

    // The menu opens, is steered, and a bad word comes after "open" took
    // effect; the game stands still meanwhile.
    EXPECT_EQ(s.ask(R"({"cmd":"menu","open":true,"id":1})").dump(), R"({"id":1,"ok":true,"open":true})");
    const std::vector<unsigned char> pause = shot("pause.png");
    // Read with the menu already open. The same number after all the steps and shots proves that
    // the game stood still.
    const uint32_t frame = s.frame();
    EXPECT_EQ(s.ask(R"({"cmd":"menu","nav":"down"})")["open"], true);
    EXPECT_EQ(s.ask(R"({"cmd":"menu","nav":"accept"})")["open"], true);
    const std::vector<unsigned char> options = shot("options.png");
    for (const char *step : {"down", "down", "accept"})
        EXPECT_EQ(s.ask(std::string(R"({"cmd":"menu","nav":")") + step + "\"}")["open"], true);
    const std::vector<unsigned char> graphics = shot("graphics.png");
    EXPECT_EQ(s.frame(), frame) << "the game ran under the menu";
    EXPECT_NE(game, pause);
    EXPECT_NE(pause, options);
    EXPECT_NE(options, graphics);
    EXPECT_EQ(s.ask(R"({"cmd":"state"})")["menu_open"], true);

    // "open" is applied before "nav" is read, so this request closes the menu and still gets an
    // error. Swapping the two steps in the server would break the next check.
    const Json bad = s.ask(R"({"cmd":"menu","open":false,"nav":"sideways"})");
    EXPECT_EQ(bad.value("err", ""), "menu: nav is toggle, back, up, down, left, right or accept");
    // With neither field the command just reports whether the menu is open.
    EXPECT_EQ(s.ask(R"({"cmd":"menu"})")["open"], false) << "closed before the word was read";
    EXPECT_EQ(s.ask(R"({"cmd":"menu","open":true,"nav":"back"})")["ok"], true);
    // Closes the menu explicitly, so the frames waited for next do not depend on where "back" led.
    EXPECT_EQ(s.ask(R"({"cmd":"menu","open":false})")["open"], false);
    s.wait_frames(3);
    EXPECT_GT(s.frame(), frame) << "the game runs on once the menu is closed";
    EXPECT_EQ(s.quit().code, 0);
}

TEST_F(ServerCommands, ZapperAndState) {
    // The option attaches the Zapper to port 2. Without it the same command is refused, as the
    // table of refused requests shows.
    Session s(scratch, {"--zapper-port", "2"});
    ASSERT_TRUE(s.connected());
    struct Case {
        std::string request;
        // The aim expected in picture pixels, with -1, -1 for a point off the picture.
        int x, y;
        bool trigger, mouse;
    };
    // The window is 768 x 720: three window pixels to a picture pixel.
    const Case cases[] = {
        {R"({"cmd":"zapper","x":100,"y":110,"trigger":true})", 100, 110, true, false},
        {R"({"cmd":"zapper","trigger":false})", 100, 110, false, false},
        {R"({"cmd":"zapper","window_x":300,"window_y":330})", 100, 110, false, false},
        {R"({"cmd":"zapper","window_x":767,"window_y":719,"trigger":1})", 255, 239, true, false},
        {R"({"cmd":"zapper","window_x":900,"window_y":10})", -1, -1, true, false},
        {R"({"cmd":"zapper","x":300,"y":10})", -1, -1, true, false},
        {R"({"cmd":"zapper","x":12,"y":34,"mouse":true})", 12, 34, true, true},
    };
    // The rows must stay in order, because a field left out keeps its earlier value: the second
    // row gives no position and keeps 100, 110, and the trigger pulled in the fourth stays pulled
    // to the end. Window positions are divided by three: 300, 330 gives 100, 110, and 767, 719
    // gives the last pixel, 255, 239.
    for (const Case &c : cases) {
        const Json reply = s.ask(c.request);
        // Fatal, since the rows after a refused one would start from the wrong values.
        ASSERT_EQ(reply["ok"], true) << c.request << ": " << s.client().last_line();
        EXPECT_EQ(reply["port"], 2);
        EXPECT_EQ(reply["aim"], Json::array({c.x, c.y})) << c.request;
        EXPECT_EQ(reply["trigger"], c.trigger) << c.request;
        EXPECT_EQ(reply["mouse"], c.mouse) << c.request;
        EXPECT_EQ(reply["picture_width"], 256);
        // At the stock width there are no extra columns, so the original picture starts at 0.
        EXPECT_EQ(reply["native_origin"], 0);
        // Whether light is seen depends on what the demo shows at that moment, so just the type is
        // checked.
        EXPECT_TRUE(reply["light"].is_boolean());
    }
    // Given back, the mouse aims from the next frame on: off the hidden
    // window, its button up.
    s.wait_frames(2);
    const Json taken = s.ask(R"({"cmd":"zapper","mouse":false})");
    EXPECT_EQ(taken["aim"], Json::parse("[-1,-1]")) << s.client().last_line();
    EXPECT_EQ(taken["trigger"], false);
    EXPECT_EQ(taken["mouse"], false);

    const Json state = s.ask(R"({"cmd":"state"})");
    // No pad request was made in this session, so there is no virtual controller to list.
    EXPECT_EQ(state["pads"], Json::array());
    EXPECT_TRUE(state["native"].is_boolean());
    EXPECT_EQ(state["nubrix_ui"], true);
    EXPECT_EQ(state["dev_ui"], false);
    // "quit" ends the window through its normal exit, which writes the
    // settings.
    unlink(scratch.file("config.ini").c_str());
    // The file was deleted just before, so the settings found below must have been written on the
    // way out.
    const HostRun end = s.quit();
    EXPECT_EQ(end.code, 0) << end.err;
    // The port is left out of the search because it differs from run to run.
    EXPECT_NE(end.out.find("[cyc tcp] listening on 127.0.0.1:"), std::string::npos);
    EXPECT_NE(read_text(scratch.file("config.ini")).find("[Display]\n"), std::string::npos);
}

} // namespace
