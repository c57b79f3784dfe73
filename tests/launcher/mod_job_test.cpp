// The mod job runner with fake providers, built with ThreadSanitizer: the
// worker's result is read only after its done flag (release/acquire) and the
// join.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "launcher/launcher_settings.h"
#include "launcher/game_file.h"
#include "launcher/mod_job.h"
#include "launcher/mod_provider.h"
#include "tests/launcher/model_fixture.h"

namespace {

struct FakeProvider {
    int check_result = 1;
    int apply_result = 0;
    uint64_t value = 1;
    const char *error = "";
    int throws = 0; // 1 a standard exception, 2 anything else
    int prepares = 0, applies = 0, checks = 0;
    std::string checked_path;
};
FakeProvider fake;

int check_game(void *, const char *path) {
    fake.checks++;
    fake.checked_path = path;
    if (fake.throws == 1) throw std::runtime_error("disk on fire");
    if (fake.throws == 2) throw 42;
    return fake.check_result;
}
const char *last_error(void *) {
    return fake.error;
}
uint64_t prepare(void *) {
    fake.prepares++;
    if (fake.throws == 3) throw 7;
    return fake.value;
}
int apply(void *, const char *) {
    fake.applies++;
    return fake.apply_result;
}

ModProvider provider(bool prepared) {
    ModProvider p{};
    p.check_game = check_game;
    p.last_error = last_error;
    if (prepared) {
        p.supports_prepare = 1;
        p.prepare = prepare;
        p.apply = apply;
    }
    return p;
}

void wait_done(ModJob *job) {
    for (int i = 0; i < 5000 && !job->done.load(std::memory_order_acquire); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool mods_check_passes(launcher_context *) {
    return true;
}
bool mods_check_fails(launcher_context *) {
    return false;
}

class ModJobs : public testing::Test {
  protected:
    void SetUp() override {
        fake = FakeProvider{};
        desc = nes_description();
        ctx = make_context(&desc);
        snprintf(ctx->game.path, sizeof ctx->game.path, "%s", "/games/quarle.nes");
        ctx->game.chosen = 1;
        ctx->game.usable = 1;
    }
    void TearDown() override {
        zel_set_mod_job(nullptr);
        zel_register_mods_check(nullptr);
    }
    // Runs the worker the frame loop would start, to its join.
    void finish(ModJob *job, bool closing = false) {
        zel_mod_job_spawn(job);
        wait_done(job);
        closed = zel_mod_job_complete(ctx.get(), job, closing);
    }
    // The frame loop's job, with a provider that prepares or not.
    void use_provider(bool prepared) {
        zel_set_mod_job(&job);
        mods = provider(prepared);
        ctx->mod_provider = &mods;
    }
    const char *path() {
        return zel_launch_path(ctx.get());
    }
    LauncherDescription desc;
    std::unique_ptr<launcher_context> ctx;
    ModJob job;
    ModProvider mods{};
    bool closed = false;
};

TEST_F(ModJobs, WithoutTheFrameLoop) {
    zel_commit_play(ctx.get());
    EXPECT_EQ(ctx->action, ZEL_ACTION_PLAY);
    ctx->action = 0;
    zel_register_mods_check(mods_check_fails);
    zel_commit_play(ctx.get());
    EXPECT_EQ(ctx->action, 0);
    zel_register_mods_check(mods_check_passes);
    zel_commit_play(ctx.get());
    EXPECT_EQ(ctx->action, ZEL_ACTION_PLAY);
}

TEST_F(ModJobs, PlayWithoutAProviderOrHere) {
    zel_set_mod_job(&job);
    snprintf(ctx->status, sizeof ctx->status, "%s", "old error");
    zel_commit_play(ctx.get());
    EXPECT_EQ(ctx->action, ZEL_ACTION_PLAY);
    EXPECT_STREQ(ctx->status, "");
    // A provider without preparation checks the game on the UI thread.
    use_provider(false);
    ctx->action = 0;
    fake.check_result = 0;
    zel_commit_play(ctx.get());
    EXPECT_EQ(ctx->action, 0);
    EXPECT_STREQ(ctx->status, "The mod operation failed.");
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_MODS);
    EXPECT_FALSE(job.busy);
    fake.error = "missing texture pack";
    zel_commit_play(ctx.get());
    EXPECT_STREQ(ctx->status, "missing texture pack");
}

TEST_F(ModJobs, WorkerFailureShowsTheModsScreen) {
    use_provider(true);
    fake.check_result = 0;
    zel_commit_play(ctx.get());
    ASSERT_TRUE(job.busy);
    EXPECT_TRUE(job.start_requested);
    EXPECT_EQ(fake.applies, 1);
    // Busy: another PLAY does nothing.
    zel_commit_play(ctx.get());
    EXPECT_EQ(fake.applies, 1);
    finish(&job);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(job.busy);
    EXPECT_EQ(fake.checked_path, path());
    EXPECT_STREQ(ctx->status, "The mod operation failed.");
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_MODS);
    EXPECT_EQ(ctx->action, 0);
    // Success after the worker starts the game.
    fake.check_result = 1;
    zel_commit_play(ctx.get());
    finish(&job);
    EXPECT_EQ(ctx->action, ZEL_ACTION_PLAY);
    EXPECT_STREQ(ctx->status, "");
    // apply 1: ready at once, no worker.
    ctx->action = 0;
    fake.apply_result = 1;
    zel_commit_play(ctx.get());
    EXPECT_EQ(ctx->action, ZEL_ACTION_PLAY);
    EXPECT_FALSE(job.busy);
}

TEST_F(ModJobs, ExceptionsBecomeTexts) {
    use_provider(true);
    fake.throws = 1;
    zel_commit_play(ctx.get());
    finish(&job);
    EXPECT_STREQ(ctx->status, "disk on fire");
    fake.throws = 2;
    zel_commit_play(ctx.get());
    finish(&job);
    EXPECT_STREQ(ctx->status, "The mod operation raised an exception.");
    fake.throws = 3;
    zel_commit_play(ctx.get());
    EXPECT_FALSE(job.busy);
    EXPECT_STREQ(ctx->status, "The mod preparation callback raised an exception.");
    EXPECT_TRUE(job.prep_failed);
    EXPECT_FALSE(zel_mod_job_queue_check(&job, nullptr, nullptr, nullptr, "x"));
}

TEST_F(ModJobs, ClosingWhileTheWorkerRuns) {
    use_provider(true);
    zel_commit_play(ctx.get());
    ASSERT_TRUE(job.busy);
    job.close_requested = true; // the window was asked to close meanwhile
    finish(&job);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ctx->action, 0); // the game does not start
    EXPECT_FALSE(job.busy);
}

