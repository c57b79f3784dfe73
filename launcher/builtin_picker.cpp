// The launcher's own file and folder browser, drawn with Dear ImGui inside
// the launcher window when no desktop dialog can run.
#include <ctype.h>
#include <imgui.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "launcher/file_picker.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/theme.h"
#include "launcher/zel_text.h"

namespace fs = std::filesystem;

namespace {

// Runs one open, save or folder dialog at a time from a single shared state. Opening resets that
// state from a request and picks a starting folder; each drawn frame then lists the folder afresh,
// handles a click and acts on the buttons. A valid choice and a cancel both end in picker_finish,
// which empties the state and hands the path, or null for a cancel, to the request's completion.
BuiltinFilePicker picker;

std::string lower(std::string text) {
    for (char &c : text) c = (char)tolower((unsigned char)c);
    return text;
}

// Both separators cut on every platform: "a/b\c.iso" gives "c.iso". A path ending in a separator
// gives an empty name, which the save check relies on.
std::string file_name_part(const std::string &path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool is_folder(const std::string &path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(fs::path(path), error);
}

bool is_regular(const std::string &path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(fs::path(path), error);
}

std::string current_folder() {
    std::error_code error;
    fs::path here = fs::current_path(error);
    return error ? std::string(".") : here.string();
}

// The parent of a folder, trailing separators ignored ("/" stays "/").
std::string parent_of(const std::string &folder) {
    std::string trimmed = folder;
    // Without the trim, "/games/psx/" would have "/games/psx" as its parent, and Up would seem not
    // to move.
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    return fs::path(trimmed).parent_path().string();
}

void set_message(const char *text) {
    zel_copy(picker.message, text);
}

} // namespace

// Tries the candidates in order: the caller's default path, the game file, the folder of the
// AppImage, HOME, the working folder. The result can be a file as well as a folder, and HOME is
// passed on unchecked, so builtin_picker_open sorts out both cases.
std::string picker_start_directory(launcher_context *ctx, const std::string &default_path) {
    if (!default_path.empty() && (is_regular(default_path) || is_folder(default_path)))
        return default_path;
    if (ctx && is_regular(ctx->game.path)) return ctx->game.path;
    const char *appimage = getenv("NUBRIX_APPIMAGE_PATH");
    if (appimage && *appimage) {
        std::string parent = fs::path(appimage).parent_path().string();
        if (is_folder(parent)) return parent;
    }
    const char *home = getenv("HOME");
    if (home) return home;
    return current_folder();
}

// Compares names without case and understands a star only at the front: "*.iso" accepts "Game.ISO"
// because the lowered name ends in ".iso", while a pattern without a leading star has to equal the
// whole name. An empty pattern list accepts everything.
bool picker_filter_match(const std::string &path) {
    if (picker.patterns.empty()) return true;
    std::string name = lower(file_name_part(path));
    for (const std::string &raw : picker.patterns) {
        std::string pattern = lower(raw);
        if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
        if (pattern[0] == '*') {
            std::string tail = pattern.substr(1);
            if (name.size() >= tail.size() &&
                name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        } else if (name == pattern) {
            return true;
        }
    }
    return false;
}

bool file_entry_less(const BuiltinPickerEntry &a, const BuiltinPickerEntry &b) {
    if (a.is_folder != b.is_folder) return a.is_folder;
    return lower(file_name_part(a.path)) < lower(file_name_part(b.path));
}

void builtin_picker_open(launcher_context *ctx, FileDialogRequest request) {
    // Starting from an empty state drops what an earlier dialog left, including a completion that
    // was not yet called.
    picker = BuiltinFilePicker{};
    picker.open = true;
    picker.mode = request.mode;
    picker.show_inline = request.show_inline;
    picker.patterns = std::move(request.patterns);
    picker.description = std::move(request.description);
    picker.completion = std::move(request.completion);
    const char *title = !request.title.empty()               ? request.title.c_str()
                        : request.mode == FILE_DIALOG_FOLDER ? "Select folder"
                        : request.mode == FILE_DIALOG_SAVE   ? "Save file"
                                                             : "Select file";
    zel_copy(picker.title, title);
    std::string start = picker_start_directory(ctx, request.default_path);
    // A starting file splits in two: its full path fills the name field in open and save mode, and
    // its parent becomes the folder to list.
    if (is_regular(start)) {
        if (picker.mode == FILE_DIALOG_OPEN || picker.mode == FILE_DIALOG_SAVE)
            zel_copy(picker.name, start.c_str());
        start = fs::path(start).parent_path().string();
    }
    // Covers a HOME that is not a folder and a bare file name, whose parent path is empty.
    if (start.empty() || !is_folder(start)) start = current_folder();
    zel_copy(picker.folder, start.c_str());
    picker.focus_name = true;
}

bool builtin_picker_is_open() {
    return picker.open;
}
const BuiltinFilePicker &builtin_picker_state() {
    return picker;
}

void picker_finish(const char *path) {
    // The completion is taken out before the reset and called after it, so it may open another
    // dialog at once. With the reset last, that new dialog would be wiped.
    FileDialogCompletion completion = std::move(picker.completion);
    // Copy the answer first: it may point into the state that is reset.
    std::string answer = path ? path : "";
    picker = BuiltinFilePicker{};
    if (completion) completion(path ? answer.c_str() : nullptr);
}

// Reads the current folder into the caller's vector, folders first. Folder mode keeps folders
// only; the other modes keep folders for navigation and add the regular files that pass the
// patterns. False means the folder could not be opened, with the vector left empty.
bool builtin_picker_list(std::vector<BuiltinPickerEntry> *entries) {
    entries->clear();
    std::error_code error;
    fs::directory_iterator it(fs::path(picker.folder),
                              fs::directory_options::skip_permission_denied, error);
    if (error) return false;
    // An entry whose state cannot be read is left out; an error while
    // stepping ends the listing with what was read.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code status_error;
        fs::file_status status = it->status(status_error);
        if (status_error) continue;
        bool folder = fs::is_directory(status);
        std::string path = it->path().string();
        if (picker.mode == FILE_DIALOG_FOLDER
                ? folder
                : folder || (fs::is_regular_file(status) && picker_filter_match(path)))
            entries->push_back({path, folder});
    }
    std::sort(entries->begin(), entries->end(), file_entry_less);
    return true;
}

// Only sets or clears the message: a wrong folder stays in the field so that it can be corrected.
void builtin_picker_commit_folder() {
    set_message(is_folder(picker.folder) ? "" : "That folder does not exist or cannot be opened.");
}

void builtin_picker_set_folder(const char *folder) {
    zel_copy(picker.folder, folder);
    builtin_picker_commit_folder();
}

void builtin_picker_set_name(const char *name) {
    zel_copy(picker.name, name);
    picker.overwrite_armed = false;
}

void builtin_picker_up() {
    std::string parent = parent_of(picker.folder);
    // A relative folder of one part, such as "games", has an empty parent, so Up leaves it alone.
    if (parent.empty()) return;
    zel_copy(picker.folder, parent.c_str());
    picker.name[0] = 0;
    picker.message[0] = 0;
}

void builtin_picker_home() {
    const char *home = getenv("HOME");
    if (!home) return;
    zel_copy(picker.folder, home);
    picker.name[0] = 0;
    picker.message[0] = 0;
}

void builtin_picker_click(const BuiltinPickerEntry &entry) {
    if (entry.is_folder) {
        zel_copy(picker.folder, entry.path.c_str());
        picker.name[0] = 0;
    } else {
        zel_copy(picker.name, entry.path.c_str());
    }
    picker.message[0] = 0;
}

// Checks the choice for the mode, then either finishes or leaves the dialog open with a message.
// After finish the state is empty or already belongs to a new dialog, so nothing may touch it and
// each path returns at once.
void builtin_picker_confirm(bool in_popup) {
    auto finish = [in_popup](const std::string &path) {
        if (in_popup) ImGui::CloseCurrentPopup();
        picker_finish(path.c_str());
    };
    if (picker.mode == FILE_DIALOG_FOLDER) {
        if (is_folder(picker.folder))
            finish(picker.folder);
        else
            set_message("Open an existing folder first.");
        return;
    }
    if (picker.mode == FILE_DIALOG_SAVE) {
        std::string target = picker.name;
        if (file_name_part(target).empty()) {
            set_message("Type a file name to save as.");
            return;
        }
        fs::path path(target);
        // A relative name is taken from the listed folder, not the working one: "save.bin" in
        // "/home/a" becomes "/home/a/save.bin".
        if (path.is_relative()) path = fs::path(picker.folder) / path;
        fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(picker.folder);
        if (!is_folder(parent.string())) {
            set_message("That folder does not exist.");
            return;
        }
        std::error_code error;
        bool exists = fs::exists(path, error);
        // An existing target takes two presses: the first arms the flag and shows the warning, the
        // second finds it armed and finishes. A new file finishes on the first press.
        if (!exists || picker.overwrite_armed) {
            finish(path.string());
            return;
        }
        picker.overwrite_armed = true;
        set_message("That file already exists. Press Overwrite to replace it.");
        return;
    }
    std::string target = picker.name;
    // The patterns apply to typed names too, so a file left out of the listing is refused here as
    // well.
    if (is_regular(target) && picker_filter_match(target)) {
        finish(target);
        return;
    }
    if (!picker.description.empty()) {
        char text[256];
        snprintf(text, sizeof text, "Select an existing file matching: %s",
                 picker.description.c_str());
        set_message(text);
    } else {
        set_message("Select an existing file of the right type.");
    }
}

void builtin_picker_draw(launcher_context *, const ThemePalette *palette, bool in_popup) {
    if (!picker.open) return;
    ImGui::TextColored(zel_palette_colour(palette, THEME_WHITE), "%s",
                       launcher_translate(picker.title));
    ImGui::TextColored(zel_palette_colour(palette, THEME_MUTED), "%s",
                       "Built-in browser (no desktop file-picker service required)");
    if (!picker.description.empty())
        ImGui::TextColored(zel_palette_colour(palette, THEME_MUTED), "Showing: %s",
                           picker.description.c_str());
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(launcher_translate("Folder"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(500);
    if (ImGui::InputText("##builtin_picker_directory", picker.folder, sizeof picker.folder,
                         ImGuiInputTextFlags_EnterReturnsTrue))
        builtin_picker_commit_folder();
    if (ImGui::Button("Up", ImVec2(82, 30))) builtin_picker_up();
    ImGui::SameLine();
    if (ImGui::Button("Home", ImVec2(82, 30))) builtin_picker_home();

    std::vector<BuiltinPickerEntry> entries;
    // Keeps a message that is already set, such as the one for a wrong folder, instead of
    // replacing it each frame.
    if (!builtin_picker_list(&entries) && !picker.message[0])
        set_message("Unable to open this folder.");
    // The click is remembered and applied after the loop, because it changes the name that the
    // loop compares with. The pointer stays valid, as the vector is not changed again in this
    // frame.
    const BuiltinPickerEntry *clicked = nullptr;
    ImGui::BeginChild("##builtin_picker_entries", ImVec2(0, 300), true);
    for (const BuiltinPickerEntry &entry : entries) {
        // ImGui hides what follows "##" but counts it in the item's identity, so the path keeps
        // the items apart.
        std::string label =
            (entry.is_folder ? "[Folder] " : "") + file_name_part(entry.path) + "##" + entry.path;
        bool selected = !entry.is_folder && entry.path == picker.name;
        if (ImGui::Selectable(label.c_str(), selected)) clicked = &entry;
    }
    ImGui::EndChild();
    if (clicked) builtin_picker_click(*clicked);

    if (picker.mode != FILE_DIALOG_FOLDER) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(picker.mode == FILE_DIALOG_SAVE ? "Save as" : "File");
        ImGui::SameLine();
        // Focus is requested once per dialog; asking each frame would pull the keyboard back from
        // the folder field.
        if (picker.focus_name) {
            ImGui::SetKeyboardFocusHere();
            picker.focus_name = false;
        }
        ImGui::SetNextItemWidth(-1);
        // Editing the name withdraws the overwrite consent. The button label is chosen below, so
        // it returns to "Save here" in the same frame.
        if (ImGui::InputText("##builtin_picker_selected", picker.name, sizeof picker.name))
            picker.overwrite_armed = false;
    }
    if (picker.message[0])
        ImGui::TextColored(zel_palette_colour(palette, THEME_WARNING), "%s", picker.message);
    ImGui::Dummy(ImVec2(0, 6));
    const char *confirm = picker.mode == FILE_DIALOG_FOLDER ? "Use this folder"
                          : picker.mode == FILE_DIALOG_SAVE
                              ? (picker.overwrite_armed ? "Overwrite" : "Save here")
                              : "Use selected file";
    bool confirmed = ImGui::Button(confirm, ImVec2(180, 34));
    ImGui::SameLine();
    bool cancelled = ImGui::Button(launcher_translate("Cancel"), ImVec2(110, 34));
    if (confirmed) {
        builtin_picker_confirm(in_popup);
    } else if (cancelled) {
        if (in_popup) ImGui::CloseCurrentPopup();
        picker_finish(nullptr);
    }
}
