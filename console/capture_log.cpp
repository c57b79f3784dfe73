// The capture log's tables, the capture of interpreted RAM instructions, the
// merge reader and the writer.
#include "console/capture_log.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "console/event_ring.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/ram_views.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"

namespace {

enum : uint32_t {
    CHUNKS = (uint32_t)RAM_VIEW_INDEX_ROWS / (uint32_t)CAPTURE_CHUNK_ROWS,
    PC_MAP_BYTES = (uint32_t)CAPTURE_CHUNK_ROWS / 8,
    VOLATILE_FIRST_CAPACITY = 1024,
    VOLATILE_MAX_CAPACITY = 1u << 22,
    SNAPSHOT_FIRST_CAPACITY = 2,
    VARIANT_FIRST_CAPACITY = 4,
};

// The writer assembles the whole file in memory; a file larger than this is
// no log it wrote.
const uint64_t CAPTURE_LOG_FILE_LIMIT = 1ull << 30;

// One instruction byte string seen at a row: the bytes in bits 31-8 (first
// byte highest), the length in bits 7-0, so that rows sort by their bytes.
struct Variant {
    uint32_t key;
    uint32_t count;
};

struct VariantRow {
    Variant *items; // sorted by key
    uint16_t count, capacity;
};

struct Snapshot {
    uint8_t data[CAPTURE_SNAPSHOT_BYTES];
    uint8_t pcs[PC_MAP_BYTES];
    uint32_t count;
};

struct Chunk {
    Snapshot *items;
    uint16_t count, capacity;
    uint16_t last; // the snapshot matched last: code mostly runs on unchanged
};

struct VolatileStore {
    uint32_t key; // address << 8 | value
    uint32_t image;
    uint32_t count;
    uint8_t used;
};

struct Tables {
    VariantRow *rows; // RAM_VIEW_INDEX_ROWS
    Chunk chunks[CHUNKS];
    VolatileStore *stores;
    uint32_t store_capacity, store_count;
    uint64_t run_instructions;
    uint32_t dropped;
} t;

bool capture_on;

uint32_t add_saturating(uint32_t a, uint32_t b) {
    return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b;
}

bool tables_alloc(void) {
    if (!t.rows) t.rows = (VariantRow *)calloc(RAM_VIEW_INDEX_ROWS, sizeof(VariantRow));
    return t.rows != nullptr;
}

void tables_clear(void) {
    for (uint32_t row = 0; row < RAM_VIEW_INDEX_ROWS; row++) {
        free(t.rows[row].items);
        t.rows[row] = VariantRow{};
    }
    for (Chunk &chunk : t.chunks) {
        free(chunk.items);
        chunk = Chunk{};
    }
    free(t.stores);
    t.stores = nullptr;
    t.store_capacity = t.store_count = 0;
    t.run_instructions = 0;
    t.dropped = 0;
}

uint32_t variant_key(const uint8_t *bytes, int length) {
    uint32_t key = (uint32_t)length;
    for (int i = 0; i < 3; i++) key |= (uint32_t)(i < length ? bytes[i] : 0) << (24 - 8 * i);
    return key;
}

int variant_length(uint32_t key) {
    return (int)(key & 0xFF);
}

// Adds `count` runs of an instruction string to a row. A row already
// holding the most strings refuses new ones.
void variant_add(uint32_t row, uint32_t key, uint32_t count) {
    VariantRow &r = t.rows[row];
    uint32_t low = 0, high = r.count;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (r.items[mid].key < key)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < r.count && r.items[low].key == key) {
        r.items[low].count = add_saturating(r.items[low].count, count);
        return;
    }
    if (r.count >= CAPTURE_VARIANTS_PER_ROW) return;
    if (r.count == r.capacity) {
        uint32_t capacity = r.capacity ? r.capacity * 2u : VARIANT_FIRST_CAPACITY;
        if (capacity > CAPTURE_VARIANTS_PER_ROW) capacity = CAPTURE_VARIANTS_PER_ROW;
        Variant *grown = (Variant *)realloc(r.items, capacity * sizeof(Variant));
        if (!grown) {
            t.dropped++;
            return;
        }
        r.items = grown;
        r.capacity = (uint16_t)capacity;
    }
    memmove(r.items + low + 1, r.items + low, (r.count - low) * sizeof(Variant));
    r.items[low] = {key, count};
    r.count++;
}

