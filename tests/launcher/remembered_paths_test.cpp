// The path files: written beside the game and the program, read back in
// order with deleted files skipped, the user's state folder standing in for a
// program folder that cannot be written, and the context's start-up choice.
#include "files_fixture.h"
#include "launcher/bios_flow.h"

namespace {

std::string line_of(const std::filesystem::path &path) {
    std::string text = file_text(path);
    return text.substr(0, text.find('\n'));
}

} // namespace

TEST_F(FilesTest, PathFilesAreWrittenAndDeleted) {
    zel_write_path_file(temp.path().c_str(), "rom.cfg", "/games/a.nes");
    EXPECT_EQ(file_text(temp.path() / "rom.cfg"), "/games/a.nes\n");
    zel_write_path_file((temp.path().string() + "/").c_str(), "rom.cfg", "/games/b.nes");
    EXPECT_EQ(file_text(temp.path() / "rom.cfg"), "/games/b.nes\n");
    zel_write_path_file(nullptr, "disc.cfg", "x");
    EXPECT_EQ(file_text(temp.path() / "disc.cfg"), "x\n");
    zel_write_path_file(nullptr, "rom.cfg", "");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "rom.cfg"));
    zel_write_path_file(temp.path().c_str(), std::string(1200, 'n').c_str(), "y");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 2); // kit, disc.cfg
}

TEST_F(FilesTest, RememberedFilesAreTriedInOrderAndDeletedOnesSkipped) {
    const std::string a = write("a.nes", ines_image(64)), b = write("b.nes", ines_image(64, 2));
    char out[512] = "";
    // The description's own file names a deleted game: rom.cfg is next.
    desc.paths_file = "remembered.cfg";
    put_file(temp.path() / "remembered.cfg", file("deleted.nes") + "\r\n");
    put_file(temp.path() / "rom.cfg", a + "\n");
    EXPECT_EQ(zel_find_remembered_game(&desc, "", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), a);
    // A current path that opens wins.
    EXPECT_EQ(zel_find_remembered_game(&desc, b.c_str(), out, sizeof out), 0);
    // rom.cfg names a deleted file too: the program folder's copy, then
    // disc.cfg.
    put_file(temp.path() / "rom.cfg", file("deleted.nes"));
    put_file(program_dir() / "rom.cfg", b + "\n");
    EXPECT_EQ(zel_find_remembered_game(&desc, "", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), b);
    std::filesystem::remove(program_dir() / "rom.cfg");
    put_file(temp.path() / "disc.cfg", a);
    EXPECT_EQ(zel_find_remembered_game(&desc, file("deleted.nes").c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), a);
    std::filesystem::remove(temp.path() / "disc.cfg");
    out[0] = 0;
    EXPECT_EQ(zel_find_remembered_game(&desc, nullptr, out, sizeof out), 0);
    EXPECT_STREQ(out, "");

    // A name with a folder is read only there; the user's state folder holds
    // the program's copies when the program's folder holds none.
    std::filesystem::create_directories(temp.path() / "state" / "Velmorant");
    put_file(temp.path() / "state" / "Velmorant" / "bios.cfg", a);
    EXPECT_EQ(read_remembered_path("bios.cfg", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), a);
    EXPECT_EQ(read_remembered_path((temp.path() / "sub" / "bios.cfg").c_str(), out, sizeof out), 0);
    char small[8];
    EXPECT_EQ(read_remembered_path("bios.cfg", small, sizeof small), 1);
    EXPECT_EQ(std::string(small), a.substr(0, 7));
}

TEST_F(FilesTest, OnlyAVerifiedGameIsRemembered) {
    const Bytes rom = ines_image(2048);
    expect_image(rom);
    write("rom.nes", rom);
    auto ctx = context("other.nes");
    select_game_file(ctx.get(), write("other.nes", ines_image(2048, 7)).c_str());
    zel_remember_rom_path(ctx.get());
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "rom.cfg"));
    EXPECT_FALSE(std::filesystem::exists(program_dir() / "rom.cfg"));

    select_game_file(ctx.get(), "rom.nes"); // relative: remembered in full
    zel_remember_rom_path(ctx.get());
    EXPECT_EQ(file_text(temp.path() / "rom.cfg"), file("rom.nes") + "\n");
    EXPECT_EQ(file_text(program_dir() / "rom.cfg"), file("rom.nes") + "\n");

    // A program folder that cannot be written: the copy goes to the state
    // folder.
    settings_folder_set_program_path((temp.path() / "missing" / "host").c_str());
    zel_remember_rom_path(ctx.get());
    EXPECT_EQ(file_text(temp.path() / "state" / "Velmorant" / "rom.cfg"), file("rom.nes") + "\n");
}

