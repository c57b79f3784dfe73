// Every English label of the launcher library passes through this lookup to
// be shown in Spanish.
#pragma once

#include "platform/text_trim.h" // trim_spaces

// The Spanish text of an English key, the key itself when it has none, ""
// for null.
const char *launcher_translate(const char *english);
