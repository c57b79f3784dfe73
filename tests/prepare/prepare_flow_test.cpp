// The preparation flow with fake tools: command line, every check and its
// message, the argument lists, logs, the generated-source check and the
// manifest.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <functional>

#include "platform/failure.h"
#include "prepare_test_support.h"
#include "prepare_tool/prepare_flow.h"

namespace {

using namespace prep_test;
using Args = std::vector<std::string>;

// The flow's manifest is compared byte for byte with this text, line feeds included: 195 bytes.
// The digest is the SHA-256 of the three bytes "abc", so the text holds for the test ROM alone.
// The rom field names the copy in the cache, not the file the user passed.
const std::string manifest_text =
    "{\n"
    "  \"format\": \"quarle-native-local-v1\",\n"
    "  \"abi\": 1,\n"
    "  \"rom_sha256\": "
    "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\",\n"
    "  \"rom\": \"game.nes\",\n"
    "  \"module\": \"QuarleLocalModule.dll\"\n"
    "}\n";

// A run that reaches the link step prints exactly these lines on standard output; the closing
// success lines are added separately by the tests, because a run can still fail after step 3.
const char *const progress_lines = "1/3 Verificando los recursos del compilador portatil...\n"
                                   "2/3 Generando el codigo privado directamente desde la ROM...\n"
                                   "3/3 Compilando y enlazando el modulo local...\n";

// Exit code and the two captured streams of one prepare_main call. The streams are kept apart
// because the tests expect progress on one and failures on the other.
struct RunResult {
    int code;
    std::string out;
    std::string err;
};

// Gives each test its own kit, control folder, ROM and cache path. GoogleTest builds a new fixture
// object per test, so calls recorded by one test do not count in the next; a test that runs the
// flow repeatedly has to clear them itself.
class PrepareFlow : public ::testing::Test {
  protected:
    // The control folder comes first: a fake tool exits with 99 when FAKE_TOOL_DIR is unset. The
    // cache folder is deliberately not created here, since the flow refuses one that exists.
    void SetUp() override {
        use_control_folder(control);
        make_fake_kit(kit, tool_profile_linux);
        make_fake_resource_dir(control);
        // Any name and extension: the copy is always game.nes.
        write_file(rom, supported_rom_text);
    }

