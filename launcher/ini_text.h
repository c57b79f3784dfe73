// Text helpers of the launcher's binding files: whole-file line splitting,
// bounded line reading, the atomic rewrite, trims, case-insensitive compares
// and the cleaning of values that devices and players supply.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

// The file split at LF, a CR before each LF dropped; a last piece without LF
// is a line only when it is not empty. False (no lines) when the file does
// not open.
bool ini_read_lines(const char *path, std::vector<std::string> &lines);
// The same with every line cut to `limit` characters: the rest of a longer
// line is dropped, never read as a line of its own.
bool ini_read_bounded_lines(const char *path, size_t limit, std::vector<std::string> &lines);
// The lines of a file about to be rewritten: true with the lines, or with
// none when the file is missing; false when it exists but cannot be read
// (an error, or larger than any binding file), so that it is left alone.
bool ini_read_lines_to_edit(const char *path, std::vector<std::string> &lines);
// Whether there is no file at `path` (a file that exists but cannot be read
// is never replaced by defaults).
bool ini_file_missing(const char *path);
// Replaces the file with the lines, each followed by LF, or with the text,
// through the atomic replace: a failed write leaves the old file whole.
bool ini_write_lines(const char *path, const std::vector<std::string> &lines);
bool ini_write_text(const char *path, const std::string &text);

// The path, or `fallback` when it is null or empty.
const char *ini_path_or(const char *path, const char *fallback);

// Blanks are spaces, tabs, CR and LF.
bool ini_is_blank(char c);
std::string_view ini_trim(std::string_view text);
std::string_view ini_trim_left(std::string_view text);
std::string_view ini_trim_right(std::string_view text);
std::string ini_lower(std::string_view text);
bool ini_equal_nocase(std::string_view a, std::string_view b);
bool ini_starts_nocase(std::string_view text, std::string_view prefix);
// The text with CR, LF and every other control character replaced by a blank,
// so that a value can never add lines or sections to a file.
std::string ini_clean(std::string_view text);
// The text cut to at most `size` - 1 bytes, copied into the buffer.
void ini_copy(char *out, size_t size, std::string_view text);
// The header name of a line ("[name]": the text after the first non-blank
// "[" up to "]" or the end); false when the line is not a header.
bool ini_header_name(std::string_view line, std::string_view *name);
// A decimal number at the start of the text (after blanks), clamped to the
// int range; `fallback` when there is none.
int ini_number(std::string_view text, int fallback);
