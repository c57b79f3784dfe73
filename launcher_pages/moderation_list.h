// The player's own list of lobby accounts that are ignored (their chat is
// hidden) or blocked (hidden everywhere, and the matchmaker is asked not to
// pair them). A process-wide table of at most 512 entries, loaded once when
// the launcher's UI back end starts and written back to moderation.ini after
// every change. UI thread only.
#pragma once

#include <stddef.h>

enum {
    MODERATION_MAX_ENTRIES = 512,
    MODERATION_ID_CHARS = 40,    // 1 to 39 characters
    MODERATION_LABEL_CHARS = 64, // up to 63 bytes
    MODERATION_NONE = 0,
    MODERATION_IGNORED = 1,
    MODERATION_BLOCKED = 2,
    // Every blocked id joined by ';', with the terminator.
    MODERATION_BLOCKED_LIST_BYTES = MODERATION_MAX_ENTRIES * MODERATION_ID_CHARS + 1,
};

// Empties the table and reads "<folder>/moderation.ini" (null or empty: ".").
// Where the folder cannot be written, the file lives in the user's state
// folder instead ($XDG_STATE_HOME/Velmorant). A missing file leaves the table
// empty; a malformed line is skipped; a key listed twice keeps its later line.
void moderation_load(const char *folder);
// Rewrites the file (replacing it whole): 0, or -1 when the table was never
// loaded or the file cannot be written.
int moderation_save();
// Kind 1 or 2 lists the account (appended when new, refused when the table
// is full) and replaces its label when `label` is not empty; kind 0 removes
// it, the last entry taking its place. An id that is empty, 40 characters or
// longer, or holds '=', '[', ']', '#', ';', blanks or control characters is
// refused. Labels lose control characters and are cut to 63 bytes. Every
// change is saved at once; a failed save leaves the table changed.
void moderation_set(const char *account_id, const char *label, int kind);
int moderation_kind(const char *account_id);
bool moderation_is_hidden(const char *account_id);
bool moderation_is_blocked(const char *account_id);
int moderation_count();
bool moderation_entry(int index, char *id, size_t id_capacity, char *label, size_t label_capacity,
                      int *kind);
// The blocked ids joined by ';' in table order; stops writing at the first id
// that does not fit (with its separator and the terminator) but returns the
// length of the whole list.
size_t moderation_blocked_list(char *buffer, size_t capacity);
// Where the table is saved ("" before the first load).
const char *moderation_file_path();