    RunResult run(const Args &args) {
        // All strings are stored before the first pointer is taken. Adding to the vector later
        // could move the strings and leave argv pointing at old memory.
        std::vector<std::string> storage = {"QuarlePrepare"};
        storage.insert(storage.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (std::string &arg : storage) argv.push_back(arg.data());
        // GoogleTest captures at the level of file descriptors, so output of child processes is
        // caught too. A tool that wrote to the inherited streams instead of its log would
        // therefore show up in result.out or result.err.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        RunResult result;
        result.code = prepare_main((int)argv.size(), argv.data());
        result.out = testing::internal::GetCapturedStdout();
        result.err = testing::internal::GetCapturedStderr();
        return result;
    }

    // Reads the members at the time of the call, so a test may change kit, rom or cache first and
    // then run.
    RunResult run_prepare() { return run({"--kit", kit, "--rom", rom, "--cache", cache}); }

    // Compares the whole of standard error, so a second message or a stray warning fails the test
    // as well.
    static void expect_failure(const RunResult &result, int code, const std::string &message) {
        EXPECT_EQ(result.code, code);
        EXPECT_EQ(result.err, "Preparacion fallida: " + message + "\n");
    }

    // A bad-input run: the message, and neither a tool run nor a cache folder.
    void expect_refused(const RunResult &result, const std::string &message) {
        // Code 2 marks a refused input; a tool that fails or returns something unexpected gives 1.
        expect_failure(result, 2, message);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(recorded_calls(control).empty());
        // symlink_status looks at the name itself. Plain exists(cache) would follow a link and
        // report a dangling one as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(cache)));
    }

    // The i-th compile's arguments: the profile's list (pinned word for word
    // by its own test) with the values this run must pass.
    Args compile_args(const ToolProfile &profile, const fs::path &kit_dir, int i) const {
        // Indexes 0 to 4 are the generated sources in list order and 5 is the kit's
        // module_entry.c, so i = 5 gives part-5.obj. The include folder is the one the fake
        // resource query reports, with /include added.
        ToolValues values;
        values.compiler_include = control / "resource/include";
        values.runner_cyc = kit_dir / "sdk/runner/cyc";
        values.runner_include = kit_dir / "sdk/runner/include";
        values.kit = kit_dir;
        values.source = i < 5 ? generated_sources()[i] : kit_dir / "module_entry.c";
        values.object = cache / "objects" / ("part-" + std::to_string(i) + ".obj");
        return tool_arguments(profile.compile, values);
    }

    // The order matters: position i here decides which part-i.obj and compile-i.log belong to the
    // source.
    std::vector<fs::path> generated_sources() const {
        std::vector<fs::path> list;
        for (const char *name :
             {"game_cyc.c", "game_cyc_b00.c", "game_cyc_b01.c", "game_cyc_b02.c", "game_cyc_b03.c"})
            list.push_back(cache / "generated" / name);
        return list;
    }

    std::string log(const char *name) const { return (cache / "logs" / name).string(); }

    // Has to stay the first member. Members are initialised in the order of declaration, and root,
    // then the paths below it, are built from this one.
    TempFolder temp;
    fs::path root = temp.path();
    fs::path kit = root / "kit";
    fs::path control = root / "control";
    // The spaces and parentheses also check that such a path survives the command line unchanged.
    fs::path rom = root / "Player Dump (v1).bin";
    fs::path cache = root / "cache";
};

TEST_F(PrepareFlow, SuccessfulRun) {
    const RunResult result = run_prepare();
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, std::string(progress_lines) + "MODULO LOCAL PREPARADO\n" +
                              (cache / "QuarleLocalModule.dll").string() + "\n");

    // Every tool ran silently in the cache folder, in this order, with these arguments.
    const std::vector<ToolCall> calls = recorded_calls(control);
    // Nine calls: one resource query, one recompiler run, six compiles and one link. This is an
    // ASSERT because the indexes up to calls[8] below would otherwise run past the end.
    ASSERT_EQ(calls.size(), 9u);
    // The fake recompiler writes into generated/ under its working folder, so a wrong folder would
    // put the sources where the flow does not look. Input at its end means that a tool which reads
    // it cannot hang waiting for the user.
    for (const ToolCall &call : calls) {
        EXPECT_EQ(call.work_dir, cache.string());
        EXPECT_TRUE(call.stdin_at_end);
    }
    EXPECT_EQ(calls[0].tool, "clang");
    EXPECT_EQ(calls[0].args, Args{"-print-resource-dir"});
    EXPECT_EQ(calls[1].tool, "Velmorant");
    // The recompiler gets the copy in the cache, not the path the user gave. No output folder is
    // passed; it follows from the working folder.
    EXPECT_EQ(calls[1].args,
              (Args{(cache / "game.nes").string(), "--game", (kit / "game.toml").string(),
                    "--cycle-accurate", "--output-prefix", "game"}));
    Args objects;
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(calls[2 + i].tool, "clang");
        EXPECT_EQ(calls[2 + i].args, compile_args(tool_profile_linux, kit, i));
        objects.push_back((cache / "objects" / ("part-" + std::to_string(i) + ".obj")).string());
    }
    EXPECT_EQ(calls[8].tool, "ld.lld");
    // Order is part of the check: flags, output, the objects by part number, then the host library
    // last.
    Args link = {"-shared", "-nostdlib", "-z", "defs",
                 "-z",      "now",       "-o", (cache / "QuarleLocalModule.dll").string()};
    link.insert(link.end(), objects.begin(), objects.end());
    link.push_back((kit / "libQuarleNativeHost.so").string());
    EXPECT_EQ(calls[8].args, link);

