// The chosen game file: reading it, its digests after the header, the
// verdict against the host's expectations and the known dumps, and the texts
// the game page shows.
#include "launcher/game_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include "console/rom_header.h"
#include "launcher/bios_flow.h"
#include "launcher/launcher_context.h"
#include "launcher/rom_checksums.h"
#include "launcher/zel_text.h"

namespace {

// Takes a chosen path through to a verdict and the texts that explain it. select_game_file clears
// the previous results, then read_chosen_file loads the file and identify_game_file hashes it
// without its header and sets the status. All results live in ctx->game, which the text and path
// functions at the end only read. The order matters: the reset must come before the read, because
// a status still at NONE afterwards means that no verdict was reached.
bool has_text(const char *text) { return text && text[0]; }

// The length test comes first so that the pointer can't start before the text: "a.SBI" has 5
// characters and ".sbi" 4, so comparison starts at index 1. Neither argument may be null.
bool ends_with_nocase(const char *text, const char *suffix) {
    size_t length = strlen(text), suffix_length = strlen(suffix);
    return length >= suffix_length && strcasecmp(text + length - suffix_length, suffix) == 0;
}

const char *game_title(const launcher_context *ctx) {
    return has_text(ctx->title) ? ctx->title : "This game";
}

const char *noun(const launcher_context *ctx) {
    return has_text(ctx->media_noun) ? ctx->media_noun : "ROM";
}

// Gives 0 when the description or its table is missing, so a loop up to this count may use
// ctx->desc->expected_sha1 without further checks. Single entries can still be null or empty.
int expected_sha1_count(const launcher_context *ctx) {
    return ctx->desc && ctx->desc->expected_sha1 ? ctx->desc->expected_sha1_count : 0;
}

// A separate flag is needed because 0 is a possible CRC32 and can't stand for "not set".
bool crc_expected(const launcher_context *ctx) {
    return ctx->desc && ctx->desc->expected_crc32_set;
}

// The archive a file's first bytes name, or null.
const char *archive_name(const uint8_t *data, size_t size) {
    // Each test checks the size before it looks at the bytes, so a file of a few bytes is never
    // read past its end.
    if (size >= 4 && data[0] == 'P' && data[1] == 'K' &&
        ((data[2] == 3 && data[3] == 4) || (data[2] == 5 && data[3] == 6) ||
         (data[2] == 7 && data[3] == 8)))
        return "ZIP";
    if (size >= 6 && memcmp(data, "\x37\x7A\xBC\xAF\x27\x1C", 6) == 0) return "7-Zip";
    if (size >= 6 && memcmp(data, "Rar!\x1A\x07", 6) == 0) return "RAR";
    if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) return "gzip";
    return nullptr;
}

// Clears everything derived from the previous file, so that a file that can't be read doesn't show
// the old one's digests or matches.
void reset_verdict(GameFileState &game) {
    game.size_text[0] = 0;
    game.crc_match = game.sha256_match = game.sha1_match = 0;
    game.status = FILE_STATUS_NONE;
    game.sha256_text[0] = game.crc32_text[0] = game.sha1_text[0] = 0;
    game.identified_as[0] = 0;
    game.detail[0] = 0;
}

void fail(GameFileState &game, const char *detail) {
    game.status = FILE_STATUS_UNREADABLE;
    zel_copy(game.detail, detail);
}