TEST_F(ModJobs, AutomaticPreparation) {
    use_provider(true);
    // Fails once: not tried again for the same provider and path.
    fake.check_result = 0;
    zel_mod_job_auto_prepare(ctx.get(), &job);
    ASSERT_TRUE(job.busy);
    EXPECT_FALSE(job.play_after);
    finish(&job);
    EXPECT_STREQ(ctx->status, "The mod operation failed.");
    ctx->screen = ZEL_SCREEN_HOME;
    fake.apply_result = 2; // apply fails synchronously now
    zel_mod_job_auto_prepare(ctx.get(), &job);
    EXPECT_EQ(fake.applies, 1); // the value is unchanged: no new run
    fake.value = 2;
    zel_mod_job_auto_prepare(ctx.get(), &job);
    EXPECT_EQ(fake.applies, 2);
    EXPECT_STREQ(ctx->status, "The mod operation failed.");
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_MODS);
    // A failed prepare value is remembered: the same path is left alone...
    fake.throws = 3;
    zel_mod_job_auto_prepare(ctx.get(), &job);
    int prepares = fake.prepares;
    zel_mod_job_auto_prepare(ctx.get(), &job);
    EXPECT_EQ(fake.prepares, prepares);
    // ...and another game file retries.
    snprintf(ctx->game.path, sizeof ctx->game.path, "%s", "/games/other.nes");
    fake.throws = 0;
    fake.apply_result = 1;
    zel_mod_job_auto_prepare(ctx.get(), &job);
    EXPECT_EQ(fake.prepares, prepares + 1);
    EXPECT_STREQ(ctx->status, "");
    // Netplay screens and resume mode never prepare.
    fake.value = 9;
    ctx->screen = ZEL_SCREEN_LOBBY_ROOM;
    zel_mod_job_auto_prepare(ctx.get(), &job);
    EXPECT_EQ(fake.prepares, prepares + 1);
}

} // namespace
