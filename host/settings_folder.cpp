#include "host/settings_folder.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "platform/paths.h"

namespace {

// The program path is read only up to this length; longer ones count as
// unreadable, so that everything built from the folder fits its buffers.
constexpr size_t program_path_limit = 899;

char program_override[SETTINGS_PATH_CAPACITY]; // empty: the running program
char settings_path_text[SETTINGS_PATH_CAPACITY];

} // namespace

bool program_folder(char *out, size_t capacity) {
    char program[SETTINGS_PATH_CAPACITY];
    size_t length = 0;
    if (program_override[0]) {
        int n = snprintf(program, sizeof program, "%s", program_override);
        length = n > 0 && (size_t)n < sizeof program ? (size_t)n : 0;
    } else {
        length = path_program(program, sizeof program);
    }
    const char *cut = nullptr;
    if (length > 0 && length < program_path_limit)
        for (const char *p = program; *p; p++)
            if (*p == '/' || *p == '\\') cut = p;
    if (!cut) return false;
    int n = snprintf(out, capacity, "%.*s", (int)(cut - program), program);
    return n >= 0 && (size_t)n < capacity;
}

namespace {

// The program's folder, or "." when its path cannot be read.
void program_folder_or_here(char (&out)[SETTINGS_PATH_CAPACITY]) {
    if (!program_folder(out, sizeof out)) snprintf(out, sizeof out, ".");
}

} // namespace

void settings_folder_set_program_path(const char *path) {
    snprintf(program_override, sizeof program_override, "%s", path ? path : "");
}

bool user_state_folder(char *out, size_t capacity) {
    char state[SETTINGS_PATH_CAPACITY];
    if (!path_state_home(state, sizeof state)) {
        errno = ENOENT;
        return false;
    }
    // The state folder is the user's alone (its parents too when they are
    // missing, as a fresh home has no ~/.local).
    for (char *cut = state; (cut = strchr(cut + 1, '/'));) {
        *cut = 0;
        path_make_folder(state, 0700);
        *cut = '/';
    }
    path_make_folder(state, 0700);
    int n = snprintf(out, capacity, "%s/Velmorant", state);
    if (n < 0 || (size_t)n >= capacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    return path_make_folder(out, 0700);
}

bool settings_folder(char *out, size_t capacity) {
    char folder[SETTINGS_PATH_CAPACITY];
    program_folder_or_here(folder);
    char state[SETTINGS_PATH_CAPACITY];
    // Without a usable state folder the program's stays: its writes fail
    // then with their own messages, rather than going somewhere unexpected.
    const char *chosen = folder;
    if (!path_folder_writable(folder) && user_state_folder(state, sizeof state)) chosen = state;
    int n = snprintf(out, capacity, "%s", chosen);
    return n >= 0 && (size_t)n < capacity;
}

const char *settings_path(void) {
    char folder[SETTINGS_PATH_CAPACITY];
    if (!settings_folder(folder, sizeof folder) ||
        snprintf(settings_path_text, sizeof settings_path_text, "%s/config.ini", folder) >=
            (int)sizeof settings_path_text)
        snprintf(settings_path_text, sizeof settings_path_text, "./config.ini");
    return settings_path_text;
}

bool settings_file_path(const char *name, char *out, size_t capacity) {
    char folder[SETTINGS_PATH_CAPACITY];
    if (!name || !settings_folder(folder, sizeof folder)) return false;
    int n = snprintf(out, capacity, "%s/%s", folder, name);
    return n > 0 && (size_t)n < capacity;
}

bool saves_folder(char *out, size_t capacity) {
    return settings_file_path("saves", out, capacity) && path_make_folder(out, 0777);
}
