// The title's hook table until the title layer is built: every slot empty,
// so the host runs with its own behaviour everywhere.
#include "host/game_extension.h"

namespace {
const GameExtension empty_extension = {};
}

const GameExtension *game_extension_get(void) {
    return &empty_extension;
}
