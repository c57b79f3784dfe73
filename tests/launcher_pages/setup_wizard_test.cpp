// The first-run set-up wizard: its steps and footer over the set-up model's
// states, the toolchain step, the disc locator over real files, and the
// progress overlay over a real prepare job.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "launcher/bios_flow.h"
#include "launcher/console_profile.h"
#include "launcher/game_file.h"
#include "launcher/prepare_job.h"
#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

// Calling ctx() builds the context, so a test must finish editing desc() before this. The page
// callback asks for the context in each frame and so follows a restart(). Capturing the rig by
// reference works because the rig itself owns the callback.
void show_wizard(PageRig &rig) {
    rig.ctx()->setup.wizard_open = 1;
    rig.show([&rig] { zel_draw_setup_wizard(rig.ctx(), rig.palette()); });
    rig.settle();
}

std::string reason_of(launcher_context *ctx) {
    char reason[160];
    zel_setup_blocked_reason(ctx, reason, sizeof reason);
    return reason;
}

// Creates a four-byte placeholder in the rig's folder. The temporary stream closes at the end of
// its statement, so the file is complete when the path is returned.
std::string touch(PageRig &rig, const char *name) {
    std::ofstream(rig.file(name), std::ios::binary) << "disc";
    return rig.file(name);
}

// Gives a description a prepare step to point at. It reports success at once and leaves its
// buffers alone, and the footer cases below start no job with it.
int fake_step(const char *, char *, int, char *, int, PrepareProgressFn, void *) { return 1; }

} // namespace

TEST(SetupWizard, NesShowsOnlyTheRomStepAndQuitEndsTheRun) {
    PageRig rig;
    show_wizard(rig);
    ASSERT_TRUE(rig.has_text("Setup required")) << rig.text();
    char text[256];
    // Built from the context's own title, so the check follows the description and not a fixed
    // name.
    snprintf(text, sizeof text, "%s needs a playable ROM before you can launch.", rig.ctx()->title);
    EXPECT_TRUE(rig.has_text(text)) << rig.text();
    EXPECT_TRUE(rig.has_text("1. ROM"));
    EXPECT_TRUE(rig.has_text("Select your game ROM file."));
    // These are looked up as controls, by full label with the id part, and not as loose text on
    // the page.
    for (const char *absent : {"BIOS##setup", "Generate & rebuild\xe2\x80\xa6##setup",
                               "Next##tc_next", "Open redumper"})
        EXPECT_EQ(rig.find(absent), nullptr) << absent;
    const ProbedItem *next = rig.find("Continue to launcher##setup_footer");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->enabled);
    EXPECT_TRUE(rig.has_text("Select a ROM first"));
    ASSERT_TRUE(rig.click("Browse ROM##setup"));
    EXPECT_EQ(rig.picker().title, "Select ROM");
    // Cancels the request, so the run reaches Quit with no game chosen.
    ASSERT_TRUE(rig.answer_picker(nullptr));
    ASSERT_TRUE(rig.click("Quit##setup_footer"));
    // Quit only records an action in the context, which the test can read because no launcher loop
    // runs here.
    EXPECT_EQ(rig.ctx()->action, ZEL_ACTION_QUIT);
}