TEST_F(FilesTest, RememberGamePathsWritesAllThreeFilesAndTellsTheHost) {
    struct Told {
        int calls = 0;
        std::string game, bios;
    } told;
    desc.remember_user = &told;
    desc.remember_paths = [](void *user, const char *game, const char *bios) {
        Told *t = (Told *)user;
        t->calls++;
        t->game = game;
        t->bios = bios;
    };
    desc.needs_bios = 1;
    const std::string rom = write("rom.nes", ines_image(64));
    auto ctx = context(rom.c_str());
    put_file(temp.path() / "bios.cfg", "stale");
    zel_copy(ctx->cfg.bios_path, file("disksys.rom").c_str());
    zel_copy(ctx->job.built_program, (temp.path() / "built" / "game").c_str());
    std::filesystem::create_directory(temp.path() / "built");
    remember_game_paths(ctx.get());
    for (const auto &folder : {temp.path(), program_dir(), temp.path() / "built"}) {
        EXPECT_EQ(line_of(folder / "rom.cfg"), rom) << folder;
        EXPECT_EQ(line_of(folder / "disc.cfg"), rom) << folder;
        EXPECT_EQ(line_of(folder / "bios.cfg"), file("disksys.rom")) << folder;
    }
    EXPECT_EQ(told.calls, 1);
    EXPECT_EQ(told.game, rom);
    EXPECT_EQ(told.bios, file("disksys.rom"));

    ctx->cfg.bios_path[0] = 0;
    desc.host_remembers_paths = 1;
    remember_game_paths(ctx.get());
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "bios.cfg"));
    EXPECT_EQ(told.calls, 2);
    desc.host_remembers_paths = 0;
    remember_game_paths(ctx.get());
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "bios.cfg"));
}

// Start-up: a ROM path that does not open gives way to the remembered one;
// a needed BIOS comes from bios.cfg; the BIOS is verified once.
TEST_F(FilesTest, ContextStartUpTakesTheRememberedFiles) {
    const Bytes rom = ines_image(512);
    expect_image(rom);
    const std::string path = write("rom.nes", rom);
    const std::string bios = write("disksys.rom", Bytes(8192, 0x4C));
    put_file(program_dir() / "rom.cfg", path + "\n");
    put_file(temp.path() / "bios.cfg", bios + "\n");
    desc.needs_bios = 1;
    desc.remember_bios = 1;
    desc.bios_noun = "FDS BIOS";
    auto ctx = context(file("moved.nes").c_str());
    EXPECT_STREQ(ctx->game.path, path.c_str());
    EXPECT_TRUE(zel_game_verified(ctx.get()));
    EXPECT_STREQ(ctx->cfg.bios_path, bios.c_str());
    EXPECT_TRUE(ctx->bios.verified); // no verifier: the file opens
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_HOME);
    EXPECT_EQ(ctx->job.progress, -1);

    // A remembered BIOS that is gone is not taken; a stored one that is gone
    // does not verify.
    std::filesystem::remove(bios);
    EXPECT_STREQ(context(path.c_str())->cfg.bios_path, "");
    LauncherConfig stored{};
    zel_copy(stored.bios_path, bios.c_str());
    auto gone = context(path.c_str(), &stored);
    EXPECT_FALSE(gone->bios.verified);
    EXPECT_STREQ(gone->bios.status, "BIOS file not found.");
}

TEST_F(FilesTest, ContextStartUpProbesTheToolchain) {
    static bool ready;
    desc.build_pipeline = 1;
    desc.jobs.toolchain_step_needed = 1;
    desc.jobs.toolchain_status_text = "Build tools are missing.";
    desc.jobs.toolchain_probe = [](launcher_context *) { return ready; };
    ready = true;
    auto with_tools = context();
    EXPECT_TRUE(with_tools->setup.toolchain_ready);
    EXPECT_STREQ(with_tools->status, "");
    ready = false;
    auto without = context();
    EXPECT_FALSE(without->setup.toolchain_ready);
    EXPECT_STREQ(without->status, "Build tools are missing.");
    desc.build_pipeline = 0; // the slots are not taken without the pipeline
    EXPECT_STREQ(context()->status, "");
}
