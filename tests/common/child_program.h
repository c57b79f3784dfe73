// A program run as a child process for a test: its exit code and what it
// wrote, in a chosen folder and environment, as root or as nobody.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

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

// Runs `program` with args (argv[1] on); its output goes through files in
// `scratch`.
inline HostRun run_program(const ScratchDir &scratch, const std::string &program,
                           const std::vector<std::string> &args, const ChildSetup &setup = {}) {
    static int run_number = 0;
    const std::string stem = scratch.file(".run" + std::to_string(run_number++));
    const std::string out_path = stem + ".out", err_path = stem + ".err";
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) _exit(126);
        for (const std::string &name : setup.unset) unsetenv(name.c_str());
        for (const auto &[name, value] : setup.env) setenv(name.c_str(), value.c_str(), 1);
        if (setup.as_nobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    HostRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = read_text(out_path);
    run.err = read_text(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return run;
}

