// The host program's entry: decides how the program was started and runs
// the host command line for the start with a game module and a ROM.
#pragma once

// argc/argv as the program received them (UTF-8). Returns the exit code.
int host_main(int argc, char **argv);

// main_run, then the exit record of the diagnostics log.
int host_run(int argc, char **argv);

// True for the start without arguments (the data folder and the launcher);
// never in this program yet.
bool host_launched_without_args(void);
