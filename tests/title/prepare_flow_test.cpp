// The launch resolution against a fake preparation tool: the game root and
// its data folder, the cache pointer and receipt with their malformed
// forms, the preparations the tool leaves complete or not, and what each
// launch type reports.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <functional>

#include "host/title_prepare.h"
#include "title/title_layer.h"
#include "tests/title/game_folder.h"
#include "title/prepare_cache.h"

namespace {

// One run of prepare_launch as the tests see it: the returned start code, the captured text and
// the paths it filled in. The failure table compares all of the text, so a stray extra line fails
// a case.
struct Launch {
    int result;
    std::string err; // what it printed on standard error
    LaunchPaths paths;
};

Launch launch(int type) {
    Launch out;
    // gtest allows one stderr capture at a time, so launch() must not be called while a test holds
    // its own capture. Tests that call prepare_launch directly open and close one themselves.
    testing::internal::CaptureStderr();
    // The null first argument means that there is no launcher window behind the progress window.
    out.result = prepare_launch(nullptr, &out.paths, type);
    out.err = testing::internal::GetCapturedStderr();
    return out;
}

// A supported ROM with one byte of its program changed: another revision.
std::string other_revision(const GameFolder &game) {
    std::vector<unsigned char> bytes = read_file(QUARLE_SUPPORTED_ROM_PATH);
    // Flipping the lowest bit keeps the file's length, so this copy differs from the supported ROM
    // in content alone. The file lies in the root, outside the data folder, and does not disturb
    // listings of the cache or of Datos/ROM.
    bytes[bytes.size() / 2] ^= 0x01;
    const std::string path = game.root + "/other.nes";
    write_bytes(path, bytes);
    return path;
}

// A complete preparation made by a PLAY; its folder's name.
std::string prepared(GameFolder &game) {
    // Without the ROM copy a PLAY has nothing to prepare from and answers TITLE_START_NOTHING.
    game.put_rom_copy();
    const Launch first = launch(TITLE_LAUNCH_PLAY);
    // ASSERT_EQ would not compile here, since it returns without a value. A failed preparation
    // therefore gives an empty name, which callers check before they build paths from it.
    EXPECT_EQ(first.result, TITLE_START_READY) << first.err;
    return game.preparations().empty() ? "" : game.preparations()[0];
}

class PrepareLaunch : public ::testing::Test {
  protected:
    // A preparation opens a progress window, so the offscreen driver has to be chosen before any
    // launch.
    void SetUp() override { offscreen_sdl(); }
};

TEST_F(PrepareLaunch, TheGameRootAndItsDataFolder) {
    // Bin in any case is the program's own folder below the root.
    const struct {
        const char *program_folder;
        // True when Datos belongs beside the program's folder, false when it belongs inside it.
        // "Game" is the counterexample: another name does not move the root one level up.
        bool datos_beside;
    } cases[] = {{"Bin", true}, {"bin", true}, {"BIN", true}, {"Game", false}};
    for (const auto &c : cases) {
        // Each case gets a folder of its own, so a Datos made by an earlier case cannot satisfy
        // the check that this one was created.
        GameFolder game(c.program_folder);
        const Launch start = launch(TITLE_LAUNCH_START);
        EXPECT_EQ(start.result, TITLE_START_NOTHING) << c.program_folder << start.err;
        // For "BIN" this is root/Datos; for "Game" it is the program's folder plus /Datos.
        const std::string data = c.datos_beside ? game.root + "/Datos" : game.program + "/Datos";
        EXPECT_STREQ(start.paths.data_folder, data.c_str()) << c.program_folder;
        EXPECT_EQ(std::string(start.paths.config_path), data + "/config.ini");
        // Finding nothing still fills in the data folder and config.ini, because the launcher
        // needs them. The module and ROM paths stay null until a preparation is accepted.
        EXPECT_EQ(start.paths.module_path, nullptr);
        EXPECT_EQ(start.paths.rom_path, nullptr);
        EXPECT_TRUE(file_exists(data)) << c.program_folder;
        EXPECT_FALSE(file_exists(data + "/Cache")) << "a start only looks";
    }
}

TEST_F(PrepareLaunch, PlayPreparesReusesAndSwitches) {
    GameFolder game;
    // Nothing to prepare from yet.
    EXPECT_EQ(launch(TITLE_LAUNCH_PLAY).result, TITLE_START_NOTHING);
    EXPECT_EQ(game.tool_calls(), 0);

    const std::string first = prepared(game);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(game.tool_calls(), 1);
    // The pointer is the 25 characters of the folder's name and one line feed, 26 bytes in all.
    // The malformed forms in WhatIsNotAPreparation are measured against this.
    EXPECT_EQ(read_text(game.pointer()), first + "\n");
    // The digest of the module fills offsets 87 to 150 of these 152 bytes, which leaves a single
    // byte after it.
    EXPECT_EQ(read_text(game.cache() + "/" + first + "/launcher.receipt").size(), 152u);
    // The tool ran in the data folder with the kit and the ROM copy.
    const std::vector<std::string> args = lines_of(read_text(game.program + "/fake-calls.txt"));
    // The whole list is compared, in order. The record holds one argument to a line, so it has to
    // be read while only one call has been made.
    EXPECT_EQ(args, (std::vector<std::string>{"--kit", game.program, "--rom", game.rom_copy(),
                                              "--cache", game.cache() + "/" + first}));

    // The start and the next PLAY take it as it is.
    for (int type : {TITLE_LAUNCH_START, TITLE_LAUNCH_PLAY}) {
        const Launch again = launch(type);
        EXPECT_EQ(again.result, TITLE_START_READY) << again.err;
        // Both paths must lie in the folder the first PLAY made. With the call count still at 1
        // below, this shows that nothing was prepared again under another name.
        EXPECT_EQ(std::string(again.paths.module_path),
                  game.cache() + "/" + first + "/QuarleLocalModule.dll");
        EXPECT_EQ(std::string(again.paths.rom_path), game.cache() + "/" + first + "/game.nes");
    }
    EXPECT_EQ(game.tool_calls(), 1);

    // An import of the same ROM finds it too: one preparation per kit.
    game.put_import_rom();
    // The import reads its own ROM file, not the copy PLAY uses. Since the content is the same, it
    // has to arrive at the existing folder and not add a second one.
    const Launch imported = launch(TITLE_LAUNCH_IMPORT);
    EXPECT_EQ(imported.result, TITLE_START_READY) << imported.err;
    EXPECT_EQ(game.tool_calls(), 1);
    EXPECT_EQ(game.preparations(), std::vector<std::string>{first});
    // No temporary is left behind.
    for (const std::string &name : ScratchDir::list(game.cache()))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    for (const std::string &name : ScratchDir::list(game.data + "/ROM"))
        EXPECT_EQ(name, "Zorbo Duon..nes");
}

// Each case starts from a complete preparation and damages one thing. A start must then find
// nothing, and a PLAY must prepare into a new folder, leave the damaged one where it is and write
// a well-formed pointer.
TEST_F(PrepareLaunch, WhatIsNotAPreparation) {
    const struct {
        const char *name;
        // `folder` is the bare name inside the cache, not a path.
        std::function<void(const GameFolder &, const std::string &folder)> damage;
    } cases[] = {
        {"pointer of 24 characters",
         [](const GameFolder &g, const std::string &f) {
             // One character short: 24 of the name's 25, with the line feed in place.
             write_text(g.pointer(), f.substr(0, 24) + "\n");
         }},
        {"pointer of 26 characters",
         [](const GameFolder &g, const std::string &f) { write_text(g.pointer(), f + "0\n"); }},
        {"pointer with an uppercase digit",
         [](const GameFolder &g, const std::string &f) {
             // The length is right at 25 characters, so the upper-case A alone has to rule the
             // pointer out.
             write_text(g.pointer(), f.substr(0, 24) + "A\n");
         }},
        {"pointer without its line feed",
         [](const GameFolder &g, const std::string &f) { write_text(g.pointer(), f); }},
        {"pointer leading out of the cache",
         [](const GameFolder &g, const std::string &) {
             // Sixteen digits, a dash and the eight characters of "/../../x" again make 25. A
             // check of the length alone would accept this and follow it out of the cache.
             write_text(g.pointer(), "0123456789abcdef-/../../x\n");
         }},
        {"pointer that is a link",
         [](const GameFolder &g, const std::string &f) {
             // The text is a correct pointer, so a reader that followed the link would accept it.
             // What disqualifies it is being a link.
             write_text(g.root + "/elsewhere.txt", f + "\n");
             // symlink() fails when the name already exists, so the real pointer has to go first.
             unlink(g.pointer().c_str());
             symlink((g.root + "/elsewhere.txt").c_str(), g.pointer().c_str());
         }},
        {"preparation folder that is a link",
         [](const GameFolder &g, const std::string &f) {
             // The files keep their content and stay reachable through the link. The case fails
             // only if the folder itself is examined without following it.
             fs::rename(g.cache() + "/" + f, g.root + "/moved");
             symlink((g.root + "/moved").c_str(), (g.cache() + "/" + f).c_str());
         }},
        {"receipt with the module digest in upper case",
         [](const GameFolder &g, const std::string &f) {
             const std::string path = g.cache() + "/" + f + "/launcher.receipt";
             std::string text = read_text(path);
             // The 64 digits of the module digest. Raising a to f into A to F keeps both the value
             // and the length, so a comparison that ignored case would still match.
             for (size_t i = 87; i < 151; i++)
                 if (text[i] >= 'a' && text[i] <= 'f') text[i] = (char)(text[i] - 'a' + 'A');
             write_text(path, text);
         }},
        {"receipt of another module",
         [](const GameFolder &g, const std::string &f) {
             // The receipt stays as it was and the module changes under it, so the digest has to
             // be computed from the file and not taken on trust.
             write_text(g.cache() + "/" + f + "/QuarleLocalModule.dll", "changed\n");
         }},
        {"receipt of another kit",
         [](const GameFolder &g, const std::string &f) {
             const std::string path = g.cache() + "/" + f + "/launcher.receipt";
             std::string text = read_text(path);
             // The replacement always differs from the old character and is still a digit: a 0
             // becomes 1, anything else becomes 0. The receipt keeps its form and only its value
             // is wrong.
             text[30] = text[30] == '0' ? '1' : '0';
             write_text(path, text);
         }},
        {"complete.json with CR LF line ends",
         [](const GameFolder &g, const std::string &f) {
             const std::string path = g.cache() + "/" + f + "/complete.json";
             std::string text = read_text(path), crlf;
             // A JSON parser would read the same content from both forms, so this case holds the
             // check to the exact bytes. The two branches are strings because a conditional needs
             // one common type.
             for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             write_text(path, crlf);
         }},
        {"game.nes of another revision",
         [](const GameFolder &g, const std::string &f) {
             // copy_file reports an error for an existing target unless it is told to overwrite,
             // and game.nes is already there.
             fs::copy_file(other_revision(g), g.cache() + "/" + f + "/game.nes",
                           fs::copy_options::overwrite_existing);
         }},
    };
    for (const auto &c : cases) {
        GameFolder game;
        const std::string first = prepared(game);
        ASSERT_FALSE(first.empty()) << c.name;
        c.damage(game, first);
        // The start has to come before the PLAY, since the PLAY replaces the pointer and would
        // hide the damage.
        const Launch start = launch(TITLE_LAUNCH_START);
        EXPECT_EQ(start.result, TITLE_START_NOTHING) << c.name << ": " << start.err;
        const Launch play = launch(TITLE_LAUNCH_PLAY);
        EXPECT_EQ(play.result, TITLE_START_READY) << c.name << ": " << play.err;
        // One call from prepared() and one from this PLAY; the start made none.
        EXPECT_EQ(game.tool_calls(), 2) << c.name;
        ASSERT_NE(play.paths.module_path, nullptr) << c.name;
        // The new folder has another name although the kit and the ROM are the same, so a damaged
        // folder is never written into again.
        EXPECT_EQ(std::string(play.paths.module_path).find(first), std::string::npos) << c.name;
        // symlink_status looks at the name itself. For the folder that became a link, this asks
        // whether the link is still there, not whether its target is.
        EXPECT_TRUE(fs::exists(fs::symlink_status(game.cache() + "/" + first))) << c.name;
        EXPECT_EQ(read_text(game.pointer()).size(), 26u) << c.name;
    }
}

TEST_F(PrepareLaunch, FailuresAndWhatTheyShow) {
    const char *const incomplete =
        "La preparacion no quedo completa o el paquete cambio. Intenta de nuevo.";
    // A ROM copy of the right revision is present only where the setup puts it. The oversized
    // kit-id.txt has 64 + 65 = 129 bytes, one above the limit, and is reported as missing, not as
    // invalid.
    const struct {
        const char *name;
        std::function<void(GameFolder &)> setup;
        int type;
        int result;
        const char *message; // the first line printed, or "" for nothing
        // True where the tool was run, which here is each case that sets a mode. Those print the
        // path of the log after the message; refusals made before the tool starts have no log to
        // show.
        bool with_log;
    } cases[] = {
        {"start without kit-id.txt",
         [](GameFolder &g) { unlink((g.program + "/kit-id.txt").c_str()); }, TITLE_LAUNCH_START,
         TITLE_START_NOTHING, "", false},
        {"PLAY without kit-id.txt",
         [](GameFolder &g) {
             // The missing file is reported only when there is a ROM copy to prepare; the next
             // case, without one, stays silent. A kit-id.txt that is present but malformed is an
             // error even for a start.
             unlink((g.program + "/kit-id.txt").c_str());
             g.put_rom_copy();
         },
         TITLE_LAUNCH_PLAY, TITLE_START_FAILED,
         "Falta la identificacion del paquete. Extrae de nuevo el ZIP completo.", false},
        {"PLAY without kit-id.txt or ROM copy",
         [](GameFolder &g) { unlink((g.program + "/kit-id.txt").c_str()); }, TITLE_LAUNCH_PLAY,
         TITLE_START_NOTHING, "", false},
        {"kit-id.txt of 63 digits", [](GameFolder &g) { g.write_kit_id(std::string(63, 'a')); },
         TITLE_LAUNCH_START, TITLE_START_FAILED,
         "La identificacion del paquete no es valida. Extrae de nuevo el ZIP completo.", false},
        {"kit-id.txt with a letter beyond f",
         [](GameFolder &g) { g.write_kit_id(std::string(63, 'a') + "g\r\n"); },
         TITLE_LAUNCH_START, TITLE_START_FAILED,
         "La identificacion del paquete no es valida. Extrae de nuevo el ZIP completo.", false},
        {"kit-id.txt above 128 bytes",
         [](GameFolder &g) { g.write_kit_id(std::string(64, 'a') + std::string(65, '\n')); },
         TITLE_LAUNCH_START, TITLE_START_FAILED,
         "Falta la identificacion del paquete. Extrae de nuevo el ZIP completo.", false},
        {"the tool fails",
         [](GameFolder &g) {
             g.put_rom_copy();
             g.set_mode("exit 1");
         },
         TITLE_LAUNCH_PLAY, TITLE_START_FAILED,
         "No se pudo preparar la ROM. Comprueba que el ZIP este completo e intenta de nuevo.",
         true},
        {"the tool dies by a signal",
         [](GameFolder &g) {
             g.put_rom_copy();
             // Death by a signal has no exit code of its own, yet it must be reported just like a
             // failing exit.
             g.set_mode("signal 11");
         },
         TITLE_LAUNCH_PLAY, TITLE_START_FAILED,
         "No se pudo preparar la ROM. Comprueba que el ZIP este completo e intenta de nuevo.",
         true},
        {"complete.json with CR LF from the tool",
         [](GameFolder &g) {
             g.put_rom_copy();
             // The tool's own output goes through the same strict check as a cached one, so CR LF
             // line ends count as incomplete here too.
             g.set_mode("crlf");
         },
         TITLE_LAUNCH_PLAY, TITLE_START_FAILED, incomplete, true},
        {"the tool writes nothing",
         [](GameFolder &g) {
             g.put_rom_copy();
             // Exit code 0 alone proves nothing: the files must be there before the preparation is
             // accepted.
             g.set_mode("exit 0");
         },
         TITLE_LAUNCH_PLAY, TITLE_START_FAILED, incomplete, true},
        {"no QuarlePrepare",
         [](GameFolder &g) {
             g.put_rom_copy();
             unlink((g.program + "/QuarlePrepare").c_str());
         },
         TITLE_LAUNCH_PLAY, TITLE_START_FAILED,
         "Faltan archivos del juego. Extrae el ZIP completo antes de abrirlo.", false},
        {"QuarleNativeHost is a link",
         [](GameFolder &g) {
             g.put_rom_copy();
             unlink((g.program + "/QuarleNativeHost").c_str());
             // The link leads to an existing program, so a check that follows links would pass.
             // The kit's files have to be regular files themselves.
             symlink(FAKE_PREPARE_PROGRAM, (g.program + "/QuarleNativeHost").c_str());
         },
         TITLE_LAUNCH_PLAY, TITLE_START_FAILED,
         "Faltan archivos del juego. Extrae el ZIP completo antes de abrirlo.", false},
        {"import without rom/game.nes", [](GameFolder &) {}, TITLE_LAUNCH_IMPORT,
         TITLE_START_NOTHING, "", false},
        {"import of another revision",
         [](GameFolder &g) { g.put_import_rom(other_revision(g)); }, TITLE_LAUNCH_IMPORT,
         TITLE_START_REFUSED, "", false},
        {"PLAY of another revision",
         [](GameFolder &g) { g.put_rom_copy(other_revision(g)); }, TITLE_LAUNCH_PLAY,
         TITLE_START_NOTHING, "", false},
        {"import that fails", [](GameFolder &g) {
             // The import of a good ROM that the tool cannot prepare is FAILED. REFUSED is kept
             // for a ROM of another revision, where PLAY answers NOTHING instead.
             g.put_import_rom();
             g.set_mode("exit 2");
         },
         TITLE_LAUNCH_IMPORT, TITLE_START_FAILED,
         "No se pudo preparar la ROM. Comprueba que el ZIP este completo e intenta de nuevo.",
         true},
    };
    for (const auto &c : cases) {
        GameFolder game;
        c.setup(game);
        // Taken after the setup and before the launch. No case here has an earlier preparation, so
        // the text is empty and the comparison below shows that no pointer was created.
        const std::string pointer_before = read_text(game.pointer());
        const Launch run = launch(c.type);
        EXPECT_EQ(run.result, c.result) << c.name << ": " << run.err;
        const std::vector<std::string> lines = lines_of(run.err);
        // An empty message means that standard error must be entirely empty, not merely lack a
        // known text.
        if (!c.message[0]) {
            EXPECT_EQ(run.err, "") << c.name;
        } else {
            ASSERT_FALSE(lines.empty()) << c.name;
            EXPECT_EQ(lines[0], c.message) << c.name;
        }
        if (c.with_log) {
            // This has to be an ASSERT, because the lines are indexed next. The four are the
            // message, a blank line, the heading and the path of the log.
            ASSERT_EQ(lines.size(), 4u) << c.name << ": " << run.err;
            EXPECT_EQ(lines[1], "");
            EXPECT_EQ(lines[2], "Registro de preparacion:");
            EXPECT_TRUE(starts_with(lines[3], game.data + "/Logs/prepare-")) << lines[3];
            EXPECT_TRUE(file_exists(lines[3])) << c.name;
        } else if (c.message[0]) {
            EXPECT_EQ(lines.size(), 1u) << c.name << ": " << run.err;
        }
        // A failure never touches the pointer.
        EXPECT_EQ(read_text(game.pointer()), pointer_before) << c.name;
    }
}

TEST_F(PrepareLaunch, AFailedPreparationKeepsThePreviousOne) {
    GameFolder game;
    const std::string first = prepared(game);
    // The ROM copy changes into another revision: PLAY prepares nothing...
    game.put_rom_copy(other_revision(game));
    // A broken pointer keeps this PLAY from taking the earlier preparation, so it has to turn to
    // the ROM copy, which is now of the wrong revision.
    write_text(game.pointer(), "broken");
    EXPECT_EQ(launch(TITLE_LAUNCH_PLAY).result, TITLE_START_NOTHING);
    // ...and a tool that fails leaves the earlier folder and a pointer as
    // they were.
    write_text(game.pointer(), first + "\n");
    game.put_rom_copy();
    // The pointer is good again, and without its receipt the folder does not count as complete.
    // That forces the PLAY to run the tool, which then fails.
    unlink((game.cache() + "/" + first + "/launcher.receipt").c_str());
    game.set_mode("exit 1");
    EXPECT_EQ(launch(TITLE_LAUNCH_PLAY).result, TITLE_START_FAILED);
    EXPECT_EQ(read_text(game.pointer()), first + "\n");
    EXPECT_TRUE(file_exists(game.cache() + "/" + first + "/game.nes"));
    // One log from the preparation that worked and one from the one that failed. The PLAY with the
    // wrong revision wrote none, since the tool never ran.
    EXPECT_EQ(ScratchDir::list(game.data + "/Logs").size(), 2u) << "each run's log stays";
}

TEST_F(PrepareLaunch, AnUnwritableRootFallsBackToTheStateFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the rights up in a child";
    GameFolder game;
    // Others may enter the root but not create anything in it, while the state folder below is
    // open to everyone. chmod is used since the umask does not limit it.
    chmod(game.root.c_str(), 0755);
    const std::string state = game.root + "/state";
    fs::create_directories(state);
    chmod(state.c_str(), 0777);
    // In a child that is nobody: root/Datos cannot be made.
    const std::string out = state + "/child.txt";
    // Output still buffered at the fork would exist in both processes and could be written twice.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid() would be refused. The
        // exit code 3 makes the parent's check of the status fail.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        LaunchPaths paths;
        testing::internal::CaptureStderr();
        // Two launches under one capture, to show that the notice about the fallback folder is not
        // repeated.
        const int first = prepare_launch(nullptr, &paths, TITLE_LAUNCH_START);
        const int second = prepare_launch(nullptr, &paths, TITLE_LAUNCH_START);
        const std::string err = testing::internal::GetCapturedStderr();
        // Expectations that fail in the child would not reach the parent's report, so the child
        // writes what it saw to a file and the parent judges it. The file lies in the state
        // folder, where nobody may write.
        write_text(out, std::to_string(first) + " " + std::to_string(second) + "\n" +
                            paths.data_folder + "\n" + err);
        // _exit runs no destructors and does not return into gtest, so the child neither cleans up
        // the folder the parent still uses nor goes on with the remaining tests.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> lines = lines_of(read_text(out));
    // The results, the folder and one notice. If the second launch repeated the notice there would
    // be four lines.
    ASSERT_EQ(lines.size(), 3u) << read_text(out);
    EXPECT_EQ(lines[0], "0 0");
    EXPECT_EQ(lines[1], state + "/Velmorant/Datos");
    // Said once.
    EXPECT_EQ(lines[2], "No se puede escribir en " + game.data +
                            "; los datos del juego se guardan en " + state + "/Velmorant/Datos");
    EXPECT_FALSE(file_exists(game.data));
}

TEST(PrepareOnlyArguments, UsageAndChecks) {
    GameFolder game;
    const std::string rom = QUARLE_SUPPORTED_ROM_PATH;
    const std::string other = other_revision(game);
    write_text(game.root + "/a-file", "x");
    const char *const usage = "Uso: --prepare-only --rom ARCHIVO_ABSOLUTO --data CARPETA_ABSOLUTA";
    const char *const absolute = "La prueba requiere --rom y --data con rutas absolutas.";
    // The accepted rows show that the order of the options is free and that a data folder need not
    // exist yet. A path that exists as a plain file is refused.
    const struct {
        std::vector<std::string> args;
        const char *message; // "" when it parses
    } cases[] = {
        {{"--prepare-only", "--rom", rom, "--data", game.data}, ""},
        {{"--data", game.root, "--rom", rom, "--prepare-only"}, ""},
        {{"--prepare-only", "--rom", rom, "--data", game.root + "/missing/Datos"}, ""},
        {{"--prepare-only", "--prepare-only", "--rom", rom, "--data", game.data}, usage},
        {{"--prepare-only", "--rom", rom, "--rom", rom, "--data", game.data}, usage},
        {{"--prepare-only", "--rom", rom, "--data"}, usage},
        {{"game.dll", rom, "--prepare-only"}, usage},
        {{"--prepare-only", "--rom", rom, "--data", game.data, "--headless"}, usage},
        {{"--prepare-only", "--rom", rom}, absolute},
        {{"--prepare-only", "--rom", "game.nes", "--data", game.data}, absolute},
        {{"--prepare-only", "--rom", rom, "--data", "Datos"}, absolute},
        {{"--prepare-only", "--rom", other, "--data", game.data},
         "La ROM no coincide con la revision compatible de Zorbo Duon. (1979)."},
        {{"--prepare-only", "--rom", rom, "--data", game.root + "/a-file"},
         "La carpeta de datos indicada no es valida."},
    };
    for (const auto &c : cases) {
        // The pointers lead into the strings of the case, which outlive the call. No null pointer
        // closes the array, so the parser has to go by the count.
        std::vector<char *> argv = {const_cast<char *>("QuarleNativeHost")};
        for (const std::string &arg : c.args) argv.push_back(const_cast<char *>(arg.c_str()));
        std::string message;
        PrepareOnlyArgs args = {};
        try {
            args = parse_prepare_only_args((int)argv.size(), argv.data());
        } catch (const Failure &failure) {
            // The same 2 that the host program exits with for these refusals.
            EXPECT_EQ(failure.code(), 2);
            message = failure.message();
        }
        // Nothing is thrown for accepted arguments, so the message stays empty and matches the ""
        // of the row.
        EXPECT_EQ(message, c.message) << c.args.back();
        if (!c.message[0]) {
            EXPECT_TRUE(args.requested);
            EXPECT_EQ(args.rom_path, rom);
        }
    }
    char program[] = "QuarleNativeHost", module[] = "game.dll";
    char *plain[] = {program, module, nullptr};
    // Without the flag, ordinary arguments are left alone: no exception and requested is false.
    // The same module name together with --prepare-only is a usage error in the table above.
    EXPECT_FALSE(parse_prepare_only_args(2, plain).requested);
}

} // namespace
