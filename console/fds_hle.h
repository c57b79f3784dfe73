// The disk system's high-level helpers: the automatic side swap that
// watches the BIOS's disk-ID check, and the load spans of the fast load.
// The runtime part (fds_hle.cpp) is what the drive and the frame call; the
// settings part (fds_hle_settings.cpp) resolves the features from their
// sources and reports them.
#pragma once

#include <stdint.h>

// The BIOS's disk-ID check: the JSR at `address` (0: none) reads the
// expected ID through the zero-page pointer at `pointer`.
struct FdsHleAnchor {
    uint16_t address;
    uint8_t pointer;
    uint8_t expected[3]; // the bytes that must stand at the address
    uint8_t expected_count;
};

// The "FDSH" record, little-endian as it lies in memory. Bytes 0-5 are the
// configuration, the rest runtime.
struct FdsHleState {
    uint8_t auto_swap, fast_load; // 0, 1
    uint16_t anchor;              // 2
    uint16_t pointer;             // 4
    uint16_t zero6;
    uint64_t fetch_cycle; // 8: the CPU cycle of the last read of the anchor
    uint8_t fetch_seen;   // 16
    uint8_t flags;        // 17: bit 0 disk-ID request, 1 data access, 2 head rewind
    uint8_t zero18[2];
    uint32_t status_reads; // 20: $4032 reads this frame
    uint8_t rewound;       // 24
    uint8_t zero25[3];
    int32_t busy; // 28: the busy countdown (frames)
    uint8_t span_active, span_open;
    uint8_t zero34[2];
    uint32_t span_start, span_last, span_length, quiet; // 36, 40, 44, 48
    uint32_t spans_closed, id_requests;                 // 52, 56
    uint8_t swap_state;     // 60: 0 idle, 1 eject pending, 2 insert pending
    uint8_t swap_countdown; // 61
    uint8_t target;         // 62
    uint8_t armed;          // 63
    uint8_t bumps;          // 64: since the last disk-ID request, up to 255
    uint8_t manual;         // 65: a disk command cancelled a swap
    uint8_t ejected;        // 66: 255 none
    uint8_t zero67;
    uint16_t polling, not_polling; // 68, 70
    uint32_t auto_swaps, disk_bumps; // 72, 76
};
static_assert(sizeof(FdsHleState) == 80, "the FDSH record is 80 bytes");

// For the host's end-of-run line.
struct FdsHleStats {
    uint8_t auto_swap, fast_load, anchor_known, span_active;
    int32_t target; // -1 unless a swap is pending
    uint32_t auto_swaps, disk_bumps, load_spans, id_requests;
};

// ---- runtime ----------------------------------------------------------------
// Hooks the drive calls.
void fds_hle_on_data_access(void); // $4031 read, $4024 write, a byte step with transfer reset off
void fds_hle_on_ready(void);       // the head is ready after its rewind
void fds_hle_on_rewind(void);      // the head returns to the start of the side
void fds_hle_on_status_read(void); // $4032 read
void fds_hle_on_power_on(void);
void fds_hle_cancel(void); // a disk command ejects or inserts

// The board's PRG-read observer: every ROM read on the disk system.
void fds_hle_prg_read(uint16_t address);
// The anchor's opcode ran: the program asks for the disk whose ID the
// zero-page pointer names.
void fds_hle_id_request(void);
// Once per emulated frame.
void fds_hle_tick(void);
// Installs the features (automatic swap only with an anchor).
void fds_hle_configure(bool auto_swap, bool fast_load, const FdsHleAnchor *anchor);
bool fds_hle_span_active(void);
// Fast load on and a load span open: the host then skips frame pacing.
bool fds_hle_fast_loading(void);
void fds_hle_get_stats(FdsHleStats *out);
// The "FDSH" record and its size (FDS_HLE_STATE_SIZE).
uint8_t *fds_hle_state_blob(uint32_t *size);
// The disk system's share of the "hw=" hash while the automatic swap is on.
uint64_t fds_hle_state_hash(uint64_t h);

// ---- settings ---------------------------------------------------------------
enum FdsHleFeature { FDS_HLE_AUTO_SWAP = 0, FDS_HLE_FAST_LOAD = 1 };
// Sources, lowest to highest precedence.
enum FdsHleSource {
    FDS_HLE_DEFAULT = 0,
    FDS_HLE_GAME_TOML,
    FDS_HLE_SETTINGS,
    FDS_HLE_ENV,
    FDS_HLE_CLI,
    FDS_HLE_TOGGLE,
    FDS_HLE_SOURCES
};

struct FdsHleStatus {
    uint8_t auto_swap, fast_load;             // in effect
    uint8_t swap_refused, fast_refused;
    const char *swap_refusal, *fast_refusal;  // null unless refused
    const char *swap_source, *fast_source;    // the winning sources' names
    char text[48];                            // "HLE SWAP FAST", "HLE OFF", ...
};

// A word list (commas, blanks, tabs or "+" between words, any case, "_" as
// "-"): "off"/"none", "on"/"all", "auto-swap", "no-auto-swap", "fast-load",
// "no-fast-load"; later words win. out[0] is the automatic swap, out[1] the
// fast load, -1 unset. Null text leaves both unset. An unknown word fails
// with *bad at it.
bool fds_hle_words(const char *text, int8_t out[2], const char **bad);
// The last set of the sources' values for one feature (0 and "default" when
// none is set).
int fds_hle_source(const int8_t values[FDS_HLE_SOURCES], const char **name);
// Sets one source's values (-1 unset) for both features.
void fds_hle_set_source(int source, int8_t auto_swap, int8_t fast_load);
// Clears every source (a new run).
void fds_hle_reset_sources(void);
// The anchor for a BIOS: the built-in one for the genuine BIOS's CRC, else
// what its sidecar names. Whether the expected bytes stand there is checked
// when the features are applied.
void fds_hle_anchor(const char *bios_path, uint32_t bios_crc, FdsHleAnchor *out);
void fds_hle_set_anchor(const FdsHleAnchor *anchor);
// Resolves, refuses and applies both features; with `print` writes the
// "fds hle:" line when any source is set.
void fds_hle_apply(bool print);
// The toggle source of one feature (value bit 7 set: unset, else 0/1), then
// apply with printing.
void fds_hle_toggle(int feature, int value);
const FdsHleStatus *fds_hle_status(void);
const char *fds_hle_status_text(void);
