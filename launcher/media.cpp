// Memory-card images and slots, per-player accessory paks probed through the
// host, and the battery save's import and clearing (each keeping a ".bak"
// copy of the save it replaces).
#include "launcher/media.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/zel_text.h"
#include "platform/atomic_file.h"

namespace {

// The image is 16 blocks of 8192 bytes, each holding 64 frames of 128. The management data all
// lies in block 0: header in frame 0, directory in 1 to 15, broken-sector list in 16 to 35 and a
// copy of the header in 63.
enum {
    CARD_BYTES = 131072,
    CARD_FRAME = 128,
    CARD_DIRECTORY_FRAMES = 15,
    CARD_BROKEN_FIRST = 16,
    CARD_BROKEN_LAST = 35,
    CARD_COPY_FRAME = 63,
    CARD_BLOCK = 8192,
};

// Stores the XOR of the first 127 bytes in the last one, so it must run after the frame's other
// bytes are set. The header's 'M' and 'C' (0x4D and 0x43) give 0x0E.
void seal_frame(uint8_t *frame) {
    uint8_t check = 0;
    for (int i = 0; i < CARD_FRAME - 1; i++) check ^= frame[i];
    frame[CARD_FRAME - 1] = check;
}

bool valid_slot(int slot) { return slot == 0 || slot == 1; }

// Stricter than the plain ZEL_MAX_PAKS bound used by toggle, state and probe: the slot must also
// be offered under the current player count.
bool valid_pak(const launcher_context *ctx, int player) {
    return ctx && player >= 0 && player < zel_pak_slot_count(ctx);
}

// An unset and an empty path both come back as null, so callers have one test for a title without
// a battery save.
const char *battery_save_path(const launcher_context *ctx) {
    const char *path = ctx && ctx->desc ? ctx->desc->battery_save_path : nullptr;
    return path && path[0] ? path : nullptr;
}

// Copies the live save to "<save>.bak"; false when there is a save and the
// copy could not be made.
bool back_up_save(const char *save) {
    // Nothing to lose, so the caller may go on without a copy.
    if (!zel_file_opens(save)) return true;
    char backup[ZEL_PATH_CHARS + 8];
    int n = snprintf(backup, sizeof backup, "%s.bak", save);
    // A length at or beyond the buffer means the name was cut; that counts as failure, so no copy
    // goes to a wrong path.
    return n > 0 && (size_t)n < sizeof backup && zel_copy_file(save, backup);
}

} // namespace

// Builds the image in memory and writes it in one replacement, returning 0 on success and -1 on
// failure. Frames not filled in below stay zero from calloc.
int write_blank_memory_card(const char *path) {
    if (!path || !path[0]) return -1;
    uint8_t *card = (uint8_t *)calloc(CARD_BYTES, 1);
    if (!card) return -1;
    uint8_t *frame0 = card;
    frame0[0] = 'M';
    frame0[1] = 'C';
    seal_frame(frame0);
    for (int f = 1; f <= CARD_DIRECTORY_FRAMES; f++) {
        uint8_t *frame = card + f * CARD_FRAME;
        frame[0] = 0xA0; // free
        frame[8] = frame[9] = 0xFF; // no next block
        seal_frame(frame);
    }
    for (int f = CARD_BROKEN_FIRST; f <= CARD_BROKEN_LAST; f++) {
        uint8_t *frame = card + f * CARD_FRAME;
        memset(frame, 0xFF, 4); // no broken sector
        frame[8] = frame[9] = 0xFF;
        seal_frame(frame);
    }
    // Copied after sealing, so the copy carries the header's checksum too.
    memcpy(card + CARD_COPY_FRAME * CARD_FRAME, frame0, CARD_FRAME);
    // Fills the 15 data blocks, 122880 bytes, with 0xFF.
    memset(card + CARD_BLOCK, 0xFF, CARD_BYTES - CARD_BLOCK);
    bool ok = atomic_replace_file(path, card, CARD_BYTES);
    free(card);
    return ok ? 0 : -1;
}

void zel_memcard_create(launcher_context *ctx, int slot, const char *path) {
    if (!ctx || !valid_slot(slot) || !path || !path[0]) return;
    // A failed write leaves the slot's previous card configured.
    if (write_blank_memory_card(path) != 0) return;
    zel_copy(ctx->cfg.memcard_path[slot], path);
    ctx->media.memcard_new[slot] = 0;
    zel_memcard_probe(ctx, slot);
    // Marks the card as freshly created; zel_memcard_select clears the mark again.
    ctx->media.memcard_new[slot] = 1;
}

void zel_memcard_select(launcher_context *ctx, int slot, const char *path) {
    if (!ctx || !valid_slot(slot)) return;
    zel_copy(ctx->cfg.memcard_path[slot], path);
    ctx->media.memcard_new[slot] = 0;
    zel_memcard_probe(ctx, slot);
}

