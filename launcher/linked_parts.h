// Operations of the launcher's file, BIOS, media and picker
// code that the model calls. The model's own tests link without that code,
// so the model refers to them weakly and leaves a step out when its code is
// not linked in; the launcher program links all of them.
#pragma once

#include "launcher/bios_flow.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/media.h"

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
bool zel_pak_slot_state(const launcher_context *ctx, int player) ZEL_WEAK;
void zel_pak_probe(launcher_context *ctx, int player) ZEL_WEAK;
void zel_pick_file(launcher_context *ctx, const char *title, std::vector<std::string> patterns,
                   const char *description, FileDialogCompletion completion) ZEL_WEAK;
