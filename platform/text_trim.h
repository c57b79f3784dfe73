// Trimming white space in place, shared by the host's config.ini reader and
// the launcher (both link into the host program, so there is one
// definition).
#pragma once

// Removes leading and trailing white space (space, tab, CR, LF, VT, FF):
// returns the first character kept and cuts the end in place. Null stays
// null.
char *trim_spaces(char *text);
