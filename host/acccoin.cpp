// The AccuracyCoin table walk, report, driver and spam runner.
#include "host/acccoin.h"

#include <stdarg.h>
#include <string.h>

#include "console/cart.h"
#include "console/machine.h"

namespace {

// CPU RAM bytes of the ROM's menu that the drivers watch: $EC is 10 or more
// while the menu is up, $35 is 1 while the ROM runs every test, $14 is the
// page shown and $16 the cursor row ($FF on the page index).
enum : uint16_t {
    RAM_MENU_READY = 0xEC,
    RAM_RUNNING_ALL = 0x35,
    RAM_PAGE = 0x14,
    RAM_CURSOR = 0x16,
};

bool menu_ready(const uint8_t *ram) {
    return ram[RAM_MENU_READY] >= 10;
}

// Every byte of the walk goes through here: it stays at $8000-$FFFF, inside
// the PRG bytes, and reads no more bytes in all than the PRG holds (a table
// that needs more is going around in circles).
struct Walk {
    // Borrowed, not owned: the caller's PRG bytes must outlive the walk.
    const uint8_t *prg;
    uint32_t prg_size;
    // Reads still allowed. It starts at prg_size and drops by one per byte read, rereads included,
    // so pages that point back into each other still end the walk.
    uint32_t budget;
    // Buffer for the reason of a failure. Null or a size of 0 means nobody wants the text.
    char *why;
    size_t why_size;
};

// Formats the reason, cut to fit the buffer, and returns false in every case, so a caller can
// report and give up in one return statement.
__attribute__((format(printf, 2, 3))) bool walk_fail(Walk *w, const char *format, ...) {
    if (w->why && w->why_size) {
        va_list args;
        va_start(args, format);
        vsnprintf(w->why, w->why_size, format, args);
        va_end(args);
    }
    return false;
}

// On failure *out is left as it was and no budget is spent. The mask needs a non-zero prg_size,
// which walk_tables checks before its first read. With 32768 bytes $8100 reads offset $0100; with
// 16384 bytes $C100 reads that same offset, as a mirror.
bool walk_byte(Walk *w, uint32_t address, uint8_t *out) {
    if (address < 0x8000)
        return walk_fail(w, "the tables point to $%04X, outside the ROM", address);
    if (address > 0xFFFF) return walk_fail(w, "the tables run past $FFFF");
    if (w->budget == 0)
        return walk_fail(w, "the tables run longer than the %u bytes of PRG ROM", w->prg_size);
    w->budget--;
    // x & (size - 1) <= size - 1 for every size, a power of two or not.
    *out = w->prg[(address - 0x8000) & (w->prg_size - 1)];
    return true;
}

// Low byte first, as the 6502 stores addresses. The address is 32 bits wide, so a word at $FFFF
// asks for $10000 next and fails instead of wrapping to 0.
bool walk_word(Walk *w, uint32_t address, uint16_t *out) {
    uint8_t lo = 0, hi = 0;
    if (!walk_byte(w, address, &lo) || !walk_byte(w, address + 1, &hi)) return false;
    *out = (uint16_t)(lo | hi << 8);
    return true;
}

// A name ended by $FF at *address, copied with its unprintable bytes as '?';
// *address moves past the $FF.
bool walk_name(Walk *w, uint32_t *address, char *name, const char *what) {
    // The end mark is tested before the length, so a name of exactly ACCCOIN_NAME_MAX bytes is
    // accepted and its closing zero lands at index ACCCOIN_NAME_MAX. The buffer needs one byte
    // more than that limit.
    for (int n = 0;; n++) {
        uint8_t b = 0;
        if (!walk_byte(w, *address, &b)) return false;
        (*address)++;
        if (b == 0xFF) {
            name[n] = 0;
            return true;
        }
        if (n == ACCCOIN_NAME_MAX)
            return walk_fail(w, "%s has no $FF end within %d bytes", what, ACCCOIN_NAME_MAX);
        name[n] = b >= 0x20 && b < 0x7F ? (char)b : '?';
    }
}

// Fills pages and entries in ROM order and stops at the first thing that does not fit. The totals
// in *out must be 0 on entry, since they are counted up from there; acccoin_read_tables sees to
// that and clears them again after a failure.
bool walk_tables(Walk *w, AccCoinTables *out) {
    if (!w->prg || w->prg_size == 0) return walk_fail(w, "no PRG ROM");
    uint16_t first;
    if (!walk_word(w, 0x8100, &first)) return false;
    if (first < 0x8102 || (first & 1))
        return walk_fail(w, "the page list at $8100 begins with $%04X, not a page address", first);
    // The list carries no length. Its first pointer is taken to lead to the byte right behind the
    // list, so the distance gives the count: $8114 means $14 bytes, or 10 pages. The test above
    // guarantees at least one.
    const int pages = (first - 0x8100) / 2;
    if (pages > ACCCOIN_MAX_PAGES)
        return walk_fail(w, "the page list at $8100 would hold %d pages, more than %d", pages,
                         ACCCOIN_MAX_PAGES);
    char what[48];
    for (int p = 0; p < pages; p++) {
        uint16_t start;
        if (!walk_word(w, 0x8100 + 2u * p, &start)) return false;
        if (start < 0x8000)
            return walk_fail(w, "page %d points to $%04X, outside the ROM", p + 1, start);
        uint32_t a = start;
        AccCoinPage *page = &out->pages[p];
        snprintf(what, sizeof what, "the name of page %d", p + 1);
        if (!walk_name(w, &a, page->name, what)) return false;
        // A page's entries lie next to each other in the shared array, so this index and the row
        // count are enough to find them.
        page->first_entry = (uint16_t)out->entry_count;
        page->rows = 0;
        for (;;) {
            uint8_t b = 0;
            if (!walk_byte(w, a, &b)) return false;
            // $FF where a name would begin ends the page, so an entry cannot have an empty name.
            if (b == 0xFF) break;
            if (page->rows == ACCCOIN_MAX_ROWS)
                return walk_fail(w, "page %d has no $FF end within %d entries", p + 1,
                                 ACCCOIN_MAX_ROWS);
            if (out->entry_count == ACCCOIN_MAX_ENTRIES)
                return walk_fail(w, "the tables hold more than %d entries", ACCCOIN_MAX_ENTRIES);
            AccCoinEntry *e = &out->entries[out->entry_count];
            snprintf(what, sizeof what, "entry %d of page %d", page->rows + 1, p + 1);
            uint16_t result;
            uint8_t unused;
            // An entry is its name, a two-byte result address and two more bytes. Those last two
            // are read just to hold them to the same bounds and budget; their values are dropped.
            if (!walk_name(w, &a, e->name, what) || !walk_word(w, a, &result) ||
                !walk_byte(w, a + 2, &unused) || !walk_byte(w, a + 3, &unused))
                return false;
            a += 4;
            e->address = result;
            e->page = (uint8_t)p;
            e->row = (uint8_t)page->rows;
            // Entries whose result address lies in $0300-$03FF keep their row, so row numbers
            // still match the menu, but they stay out of the totals: $0312 is not counted, $0405
            // is.
            e->counted = (result >> 8) != 3;
            out->entry_count++;
            out->counted_count += e->counted;
            page->rows++;
        }
        out->page_count = p + 1;
    }
    if (out->counted_count == 0) return walk_fail(w, "the tables name no tests");
    return true;
}

// Indexed by AccCoinResult, so the order here must follow that enum.
const char *const result_labels[] = {"PASS", "FAIL", "SKIP", "----"};

// One scratch copy of the tables for the report and the spam runner's start.
AccCoinTables scratch_tables;

// Zeroing frames makes each state's time limit run from its own start, and zeroing count makes the
// run of quiet frames begin afresh.
void driver_enter(AccCoinDriver *d, int32_t state) {
    d->state = state;
    d->frames = 0;
    d->count = 0;
}

// Restarts the per-state frame count; s->frame, the number printed with failures, keeps running.
void spam_enter(AccCoinSpam *s, int32_t state) {
    s->state = state;
    s->frames = 0;
}

// Each call advances the generator, so a call added, removed or moved changes every later input of
// a given seed.
bool spam_odd_draw(AccCoinSpam *s) {
    return acccoin_xorshift32(&s->rng) & 1;
}

} // namespace

