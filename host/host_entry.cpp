// The program's entry: the title layer goes into the host's slots, and the
// launcher's page library and the title's menus into the launcher's, before
// anything runs.
#include "host/host_main.h"
#include "launcher_pages/launcher_pages.h"
#include "title/title_layer.h"
#include "title/title_menus.h"

int main(int argc, char **argv) {
    title_layer_register();
    launcher_pages_register();
    title_menus_register();
    return host_main(argc, argv);
}
