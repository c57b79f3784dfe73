// Operations of the launcher's file, BIOS, binding-file and media code that
// the model, the window and the frame call. Their code lands on its own, so
// they are referred to weakly and a step is left out while its code is not
// linked in; the launcher program links all of them.
#pragma once

#include <stddef.h>

#include "launcher/binding_model.h"
#include "launcher/bios_flow.h"
#include "launcher/capture_filter.h"
#include "launcher/game_file.h"
#include "launcher/host_config.h"
#include "launcher/media.h"
#include "launcher/nes_keybinds.h"
#include "launcher/prepare_job.h"

#define ZEL_WEAK __attribute__((weak))

void select_game_file(launcher_context *ctx, const char *path) ZEL_WEAK;
int zel_find_remembered_game(const LauncherDescription *desc, const char *current, char *out,
                             size_t size) ZEL_WEAK;
int read_remembered_path(const char *name, char *out, size_t size) ZEL_WEAK;
void verify_bios(launcher_context *ctx) ZEL_WEAK;
void remember_game_paths(launcher_context *ctx) ZEL_WEAK;
void zel_remember_rom_path(launcher_context *ctx) ZEL_WEAK;
void zel_load_game_password(launcher_context *ctx) ZEL_WEAK;
void zel_sync_disc_index(launcher_context *ctx) ZEL_WEAK;
const char *binds_keybinds_path() ZEL_WEAK;
void nes_keybinds_set_zapper(const char *path, bool mouse, bool crosshair) ZEL_WEAK;
bool zel_pak_slot_state(const launcher_context *ctx, int player) ZEL_WEAK;
void zel_pak_probe(launcher_context *ctx, int player) ZEL_WEAK;

// The window and the frame.
bool zel_filter_event(launcher_context *ctx, const SDL_Event *event) ZEL_WEAK;
void binds_load(launcher_context *ctx, const char *config_path, const char *keybinds_path) ZEL_WEAK;
void assign_gamepads_by_name(launcher_context *ctx, const ConnectedPad *pads, int count) ZEL_WEAK;
void binds_save_pad_assignments(launcher_context *ctx) ZEL_WEAK;
void binds_set_pad_binding(launcher_context *ctx, int player, int row, int kind, int index,
                           int direction) ZEL_WEAK;
void zel_select_bios(launcher_context *ctx, const char *path) ZEL_WEAK;
bool zel_can_play(const launcher_context *ctx) ZEL_WEAK;
bool zel_bios_blocks_play(const launcher_context *ctx) ZEL_WEAK;
bool zel_bios_missing(const launcher_context *ctx) ZEL_WEAK;
void zel_bios_not_ready_open(launcher_context *ctx) ZEL_WEAK;
bool build_patched_rom_cache(launcher_context *ctx) ZEL_WEAK;
void zel_file_status_text(const launcher_context *ctx, char *out, size_t size) ZEL_WEAK;
int zel_file_details_text(const launcher_context *ctx, char *out, size_t size) ZEL_WEAK;
const char *zel_launch_path(const launcher_context *ctx) ZEL_WEAK;
void zel_start_fmv_optimize_job(launcher_context *ctx) ZEL_WEAK;
void zel_fmv_optimize_cancel(launcher_context *ctx) ZEL_WEAK;
void start_fmv_rebuild_job(launcher_context *ctx) ZEL_WEAK;
void zel_fmv_timing_cancel(launcher_context *ctx) ZEL_WEAK;
void hostcfg_import(LauncherConfig *config, const LauncherDescription *desc) ZEL_WEAK;
void hostcfg_export(const LauncherConfig *now, const LauncherConfig *before,
                    const LauncherDescription *desc) ZEL_WEAK;
void write_handoff_status(const char *record_path, bool ok, const char *why) ZEL_WEAK;
