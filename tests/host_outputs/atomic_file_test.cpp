/*
 * Replaces files through atomic_replace_file and checks what is left on disk after success,
 * failure, kill and crash. Two hooks steer the replace: atomic_file_fail_at makes a chosen step
 * fail inside this process, and atomic_file_step_hook calls a function at each step, which the
 * child processes use to die there. Most checks come in pairs: the target's contents, then the
 * folder's listing, which would show a forgotten temporary file. The fail point and the umask
 * belong to the whole process, so a test that changes them must put them back.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/atomic_file_seam.h"
#include "platform/crash_handler.h"
#include "platform/paths.h"
#include "tests/host_outputs/test_files.h"

namespace {

// Follows links, so for a link it gives the target's bits. A failed stat gives 0, which none of
// the modes expected here equals.
mode_t mode_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporary) {
    ScratchDir dir;
    std::string target = dir.file("save.sav");
    ASSERT_TRUE(atomic_replace_file(target.c_str(), "first", 5));
    EXPECT_EQ(read_text(target), "first");
    ASSERT_TRUE(atomic_replace_file(target.c_str(), "second!", 7));
    EXPECT_EQ(read_text(target), "second!");
    // A null pointer is accepted with length 0 and makes an empty file; the old contents do not
    // stay.
    ASSERT_TRUE(atomic_replace_file(target.c_str(), nullptr, 0));
    EXPECT_EQ(read_text(target), "");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"save.sav"});
}

TEST(AtomicFile, EveryFailedStepKeepsTheOldFileAndRemovesTheTemporary) {
    // One fresh folder for each step, so that a temporary left by one failure cannot be mistaken
    // for another's.
    for (AtomicFailPoint point : {ATOMIC_FAIL_CREATE, ATOMIC_FAIL_WRITE, ATOMIC_FAIL_SYNC,
                                  ATOMIC_FAIL_CLOSE, ATOMIC_FAIL_RENAME}) {
        ScratchDir dir;
        std::string target = dir.file("save.sav");
        write_text(target, "old contents");
        atomic_file_fail_at(point);
        errno = 0;
        bool ok = atomic_replace_file(target.c_str(), "new", 3);
        // errno is copied at once, since the calls that follow may overwrite it.
        int error = errno;
        // The fail point is switched off before the checks, so it cannot reach the next replace.
        atomic_file_fail_at(ATOMIC_FAIL_NONE);
        EXPECT_FALSE(ok) << "step " << point;
        EXPECT_EQ(error, EIO) << "step " << point;
        EXPECT_EQ(read_text(target), "old contents") << "step " << point;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"save.sav"}) << "step " << point;
        // The failed replace must also forget its temporary's name, not just delete the file.
        EXPECT_EQ(atomic_file_pending_temporary(), nullptr);
    }
}

TEST(AtomicFile, NewFilesFollowTheUmaskAndExistingOnesKeepTheirBits) {
    ScratchDir dir;
    // The umask holds for the whole process, so the old one is kept and restored at the end.
    const mode_t old_mask = umask(022);
    std::string fresh = dir.file("fresh.sav");
    ASSERT_TRUE(atomic_replace_file(fresh.c_str(), "a", 1));
    // A new file starts from 0666: without the bits of 022 that is 0644, and below, without those
    // of 077, 0600.
    EXPECT_EQ(mode_of(fresh), 0644u);
    umask(077);
    std::string private_file = dir.file("private.sav");
    ASSERT_TRUE(atomic_replace_file(private_file.c_str(), "a", 1));
    EXPECT_EQ(mode_of(private_file), 0600u);

    // Whatever the umask, a replaced file keeps the bits it had.
    for (mode_t bits : {0600u, 0640u, 0664u, 0755u}) {
        // The umask is still 077 here, so a replacement that only followed it would turn 0664 into
        // 0600.
        chmod(fresh.c_str(), bits);
        ASSERT_TRUE(atomic_replace_file(fresh.c_str(), "bb", 2)) << std::oct << bits;
        EXPECT_EQ(mode_of(fresh), bits) << std::oct << bits;
        EXPECT_EQ(read_text(fresh), "bb");
    }
    umask(old_mask);
}

TEST(AtomicFile, WritesThroughSymbolicLinksAndKeepsThem) {
    ScratchDir dir;
    ASSERT_TRUE(path_make_folder(dir.file("real").c_str(), 0755));
    std::string target = dir.file("real/game.sav");
    write_text(target, "old");
    chmod(target.c_str(), 0640);
    // An absolute link, a relative one into another folder, and a chain.
    ASSERT_EQ(symlink(target.c_str(), dir.file("absolute.sav").c_str()), 0);
    // A relative link is resolved from the folder that holds the link, not from the working
    // folder, so this one leads to real/game.sav under the scratch folder.
    ASSERT_EQ(symlink("real/game.sav", dir.file("relative.sav").c_str()), 0);
    ASSERT_EQ(symlink("relative.sav", dir.file("chain.sav").c_str()), 0);
    for (const char *link : {"absolute.sav", "relative.sav", "chain.sav"}) {
        SCOPED_TRACE(link);
        const std::string text = std::string("through ") + link;
        // Each link writes its own text, so a replace that missed the target would leave the
        // previous link's text there.
        ASSERT_TRUE(atomic_replace_file(dir.file(link).c_str(), text.data(), text.size()));
        struct stat st;
        ASSERT_EQ(lstat(dir.file(link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(read_text(target), text);
        EXPECT_EQ(mode_of(target), 0640u);
    }
    // The temporary must not stay behind in the target's folder either.
    EXPECT_EQ(ScratchDir::list(dir.file("real")), std::vector<std::string>{"game.sav"});

    // A link that leads nowhere yet makes its target; a loop is refused.
    ASSERT_EQ(symlink("real/new.sav", dir.file("dangling.sav").c_str()), 0);
    ASSERT_TRUE(atomic_replace_file(dir.file("dangling.sav").c_str(), "n", 1));
    EXPECT_EQ(read_text(dir.file("real/new.sav")), "n");
    // The two links point at each other, so following them never reaches a file; the replace has
    // to give up with ELOOP.
    ASSERT_EQ(symlink("loop_b.sav", dir.file("loop_a.sav").c_str()), 0);
    ASSERT_EQ(symlink("loop_a.sav", dir.file("loop_b.sav").c_str()), 0);
    errno = 0;
    EXPECT_FALSE(atomic_replace_file(dir.file("loop_a.sav").c_str(), "x", 1));
    EXPECT_EQ(errno, ELOOP);
}

TEST(AtomicFile, ReadOnlyAndOtherKindsOfTargetAreRefusedAndKept) {
    ScratchDir dir;
    std::string read_only = dir.file("read_only.sav");
    write_text(read_only, "kept");
    chmod(read_only.c_str(), 0444);
    errno = 0;
    // Refused also for root, whom the system would let write it.
    EXPECT_FALSE(atomic_replace_file(read_only.c_str(), "new", 3));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(read_text(read_only), "kept");
    EXPECT_EQ(mode_of(read_only), 0444u);

    ASSERT_TRUE(path_make_folder(dir.file("folder").c_str(), 0755));
    // Opening a FIFO for writing blocks until a reader comes, and there is none here, so the kind
    // of target must be found out before any such open.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    struct Case {
        const char *name;
        int error;
    } cases[] = {{"folder", EISDIR}, {"fifo", EINVAL}, {"device", EINVAL}};
    // A private device node (the null device's numbers) where the system
    // lets this user make one.
    const bool device = mknod(dir.file("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    for (const Case &c : cases) {
        // Making a device node usually takes root's rights; without the node this case would meet
        // a missing file and create it.
        if (!strcmp(c.name, "device") && !device) continue;
        SCOPED_TRACE(c.name);
        errno = 0;
        EXPECT_FALSE(atomic_replace_file(dir.file(c.name).c_str(), "x", 1));
        EXPECT_EQ(errno, c.error);
    }
    struct stat st;
    // lstat shows that the FIFO itself is still there and was not replaced by a regular file.
    ASSERT_EQ(lstat(dir.file("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(ScratchDir::list(dir.file("folder")).empty());
    // The read-only file, the folder and the FIFO make three names, and the device node, if it
    // could be made, a fourth.
    EXPECT_EQ(dir.names().size(), device ? 4u : 3u);
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int in_child(Body body) {
    // Empties the stdio buffers before the fork; otherwise the child would hold a copy of pending
    // output and could write it a second time.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        body();
        // _exit skips the exit handlers and buffer flushing that belong to the parent's test run.
        _exit(0);
    }
    int status = 0;
    // Waiting also reaps the child. Until then its process id would still count as in use, and its
    // leftovers could pass for a running process's.
    waitpid(child, &status, 0);
    return status;
}

// The hook receives nothing but the step, so the step to die at is passed through this global. It
// is set before the fork, and the child inherits its value.
AtomicFailPoint kill_at = ATOMIC_FAIL_NONE;

// SIGKILL cannot be caught, so no clean-up code gets to run in the child.
void kill_self_at_step(AtomicFailPoint step) {
    if (step == kill_at) raise(SIGKILL);
}

// At the rename step the temporary is already written but not yet in place, so a crash here leaves
// it for the crash handler to remove.
void crash_before_rename(AtomicFailPoint step) {
    if (step == ATOMIC_FAIL_RENAME) raise(SIGSEGV);
}

// Sorted, so that the result can be compared with a fixed list whatever order the folder is read
// in.
std::vector<std::string> temporaries(const ScratchDir &dir) {
    std::vector<std::string> out;
    for (const std::string &name : dir.names())
        if (name.find(".tmp-") != std::string::npos) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(AtomicFile, AKilledRunsTemporaryGoesWithTheNextSave) {
    ScratchDir dir;
    std::string target = dir.file("game.sav");
    write_text(target, "before the kill");
    // Killed at every step: the old file stays whole each time, and what
    // the killed runs left goes with the next save.
    size_t left = 0;
    for (AtomicFailPoint step : {ATOMIC_FAIL_CREATE, ATOMIC_FAIL_WRITE, ATOMIC_FAIL_SYNC,
                                 ATOMIC_FAIL_CLOSE, ATOMIC_FAIL_RENAME}) {
        kill_at = step;
        const int status = in_child([&] {
            // The hook is set in the child only; the parent's own replace further down runs
            // without it.
            atomic_file_step_hook(kill_self_at_step);
            atomic_replace_file(target.c_str(), "half done", 9);
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(read_text(target), "before the kill") << "step " << step;
        // Before the create nothing is left; after it, the temporary.
        left += step == ATOMIC_FAIL_CREATE ? 0 : 1;
        // The count goes 0, 1, 2, 3, 4. It keeps growing because the killed runs do not get as far
        // as clearing the leftovers of the earlier ones.
        EXPECT_EQ(temporaries(dir).size(), left) << "step " << step;
    }

    // A temporary of this process's own id (an earlier process that had it)
    // goes too; one of a process that still runs may be a save in progress,
    // and one that only looks alike is not the replace's.
    write_text(target + ".tmp-" + std::to_string(getpid()) + "-7", "stale");
    const std::string live = "game.sav.tmp-1-0"; // the first process never ends
    // 12x is not a process id, so this name does not have the form that the replace gives its
    // temporaries.
    const std::string other = "game.sav.tmp-12x-0";
    write_text(dir.file(live), "in progress");
    write_text(dir.file(other), "not ours");
    ASSERT_TRUE(atomic_replace_file(target.c_str(), "after", 5));
    EXPECT_EQ(read_text(target), "after");
    // The order is that of the sort: after the common "game.sav.tmp-1" the character '-' comes
    // before '2'.
    EXPECT_EQ(temporaries(dir), (std::vector<std::string>{live, other}));
}

TEST(AtomicFile, SkipsTemporaryNamesAlreadyTaken) {
    ScratchDir dir;
    std::string target = dir.file("save.sav");
    // Takes the numbers 0 to 2 under this process's own id. The replace must neither fail on a
    // taken name nor leave these files behind.
    for (int attempt = 0; attempt < 3; attempt++)
        write_text(target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt),
                   "left behind");
    ASSERT_TRUE(atomic_replace_file(target.c_str(), "mine", 4));
    EXPECT_EQ(read_text(target), "mine");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"save.sav"});
}

TEST(AtomicFile, ACrashDuringASaveRemovesItsTemporary) {
    ScratchDir dir;
    std::string target = dir.file("game.sav");
    write_text(target, "before the crash");
    const int status = in_child([&] {
        const int log = open(dir.file("crash.log").c_str(), O_WRONLY | O_CREAT, 0644);
        // The exit codes tell the failures apart: 10 means the handler could not be set up, 11
        // that the replace came back without a crash. Neither counts as a death by signal below.
        if (log < 0 || !crash_handler_start(log, dir.file("crash.dmp").c_str(), nullptr))
            _exit(10);
        atomic_file_step_hook(crash_before_rename);
        atomic_replace_file(target.c_str(), "half done", 9);
        _exit(11);
    });
    // The process must still die of SIGSEGV after the handler has done its work, so that its
    // parent sees the crash.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_EQ(read_text(target), "before the crash");
    EXPECT_TRUE(temporaries(dir).empty());
    EXPECT_NE(read_text(dir.file("crash.log")).find("CRASH"), std::string::npos);
}

TEST(AtomicFile, UnwritableFolderKeepsTheOldFile) {
    ScratchDir dir;
    std::string folder = dir.file("saves");
    ASSERT_TRUE(path_make_folder(folder.c_str(), 0755));
    std::string target = folder + "/game.sav";
    write_text(target, "old");
    // The file itself may be written by anyone, so only the folder's lack of write access can
    // cause the refusal. Writing into the old file in place would succeed and must not be the way
    // out.
    chmod(target.c_str(), 0666);
    bool refused = run_without_write_access(dir, folder, [&] {
        // The replace runs first and errno is read only when it failed, so the value is that of
        // this failure.
        return !atomic_replace_file(target.c_str(), "new", 3) && errno == EACCES;
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(ScratchDir::list(folder), std::vector<std::string>{"game.sav"});
}

TEST(AtomicFile, MissingFolderFails) {
    ScratchDir dir;
    // The replace does not create the missing folder, as the empty listing shows.
    EXPECT_FALSE(atomic_replace_file(dir.file("none/x.sav").c_str(), "x", 1));
    EXPECT_TRUE(dir.names().empty());
}

} // namespace
