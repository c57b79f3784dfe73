// The game module loader, in a program linked as a host program: the test
// modules (test_module.c) bind to this program's exports.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/native_module.h"
#include "tests/bus/fakes.h"
#include "tests/common/elf_damage.h"
#include "tests/bus/hash_lines.h"
#include "tests/common/temp_folder.h"

namespace {

// The good module's descriptor carries this same pair, so it is accepted only while these are the
// expected values; the wrong-ID variant differs in the second number alone.
const uint32_t PRG_ID = 0x12345678u, METADATA_HASH = 0x9ABCDEF0u;

// The program test_module.c compiles; 8000 and 8005 have native code.
const uint8_t PROGRAM[] = {0xA9, 0x05, 0x8D, 0x00, 0x02, 0xEE, 0x01,
                           0x02, 0xAD, 0x01, 0x02, 0x4C, 0x05, 0x80};

// RTLD_NOLOAD yields a handle only if the library is already in the process. That handle counts as
// a reference, so it must be closed again, or the check itself would keep the module mapped.
bool is_mapped(const char *path) {
    void *handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

// Folds the result and the message into one string, so a test can compare either outcome with a
// single EXPECT_EQ.
std::string load(const char *path) {
    char message[512];
    // The filler makes an untouched buffer visible: success has to write an empty string, or
    // message[0] would still be 'x' and the check below would fail.
    memset(message, 'x', sizeof message);
    const bool loaded = native_module_load(path, message, sizeof message);
    EXPECT_EQ(loaded, message[0] == 0) << message;
    return loaded ? "loaded" : message;
}

// A file that cannot be opened gives an empty vector, which the caller has to check for before
// editing header fields.
std::vector<uint8_t> file_bytes(const char *path) {
    std::vector<uint8_t> bytes;
    if (FILE *f = fopen(path, "rb")) {
        uint8_t block[65536];
        size_t n;
        while ((n = fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
        fclose(f);
    }
    return bytes;
}

std::string write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return path;
}

// Damaged copies of a real module, each refused before the dynamic loader
// sees it (a truncated one would end this very process inside the loader).
struct Damage {
    const char *name;
    // Edits the copy in place and may shorten it; a lambda without captures converts to this
    // pointer.
    void (*apply)(std::vector<uint8_t> &elf);
    // At most one "..." stands for text that varies between builds; what comes before and after it
    // must match.
    std::string message;
};

Elf64_Ehdr &elf_header(std::vector<uint8_t> &elf) {
    return elf_header_of(elf);
}

// Needs an intact e_phoff and at least one PT_LOAD entry, since the search ends only there. The
// reference points into the vector's storage, so a resize invalidates it.
Elf64_Phdr &first_load(std::vector<uint8_t> &elf) {
    Elf64_Phdr *parts = reinterpret_cast<Elf64_Phdr *>(elf.data() + elf_header(elf).e_phoff);
    int i = 0;
    while (parts[i].p_type != PT_LOAD) i++;
    return parts[i];
}

class NativeModule : public testing::Test {
  protected:
    void SetUp() override { native_module_set_expected(PRG_ID, METADATA_HASH); }
    // Runs even after a failed ASSERT, so a module left loaded cannot make the next test's load
    // fail as "already loaded". Tests that unload for themselves reach this with nothing loaded.
    void TearDown() override { native_module_unload(); }
};

TEST_F(NativeModule, RefusalsWithTheirMessages) {
    const TempFolder temp;
    const std::string folder = temp.path().string();
    const std::string not_elf = folder + "/not_a_module.so";
    FILE *file = fopen(not_elf.c_str(), "w");
    fputs("not a shared object\n", file);
    fclose(file);
    // Longer than any path the system resolves, so the refusal comes from path resolution and not
    // from a missing file.
    const std::string too_long(PATH_MAX + 10, 'a');

    struct Case {
        std::string path;
        std::string message; // the whole message, or its start when it ends in "..."
    } cases[] = {
        {"", "No native module path was supplied."},
        {too_long, "Cannot resolve native module path (errno 36: File name too long)."},
        {folder + "/missing.so",
         "Native module is not an accessible file (errno 2: No such file or directory)."},
        {folder, "Native module is not an accessible file (errno 21: Is a directory)."},
        {not_elf, "Cannot load native module (not an ELF file)."},
        {MODULE_UNRESOLVED_PATH, "Cannot load native module (errno 8: ..."},
        {MODULE_NO_EXPORT_PATH, "Native module does not export quarle_module_get_v1."},
        {MODULE_NULL_DESCRIPTOR_PATH, "Native module returned no ABI descriptor."},
        {MODULE_BAD_VERSION_PATH, "Native module ABI mismatch (version 2, size 32)."},
        {MODULE_BAD_SIZE_PATH, "Native module ABI mismatch (version 1, size 24)."},
        {MODULE_WRONG_ID_PATH, "Native module does not match the supported cartridge."},
        {MODULE_NULL_CALLBACKS_PATH, "Native module has incomplete execution callbacks."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        const std::string message = load(c.path.c_str());
        // A trailing "..." limits the comparison to the text before it. For "Cannot load native
        // module (errno 8: ..." dots is 36, so the first 36 characters must match and the dynamic
        // loader's own wording is left out.
        const size_t dots = c.message.rfind("...");
        if (dots != std::string::npos && dots + 3 == c.message.size())
            EXPECT_EQ(message.substr(0, dots), c.message.substr(0, dots));
        else
            EXPECT_EQ(message, c.message);
        EXPECT_FALSE(native_module_loaded());
        // A refused module is freed again and has taken back its hooks.
        if (c.path.rfind("/", 0) == 0) {
            // Only paths that start with "/" are looked up, which skips the empty path and the
            // overlong name.
            EXPECT_FALSE(is_mapped(c.path.c_str()));
        }
        // The variants with a bad version, size, ID or callbacks install their hooks inside
        // quarle_module_get_v1, before the host can judge the descriptor. Refusing them therefore
        // has to undo hooks that are already set.
        EXPECT_EQ(cyc_trace_cycle_hook, nullptr);
        EXPECT_EQ(cyc_cpu_rts_observer, nullptr);
        EXPECT_EQ(cyc_cpu_ram_read_policy, nullptr);
    }
    // The table compares only the start of this message; here the loader's part must also name the
    // missing symbol.
    EXPECT_NE(load(MODULE_UNRESOLVED_PATH).find("undefined symbol: quarle_symbol_no_host_exports"),
              std::string::npos);
    // With no path and no buffer the call must still return false, having nowhere to write a
    // reason.
    EXPECT_EQ(native_module_load(nullptr, nullptr, 0), false);
}

TEST_F(NativeModule, DamagedAndForeignFilesAreRefusedBeforeTheLoader) {
    const std::vector<uint8_t> good = file_bytes(MODULE_OK_PATH);
    // Stops here if the module could not be read; the edits below would otherwise index into an
    // empty vector.
    ASSERT_GT(good.size(), 4096u);
    // Each entry breaks one property of an otherwise good module. With e_phoff at size - 8, only 8
    // bytes remain for headers of 56 bytes each. The offset ~0ull - 4 tests for overflow: adding a
    // segment size of 100 wraps round to 95, which a plain "offset + size <= file size" check
    // would accept.
    const Damage damages[] = {
        {"cut inside its header", [](std::vector<uint8_t> &e) { e.resize(40); },
         "Cannot load native module (40 bytes, too short for an ELF header: truncated)."},
        {"cut inside its code", [](std::vector<uint8_t> &e) { e.resize(elf_cut_inside_code(e)); },
         "Cannot load native module (its loadable segment (program header ...) lies past the end "
         "of the file: truncated)."},
        {"not ELF", [](std::vector<uint8_t> &e) { e[1] = 'X'; },
         "Cannot load native module (not an ELF file)."},
        {"32-bit", [](std::vector<uint8_t> &e) { e[EI_CLASS] = ELFCLASS32; },
         "Cannot load native module (not a 64-bit ELF file of this machine's byte order)."},
        {"a program", [](std::vector<uint8_t> &e) { elf_header(e).e_type = ET_EXEC; },
         "Cannot load native module (not an ELF shared object (type 2))."},
        {"another machine", [](std::vector<uint8_t> &e) { elf_header(e).e_machine = EM_ARM; },
         "Cannot load native module (an ELF shared object for machine 40, not for this one "
         "(...)."},
        {"program headers past the end",
         [](std::vector<uint8_t> &e) { elf_header(e).e_phoff = e.size() - 8; },
         "Cannot load native module (its program headers lie past the end of the file: "
         "truncated)."},
        {"huge program header count", [](std::vector<uint8_t> &e) { elf_header(e).e_phnum = 60000; },
         "Cannot load native module (its program headers lie past the end of the file: "
         "truncated)."},
        {"segment past the end", [](std::vector<uint8_t> &e) { first_load(e).p_offset = ~0ull - 4; },
         "Cannot load native module (its loadable segment (program header ...) lies past the end "
         "of the file: truncated)."},
        {"segment larger in the file",
         [](std::vector<uint8_t> &e) { first_load(e).p_memsz = first_load(e).p_filesz - 1; },
         "Cannot load native module (its loadable segment (program header ...) is larger in the "
         "file than in memory)."},
    };
    const TempFolder temp;
    const std::string folder = temp.path().string();
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        // A fresh copy per case, so that damage does not add up.
        std::vector<uint8_t> bytes = good;
        d.apply(bytes);
        const std::string path = write_bytes(folder + "/damaged.so", bytes);
        const std::string message = load(path.c_str());
        // Here the marker may stand in the middle, so the head and the tail are compared
        // separately and whatever lies between them, such as a header index, is free.
        const size_t dots = d.message.find("...");
        if (dots == std::string::npos) {
            EXPECT_EQ(message, d.message);
        } else {
            EXPECT_EQ(message.substr(0, dots), d.message.substr(0, dots));
            const std::string tail = d.message.substr(dots + 3);
            // The min keeps the start position from wrapping below zero when the message is
            // shorter than the tail; the comparison then fails normally.
            EXPECT_EQ(message.substr(message.size() - std::min(message.size(), tail.size())), tail);
        }
        EXPECT_FALSE(native_module_loaded());
        // Must be harmless with nothing loaded, and clears a module accepted by mistake before the
        // next case.
        native_module_unload();
        unlink(path.c_str());
    }

    // Files that are no module at all, and one larger than any module.
    const std::string fifo = folder + "/fifo.so";
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that did so
    // before checking the file type would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(load(fifo.c_str()), "Native module is not an accessible file (not a regular file).");
    EXPECT_EQ(load("/dev/zero"), "Native module is not an accessible file (not a regular file).");
    const std::string huge = folder + "/huge.so";
    const int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 300 << 20 is 314572800 bytes, above the limit of 256 << 20 = 268435456 that the message
    // quotes.
    ASSERT_EQ(ftruncate(fd, 300ll << 20), 0); // sparse: no disk space used
    close(fd);
    EXPECT_EQ(load(huge.c_str()), "Native module is not an accessible file (314572800 bytes, more "
                                  "than the 268435456 such a file can be).");
}

TEST_F(NativeModule, LoadsBindsToTheHostAndUnloadsClean) {
    ASSERT_EQ(load(MODULE_OK_PATH), "loaded");
    EXPECT_TRUE(native_module_loaded());
    EXPECT_TRUE(is_mapped(MODULE_OK_PATH));
    // The module set the host's own hook pointers: its imports bound to us.
    EXPECT_NE(cyc_trace_cycle_hook, nullptr);
    EXPECT_NE(cyc_cpu_rts_observer, nullptr);
    EXPECT_NE(cyc_cpu_ram_read_policy, nullptr);
    // 8000 starts a compiled block, while 8008 is the LDA that the module leaves to the
    // interpreter.
    EXPECT_TRUE(native_has_code(0x8000));
    EXPECT_FALSE(native_has_code(0x8008));
    EXPECT_EQ(run_native_slots.has_code, native_has_code);

    // A second load is refused and leaves the first in place.
    EXPECT_EQ(load(MODULE_OK_PATH), "A native module is already loaded.");
    EXPECT_TRUE(native_module_loaded());

    native_module_unload();
    EXPECT_FALSE(native_module_loaded());
    // Holds only if no reference to the library remains, so the refused second load must not have
    // left one behind.
    EXPECT_FALSE(is_mapped(MODULE_OK_PATH));
    EXPECT_EQ(cyc_trace_cycle_hook, nullptr);
    EXPECT_EQ(cyc_cpu_rts_observer, nullptr);
    EXPECT_EQ(cyc_cpu_ram_read_policy, nullptr);
    EXPECT_EQ(run_native_slots.has_code, nullptr);
    EXPECT_EQ(run_native_slots.run, nullptr);
}

TEST_F(NativeModule, RelativePathAndShortMessageBuffer) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string full = MODULE_OK_PATH;
    const size_t slash = full.rfind('/');
    // The bare file name has no slash, and dlopen would look such a name up in the library search
    // path, not in the current folder. The load succeeds only if the path is resolved first.
    ASSERT_EQ(chdir(full.substr(0, slash).c_str()), 0);
    EXPECT_EQ(load(full.substr(slash + 1).c_str()), "loaded");
    // The working directory belongs to the whole process, so it is restored before anything else
    // runs.
    ASSERT_EQ(chdir(cwd), 0);
    native_module_unload();

    char small[8];
    EXPECT_FALSE(native_module_load(MODULE_WRONG_ID_PATH, small, sizeof small));
    // Eight bytes hold seven characters and the terminator: the message is cut, but still ends
    // properly.
    EXPECT_STREQ(small, "Native ");
}

TEST_F(NativeModule, NativeEntriesWithoutAModuleEndTheProcess) {
    // EXPECT_EXIT runs the call in a child process, so the exit with code 2 does not end the test
    // program; the text is matched against the child's stderr.
    EXPECT_EXIT(native_has_code(0x8000), testing::ExitedWithCode(2),
                "Native execution requested without a loaded game module.");
    EXPECT_EXIT(native_run(), testing::ExitedWithCode(2),
                "Native execution requested without a loaded game module.");
}

// Passed to traced_run as the starting point of both runs. Region and seed are fixed, so the runs
// can differ only in how the code is executed.
void power_on_fake_chips(void) {
    fake_reset();
    fake_cartridge(PROGRAM, sizeof PROGRAM);
    EXPECT_TRUE(hw_set_region(0));
    fake_power_on(0);
}

TEST_F(NativeModule, NativeAndInterpretedRunsHashAlike) {
    ASSERT_EQ(load(MODULE_OK_PATH), "loaded");
    // Each run powers on, which starts the totals again.
    const std::vector<std::string> native = traced_run(power_on_fake_chips, true, 4);
    // Proves that native code really ran; otherwise equal hashes would mean nothing. The loop
    // takes 13 cycles, INC 6, LDA 4 and JMP 3, and only INC is native. Of about 29780 cycles in an
    // NTSC frame, that is roughly 13700, comfortably above 10000.
    EXPECT_GT(run_cycle_totals()->native, 4u * 10000u);
    const std::vector<std::string> interpreted = traced_run(power_on_fake_chips, false, 4);
    // The module is still loaded, so zero shows that the flag alone kept native code out.
    EXPECT_EQ(run_cycle_totals()->native, 0u);
    EXPECT_EQ(native, interpreted);
    // The program's first two instructions store 5 here, which shows that it ran at all and that
    // the runs did not merely agree on nothing.
    EXPECT_EQ(hw.ram[0x200], 0x05);
}

} // namespace
