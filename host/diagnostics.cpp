// The diagnostics session log. The crash path itself lives in the platform
// layer (platform/crash_handler.h); this file owns the log file, its folder,
// the redirected standard streams and every line but the crash lines.
#include "host/diagnostics.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "host/settings_folder.h"
#include "platform/crash_handler.h"
#include "platform/paths.h"
#include "platform/system_info.h"

namespace {

constexpr size_t diag_path_capacity = 4096;

// One static record serves every session. diag_start fills it and diag_stop clears the log's part,
// while session_count and exit_hooked carry over to the next session.
struct DiagState {
    FILE *log;  // null while no session is open
    int log_fd; // the same file, for the crash path
    char log_path[diag_path_capacity];
    char dump_path[diag_path_capacity];
    uint32_t session_count;
    // The crash handler is given this field's address, so it finds the latest values without a
    // call.
    CrashHeartbeat heartbeat;
    bool exit_recorded;
    bool stderr_into_log;
    int saved_stdout, saved_stderr; // -1 when that stream was not redirected
    bool exit_hooked;
    bool start_requested; // nothing sets it in this build
    const char *program_override;
};

DiagState diag = {nullptr, -1, "", "", 0, {0, 0, 0}, false, false, -1, -1, false, false, nullptr};

// Gives the path's length, or 0 when it is empty or does not fit; a cut path is never passed on as
// a good one.
size_t diag_program_path(char *out, size_t capacity) {
    if (diag.program_override) {
        int n = snprintf(out, capacity, "%s", diag.program_override);
        return n > 0 && (size_t)n < capacity ? (size_t)n : 0;
    }
    return path_program(out, capacity);
}

// Creates the session's log file in the first usable folder and returns its
// descriptor (never 0-2, so that it cannot be taken for a standard stream),
// or -1 with errno set.
int diag_create_log(void) {
    char program[diag_path_capacity];
    size_t length = diag_program_path(program, sizeof program);
    // Leaves at least 96 characters of the path buffer for the folder and file names added below.
    if (length == 0 || length >= 4000) {
        errno = ENAMETOOLONG;
        return -1;
    }
    char *slash = strrchr(program, '/');
    if (!slash) {
        errno = ENOENT;
        return -1;
    }
    *slash = 0;

    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm utc;
    gmtime_r(&now.tv_sec, &utc);
    const char *variable = getenv("VELMORANT_DIAGNOSTICS_DIR");
    bool from_variable = variable && variable[0];

    // The first try is the folder named by the variable or, without one, "diagnostics" beside the
    // program. The second, in the user's state folder, serves a program folder that cannot be
    // written.
    for (int attempt = 1; attempt <= 2; attempt++) {
        char folder[diag_path_capacity];
        int n;
        if (attempt == 1) {
            n = from_variable ? snprintf(folder, sizeof folder, "%s", variable)
                              : snprintf(folder, sizeof folder, "%s/diagnostics", program);
        } else {
            if (from_variable) break;
            char state[diag_path_capacity];
            if (!user_state_folder(state, sizeof state)) return -1;
            n = snprintf(folder, sizeof folder, "%s/diagnostics", state);
        }
        if (n < 0 || (size_t)n >= sizeof folder) {
            errno = ENAMETOOLONG;
            return -1;
        }
        // The result is not looked at: the folder may already exist, and the open below shows
        // whether it can be used.
        path_make_folder(folder, 0777);

        char stem[128];
        // UTC time, milliseconds, process id and session number keep names apart, even for two
        // sessions within one millisecond. 42500000 nanoseconds give "042". Log and dump share the
        // stem, so they can be matched.
        snprintf(stem, sizeof stem, "velmorant-%04u%02u%02u-%02u%02u%02u-%03u-%lu-%u",
                 (unsigned)(utc.tm_year + 1900), (unsigned)(utc.tm_mon + 1), (unsigned)utc.tm_mday,
                 (unsigned)utc.tm_hour, (unsigned)utc.tm_min, (unsigned)utc.tm_sec,
                 (unsigned)(now.tv_nsec / 1000000), (unsigned long)getpid(), diag.session_count);
        int a = snprintf(diag.log_path, sizeof diag.log_path, "%s/%s.log", folder, stem);
        int b = snprintf(diag.dump_path, sizeof diag.dump_path, "%s/%s.dmp", folder, stem);
        if (a < 0 || b < 0 || (size_t)a >= diag_path_capacity || (size_t)b >= diag_path_capacity) {
            diag.log_path[0] = diag.dump_path[0] = 0;
            errno = ENAMETOOLONG;
            return -1;
        }
        // O_EXCL refuses an existing file, so no earlier log is overwritten, and mode 0600 lets
        // only the owner read it.
        int fd = open(diag.log_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // If the program began with a standard stream closed, open can return 0, 1 or 2. The file
        // is then moved to 3 or above; errno is kept across the close so that a failed move is
        // still reported rightly.
        if (fd >= 0 && fd < 3) {
            int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            int saved = errno;
            close(fd);
            errno = saved;
            fd = high;
        }
        if (fd >= 0) return fd;
        int saved = errno;
        diag.log_path[0] = diag.dump_path[0] = 0;
        errno = saved;
        if (from_variable) return -1; // the named folder is the only one tried
    }
    return -1;
}

// Leads one standard stream into the log when it goes to a terminal or
// nowhere; a stream already captured by a file, pipe or socket is left alone.
bool diag_redirect_stream(FILE *stream, int *saved) {
    *saved = -1;
    int fd = fileno(stream);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0) {
        // Terminals and /dev/null are character devices, so they pass this test and are
        // redirected.
        if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return false;
    } else {
        // The stream has no working descriptor. Opening /dev/null gives it one that dup2 can
        // replace and that can be put back later.
        if (!freopen("/dev/null", "w", stream)) return false;
        fd = fileno(stream);
        if (fd < 0) return false;
    }
    // Text still in the buffer belongs to the old target and must leave before the descriptor
    // changes.
    fflush(stream);
    int duplicate = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (duplicate < 0) return false;
    // The duplicate shares the log's file position, so printed text and log lines follow one
    // another instead of overwriting each other.
    if (dup2(diag.log_fd, fd) < 0) {
        close(duplicate);
        return false;
    }
    // Without a buffer, printed text lands in the log at once, in order with the other lines, and
    // is not lost in a crash.
    setvbuf(stream, nullptr, _IONBF, 0);
    *saved = duplicate;
    return true;
}

// Flushes into the log first, then puts the old target back. The -1 marks a stream that was not
// redirected or is already restored, so calling again does nothing.
void diag_restore_stream(FILE *stream, int *saved) {
    if (*saved < 0) return;
    fflush(stream);
    dup2(*saved, fileno(stream));
    close(*saved);
    *saved = -1;
}

void diag_log_system(bool handler_ready) {
    char os[128] = "unknown";
    unsigned long major = 0, minor = 0, build = 0;
    bool have_os = sysinfo_os(os, sizeof os, &major, &minor, &build);
    // The dump writer is our own, so it is always at hand: "dbghelp" keeps
    // the log's field and tells the same as on the other build.
    diag_log("%s pid=%lu minidump_handler=%s dbghelp=%s processors=%lu", os,
             (unsigned long)getpid(), handler_ready ? "ready" : "unavailable", "ready",
             sysinfo_processor_count());

    char cpu[1024];
    int sse2 = 0;
    // Overlong texts are left out whole, not cut.
    if (sysinfo_cpu(cpu, sizeof cpu, &sse2) && cpu[0] && strlen(cpu) < 512)
        diag_log("CPU=%s SSE2=%d", cpu, sse2);

    char program[diag_path_capacity];
    if (diag_program_path(program, sizeof program)) {
        // Only the file name is logged, not the folder it lies in.
        const char *slash = strrchr(program, '/');
        const char *name = slash ? slash + 1 : program;
        if (strlen(name) < 512)
            diag_log("executable=%s module_base=%p", name, sysinfo_module_base());
    }
    if (have_os) diag_log("%s version=%lu.%lu build=%lu", os, major, minor, build);

    // Stops at the first index without an adapter, and after eight at the latest.
    for (int i = 0; i < 8; i++) {
        char adapter[256];
        unsigned long flags = 0;
        if (!sysinfo_display_adapter(i, adapter, sizeof adapter, &flags)) break;
        diag_log("display adapter=%s flags=%lu", adapter, flags);
    }
}

} // namespace

