// RAM views: classification of the view table, the per-row entry and byte
// lists, validation at lookup, invalidation by stores, and the view runs.
#include "console/ram_views.h"

#include <stdlib.h>
#include <string.h>

#include "console/bus.h"
#include "console/capture_log.h"
#include "console/cart.h"
#include "console/event_ring.h"
#include "console/host_interface.h"
#include "console/machine.h"

extern "C" {
// Raised by ram_view_store_watch when a store hits a row of a valid view. ram_views_run clears it
// before each run and tests it afterwards, so it reports stores made during that run.
uint8_t cyc_ram_code_dirty;
}

// Number of table entries that passed view_usable. Zero also means the row lists may be null, so
// lookups test it before they index entry_start.
int ram_views_usable;

namespace {

// A view's claim on one row: the byte it was compiled for there.
struct CoverPair {
    uint32_t view;
    uint8_t byte;
};

// Borrowed, not copied: lookups, runs and store checks read through this pointer, so the array
// must outlive its use here.
const RamView *table;
int table_count;

// Built by the index; the row lists stay null while no view is usable.
struct ViewIndex {
    // Also true for an empty table or after a failed allocation, so it does not promise that
    // states is non-null.
    bool built;            // the states below belong to the installed table
    uint8_t *states;       // per view of the table
    // Row r owns entry_views[entry_start[r]] up to, but not including, entry_views[entry_start[r +
    // 1]]. The extra offset gives the last row an end.
    uint32_t *entry_start; // per row, RAM_VIEW_INDEX_ROWS + 1 offsets into entry_views
    uint32_t *entry_views;
    uint32_t *cover_start; // the same into covers
    CoverPair *covers;
} index_;

uint32_t views_validated; // since the last statistics step
uint32_t view_runs;

// Works on a half-built index too, since free accepts null. Resetting the record keeps a second
// call from freeing the same lists again.
void index_free(void) {
    free(index_.states);
    free(index_.entry_start);
    free(index_.entry_views);
    free(index_.cover_start);
    free(index_.covers);
    index_ = ViewIndex{};
    ram_views_usable = 0;
}

// Usable: every entry and span in the index, spans non-empty, inside one
// region of it, apart from each other and holding exactly the view's bytes,
// and none touching the stack page.
bool view_usable(const RamView &v, bool disk_rows) {
    if (!v.run || (v.entry_count && !v.entries) || (v.span_count && !v.spans) ||
        (v.byte_count && !v.bytes))
        return false;
    for (uint32_t i = 0; i < v.entry_count; i++) {
        const int row = ram_view_index_row(v.entries[i], disk_rows);
        // The round trip from address to row and back rejects mirrors: 0x0805 folds to row 5,
        // whose address is 0x0005, so it cannot be an entry.
        if (row < 0 || ram_view_row_address((uint32_t)row) != v.entries[i]) return false;
    }
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < v.span_count; i++) {
        const RamViewSpan &s = v.spans[i];
        const uint32_t last = (uint32_t)s.address + s.length - 1;
        // Tested before last is cut to 16 bits below. A zero length at address 0 would have
        // wrapped last to 0xFFFFFFFF.
        if (s.length == 0 || last > 0xFFFF) return false;
        const int first_row = ram_view_index_row(s.address, disk_rows);
        const int last_row = ram_view_index_row((uint16_t)last, disk_rows);
        // The rows must be as contiguous as the addresses. A span at 0x07F0 of length 0x20 ends at
        // 0x080F, which folds to row 0x00F instead of 0x80F, so it is refused.
        if (first_row < 0 || ram_view_row_address((uint32_t)first_row) != s.address ||
            last_row != first_row + (int)s.length - 1)
            return false;
        // Any overlap with 0x0100-0x01FF refuses the view. A span at 0x00F0 may have length 0x10,
        // ending at 0x00FF, but not 0x11.
        if (s.address < 0x200 && last >= 0x100) return false;
        for (uint32_t j = 0; j < i; j++) {
            const RamViewSpan &o = v.spans[j];
            // Half-open ranges: spans that merely touch, such as 0x0300 + 0x10 and 0x0310, are
            // accepted. With overlaps refused, a view covers a row at most once.
            if (s.address < o.address + o.length && o.address < s.address + s.length)
                return false;
        }
        bytes += s.length;
    }
    // index_build and view_matches_memory step through bytes with a running index and no bound
    // check; this equality is what keeps them inside the array.
    return bytes == v.byte_count;
}

