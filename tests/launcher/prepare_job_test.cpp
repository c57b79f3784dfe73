// Worker jobs on a real worker thread with fake host callbacks: success and
// failure of every kind, progress hand-over, the disc-to-build chain, and a
// thread that cannot be started.
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "launcher/bios_flow.h"
#include "launcher/prepare_job.h"
#include "capped_child.h"
#include "files_fixture.h"

namespace {

// What the fake callbacks do, set by each case before its job starts.
std::atomic<bool> succeed{true};
// When this is false, step still reports success but leaves its output untouched, so a job can
// return 1 with nothing to show for it.
std::atomic<bool> give_output{true};
// Hand-over counter between the worker and the test thread. The worker sets the odd values (1, 3)
// when it stops, the test sets the even ones (2, 4) to let it go on.
std::atomic<int> handshake{0};

// Stands in for four slots. The output is the input plus ".out", so a path shows how many steps it
// went through: "raw.bin" becomes "raw.bin.out", then "raw.bin.out.out".
int step(const char *input, char *output, int output_size, char *error, int error_size,
         PrepareProgressFn, void *) {
    if (!succeed) {
        snprintf(error, error_size, "failed on %s", input);
        return 0;
    }
    if (give_output) snprintf(output, output_size, "%s.out", input);
    return 1;
}

int bios_step(const char *, char *error, int error_size, PrepareProgressFn, void *) {
    if (!succeed) snprintf(error, error_size, "no BIOS");
    return succeed ? 1 : 0;
}

// Leaves the error buffer alone on failure, unlike the other two fakes, so the job has to supply
// its own failure text.
int toolchain_step(int, const char *, char *, int, PrepareProgressFn, void *) {
    return succeed ? 1 : 0;
}

// Gives up silently after 5000 sleeps of at least a millisecond each. A caller can't take the
// condition as met when this returns; it has to check again.
void wait_until(const std::function<bool()> &done) {
    for (int i = 0; i < 5000 && !done(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The worker's result reaches the context through the poll, so waiting without polling would not
// see busy drop. ASSERT_FALSE returns from this helper only; the calling test goes on after a
// timeout.
void finish(launcher_context *ctx) {
    wait_until([ctx] {
        poll_prepare_job(ctx);
        return !ctx->job.busy;
    });
    ASSERT_FALSE(ctx->job.busy) << "the job did not finish";
}

// Fills the slot of every kind below, so a case that wants one missing or different changes just
// that one.
LauncherDescription pipeline_description() {
    LauncherDescription d = nes_description();
    d.title = "Quarle";
    d.build_pipeline = 1;
    d.jobs.prepare_with_progress = step;
    d.jobs.rebuild = step;
    d.jobs.pgo_optimize = step;
    d.jobs.fmv_timing_optimize = step;
    d.jobs.bios_prepare = bios_step;
    d.jobs.toolchain_ensure = toolchain_step;
    d.jobs.toolchain_step_needed = 1;
    d.needs_bios = 1;
    return d;
}

struct KindCase {
    const char *name;
    std::function<void(launcher_context *)> start;
    const char *running, *done, *failed;
};

// The order matters: the empty-output test picks its kinds from this list by index.
std::vector<KindCase> kind_cases() {
    return {
        {"disc", [](launcher_context *c) { zel_start_disc_prepare_job(c, "disc.cue"); },
         "Preparing disc image…", "Disc ready.", "Disc prepare failed."},
        {"rebuild", [](launcher_context *c) { start_prepare_job(c); }, "Building game…",
         "Build complete.", "Rebuild failed."},
        {"toolchain", [](launcher_context *c) { zel_start_toolchain_job(c); },
         "Downloading portable cmake/clang…", "Build tools ready — continue with BIOS and disc.",
         "Toolchain install failed."},
        {"pgo", [](launcher_context *c) { zel_start_fmv_optimize_job(c); },
         "Optimizing FMV (instrument → train → rebuild)…", "FMV optimize complete.",
         "FMV optimize failed."},
        {"fmv timing", [](launcher_context *c) { start_fmv_rebuild_job(c); },
         "Regenerating sources and rebuilding…", "FMV timing applied.", "FMV timing apply failed."},
        {"bios",
         [](launcher_context *c) {
             // This starter is given no path, so the BIOS to prepare has to be in the
             // configuration before the call.
             snprintf(c->cfg.bios_path, sizeof c->cfg.bios_path, "retail.bin");
             zel_start_pending_prepare(c);
         },
         "Compiling your BIOS for this build…", "BIOS ready.", "BIOS prepare failed."},
    };
}

} // namespace

// The jobs remember paths: they run inside a temporary folder.
class PrepareJobTest : public FilesTest {
  protected:
    // The flags are globals that outlive a case: EveryKindSucceedsAndFails ends with succeed at
    // false, and the next test would inherit that. The handshake is not reset here; the test that
    // uses it does so itself.
    void SetUp() override {
        FilesTest::SetUp();
        desc = pipeline_description();
        succeed = true;
        give_output = true;
    }
};

TEST_F(PrepareJobTest, EveryKindSucceedsAndFails) {
    for (const KindCase &c : kind_cases()) {
        for (bool ok : {true, false}) {
            // A fresh context for each kind and outcome, so a text left by one run can't satisfy
            // the checks of the next.
            auto ctx = context();
            snprintf(ctx->game.path, sizeof ctx->game.path, "game.bin");
            ctx->game.chosen = 1;
            // Set before the start, because the worker may read the flag as soon as it runs.
            succeed = ok;
            give_output = true;
            c.start(ctx.get());
            ASSERT_TRUE(ctx->job.busy) << c.name << ": " << ctx->job.error;
            // Read before the first poll: even if the worker has already returned, the context
            // still shows the running text.
            EXPECT_STREQ(ctx->job.status, c.running) << c.name;
            EXPECT_FALSE(zel_can_play(ctx.get()));
            finish(ctx.get());
            // The value -1 means that there is no progress to show; success and failure both go
            // back to it.
            EXPECT_EQ(ctx->job.progress, -1);
            if (ok) {
                EXPECT_STREQ(ctx->job.status, c.done) << c.name;
                EXPECT_STREQ(ctx->job.error, "") << c.name;
            } else {
                EXPECT_STREQ(ctx->job.status, "") << c.name;
                // The callback's own text wins over the default.
                bool own = strncmp(ctx->job.error, "failed on ", 10) == 0 ||
                           strcmp(ctx->job.error, "no BIOS") == 0;
                // The step kinds leave "failed on ..." and the BIOS kind "no BIOS", so the
                // toolchain kind is the one that gets to the default text.
                if (!own) {
                    EXPECT_STREQ(ctx->job.error, c.failed) << c.name;
                }
            }
        }
    }
}

TEST_F(PrepareJobTest, AnEmptyOutputIsAFailureForTheKindsThatMakeAFile) {
    std::vector<KindCase> cases = kind_cases();
    // Disc, rebuild, pgo and FMV timing. Left out are 2 (toolchain) and 5 (BIOS), whose callbacks
    // have no output parameter.
    for (int kind : {0, 1, 3, 4}) {
        auto ctx = context();
        ctx->game.chosen = 1;
        snprintf(ctx->game.path, sizeof ctx->game.path, "game.bin");
        succeed = true;
        give_output = false;
        cases[kind].start(ctx.get());
        finish(ctx.get());
        EXPECT_STREQ(ctx->job.error, cases[kind].failed) << cases[kind].name;
        EXPECT_STREQ(ctx->job.status, "");
    }
    give_output = true;
}

TEST_F(PrepareJobTest, ProgressIsHandedOverAndANegativeValueKeepsTheShownOne) {
    // Runs on the worker thread. The slot is a plain function pointer, so the lambda can't capture
    // and talks to the test through the global handshake.
    desc.jobs.rebuild = [](const char *, char *output, int size, char *, int, PrepareProgressFn progress,
                        void *job) {
        progress(job, 0.5f, "Halfway");
        // Holds the worker until the test has polled. Without the stop, "Linking" could replace
        // "Halfway" before anyone had seen it.
        handshake = 1;
        while (handshake != 2) std::this_thread::yield();
        progress(job, -1.0f, "Linking");
        handshake = 3;
        while (handshake != 4) std::this_thread::yield();
        snprintf(output, size, "game.exe");
        return 1;
    };
    auto ctx = context();
    handshake = 0;
    start_prepare_job(ctx.get());
    EXPECT_STREQ(ctx->job.status, "Building game…");
    wait_until([] { return handshake == 1; });
    poll_prepare_job(ctx.get());
    EXPECT_FLOAT_EQ(ctx->job.progress, 0.5f);
    EXPECT_STREQ(ctx->job.status, "Halfway");
    handshake = 2;
    wait_until([] { return handshake == 3; });
    poll_prepare_job(ctx.get());
    EXPECT_FLOAT_EQ(ctx->job.progress, 0.5f);
    EXPECT_STREQ(ctx->job.status, "Linking");
    // Certain at this point, since the worker can't return before the handshake becomes 4.
    EXPECT_TRUE(ctx->job.busy);
    EXPECT_GT(ctx->job.spinner, 0.0f);
    handshake = 4;
    finish(ctx.get());
    EXPECT_STREQ(ctx->job.built_program, "game.exe");
}

TEST_F(PrepareJobTest, ADiscPrepareChainsIntoTheBuild) {
    desc.jobs.build_after_disc_prepare = 1;
    desc.jobs.restart_after_build = 1;
    auto ctx = context();
    succeed = true;
    give_output = true;
    zel_start_disc_prepare_job(ctx.get(), "raw.bin");
    EXPECT_STREQ(ctx->game.path, "raw.bin");
    // One poll takes in the disc result and starts the build. The text is compared after each
    // poll, so the build's running text is seen before a later poll can replace it.
    wait_until([&] {
        poll_prepare_job(ctx.get());
        return strcmp(ctx->job.status, "Building game…") == 0;
    });
    EXPECT_TRUE(ctx->job.busy); // the build started from the poll, busy or not
    EXPECT_STREQ(ctx->game.path, "raw.bin.out");
    finish(ctx.get());
    EXPECT_STREQ(ctx->job.built_program, "raw.bin.out.out");
    EXPECT_STREQ(ctx->job.status, "Build complete — restarting…");
    EXPECT_EQ(ctx->action, ZEL_ACTION_RESTART);
}

TEST_F(PrepareJobTest, MissingSlotsAndThrowingCallbacks) {
    desc.jobs.rebuild = nullptr;
    auto ctx = context();
    start_prepare_job(ctx.get());
    finish(ctx.get());
    EXPECT_STREQ(ctx->job.error, "No rebuild callback.");

    // The return type is spelled out because the body only throws: it would be deduced as void,
    // and the lambda would not convert to the slot's type.
    desc.jobs.rebuild = [](const char *, char *, int, char *, int, PrepareProgressFn, void *) -> int {
        throw std::runtime_error("the host gave up");
    };
    auto throwing = context();
    start_prepare_job(throwing.get());
    finish(throwing.get());
    EXPECT_STREQ(throwing->job.error, "the host gave up");

    // Starters refuse while a job runs and without their slot.
    desc.jobs.pgo_optimize = nullptr;
    auto idle = context();
    zel_fmv_optimize_request(idle.get());
    EXPECT_FALSE(idle->fmv_training_request);
    zel_start_fmv_optimize_job(idle.get());
    EXPECT_FALSE(idle->job.busy);
    start_fmv_rebuild_job(idle.get());
    EXPECT_STREQ(idle->job.error, "Select a disc image before applying FMV timing.");
}

// A worker thread that cannot be made: the child's address space has no
// room left for another thread's stack.
TEST_F(PrepareJobTest, AThreadThatCannotStart) {
    SKIP_UNDER_SANITIZERS();
    auto ctx = context();
    // The usual thread stack on Linux is several megabytes, more than 1 << 20 bytes. The checks
    // are folded into one bool because a failed expectation inside the child process would not be
    // counted in this one.
    EXPECT_TRUE(in_capped_child(1 << 20, [&] {
        start_prepare_job(ctx.get());
        return !ctx->job.busy && strcmp(ctx->job.error, "Failed to start prepare thread.") == 0 &&
               ctx->job.status[0] == 0;
    }));
}
