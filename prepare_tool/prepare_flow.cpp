#include "prepare_tool/prepare_flow.h"

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <vector>

#include "console/build_identity.h"
#include "console/cart.h"
#include "platform/error_text.h"
#include "platform/failure.h"
#include "platform/file_read.h"
#include "platform/sha256.h"
#include "prepare_tool/local_manifest.h"
#include "prepare_tool/path_text.h"
#include "prepare_tool/tool_runner.h"

namespace fs = std::filesystem;

namespace {

// The cache folder's names: the host relies on every one of them.
const char *const generated_sources[] = {"game_cyc.c", "game_cyc_b00.c", "game_cyc_b01.c",
                                         "game_cyc_b02.c", "game_cyc_b03.c"};
constexpr int source_count = 6; // the generated sources, then the kit's module_entry.c

void progress(const char *line) {
    std::cout << line << '\n' << std::flush;
}

const char *const rom_differs =
    "La ROM no coincide con la revision compatible. No se genero un modulo.";

std::string supported_digest() {
    return build_identity.rom_sha256;
}

void require_supported_rom(const fs::path &path, const char *message) {
    if (sha256_file_hex(path) != supported_digest()) throw Failure(FAILURE_BAD_INPUT, message);
}

// The cache path without trailing separators and without its last part.
fs::path cache_parent(const fs::path &cache) {
    std::string text = cache.native();
    while (text.size() > 1 && text.back() == fs::path::preferred_separator) text.pop_back();
    return fs::path(text).parent_path();
}

void check_generated_sources(const fs::path &folder) {
    const char *const differs =
        "El recompilador produjo una lista de fuentes distinta a la revision soportada.";
    std::set<std::string> found;
    std::error_code error;
    // A folder the recompiler did not make (or made unreadable) holds no
    // sources: the same failure as a wrong list.
    fs::directory_iterator entries(folder, error);
    if (error) throw Failure(FAILURE_RUNTIME, differs);
    for (const fs::directory_entry &entry : entries) {
        if (!entry.is_regular_file(error) || error) continue;
        const std::string name = entry.path().filename().string();
        if (name.rfind("game_cyc", 0) == 0 && entry.path().extension() == ".c") found.insert(name);
    }
    const std::set<std::string> wanted(std::begin(generated_sources), std::end(generated_sources));
    if (found != wanted) throw Failure(FAILURE_RUNTIME, differs);
}

// The file-system answers about --rom and --cache: an error of the system
// (a link loop, a folder that may not be searched, a name too long) is the
// player's input that cannot be used, and is reported in the flow's own
// words as bad input, never as the library's text.
const char *const cache_refused = "No se pudo reservar una cache nueva.";

void check_rom(const fs::path &rom) {
    std::error_code error;
    if (!fs::is_regular_file(rom, error) || error)
        throw Failure(FAILURE_BAD_INPUT, "No se encontro la ROM indicada.");
    // A file larger than any cartridge image cannot be the supported ROM,
    // and is not read whole to find that out.
    const uintmax_t size = fs::file_size(rom, error);
    if (error) throw Failure(FAILURE_BAD_INPUT, "No se pudo leer: " + path_utf8(rom));
    if (size > CART_IMAGE_FILE_LIMIT) throw Failure(FAILURE_BAD_INPUT, rom_differs);
}

void check_new_cache(const fs::path &cache) {
    std::error_code error;
    // A link at the cache path counts as existing, even when it leads nowhere.
    const fs::file_status status = fs::symlink_status(cache, error);
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory)
        throw Failure(FAILURE_BAD_INPUT, cache_refused);
    if (!error && fs::exists(status))
        throw Failure(FAILURE_BAD_INPUT, "La carpeta cache ya existe. Elige una carpeta nueva.");
    if (!fs::is_directory(cache_parent(cache), error) || error)
        throw Failure(FAILURE_BAD_INPUT, "La carpeta padre de la cache no existe.");
}

void make_folder(const fs::path &folder) {
    std::error_code error;
    if (!fs::create_directory(folder, error) || error)
        throw Failure(FAILURE_BAD_INPUT, cache_refused);
}

