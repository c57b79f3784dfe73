// The title menus' texts: folding, the Spanish-to-English table and the
// bounded form the canvas draws with.
#include <gtest/gtest.h>

#include <string.h>

#include "title/menu_texts.h"

namespace {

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
        char buffer[128];
        EXPECT_STREQ(menu_translate_into(buffer, sizeof buffer, c.language, c.text), c.expected);
    }
}

TEST(MenuTexts, EveryRowIsFoundByItsOwnKey) {
    size_t count = 0;
    const MenuTranslation *rows = menu_translations(&count);
    ASSERT_EQ(count, 106u);
    for (size_t i = 0; i < count; i++) {
        SCOPED_TRACE(rows[i].spanish);
        EXPECT_EQ(menu_fold_upper(rows[i].spanish), rows[i].spanish) << "keys are folded";
        // The first row of a key is the one found.
        size_t first = i;
        for (size_t k = 0; k < i; k++)
            if (strcmp(rows[k].spanish, rows[i].spanish) == 0) first = k;
        EXPECT_EQ(menu_translate(1, rows[i].spanish), rows[first].english);
    }
}

TEST(MenuTexts, BoundedFormCutsWholeCharacters) {
    char small[6];
    // "ÑAN" is four bytes; "ÑAND" five plus the terminator.
    EXPECT_STREQ(menu_translate_into(small, sizeof small, 0, "ñandú"), "ÑAND");
    char tiny[3];
    EXPECT_STREQ(menu_translate_into(tiny, sizeof tiny, 0, "ñu"), "Ñ");
    char two[2];
    EXPECT_STREQ(menu_translate_into(two, sizeof two, 0, "ñu"), "") << "no half letter";
    // An English text that does not fit leaves the folded Spanish.
    char eight[9];
    EXPECT_STREQ(menu_translate_into(eight, sizeof eight, 1, "Opciones"), "OPTIONS");
    char seven[8];
    EXPECT_STREQ(menu_translate_into(seven, sizeof seven, 1, "Salir"), "EXIT");
}

} // namespace
