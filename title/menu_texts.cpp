/*
 * Turns menu texts into the upper-case form the menus show and, for language 1, replaces them with
 * English from a fixed table. Both translation functions fold the text first and then look it up,
 * so the table's Spanish side has to be in folded form. A text without a row comes back folded but
 * otherwise unchanged. The second half of the code makes short names for keys and gamepad
 * bindings. Lengths and limits are counted in UTF-8 bytes, and cuts fall between characters.
 */
#include "title/menu_texts.h"

#include <SDL.h>
#include <string.h>

namespace {

// Searched in order, the first exact match wins.
const MenuTranslation translations[] = {
    {"1 JUGADOR", "1 PLAYER"},
    {"2 JUGADORES", "2 PLAYERS"},
    {"OPCIONES", "OPTIONS"},
    {"CARGAR ROM", "LOAD ROM"},
    {"SALIR", "EXIT"},
    {"CREDITOS", "CREDITS"},
    {"MODO ESTANDAR", "STANDARD MODE"},
    {"MODO QUARLE", "QUARLE MODE"},
    {"REANUDAR", "RESUME"},
    {"CERRAR JUEGO", "CLOSE GAME"},
    {"VOLVER AL MENU", "BACK TO MENU"},
    {"VOLVER", "BACK"},
    {"VOLVER A OPCIONES", "BACK TO OPTIONS"},
    {"CONTROLES", "CONTROLS"},
    {"GRAFICOS", "GRAPHICS"},
    {"COLORES", "COLORS"},
    {"IDIOMA", "LANGUAGE"},
    {"VOLUMEN", "VOLUME"},
    {"MUSICA DE FONDO", "BACKGROUND MUSIC"},
    {"VOLUMEN DE MUSICA", "MUSIC VOLUME"},
    {"SI", "YES"},
    {"MODO DE PANTALLA", "SCREEN MODE"},
    {"COMPLETA", "FULL"},
    {"VENTANA", "WINDOW"},
    {"PANTALLA COMPLETA", "FULLSCREEN"},
    {"RELACION DE ASPECTO", "ASPECT RATIO"},
    {"NATIVA", "NATIVE"},
    {"NATIVO", "NATIVE"},
    {"ESCALADO ENTERO", "INTEGER SCALING"},
    {"MODO DE VISTA", "VIEW MODE"},
    {"16:9 FIJO", "FIXED 16:9"},
    {"ADAPTATIVO", "ADAPTIVE"},
    {"MOSTRAR FPS", "SHOW FPS"},
    {"LIMITE DE FPS", "FPS LIMIT"},
    {"MARCO", "FRAME"},
    {"DESACTIVADO", "OFF"},
    {"ACTIVADO", "ON"},
    {"CLASICO", "CLASSIC"},
    {"GABINETE", "CABINET"},
    {"PIXELADO", "PIXEL"},
    {"METALICO", "METAL"},
    {"COLOR MARCO", "FRAME COLOR"},
    {"COLOR DEL MARCO", "FRAME COLOR"},
    {"FILTRO VISUAL", "VISUAL FILTER"},
    {"NINGUNO", "NONE"},
    {"NITIDO", "SHARP"},
    {"INTENSIDAD DE GRID", "GRID INTENSITY"},
    {"INTENSIDAD LINEAS", "LINE INTENSITY"},
    {"INTENSIDAD CRT", "CRT INTENSITY"},
    {"BORDES DEL JUEGO", "GAME OUTLINES"},
    {"SOMBRAS DEL JUEGO", "GAME SHADOWS"},
    {"NIVEL DE SOMBRAS", "SHADOW LEVEL"},
    {"COLOR DEL FONDO", "BACKGROUND COLOR"},
    {"JUGADOR", "PLAYER"},
    {"JUGADOR 1", "PLAYER 1"},
    {"JUGADOR 2", "PLAYER 2"},
    {"ENTRADA", "INPUT"},
    {"DISPOSITIVO", "DEVICE"},
    {"NINGUNA", "NONE"},
    {"TECLADO", "KEYBOARD"},
    {"MANDO", "GAMEPAD"},
    {"SIN MANDO CONECTADO", "NO GAMEPAD CONNECTED"},
    {"ZONA MUERTA", "DEAD ZONE"},
    {"ZONA MUERTA (%)", "DEAD ZONE (%)"},
    {"BOTONES DEL MANDO", "GAMEPAD BUTTONS"},
    {"TECLAS DE JUEGO", "GAME KEYS"},
    {"ATAJOS DEL SISTEMA", "SYSTEM SHORTCUTS"},
    {"ACCION", "ACTION"},
    {"ARRIBA", "UP"},
    {"ABAJO", "DOWN"},
    {"IZQ.", "LEFT"},
    {"DER.", "RIGHT"},
    {"INICIO", "START"},
    {"SELEC.", "SELECT"},
    {"RESTABLECER", "RESET"},
    {"F2 / X: ASIGNAR TODOS", "F2 / X: MAP ALL"},
    {"PULSA UN BOTON", "PRESS A BUTTON"},
    {"PULSA UNA TECLA", "PRESS A KEY"},
    {"CONFLICTO: ENTRADA YA ASIGNADA. BORRALA PRIMERO CON RETROCESO.",
     "CONFLICT: INPUT ALREADY ASSIGNED. CLEAR IT FIRST WITH BACKSPACE."},
    {"VISTA PREVIA", "PREVIEW"},
    {"TONO", "TONE"},
    {"MATIZ", "HUE"},
    {"SATURACION", "SATURATION"},
    {"BRILLO", "BRIGHTNESS"},
    {"COLORES CUSTOM", "CUSTOM COLORS"},
    {"COLORES ZORBO", "ZORBO COLORS"},
    {"COLORES VELTO", "VELTO COLORS"},
    {"GUARDAR PRESET", "SAVE PRESET"},
    {"CARGAR PRESET", "LOAD PRESET"},
    {"RESTAURAR COLORES", "RESTORE COLORS"},
    {"GUARDADO", "SAVED"},
    {"PULSA DE NUEVO PARA CERRAR EL JUEGO", "PRESS AGAIN TO CLOSE THE GAME"},
    {"PRESET VACIO: GUARDA COLORES EN ESTA RANURA PRIMERO.",
     "EMPTY PRESET: SAVE COLORS IN THIS SLOT FIRST."},
    {"PORT DESARROLLADO POR", "PORT DEVELOPED BY"},
    {"JUEGO ORIGINAL: ZORBO DUON.", "ORIGINAL GAME: ZORBO DUON."},
    {"HERRAMIENTAS UTILIZADAS", "TOOLS USED"},
    {"PROYECTO INDEPENDIENTE", "INDEPENDENT PROJECT"},
    {"NO", "NO"},
    {"AFILIADO A NINTENDO", "AFFILIATED WITH NINTENDO"},
    // The title menu's status lines.
    {"ROM LOCAL PREPARADA.", "LOCAL ROM READY."},
    {"PON TU ROM EN /ROM/GAME.NES", "PUT YOUR ROM IN /ROM/GAME.NES"},
    {"LA ROM DE /ROM/GAME.NES NO ES COMPATIBLE.", "THE ROM IN /ROM/GAME.NES IS NOT SUPPORTED."},
    {"PREPARACION CANCELADA.", "PREPARATION CANCELLED."},
    {"NO SE PUDO PREPARAR /ROM/GAME.NES.", "COULD NOT PREPARE /ROM/GAME.NES."},
    {"NO SE PUDO INICIAR LA PARTIDA. REVISA LA ROM LOCAL.",
     "COULD NOT START THE GAME. CHECK THE LOCAL ROM."},
    {"USA CARGAR ROM DESDE EL MENU PRINCIPAL.", "USE LOAD ROM FROM THE MAIN MENU."},
};
// A row added or removed has to change this count as well. Write the Spanish side in upper case
// and without accents on the vowels, or the byte comparison in lookup will not match it.
static_assert(sizeof translations / sizeof translations[0] == 106, "106 rows");

// The folded form of the two-byte letter 0xC3 `second`, or 0 when it is not
// one that folds: the accented vowels lose their accent, "ñ" becomes "Ñ".
unsigned char fold_c3(unsigned char second, unsigned char *lead) {
    *lead = 0;
    // An accented vowel shrinks from two bytes to one: "á" is 0xC3 0xA1 and becomes "A".
    switch (second) {
    case 0x81: case 0xA1: return 'A'; // Á á
    case 0x89: case 0xA9: return 'E'; // É é
    case 0x8D: case 0xAD: return 'I'; // Í í
    case 0x93: case 0xB3: return 'O'; // Ó ó
    case 0x9A: case 0xBA: return 'U'; // Ú ú
    // The one result that still takes two bytes, so its first byte goes out through lead.
    case 0xB1: *lead = 0xC3; return 0x91; // ñ -> Ñ
    // 0 tells fold_into to copy the character as it stands, which is what happens to "Ñ" and "ü".
    default: return 0;
    }
}

// Length of the UTF-8 sequence that starts with `c` (1 for a stray byte).
size_t sequence_length(unsigned char c) {
    // A stray continuation byte (0x80 to 0xBF) counts as 1, so the loop in fold_into moves on with
    // malformed text too.
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

// Folds `text` (length `length`) into `out` (capacity `size` > 0), whole
// characters only; returns the length written.
size_t fold_into(char *out, size_t size, const char *text, size_t length) {
    size_t n = 0;
    for (size_t i = 0; i < length;) {
        const unsigned char c = (unsigned char)text[i];
        if (c == 0xC3 && i + 1 < length) {
            unsigned char lead = 0;
            const unsigned char folded = fold_c3((unsigned char)text[i + 1], &lead);
            if (folded) {
                const size_t need = lead ? 2 : 1;
                // The >= keeps a byte free for the terminator: a buffer of 4 holds "AÑ", which is
                // three bytes and the zero.
                if (n + need >= size) break;
                if (lead) out[n++] = (char)lead;
                out[n++] = (char)folded;
                i += 2;
                continue;
            }
        }
        size_t take = sequence_length(c);
        // A sequence broken off at the end of the text is copied as far as it goes, without
        // reading past length.
        if (i + take > length) take = length - i;
        // Stops at the first character that does not fit, even if a shorter one follows, so the
        // result is always the beginning of the folded text.
        if (n + take >= size) break;
        for (size_t k = 0; k < take; k++) {
            const char b = text[i + k];
            // Only ASCII letters change; the bytes of longer characters lie outside a to z.
            out[n++] = b >= 'a' && b <= 'z' ? (char)(b - 'a' + 'A') : b;
        }
        i += take;
    }
    out[n] = 0;
    return n;
}

// Takes a length so that the caller can leave out a final colon without changing the text. The
// lengths are compared first, which keeps memcmp inside both strings.
const char *lookup(const char *folded, size_t length) {
    for (const MenuTranslation &row : translations)
        if (strlen(row.spanish) == length && memcmp(row.spanish, folded, length) == 0)
            return row.english;
    return nullptr;
}

} // namespace

std::string menu_fold_upper(std::string_view text) {
    std::string out(text.size() + 1, '\0'); // folding never lengthens a text
    // The resize drops the terminator and the bytes that folding saved: "MÚSICA" goes from 7 bytes
    // to 6.
    out.resize(fold_into(out.data(), out.size(), text.data(), text.size()));
    return out;
}

const char *menu_translate_into(char *buffer, size_t size, int language, const char *text) {
    if (!buffer || size == 0) return buffer;
    // The buffer holds the folded Spanish from here on, so each early return below leaves a
    // finished text. A null text gives an empty one. A text too long for the buffer is looked up
    // in its cut form.
    const size_t length = fold_into(buffer, size, text ? text : "", text ? strlen(text) : 0);
    if (language != 1 || length == 0) return buffer;
    // The table has no colons. "VOLUMEN:" is looked up as "VOLUMEN", and the colon is put back to
    // give "VOLUME:".
    const bool colon = buffer[length - 1] == ':';
    const char *english = lookup(buffer, colon ? length - 1 : length);
    if (!english) return buffer;
    size_t english_length = strlen(english);
    // The English can be longer than the Spanish: a buffer of 3 holds "SI" but not "YES" with its
    // terminator, so "SI" stays.
    if (english_length + (colon ? 1 : 0) >= size) return buffer; // keeps the Spanish whole
    memcpy(buffer, english, english_length);
    if (colon) buffer[english_length++] = ':';
    buffer[english_length] = 0;
    return buffer;
}

std::string menu_translate(int language, std::string_view text) {
    std::string folded = menu_fold_upper(text);
    if (language != 1 || folded.empty()) return folded;
    // The same colon rule as in menu_translate_into; a string grows as needed, so there is no size
    // to check.
    const bool colon = folded.back() == ':';
    const char *english = lookup(folded.data(), folded.size() - (colon ? 1 : 0));
    if (!english) return folded;
    return std::string(english) + (colon ? ":" : "");
}

const MenuTranslation *menu_translations(size_t *count) {
    if (count) *count = sizeof translations / sizeof translations[0];
    return translations;
}

namespace {

// At most `max` bytes of `text`, cut back to a character's start.
std::string cut_whole(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    // text[cut] is the first byte left out. While it is a continuation byte, its character began
    // earlier and has to go as a whole: "AÑB" cut at 2 bytes gives "A".
    size_t cut = max;
    while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80) cut--;
    return std::string(text.substr(0, cut));
}

// Unlike fold_into this leaves accented letters as they are.
std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return out;
}

