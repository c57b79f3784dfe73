// The launcher hand-off until the launcher is built: the launcher step is
// skipped. The hand-off's own definition replaces this file.
#include <stdio.h>

#include "host/title_services.h"

int launcher_handoff(HostSettings *, const char *, const GameExtension *, const char **, bool,
                     const char **, const void *) {
    puts("launcher: not in this build yet; starting the game");
    fflush(stdout);
    return 0;
}
