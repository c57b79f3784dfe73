// The worker job: the record, its lock, the worker thread, the starters and
// the poll that takes the result on the UI thread.
//
// The worker writes the output path, the error text and the result into the
// record while the UI thread leaves them alone; it then sets `done` under the
// job lock, last, so that the UI thread, which reads them only after seeing
// `done` under the same lock, sees them complete.
#include "launcher/prepare_job.h"

#include <stdio.h>
#include <string.h>

#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/zel_text.h"

namespace {

// Takes one host operation at a time from a starter on the UI thread through a detached worker and
// back to a finish step on the UI thread. zel_begin_job fills the shared record and marks the
// context busy, prepare_worker runs the host slot for the job's kind, and poll_prepare_job copies
// progress into the context until it can take the result. The finish step then settles a pending
// BIOS switch where the kind involves one, and sets the texts the user sees. One job can lead to
// another: a prepared disc may go straight on to a rebuild.
PrepareJob job_record;
// Held for short copies and not across a host slot. The mutex is not recursive, so a slot that
// reported progress with it held would lock it twice.
std::mutex job_lock;

// Indexed by the job's kind in run_slot, so the order must follow the kind values and a new kind
// needs its text at its own index.
const char *const kMissingSlot[ZEL_JOB_KINDS] = {
    "No prepare callback.",      "No rebuild callback.",           "No toolchain ensure callback.",
    "No PGO optimize callback.", "No FMV timing optimize callback.", "No BIOS prepare callback."};

// The host's text for a kind, else the launcher's.
const char *host_text(const char *const (&texts)[ZEL_JOB_KINDS], int kind, const char *fallback) {
    // The range test comes first so that an unknown kind does not index the table; a null or empty
    // host text also gives the fallback.
    return kind >= 0 && kind < ZEL_JOB_KINDS && texts[kind] && texts[kind][0] ? texts[kind]
                                                                              : fallback;
}

// Either slot is enough; run_slot prefers the one that reports progress.
bool has_prepare_slot(const launcher_context *ctx) {
    return ctx->jobs.prepare_with_progress || ctx->jobs.prepare;
}

// Runs the slot of the job's kind; non-zero on success.
int run_slot(PrepareJob *job) {
    const PrepareJobCallbacks &slots = job->callbacks;
    // Kinds whose slots share one signature only choose a step here and are called at a single
    // place below; slots with other signatures return from their own case.
    PrepareStepFn step = nullptr;
    switch (job->kind) {
    case JOB_REBUILD: step = slots.rebuild; break;
    case JOB_PGO_OPTIMIZE: step = slots.pgo_optimize; break;
    case JOB_FMV_TIMING: step = slots.fmv_timing_optimize; break;
    case JOB_TOOLCHAIN:
        // An unset slot leaves the switch with step still null, so the job fails with its kind's
        // text from kMissingSlot.
        if (!slots.toolchain_ensure) break;
        // An empty zip path is passed as null. The job itself is the opaque pointer that
        // report_prepare_progress casts back.
        return slots.toolchain_ensure(job->toolchain_mode,
                                      job->toolchain_zip[0] ? job->toolchain_zip : nullptr,
                                      job->error, sizeof job->error, report_prepare_progress, job);
    case JOB_BIOS_PREPARE:
        if (!slots.bios_prepare) break;
        // This slot gets no output buffer, so prepare_worker fills in the output path on success.
        return slots.bios_prepare(job->input_path, job->error, sizeof job->error,
                                  report_prepare_progress, job);
    default:
        // Disc preparation, and a kind with no case of its own, end up here. The plain slot is
        // given no progress callback, so its progress stays at -1 until the job ends.
        if (slots.prepare_with_progress) {
            step = slots.prepare_with_progress;
        } else if (slots.prepare) {
            return slots.prepare(job->input_path, job->output_path, sizeof job->output_path,
                                 job->error, sizeof job->error);
        }
    }
    if (step)
        return step(job->input_path, job->output_path, sizeof job->output_path, job->error,
                    sizeof job->error, report_prepare_progress, job);
    // A kind outside the table uses entry 0, which keeps the lookup in bounds.
    int kind = job->kind >= 0 && job->kind < ZEL_JOB_KINDS ? job->kind : 0;
    zel_copy(job->error, kMissingSlot[kind]);
    return 0;
}

void copy_result_text(char (&out)[ZEL_STATUS_CHARS], const char *job_text, const char *fallback) {
    // prepare_worker empties the error text before the slot runs, so a slot that fails without
    // writing one still gives the user a message.
    zel_copy(out, job_text[0] ? job_text : fallback);
}

// After a failure (or a prepared BIOS) the wizard comes back when the flow
// started from it or the host wants it.
void back_to_setup(launcher_context *ctx) {
    if (ctx->bios.return_to_setup || ctx->jobs.setup_needed) {
        ctx->setup.wizard_open = 1;
        ctx->setup.toolchain_step_done = 1;
    }
    // Cleared whether or not the wizard opened, so that a later job started elsewhere does not
    // inherit the request.
    ctx->bios.return_to_setup = 0;
}

// The UI thread's own copy of the result. The finish functions work on it without the lock, and it
// survives a follow-up job that resets job_record. The text sizes match those in PrepareJob.
struct JobResult {
    int kind;
    int ok;
    char output[512];
    char error[256];
};

// Success also withdraws a pending update offer. Failure leaves the setup flags as they were, so a
// toolchain that was ready before a failed update still counts as ready.
void finish_toolchain(launcher_context *ctx, const JobResult &r) {
    ctx->job.title[0] = 0;
    if (r.ok) {
        ctx->setup.toolchain_ready = 1;
        ctx->setup.update_offered = 0;
        ctx->setup.keep_current = 0;
        ctx->setup.toolchain_step_done = 1;
        ctx->job.error[0] = 0;
        zel_copy(ctx->job.status, "Build tools ready — continue with BIOS and disc.");
    } else {
        ctx->job.status[0] = 0;
        copy_result_text(ctx->job.error, r.error, "Toolchain install failed.");
    }
}

// The BIOS switch is settled first, by commit or revert, and only then can back_to_setup open the
// wizard.
void finish_bios(launcher_context *ctx, const JobResult &r) {
    ctx->job.title[0] = 0;
    if (r.ok) {
        zel_bios_switch_commit(ctx);
        verify_bios(ctx);
        ctx->job.error[0] = 0;
        const char *ready = ctx->jobs.bios_ready_text;
        zel_copy(ctx->job.status, ready && ready[0] ? ready : "BIOS ready.");
    } else {
        zel_bios_switch_revert(ctx);
        ctx->job.status[0] = 0;
        copy_result_text(ctx->job.error, r.error, "BIOS prepare failed.");
    }
    back_to_setup(ctx);
}

void finish_disc(launcher_context *ctx, const JobResult &r) {
    // Success without an output path counts as failure, because the path is what gets selected
    // below. A slot that returns 1 and writes neither output nor error ends as "Disc prepare
    // failed."
    if (!r.ok || !r.output[0]) {
        zel_bios_switch_revert(ctx);
        ctx->job.status[0] = 0;
        copy_result_text(ctx->job.error, r.error, "Disc prepare failed.");
        back_to_setup(ctx);
        return;
    }
    // Must come before start_prepare_job, which takes its input from ctx->game.path.
    select_game_file(ctx, r.output);
    ctx->job.error[0] = 0;
    const char *ready = ctx->jobs.disc_ready_text;
    if (ctx->jobs.build_after_disc_prepare && ctx->jobs.rebuild) {
        zel_copy(ctx->job.status, ready && ready[0] ? ready : "Sources ready — starting build…");
        // The BIOS switch and return_to_setup stay pending on this path; finish_build settles both
        // when the rebuild ends.
        start_prepare_job(ctx);
        return;
    }
    zel_bios_switch_commit(ctx);
    ctx->bios.return_to_setup = 0;
    ctx->setup.disc_prepared = 1;
    zel_copy(ctx->job.status, ready && ready[0] ? ready : "Disc ready.");
}

void finish_build(launcher_context *ctx, const JobResult &r) {
    struct Texts {
        const char *done, *restarting, *failed;
    };
    static const Texts texts[] = {
        {"Build complete.", "Build complete — restarting…", "Rebuild failed."},
        {"FMV optimize complete.", "FMV optimize complete — restarting…", "FMV optimize failed."},
        {"FMV timing applied.", "FMV timing applied — restarting…", "FMV timing apply failed."}};
    // The rows of the table are rebuild, PGO and FMV timing, in that order; the poll sends only
    // these three kinds here.
    const Texts &t = texts[r.kind == JOB_REBUILD ? 0 : r.kind == JOB_PGO_OPTIMIZE ? 1 : 2];
    if (!r.ok || !r.output[0]) {
        zel_bios_switch_revert(ctx);
        ctx->job.status[0] = 0;
        copy_result_text(ctx->job.error, r.error, t.failed);
        back_to_setup(ctx);
        return;
    }
    zel_copy(ctx->job.built_program, r.output);
    zel_bios_switch_commit(ctx);
    ctx->bios.return_to_setup = 0;
    remember_game_paths(ctx);
    ctx->setup.disc_prepared = 1;
    zel_copy(ctx->job.status, host_text(ctx->jobs.success_status, r.kind, t.done));
    ctx->job.error[0] = 0;
    if (ctx->jobs.restart_after_build) {
        // Replaces the completion text set above, even one supplied by the host. The action is
        // only a request; nothing here restarts the program.
        zel_copy(ctx->job.status, t.restarting);
        ctx->action = ZEL_ACTION_RESTART;
    }
}

} // namespace

