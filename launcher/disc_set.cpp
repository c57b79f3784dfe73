// A multi-disc set described by the host: each disc's path (located by the
// player, else the host's default), the selected disc kept in step with the
// chosen game file, the search for sibling discs by name, and the disc's
// identity as a probe reads it.
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <initializer_list>

#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/zel_text.h"

namespace {

// A reference disc's serial, for disc profiles whose host has no probe.
const char *const kReferenceDiscSerial = "VLNT-00001";

// Guards the indexed functions below, which then give a neutral result: an empty string, 0, false
// or no action. It also covers a null context.
bool valid_disc(const launcher_context *ctx, int n) { return ctx && n >= 0 && n < ctx->discs.count; }

bool ends_with_sbi(const char *path) {
    size_t length = strlen(path);
    return length >= 4 && strcasecmp(path + length - 4, ".sbi") == 0;
}

// The lower-case file stem of a path (up to 127 characters).
void file_stem(const char *path, char (&out)[128]) {
    // The folder is dropped before the last dot is sought, so a dot in a folder name cannot cut
    // the stem. "/games/v1.0/Game (Disc 1).CUE" gives "game (disc 1)".
    zel_copy(out, zel_file_name_part(path));
    char *dot = strrchr(out, '.');
    if (dot) *dot = 0;
    for (char *p = out; *p; p++) *p = (char)tolower((unsigned char)*p);
}

bool disc_profile(const launcher_context *ctx) { return ctx->profile && ctx->profile->uses_discs; }

} // namespace

int zel_disc_count(const launcher_context *ctx) { return ctx ? ctx->discs.count : 0; }

// The host's name is returned when it has one. Otherwise "Disc %d" is written into a buffer in the
// context that belongs to this disc, so labels of several discs can be held at the same time.
const char *zel_disc_label(launcher_context *ctx, int n) {
    if (!valid_disc(ctx, n)) return "";
    const DiscRow &row = ctx->discs.list[n];
    if (row.name && row.name[0]) return row.name;
    snprintf(ctx->discs.label[n], sizeof ctx->discs.label[n], "Disc %d", zel_disc_number(ctx, n));
    return ctx->discs.label[n];
}

// A number from the host counts when it is above 0; otherwise the position does, so the third
// entry without a number is disc 3.
int zel_disc_number(const launcher_context *ctx, int n) {
    if (!valid_disc(ctx, n)) return 0;
    int number = ctx->discs.list[n].number;
    return number > 0 ? number : n + 1;
}

// A located path hides the host's default. Clearing the located path therefore brings the default
// back.
const char *zel_disc_path(const launcher_context *ctx, int n) {
    if (!valid_disc(ctx, n)) return "";
    if (ctx->discs.located[n][0]) return ctx->discs.located[n];
    return ctx->discs.list[n].path ? ctx->discs.list[n].path : "";
}

// Tries to open the file on each call, so the answer follows changes on disk and costs a file
// access.
bool zel_disc_present(const launcher_context *ctx, int n) {
    const char *path = zel_disc_path(ctx, n);
    return path[0] && zel_file_opens(path);
}

// Gives -1 for an empty set. Otherwise the stored index is clamped, so a stored -1 reads as the
// first disc.
int zel_disc_selected(const launcher_context *ctx) {
    if (!ctx || !ctx->discs.count) return -1;
    return zel_clamp(ctx->discs.selected, 0, ctx->discs.count - 1);
}

const char *zel_disc_default_name(const launcher_context *ctx, int n) {
    if (!valid_disc(ctx, n)) return "";
    return zel_file_name_part(ctx->discs.list[n].path);
}

int zel_discs_located(const launcher_context *ctx) {
    int located = 0;
    for (int i = 0; i < zel_disc_count(ctx); i++) located += zel_disc_present(ctx, i);
    return located;
}

