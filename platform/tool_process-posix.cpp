#include "platform/tool_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace {

// Closes the parent's copies of the child's standard handles and the spawn
// records on every way out.
struct SpawnState {
    int log_fd = -1;
    int null_fd = -1;
    bool actions_ready = false;
    bool attributes_ready = false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ~SpawnState() {
        if (attributes_ready) posix_spawnattr_destroy(&attributes);
        if (actions_ready) posix_spawn_file_actions_destroy(&actions);
        if (null_fd >= 0) close(null_fd);
        if (log_fd >= 0) close(log_fd);
    }
};

// Children that lead groups of their own and are still unreaped: while
// there are any, this process adopts their orphaned descendants.
int group_children = 0;
bool subreaper_was_set = false;

void adopt_orphans(void) {
    if (group_children++ > 0) return;
    int was = 0;
    subreaper_was_set = prctl(PR_GET_CHILD_SUBREAPER, &was) == 0 && was != 0;
    if (!subreaper_was_set) prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void stop_adopting(void) {
    if (group_children <= 0 || --group_children > 0) return;
    if (!subreaper_was_set) prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// What the host ignores stays ignored across exec, and a blocked signal
// stays blocked: the tool gets neither.
void default_signals(sigset_t *out) {
    sigemptyset(out);
    for (int number = 1; number < NSIG; number++) {
        if (number == SIGKILL || number == SIGSTOP) continue;
        struct sigaction current;
        if (sigaction(number, nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_DFL) sigaddset(out, number);
    }
}

// How a child ended: its exit code, or the signal that killed it (the
// shell's convention, 128 + its number, so that a crash never reads as
// success); neither gives no result.
void record_end(bool exited, bool killed, int value, ToolProcessResult *result) {
    result->status = TOOL_PROCESS_ENDED;
    result->error = 0;
    result->signal = 0;
    if (exited) {
        result->exit_code = (uint32_t)value;
    } else if (killed) {
        result->signal = value;
        result->exit_code = 128u + (uint32_t)value;
    } else {
        result->status = TOOL_PROCESS_NO_RESULT;
    }
}

void read_status(int status, ToolProcessResult *result) {
    record_end(WIFEXITED(status), WIFSIGNALED(status),
               WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), result);
}

void read_siginfo(const siginfo_t *info, ToolProcessResult *result) {
    record_end(info->si_code == CLD_EXITED,
               info->si_code == CLD_KILLED || info->si_code == CLD_DUMPED, info->si_status,
               result);
}

void clear_result(ToolProcessResult *result) {
    result->status = TOOL_PROCESS_ENDED;
    result->error = 0;
    result->exit_code = 0;
    result->signal = 0;
}

// Records the child's end in process->end, waiting for it when `block`
// (else false while it still runs). WNOWAIT: the ended child stays a zombie,
// so its pid cannot name another process (or group) before the group is
// killed.
bool note_end(ToolProcess *process, bool block) {
    siginfo_t info = {};
    int waited;
    do {
        waited = waitid(P_PID, (id_t)process->pid, &info,
                        WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    } while (waited < 0 && errno == EINTR);
    if (waited >= 0 && info.si_pid == 0) return false; // still running
    clear_result(&process->end);
    if (waited < 0) {
        process->end.status = TOOL_PROCESS_WAIT_FAILED;
        process->end.error = errno;
    } else {
        read_siginfo(&info, &process->end);
    }
    process->ended = true;
    return true;
}

} // namespace

bool tool_process_start(const char *program, const char *const *arguments, int argument_count,
                        const char *work_dir, const char *log_path, bool own_group,
                        ToolProcess *process, ToolProcessResult *result) {
    clear_result(result);
    process->pid = -1;
    process->own_group = own_group;
    process->ended = false;
    clear_result(&process->end);

    // Close-on-exec keeps these out of every other child; the dup2 actions
    // below give the child its own inheritable copies as 0, 1 and 2.
    SpawnState state;
    state.log_fd = open(log_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (state.log_fd >= 0) state.null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (state.log_fd < 0 || state.null_fd < 0) {
        result->status = TOOL_PROCESS_LOG_FAILED;
        result->error = errno;
        return false;
    }

    std::vector<char *> argv;
    argv.reserve((size_t)argument_count + 2);
    argv.push_back(const_cast<char *>(program));
    for (int i = 0; i < argument_count; i++) argv.push_back(const_cast<char *>(arguments[i]));
    argv.push_back(nullptr);

    int error = posix_spawn_file_actions_init(&state.actions);
    if (error == 0) {
        state.actions_ready = true;
        error = posix_spawn_file_actions_adddup2(&state.actions, state.null_fd, 0);
    }
    if (error == 0) error = posix_spawn_file_actions_adddup2(&state.actions, state.log_fd, 1);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&state.actions, state.log_fd, 2);
    if (error == 0) error = posix_spawn_file_actions_addchdir_np(&state.actions, work_dir);
    if (error == 0) {
        error = posix_spawnattr_init(&state.attributes);
        state.attributes_ready = error == 0;
    }
    sigset_t none, defaults;
    sigemptyset(&none);
    default_signals(&defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (own_group) flags |= POSIX_SPAWN_SETPGROUP;
    if (error == 0) error = posix_spawnattr_setflags(&state.attributes, flags);
    if (error == 0) error = posix_spawnattr_setsigmask(&state.attributes, &none);
    if (error == 0) error = posix_spawnattr_setsigdefault(&state.attributes, &defaults);
    // Group 0: a new group whose id is the child's own.
    if (error == 0 && own_group) error = posix_spawnattr_setpgroup(&state.attributes, 0);
    // Adopting starts before the child exists, so that nothing it starts can
    // be orphaned to another reaper first.
    if (own_group) adopt_orphans();
    pid_t child = -1;
    if (error == 0)
        error = posix_spawn(&child, program, &state.actions, &state.attributes, argv.data(),
                            environ);
    if (error != 0) {
        if (own_group) stop_adopting();
        // The system's own limit on the size of a command line; nothing ran.
        result->status = error == E2BIG ? TOOL_PROCESS_TOO_LONG : TOOL_PROCESS_START_FAILED;
        result->error = error;
        return false;
    }
    process->pid = child;
    return true;
}

bool tool_process_poll(ToolProcess *process, ToolProcessResult *result) {
    if (process->ended || process->pid < 0) {
        *result = process->end;
        return true;
    }
    if (!note_end(process, false)) return false;
    *result = process->end;
    return true;
}

void tool_process_wait(ToolProcess *process, ToolProcessResult *result) {
    if (!process->ended && process->pid >= 0) note_end(process, true);
    *result = process->end;
    tool_process_kill_group(process);
}

void tool_process_kill_group(ToolProcess *process) {
    if (process->pid < 0) return;
    const pid_t pid = process->pid;
    if (process->own_group) {
        kill(-pid, SIGKILL);
        // The leader first, then every member that its end (or a member's)
        // handed to this process, until none of the group is a child here.
        for (;;) {
            int status = 0;
            const pid_t reaped = waitpid(-pid, &status, 0);
            if (reaped < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (reaped == pid && !process->ended) {
                read_status(status, &process->end);
                process->ended = true;
            }
        }
        stop_adopting();
    } else {
        if (!process->ended) kill(pid, SIGKILL);
        int status = 0;
        pid_t reaped;
        do {
            reaped = waitpid(pid, &status, 0);
        } while (reaped < 0 && errno == EINTR);
        if (reaped == pid && !process->ended) {
            read_status(status, &process->end);
            process->ended = true;
        }
    }
    process->pid = -1;
}

void tool_process_run(const char *program, const char *const *arguments, int argument_count,
                      const char *work_dir, const char *log_path, ToolProcessResult *result) {
    ToolProcess process;
    if (!tool_process_start(program, arguments, argument_count, work_dir, log_path, false,
                            &process, result))
        return;
    tool_process_wait(&process, result);
}
