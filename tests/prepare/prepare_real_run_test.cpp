// Real runs: the program in the kit folder, and a whole preparation with the
// machine's clang and ld.lld giving a module the host's loader can open.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <string.h>

#include <set>

#include "console/host_interface.h"
#include "platform/tool_process.h"
#include "prepare_test_support.h"
#include "prepare_tool/prepare_flow.h"

namespace {

using namespace prep_test;

// Runs the kit's QuarlePrepare with both streams into one log.
std::string run_kit_program(const std::vector<const char *> &args, const fs::path &log,
                            uint32_t *exit_code) {
    // args holds only what follows the program name, so an empty vector runs the program with no
    // arguments at all. The child works in the log's folder, so a relative path in args is
    // resolved there.
    ToolProcessResult result;
    tool_process_run(QUARLE_PREPARE_PROGRAM, args.data(), (int)args.size(),
                     log.parent_path().c_str(), log.c_str(), &result);
    // Ended covers non-zero exits too. A run that exits with 2 passes here and the caller judges
    // the code.
    EXPECT_EQ(result.status, TOOL_PROCESS_ENDED);
    *exit_code = result.exit_code;
    return read_file(log);
}

TEST(KitProgram, VersionUsageAndExitCodes) {
    TempFolder temp;
    uint32_t code = 99;
    EXPECT_EQ(run_kit_program({"--version"}, temp.path() / "1.log", &code),
              "quarle-native-prepare 1\n");
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(run_kit_program({}, temp.path() / "2.log", &code),
              "Preparacion fallida: Uso: QuarlePrepare --kit <carpeta> --rom <archivo> --cache "
              "<carpeta-nueva>\n");
    EXPECT_EQ(code, 2u);
    // The strings are named because the argument list holds raw pointers into them, which must
    // stay valid until the run returns.
    const std::string kit = (temp.path() / "kit").string();
    const std::string cache = (temp.path() / "cache").string();
    // Neither the kit folder nor a file "x" exists here. The expected message names the kit file,
    // so the kit has to be reported ahead of the ROM.
    EXPECT_EQ(run_kit_program({"--kit", kit.c_str(), "--rom", "x", "--cache", cache.c_str()},
                              temp.path() / "3.log", &code),
              "Preparacion fallida: Falta un archivo del kit: " + kit + "/QuarleNativeHost\n");
    EXPECT_EQ(code, 2u);
    EXPECT_FALSE(fs::exists(cache));
}

// What a shared object's dynamic section names.
struct ElfFacts {
    bool shared_object = false;
    std::vector<std::string> needed;
};

// Finds the imports through the section table: each dynamic section's sh_link gives the index of
// its string table, and a DT_NEEDED value is an offset into that table. Input that is too short,
// not ELF or not 64-bit gives the default facts, so the caller sees shared_object as false.
ElfFacts read_elf(const fs::path &path) {
    const std::string bytes = read_file(path);
    ElfFacts facts;
    if (bytes.size() < sizeof(Elf64_Ehdr) || memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_CLASS] != ELFCLASS64)
        return facts;
    Elf64_Ehdr header;
    // Headers and entries are copied out, since the bytes of a string carry no alignment promise
    // for these structs.
    memcpy(&header, bytes.data(), sizeof header);
    facts.shared_object = header.e_type == ET_DYN && header.e_machine == EM_X86_64;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    // A section table that would run past the end of the file leaves needed empty, though
    // shared_object is already set.
    if (header.e_shoff + sections.size() * sizeof(Elf64_Shdr) > bytes.size()) return facts;
    memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr &section : sections) {
        if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size()) continue;
        const Elf64_Shdr &strings = sections[section.sh_link];
        for (size_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            memcpy(&entry, bytes.data() + section.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NEEDED)
                facts.needed.push_back(bytes.data() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return facts;
}

class RealToolchain : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first: it creates the control folder that the sources are copied into below, and
        // sets the variable that the fake recompiler inherits.
        use_control_folder(control);
        // The kit's shipped files, the machine's compiler and linker, a fake
        // recompiler and the test's own import stub.
        fs::create_directories(kit / "compiler/bin");
        for (const char *name : {"game.toml", "module_entry.c", "protocol.h"})
            fs::copy_file(fs::path(QUARLE_KIT_DIR) / name, kit / name);
        fs::copy(fs::path(QUARLE_KIT_DIR) / "sdk", kit / "sdk", fs::copy_options::recursive);
        fs::create_symlink(QUARLE_CLANG_PROGRAM, kit / "compiler/bin/clang");
        fs::create_symlink(QUARLE_LLD_PROGRAM, kit / "compiler/bin/ld.lld");
        fs::create_symlink(PREPARE_FAKE_TOOL, kit / "Velmorant");
        write_file(kit / "QuarleNativeHost", "the host program\n");
        fs::copy_file(PREPARE_HOST_STUB, kit / "libQuarleNativeHost.so");
        fs::copy(QUARLE_SOURCE_DIR "/tests/prepare/fixtures/game_sources", control / "sources");
        write_file(rom, supported_rom_text);
    }

    int run_prepare(std::string *out, std::string *err) {
        // Owns the argument text. argv needs writable char pointers, and they point into these
        // strings for the whole call.
        std::string storage[] = {"QuarlePrepare", "--kit", kit, "--rom", rom, "--cache", cache};
        char *argv[7];
        for (int i = 0; i < 7; i++) argv[i] = storage[i].data();
        // prepare_main runs inside the test process, so its output has to be captured here instead
        // of being read from a log.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = prepare_main(7, argv);
        *out = testing::internal::GetCapturedStdout();
        *err = testing::internal::GetCapturedStderr();
        return code;
    }

    // A run that a tool ends: the message names the tool and its log, whose
    // text is returned.
    std::string expect_tool_failure(const char *tool, const char *log_name) {
        std::string out, err;
        EXPECT_EQ(run_prepare(&out, &err), 1);
        const fs::path log = cache / "logs" / log_name;
        EXPECT_EQ(err, std::string("Preparacion fallida: ") + tool +
                           " termino con codigo 1. Registro: " + log.string() + "\n");
        EXPECT_FALSE(fs::exists(cache / "complete.json"));
        return read_file(log);
    }

    // Must stay the first member: the paths below are initialised from it, and members are
    // initialised in declaration order.
    TempFolder temp;
    fs::path kit = temp.path() / "kit";
    fs::path control = temp.path() / "control";
    fs::path rom = temp.path() / "dump.nes";
    fs::path cache = temp.path() / "cache";
};

