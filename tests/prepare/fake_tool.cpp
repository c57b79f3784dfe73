// Stands in for the kit's clang, linker and recompiler. It is called by the
// kit's names (links to this program); it records every call in the control
// folder named by FAKE_TOOL_DIR and behaves as the files there say:
//
//   calls/NNN-<tool>.txt     written per call: working folder, whether
//                            standard input was at its end, one argument a line
//   resource-output          printed verbatim for -print-resource-dir
//                            (default: <control>/resource and a line feed)
//   exit-<tool>-<n>, exit-<tool>
//                            exit code of the tool's n-th call (or of every
//                            call): a number, or "signal N" to die by signal N
//   sources/                 what the recompiler writes into generated/
//                            (default: the five game_cyc sources)
//   no-generated             the recompiler writes nothing at all
//   no-output                the linker writes nothing
//   linker-writes-manifest   the linker also writes complete.json
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_text(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

int call_number(const fs::path &calls, const std::string &tool, int *tool_number) {
    int all = 0, mine = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(calls)) {
        all++;
        const std::string name = entry.path().filename().string();
        if (name.size() > tool.size() + 5 &&
            name.compare(name.size() - tool.size() - 5, std::string::npos, "-" + tool + ".txt") ==
                0)
            mine++;
    }
    *tool_number = mine + 1;
    return all + 1;
}

// The argument after `flag`, or the rest of an argument starting with it.
std::string output_argument(const std::vector<std::string> &args, const std::string &flag,
                            const std::string &joined_prefix) {
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == flag && i + 1 < args.size()) return args[i + 1];
        if (!joined_prefix.empty() && args[i].rfind(joined_prefix, 0) == 0)
            return args[i].substr(joined_prefix.size());
    }
    return "";
}

void write_generated(const fs::path &control) {
    if (fs::exists(control / "no-generated")) return;
    const fs::path out = fs::current_path() / "generated";
    fs::create_directories(out);
    const fs::path sources = control / "sources";
    if (!fs::exists(sources)) {
        for (const char *name :
             {"game_cyc.c", "game_cyc_b00.c", "game_cyc_b01.c", "game_cyc_b02.c", "game_cyc_b03.c"})
            write_text(out / name, "/* generated */\n");
        return;
    }
    for (const fs::directory_entry &entry : fs::directory_iterator(sources)) {
        if (entry.is_directory())
            fs::create_directories(out / entry.path().filename());
        else
            fs::copy_file(entry.path(), out / entry.path().filename());
    }
}

int exit_code(const fs::path &control, const std::string &tool, int tool_number) {
    fs::path file = control / ("exit-" + tool + "-" + std::to_string(tool_number));
    if (!fs::exists(file)) file = control / ("exit-" + tool);
    if (!fs::exists(file)) return 0;
    const std::string text = read_text(file);
    if (text.rfind("signal ", 0) == 0) {
        const int number = atoi(text.c_str() + 7);
        signal(number, SIG_DFL);
        raise(number);
    }
    return atoi(text.c_str());
}

} // namespace

int main(int argc, char **argv) {
    const char *control_dir = getenv("FAKE_TOOL_DIR");
    if (!control_dir) return 99;
    const fs::path control = control_dir;
    std::string tool = fs::path(argv[0]).filename().string();
    if (tool.size() > 4 && tool.compare(tool.size() - 4, 4, ".exe") == 0)
        tool.resize(tool.size() - 4);
    const std::vector<std::string> args(argv + 1, argv + argc);

    const fs::path calls = control / "calls";
    fs::create_directories(calls);
    int tool_number = 0;
    char number[16];
    snprintf(number, sizeof number, "%03d", call_number(calls, tool, &tool_number));
    char probe;
    const bool stdin_at_end = read(0, &probe, 1) == 0;
    std::string record =
        fs::current_path().string() + "\n" + (stdin_at_end ? "eof" : "data") + "\n";
    for (const std::string &arg : args) record += arg + "\n";
    write_text(calls / (std::string(number) + "-" + tool + ".txt"), record);

    bool resource_query = false;
    for (const std::string &arg : args) resource_query |= arg == "-print-resource-dir";
    if (resource_query) {
        // The resource folder must be the log's only line.
        const fs::path custom = control / "resource-output";
        const std::string text =
            fs::exists(custom) ? read_text(custom) : (control / "resource").string() + "\n";
        fwrite(text.data(), 1, text.size(), stdout);
    } else {
        printf("%s: on standard output\n", tool.c_str());
        fflush(stdout);
        fprintf(stderr, "%s: on standard error\n", tool.c_str());
    }
    fflush(stdout);

    if (tool == "clang" && !resource_query) {
        const std::string object = output_argument(args, "-o", "");
        if (!object.empty()) write_text(object, "object\n");
    } else if (tool == "ld.lld" || tool == "lld-link") {
        const std::string module = output_argument(args, "-o", "/OUT:");
        if (!module.empty() && !fs::exists(control / "no-output")) write_text(module, "module\n");
        if (fs::exists(control / "linker-writes-manifest")) write_text("complete.json", "x");
    } else if (tool == "Velmorant") {
        write_generated(control);
    }
    return exit_code(control, tool, tool_number);
}
