// File and folder requests, answered by the desktop's dialog or by the
// launcher's built-in browser; the completion is called once with the chosen
// path or null.
#pragma once

#include <stddef.h>

#include <functional>
#include <string>
#include <vector>

struct launcher_context;
struct ThemePalette;

enum FileDialogMode { FILE_DIALOG_OPEN = 0, FILE_DIALOG_SAVE = 1, FILE_DIALOG_FOLDER = 2 };

typedef std::function<void(const char *path)> FileDialogCompletion;

struct FileDialogRequest {
    int mode = FILE_DIALOG_OPEN;
    std::string title;
    std::vector<std::string> patterns;
    std::string description;
    std::string default_path;
    bool show_inline = false;
    FileDialogCompletion completion;
};

void zel_run_file_dialog(launcher_context *ctx, FileDialogRequest request);
void zel_pick_file(launcher_context *ctx, const char *title, std::vector<std::string> patterns,
                   const char *description, FileDialogCompletion completion);
void zel_pick_save_file(launcher_context *ctx, const char *title, std::vector<std::string> patterns,
                        const char *description, FileDialogCompletion completion);
void zel_pick_folder(launcher_context *ctx, const char *title, FileDialogCompletion completion);
void zel_pick_bios_file(launcher_context *ctx, const char *title, bool show_inline);
FileDialogRequest zel_game_file_request(launcher_context *ctx, const char *title,
                                        const char *const *patterns, int count,
                                        const char *description, bool show_inline);
void zel_pick_game_file(launcher_context *ctx, const char *title, const char *const *patterns,
                        int count, const char *description, bool show_inline);
// Whether a desktop dialog failed and the built-in browser took over (never
// cleared during the run), and whether a desktop dialog service exists.
bool zel_desktop_picker_failed();
bool zel_desktop_picker_available();

// The desktop's dialogs: 1 a path copied into `out`, 0 cancelled or empty,
// -1 no buffer or the dialog could not run. An open dialog's answer whose
// type the patterns refuse shows a warning and gives 0.
int native_pick_open(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size);
int native_pick_save(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size);
int native_pick_folder(const char *title, char *out, size_t size);
// True (and the path cleared, after a warning) when no pattern accepts the
// file's extension.
bool native_pick_reject_type(const char *title, const char *const *patterns, int count, char *path);
// With NUBRIX_UI_PICKER_SELFTEST set (not "0" or "false"): runs one open
// dialog, prints what happened and returns true.
bool picker_self_test();

// The built-in browser: one global state, drawn by the launcher's modal or
// by the page that asked for it inline.
struct BuiltinFilePicker {
    bool open = false;
    bool show_inline = false;
    bool focus_name = false;
    int mode = FILE_DIALOG_OPEN;
    char title[96] = "Select file";
    char folder[1024] = "";
    char name[1024] = "";
    char message[256] = "";
    bool overwrite_armed = false;
    std::vector<std::string> patterns;
    std::string description;
    FileDialogCompletion completion;
};
struct BuiltinPickerEntry {
    std::string path;
    bool is_folder;
};

void builtin_picker_open(launcher_context *ctx, FileDialogRequest request);
void builtin_picker_draw(launcher_context *ctx, const ThemePalette *palette, bool in_popup);
bool builtin_picker_is_open();
const BuiltinFilePicker &builtin_picker_state();
// Closes the browser and delivers `path` (null: cancelled).
void picker_finish(const char *path);
std::string picker_start_directory(launcher_context *ctx, const std::string &default_path);
bool picker_filter_match(const std::string &path);
bool file_entry_less(const BuiltinPickerEntry &a, const BuiltinPickerEntry &b);
// The steps behind the browser's controls, for its draw and for tests.
bool builtin_picker_list(std::vector<BuiltinPickerEntry> *entries);
void builtin_picker_commit_folder();
void builtin_picker_set_folder(const char *folder);
void builtin_picker_set_name(const char *name);
void builtin_picker_up();
void builtin_picker_home();
void builtin_picker_click(const BuiltinPickerEntry &entry);
void builtin_picker_confirm(bool in_popup);
