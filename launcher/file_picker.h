// File and folder requests, answered by the desktop's dialog or by the
// launcher's built-in browser; the completion is called once with the chosen
// path or null.
#pragma once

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
void zel_pick_save_file(launcher_context *ctx, const char *title,
                        std::vector<std::string> patterns, const char *description,
                        FileDialogCompletion completion);
void zel_pick_folder(launcher_context *ctx, const char *title, FileDialogCompletion completion);
void zel_pick_bios_file(launcher_context *ctx, const char *title, bool show_inline);
FileDialogRequest zel_game_file_request(launcher_context *ctx, const char *title,
                                        const char *const *patterns, int count,
                                        const char *description, bool show_inline);
void zel_pick_game_file(launcher_context *ctx, const char *title, const char *const *patterns,
                        int count, const char *description, bool show_inline);
// Whether a desktop dialog failed and the built-in browser took over.
bool zel_desktop_picker_failed();

void builtin_picker_open(launcher_context *ctx, FileDialogRequest request);
void builtin_picker_draw(launcher_context *ctx, const ThemePalette *palette, bool in_popup);
bool builtin_picker_is_open();
