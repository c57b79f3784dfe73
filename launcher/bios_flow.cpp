// The BIOS choice: verification through the host, the candidate checks of a
// new choice, the "Switch BIOS?" and "BIOS not ready to Play" dialogs, and
// the pending switch that a build job commits or reverts.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/prepare_job.h"
#include "launcher/zel_text.h"
#include "platform/paths.h"

namespace {

enum VerifierResult { NO_VERIFIER = -1, VERIFY_FAILED = 0, VERIFIED = 1 };

// Asks the host about one BIOS path (empty: OpenBIOS).
VerifierResult ask_verifier(const launcher_context *ctx, const char *path, BiosVerdict *out) {
    *out = BiosVerdict{};
    const LauncherDescription *d = ctx->desc;
    if (d && d->bios_verify)
        return d->bios_verify(d->bios_verify_user, path, ctx->game.chosen ? ctx->game.path : "", out)
                   ? VERIFIED
                   : VERIFY_FAILED;
    if (d && d->bios_verify_simple) return d->bios_verify_simple(path, out) ? VERIFIED : VERIFY_FAILED;
    return NO_VERIFIER;
}

bool has_bios_noun(const launcher_context *ctx) { return ctx->bios_noun && ctx->bios_noun[0]; }

// The full form of a chosen path, or the text itself when that fails.
void full_path(const char *path, char (&out)[ZEL_PATH_CHARS]) {
    char full[260];
    if (path && path[0] && path_make_absolute(path, full, sizeof full) == 0)
        zel_copy(out, full);
    else
        zel_copy(out, path);
}

bool job_running(const launcher_context *ctx) { return ctx->job.busy; }

} // namespace

bool zel_bios_host_verifies(const launcher_context *ctx) {
    return ctx && ctx->needs_bios && ctx->desc &&
           (ctx->desc->bios_verify || ctx->desc->bios_verify_simple);
}

void verify_bios(launcher_context *ctx) {
    if (!ctx) return;
    BiosState &bios = ctx->bios;
    bios.verified = bios.retail = bios.needs_build = bios.openbios = 0;
    bios.status[0] = 0;
    if (!ctx->needs_bios) {
        bios.verified = 1;
        return;
    }
    const char *path = ctx->cfg.bios_path;
    BiosVerdict verdict;
    VerifierResult result = ask_verifier(ctx, path, &verdict);
    if (result == NO_VERIFIER) {
        if (!path[0]) {
            bios.verified = 1;
            zel_copy(bios.status, "Using OpenBIOS.");
        } else if (zel_file_opens(path)) {
            bios.verified = 1;
        } else {
            zel_copy(bios.status, "BIOS file not found.");
        }
        return;
    }
    if (result == VERIFY_FAILED) {
        zel_copy(bios.status, "BIOS verification failed.");
        return;
    }
    verdict.message[sizeof verdict.message - 1] = 0;
    bios.openbios = verdict.openbios ? 1 : 0;
    bios.verified = verdict.ok || verdict.openbios;
    bios.retail = verdict.retail ? 1 : 0;
    bios.needs_build = path[0] && verdict.needs_build ? 1 : 0;
    zel_copy(bios.status, verdict.message);
    if (!path[0] && !bios.status[0] && bios.verified && !has_bios_noun(ctx))
        zel_copy(bios.status, "Using OpenBIOS.");
}

void zel_select_bios(launcher_context *ctx, const char *path) {
    if (!ctx) return;
    BiosState &bios = ctx->bios;
    char candidate[ZEL_PATH_CHARS];
    full_path(path, candidate);
    if (strcasecmp(candidate, ctx->cfg.bios_path) == 0) return;
    BiosVerdict verdict;
    VerifierResult result = candidate[0] ? ask_verifier(ctx, candidate, &verdict) : NO_VERIFIER;
    verdict.message[sizeof verdict.message - 1] = 0;
    const bool usable = result == VERIFIED && (verdict.ok || verdict.openbios);
    const bool needs_build = result == VERIFIED && verdict.needs_build;
    if (result == NO_VERIFIER || (usable && !needs_build)) {
        zel_store_bios(ctx, candidate);
        return;
    }
    if (!needs_build) {
        zel_copy(bios.status, verdict.message[0] ? verdict.message : "That file is not a usable BIOS.");
        bios.rejected = 1;
        return;
    }
    const char *message = verdict.message[0] ? verdict.message
                                             : "This retail BIOS is not compiled into the current "
                                               "build. Generate & rebuild to add it (or Use OpenBIOS).";
    char kept[ZEL_STATUS_CHARS];
    zel_copy(kept, message);
    zel_copy(bios.pending_path, candidate);
    zel_copy(bios.status, kept);
    if (!ctx->setup.wizard_open) {
        bios.switch_dialog = 1;
        return;
    }
    // Inside the set-up wizard the choice is taken at once; a failed job
    // puts the previous one back.
    if (!bios.previous_saved) {
        zel_copy(bios.previous_path, ctx->cfg.bios_path);
        bios.previous_saved = 1;
    }
    zel_copy(ctx->cfg.bios_path, candidate);
    bios.rejected = 0;
    verify_bios(ctx);
    if (!bios.status[0]) zel_copy(bios.status, kept);
}

