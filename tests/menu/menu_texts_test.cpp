// The title menus' texts: folding, the Spanish-to-English table and the
// bounded form the canvas draws with.
#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

#include "title/menu_texts.h"

namespace {

// Language 0 only folds: capitals, with the accents removed from vowels but Ñ kept as its own
// letter. Language 1 looks the folded text up in the table. A final colon survives translation,
// and a lone colon stays as it is.
TEST(MenuTexts, FoldAndTranslate) {
    struct Case {
        int language;
        const char *text, *expected;
    } cases[] = {
        {0, "Música de fondo", "MUSICA DE FONDO"},
        {0, "Ñandú pequeño", "ÑANDU PEQUEÑO"},
        {0, "ÁÉÍÓÚ áéíóú", "AEIOU AEIOU"},
        {0, "CRÉDITOS", "CREDITOS"},
        {1, "CRÉDITOS", "CREDITS"},
        {1, "Idioma:", "LANGUAGE:"},
        {1, "Cargar ROM", "LOAD ROM"},
        {1, "Sí", "YES"},
        {1, "Nítido", "SHARP"},
        {1, "Mando", "GAMEPAD"},
        {1, "IZQ.", "LEFT"},
        {1, "Zona muerta (%)", "DEAD ZONE (%)"},
        {1, "Pulsa de nuevo para cerrar el juego", "PRESS AGAIN TO CLOSE THE GAME"},
        {1, "Usa CARGAR ROM desde el menú principal.", "USE LOAD ROM FROM THE MAIN MENU."},
        {1, "Intensidad extraña", "INTENSIDAD EXTRAÑA"}, // not in the table: folded Spanish
        {1, "Volver:", "BACK:"},
        {1, ":", ":"},
        {1, "", ""},
        {0, "100%", "100%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(menu_translate(c.language, c.text), c.expected);
        // Large enough for each of these texts, so the bounded form must agree with the unbounded
        // one; cutting has a test of its own.
        char buffer[128];
        EXPECT_STREQ(menu_translate_into(buffer, sizeof buffer, c.language, c.text), c.expected);
    }
}

TEST(MenuTexts, EveryRowIsFoundByItsOwnKey) {
    size_t count = 0;
    const MenuTranslation *rows = menu_translations(&count);
    // An exact count, so adding or removing a row of the table means changing this number too.
    ASSERT_EQ(count, 106u);
    for (size_t i = 0; i < count; i++) {
        SCOPED_TRACE(rows[i].spanish);
        // Lookups work on folded text, so a key with an accent or a small letter could not be
        // matched.
        EXPECT_EQ(menu_fold_upper(rows[i].spanish), rows[i].spanish) << "keys are folded";
        // The first row of a key is the one found.
        size_t first = i;
        for (size_t k = 0; k < i; k++)
            if (strcmp(rows[k].spanish, rows[i].spanish) == 0) first = k;
        EXPECT_EQ(menu_translate(1, rows[i].spanish), rows[first].english);
    }
}

TEST(MenuTexts, BoundedFormCutsWholeCharacters) {
    // The size includes the terminator, which leaves five bytes for text. Ñ takes two of them and
    // "AND" three, so the final U is dropped.
    char small[6];
    // "ÑAN" is four bytes; "ÑAND" five plus the terminator.
    EXPECT_STREQ(menu_translate_into(small, sizeof small, 0, "ñandú"), "ÑAND");
    char tiny[3];
    EXPECT_STREQ(menu_translate_into(tiny, sizeof tiny, 0, "ñu"), "Ñ");
    // Only one byte is free for text and Ñ needs two, so the result is empty.
    char two[2];
    EXPECT_STREQ(menu_translate_into(two, sizeof two, 0, "ñu"), "") << "no half letter";
    // An English text that does not fit leaves the folded Spanish.
    char eight[9];
    // "OPTIONS" needs eight bytes with its terminator and nine are available, so the English is
    // kept.
    EXPECT_STREQ(menu_translate_into(eight, sizeof eight, 1, "Opciones"), "OPTIONS");
    char seven[8];
    EXPECT_STREQ(menu_translate_into(seven, sizeof seven, 1, "Salir"), "EXIT");
}

TEST(MenuTexts, TruncateCutsWholeLettersBeforeTheEllipsis) {
    // A text longer than max keeps at most max - 1 bytes and gains an ellipsis: "rshift" with 5
    // keeps "RSHI". With max 0 only the ellipsis is left. The literals are split before "cd"
    // because a hex escape would otherwise swallow the "c" and "d" as further digits.
    struct Case {
        const char *text;
        size_t max;
        const char *expected;
    } cases[] = {
        {"abc", 5, "ABC"},
        {"rshift", 6, "RSHIFT"},
        {"rshift", 5, "RSHI\xE2\x80\xA6"},
        // The cut at 3 bytes falls inside "\xC3\xB3" (bytes 2..3): the whole
        // letter goes.
        {"ab\xC3\xB3" "cd", 4, "AB\xE2\x80\xA6"},
        {"ab\xC3\xB3" "cd", 5, "AB\xC3\xB3\xE2\x80\xA6"},
        {"", 0, ""},
        {"x", 0, "\xE2\x80\xA6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string cut = menu_truncate(c.text, c.max);
        EXPECT_EQ(cut, c.expected);
    }
    // The result is longer than the maximum in bytes once the ellipsis is on.
    EXPECT_GT(menu_truncate("abcdefgh", 5).size(), 5u);
}

TEST(MenuTexts, GridNamesStayShort) {
    struct Case {
        int scancode;
        const char *name;
    } keys[] = {{0, "-"},
                {SDL_SCANCODE_RETURN, "ENTER"},
                {SDL_SCANCODE_ESCAPE, "ESC"},
                {SDL_SCANCODE_BACKSPACE, "RETRO."},
                {SDL_SCANCODE_RIGHT, "DER"},
                {SDL_SCANCODE_LEFT, "IZQ"},
                {SDL_SCANCODE_DOWN, "ABA"},
                {SDL_SCANCODE_LSHIFT, "LSHIFT"},
                {SDL_SCANCODE_RCTRL, "RCTRL"},
                {SDL_SCANCODE_Z, "Z"},
                {SDL_SCANCODE_KP_8, "KP 8"},
                {-3, "-"},
                {SDL_NUM_SCANCODES, "-"}};
    // The codes just outside the range, negative or equal to SDL_NUM_SCANCODES, give "-" like code
    // 0 does.
    for (const Case &c : keys) EXPECT_EQ(short_key_name(c.scancode), c.name) << c.scancode;
    // Goes through the whole scancode range, named keys or not: a cell is never blank and never
    // over seven bytes.
    for (int code = 0; code < SDL_NUM_SCANCODES; code++) {
        const std::string name = short_key_name(code);
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), 7u) << code << " " << name;
    }
    // One integer encodes three sorts of binding. From 1 it is a button plus one; from 100, twice
    // the axis, plus one for the positive direction; from 1000, a mask of buttons held together.
    // 1000 + 3 has bits 0 and 1 set, hence "A+B". The last entry holds START and both shoulder
    // buttons, and its name is cut to seven bytes.
    struct Pad {
        int code;
        const char *name;
    } pads[] = {{0, "-"},
                {1 + SDL_CONTROLLER_BUTTON_A, "A"},
                {1 + SDL_CONTROLLER_BUTTON_START, "START"},
                {1 + SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "RIGHT"},
                {1 + SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LB"},
                {100 + 2 * SDL_CONTROLLER_AXIS_LEFTX, "LX-"},
                {100 + 2 * SDL_CONTROLLER_AXIS_RIGHTY + 1, "RY+"},
                {100 + 2 * SDL_CONTROLLER_AXIS_TRIGGERRIGHT + 1, "RT"},
                {1000 + 3, "A+B"},
                {1000 + (1 << 9) + (1 << 10) + (1 << 6), "START+L"}};
    for (const Pad &p : pads) EXPECT_EQ(pad_binding_name(p.code), p.name) << p.code;
    // Checks each code up to 1200, where the encodings change, then samples the large range of
    // masks in steps of 97.
    for (int code = -2; code < 1000 + (1 << 16); code += code < 1200 ? 1 : 97) {
        const std::string name = pad_binding_name(code);
        EXPECT_LE(name.size(), 7u) << code << " " << name;
    }
}

} // namespace