    // The comparison is exact, so a leftover temporary file in the cache fails it too. Names
    // ending in a slash are folders.
    EXPECT_EQ(tree(cache), (Args{"QuarleLocalModule.dll",
                                 "complete.json",
                                 "game.nes",
                                 "generated/",
                                 "generated/game_cyc.c",
                                 "generated/game_cyc_b00.c",
                                 "generated/game_cyc_b01.c",
                                 "generated/game_cyc_b02.c",
                                 "generated/game_cyc_b03.c",
                                 "logs/",
                                 "logs/codegen.log",
                                 "logs/compile-0.log",
                                 "logs/compile-1.log",
                                 "logs/compile-2.log",
                                 "logs/compile-3.log",
                                 "logs/compile-4.log",
                                 "logs/compile-5.log",
                                 "logs/link.log",
                                 "logs/resource.log",
                                 "objects/",
                                 "objects/part-0.obj",
                                 "objects/part-1.obj",
                                 "objects/part-2.obj",
                                 "objects/part-3.obj",
                                 "objects/part-4.obj",
                                 "objects/part-5.obj"}));
    EXPECT_EQ(read_file(cache / "game.nes"), supported_rom_text);
    // The fake prints nothing but the path for a resource query, because the flow reads this log
    // back to find the compiler's headers.
    EXPECT_EQ(read_file(log("resource.log")), (control / "resource").string() + "\n");
    // Both streams go to one log. The order is fixed because the fake flushes standard output
    // before it writes to standard error.
    EXPECT_EQ(read_file(log("compile-3.log")),
              "clang: on standard output\nclang: on standard error\n");
    EXPECT_EQ(read_file(log("link.log")),
              "ld.lld: on standard output\nld.lld: on standard error\n");

    const std::string manifest = read_file(cache / "complete.json");
    EXPECT_EQ(manifest.size(), 195u);
    EXPECT_EQ(manifest, manifest_text);
}

// Calls prepare_module directly because the profile is one of its parameters; the Windows argument
// lists can then be checked with the same fakes on a POSIX system.
TEST_F(PrepareFlow, WindowsProfileRun) {
    const fs::path win_kit = root / "winkit";
    make_fake_kit(win_kit, tool_profile_windows);
    testing::internal::CaptureStdout();
    prepare_module(tool_profile_windows, win_kit, rom, cache);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(progress_lines) + "MODULO LOCAL PREPARADO\n" +
                  (cache / "QuarleLocalModule.dll").string() + "\n");
    const std::vector<ToolCall> calls = recorded_calls(control);
    ASSERT_EQ(calls.size(), 9u);
    // The fake looks for -print-resource-dir among all arguments, so the option in front of it
    // does not turn this call into a compile.
    EXPECT_EQ(calls[0].args, (Args{"--no-default-config", "-print-resource-dir"}));
    EXPECT_EQ(calls[1].tool, "Velmorant");
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(calls[2 + i].args, compile_args(tool_profile_windows, win_kit, i));
    // The fake cuts a trailing .exe from its own name before it records the call, so the bare name
    // is expected here.
    EXPECT_EQ(calls[8].tool, "lld-link");
    // This linker takes the output joined to its flag, as in /OUT:path, where the Linux one takes
    // -o and the path as two arguments.
    Args link = {"/DLL", "/NOENTRY", "/NODEFAULTLIB", "/MACHINE:X64",
                 "/OUT:" + (cache / "QuarleLocalModule.dll").string()};
    for (int i = 0; i < 6; i++)
        link.push_back((cache / "objects" / ("part-" + std::to_string(i) + ".obj")).string());
    link.push_back((win_kit / "QuarleNativeHost.lib").string());
    EXPECT_EQ(calls[8].args, link);
    EXPECT_EQ(read_file(cache / "complete.json"), manifest_text);
}

