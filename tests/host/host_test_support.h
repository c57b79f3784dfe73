// Running the host program as a child process, and the files its runs use.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"

struct HostRun {
    int code = -1; // the exit code; -1 when the program did not exit normally
    std::string out, err;
};

// Runs build/kit/QuarleNativeHost with args (argv[1] on). With
// `as_nobody` the child gives up root's rights first, so that folders
// without write access for others are closed to it. The run's working
// folder is `work_dir`, or a new empty one of its own: what the game keeps
// there (its records) never reaches another run unless a test asks for it.
inline HostRun run_host(const ScratchDir &scratch, const std::vector<std::string> &args,
                        bool as_nobody = false, const std::string &work_dir = "") {
    static int run_number = 0;
    const std::string stem = scratch.file("run" + std::to_string(run_number++));
    const std::string out_path = stem + ".out", err_path = stem + ".err";
    const std::string folder = work_dir.empty() ? stem + ".cwd" : work_dir;
    if (work_dir.empty()) mkdir(folder.c_str(), 0755);
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        if (as_nobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(QUARLE_HOST_PROGRAM));
        for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(QUARLE_HOST_PROGRAM, argv.data());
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

// The module accepted with the build's identity that runs everything on the
// interpreter, and the one that runs some instructions itself.
inline const char *interp_module() {
    return QUARLE_INTERP_MODULE;
}
inline const char *claiming_module() {
    return QUARLE_CLAIMING_MODULE;
}
inline const char *supported_rom() {
    return QUARLE_SUPPORTED_ROM_PATH;
}
