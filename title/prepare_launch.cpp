// The host side of a preparation: the game root and its data folder, the
// launch resolution of a start, a PLAY or an import, the preparation itself
// into a new cache folder with its receipt and pointer, and the headless
// --prepare-only arguments.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/settings_folder.h"
#include "host/title_prepare.h"
#include "title/title_layer.h"
#include "host/window_launch.h"
#include "kit/protocol.h"
#include "title/prepare_cache.h"
#include "title/prepare_files.h"
#include "title/prepare_tool_runner.h"

using namespace prepare_files;

namespace {

const char *const data_folder_failed =
    "No se pudo preparar la carpeta de datos. Coloca el juego en una carpeta con permiso de "
    "escritura.";
// The name of the host's own copy of the player's ROM.
const char *const rom_copy_name = "Zorbo Duon..nes";

// The strings the LaunchPaths of the last resolution point into.
struct LaunchStrings {
    // The pointers in a LaunchPaths stay valid only until set_launch_paths runs again, for any
    // caller. Whoever needs the older paths must copy them first.
    std::string module, rom, config, data;
} launch_strings;

struct GameFolders {
    std::string program, root, data;
};

// Cuts at the last slash: "/games/Bin" gives "/games", "/Bin" gives "/" and a bare "Bin" gives
// ".".
std::string parent_folder(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_part(const std::string &path) {
    // A path that ends in a slash has an empty last part, so game_folders recognises "Bin" only
    // without one.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program's folder; the game root is its parent when it is named "Bin"
// in any case.
GameFolders game_folders() {
    GameFolders folders;
    folders.program = exe_folder();
    folders.root = strcasecmp(last_part(folders.program).c_str(), "bin") == 0
                       ? parent_folder(folders.program)
                       : folders.program;
    folders.data = path_join(folders.root, "Datos");
    return folders;
}

void ensure_folder(const std::string &folder) {
    if (!make_folders(folder)) throw Failure(FAILURE_RUNTIME, data_folder_failed);
}

// root/Datos, or the state folder's Datos when the game lies where this
// user may not write (said once per run).
std::string usable_data_folder(const std::string &data) {
    // Creating an entry in a folder takes both write and search permission. That the folder exists
    // is not enough, as on a read-only disk.
    if (make_folders(data) && access(data.c_str(), W_OK | X_OK) == 0) return data;
    char state[SETTINGS_PATH_CAPACITY];
    if (!user_state_folder(state, sizeof state)) throw Failure(FAILURE_RUNTIME, data_folder_failed);
    const std::string fallback = path_join(state, "Datos");
    ensure_folder(fallback);
    static bool said;
    if (!said) {
        said = true;
        fprintf(stderr, "No se puede escribir en %s; los datos del juego se guardan en %s\n",
                data.c_str(), fallback.c_str());
    }
    return fallback;
}

// An empty folder means nothing is prepared: module_path and rom_path become null, while config
// and data are set either way. The strings are assigned before their c_str is taken, because an
// assignment may move the buffer.
void set_launch_paths(LaunchPaths *out, const std::string &data, const std::string &folder) {
    launch_strings.config = path_join(data, "config.ini");
    launch_strings.data = data;
    launch_strings.module = folder.empty() ? "" : path_join(folder, QUARLE_LOCAL_MODULE);
    launch_strings.rom = folder.empty() ? "" : path_join(folder, QUARLE_LOCAL_ROM);
    out->config_path = launch_strings.config.c_str();
    out->data_folder = launch_strings.data.c_str();
    out->module_path = folder.empty() ? nullptr : launch_strings.module.c_str();
    out->rom_path = folder.empty() ? nullptr : launch_strings.rom.c_str();
}

// The folder's entries reach the disk before anything relies on them.
bool sync_folder(const std::string &folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// Makes `name` the current preparation of the kit: a new temporary pointer,
// renamed over the old one.
void switch_pointer(const std::string &cache, const std::string &kit, const std::string &name,
                    const std::string &log) {
    // Both names lie in the cache folder, so the rename swaps the pointer in one step and a lookup
    // reads the old name or the new one, never half of one. The bytes are flushed first, and the
    // newline is required by prepare_lookup_cache. The token keeps the exclusive create from
    // meeting a leftover temporary.
    const std::string target = path_join(cache, prepare_pointer_name(kit));
    const std::string temporary =
        path_join(cache, prepare_pointer_temporary_name(kit, preparation_token()));
    write_new_file_flushed(temporary, name + "\n");
    int error = 0;
    if (rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    else if (!sync_folder(cache))
        error = errno;
    if (error != 0)
        throw Failure(FAILURE_RUNTIME,
                      "No se pudo activar la preparacion completada." + error_suffix(error), log);
}

// The host's own copy of the ROM, for a later PLAY. It appears under its
// name only whole, and never replaces one that is there. Failures are
// passed over: the preparation itself is done.
void keep_rom_copy(const std::string &data, const std::string &folder) {
    const std::string rom_folder = path_join(data, "ROM");
    if (!make_folders(rom_folder)) return;
    const std::string copy = path_join(rom_folder, rom_copy_name);
    struct stat st;
    // lstat does not follow links, so even a dangling link under this name counts as a copy that
    // is there.
    if (lstat(copy.c_str(), &st) == 0) return;
    std::string temporary;
    try {
        // The limit is 256 * 1,048,576 = 268,435,456 bytes; a larger ROM is not copied.
        const std::optional<std::string> bytes =
            read_file_limited(path_join(folder, QUARLE_LOCAL_ROM), 256u << 20);
        if (!bytes) return;
        // The name is stored before the write starts, so the handler can remove a partial file. If
        // the token itself fails, the name is still empty and there is nothing to remove.
        temporary = path_join(rom_folder, ".copy-" + preparation_token());
        write_new_file_flushed(temporary, *bytes);
    } catch (const Failure &) {
        if (!temporary.empty()) unlink(temporary.c_str());
        return;
    }
    // link() fails on an existing name, so a copy made meanwhile stays.
    if (link(temporary.c_str(), copy.c_str()) == 0) sync_folder(rom_folder);
    // After a successful link both names lead to the same file, so this drops only the temporary
    // one. After a failed link it discards the bytes.
    unlink(temporary.c_str());
}

// Finds or makes the preparation for one launch type. A START only looks in the cache, a PLAY
// falls back to preparing from the host's ROM copy, and an IMPORT goes straight to prepare_run
// with the ROM from the game root, where a wrong digest throws instead of giving
// TITLE_START_NOTHING.
int resolve(SDL_Window *owner, LaunchPaths *out, int type) {
    *out = {};
    const GameFolders folders = game_folders();
    // Set before the folder is tried, so config and data paths are there even if
    // usable_data_folder throws.
    set_launch_paths(out, folders.data, "");
    const std::string data = usable_data_folder(folders.data);
    set_launch_paths(out, data, "");

    std::string rom;
    if (type == TITLE_LAUNCH_IMPORT) {
        rom = path_join(path_join(folders.root, "rom"), QUARLE_LOCAL_ROM);
        if (!is_plain_file(rom)) return TITLE_START_NOTHING;
    } else {
        // A missing kit-id.txt only skips the lookup here, but one with bad content throws. A PLAY
        // that goes on without the file fails in prepare_run, which reads it again.
        if (is_plain_file(path_join(folders.program, "kit-id.txt"))) {
            const std::string kit = read_kit_id(folders.program);
            const std::optional<std::string> found =
                prepare_lookup_cache(path_join(data, "Cache"), kit);
            if (found) {
                set_launch_paths(out, data, *found);
                return TITLE_START_READY;
            }
        }
        if (type == TITLE_LAUNCH_START) return TITLE_START_NOTHING;
        rom = path_join(path_join(data, "ROM"), rom_copy_name);
        if (!rom_digest_matches(rom)) return TITLE_START_NOTHING;
    }
    const PrepareResult result = prepare_run(owner, false, rom, folders.program, data);
    set_launch_paths(out, data, result.folder);
    return TITLE_START_READY;
}

void report(SDL_Window *owner, int type, const std::string &text) {
    if (type == TITLE_LAUNCH_PLAY)
        title_error_message(owner, text.c_str());
    else
        fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

std::string exe_folder() {
    char folder[4096];
    if (!program_folder(folder, sizeof folder))
        throw Failure(FAILURE_RUNTIME, "No se pudo localizar la carpeta del juego.");
    return folder;
}

std::string failure_text_with_log(const Failure &failure) {
    if (failure.log_path().empty()) return failure.message();
    return failure.message() + "\n\nRegistro de preparacion:\n" + failure.log_path();
}

// Turns the exceptions of resolve into start codes. A cancelled import gives TITLE_START_CANCELLED
// and a cancelled PLAY TITLE_START_NOTHING, neither with a message. Bad input on an import, such
// as a ROM with the wrong digest, is refused silently too, so the caller has to tell the player.
// Other failures are reported here. If exe_folder throws, the paths in out stay empty.
int prepare_launch(SDL_Window *owner, LaunchPaths *out, int type) {
    try {
        return resolve(owner, out, type);
    } catch (const Cancelled &) {
        return type == TITLE_LAUNCH_IMPORT ? TITLE_START_CANCELLED : TITLE_START_NOTHING;
    } catch (const Failure &failure) {
        if (type == TITLE_LAUNCH_IMPORT && failure.code() == FAILURE_BAD_INPUT)
            return TITLE_START_REFUSED;
        report(owner, type, failure_text_with_log(failure));
    } catch (const std::exception &) {
        report(owner, type,
               "No se pudo completar la operacion. Comprueba los permisos y extrae el ZIP "
               "completo.");
    }
    return TITLE_START_FAILED;
}

// Checks the input, reuses a cached preparation if the lookup finds one, and otherwise runs the
// tool into a new folder. The second result field is true for a reused folder. The pointer is
// switched only after the tool's output and the receipt are in place, so a failure before that
// leaves the previous preparation current.
PrepareResult prepare_run(SDL_Window *owner, bool quiet, const std::string &rom_path,
                          const std::string &program_folder, const std::string &data_folder) {
    if (!rom_digest_matches(rom_path))
        throw Failure(FAILURE_BAD_INPUT,
                      "ROM no compatible. Selecciona la revision compatible de Zorbo Duon. (1979).");
    const std::string kit = read_kit_id(program_folder);
    if (!is_plain_file(path_join(program_folder, "QuarlePrepare")) ||
        !is_plain_file(path_join(program_folder, "QuarleNativeHost")))
        throw Failure(FAILURE_RUNTIME,
                      "Faltan archivos del juego. Extrae el ZIP completo antes de abrirlo.");
    const std::string cache = path_join(data_folder, "Cache");
    ensure_folder(data_folder);
    ensure_folder(cache);
    if (const std::optional<std::string> found = prepare_lookup_cache(cache, kit))
        return {*found, true};

    // The log name carries all 32 digits of the token, the folder name only the first 8.
    const std::string token = preparation_token();
    const std::string name = prepare_folder_name(kit, token);
    const std::string folder = path_join(cache, name);
    struct stat st;
    // Only ENOENT proves the name free; another lstat error is treated like a name in use.
    if (lstat(folder.c_str(), &st) == 0 || errno != ENOENT)
        throw Failure(FAILURE_RUNTIME,
                      "No se pudo reservar una preparacion nueva. Intenta de nuevo.");
    const std::string logs = path_join(data_folder, "Logs");
    ensure_folder(logs);
    const std::string log = path_join(logs, "prepare-" + token + ".log");

    run_prepare_tool(owner, quiet, program_folder, rom_path, folder, data_folder, log);

    // The kit is read again because the package may be replaced while the tool runs, and the
    // result would then be filed under the wrong kit. A read that fails leaves this false, so it
    // ends in the message below with the log's path.
    bool same_kit = false;
    try {
        same_kit = read_kit_id(program_folder) == kit;
    } catch (const Failure &) {
    }
    if (!same_kit || !prepare_is_complete(folder))
        throw Failure(FAILURE_RUNTIME,
                      "La preparacion no quedo completa o el paquete cambio. Intenta de nuevo.",
                      log);
    // The receipt must exist before the pointer names the folder, since the lookup refuses a
    // folder without one. It records the module's digest as it is now, so a later change to the
    // module makes the lookup fail.
    write_new_file_flushed(
        path_join(folder, prepare_receipt_name),
        prepare_receipt_text(kit, sha256_file_hex(path_join(folder, QUARLE_LOCAL_MODULE))));
    switch_pointer(cache, kit, name, log);
    keep_rom_copy(data_folder, folder);
    return {folder, false};
}

// The first pass only looks for the flag, so an ordinary start with other arguments is returned
// unjudged. Once the flag is found, the second pass is strict: an unknown, repeated or null
// argument throws.
PrepareOnlyArgs parse_prepare_only_args(int argc, char **argv) {
    PrepareOnlyArgs args = {false, "", ""};
    for (int i = 1; i < argc; i++)
        if (argv[i] && std::string(argv[i]) == "--prepare-only") args.requested = true;
    if (!args.requested) return args;

    const char *const usage = "Uso: --prepare-only --rom ARCHIVO_ABSOLUTO --data CARPETA_ABSOLUTA";
    bool seen_flag = false, seen_rom = false, seen_data = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--prepare-only" && !seen_flag) {
            seen_flag = true;
        } else if ((arg == "--rom" && !seen_rom) || (arg == "--data" && !seen_data)) {
            // The next argument is taken as the value whatever it looks like. In "--rom
            // --prepare-only --data /d" the ROM path becomes "--prepare-only", which the
            // absolute-path test below refuses.
            if (i + 1 >= argc || !argv[i + 1]) throw Failure(FAILURE_BAD_INPUT, usage);
            (arg == "--rom" ? args.rom_path : args.data_folder) = argv[++i];
            (arg == "--rom" ? seen_rom : seen_data) = true;
        } else {
            throw Failure(FAILURE_BAD_INPUT, usage);
        }
    }
    if (!seen_rom || !seen_data || args.rom_path.empty() || args.rom_path[0] != '/' ||
        args.data_folder.empty() || args.data_folder[0] != '/')
        throw Failure(FAILURE_BAD_INPUT, "La prueba requiere --rom y --data con rutas absolutas.");
    if (!rom_digest_matches(args.rom_path))
        throw Failure(FAILURE_BAD_INPUT,
                      "La ROM no coincide con la revision compatible de Zorbo Duon. (1979).");
    // A missing folder is made by the preparation; anything else must be one.
    struct stat st;
    // stat follows links, so a link to a folder is accepted. errno is read only when stat failed,
    // and a cause other than a missing path is refused.
    const bool usable = stat(args.data_folder.c_str(), &st) == 0 ? S_ISDIR(st.st_mode)
                                                                 : errno == ENOENT;
    if (!usable) throw Failure(FAILURE_BAD_INPUT, "La carpeta de datos indicada no es valida.");
    return args;
}
