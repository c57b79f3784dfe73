// IPS patches of a disk against its image file, in the form other emulators
// keep their disk saves: the export turns the sides' streams back into image
// bytes and writes the differences; the import applies a patch to the image
// and puts back the sides it changes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "console/event_ring.h"
#include "console/fds_image.h"
#include "console/fds_save.h"
#include "platform/atomic_file.h"

namespace {

constexpr uint32_t IMAGE_SIDE = 65500;
// Lengths and run counts are 16-bit fields, so a longer difference is split over several records.
constexpr uint32_t IPS_MAX_RECORD = 65535;
constexpr uint32_t IPS_EOF_OFFSET = 0x454F46; // "EOF": no record may start there
constexpr size_t IPS_FILE_LIMIT = 64u << 20;

// Borrowed, not copied: whoever calls fds_ips_set_image keeps these bytes alive for as long as an
// export or import can run.
const uint8_t *ips_image;
uint32_t ips_image_size;
FdsConfig ips_config;

// The image (header and 65,500-byte sides) the disk's streams stand for.
std::vector<uint8_t> image_of_streams(void) {
    FdsImageInfo info;
    fds_detect_image(ips_image, ips_image_size, FDS_LAYOUT_DETECT, &info);
    const int count = fds_side_count();
    std::vector<uint8_t> out(info.header + (size_t)count * IMAGE_SIDE, 0);
    if (info.header) {
        memcpy(out.data(), "FDS\x1A", 4);
        out[4] = (uint8_t)count;
    }
    bool cut = false;
    for (int s = 0; s < count; s++) {
        uint32_t length = 0;
        const uint8_t *stream = fds_side_data(s, &length);
        uint8_t *side = out.data() + info.header + (size_t)s * IMAGE_SIDE;
        uint32_t at = 0, k = 0, file_size = 0;
        // Bytes past the side's 65,500 are dropped and noted in `cut`, so a long side cannot run
        // into the next one.
        auto put = [&](uint8_t byte) {
            if (at < IMAGE_SIDE)
                side[at++] = byte;
            else
                cut = true;
        };
        while (stream && k < length) {
            while (k < length && stream[k] != 0x80) k++; // the gap up to its mark
            // The mark itself is skipped; a mark that ends the stream has no block behind it.
            if (++k >= length) break;
            const uint8_t type = stream[k];
            if (type < 1 || type > 4) {
                // The raw tail a strict layout keeps behind a mark.
                while (k < length) put(stream[k++]);
                break;
            }
            // Sizes count the type byte. Types 1 to 3 are fixed, while type 4 takes its size from
            // the last type 3 block: a file size of 0x1234 (4,660) gives a block of 4,661 bytes.
            const uint32_t block = type == 1 ? 56 : type == 2 ? 2 : type == 3 ? 16 : 1 + file_size;
            // A block the stream cuts short is left out whole. This also keeps the file size read
            // below inside the stream, as a type 3 block has 16 bytes and the field ends at byte
            // 14.
            if (block > length - k) break;
            if (type == 3) file_size = stream[k + 13] | stream[k + 14] << 8;
            for (uint32_t i = 0; i < block; i++) put(stream[k + i]);
            k += block + 2; // and its CRC
        }
    }
    if (cut) fputs("--fds-export-ips: a side's blocks exceed 65500 bytes; cut there\n", stderr);
    return out;
}

// Needs `at` inside `b`. It counts the byte at `at` too, so the result is 1 to 65,535.
uint32_t run_length(const std::vector<uint8_t> &b, uint32_t at) {
    uint32_t n = 1;
    while (at + n < b.size() && n < IPS_MAX_RECORD && b[at + n] == b[at]) n++;
    return n;
}

void put24(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)(v >> 16));
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}
void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

// The records that turn `from` into `to` (the same size).
std::vector<uint8_t> patch_between(const std::vector<uint8_t> &from,
                                   const std::vector<uint8_t> &to) {
    std::vector<uint8_t> out = {'P', 'A', 'T', 'C', 'H'};
    const uint32_t n = (uint32_t)to.size();
    uint32_t i = 0;
    while (i < n) {
        if (to[i] == from[i]) {
            i++;
            continue;
        }
        const uint32_t run = run_length(to, i);
        // A run record costs 8 bytes whatever its length, a literal 5 plus its data, so four equal
        // bytes are the first to gain (8 against 9). The run may reach over bytes that already
        // match, as they get the value they have. At the "EOF" offset the literal below takes
        // over, because it can start a byte earlier.
        if (run >= 4 && i != IPS_EOF_OFFSET) {
            put24(out, i);
            put16(out, 0);
            put16(out, run);
            out.push_back(to[i]);
            i += run;
            continue;
        }
        // A literal; one that would start at the "EOF" offset starts a byte
        // earlier.
        uint32_t start = i == IPS_EOF_OFFSET ? i - 1 : i;
        uint32_t end = i;
        while (end < n && end - start < IPS_MAX_RECORD && to[end] != from[end]) {
            // Leaving the literal costs 8 bytes for the run and perhaps 5 for a new literal after
            // it, so 14 equal bytes are the first sure gain. `end > i` makes the literal take at
            // least one differing byte, so the outer loop moves on.
            if (end > i && run_length(to, end) >= 14) break; // the next record's run
            end++;
        }
        put24(out, start);
        put16(out, end - start);
        out.insert(out.end(), to.begin() + start, to.begin() + end);
        i = end;
    }
    out.insert(out.end(), {'E', 'O', 'F'});
    return out;
}

