// The kit names and argument lists of both platforms, pinned word for word.
#include <gtest/gtest.h>

#include "prepare_tool/tool_profiles.h"

namespace {

using Args = std::vector<std::string>;

// Pins what the Windows and Linux tool profiles hand out: the kit files, the program name and the
// arguments of each tool step. sample_values fills the placeholders with paths that all differ,
// and tool_arguments puts them into a profile's list. The tests compare whole vectors, so a
// missing, extra, misspelt or reordered argument fails. The paths are plain text here; no tool is
// started.
ToolValues sample_values() {
    ToolValues v;
    v.rom = "/c/game.nes";
    v.game_description = "/k/game.toml";
    v.compiler_include = "/r/include";
    v.runner_cyc = "/k/sdk/runner/cyc";
    v.runner_include = "/k/sdk/runner/include";
    v.kit = "/k";
    v.source = "/c/generated/game_cyc_b02.c";
    v.object = "/c/objects/part-3.obj";
    // Both platforms are tested with this .dll name; the Linux link list expects it unchanged, so
    // the output path is passed through as given.
    v.module = "/c/QuarleLocalModule.dll";
    // Neither entry equals the object path above, so the link tests show this list expanding to
    // one argument per file, in vector order.
    v.objects = {"/c/objects/part-0.obj", "/c/objects/part-1.obj"};
    v.import_library = "/k/stub";
    return v;
}

TEST(ToolProfiles, KitFilesInCheckingOrder) {
    EXPECT_EQ(tool_profile_kit_files(tool_profile_windows),
              (Args{"QuarleNativeHost.exe", "QuarleNativeHost.lib", "Velmorant.exe", "game.toml",
                    "module_entry.c", "protocol.h", "sdk/runner/cyc/cyc_nubrix.h",
                    "compiler/bin/clang.exe", "compiler/bin/lld-link.exe"}));
    // Differs from Windows in program and library names; the four entries from game.toml to
    // cyc_nubrix.h are the same.
    EXPECT_EQ(tool_profile_kit_files(tool_profile_linux),
              (Args{"QuarleNativeHost", "libQuarleNativeHost.so", "Velmorant", "game.toml",
                    "module_entry.c", "protocol.h", "sdk/runner/cyc/cyc_nubrix.h",
                    "compiler/bin/clang", "compiler/bin/ld.lld"}));
    EXPECT_STREQ(tool_profile_windows.prepare_program, "QuarlePrepare.exe");
    EXPECT_STREQ(tool_profile_linux.prepare_program, "QuarlePrepare");
    // Compares addresses: tool_profile_native must return a reference to the Linux profile object
    // itself, and an equal copy would fail.
    EXPECT_EQ(&tool_profile_native(), &tool_profile_linux);
}

TEST(ToolProfiles, WindowsArgumentLists) {
    const ToolValues v = sample_values();
    const ToolProfile &p = tool_profile_windows;
    EXPECT_EQ(tool_arguments(p.resource_query, v),
              (Args{"--no-default-config", "-print-resource-dir"}));
    EXPECT_EQ(tool_arguments(p.codegen, v), (Args{"/c/game.nes", "--game", "/k/game.toml",
                                                  "--cycle-accurate", "--output-prefix", "game"}));
    const Args compile = tool_arguments(p.compile, v);
    // An option and its separate value count as two: the three -I pairs alone make six of the 19.
    EXPECT_EQ(compile.size(), 19u);
    EXPECT_EQ(compile,
              (Args{"--no-default-config", "--target=x86_64-pc-windows-msvc", "-std=c11", "-O2",
                    "-ffreestanding", "-fno-stack-protector", "-nostdinc", "-isystem", "/r/include",
                    "-I", "/k/sdk/runner/cyc", "-I", "/k/sdk/runner/include", "-I", "/k", "-c",
                    "/c/generated/game_cyc_b02.c", "-o", "/c/objects/part-3.obj"}));
    // The output path is joined to /OUT: in one argument, while -o on Linux takes it as the next
    // one.
    EXPECT_EQ(
        tool_arguments(p.link, v),
        (Args{"/DLL", "/NOENTRY", "/NODEFAULTLIB", "/MACHINE:X64", "/OUT:/c/QuarleLocalModule.dll",
              "/c/objects/part-0.obj", "/c/objects/part-1.obj", "/k/stub"}));
}

TEST(ToolProfiles, LinuxArgumentLists) {
    const ToolValues v = sample_values();
    const ToolProfile &p = tool_profile_linux;
    EXPECT_EQ(tool_arguments(p.resource_query, v), (Args{"-print-resource-dir"}));
    EXPECT_EQ(tool_arguments(p.codegen, v), (Args{"/c/game.nes", "--game", "/k/game.toml",
                                                  "--cycle-accurate", "--output-prefix", "game"}));
    // -nostdinc drops the standard include folders, so the compiler's own headers have to come
    // back through -isystem.
    EXPECT_EQ(tool_arguments(p.compile, v), (Args{"--target=x86_64-pc-linux-gnu",
                                                  "-fPIC",
                                                  "-fno-plt",
                                                  "-fvisibility=hidden",
                                                  "-std=c11",
                                                  "-O2",
                                                  "-ffreestanding",
                                                  "-fno-stack-protector",
                                                  "-nostdinc",
                                                  "-isystem",
                                                  "/r/include",
                                                  "-I",
                                                  "/k/sdk/runner/cyc",
                                                  "-I",
                                                  "/k/sdk/runner/include",
                                                  "-I",
                                                  "/k",
                                                  "-c",
                                                  "/c/generated/game_cyc_b02.c",
                                                  "-o",
                                                  "/c/objects/part-3.obj"}));
    // -z defs makes an undefined symbol a link error, so the import library at the end must supply
    // what the objects leave open.
    EXPECT_EQ(
        tool_arguments(p.link, v),
        (Args{"-shared", "-nostdlib", "-z", "defs", "-z", "now", "-o", "/c/QuarleLocalModule.dll",
              "/c/objects/part-0.obj", "/c/objects/part-1.obj", "/k/stub"}));
}

} // namespace
