// Patched copies of the verified game file: the patched-ROM cache (a patch
// applied in memory and published under a name made of both SHA-1 digests,
// so a cache file is reused only for the same ROM and the same patch) and the
// MSU-1 copy written beside the game file.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/rom_checksums.h"
#include "launcher/rom_patch.h"
#include "launcher/zel_text.h"
#include "platform/atomic_file.h"

namespace {

// The first value is the size of the output path buffer, terminator included. The second counts
// extension characters without the dot.
enum { MSU1_NAME_CHARS = 600, LONGEST_EXTENSION = 12 };

bool has_text(const char *text) { return text && text[0]; }

// Turns a missing description and an empty folder into null, so the caller has one case to test. A
// non-null result has at least one character, which the separator check in build_patched_rom_cache
// relies on.
const char *patch_cache_folder(const launcher_context *ctx) {
    return ctx->desc && has_text(ctx->desc->patch_cache_dir) ? ctx->desc->patch_cache_dir : nullptr;
}

// The extension of a path's file name (from its last "."), or "".
const char *extension_of(const char *path) {
    // Searches the file name part alone, so the dot in a folder such as "v1.2/game" is not taken
    // for an extension.
    const char *dot = strrchr(zel_file_name_part(path), '.');
    return dot ? dot : "";
}

// Stores the message and returns false, so a failing step can report and leave in one statement.
bool patch_failed(launcher_context *ctx, const char *message) {
    zel_copy(ctx->game.patch_message, message);
    return false;
}

// Owns the three heap blocks and frees them on every way out, including the early failures; free
// accepts the pointers that are still null. A copy would free the same blocks twice, so keep it a
// local and pass its members.
struct Buffers {
    uint8_t *rom = nullptr, *patch = nullptr, *result = nullptr;
    size_t rom_size = 0, patch_size = 0, result_size = 0;
    ~Buffers() {
        free(rom);
        free(patch);
        free(result);
    }
};

} // namespace

bool build_patched_rom_cache(launcher_context *ctx) {
    if (!ctx) return false;
    GameFileState &game = ctx->game;
    LauncherConfig &cfg = ctx->cfg;
    // With patching unsupported or switched off there is nothing to build, which counts as
    // success. The earlier results are cleared so that they do not describe a patch that is no
    // longer applied.
    if (!ctx->cap_rom_patches || !cfg.rom_patch_enabled) {
        game.patched_output[0] = 0;
        game.patched_sha1[0] = 0;
        zel_copy(cfg.rom_patch_from, game.path);
        cfg.patched_sha1[0] = 0;
        cfg.patched_crc32[0] = 0;
        return true;
    }
    // Needs the digest text as well as the verification, because the digest becomes part of the
    // cache file's name.
    if (!zel_game_verified(ctx) || !game.sha1_text[0])
        return patch_failed(ctx, "The source ROM must verify before applying a patch.");
    const char *folder = patch_cache_folder(ctx);
    if (!cfg.rom_patch_path[0] || !folder)
        return patch_failed(ctx, "Patch file or cache directory is unavailable.");
    Buffers b;
    if (!zel_read_whole_file(game.path, &b.rom, &b.rom_size) ||
        !zel_read_whole_file(cfg.rom_patch_path, &b.patch, &b.patch_size))
        return patch_failed(ctx, "Could not read the source ROM or patch file.");
    if (!apply_rom_patch(b.rom, b.rom_size, b.patch, b.patch_size, &b.result, &b.result_size))
        return patch_failed(ctx, "Patch rejected: wrong source, invalid data, or checksum failure.");

    // Shared by both hashes, so the patch digest has to be turned into text before the result is
    // hashed.
    uint8_t digest[20];
    char patch_sha1[41], result_sha1[41];
    sha1_compute(b.patch, b.patch_size, digest);
    sha1_hex(digest, patch_sha1);
    sha1_compute(b.result, b.result_size, digest);
    sha1_hex(digest, result_sha1);
    const char *wanted = ctx->desc->expected_patched_sha1;
    // The check is skipped when no digest is given. Letter case is ignored because hex digests may
    // be written either way.
    if (has_text(wanted) && strcasecmp(wanted, result_sha1) != 0)
        return patch_failed(ctx, "This executable was built for a different patch release.");
    snprintf(cfg.patched_crc32, sizeof cfg.patched_crc32, "%08x",
             crc32_compute(b.result, b.result_size));

    const size_t folder_length = strlen(folder);
    const bool separator = folder[folder_length - 1] == '/' || folder[folder_length - 1] == '\\';
    const char *extension = extension_of(game.path);
    // The extra 1 is for the dot: ".sfc" is kept, while a dot followed by 13 characters is
    // replaced by ".rom".
    if (strlen(extension) > LONGEST_EXTENSION + 1) extension = ".rom";
    char name[ZEL_PATH_CHARS];
    // The folder "cache" and a ".sfc" game give "cache/", 40 digits of the source, "-", 40 digits
    // of the patch and ".sfc". The slash is left out when the folder already ends in one.
    int n = snprintf(name, sizeof name, "%s%s%s-%s%s", folder, separator ? "" : "/", game.sha1_text,
                     patch_sha1, extension);
    // A shortened name would lose part of a digest or the extension, so it is refused before
    // anything is written.
    if (n <= 0 || (size_t)n >= sizeof name)
        return patch_failed(ctx, "The patched-ROM cache path is too long.");
    if (!atomic_replace_file(name, b.result, b.result_size))
        return patch_failed(ctx, atomic_file_failed_step() == ATOMIC_STEP_PUBLISH
                                     ? "Could not publish the patched-ROM cache."
                                     : "Could not write the patched-ROM cache.");

    // Set after the file is in place, so a failed write does not leave its name here as the
    // output.
    zel_copy(game.patched_output, name);
    zel_copy(game.patched_sha1, result_sha1);
    zel_copy(cfg.patched_sha1, result_sha1);
    zel_copy(cfg.rom_patch_from, game.path);
    zel_copy(game.patch_message, "Patch prepared and checksum-verified.");
    return true;
}