// The memory a chunk's snapshots are taken of, as the CPU sees it: the
// chunk and the two bytes after it.
void chunk_window(uint32_t chunk, uint8_t *out) {
    const uint16_t base = ram_view_row_address(chunk * CAPTURE_CHUNK_ROWS);
    if (base < 0x800) {
        const uint8_t *ram = hw_cpu_ram();
        for (uint32_t i = 0; i < CAPTURE_SNAPSHOT_BYTES; i++) out[i] = ram[(base + i) & 0x7FF];
        return;
    }
    for (uint32_t i = 0; i < CAPTURE_SNAPSHOT_BYTES; i++)
        if (!hw_peek((uint16_t)(base + i), &out[i])) out[i] = 0;
}

// Marks a program counter (offset in the chunk) in the snapshot holding
// exactly `data`, adding `count` to it; a new snapshot when none does.
void snapshot_add(uint32_t chunk, const uint8_t *data, uint32_t offset, uint32_t count) {
    Chunk &c = t.chunks[chunk];
    int found = -1;
    if (c.last < c.count && memcmp(c.items[c.last].data, data, CAPTURE_SNAPSHOT_BYTES) == 0)
        found = c.last;
    for (int i = 0; found < 0 && i < c.count; i++)
        if (memcmp(c.items[i].data, data, CAPTURE_SNAPSHOT_BYTES) == 0) found = i;
    if (found < 0) {
        if (c.count >= CAPTURE_SNAPSHOTS_PER_CHUNK) {
            t.dropped++;
            return;
        }
        if (c.count == c.capacity) {
            const uint32_t capacity = c.capacity ? c.capacity * 2u : SNAPSHOT_FIRST_CAPACITY;
            Snapshot *grown = (Snapshot *)realloc(c.items, capacity * sizeof(Snapshot));
            if (!grown) {
                t.dropped++;
                return;
            }
            c.items = grown;
            c.capacity = (uint16_t)capacity;
        }
        found = c.count++;
        Snapshot &s = c.items[found];
        memcpy(s.data, data, CAPTURE_SNAPSHOT_BYTES);
        memset(s.pcs, 0, sizeof s.pcs);
        s.count = 0;
    }
    Snapshot &s = c.items[found];
    s.pcs[offset >> 3] |= (uint8_t)(1u << (offset & 7));
    s.count = add_saturating(s.count, count);
    c.last = (uint16_t)found;
}

uint32_t store_slot(uint32_t key, uint32_t image, uint32_t capacity) {
    uint64_t h = ((uint64_t)key << 32 | image) * 0x9E3779B97F4A7C15ull;
    return (uint32_t)(h >> 32) & (capacity - 1);
}

// False when the set cannot take one more store.
bool stores_make_room(void) {
    if ((t.store_count + 1) * 2 <= t.store_capacity) return true;
    const uint32_t capacity = t.store_capacity ? t.store_capacity * 2 : VOLATILE_FIRST_CAPACITY;
    if (capacity > VOLATILE_MAX_CAPACITY) return false;
    VolatileStore *grown = (VolatileStore *)calloc(capacity, sizeof(VolatileStore));
    if (!grown) return false;
    for (uint32_t i = 0; i < t.store_capacity; i++) {
        const VolatileStore &s = t.stores[i];
        if (!s.used) continue;
        uint32_t slot = store_slot(s.key, s.image, capacity);
        while (grown[slot].used) slot = (slot + 1) & (capacity - 1);
        grown[slot] = s;
    }
    free(t.stores);
    t.stores = grown;
    t.store_capacity = capacity;
    return true;
}

