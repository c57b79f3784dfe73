// Trimming white space in place; the same on every platform.
#include "platform/text_trim.h"

#include <string.h>

static bool text_trim_is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char *trim_spaces(char *text) {
    if (!text) return text;
    while (text_trim_is_space(*text)) text++;
    size_t length = strlen(text);
    while (length > 0 && text_trim_is_space(text[length - 1])) length--;
    text[length] = 0;
    return text;
}
