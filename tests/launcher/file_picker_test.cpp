// File requests: the desktop dialog through a fake zenity on PATH (its
// argument list, a path, a cancel, a failure), the type check of its
// answers, the self-test, and the built-in browser over temporary folders.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "launcher/file_picker.h"
#include "launcher/theme.h"
#include "platform/file_dialog.h"
#include "tests/common/file_text.h"
#include "tests/common/temp_folder.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/windowless_imgui.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, because an ofstream does not make them. The temporary stream
// closes at the end of its statement, so the one-byte file is on disk when touch returns; a file
// already there is cut down to that byte.
void touch(const fs::path &path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A zenity of the test's own first on PATH: it writes its arguments one a
// line and answers as FAKE_ZENITY_MODE says.
class FakeZenity : public testing::Test {
  protected:
    // Environment variables belong to the whole process, so the old PATH and DISPLAY are saved
    // here before they are replaced and TearDown puts them back. The DISPLAY value lets the dialog
    // count as available without a real screen, since only the script ever runs.
    void SetUp() override {
        script = folder.path() / "zenity";
        // printf repeats its format for each argument, so a title with spaces still takes one
        // line. The redirection truncates the file, so it holds only the latest run. Exit 1 stands
        // for a cancel and exit 5 for a dialog that broke.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$@\" > \"$FAKE_ZENITY_ARGS\"\n"
                                 "case \"$FAKE_ZENITY_MODE\" in\n"
                                 "  path) printf '%s\\n' \"$FAKE_ZENITY_ANSWER\"; exit 0;;\n"
                                 "  cancel) exit 1;;\n"
                                 "  *) exit 5;;\n"
                                 "esac\n";
        // A PATH search passes over files without the execute bit, so without this a real zenity
        // further along could be started instead.
        chmod(script.c_str(), 0755);
        const char *path = getenv("PATH");
        // Copied into a string at once: a later setenv may invalidate the pointer from getenv, and
        // a std::string must not be built from null.
        saved_path = path ? path : "";
        saved_display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
        // The test's folder goes in front, so its zenity is found before an installed one, while
        // the other programs stay reachable.
        setenv("PATH", (folder.path().string() + ":" + saved_path).c_str(), 1);
        setenv("DISPLAY", ":77", 1);
        setenv("FAKE_ZENITY_ARGS", (folder.path() / "args").c_str(), 1);
        desc = nes_description();
        ctx = make_context(&desc);
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        // An empty saved value stands for a variable that was not set, so it is removed again
        // rather than set to an empty string.
        if (saved_display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", saved_display.c_str(), 1);
        // The open request is state outside the fixture. TearDown runs before the members are
        // destroyed, so a request left by a test ends while ctx and folder still exist.
        if (builtin_picker_is_open()) picker_finish(nullptr);
    }
    // The script inherits these variables, so this must come before the pick. The answer holds for
    // each later run until the next call, including a second dialog raised by the same pick. A
    // mode other than "path" or "cancel" falls to exit 5.
    void answer(const char *mode, const std::string &path = "") {
        setenv("FAKE_ZENITY_MODE", mode, 1);
        setenv("FAKE_ZENITY_ANSWER", path.c_str(), 1);
    }
    // The arguments of the last zenity run, one a line, with the program name left out.
    std::string args() { return file_text(folder.path() / "args"); }

    TempFolder folder;
    fs::path script;
    std::string saved_path, saved_display;
    // Declared before ctx, which is made from its address: members are destroyed in reverse order,
    // so ctx goes first.
    LauncherDescription desc;
    std::unique_ptr<launcher_context> ctx;
};

// One completion counts the answers of all the requests, and the result is read right after each
// pick, so the desktop path has to finish before the call returns. The count goes 1, 2, 3, then 4
// for the cancel, and 5 only when the built-in browser finishes.
TEST_F(FakeZenity, OpenSaveFolder) {
    EXPECT_TRUE(file_dialog_available());
    struct Result {
        int calls = 0;
        std::string path;
        bool null = false;
    } result;
    auto completion = [&result](const char *path) {
        result.calls++;
        result.null = !path;
        result.path = path ? path : "";
    };
    answer("path", "/games/Quarle.NES");
    // The filter spells each letter in both cases, so "*.nes" is passed as "*.[nN][eE][sS]" and a
    // file such as Quarle.NES is offered too.
    zel_pick_file(ctx.get(), "Select ROM", {"*.nes"}, "NES ROM (.nes)", completion);
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.path, "/games/Quarle.NES");
    EXPECT_EQ(args(), "--file-selection\n--title=Select ROM\n"
                      "--file-filter=NES ROM (.nes) | *.[nN][eE][sS]\n");

    answer("path", "/tmp/out.png");
    // zenity separates the filter's name from its patterns with a bar and the patterns with
    // spaces. The bar in "A | B" therefore becomes a slash, and the patterns holding a space or a
    // bar are dropped, leaving only "*.png". The null title falls back to "Save file".
    zel_pick_save_file(ctx.get(), nullptr, {"*.png", "bad pattern", "*|x"}, "A | B", completion);
    EXPECT_EQ(result.path, "/tmp/out.png");
    EXPECT_EQ(args(), "--file-selection\n--save\n--confirm-overwrite\n--title=Save file\n"
                      "--file-filter=A / B | *.[pP][nN][gG]\n");

    answer("path", "/tmp/folder");
    zel_pick_folder(ctx.get(), "Pick", completion);
    EXPECT_EQ(result.path, "/tmp/folder");
    EXPECT_EQ(args(), "--file-selection\n--directory\n--title=Pick\n");

    // Cancel: the completion gets null; no built-in browser.
    answer("cancel");
    // With no patterns there is no filter argument at all. A cancel is a valid answer, so it does
    // not mark the desktop picker as failed.
    zel_pick_file(ctx.get(), nullptr, {}, nullptr, completion);
    EXPECT_EQ(result.calls, 4);
    EXPECT_TRUE(result.null);
    EXPECT_FALSE(builtin_picker_is_open());
    EXPECT_EQ(args(), "--file-selection\n--title=Select file\n");
    EXPECT_FALSE(zel_desktop_picker_failed());

    // A dialog that fails hands the same request to the built-in browser.
    answer("fail");
    // The count stays at 4: the caller is not told of the failure, and its completion waits in the
    // browser with the same title and description until picker_finish.
    zel_pick_file(ctx.get(), "Select ROM", {"*.nes"}, "NES ROM (.nes)", completion);
    EXPECT_EQ(result.calls, 4);
    EXPECT_TRUE(zel_desktop_picker_failed());
    ASSERT_TRUE(builtin_picker_is_open());
    EXPECT_STREQ(builtin_picker_state().title, "Select ROM");
    EXPECT_EQ(builtin_picker_state().description, "NES ROM (.nes)");
    picker_finish("/chosen.nes");
    EXPECT_EQ(result.calls, 5);
    EXPECT_EQ(result.path, "/chosen.nes");
}

TEST_F(FakeZenity, AnswersAreCheckedAndCut) {
    // A refused type warns through zenity and completes with null.
    answer("path", "/x/readme.txt");
    const char *patterns[] = {"*.cue"};
    char out[512];
    // The results seen here are 1 for an accepted path, 0 with an emptied buffer for a refused
    // one, and -1 for an unusable buffer. The warning is a second zenity run, so its arguments
    // have replaced those of the file dialog.
    EXPECT_EQ(native_pick_open("Disc", patterns, 1, "Disc", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_NE(args().find("--warning"), std::string::npos);
    EXPECT_NE(args().find("That file type is not allowed for this picker."), std::string::npos);
    answer("path", "/x/DISC.cue");
    EXPECT_EQ(native_pick_open("Disc", patterns, 1, "Disc", out, sizeof out), 1);
    EXPECT_STREQ(out, "/x/DISC.cue");
    // A long answer is cut to 511 bytes.
    std::string long_path = "/" + std::string(700, 'p');
    // The path is 701 bytes, a slash and 700 letters; the completion gets the slash and the first
    // 510 letters. Without patterns the cut name is not refused for its type.
    answer("path", long_path);
    std::string got;
    zel_pick_file(ctx.get(), nullptr, {}, nullptr,
                  [&got](const char *path) { got = path ? path : ""; });
    EXPECT_EQ(got, long_path.substr(0, 511));
    // A null or zero-sized buffer gives -1, which keeps a bad call apart from the 0 of a refused
    // choice.
    EXPECT_EQ(native_pick_open(nullptr, nullptr, 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(native_pick_folder(nullptr, out, 0), -1);
}

TEST_F(FakeZenity, SelfTest) {
    answer("path", "/games/demo.nes");
    // Being set is not enough to turn the self-test on: an empty value, "0" and "false" all leave
    // it off.
    for (const char *off : {"", "0", "false"}) {
        setenv("NUBRIX_UI_PICKER_SELFTEST", off, 1);
        EXPECT_FALSE(picker_self_test()) << off;
    }
    setenv("NUBRIX_UI_PICKER_SELFTEST", "1", 1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(picker_self_test());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "[picker-selftest] native_available=1\n"
                       "[picker-selftest] result=1 path=[/games/demo.nes]\n"
                       "[picker-selftest] builtin_fallback=no\n");
    // The self-test still returns true without a display. The return value says that it ran; the
    // outcome of the pick is only in the printed lines.
    unsetenv("DISPLAY");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(picker_self_test());
    printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("native_available=0"), std::string::npos);
    EXPECT_NE(printed.find("result=0 path=[]"), std::string::npos);
    // TearDown does not touch this variable, so the test removes it itself.
    unsetenv("NUBRIX_UI_PICKER_SELFTEST");
}

TEST_F(FakeZenity, NoDisplayGoesStraightToTheBrowser) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(file_dialog_available());
    answer("path", "/never");
    // The completion must not run here: the request only waits in the browser, and a call would
    // fail the test.
    zel_pick_folder(ctx.get(), nullptr, [](const char *) { FAIL(); });
    ASSERT_TRUE(builtin_picker_is_open());
    EXPECT_EQ(builtin_picker_state().mode, FILE_DIALOG_FOLDER);
    EXPECT_STREQ(builtin_picker_state().title, "Select folder");
    // Only the script creates this file, so its absence proves that no dialog was started.
    EXPECT_FALSE(fs::exists(folder.path() / "args"));
    // The replacement is what TearDown later finishes, so the completion holding FAIL() is never
    // reached.
    builtin_picker_open(ctx.get(), FileDialogRequest{}); // replaced, dropped without a call
}

// Patterns compare the ending without regard to case. An empty list accepts everything, and empty
// or null entries are skipped. Only a leading star is a wildcard, so "disc?.bin" refuses
// disc1.bin. The ending must belong to the last part of the path, so "/x.cue/file" is refused for
// "*.cue".
TEST(NativePicker, RejectTypeRules) {
    struct Case {
        std::vector<const char *> patterns;
        const char *path;
        bool rejected;
    } cases[] = {
        {{}, "/x/anything.bin", false},
        {{"*.CUE"}, "/x/disc.cue", false},
        {{"*.cue"}, "C:\\discs\\DISC.CUE", false},
        {{"*.bin", "*.cue"}, "/x/disc.cue", false},
        {{"disc?.bin"}, "/x/disc1.bin", true},
        {{"*"}, "/x/noext", false},
        {{"*.*"}, "/x/a.b", false},
        {{"*."}, "/x/a.", true},
        {{"*.cue"}, "/x/cue", true},
        {{"*.cue"}, "/x.cue/file", true},
        {{"", nullptr, "*.nes"}, "/x/a.nes", false},
    };
    unsetenv("DISPLAY"); // no warning dialog
    for (const Case &c : cases) {
        // A writable copy, because a refusal empties the path in place; the second check below
        // ties that to the returned value.
        char path[256];
        snprintf(path, sizeof path, "%s", c.path);
        bool rejected =
            native_pick_reject_type("t", c.patterns.data(), (int)c.patterns.size(), path);
        EXPECT_EQ(rejected, c.rejected) << c.path;
        EXPECT_EQ(path[0] == 0, c.rejected);
    }
}

// Runs the built-in browser without a dialog or a window, over a small tree of two folders and
// three files. The mixed case in the names lets the tests see that "*.nes" also finds A.NES.
class Browser : public testing::Test {
  protected:
    void SetUp() override {
        desc = nes_description();
        ctx = make_context(&desc);
        root = folder.path();
        touch(root / "b.nes");
        touch(root / "A.NES");
        touch(root / "notes.txt");
        fs::create_directories(root / "zeta");
        fs::create_directories(root / "Alpha");
    }
    void TearDown() override {
        if (builtin_picker_is_open()) picker_finish(nullptr);
    }
    // Opening again replaces the current request without calling its completion, so a test may
    // open several in a row. The completion stores "(null)" for a cancel, which keeps it apart
    // from an empty path; calls adds up over the whole test.
    void open(int mode, const std::string &default_path, std::vector<std::string> patterns = {},
              const char *description = "") {
        FileDialogRequest r;
        r.mode = mode;
        r.default_path = default_path;
        r.patterns = std::move(patterns);
        r.description = description;
        r.completion = [this](const char *path) {
            calls++;
            result = path ? path : "(null)";
        };
        builtin_picker_open(ctx.get(), std::move(r));
    }
    // Keeps the browser's own order and marks folders with a leading slash, so one comparison
    // checks filter, kind and sorting together.
    std::vector<std::string> names() {
        std::vector<BuiltinPickerEntry> entries;
        builtin_picker_list(&entries);
        std::vector<std::string> out;
        for (const auto &e : entries)
            out.push_back((e.is_folder ? "/" : "") + fs::path(e.path).filename().string());
        return out;
    }
    TempFolder folder;
    fs::path root;
    LauncherDescription desc;
    std::unique_ptr<launcher_context> ctx;
    int calls = 0;
    std::string result;
};

TEST_F(Browser, OpenAtAFile) {
    // A default path that names a file opens the folder around it and fills the name field with
    // the full path, so confirming at once returns that file.
    open(FILE_DIALOG_OPEN, (root / "b.nes").string(), {"*.nes"}, "NES ROM (.nes)");
    EXPECT_EQ(std::string(builtin_picker_state().folder), root.string());
    EXPECT_EQ(std::string(builtin_picker_state().name), (root / "b.nes").string());
    // Folders come first and are not filtered; notes.txt is left out by the pattern.
    EXPECT_EQ(names(), (std::vector<std::string>{"/Alpha", "/zeta", "A.NES", "b.nes"}));
    builtin_picker_confirm(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, (root / "b.nes").string());
    EXPECT_FALSE(builtin_picker_is_open());
}

TEST_F(Browser, OpenRefusesWrongTypes) {
    // Each refusal breaks one rule only: notes.txt exists but has the wrong type, while
    // missing.nes has the right type but does not exist. The message names the description when
    // there is one. A refusal leaves the request open, so calls stays 0.
    open(FILE_DIALOG_OPEN, root.string(), {"*.nes"}, "NES ROM (.nes)");
    builtin_picker_set_name((root / "notes.txt").c_str());
    builtin_picker_confirm(false);
    EXPECT_STREQ(builtin_picker_state().message,
                 "Select an existing file matching: NES ROM (.nes)");
    open(FILE_DIALOG_OPEN, root.string(), {"*.nes"});
    builtin_picker_set_name((root / "missing.nes").c_str());
    builtin_picker_confirm(false);
    EXPECT_STREQ(builtin_picker_state().message, "Select an existing file of the right type.");
    EXPECT_EQ(calls, 0);
    // Rows: a folder opens it, a file fills the name and clears the message.
    builtin_picker_click({(root / "zeta").string(), true});
    EXPECT_EQ(std::string(builtin_picker_state().folder), (root / "zeta").string());
    EXPECT_STREQ(builtin_picker_state().message, "");
    builtin_picker_up();
    builtin_picker_click({(root / "A.NES").string(), false});
    builtin_picker_confirm(false);
    EXPECT_EQ(result, (root / "A.NES").string());
}

TEST_F(Browser, FolderMode) {
    open(FILE_DIALOG_FOLDER, (root / "zeta").string());
    EXPECT_STREQ(builtin_picker_state().title, "Select folder");
    builtin_picker_up();
    // In folder mode the files of the root are not listed.
    EXPECT_EQ(names(), (std::vector<std::string>{"/Alpha", "/zeta"}));
    builtin_picker_set_folder((root / "zeta").c_str());
    // Removed after it was opened, to show that confirm looks at the disk again and does not rely
    // on the earlier check.
    fs::remove(root / "zeta");
    builtin_picker_confirm(false);
    EXPECT_STREQ(builtin_picker_state().message, "Open an existing folder first.");
    builtin_picker_set_folder((root / "nowhere").c_str());
    EXPECT_STREQ(builtin_picker_state().message, "That folder does not exist or cannot be opened.");
    std::vector<BuiltinPickerEntry> entries;
    // Neither zeta nor nowhere exists at this point, so there is no folder to read and the list
    // reports failure.
    EXPECT_FALSE(builtin_picker_list(&entries));
    builtin_picker_set_folder((root / "Alpha").c_str());
    builtin_picker_confirm(false);
    EXPECT_EQ(result, (root / "Alpha").string());
}

TEST_F(Browser, SaveMode) {
    open(FILE_DIALOG_SAVE, root.string());
    EXPECT_STREQ(builtin_picker_state().title, "Save file");
    builtin_picker_confirm(false);
    EXPECT_STREQ(builtin_picker_state().message, "Type a file name to save as.");
    // A path ending in a slash names a folder but no file, so it gets the same message as an empty
    // name.
    builtin_picker_set_name((root.string() + "/").c_str());
    builtin_picker_confirm(false);
    EXPECT_STREQ(builtin_picker_state().message, "Type a file name to save as.");
    // A relative name is taken from the browser's folder, so this asks for a folder "nowhere"
    // under root.
    builtin_picker_set_name("nowhere/out.png");
    builtin_picker_confirm(false);
    EXPECT_STREQ(builtin_picker_state().message, "That folder does not exist.");
    // An existing target arms the overwrite; an edit disarms it.
    builtin_picker_set_name("b.nes");
    builtin_picker_confirm(false);
    EXPECT_TRUE(builtin_picker_state().overwrite_armed);
    EXPECT_STREQ(builtin_picker_state().message,
                 "That file already exists. Press Overwrite to replace it.");
    // Setting the name disarms even when the text is the same. The next confirm therefore only
    // arms again, with calls still 0, and the one after it completes.
    builtin_picker_set_name("b.nes");
    EXPECT_FALSE(builtin_picker_state().overwrite_armed);
    builtin_picker_confirm(false);
    EXPECT_EQ(calls, 0);
    builtin_picker_confirm(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, (root / "b.nes").string());
    open(FILE_DIALOG_SAVE, root.string());
    // No such file exists yet, so a single confirm is enough and the name is joined to the open
    // folder.
    builtin_picker_set_name("out.png");
    builtin_picker_confirm(false);
    EXPECT_EQ(result, (root / "out.png").string());
}

TEST_F(Browser, UpHomeAndStartFolder) {
    open(FILE_DIALOG_FOLDER, "/");
    // The root has no parent, so going up stays there.
    builtin_picker_up();
    EXPECT_STREQ(builtin_picker_state().folder, "/");
    // The trailing slash must not count as a level of its own: std::filesystem gives ".../zeta" as
    // the parent of ".../zeta/", and going up would then seem to do nothing.
    open(FILE_DIALOG_FOLDER, (root / "zeta").string() + "/");
    builtin_picker_up();
    EXPECT_EQ(std::string(builtin_picker_state().folder), root.string());
    setenv("HOME", (root / "Alpha").c_str(), 1);
    builtin_picker_home();
    EXPECT_EQ(std::string(builtin_picker_state().folder), (root / "Alpha").string());

    // The start: the default path, the chosen game, the AppImage's folder,
    // HOME unchecked, the working folder.
    EXPECT_EQ(picker_start_directory(ctx.get(), (root / "b.nes").string()),
              (root / "b.nes").string());
    snprintf(ctx->game.path, sizeof ctx->game.path, "%s", (root / "A.NES").c_str());
    EXPECT_EQ(picker_start_directory(ctx.get(), "/no/such"), (root / "A.NES").string());
    // Each source is cleared once checked, so the next in line is the one that answers.
    ctx->game.path[0] = 0;
    // app.AppImage is never created: only the folder part of the value is used.
    setenv("NUBRIX_APPIMAGE_PATH", (root / "zeta" / "app.AppImage").c_str(), 1);
    EXPECT_EQ(picker_start_directory(ctx.get(), ""), (root / "zeta").string());
    unsetenv("NUBRIX_APPIMAGE_PATH");
    setenv("HOME", "/no/such/home", 1);
    EXPECT_EQ(picker_start_directory(ctx.get(), ""), "/no/such/home");
    // The start is still the missing HOME folder here, so the browser itself falls back to the
    // working folder.
    open(FILE_DIALOG_OPEN, "");
    EXPECT_EQ(std::string(builtin_picker_state().folder), fs::current_path().string());
    unsetenv("HOME");
    EXPECT_EQ(picker_start_directory(ctx.get(), ""), fs::current_path().string());
}

TEST_F(Browser, FilterAndOrder) {
    // picker_filter_match tests against the patterns of the open request, so a request must be
    // opened first. "*rom" shows that the text after the star needs no dot, and "disc?.bin"
    // matches only a name with a real question mark.
    open(FILE_DIALOG_OPEN, root.string(), {"*rom", "exact.bin", "disc?.bin", "*.NES"});
    struct Case {
        const char *name;
        bool match;
    } cases[] = {{"/x/bios.rom", true},  {"/x/BIOS.ROM", true},  {"/x/game.nes", true},
                 {"/x/exact.bin", true}, {"/x/EXACT.BIN", true}, {"/x/disc1.bin", false},
                 {"/x/disc?.bin", true}, {"/x/notes.txt", false}};
    for (const Case &c : cases) EXPECT_EQ(picker_filter_match(c.name), c.match) << c.name;
    open(FILE_DIALOG_OPEN, root.string());
    EXPECT_TRUE(picker_filter_match("/any/thing"));
    // The kind is compared before the name: zz comes first although aa is the smaller name.
    EXPECT_TRUE(file_entry_less({"/x/zz", true}, {"/x/aa", false}));
    EXPECT_TRUE(file_entry_less({"/x/Apple", false}, {"/x/banana", false}));
    EXPECT_FALSE(file_entry_less({"/x/banana", false}, {"/x/Apple", false}));
}

TEST_F(Browser, ACompletionMayOpenTheNextRequest) {
    int second = 0;
    FileDialogRequest first;
    first.mode = FILE_DIALOG_FOLDER;
    first.default_path = root.string();
    // The browser must be done with the first request before it calls this. If it closed itself
    // afterwards, it would throw away the request opened here.
    first.completion = [this, &second](const char *) {
        FileDialogRequest next;
        next.mode = FILE_DIALOG_OPEN;
        next.title = "Second";
        next.default_path = (root / "A.NES").string();
        // The sum tells the cases apart: 1 is one call with a path, 100 a null, 2 a double call.
        next.completion = [&second](const char *path) { second += path ? 1 : 100; };
        builtin_picker_open(ctx.get(), std::move(next));
    };
    builtin_picker_open(ctx.get(), std::move(first));
    builtin_picker_confirm(false);
    ASSERT_TRUE(builtin_picker_is_open());
    EXPECT_STREQ(builtin_picker_state().title, "Second");
    EXPECT_EQ(std::string(builtin_picker_state().name), (root / "A.NES").string());
    builtin_picker_confirm(false);
    EXPECT_EQ(second, 1);
}

TEST_F(Browser, DrawsWithoutAWindowSystem) {
    windowless_imgui_create(1100, 880);
    ThemePalette palette = theme_for_console(nullptr, "nes");
    open(FILE_DIALOG_SAVE, root.string(), {"*.nes"}, "NES ROM (.nes)");
    // The first frame uses up the request to focus the name field; the later ones show that
    // drawing neither sets it again nor ends the request.
    for (int frame = 0; frame < 3; frame++) {
        ImGui::NewFrame();
        ImGui::Begin("browser");
        builtin_picker_draw(ctx.get(), &palette, false);
        ImGui::End();
        ImGui::Render();
    }
    EXPECT_TRUE(builtin_picker_is_open());
    EXPECT_FALSE(builtin_picker_state().focus_name); // focused once
    // The request is still open and is finished in TearDown, after the ImGui context is gone, so
    // finishing must not need one.
    ImGui::DestroyContext();
}

// The chosen game comes first if its file exists, then the hint if it names a file, else the path
// is empty. gone.nes is not created until late in the test, so the hint gets its turn.
TEST(GameFileRequest, DefaultPath) {
    TempFolder folder;
    auto desc = nes_description();
    auto ctx = make_context(&desc);
    touch(folder.path() / "hint.nes");
    const char *patterns[] = {"*.nes", nullptr, "*.fds"};
    snprintf(ctx->game.path, sizeof ctx->game.path, "%s", (folder.path() / "gone.nes").c_str());
    setenv("NUBRIX_DISC_HINT", (folder.path() / "hint.nes").c_str(), 1);
    // The count of 3 includes the null entry, which is skipped, and the null title becomes "Select
    // game file".
    FileDialogRequest r = zel_game_file_request(ctx.get(), nullptr, patterns, 3, "NES", false);
    EXPECT_EQ(r.title, "Select game file");
    EXPECT_EQ(r.patterns, (std::vector<std::string>{"*.nes", "*.fds"}));
    EXPECT_EQ(r.default_path, (folder.path() / "hint.nes").string());
    // A folder is not accepted as a hint, and gone.nes is still missing, so nothing is left to
    // start from.
    setenv("NUBRIX_DISC_HINT", folder.path().c_str(), 1);
    EXPECT_EQ(zel_game_file_request(ctx.get(), "T", patterns, 1, nullptr, true).default_path, "");
    touch(folder.path() / "gone.nes");
    r = zel_game_file_request(ctx.get(), "T", patterns, 1, nullptr, true);
    EXPECT_EQ(r.default_path, (folder.path() / "gone.nes").string());
    EXPECT_TRUE(r.show_inline);
    unsetenv("NUBRIX_DISC_HINT");
}

} // namespace
