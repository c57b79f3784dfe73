// The host program with --prepare-only and without arguments, as a child
// process in a folder of its own: its refusals, a real preparation with the
// kit's QuarlePrepare and its reuse (and a PLAY that takes it), a cancel by
// SIGTERM and the host's death by SIGKILL with the fake tool hanging (no
// descendant is left), and where the start without arguments puts Datos.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>

#include "host/diagnostics.h"
#include "host/host_main.h"
#include "host/native_module.h"
#include "platform/clock.h"
#include "tests/common/child_program.h"
#include "tests/title/game_folder.h"
#include "tests/title/host_child.h"
#include "tests/window/xvfb_display.h"

namespace {

// The real host beside the fake tool (a program folder of its own).
struct HostFolder : GameFolder {
    HostFolder() : GameFolder("Bin", true) {}
    std::string host() const { return program + "/QuarleNativeHost"; }
    HostRun run(const std::vector<std::string> &args, ChildSetup setup = {}) const {
        setup.unset.push_back("DISPLAY");
        setup.unset.push_back("WAYLAND_DISPLAY");
        if (setup.folder.empty()) setup.folder = root;
        return run_program(scratch, host(), args, setup);
    }
};

// Starts the host without waiting for it.
pid_t start_host(const std::string &host, const std::vector<std::string> &args,
                 const std::string &err_path) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0) _exit(126);
        std::vector<char *> argv = {const_cast<char *>(host.c_str())};
        for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(host.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

bool wait_for_pids(const GameFolder &game, pid_t *tool, pid_t *grandchild) {
    for (int i = 0; i < 500; i++) {
        if (game.pids(tool, grandchild)) return true;
        clock_sleep(0.01);
    }
    return false;
}

TEST(PrepareOnlyProgram, RefusalsExitTwoWithoutAWindow) {
    HostFolder game;
    std::vector<unsigned char> other = read_file(QUARLE_SUPPORTED_ROM_PATH);
    other[other.size() / 2] ^= 1;
    write_bytes(game.root + "/other.nes", other);
    write_text(game.root + "/a-file", "x");
    const std::string rom = QUARLE_SUPPORTED_ROM_PATH;
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--prepare-only"}, "La prueba requiere --rom y --data con rutas absolutas."},
        {{"--prepare-only", "--rom"},
         "Uso: --prepare-only --rom ARCHIVO_ABSOLUTO --data CARPETA_ABSOLUTA"},
        {{"--headless", "--prepare-only", "--rom", rom, "--data", game.data},
         "Uso: --prepare-only --rom ARCHIVO_ABSOLUTO --data CARPETA_ABSOLUTA"},
        {{"--prepare-only", "--rom", game.root + "/other.nes", "--data", game.data},
         "La ROM no coincide con la revision compatible de Zorbo Duon. (1979)."},
        {{"--prepare-only", "--rom", rom, "--data", game.root + "/a-file"},
         "La carpeta de datos indicada no es valida."},
    };
    for (const auto &c : cases) {
        // A display that does not exist: a window would fail loudly.
        ChildSetup setup;
        setup.env = {{"SDL_VIDEODRIVER", "no-such-driver"}};
        const HostRun run = game.run(c.args, setup);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_EQ(run.err, std::string(c.message) + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(game.tool_calls(), 0);
    EXPECT_FALSE(file_exists(game.data));
}

TEST(PrepareOnlyProgram, TheRealKitPreparesThenReuses) {
    // A copy of the whole kit (the compiler links stay links).
    ScratchDir scratch;
    const std::string kit = scratch.file("kit");
    fs::copy(QUARLE_KIT_DIR, kit, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const std::string data = kit + "/Datos";
    const std::vector<std::string> args = {"--prepare-only", "--rom", QUARLE_SUPPORTED_ROM_PATH,
                                           "--data", data};
    ChildSetup setup;
    setup.unset = {"DISPLAY"};
    const HostRun first = run_program(scratch, kit + "/QuarleNativeHost", args, setup);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "[quarle import] preparation completed\n");
    const HostRun second = run_program(scratch, kit + "/QuarleNativeHost", args, setup);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, "[quarle import] cache reused\n");

    const std::string kit16 = read_text(kit + "/kit-id.txt").substr(0, 16);
    const std::string pointer = read_text(data + "/Cache/current-" + kit16 + ".txt");
    EXPECT_EQ(pointer.size(), 26u);
    const std::string folder = data + "/Cache/" + pointer.substr(0, 25);
    EXPECT_EQ(read_text(folder + "/launcher.receipt").size(), 152u);
    EXPECT_EQ(ScratchDir::list(data + "/Logs").size(), 1u);

    // A PLAY of the program in that kit finds the preparation (and the ROM
    // copy beside it) and loads its module.
    settings_folder_set_program_path((kit + "/QuarleNativeHost").c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(title_start_callback(0), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    settings_folder_set_program_path(nullptr);
    EXPECT_EQ(err, "[quarle module] ABI v1 accepted; using locally compiled game code.\n");
    EXPECT_TRUE(native_module_loaded());
    ASSERT_NE(title_rom_path(), nullptr);
    EXPECT_EQ(std::string(title_rom_path()), folder + "/game.nes");
    EXPECT_EQ(title_start_choice(), 0);
    EXPECT_TRUE(title_prepared());
    EXPECT_EQ(ScratchDir::list(data + "/Logs").size(), 1u) << "nothing was prepared again";
    host_start_reset();
    EXPECT_FALSE(native_module_loaded());
    EXPECT_EQ(title_rom_path(), nullptr);
    EXPECT_EQ(title_start_choice(), -1);
}

TEST(PrepareOnlyProgram, SigtermCancelsAndLeavesNoDescendant) {
    HostFolder game;
    game.set_mode("hang");
    const std::string err = game.root + "/host.err";
    const pid_t host = start_host(game.host(),
                                  {"--prepare-only", "--rom", QUARLE_SUPPORTED_ROM_PATH, "--data",
                                   game.data},
                                  err);
    pid_t tool = 0, grandchild = 0;
    ASSERT_TRUE(wait_for_pids(game, &tool, &grandchild));
    kill(host, SIGTERM);
    int status = 0;
    waitpid(host, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_text(err), "Preparacion cancelada.\n");
    EXPECT_TRUE(group_gone(tool));
    EXPECT_TRUE(process_gone(grandchild));
    EXPECT_EQ(read_text(game.pointer()), "");
}

TEST(PrepareOnlyProgram, TheToolsGroupDiesWithTheHost) {
    // Whatever the host leaves is this test's to reap.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    HostFolder game;
    game.set_mode("hang");
    const pid_t host = start_host(game.host(),
                                  {"--prepare-only", "--rom", QUARLE_SUPPORTED_ROM_PATH, "--data",
                                   game.data},
                                  game.root + "/host.err");
    pid_t tool = 0, grandchild = 0;
    ASSERT_TRUE(wait_for_pids(game, &tool, &grandchild));
    kill(host, SIGKILL);
    waitpid(host, nullptr, 0);
    // The tool takes SIGTERM as its parent goes, and kills its group.
    const double deadline = clock_seconds() + 10;
    while (!group_gone(tool) && clock_seconds() < deadline) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        clock_sleep(0.01);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(group_gone(tool));
    EXPECT_TRUE(process_gone(grandchild));
}

// On SDL's dummy driver the launcher cannot open its (OpenGL) window: the
// run ends with 2 after the hand-off, which wrote config.ini where it lies.
TEST(StartWithoutArguments, DatosBesideTheProgramsFolder) {
    HostFolder game;
    ChildSetup setup;
    setup.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"VXN_SCRIPT", "quit"}};
    const HostRun run = game.run({}, setup);
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_NE(run.err.find("[launcher] SDL_CreateWindow failed"), std::string::npos) << run.err;
    EXPECT_TRUE(file_exists(game.root + "/Datos/config.ini")) << run.out << run.err;
    EXPECT_FALSE(file_exists(game.program + "/Datos"));
    EXPECT_FALSE(file_exists(game.program + "/config.ini"));
}

TEST(StartWithoutArguments, AnUnwritableRootFallsBack) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the rights up in the child";
    HostFolder game;
    const std::string state = game.root + "/state";
    fs::create_directories(state);
    chmod(state.c_str(), 0777);
    ChildSetup setup;
    setup.env = {{"SDL_VIDEODRIVER", "dummy"},
                 {"SDL_AUDIODRIVER", "dummy"},
                 {"VXN_SCRIPT", "quit"},
                 {"XDG_STATE_HOME", state}};
    setup.as_nobody = true;
    const HostRun run = game.run({}, setup);
    EXPECT_EQ(run.code, 2) << run.err;
    const std::string fallback = state + "/Velmorant/Datos";
    EXPECT_NE(run.err.find("No se puede escribir en " + game.data +
                           "; los datos del juego se guardan en " + fallback + "\n"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(file_exists(fallback + "/config.ini")) << run.err;
    EXPECT_FALSE(file_exists(game.data));
}

} // namespace

namespace {

// The start without arguments on a real X server: the launcher opens, its
// script quits it, and the host ends with 0 after writing config.ini. In a
// child process of the test, with a diagnostics session open to see the
// hand-off's line.
TEST(StartWithoutArgumentsUnderX, TheLauncherQuits) {
    if (!program_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
    XvfbDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    GameFolder game;
    const std::string logs = game.root + "/logs";
    fs::create_directories(logs);
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        child_on_display(x.display());
        setenv("VXN_SCRIPT", "wait:3;quit", 1);
        setenv("VELMORANT_DIAGNOSTICS_DIR", logs.c_str(), 1);
        // Standard output and error stay the test's.
        child_host_without_arguments(game.root + "/child.out");
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_text(game.root + "/child.out");
    const std::vector<std::string> files = ScratchDir::list(logs);
    ASSERT_EQ(files.size(), 1u);
    const std::string log = read_text(logs + "/" + files[0]);
    EXPECT_NE(log.find("[diagnostics] entering launcher\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[diagnostics] launcher returned action=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[diagnostics] launcher handoff result=1\n"), std::string::npos) << log;
    EXPECT_TRUE(file_exists(game.data + "/config.ini"));
    EXPECT_NE(read_text(game.data + "/config.ini").find("[Display]"), std::string::npos);
}

} // namespace