// Copies the ROM into the new cache, never over a file that is there.
void copy_rom(const fs::path &rom, const fs::path &copy) {
    std::error_code error;
    fs::copy_file(rom, copy, error);
    if (!error) return;
    // Which side failed decides the message: the ROM, or the new cache.
    const int probe = file_open_regular(rom.c_str(), UINT64_MAX, nullptr);
    if (probe < 0) throw Failure(FAILURE_BAD_INPUT, "No se pudo leer: " + path_utf8(rom));
    close(probe);
    throw Failure(FAILURE_BAD_INPUT, cache_refused);
}

void write_manifest(const fs::path &path) {
    const std::string text = local_manifest_text(supported_digest());
    // Create-new: a manifest is never replaced.
    FILE *file = fopen(path.c_str(), "wbx");
    if (!file) throw Failure(FAILURE_RUNTIME, "No se pudo crear el manifiesto local.");
    setvbuf(file, nullptr, _IONBF, 0); // one write of the whole text, reported at once
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    // A close that fails may have lost the text: the folder is not finished.
    const bool closed = fclose(file) == 0;
    if (!written || !closed)
        throw Failure(FAILURE_RUNTIME, "No se pudo completar el manifiesto local.");
}

} // namespace

void require_kit_file(const fs::path &path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        throw Failure(FAILURE_BAD_INPUT, "Falta un archivo del kit: " + path_utf8(path));
}

std::string sha256_file_hex(const fs::path &path) {
    uint8_t digest[SHA256_DIGEST_BYTES];
    int error = 0;
    switch (sha256_file(path.c_str(), digest, &error)) {
    case SHA256_FILE_OK: break;
    case SHA256_FILE_NOT_OPENED:
        throw Failure(FAILURE_BAD_INPUT, "No se pudo leer: " + path_utf8(path));
    // The Windows text names its platform provider; the hash here is the
    // platform layer's own, so the text leaves the provider out.
    case SHA256_FILE_HASH_FAILED: throw Failure(FAILURE_RUNTIME, "Fallo el calculo SHA256.");
    case SHA256_FILE_READ_FAILED: {
        char text[320];
        system_error_text(error, text, sizeof text);
        throw Failure(FAILURE_BAD_INPUT, std::string("Fallo la lectura de la ROM: ") + text);
    }
    }
    char hex[2 * SHA256_DIGEST_BYTES + 1];
    sha256_hex(digest, hex);
    return hex;
}

fs::path clang_resource_dir(const fs::path &log_path) {
    std::ifstream log(log_path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const size_t end = text.find_last_not_of(" \t\n\v\f\r");
    text.erase(end == std::string::npos ? 0 : end + 1);
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos)
        throw Failure(FAILURE_RUNTIME,
                      "Clang devolvio una ruta de recursos inesperada. Registro: " +
                          path_utf8(log_path));
    if (!utf8_is_valid(text))
        throw Failure(FAILURE_RUNTIME, "La herramienta devolvio una ruta que no es UTF-8.");
    const fs::path folder(text);
    if (!folder.is_absolute())
        throw Failure(FAILURE_RUNTIME, "La ruta de recursos de Clang no es absoluta.");
    require_kit_file(folder / "include" / "stdint.h");
    return folder / "include";
}

void prepare_module(const fs::path &kit, const fs::path &rom, const fs::path &cache) {
    prepare_module(tool_profile_native(), kit, rom, cache);
}