// Reads and identifies the chosen file; sets the size text.
void read_chosen_file(launcher_context *ctx) {
    GameFileState &game = ctx->game;
    // For disc profiles only the size is taken: the contents aren't loaded or hashed, and the
    // status stays NONE.
    const bool whole_file = !ctx->profile || !ctx->profile->uses_discs;
    FILE *file = zel_open_regular(game.path);
    if (file) {
        struct stat st;
        // Asks the open handle and not the path, so the size belongs to the file that is then read
        // even if the path is replaced meanwhile.
        const long long size = fstat(fileno(file), &st) == 0 ? (long long)st.st_size : -1;
        // Both units are binary: 4194304 bytes give "4.00 MB (32 Mbit)", since 4194304 * 8 /
        // 1048576 is 32. The megabit figure is rounded down.
        if (size > 0)
            snprintf(game.size_text, sizeof game.size_text, "%.2f MB (%ld Mbit)", size / 1048576.0,
                     (long)(size * 8 / 1048576));
        if (whole_file && size > 0) {
            uint8_t *data = nullptr;
            size_t length = 0;
            if (zel_read_open_file(file, &data, &length) && length > 0) {
                identify_game_file(ctx, data, length);
                free(data);
            } else {
                fail(game, "This file could not be read.");
            }
        }
        fclose(file);
    }
    // identify_game_file and fail both set another status, so NONE here means that the file didn't
    // open or offered no bytes to read.
    if (whole_file && game.status == FILE_STATUS_NONE)
        fail(game, file ? "This file is empty."
                        : "This file could not be opened. It may have been moved or deleted.");
}

} // namespace

// Looks only at the host's own digests. Accepted known dumps are a separate source, asked about
// with zel_has_accepted_dump.
bool zel_has_expectation(const launcher_context *ctx) {
    return ctx && (crc_expected(ctx) || ctx->expected_sha256_count > 0 || expected_sha1_count(ctx) > 0);
}

// A null or empty path clears the selection, leaving "(none)" as the name and "--" as the size.
void select_game_file(launcher_context *ctx, const char *path) {
    if (!ctx) return;
    GameFileState &game = ctx->game;
    if (!path) path = "";
    // An SBI file accompanies a disc and is never the game itself, so the current selection stays
    // unless the host's hook answers with another path to select.
    if (ends_with_nocase(path, ".sbi")) {
        const LauncherDescription *d = ctx->desc;
        if (!game.chosen || !d || !d->sbi_select) {
            zel_copy(game.error, "Select a supported disc first, then select its matching SBI file.");
            return;
        }
        char chosen[ZEL_PATH_CHARS] = "";
        // The hook reports its own problems through game.error. An answer that again ends in
        // ".sbi" is refused, which limits the recursion to one level.
        if (d->sbi_select(game.path, path, chosen, sizeof chosen, game.error, sizeof game.error) &&
            !ends_with_nocase(chosen, ".sbi"))
            select_game_file(ctx, chosen);
        return;
    }

    game.error[0] = 0;
    game.chosen = path[0] != 0;
    zel_copy(game.path, path);
    game.sha1_text[0] = 0;
    // zel_launch_path prefers patched_output, so a value left from the previous game would be
    // launched in place of the new file.
    game.patched_output[0] = 0;
    game.patched_sha1[0] = 0;
    zel_copy(game.display_name, game.chosen ? zel_file_name_part(game.path) : "(none)");
    // Has to run before the read, which takes a status of NONE to mean that nothing has been
    // decided yet.
    reset_verdict(game);
    if (game.chosen) read_chosen_file(ctx);
    if (!game.size_text[0]) zel_copy(game.size_text, "--");

    // Both calls are made for an empty selection as well, and after game.path holds its new value.
    zel_sync_disc_index(ctx);
    zel_read_disc_serial(ctx);

    const LauncherDescription *d = ctx->desc;
    // The offer needs the CRC32 match in particular; a SHA match or an accepted dump isn't enough.
    // It is worked out at selection time, so a job that is busy now leaves it off even after the
    // job ends.
    game.msu1_offer = ctx->cap_msu1 && d && has_text(d->msu1_patch_path) && game.chosen &&
                      game.crc_match && !ctx->job.busy;
    if (ctx->needs_bios && d && d->bios_verify && d->bios_verify_user) verify_bios(ctx);
}