// Per-row counts into start offsets (their prefix sums).
void offsets_from_counts(uint32_t *start) {
    // Counts 2, 0, 3 and the spare slot's 0 become 0, 2, 2, 5: each slot gets the sum before it,
    // and the spare one ends up holding the total.
    uint32_t total = 0;
    for (uint32_t row = 0; row <= RAM_VIEW_INDEX_ROWS; row++) {
        const uint32_t count = start[row];
        start[row] = total;
        total += count;
    }
}

// Counts entries and covers per row, turns the counts into offsets, then fills the lists. It
// expects an index freshly emptied by index_free, and on false leaves its partial allocations for
// the caller to free.
bool index_build(void) {
    const bool disk_rows = cart.is_disk_system != 0;
    index_.states = (uint8_t *)calloc((size_t)table_count, 1);
    index_.entry_start = (uint32_t *)calloc(RAM_VIEW_INDEX_ROWS + 1, sizeof(uint32_t));
    index_.cover_start = (uint32_t *)calloc(RAM_VIEW_INDEX_ROWS + 1, sizeof(uint32_t));
    if (!index_.states || !index_.entry_start || !index_.cover_start) return false;
    uint64_t entries = 0, covers = 0;
    for (int v = 0; v < table_count; v++) {
        const RamView &view = table[v];
        if (!view_usable(view, disk_rows)) {
            // Decided in the counting pass and honoured in the filling pass; both must skip the
            // same views or the offsets would not match what is written.
            index_.states[v] = RAM_VIEW_UNUSABLE;
            continue;
        }
        ram_views_usable++;
        for (uint32_t i = 0; i < view.entry_count; i++)
            index_.entry_start[ram_view_index_row(view.entries[i], disk_rows)]++;
        for (uint32_t i = 0; i < view.span_count; i++)
            for (uint32_t k = 0; k < view.spans[i].length; k++)
                index_.cover_start[ram_view_index_row(view.spans[i].address, disk_rows) + k]++;
        entries += view.entry_count;
        covers += view.byte_count;
    }
    offsets_from_counts(index_.entry_start);
    offsets_from_counts(index_.cover_start);
    // At least one element is requested because malloc(0) may return null, which the check below
    // would take for a failed allocation.
    index_.entry_views = (uint32_t *)malloc((size_t)(entries ? entries : 1) * sizeof(uint32_t));
    index_.covers = (CoverPair *)malloc((size_t)(covers ? covers : 1) * sizeof(CoverPair));
    if (!index_.entry_views || !index_.covers) return false;
    // Filled in view order, so each row lists its views in table order; the
    // start offsets move up as they are filled and are moved back after.
    for (int v = 0; v < table_count; v++) {
        if (index_.states[v] == RAM_VIEW_UNUSABLE) continue;
        const RamView &view = table[v];
        for (uint32_t i = 0; i < view.entry_count; i++) {
            const int row = ram_view_index_row(view.entries[i], disk_rows);
            index_.entry_views[index_.entry_start[row]++] = (uint32_t)v;
        }
        uint32_t byte = 0;
        for (uint32_t i = 0; i < view.span_count; i++) {
            const int first = ram_view_index_row(view.spans[i].address, disk_rows);
            for (uint32_t k = 0; k < view.spans[i].length; k++) {
                const uint32_t row = (uint32_t)first + k;
                index_.covers[index_.cover_start[row]++] = {(uint32_t)v, view.bytes[byte++]};
                // Only rows holding compiled bytes are marked; an entry address outside the view's
                // spans gets no mark from here.
                hw_ram_watch_set(row, true);
            }
        }
    }
    // Filling moved each start to its row's end: 0, 2, 2, 5 became 2, 2, 5, 5. Shifting up by one
    // slot restores it, and going downwards reads each value before it is overwritten.
    for (uint32_t row = RAM_VIEW_INDEX_ROWS; row > 0; row--) {
        index_.entry_start[row] = index_.entry_start[row - 1];
        index_.cover_start[row] = index_.cover_start[row - 1];
    }
    index_.entry_start[0] = index_.cover_start[0] = 0;
    return true;
}

