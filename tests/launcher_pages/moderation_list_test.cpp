// The moderation list on real files in temporary folders: loading, the
// byte-exact save, removal order, the blocked list, and labels or ids that
// would change the file's meaning when read back.
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "launcher_pages/moderation_list.h"
#include "tests/common/file_text.h"
#include "tests/common/temp_folder.h"

namespace {

// Saved files are compared with this byte for byte, so any change to the wording or spacing must
// be made here and in the launcher together. The blank line before a section belongs to that
// section, which is why an empty table saves exactly this text.
const char kHeader[] = "# Players you have chosen not to hear from, or not to meet.\n"
                       "#\n"
                       "# The key on the left is an opaque account id from the lobby server.\n"
                       "# The name on the right is only a LABEL, so this file is readable --\n"
                       "# it is never matched on, and it is whatever the player was last\n"
                       "# called. Renaming does not escape this list, and nobody inherits an\n"
                       "# entry by taking a name.\n"
                       "#\n"
                       "#   [ignored]  their chat is hidden\n"
                       "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
                       "#              pair you\n"
                       "#\n"
                       "# Written by the launcher; safe to edit by hand while it is closed.\n";

void write(const std::string &path, const std::string &text) {
    // Binary mode keeps "\r\n" as given. The temporary stream closes with the statement, so the
    // text is on disk before it is loaded.
    std::ofstream(path, std::ios::binary) << text;
}

// The table as "id=label/kind" lines in table order.
std::vector<std::string> entries() {
    std::vector<std::string> out;
    for (int i = 0; i < moderation_count(); i++) {
        // The sizes include the terminator. In the resulting lines, kind 1 comes from [ignored]
        // and kind 2 from [blocked].
        char id[MODERATION_ID_CHARS], label[MODERATION_LABEL_CHARS];
        int kind = 0;
        EXPECT_TRUE(moderation_entry(i, id, sizeof id, label, sizeof label, &kind));
        out.push_back(std::string(id) + "=" + label + "/" + std::to_string(kind));
    }
    return out;
}

// Loads `text` as moderation.ini of a fresh folder.
std::vector<std::string> load_text(const TempFolder &folder, const std::string &text) {
    write(folder.file("moderation.ini"), text);
    // The table is shared by the whole process, so loading must replace its content. Otherwise
    // each case would also show the entries of the cases before it.
    moderation_load(folder.path().c_str());
    return entries();
}

} // namespace

TEST(ModerationList, LoadTable) {
    // 39 characters is the longest id accepted. One more and the line is skipped, since a
    // shortened id could be mistaken for another account.
    const std::string id40(40, 'a'), id39(39, 'b');
    struct Case {
        const char *name;
        std::string file;
        std::vector<std::string> expected;
    } cases[] = {
        {"outside a section", "acct-1 = Ana\n[ignored]\nacct-2 = Luis\n", {"acct-2=Luis/1"}},
        {"unknown section",
         "[friends]\nacct-1 = Ana\n[blocked]\nacct-2 = Luis\n",
         {"acct-2=Luis/2"}},
        {"spaces around key, = and label",
         "[blocked]\n  \tacct-9 \t=   Eva la Grande  \t\r\n",
         {"acct-9=Eva la Grande/2"}},
        {"no = gives an empty label", "[ignored]\nacct-3\n", {"acct-3=/1"}},
        {"a 40-character id is skipped",
         "[ignored]\n" + id40 + " = long\n" + id39 + " = fits\n",
         {id39 + "=fits/1"}},
        {"comments and blank lines",
         "# note\n; other\n\n[ignored]\n# x = y\nacct-4 = Ana\n",
         {"acct-4=Ana/1"}},
        {"a duplicate key keeps its later line",
         "[ignored]\nacct-5 = Old\n[blocked]\nacct-5 = New\n",
         {"acct-5=New/2"}},
        {"an id the file cannot hold is refused",
         "[ignored]\nac ct = a\nac#ct = b\nok = c\n",
         {"ok=c/1"}},
        {"a line over the buffer is dropped whole",
         "[ignored]\nacct-6 = " + std::string(600, 'x') + "\nacct-7 = Fine\n",
         {"acct-7=Fine/1"}},
    };
    for (const Case &c : cases) {
        TempFolder folder("moderation");
        EXPECT_EQ(load_text(folder, c.file), c.expected) << c.name;
    }
    TempFolder empty("moderation");
    // The table still holds the last case's entry at this point, so a count of 0 shows that
    // loading clears it even when there is no file to read.
    moderation_load(empty.path().c_str());
    EXPECT_EQ(moderation_count(), 0) << "a missing file leaves the table empty";
}

