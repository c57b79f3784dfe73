// The BIOS choice with a fake host verifier, the PLAY gate, the set-up
// wizard's model and the disc set's sibling search, on real files.
#include <chrono>
#include <thread>

#include "files_fixture.h"
#include "launcher/bios_flow.h"
#include "launcher/prepare_job.h"

namespace {

// The fake verifier judges a BIOS by its file name.
int verify_calls;
// The caller has to pass a cleared verdict, since each branch sets only the fields it needs.
// Returning 1 with ok unset is a rejection with a message ("bad"); returning 0 means no verdict at
// all ("broken"). An empty path stands for the built-in OpenBIOS. The name test is case-sensitive.
int fake_verify(void *, const char *path, const char *, BiosVerdict *out) {
    verify_calls++;
    std::string name = zel_file_name_part(path);
    if (name.empty()) {
        out->ok = 1;
        out->openbios = 1;
    } else if (name.find("retail") != std::string::npos) {
        out->ok = 1;
        out->retail = 1;
        out->needs_build = 1;
    } else if (name.find("bad") != std::string::npos) {
        snprintf(out->message, sizeof out->message, "Not a BIOS image.");
    } else if (name.find("broken") != std::string::npos) {
        return 0;
    } else {
        out->ok = 1;
        snprintf(out->message, sizeof out->message, "BIOS OK (%s)", name.c_str());
    }
    return 1;
}

// A job's result is taken in by poll_prepare_job on the calling thread, so waiting without polling
// would never end. The loop gives up after 2000 rounds with a pause of at least a millisecond in
// each. A failed ASSERT leaves only this helper; the calling test goes on.
void wait_for_job(launcher_context *ctx) {
    for (int i = 0; i < 2000 && ctx->job.busy; i++) {
        poll_prepare_job(ctx);
        if (ctx->job.busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(ctx->job.busy) << "the job did not finish";
}

} // namespace

class BiosTest : public FilesTest {
  protected:
    void SetUp() override {
        FilesTest::SetUp();
        // The description is changed after the base set-up and before a test makes its context.
        // The call counter is a global shared by the tests, so it is reset here.
        desc.needs_bios = 1;
        desc.bios_noun = "FDS BIOS";
        desc.bios_verify = fake_verify;
        verify_calls = 0;
    }
};

TEST_F(BiosTest, VerificationThroughTheHost) {
    auto ctx = context();
    EXPECT_TRUE(ctx->bios.verified);
    EXPECT_TRUE(ctx->bios.openbios);
    EXPECT_STREQ(ctx->bios.status, ""); // a BIOS noun: no "Using OpenBIOS."
    EXPECT_FALSE(zel_bios_missing(ctx.get()));
    EXPECT_FALSE(zel_uses_retail_bios(ctx.get()));
    desc.bios_noun = nullptr;
    EXPECT_STREQ(context()->bios.status, "Using OpenBIOS.");

    // No such file is written: the fake verifier looks only at the name, so a bare path will do.
    zel_select_bios(ctx.get(), file("Good.rom").c_str());
    EXPECT_STREQ(ctx->cfg.bios_path, file("Good.rom").c_str());
    EXPECT_TRUE(ctx->bios.verified);
    EXPECT_STREQ(ctx->bios.status, "BIOS OK (Good.rom)");
    // The fake did not set the retail flag for this file. A verified BIOS chosen by the user is
    // enough to count here.
    EXPECT_TRUE(zel_uses_retail_bios(ctx.get()));

    // The same file in other letter case: nothing happens, not even a check.
    const int calls = verify_calls;
    std::string shouted = file("GOOD.ROM");
    // The last 8 characters, "GOOD.ROM", are already in capitals, so the loop changes only the
    // folder part. The whole path then differs from the stored one by nothing but case.
    for (size_t i = 0; i < shouted.size() - 8; i++) shouted[i] = (char)toupper(shouted[i]);
    zel_select_bios(ctx.get(), shouted.c_str());
    EXPECT_EQ(verify_calls, calls);
    EXPECT_STREQ(ctx->cfg.bios_path, file("Good.rom").c_str());

    // A rejected file leaves the choice and says why.
    zel_select_bios(ctx.get(), file("bad.rom").c_str());
    EXPECT_STREQ(ctx->cfg.bios_path, file("Good.rom").c_str());
    EXPECT_TRUE(ctx->bios.rejected);
    EXPECT_STREQ(ctx->bios.status, "Not a BIOS image.");
    zel_select_bios(ctx.get(), file("broken.rom").c_str());
    // The verifier returned 0 and left no message, so the launcher supplies a general text of its
    // own.
    EXPECT_STREQ(ctx->bios.status, "That file is not a usable BIOS.");

    // Without a verifier a path counts when it opens.
    desc.bios_verify = nullptr;
    auto plain = context();
    zel_select_bios(plain.get(), file("missing.rom").c_str());
    // With no verifier the missing path is stored all the same and the status reports the problem.
    // With one, a rejected file leaves the earlier choice in place.
    EXPECT_STREQ(plain->cfg.bios_path, file("missing.rom").c_str());
    EXPECT_STREQ(plain->bios.status, "BIOS file not found.");
    EXPECT_TRUE(zel_bios_missing(plain.get()));
    // The contents are just 8192 zero bytes; being able to open the file is what counts here.
    zel_select_bios(plain.get(), write("disksys.rom", Bytes(8192)).c_str());
    EXPECT_TRUE(plain->bios.verified);
}

TEST_F(BiosTest, ARetailBiosNeedingABuild) {
    const std::string rom = write("game.fds", Bytes(65500, 1));
    auto ctx = context(rom.c_str());
    zel_select_bios(ctx.get(), file("good.rom").c_str());

    // Outside the wizard the switch waits for the player's answer.
    zel_select_bios(ctx.get(), file("retail.rom").c_str());
    EXPECT_TRUE(ctx->bios.switch_dialog);
    // While the dialog is open the new path waits in pending_path and the configuration still
    // names the old BIOS, so cancelling only has to drop the pending path.
    EXPECT_STREQ(ctx->bios.pending_path, file("retail.rom").c_str());
    EXPECT_STREQ(ctx->cfg.bios_path, file("good.rom").c_str());
    EXPECT_STREQ(ctx->bios.status, "This retail BIOS is not compiled into the current build. "
                                   "Generate & rebuild to add it (or Use OpenBIOS).");
    zel_bios_switch_cancel(ctx.get());
    EXPECT_FALSE(ctx->bios.switch_dialog);
    EXPECT_STREQ(ctx->bios.pending_path, "");
    EXPECT_STREQ(ctx->cfg.bios_path, file("good.rom").c_str());

    // Without a build pipeline, confirming puts the old BIOS back.
    zel_select_bios(ctx.get(), file("retail.rom").c_str());
    zel_bios_switch_confirm(ctx.get());
    EXPECT_STREQ(ctx->cfg.bios_path, file("good.rom").c_str());
    EXPECT_FALSE(ctx->bios.previous_saved);

    // Inside the wizard it is taken at once and blocks PLAY until built.
    ctx->setup.wizard_open = 1;
    zel_select_bios(ctx.get(), file("retail.rom").c_str());
    EXPECT_STREQ(ctx->cfg.bios_path, file("retail.rom").c_str());
    EXPECT_TRUE(ctx->bios.previous_saved);
    // The replaced path is set aside so that a failed build can bring it back.
    EXPECT_STREQ(ctx->bios.previous_path, file("good.rom").c_str());
    EXPECT_TRUE(ctx->bios.needs_build);
    EXPECT_TRUE(zel_bios_blocks_play(ctx.get()));
    EXPECT_STREQ(ctx->bios.status, "This retail BIOS is not compiled into the current build. "
                                   "Generate & rebuild to add it (or Use OpenBIOS).");
    // OpenBIOS is chosen by emptying the path. The verifier then answers for the empty name, which
    // needs no build, and PLAY is no longer blocked.
    zel_bios_not_ready_use_openbios(ctx.get());
    EXPECT_STREQ(ctx->cfg.bios_path, "");
    EXPECT_FALSE(zel_bios_blocks_play(ctx.get()));
}

TEST_F(BiosTest, AFailedBiosJobPutsThePreviousBiosBack) {
    // A lambda turns into a plain function pointer only if it captures nothing. Being static, this
    // flag can be read inside it without a capture.
    static bool succeed;
    desc.build_pipeline = 1;
    desc.jobs.bios_prepare = [](const char *, char *error, int size, PrepareProgressFn, void *) {
        if (!succeed) snprintf(error, size, "The compiler stopped.");
        return succeed ? 1 : 0;
    };
    desc.jobs.setup_needed = 1;
    const std::string rom = write("game.fds", Bytes(65500, 1));
    auto ctx = context(rom.c_str());
    // A good BIOS has to be chosen first; otherwise the failed job would have nothing to put back.
    zel_select_bios(ctx.get(), file("good.rom").c_str());
    ctx->setup.wizard_open = 1;
    zel_select_bios(ctx.get(), file("retail.rom").c_str());
    ASSERT_STREQ(ctx->cfg.bios_path, file("retail.rom").c_str());
    // A null reason means that generating is available. EXPECT_STREQ treats two null pointers as
    // equal.
    EXPECT_STREQ(zel_generate_unavailable_reason(ctx.get()), nullptr); // a BIOS prepare slot

    succeed = false;
    zel_start_generate(ctx.get());
    // The job function returns at once, but the job stays busy until wait_for_job polls its
    // result. These checks therefore see the running state whatever the timing of the worker.
    EXPECT_TRUE(ctx->job.busy);
    EXPECT_FALSE(ctx->setup.wizard_open);
    EXPECT_STREQ(ctx->job.title, "Prepare this BIOS");
    EXPECT_STREQ(ctx->job.status, "Compiling your BIOS for this build…");
    EXPECT_FALSE(zel_can_play(ctx.get()));
    EXPECT_STREQ(zel_generate_unavailable_reason(ctx.get()), "Wait for the current job to finish");
    wait_for_job(ctx.get());
    EXPECT_STREQ(ctx->cfg.bios_path, file("good.rom").c_str());
    EXPECT_STREQ(ctx->job.error, "The compiler stopped.");
    EXPECT_TRUE(ctx->setup.wizard_open); // back to the wizard it came from

    ctx->setup.wizard_open = 1;
    zel_select_bios(ctx.get(), file("retail.rom").c_str());
    succeed = true;
    zel_start_generate(ctx.get());
    wait_for_job(ctx.get());
    EXPECT_STREQ(ctx->cfg.bios_path, file("retail.rom").c_str());
    // After a success there is nothing to go back to, so the saved path is let go and the retail
    // BIOS stays.
    EXPECT_FALSE(ctx->bios.previous_saved);
    EXPECT_STREQ(ctx->job.status, "BIOS ready.");
    EXPECT_EQ(file_text(temp.path() / "bios.cfg"), file("retail.rom") + "\n");
}

TEST_F(FilesTest, ThePlayGate) {
    const Bytes rom = ines_image(1024);
    expect_image(rom);
    auto ctx = context(write("rom.nes", rom).c_str());
    EXPECT_TRUE(zel_can_play(ctx.get()));
    ctx->job.busy = 1;
    EXPECT_FALSE(zel_can_play(ctx.get()));
    ctx->job.busy = 0;
    // The image is well formed but has other contents than the one registered by expect_image, so
    // it does not match the expected hash.
    select_game_file(ctx.get(), write("other.nes", ines_image(1024, 9)).c_str());
    EXPECT_FALSE(zel_can_play(ctx.get()));
    select_game_file(ctx.get(), write("empty.nes", {}).c_str());
    EXPECT_FALSE(zel_can_play(ctx.get()));

    // Without expectations any readable file plays; a wanted patch needs a
    // patch file; a needed BIOS must verify.
    desc.expected_sha256_count = 0;
    desc.rom_patch_support = 1;
    // This is the very file refused above; it plays now because the description lists no hashes.
    auto open = context(file("other.nes").c_str());
    EXPECT_TRUE(zel_can_play(open.get()));
    open->cfg.rom_patch_enabled = 1;
    EXPECT_FALSE(zel_can_play(open.get()));
    open->cfg.rom_patch_enabled = 0;
    // The patch was switched off again first, so the unverified BIOS is the only thing left that
    // can close the gate. The fields are set on the context because it already exists.
    open->needs_bios = 1;
    open->bios.verified = 0;
    EXPECT_FALSE(zel_can_play(open.get()));
}

TEST_F(FilesTest, TheSetupWizardsModel) {
    desc.build_pipeline = 1;
    desc.jobs.toolchain_step_needed = 1;
    // The function does nothing useful; having one at all is what lets the wizard offer to
    // generate.
    desc.jobs.prepare = [](const char *, char *, int, char *, int) { return 0; };
    auto ctx = context();
    EXPECT_FALSE(zel_setup_can_continue(ctx.get()));
    EXPECT_TRUE(zel_setup_offers_generate(ctx.get()));
    // In download mode the step counts as ready without an archive. Once the mode is off, an
    // archive has to be named.
    EXPECT_TRUE(zel_setup_toolchain_ready(ctx.get())); // download mode
    ctx->setup.download_mode = 0;
    EXPECT_FALSE(zel_setup_toolchain_ready(ctx.get()));
    zel_start_toolchain_job(ctx.get());
    EXPECT_STREQ(ctx->job.error, "Toolchain install is not available in this build.");
    zel_setup_set_toolchain_zip(ctx.get(), "tools.zip");
    // Choosing an archive also clears the error left by the failed start. "tools.zip" does not
    // exist in this test: naming it is enough at this point.
    EXPECT_STREQ(ctx->job.error, "");
    EXPECT_TRUE(zel_setup_toolchain_ready(ctx.get()));
    ctx->setup.toolchain_ready = 1;
    ctx->setup.update_offered = 1;
    zel_setup_toolchain_skip(ctx.get());
    EXPECT_TRUE(ctx->setup.keep_current);
    EXPECT_STREQ(ctx->job.status, "Keeping current toolchain — continue with BIOS and disc.");
    // The same call failed earlier for want of an installer. With keep_current set it reports the
    // existing toolchain instead.
    zel_start_toolchain_job(ctx.get());
    EXPECT_STREQ(ctx->job.status, "Using existing portable toolchain.");

    select_game_file(ctx.get(), write("game.nes", ines_image(64)).c_str());
    ctx->setup.wizard_open = 1;
    EXPECT_TRUE(zel_setup_can_continue(ctx.get()));
    zel_setup_finish(ctx.get());
    EXPECT_FALSE(ctx->setup.wizard_open);
    EXPECT_STREQ(ctx->job.status, "");
    EXPECT_EQ(file_text(temp.path() / "rom.cfg"), file("game.nes") + "\n");
}

TEST(DiscNames, SubstituteOnlyWholeNumbers) {
    // with_space tells whether a space must stand between the word and the number, and replaced is
    // the expected return value, the number of places changed.
    struct Case {
        const char *name, *word;
        bool with_space;
        int from, to;
        int replaced;
        const char *out;
    } cases[] = {
        {"Game (Disc 1).cue", "disc", true, 1, 2, 1, "Game (Disc 2).cue"},
        {"Game (Disc 10).cue", "disc", true, 1, 2, 0, "Game (Disc 10).cue"},
        {"game disc 1 - DISC 1.bin", "disc", true, 1, 3, 2, "game disc 3 - DISC 3.bin"},
        {"Game_CD1.bin", "cd", false, 1, 2, 1, "Game_CD2.bin"},
        {"Game_CD1.bin", "cd", true, 1, 2, 0, "Game_CD1.bin"},
        {"Disc 9.cue", "disc", true, 9, 10, 1, "Disc 10.cue"},
    };
    // "Disc 1" is not found in "Disc 10", because a further digit follows. The word matches in
    // either letter case and keeps its own spelling, so "disc 1 - DISC 1" has two places to
    // change. With nothing replaced, the output is still a copy of the name.
    for (const Case &c : cases) {
        char out[64];
        EXPECT_EQ(zel_disc_name_substitute(c.name, c.word, c.with_space, c.from, c.to, out, sizeof out),
                  c.replaced)
            << c.name;
        EXPECT_STREQ(out, c.out) << c.name;
    }
    // "Game (Disc 10).cue" needs 18 characters and a terminator. With only 12 bytes the call
    // returns 0 and does not report a shortened name as a success.
    char tiny[12];
    EXPECT_EQ(zel_disc_name_substitute("Game (Disc 9).cue", "disc", true, 9, 10, tiny, sizeof tiny), 0);
}

TEST_F(FilesTest, FindOtherDiscsNextToTheFirst) {
    const std::string one = write("Quest (Disc 1).cue", {1}), two = write("Quest (Disc 2).cue", {2});
    write("Quest (Disc 10).cue", {3});
    const DiscRow rows[] = {{1, nullptr, "/nowhere/Quest (Disc 1).cue"},
                            {2, "Second disc", "/nowhere/Quest (Disc 2).cue"}};
    desc = LauncherDescription{};
    desc.console_name = "PLAYSTATION";
    desc.discs = rows;
    desc.disc_count = 2;
    auto ctx = context();
    EXPECT_EQ(zel_find_sibling_discs(ctx.get()), 0); // none present yet
    // Indexes count from 0 and disc numbers from 1. With disc 1 located there is a folder to
    // search and a name to vary: 1 becomes 2 and the neighbour is found, while the file of disc 10
    // is not taken for it.
    zel_set_disc_path(ctx.get(), 0, one.c_str());
    EXPECT_EQ(zel_discs_located(ctx.get()), 1);
    EXPECT_EQ(zel_find_sibling_discs(ctx.get()), 1);
    EXPECT_STREQ(zel_disc_path(ctx.get(), 1), two.c_str());
    EXPECT_STREQ(zel_disc_label(ctx.get(), 0), "Disc 1");
    EXPECT_STREQ(zel_disc_label(ctx.get(), 1), "Second disc");
    EXPECT_STREQ(zel_disc_default_name(ctx.get(), 1), "Quest (Disc 2).cue");
    // An index outside the set gives an empty path, or the number 0, so callers need not check the
    // range first.
    EXPECT_STREQ(zel_disc_path(ctx.get(), 5), "");
    EXPECT_EQ(zel_disc_number(ctx.get(), -1), 0);

    // Choosing disc 2's file selects disc 2; the paths are remembered.
    select_game_file(ctx.get(), two.c_str());
    EXPECT_EQ(zel_disc_selected(ctx.get()), 1);
    EXPECT_EQ(ctx->cfg.preferred_disc, 2);
    remember_game_paths(ctx.get());
    // The file has one path per line in disc order, whichever disc is selected, and a new context
    // reads them back by position.
    EXPECT_EQ(file_text(temp.path() / "disc.cfg"), one + "\n" + two + "\n");
    auto again = context();
    EXPECT_STREQ(zel_disc_path(again.get(), 0), one.c_str());
    EXPECT_STREQ(zel_disc_path(again.get(), 1), two.c_str());
}
