// File and folder requests: answered by the desktop's dialog, or by the
// built-in browser when no dialog service can run.
#include "launcher/file_picker.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include "launcher/launcher_context.h"
#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "platform/file_dialog.h"

namespace {

// Turns each request for a file or folder into one call of its completion. Callers build a
// FileDialogRequest, and zel_run_file_dialog runs the desktop dialog through the native_pick_*
// wrappers. It hands the whole request to the built-in browser when no dialog service exists or
// the dialog fails. A desktop answer is delivered before zel_run_file_dialog returns, through the
// shared buffer below. Completions therefore have to copy a path they want to keep, as the next
// dialog overwrites it.
char dialog_result_buffer[512];
// Set when a desktop dialog gives neither a path nor a cancel. It is only a report:
// zel_run_file_dialog doesn't consult it, so the next request tries the desktop dialog again.
bool desktop_picker_failed;

const char kRejectedText[] =
    "That file type is not allowed for this picker.\nPlease choose a file matching the filter "
    "(for PlayStation discs, select the .cue sheet).";

// Null and empty paths give false, so a getenv result can be passed in unchecked. stat follows
// symbolic links, so a link to a regular file counts.
bool regular_file(const char *path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The result borrows the strings' own storage, so it is valid only while `patterns` lives and is
// left unchanged.
std::vector<const char *> c_patterns(const std::vector<std::string> &patterns) {
    std::vector<const char *> out;
    for (const std::string &p : patterns) out.push_back(p.c_str());
    return out;
}

// Makes owned copies, so a request can outlive the caller's array. Null entries are skipped, and a
// null array gives an empty list, which means no filter.
std::vector<std::string> pattern_list(const char *const *patterns, int count) {
    std::vector<std::string> out;
    for (int i = 0; patterns && i < count; i++)
        if (patterns[i]) out.push_back(patterns[i]);
    return out;
}

// Leaves default_path empty and show_inline false. Requests that need either are filled in by
// hand, as the BIOS and game pickers do.
FileDialogRequest make_request(int mode, const char *title, std::vector<std::string> patterns,
                               const char *description, FileDialogCompletion completion) {
    FileDialogRequest request;
    request.mode = mode;
    request.title = title ? title : "";
    request.patterns = std::move(patterns);
    request.description = description ? description : "";
    request.completion = std::move(completion);
    return request;
}

} // namespace

bool zel_desktop_picker_failed() {
    return desktop_picker_failed;
}
bool zel_desktop_picker_available() {
    return file_dialog_available();
}

// The extension runs from the last dot of the name after the final slash, so "/roms.d/game" has
// none and passes only a "*" or "*.*" pattern. Comparison ignores case: "*.cue" is compared from
// its dot, and ".cue" accepts "disc.CUE". An empty pattern list accepts everything.
bool native_pick_reject_type(const char *title, const char *const *patterns, int count,
                             char *path) {
    if (!patterns || count <= 0 || !path) return false;
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    const char *extension = strrchr(name, '.');
    for (int i = 0; i < count; i++) {
        const char *pattern = patterns[i];
        if (!pattern || !*pattern) continue;
        if (strcmp(pattern, "*") == 0 || strcmp(pattern, "*.*") == 0) return false;
        if (pattern[0] == '*' && pattern[1] == '.' && pattern[2] && extension &&
            strcasecmp(pattern + 1, extension) == 0)
            return false;
    }
    file_dialog_warning(title && *title ? title : "Select file", kRejectedText);
    path[0] = 0;
    return true;
}

int native_pick_open(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size) {
    if (!out || !size) return -1;
    int result =
        file_dialog_open(title && *title ? title : "Select file", count > 0 ? patterns : nullptr,
                         count > 0 ? count : 0, description, out, size);
    // Only a reported success goes on to the type check; cancel (0) and failure (-1) keep their
    // meaning, because the caller falls back to the browser on failure alone.
    if (result != 1) return result;
    if (!out[0]) return 0;
    return native_pick_reject_type(title, patterns, count, out) ? 0 : 1;
}

// Unlike the open dialog, the answer's extension isn't checked against the patterns.
int native_pick_save(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size) {
    if (!out || !size) return -1;
    int result = file_dialog_save(title && *title ? title : "Save file", patterns, count,
                                  description, out, size);
    // A success without a path becomes a cancel, so a result of 1 always comes with a non-empty
    // path.
    return result == 1 && !out[0] ? 0 : result;
}

int native_pick_folder(const char *title, char *out, size_t size) {
    if (!out || !size) return -1;
    int result = file_dialog_folder(title && *title ? title : "Select folder", out, size);
    return result == 1 && !out[0] ? 0 : result;
}

// The desktop dialogs receive only title, patterns and description; default_path and show_inline
// travel on only when the request goes to the built-in browser.
void zel_run_file_dialog(launcher_context *ctx, FileDialogRequest request) {
    if (!file_dialog_available()) {
        builtin_picker_open(ctx, std::move(request));
        return;
    }
    // These pointers reach into request.patterns, so the request must not be moved until the
    // dialog call is over.
    std::vector<const char *> patterns = c_patterns(request.patterns);
    const char *const *list = patterns.empty() ? nullptr : patterns.data();
    int count = (int)patterns.size();
    const char *description = request.description.empty() ? nullptr : request.description.c_str();
    const char *title = request.title.empty() ? nullptr : request.title.c_str();
    // A mode outside the three cases keeps this -1 and so ends in the built-in browser, like a
    // failed dialog.
    int result = -1;
    switch (request.mode) {
    case FILE_DIALOG_OPEN:
        result = native_pick_open(title, list, count, description, dialog_result_buffer,
                                  sizeof dialog_result_buffer);
        break;
    case FILE_DIALOG_SAVE:
        result = native_pick_save(title, list, count, description, dialog_result_buffer,
                                  sizeof dialog_result_buffer);
        break;
    case FILE_DIALOG_FOLDER:
        result = native_pick_folder(title, dialog_result_buffer, sizeof dialog_result_buffer);
        break;
    }
    if (result == 1) {
        if (request.completion) request.completion(dialog_result_buffer);
    } else if (result == 0) {
        // A cancel is reported too, as null, so each completion has to test its path before using
        // it.
        if (request.completion) request.completion(nullptr);
    } else {
        desktop_picker_failed = true;
        // The completion hasn't been called on this branch, so moving it into the browser keeps it
        // to a single delivery.
        builtin_picker_open(ctx, std::move(request));
    }
}

void zel_pick_file(launcher_context *ctx, const char *title, std::vector<std::string> patterns,
                   const char *description, FileDialogCompletion completion) {
    zel_run_file_dialog(ctx, make_request(FILE_DIALOG_OPEN, title, std::move(patterns), description,
                                          std::move(completion)));
}

void zel_pick_save_file(launcher_context *ctx, const char *title, std::vector<std::string> patterns,
                        const char *description, FileDialogCompletion completion) {
    zel_run_file_dialog(ctx, make_request(FILE_DIALOG_SAVE, title, std::move(patterns), description,
                                          std::move(completion)));
}

void zel_pick_folder(launcher_context *ctx, const char *title, FileDialogCompletion completion) {
    zel_run_file_dialog(
        ctx, make_request(FILE_DIALOG_FOLDER, title, {}, nullptr, std::move(completion)));
}

void zel_pick_bios_file(launcher_context *ctx, const char *title, bool show_inline) {
    FileDialogRequest request;
    request.mode = FILE_DIALOG_OPEN;
    request.title = title && *title ? title : "Select BIOS file";
    // The host's patterns replace the defaults only when the list is present and its count is
    // positive.
    if (ctx && ctx->bios_patterns && ctx->bios_pattern_count > 0) {
        request.patterns = pattern_list(ctx->bios_patterns, ctx->bios_pattern_count);
        request.description =
            ctx->bios_description && *ctx->bios_description ? ctx->bios_description : "BIOS image";
    } else {
        request.patterns = {"*.bin", "*.rom"};
        request.description = "BIOS image (.bin .rom)";
    }
    if (ctx && ctx->cfg.bios_path[0]) request.default_path = ctx->cfg.bios_path;
    request.show_inline = show_inline;
    // The context is captured as a bare pointer, and the built-in browser may hold this completion
    // after the call returns, so the context has to outlive the request.
    request.completion = [ctx](const char *path) {
        if (path) zel_select_bios(ctx, path);
    };
    zel_run_file_dialog(ctx, std::move(request));
}

// The completion is left empty for the caller to set before running the request.
FileDialogRequest zel_game_file_request(launcher_context *ctx, const char *title,
                                        const char *const *patterns, int count,
                                        const char *description, bool show_inline) {
    FileDialogRequest request;
    request.mode = FILE_DIALOG_OPEN;
    request.title = title && *title ? title : "Select game file";
    request.patterns = pattern_list(patterns, count);
    if (description) request.description = description;
    request.show_inline = show_inline;
    const char *hint = getenv("NUBRIX_DISC_HINT");
    // The current game takes precedence over the environment's hint, and either is used only if it
    // is still a regular file. Otherwise default_path stays empty.
    if (ctx && regular_file(ctx->game.path))
        request.default_path = ctx->game.path;
    else if (regular_file(hint))
        request.default_path = hint;
    return request;
}

void zel_pick_game_file(launcher_context *ctx, const char *title, const char *const *patterns,
                        int count, const char *description, bool show_inline) {
    FileDialogRequest request =
        zel_game_file_request(ctx, title, patterns, count, description, show_inline);
    // A cancel leaves the current selection as it is.
    request.completion = [ctx](const char *path) {
        if (path) select_game_file(ctx, path);
    };
    zel_run_file_dialog(ctx, std::move(request));
}

bool picker_self_test() {
    const char *value = getenv("NUBRIX_UI_PICKER_SELFTEST");
    if (!value || !*value || strcmp(value, "0") == 0 || strcmp(value, "false") == 0) return false;
    bool available = file_dialog_available();
    printf("[picker-selftest] native_available=%d\n", available ? 1 : 0);
    char path[4096] = "";
    int result = 0;
    // Calls the dialog directly with no patterns, so neither the type check nor the browser takes
    // part, and a failure prints the same result=0 as a cancel.
    if (available &&
        file_dialog_open("Select game file", nullptr, 0, nullptr, path, sizeof path) == 1 &&
        path[0])
        result = 1;
    else
        path[0] = 0;
    printf("[picker-selftest] result=%d path=[%s]\n", result, path);
    printf("[picker-selftest] builtin_fallback=%s\n", available ? "no" : "yes");
    // Pushes the lines out at once, since stdout is usually fully buffered when it goes to a pipe
    // or file.
    fflush(stdout);
    return true;
}
