// The host command line: any argument list, parsed into the run record.
// The input is the arguments separated by line feeds.
#include <string.h>

#include <string>
#include <vector>

#include "console/fds_hle.h"
#include "host/run_options.h"
#include "host/window_options.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> args = {"QuarleNativeHost"};
    std::string current;
    // Zero bytes are dropped, since an argument is read as a C string and would end there.
    for (size_t i = 0; i < size && args.size() < 128; i++) {
        if (data[i] == '\n') {
            args.push_back(current);
            current.clear();
        } else if (data[i] != 0) {
            current += (char)data[i];
        }
    }
    // The last argument needs no line feed: "a\n\nb" gives "a", "" and "b", and empty input gives
    // one empty argument.
    args.push_back(current);
    // These pointers reach into the strings of args, so args must not change from here on. The
    // closing null is not counted in argc.
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    RunOptions options;
    run_options_defaults(&options);
    window_options_reset();
    parse_run_options((int)args.size(), argv.data(), &options);
    // Each argument also goes straight to the word parser, whatever the option parser made of it.
    for (std::string &arg : args) {
        int8_t words[2];
        const char *bad = nullptr;
        fds_hle_words(arg.c_str(), words, &bad);
    }
    return 0;
}
