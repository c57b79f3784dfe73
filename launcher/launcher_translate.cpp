// The launcher library's English-to-Spanish table.
#include "launcher/launcher_translate.h"

#include <string.h>

namespace {

// Turns an English interface string into Spanish by scanning a constant table of literal pairs for
// an exact match. Text without an entry comes back unchanged, so callers can pass any label
// without checking first. Nothing is allocated or modified, so results are never freed and calls
// don't disturb one another.
struct TranslationPair {
    // The lookup key, compared byte for byte: "Display" and "DISPLAY" are separate entries, as are
    // "Browse" and "Browse...".
    const char *english;
    // May repeat between entries: "On" and "Enabled" both give "Activado", so Spanish text can't
    // be mapped back to one English key.
    const char *spanish;
};

// The first match wins, so a second entry with the same English text would never be reached. Both
// members of a pair must be non-null, since the keys go straight to strcmp.
const TranslationPair kTranslations[] = {
    {"Settings", "Configuración"},
    {"Credits", "Créditos"},
    {"Display", "Pantalla"},
    {"Graphics", "Gráficos"},
    {"Controls", "Controles"},
    {"System", "Sistema"},
    {"Window scale", "Escala de ventana"},
    {"Fullscreen", "Pantalla completa"},
    {"Integer scaling", "Escalado entero"},
    {"Linear filtering", "Filtrado lineal"},
    {"Resume game", "Continuar partida"},
    {"RESUME", "CONTINUAR"},
    {"QUIT GAME", "SALIR DEL JUEGO"},
    {"Off", "Desactivado"},
    {"On", "Activado"},
    {"Borderless", "Sin bordes"},
    {"Exclusive", "Exclusiva"},
    {"Default", "Predeterminado"},
    {"Reset", "Restablecer"},
    {"Pause", "Pausa"},
    {"PLAYER", "JUGADOR"},
    {"CONTROLLER", "CONTROLES"},
    {"CONTROLLER - PLAYER", "CONTROLES - JUGADOR"},
    {"Keyboard", "Teclado"},
    {"Keyboard + Mouse", "Teclado y ratón"},
    {"Controller", "Mando"},
    {"None", "Ninguno"},
    {"(disconnected)", "(desconectado)"},
    {"(no gamepad connected)", "(ningún mando conectado)"},
    {"(unbound)", "(sin asignar)"},
    {"connected", "conectado"},
    {"not assigned", "sin asignar"},
    {"Input source", "Dispositivo de entrada"},
    {"Deadzone", "Zona muerta"},
    {"Configure", "Configurar"},
    {"Configuration", "Configuración"},
    {"Browse", "Examinar"},
    {"Browse For", "Buscar"},
    {"Browse...", "Examinar..."},
    {"Change file", "Cambiar archivo"},
    {"Change folder", "Cambiar carpeta"},
    {"Select file", "Seleccionar archivo"},
    {"Select folder", "Seleccionar carpeta"},
    {"Not selected", "No seleccionado"},
    {"Cancel", "Cancelar"},
    {"Close", "Cerrar"},
    {"Save", "Guardar"},
    {"Clear", "Borrar"},
    {"Edit", "Editar"},
    {"PLAY", "JUGAR"},
    {"DISPLAY", "PANTALLA"},
    {"AUDIO", "AUDIO"},
    {"SYSTEM", "SISTEMA"},
    {"INPUT", "ENTRADA"},
    {"CREDITS", "CRÉDITOS"},
    {"HOTKEYS", "ATAJOS"},
    {"NETPLAY", "JUEGO EN RED"},
    {"HOST SHORTCUTS", "ATAJOS DEL SISTEMA"},
    {"ASSIST SHORTCUTS", "ATAJOS DE ASISTENCIA"},
    {"Action", "Acción"},
    {"(keyboard and controller)", "(teclado y mando)"},
    {"Restore Defaults", "Restaurar valores predeterminados"},
    {"Enabled", "Activado"},
    {"Enable", "Activar"},
    {"Disable", "Desactivar"},
    {"Window size", "Tamaño de ventana"},
    {"Scaling filter", "Filtro de escalado"},
    {"Volume", "Volumen"},
    {"Language", "Idioma"},
    {"General", "General"},
    {"Features", "Funciones"},
    {"From", "Desde"},
    {"Source: ", "Origen:"},
    {"Project page", "Página del proyecto"},
    {"Files", "Archivos"},
    {"Folder", "Carpeta"},
    {"Rename Gamepad", "Renombrar mando"},
    {"Delete Gamepad", "Eliminar mando"},
    {"Save Profile", "Guardar perfil"},
    {"Display name for this gamepad:", "Nombre del mando:"},
    {"[ press... ]", "[ pulsa... ]"},
    {"Select BIOS...", "Seleccionar BIOS..."},
    {"Open folder", "Abrir carpeta"},
    {"Refresh", "Actualizar"},
    {"Back", "Volver"},
    {"< Back", "< Volver"},
};

} // namespace

// On a miss the result is the argument's own pointer and lives only as long as that text does. A
// label from a static buffer therefore changes under the caller when its accessor runs again.
const char *launcher_translate(const char *english) {
    // Must come before the loop, because strcmp on a null pointer is undefined. The caller gets an
    // empty string it can draw.
    if (!english) return "";
    for (const TranslationPair &pair : kTranslations)
        if (strcmp(pair.english, english) == 0) return pair.spanish;
    // Partial matches don't count: "Window scale: 3" returns as it is, although "Window scale" has
    // an entry.
    return english;
}