void store_add(uint16_t address, uint8_t value, uint32_t image, uint32_t count) {
    const uint32_t key = (uint32_t)address << 8 | value;
    if (t.store_capacity) {
        uint32_t slot = store_slot(key, image, t.store_capacity);
        for (; t.stores[slot].used; slot = (slot + 1) & (t.store_capacity - 1)) {
            VolatileStore &s = t.stores[slot];
            if (s.key == key && s.image == image) {
                s.count = add_saturating(s.count, count);
                return;
            }
        }
    }
    if (!stores_make_room()) {
        t.dropped++;
        return;
    }
    uint32_t slot = store_slot(key, image, t.store_capacity);
    while (t.stores[slot].used) slot = (slot + 1) & (t.store_capacity - 1);
    t.stores[slot] = {key, image, count, 1};
    t.store_count++;
}

// ---- the merge reader ---------------------------------------------------------

// Lines of the file one by one, whatever their length, ended by LF, CR LF
// or CR alone; empty lines are passed over.
struct LineReader {
    FILE *file;
    char *buffer;
    size_t capacity;
    char *rest; // what follows a CR in the buffer
    uint64_t bytes;
};

char *next_line(LineReader *r) {
    for (;;) {
        if (!r->rest) {
            const ssize_t n = getline(&r->buffer, &r->capacity, r->file);
            if (n < 0) return nullptr;
            r->bytes += (uint64_t)n;
            if (n > 0 && r->buffer[n - 1] == '\n') r->buffer[n - 1] = 0;
            r->rest = r->buffer;
        }
        char *line = r->rest;
        char *cr = strchr(line, '\r');
        if (cr) {
            *cr = 0;
            r->rest = cr + 1;
        } else {
            r->rest = nullptr;
        }
        if (*line) return line;
    }
}

void skip_blanks(const char **p) {
    while (**p == ' ' || **p == '\t') (*p)++;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A hexadecimal number of at most 8 digits, after blanks.
bool read_hex(const char **p, uint32_t *out) {
    skip_blanks(p);
    uint32_t value = 0;
    int digits = 0;
    for (; hex_value(**p) >= 0; (*p)++, digits++) {
        if (digits == 8) return false;
        value = value << 4 | (uint32_t)hex_value(**p);
    }
    *out = value;
    return digits > 0;
}

// A decimal count after blanks, saturating at 0xFFFFFFFF.
bool read_count(const char **p, uint32_t *out) {
    skip_blanks(p);
    if (**p < '0' || **p > '9') return false;
    uint64_t value = 0;
    for (; **p >= '0' && **p <= '9'; (*p)++) {
        value = value * 10 + (uint64_t)(**p - '0');
        if (value > 0xFFFFFFFFu) value = 0x100000000ull;
    }
    *out = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)value;
    return true;
}

bool at_line_end(const char *p) {
    skip_blanks(&p);
    return *p == 0;
}

// The row of an address a log line names: in the index (its disk rows too,
// whatever the cartridge), at the address itself and not in the stack page.
int log_row(uint32_t address) {
    if (address > 0xFFFF) return -1;
    const int row = ram_view_index_row((uint16_t)address, true);
    if (row < 0 || ram_view_row_address((uint32_t)row) != address ||
        ram_view_in_stack_page((uint16_t)address))
        return -1;
    return row;
}

// "insn ADDR BYTES COUNT": 1 to 3 bytes as 2 to 6 hex digits.
void merge_insn(const char *p) {
    uint32_t address, count;
    if (!read_hex(&p, &address)) return;
    skip_blanks(&p);
    uint8_t bytes[3];
    int digits = 0;
    for (; hex_value(p[digits]) >= 0; digits++) {
        if (digits == 6) return;
        if (digits & 1) bytes[digits / 2] = (uint8_t)(hex_value(p[digits - 1]) << 4 | hex_value(p[digits]));
    }
    p += digits;
    if (digits == 0 || (digits & 1) || (*p != ' ' && *p != '\t')) return;
    if (!read_count(&p, &count) || !at_line_end(p)) return;
    const int row = log_row(address);
    if (row >= 0) variant_add((uint32_t)row, variant_key(bytes, digits / 2), count);
}

