// A window run in this process (SDL's dummy drivers, the window hidden) on
// the test program's "supported" ROM, with the control server on a free
// port and a client talking to it from a second thread.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/loopback_client.h"
#include "tests/window/in_process_window.h"

class ServedWindow : public InProcessWindow {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("VELMORANT_CYC_TCP");
        InProcessWindow::SetUp();
    }
    // The run with `extra` arguments; the client ends it with "quit".
    int run_with(const std::function<void(LoopbackClient &)> &client,
                 const std::vector<std::string> &extra = {}) {
        const int port = free_loopback_port();
        std::thread talk([&] {
            LoopbackClient c;
            if (!c.connect_retrying(port, 30)) {
                ADD_FAILURE() << "no server on port " << port;
                return;
            }
            client(c);
            const Json bye = c.ask(R"({"cmd":"quit","id":99})");
            EXPECT_EQ(bye["ok"], true) << c.last_line();
        });
        // The frame limit only ends a run whose client failed.
        std::vector<std::string> args = {"--hidden",  "--uncapped", "--exit-after",
                                         "20000",     "--tcp",      std::to_string(port),
                                         "--no-save", "--config",   dir.file("config.ini")};
        args.insert(args.end(), extra.begin(), extra.end());
        const int code = run(args);
        talk.join();
        return code;
    }
};
