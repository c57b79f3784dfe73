// Linked into the test programs that run the host with the title layer: the
// title goes into the host's slots before any test starts, as the program's
// entry does it.
#include "title/title_layer.h"

namespace {

const bool registered = (title_layer_register(), true);

} // namespace
