// Media state behind the save card, the memory-card page and the accessory-pak
// cards: blank memory-card images, the two card slots, per-player paks probed
// through the host, battery-save import and clearing, and the game password.
#pragma once

#include <stdint.h>

struct launcher_context;

int write_blank_memory_card(const char *path);
void zel_memcard_create(launcher_context *ctx, int slot, const char *path);
void zel_memcard_select(launcher_context *ctx, int slot, const char *path);
void zel_memcard_probe(launcher_context *ctx, int slot);
uint32_t zel_memcard_used_blocks(launcher_context *ctx, int slot);
int zel_pak_slot_count(const launcher_context *ctx);
void zel_pak_set_rom(launcher_context *ctx, int player, const char *path);
void zel_pak_set_save(launcher_context *ctx, int player, const char *path);
void zel_pak_slot_clear(launcher_context *ctx, int player);
void zel_pak_slot_toggle(launcher_context *ctx, int player);
bool zel_pak_slot_state(const launcher_context *ctx, int player);
void zel_pak_probe(launcher_context *ctx, int player);
void zel_save_file_import(launcher_context *ctx, const char *path);
void zel_save_file_clear(launcher_context *ctx);
void zel_save_game_password(launcher_context *ctx, const char *text);
void zel_load_game_password(launcher_context *ctx);