TEST_F(PrepareFlow, VersionRequest) {
    // Succeeds without kit, ROM or cache, but only as the sole argument; the refusals below
    // include --version followed by a second one.
    const RunResult result = run({"--version"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "quarle-native-prepare 1\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(PrepareFlow, CommandLineRefusals) {
    const std::string usage =
        "Uso: QuarlePrepare --kit <carpeta> --rom <archivo> --cache <carpeta-nueva>";
    const std::string k = kit, r = rom, c = cache;
    // Arguments are taken as option and value pairs, and a missing value is reported before the
    // name is judged: --bogus alone lacks a value, while --version x is a complete pair with an
    // unknown name. Likewise a final --rom without a value is reported as such and not as a
    // repeat. The usage text appears when the pairs are well formed but an option is still unset,
    // which includes one given an empty value.
    struct Case {
        Args args;
        std::string message;
    } cases[] = {
        {{}, usage},
        {{"--kit"}, "Falta un valor en la linea de comandos."},
        {{"--bogus"}, "Falta un valor en la linea de comandos."},
        {{"--version", "x"}, "Opcion desconocida o repetida."},
        {{"--version", "--version"}, "Opcion desconocida o repetida."},
        {{"--KIT", k, "--rom", r, "--cache", c}, "Opcion desconocida o repetida."},
        {{"--kit", k, "--kit", k, "--rom", r, "--cache", c}, "Opcion desconocida o repetida."},
        {{"--kit", k, "--rom", r, "--cache", c, "--rom"},
         "Falta un valor en la linea de comandos."},
        {{"--kit", k, "--rom", r}, usage},
        {{"--kit", "", "--rom", r, "--cache", c}, usage},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.args));
        // Kit and ROM on disk are valid throughout, so a refusal can only come from the command
        // line.
        expect_refused(run(test.args), test.message);
    }
}

TEST_F(PrepareFlow, EmptyValueLeavesOptionUnsetForLater) {
    // The empty first --kit does not count as given, so the second is no repeat. With two
    // non-empty values the same line would be refused.
    const RunResult result = run({"--kit", "", "--rom", rom, "--kit", kit, "--cache", cache});
    EXPECT_EQ(result.code, 0) << result.err;
}

TEST_F(PrepareFlow, RelativePathsAreMadeAbsoluteFirst) {
    const fs::path before = fs::current_path();
    fs::create_directories(root / "sub");
    // The working folder belongs to the whole process. It is put back before the first ASSERT,
    // which would leave the test early and let later tests run in the wrong place.
    fs::current_path(root / "sub");
    const RunResult result = run(
        {"--kit", "../kit/", "--rom", "../" + rom.filename().string(), "--cache", "./../cache"});
    fs::current_path(before);
    ASSERT_EQ(result.code, 0) << result.err;
    // Making ./../cache absolute would by itself give root/sub/./../cache. The printed path has no
    // dots, so the flow must also normalise it.
    EXPECT_EQ(result.out, std::string(progress_lines) + "MODULO LOCAL PREPARADO\n" +
                              (cache / "QuarleLocalModule.dll").string() + "\n");
    EXPECT_EQ(recorded_calls(control)[0].work_dir, cache.string());
    EXPECT_EQ(read_file(cache / "complete.json"), manifest_text);
}

TEST_F(PrepareFlow, EachMissingKitFileIsNamed) {
    // Walks the profile's own list, so a file added there is covered without a change here.
    for (const std::string &name : tool_profile_kit_files(tool_profile_linux)) {
        SCOPED_TRACE(name);
        const fs::path path = kit / name;
        const fs::path aside = root / "aside";
        fs::rename(path, aside);
        expect_refused(run_prepare(), "Falta un archivo del kit: " + path.string());
        // A folder under the name is no file either.
        fs::create_directory(path);
        expect_refused(run_prepare(), "Falta un archivo del kit: " + path.string());
        fs::remove(path);
        // Putting the file back makes the kit complete again; otherwise the next round would
        // report this name instead of its own.
        fs::rename(aside, path);
    }
}

TEST_F(PrepareFlow, KitFilesAreCheckedInOrder) {
    // Two files are missing but one is named: the check stops at the first gap in list order, and
    // protocol.h comes before the compiler.
    fs::remove(kit / "protocol.h");
    fs::remove(kit / "compiler/bin/clang");
    expect_refused(run_prepare(), "Falta un archivo del kit: " + (kit / "protocol.h").string());
}