void zel_select_disc(launcher_context *ctx, int n) {
    if (!valid_disc(ctx, n) || n == ctx->discs.selected) return;
    // The index is stored before the game file is selected, so select_game_file already sees the
    // new disc as the selected one.
    ctx->discs.selected = n;
    select_game_file(ctx, zel_disc_path(ctx, n));
}

// Stores a located path for one disc; null or empty removes it. An .sbi file is not stored itself:
// the host's sbi_select pairs it with the disc's present path and supplies the path to store. When
// that step fails, the disc keeps its path and the message is in the game error.
void zel_set_disc_path(launcher_context *ctx, int n, const char *path) {
    if (!valid_disc(ctx, n)) return;
    if (!path) path = "";
    char chosen[ZEL_PATH_CHARS];
    if (ends_with_sbi(path)) {
        const char *disc = zel_disc_path(ctx, n);
        const LauncherDescription *d = ctx->desc;
        if (!disc[0] || !d || !d->sbi_select) {
            zel_copy(ctx->game.error, "Select a supported disc first, then select its matching SBI file.");
            return;
        }
        chosen[0] = 0;
        if (!d->sbi_select(disc, path, chosen, sizeof chosen, ctx->game.error,
                           sizeof ctx->game.error))
            return;
        chosen[sizeof chosen - 1] = 0;
        path = chosen;
    }
    zel_copy(ctx->discs.located[n], path);
    // The path is looked up again instead of passing the argument, so that removing the selected
    // disc's located path selects the host's default.
    if (n == ctx->discs.selected) select_game_file(ctx, zel_disc_path(ctx, n));
}

// Makes the selected disc follow the game file. The first disc with the same path or the same file
// stem becomes selected; if none matches, the game file becomes the located path of the disc
// already selected. The stored preference is the disc's number, not its index.
void zel_sync_disc_index(launcher_context *ctx) {
    if (!ctx) return;
    DiscSetState &discs = ctx->discs;
    if (!discs.count) {
        discs.selected = -1;
        return;
    }
    // The index has to be in range before the search, because without a match it is used to index
    // the located paths.
    if (discs.selected < 0 || discs.selected >= discs.count) discs.selected = 0;
    const char *game = ctx->game.path;
    char game_stem[128];
    file_stem(game, game_stem);
    int found = -1;
    for (int i = 0; i < discs.count && found < 0; i++) {
        char stem[128];
        file_stem(zel_disc_path(ctx, i), stem);
        // Comparing stems lets "Game (Disc 2).bin" match "Game (Disc 2).cue", also from another
        // folder. The check for an empty stem keeps two nameless paths from counting as the same
        // disc.
        if (strcmp(game, zel_disc_path(ctx, i)) == 0 || (game_stem[0] && strcmp(stem, game_stem) == 0))
            found = i;
    }
    if (found >= 0)
        discs.selected = found;
    else
        zel_copy(discs.located[discs.selected], game);
    ctx->cfg.preferred_disc = zel_disc_number(ctx, discs.selected);
}

