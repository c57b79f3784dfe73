// The desktop's own file dialogs: open a file, save a file, choose a folder,
// and a warning box. Here they are zenity's, started as a child process
// with an argument list (never through a shell), its answer read from its
// standard output.
#pragma once

#include <stddef.h>

// Whether a dialog service can run now (on POSIX: zenity on PATH and a
// display to show it on).
bool file_dialog_available();

// Each writes the chosen path into `out` (cut to size - 1 bytes) and returns
// 1; 0 when the player cancelled or the answer was empty; -1 when the dialog
// could not run. Patterns are globs such as "*.nes", matched without case;
// none means every file. Null or empty texts are left out.
int file_dialog_open(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size);
int file_dialog_save(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size);
int file_dialog_folder(const char *title, char *out, size_t size);

// A warning box with one button; returns once it is closed (false when it
// could not be shown).
bool file_dialog_warning(const char *title, const char *text);
