// Long host operations of the build pipeline on a worker thread: one job at a
// time, started on the UI thread and polled once a frame.
#pragma once

#include "launcher/launcher_description.h"

struct launcher_context;

// The one job record. The UI thread fills it before the worker starts and
// reads the result only after seeing `done` under the job lock; the progress
// fields are shared under that lock while the worker runs.
struct PrepareJob {
    launcher_context *context; // null once the UI took the result
    char input_path[512];
    char output_path[512];
    char error[256];
    char progress_text[256];
    char toolchain_zip[512];
    float progress; // -1 none
    int kind;       // PrepareJobKind
    int toolchain_mode; // 0 zip, 1 download, 2 download an update
    int ok;
    int done;
    int progress_updated;
    // The host's slots as they were when the job started: the worker never
    // reads the context.
    PrepareJobCallbacks callbacks;
};

void report_prepare_progress(void *job, float value, const char *text);
int start_prepare_thread(launcher_context *ctx);
int prepare_worker(PrepareJob *job);
// Fills the job record for `kind` (input, title or null to leave the title,
// running status: the host's text for the kind when it has one), marks the
// context busy and starts the worker; 1 when started.
int zel_begin_job(launcher_context *ctx, int kind, const char *input, const char *title,
                  const char *status, int toolchain_mode, const char *toolchain_zip);
void zel_start_disc_prepare_job(launcher_context *ctx, const char *path);
void zel_start_pending_prepare(launcher_context *ctx);
void start_prepare_job(launcher_context *ctx);
void zel_start_fmv_optimize_job(launcher_context *ctx);
void start_fmv_rebuild_job(launcher_context *ctx);
void zel_fmv_optimize_request(launcher_context *ctx);
void zel_fmv_optimize_cancel(launcher_context *ctx);
void zel_fmv_timing_cancel(launcher_context *ctx);
void poll_prepare_job(launcher_context *ctx);
