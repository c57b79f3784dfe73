/*
 * Collects the window's command-line options, one call per option, in a single record that the
 * rest of the program reads through a const pointer. A repeated option overwrites the earlier
 * value.
 */
#include "host/window_options.h"

#include <string.h>

#include "host/number_text.h"

namespace {

const WindowOptions default_options = {nullptr, -1, {0}, 0, false, false, false};
WindowOptions options = default_options;

} // namespace

bool parse_window_option(const char *name, const char *value) {
    if (!name) return true;
    // Lets the comparisons and strlen below work without null checks.
    if (!value) value = "";
    if (strcmp(name, "--virtual-pad") == 0) {
        // Only the pointer is kept, so the caller's string must outlive the options.
        options.virtual_pad = value;
    } else if (strcmp(name, "--exit-after") == 0) {
        return parse_decimal_long(value, &options.exit_after);
    } else if (strcmp(name, "--config") == 0) {
        // A cut path would name some other file.
        if (strlen(value) > WINDOW_CONFIG_PATH_CHARS) return false;
        strcpy(options.config, value);
    } else if (strcmp(name, "--tcp") == 0) {
        // A port 1..65535; negative switches the server off.
        long port;
        // Parsed into a local first, so a refused port leaves the old one in place: -1 passes, 0
        // and 65536 do not.
        if (!parse_decimal_long(value, &port) || port == 0 || port > 65535) return false;
        options.tcp = port;
    } else if (strcmp(name, "--hidden") == 0) {
        options.hidden = true;
    } else if (strcmp(name, "--uncapped") == 0) {
        options.uncapped = true;
    } else if (strcmp(name, "--pause-unfocused") == 0) {
        options.pause_unfocused = true;
    }
    return true;
}

const WindowOptions *window_options(void) {
    return &options;
}

void window_options_reset(void) {
    options = default_options;
}
