// Running the kit's programs: silence, logs, exit codes and every message.
#include <gtest/gtest.h>

#include <signal.h>

#include "platform/error_text.h"
#include "platform/failure.h"
#include "prepare_test_support.h"
#include "prepare_tool/path_text.h"
#include "prepare_tool/tool_runner.h"

namespace {

using namespace prep_test;

// Runs a fake tool through run_tool and checks what the child received, what its log holds and
// which Failure text comes back. The control folder works both ways: a test writes exit-clang
// there to choose how the tool ends, and recorded_calls reads back the calls that really started.
// Every test gets its own temporary folder, so logs and calls do not carry over. The plain tests
// at the end cover the error text and UTF-8 path helpers.
class ToolRunner : public ::testing::Test {
  protected:
    void SetUp() override {
        control = temp.path() / "control";
        use_control_folder(control);
        // The name of the link matters: the fake tool's output starts with it, and exit-clang is
        // matched to it.
        fs::create_symlink(PREPARE_FAKE_TOOL, temp.path() / "clang");
        fs::create_directories(work);
    }

    // The Failure run_tool throws, checked for code 1.
    std::string failure_of(const fs::path &program, const std::vector<std::string> &args,
                           const fs::path &log) {
        try {
            run_tool(program, args, work, log);
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.code(), 1);
            return failure.what();
        }
        // Reached only when run_tool returns normally, since the catch block returns first.
        ADD_FAILURE() << "run_tool succeeded";
        return "";
    }

    // Must stay the first member: clang, work and log are initialized from temp.path() in
    // declaration order.
    TempFolder temp;
    fs::path control;
    fs::path clang = temp.path() / "clang";
    fs::path work = temp.path() / "work";
    fs::path log = temp.path() / "tool.log";
};

TEST_F(ToolRunner, ChildIsSilentAndLoggedInItsFolder) {
    // Nine arguments that careless quoting would split, merge or drop, among them an empty one and
    // two ending in a backslash.
    const std::vector<std::string> args = {"plain",      "with space", "quote\"inside",
                                           "trailing\\", "C:\\a b\\",  "",
                                           "a\"b",       "tab\there",  "caf\xC3\xA9"};
    // Capturing redirects the process's own descriptors, so output of a child that inherited them
    // would show up here too.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run_tool(clang, args, work, log);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(read_file(log), "clang: on standard output\nclang: on standard error\n");
    const std::vector<ToolCall> calls = recorded_calls(control);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tool, "clang");
    EXPECT_EQ(calls[0].work_dir, work.string());
    // A tool that reads its input meets end of file at once instead of waiting.
    EXPECT_TRUE(calls[0].stdin_at_end);
    EXPECT_EQ(calls[0].args, args);
}

TEST_F(ToolRunner, ExistingLogIsRefusedBeforeAnythingStarts) {
    write_file(log, "earlier run\n");
    EXPECT_EQ(failure_of(clang, {}, log), "No se pudo crear el registro: " + log.string());
    EXPECT_EQ(read_file(log), "earlier run\n");
    // No recorded call proves that the log is created before the program is started.
    EXPECT_TRUE(recorded_calls(control).empty());
}

TEST_F(ToolRunner, LogInMissingFolderIsRefused) {
    const fs::path nowhere = temp.path() / "missing" / "tool.log";
    EXPECT_EQ(failure_of(clang, {}, nowhere), "No se pudo crear el registro: " + nowhere.string());
    EXPECT_TRUE(recorded_calls(control).empty());
}

TEST_F(ToolRunner, NonZeroExitNamesProgramCodeAndLog) {
    write_file(control / "exit-clang", "1");
    EXPECT_EQ(failure_of(clang, {"-c", "x.c"}, log),
              "clang termino con codigo 1. Registro: " + log.string());
    // The log keeps what the tool wrote.
    EXPECT_EQ(read_file(log), "clang: on standard output\nclang: on standard error\n");

    // A second name is needed because the first run left tool.log behind, and an existing log is
    // refused.
    const fs::path log2 = temp.path() / "second.log";
    write_file(control / "exit-clang", "255");
    EXPECT_EQ(failure_of(clang, {}, log2),
              "clang termino con codigo 255. Registro: " + log2.string());
}

