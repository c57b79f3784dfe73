/*
 * Prepares the selected mods, checks the game file and turns the outcome into PLAY, a status text
 * or the Mods screen. Work starts from the per-frame automatic preparation or from PLAY; with a
 * provider that supports preparing, both go through prepare, begin and run, and run either
 * finishes at once or queues a check. A queued check advances in separate calls: spawn starts the
 * thread, run_mod_operation stores the result and sets done, complete joins and acts on it. While
 * busy is set no second check is accepted, so the result fields belong to the worker until done is
 * seen.
 */
#include "launcher/mod_job.h"

#include <exception>
#include <system_error>

#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/game_file.h"
#include "launcher/mod_access.h"
#include "launcher/zel_text.h"

namespace {

ModJob *current_job;
bool (*mods_check)(launcher_context *ctx);

const char kPrepareRaised[] = "The mod preparation callback raised an exception.";

// A null or empty text becomes the generic failure message, so a prep_error set here is non-empty
// and show_failure picks it over the worker's text.
template <size_t N>
void set_text(char (&out)[N], const char *text) {
    zel_copy(out, text && *text ? text : kZelModFailed);
}

void show_failure(launcher_context *ctx, const ModJob *job) {
    zel_copy(ctx->status, job->prep_error[0] ? job->prep_error : job->worker_error);
    zel_set_screen(ctx, ZEL_SCREEN_MODS);
}

void succeed(launcher_context *ctx) {
    ctx->status[0] = 0;
    ctx->action = ZEL_ACTION_PLAY;
}

const char *launch_path(launcher_context *ctx) {
    const char *path = zel_launch_path(ctx);
    return path ? path : "";
}

} // namespace

void zel_set_mod_job(ModJob *job) {
    current_job = job;
}
ModJob *zel_mod_job() {
    return current_job;
}
void zel_register_mods_check(bool (*check)(launcher_context *ctx)) {
    mods_check = check;
}

bool zel_mod_job_queue_check(ModJob *job, int (*check)(void *, const char *),
                             const char *(*error)(void *), void *user, const char *path) {
    // Refusing while busy keeps the path and callbacks unchanged under a running worker. Nothing
    // starts here: the thread waits for zel_mod_job_spawn to see start_requested.
    if (!job || job->busy || !check) return false;
    job->check = check;
    job->error = error;
    job->user = user;
    job->path = path ? path : "";
    job->worker_error[0] = 0;
    job->succeeded = false;
    // Relaxed is enough, as the previous worker was joined before busy was cleared and starting
    // the next thread publishes these fields to it.
    job->done.store(false, std::memory_order_relaxed);
    job->busy = true;
    job->start_requested = true;
    return true;
}

// The thread's body. Exceptions have to end here, because one that leaves a std::thread function
// terminates the process. The error text is fetched on this same thread, right after the failed
// check.
void run_mod_operation(ModJob *job) {
    try {
        job->succeeded = job->check(job->user, job->path.c_str()) != 0;
        if (!job->succeeded)
            set_text(job->worker_error, job->error ? job->error(job->user) : nullptr);
    } catch (const std::exception &e) {
        job->succeeded = false;
        set_text(job->worker_error, e.what());
    } catch (...) {
        job->succeeded = false;
        zel_copy(job->worker_error, "The mod operation raised an exception.");
    }
    job->done.store(true, std::memory_order_release);
}

void zel_mod_job_spawn(ModJob *job) {
    if (!job || !job->start_requested) return;
    // Cleared first, so repeated calls start one thread per queued check.
    job->start_requested = false;
    try {
        job->worker = std::thread(run_mod_operation, job);
    } catch (const std::system_error &e) {
        // Without a thread nobody else would set done and busy would stay set. Setting it here
        // lets zel_mod_job_complete report the text; succeeded is still false from queueing.
        set_text(job->worker_error, e.what());
        job->done.store(true, std::memory_order_release);
    }
}

bool zel_mod_job_prepare(ModJob *job, const ModProvider *provider, uint64_t *value) {
    try {
        *value = provider->prepare(provider->user);
        return true;
    } catch (const std::exception &e) {
        set_text(job->prep_error, e.what());
    } catch (...) {
        zel_copy(job->prep_error, kPrepareRaised);
    }
    job->prep_failed = true;
    return false;
}

bool zel_mod_job_begin(ModJob *job, const ModProvider *provider, const char *path, uint64_t value) {
    try {
        // The path goes first because copying it can throw; the earlier record then stays whole.
        job->prep_path = path ? path : "";
        job->prep_provider = provider;
        job->prep_value = value;
        job->prep_started = true;
        job->prep_failed = false;
        return true;
    } catch (const std::exception &e) {
        set_text(job->prep_error, e.what());
        return false;
    }
}

