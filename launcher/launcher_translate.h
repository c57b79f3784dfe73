// Every English label of the launcher library passes through this lookup to
// be shown in Spanish.
#pragma once

// The Spanish text of an English key, the key itself when it has none, ""
// for null.
const char *launcher_translate(const char *english);
// Removes leading and trailing white space in place; returns the first kept
// character.
char *trim_spaces(char *text);
