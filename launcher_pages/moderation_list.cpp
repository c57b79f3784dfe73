/*
 * Keeps the list of ignored and blocked accounts in one in-memory table, backed by an ini file.
 * moderation_load picks the path and fills the table, and has to run first: saving is refused
 * before it, and it discards whatever the table held. Queries scan the table by account id, with
 * names carried only as labels. moderation_set is the one way to change an entry at run time, and
 * it writes the whole file after each accepted change.
 */
#include "launcher_pages/moderation_list.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "host/settings_folder.h"
#include "launcher/utf8_text.h"
#include "launcher/zel_text.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace {

enum { PATH_CHARS = 1024, LINE_BYTES = 512 };

// An account has at most one entry, so it is either ignored or blocked, never both.
struct ModerationEntry {
    char id[MODERATION_ID_CHARS];
    char label[MODERATION_LABEL_CHARS];
    int kind;
};

// Entries 0 to count - 1 are in use, in no meaningful order. Slots beyond that may still hold old
// data. An empty path means there is no file to read or write.
struct ModerationTable {
    ModerationEntry entries[MODERATION_MAX_ENTRIES];
    int count;
    bool loaded;
    char path[PATH_CHARS];
};
ModerationTable table;

// Every line starts with #, so read_line passes over this text when the file is read back.
const char kHeader[] = "# Players you have chosen not to hear from, or not to meet.\n"
                       "#\n"
                       "# The key on the left is an opaque account id from the lobby server.\n"
                       "# The name on the right is only a LABEL, so this file is readable --\n"
                       "# it is never matched on, and it is whatever the player was last\n"
                       "# called. Renaming does not escape this list, and nobody inherits an\n"
                       "# entry by taking a name.\n"
                       "#\n"
                       "#   [ignored]  their chat is hidden\n"
                       "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
                       "#              pair you\n"
                       "#\n"
                       "# Written by the launcher; safe to edit by hand while it is closed.\n";

bool blank(char c) {
    return c == ' ' || c == '\t';
}
// Takes an unsigned char so that UTF-8 bytes from 0x80 up do not turn negative and pass for
// control characters.
bool control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// An id the file can hold as a key and read back as the same key. A longer
// one is refused rather than cut: a cut id could match another account.
bool id_valid(const char *id) {
    size_t length = id ? strlen(id) : 0;
    if (length == 0 || length >= MODERATION_ID_CHARS) return false;
    // Blanks would be trimmed on reading, = ends the key, and [, # or ; at the start would make
    // the line a section or a comment. The semicolon also separates ids in
    // moderation_blocked_list.
    for (const char *p = id; *p; p++)
        if (blank(*p) || control((unsigned char)*p) || strchr("=[]#;", *p)) return false;
    return true;
}

// A label that stays on its own line: no control characters (a line break
// would start a section of the peer's choosing), cut to 63 bytes at a
// character boundary.
void set_label(char (&out)[MODERATION_LABEL_CHARS], const char *label) {
    std::string kept;
    for (const char *p = label; *p; p++)
        if (!control((unsigned char)*p)) kept += *p;
    size_t n = utf8_cut(kept.data(), kept.size(), MODERATION_LABEL_CHARS - 1);
    memcpy(out, kept.data(), n);
    out[n] = 0;
}

int find(const char *id) {
    for (int i = 0; i < table.count; i++)
        if (strcmp(table.entries[i].id, id) == 0) return i;
    return -1;
}

// Works inside the caller's buffer: it cuts the end with a terminator and returns a pointer past
// the leading blanks.
char *trim(char *text) {
    while (blank(*text)) text++;
    size_t n = strlen(text);
    while (n && (blank(text[n - 1]) || text[n - 1] == '\r' || text[n - 1] == '\n')) text[--n] = 0;
    return text;
}

// The folder the file lives in: the given one where this process may write
// there, else the user's state folder.
void choose_path(const char *folder) {
    const char *dir = folder && *folder ? folder : ".";
    char state[PATH_CHARS];
    // When the state folder cannot be found either, the given folder is kept.
    if (!path_folder_writable(dir) && user_state_folder(state, sizeof state)) dir = state;
    int n = snprintf(table.path, sizeof table.path, "%s/moderation.ini", dir);
    // A path cut short could name another file, so it is emptied, which turns loading and saving
    // off.
    if (n < 0 || (size_t)n >= sizeof table.path) table.path[0] = 0;
}

// One line of the file; false when reading must stop (a new key met with the
// table full).
bool read_line(char *line, int *section) {
    char *text = trim(line);
    if (!*text || *text == '#' || *text == ';') return true;
    // Lines under an unknown section are skipped until a known header appears.
    if (*text == '[') {
        *section = strcmp(text, "[ignored]") == 0   ? MODERATION_IGNORED
                   : strcmp(text, "[blocked]") == 0 ? MODERATION_BLOCKED
                                                    : MODERATION_NONE;
        return true;
    }
    if (*section == MODERATION_NONE) return true;
    char *equals = strchr(text, '=');
    const char *label = "";
    if (equals) {
        *equals = 0;
        // Only the first = splits the line. "abc = A=B" gives the id "abc" and the label "A=B"; a
        // line without = is an id with an empty label.
        label = trim(equals + 1);
    }
    char *id = trim(text);
    if (!id_valid(id)) return true;
    int at = find(id);
    if (at < 0) {
        if (table.count >= MODERATION_MAX_ENTRIES) return false;
        at = table.count++;
        memset(&table.entries[at], 0, sizeof table.entries[at]);
        zel_copy(table.entries[at].id, id);
    }
    // A key listed twice keeps its later line, label included.
    set_label(table.entries[at].label, label);
    table.entries[at].kind = *section;
    return true;
}

} // namespace

