// A patch is outside input: every offset, length and number is checked
// against what is really there before it is used, and a patch that asks for
// more memory than the system gives fails instead of ending the program.
#include "launcher/rom_patch.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "launcher/rom_checksums.h"

namespace {

// The growing output of an IPS patch.
struct IpsOutput {
    // Owned by the applier: freed on its failure path, or handed to the caller on success.
    uint8_t *bytes;
    // Bytes below `length` are filled; those from there to `capacity` are not initialised yet.
    size_t length;
    size_t capacity;
};

// Makes room for [offset, offset + count), zero-filling any gap behind the
// current end.
bool ips_reserve(IpsOutput *out, uint64_t offset, uint64_t count) {
    // Tested before adding, since a wrapped sum would look like a small end that already fits.
    if (offset > UINT64_MAX - count) return false;
    uint64_t end = offset + count;
    if (end > SIZE_MAX) return false;
    if (end <= out->length) return true;
    if (end > out->capacity) {
        // Doubling from 4096 for an end of 10000 gives 8192, then 16384. The capacity must not
        // start at 0, or the loop would never finish.
        size_t capacity = out->capacity;
        while (capacity < end) capacity = capacity > SIZE_MAX / 2 ? (size_t)end : capacity * 2;
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // allocated, and the caller still has to free it.
        uint8_t *grown = (uint8_t *)realloc(out->bytes, capacity);
        if (!grown) return false;
        out->bytes = grown;
        out->capacity = capacity;
    }
    // A record at offset 100 in a 50-byte output gets zeros in 50..99. The record's own range is
    // cleared too and then overwritten by the caller.
    memset(out->bytes + out->length, 0, (size_t)end - out->length);
    out->length = (size_t)end;
    return true;
}

// Holds up to eight bytes; the bytes 01 02 03 give 0x010203.
uint64_t read_be(const uint8_t *p, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; i++) value = value << 8 | p[i];
    return value;
}

uint32_t read_le32(const uint8_t *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// A BPS number: 7 data bits per byte, a set top bit ends it, each further
// byte adds the running shift. `end` is where the footer begins.
bool bps_number(const uint8_t *patch, size_t end, size_t *at, uint64_t *out) {
    uint64_t value = 0, shift = 1;
    for (;;) {
        if (*at >= end) return false;
        uint8_t byte = patch[(*at)++];
        uint64_t bits = byte & 0x7F;
        // Both tests come before the arithmetic so that it cannot wrap. Testing `bits` first also
        // avoids a division by zero.
        if (bits && shift > UINT64_MAX / bits) return false;
        if (value > UINT64_MAX - bits * shift) return false;
        value += bits * shift;
        if (byte & 0x80) break;
        if (shift > UINT64_MAX >> 7) return false;
        // Adding the shift makes longer forms start where shorter ones end: 0xFF is 127, and 0x00
        // 0x80 is 128.
        shift <<= 7;
        if (value > UINT64_MAX - shift) return false;
        value += shift;
    }
    *out = value;
    return true;
}

// Moves a copy cursor by a signed relative offset (low bit: negative).
bool bps_move(const uint8_t *patch, size_t end, size_t *at, uint64_t *cursor) {
    uint64_t number;
    if (!bps_number(patch, end, at, &number)) return false;
    uint64_t magnitude = number >> 1;
    // The number 5 moves back by 2 and the number 4 forward by 2. Only wrapping is refused here;
    // the caller checks the cursor against its buffer.
    if (number & 1) {
        if (magnitude > *cursor) return false;
        *cursor -= magnitude;
    } else {
        if (*cursor > UINT64_MAX - magnitude) return false;
        *cursor += magnitude;
    }
    return true;
}

} // namespace

bool apply_ips_patch(const uint8_t *source, size_t source_size, const uint8_t *patch,
                     size_t patch_size, uint8_t **output, size_t *output_size) {
    if (!patch || patch_size <= 4 || !output || !output_size) return false;
    if (source_size && !source) return false;
    int offset_bytes;
    const char *marker;
    // The least sizes are the 5-byte magic plus the end marker, 8 bytes for IPS and 9 for IPS32.
    if (patch_size >= 8 && memcmp(patch, "PATCH", 5) == 0) {
        offset_bytes = 3;
        marker = "EOF";
    } else if (patch_size >= 9 && memcmp(patch, "IPS32", 5) == 0) {
        offset_bytes = 4;
        marker = "EEOF";
    } else {
        return false;
    }
    const size_t marker_size = strlen(marker);

    // The output starts as a copy of the source. An empty source still gets 4096 bytes, so
    // ips_reserve has a capacity it can double.
    IpsOutput out = {nullptr, source_size, source_size ? source_size : 4096};
    out.bytes = (uint8_t *)malloc(out.capacity);
    if (!out.bytes) return false;
    if (source_size) memcpy(out.bytes, source, source_size);

    size_t at = 5;
    for (;;) {
        // `at` moves only over bytes already checked to be there, so this subtraction cannot wrap.
        size_t left = patch_size - at;
        // A patch that stops right after a record is complete too.
        if (left < marker_size || memcmp(patch + at, marker, marker_size) == 0) break;
        // A record header is the offset and a 2-byte size: 5 bytes for IPS, 6 for IPS32.
        if (left < (size_t)offset_bytes + 2) goto fail;
        uint64_t offset = read_be(patch + at, offset_bytes);
        uint64_t size = read_be(patch + at + offset_bytes, 2);
        at += offset_bytes + 2;
        left = patch_size - at;
        // Size 0 marks a run: a 2-byte count and a fill byte follow. After "PATCH", 00 00 10 00 00
        // 00 04 FF writes four FF bytes at offset 16.
        if (size) {
            if (left < size || !ips_reserve(&out, offset, size)) goto fail;
            // The address is formed after ips_reserve, which may have moved the buffer.
            memcpy(out.bytes + offset, patch + at, (size_t)size);
            at += (size_t)size;
        } else {
            if (left < 3) goto fail;
            uint64_t run = read_be(patch + at, 2);
            uint8_t fill = patch[at + 2];
            at += 3;
            if (!ips_reserve(&out, offset, run)) goto fail;
            memset(out.bytes + offset, fill, (size_t)run);
        }
    }
    *output = out.bytes;
    *output_size = out.length;
    return true;
// C++ forbids a goto past an initialised variable in the same scope, so new function-level
// variables belong above the first jump to this label.
fail:
    free(out.bytes);
    return false;
}

