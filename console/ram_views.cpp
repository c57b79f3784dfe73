// RAM views and the capture log, as far as this program needs them: its
// view table is empty and nothing switches capture on, so the index holds
// nothing, every lookup misses and RAM code runs on the interpreter.
#include "console/ram_views.h"

#include "console/bus.h"
#include "console/event_ring.h"
#include "console/host_interface.h"

extern "C" {
uint8_t cyc_ram_code_dirty;
}

namespace {

int view_count;           // usable views: 0 in this program
uint32_t views_validated; // since the last end-of-frame step
uint32_t view_runs;
bool capture_on;

} // namespace

void ram_views_index(void) {
    views_validated = 0;
    view_runs = 0;
    hw_ram_watch_clear();
    hw_ram_watch_callback(ram_view_store_watch);
    view_count = 0;
}

int ram_view_lookup(uint16_t pc) {
    (void)pc;
    return -1;
}

void ram_views_run(int view) {
    if (view < 0 || view >= view_count) return;
    view_runs += 1;
}

void ram_view_store_watch(uint16_t row, uint8_t value) {
    // No view covers any byte, so no store can invalidate one.
    (void)row;
    (void)value;
}

bool ram_view_watched(uint16_t row) {
    // No view covers a byte of the disk RAM.
    (void)row;
    return false;
}

void ram_views_invalidate_all(void) {
    cyc_ram_code_dirty = 0;
}

int ram_views_count(void) {
    return view_count;
}

void ram_views_frame_end(void) {
    if (views_validated == 0 && view_runs == 0) return;
    event_ring_push(EV_VIEW_FRAME, (int16_t)views_validated, view_runs);
    views_validated = 0;
    view_runs = 0;
}

void capture_instruction(uint16_t pc) {
    if (!capture_on) return;
    (void)pc;
}
