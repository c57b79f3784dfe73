// Runs a piece of a test in a child process whose address space is capped,
// so that allocations (or thread stacks) beyond the cap fail there as they
// would on a machine out of memory, without the test asking for gigabytes.
// Sanitizer runtimes reserve far more address space than any such cap, so
// the tests that use this skip themselves under them.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUARLE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUARLE_SANITIZED 1
#endif
#endif

#ifdef QUARLE_SANITIZED
#define SKIP_UNDER_SANITIZERS() \
    GTEST_SKIP() << "sanitizer runtimes reserve more address space than the cap allows"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

// The address space in use now.
inline rlim_t address_space_in_use() {
    long pages = 0;
    FILE *statm = fopen("/proc/self/statm", "r");
    if (statm) {
        if (fscanf(statm, "%ld", &pages) != 1) pages = 0;
        fclose(statm);
    }
    return (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE);
}

// True when `body` returns true in a child capped at `headroom` bytes above
// what it uses when it starts.
inline bool in_capped_child(rlim_t headroom, const std::function<bool()> &body) {
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        rlim_t cap = address_space_in_use() + headroom;
        struct rlimit limit = {cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
