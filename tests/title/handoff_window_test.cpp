// The hand-off into the real launcher window with the real page library, as
// the host program starts it (the pages registered first), on an Xvfb server
// with Mesa: what the launcher draws from this game's description. In a
// child process, whose controls a probe writes down for the test to read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "host/host_main.h"
#include "launcher/ui_probe.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/common/x11_leak_check.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"
#include "tests/title/host_child.h"
#include "tests/window/xvfb_display.h"

namespace {

std::set<std::string> drawn;

void note_item(const UiProbeItem &item, void *) {
    drawn.insert(std::string(item.kind) + " " + item.label);
}

TEST(HandoffWindow, TheLaunchersPagesShowThisGame) {
    if (!program_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
    XvfbDisplay x("1600x1200x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    ScratchDir dir;
    const std::string items = dir.file("items.txt");
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        child_on_display(x.display());
        // The dashboard, then the controller screen, then quit.
        setenv("VXN_SCRIPT", "wait:2;view:controller;wait:2;quit", 1);
        keep_x_libraries_loaded();
        const int out = open(dir.file("child.out").c_str(), O_WRONLY | O_CREAT, 0644);
        dup2(out, 1);
        dup2(out, 2);
        if (chdir(dir.path().c_str()) != 0) _exit(98);
        ui_probe_install(note_item, nullptr);
        launcher_pages_register();
        std::string program = "QuarleNativeHost", module = QUARLE_INTERP_MODULE,
                    rom = QUARLE_SUPPORTED_ROM_PATH, option = "--config",
                    config = dir.file("config.ini");
        char *argv[] = {program.data(), module.data(), rom.data(), option.data(), config.data(),
                        nullptr};
        const int code = host_main(5, argv);
        ui_probe_install(nullptr, nullptr);
        std::ofstream list(items);
        for (const std::string &item : drawn) list << item << "\n";
        list.close();
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << read_text(dir.file("child.out"));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the launcher's quit ends the run with 0\n"
                                      << read_text(dir.file("child.out"));
    const std::set<std::string> seen = [&] {
        std::set<std::string> lines;
        for (const std::string &line : lines_of(read_text(items))) lines.insert(line);
        return lines;
    }();
    const std::string all = read_text(items);
    // The game card verifies the ROM by the digest the description gives.
    EXPECT_TRUE(seen.count("text ROM verified")) << all;
    // The controller screen: the host's own keys and the two shortcuts the
    // hand-off hands over (the menu on Escape and the right shoulder,
    // fullscreen on F11).
    EXPECT_TRUE(seen.count("button Up##b")) << all;
    EXPECT_TRUE(seen.count("button Escape##key")) << all;
    EXPECT_TRUE(seen.count("button r1##pad")) << all;
    EXPECT_TRUE(seen.count("button F11##key")) << all;
}

} // namespace