// Called by host slots on the worker thread. Only the latest report is kept: if 0.3 and 0.4 arrive
// between two polls, the UI shows 0.4. A null or empty text keeps the previous text, and the poll
// ignores a negative value, so a slot can update either one alone.
void report_prepare_progress(void *job_pointer, float value, const char *text) {
    PrepareJob *job = (PrepareJob *)job_pointer;
    if (!job) return;
    std::lock_guard<std::mutex> hold(job_lock);
    job->progress = value;
    if (text && text[0]) zel_copy(job->progress_text, text);
    job->progress_updated = 1;
}

int prepare_worker(PrepareJob *job) {
    job->output_path[0] = 0;
    job->error[0] = 0;
    job->ok = 0;
    int ok = 0;
    // A host callback that throws fails its job instead of ending the program.
    try {
        ok = run_slot(job) != 0;
    } catch (const std::exception &e) {
        zel_copy(job->error, e.what());
        ok = 0;
    } catch (...) {
        zel_copy(job->error, "The job ended with an unexpected error.");
        ok = 0;
    }
    // These two slots return no path, so a marker stands in its place; their finish functions look
    // only at ok.
    if (ok && (job->kind == JOB_TOOLCHAIN || job->kind == JOB_BIOS_PREPARE))
        zel_copy(job->output_path, "ok");
    std::lock_guard<std::mutex> hold(job_lock);
    job->ok = ok;
    // Once the lock is released the UI thread may take the result and refill the record for
    // another job, so the worker must not touch the job after this.
    job->done = 1;
    return 0;
}

