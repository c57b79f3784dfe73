#include "prepare_tool/group_guard.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void end_group(int) {
    kill(0, SIGKILL);
}

} // namespace

void prepare_guard_group(void) {
    if (getpgrp() != getpid()) return;
    struct sigaction action = {};
    action.sa_handler = end_group;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that ended before the request was made sends nothing: the
    // tool was adopted by another reaper in between.
    if (getppid() != parent) end_group(SIGTERM);
}