// Every digest the record lists must match, and blank ones are skipped: a record with only a CRC32
// is decided by that alone. A record with no digests matches nothing, as otherwise it would match
// every file.
bool zel_known_dump_matches(const KnownDump *record, const char *sha256, const char *sha1,
                            const char *crc) {
    if (!record) return false;
    const char *wanted[3] = {record->sha256, record->sha1, record->crc32};
    const char *computed[3] = {sha256, sha1, crc};
    bool any = false;
    for (int i = 0; i < 3; i++) {
        if (!has_text(wanted[i])) continue;
        // Case is ignored because the computed CRC32 is in upper case while records may be written
        // either way. A listed digest with no computed counterpart counts as a mismatch.
        if (!computed[i] || strcasecmp(wanted[i], computed[i]) != 0) return false;
        any = true;
    }
    return any;
}

bool zel_has_accepted_dump(const launcher_context *ctx) {
    if (!ctx) return false;
    for (int i = 0; i < ctx->known_dump_count; i++)
        if (ctx->known_dumps[i].accepted) return true;
    return false;
}

// The digests cover the bytes after the header, so a dump gives the same result with or without
// one. If rom_header_bytes reports 512 for a file of 1049088 bytes, 1048576 are hashed.
void identify_game_file(launcher_context *ctx, const uint8_t *data, size_t size) {
    if (!ctx || (!data && size)) return;
    GameFileState &game = ctx->game;
    const LauncherDescription *d = ctx->desc;
    const size_t header = size ? rom_header_bytes(data, size) : 0;
    const uint8_t *body = data + header;
    // Relies on the header being no longer than the file; a larger value would wrap this unsigned
    // subtraction round to a huge size.
    const size_t body_size = size - header;

    uint8_t sha256[32], sha1[20];
    const uint32_t crc = crc32_compute(body, body_size);
    sha256_compute(body, body_size, sha256);
    sha1_compute(body, body_size, sha1);
    // The text forms must be ready before the comparisons below, since expected SHA-1 values and
    // known dumps are compared as hex text. Only the expected CRC32 and SHA-256 are compared in
    // binary.
    zel_hex_lower(sha256, 32, game.sha256_text);
    sha1_hex(sha1, game.sha1_text);
    snprintf(game.crc32_text, sizeof game.crc32_text, "%08X", crc);

    // crc_expected is tested first because it also proves that `d` isn't null.
    game.crc_match = crc_expected(ctx) && d->expected_crc32 == crc;
    game.sha256_match = 0;
    for (int i = 0; i < ctx->expected_sha256_count; i++)
        if (memcmp(ctx->expected_sha256[i], sha256, 32) == 0) game.sha256_match = 1;
    game.sha1_match = 0;
    for (int i = 0; i < expected_sha1_count(ctx); i++)
        if (has_text(d->expected_sha1[i]) && strcasecmp(d->expected_sha1[i], game.sha1_text) == 0)
            game.sha1_match = 1;

    // The first matching dump, unless a later one is accepted and it is not.
    const KnownDump *dump = nullptr;
    // With two matching rows, the first not accepted and the second accepted, the second wins. If
    // neither is accepted, the first keeps its place and supplies the name and note.
    for (int i = 0; i < ctx->known_dump_count; i++) {
        const KnownDump *row = &ctx->known_dumps[i];
        if (!zel_known_dump_matches(row, game.sha256_text, game.sha1_text, game.crc32_text)) continue;
        if (!dump) {
            dump = row;
        } else if (!dump->accepted && row->accepted) {
            dump = row;
            break;
        }
        if (dump->accepted) break;
    }
    game.identified_as[0] = 0;
    if (dump) zel_copy(game.identified_as, dump->name);

    game.detail[0] = 0;
    // One match is enough within a kind of digest, but every kind the host set must have one. With
    // both a CRC32 and a SHA-256 expected, a matching CRC32 alone doesn't verify the file here.
    if (zel_has_expectation(ctx) && (!crc_expected(ctx) || game.crc_match) &&
        (!ctx->expected_sha256_count || game.sha256_match) &&
        (!expected_sha1_count(ctx) || game.sha1_match)) {
        game.status = FILE_STATUS_VERIFIED;
        return;
    }
    // Looks at the start of the file itself, not at the body after the header, because that is
    // where an archive's signature stands. A file that matches a known dump isn't tested.
    const char *archive = dump ? nullptr : archive_name(data, size);
    if (archive) {
        game.status = FILE_STATUS_ARCHIVE;
        snprintf(game.detail, sizeof game.detail,
                 "This is a %s archive, not a %s. Extract it first, then select the %s file that "
                 "was inside.",
                 archive, noun(ctx), noun(ctx));
        return;
    }
    // An accepted dump verifies the file even when the host's own digests didn't match above.
    if (dump && dump->accepted) {
        game.status = FILE_STATUS_VERIFIED;
        return;
    }
    // With nothing to compare against, the file can't be called wrong, so it is only marked as not
    // verified.
    if (!zel_has_expectation(ctx) && !zel_has_accepted_dump(ctx)) {
        game.status = FILE_STATUS_NOT_VERIFIED;
        return;
    }

    char required[640];
    zel_required_rom_text(ctx, required, sizeof required);
    if (dump) {
        game.status = FILE_STATUS_WRONG_DUMP;
        snprintf(game.detail, sizeof game.detail, "This is %s. %s needs %s.",
                 has_text(dump->name) ? dump->name : "a different ROM", game_title(ctx), required);
        if (has_text(dump->note)) zel_append_format(game.detail, sizeof game.detail, " %s", dump->note);
    } else {
        game.status = FILE_STATUS_NOT_RECOGNISED;
        char text[256] = "";
        // The hook sees the body without the header, and its answer is used only if it returns
        // true and wrote some text.
        if (d && d->identify &&
            d->identify(d->identify_user, body, (long)body_size, text, sizeof text) && text[0]) {
            // Forces an end on the text in case the hook filled the whole buffer without a
            // terminator.
            text[sizeof text - 1] = 0;
            snprintf(game.detail, sizeof game.detail, "This file matches no known dump. %s %s needs %s.",
                     text, game_title(ctx), required);
        } else {
            snprintf(game.detail, sizeof game.detail,
                     "This file matches no known dump: it may be another revision or region, a "
                     "hack, a translation or a bad dump. %s needs %s.",
                     game_title(ctx), required);
        }
    }
    // Reached only by wrong and unrecognised files, since the other verdicts have returned. The
    // hint is cut short if the detail has no room left.
    if (d && has_text(d->identify_hint))
        zel_append_format(game.detail, sizeof game.detail, " %s", d->identify_hint);
}