// "volatile ADDR VALUE IMAGE COUNT".
void merge_volatile(const char *p) {
    uint32_t address, value, image, count;
    if (!read_hex(&p, &address) || !read_hex(&p, &value) || !read_hex(&p, &image) ||
        !read_count(&p, &count) || !at_line_end(p))
        return;
    if (value > 0xFF || log_row(address) < 0) return;
    store_add((uint16_t)address, (uint8_t)value, image, count);
}

// The 1,026 bytes of a "data " line: exactly 2,052 hex digits.
bool read_data_line(const char *line, uint8_t *out) {
    if (strncmp(line, "data ", 5) != 0) return false;
    const char *p = line + 5;
    for (uint32_t i = 0; i < CAPTURE_SNAPSHOT_BYTES; i++) {
        const int high = hex_value(p[2 * i]), low = high < 0 ? -1 : hex_value(p[2 * i + 1]);
        if (low < 0) return false;
        out[i] = (uint8_t)(high << 4 | low);
    }
    return at_line_end(p + 2 * CAPTURE_SNAPSHOT_BYTES);
}

// "code BASE HASH COUNT PC,PC,..." and the "data" line after it. The line
// after a code line that is no data line is read as a line of its own.
// Returns that line when it still has to be read.
char *merge_code(const char *p, LineReader *reader) {
    uint32_t base, count;
    bool ok = read_hex(&p, &base);
    skip_blanks(&p);
    int hash_chars = 0;
    while (p[hash_chars] && p[hash_chars] != ' ' && p[hash_chars] != '\t') hash_chars++;
    p += hash_chars;
    ok = ok && hash_chars > 0 && hash_chars <= 15 && read_count(&p, &count);
    const int row = ok ? log_row(base) : -1;
    ok = row >= 0 && row % CAPTURE_CHUNK_ROWS == 0;

    // The program counters: kept until the data line shows the snapshot.
    uint8_t pcs[PC_MAP_BYTES] = {};
    bool any = false;
    skip_blanks(&p);
    while (ok) {
        uint32_t pc;
        if (!read_hex(&p, &pc)) {
            ok = false;
            break;
        }
        const int pc_row = log_row(pc);
        if (pc_row >= row && pc_row < row + (int)CAPTURE_CHUNK_ROWS) {
            const uint32_t offset = (uint32_t)(pc_row - row);
            pcs[offset >> 3] |= (uint8_t)(1u << (offset & 7));
            any = true;
        }
        if (*p != ',') break;
        p++;
    }
    ok = ok && at_line_end(p);

    char *next = next_line(reader);
    uint8_t data[CAPTURE_SNAPSHOT_BYTES];
    if (!next || !read_data_line(next, data)) return next;
    if (!ok || !any) return nullptr;
    // The first program counter carries the line's count, the others none.
    uint32_t give = count;
    for (uint32_t offset = 0; offset < CAPTURE_CHUNK_ROWS; offset++) {
        if (!(pcs[offset >> 3] & (1u << (offset & 7)))) continue;
        snapshot_add((uint32_t)row / CAPTURE_CHUNK_ROWS, data, offset, give);
        give = 0;
    }
    return nullptr;
}

void merge_line(char *line, LineReader *reader) {
    while (line) {
        char *again = nullptr;
        if (strncmp(line, "insn ", 5) == 0)
            merge_insn(line + 5);
        else if (strncmp(line, "volatile ", 9) == 0)
            merge_volatile(line + 9);
        else if (strncmp(line, "code ", 5) == 0)
            again = merge_code(line + 5, reader);
        line = again;
    }
}

// ---- the writer ---------------------------------------------------------------

// A text buffer sized up front for the whole file.
struct Text {
    char *bytes;
    size_t capacity, length;
    bool ok;
};

__attribute__((format(printf, 2, 3))) void text_add(Text *text, const char *format, ...) {
    if (!text->ok) return;
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text->bytes + text->length, text->capacity - text->length, format, args);
    va_end(args);
    if (n < 0 || (size_t)n >= text->capacity - text->length) {
        text->ok = false;
        return;
    }
    text->length += (size_t)n;
}

