// The kinds of accessory pak a player's controller can hold, each with the
// panel its card draws: kind 0 "None" (no panel) and kind 1 "Transfer Pak".
#pragma once

struct launcher_context;
struct ThemePalette;

struct PakKindRow {
    int kind;
    const char *name;
    void (*draw)(launcher_context *ctx, const ThemePalette *palette, int player); // null: none
};

// The row of a player's pak: kind 1 while a pak is inserted in the slot,
// else kind 0 (also for players outside the slots).
const PakKindRow *zel_pak_kind_row(const launcher_context *ctx, int player);
