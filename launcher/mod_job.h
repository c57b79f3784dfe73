// The PLAY action and the mod job runner around it: a host's long mod
// operation (committing the selected mods and checking the game file) runs
// on one worker thread while the launcher shows its "Preparing game"
// overlay; afterwards the game starts, the launcher closes, or the
// provider's error shows on the Mods screen.
#pragma once

#include <stdint.h>

#include <atomic>
#include <string>
#include <thread>

struct launcher_context;
struct ModProvider;

struct ModJob {
    std::thread worker;
    // Written last by the worker (release) and polled by the UI thread
    // (acquire): everything the worker wrote before is then visible.
    std::atomic<bool> done{false};
    bool busy = false;
    bool start_requested = false;
    bool succeeded = false;
    int (*check)(void *user, const char *path) = nullptr;
    const char *(*error)(void *user) = nullptr;
    void *user = nullptr;
    std::string path;
    char worker_error[1024] = "";
    const ModProvider *prep_provider = nullptr;
    std::string prep_path;
    uint64_t prep_value = 0;
    bool prep_started = false;
    bool play_after = false;
    bool prep_failed = false;
    char prep_error[1024] = "";
    bool close_requested = false;
};

// The run's job while the frame loop runs (null otherwise).
void zel_set_mod_job(ModJob *job);
ModJob *zel_mod_job();

bool zel_mod_job_queue_check(ModJob *job, int (*check)(void *, const char *),
                             const char *(*error)(void *), void *user, const char *path);
void zel_mod_job_spawn(ModJob *job);
void run_mod_operation(ModJob *job);
bool zel_mod_job_prepare(ModJob *job, const ModProvider *provider, uint64_t *value);
bool zel_mod_job_begin(ModJob *job, const ModProvider *provider, const char *path, uint64_t value);
// 1 ready now, 2 queued on the worker, 3 failed.
int zel_mod_job_run(ModJob *job, const ModProvider *provider, const char *path, bool play_after);
// When busy and done: joins the worker and acts on its result. True when a
// close was asked for meanwhile (the window is to close).
bool zel_mod_job_complete(launcher_context *ctx, ModJob *job, bool window_closing);
// The automatic preparation, once a frame after the frame is rendered; the
// caller has checked the window-side conditions (no action, not closing, no
// active item or popup).
void zel_mod_job_auto_prepare(launcher_context *ctx, ModJob *job);

// PLAY on the footer and in the title's menus.
void zel_commit_play(launcher_context *ctx);
// The mods pages' check before PLAY (registered by the page library).
void zel_register_mods_check(bool (*check)(launcher_context *ctx));