// A byte that hw_peek cannot deliver counts as a mismatch. A view without spans has nothing to
// compare and matches.
bool view_matches_memory(const RamView &v) {
    uint32_t byte = 0;
    for (uint32_t i = 0; i < v.span_count; i++) {
        for (uint32_t k = 0; k < v.spans[i].length; k++) {
            uint8_t now;
            if (!hw_peek((uint16_t)(v.spans[i].address + k), &now) || now != v.bytes[byte])
                return false;
            byte++;
        }
    }
    return true;
}

} // namespace

// The 2 KB of RAM repeats below 0x2000, so 0x0005, 0x0805 and 0x1005 all give row 5. The range
// 0x6000-0xDFFF has rows only when disk_rows is set; other addresses give -1.
int ram_view_index_row(uint16_t address, bool disk_rows) {
    if (address < 0x2000) return address & 0x7FF;
    if (disk_rows && address >= 0x6000 && address < 0xE000) return address - RAM_VIEW_DISK_ROW_BASE;
    return -1;
}

int ram_view_row(uint16_t address) {
    return ram_view_index_row(address, cart.is_disk_system != 0);
}

// Inverse of ram_view_index_row for unmirrored addresses. The row is not checked, so callers rule
// out -1 first.
uint16_t ram_view_row_address(uint32_t row) {
    return (uint16_t)(row < RAM_VIEW_RAM_ROWS ? row : row + RAM_VIEW_DISK_ROW_BASE);
}

// Drops the index along with the old table; no view can be found or run until ram_views_index has
// been called.
void ram_views_use_table(const RamView *views, int count) {
    table = count > 0 ? views : nullptr;
    table_count = table ? count : 0;
    index_free();
}

// Call it once the table is installed and the cartridge is known, because cart.is_disk_system
// decides which addresses have rows. The old watch marks go before index_build sets new ones.
void ram_views_index(void) {
    views_validated = 0;
    view_runs = 0;
    cyc_ram_code_dirty = 0;
    hw_ram_watch_clear();
    hw_ram_watch_callback(ram_view_store_watch);
    index_free();
    index_.built = true;
    if (table_count == 0) return;
    if (!index_build()) {
        // Out of memory: no view is used, all RAM code is interpreted.
        index_free();
        hw_ram_watch_clear();
        index_.built = true;
        return;
    }
    if (ram_views_usable == 0) {
        // The states stay, so ram_view_state and the listing still work, while the null
        // cover_start makes ram_view_store_watch return at once.
        free(index_.entry_start);
        free(index_.entry_views);
        free(index_.cover_start);
        free(index_.covers);
        index_.entry_start = index_.entry_views = index_.cover_start = nullptr;
        index_.covers = nullptr;
    }
}

int ram_view_lookup_indexed(uint16_t pc) {
    if (ram_views_usable == 0) return -1;
    const int row = ram_view_row(pc);
    // A view is entered at its own address, never at a mirror of it.
    if (row < 0 || ram_view_row_address((uint32_t)row) != pc) return -1;
    const uint32_t first = index_.entry_start[row], end = index_.entry_start[row + 1];
    // Views already known to match come first, which avoids comparing memory; only then are
    // unknown ones checked, in table order.
    for (uint32_t i = first; i < end; i++)
        if (index_.states[index_.entry_views[i]] == RAM_VIEW_VALID) return (int)index_.entry_views[i];
    for (uint32_t i = first; i < end; i++) {
        const uint32_t v = index_.entry_views[i];
        if (index_.states[v] != RAM_VIEW_UNKNOWN) continue;
        if (view_matches_memory(table[v])) {
            index_.states[v] = RAM_VIEW_VALID;
            views_validated++;
            event_ring_push(EV_VIEW_VALID, (int16_t)pc, v);
            return (int)v;
        }
        // Remembered so that later lookups skip the comparison until a store to one of the view's
        // rows makes it unknown again.
        index_.states[v] = RAM_VIEW_INVALID;
        event_ring_push(EV_VIEW_REJECT, (int16_t)pc, v);
    }
    return -1;
}