// The order of the tests matters: $FF has bits 0 and 1 set and would otherwise count as a pass,
// and bit 0 wins over bit 1. So $05 is a pass, $06 a fail and $04 not run.
AccCoinResult acccoin_result_kind(uint8_t value) {
    if (value == 0xFF) return ACCCOIN_SKIP;
    if (value & 1) return ACCCOIN_PASS;
    if (value & 2) return ACCCOIN_FAIL;
    return ACCCOIN_NOT_RUN;
}

// One character per code: 9 gives '9', 10 gives 'A', 35 gives 'Z', and anything from 36 up gives
// '?'.
char acccoin_code_char(unsigned code) {
    return code < 10 ? (char)('0' + code) : code < 36 ? (char)('A' + code - 10) : '?';
}

// Clears the reason first, so it is an empty string after success. After a failure the totals are
// 0, though the page and entry arrays may hold leftovers of the partial walk.
bool acccoin_read_tables(const uint8_t *prg, uint32_t prg_size, AccCoinTables *out, char *why,
                         size_t why_size) {
    Walk w = {prg, prg_size, prg_size, why, why_size};
    if (why && why_size) why[0] = 0;
    out->page_count = out->entry_count = out->counted_count = 0;
    if (walk_tables(&w, out)) return true;
    out->page_count = out->entry_count = out->counted_count = 0;
    return false;
}

