// A steady clock for pacing and timing runs.
#pragma once

// Seconds on a monotonic clock with an arbitrary origin.
double clock_seconds(void);

// Sleeps for about `seconds` (nothing for 0 or less).
void clock_sleep(double seconds);