TEST_F(PrepareFlow, KitFileLinkMustLeadToAFile) {
    fs::remove(kit / "compiler/bin/ld.lld");
    // The link itself exists, so the check has to follow it to its target.
    fs::create_symlink(root / "nowhere", kit / "compiler/bin/ld.lld");
    expect_refused(run_prepare(),
                   "Falta un archivo del kit: " + (kit / "compiler/bin/ld.lld").string());
}

TEST_F(PrepareFlow, GenericHeadersMustBeAFolder) {
    fs::remove_all(kit / "sdk/runner/include");
    expect_refused(run_prepare(), "Faltan las cabeceras genericas del kit.");
    write_file(kit / "sdk/runner/include", "not a folder");
    expect_refused(run_prepare(), "Faltan las cabeceras genericas del kit.");
}

TEST_F(PrepareFlow, RomMustBeAFile) {
    fs::remove(rom);
    expect_refused(run_prepare(), "No se encontro la ROM indicada.");
    fs::create_directory(rom);
    expect_refused(run_prepare(), "No se encontro la ROM indicada.");
}

TEST_F(PrepareFlow, ForeignRomIsRefusedBeforeAnythingIsWritten) {
    // Same length as the supported "abc" and one letter off, so a check by size would let it
    // through.
    write_file(rom, "abd");
    expect_refused(run_prepare(),
                   "La ROM no coincide con la revision compatible. No se genero un modulo.");
    // An empty file can be read and has a valid digest, so it is reported as a foreign ROM and not
    // as a read error.
    write_file(rom, "");
    expect_refused(run_prepare(),
                   "La ROM no coincide con la revision compatible. No se genero un modulo.");
}

TEST_F(PrepareFlow, CacheMustBeNew) {
    const std::string message = "La carpeta cache ya existe. Elige una carpeta nueva.";
    // The dangling link is the case a plain exists() misses: it would call the name free. The link
    // to a folder must be refused as well, or the output would land in the kit.
    const std::vector<std::function<void()>> occupants = {
        [&] { write_file(cache / "keep.txt", "mine"); },            // a folder
        [&] { write_file(cache, "mine"); },                         // a file
        [&] { fs::create_symlink(root / "nowhere", cache); },       // a dangling link
        [&] { fs::create_directory_symlink(root / "kit", cache); }, // a link to a folder
    };
    for (size_t i = 0; i < occupants.size(); i++) {
        SCOPED_TRACE(i);
        occupants[i]();
        const fs::file_status before = fs::symlink_status(cache);
        const RunResult result = run_prepare();
        // expect_refused does not fit here, as it demands that nothing exists under the cache
        // name; the point is that the occupant stays.
        expect_failure(result, 2, message);
        EXPECT_TRUE(recorded_calls(control).empty());
        EXPECT_EQ(fs::symlink_status(cache).type(), before.type());
        if (i == 0) {
            EXPECT_EQ(tree(cache), Args{"keep.txt"});
        } else if (i == 1) {
            EXPECT_EQ(read_file(cache), "mine");
        }
        // For a link, remove_all deletes the link and leaves its target alone, so clearing the
        // name does not touch the kit.
        fs::remove_all(cache);
    }
}