TEST_F(ToolRunner, DeathBySignalIsAFailure) {
    // A signal is reported as 128 plus its number: SIGSEGV is 11 on Linux, which gives code 139.
    write_file(control / "exit-clang", "signal " + std::to_string(SIGSEGV));
    EXPECT_EQ(failure_of(clang, {}, log), "clang termino con codigo " +
                                              std::to_string(128 + SIGSEGV) +
                                              ". Registro: " + log.string());
}

TEST_F(ToolRunner, ProgramThatCannotStart) {
    char error[320];
    system_error_text(ENOENT, error, sizeof error);
    EXPECT_EQ(failure_of(temp.path() / "no-such-tool", {}, log),
              std::string("No se pudo iniciar no-such-tool: ") + error);
    EXPECT_TRUE(fs::exists(log)); // created before the start, and left in place

    // Not executable.
    const fs::path text = temp.path() / "notes.txt";
    // The file is written without execute permission, so the start fails with EACCES rather than
    // ENOENT.
    write_file(text, "just text\n");
    system_error_text(EACCES, error, sizeof error);
    EXPECT_EQ(failure_of(text, {}, temp.path() / "b.log"),
              std::string("No se pudo iniciar notes.txt: ") + error);
}

TEST_F(ToolRunner, MissingWorkingFolderStopsTheStart) {
    char error[320];
    system_error_text(ENOENT, error, sizeof error);
    std::string message;
    // failure_of always passes the existing work folder, so this call is caught by hand; if
    // nothing is thrown, message stays empty and the comparison fails.
    try {
        run_tool(clang, {}, temp.path() / "gone", log);
    } catch (const Failure &failure) {
        message = failure.what();
    }
    // The missing folder's error is reported under the program's name, although the program itself
    // exists.
    EXPECT_EQ(message, std::string("No se pudo iniciar clang: ") + error);
    EXPECT_TRUE(recorded_calls(control).empty());
}

// The system, not a guessed figure, says when a command line is too long:
// Linux refuses any single argument above 128 KiB.
TEST_F(ToolRunner, CommandLineTooLongStartsNothing) {
    EXPECT_EQ(failure_of(clang, {std::string(200000, 'a')}, log),
              "La linea de comandos es demasiado larga.");
    EXPECT_TRUE(recorded_calls(control).empty());
    // Just below the system's limit for one argument, it runs.
    run_tool(clang, {std::string(131071, 'a')}, work, temp.path() / "long.log");
    // One call in total: the refused run above left none. The 131071 characters plus the
    // terminating zero make exactly 131072 bytes, or 128 KiB.
    ASSERT_EQ(recorded_calls(control).size(), 1u);
    EXPECT_EQ(recorded_calls(control)[0].args[0].size(), 131071u);
}

TEST(SystemErrorText, DescriptionAndNumber) {
    char text[320];
    system_error_text(ENOENT, text, sizeof text);
    EXPECT_STREQ(text, "No such file or directory (errno 2)");
    // Eight bytes hold seven characters and the terminating zero, so the text is cut after "No
    // such".
    char small[8];
    system_error_text(ENOENT, small, sizeof small);
    EXPECT_STREQ(small, "No such");
}

TEST(PathText, Utf8Validity) {
    struct Case {
        const char *text;
        bool valid;
    } cases[] = {
        {"", true},
        {"/plain/ascii", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},      // euro sign
        {"\xF0\x9F\x8E\xAE", true},  // U+1F3AE
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xC3", false},             // cut short
        {"\xC0\xAF", false},         // overlong slash
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xFF", false},
        {"a\x80"
         "b",
         false}, // stray continuation byte
    };
    // Overlong forms are refused even though they would decode: C0 AF carries the bits of 2F, a
    // slash. ED A0 80 would be U+D800, the first surrogate.
    for (const Case &c : cases) EXPECT_EQ(utf8_is_valid(c.text), c.valid) << c.text;
}

TEST(PathText, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(path_utf8("/roms/caf\xC3\xA9.nes"), "/roms/caf\xC3\xA9.nes");
    // Each bad byte gets its own U+FFFD (EF BF BD). C3 opens a two-byte sequence, but the dot
    // after it cannot continue one, so C3 is replaced and the dot kept.
    EXPECT_EQ(path_utf8("/roms/\xFF\xC3.nes"), "/roms/\xEF\xBF\xBD\xEF\xBF\xBD.nes");
    EXPECT_EQ(path_utf8(""), "");
}

} // namespace
