// config.ini: the host settings as a text file of "[Section]" headers and
// "Key = Value" lines ("#" and ";" begin comment lines; white space around
// keys and values is ignored).
//
// The file is shared: the launcher keeps its own sections in it ([KeyMap],
// [GamepadMap], [Controller.<id>]) and edits them between the host's read
// and write. The host owns [Display] [Audio] [Input] [Launcher] [Netplay]
// [Zapper] [FDS] [Game], [Keyboard.Player1/2] [Keyboard.Shortcuts]
// [Gamepad.Player1/2] [Gamepad.Shortcuts]; every other section is the
// launcher's or the player's and is kept as it stands.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "host/settings.h"
#include "platform/text_trim.h" // trim_spaces

enum {
    SETTINGS_LINE_CHARS = 1023,       // longer key lines are skipped with a warning
    SETTINGS_FILE_BYTES = 1024 * 1024 // larger files are neither read nor rewritten
};


// An optional "#", then exactly six hexadecimal digits (any case).
bool parse_rgb_hex(const char *text, uint32_t *colour);

// Reads the file over `settings`: keys it sets replace the fields, the rest
// stay. A value that cannot be used keeps the field and writes
// "PATH:LINE: cannot read KEY = VALUE (kept the default)" to `warnings`
// (when given). [Game] keys other than ViewMode go to the hooks' game_key.
// False only when the file cannot be read at all (errno says why: ENOENT
// for a missing file, EFBIG for one too large).
bool settings_read(HostSettings *settings, const char *path, FILE *warnings,
                   const SettingsHooks *hooks);

// Rewrites the file through an atomic replace: the host's sections in their
// fixed order with its keys, then the title's [Game] keys (hooks' write).
// The file as it is now is read first: lines of the host's sections that the
// host does not write (unknown keys, other comments) stay at their section's
// end, and every other section follows verbatim, in its order. Unknown
// [Game] keys stay only while the title does not keep its own (hooks with
// both game_key and write). A text value holding a line break is written
// empty, with a warning on standard error naming the key. False, with the
// file untouched, when the present file cannot be read or the new one
// cannot be written.
bool settings_write(const HostSettings *settings, const char *path, const SettingsHooks *hooks);

enum SettingsLoadResult {
    SETTINGS_LOADED = 0,     // the file was read
    SETTINGS_CREATED = 1,    // there was none: the defaults were written to it
    SETTINGS_DEFAULTS = 2,   // there was none and it could not be written
    SETTINGS_UNREADABLE = 3, // it exists but could not be read: defaults, never written this run
};

// The game window's start: defaults, then the file at `path` (warnings on
// standard error, `hooks` for the title's keys), then the [Zapper] Mouse and
// Crosshair of the legacy keybinds.ini in the settings folder where the file
// did not set them. A missing file is written at once ("cannot write the
// settings file PATH" when that fails). A file that exists but cannot be read
// is not written over for the rest of the run (one line says so) until a
// later load reads it.
SettingsLoadResult settings_load(HostSettings *settings, const char *path,
                                 const SettingsHooks *hooks);

// Writes the settings where the window, the menu and the launcher hand-off
// save them: settings_write, and "cannot write the settings file PATH" on
// standard error when it fails. A path that settings_load could not read is
// left alone (false, no message: the load said so).
bool settings_save(const HostSettings *settings, const char *path, const SettingsHooks *hooks);