TEST_F(RealToolchain, BuildsAModuleTheHostCanLoad) {
    std::string out, err;
    // Everything below needs the module, so a failure stops the test and prints the link log.
    // read_file gives an empty string if the run never got as far as linking.
    ASSERT_EQ(run_prepare(&out, &err), 0) << err << read_file(cache / "logs/link.log");
    const fs::path module = cache / "QuarleLocalModule.dll";
    // Output before the first "MODULO" is ignored; from there on the text must match exactly.
    EXPECT_EQ(out.substr(out.find("MODULO")), "MODULO LOCAL PREPARADO\n" + module.string() + "\n");
    EXPECT_EQ(read_file(cache / "complete.json").size(), 195u);
    EXPECT_EQ(read_file(cache / "logs/resource.log").find('\n'),
              read_file(cache / "logs/resource.log").size() - 1);

    const ElfFacts facts = read_elf(module);
    EXPECT_TRUE(facts.shared_object);
    // Exactly one entry is allowed, so a module that also depended on the C library would fail
    // here.
    EXPECT_EQ(facts.needed, std::vector<std::string>{"QuarleNativeHost"});

    // Loaded as the host does: its imports bind to the already loaded object
    // whose SONAME is QuarleNativeHost.
    void *host = dlopen(fs::path(kit / "libQuarleNativeHost.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(host, nullptr) << dlerror();
    // The host has to be open already: the loader matches the needed name against the SONAMEs of
    // loaded objects before it searches for a file. RTLD_NOW resolves every import at once, so a
    // missing one fails here and not at a later call.
    void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto get = (QuarleModuleGetV1)dlsym(handle, "quarle_module_get_v1");
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(dlsym(handle, "cyc_nubrix_has_native"), nullptr); // hidden
    const NativeModuleAbiV1 *abi = get();
    EXPECT_EQ(abi->abi_version, 1u);
    EXPECT_EQ(abi->size, 32u);
    EXPECT_EQ(abi->cartridge_id, 0x12345678u);
    EXPECT_EQ(abi->host_id, 0x9ABCDEF0u);
    // The two addresses are neighbours, 0x8000 and 0x7FFF, which pins the lower edge of the native
    // range.
    EXPECT_TRUE(abi->has_native(0x8000));
    EXPECT_FALSE(abi->has_native(0x7FFF));
    auto *host_cpu = (CpuState *)dlsym(host, "cpu");
    ASSERT_NE(host_cpu, nullptr);
    // Written through the host's symbol and advanced by the module's code. With a separate cpu in
    // the module, the host's pc would still read 0x8000 afterwards.
    host_cpu->pc = 0x8000;
    abi->run_native();
    EXPECT_EQ(host_cpu->pc, 0x8001); // the module's cpu is the host's
    // The calls through abi run code inside the module and host_cpu points into the host, so
    // neither may be used from here on.
    dlclose(handle);
    dlclose(host);
}

TEST_F(RealToolchain, CompileErrorNamesItsLog) {
    // Replaces one of the sources SetUp copied, so it must come before the run.
    write_file(control / "sources/game_cyc_b02.c", "this is not C\n");
    EXPECT_NE(expect_tool_failure("clang", "compile-3.log").find("error"), std::string::npos);
    // No log for the next compile shows that the run stopped at the first source that failed.
    EXPECT_FALSE(fs::exists(cache / "logs/compile-4.log"));
    EXPECT_FALSE(fs::exists(cache / "QuarleLocalModule.dll"));
}

// The module has no C library: anything not the host's fails the link.
TEST_F(RealToolchain, ImportsOutsideTheHostFailTheLink) {
    // The declaration lets the source compile, which leaves the missing function for the linker to
    // report. The length comes from cpu.x, known only at run time, so the compiler cannot turn the
    // call into a fixed set of moves.
    write_file(control / "sources/game_cyc_b01.c",
               "#include \"cyc_nubrix.h\"\n"
               "void *memcpy(void *, const void *, unsigned long);\n"
               "static char a[64], b[64];\n"
               "void cyc_bank_01(void) { memcpy(a, b, cpu.x); }\n");
    EXPECT_NE(expect_tool_failure("ld.lld", "link.log").find("memcpy"), std::string::npos);
}

} // namespace
