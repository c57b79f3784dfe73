// Runs a fuzz target over seed inputs without libFuzzer: each file named on
// the command line, or each file in a folder named there, once. With
// --sweep-first-byte every input also runs with its first byte set to each
// of the 256 values (the targets choose their case by it), so that a short
// list of seeds reaches every case.
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace {

bool read_whole(const std::string &path, std::vector<uint8_t> *bytes) {
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, file)) > 0) bytes->insert(bytes->end(), block, block + n);
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

void collect(const std::string &path, std::vector<std::string> *files) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return;
    if (!S_ISDIR(info.st_mode)) {
        files->push_back(path);
        return;
    }
    if (DIR *dir = opendir(path.c_str())) {
        while (dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.') collect(path + "/" + entry->d_name, files);
        closedir(dir);
    }
}

} // namespace

int main(int argc, char **argv) {
    FILE *report = stderr; // the target may quiet stderr
    bool sweep = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--sweep-first-byte") == 0)
            sweep = true;
        else
            collect(argv[i], &files);
    }
    if (files.empty()) {
        fprintf(stderr, "replay: no seed inputs found\n");
        return 2;
    }
    fprintf(stderr, "replay: %zu seed inputs%s\n", files.size(),
            sweep ? ", each with every first byte" : "");
    LLVMFuzzerInitialize(&argc, &argv);
    for (const std::string &file : files) {
        std::vector<uint8_t> bytes;
        if (!read_whole(file, &bytes)) {
            fprintf(report, "replay: cannot read %s\n", file.c_str());
            return 2;
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        if (!sweep || bytes.empty()) continue;
        for (int first = 0; first < 256; first++) {
            bytes[0] = (uint8_t)first;
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
    }
    return 0;
}
