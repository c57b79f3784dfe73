// Build step: turns the readable cartridge database (console/rom_db.txt) into
// the C++ table the loader searches. Usage: rom_db_gen INPUT OUTPUT.
// A malformed row stops the build with "FILE:LINE: what is wrong".
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Reads a text table line by line and writes a C++ source file that holds one array element for
// each data row. The main loop strips the line ending, lets parse_row split and range-check the
// columns, and prints the resulting Row straight away, so output keeps the input's row order.
// Errors inside a row leave through fail, which relies on the input path, line number and
// temporary path kept here as globals. The output reaches its real name only through the final
// rename.
const char *input_path;
int line_number;
// Empty until the input has opened; fail takes a non-empty path to mean that a partial output may
// exist and removes it.
char temp_path[4096];

[[noreturn]] void fail(const char *what, const char *token) {
    fprintf(stderr, "%s:%d: %s '%s'\n", input_path, line_number, what, token);
    if (temp_path[0]) remove(temp_path);
    exit(1);
}

// Unsigned number with an optional K (x1024) suffix, at most `limit`.
uint32_t read_size(const char *token, uint32_t limit, const char *what) {
    // Whatever stops the number must be the end of the token or one K. "256K" gives 262144, while
    // "256KB" fails on the B left over.
    char *end = nullptr;
    errno = 0;
    unsigned long long value = strtoull(token, &end, 10);
    if (end == token || errno) fail(what, token);
    if (*end == 'K' || *end == 'k') {
        value *= 1024;
        end++;
    }
    // The limit applies after scaling: with a limit of 0xFFFF, "32K" passes as 32768 and "64K"
    // fails as 65536.
    if (*end != '\0' || value > limit) fail(what, token);
    return (uint32_t)value;
}

struct Row {
    uint32_t crc;
    uint32_t mapper, alt, sub, mirroring, has_ram, prg_ram, prg_nvram, four, prg, chr;
    char title[128];
};

// Returns false for blank and comment lines, which produce no element. It cuts the line up in
// place, so the tokens point into the caller's buffer.
bool parse_row(char *line, Row *row) {
    char *cursor = line;
    while (*cursor == ' ' || *cursor == '\t') cursor++;
    if (*cursor == '\0' || *cursor == '#') return false;
    char *tokens[10];
    for (int i = 0; i < 10; i++) {
        while (*cursor == ' ' || *cursor == '\t') cursor++;
        if (*cursor == '\0') fail("the row ends before its ten columns:", line);
        tokens[i] = cursor;
        while (*cursor && *cursor != ' ' && *cursor != '\t') cursor++;
        if (*cursor) *cursor++ = '\0';
    }
    while (*cursor == ' ' || *cursor == '\t') cursor++;
    // The title is the rest of the line, spaces included; it may be empty and is cut to 127
    // characters.
    snprintf(row->title, sizeof row->title, "%s", cursor);
    for (char *c = row->title; *c; c++)
        if (*c == '*' || *c == '\\') *c = '_'; // it goes into a comment

    char *end = nullptr;
    // Exactly eight characters are required, which keeps the value within 32 bits and catches a
    // dropped leading zero.
    if (strlen(tokens[0]) != 8) fail("cannot read the CRC-32", tokens[0]);
    row->crc = (uint32_t)strtoul(tokens[0], &end, 16);
    if (*end != '\0') fail("cannot read the CRC-32", tokens[0]);
    row->mapper = read_size(tokens[1], 4095, "cannot read the mapper");
    // 0xFFFF marks "no alternative"; it can't collide with a real number because those stop at
    // 4095.
    row->alt =
        strcmp(tokens[2], "-") == 0 ? 0xFFFF : read_size(tokens[2], 4095, "cannot read the mapper");
    row->sub = read_size(tokens[3], 15, "cannot read the submapper");
    if (strcmp(tokens[4], "-") == 0)
        row->mirroring = 0;
    else if (strcmp(tokens[4], "v") == 0)
        row->mirroring = 2;
    else if (strcmp(tokens[4], "h") == 0)
        row->mirroring = 1;
    else
        fail("mirroring is -, v or h, not", tokens[4]);
    const bool ram_absent = strcmp(tokens[5], "-") == 0;
    if (ram_absent != (strcmp(tokens[6], "-") == 0))
        fail("give both RAM sizes or neither, not", ram_absent ? tokens[6] : tokens[5]);
    // Keeps "0 0" (sizes given, both zero) distinct from "- -" (sizes unknown), since both store
    // zeros below.
    row->has_ram = !ram_absent;
    row->prg_ram = ram_absent ? 0 : read_size(tokens[5], 0xFFFF, "cannot read the PRG-RAM size");
    row->prg_nvram =
        ram_absent ? 0 : read_size(tokens[6], 0xFFFF, "cannot read the PRG-NVRAM size");
    row->four = read_size(tokens[7], 1, "four-screen is 0 or 1, not");
    row->prg = read_size(tokens[8], 64u << 20, "cannot read the PRG ROM size");
    row->chr = read_size(tokens[9], 64u << 20, "cannot read the CHR ROM size");
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: rom_db_gen INPUT OUTPUT\n");
        return 2;
    }
    input_path = argv[1];
    FILE *in = fopen(input_path, "r");
    if (!in) {
        fprintf(stderr, "%s: cannot open the database\n", input_path);
        return 1;
    }
    // Written beside the target and renamed, so a failed run leaves no table.
    snprintf(temp_path, sizeof temp_path, "%s.tmp", argv[2]);
    FILE *out = fopen(temp_path, "w");
    if (!out) {
        fprintf(stderr, "%s: cannot write the table\n", temp_path);
        return 1;
    }
    const char *name = strrchr(input_path, '/');
    fprintf(out, "// Generated from %s by rom_db_gen; edit that file instead.\n",
            name ? name + 1 : input_path);
    // A const array at namespace scope has internal linkage in C++, so the extern is what lets
    // other translation units see it.
    fprintf(out, "#include \"console/cart.h\"\n\nextern const RomDbEntry rom_db_rows[] = {\n");
    char line[1024];
    uint32_t count = 0;
    while (fgets(line, sizeof line, in)) {
        line_number++;
        const size_t length = strlen(line);
        // A full buffer without a newline means fgets split the line; its tail would otherwise be
        // parsed as a row of its own.
        if (length == sizeof line - 1 && line[length - 1] != '\n')
            fail("the line is longer than 1022 characters:", "...");
        line[strcspn(line, "\r\n")] = '\0';
        Row row;
        if (!parse_row(line, &row)) continue;
        fprintf(
            out,
            "    {0x%08Xu, %u, 0x%X, %u, %u, %u, 0, %u, %u, %u, {0, 0, 0}, %uu, %uu}, /* %s */\n",
            row.crc, row.mapper, row.alt, row.sub, row.mirroring, row.has_ram, row.prg_ram,
            row.prg_nvram, row.four, row.prg, row.chr, row.title);
        count++;
    }
    fclose(in);
    // An empty database still needs one element; the count keeps it unused.
    if (count == 0) fprintf(out, "    {},\n");
    fprintf(out, "};\nextern const uint32_t rom_db_row_count = %u;\n", count);
    // Buffered write errors may surface only at fclose, so its result is checked before the rename
    // replaces the target.
    if (fclose(out) != 0 || rename(temp_path, argv[2]) != 0) {
        fprintf(stderr, "%s: cannot write the table\n", argv[2]);
        return 1;
    }
    return 0;
}