TEST(SetupWizard, FooterReasonsInTheirOrder) {
    // One footer state. describe edits the description before the context is built from it, and
    // set then changes the built context. Swapping the two would build the context from an
    // unedited description.
    struct Case {
        const char *what;
        std::function<void(LauncherDescription &)> describe;
        std::function<void(launcher_context *)> set;
        const char *reason;
        const char *heading;
    };
    // Needs a BIOS but has no build pipeline, so the case that uses it reaches the check reason
    // and not a rebuild reason.
    auto bios = [](LauncherDescription &d) {
        d.needs_bios = 1;
        d.bios_noun = "FDS BIOS";
    };
    auto pipeline = [](LauncherDescription &d) {
        d.needs_bios = 1;
        d.build_pipeline = 1;
        d.jobs.prepare_with_progress = fake_step;
        d.jobs.setup_needed = 1;
    };
    // Fills in the chosen game directly. The path need not exist, as the test only needs the state
    // that a finished choice leaves.
    auto chosen = [](launcher_context *ctx) {
        ctx->game.chosen = 1;
        zel_copy(ctx->game.path, "/games/game.fds");
        zel_copy(ctx->game.size_text, "64 KB");
    };
    // Marks the BIOS as verified as well, so that the missing build is the reason reported and not
    // a missing check. chosen is captured by value, which lets the stored function keep its own
    // copy.
    auto needs_build = [chosen](launcher_context *ctx) {
        chosen(ctx);
        zel_copy(ctx->cfg.bios_path, "/bios/retail.bin");
        ctx->bios.needs_build = 1;
        ctx->bios.verified = 1;
    };
    // The first row also has no game chosen, so it shows that a running job is reported ahead of
    // "Select a ROM first". The two BIOS build rows share one context state and differ only in
    // whether the description has a bios_prepare step, which changes the advice from rebuilding to
    // preparing.
    const Case cases[] = {
        {"job running", [](LauncherDescription &) {}, [](launcher_context *ctx) { ctx->job.busy = 1; },
         "Wait for the current job to finish", "Setup required"},
        {"BIOS to prepare",
         [pipeline](LauncherDescription &d) {
             pipeline(d);
             d.jobs.bios_prepare = [](const char *, char *, int, PrepareProgressFn, void *) { return 1; };
         },
         needs_build, "Prepare this BIOS first, or switch to OpenBIOS", "Rebuild required for this BIOS"},
        {"BIOS to build", pipeline, needs_build,
         "Generate & rebuild with this BIOS first, or switch to OpenBIOS",
         "Rebuild required for this BIOS"},
        {"BIOS unchecked", bios,
         [chosen](launcher_context *ctx) {
             chosen(ctx);
             ctx->bios.verified = 0;
         },
         "BIOS check required", "Setup required"},
        {"disc not accepted", [](LauncherDescription &d) { console_preset_fill("psx", &d); },
         [chosen](launcher_context *ctx) {
             chosen(ctx);
             ctx->discs.identity.verdict = 3;
         },
         "Disc mount / track layout not accepted", "Setup required"},
        {"no game", [](LauncherDescription &) {}, [](launcher_context *) {}, "Select a ROM first",
         "Setup required"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop, so each case starts from a fresh context and the previous rig is
        // gone before the next one is made.
        PageRig rig;
        c.describe(rig.desc());
        launcher_context *ctx = rig.ctx();
        c.set(ctx);
        // Asked before the wizard is opened, so the reason is shown to come from the model and not
        // from drawing.
        EXPECT_EQ(reason_of(ctx), c.reason);
        show_wizard(rig);
        EXPECT_TRUE(rig.has_text(c.heading)) << rig.text();
        // A BIOS still to build leaves Continue enabled (PLAY asks again);
        // the reason shows only while Continue is disabled.
        bool can = zel_setup_can_continue(ctx);
        EXPECT_EQ(rig.find("Continue to launcher##setup_footer")->enabled, can);
        // Works both ways: when Continue is enabled the reason must be absent, and when it is
        // disabled the reason must be on the page.
        EXPECT_EQ(rig.has_text(c.reason), !can) << rig.text();
        // The first case set busy by hand with no job behind it, so it is cleared before the rig
        // is torn down.
        ctx->job.busy = 0;
    }
}

TEST(SetupWizard, ToolchainStepTextsAndNext) {
    // One flag drives both runs. False is a first installation with a Next button, and true is an
    // installed pack with an update on offer, where the button reads Update and the step can be
    // skipped.
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "older pack installed" : "no pack");
        PageRig rig;
        rig.desc().build_pipeline = 1;
        rig.desc().jobs.toolchain_step_needed = 1;
        launcher_context *ctx = rig.ctx();
        ctx->setup.toolchain_ready = older;
        ctx->setup.update_offered = older;
        // With the download off and no zip chosen yet, the step has no source for the tools, which
        // is why its button starts disabled.
        ctx->setup.download_mode = 0;
        show_wizard(rig);
        EXPECT_TRUE(rig.has_text(older ? "Toolchain update" : "Build tools")) << rig.text();
        EXPECT_TRUE(rig.has_text(older ? "found a newer portable cmake/clang pack"
                                       : "builds game sources on your machine"));
        const ProbedItem *next = rig.find(older ? "Update##tc_next" : "Next##tc_next");
        ASSERT_NE(next, nullptr) << rig.text();
        EXPECT_FALSE(next->enabled);
        EXPECT_TRUE(rig.has_text("Enable automatic download or select a toolchain zip"));
        EXPECT_EQ(rig.find("Skip for now##tc_skip") != nullptr, older);
        ASSERT_TRUE(rig.click("Browse zip\xe2\x80\xa6##tc"));
        std::string zip = touch(rig, "cmake-clang-v1.zip");
        ASSERT_TRUE(rig.answer_picker(zip.c_str(), "Select cmake-clang-v1 toolchain zip", {"*.zip"},
                                      "Toolchain zip archives"));
        rig.settle();
        // Looked up again because the frames drawn since have replaced the item that next pointed
        // to.
        EXPECT_TRUE(rig.find(older ? "Update##tc_next" : "Next##tc_next")->enabled);
        EXPECT_TRUE(rig.has_text("cmake-clang-v1.zip"));
        if (older) {
            ASSERT_TRUE(rig.click("Skip for now##tc_skip"));
            EXPECT_EQ(ctx->setup.keep_current, 1);
            EXPECT_EQ(rig.find("Skip for now##tc_skip"), nullptr) << "the step is done";
        }
    }
}