// Returns 0 when nothing failed or was left unrun; skipped tests do not spoil that. Missing tables
// return 1 with all counts 0. Each call overwrites scratch_tables.
int acccoin_report(FILE *out, bool verbose, AccCoinCounts *counts) {
    AccCoinCounts c = {};
    char why[160];
    if (!acccoin_read_tables(cart.prg, cart.prg_size, &scratch_tables, why, sizeof why)) {
        fprintf(out, "AccuracyCoin: no test tables in this ROM (%s)\n", why);
        if (counts) *counts = c;
        return 1;
    }
    c.tables_found = 1;
    const AccCoinTables *t = &scratch_tables;
    const uint8_t *ram = hw_cpu_ram();
    for (int p = 0; p < t->page_count; p++) {
        const AccCoinPage *page = &t->pages[p];
        if (verbose) fprintf(out, "Page %d: %s\n", p + 1, page->name);
        for (int r = 0; r < page->rows; r++) {
            const AccCoinEntry *e = &t->entries[page->first_entry + r];
            if (!e->counted) continue;
            // Folds the address into the 2 KB of CPU RAM, whose mirrors repeat every $800 bytes:
            // $0C05 becomes $405.
            const uint16_t index = e->address & 0x7FF;
            const uint8_t value = ram[index];
            const AccCoinResult kind = acccoin_result_kind(value);
            c.total++;
            switch (kind) {
            case ACCCOIN_PASS: c.passed++; break;
            case ACCCOIN_FAIL: c.failed++; break;
            case ACCCOIN_SKIP: c.skipped++; break;
            case ACCCOIN_NOT_RUN: c.not_run++; break;
            }
            // Comes after the counting, so the short report still totals the passes and skips it
            // does not list.
            if (!verbose && kind != ACCCOIN_FAIL && kind != ACCCOIN_NOT_RUN) continue;
            char suffix[16] = "";
            // The bits above the two status bits hold the code: $2A is a fail, and 42 / 4 = 10
            // prints as error A.
            const unsigned code = value / 4;
            if (kind == ACCCOIN_PASS && code)
                snprintf(suffix, sizeof suffix, " (code %c)", acccoin_code_char(code));
            else if (kind == ACCCOIN_FAIL)
                snprintf(suffix, sizeof suffix, " (error %c)", acccoin_code_char(code));
            fprintf(out, "  [%s] %-28s $%03X=%02X%s\n", result_labels[kind], e->name,
                    (unsigned)index, (unsigned)value, suffix);
        }
    }
    fprintf(out, "AccuracyCoin: %d/%d passed, %d failed, %d skipped, %d not run\n", c.passed,
            c.total, c.failed, c.skipped, c.not_run);
    if (counts) *counts = c;
    return c.failed || c.not_run ? 1 : 0;
}

