// The kit's tools as each platform names and calls them: the kit's file
// names and the argument lists of the compiler's resource query, the
// recompiler, each compile and the link, as data side by side.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where a run's own value goes into an argument template.
enum ToolSlot {
    TOOL_SLOT_NONE = 0,         // the text alone
    TOOL_SLOT_ROM,              // the cache's copy of the ROM
    TOOL_SLOT_GAME_DESCRIPTION, // the kit's game.toml
    TOOL_SLOT_COMPILER_INCLUDE, // the compiler's own header folder
    TOOL_SLOT_RUNNER_CYC,       // the kit's sdk/runner/cyc
    TOOL_SLOT_RUNNER_INCLUDE,   // the kit's sdk/runner/include
    TOOL_SLOT_KIT,              // the kit folder
    TOOL_SLOT_SOURCE,           // the source of one compile
    TOOL_SLOT_OBJECT,           // the object of one compile
    TOOL_SLOT_MODULE,           // the linked module
    TOOL_SLOT_OBJECTS,          // every object in order, one argument each
    TOOL_SLOT_IMPORT_LIBRARY,   // the host's import library in the kit
};

// One argument: the text, followed directly by the slot's value when the
// slot is set (so "/OUT:" + module is one argument).
struct ToolArgument {
    const char *text;
    ToolSlot slot;
};

// The items, then those of `rest` when set (platforms share a list's tail).
struct ToolArgumentList {
    const ToolArgument *items;
    int count;
    const ToolArgumentList *rest;
};

struct ToolProfile {
    const char *name;
    const char *prepare_program; // the preparation tool's own name, for its usage line
    // Kit entries, relative to the kit folder.
    const char *host_program;
    const char *import_library;
    const char *recompiler;
    const char *compiler;
    const char *linker;
    ToolArgumentList resource_query;
    ToolArgumentList codegen;
    ToolArgumentList compile;
    ToolArgumentList link;
};

extern const ToolProfile tool_profile_windows;
extern const ToolProfile tool_profile_linux;

// The profile of the platform this program was built for.
const ToolProfile &tool_profile_native();

// The kit files a preparation needs, in the order it checks them.
std::vector<std::string> tool_profile_kit_files(const ToolProfile &profile);

// The values of one run; a slot whose value is not given expands to nothing
// after its text.
struct ToolValues {
    std::filesystem::path rom;
    std::filesystem::path game_description;
    std::filesystem::path compiler_include;
    std::filesystem::path runner_cyc;
    std::filesystem::path runner_include;
    std::filesystem::path kit;
    std::filesystem::path source;
    std::filesystem::path object;
    std::filesystem::path module;
    std::vector<std::filesystem::path> objects;
    std::filesystem::path import_library;
};

std::vector<std::string> tool_arguments(const ToolArgumentList &list, const ToolValues &values);
