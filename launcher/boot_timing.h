// The optional start-up timing trace: with the boot-timing switch on, every
// mark prints the time since the previous mark and since the first one.
#pragma once

void boot_timing_mark(const char *mark);