void moderation_load(const char *folder) {
    // Set even when no file exists yet, so that the first change can create it.
    table.loaded = true;
    table.count = 0;
    choose_path(folder);
    FILE *file = table.path[0] ? fopen(table.path, "r") : nullptr;
    if (!file) return;
    int section = MODERATION_NONE;
    char line[LINE_BYTES];
    bool rest_of_long_line = false;
    while (fgets(line, sizeof line, file)) {
        size_t n = strlen(line);
        bool complete = n && line[n - 1] == '\n';
        // A last line without a line break is still read, because feof is then true. A line of
        // 1200 bytes arrives as 511, 511 and 178: the first two are incomplete, and the third is
        // skipped because rest_of_long_line is still set.
        bool skip = rest_of_long_line || (!complete && !feof(file));
        // A line longer than the buffer is dropped whole, not read in pieces.
        rest_of_long_line = !complete && !feof(file);
        if (skip) continue;
        if (!read_line(line, &section)) break;
    }
    fclose(file);
}

int moderation_save() {
    if (!table.loaded || !table.path[0]) return -1;
    std::string text = kHeader;
    for (int kind : {MODERATION_IGNORED, MODERATION_BLOCKED}) {
        bool any = false;
        for (int i = 0; i < table.count; i++) any |= table.entries[i].kind == kind;
        // A kind without entries gets no section header.
        if (!any) continue;
        text += "\n[";
        text += kind == MODERATION_IGNORED ? "ignored" : "blocked";
        text += "]\n";
        for (int i = 0; i < table.count; i++) {
            if (table.entries[i].kind != kind) continue;
            text += table.entries[i].id;
            text += " = ";
            text += table.entries[i].label;
            text += "\n";
        }
    }
    return atomic_replace_file(table.path, text.data(), text.size()) ? 0 : -1;
}

void moderation_set(const char *account_id, const char *label, int kind) {
    if (!id_valid(account_id)) return;
    int at = find(account_id);
    if (kind == MODERATION_NONE) {
        if (at < 0) return;
        // The last entry fills the gap, so indexes held by a caller are stale after a removal.
        // Removing the last one copies it onto itself and only lowers the count.
        table.entries[at] = table.entries[--table.count];
    } else if (kind == MODERATION_IGNORED || kind == MODERATION_BLOCKED) {
        if (at < 0) {
            if (table.count >= MODERATION_MAX_ENTRIES) return;
            at = table.count++;
            // The slot may hold leftovers of a removed entry. Without clearing it, a new entry
            // given no label would show the old player's name.
            memset(&table.entries[at], 0, sizeof table.entries[at]);
            zel_copy(table.entries[at].id, account_id);
        }
        // An empty or null label keeps the stored one, so changing the kind does not lose the
        // name.
        if (label && *label) set_label(table.entries[at].label, label);
        table.entries[at].kind = kind;
    } else {
        return;
    }
    moderation_save();
}

int moderation_kind(const char *account_id) {
    if (!account_id || !*account_id) return MODERATION_NONE;
    int at = find(account_id);
    return at < 0 ? MODERATION_NONE : table.entries[at].kind;
}

// True for ignored and blocked alike, since both hide the player's chat.
bool moderation_is_hidden(const char *account_id) {
    return moderation_kind(account_id) != MODERATION_NONE;
}

bool moderation_is_blocked(const char *account_id) {
    return moderation_kind(account_id) == MODERATION_BLOCKED;
}

int moderation_count() {
    return table.count;
}

bool moderation_entry(int index, char *id, size_t id_capacity, char *label, size_t label_capacity,
                      int *kind) {
    if (index < 0 || index >= table.count) return false;
    zel_copy_text(id, id_capacity, table.entries[index].id);
    zel_copy_text(label, label_capacity, table.entries[index].label);
    if (kind) *kind = table.entries[index].kind;
    return true;
}

// Joins the blocked ids with semicolons and returns the full length without the terminator, even
// when the buffer is null or too small. For "ab" and "cde" that is 2 + 4 = 6, so 7 bytes are
// needed; with 5 the buffer holds "ab" and the result is still 6.
size_t moderation_blocked_list(char *buffer, size_t capacity) {
    if (buffer && capacity) buffer[0] = 0;
    size_t total = 0, written = 0;
    bool writing = buffer && capacity;
    for (int i = 0; i < table.count; i++) {
        if (table.entries[i].kind != MODERATION_BLOCKED) continue;
        const char *id = table.entries[i].id;
        size_t n = strlen(id) + (total ? 1 : 0);
        if (writing && written + n + 1 <= capacity) {
            if (total) buffer[written++] = ';';
            memcpy(buffer + written, id, strlen(id) + 1);
            written += strlen(id);
        } else {
            // Once an id does not fit, no later one is written, even a shorter one, so the buffer
            // holds whole ids from the start of the list.
            writing = false;
        }
        total += n;
    }
    return total;
}

// Points into the table, so the text changes with the next load; it is empty before the first one.
const char *moderation_file_path() {
    return table.path;
}