TEST_F(PrepareFlow, CacheParentMustBeAFolder) {
    const std::string message = "La carpeta padre de la cache no existe.";
    cache = root / "missing" / "cache";
    expect_refused(run_prepare(), message);
    cache = rom / "cache"; // the parent is a file
    expect_refused(run_prepare(), message);
    // A missing parent is refused, not created.
    EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST_F(PrepareFlow, TrailingSeparatorOnCacheIsFine) {
    // With a trailing separator, parent_path() of root/cache/ is root/cache itself, which does not
    // exist yet. Unless the separator is dropped first, the parent check would refuse a valid
    // path.
    const RunResult result = run({"--kit", kit, "--rom", rom, "--cache", cache.string() + "/"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(read_file(cache / "complete.json"), manifest_text);
}

TEST_F(PrepareFlow, SecondRunIntoTheSameCacheChangesNothing) {
    ASSERT_EQ(run_prepare().code, 0);
    const Args before = tree(cache);
    // The time stamp catches a manifest that was rewritten with the same bytes, which comparing
    // the text alone would miss.
    const auto stamp = fs::last_write_time(cache / "complete.json");
    const size_t calls = recorded_calls(control).size();
    expect_failure(run_prepare(), 2, "La carpeta cache ya existe. Elige una carpeta nueva.");
    EXPECT_EQ(recorded_calls(control).size(), calls);
    EXPECT_EQ(tree(cache), before);
    EXPECT_EQ(fs::last_write_time(cache / "complete.json"), stamp);
    EXPECT_EQ(read_file(cache / "complete.json"), manifest_text);
}

// A failing tool ends the run with 1 and names its own log; nothing after it
// runs and no manifest is written.
TEST_F(PrepareFlow, FailingToolsNameTheirLogs) {
    // The fake counts calls per tool, and the resource query is clang's first, so compile i is
    // clang's call i + 2. For exit-clang-4 that is compile-2, and the total is 5: query,
    // recompiler and compiles 0 to 2.
    struct Case {
        const char *control_file;
        const char *code;
        std::string message;
        size_t calls;
    } cases[] = {
        {"exit-clang-1", "1", "clang termino con codigo 1. Registro: " + log("resource.log"), 1},
        {"exit-Velmorant", "3", "Velmorant termino con codigo 3. Registro: " + log("codegen.log"),
         2},
        {"exit-clang-4", "1", "clang termino con codigo 1. Registro: " + log("compile-2.log"), 5},
        {"exit-clang-7", "1", "clang termino con codigo 1. Registro: " + log("compile-5.log"), 8},
        {"exit-ld.lld", "1", "ld.lld termino con codigo 1. Registro: " + log("link.log"), 9},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.control_file);
        write_file(control / test.control_file, test.code);
        const RunResult result = run_prepare();
        expect_failure(result, 1, test.message);
        EXPECT_EQ(recorded_calls(control).size(), test.calls);
        EXPECT_FALSE(fs::exists(cache / "complete.json"));
        // The partly filled folder stays for the user to read.
        EXPECT_TRUE(fs::exists(cache / "game.nes"));
        fs::remove(control / test.control_file);
        // The fake derives its call number from the files in this folder. If they stayed, the next
        // run's clang calls would start above 1 and exit-clang-4 would hit the wrong compile.
        fs::remove_all(control / "calls");
        fs::remove_all(cache);
    }
}

TEST_F(PrepareFlow, GeneratedSourceCheck) {
    const std::string message =
        "El recompilador produjo una lista de fuentes distinta a la revision soportada.";
    const Args five = {"game_cyc.c", "game_cyc_b00.c", "game_cyc_b01.c", "game_cyc_b02.c",
                       "game_cyc_b03.c"};
    // Sources are regular files whose names start with game_cyc and end in .c, compared with case,
    // and they must be exactly the five. The last case swaps one name for another and so keeps the
    // count at five, which a check by number would accept.
    struct Case {
        Args extra; // added to the five ("-name" removes one, "name/" is a folder)
        bool passes;
    } cases[] = {
        {{"game_cyc.h", "game_cyc_b00.txt", "other.c", "GAME_CYC_B04.c"}, true},
        {{"game_cyc_b04.c/"}, true}, // a folder is no source
        {{"game_cyc.C"}, true},      // the extension is compared exactly
        {{"-game_cyc_b03.c"}, false},
        {{"game_cyc_b04.c"}, false},
        {{"game_cyc_extra.c"}, false},
        {{"-game_cyc.c", "game_cyc_b04.c"}, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.extra));
        const fs::path sources = control / "sources";
        // Starts each case from an empty folder so that extras of the previous one do not carry
        // over. The names game_cyc.c and game_cyc.C must be able to exist side by side, so the
        // temporary folder needs a file system that tells case apart.
        fs::remove_all(sources);
        for (const std::string &name : five) write_file(sources / name, "/* */\n");
        for (const std::string &name : test.extra) {
            if (name[0] == '-')
                fs::remove(sources / name.substr(1));
            else if (name.back() == '/')
                fs::create_directories(sources / name);
            else
                write_file(sources / name, "/* */\n");
        }
        const RunResult result = run_prepare();
        if (test.passes) {
            EXPECT_EQ(result.code, 0) << result.err;
        } else {
            expect_failure(result, 1, message);
            // The two calls are the resource query and the recompiler.
            EXPECT_EQ(recorded_calls(control).size(), 2u); // no compile ran
        }
        fs::remove_all(control / "calls");
        fs::remove_all(cache);
    }
}

TEST_F(PrepareFlow, MissingGeneratedFolderIsTheRecompilersFailure) {
    // No folder holds no sources: the recompiler's failure in the flow's
    // own words, not the file-system library's.
    write_file(control / "no-generated", "");
    // The fake recompiler still exits with 0 here, so the exit code cannot reveal the problem;
    // only the check of the folder can.
    expect_failure(run_prepare(), 1,
                   "El recompilador produjo una lista de fuentes distinta a la revision "
                   "soportada.");
}

TEST_F(PrepareFlow, LinkerThatWritesNoModule) {
    write_file(control / "no-output", "");
    const RunResult result = run_prepare();
    // The linker reported success, so the flow has to look for the module itself. It uses the kit
    // file check for that, hence the kit wording and code 2 although the path lies in the cache.
    expect_failure(result, 2,
                   "Falta un archivo del kit: " + (cache / "QuarleLocalModule.dll").string());
    EXPECT_FALSE(fs::exists(cache / "complete.json"));
}

TEST_F(PrepareFlow, ManifestIsNeverOverwritten) {
    // The fake linker puts complete.json into its working folder, the cache, so the name is taken
    // by the time the flow wants to create it.
    write_file(control / "linker-writes-manifest", "");
    const RunResult result = run_prepare();
    expect_failure(result, 1, "No se pudo crear el manifiesto local.");
    EXPECT_EQ(read_file(cache / "complete.json"), "x");
    // The success lines are missing: they may be printed only once the manifest has been written.
    EXPECT_EQ(result.out, progress_lines);
}

TEST_F(PrepareFlow, ResourceFolderFromTheFlow) {
    // A carriage return and line feed after the one line pass.
    write_file(control / "resource-output", (control / "resource").string() + "\r\n");
    EXPECT_EQ(run_prepare().code, 0);
    // Call 2 is the first compile, after the resource query and the recompiler.
    const std::vector<std::string> compile = recorded_calls(control)[2].args;
    const auto isystem = std::find(compile.begin(), compile.end(), "-isystem");
    ASSERT_LT(isystem + 1, compile.end());
    EXPECT_EQ(isystem[1], (control / "resource/include").string());
    // A warning before the path does not.
    fs::remove_all(cache);
    fs::remove_all(control / "calls");
    write_file(control / "resource-output",
               "warning: unknown argument\n" + (control / "resource").string() + "\n");
    const RunResult result = run_prepare();
    expect_failure(result, 1,
                   "Clang devolvio una ruta de recursos inesperada. Registro: " +
                       log("resource.log"));
    // The run stops at the query, before the ROM is recompiled.
    EXPECT_EQ(recorded_calls(control).size(), 1u);
}

TEST(ClangResourceDir, LogForms) {
    TempFolder temp;
    const fs::path res = temp.path() / "res";
    // This one header is what the function looks for to accept the folder; the last case below
    // shows its path in the message.
    write_file(res / "include/stdint.h", "");
    const fs::path log = temp.path() / "resource.log";
    const std::string unexpected =
        "Clang devolvio una ruta de recursos inesperada. Registro: " + log.string();
    // Whitespace after the path is dropped, but what remains must be a single line, so a carriage
    // return in the middle is refused like a line feed. Then come the encoding (the byte FF cannot
    // occur in UTF-8), the absolute path and the header. Only the missing header gives code 2. The
    // C: path is refused because on POSIX an absolute path starts with a slash.
    struct Case {
        std::string text;
        int code; // 0: accepted
        std::string message;
    } cases[] = {
        {res.string() + "\n", 0, ""},
        {res.string(), 0, ""},
        {res.string() + "\r\n", 0, ""},
        {res.string() + " \t\n\v\f\r\n\n", 0, ""},
        {"", 1, unexpected},
        {" \n\r\n", 1, unexpected},
        {"warning: x\n" + res.string() + "\n", 1, unexpected},
        {res.string() + "\rjunk\n", 1, unexpected},
        {res.string() + "\n" + res.string() + "\n", 1, unexpected},
        {"/bad\xFF/res\n", 1, "La herramienta devolvio una ruta que no es UTF-8."},
        {"relative/res\n", 1, "La ruta de recursos de Clang no es absoluta."},
        {"C:\\Program Files\\LLVM\\lib\\clang\\14\n", 1,
         "La ruta de recursos de Clang no es absoluta."},
        {"/no/such/res\n", 2, "Falta un archivo del kit: /no/such/res/include/stdint.h"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        write_file(log, test.text);
        try {
            EXPECT_EQ(clang_resource_dir(log), res / "include");
            // Reached only when nothing was thrown, so a case that expected a failure is caught
            // here; an unexpected failure is caught by the code comparison in the handler.
            EXPECT_EQ(test.code, 0);
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.code(), test.code);
            EXPECT_EQ(failure.what(), test.message);
        }
    }
    // A log that cannot be opened reads as empty.
    try {
        clang_resource_dir(temp.path() / "absent.log");
        ADD_FAILURE();
    } catch (const Failure &failure) {
        EXPECT_STREQ(failure.what(), ("Clang devolvio una ruta de recursos inesperada. Registro: " +
                                      (temp.path() / "absent.log").string())
                                         .c_str());
    }
}

TEST(FileDigest, KnownDigestsAndFailures) {
    TempFolder temp;
    const fs::path file = temp.path() / "data";
    write_file(file, "");
    EXPECT_EQ(sha256_file_hex(file),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    write_file(file, "abc");
    EXPECT_EQ(sha256_file_hex(file), supported_rom_sha256);
    // 1000000 bytes are 15 chunks of 65536 (983040 bytes) and a rest of 16960, so both the loop
    // and the short last read are covered.
    write_file(file, std::string(1000000, 'a')); // many 64 KB chunks and a partial one
    EXPECT_EQ(sha256_file_hex(file),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

    const fs::path missing = temp.path() / "missing.nes";
    try {
        sha256_file_hex(missing);
        ADD_FAILURE();
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.code(), 2);
        EXPECT_EQ(failure.what(), "No se pudo leer: " + missing.string());
    }
    // Only regular files are read: a folder, a FIFO that nobody writes and
    // an endless device are refused at once.
    const fs::path fifo = temp.path() / "fifo";
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang the test here instead of failing it. Reading /dev/zero would not end either.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const fs::path &path : {temp.path(), fifo, fs::path("/dev/zero")}) {
        try {
            sha256_file_hex(path);
            ADD_FAILURE() << path;
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.code(), 2);
            EXPECT_EQ(failure.what(), "No se pudo leer: " + path.string());
        }
    }
}

TEST(RequireKitFile, FilesAndLinksToFiles) {
    TempFolder temp;
    write_file(temp.path() / "file", "x");
    fs::create_symlink(temp.path() / "file", temp.path() / "link");
    // Success is silent: an exception leaving either call would fail the test.
    require_kit_file(temp.path() / "file");
    require_kit_file(temp.path() / "link");
    // Appending "" to a path yields the folder with a trailing slash, so the second case checks
    // that an existing folder is refused, with the slash kept in the message.
    for (const char *name : {"absent", ""}) {
        try {
            require_kit_file(temp.path() / name);
            ADD_FAILURE() << name;
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.code(), 2);
            EXPECT_EQ(failure.what(), "Falta un archivo del kit: " + (temp.path() / name).string());
        }
    }
}

} // namespace
