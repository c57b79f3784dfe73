// The title's hook table: everything particular to this game that runs
// inside the host's game window reaches the host through it.
#include <string.h>

#include "host/game_extension.h"
#include "platform/paths.h"
#include "title/compositor.h"
#include "title/hero_colors.h"
#include "title/music.h"
#include "title/records.h"
#include "title/title_layer.h"

namespace {

// The ids are matched by exact string in hero_colors.cpp, so a renamed row here falls through to
// the unknown-key results there. The slider runs 1 to 8 because gamext_option_set_int refuses any
// other slot and stores the value less one.
const RuntimeMenuItem option_rows[] = {
    {"quarle.color.enabled", "Colores", "Personalizar personajes",
     "Usa los colores elegidos para Zorbo y Velto en partida.", MENU_ITEM_TOGGLE, 0, 1, 1,
     nullptr, 0, nullptr},
    {"quarle.color.zorbo", "Colores", "Zorbo", "Abre el personaje y elige sus tres tonos.",
     MENU_ITEM_COLOUR_TRIPLE, 0, 0, 0, nullptr, 0, nullptr},
    {"quarle.color.velto", "Colores", "Velto", "Abre el personaje y elige sus tres tonos.",
     MENU_ITEM_COLOUR_TRIPLE, 0, 0, 0, nullptr, 0, nullptr},
    {"quarle.color.slot", "Colores", "Preset (1-8)",
     "Selecciona una ranura antes de guardar o cargar.", MENU_ITEM_SLIDER, 1, 8, 1, nullptr, 0,
     nullptr},
    {"quarle.color.store", "Colores", "Guardar preset",
     "Reemplaza los seis colores de la ranura seleccionada.", MENU_ITEM_ACTION, 0, 0, 0, nullptr,
     0, nullptr},
    {"quarle.color.load", "Colores", "Cargar preset",
     "Carga los seis colores y activa la personalizacion. Una ranura vacia se rechaza.",
     MENU_ITEM_ACTION, 0, 0, 0, nullptr, 0, nullptr},
    {"quarle.color.reset", "Colores", "Restaurar colores originales",
     "Desactiva la personalizacion y conserva tus presets.", MENU_ITEM_ACTION, 0, 0, 0, nullptr,
     0, nullptr},
};

// Filled by position, so the entries must stay in the order GameOptionOps declares them. A null
// stands for an operation this title does not supply.
const GameOptionOps option_ops = {
    nullptr,
    gamext_option_get_int,
    gamext_option_set_int,
    gamext_option_action,
    nullptr, // every row is enabled
    nullptr,
    nullptr,
    gamext_option_get_text,
    gamext_option_set_text,
    gamext_option_get_sprite,
    gamext_option_get_colors,
    gamext_option_set_colors,
};

// The program's folder with its final separator, or false.
bool program_folder(char *out, size_t capacity) {
    // Cuts the program's path just after its last slash: "/opt/duon/game" becomes "/opt/duon/". A
    // zero length or a path without a slash gives false, and the buffer must then not be read as a
    // folder.
    const size_t length = path_program(out, capacity);
    if (length == 0) return false;
    char *slash = strrchr(out, '/');
    if (!slash) return false;
    slash[1] = 0;
    return true;
}

// Without a program folder music_load gets null, never a half-filled buffer. The folder lives on
// the stack, so it is gone once this returns.
void gamext_start(void *) {
    compose_reset();
    char folder[4096];
    music_load(program_folder(folder, sizeof folder) ? folder : nullptr);
    music_phase_reset();
    records_load();
}

// The music phase is watched twice around each frame, with true here and false in gamext_frame.
// Both calls are needed as a pair.
void gamext_pre_frame(void *) {
    music_phase_watch(true);
    record_to_ram();
}

// Runs the compositor's snapshot first, then the second half of the phase watch, then the record
// tracking.
void gamext_frame(void *) {
    compose_snapshot();
    music_phase_watch(false);
    records_track();
}

void gamext_set_music(void *, int enabled, int volume) {
    music_set(enabled, volume);
}

void gamext_mix_audio(void *, int16_t *samples, int count) {
    music_mix_block(samples, count);
}

// A negative count becomes 0 before the cast; cast directly, -1 would turn into the largest
// unsigned value.
void gamext_subframe(void *user, int index, int count) {
    compose_set_subframe(user, index, count < 0 ? 0u : (unsigned)count);
}

int gamext_scale(void *) {
    return compose_frame_scale();
}

// Also filled by position: a member added to GameExtension in the middle shifts every later entry
// here. The row count comes from the array's size, so a new option row needs no change in this
// table.
const GameExtension title_extension = {
    nullptr,       // user data
    compose_frame, // the picture
    0,
    nullptr,
    nullptr, // view mode
    option_rows,
    sizeof option_rows / sizeof option_rows[0],
    &option_ops,
    gamext_config_key,
    gamext_config_write,
    gamext_start,
    gamext_pre_frame,
    gamext_frame,
    nullptr, // command-line options
    0,
    nullptr,
    nullptr, // control-server hook
    nullptr, // pads
    nullptr, // input events
    48000,
    gamext_mix_audio,
    nullptr, // state loaded: the compositor sees the load in the picture serial
    gamext_set_music,
    gamext_subframe,
    gamext_scale,
};

} // namespace

// The table is constant and static, so the pointer stays valid for the whole run and is not to be
// freed.
const GameExtension *game_extension_get(void) {
    return &title_extension;
}