// Applied to names put together at run time. The fixed names are returned as written, and the
// longest, "ESPACIO", just reaches it.
const int SHORT_NAME_BYTES = 7;

} // namespace

std::string menu_truncate(std::string_view text, size_t max_bytes) {
    std::string upper = upper_ascii(text);
    if (upper.size() <= max_bytes) return upper;
    // The ellipsis counts as one towards the limit but is three bytes long: "CONTROLES" with a
    // limit of 6 becomes "CONTR" and the ellipsis, 8 bytes in all.
    return cut_whole(upper, max_bytes > 0 ? max_bytes - 1 : 0) + "\xE2\x80\xA6";
}

std::string short_key_name(int scancode) {
    struct Short {
        int scancode;
        const char *name;
    };
    static const Short names[] = {
        {SDL_SCANCODE_RETURN, "ENTER"},   {SDL_SCANCODE_ESCAPE, "ESC"},
        {SDL_SCANCODE_BACKSPACE, "RETRO."}, {SDL_SCANCODE_RIGHT, "DER"},
        {SDL_SCANCODE_LEFT, "IZQ"},       {SDL_SCANCODE_DOWN, "ABA"},
        {SDL_SCANCODE_UP, "ARR"},         {SDL_SCANCODE_LSHIFT, "LSHIFT"},
        {SDL_SCANCODE_RSHIFT, "RSHIFT"},  {SDL_SCANCODE_LCTRL, "LCTRL"},
        {SDL_SCANCODE_RCTRL, "RCTRL"},    {SDL_SCANCODE_LALT, "LALT"},
        {SDL_SCANCODE_RALT, "RALT"},      {SDL_SCANCODE_SPACE, "ESPACIO"},
        {SDL_SCANCODE_TAB, "TAB"},        {SDL_SCANCODE_BACKSLASH, "\\"},
        {SDL_SCANCODE_CAPSLOCK, "BLQMAY"}, {SDL_SCANCODE_DELETE, "SUPR"},
        {SDL_SCANCODE_INSERT, "INSERT"},  {SDL_SCANCODE_PAGEUP, "RE PAG"},
        {SDL_SCANCODE_PAGEDOWN, "AV PAG"}, {SDL_SCANCODE_KP_ENTER, "KP ENT"},
    };
    // Scancode 0 is SDL's unknown key, so an unassigned entry shows as "-".
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return "-";
    for (const Short &s : names)
        if (s.scancode == scancode) return s.name;
    const char *sdl = SDL_GetScancodeName((SDL_Scancode)scancode);
    // SDL gives an empty string for a scancode without a name.
    if (!sdl || !*sdl) return "-";
    std::string name = upper_ascii(sdl);
    // "KEYPAD 8" -> "KP 8": the keypad's keys would all cut to "KEYPAD ".
    if (name.rfind("KEYPAD ", 0) == 0) name = "KP " + name.substr(7);
    // "Left GUI" comes out as "LEFT GU".
    return cut_whole(name, SHORT_NAME_BYTES);
}

