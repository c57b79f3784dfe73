// Disk images on a host core whose build identity is a disk system's (the
// test BIOS): headless runs of fdsirqtests, and the run's refusals of disk
// images, with their sentences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/main_run.h"
#include "tests/common/temp_folder.h"
#include "tests/host/output_text.h"

namespace {

struct MainRun {
    int code;
    std::string out, err;
};

MainRun run_main(std::vector<std::string> args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MainRun r;
    r.code = with_command_line(args, main_run);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

const std::string rom = QUARLE_FDSIRQ_ROM, bios = QUARLE_FDS_TEST_BIOS;

TEST(FdsRun, FdsirqtestsRunsHeadless) {
    TempFolder dir("fds-run");
    const std::string shot = (dir.path() / "fdsirqtests.png").string();
    const MainRun r =
        run_main({rom, "--fds-bios", bios, "--headless", "--frames", "120", "--screenshot", shot});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string fds = line_starting(r.out, "fds: ");
    EXPECT_TRUE(starts_with(fds, "fds: " + rom + ", 1 side, BIOS " + bios + " (CRC32 ")) << r.out;
    EXPECT_NE(fds.find("), drive loaded"), std::string::npos) << fds;
    EXPECT_TRUE(starts_with(line_starting(r.out, "mode="), "mode=native frames=120 ")) << r.out;
    FILE *png = fopen(shot.c_str(), "rb");
    EXPECT_NE(png, nullptr);
    if (png) fclose(png);

    const MainRun empty = run_main({rom, "--fds-bios", bios, "--headless", "--frames", "1",
                                "--fds-boot-disk", "none"});
    EXPECT_EQ(empty.code, 0) << empty.err;
    EXPECT_NE(line_starting(empty.out, "fds: ").find("drive empty"), std::string::npos);
}

TEST(FdsRun, DiskImagesAreRefusedWithTheirSentences) {
    TempFolder dir("fds-refuse");
    const std::string no_side = (dir.path() / "no_side.fds").string();
    std::vector<unsigned char> mark = {0x01, '*', 'N', 'I', 'N', 'T', 'E', 'N',
                                       'D',  'O', '-', 'H', 'V', 'C', '*'};
    mark.resize(20000, 0);
    write_bytes(no_side, mark);
    const std::string wrong = (dir.path() / "wrong.rom").string();
    write_bytes(wrong, std::vector<unsigned char>(100, 7));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{rom, "--fds-bios", bios, "--headless", "--region", "pal"},
         "PAL timing is not supported for FDS\n"},
        {{rom, "--fds-bios", bios, "--headless", "--acccoin"}, "--acccoin/--spam need a cartridge\n"},
        {{rom, "--fds-bios", bios, "--spam", "1", "1"}, "--acccoin/--spam need a cartridge\n"},
        {{no_side, "--fds-bios", bios, "--headless"}, "cannot load disk image " + no_side + "\n"},
        {{rom, "--headless"},
         "fdsirqtests needs the Famicom Disk System BIOS, and none is selected.\nTo provide it, "
         "give --fds-bios FILE, or build with game.toml [fds] bios (the window reads [FDS] Bios "
         "in its config.ini; headless runs do not).\n"},
        {{rom, "--headless", "--fds-bios", dir.path().string() + "/absent.rom"},
         "Cannot read the FDS BIOS " + dir.path().string() + "/absent.rom (--fds-bios).\n"},
        {{rom, "--headless", "--fds-bios", wrong},
         wrong + " (--fds-bios) is not the FDS BIOS: 100 bytes, CRC32 2FCB0660; expected 8192 "
                 "bytes, CRC32 5E607DCF.\nTo use the right file, give --fds-bios the RAM "
                 "Adapter BIOS.\n"},
    };
    for (const Case &c : cases) {
        const MainRun r = run_main(c.args);
        EXPECT_EQ(r.code, 2) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
}

} // namespace
