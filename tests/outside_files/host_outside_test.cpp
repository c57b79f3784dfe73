// The host program on outside files: each module, ROM, script and save that
// is no usable file gets its one line and exit code 2 within the time
// limit, and the run writes nothing.
#include "tests/outside_files/outside_files.h"

namespace {

using namespace outside;

// The module limit comes to 268435456 bytes, the number quoted in the refusal expected below.
// These values have to follow the host's own limits.
const uint64_t MODULE_LIMIT = 256ull << 20, ROM_LIMIT = 130ull << 20, SCRIPT_LIMIT = 64ull << 20;

// Holds a folder with a copy of the ROM and a listing of its contents. Tests add their unusable
// files, take the listing again, run the host and compare.
class HostOutsideFiles : public testing::Test {
  protected:
    void SetUp() override {
        rom = files.path("game.nes");
        write_all(rom, read_all(QUARLE_SUPPORTED_ROM_PATH));
        // An empty copy means the supported ROM could not be read on this machine, so the tests
        // are skipped instead of failing.
        if (read_all(rom).empty()) GTEST_SKIP() << "no supported ROM";
        // Taken after the copy, so the ROM itself does not count as something the run wrote.
        before = files.listing();
    }
    // A headless run that would write a hash file, were it not refused.
    BoundedRun host(const std::string &module, const std::string &rom_path,
                    const std::vector<std::string> &more, bool as_nobody) {
        // The hash file lies in the listed folder, so a run that got as far as writing it would
        // show up as a new entry.
        std::vector<std::string> args = {module,       rom_path, "--headless", "--frames",
                                         "2",          "--hash-out", files.path("hash.txt")};
        args.insert(args.end(), more.begin(), more.end());
        return run_within_limit(QUARLE_HOST_PROGRAM, args, as_nobody);
    }
    void expect_refused(const BoundedRun &r, const std::string &line) {
        EXPECT_EQ(r.code, 2) << r.err;
        // The newline is part of the search, so the message must end its line there; a longer line
        // that merely starts with it does not pass.
        EXPECT_NE(r.err.find(line + "\n"), std::string::npos) << "wanted: " << line << "\n"
                                                              << r.err;
        EXPECT_EQ(files.listing(), before) << "a refused run wrote something";
    }
    OutsideFiles files;
    std::string rom;
    std::vector<std::string> before;
};

TEST_F(HostOutsideFiles, BrokenModulesAreRefusedBeforeTheLoader) {
    const std::string module = QUARLE_INTERP_MODULE;
    // Each message is only the beginning of the expected line, since some go on with details that
    // depend on the module. Fifty bytes are fewer than even a 32-bit ELF header, and the 16 bytes
    // left after the moved offset can't hold one program header.
    struct Damaged {
        const char *what;
        void (*damage)(std::string &);
        std::string message;
    } damaged[] = {
        {"cut inside its code", cut_inside_code,
         "Cannot load native module (its loadable segment (program header "},
        {"cut inside its header", [](std::string &e) { e.resize(50); },
         "Cannot load native module (50 bytes, too short for an ELF header: truncated)."},
        {"built for another machine", [](std::string &e) { elf_header(e).e_machine = EM_AARCH64; },
         "Cannot load native module (an ELF shared object for machine 183, not for this one "},
        {"program headers past its end",
         [](std::string &e) { elf_header(e).e_phoff = e.size() - 16; },
         "Cannot load native module (its program headers lie past the end of the file: "
         "truncated)."},
    };
    for (const Damaged &d : damaged) {
        SCOPED_TRACE(d.what);
        const std::string copy = damaged_copy(module, files.path("damaged.so"), d.damage);
        const BoundedRun r = host(copy, rom, {}, false);
        // A damaged module that got as far as the dynamic loader could kill the process, which
        // would show as a signal and not as an exit code.
        EXPECT_EQ(r.signal, 0) << "the loader ended the host";
        EXPECT_EQ(r.code, 2) << r.err;
        // rfind from position 0 returns 0 only when the text starts with the message, so nothing
        // may be printed before it.
        EXPECT_EQ(r.err.rfind("[quarle module] " + d.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The copy goes first, because the listing it is compared with was taken without it.
        fs::remove(copy);
        EXPECT_EQ(files.listing(), before);
    }
    // These pair by position with what files.kinds() returns, so both must keep the same order.
    // The last size is the module limit plus one byte.
    const std::string why[] = {"errno 21: Is a directory",
                               "not a regular file",
                               "not a regular file",
                               "errno 13: Permission denied",
                               "errno 40: Too many levels of symbolic links",
                               "268435457 bytes, more than the 268435456 such a file can be"};
    const std::vector<OutsideKind> kinds = files.kinds(MODULE_LIMIT);
    // kinds() has put new files in the folder, so the listing from SetUp no longer applies.
    before = files.listing();
    for (size_t i = 0; i < kinds.size(); i++) {
        SCOPED_TRACE(kinds[i].name);
        expect_refused(host(kinds[i].path, rom, {}, kinds[i].as_nobody),
                       "[quarle module] Native module is not an accessible file (" + why[i] + ").");
    }
}

TEST_F(HostOutsideFiles, RomsAndScriptsThatAreNoFiles) {
    const std::string module = QUARLE_INTERP_MODULE;
    const std::vector<OutsideKind> roms = files.kinds(ROM_LIMIT);
    const std::vector<OutsideKind> scripts = files.kinds(SCRIPT_LIMIT);
    // Both sets of files must exist before this listing, or the second would look like the output
    // of a run.
    before = files.listing();
    for (const OutsideKind &kind : roms) {
        SCOPED_TRACE(std::string("ROM: ") + kind.name);
        const BoundedRun r = host(module, kind.path, {}, kind.as_nobody);
        EXPECT_EQ(r.code, 2) << r.err;
        // The loader's line names the file and the reason.
        EXPECT_NE(r.err.find(kind.path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(reason_of(kind, ROM_LIMIT)), std::string::npos) << r.err;
        EXPECT_EQ(files.listing(), before);
    }
    // Each file is tried as a controller script and as a Zapper script. The reason must be the
    // same and only the words before it differ.
    for (const OutsideKind &kind : scripts) {
        SCOPED_TRACE(std::string("scripts: ") + kind.name);
        const std::string reason = reason_of(kind, SCRIPT_LIMIT);
        expect_refused(host(module, rom, {"--input", kind.path}, kind.as_nobody),
                       "cannot read " + kind.path + ": " + reason);
        expect_refused(
            host(module, rom, {"--zapper-port", "1", "--zapper-input", kind.path}, kind.as_nobody),
            "cannot read Zapper input " + kind.path + ": " + reason);
    }
}

TEST_F(HostOutsideFiles, StatesThatAreNoFiles) {
    // Far past the largest state this program writes.
    const std::vector<OutsideKind> kinds = files.kinds(1ull << 30);
    before = files.listing();
    for (const OutsideKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string name = kind.name;
        // The oversized file can be opened and read, so it is refused for its content; the other
        // kinds fail on reading. That is why a limit of 0 is enough for reason_of here.
        const std::string why = name == "a file past the size limit"
                                    ? "not a save state"
                                    : "cannot read the save state file: " + reason_of(kind, 0);
        expect_refused(host(QUARLE_INTERP_MODULE, rom, {"--load-state", kind.path}, kind.as_nobody),
                       "--load-state " + kind.path + ": " + why);
    }
}

TEST_F(HostOutsideFiles, SavesThatAreNoFiles) {
    // The limit is the size of a save, so the oversized kind is a readable file of the wrong
    // length.
    const std::vector<OutsideKind> kinds = files.kinds(8192);
    before = files.listing();
    // The save is read and written back: what cannot be a save file is
    // refused as an output first, a file that cannot be read as a save.
    const std::string lines[] = {
        "--save-file: " + kinds[0].path + " is a folder",
        "--save-file: " + kinds[1].path + " is not a regular file",
        "--save-file: " + kinds[2].path + " is not a regular file",
        "cannot read save " + kinds[3].path + ": Permission denied",
        "--save-file: " + kinds[4].path + ": Too many levels of symbolic links (errno 40)",
        "invalid save " + kinds[5].path + ": expected exactly 8192 bytes",
    };
    for (size_t i = 0; i < kinds.size(); i++) {
        SCOPED_TRACE(kinds[i].name);
        const BoundedRun r =
            host(QUARLE_INTERP_MODULE, rom, {"--save-file", kinds[i].path}, kinds[i].as_nobody);
        // Without save storage the host refuses the option itself, whatever the file is, so this
        // has to be checked before the expected line is.
        if (r.err.find("has no nonvolatile storage") != std::string::npos)
            GTEST_SKIP() << "the supported cartridge keeps no save";
        expect_refused(r, lines[i]);
    }
}

} // namespace