TEST(ModerationList, LoadStopsAtTheFullTable) {
    TempFolder folder("moderation");
    std::string text = "[blocked]\n";
    // Writes the ids acct-0 to acct-512, one more than the 512 places, so acct-512 is the one left
    // out. The repeated acct-0 after them must not raise the count either.
    for (int i = 0; i < 513; i++) text += "acct-" + std::to_string(i) + " = P\n";
    text += "acct-0 = Again\n";
    load_text(folder, text);
    EXPECT_EQ(moderation_count(), 512);
    EXPECT_EQ(moderation_kind("acct-512"), MODERATION_NONE);
    // Setting a 513th is refused too; a listed one still changes.
    moderation_set("acct-new", "N", MODERATION_IGNORED);
    EXPECT_EQ(moderation_kind("acct-new"), MODERATION_NONE);
    moderation_set("acct-1", "", MODERATION_IGNORED);
    EXPECT_EQ(moderation_kind("acct-1"), MODERATION_IGNORED);
}

TEST(ModerationList, SaveIsByteExactAndDropsEmptySections) {
    TempFolder folder("moderation");
    // Loading from the empty folder comes first because it also settles where later changes are
    // saved.
    moderation_load(folder.path().c_str());
    EXPECT_EQ(moderation_file_path(), folder.file("moderation.ini"));
    // Each call to moderation_set writes the file by itself; the test never calls moderation_save.
    moderation_set("acct-a", "Ana", MODERATION_IGNORED);
    moderation_set("acct-b", "Bruno", MODERATION_BLOCKED);
    moderation_set("acct-c", "Cleo", MODERATION_IGNORED);
    // Entries are grouped by kind and keep table order within a group, so acct-c follows acct-a
    // although acct-b was set between them.
    EXPECT_EQ(file_text(folder.file("moderation.ini")),
              std::string(kHeader) + "\n[ignored]\nacct-a = Ana\nacct-c = Cleo\n" +
                  "\n[blocked]\nacct-b = Bruno\n");
    // Toggling "Ignore Player" off twice leaves no empty [ignored] header.
    moderation_set("acct-a", "", MODERATION_NONE);
    moderation_set("acct-c", "", MODERATION_NONE);
    EXPECT_EQ(file_text(folder.file("moderation.ini")),
              std::string(kHeader) + "\n[blocked]\nacct-b = Bruno\n");
    moderation_set("acct-b", "", MODERATION_NONE);
    EXPECT_EQ(file_text(folder.file("moderation.ini")), kHeader);
}

TEST(ModerationList, RemovalMovesTheLastEntryIntoThePlace) {
    TempFolder folder("moderation");
    moderation_load(folder.path().c_str());
    for (const char *id : {"a1", "a2", "a3", "a4"}) moderation_set(id, id, MODERATION_IGNORED);
    // a4, the last of the four, moves to index 1 and a3 stays at index 2. Any index read before a
    // removal may therefore name another entry afterwards.
    moderation_set("a2", "", MODERATION_NONE);
    EXPECT_EQ(entries(), (std::vector<std::string>{"a1=a1/1", "a4=a4/1", "a3=a3/1"}));
    // An empty label keeps the stored one; a kind change keeps the place.
    moderation_set("a4", "", MODERATION_BLOCKED);
    EXPECT_EQ(entries()[1], "a4=a4/2");
    // A blocked player counts as hidden too, so code that hides chat needs to ask only one
    // question.
    EXPECT_TRUE(moderation_is_hidden("a4"));
    EXPECT_TRUE(moderation_is_blocked("a4"));
    EXPECT_FALSE(moderation_is_blocked("A4")) << "ids compare exactly";
    EXPECT_FALSE(moderation_is_hidden(""));
}

TEST(ModerationList, BlockedListStopsAtTheFirstIdThatDoesNotFitAndCountsAll) {
    TempFolder folder("moderation");
    moderation_load(folder.path().c_str());
    moderation_set("aaaa", "", MODERATION_BLOCKED);
    moderation_set("ign", "", MODERATION_IGNORED);
    moderation_set("bb", "", MODERATION_BLOCKED);
    moderation_set("cccccc", "", MODERATION_BLOCKED);
    char big[64];
    // The result is the length of the full list without its terminator: 4 + 1 + 2 + 1 + 6 = 14.
    // The ignored entry "ign" is left out.
    EXPECT_EQ(moderation_blocked_list(big, sizeof big), strlen("aaaa;bb;cccccc"));
    EXPECT_STREQ(big, "aaaa;bb;cccccc");
    char small[9]; // "aaaa;bb" and its terminator fit, ";cccccc" does not
    // The full length is returned even when the list was cut, so a result not below the buffer
    // size tells the caller that ids are missing.
    EXPECT_EQ(moderation_blocked_list(small, sizeof small), 14u);
    EXPECT_STREQ(small, "aaaa;bb");
    char tiny[4];
    // "aaaa" needs five bytes with its terminator. "bb" alone would fit, but nothing after the
    // first id that does not fit is tried; the buffer is still terminated.
    EXPECT_EQ(moderation_blocked_list(tiny, sizeof tiny), 14u);
    EXPECT_STREQ(tiny, "");
}

