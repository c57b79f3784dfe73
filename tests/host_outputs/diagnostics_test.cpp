/*
 * Each scenario runs in a forked child, because it ends by crashing or exiting and would take the
 * test runner with it. The child points the diagnostics at a scratch folder, starts a session,
 * acts and dies; the parent then reads the wait status and the files left behind. Exit codes
 * chosen by the child bodies, such as 10 for a failed start, carry setup failures back, since a
 * gtest assertion made in the child would not reach the parent.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <set>

#include "host/diagnostics.h"
#include "tests/host_outputs/test_files.h"

namespace {

// Runs `body` in a child process that then exits normally (running the
// exit handlers) unless the body ends it; returns the wait status.
template <typename Body>
int run_child(Body body) {
    // Buffered output is copied by fork, so anything still pending here would be written a second
    // time when the child flushes at exit.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        body();
        // exit, not _exit, so that atexit handlers run and stdio is flushed; a body that must skip
        // both calls _exit itself.
        exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Returns full paths. A file named by the suffix alone, such as ".log", is not counted because the
// name must be longer than the suffix.
std::vector<std::string> with_suffix(const std::string &folder, const std::string &suffix) {
    std::vector<std::string> out;
    for (const std::string &name : ScratchDir::list(folder))
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(folder + "/" + name);
    // Folder order is unspecified; sorting makes the indexes used by the tests repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Only lines closed by a newline are returned: "a\nb" gives just "a", so a record cut short before
// its newline shows up as missing.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The lines that begin with `prefix` after the tag.
std::vector<std::string> tagged(const std::vector<std::string> &lines, const std::string &prefix) {
    // rfind with position 0 can match only at the start, which makes it a starts-with test. The
    // returned lines keep their tag.
    std::vector<std::string> out;
    for (const std::string &line : lines)
        if (line.rfind("[diagnostics] " + prefix, 0) == 0) out.push_back(line);
    return out;
}

// Called only inside child bodies, so the parent's environment and the following tests are not
// touched.
void use_folder(const std::string &folder) {
    setenv("VELMORANT_DIAGNOSTICS_DIR", folder.c_str(), 1);
}

// The recursion has to use real stack: noinline and the volatile array keep a frame of at least
// 512 bytes per call, and the addition after the call stops it from becoming a tail call, which
// would loop without growing the stack.
__attribute__((noinline)) int overflow_stack(int depth) {
    volatile char frame[512];
    frame[depth % 512] = (char)depth;
    if (depth == -1) return 0; // never: the stack runs out first
    return overflow_stack(depth + 1) + frame[0];
}

TEST(Diagnostics, CrashLeavesTheCrashLineAndADumpFile) {
    enum Kind { RAISE_SEGV, NULL_WRITE, ABORT, RAISE_FPE, RAISE_BUS, STACK_OVERFLOW };
    struct Case {
        const char *name;
        Kind kind;
        int signal;
    } cases[] = {{"raise SIGSEGV", RAISE_SEGV, SIGSEGV},
                 {"null write", NULL_WRITE, SIGSEGV},
                 {"abort", ABORT, SIGABRT},
                 {"raise SIGFPE", RAISE_FPE, SIGFPE},
                 {"raise SIGBUS", RAISE_BUS, SIGBUS},
                 {"stack overflow", STACK_OVERFLOW, SIGSEGV}};
    // A new scratch folder per case lets the test demand exactly one log and one dump.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        int status = run_child([&] {
            use_folder(dir.path());
            // An ordinary exit fails the WIFSIGNALED check below, which prints the raw status:
            // code 10 shows as 2560 (10 * 256), code 11 as 2816.
            if (!diag_start()) _exit(10);
            // The crash line, the dump and the exit lines repeat the last heartbeat, so these
            // values are what the parent looks for later.
            diag_heartbeat(300, 123456789, 0xC0DE);
            switch (c.kind) {
            case RAISE_SEGV: raise(SIGSEGV); break;
            case NULL_WRITE: {
                // The pointer variable is volatile as well as its target, so the compiler cannot
                // reason from the constant address and must perform the store.
                volatile int *volatile bad = (volatile int *)(uintptr_t)16; // never mapped
                *bad = 1;
                break;
            }
            case ABORT: abort();
            case RAISE_FPE: raise(SIGFPE); break;
            case RAISE_BUS: raise(SIGBUS); break;
            case STACK_OVERFLOW: overflow_stack(0); break;
            }
            // Reached only if the signal was survived, for example by a handler that returned
            // without ending the process.
            _exit(11);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        // Reporting must not swallow the signal: the parent still has to see the process killed by
        // the original one.
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::vector<std::string> logs = with_suffix(dir.path(), ".log");
        std::vector<std::string> dumps = with_suffix(dir.path(), ".dmp");
        ASSERT_EQ(logs.size(), 1u);
        ASSERT_EQ(dumps.size(), 1u);
        // Both suffixes have four characters, so this compares the stems: a dump can be matched to
        // its log by name.
        EXPECT_EQ(logs[0].substr(0, logs[0].size() - 4), dumps[0].substr(0, dumps[0].size() - 4));

        std::vector<std::string> lines = lines_of(read_text(logs[0]));
        std::vector<std::string> crash = tagged(lines, "CRASH ");
        ASSERT_EQ(crash.size(), 1u);
        unsigned exception = 0;
        unsigned long thread = 0;
        // The scan widths of 31 and 63 leave room for the terminating null in these buffers.
        char address[32] = "", rest[64] = "";
        ASSERT_EQ(sscanf(crash[0].c_str(),
                         "[diagnostics] CRASH exception=0x%8X address=%31s thread=%lu %63[^\n]",
                         &exception, address, &thread, rest),
                  4)
            << crash[0];
        EXPECT_EQ(exception, (unsigned)c.signal);
        // sscanf would accept fewer digits, so the position of " address=" proves the exception is
        // padded to eight: SIGSEGV, 11 on Linux, must read 0x0000000B.
        EXPECT_EQ(crash[0].find(" address="), strlen("[diagnostics] CRASH exception=0x") + 8);
        // glibc prints a null pointer as "(nil)" for %p, so that form is accepted beside
        // hexadecimal.
        EXPECT_TRUE(strncmp(address, "0x", 2) == 0 || strcmp(address, "(nil)") == 0) << address;
        EXPECT_STREQ(rest, "frame=300 cycles=123456789 pc=C0DE");
        EXPECT_EQ(tagged(lines, "minidump="),
                  std::vector<std::string>{"[diagnostics] minidump=written win32_error=0"});
        // A crash never reaches the exit handler.
        EXPECT_TRUE(tagged(lines, "diagnostics stopped").empty());

        std::string dump = read_text(dumps[0]);
        // The text after the number pins its end; without it signal=6 would also match signal=66.
        EXPECT_NE(dump.find("signal=" + std::to_string(c.signal) + " name="), std::string::npos);
        EXPECT_NE(dump.find("heartbeat frame=300 cycles=123456789 pc=C0DE"), std::string::npos);
        EXPECT_NE(dump.find("\n[registers]\n"), std::string::npos);
        EXPECT_NE(dump.find("\n[maps]\n"), std::string::npos);
        EXPECT_NE(dump.find("[stack]"), std::string::npos);
        EXPECT_NE(dump.find("host_outputs_tests"), std::string::npos); // the mapping list
#if defined(__x86_64__)
        EXPECT_NE(dump.find("\nrip=0x"), std::string::npos);
#endif
    }
}

TEST(Diagnostics, SessionHeartbeatAndExitRecord) {
    ScratchDir dir;
    int status = run_child([&] {
        use_folder(dir.path());
        if (!diag_start()) _exit(10);
        // Heartbeats are expected in the log for frames 0, 1, 300 and 600 only. Frame 601 gets no
        // line, yet its values (601 * 29781 = 17898381, pc 0x8000 + 601 = 0x8259) must appear in
        // the closing lines, so the latest heartbeat is kept even when it is not logged.
        for (uint64_t f = 0; f <= 601; f++) diag_heartbeat(f, f * 29781, (uint16_t)(0x8000 + f));
        diag_log("reading selected ROM");
        diag_exit_record(2);
        // A normal exit lets the exit handler write the "diagnostics stopped" line that must come
        // last.
        exit(2);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::vector<std::string> logs = with_suffix(dir.path(), ".log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(with_suffix(dir.path(), ".dmp").empty());
    std::vector<std::string> lines = lines_of(read_text(logs[0]));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "[diagnostics] session version=1.0.9 revision=unknown pointer_bits=64 time=UTC "
              "backend=cycle");
    EXPECT_EQ(tagged(lines, "heartbeat"),
              (std::vector<std::string>{
                  "[diagnostics] heartbeat frame=0 cycles=0 pc=8000",
                  "[diagnostics] heartbeat frame=1 cycles=29781 pc=8001",
                  "[diagnostics] heartbeat frame=300 cycles=8934300 pc=812C",
                  "[diagnostics] heartbeat frame=600 cycles=17868600 pc=8258",
              }));
    size_t n = lines.size();
    // n is unsigned, so n - 3 would wrap to a huge index for a shorter log.
    ASSERT_GE(n, 3u);
    EXPECT_EQ(lines[n - 3], "[diagnostics] reading selected ROM");
    EXPECT_EQ(lines[n - 2], "[diagnostics] exit code=2 frame=601 cycles=17898381 pc=8259");
    EXPECT_EQ(lines[n - 1], "[diagnostics] diagnostics stopped frame=601 cycles=17898381 pc=8259");
    EXPECT_TRUE(tagged(lines, "process exit without").empty());
    // The system lines.
    EXPECT_EQ(tagged(lines, "Linux pid=").size(), 1u);
    EXPECT_NE(read_text(logs[0]).find("minidump_handler=ready dbghelp=ready processors="),
              std::string::npos);
    ASSERT_EQ(tagged(lines, "executable=").size(), 1u);
    // A result of 0 means the line begins with this text. The base address differs between runs,
    // so only its 0x is compared.
    EXPECT_EQ(tagged(lines, "executable=")[0].find(
                  "[diagnostics] executable=host_outputs_tests module_base=0x"),
              0u);
    EXPECT_EQ(tagged(lines, "Linux version=").size(), 1u);
}

// The counterpart of the recorded exit: without diag_exit_record the exit handler adds a note just
// before the stop line.
TEST(Diagnostics, ExitWithoutRecordedCodeIsNoted) {
    ScratchDir dir;
    int status = run_child([&] {
        use_folder(dir.path());
        if (!diag_start()) _exit(10);
        diag_heartbeat(5, 100, 0x1234);
        exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    std::vector<std::string> logs = with_suffix(dir.path(), ".log");
    ASSERT_EQ(logs.size(), 1u);
    std::vector<std::string> lines = lines_of(read_text(logs[0]));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[diagnostics] process exit without recorded return code");
    EXPECT_EQ(lines.back(), "[diagnostics] diagnostics stopped frame=5 cycles=100 pc=1234");
}

TEST(Diagnostics, UnusableFolderFromTheVariableGivesNoSession) {
    ScratchDir dir;
    write_text(dir.file("plain-file"), "");
    std::string state = dir.file("state");
    int status = run_child([&] {
        // The path runs through a regular file, so creating the folder fails with ENOTDIR, which
        // is the errno=20 expected below.
        use_folder(dir.file("plain-file/diagnostics"));
        // A usable state folder is offered on purpose: if the fallback were tried, this folder
        // would appear and the last check would catch it.
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        int err = open(dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        bool started = diag_start();
        // After a failed start these calls must be harmless. The exact comparison of the captured
        // text shows that the log and heartbeat calls write nothing to standard error, while
        // diag_error_print still does.
        diag_log("not logged");
        diag_heartbeat(300, 1, 2);
        diag_error_print("still on standard error %d\n", 7);
        // _exit flushes no stdio buffers, so the messages must already have reached the
        // descriptor.
        _exit(started || diag_is_open() ? 1 : 0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_text(dir.file("stderr.txt")),
              "[diagnostics] Cannot create a session log (errno=20)\nstill on standard error 7\n");
    EXPECT_FALSE(file_exists(state)); // no second attempt in the state folder
}

TEST(Diagnostics, FallsBackToTheStateFolder) {
    // The program's folder cannot hold a diagnostics folder (nothing can be
    // made under /proc, not even by root).
    struct Case {
        const char *xdg; // relative or null: $HOME/.local/state; empty: our own absolute one
        const char *home;
        const char *folder;
    } cases[] = {{"state", "home1", "home1/.local/state/Velmorant/diagnostics"},
                 {nullptr, "home2", "home2/.local/state/Velmorant/diagnostics"},
                 {"", "home3", "xdg/Velmorant/diagnostics"}};
    // The folder is shared by the cases, but each one resolves to a different path, so a count of
    // one log per folder still holds.
    ScratchDir dir;
    for (const Case &c : cases) {
        // The scratch path is known only at run time, so the table cannot hold the absolute value;
        // its marker entry is replaced here, while a relative value goes through unchanged and is
        // expected to be ignored in favour of HOME.
        std::string xdg = c.xdg && !c.xdg[0] ? dir.file("xdg") : (c.xdg ? c.xdg : "");
        int status = run_child([&] {
            // A value inherited from the caller's environment would be used in place of the
            // fallback under test.
            unsetenv("VELMORANT_DIAGNOSTICS_DIR");
            if (c.xdg)
                setenv("XDG_STATE_HOME", xdg.c_str(), 1);
            else
                unsetenv("XDG_STATE_HOME");
            setenv("HOME", dir.file(c.home).c_str(), 1);
            diag_set_program_path("/proc/quarle-none/QuarleNativeHost");
            _exit(diag_start() ? 0 : 1);
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.folder;
        EXPECT_EQ(with_suffix(dir.file(c.folder), ".log").size(), 1u) << c.folder;
    }
    struct stat st;
    // Folders created on the way must be private too, not just the last one: mode 0777 under the
    // common umask 022 would give 0755 and fail.
    ASSERT_EQ(stat(dir.file("home1/.local/state").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Diagnostics, TwoSessionsInOneProcessGetTheirOwnFiles) {
    ScratchDir dir;
    int status = run_child([&] {
        use_folder(dir.path());
        // Starting an open session succeeds without making another file; otherwise three logs
        // would be found at the end.
        if (!diag_start() || !diag_start()) _exit(10); // the second start finds it open
        diag_exit_record(0);
        diag_stop();
        if (diag_is_open() || !diag_start()) _exit(11);
        diag_exit_record(0);
        diag_stop();
        _exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> logs = with_suffix(dir.path(), ".log");
    ASSERT_EQ(logs.size(), 2u);
    // velmorant-YYYYMMDD-HHMMSS-mmm-PID-SESSION.log
    unsigned date[2][3], pid[2], session[2];
    for (int i = 0; i < 2; i++) {
        // Drops the folder and the slash after it.
        std::string name = logs[i].substr(dir.path().size() + 1);
        char tail[8] = "";
        ASSERT_EQ(sscanf(name.c_str(), "velmorant-%8u-%6u-%3u-%u-%u%7s", &date[i][0], &date[i][1],
                         &date[i][2], &pid[i], &session[i], tail),
                  6)
            << name;
        EXPECT_STREQ(tail, ".log");
        // Proves that the date fields have their full width, which sscanf does not require. The 6
        // is a dash, a one-digit session and ".log", so process 1234 gives 30 + 4 + 6 = 40
        // characters.
        EXPECT_EQ(name.size(),
                  strlen("velmorant-YYYYMMDD-HHMMSS-mmm-") + std::to_string(pid[i]).size() + 6);
    }
    EXPECT_EQ(pid[0], pid[1]);
    // Compared as a set, so the test does not depend on which session's name sorts first.
    EXPECT_EQ(std::set<unsigned>({session[0], session[1]}), std::set<unsigned>({1, 2}));
}

TEST(Diagnostics, StandardStreamsGoingNowhereAreLedIntoTheLog) {
    ScratchDir dir;
    int status = run_child([&] {
        use_folder(dir.path());
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1); // a character device: "nowhere"
        dup2(null, 2);
        if (!diag_start()) _exit(10);
        printf("to standard output\n");
        fprintf(stderr, "to standard error\n");
        diag_error_print("a user-facing error %d\n", 1);
        diag_exit_record(0);
        // Standard output is normally buffered when it does not go to a terminal, so the printf
        // text reaches the log only through the flush that exit performs.
        exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    // at() throws when no log exists, which fails the test instead of reading past the end of the
    // list.
    std::string log = read_text(with_suffix(dir.path(), ".log").at(0));
    EXPECT_NE(log.find("\nto standard output\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nto standard error\n"), std::string::npos);
    size_t first = log.find("a user-facing error 1\n");
    ASSERT_NE(first, std::string::npos);
    // The message goes both to standard error and to the log; with standard error itself led into
    // the log, a plain double write would show it twice.
    EXPECT_EQ(log.find("a user-facing error 1\n", first + 1), std::string::npos); // exactly once
}

TEST(Diagnostics, StandardStreamsAlreadyCapturedAreLeftAlone) {
    ScratchDir dir;
    std::string out = dir.file("out.txt"), err = dir.file("err.txt");
    int status = run_child([&] {
        use_folder(dir.path());
        // A regular file counts as a real destination, unlike the null device above, so starting a
        // session must not redirect it.
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        if (!diag_start()) _exit(10);
        printf("to standard output\n");
        diag_error_print("a user-facing error %d\n", 2);
        diag_exit_record(0);
        exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    std::string log = read_text(with_suffix(dir.path(), ".log").at(0));
    EXPECT_EQ(read_text(out), "to standard output\n");
    EXPECT_EQ(read_text(err), "a user-facing error 2\n");
    // Ordinary output stays in the caller's file alone; only diag_error_print writes to both
    // places.
    EXPECT_EQ(log.find("to standard output"), std::string::npos);
    EXPECT_NE(log.find("\na user-facing error 2\n"), std::string::npos); // in the log as well
}

} // namespace