// Chains from view to view while the new pc has a valid one, and returns to the caller when
// something else needs attention. A view that is not currently valid is ignored.
void ram_views_run(int view) {
    if (view < 0 || view >= table_count || ram_views_usable == 0 ||
        index_.states[view] != RAM_VIEW_VALID)
        return;
    for (;;) {
        const uint64_t before = hw_cycles();
        cyc_ram_code_dirty = 0;
        view_runs++;
        table[view].run();
        if (cyc_ram_code_dirty) {
            // The view stored into bytes it or another view was compiled for.
            event_ring_push(EV_VIEW_EXIT, (int16_t)cpu.pc, (uint32_t)view);
            return;
        }
        // The unchanged cycle count stops a view that made no progress from being looked up and
        // run forever.
        if (hw_frame_done || cyc_hook_hit || cpu.nmi_pending || cpu.irq_pending ||
            hw_cycles() == before)
            return;
        view = ram_view_lookup(cpu.pc);
        if (view < 0) return;
    }
}

void ram_view_store_watch(uint16_t row, uint8_t value) {
    if (row >= RAM_VIEW_INDEX_ROWS || !index_.cover_start) return;
    const uint32_t first = index_.cover_start[row], end = index_.cover_start[row + 1];
    if (first == end) return;
    const uint16_t address = ram_view_row_address(row);
    // With views compiled for 0xA9 and 0x4C on one row, storing 0x4C is expected, while storing
    // 0x00 is captured under the image of the first view listed for the row.
    bool expected = false;
    for (uint32_t i = first; i < end; i++) {
        const CoverPair &pair = index_.covers[i];
        if (pair.byte == value) expected = true;
        uint8_t &state = index_.states[pair.view];
        if (state == RAM_VIEW_VALID) {
            // The old value is not consulted, so even rewriting the same byte sends the view back
            // for comparison at its next lookup.
            state = RAM_VIEW_UNKNOWN;
            cyc_ram_code_dirty = 1;
            event_ring_push(EV_VIEW_INVALID, (int16_t)address, pair.view);
        } else if (state == RAM_VIEW_INVALID) {
            // The store may have completed the view's code, so it earns another comparison. The
            // dirty flag stays as it is, since no valid view was lost.
            state = RAM_VIEW_UNKNOWN;
        }
    }
    // A value no view was compiled for: data that lives among code bytes.
    if (!expected) capture_volatile_store(address, value, table[index_.covers[first].view].image_id);
}

bool ram_view_watched(uint16_t row) {
    return hw_ram_watched(row);
}

// Makes the next lookup compare views with memory afresh, as is needed when memory changed without
// passing through ram_view_store_watch. Unusable views keep their state, because the row lists
// leave them out.
void ram_views_invalidate_all(void) {
    cyc_ram_code_dirty = 0;
    if (!index_.states) return;
    for (int v = 0; v < table_count; v++)
        if (index_.states[v] != RAM_VIEW_UNUSABLE) index_.states[v] = RAM_VIEW_UNKNOWN;
}

int ram_views_count(void) {
    return ram_views_usable;
}

RamViewState ram_view_state(int view) {
    if (view < 0 || view >= table_count || !index_.states) return RAM_VIEW_UNUSABLE;
    return (RamViewState)index_.states[view];
}

void ram_views_stats(void) {
    if (views_validated == 0 && view_runs == 0) return;
    event_ring_push(EV_VIEW_FRAME, (int16_t)views_validated, view_runs);
    views_validated = 0;
    view_runs = 0;
}

void ram_view_list_write(FILE *out) {
    static const char *const state_names[] = {"unknown", "valid", "invalid", "unusable"};
    fputs("# RAM views: index hash first-last entries folded-bytes runs state\n", out);
    for (int v = 0; v < table_count; v++) {
        const RamView &view = table[v];
        uint16_t low = 0, high = 0;
        for (uint32_t i = 0; view.entries && i < view.entry_count; i++) {
            if (i == 0 || view.entries[i] < low) low = view.entries[i];
            if (i == 0 || view.entries[i] > high) high = view.entries[i];
        }
        // A dash stands for a table that has no states, as before ram_views_index has run.
        const char *state =
            index_.built && index_.states ? state_names[index_.states[v] & 3] : "-";
        // The runs column is span_count, the view's contiguous byte ranges, not how often it was
        // executed.
        fprintf(out, "view %u %08X %04X-%04X %u %u %u %s\n", (unsigned)v, view.hash, low, high,
                view.entry_count, view.byte_count, view.span_count, state);
    }
}