void zel_rom_patch_select(launcher_context *ctx, const char *path) {
    if (!ctx) return;
    zel_copy(ctx->cfg.rom_patch_path, path);
    // Enabling follows the path: a chosen file switches patching on and an empty path switches it
    // off. The results of the previous patch are dropped below, so build_patched_rom_cache has to
    // run again.
    ctx->cfg.rom_patch_enabled = ctx->cfg.rom_patch_path[0] ? 1 : 0;
    ctx->game.patched_output[0] = 0;
    ctx->game.patched_sha1[0] = 0;
    ctx->game.patch_message[0] = 0;
}

void zel_rom_patch_toggle(launcher_context *ctx) {
    if (!ctx) return;
    if (!ctx->cfg.rom_patch_path[0]) {
        // Without a path the toggle can end in one state, off, and the message tells the user why.
        ctx->cfg.rom_patch_enabled = 0;
        zel_copy(ctx->game.patch_message, "Select a patch file first.");
        return;
    }
    ctx->cfg.rom_patch_enabled = !ctx->cfg.rom_patch_enabled;
    // The prepared output belongs to the old setting and has to be built again.
    ctx->game.patched_output[0] = 0;
}

// Unlike the toggle, this forgets the patch path too, along with the digests kept in the config.
void zel_rom_patch_clear(launcher_context *ctx) {
    if (!ctx) return;
    LauncherConfig &cfg = ctx->cfg;
    cfg.rom_patch_enabled = 0;
    cfg.rom_patch_path[0] = 0;
    cfg.rom_patch_from[0] = 0;
    cfg.patched_sha1[0] = 0;
    cfg.patched_crc32[0] = 0;
    ctx->game.patched_output[0] = 0;
    ctx->game.patched_sha1[0] = 0;
    ctx->game.patch_message[0] = 0;
}

bool write_msu1_patched_rom(launcher_context *ctx) {
    if (!ctx || !ctx->game.msu1_offer || !ctx->game.chosen || !ctx->desc) return false;
    const char *patch_path = ctx->desc->msu1_patch_path;
    if (!has_text(patch_path)) return false;
    Buffers b;
    // The order matters: the patch is applied after both reads succeed, and a failure of any step
    // gives the same message. Buffers frees whatever was loaded by then.
    if (!zel_read_whole_file(ctx->game.path, &b.rom, &b.rom_size) ||
        !zel_read_whole_file(patch_path, &b.patch, &b.patch_size) ||
        !apply_ips_patch(b.rom, b.rom_size, b.patch, b.patch_size, &b.result, &b.result_size)) {
        fprintf(stderr, "launcher: IPS patch failed (%s)\n", patch_path);
        return false;
    }
    const char *path = ctx->game.path;
    const char *name = zel_file_name_part(path);
    const char *extension = extension_of(path);
    // The folder part keeps its trailing separator. "roms/game.sfc" splits into 5 characters
    // "roms/", 4 characters "game" and ".sfc", which gives "roms/game.msu1.sfc". The lengths are
    // int because "%.*s" takes its precision as one.
    const int folder_length = (int)(name - path);
    const int stem_length = (int)(extension - name);
    char output[MSU1_NAME_CHARS];
    int n = snprintf(output, sizeof output, "%.*s%.*s.msu1%s", folder_length, path, stem_length,
                     name, extension);
    // A cut name would write some other file.
    if (n <= 0 || (size_t)n >= sizeof output) {
        fprintf(stderr, "launcher: cannot write %.*s%.*s.msu1%s\n", folder_length, path,
                stem_length, name, extension);
        return false;
    }
    if (!atomic_replace_file(output, b.result, b.result_size)) {
        fprintf(stderr,
                atomic_file_failed_step() == ATOMIC_STEP_WRITE ? "launcher: short write to %s\n"
                                                               : "launcher: cannot write %s\n",
                output);
        return false;
    }
    fprintf(stderr, "launcher: wrote MSU-1 patched ROM: %s\n", output);
    // Marked before the new file is selected, so select_game_file already finds the offer handled.
    ctx->game.msu1_handled = 1;
    select_game_file(ctx, output);
    return true;
}

void zel_msu1_patch_skip(launcher_context *ctx) {
    if (!ctx) return;
    // Withdrawing the offer also makes write_msu1_patched_rom refuse while the flag stays 0.
    ctx->game.msu1_offer = 0;
    ctx->game.msu1_handled = 1;
}