void zel_store_bios(launcher_context *ctx, const char *path) {
    if (!ctx) return;
    full_path(path, ctx->cfg.bios_path);
    ctx->bios.previous_saved = 0;
    ctx->bios.previous_path[0] = 0;
    ctx->bios.pending_path[0] = 0;
    ctx->bios.rejected = 0;
    verify_bios(ctx);
    remember_game_paths(ctx);
}

void zel_bios_switch_confirm(launcher_context *ctx) {
    if (!ctx || job_running(ctx)) return;
    BiosState &bios = ctx->bios;
    bios.switch_dialog = 0;
    zel_copy(bios.previous_path, ctx->cfg.bios_path);
    bios.previous_saved = 1;
    zel_copy(ctx->cfg.bios_path, bios.pending_path);
    bios.rejected = 0;
    verify_bios(ctx);
    zel_start_pending_prepare(ctx);
}

void zel_bios_switch_cancel(launcher_context *ctx) {
    if (!ctx) return;
    ctx->bios.switch_dialog = 0;
    ctx->bios.pending_path[0] = 0;
    if (ctx->bios.return_to_setup) {
        ctx->bios.return_to_setup = 0;
        ctx->setup.wizard_open = 1;
    }
    verify_bios(ctx);
}

void zel_bios_switch_revert(launcher_context *ctx) {
    if (!ctx || !ctx->bios.previous_saved) return;
    zel_copy(ctx->cfg.bios_path, ctx->bios.previous_path);
    ctx->bios.previous_saved = 0;
    ctx->bios.previous_path[0] = 0;
    ctx->bios.pending_path[0] = 0;
    verify_bios(ctx);
    remember_game_paths(ctx);
}

void zel_bios_switch_commit(launcher_context *ctx) {
    if (!ctx || (!ctx->bios.previous_saved && !ctx->bios.pending_path[0])) return;
    ctx->bios.previous_saved = 0;
    ctx->bios.previous_path[0] = 0;
    ctx->bios.pending_path[0] = 0;
    remember_game_paths(ctx);
}

bool zel_bios_missing(const launcher_context *ctx) {
    return ctx && ctx->needs_bios && !ctx->bios.openbios && !ctx->bios.verified;
}

bool zel_uses_retail_bios(const launcher_context *ctx) {
    return ctx && ctx->needs_bios && !ctx->bios.openbios;
}

bool zel_disc_verdict_accepted(const launcher_context *ctx) {
    int verdict = ctx->discs.identity.verdict;
    return verdict != 0 && verdict != 3;
}

bool zel_bios_blocks_play(const launcher_context *ctx) {
    if (!ctx || !ctx->needs_bios || job_running(ctx)) return false;
    if (!ctx->game.chosen || strcmp(ctx->game.size_text, "--") == 0) return false;
    if (ctx->profile && ctx->profile->uses_discs && !zel_disc_verdict_accepted(ctx)) return false;
    if (!ctx->cfg.bios_path[0]) return false;
    if (ctx->bios.needs_build) return true;
    return !has_bios_noun(ctx) && !ctx->bios.verified;
}

void zel_bios_not_ready_open(launcher_context *ctx) {
    if (ctx) ctx->bios.not_ready_dialog = 1;
}

void zel_bios_not_ready_close(launcher_context *ctx) {
    if (ctx) ctx->bios.not_ready_dialog = 0;
}

void zel_bios_not_ready_prepare(launcher_context *ctx) {
    if (!ctx) return;
    ctx->bios.not_ready_dialog = 0;
    if (!job_running(ctx)) zel_start_pending_prepare(ctx);
}

void zel_bios_not_ready_use_openbios(launcher_context *ctx) {
    if (!ctx) return;
    ctx->bios.not_ready_dialog = 0;
    zel_select_bios(ctx, "");
}

bool zel_bios_prepare_available(const launcher_context *ctx) {
    return ctx && ctx->build_pipeline && ctx->jobs.bios_prepare;
}

const char *zel_bios_prepare_button_label(const launcher_context *ctx) {
    const LauncherDescription *d = ctx ? ctx->desc : nullptr;
    return d && d->bios_prepare_button && d->bios_prepare_button[0] ? d->bios_prepare_button
                                                                     : "Prepare BIOS";
}

const char *zel_bios_prepare_hint(const launcher_context *ctx) {
    const LauncherDescription *d = ctx ? ctx->desc : nullptr;
    return d && d->bios_prepare_hint && d->bios_prepare_hint[0]
               ? d->bios_prepare_hint
               : "This BIOS is not part of the build yet. Preparing it compiles a backend from "
                 "your own image on this machine, once; no disc or rebuild is needed. Or switch "
                 "back to OpenBIOS to play now.";
}

const char *zel_bios_prepare_title(const launcher_context *ctx) {
    const LauncherDescription *d = ctx ? ctx->desc : nullptr;
    return d && d->bios_prepare_title && d->bios_prepare_title[0] ? d->bios_prepare_title
                                                                   : "Prepare this BIOS";
}
