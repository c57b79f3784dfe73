// A program run as a child process for a test: its exit code and what it
// wrote, in a chosen folder and environment, as root or as nobody.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/common/exec_child.h"
#include "tests/host_outputs/test_files.h"

struct HostRun {
    int code = -1; // the exit code; -1 when the program did not exit normally
    std::string out, err;
};

// How a child run of a program is set up: the folder it starts in (empty:
// the test's), environment variables set or (with an empty value and
// `unset`) removed, and whether it gives up root's rights first, so that
// folders without write access for others are closed to it.
struct ChildSetup {
    std::string folder;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset;
    bool as_nobody = false;
};

// A child started and not yet waited for.
struct ChildProgram {
    pid_t pid = -1;
    std::string out_path, err_path;
};

// Starts `program` with args (argv[1] on); its output goes through files in
// `scratch`.
inline ChildProgram start_program(const ScratchDir &scratch, const std::string &program,
                                  const std::vector<std::string> &args,
                                  const ChildSetup &setup = {}) {
    static int run_number = 0;
    const std::string stem = scratch.file(".run" + std::to_string(run_number++));
    ChildProgram started;
    started.out_path = stem + ".out";
    started.err_path = stem + ".err";
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int out = open(started.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(started.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) _exit(126);
        for (const std::string &name : setup.unset) unsetenv(name.c_str());
        for (const auto &[name, value] : setup.env) setenv(name.c_str(), value.c_str(), 1);
        exec_child(program, args, setup.as_nobody);
    }
    started.pid = child;
    return started;
}

// Waits for the child (killing it after `timeout_seconds`, when that is not
// negative: its code is then -1) and collects what it wrote.
inline HostRun finish_program(ChildProgram &child, double timeout_seconds = -1) {
    int status = 0;
    if (timeout_seconds < 0) {
        waitpid(child.pid, &status, 0);
    } else {
        int waited_ms = 0;
        while (waitpid(child.pid, &status, WNOHANG) == 0) {
            if (waited_ms >= timeout_seconds * 1000) {
                kill(child.pid, SIGKILL);
                waitpid(child.pid, &status, 0);
                break;
            }
            usleep(10000);
            waited_ms += 10;
        }
    }
    HostRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = read_text(child.out_path);
    run.err = read_text(child.err_path);
    unlink(child.out_path.c_str());
    unlink(child.err_path.c_str());
    child.pid = -1;
    return run;
}

// Runs `program` with args (argv[1] on) to its end.
inline HostRun run_program(const ScratchDir &scratch, const std::string &program,
                           const std::vector<std::string> &args, const ChildSetup &setup = {}) {
    ChildProgram child = start_program(scratch, program, args, setup);
    return finish_program(child);
}
