// The state behind the set-up pages and dialogs: a multi-disc set, the BIOS
// choice verified through the host, the "Switch BIOS?" and "BIOS not ready to
// Play" dialogs, the PLAY gate, and the first-run set-up wizard.
#pragma once

#include <stddef.h>

struct launcher_context;

// Disc set.
int zel_disc_count(const launcher_context *ctx);
const char *zel_disc_label(launcher_context *ctx, int n);
int zel_disc_number(const launcher_context *ctx, int n);
const char *zel_disc_path(const launcher_context *ctx, int n);
bool zel_disc_present(const launcher_context *ctx, int n);
int zel_disc_selected(const launcher_context *ctx);
const char *zel_disc_default_name(const launcher_context *ctx, int n);
int zel_discs_located(const launcher_context *ctx);
void zel_select_disc(launcher_context *ctx, int n);
void zel_set_disc_path(launcher_context *ctx, int n, const char *path);
void zel_sync_disc_index(launcher_context *ctx);
int zel_find_sibling_discs(launcher_context *ctx);
int zel_disc_name_substitute(const char *name, const char *word, bool with_space, int from, int to,
                             char *out, size_t size);
void zel_read_disc_serial(launcher_context *ctx);
// The disc identity's verdict is one that accepts the disc (not 0 or 3).
bool zel_disc_verdict_accepted(const launcher_context *ctx);

// BIOS.
void verify_bios(launcher_context *ctx);
// The game needs a BIOS and the host checks BIOS files (so a change of
// mods may call for checking it again).
bool zel_bios_host_verifies(const launcher_context *ctx);
void zel_select_bios(launcher_context *ctx, const char *path);
void zel_store_bios(launcher_context *ctx, const char *path);
void zel_bios_switch_confirm(launcher_context *ctx);
void zel_bios_switch_cancel(launcher_context *ctx);
void zel_bios_switch_revert(launcher_context *ctx);
// A job that needed the pending switch succeeded: the switch stays.
void zel_bios_switch_commit(launcher_context *ctx);
bool zel_bios_missing(const launcher_context *ctx);
bool zel_uses_retail_bios(const launcher_context *ctx);
bool zel_bios_blocks_play(const launcher_context *ctx);
void zel_bios_not_ready_open(launcher_context *ctx);
void zel_bios_not_ready_close(launcher_context *ctx);
void zel_bios_not_ready_prepare(launcher_context *ctx);
void zel_bios_not_ready_use_openbios(launcher_context *ctx);
bool zel_bios_prepare_available(const launcher_context *ctx);
const char *zel_bios_prepare_button_label(const launcher_context *ctx);
const char *zel_bios_prepare_hint(const launcher_context *ctx);
const char *zel_bios_prepare_title(const launcher_context *ctx);

// PLAY gate and set-up.
bool zel_can_play(const launcher_context *ctx);
bool zel_setup_toolchain_ready(const launcher_context *ctx);
bool zel_setup_can_continue(const launcher_context *ctx);
void zel_setup_finish(launcher_context *ctx);
bool zel_setup_offers_generate(const launcher_context *ctx);
bool zel_setup_bios_needs_build(const launcher_context *ctx);
const char *zel_generate_unavailable_reason(const launcher_context *ctx);
void zel_start_generate(launcher_context *ctx);
void zel_setup_toolchain_skip(launcher_context *ctx);
void zel_start_toolchain_job(launcher_context *ctx);
// The toolchain zip picked for an offline install.
void zel_setup_set_toolchain_zip(launcher_context *ctx, const char *path);
