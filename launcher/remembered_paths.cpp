// The remembered paths: one-line files naming the last game file (rom.cfg),
// the disc set (disc.cfg) and the BIOS (bios.cfg). They are written to the
// current folder and beside the program; where the program's folder is not
// writable, the program's copies go to the user's state folder
// ($XDG_STATE_HOME/Velmorant), and are read from the program's folder first,
// then from there.
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <initializer_list>

#include "host/settings_folder.h"
#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/zel_text.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace {

// A disc list may hold DISC_LIST_BYTES characters. Buffers for it add one byte for the terminator,
// and the line that is written adds another for its newline.
enum { PATH_FILE_CHARS = 1100, REMEMBERED_LINE_CHARS = 1024, DISC_LIST_BYTES = 4158 };

// A name with a folder part is used exactly as given, with no search or copy in the program's
// folders. The colon catches drive forms such as "C:rom.cfg".
bool has_folder_part(const char *name) {
    return strchr(name, '/') || strchr(name, '\\') || strchr(name, ':');
}

// Where the program's copies are written.
bool program_copies_folder(char *out, size_t size) {
    if (!zel_exe_dir(out, size)) return false;
    char state[PATH_FILE_CHARS];
    // When no state folder can be had either, `out` keeps the program's folder and the call still
    // succeeds.
    if (!path_folder_writable(out) && user_state_folder(state, sizeof state)) zel_copy_text(out, size, state);
    return true;
}

// Where they are looked for, in order: 0 the program's folder, 1 the state
// folder.
bool program_copies_folder_to_read(int which, char *out, size_t size) {
    if (which == 0) return zel_exe_dir(out, size);
    char state[PATH_FILE_CHARS];
    if (!path_state_home(state, sizeof state)) return false;
    int n = snprintf(out, size, "%s/Velmorant", state);
    // snprintf returns the length the text needed, so a value of `size` or more means the path was
    // cut and must not be used.
    return n > 0 && (size_t)n < size;
}

// An empty or null `dir` means the current folder and leaves the name relative. Both "/a" and
// "/a/" with "rom.cfg" give "/a/rom.cfg". A result that does not fit returns false.
bool join_path(const char *dir, const char *name, char *out, size_t size) {
    int n;
    if (!dir || !dir[0]) {
        n = snprintf(out, size, "%s", name);
    } else {
        size_t length = strlen(dir);
        bool separator = dir[length - 1] == '/' || dir[length - 1] == '\\';
        n = snprintf(out, size, "%s%s%s", dir, separator ? "" : "/", name);
    }
    return n > 0 && (size_t)n < size;
}

// The first line of a path file when it names a file that opens.
bool read_path_line(const char *file_path, char *out, size_t size) {
    FILE *file = zel_open_regular(file_path);
    if (!file) return false;
    char line[REMEMBERED_LINE_CHARS];
    bool got = fgets(line, sizeof line, file) != nullptr;
    fclose(file);
    if (!got) return false;
    // strcspn stops at the first CR, LF or the terminator, so CRLF files and a last line without a
    // newline both work.
    line[strcspn(line, "\r\n")] = 0;
    if (!zel_file_opens(line)) return false;
    zel_copy_text(out, size, line);
    return true;
}

// The disc.cfg text: every disc's path, one a line, as long as the list
// stays within its size.
void disc_list_text(launcher_context *ctx, char *out, size_t size) {
    // With no discs the text stays empty, which zel_write_path_file takes as a request to delete
    // the file.
    out[0] = 0;
    size_t length = 0;
    for (int i = 0; i < zel_disc_count(ctx); i++) {
        const char *path = zel_disc_path(ctx, i);
        // Each path after the first also costs its leading newline: paths of 10 and 12 characters
        // make 10, then 23.
        size_t add = strlen(path) + (i ? 1 : 0);
        // Stopping at the first path that does not fit, instead of skipping it, keeps line n
        // belonging to disc n.
        if (length + add > DISC_LIST_BYTES || length + add >= size) break;
        length = zel_append_format(out, size, "%s%s", i ? "\n" : "", path);
    }
}

// The lines of a disc.cfg whose first line names a file that opens.
bool read_disc_list(const char *file_path, launcher_context *ctx) {
    FILE *file = zel_open_regular(file_path);
    if (!file) return false;
    char line[REMEMBERED_LINE_CHARS];
    int disc = 0;
    bool first_opens = false;
    while (disc < zel_disc_count(ctx) && fgets(line, sizeof line, file)) {
        line[strcspn(line, "\r\n")] = 0;
        bool opens = zel_file_opens(line);
        // The first line decides for the whole file. If it does not open, nothing in the context
        // has been changed and the caller can try the next folder.
        if (disc == 0 && !opens) break;
        first_opens = true;
        // A later line that does not open still uses up its disc number, so the discs after it
        // keep their places and this disc keeps its earlier value.
        if (opens) zel_copy(ctx->discs.located[disc], line);
        disc++;
    }
    fclose(file);
    return first_opens;
}

} // namespace

void zel_load_remembered_discs(launcher_context *ctx) {
    // The current folder's list wins. The program's folder and then the state folder are tried
    // only when it gives nothing, and the first accepted list ends the search.
    if (zel_disc_count(ctx) < 2 || read_disc_list("disc.cfg", ctx)) return;
    for (int which = 0; which < 2; which++) {
        char folder[PATH_FILE_CHARS], path[PATH_FILE_CHARS];
        if (program_copies_folder_to_read(which, folder, sizeof folder) &&
            join_path(folder, "disc.cfg", path, sizeof path) && read_disc_list(path, ctx))
            return;
    }
}