void zel_file_status_text(const launcher_context *ctx, char *out, size_t size) {
    if (!out || !size) return;
    if (!ctx) {
        snprintf(out, size, "No ROM loaded");
        return;
    }
    const char *n = noun(ctx);
    switch (ctx->game.status) {
    case FILE_STATUS_VERIFIED: snprintf(out, size, "%s verified", n); break;
    case FILE_STATUS_NOT_VERIFIED: snprintf(out, size, "%s not verified", n); break;
    case FILE_STATUS_WRONG_DUMP: snprintf(out, size, "Wrong %s", n); break;
    case FILE_STATUS_NOT_RECOGNISED: snprintf(out, size, "%s not recognized", n); break;
    case FILE_STATUS_ARCHIVE: snprintf(out, size, "Archive, not a %s", n); break;
    case FILE_STATUS_UNREADABLE: snprintf(out, size, "%s unreadable", n); break;
    // FILE_STATUS_NONE arrives here, with a file chosen or without. read_chosen_file leaves a
    // chosen file at that status under a disc profile.
    default:
        if (ctx->game.chosen)
            snprintf(out, size, "%s not recognized", n);
        else
            snprintf(out, size, "No %s loaded", n);
    }
}

// Accepted dumps come first, joined by " or ", each with the strongest digest it lists. The host's
// expected digests are used only when no dump is accepted, and the text stays empty when there is
// neither.
void zel_required_rom_text(const launcher_context *ctx, char *out, size_t size) {
    if (!out || !size) return;
    out[0] = 0;
    if (!ctx) return;
    bool first = true;
    for (int i = 0; i < ctx->known_dump_count; i++) {
        const KnownDump &row = ctx->known_dumps[i];
        if (!row.accepted) continue;
        zel_append_format(out, size, "%s%s", first ? "" : " or ",
                          has_text(row.name) ? row.name : "the supported ROM");
        if (has_text(row.sha256))
            zel_append_format(out, size, " (SHA-256 %s)", row.sha256);
        else if (has_text(row.sha1))
            zel_append_format(out, size, " (SHA-1 %s)", row.sha1);
        else if (has_text(row.crc32))
            zel_append_format(out, size, " (CRC32 %s)", row.crc32);
        first = false;
    }
    // `first` still being true means that no accepted dump was written, so `out` is empty and the
    // snprintf calls below may write from its start.
    if (!first) return;
    // Only the first expected digest is named, even if the host accepts several.
    if (ctx->expected_sha256_count > 0) {
        // Room for 32 bytes as 64 hex digits and the terminator.
        char hex[65];
        zel_hex_lower(ctx->expected_sha256[0], 32, hex);
        snprintf(out, size, "the ROM it was built from (SHA-256 %s)", hex);
    } else if (expected_sha1_count(ctx) > 0 && ctx->desc->expected_sha1[0]) {
        snprintf(out, size, "the ROM it was built from (SHA-1 %s)", ctx->desc->expected_sha1[0]);
    } else if (crc_expected(ctx)) {
        snprintf(out, size, "the ROM it was built from (CRC32 %08X)", ctx->desc->expected_crc32);
    }
}

