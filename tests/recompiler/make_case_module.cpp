// Writes the C of the case module into the folder given as the argument.
#include <stdio.h>

#include <fstream>
#include <string>

#include "recompiler/c_emitter.h"
#include "tests/recompiler/case_image.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_case_module FOLDER\n");
        return 2;
    }
    const PrgImage prg = case_prg();
    const GeneratedSources sources =
        emit_sources(prg, case_code_map(prg), {0x11111111u, 0x22222222u}, "the instruction cases");
    const std::string dir = argv[1];
    std::ofstream(dir + "/" + module_file_name("cases")) << sources.module;
    for (int i = 0; i < 4; i++) std::ofstream(dir + "/" + bank_file_name("cases", i)) << sources.banks[i];
    return 0;
}