// All zero is the starting point: state 0, waiting for the menu.
void acccoin_driver_reset(AccCoinDriver *d) {
    memset(d, 0, sizeof *d);
}

// Call once per frame and feed the returned buttons to the pad. The states go from waiting for the
// menu (0) to holding Start (1), looking for the run (2), waiting for its end (3) and a last pause
// (4), after which done is set and every call returns 0.
uint8_t acccoin_driver_step(AccCoinDriver *d) {
    if (d->done) return 0;
    const uint8_t *ram = hw_cpu_ram();
    d->frames++; // this frame included
    switch (d->state) {
    case 0:
        // Whatever the menu byte holds in the first 30 frames is ignored, so a chance value at
        // power-on cannot start the sequence.
        if (menu_ready(ram) && d->frames > 30) {
            driver_enter(d, 1);
        } else if (d->frames > 3600) {
            d->done = 1;
            d->timeout = 1;
        }
        return 0;
    case 1:
        // Start is returned on the frame that leaves this state too, so it is held for four frames
        // in all.
        if (d->frames >= 4) driver_enter(d, 2);
        return ACCCOIN_PAD_START;
    case 2:
        // No sign of the run: press Start again.
        if (ram[RAM_RUNNING_ALL] == 1)
            driver_enter(d, 3);
        else if (d->frames >= 120)
            driver_enter(d, 1);
        return 0;
    case 3:
        // Needs 60 quiet frames in a row; a single frame that looks busy starts the count again.
        if (ram[RAM_RUNNING_ALL] == 0 && menu_ready(ram))
            d->count++;
        else
            d->count = 0;
        if (d->count >= 60) {
            driver_enter(d, 4);
        } else if (d->frames > 72000) {
            // A run that takes too long still goes through the last pause; timeout stays set to
            // tell it from a normal end.
            driver_enter(d, 4);
            d->timeout = 1;
        }
        return 0;
    default:
        if (d->frames >= 120) d->done = 1;
        return 0;
    }
}

// A state of 0 would stay 0 for ever, so the seed must be non-zero. From 1 the first value is
// 270369.
uint32_t acccoin_xorshift32(uint32_t *state) {
    uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return *state = x;
}

// Page and row count from 0 here, while messages show the page from 1. Returns false, with the
// reason on stderr, when the tables or the row are missing.
bool acccoin_spam_start(AccCoinSpam *s, int page, int row, uint32_t seed, bool dpad, FILE *out) {
    memset(s, 0, sizeof *s);
    s->out = out;
    char why[160];
    const AccCoinTables *t = &scratch_tables;
    if (!acccoin_read_tables(cart.prg, cart.prg_size, &scratch_tables, why, sizeof why)) {
        fprintf(stderr, "--spam: no test tables in this ROM (%s)\n", why);
        return false;
    }
    if (page < 0 || page >= t->page_count || row < 0 || row >= t->pages[page].rows) {
        fprintf(stderr, "--spam: the ROM has no page %d row %d\n", page + 1, row);
        return false;
    }
    const AccCoinPage *p = &t->pages[page];
    s->page = page;
    s->row = row;
    s->address[0] = t->entries[p->first_entry + row].address & 0x7FF;
    s->watched = 1;
    // The row below is watched as well if the page has one, since a stray Down can run it.
    if (row + 1 < p->rows) {
        s->address[1] = t->entries[p->first_entry + row + 1].address & 0x7FF;
        s->watched = 2;
    }
    s->rng = seed ? seed : 1;
    // Moving up and down makes sense just between two watched rows.
    s->dpad = dpad && s->watched == 2;
    return true;
}

