// The nestest reference log: the columns a run is compared on (PC, A, X, Y,
// P, SP and the CPU cycle count), in the log's own notation.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#define NESTEST_ROM QUARLE_TESTROMS_DIR "/nestest/nestest.nes"
#define NESTEST_LOG QUARLE_TESTROMS_DIR "/nestest/nestest.log"

inline std::string nestest_columns(uint16_t pc, unsigned a, unsigned x, unsigned y, unsigned p,
                                   unsigned s, unsigned long long cycles) {
    char text[96];
    snprintf(text, sizeof text, "%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%llu", pc, a, x, y, p,
             s, cycles);
    return text;
}

// The same columns read from one line of the log; empty when malformed.
inline std::string nestest_log_columns(const std::string &line) {
    unsigned pc, a, x, y, p, s;
    unsigned long long cycles;
    const char *regs = strstr(line.c_str(), "A:");
    const char *cyc = strstr(line.c_str(), "CYC:");
    if (!regs || !cyc || sscanf(line.c_str(), "%4x", &pc) != 1 ||
        sscanf(regs, "A:%2x X:%2x Y:%2x P:%2x SP:%2x", &a, &x, &y, &p, &s) != 5 ||
        sscanf(cyc, "CYC:%llu", &cycles) != 1)
        return "";
    return nestest_columns((uint16_t)pc, a, x, y, p, s, cycles);
}

// The log's non-empty lines (none when it cannot be read).
inline std::vector<std::string> nestest_log_lines(void) {
    std::vector<std::string> lines;
    std::ifstream log(NESTEST_LOG);
    for (std::string line; std::getline(log, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}
