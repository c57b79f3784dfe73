// The disk system's high-level features from their settings: the word lists,
// the six sources in precedence order, the BIOS's disk-ID anchor, the checks
// that refuse a feature, the status and the "fds hle:" line.
#include "console/fds_hle.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "console/fds_bios.h"
#include "console/fds_drive.h"
#include "console/machine.h"

namespace {

// Indexed by FdsHleSource, so the order must follow that enum.
const char *const source_names[FDS_HLE_SOURCES] = {"default", "game.toml", "settings",
                                                   "env",     "cli",       "toggle"};
const char *const feature_names[2] = {"auto-swap", "fast-load"};

const char *const NOT_DISK = "not a Famicom Disk System program";
const char *const NO_ANCHOR = "no disk-ID check anchor is known for this BIOS";
const char *const ONE_SIDE = "the image has one side";
const char *const NO_HEADER = "a side has no readable disk header";

struct HleSettings {
    // The first index is the feature, 0 for the swap and 1 for the fast load, as in FdsHleFeature.
    // A value of -1 is unset, while 0 is an explicit "off" that overrides lower sources.
    int8_t sources[2][FDS_HLE_SOURCES]; // per feature
    FdsHleAnchor anchor;
    FdsHleStatus status;
};

HleSettings settings = {{{-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}}, {}, {}};

// Whether every side begins with a disk-information block.
bool every_side_has_a_header(void) {
    for (int s = 0; s < fds_side_count(); s++) {
        uint32_t length = 0;
        const uint8_t *stream = fds_side_data(s, &length);
        uint32_t at = 0;
        while (stream && at < length && stream[at] == 0) at++;
        // A null stream is caught before it is indexed, and the 57 bytes cover the mark and the
        // 56-byte block, so a stream of nothing but zeros fails here too.
        if (!stream || at + 57 > length || stream[at] != 0x80 || stream[at + 1] != 0x01)
            return false;
    }
    return true;
}

// The anchor, unless its expected bytes do not stand at it in the BIOS.
FdsHleAnchor checked_anchor(void) {
    // Only the copy is changed. The configured anchor stays, so a later apply can accept it once
    // the right BIOS is in place.
    FdsHleAnchor a = settings.anchor;
    for (int i = 0; i < a.expected_count && a.address; i++) {
        uint8_t byte = 0;
        // Zeroing the address both reports the mismatch and ends the loop through its condition.
        if (!hw_peek((uint16_t)(a.address + i), &byte) || byte != a.expected[i]) a.address = 0;
    }
    return a;
}

void build_text(void) {
    FdsHleStatus &st = settings.status;
    // A refused swap beside a working fast load reads "HLE FAST (NO SWAP)", and a refused swap
    // alone "HLE OFF (NO SWAP)". A refused fast load is not shown here.
    snprintf(st.text, sizeof st.text, "HLE%s%s%s%s", st.auto_swap ? " SWAP" : "",
             st.fast_load ? " FAST" : "", !st.auto_swap && !st.fast_load ? " OFF" : "",
             st.swap_refused ? " (NO SWAP)" : "");
}

} // namespace

bool fds_hle_words(const char *text, int8_t out[2], const char **bad) {
    struct Word {
        const char *word;
        int8_t auto_swap, fast_load; // -1 leaves it
    };
    static const Word words[] = {
        {"off", 0, 0},        {"none", 0, 0},          {"on", 1, 1},
        {"all", 1, 1},        {"auto-swap", 1, -1},    {"no-auto-swap", 0, -1},
        {"fast-load", -1, 1}, {"no-fast-load", -1, 0},
    };
    // Words are applied as they are read: "on,no-fast-load" sets both to 1 and then the second to
    // 0. On an unknown word the values of the words before it remain in place.
    out[0] = out[1] = -1;
    const char *p = text;
    if (!p) return true;
    for (;;) {
        while (*p == ',' || *p == ' ' || *p == '\t' || *p == '+') p++;
        if (!*p) return true;
        const char *word = p;
        while (*p && *p != ',' && *p != ' ' && *p != '\t' && *p != '+') p++;
        const size_t length = (size_t)(p - word);
        const Word *match = nullptr;
        for (const Word &w : words) {
            // Equal lengths rule out prefixes such as "fast" and keep the comparison inside the
            // table's word.
            if (strlen(w.word) != length) continue;
            size_t k = 0;
            for (; k < length; k++) {
                // The cast matters because tolower is undefined for negative values, which a plain
                // char may hold.
                const char c = word[k] == '_' ? '-' : (char)tolower((unsigned char)word[k]);
                if (c != w.word[k]) break;
            }
            if (k == length) {
                match = &w;
                break;
            }
        }
        if (!match) {
            // This points into the caller's text, where the word is not terminated; it runs on to
            // the end of the list.
            if (bad) *bad = word;
            return false;
        }
        if (match->auto_swap >= 0) out[0] = match->auto_swap;
        if (match->fast_load >= 0) out[1] = match->fast_load;
    }
}

int fds_hle_source(const int8_t values[FDS_HLE_SOURCES], const char **name) {
    // Walking down from the highest source makes the first set value win. With game.toml at 1 and
    // cli at 0, the result is 0 from "cli".
    for (int s = FDS_HLE_SOURCES - 1; s >= 0; s--) {
        if (values[s] < 0) continue;
        if (name) *name = source_names[s];
        return values[s] ? 1 : 0;
    }
    if (name) *name = source_names[FDS_HLE_DEFAULT];
    return 0;
}

