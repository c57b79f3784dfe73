// A fake host for the in-game menu: a settings record of its own, counting
// callbacks, a clock the test moves, and a 7-row "Colores" title table
// with option operations that keep their values in the fixture.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <string>

#include "host/game_extension.h"
#include "host/runtime_menu.h"
#include "host/runtime_menu_model.h"
#include "host/settings.h"

namespace menu_fixture {

struct Calls {
    int applied = 0, changed = 0, quits = 0;
    uint32_t frame = 100;
    uint64_t ticks = 10000;
    // What the title holds at start: its colours off, preset 1.
    std::map<std::string, int> title_values = {{"quarle.color.enabled", 0}, {"quarle.color.slot", 1}};
    int title_actions = 0;
    bool title_action_result = true;
};
inline Calls calls;

inline void apply(void) {
    calls.applied++;
}
inline void changed(void) {
    calls.changed++;
}
inline void quit(void) {
    calls.quits++;
}
inline uint32_t frame(void) {
    return calls.frame;
}
inline uint64_t ticks(void) {
    return calls.ticks;
}

// The title's colour rows, as the title layer fills them.
inline const RuntimeMenuItem COLOUR_ROWS[7] = {
    {"quarle.color.enabled", "Colores", "Personalizar personajes", "", 0, 0, 1, 1, nullptr, 0, nullptr},
    {"quarle.color.zorbo", "Colores", "Zorbo", "", 6, 0, 0, 0, nullptr, 0, nullptr},
    {"quarle.color.velto", "Colores", "Velto", "", 6, 0, 0, 0, nullptr, 0, nullptr},
    {"quarle.color.slot", "Colores", "Preset (1-8)", "", 1, 1, 8, 1, nullptr, 0, nullptr},
    {"quarle.color.store", "Colores", "Guardar preset", "", 3, 0, 0, 0, nullptr, 0, nullptr},
    {"quarle.color.load", "Colores", "Cargar preset", "", 3, 0, 0, 0, nullptr, 0, nullptr},
    {"quarle.color.reset", "Colores", "Restaurar colores originales", "", 3, 0, 0, 0, nullptr, 0, nullptr},
};

inline int title_get(void *, const RuntimeMenuItem *item, int *out) {
    auto at = calls.title_values.find(item->id);
    if (at == calls.title_values.end()) return 0;
    *out = at->second;
    return 1;
}
inline int title_set(void *, const RuntimeMenuItem *item, unsigned value) {
    calls.title_values[item->id] = (int)value;
    return 1;
}
inline int title_action(void *, const RuntimeMenuItem *) {
    calls.title_actions++;
    return calls.title_action_result ? 1 : 0;
}
inline int title_get_colors(void *, const RuntimeMenuItem *item, uint32_t out[3]) {
    const int base = calls.title_values.count(item->id) ? calls.title_values[item->id] : 0xF83800;
    out[0] = (uint32_t)base;
    out[1] = 0xFFB8B0;
    out[2] = 0x0078F8;
    return 1;
}
inline int title_set_colors(void *, const RuntimeMenuItem *item, const uint32_t colors[3]) {
    calls.title_values[item->id] = (int)colors[0];
    return 1;
}
inline const GameOptionOps OPS = {nullptr, title_get, title_set, title_action, nullptr, nullptr,
                                  nullptr, nullptr,   nullptr,   nullptr,      title_get_colors,
                                  title_set_colors};

// A host over `settings` and `extension`.
inline RuntimeMenuHost host_for(HostSettings *settings, const GameExtension *extension,
                                bool disk_program = false) {
    return {settings, extension, (uint8_t)disk_program, apply, changed, quit, frame, ticks,
            "Test",   nullptr,   nullptr,                nullptr, "",   nullptr};
}

inline GameExtension extension_with(const RuntimeMenuItem *rows, uintptr_t count) {
    GameExtension g = {};
    g.menu_options = rows;
    g.menu_option_count = count;
    g.menu_option_ops = &OPS;
    return g;
}

} // namespace menu_fixture
