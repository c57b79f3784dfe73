/*
 * Turns the text of the build description and its seed file into a GameDescription.
 * game_description_load drives the rest: it reads the description, hands it to
 * game_description_parse, resolves the seed path against the description's folder, then reads that
 * file and hands it to code_seeds_parse. Both parsers work line by line, stop at the first line
 * they reject and report it as name:line: message. On failure the output may already hold what
 * earlier lines set, so use it only when the result is true.
 */
#include "recompiler/game_description.h"

#include <filesystem>
#include <sstream>

#include "recompiler/input_file.h"

namespace {

// A build description is a few lines, a seed file a line for each entry
// point the search misses: neither comes near these sizes.
const uint64_t GAME_DESCRIPTION_LIMIT = 1u << 20;
const uint64_t SEED_FILE_LIMIT = 16u << 20;

// The carriage return is in the set because std::getline removes only the newline, so a file with
// CRLF line ends would otherwise keep one at the end of each line.
std::string trim(const std::string &s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

std::string line_error(const std::string &name, int line, const char *what) {
    return name + ":" + std::to_string(line) + ": " + what;
}

// A TOML basic string with its escapes; `rest` is what follows the closing
// quote. False when the text is not one.
bool parse_basic_string(const std::string &text, std::string *value, std::string *rest) {
    if (text.empty() || text[0] != '"') return false;
    value->clear();
    for (size_t i = 1; i < text.size(); i++) {
        const char c = text[i];
        if (c == '"') {
            *rest = text.substr(i + 1);
            return true;
        }
        if (c != '\\') {
            *value += c;
            continue;
        }
        // Steps onto the escaped character, so an escaped quote does not end the string; a
        // backslash as the last character fails here.
        if (++i >= text.size()) return false;
        switch (text[i]) {
        case '"': *value += '"'; break;
        case '\\': *value += '\\'; break;
        case 'n': *value += '\n'; break;
        case 't': *value += '\t'; break;
        default: return false;
        }
    }
    return false;
}

// A comment after a value, or nothing.
bool only_comment(const std::string &rest) {
    const std::string t = trim(rest);
    return t.empty() || t[0] == '#';
}

// hex_default picks the base of a number without a prefix: "10" is 16 as an address but 10 as a
// bank. out is written only on success.
bool parse_number(const std::string &text, bool hex_default, uint32_t *out) {
    std::string digits = text;
    int base = hex_default ? 16 : 10;
    if (digits.size() > 1 && digits[0] == '$') {
        digits = digits.substr(1);
        base = 16;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    }
    // Eight digits at most keep value within 32 bits: FFFFFFFF just fits in hexadecimal, and
    // 99999999 is far below the limit in decimal. Leading zeros count as digits. A lone "$" was
    // not stripped above and fails in the loop.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        value = value * (uint32_t)base + (uint32_t)digit;
    }
    *out = value;
    return true;
}

} // namespace

bool game_description_parse(const std::string &text, const std::string &name,
                            GameDescription *out, std::string *error) {
    *out = GameDescription{};
    std::istringstream lines(text);
    std::string raw;
    std::string table;
    int number = 0;
    while (std::getline(lines, raw)) {
        number++;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string::npos || !only_comment(line.substr(close + 1))) {
                *error = line_error(name, number, "cannot read this table header");
                return false;
            }
            table = trim(line.substr(1, close - 1));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos || trim(line.substr(0, equals)).empty()) {
            *error = line_error(name, number, "expected key = value");
            return false;
        }
        const std::string key = trim(line.substr(0, equals));
        const std::string value_text = trim(line.substr(equals + 1));
        // Lines in other tables, or ahead of the first header, must still have the key = value
        // shape to get here, but their values are never examined, so numbers and one-line arrays
        // pass.
        if (table != "game" || (key != "name" && key != "cycle_seed_file")) continue;
        std::string value, rest;
        if (!parse_basic_string(value_text, &value, &rest) || !only_comment(rest)) {
            *error = line_error(name, number, "expected a quoted string");
            return false;
        }
        if (key == "name") out->name = value;
        else out->seed_file = value;
    }
    return true;
}

bool code_seeds_parse(const std::string &text, const std::string &name,
                      std::vector<CodeSeed> *out, std::string *error) {
    out->clear();
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        number++;
        const size_t hash = raw.find('#');
        std::istringstream words(hash == std::string::npos ? raw : raw.substr(0, hash));
        std::string address_text, bank_text, extra;
        if (!(words >> address_text)) continue;
        // Both stay empty when the words run out; a third word lands in extra and gets the line
        // rejected.
        words >> bank_text >> extra;
        uint32_t address = 0, bank = 0;
        if (!extra.empty() || !parse_number(address_text, true, &address) || address < 0x8000 ||
            address > 0xFFFF) {
            *error = line_error(name, number, "expected an address $8000-$FFFF and an optional bank");
            return false;
        }
        // The upper limit keeps the bank non-negative as an int32_t, so a written bank cannot be
        // mistaken for -1, which stands for any bank.
        if (!bank_text.empty() && (!parse_number(bank_text, false, &bank) || bank > 0xFFFF)) {
            *error = line_error(name, number, "cannot read the bank number");
            return false;
        }
        out->push_back({(uint16_t)address, bank_text.empty() ? -1 : (int32_t)bank});
    }
    return true;
}

bool game_description_load(const std::string &path, GameDescription *out, std::string *error) {
    std::string text, reason;
    if (!input_file_read(path, GAME_DESCRIPTION_LIMIT, &text, &reason)) {
        *error = "cannot read the game description " + path + ": " + reason;
        return false;
    }
    if (!game_description_parse(text, path, out, error)) return false;
    if (out->seed_file.empty()) return true;
    // The seed name is joined to the folder of path, so game/game.toml naming seeds.txt gives
    // game/seeds.txt; an absolute seed path replaces the folder.
    const std::filesystem::path seeds =
        std::filesystem::path(path).parent_path() / std::filesystem::path(out->seed_file);
    out->seed_file = seeds.string();
    std::string seed_text;
    if (!input_file_read(out->seed_file, SEED_FILE_LIMIT, &seed_text, &reason)) {
        *error = "cannot read the seed file " + out->seed_file + " named by " + path + ": " + reason;
        return false;
    }
    return code_seeds_parse(seed_text, out->seed_file, &out->seeds, error);
}