// Call once per frame. States 0 to 3 wait for the menu, then steer to the page, into the list and
// down to the row, pressing on random frames until RAM shows the goal reached. The last state
// mashes A and tallies results without end.
uint8_t acccoin_spam_step(AccCoinSpam *s) {
    const uint8_t *ram = hw_cpu_ram();
    const long frame = s->frame++;
    s->frames++;
    uint8_t pad = 0;
    switch (s->state) {
    case 0:
        if (menu_ready(ram) && s->frames > 30) spam_enter(s, 1);
        break;
    case 1:
        if (ram[RAM_PAGE] == s->page)
            spam_enter(s, 2);
        else if (spam_odd_draw(s))
            pad = ACCCOIN_PAD_RIGHT;
        break;
    case 2:
        if (ram[RAM_CURSOR] != 0xFF)
            spam_enter(s, 3);
        else if (spam_odd_draw(s))
            pad = ACCCOIN_PAD_DOWN;
        break;
    case 3:
        if (ram[RAM_CURSOR] >= s->row) {
            spam_enter(s, 4);
            if (s->watched == 2)
                fprintf(s->out, "spam: page %d row %d, results $%03X and $%03X\n", s->page + 1,
                        s->row, (unsigned)s->address[0], (unsigned)s->address[1]);
            else
                fprintf(s->out, "spam: page %d row %d, result $%03X\n", s->page + 1, s->row,
                        (unsigned)s->address[0]);
            // Gives the next step a real sample to compare with, so a result already there is not
            // taken for a new one.
            for (int i = 0; i < s->watched; i++) s->previous[i] = ram[s->address[i]];
        } else if (spam_odd_draw(s)) {
            pad = ACCCOIN_PAD_DOWN;
        }
        break;
    default:
        // A result byte leaving 3 for a non-zero value is one finished run.
        for (int i = 0; i < s->watched; i++) {
            const uint8_t value = ram[s->address[i]];
            // For example 3 then $05 is a pass, 3 then $0A is a fail with error 2, and 3 then 0 is
            // not counted.
            if (s->previous[i] == 3 && value != 3 && value != 0) {
                if (value & 1)
                    s->passed++;
                else
                    fprintf(s->out,
                            "frame %ld: row %d FAIL error %u ($%03X=%02X) after %d results\n",
                            frame, s->row + i, (unsigned)value / 4, (unsigned)s->address[i],
                            (unsigned)value, s->results);
                // Raised after the message, so the number printed there is the results before this
                // one.
                s->results++;
            }
            s->previous[i] = value;
        }
        if (spam_odd_draw(s)) pad |= ACCCOIN_PAD_A;
        // The draw for A comes first and this one is made only with dpad on, so the same seed
        // gives different A presses with and without it.
        if (s->dpad && spam_odd_draw(s))
            pad |= ram[RAM_CURSOR] == s->row ? ACCCOIN_PAD_DOWN : ACCCOIN_PAD_UP;
        break;
    }
    return pad;
}

// A result is either passed or printed as a fail, so the difference is the number of fails.
void acccoin_spam_finish(const AccCoinSpam *s, FILE *out) {
    fprintf(out, "spam: %d results, %d passed, %d failed\n", s->results, s->passed,
            s->results - s->passed);
}
