// The host's whole run: parses the command line, reads and checks the ROM,
// loads the battery saves, powers the machine on and runs it (headless in
// this program), and returns the exit code: 0 done, 2 for every option,
// load, identity, save and output failure.
#pragma once

// argv[1] on are the host options, the ROM among them.
int main_run(int argc, char **argv);

// The host's saves-enabled flag: cleared by --no-save.
bool host_saves_enabled(void);
