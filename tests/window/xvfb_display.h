// An X server of the test's own: Xvfb on a free display number (it picks
// one and reports it), with Mesa's software OpenGL, stopped when the object
// goes. Tests skip with a clear message when Xvfb is not installed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

inline bool program_on_path(const char *name) {
    const char *path = getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

class XvfbDisplay {
  public:
    // Starts the server with one screen of that size; display() is empty
    // when it could not be started.
    explicit XvfbDisplay(const char *screen = "1280x1024x24") {
        if (!program_on_path("Xvfb")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-dpi", "96",
                   "-nolisten", "tcp", "-noreset", (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        pollfd ready = {fds[0], POLLIN, 0};
        char number[16] = "";
        if (pid_ > 0 && poll(&ready, 1, 15000) == 1) {
            const ssize_t got = read(fds[0], number, sizeof number - 1);
            if (got > 0) {
                number[got] = 0;
                display_ = ":" + std::string(number, strcspn(number, "\n"));
            }
        }
        // The read end stays open while the server runs: the server writes
        // its number and then, in a second write, the line's end; with the
        // pipe closed after the first, that write fails and the server stops
        // ("Cannot write display number"), and another test's server may
        // then take the number this test's programs connect to.
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        number_fd_ = fds[0];
    }
    ~XvfbDisplay() {
        if (number_fd_ >= 0) close(number_fd_);
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string &display() const { return display_; }

  private:
    pid_t pid_ = -1;
    int number_fd_ = -1;
    std::string display_;
};
