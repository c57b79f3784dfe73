// The Zapper: its light sensor, fed by the picture processor's pixels, and
// the host's setters. The port bits it shows on $4016/$4017 are composed by
// the bus.
#include <string.h>

#include "console/bus.h"
#include "console/machine.h"
#include "console/palette.h"

// The sensor sees light for about 20 scanlines after a bright pixel passes
// under it.
static const uint64_t ZAPPER_LIGHT_DOTS = 20 * 341;
// 77 R + 150 G + 29 B >= 85 * 256: a luma of at least 85 out of 255.
static const uint32_t ZAPPER_LUMA_THRESHOLD = 0x5500;
static const int ZAPPER_RADIUS = 4;

void zapper_light_sample(int x, int line, uint16_t value) {
    if (zapper.port == 0 || zapper.aim_x < 0) return;
    const int dx = x - zapper.aim_x, dy = line - zapper.aim_y;
    if (dx < -ZAPPER_RADIUS || dx > ZAPPER_RADIUS || dy < -ZAPPER_RADIUS || dy > ZAPPER_RADIUS)
        return;
    const uint32_t colour = nes_palette[value & 0x1FF];
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    if (77 * r + 150 * g + 29 * b >= ZAPPER_LUMA_THRESHOLD)
        zapper.light_until = zapper.dot_counter + ZAPPER_LIGHT_DOTS;
}

// An aim outside the picture, negative coordinates included, is stored as
// off screen (-1, -1): the only off-screen value a saved state may carry.
bool hw_zapper_aim(int x, int y, bool trigger) {
    const bool on_screen = x >= 0 && x <= 255 && y >= 0 && y <= 239;
    zapper.aim_x = (int16_t)(on_screen ? x : -1);
    zapper.aim_y = (int16_t)(on_screen ? y : -1);
    zapper.trigger = trigger ? 1 : 0;
    return on_screen;
}

void zapper_clear(void) {
    memset(&zapper, 0, sizeof zapper);
    zapper.aim_x = -1;
    zapper.aim_y = -1;
}

bool hw_zapper_port(int port) {
    if (port < 0 || port > 2) return false;
    zapper_clear();
    zapper.port = (uint8_t)port;
    return true;
}

void hw_zapper_status(ZapperStatus *out) {
    if (!out) return;
    memset(out, 0, sizeof *out);
    out->port = zapper.port;
    out->x = zapper.aim_x;
    out->y = zapper.aim_y;
    out->trigger = zapper.trigger;
    out->light_seen = zapper.dot_counter < zapper.light_until ? 1 : 0;
}