uint32_t be24(const uint8_t *p) {
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}
uint32_t be16(const uint8_t *p) {
    return (uint32_t)p[0] << 8 | p[1];
}

// The image with the patch applied; false when the patch is not one.
bool apply_patch(const uint8_t *patch, size_t size, std::vector<uint8_t> *out) {
    if (size <= 7 || memcmp(patch, "PATCH", 5) != 0) return false;
    size_t at = 5;
    uint64_t end = ips_image_size;
    // The first pass writes nothing: it checks that each record lies inside the patch and finds
    // the furthest byte written. The second pass relies on this and has no bounds checks of its
    // own.
    for (;;) {
        if (size - at < 3) return false; // no "EOF"
        if (memcmp(patch + at, "EOF", 3) == 0) {
            at += 3;
            break;
        }
        if (size - at < 5) return false;
        const uint32_t offset = be24(patch + at), length = be16(patch + at + 3);
        at += 5;
        uint64_t record_end;
        if (length == 0) {
            if (size - at < 3) return false;
            record_end = (uint64_t)offset + be16(patch + at);
            at += 3;
        } else {
            if (size - at < length) return false;
            record_end = (uint64_t)offset + length;
            at += length;
        }
        if (record_end > end) end = record_end;
    }
    // Three bytes after the mark give a truncated size. One at or above `end` is let through
    // without effect.
    if (size - at >= 3 && be24(patch + at) < end) return false; // a truncation into the records
    out->assign(end, 0);
    memcpy(out->data(), ips_image, ips_image_size);
    for (at = 5; memcmp(patch + at, "EOF", 3) != 0;) {
        const uint32_t offset = be24(patch + at), length = be16(patch + at + 3);
        at += 5;
        if (length == 0) {
            memset(out->data() + offset, patch[at + 2], be16(patch + at));
            at += 3;
        } else {
            memcpy(out->data() + offset, patch + at, length);
            at += length;
        }
    }
    return true;
}

// Puts back every side the patched image lays out differently.
bool take_sides(const std::vector<uint8_t> &patched, uint32_t *taken) {
    FdsImageInfo info;
    if (!fds_detect_image(patched.data(), (uint32_t)patched.size(),
                          ips_config.qd ? FDS_LAYOUT_QD : FDS_LAYOUT_DETECT, &info) ||
        (int)info.side_count != fds_side_count())
        return false;
    // These options shape the streams built below; with others than the loaded disk's, unchanged
    // sides would compare as different.
    const bool strict =
        ips_config.profile == FDS_PROFILE_MESEN2 || ips_config.profile == FDS_PROFILE_HARDWARE;
    const bool mesen_crc = ips_config.crc_mode == 1;
    *taken = 0;
    for (uint32_t s = 0; s < info.side_count; s++) {
        const uint32_t length = fds_build_side_stream(&info, s, strict, mesen_crc, nullptr, 0);
        std::vector<uint8_t> stream(length);
        fds_build_side_stream(&info, s, strict, mesen_crc, stream.data(), length);
        uint32_t now_length = 0;
        const uint8_t *now = fds_side_data((int)s, &now_length);
        // Compared with the disk as it is now. The patch applies to the image file, so a side that
        // a disk save changed and the patch leaves alone goes back to its image state and is
        // counted.
        if (now && now_length == length && memcmp(now, stream.data(), length) == 0) continue;
        if (!fds_side_replace((int)s, stream.data(), length)) return false;
        *taken += 1;
    }
    return true;
}

} // namespace

void fds_ips_set_image(const uint8_t *image, uint32_t size, const FdsConfig *config) {
    ips_image = image;
    ips_image_size = size;
    if (config)
        ips_config = *config;
    else
        fds_config_init(&ips_config);
}

bool fds_ips_export(const char *path) {
    if (!ips_image || !path) return false;
    const std::vector<uint8_t> built = image_of_streams();
    // patch_between walks both buffers by one index and IPS offsets have 24 bits, so the sizes
    // must match and stay within 0xFFFFFF.
    if (built.size() != ips_image_size || built.size() > 0xFFFFFF) {
        fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    const std::vector<uint8_t> from(ips_image, ips_image + ips_image_size);
    // With no differences this is still a full patch, the 8 bytes of its two marks, which
    // apply_patch accepts.
    const std::vector<uint8_t> patch = patch_between(from, built);
    if (!atomic_replace_file(path, patch.data(), patch.size())) {
        fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    return true;
}

bool fds_ips_import(const char *path, const char *save_path, uint32_t *sides_taken,
                    size_t *file_size) {
    size_t size = 0;
    bool not_found = false;
    int error = 0;
    uint8_t *patch = fds_read_whole_file(path, IPS_FILE_LIMIT, &size, &not_found, &error);
    if (!patch) fprintf(stderr, "cannot read %s\n", path);
    std::vector<uint8_t> patched;
    uint32_t taken = 0;
    // Each step runs only if the one before it succeeded, so a malformed patch is rejected before
    // a side changes.
    const bool ok = patch && apply_patch(patch, size, &patched) && take_sides(patched, &taken);
    free(patch);
    if (!ok) {
        fprintf(stderr, "%s is not a Mesen disk save for this image\n", path);
        return false;
    }
    printf("fds: Mesen save %s: %u side%s from it%s\n", path, taken, taken == 1 ? "" : "s",
           save_path ? " (written to the disk save at the next save)" : "");
    // The value 1 tells an IPS import from a disk save, which pushes 0.
    event_ring_push_value(EV_FDS_LOAD, 1, taken, (uint32_t)size);
    if (sides_taken) *sides_taken = taken;
    if (file_size) *file_size = size;
    return true;
}