// Values are reduced to -1, 0 or 1 and only stored; they take effect at the next fds_hle_apply.
void fds_hle_set_source(int source, int8_t auto_swap, int8_t fast_load) {
    if (source < 0 || source >= FDS_HLE_SOURCES) return;
    settings.sources[0][source] = auto_swap < 0 ? -1 : auto_swap ? 1 : 0;
    settings.sources[1][source] = fast_load < 0 ? -1 : fast_load ? 1 : 0;
}

void fds_hle_reset_sources(void) {
    // Filling with 0xFF bytes gives -1 only because the elements are one byte wide.
    memset(settings.sources, -1, sizeof settings.sources);
}

void fds_hle_anchor(const char *bios_path, uint32_t bios_crc, FdsHleAnchor *out) {
    // Cleared first, so each early return below leaves address 0, which means no anchor.
    memset(out, 0, sizeof *out);
    if (bios_crc == fds_bios_default_crc()) {
        *out = {0xE445, 0x00, {0x20, 0xE3, 0xE6}, 3};
        return;
    }
    FdsBiosSidecar sidecar;
    fds_bios_sidecar_read(bios_path, &sidecar);
    // The anchor must lie in the BIOS's own range. Its operand is not known for a sidecar, so only
    // the JSR opcode 0x20 is expected there.
    if (!sidecar.has_hle_id_check || sidecar.hle_id_check < 0xE000 ||
        sidecar.hle_id_check > 0xFFFF)
        return;
    const uint32_t pointer = sidecar.has_hle_id_pointer ? sidecar.hle_id_pointer : 0;
    if (pointer > 0xFF) return;
    *out = {(uint16_t)sidecar.hle_id_check, (uint8_t)pointer, {0x20, 0, 0}, 1};
}

void fds_hle_set_anchor(const FdsHleAnchor *anchor) {
    if (anchor)
        settings.anchor = *anchor;
    else
        memset(&settings.anchor, 0, sizeof settings.anchor);
}

void fds_hle_apply(bool print) {
    FdsHleStatus &st = settings.status;
    memset(&st, 0, sizeof st);
    const int swap = fds_hle_source(settings.sources[0], &st.swap_source);
    const int fast = fds_hle_source(settings.sources[1], &st.fast_source);
    const bool disk = cart_is_fds();
    const FdsHleAnchor anchor = disk ? checked_anchor() : FdsHleAnchor{};
    if (swap) {
        // The first reason that applies is reported, so the order matters: the sides are examined
        // only once a disk system and an anchor are certain.
        st.swap_refusal = !disk                      ? NOT_DISK
                          : anchor.address == 0      ? NO_ANCHOR
                          : fds_side_count() < 2     ? ONE_SIDE
                          : !every_side_has_a_header() ? NO_HEADER
                                                       : nullptr;
        st.swap_refused = st.swap_refusal != nullptr;
    }
    if (fast && !disk) {
        st.fast_refusal = NOT_DISK;
        st.fast_refused = 1;
    }
    st.auto_swap = swap && !st.swap_refused;
    st.fast_load = fast && !st.fast_refused;
    // The checked anchor is passed even with the swap off, so disk-ID requests are still noticed
    // and counted. Without a disk system the runtime record is left alone.
    if (disk) fds_hle_configure(st.auto_swap, st.fast_load, &anchor);
    build_text();
    if (!print) return;
    bool any = false;
    for (int f = 0; f < 2; f++)
        for (int s = 0; s < FDS_HLE_SOURCES; s++) any = any || settings.sources[f][s] >= 0;
    // With all sources unset the line is left out, so a default run prints nothing.
    if (!any) return;
    printf("fds hle:");
    const uint8_t on[2] = {st.auto_swap, st.fast_load};
    const char *refusals[2] = {st.swap_refusal, st.fast_refusal};
    const char *sources[2] = {st.swap_source, st.fast_source};
    // A line may read "fds hle: auto-swap REFUSED (cli): the image has one side, fast-load off
    // (default)".
    for (int f = 0; f < 2; f++)
        printf("%s %s %s (%s)%s%s", f ? "," : "", feature_names[f],
               refusals[f] ? "REFUSED" : on[f] ? "on" : "off", sources[f],
               refusals[f] ? ": " : "", refusals[f] ? refusals[f] : "");
    printf("\n");
}

void fds_hle_toggle(int feature, int value) {
    if (feature < 0 || feature > 1) return;
    // Bit 7 withdraws the toggle, so the lower sources decide again; 0 forces the feature off.
    settings.sources[feature][FDS_HLE_TOGGLE] = (value & 0x80) ? -1 : value ? 1 : 0;
    fds_hle_apply(true);
    fflush(stdout);
}

const FdsHleStatus *fds_hle_status(void) {
    return &settings.status;
}

const char *fds_hle_status_text(void) {
    // Before the first apply the text is empty, and building it from the zeroed status gives "HLE
    // OFF".
    if (!settings.status.text[0]) build_text();
    return settings.status.text;
}