// The result of apply picks the route: 1 is ready now, 0 queues check_game for the worker, and
// another value fails with the provider's last error. A raised exception also sets prep_failed.
int zel_mod_job_run(ModJob *job, const ModProvider *provider, const char *path, bool play_after) {
    job->prep_error[0] = 0;
    try {
        int applied = provider->apply(provider->user, path);
        if (applied == 1) return 1;
        if (applied == 0) {
            job->play_after = play_after;
            return zel_mod_job_queue_check(job, provider->check_game, provider->last_error,
                                           provider->user, path)
                       ? 2
                       : 3;
        }
        set_text(job->prep_error, zel_mod_last_error(provider).c_str());
        return 3;
    } catch (const std::exception &e) {
        set_text(job->prep_error, e.what());
    } catch (...) {
        zel_copy(job->prep_error, kPrepareRaised);
    }
    job->prep_failed = true;
    return 3;
}

bool zel_mod_job_complete(launcher_context *ctx, ModJob *job, bool window_closing) {
    if (!job || !job->busy || !job->done.load(std::memory_order_acquire)) return false;
    // After a failed thread start there is nothing to join.
    if (job->worker.joinable()) job->worker.join();
    job->busy = false;
    // Closing wins over the result: neither the status nor PLAY is touched.
    if (job->close_requested || window_closing) {
        job->close_requested = false;
        return true;
    }
    if (job->succeeded) {
        ctx->status[0] = 0;
        if (job->play_after) ctx->action = ZEL_ACTION_PLAY;
    } else {
        zel_copy(ctx->status, job->worker_error);
        zel_set_screen(ctx, ZEL_SCREEN_MODS);
    }
    return false;
}

void zel_mod_job_auto_prepare(launcher_context *ctx, ModJob *job) {
    const ModProvider *provider = ctx ? ctx->mod_provider : nullptr;
    if (!job || job->busy || !provider || ctx->action || !ctx->game.usable || ctx->job.busy ||
        ctx->resume_mode)
        return;
    int screen = ctx->screen;
    if (screen == 3 || screen == 7 || screen == 8 || screen == 9) return;
    if (!provider->supports_prepare || !provider->check_game || !provider->apply ||
        !provider->prepare)
        return;
    const char *path = launch_path(ctx);
    if (!path || !*path) return;
    // A preparation that raised is not repeated every frame for the same provider and path. PLAY
    // clears prep_failed and so allows another attempt.
    if (job->prep_failed && job->prep_started && job->prep_provider == provider &&
        job->prep_path == path)
        return;
    uint64_t value = 0;
    if (!zel_mod_job_prepare(job, provider, &value)) {
        zel_mod_job_begin(job, provider, path, 0);
        // Set again because zel_mod_job_begin has just cleared it.
        job->prep_failed = true;
        show_failure(ctx, job);
        return;
    }
    // The value tells whether anything changed: with 7 recorded, another 7 stops here, while 8 for
    // the same path runs apply again.
    if (job->prep_started && job->prep_provider == provider && job->prep_path == path &&
        job->prep_value == value)
        return;
    if (!zel_mod_job_begin(job, provider, path, value)) {
        show_failure(ctx, job);
        return;
    }
    // Result 2 needs no handling here, since zel_mod_job_complete picks up the queued check.
    int run = zel_mod_job_run(job, provider, path, false);
    if (run == 3)
        show_failure(ctx, job);
    else if (run == 1)
        ctx->status[0] = 0;
}

void zel_commit_play(launcher_context *ctx) {
    if (!ctx) return;
    ModJob *job = current_job;
    if (!job) {
        if (!mods_check || mods_check(ctx)) ctx->action = ZEL_ACTION_PLAY;
        return;
    }
    if (job->busy) return;
    job->prep_failed = false;
    job->prep_error[0] = 0;
    const char *path = launch_path(ctx);
    const ModProvider *provider = ctx->mod_provider;
    if (!provider || !provider->check_game) {
        succeed(ctx);
        return;
    }
    // On this route check_game runs on the calling thread, which waits for its answer.
    if (ctx->resume_mode || !provider->supports_prepare) {
        int ready = 0;
        try {
            ready = provider->check_game(provider->user, path);
        } catch (const std::exception &e) {
            set_text(job->prep_error, e.what());
        } catch (...) {
            zel_copy(job->prep_error, kPrepareRaised);
        }
        if (ready) {
            succeed(ctx);
            return;
        }
        // The text of a caught exception takes precedence over the provider's last error.
        if (!job->prep_error[0]) set_text(job->prep_error, zel_mod_last_error(provider).c_str());
        show_failure(ctx, job);
        return;
    }
    if (provider->apply && provider->prepare) {
        uint64_t value = 0;
        if (!zel_mod_job_prepare(job, provider, &value) ||
            !zel_mod_job_begin(job, provider, path, value)) {
            show_failure(ctx, job);
            return;
        }
        int run = zel_mod_job_run(job, provider, path, true);
        if (run == 1)
            succeed(ctx);
        else if (run == 3)
            show_failure(ctx, job);
        return;
    }
    // Without both apply and prepare, the check alone is queued and PLAY follows its success.
    job->play_after = true;
    if (!zel_mod_job_queue_check(job, provider->check_game, provider->last_error, provider->user,
                                 path)) {
        show_failure(ctx, job);
    }
}