TEST(ModerationList, ALabelCannotMoveEntriesIntoAnotherSection) {
    TempFolder folder("moderation");
    moderation_load(folder.path().c_str());
    // Written as it is, this label would open an [ignored] section in the middle of the file, and
    // acct-2 below would be read back as ignored instead of blocked. Dropping the line breaks is
    // enough; the brackets may stay.
    moderation_set("acct-1", "x\n[ignored]\nevil", MODERATION_BLOCKED);
    moderation_set("acct-2", "Luis", MODERATION_BLOCKED);
    // The space after \x01 also ends the escape, which would otherwise take in the "be" of "bell".
    // Tab, \x01 and \x7f are dropped, and the space is kept.
    moderation_set("acct-3", "tab\tand\x01 bell\x7f", MODERATION_IGNORED);
    std::vector<std::string> before = entries();
    EXPECT_EQ(before[0], "acct-1=x[ignored]evil/2");
    EXPECT_EQ(before[2], "acct-3=taband bell/1");
    moderation_load(folder.path().c_str());
    // The file holds [ignored] before [blocked]: the same entries, in that order.
    EXPECT_EQ(entries(), (std::vector<std::string>{before[2], before[0], before[1]}));
    // Ids that would not read back as themselves are refused, not cut.
    for (const std::string &bad :
         {std::string(40, 'x'), std::string("a=b"), std::string("[x]"), std::string("a;b"),
          std::string("a b"), std::string("a\nb"), std::string("#a")}) {
        // In the file, "#a" would be a comment, "[x]" a section header, and "a=b" would be split
        // at its first equals sign. Storing a shortened or altered id could hit a different
        // player, so the count must stay at 3.
        moderation_set(bad.c_str(), "bad", MODERATION_BLOCKED);
        EXPECT_EQ(moderation_count(), 3) << bad;
    }
    // A long label is cut at a character boundary.
    std::string accents;
    // Each é takes two bytes in UTF-8, so the label is 80 bytes long.
    for (int i = 0; i < 40; i++) accents += "é";
    moderation_set("acct-4", accents.c_str(), MODERATION_IGNORED);
    char id[MODERATION_ID_CHARS], label[MODERATION_LABEL_CHARS];
    int kind;
    ASSERT_TRUE(
        moderation_entry(moderation_count() - 1, id, sizeof id, label, sizeof label, &kind));
    // 62 bytes are 31 whole characters; a 63rd would be the first half of the next é.
    EXPECT_EQ(std::string(label), accents.substr(0, 62));
}

TEST(ModerationList, NeverLoadedSavesNothingAndAReadOnlyProgramFolderFallsBack) {
    TempFolder folder("moderation");
    std::string program = folder.file("program"), state = folder.file("state");
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(state.c_str(), 0777), 0);
    // The child may run as another user, who must be able to pass through this folder and write to
    // the state folder. mkdir's mode is reduced by the umask, so chmod sets the rights again.
    chmod(folder.path().c_str(), 0755);
    chmod(state.c_str(), 0777);
    // Output still in the buffers would be copied into the child by fork; flushing first keeps it
    // from being printed twice.
    fflush(nullptr);
    // Giving up rights and changing the environment cannot be undone easily, so both happen in a
    // child. It reports through its exit code, a different one for each failed check, and _exit
    // keeps it from running the parent's cleanup.
    pid_t child = fork();
    if (child == 0) {
        // A fresh process: the table was never loaded.
        if (moderation_save() != -1) _exit(10);
        // As root the child gives up its rights (root writes anywhere).
        if (geteuid() == 0) {
            // Groups and group id must change before the user id, because after setuid the process
            // no longer has the right to change them. The program folder belongs to root with mode
            // 0755, so it is then read-only for the child.
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        } else {
            chmod(program.c_str(), 0555);
        }
        // Set before loading, so that the fallback file lands in the test's folder and not in the
        // home of whoever runs the test.
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        moderation_load(program.c_str());
        moderation_set("acct-1", "Ana", MODERATION_BLOCKED);
        std::string expected = state + "/Velmorant/moderation.ini";
        if (moderation_file_path() != expected) _exit(11);
        if (access(expected.c_str(), R_OK) != 0) _exit(12);
        if (access((program + "/moderation.ini").c_str(), F_OK) == 0) _exit(13);
        // Loading replaces the table, so the entry checked next must come from the fallback file,
        // found again although the program folder is what was passed.
        moderation_load(program.c_str());
        _exit(moderation_kind("acct-1") == MODERATION_BLOCKED ? 0 : 14);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Write permission returns before the assertions, since a failed ASSERT leaves the test at
    // once and the folder must be removable by then.
    chmod(program.c_str(), 0755);
    // The exit code means something only if the child ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
