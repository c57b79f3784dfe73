/*
 * Fills the host's two slots, hooks before services; the table is initialised by position, so its
 * entries must keep the order of TitleServices' fields.
 */
#include "title/title_layer.h"

namespace {

const TitleServices title_layer_services = {
    launcher_handoff,     title_watch_init,          title_watch_step,
    title_watch_game_over, compose_set_outlines,     compose_set_shadows,
    compose_set_background, compose_set_interpolation, compose_get_stats,
    prepare_launch,       preview_set_rom,
};

} // namespace

void title_layer_register(void) {
    game_extension_register(game_extension_get());
    title_services_register(&title_layer_services);
}
