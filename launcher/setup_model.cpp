// The PLAY gate and the first-run set-up wizard's model: what must be ready
// before the game may start or the wizard may close, the generate step of a
// build pipeline and the toolchain step.
#include <string.h>

#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/prepare_job.h"
#include "launcher/zel_text.h"

namespace {

// A chosen game whose size text is still "--" has no known size; zel_can_play and the generate
// step then refuse it.
bool busy(const launcher_context *ctx) { return ctx->job.busy; }

bool disc_profile(const launcher_context *ctx) { return ctx->profile && ctx->profile->uses_discs; }

bool game_with_size(const launcher_context *ctx) {
    return ctx->game.chosen && strcmp(ctx->game.size_text, "--") != 0;
}

bool bios_ready(const launcher_context *ctx) { return !ctx->needs_bios || ctx->bios.verified; }

// Sets of fewer than two discs pass without a look at the files; from two up, one absent disc
// fails the whole set.
bool every_disc_present(const launcher_context *ctx) {
    if (zel_disc_count(ctx) < 2) return true;
    for (int i = 0; i < zel_disc_count(ctx); i++)
        if (!zel_disc_present(ctx, i)) return false;
    return true;
}

bool has_prepare_slot(const launcher_context *ctx) {
    return ctx->jobs.prepare_with_progress || ctx->jobs.prepare;
}

// An offered update holds up the toolchain step until zel_setup_toolchain_skip sets keep_current.
bool unkept_update(const launcher_context *ctx) {
    return ctx->setup.update_offered && !ctx->setup.keep_current;
}

// The BIOS chosen for a build pipeline is not in the build yet.
bool bios_build_needed(const launcher_context *ctx) {
    return ctx->build_pipeline && ctx->needs_bios && ctx->cfg.bios_path[0] && ctx->bios.needs_build;
}

} // namespace

bool zel_can_play(const launcher_context *ctx) {
    if (!ctx || !game_with_size(ctx) || busy(ctx)) return false;
    if (ctx->cap_rom_patches && ctx->cfg.rom_patch_enabled && !ctx->cfg.rom_patch_path[0]) return false;
    // Disc profiles are judged by the disc verdict. Other games must be verified only when there
    // is an expected or accepted dump to compare with; with neither, an unverified game may start.
    if (disc_profile(ctx)) {
        if (!zel_disc_verdict_accepted(ctx)) return false;
    } else if ((zel_has_expectation(ctx) || zel_has_accepted_dump(ctx)) && !zel_game_verified(ctx)) {
        return false;
    }
    return bios_ready(ctx);
}

// A step that is not needed is ready even while a job runs, so that test precedes busy(). Download
// mode or a chosen zip also passes: it means that a source has been picked, not that a toolchain
// is installed.
bool zel_setup_toolchain_ready(const launcher_context *ctx) {
    if (!ctx || !ctx->jobs.toolchain_step_needed) return true;
    if (busy(ctx)) return false;
    if (ctx->setup.toolchain_ready && !unkept_update(ctx)) return true;
    if (ctx->setup.download_mode) return true;
    return ctx->setup.toolchain_zip[0] != 0;
}

bool zel_setup_can_continue(const launcher_context *ctx) {
    if (!ctx || busy(ctx) || !ctx->game.chosen || !ctx->game.path[0]) return false;
    if (!bios_ready(ctx) || !every_disc_present(ctx)) return false;
    if (ctx->jobs.disc_prepare_before_play && !ctx->setup.disc_prepared) return false;
    if (disc_profile(ctx)) {
        if (!zel_disc_verdict_accepted(ctx)) return false;
        // Accepted discs are still refused when a netplay provider is present and their identity
        // is not netplay capable.
        if (ctx->netplay_provider && !ctx->discs.identity.netplay_capable) return false;
    }
    return true;
}

// The gate is tested again here, so a call at the wrong moment changes nothing. The job's old
// status and error go with the wizard.
void zel_setup_finish(launcher_context *ctx) {
    if (!zel_setup_can_continue(ctx)) return;
    remember_game_paths(ctx);
    ctx->setup.wizard_open = 0;
    ctx->job.status[0] = 0;
    ctx->job.error[0] = 0;
}