bool diag_is_open(void) {
    return diag.log != nullptr;
}

const char *diag_log_path(void) {
    return diag.log ? diag.log_path : "";
}
const char *diag_dump_path(void) {
    return diag.log ? diag.dump_path : "";
}

// Keeps the pointer, not a copy: the string must stay valid for as long as a session may be
// started.
void diag_set_program_path(const char *path) {
    diag.program_override = path;
}

// Does nothing while no session is open, so callers need not check. Each line is flushed, which
// keeps it even if the process dies next.
void diag_log(const char *format, ...) {
    if (!diag.log) return;
    va_list args;
    va_start(args, format);
    fputs("[diagnostics] ", diag.log);
    vfprintf(diag.log, format, args);
    fputc('\n', diag.log);
    fflush(diag.log);
    va_end(args);
}

void diag_error_print(const char *format, ...) {
    va_list args, again;
    va_start(args, format);
    // The first vfprintf uses up its argument list, so the second needs a copy of its own.
    va_copy(again, args);
    vfprintf(stderr, format, args);
    fflush(stderr);
    // When standard error already leads into the log, the text has arrived there; writing it again
    // would double it.
    if (diag.log && !diag.stderr_into_log) {
        vfprintf(diag.log, format, again);
        fflush(diag.log);
    }
    va_end(again);
    va_end(args);
}