// The code's range picks its kind: 1 to 99 is button code - 1, 100 to 999 an axis with a
// direction, and from 1000 up a set of buttons held together, one bit each. 0 and below mean no
// binding.
std::string pad_binding_name(int code) {
    // The index is the button number in the order of SDL's game controller buttons, so the entries
    // cannot be rearranged.
    static const char *const buttons[] = {"A",    "B",     "X",    "Y",     "BACK",  "GUIDE",
                                          "START", "L3",   "R3",   "LB",    "RB",    "UP",
                                          "DOWN", "LEFT",  "RIGHT", "MISC", "P1",    "P2",
                                          "P3",   "P4",    "TOUCH"};
    static const char *const axes[] = {"LX", "LY", "RX", "RY", "LT", "RT"};
    const int button_count = (int)(sizeof buttons / sizeof buttons[0]);
    if (code <= 0) return "-";
    if (code < 100) {
        const int b = code - 1;
        // A number past the table is still shown: code 25 gives "BTN24".
        return b < button_count ? buttons[b] : "BTN" + std::to_string(b);
    }
    if (code < 1000) {
        // Two codes per axis, the even one negative and the odd one positive: 100 is "LX-", 103 is
        // "LY+", and 108 and 109 both give "LT".
        const int axis = (code - 100) / 2;
        const bool positive = code % 2 != 0;
        // Axes past the six named ones show their number: code 113 gives "AX6+".
        if (axis >= 6) return cut_whole("AX" + std::to_string(axis) + (positive ? "+" : "-"), SHORT_NAME_BYTES);
        // The triggers only go one way.
        if (axis >= 4) return axes[axis];
        return std::string(axes[axis]) + (positive ? "+" : "-");
    }
    std::string chord;
    const unsigned mask = (unsigned)(code - 1000);
    // 31 bits are enough, since a positive int less 1000 cannot reach bit 31.
    for (int bit = 0; bit < 31; bit++) {
        if (!(mask & (1u << bit))) continue;
        if (!chord.empty()) chord += "+";
        // A bit past the button table still takes a place in the chord, as "?".
        chord += bit < button_count ? buttons[bit] : "?";
    }
    // Code 1000 has no bits set and gives "-". Code 1065 has bits 0 and 6 and gives "A+START",
    // exactly 7 bytes; adding bit 1 (1067) gives "A+B+START", cut to "A+B+STA".
    return chord.empty() ? "-" : cut_whole(chord, SHORT_NAME_BYTES);
}
