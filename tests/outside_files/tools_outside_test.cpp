// romtest, QuarlePrepare and Velmorant on outside files: each refuses a ROM,
// a build description or a cache path it cannot use with its own line and
// exit code within the time limit, and writes nothing.
#include "tests/outside_files/outside_files.h"

namespace {

using namespace outside;

// This is 136,314,880 bytes. kinds() adds a sparse file one byte longer, so a refusal by size
// reads "136314881 bytes, more than the 136314880 such a file can be".
const uint64_t ROM_LIMIT = 130ull << 20;

// The preparation's words for a ROM that is no file it can read.
std::string prepare_reason(const OutsideKind &kind, const std::string &path) {
    // Held as a std::string because == between two char pointers would compare addresses, not
    // text.
    const std::string name = kind.name;
    if (name == "an unreadable file") return "No se pudo leer: " + path;
    if (name == "a file past the size limit")
        return "La ROM no coincide con la revision compatible. No se genero un modulo.";
    // The folder, the FIFO, the device and the link loop end here, and so does the over-long name
    // the prepare test adds. A new kind without a branch above gets this answer too.
    return "No se encontro la ROM indicada.";
}

// Each kind is run with a screenshot path, so a run that went ahead could leave a file for the
// listing to show. The error text is compared whole, up to its newline.
TEST(OutsideFiles, RomtestRefusesEveryRomThatIsNoFile) {
    OutsideFiles files;
    const std::vector<OutsideKind> kinds = files.kinds(ROM_LIMIT);
    // At most 40 bytes. With no supported ROM read_all gives an empty string, substr(0, 40) of
    // that is empty as well, and the test goes on with an empty file.
    write_all(files.path("cut.nes"), read_all(QUARLE_SUPPORTED_ROM_PATH).substr(0, 40));
    // Taken after kinds() and cut.nes have made their files, which would otherwise look as if the
    // runs had written them.
    const std::vector<std::string> before = files.listing();
    for (const OutsideKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const BoundedRun r = run_within_limit(
            QUARLE_ROMTEST_PROGRAM, {kind.path, "--screenshot", files.path("shot.png")},
            kind.as_nobody);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "romtest: cannot read " + kind.path + ": " + reason_of(kind, ROM_LIMIT) +
                             "\n");
    }
    const BoundedRun cut = run_within_limit(QUARLE_ROMTEST_PROGRAM, {files.path("cut.nes")});
    EXPECT_EQ(cut.code, 2);
    EXPECT_EQ(cut.err, "romtest: " + files.path("cut.nes") +
                           " is not a cartridge image this console can load\n");
    // listing() holds names, not contents: this catches entries added or removed, not changed
    // bytes.
    EXPECT_EQ(files.listing(), before);
}

