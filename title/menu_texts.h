// The title menus' text pipeline: every text they draw is a Spanish literal
// shown in upper case without accents ("Ñ" stays), or in English when the
// menu language is 1, through the Spanish-to-English table. The canvas
// (title/menu_canvas.h) and the host's pause page draw through it.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>

// One row of the table: the folded Spanish text and its English text.
struct MenuTranslation {
    const char *spanish;
    const char *english;
};

// Upper case (ASCII letters and "ñ"), with the accented vowels "ÁÉÍÓÚ" and
// their lower-case forms folded to plain "AEIOU"; other bytes unchanged.
std::string menu_fold_upper(std::string_view text);

// Language 0: the folded text. Language 1: the folded text without a
// trailing ":", replaced by its English text when the table holds it (the
// first exact match), with the ":" put back.
std::string menu_translate(int language, std::string_view text);

// The same into `buffer` (always terminated, cut at a whole character when
// it is too small), for drawing without allocating; returns `buffer`.
const char *menu_translate_into(char *buffer, size_t size, int language, const char *text);

// The table, in search order.
const MenuTranslation *menu_translations(size_t *count);

// Upper case byte by byte (ASCII letters); a text longer than `max_bytes`
// is cut at max_bytes - 1 bytes, back to the start of the character there,
// and "…" follows (so the result may be longer than max_bytes in bytes).
std::string menu_truncate(std::string_view text, size_t max_bytes);

// The binding grid's short name of a key (an SDL scancode): "-" for none,
// the grid's own words for a few keys, else SDL's name in upper case; never
// more than 7 characters.
std::string short_key_name(int scancode);
// The binding grid's short name of a controller binding_code: "-" for none,
// a button, an axis direction ("LX-", "RT") or a chord ("A+B"); never more
// than 7 characters.
std::string pad_binding_name(int code);