// Builds the text by appending, so a small buffer cuts it short but leaves it terminated. The
// return value is the length that is really in `out`, not the length the full text would need.
int zel_file_details_text(const launcher_context *ctx, char *out, size_t size) {
    if (!out || !size) return 0;
    out[0] = 0;
    if (!ctx) return 0;
    const GameFileState &game = ctx->game;
    char verdict[96];
    zel_file_status_text(ctx, verdict, sizeof verdict);
    zel_append_format(out, size, "%s: %s\n", game_title(ctx), verdict);
    zel_append_format(out, size, "File: %s\n", game.chosen ? game.path : "(none)");
    // identify_game_file fills the three digests together, so the first stands for all of them.
    // They are absent for files that weren't hashed.
    if (game.sha256_text[0]) {
        zel_append_format(out, size, "SHA-256: %s\n", game.sha256_text);
        zel_append_format(out, size, "SHA-1: %s\n", game.sha1_text);
        zel_append_format(out, size, "CRC32: %s\n", game.crc32_text);
    }
    if (game.identified_as[0]) zel_append_format(out, size, "Identified as: %s\n", game.identified_as);
    char required[640];
    zel_required_rom_text(ctx, required, sizeof required);
    if (required[0]) zel_append_format(out, size, "Required: %s\n", required);
    if (game.detail[0]) zel_append_format(out, size, "%s\n", game.detail);
    return (int)strlen(out);
}

const char *zel_game_path(const launcher_context *ctx) { return ctx ? ctx->game.path : ""; }

bool zel_game_verified(const launcher_context *ctx) {
    return ctx && ctx->game.chosen && ctx->game.status == FILE_STATUS_VERIFIED;
}

// The returned pointer refers to storage inside the context, so its text changes with the next
// selection.
const char *zel_launch_path(const launcher_context *ctx) {
    if (!ctx) return "";
    return ctx->game.patched_output[0] ? ctx->game.patched_output : ctx->game.path;
}
