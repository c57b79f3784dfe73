// The ROM test runner's command line and the two halves of the program: the
// $6000-protocol and screen runs (romtest.cpp) and the AccuracyCoin runs
// through the host's driver, report and spam runner (romtest_acccoin.cpp).
#pragma once

#include <stdint.h>

enum {
    ROMTEST_MAX_CHECKS = 64, // --require / --require-page names
    ROMTEST_MAX_INPUTS = 64, // --input steps
};

// From frame `frame` on, port 1 holds `buttons`.
struct RomtestInput {
    uint32_t frame;
    uint8_t buttons;
};

struct RomtestOptions {
    const char *rom = nullptr;
    const char *screenshot = nullptr;
    const char *charmap = nullptr; // --screen-text prints tile n as charmap[n]
    uint32_t frames = 3600; // the limit while waiting for a verdict
    uint32_t run = 0;       // run exactly this many frames
    uint32_t align = 0;
    uint32_t prg_ram_kb = 0; // work RAM for the header (0: as it says)
    uint32_t audio_rate = 0; // --audio-hash: the sound output's rate (0: off)
    bool screen_text = false;
    bool hash = false;
    bool full_path = false;
    bool greyscale_lines = false;
    bool stop_at_reset = false; // end at the first "press reset" request
    RomtestInput inputs[ROMTEST_MAX_INPUTS];
    int input_count = 0;

    // Disk images: the BIOS, and the drive's options.
    const char *fds_bios = nullptr;
    int fds_profile = 0;  // 0 mesen, 1 mesen2, 2 hardware
    int fds_crc_mode = 0; // 0 computed, 1 mesen
    bool fds_crc_check = false;
    int fds_write_at = 0; // 0 head, 1 mesen

    // AccuracyCoin
    bool acccoin = false;
    bool verbose = false;
    int32_t at_least = -1; // the recorded count of passed rows; -1 none
    const char *require[ROMTEST_MAX_CHECKS];
    int require_count = 0;
    const char *require_page[ROMTEST_MAX_CHECKS];
    int require_page_count = 0;
    bool spam = false;
    uint32_t spam_page = 0, spam_row = 0;
    uint32_t spam_seed = 1;
    bool spam_no_dpad = false;
};

// Powers the loaded cartridge on with the options' alignment and path.
void romtest_power_on(const RomtestOptions &o);

// The AccuracyCoin runs on the loaded cartridge; each returns the exit status.
int romtest_acccoin_run(const RomtestOptions &o);
int romtest_spam_run(const RomtestOptions &o);
