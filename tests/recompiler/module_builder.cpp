/*
 * Turns a ROM file into a linked module by running the translator in-process and the kit's
 * compiler and linker as child processes. build_game_module loads the ROM, discovers code, writes
 * the sources, asks the compiler for its resource folder, then compiles each source and links the
 * objects. Each tool goes through run, which gives it a log file, and the first failure ends the
 * build with a message in *error.
 */
#include "tests/recompiler/module_builder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/tool_process.h"
#include "prepare_tool/tool_profiles.h"
#include "recompiler/c_emitter.h"
#include "recompiler/code_discovery.h"
#include "recompiler/prg_layout.h"
#include "recompiler/rom_image.h"

namespace fs = std::filesystem;

namespace {

bool run(const fs::path &program, const std::vector<std::string> &args, const fs::path &dir,
         const fs::path &log, std::string *error) {
    // These pointers borrow from args, which must stay unchanged until the process has ended.
    std::vector<const char *> argv;
    for (const std::string &arg : args) argv.push_back(arg.c_str());
    // Removes the log of an earlier build, so that the one named in an error cannot be a leftover.
    fs::remove(log);
    ToolProcessResult result;
    tool_process_run(program.c_str(), argv.data(), (int)argv.size(), dir.c_str(), log.c_str(), &result);
    // The exit code counts only for a process that ended by itself; one with another status has
    // failed whatever the code says.
    if (result.status == TOOL_PROCESS_ENDED && result.exit_code == 0) return true;
    *error = program.string() + " failed (status " + std::to_string(result.status) + ", exit " +
             std::to_string(result.exit_code) + "); see " + log.string();
    return false;
}

std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

bool build_game_module(const std::string &rom_path, const std::string &kit_dir,
                       const std::string &work_dir, BuiltModule *out, std::string *error) {
    RomImage rom;
    if (!rom_image_load(rom_path, &rom, error)) return false;
    // prg points into rom.prg, so rom has to outlive the discovery and the emission.
    const PrgImage prg{rom.prg.data(), rom.prg_banks,
                       prg_layout_for_board(rom.mapper, rom.prg_banks, rom.power_on_map)};
    const CodeMap code = discover_code(prg, {});
    const GeneratedSources sources =
        emit_sources(prg, code, {rom.prg_id, rom.metadata_hash}, fs::path(rom_path).filename().string());

    const fs::path work = work_dir, kit = kit_dir, generated = work / "generated";
    fs::create_directories(generated);
    std::vector<fs::path> files = {generated / module_file_name("game")};
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the compiler opens it.
    std::ofstream(files[0], std::ios::binary) << sources.module;
    for (int i = 0; i < 4; i++) {
        files.push_back(generated / bank_file_name("game", i));
        std::ofstream(files.back(), std::ios::binary) << sources.banks[i];
    }
    files.push_back(kit / "module_entry.c");

    const ToolProfile &profile = tool_profile_linux;
    ToolValues values;
    values.runner_cyc = kit / "sdk/runner/cyc";
    values.runner_include = kit / "sdk/runner/include";
    values.kit = kit;
    values.module = work / "module.so";
    values.import_library = kit / profile.import_library;
    const fs::path compiler = kit / profile.compiler;
    // The compiler's output goes to resource.log and is read back from there. This must precede
    // the compile loop, whose arguments need the include folder derived from it.
    if (!run(compiler, tool_arguments(profile.resource_query, values), work, work / "resource.log", error))
        return false;
    std::string resource = read_text(work / "resource.log");
    // Cuts the line end, which would otherwise become part of the path. If the text is all white
    // space, npos + 1 is 0 and the whole string is erased.
    resource.erase(resource.find_last_not_of(" \t\r\n") + 1);
    values.compiler_include = fs::path(resource) / "include";
    for (size_t i = 0; i < files.size(); i++) {
        values.source = files[i];
        values.object = work / ("part-" + std::to_string(i) + ".o");
        // The list grows with each source, in the order of files, and is complete when the
        // linker's arguments are made: module, four banks and the kit's entry, part-0.o to
        // part-5.o.
        values.objects.push_back(values.object);
        if (!run(compiler, tool_arguments(profile.compile, values), work,
                 work / ("compile-" + std::to_string(i) + ".log"), error))
            return false;
    }
    if (!run(kit / profile.linker, tool_arguments(profile.link, values), work, work / "link.log", error))
        return false;
    *out = {values.module.string(), rom.prg_id, rom.metadata_hash, code.stats.instructions};
    return true;
}
