// The last steps of a test's forked child: give up root for "nobody" when
// asked (so a permission test means something when the tests run as root),
// then run the program; exit 126 when the switch fails, 127 when the program
// cannot run.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <string>
#include <vector>

[[noreturn]] inline void exec_child(const std::string &program,
                                    const std::vector<std::string> &args, bool as_nobody) {
    if (as_nobody && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(126);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}