void prepare_module(const ToolProfile &profile, const fs::path &kit, const fs::path &rom,
                    const fs::path &cache) {
    // Every check comes before anything is created.
    for (const std::string &name : tool_profile_kit_files(profile)) require_kit_file(kit / name);
    std::error_code error;
    if (!fs::is_directory(kit / "sdk/runner/include", error))
        throw Failure(FAILURE_BAD_INPUT, "Faltan las cabeceras genericas del kit.");
    check_rom(rom);
    check_new_cache(cache);
    require_supported_rom(rom, rom_differs);

    make_folder(cache);
    const fs::path objects = cache / "objects", logs = cache / "logs";
    make_folder(objects);
    make_folder(logs);
    const fs::path game = cache / "game.nes";
    copy_rom(rom, game);
    require_supported_rom(game, "La ROM cambio mientras se copiaba. No se genero un modulo.");

    const fs::path compiler = kit / profile.compiler;
    ToolValues values;
    values.rom = game;
    values.game_description = kit / "game.toml";
    values.runner_cyc = kit / "sdk/runner/cyc";
    values.runner_include = kit / "sdk/runner/include";
    values.kit = kit;
    values.module = cache / "QuarleLocalModule.dll";
    values.import_library = kit / profile.import_library;

    progress("1/3 Verificando los recursos del compilador portatil...");
    const fs::path resource_log = logs / "resource.log";
    run_tool(compiler, tool_arguments(profile.resource_query, values), cache, resource_log);
    values.compiler_include = clang_resource_dir(resource_log);

    progress("2/3 Generando el codigo privado directamente desde la ROM...");
    run_tool(kit / profile.recompiler, tool_arguments(profile.codegen, values), cache,
             logs / "codegen.log");
    const fs::path generated = cache / "generated";
    check_generated_sources(generated);

    std::vector<fs::path> sources;
    for (const char *name : generated_sources) sources.push_back(generated / name);
    sources.push_back(kit / "module_entry.c");

    progress("3/3 Compilando y enlazando el modulo local...");
    for (int i = 0; i < source_count; i++) {
        const std::string number = std::to_string(i);
        values.source = sources[i];
        values.object = objects / ("part-" + number + ".obj");
        values.objects.push_back(values.object);
        run_tool(compiler, tool_arguments(profile.compile, values), cache,
                 logs / ("compile-" + number + ".log"));
    }
    run_tool(kit / profile.linker, tool_arguments(profile.link, values), cache, logs / "link.log");
    // A linker that ends well without writing the module names the module.
    require_kit_file(values.module);

    write_manifest(cache / "complete.json");
    std::cout << "MODULO LOCAL PREPARADO\n" << path_utf8(values.module) << '\n' << std::flush;
}

int prepare_main(int argc, char **argv) {
    try {
        if (argc == 2 && std::string(argv[1]) == "--version") {
            std::cout << "quarle-native-prepare 1\n" << std::flush;
            return 0;
        }
        fs::path kit, rom, cache;
        for (int i = 1; i < argc; i += 2) {
            if (i + 1 >= argc)
                throw Failure(FAILURE_BAD_INPUT, "Falta un valor en la linea de comandos.");
            const std::string name = argv[i];
            fs::path *option = name == "--kit"     ? &kit
                               : name == "--rom"   ? &rom
                               : name == "--cache" ? &cache
                                                   : nullptr;
            if (!option || !option->empty())
                throw Failure(FAILURE_BAD_INPUT, "Opcion desconocida o repetida.");
            const std::string value = argv[i + 1];
            // An empty value leaves the option unset.
            if (value.empty()) continue;
            std::error_code error;
            *option = fs::absolute(value, error).lexically_normal();
            // Only a relative path needs the current folder; without one
            // the path leads nowhere, as a missing file would.
            if (error) {
                if (option == &rom)
                    throw Failure(FAILURE_BAD_INPUT, "No se encontro la ROM indicada.");
                if (option == &cache)
                    throw Failure(FAILURE_BAD_INPUT, "La carpeta padre de la cache no existe.");
                throw Failure(FAILURE_BAD_INPUT, "Falta un archivo del kit: " + path_utf8(value));
            }
        }
        if (kit.empty() || rom.empty() || cache.empty())
            throw Failure(FAILURE_BAD_INPUT, std::string("Uso: ") +
                                                 tool_profile_native().prepare_program +
                                                 " --kit <carpeta> --rom <archivo> --cache "
                                                 "<carpeta-nueva>");
        prepare_module(kit, rom, cache);
        return 0;
    } catch (const Failure &failure) {
        std::cerr << "Preparacion fallida: " << failure.what() << '\n' << std::flush;
        return failure.code();
    } catch (const std::exception &error) {
        std::cerr << "Preparacion fallida: " << error.what() << '\n' << std::flush;
        return 1;
    }
}
