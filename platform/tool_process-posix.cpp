#include "platform/tool_process.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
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
    posix_spawn_file_actions_t actions;
    ~SpawnState() {
        if (actions_ready) posix_spawn_file_actions_destroy(&actions);
        if (null_fd >= 0) close(null_fd);
        if (log_fd >= 0) close(log_fd);
    }
};

} // namespace

void tool_process_run(const char *program, const char *const *arguments, int argument_count,
                      const char *work_dir, const char *log_path, ToolProcessResult *result) {
    result->status = TOOL_PROCESS_ENDED;
    result->error = 0;
    result->exit_code = 0;

    // Close-on-exec keeps these out of every other child; the dup2 actions
    // below give the child its own inheritable copies as 0, 1 and 2.
    SpawnState state;
    state.log_fd = open(log_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (state.log_fd >= 0) state.null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (state.log_fd < 0 || state.null_fd < 0) {
        result->status = TOOL_PROCESS_LOG_FAILED;
        result->error = errno;
        return;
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
    pid_t child = -1;
    if (error == 0)
        error = posix_spawn(&child, program, &state.actions, nullptr, argv.data(), environ);
    if (error != 0) {
        // The system's own limit on the size of a command line; nothing ran.
        result->status = error == E2BIG ? TOOL_PROCESS_TOO_LONG : TOOL_PROCESS_START_FAILED;
        result->error = error;
        return;
    }

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child) {
        result->status = TOOL_PROCESS_WAIT_FAILED;
        result->error = errno;
        return;
    }
    if (WIFEXITED(status)) {
        result->exit_code = (uint32_t)WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // The shell's convention, so that a crash never reads as success.
        result->exit_code = 128u + (uint32_t)WTERMSIG(status);
    } else {
        result->status = TOOL_PROCESS_NO_RESULT;
    }
}
