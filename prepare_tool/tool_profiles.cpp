#include "prepare_tool/tool_profiles.h"

namespace {

constexpr ToolArgument windows_resource_query[] = {
    {"--no-default-config", TOOL_SLOT_NONE},
    {"-print-resource-dir", TOOL_SLOT_NONE},
};

// clang 14 refuses --no-default-config, and no configuration file applies
// to the Linux driver anyway.
constexpr ToolArgument linux_resource_query[] = {
    {"-print-resource-dir", TOOL_SLOT_NONE},
};

constexpr ToolArgument codegen[] = {
    {"", TOOL_SLOT_ROM},
    {"--game", TOOL_SLOT_NONE},
    {"", TOOL_SLOT_GAME_DESCRIPTION},
    {"--cycle-accurate", TOOL_SLOT_NONE},
    {"--output-prefix", TOOL_SLOT_NONE},
    {"game", TOOL_SLOT_NONE},
};

template <size_t N>
constexpr ToolArgumentList list_of(const ToolArgument (&items)[N],
                                   const ToolArgumentList *rest = nullptr) {
    return {items, (int)N, rest};
}

// Every compile's language, freestanding code and folders.
constexpr ToolArgument compile_common[] = {
    {"-std=c11", TOOL_SLOT_NONE},
    {"-O2", TOOL_SLOT_NONE},
    {"-ffreestanding", TOOL_SLOT_NONE},
    {"-fno-stack-protector", TOOL_SLOT_NONE},
    {"-nostdinc", TOOL_SLOT_NONE},
    {"-isystem", TOOL_SLOT_NONE},
    {"", TOOL_SLOT_COMPILER_INCLUDE},
    {"-I", TOOL_SLOT_NONE},
    {"", TOOL_SLOT_RUNNER_CYC},
    {"-I", TOOL_SLOT_NONE},
    {"", TOOL_SLOT_RUNNER_INCLUDE},
    {"-I", TOOL_SLOT_NONE},
    {"", TOOL_SLOT_KIT},
    {"-c", TOOL_SLOT_NONE},
    {"", TOOL_SLOT_SOURCE},
    {"-o", TOOL_SLOT_NONE},
    {"", TOOL_SLOT_OBJECT},
};
constexpr ToolArgumentList compile_common_list = list_of(compile_common);

constexpr ToolArgument windows_compile[] = {
    {"--no-default-config", TOOL_SLOT_NONE},
    {"--target=x86_64-pc-windows-msvc", TOOL_SLOT_NONE},
};

// A shared object: position-independent code, and only the module's entry
// exported (the entry source marks it visible). Every bus cycle calls into
// the host, so those calls go straight through the global offset table the
// link binds at load time (-z now), not through the PLT's stubs.
constexpr ToolArgument linux_compile[] = {
    {"--target=x86_64-pc-linux-gnu", TOOL_SLOT_NONE},
    {"-fPIC", TOOL_SLOT_NONE},
    {"-fno-plt", TOOL_SLOT_NONE},
    {"-fvisibility=hidden", TOOL_SLOT_NONE},
};

// clang-format off
constexpr ToolArgument windows_link[] = {
    {"/DLL", TOOL_SLOT_NONE},
    {"/NOENTRY", TOOL_SLOT_NONE},
    {"/NODEFAULTLIB", TOOL_SLOT_NONE},
    {"/MACHINE:X64", TOOL_SLOT_NONE},
    {"/OUT:", TOOL_SLOT_MODULE},
    {"", TOOL_SLOT_OBJECTS},
    {"", TOOL_SLOT_IMPORT_LIBRARY},
};

// No C library and no start files; -z defs proves that every import is the
// host's, -z now binds them all when the host opens the module. The stub
// comes last, as the import library does on Windows.
constexpr ToolArgument linux_link[] = {
    {"-shared", TOOL_SLOT_NONE},
    {"-nostdlib", TOOL_SLOT_NONE},
    {"-z", TOOL_SLOT_NONE},
    {"defs", TOOL_SLOT_NONE},
    {"-z", TOOL_SLOT_NONE},
    {"now", TOOL_SLOT_NONE},
    {"-o", TOOL_SLOT_NONE},
    {"", TOOL_SLOT_MODULE},
    {"", TOOL_SLOT_OBJECTS},
    {"", TOOL_SLOT_IMPORT_LIBRARY},
};
// clang-format on

const std::filesystem::path *slot_value(const ToolValues &values, ToolSlot slot) {
    switch (slot) {
    case TOOL_SLOT_ROM: return &values.rom;
    case TOOL_SLOT_GAME_DESCRIPTION: return &values.game_description;
    case TOOL_SLOT_COMPILER_INCLUDE: return &values.compiler_include;
    case TOOL_SLOT_RUNNER_CYC: return &values.runner_cyc;
    case TOOL_SLOT_RUNNER_INCLUDE: return &values.runner_include;
    case TOOL_SLOT_KIT: return &values.kit;
    case TOOL_SLOT_SOURCE: return &values.source;
    case TOOL_SLOT_OBJECT: return &values.object;
    case TOOL_SLOT_MODULE: return &values.module;
    case TOOL_SLOT_IMPORT_LIBRARY: return &values.import_library;
    default: return nullptr;
    }
}

} // namespace

const ToolProfile tool_profile_windows = {
    "windows",
    "QuarlePrepare.exe",
    "QuarleNativeHost.exe",
    "QuarleNativeHost.lib",
    "Velmorant.exe",
    "compiler/bin/clang.exe",
    "compiler/bin/lld-link.exe",
    list_of(windows_resource_query),
    list_of(codegen),
    list_of(windows_compile, &compile_common_list),
    list_of(windows_link),
};

const ToolProfile tool_profile_linux = {
    "linux",
    "QuarlePrepare",
    "QuarleNativeHost",
    "libQuarleNativeHost.so",
    "Velmorant",
    "compiler/bin/clang",
    "compiler/bin/ld.lld",
    list_of(linux_resource_query),
    list_of(codegen),
    list_of(linux_compile, &compile_common_list),
    list_of(linux_link),
};

const ToolProfile &tool_profile_native() {
#if defined(_WIN32)
    return tool_profile_windows;
#else
    return tool_profile_linux;
#endif
}

std::vector<std::string> tool_profile_kit_files(const ToolProfile &profile) {
    return {profile.host_program,
            profile.import_library,
            profile.recompiler,
            "game.toml",
            "module_entry.c",
            "protocol.h",
            "sdk/runner/cyc/cyc_nubrix.h",
            profile.compiler,
            profile.linker};
}

std::vector<std::string> tool_arguments(const ToolArgumentList &list, const ToolValues &values) {
    std::vector<std::string> out;
    for (const ToolArgumentList *part = &list; part; part = part->rest) {
        for (int i = 0; i < part->count; i++) {
            const ToolArgument &item = part->items[i];
            if (item.slot == TOOL_SLOT_OBJECTS) {
                for (const std::filesystem::path &object : values.objects)
                    out.push_back(item.text + object.string());
                continue;
            }
            const std::filesystem::path *value = slot_value(values, item.slot);
            out.push_back(value ? item.text + value->string() : std::string(item.text));
        }
    }
    return out;
}