TEST(OutsideFiles, PrepareRefusesRomsAndCachePathsItCannotUse) {
    OutsideFiles files;
    const std::string rom = files.path("game.nes");
    const std::string supported = read_all(QUARLE_SUPPORTED_ROM_PATH);
    if (supported.empty()) GTEST_SKIP() << "no supported ROM";
    write_all(rom, supported);
    write_all(files.path("cut.nes"), supported.substr(0, supported.size() / 2));
    write_all(files.path("plain_file"), "x");
    fs::create_directory(files.path("closed"));
    chmod(files.path("closed").c_str(), 0700); // root's alone: others may not search it
    std::vector<OutsideKind> kinds = files.kinds(ROM_LIMIT);
    kinds.push_back({"a cut copy of the ROM", files.path("cut.nes"), false});
    // 300 characters are more than the 255 bytes Linux file systems usually allow in one name, so
    // the path is handed over without a file being made for it.
    kinds.push_back({"a name too long", files.path(std::string(300, 'r')), false});
    const std::vector<std::string> before = files.listing();
    auto prepare = [&](const std::string &rom_path, const std::string &cache, bool nobody) {
        return run_within_limit(QUARLE_PREPARE_PROGRAM,
                                {"--kit", QUARLE_KIT_DIR, "--rom", rom_path, "--cache", cache},
                                nobody);
    };
    // The cache path does not exist beforehand, so the listing at the end shows whether a refused
    // ROM left a cache folder behind.
    for (const OutsideKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const BoundedRun r = prepare(kind.path, files.path("cache"), kind.as_nobody);
        const std::string name = kind.name;
        // Chosen here because prepare_reason has no branch for the cut copy and would answer that
        // the ROM was not found.
        const std::string reason =
            name == "a cut copy of the ROM"
                ? "La ROM no coincide con la revision compatible. No se genero un modulo."
                : prepare_reason(kind, kind.path);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "Preparacion fallida: " + reason + "\n");
    }
    // Cache paths the system will not let it look at or make: a loop on
    // the way, a folder it may not search, a name too long.
    struct CacheCase {
        const char *what;
        std::string cache;
        // Set for the folder of mode 0700: root passes permission checks, so the refusal needs
        // another user.
        bool as_nobody;
        std::string message;
    } caches[] = {
        {"a link loop on the way", files.path("loop_a/cache"), false,
         "No se pudo reservar una cache nueva."},
        {"a folder it may not search", files.path("closed/cache"), true,
         "No se pudo reservar una cache nueva."},
        {"a name too long", files.path(std::string(300, 'c')), false,
         "No se pudo reservar una cache nueva."},
        {"a file on the way", files.path("plain_file/cache"), false,
         "La carpeta padre de la cache no existe."},
        {"a link loop at the cache itself", files.path("loop_a"), false,
         "La carpeta cache ya existe. Elige una carpeta nueva."},
    };
    // The ROM is the supported one in these runs, which leaves the cache path as the thing to
    // refuse.
    for (const CacheCase &c : caches) {
        SCOPED_TRACE(c.what);
        const BoundedRun r = prepare(rom, c.cache, c.as_nobody);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "Preparacion fallida: " + c.message + "\n");
    }
    EXPECT_EQ(files.listing(), before);
}

TEST(OutsideFiles, VelmorantRefusesInputsThatAreNoFiles) {
    OutsideFiles files;
    const std::string game = QUARLE_KIT_DIR "/game.toml";
    // Each call adds an oversized file named after its own limit (huge-1048576 holds 1,048,577
    // bytes), so all three calls must come before the listing is taken.
    const std::vector<OutsideKind> roms = files.kinds(ROM_LIMIT);
    const std::vector<OutsideKind> descriptions = files.kinds(1u << 20);
    const std::vector<OutsideKind> seeds = files.kinds(16u << 20);
    const std::vector<std::string> before = files.listing();
    auto velmorant = [&](const std::string &rom, const std::string &toml, bool nobody) {
        return run_within_limit(QUARLE_VELMORANT_PROGRAM,
                                {rom, "--game", toml, "--cycle-accurate", "--output-prefix", "game",
                                 "--output-dir", files.path("generated")},
                                nobody);
    };
    for (const OutsideKind &kind : roms) {
        SCOPED_TRACE(std::string("ROM: ") + kind.name);
        const BoundedRun r = velmorant(kind.path, game, kind.as_nobody);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "Velmorant: cannot read the ROM " + kind.path + ": " +
                             reason_of(kind, ROM_LIMIT) + "\n");
    }
    // A real ROM goes with the bad description, so that the refusal is about the description.
    for (const OutsideKind &kind : descriptions) {
        SCOPED_TRACE(std::string("game description: ") + kind.name);
        const BoundedRun r = velmorant(QUARLE_SUPPORTED_ROM_PATH, kind.path, kind.as_nobody);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "Velmorant: cannot read the game description " + kind.path + ": " +
                             reason_of(kind, 1u << 20) + "\n");
    }
    // A description naming a seed file that is none.
    for (const OutsideKind &kind : seeds) {
        SCOPED_TRACE(std::string("seed file: ") + kind.name);
        const std::string toml = files.path("seeds.toml");
        write_all(toml, "[game]\ncycle_seed_file = \"" + kind.path + "\"\n");
        const BoundedRun r = velmorant(QUARLE_SUPPORTED_ROM_PATH, toml, kind.as_nobody);
        // Removed before the checks because a leftover would make the final listing differ. The
        // string still holds the path for the expected message.
        fs::remove(toml);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "Velmorant: cannot read the seed file " + kind.path + " named by " +
                             toml + ": " + reason_of(kind, 16u << 20) + "\n");
    }
    EXPECT_EQ(files.listing(), before);
}

} // namespace
