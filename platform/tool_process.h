// Runs an outside program as a silent child process: standard input from the
// null device, standard output and standard error into a log file of its
// own. The caller either waits until it ends, or starts it, polls it while
// doing other work, and kills it with everything it started.
#pragma once

#include <stdint.h>

enum ToolProcessStatus {
    TOOL_PROCESS_ENDED = 0,    // the program ran; exit_code holds its result
    TOOL_PROCESS_LOG_FAILED,   // the log (it must not exist yet) or the null device did not open
    TOOL_PROCESS_TOO_LONG,     // the system refused the size of the argument list
    TOOL_PROCESS_START_FAILED, // the program could not be started; error set
    TOOL_PROCESS_WAIT_FAILED,  // waiting for the child failed; error set
    TOOL_PROCESS_NO_RESULT,    // the child's end could not be read as a result
};

struct ToolProcessResult {
    ToolProcessStatus status;
    int error;          // system error number of the failed step, else 0
    uint32_t exit_code; // the exit status; 128 + the signal number for a child killed by a signal
    int signal;         // the signal that ended the child, 0 when it exited
};

// A started child. With `own_group` it leads a process group of its own
// (whose id is its pid), which holds whatever it starts in turn, so that the
// whole group can be killed at once; while such a child runs, this process
// is the reaper of its orphaned descendants, so that they can be reaped too.
struct ToolProcess {
    int pid;        // -1 when none runs
    bool own_group;
    bool ended;     // tool_process_poll saw its end; not reaped yet
    ToolProcessResult end;
};

// Starts `program` (an absolute path; it is also the child's first argument)
// with `arguments` in the folder `work_dir` and the caller's environment,
// with no signal blocked and every signal this process ignores or catches at
// its default. Arguments go to the program as they are, never through a
// shell. The log is created new; it stays on disk whatever happens
// afterwards. False with *result saying why when nothing was started.
bool tool_process_start(const char *program, const char *const *arguments, int argument_count,
                        const char *work_dir, const char *log_path, bool own_group,
                        ToolProcess *process, ToolProcessResult *result);

// Without blocking: true once the child has ended, with *result holding how
// (a death by signal gives 128 + its number). An ended child is reaped only
// by tool_process_kill_group, so that its group id stays reserved until then.
bool tool_process_poll(ToolProcess *process, ToolProcessResult *result);

// Blocks until the child ends and fills *result; then, like
// tool_process_kill_group, kills and reaps whatever is left of its group.
void tool_process_wait(ToolProcess *process, ToolProcessResult *result);

// Kills the child's group (the child alone when it has none) with SIGKILL
// and reaps the child and every member of its group that became this
// process's child. Any state is fine, also none running; pid is -1 after.
void tool_process_kill_group(ToolProcess *process);

// Start and wait: the program runs to its end in the caller's process group.
void tool_process_run(const char *program, const char *const *arguments, int argument_count,
                      const char *work_dir, const char *log_path, ToolProcessResult *result);