// Replaces each "word + number" in a name and returns how many were replaced. "Game (Disc 1).cue"
// with "disc", a space, 1 and 2 gives "Game (Disc 2).cue" and 1. A result of 0 means no match or
// an output too small, and in the latter case the output is not terminated, so use it just for
// results above 0.
int zel_disc_name_substitute(const char *name, const char *word, bool with_space, int from, int to,
                             char *out, size_t size) {
    if (!name || !word || !word[0] || !out || !size) return 0;
    char number[16], needle_tail[24];
    snprintf(number, sizeof number, "%d", to);
    snprintf(needle_tail, sizeof needle_tail, "%s%d", with_space ? " " : "", from);
    const size_t word_length = strlen(word), tail_length = strlen(needle_tail);
    size_t length = 0;
    int replaced = 0;
    // Appends `count` bytes of `bytes`; false when the output would be full.
    auto put = [&](const char *bytes, size_t count) {
        // Testing with >= keeps one byte free for the terminator written after the loop.
        if (length + count >= size) return false;
        memcpy(out + length, bytes, count);
        length += count;
        return true;
    };
    for (const char *p = name; *p;) {
        const char *after = p + word_length + tail_length;
        // The word is compared without regard to case, the number exactly. The digit test stops
        // "Disc 1" from matching the start of "Disc 12". The order matters: later positions are
        // read after the earlier part has matched, so the reads stay inside the name.
        bool match = strncasecmp(p, word, word_length) == 0 &&
                     strncmp(p + word_length, needle_tail, tail_length) == 0 &&
                     !isdigit((unsigned char)*after);
        if (!match) {
            if (!put(p++, 1)) return 0;
            continue;
        }
        // The name's own spelling of the word, then the new number.
        if (!put(p, word_length) || (with_space && !put(" ", 1)) || !put(number, strlen(number)))
            return 0;
        p = after;
        replaced++;
    }
    out[length] = 0;
    return replaced;
}

// Takes the first disc whose file opens as a model, puts the numbers of the absent discs into its
// path, and keeps a candidate that opens. Returns how many discs were filled in this way.
int zel_find_sibling_discs(launcher_context *ctx) {
    if (zel_disc_count(ctx) < 2) return 0;
    int model = -1;
    for (int i = 0; i < ctx->discs.count && model < 0; i++)
        if (zel_disc_present(ctx, i)) model = i;
    if (model < 0) return 0;
    char model_path[ZEL_PATH_CHARS];
    // The model's path is copied because zel_set_disc_path in the loop changes the context.
    zel_copy(model_path, zel_disc_path(ctx, model));
    const int model_number = zel_disc_number(ctx, model);
    int found = 0;
    for (int i = 0; i < ctx->discs.count; i++) {
        const int number = zel_disc_number(ctx, i);
        // A disc with the model's own number would yield the model's path again, so it is skipped.
        if (i == model || zel_disc_present(ctx, i) || number == model_number) continue;
        for (const char *word : {"disc", "cd"}) {
            bool taken = false;
            for (bool with_space : {true, false}) {
                char candidate[ZEL_PATH_CHARS];
                // The whole path is searched, folders included: "Disc 1/Game Disc 1.bin" becomes
                // "Disc 2/Game Disc 2.bin". Trying stops at the first spelling that opens.
                if (zel_disc_name_substitute(model_path, word, with_space, model_number, number,
                                             candidate, sizeof candidate) > 0 &&
                    zel_file_opens(candidate)) {
                    zel_set_disc_path(ctx, i, candidate);
                    taken = true;
                    break;
                }
            }
            if (taken) {
                found++;
                break;
            }
        }
    }
    return found;
}

void zel_read_disc_serial(launcher_context *ctx) {
    if (!ctx || !disc_profile(ctx)) return;
    DiscIdentity &id = ctx->discs.identity;
    // The identity is cleared first, so without a chosen game file, or when the probe fails,
    // nothing of the previous disc remains.
    id = DiscIdentity{};
    const LauncherDescription *d = ctx->desc;
    if (!ctx->game.chosen) return;
    if (d && d->disc_probe) {
        // The probe fills a local copy, so a failed probe cannot leave half-filled fields in the
        // context. The terminators then bound the four texts whatever the host wrote there.
        DiscIdentity probed{};
        if (d->disc_probe(ctx->game.path, &probed)) {
            id = probed;
            id.serial[15] = 0;
            id.region[7] = 0;
            id.title[64] = 0;
            id.note[159] = 0;
        }
        return;
    }
    // Without a probe the disc file is not read: the reference serial is used, with the
    // description's subtitle as the region if it has one.
    zel_copy(id.serial, kReferenceDiscSerial);
    zel_copy(id.region, d && d->subtitle && d->subtitle[0] ? d->subtitle : "NTSC-U");
    id.known = 1;
    id.verdict = 1;
}
