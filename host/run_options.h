// The host command line: every option of a run, parsed in one pass into one
// record, with the checks and messages of each option.
#pragma once

#include <stdint.h>
#include <stdio.h>

enum {
    RUN_SAVE_STATE_CAPACITY = 64,
    RUN_FDS_EVENT_CAPACITY = 64,
    RUN_FDS_EVENT_ARG_CHARS = 63,
};

struct SaveStateRequest {
    long frame;
    const char *path;
};

enum FdsEventAction { FDS_EVENT_EJECT = 0, FDS_EVENT_INSERT = 1, FDS_EVENT_SELECT = 2 };

struct FdsEventRequest {
    long frame;
    int action;
    int side;                               // -1: the next side (insert without a side)
    char text[RUN_FDS_EVENT_ARG_CHARS + 1]; // the action as given
};

// Booleans default to false, paths to none, numbers as noted.
struct RunOptions {
    const char *program;
    const char *rom;

    // Run control.
    bool headless;
    long frames; // 600
    bool frames_given;
    bool interp_only;
    int region;           // -1 the game's default, 0 NTSC, 1 PAL
    int console_stage;    // -1 the build's default, else 0 default, 1 nes, 2 famicom
    long align;           // 0
    int ram_init;         // RamInitMode: pattern
    long extra_scanlines; // -1 none
    long scale;           // 0
    bool realtime;
    const char *mods_root;

    // Media, saves and devices.
    const char *save_file;
    const char *datach_save_file;
    bool no_save;
    const char *barcode;
    long barcode_frame;                  // 0
    unsigned long barcode_module_cycles; // 1000
    int zapper_port;                     // -1 not set
    const char *zapper_input;
    const char *input_script; // --input and --window-input share it
    bool spam;
    long spam_page, spam_row;
    unsigned long spam_seed; // 1
    bool spam_no_dpad;
    bool acccoin;

    // Traces, dumps and outputs.
    const char *hash_out;
    long trace_frame; // -1
    const char *trace_out;
    long state_frame; // -1
    const char *state_out;
    long mem_frame; // -1
    const char *mem_out;
    const char *screenshot;
    long shot_every; // 0
    const char *wav_out;
    const char *frame_log;
    int frame_log_at;                     // 0 after the frame (vblank), 1 at line 240 (mesen)
    long frame_log_first, frame_log_last; // 0, -1 (to the end)
    const char *ring_out;
    long ring_first, ring_last; // 0, -1 (to the end)
    const char *miss_log;
    const char *capture_log;
    const char *ram_view_list;
    SaveStateRequest save_states[RUN_SAVE_STATE_CAPACITY];
    int save_state_count;
    const char *load_state;
    const char *present_out;
    long present_every;                 // 0
    long present_width, present_height; // 0: none

    // Disk system.
    const char *fds_bios;
    int fds_boot_side; // -2 the build's default, -1 none, else the side
    FdsEventRequest fds_events[RUN_FDS_EVENT_CAPACITY];
    int fds_event_count;
    int fds_profile;  // 0 mesen, 1 mesen2, 2 hardware
    int fds_crc_mode; // 0 computed, 1 mesen
    bool fds_crc_check;
    bool fds_write_protect;
    int fds_write_at; // 0 head, 1 mesen
    const char *fds_import_ips;
    const char *fds_export_ips;
    const char *fds_hle; // the words as given
};

void run_options_defaults(RunOptions *options);

// Parses argv[1..] into options (after run_options_defaults). Window options
// go to parse_window_option, unmatched arguments to the title's options.
// Returns 0, or 2 after printing why the command line is refused.
int parse_run_options(int argc, char **argv, RunOptions *options);

// The length of --barcode as the reader is given it: a text longer than any
// code counts as 14, so that it is refused whatever follows.
int run_barcode_digits(const RunOptions *options);

// The usage text: every option, then the title's options.
void run_usage(FILE *out, const char *program);

