// The line-preserving INI key writer and config.ini's controller key reader.
#include "launcher/ini_key_writer.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/ini_text.h"

namespace {

// Longest line the writer produces.
const size_t kMaxLineChars = 767;

bool is_space_or_tab(char c) {
    return c == ' ' || c == '\t';
}

std::string_view skip_blanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && is_space_or_tab(text[i])) i++;
    return text.substr(i);
}

// "key", optional blanks, "=" at the start of `text`, the key ignoring case.
bool is_assignment_of(std::string_view text, std::string_view key) {
    // The prefix alone is not enough: "Volume2 = 5" starts with "Volume", but "2" follows instead
    // of "=".
    if (!ini_starts_nocase(text, key)) return false;
    std::string_view rest = skip_blanks(text.substr(key.size()));
    return !rest.empty() && rest[0] == '=';
}

bool is_header(std::string_view line) {
    std::string_view rest = skip_blanks(line);
    return !rest.empty() && rest[0] == '[';
}

bool header_matches(std::string_view line, std::string_view section) {
    std::string_view name;
    return is_header(line) && ini_header_name(line, &name) && ini_equal_nocase(name, section);
}

bool holds_text(std::string_view line) {
    return !skip_blanks(line).empty();
}

} // namespace

void ini_set_key(const char *path, const char *section_text, const char *key_text,
                 const char *value_text) {
    if (!path || !*path || !section_text || !key_text) return;
    // Cleaned before the search, so names are looked up in the form they would be written in, and
    // no text can break out of its line.
    std::string section = ini_clean(section_text);
    std::string key = ini_clean(key_text);
    std::string line = key + " = " + ini_clean(value_text ? value_text : "");
    if (line.size() > kMaxLineChars) line.resize(kMaxLineChars);

    std::vector<std::string> lines;
    // A missing file counts as empty and is created below. One that cannot be read, or is too
    // large, stops here, because writing would replace its contents with this one key.
    if (!ini_read_lines_to_edit(path, lines)) return;

    // lines.size() stands for "not found", here and for target below.
    size_t begin = lines.size();
    for (size_t i = 0; i < lines.size(); i++) {
        if (header_matches(lines[i], section)) {
            begin = i;
            break;
        }
    }
    if (begin == lines.size()) {
        // A blank line sets the new section off, unless the file is empty or already ends in one.
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        lines.push_back("[" + section + "]");
        lines.push_back(line);
        ini_write_lines(path, lines);
        return;
    }
    // The section runs to the next header of any name. If the same section appears again further
    // down, that part is not searched.
    size_t end = begin + 1;
    while (end < lines.size() && !is_header(lines[end])) end++;

    size_t target = lines.size();
    // Active lines go first over the whole section, so "# Volume = 50" above "Volume = 80" stays a
    // comment and the second line is replaced.
    for (size_t i = begin + 1; i < end && target == lines.size(); i++) {
        std::string_view text = skip_blanks(lines[i]);
        if (!text.empty() && text[0] != '#' && is_assignment_of(text, key)) target = i;
    }
    for (size_t i = begin + 1; i < end && target == lines.size(); i++) {
        std::string_view text = skip_blanks(lines[i]);
        if (!text.empty() && text[0] == '#' && is_assignment_of(skip_blanks(text.substr(1)), key))
            target = i;
    }
    if (target < lines.size()) {
        // The whole line is replaced, its indentation and any trailing comment included.
        lines[target] = line;
    } else {
        // Starting at the header puts the key right below it in an empty section. With the header
        // at index 4, a key at 5 and a blank at 6, the new line becomes index 6 and the blank
        // moves to 7.
        size_t last = begin;
        for (size_t i = begin + 1; i < end; i++)
            if (holds_text(lines[i])) last = i;
        lines.insert(lines.begin() + (long)last + 1, line);
    }
    ini_write_lines(path, lines);
}

void ini_path_beside(const char *path, const char *name, char *out, size_t size) {
    if (!out || !size) return;
    if (!name) name = "";
    const char *slash = path ? strrchr(path, '/') : nullptr;
    const char *backslash = path ? strrchr(path, '\\') : nullptr;
    // The later of the two separators wins, so "a/b\c.ini" with the name "x.ini" gives
    // "a/b\x.ini".
    const char *separator = slash && (!backslash || slash > backslash) ? slash : backslash;
    if (!separator) {
        ini_copy(out, size, name);
        return;
    }
    std::string joined(path, (size_t)(separator - path) + 1);
    joined += name;
    ini_copy(out, size, joined);
}

bool ini_controller_key(const char *path, const char *pad_id, const char *key, char *out,
                        size_t size) {
    // Cleared first, so a false return leaves an empty string. The buffer may be null; the result
    // then just tells whether the key has a value.
    if (out && size) out[0] = 0;
    if (!pad_id || !key) return false;
    std::vector<std::string> lines;
    if (!ini_read_lines(path, lines)) return false;
    std::string section = std::string("Controller.") + pad_id;
    bool inside = false;
    for (const std::string &raw : lines) {
        std::string_view line = ini_trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        std::string_view name;
        if (line[0] == '[' && ini_header_name(line, &name)) {
            // Set anew at each header, so a section that appears twice is searched in both places.
            inside = ini_equal_nocase(name, section);
            continue;
        }
        if (!inside) continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (!ini_equal_nocase(ini_trim(line.substr(0, equals)), key)) continue;
        std::string_view value = ini_trim(line.substr(equals + 1));
        // An empty first match ends the search; a later line with the same key is not tried.
        if (value.empty()) return false;
        ini_copy(out, size, value);
        return true;
    }
    return false;
}