int start_prepare_thread(launcher_context *ctx) {
    try {
        // Nothing joins the thread; its end is seen only through done. The record has static
        // storage, so the pointer stays valid however long the job runs.
        std::thread(prepare_worker, &job_record).detach();
        return 1;
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    {
        // Reached only when the thread could not be created. With the context null the poll
        // ignores the record, and clearing busy below lets another job start.
        std::lock_guard<std::mutex> hold(job_lock);
        job_record.context = nullptr;
    }
    ctx->job.busy = 0;
    ctx->job.status[0] = 0;
    zel_copy(ctx->job.error, "Failed to start prepare thread.");
    return 0;
}

int zel_begin_job(launcher_context *ctx, int kind, const char *input, const char *title,
                  const char *status, int toolchain_mode, const char *toolchain_zip) {
    {
        std::lock_guard<std::mutex> hold(job_lock);
        // Resets every field, since leftovers would be taken for this job's own: a done of 1 from
        // the last job would end this one at its first poll.
        job_record = PrepareJob{};
        job_record.context = ctx;
        job_record.kind = kind;
        job_record.progress = -1;
        job_record.toolchain_mode = toolchain_mode;
        zel_copy(job_record.input_path, input);
        zel_copy(job_record.toolchain_zip, toolchain_zip);
        job_record.callbacks = ctx->jobs;
    }
    // Busy, error and status must be set before start_prepare_thread, which overwrites them if the
    // thread cannot start; set afterwards, they would hide that failure.
    ctx->job.busy = 1;
    ctx->job.error[0] = 0;
    ctx->job.progress = -1;
    if (title) zel_copy(ctx->job.title, title);
    zel_copy(ctx->job.status, host_text(ctx->jobs.running_status, kind, status));
    return start_prepare_thread(ctx);
}

void zel_start_disc_prepare_job(launcher_context *ctx, const char *path) {
    if (!ctx || ctx->job.busy || !has_prepare_slot(ctx) || !path || !path[0]) return;
    // A path that is already selected is not selected again, but the paths are remembered either
    // way.
    if (strcmp(path, ctx->game.path) != 0) select_game_file(ctx, path);
    remember_game_paths(ctx);
    zel_begin_job(ctx, JOB_DISC_PREPARE, path, nullptr, "Preparing disc image…", 0, "");
}

// Starts at most one job per call, the first that applies: the BIOS, then the disc, with the
// toolchain check between them. When it cannot go on, it opens the wizard, reverts the BIOS
// switch, or does both.
void zel_start_pending_prepare(launcher_context *ctx) {
    if (!ctx || ctx->job.busy) return;
    if (!ctx->build_pipeline) {
        zel_bios_switch_revert(ctx);
        ctx->bios.return_to_setup = 0;
        return;
    }
    ctx->setup.wizard_open = 0;
    ctx->bios.switch_dialog = 0;
    ctx->bios.not_ready_dialog = 0;
    if (ctx->jobs.bios_prepare && ctx->cfg.bios_path[0]) {
        zel_begin_job(ctx, JOB_BIOS_PREPARE, ctx->cfg.bios_path,
                      host_text(ctx->jobs.job_title, JOB_BIOS_PREPARE, "Prepare this BIOS"),
                      "Compiling your BIOS for this build…", 0, "");
        return;
    }
    if (ctx->jobs.toolchain_step_needed) {
        // The host is probed only while the toolchain is not known to be ready, and a positive
        // answer is kept for later calls.
        if (!ctx->setup.toolchain_ready && ctx->jobs.toolchain_probe &&
            ctx->jobs.toolchain_probe(ctx))
            ctx->setup.toolchain_ready = 1;
        if (!ctx->setup.toolchain_ready) {
            // A flow that belongs to the wizard returns there with the BIOS switch still pending;
            // otherwise the switch is undone.
            if (ctx->bios.return_to_setup || ctx->jobs.setup_needed)
                ctx->setup.wizard_open = 1;
            else
                zel_bios_switch_revert(ctx);
            return;
        }
    }
    if (!ctx->game.chosen || !has_prepare_slot(ctx)) {
        zel_bios_switch_revert(ctx);
        ctx->setup.wizard_open = 1;
        return;
    }
    remember_game_paths(ctx);
    zel_begin_job(ctx, JOB_DISC_PREPARE, ctx->game.path, nullptr, "Preparing disc image…", 0, "");
}

void start_prepare_job(launcher_context *ctx) {
    if (!ctx) return;
    zel_begin_job(ctx, JOB_REBUILD, ctx->game.path, nullptr, "Building game…", 0, "");
}

namespace {

// The two FMV jobs: a slot, a confirmation request, and their texts.
void start_fmv_job(launcher_context *ctx, int kind, PrepareStepFn slot, uint8_t &request,
                   const char *no_game, const char *title, const char *status) {
    if (!ctx || ctx->job.busy || !slot) return;
    // The request is used up even when no game is chosen, so it does not stay raised beside the
    // error.
    request = 0;
    if (!ctx->game.chosen) {
        zel_copy(ctx->job.error, no_game);
        return;
    }
    zel_begin_job(ctx, kind, ctx->game.path, host_text(ctx->jobs.job_title, kind, title), status,
                  0, "");
}

} // namespace

void zel_start_fmv_optimize_job(launcher_context *ctx) {
    // Needed although start_fmv_job tests for null too, because the arguments of the call already
    // read through ctx.
    if (!ctx) return;
    start_fmv_job(ctx, JOB_PGO_OPTIMIZE, ctx->jobs.pgo_optimize, ctx->fmv_training_request,
                  "Select a disc image before optimizing FMV.", "Optimize FMV Playback",
                  "Optimizing FMV (instrument → train → rebuild)…");
}

void start_fmv_rebuild_job(launcher_context *ctx) {
    if (!ctx) return;
    start_fmv_job(ctx, JOB_FMV_TIMING, ctx->jobs.fmv_timing_optimize, ctx->fmv_timing_request,
                  "Select a disc image before applying FMV timing.", "Apply FMV Timing Opt",
                  "Regenerating sources and rebuilding…");
}

// Only raises the request; zel_start_fmv_optimize_job starts the job and lowers it again. Ignored
// while a job runs or when the host has no slot for it.
void zel_fmv_optimize_request(launcher_context *ctx) {
    if (ctx && !ctx->job.busy && ctx->jobs.pgo_optimize) ctx->fmv_training_request = 1;
}

void zel_fmv_optimize_cancel(launcher_context *ctx) {
    if (ctx) ctx->fmv_training_request = 0;
}

void zel_fmv_timing_cancel(launcher_context *ctx) {
    if (ctx) ctx->fmv_timing_request = 0;
}

void poll_prepare_job(launcher_context *ctx) {
    if (!ctx || !ctx->job.busy) return;
    // Advances per poll, not by time: about fifty polls make one turn.
    ctx->job.spinner += 0.02f;
    if (ctx->job.spinner > 1.0f) ctx->job.spinner = 0;
    JobResult result;
    bool taken = false;
    {
        std::lock_guard<std::mutex> hold(job_lock);
        PrepareJob &job = job_record;
        // The context is null after a result was taken or a thread failed to start.
        if (job.context != ctx) return;
        if (job.progress_updated) {
            if (job.progress >= 0) ctx->job.progress = job.progress;
            if (job.progress_text[0]) zel_copy(ctx->job.status, job.progress_text);
            job.progress_updated = 0;
        }
        if (job.done) {
            result.kind = job.kind;
            result.ok = job.ok;
            zel_copy(result.output, job.output_path);
            zel_copy(result.error, job.error);
            job.context = nullptr;
            taken = true;
        }
    }
    // The finish step runs after the lock is released, because finish_disc can reach
    // zel_begin_job, which takes the same lock and would deadlock.
    if (!taken) return;
    // Cleared before the finish step, since finish_disc may start a rebuild that sets busy again;
    // clearing it afterwards would leave that job running without being polled.
    ctx->job.busy = 0;
    ctx->job.progress = -1;
    switch (result.kind) {
    case JOB_TOOLCHAIN: finish_toolchain(ctx, result); break;
    case JOB_BIOS_PREPARE: finish_bios(ctx, result); break;
    case JOB_REBUILD:
    case JOB_PGO_OPTIMIZE:
    case JOB_FMV_TIMING: finish_build(ctx, result); break;
    default: finish_disc(ctx, result);
    }
}
