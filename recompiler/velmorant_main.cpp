// Velmorant: translates the ROM's 6502 code into the C sources of a game
// module.
//
//   Velmorant ROM --game GAME.TOML --cycle-accurate --output-prefix PREFIX
//             [--output-dir DIR]
//
// writes DIR/PREFIX_cyc.c and DIR/PREFIX_cyc_b00.c .. PREFIX_cyc_b03.c (DIR is
// "generated" in the current folder unless given). Exit code 0 on success,
// 2 for bad input (command line, ROM, game description), 1 when a source
// cannot be written.
#include <stdio.h>
#include <string.h>

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_write.h"
#include "recompiler/c_emitter.h"
#include "recompiler/code_discovery.h"
#include "recompiler/game_description.h"
#include "recompiler/prg_layout.h"
#include "recompiler/rom_image.h"

namespace {

const char USAGE[] = "usage: Velmorant ROM --game GAME.TOML --cycle-accurate --output-prefix PREFIX "
                     "[--output-dir DIR]";

struct Options {
    std::string rom, game, prefix, output_dir = "generated";
    bool cycle_accurate = false;
};

int fail(int code, const std::string &message) {
    fprintf(stderr, "Velmorant: %s\n", message.c_str());
    return code;
}

bool parse_options(int argc, char **argv, Options *out, std::string *error) {
    bool have_dir = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--cycle-accurate") {
            out->cycle_accurate = true;
            continue;
        }
        std::string *slot = nullptr;
        if (arg == "--game") slot = &out->game;
        else if (arg == "--output-prefix") slot = &out->prefix;
        else if (arg == "--output-dir") slot = &out->output_dir;
        if (slot) {
            if (i + 1 >= argc || argv[i + 1][0] == 0) {
                *error = "the option " + arg + " needs a value";
                return false;
            }
            if ((slot == &out->output_dir && have_dir) || (slot != &out->output_dir && !slot->empty())) {
                *error = "the option " + arg + " is given twice";
                return false;
            }
            if (slot == &out->output_dir) have_dir = true;
            *slot = argv[++i];
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        }
        if (!out->rom.empty()) {
            *error = "more than one ROM given: " + arg;
            return false;
        }
        out->rom = arg;
    }
    if (out->rom.empty() || out->game.empty() || out->prefix.empty()) {
        *error = USAGE;
        return false;
    }
    if (!out->cycle_accurate) {
        *error = "only the cycle-accurate translation exists: give --cycle-accurate";
        return false;
    }
    return true;
}

// Writes a generated source; only ever a plain file (a FIFO or a device at
// the name is refused, never waited on or written into).
bool write_file(const std::filesystem::path &path, const std::string &text, std::string *error) {
    FILE *out = output_file_open(path.c_str());
    bool ok = out && fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out) ok = fclose(out) == 0 && ok;
    if (!ok) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

int velmorant(int argc, char **argv) {
    Options options;
    std::string error;
    if (!parse_options(argc, argv, &options, &error)) return fail(2, error);

    GameDescription game;
    if (!game_description_load(options.game, &game, &error)) return fail(2, error);
    RomImage rom;
    if (!rom_image_load(options.rom, &rom, &error)) return fail(2, error);

    const PrgImage prg{rom.prg.data(), rom.prg_banks,
                       prg_layout_for_board(rom.mapper, rom.prg_banks, rom.power_on_map)};
    const CodeMap code = discover_code(prg, game.seeds);
    const std::string rom_name = std::filesystem::path(options.rom).filename().string();
    const std::string title = (game.name.empty() ? std::string("the game") : game.name) + " (" +
                              rom_name + ")";
    const GeneratedSources sources =
        emit_sources(prg, code, {rom.prg_id, rom.metadata_hash}, title);

    const std::filesystem::path dir = options.output_dir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail(1, "cannot create the folder " + dir.string() + ": " + ec.message());
    if (!write_file(dir / module_file_name(options.prefix), sources.module, &error)) return fail(1, error);
    for (int i = 0; i < 4; i++)
        if (!write_file(dir / bank_file_name(options.prefix, i), sources.banks[i], &error))
            return fail(1, error);

    printf("Velmorant: %s, board %u, %u KB of PRG: %u instructions compiled in %zu pages "
           "(%u of %u guessed entries kept)\n",
           rom_name.c_str(), rom.mapper, rom.prg_banks * 4, code.stats.instructions,
           code.pages.size(), code.stats.speculative_kept, code.stats.speculative_tried);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // What the translation cannot get (memory, mostly) ends the run with a
    // message of its own, never an abort.
    try {
        return velmorant(argc, argv);
    } catch (const std::exception &failure) {
        return fail(1, failure.what());
    }
}
