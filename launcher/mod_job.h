// The PLAY action and the mod job runner around it.
#pragma once

struct launcher_context;

// PLAY on the footer and in the title's menus.
void zel_commit_play(launcher_context *ctx);
// The mods pages' check before PLAY (registered by the page library).
void zel_register_mods_check(bool (*check)(launcher_context *ctx));