// Both flags are cleared first, so an empty path, an absent host probe or a failed one leaves the
// slot marked as not probed. The old block mask remains, which is why zel_memcard_used_blocks
// checks the valid flag before reading it.
void zel_memcard_probe(launcher_context *ctx, int slot) {
    if (!ctx || !valid_slot(slot)) return;
    MediaState &media = ctx->media;
    media.memcard_probe_valid[slot] = 0;
    media.memcard_formatted[slot] = 0;
    const char *path = ctx->cfg.memcard_path[slot];
    MemcardProbe probe{};
    if (!ctx->memcard_probe || !path[0] || !ctx->memcard_probe(path, &probe)) return;
    // Bit i stands for block i of the probe's 15: blocks 0 and 2 in use give a mask of 5.
    uint32_t mask = 0;
    for (int i = 0; i < 15; i++)
        if (probe.block_used[i]) mask |= 1u << i;
    media.memcard_used[slot] = mask;
    media.memcard_formatted[slot] = probe.formatted ? 1 : 0;
    media.memcard_probe_valid[slot] = 1;
}

uint32_t zel_memcard_used_blocks(launcher_context *ctx, int slot) {
    // Only a probe of the card itself tells which blocks are used; without
    // one the card shows none rather than made-up ones.
    if (!ctx || !valid_slot(slot) || !ctx->media.memcard_probe_valid[slot]) return 0;
    return ctx->media.memcard_used[slot];
}

// One pak per player, limited by the host's pak_slot_count unless the profile lets paks follow
// players. Four players with a count of 2 give 2 slots, or 4 when they follow, within
// ZEL_MAX_PAKS.
int zel_pak_slot_count(const launcher_context *ctx) {
    if (!ctx) return 0;
    int slots = zel_player_count(ctx);
    if (!(ctx->profile && ctx->profile->paks_follow_players) && slots > ctx->pak_slot_count)
        slots = ctx->pak_slot_count;
    return zel_clamp(slots, 0, ZEL_MAX_PAKS);
}

void zel_pak_set_rom(launcher_context *ctx, int player, const char *path) {
    if (!valid_pak(ctx, player)) return;
    zel_copy(ctx->cfg.pak_rom_path[player], path);
    // Choosing a ROM switches the pak on, even one turned off by hand; an empty path leaves the
    // state alone.
    if (ctx->cfg.pak_rom_path[player][0]) ctx->cfg.pak_state[player] = 1;
    zel_pak_probe(ctx, player);
}

void zel_pak_set_save(launcher_context *ctx, int player, const char *path) {
    if (!valid_pak(ctx, player)) return;
    zel_copy(ctx->cfg.pak_save_path[player], path);
    // The save matters only together with a ROM: without one the probe just clears the slot's
    // information.
    zel_pak_probe(ctx, player);
}

void zel_pak_slot_clear(launcher_context *ctx, int player) {
    if (!valid_pak(ctx, player)) return;
    ctx->cfg.pak_rom_path[player][0] = 0;
    ctx->cfg.pak_save_path[player][0] = 0;
    // Back to the undecided state, which reads as off now that the ROM path is empty.
    ctx->cfg.pak_state[player] = 0;
    zel_pak_probe(ctx, player);
}

// The state has three meanings: negative is off, positive is on, and 0 follows whether a ROM is
// set. A toggle flips what zel_pak_slot_state reports and makes it explicit: 0 with a ROM becomes
// -1, 0 without one becomes 1.
void zel_pak_slot_toggle(launcher_context *ctx, int player) {
    if (!ctx || player < 0 || player >= ZEL_MAX_PAKS) return;
    int32_t &state = ctx->cfg.pak_state[player];
    if (state < 0 || (state == 0 && !ctx->cfg.pak_rom_path[player][0]))
        state = 1;
    else
        state = -1;
}

bool zel_pak_slot_state(const launcher_context *ctx, int player) {
    if (!ctx || player < 0 || player >= ZEL_MAX_PAKS) return false;
    int state = ctx->cfg.pak_state[player];
    return state > 0 || (state == 0 && ctx->cfg.pak_rom_path[player][0]);
}

// Drops the old result before asking the host, and fills a local PakInfo, so a failed
// identification leaves neither stale nor partial data behind.
void zel_pak_probe(launcher_context *ctx, int player) {
    if (!ctx || player < 0 || player >= ZEL_MAX_PAKS) return;
    ctx->media.pak_info[player] = PakInfo{};
    ctx->media.pak_info_valid[player] = 0;
    const char *rom = ctx->cfg.pak_rom_path[player];
    const char *save = ctx->cfg.pak_save_path[player];
    PakInfo info{};
    if (!ctx->pak_identify || !rom[0] || !ctx->pak_identify(rom, save[0] ? save : nullptr, &info))
        return;
    ctx->media.pak_info[player] = info;
    ctx->media.pak_info_valid[player] = 1;
}

void zel_save_file_import(launcher_context *ctx, const char *path) {
    const char *save = battery_save_path(ctx);
    if (!save || !path || !path[0]) return;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // Read before the live save is touched, so an unreadable file changes nothing. The buffer is
    // this function's to free.
    if (!zel_read_whole_file(path, &bytes, &size)) return;
    // The live save is replaced whole, and only once its copy is safe.
    if (back_up_save(save)) atomic_replace_file(save, bytes, size);
    free(bytes);
}

void zel_save_file_clear(launcher_context *ctx) {
    const char *save = battery_save_path(ctx);
    if (!save || !zel_file_opens(save)) return;
    // The save is deleted only after its copy succeeded; otherwise it stays.
    if (back_up_save(save)) unlink(save);
}
