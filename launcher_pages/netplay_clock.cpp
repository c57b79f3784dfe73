// The UI clock the netplay pages' timers read, and the reset of their
// process-wide state.
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"
#include "platform/clock.h"

namespace {

double (*clock_source)() = nullptr;

} // namespace

void netplay_set_clock(double (*clock)()) {
    clock_source = clock;
}

double netplay_clock() {
    return clock_source ? clock_source() : clock_seconds();
}

void netplay_pages_reset() {
    netplay_blocked_push_reset();
    netplay_mod_retry_reset();
    netplay_page_state_reset();
}