void text_hex(Text *text, const uint8_t *bytes, size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    if (!text->ok || text->capacity - text->length <= count * 2) {
        text->ok = false;
        return;
    }
    for (size_t i = 0; i < count; i++) {
        text->bytes[text->length++] = digits[bytes[i] >> 4];
        text->bytes[text->length++] = digits[bytes[i] & 15];
    }
    text->bytes[text->length] = 0;
}

uint32_t fnv1a32(const uint8_t *bytes, size_t count) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < count; i++) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

// The largest text the tables can make, and the number of instruction lines.
uint64_t text_size(const char *program, uint64_t *insn_lines) {
    uint64_t size = 512 + strlen(program), lines = 0;
    for (uint32_t row = 0; row < RAM_VIEW_INDEX_ROWS; row++) lines += t.rows[row].count;
    size += lines * 32;
    for (const Chunk &c : t.chunks) {
        for (uint32_t i = 0; i < c.count; i++) {
            uint32_t pcs = 0;
            for (uint8_t bits : c.items[i].pcs) pcs += (uint32_t)__builtin_popcount(bits);
            size += 48 + (uint64_t)pcs * 5 + 2 * CAPTURE_SNAPSHOT_BYTES;
        }
    }
    size += (uint64_t)t.store_count * 48;
    *insn_lines = lines;
    return size;
}

void write_tables(Text *text, const char *program) {
    text_add(text,
             "# RAM code that ran on the interpreter with no compiled view (cycle backend).\n"
             "# Written by %s --capture-log (merged across runs); game.toml [game] "
             "cycle_capture_file.\n"
             "# insn ADDR BYTES COUNT | code ADDR HASH COUNT PCS + data HEX (1026 bytes) | "
             "volatile ADDR VALUE IMAGE COUNT\n",
             program);
    for (uint32_t row = 0; row < RAM_VIEW_INDEX_ROWS; row++) {
        const VariantRow &r = t.rows[row];
        for (uint32_t i = 0; i < r.count; i++) {
            const uint32_t key = r.items[i].key;
            const uint8_t bytes[3] = {(uint8_t)(key >> 24), (uint8_t)(key >> 16), (uint8_t)(key >> 8)};
            text_add(text, "insn %04X ", ram_view_row_address(row));
            text_hex(text, bytes, (size_t)variant_length(key));
            text_add(text, " %u\n", r.items[i].count);
        }
    }
    for (uint32_t chunk = 0; chunk < CHUNKS; chunk++) {
        const Chunk &c = t.chunks[chunk];
        const uint16_t base = ram_view_row_address(chunk * CAPTURE_CHUNK_ROWS);
        for (uint32_t i = 0; i < c.count; i++) {
            const Snapshot &s = c.items[i];
            text_add(text, "code %04X %08X %u ", base, fnv1a32(s.data, sizeof s.data), s.count);
            const char *separator = "";
            for (uint32_t offset = 0; offset < CAPTURE_CHUNK_ROWS; offset++) {
                if (!(s.pcs[offset >> 3] & (1u << (offset & 7)))) continue;
                text_add(text, "%s%04X", separator, (unsigned)(base + offset));
                separator = ",";
            }
            text_add(text, "\ndata ");
            text_hex(text, s.data, sizeof s.data);
            text_add(text, "\n");
        }
    }
    for (uint32_t i = 0; i < t.store_capacity; i++) {
        const VolatileStore &s = t.stores[i];
        if (s.used)
            text_add(text, "volatile %04X %02X %08X %u\n", s.key >> 8, s.key & 0xFF, s.image,
                     s.count);
    }
    if (t.dropped)
        text_add(text, "# %u captures dropped (too many snapshots of one chunk)\n", t.dropped);
}

void set_why(char *why, size_t why_size, const char *path, const char *reason) {
    if (!why || !why_size) return;
    if (reason)
        snprintf(why, why_size, "cannot read %s: %s", path, reason);
    else
        snprintf(why, why_size, "cannot write %s", path);
}

} // namespace

