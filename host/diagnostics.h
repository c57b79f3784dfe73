// The diagnostics session: one text log per run of the host with its
// progress lines, a heartbeat of the emulated machine, the exit record and,
// on a crash, a CRASH line and a dump file beside the log. At most one
// session per process; every function runs on the main thread.
#pragma once

#include <stdint.h>

// Opens the session; true at once when one is open, false when no log could
// be created (one line on standard error, and the host runs on without it).
bool diag_start(void);
// Opens the session when one was asked for (nothing asks yet).
void diag_start_if_requested(void);
bool diag_is_open(void);
// "[diagnostics] " + the text + a line feed, flushed; nothing while closed.
void diag_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A user-facing error (the caller ends it with a line feed): to standard
// error and, when standard error does not already lead there, to the log.
void diag_error_print(const char *format, ...) __attribute__((format(printf, 1, 2)));
// After each emulated frame: keeps the values for the exit, stop and crash
// lines and logs frame 0, 1 and every 300th.
void diag_heartbeat(uint64_t frame, uint64_t cycles, uint16_t pc);
// The run's exit code, logged with the last heartbeat.
void diag_exit_record(int code);
// Closes the session (also the process exit handler).
void diag_stop(void);

// The paths of the open session's files (empty while closed).
const char *diag_log_path(void);
const char *diag_dump_path(void);

// Test only: the program path used for the default folder (null = the real
// one).
void diag_set_program_path(const char *path);