void zel_write_path_file(const char *dir, const char *name, const char *text) {
    if (!name || !name[0]) return;
    char path[PATH_FILE_CHARS];
    if (!join_path(dir, name, path, sizeof path)) return;
    // Empty text removes the file, so a path that no longer applies is not read back on a later
    // start.
    if (!text || !text[0]) {
        unlink(path);
        return;
    }
    // The two extra bytes are for the newline and the terminator. Only the `n` characters before
    // the terminator are written.
    char line[DISC_LIST_BYTES + 2];
    int n = snprintf(line, sizeof line, "%s\n", text);
    if (n <= 0 || (size_t)n >= sizeof line) return;
    atomic_replace_file(path, line, (size_t)n);
}

int read_remembered_path(const char *name, char *out, size_t size) {
    if (!name || !name[0] || !out || !size) return 0;
    // The name is first opened as given, which for a bare name means the current folder. On
    // success `out` holds a path that opened just now.
    if (read_path_line(name, out, size)) return 1;
    if (has_folder_part(name)) return 0;
    for (int which = 0; which < 2; which++) {
        char folder[PATH_FILE_CHARS], path[PATH_FILE_CHARS];
        if (program_copies_folder_to_read(which, folder, sizeof folder) &&
            join_path(folder, name, path, sizeof path) && read_path_line(path, out, size))
            return 1;
    }
    return 0;
}

int zel_find_remembered_game(const LauncherDescription *desc, const char *current, char *out,
                             size_t size) {
    // A current path that still opens needs no replacement, so 0 here means "keep it" and not only
    // "nothing found".
    if (current && zel_file_opens(current)) return 0;
    const char *named = desc && desc->paths_file && desc->paths_file[0] ? desc->paths_file : "rom.cfg";
    const char *names[3] = {named, nullptr, nullptr};
    int count = 1;
    // The named file is tried first, then the two standard ones unless it is one of them.
    // "game.cfg" gives three names, "rom.cfg" gives rom.cfg and disc.cfg, so three slots are
    // enough. From disc.cfg only the first disc's line is used.
    for (const char *other : {"rom.cfg", "disc.cfg"})
        if (strcasecmp(zel_file_name_part(named), other) != 0) names[count++] = other;
    for (int i = 0; i < count; i++)
        if (read_remembered_path(names[i], out, size)) return 1;
    return 0;
}

void remember_game_paths(launcher_context *ctx) {
    if (!ctx) return;
    const LauncherDescription *d = ctx->desc;
    // Without a chosen game the text is empty, so the writes below delete old files instead of
    // leaving them.
    const char *game = ctx->game.chosen ? ctx->game.path : "";
    const char *bios = ctx->needs_bios ? ctx->cfg.bios_path : "";
    const bool disc_set = zel_disc_count(ctx) >= 2;
    // A missing description counts as a host that remembers nothing, so the files are still
    // written.
    if (!d || !d->host_remembers_paths) {
        char discs[DISC_LIST_BYTES + 1];
        if (disc_set && zel_discs_located(ctx) >= 1)
            disc_list_text(ctx, discs, sizeof discs);
        else
            zel_copy(discs, game);
        // Entry 0 stays empty, which join_path reads as the current folder.
        char folders[3][PATH_FILE_CHARS] = {"", "", ""};
        int count = 1; // the current folder
        // `count` grows only on success, so a failed lookup leaves its slot to be overwritten by
        // the built program's folder.
        if (program_copies_folder(folders[count], sizeof folders[count])) count++;
        const char *built = ctx->job.built_program;
        const char *built_name = zel_file_name_part(built);
        if (built_name != built) {
            // The difference of the pointers is the length of the folder part with its separator:
            // "/b/game" gives "/b/".
            snprintf(folders[count], sizeof folders[count], "%.*s", (int)(built_name - built), built);
            count++;
        }
        for (int i = 0; i < count; i++) {
            zel_write_path_file(folders[i], "rom.cfg", game);
            zel_write_path_file(folders[i], "disc.cfg", discs);
            zel_write_path_file(folders[i], "bios.cfg", bios);
        }
    }
    if (!d) return;
    if (disc_set && d->remember_disc_paths) {
        // The array lives only for this call, so a callback that wants the list later has to copy
        // it.
        const char *paths[ZEL_MAX_DISCS];
        int count = zel_disc_count(ctx);
        for (int i = 0; i < count; i++) paths[i] = zel_disc_path(ctx, i);
        d->remember_disc_paths(d->remember_user, paths, count, bios);
    } else if (d->remember_paths) {
        d->remember_paths(d->remember_user, game, bios);
    }
}

void zel_remember_rom_path(launcher_context *ctx) {
    if (!ctx || ctx->build_pipeline || zel_disc_count(ctx) > 1) return;
    // Disc profiles, builds in progress and sets of several discs are left out, because this
    // function stores a single path.
    if (ctx->profile && ctx->profile->uses_discs) return;
    if (!ctx->game.chosen || !zel_file_opens(ctx->game.path)) return;
    // Where there is an expected or accepted dump to compare with, the file must have been
    // verified. With neither, a file that opens is enough.
    if ((zel_has_expectation(ctx) || zel_has_accepted_dump(ctx)) && !zel_game_verified(ctx)) return;
    char full[REMEMBERED_LINE_CHARS];
    // The absolute form keeps the remembered path valid when the next start has another current
    // folder.
    if (path_make_absolute(ctx->game.path, full, sizeof full) != 0) return;
    zel_write_path_file(nullptr, ctx->paths_file, full);
    char folder[PATH_FILE_CHARS];
    if (!has_folder_part(ctx->paths_file) && program_copies_folder(folder, sizeof folder))
        zel_write_path_file(folder, ctx->paths_file, full);
}