bool capture_log_enable(void) {
    if (t.rows)
        tables_clear();
    else if (!tables_alloc())
        return false;
    capture_on = true;
    return true;
}

void capture_log_disable(void) {
    capture_on = false;
}

bool capture_log_enabled(void) {
    return capture_on;
}

void capture_instruction(uint16_t pc) {
    if (!capture_on) return;
    const int row = ram_view_row(pc);
    if (row < 0) return;
    const uint16_t address = ram_view_row_address((uint32_t)row);
    if (ram_view_in_stack_page(address)) return;
    // Only while capturing: a disk program's RAM code, its events between
    // the instructions, would otherwise fill the ring in every run.
    event_ring_push(EV_RAM_INTERP, (int16_t)pc, address & 0xFC00u);
    uint8_t bytes[3] = {0, 0, 0};
    if (!hw_peek(pc, &bytes[0])) return;
    int length = cpu6502_op_length[bytes[0]];
    if (length < 1 || length > 3) length = 1;
    for (int k = 1; k < length; k++)
        if (!hw_peek((uint16_t)(pc + k), &bytes[k])) return;
    t.run_instructions++;
    variant_add((uint32_t)row, variant_key(bytes, length), 1);
    const uint32_t chunk = (uint32_t)row / CAPTURE_CHUNK_ROWS;
    uint8_t window[CAPTURE_SNAPSHOT_BYTES];
    chunk_window(chunk, window);
    snapshot_add(chunk, window, (uint32_t)row % CAPTURE_CHUNK_ROWS, 1);
}

void capture_volatile_store(uint16_t address, uint8_t value, uint32_t image_id) {
    if (capture_on) store_add(address, value, image_id, 1);
}

uint64_t capture_log_run_instructions(void) {
    return t.run_instructions;
}

uint32_t capture_log_dropped(void) {
    return t.dropped;
}

int capture_log_merge(const char *path, char *why, size_t why_size) {
    if (!tables_alloc()) {
        set_why(why, why_size, path, "out of memory");
        return -1;
    }
    FileReadResult result;
    const int fd = file_open_regular(path, CAPTURE_LOG_FILE_LIMIT, &result);
    if (fd < 0) {
        if (result.status == FILE_READ_OPEN_FAILED && result.error == ENOENT) return 0;
        char reason[160];
        file_read_reason(&result, reason, sizeof reason);
        set_why(why, why_size, path, reason);
        return -1;
    }
    FILE *file = fdopen(fd, "r");
    if (!file) {
        close(fd);
        set_why(why, why_size, path, "out of memory");
        return -1;
    }
    LineReader reader = {file, nullptr, 0, nullptr, 0};
    bool grew = false;
    while (char *line = next_line(&reader)) {
        merge_line(line, &reader);
        // A file that keeps growing while it is read is no log of ours.
        if (reader.bytes > CAPTURE_LOG_FILE_LIMIT) {
            grew = true;
            break;
        }
    }
    const bool failed = ferror(file) != 0 || grew;
    free(reader.buffer);
    fclose(file);
    if (failed) {
        set_why(why, why_size, path,
                grew ? "it grew while it was read" : "a read failed");
        return -1;
    }
    return 1;
}

long capture_log_write(const char *path, const char *program, char *why, size_t why_size) {
    if (capture_log_merge(path, why, why_size) < 0) return -1;
    if (!program || !program[0]) program = "cyc_interp";
    uint64_t insn_lines = 0;
    const uint64_t size = text_size(program, &insn_lines);
    Text text = {nullptr, (size_t)size, 0, size < SIZE_MAX};
    if (text.ok) text.bytes = (char *)malloc(text.capacity);
    text.ok = text.bytes != nullptr;
    write_tables(&text, program);
    // Through the atomic replace: the file holds every earlier run's code,
    // which a failed rewrite must not lose.
    const bool ok = text.ok && atomic_replace_file(path, text.bytes, text.length);
    free(text.bytes);
    if (!ok) {
        set_why(why, why_size, path, nullptr);
        return -1;
    }
    return (long)insn_lines;
}
