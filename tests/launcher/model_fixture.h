// Descriptions and contexts for the launcher model's tests.
#pragma once

#include <memory>

#include "launcher/console_profile.h"
#include "launcher/launcher_context.h"

// This title's description as the hand-off fills it: nes preset, two
// players, host-managed input, two host shortcuts.
inline LauncherDescription nes_description() {
    LauncherDescription d{};
    console_preset_fill("nes", &d);
    d.title = "Quarle Duon 1979 Nubrix por test";
    d.players = 2;
    d.vsync_option = 1;
    d.host_manages_input = 1;
    d.shortcuts_share_bindings = 1;
    static const char *const labels[] = {"Menú", "Pantalla completa"};
    static const int32_t keys[] = {41, 68};
    static const int32_t pads[] = {7, 0};
    d.shortcut_labels = labels;
    d.shortcut_count = 2;
    d.shortcut_default_keys = keys;
    d.shortcut_default_pads = pads;
    return d;
}

// The context is large: keep it on the heap.
inline std::unique_ptr<launcher_context> make_context(const LauncherDescription *desc,
                                                      const LauncherConfig *config = nullptr) {
    auto ctx = std::make_unique<launcher_context>();
    launcher_context_init(ctx.get(), config, desc, nullptr);
    return ctx;
}