bool diag_start(void) {
    if (diag.log) return true;
    // Counted before the file is made, so a failed start uses up a number too.
    diag.session_count++;
    int fd = diag_create_log();
    if (fd < 0) {
        fprintf(stderr, "[diagnostics] Cannot create a session log (errno=%d)\n", errno);
        fflush(stderr);
        return false;
    }
    FILE *log = fdopen(fd, "w");
    if (!log) {
        close(fd);
        diag.log_path[0] = diag.dump_path[0] = 0;
        return false;
    }
    setvbuf(log, nullptr, _IONBF, 0);
    // Must be set before the streams are redirected, because diag_redirect_stream copies log_fd.
    diag.log = log;
    diag.log_fd = fd;

    // A new session must not show the frame or the exit mark of the one before.
    diag.heartbeat = CrashHeartbeat{0, 0, 0};
    diag.exit_recorded = false;
    // The exit hook is registered once per process, however many sessions are started.
    if (!diag.exit_hooked) {
        atexit(diag_stop);
        diag.exit_hooked = true;
    }
    diag_redirect_stream(stdout, &diag.saved_stdout);
    diag.stderr_into_log = diag_redirect_stream(stderr, &diag.saved_stderr);

    diag_log("session version=%s revision=%s pointer_bits=%u time=UTC backend=cycle", "1.0.9",
             "unknown", (unsigned)(sizeof(void *) * 8));
    // Started after the redirection and before the system lines, since the first of those reports
    // whether the handler is ready.
    bool handler_ready = crash_handler_start(diag.log_fd, diag.dump_path, &diag.heartbeat);
    diag_log_system(handler_ready);
    return true;
}

void diag_start_if_requested(void) {
    if (diag.start_requested) diag_start();
}

// The values are stored on every call while a log is open, for the crash and exit lines. A line is
// written only for frames 1, 300, 600 and so on, which keeps the log short.
void diag_heartbeat(uint64_t frame, uint64_t cycles, uint16_t pc) {
    if (!diag.log) return;
    diag.heartbeat.frame = frame;
    diag.heartbeat.cycles = cycles;
    diag.heartbeat.pc = pc;
    if (frame == 1 || frame % 300 == 0)
        diag_log("heartbeat frame=%llu cycles=%llu pc=%04X", (unsigned long long)frame,
                 (unsigned long long)cycles, (unsigned)pc);
}

void diag_exit_record(int code) {
    // Tells diag_stop that the exit code is known, so it leaves out its line about a missing one.
    diag.exit_recorded = true;
    diag_log("exit code=%d frame=%llu cycles=%llu pc=%04X", code,
             (unsigned long long)diag.heartbeat.frame, (unsigned long long)diag.heartbeat.cycles,
             (unsigned)diag.heartbeat.pc);
}

// Runs at process exit and may also be called earlier; with no log open it changes nothing.
void diag_stop(void) {
    if (!diag.exit_recorded) diag_log("process exit without recorded return code");
    if (!diag.log) return;
    diag_log("diagnostics stopped frame=%llu cycles=%llu pc=%04X",
             (unsigned long long)diag.heartbeat.frame, (unsigned long long)diag.heartbeat.cycles,
             (unsigned)diag.heartbeat.pc);
    // The handler was given the log's descriptor and the dump path, so it is stopped before the
    // file is closed and the path cleared.
    crash_handler_stop();
    // The streams get their old targets back before the log closes, so later output no longer goes
    // into the finished file.
    diag_restore_stream(stdout, &diag.saved_stdout);
    diag_restore_stream(stderr, &diag.saved_stderr);
    diag.stderr_into_log = false;
    fclose(diag.log);
    diag.log = nullptr;
    diag.log_fd = -1;
    diag.log_path[0] = diag.dump_path[0] = 0;
}
