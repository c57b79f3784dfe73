#include <gtest/gtest.h>

#include <errno.h>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "tests/host_outputs/test_files.h"

namespace {

TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporary) {
    ScratchDir dir;
    std::string target = dir.file("save.sav");
    ASSERT_TRUE(atomic_replace_file(target.c_str(), "first", 5));
    EXPECT_EQ(read_text(target), "first");
    ASSERT_TRUE(atomic_replace_file(target.c_str(), "second!", 7));
    EXPECT_EQ(read_text(target), "second!");
    ASSERT_TRUE(atomic_replace_file(target.c_str(), nullptr, 0));
    EXPECT_EQ(read_text(target), "");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"save.sav"});
}

TEST(AtomicFile, EveryFailedStepKeepsTheOldFileAndRemovesTheTemporary) {
    for (AtomicFailPoint point : {ATOMIC_FAIL_CREATE, ATOMIC_FAIL_WRITE, ATOMIC_FAIL_SYNC,
                                  ATOMIC_FAIL_CLOSE, ATOMIC_FAIL_RENAME}) {
        ScratchDir dir;
        std::string target = dir.file("save.sav");
        write_text(target, "old contents");
        atomic_file_fail_at(point);
        errno = 0;
        bool ok = atomic_replace_file(target.c_str(), "new", 3);
        int error = errno;
        atomic_file_fail_at(ATOMIC_FAIL_NONE);
        EXPECT_FALSE(ok) << "step " << point;
        EXPECT_EQ(error, EIO) << "step " << point;
        EXPECT_EQ(read_text(target), "old contents") << "step " << point;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"save.sav"}) << "step " << point;
    }
}

TEST(AtomicFile, SkipsTemporaryNamesAlreadyTaken) {
    ScratchDir dir;
    std::string target = dir.file("save.sav");
    for (int attempt = 0; attempt < 3; attempt++)
        write_text(target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt),
                   "someone else's");
    ASSERT_TRUE(atomic_replace_file(target.c_str(), "mine", 4));
    EXPECT_EQ(read_text(target), "mine");
    EXPECT_EQ(read_text(target + ".tmp-" + std::to_string(getpid()) + "-0"), "someone else's");
    EXPECT_EQ(dir.names().size(), 4u);
}

TEST(AtomicFile, UnwritableFolderKeepsTheOldFile) {
    ScratchDir dir;
    std::string folder = dir.file("saves");
    ASSERT_TRUE(path_make_folder(folder.c_str(), 0755));
    std::string target = folder + "/game.sav";
    write_text(target, "old");
    chmod(target.c_str(), 0666);
    bool refused = run_without_write_access(dir, folder, [&] {
        return !atomic_replace_file(target.c_str(), "new", 3) && errno == EACCES;
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(ScratchDir::list(folder), std::vector<std::string>{"game.sav"});
}

TEST(AtomicFile, MissingFolderFails) {
    ScratchDir dir;
    EXPECT_FALSE(atomic_replace_file(dir.file("none/x.sav").c_str(), "x", 1));
    EXPECT_TRUE(dir.names().empty());
}

} // namespace
