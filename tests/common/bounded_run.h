// Running a program as a child process within a time limit: a program that
// blocks or spins on its input is killed when the limit passes, and the run
// says so, so that a test fails on a hang instead of hanging itself.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/common/exec_child.h"
#include "tests/common/monotonic_seconds.h"

struct BoundedRun {
    int code = -1;          // the exit code; -1 when the program did not exit normally
    int signal = 0;         // the signal that ended it, if one did
    bool timed_out = false; // killed at the limit
    std::string out, err;
};

struct BoundedRunOptions {
    double seconds = 30;      // the limit
    bool as_nobody = false;   // as root, give up root's rights first
    std::string work_dir;     // the child's working folder; empty: the test's
};

namespace bounded_run_detail {

inline void drain(int fd, std::string *into) {
    char block[4096];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) into->append(block, (size_t)n);
}

} // namespace bounded_run_detail

// Runs `program` with `args` (argv[1] on), standard input the null device.
inline BoundedRun run_bounded(const std::string &program, const std::vector<std::string> &args,
                              const BoundedRunOptions &options = {}) {
    using namespace bounded_run_detail;
    int out_pipe[2], err_pipe[2];
    BoundedRun run;
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return run;
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDONLY);
        if (null < 0 || dup2(null, 0) < 0 || dup2(out_pipe[1], 1) < 0 || dup2(err_pipe[1], 2) < 0)
            _exit(126);
        if (!options.work_dir.empty() && chdir(options.work_dir.c_str()) != 0) _exit(126);
        exec_child(program, args, options.as_nobody);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
    const double deadline = monotonic_seconds() + options.seconds;
    int status = 0;
    for (;;) {
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        poll(fds, 2, 20);
        drain(out_pipe[0], &run.out);
        drain(err_pipe[0], &run.err);
        if (waitpid(child, &status, WNOHANG) == child) break;
        if (monotonic_seconds() > deadline) {
            run.timed_out = true;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
    }
    drain(out_pipe[0], &run.out);
    drain(err_pipe[0], &run.err);
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}
