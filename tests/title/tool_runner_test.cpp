// The preparation tool's runner on its own, in quiet runs: the command
// line's quoting and length, a log that exists already, and the tool's
// process group, which never outlives the runner whether the tool succeeds
// or fails.
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "tests/title/game_folder.h"
#include "title/prepare_tool_runner.h"

namespace {

TEST(QuoteArgument, TheCommandLineRule) {
    const struct {
        const char *text, *quoted;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"with blank", "\"with blank\""},
        {"C:\\Juegos\\", "\"C:\\Juegos\\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\\b", "\"a\\\\b\""},
    };
    for (const auto &c : cases) EXPECT_EQ(quote_argument(c.text), c.quoted) << c.text;
}

struct ToolRun {
    std::string message, log;
    bool cancelled = false;
};

ToolRun run_tool(const GameFolder &game, const std::string &program_folder,
             const std::string &log) {
    ToolRun run;
    try {
        run_prepare_tool(nullptr, true, program_folder, QUARLE_SUPPORTED_ROM_PATH,
                         game.root + "/cache", game.root, log);
    } catch (const Failure &failure) {
        run.message = failure.message();
        run.log = failure.log_path();
    } catch (const Cancelled &) {
        run.cancelled = true;
    }
    return run;
}

TEST(PrepareToolRunner, RefusalsBeforeTheToolStarts) {
    GameFolder game;
    // A log of that name is there: the run's log is always new.
    const std::string log = game.root + "/prepare.log";
    write_text(log, "an earlier run\n");
    ToolRun taken = run_tool(game, game.program, log);
    EXPECT_EQ(taken.message, "No se pudo crear el registro de preparacion.");
    EXPECT_EQ(taken.log, log);
    EXPECT_EQ(read_text(log), "an earlier run\n");
    // More than the longest command line.
    ToolRun long_line = run_tool(game, game.root + "/" + std::string(16400, 'x'), game.root + "/l.log");
    EXPECT_EQ(long_line.message, "La ruta del juego es demasiado larga.");
    EXPECT_EQ(game.tool_calls(), 0);
    // A program folder without the tool.
    ToolRun missing = run_tool(game, game.root, game.root + "/m.log");
    EXPECT_TRUE(starts_with(missing.message, "No se pudo iniciar la preparacion del juego. (codigo "
                                             "del sistema: "))
        << missing.message;
    EXPECT_EQ(missing.log, game.root + "/m.log");
}

TEST(PrepareToolRunner, NothingOfTheGroupOutlivesTheRun) {
    const struct {
        const char *mode;
        const char *message; // "" for success
    } cases[] = {
        {"orphan complete", ""},
        {"orphan exit 1",
         "No se pudo preparar la ROM. Comprueba que el ZIP este completo e intenta de nuevo."},
        {"orphan signal 11",
         "No se pudo preparar la ROM. Comprueba que el ZIP este completo e intenta de nuevo."},
    };
    for (const auto &c : cases) {
        GameFolder game;
        game.set_mode(c.mode);
        const std::string log = game.root + "/run.log";
        const ToolRun run = run_tool(game, game.program, log);
        EXPECT_EQ(run.message, c.message) << c.mode;
        if (c.message[0]) {
            EXPECT_EQ(run.log, log) << c.mode;
        }
        pid_t tool = 0, grandchild = 0;
        ASSERT_TRUE(game.pids(&tool, &grandchild)) << c.mode;
        EXPECT_TRUE(group_gone(tool)) << c.mode;
        EXPECT_TRUE(process_gone(grandchild)) << c.mode;
        EXPECT_NE(read_text(log).find(c.message[0] ? "" : "MODULO LOCAL PREPARADO"),
                  std::string::npos)
            << c.mode;
    }
}

} // namespace