TEST(SetupWizard, LocatorFindsTheSiblingDisc) {
    PageRig rig;
    ASSERT_TRUE(console_preset_fill("psx", &rig.desc()));
    // The description keeps only a pointer to these rows. Being static, they outlive the rig,
    // which is destroyed after any local declared below it.
    static const DiscRow discs[] = {{1, "Disc 1", "defaults/Game (Disc 1).cue"},
                                    {2, "Disc 2", "defaults/Game (Disc 2).cue"}};
    rig.desc().discs = discs;
    rig.desc().disc_count = 2;
    std::string one = touch(rig, "Game (Disc 1).cue");
    touch(rig, "Game (Disc 2).cue");
    // A near miss for Disc 1, as both numbers begin with the same digit. The search must not count
    // it: the result expected below is one more image, not two.
    touch(rig, "Game (Disc 10).cue");
    launcher_context *ctx = rig.ctx();
    show_wizard(rig);
    ASSERT_TRUE(rig.click("Find other discs"));
    rig.settle();
    // The hint is checked only if nothing has been located so far, since it asks for a first disc.
    if (zel_discs_located(ctx) == 0) {
        EXPECT_TRUE(rig.has_text("Pick one disc first, then this looks for the rest.")) << rig.text();
    }
    // Puts both slots into a known state whatever the first search did, with one disc placed and
    // one left to find. The indexes count from zero, so 0 is Disc 1.
    zel_set_disc_path(ctx, 0, one.c_str());
    zel_set_disc_path(ctx, 1, "");
    rig.settle();
    EXPECT_TRUE(rig.has_text("1 of 2 located")) << rig.text();
    EXPECT_TRUE(rig.has_text("- all discs are required."));
    ASSERT_TRUE(rig.click("Find other discs"));
    rig.settle();
    EXPECT_TRUE(rig.has_text("Located 1 more disc image(s).")) << rig.text();
    EXPECT_EQ(std::string(zel_disc_path(ctx, 1)), rig.file("Game (Disc 2).cue"));
    EXPECT_TRUE(rig.has_text("2 of 2 located"));
    // With both discs in place a further search has nothing to add and must say so.
    ASSERT_TRUE(rig.click("Find other discs"));
    rig.settle();
    EXPECT_TRUE(rig.has_text("No sibling disc images found next to the one you picked"));
}

namespace {
// Atomic because the test thread sets it while the job's thread polls it.
std::atomic<bool> g_release{false};
// Reports half progress once, then stays busy until the test sets g_release, so the overlay can be
// examined while it holds still. It has to run on another thread, or the test could never reach
// the line that releases it.
int slow_step(const char *, char *output, int size, char *, int, PrepareProgressFn progress, void *job) {
    progress(job, 0.5f,
             "Converting track 01 of a very long disc image name that cannot fit in one line of "
             "the overlay at all, not even close, because it goes on and on and on");
    while (!g_release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    snprintf(output, size, "%s", "/games/out.bin");
    return 1;
}
} // namespace

TEST(SetupWizard, ProgressOverlayOverARealJob) {
    PageRig rig;
    rig.desc().build_pipeline = 1;
    rig.desc().jobs.prepare_with_progress = slow_step;
    launcher_context *ctx = rig.ctx();
    // Reset before the job starts, because the flag stays true after an earlier run of this test
    // in the same process.
    g_release = false;
    std::string disc = touch(rig, "raw.bin");
    zel_start_disc_prepare_job(ctx, disc.c_str());
    ASSERT_TRUE(ctx->job.busy);
    // With the wizard closed, what the same draw function shows comes from the running job.
    // show_wizard() would open it again.
    ctx->setup.wizard_open = 0;
    rig.show([&rig] { zel_draw_setup_wizard(rig.ctx(), rig.palette()); });
    // The progress text arrives from another thread, so frames are drawn until it appears. The
    // limit of 200 rounds lets the checks below fail instead of waiting forever.
    for (int i = 0; i < 200 && !rig.has_text("Converting"); i++) {
        rig.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    char wait[160];
    snprintf(wait, sizeof wait, "Please wait \xe2\x80\x94 %s is working. Do not close this window.",
             ctx->title);
    EXPECT_TRUE(rig.has_text(wait)) << rig.text();
    EXPECT_TRUE(rig.has_text("Working\xe2\x80\xa6"));
    EXPECT_TRUE(rig.has_text("Converting track 01"));
    EXPECT_TRUE(rig.has_text("\xe2\x80\xa6")) << "the long progress text is cut";
    // These words end the message, so their absence shows that the tail was dropped, while the
    // check above found its beginning.
    EXPECT_FALSE(rig.has_text("on and on and on"));
    EXPECT_TRUE(rig.has_text("WARNING"));
    // Set only after the overlay checks, since the job may finish at any moment from here on.
    g_release = true;
    // Keeps drawing while it waits and stops as soon as busy clears. After 500 rounds it gives up,
    // and the next check reports the job as still running.
    for (int i = 0; i < 500 && ctx->job.busy; i++) {
        rig.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(ctx->job.busy);
    // Replaces the text of the last frame, which may still show the overlay.
    rig.settle();
    EXPECT_FALSE(rig.has_text("Setup progress")) << rig.text();
}
