// The program's entry: the launcher's page library and the title's menus go
// into the launcher's slots before anything can open the launcher.
#include "host/host_main.h"
#include "launcher_pages/launcher_pages.h"
#include "title/title_menus.h"

int main(int argc, char **argv) {
    launcher_pages_register();
    title_menus_register();
    return host_main(argc, argv);
}