bool zel_setup_offers_generate(const launcher_context *ctx) {
    return ctx && ctx->build_pipeline && !ctx->jobs.disc_prepare_before_play && has_prepare_slot(ctx);
}

bool zel_setup_bios_needs_build(const launcher_context *ctx) { return ctx && bios_build_needed(ctx); }

// Null has two meanings: no BIOS build is pending, or it may start now; zel_setup_bios_needs_build
// tells them apart. The first failing check gives the text, so a running job hides the later
// reasons.
const char *zel_generate_unavailable_reason(const launcher_context *ctx) {
    if (!ctx || !bios_build_needed(ctx)) return nullptr;
    if (busy(ctx)) return "Wait for the current job to finish";
    // With a BIOS prepare slot, none of the game and disc checks below apply.
    if (ctx->jobs.bios_prepare) return nullptr;
    if (!has_prepare_slot(ctx)) return "Generate is unavailable (project/SDK not found)";
    if (!game_with_size(ctx)) return "Select a disc image first";
    if (!every_disc_present(ctx)) return "Locate every disc of the set first";
    if (disc_profile(ctx) && !zel_disc_verdict_accepted(ctx)) return "Disc image not accepted";
    return nullptr;
}

void zel_start_generate(launcher_context *ctx) {
    if (!ctx || zel_generate_unavailable_reason(ctx)) return;
    if (ctx->setup.wizard_open) ctx->bios.return_to_setup = 1;
    zel_start_pending_prepare(ctx);
}

// Skipping needs a toolchain that is already usable and an update to decline; otherwise the call
// does nothing.
void zel_setup_toolchain_skip(launcher_context *ctx) {
    if (!ctx || !ctx->jobs.toolchain_step_needed || !ctx->setup.toolchain_ready ||
        !ctx->setup.update_offered)
        return;
    ctx->setup.keep_current = 1;
    ctx->setup.toolchain_step_done = 1;
    ctx->job.error[0] = 0;
    zel_copy(ctx->job.status, "Keeping current toolchain — continue with BIOS and disc.");
}

void zel_setup_set_toolchain_zip(launcher_context *ctx, const char *path) {
    if (!ctx) return;
    zel_copy(ctx->setup.toolchain_zip, path);
    ctx->job.error[0] = 0;
}

void zel_start_toolchain_job(launcher_context *ctx) {
    if (!ctx || busy(ctx)) return;
    SetupState &setup = ctx->setup;
    if (!ctx->jobs.toolchain_step_needed) {
        setup.toolchain_ready = 1;
        setup.toolchain_step_done = 1;
        return;
    }
    // The probe runs only while the flag is unset, and a hit lets the next test finish the step
    // without a job.
    if (!setup.toolchain_ready && ctx->jobs.toolchain_probe && ctx->jobs.toolchain_probe(ctx))
        setup.toolchain_ready = 1;
    if (setup.toolchain_ready && !unkept_update(ctx)) {
        setup.toolchain_step_done = 1;
        ctx->job.error[0] = 0;
        zel_copy(ctx->job.status, "Using existing portable toolchain.");
        return;
    }
    if (!ctx->jobs.toolchain_ensure) {
        zel_copy(ctx->job.error, "Toolchain install is not available in this build.");
        return;
    }
    if (!setup.download_mode && !setup.toolchain_zip[0]) {
        zel_copy(ctx->job.error, "Select a cmake-clang-v1 toolchain zip, or enable automatic download.");
        return;
    }
    const bool update = setup.update_offered;
    // Mode 0 installs from the zip, 1 downloads and 2 downloads an update. With download_mode off
    // and an update offered, the mode is 0 although the job's title says updating; with it on, the
    // mode is 2.
    const int mode = !setup.download_mode ? 0 : update ? 2 : 1;
    const char *status = mode == 0   ? "Installing toolchain from zip…"
                         : mode == 2 ? "Downloading toolchain update…"
                                     : "Downloading portable cmake/clang…";
    zel_begin_job(ctx, JOB_TOOLCHAIN, "", update ? "Updating build tools…" : "Installing build tools…",
                  status, mode, mode == 0 ? setup.toolchain_zip : "");
}