bool apply_bps_patch(const uint8_t *source, size_t source_size, const uint8_t *patch,
                     size_t patch_size, uint8_t **output, size_t *output_size) {
    // The shortest patch has 19 bytes: the magic, three one-byte numbers and the 12-byte footer.
    // This also keeps the footer subtraction from wrapping.
    if (!patch || patch_size <= 18 || !output || !output_size) return false;
    if (source_size && !source) return false;
    if (memcmp(patch, "BPS1", 4) != 0) return false;
    const size_t end = patch_size - 12; // the footer
    const uint32_t source_crc = read_le32(patch + end);
    const uint32_t target_crc = read_le32(patch + end + 4);
    const uint32_t patch_crc = read_le32(patch + end + 8);
    // The patch's own checksum covers everything except its last four bytes, where it is stored.
    // It and the source's are compared before any number is decoded.
    if (crc32_compute(patch, patch_size - 4) != patch_crc) return false;
    if (crc32_compute(source, source_size) != source_crc) return false;

    size_t at = 4;
    uint64_t declared_source, target_size, metadata_size;
    if (!bps_number(patch, end, &at, &declared_source) || declared_source != source_size)
        return false;
    if (!bps_number(patch, end, &at, &target_size) || target_size > SIZE_MAX) return false;
    // bps_number does not move `at` past `end`, so `end - at` cannot wrap. The metadata is skipped
    // unread.
    if (!bps_number(patch, end, &at, &metadata_size) || metadata_size > end - at) return false;
    at += (size_t)metadata_size;

    // malloc(0) may return null, which would make an empty target look like a lack of memory.
    uint8_t *target = (uint8_t *)malloc(target_size ? (size_t)target_size : 1);
    if (!target) return false;
    uint64_t written = 0, source_cursor = 0, target_cursor = 0;
    while (written < target_size) {
        uint64_t command;
        if (!bps_number(patch, end, &at, &command)) goto fail;
        // The low two bits choose the action and the rest is the length less one: command 17 is a
        // target read of 5 bytes.
        const uint64_t length = (command >> 2) + 1;
        // This single test bounds the writes of all four actions, as `written` never exceeds
        // `target_size`.
        if (length > target_size - written) goto fail;
        switch (command & 3) {
        case 0: // source read
            // A source read takes the bytes at the output's own position, so it uses no cursor.
            if (written > source_size || length > source_size - written) goto fail;
            memcpy(target + written, source + written, (size_t)length);
            break;
        case 1: // target read
            if (length > end - at) goto fail;
            memcpy(target + written, patch + at, (size_t)length);
            at += (size_t)length;
            break;
        case 2: // source copy
            // Each copy cursor keeps its place between commands, so an offset counts from where
            // the last copy of that kind ended.
            if (!bps_move(patch, end, &at, &source_cursor)) goto fail;
            if (source_cursor > source_size || length > source_size - source_cursor) goto fail;
            memcpy(target + written, source + source_cursor, (size_t)length);
            source_cursor += length;
            break;
        case 3: // target copy: byte by byte, so overlapping copies repeat bytes
            if (!bps_move(patch, end, &at, &target_cursor)) goto fail;
            for (uint64_t i = 0; i < length; i++) {
                // Only bytes already produced may be read. With one byte written, cursor 0 and
                // length 4, that byte is repeated four times.
                if (target_cursor >= written + i) goto fail;
                target[written + i] = target[target_cursor++];
            }
            break;
        }
        written += length;
    }
    // Success needs every byte before the footer used up as well as a matching target checksum.
    if (at != end || crc32_compute(target, (size_t)target_size) != target_crc) goto fail;
    *output = target;
    *output_size = (size_t)target_size;
    return true;
fail:
    free(target);
    return false;
}

bool apply_rom_patch(const uint8_t *source, size_t source_size, const uint8_t *patch,
                     size_t patch_size, uint8_t **output, size_t *output_size) {
    // Anything without the BPS magic goes to the IPS applier, which refuses unknown formats
    // itself.
    if (patch && patch_size >= 4 && memcmp(patch, "BPS1", 4) == 0)
        return apply_bps_patch(source, source_size, patch, patch_size, output, output_size);
    return apply_ips_patch(source, source_size, patch, patch_size, output, output_size);
}
