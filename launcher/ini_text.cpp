// Text helpers of the launcher's binding files.
#include "launcher/ini_text.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/atomic_file.h"

namespace {

// Binding files are small; anything beyond this is not one: it reads as
// empty and is never rewritten.
const long kMaxFileBytes = 1L << 20; // as the host reads config.ini

// A missing file may be created by a writer, while an unreadable one must be left alone, so the
// two are kept apart.
enum ReadResult { FILE_MISSING, FILE_READ, FILE_UNREADABLE };

ReadResult read_whole(const char *path, std::string &bytes) {
    bytes.clear();
    if (!path || !*path) return FILE_MISSING;
    FILE *f = fopen(path, "rb");
    // ENOTDIR means that a part of the path is not a folder, so the file cannot exist there
    // either.
    if (!f) return errno == ENOENT || errno == ENOTDIR ? FILE_MISSING : FILE_UNREADABLE;
    char buffer[8192];
    size_t n;
    bool too_large = false;
    // fread gives 0 both at the end and on an error; ferror below tells them apart. The loop stops
    // with the block that passes the limit, so at most 8192 bytes beyond it are held. A file of
    // exactly the limit is still read.
    while (!too_large && (n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
        too_large = (long)bytes.size() > kMaxFileBytes;
    }
    bool failed = ferror(f) || too_large;
    fclose(f);
    // A partly read file must not pass for a whole one.
    if (failed) bytes.clear();
    return failed ? FILE_UNREADABLE : FILE_READ;
}

// "a\r\n\r\nb\n" gives "a", an empty line and "b": blank lines are kept, but the final line end
// adds none. A "\r" is dropped just where "\n" follows it. A line beyond limit is cut there and
// its rest discarded.
void split(const std::string &bytes, size_t limit, std::vector<std::string> &lines) {
    lines.clear();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        bool last = end == std::string::npos;
        size_t stop = last ? bytes.size() : end;
        size_t length = stop - start;
        if (!last && length && bytes[stop - 1] == '\r') length--;
        if (!last || length) lines.emplace_back(bytes, start, length < limit ? length : limit);
        if (last) break;
        start = end + 1;
    }
}

// Covers A to Z alone, whatever the locale, so the bytes of UTF-8 letters stay as they are and
// compare exactly.
char lower_char(char c) {
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

} // namespace

bool ini_read_lines(const char *path, std::vector<std::string> &lines) {
    return ini_read_bounded_lines(path, std::string::npos, lines);
}

// On any failure lines comes back empty, never with old or partial content.
bool ini_read_bounded_lines(const char *path, size_t limit, std::vector<std::string> &lines) {
    std::string bytes;
    ReadResult result = read_whole(path, bytes);
    split(bytes, limit, lines);
    return result == FILE_READ;
}

// Unlike ini_read_lines, a missing file is a success with no lines, so the caller can go on to
// create it. On false the caller must not write.
bool ini_read_lines_to_edit(const char *path, std::vector<std::string> &lines) {
    std::string bytes;
    ReadResult result = read_whole(path, bytes);
    split(bytes, std::string::npos, lines);
    return result != FILE_UNREADABLE;
}

// Other failures, such as a folder that may not be searched, give false: the file may still be
// there.
bool ini_file_missing(const char *path) {
    struct stat info;
    if (!path || !*path) return false;
    return stat(path, &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Every line ends in "\n", so a file with "\r\n" ends changes to "\n" throughout and a last line
// without an end gains one.
bool ini_write_lines(const char *path, const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        text += '\n';
    }
    return ini_write_text(path, text);
}

bool ini_write_text(const char *path, const std::string &text) {
    if (!path || !*path) return false;
    return atomic_replace_file(path, text.data(), text.size());
}

const char *ini_path_or(const char *path, const char *fallback) {
    return path && *path ? path : fallback;
}

bool ini_is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The trimmed views point into the caller's text and are valid as long as it is.
std::string_view ini_trim_left(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && ini_is_blank(text[i])) i++;
    return text.substr(i);
}

std::string_view ini_trim_right(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && ini_is_blank(text[n - 1])) n--;
    return text.substr(0, n);
}

std::string_view ini_trim(std::string_view text) {
    return ini_trim_right(ini_trim_left(text));
}

std::string ini_lower(std::string_view text) {
    std::string out(text);
    for (char &c : out) c = lower_char(c);
    return out;
}

bool ini_equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (lower_char(a[i]) != lower_char(b[i])) return false;
    return true;
}

bool ini_starts_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ini_equal_nocase(text.substr(0, prefix.size()), prefix);
}

std::string ini_clean(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if ((unsigned char)c < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// Cuts by bytes: a size of 8 keeps 7 and the terminator. An empty view may have a null data
// pointer, so memcpy is skipped for it.
void ini_copy(char *out, size_t size, std::string_view text) {
    if (!out || !size) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n) memcpy(out, text.data(), n);
    out[n] = 0;
}

// A line without "]" still counts as a header, its name running to the end of the line. The name
// keeps its inner blanks and is a view into line.
bool ini_header_name(std::string_view line, std::string_view *name) {
    std::string_view rest = ini_trim_left(line);
    if (rest.empty() || rest[0] != '[') return false;
    rest.remove_prefix(1);
    size_t close = rest.find(']');
    if (name) *name = close == std::string_view::npos ? rest : rest.substr(0, close);
    return true;
}

// Reads the leading digits and ignores what follows, so "12abc" gives 12. The fallback is for text
// without digits; a number too large or too small is clamped to the int range.
int ini_number(std::string_view text, int fallback) {
    text = ini_trim_left(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return fallback;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
        value = value * 10 + (text[i] - '0');
        // Held one above INT_MAX so that INT_MIN can still be reached after the sign, while
        // further digits cannot overflow value.
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return (int)value;
}
