// Runs an outside program as a silent child process: standard input from the
// null device, standard output and standard error into a log file of its
// own, the caller waiting until it ends.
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
};

// Starts `program` (an absolute path; it is also the child's first argument)
// with `arguments` in the folder `work_dir` and the caller's environment.
// The log is created new; it stays on disk whatever happens afterwards.
void tool_process_run(const char *program, const char *const *arguments, int argument_count,
                      const char *work_dir, const char *log_path, ToolProcessResult *result);
