// Disk saves ("QVFDSAV" and $1A): the file format, its validation against
// the image it was made for, putting its sides back at start, writing it
// through the atomic replace, and the autosave rules.
#include "console/fds_save.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/cart.h"
#include "console/event_ring.h"
#include "console/fds_image.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/error_text.h"

namespace {

// A file is the header, one record per changed side and a CRC32 of everything before it. A record
// is the side number, three zero bytes, the length and CRC32 of the stream, then the stream
// itself.
constexpr uint32_t HEADER_BYTES = 40, TRAILER_BYTES = 4, RECORD_HEADER = 12;
constexpr uint32_t VERSION = 1;
// Idle means this many motor-off frames in a row; the timeout runs from the first unsaved change,
// a minute at 60 frames per second.
constexpr long IDLE_FRAMES = 60, TIMEOUT_FRAMES = 3600;
const uint8_t magic[8] = {'Q', 'V', 'F', 'D', 'S', 'A', 'V', 0x1A};

const char *const CORRUPT = "corrupt or truncated";
const char *const NEWER = "written by a newer version";
const char *const OTHER_IMAGE = "made for a different disk image";
const char *const OTHER_CRC_MODE = "made with another --fds-crc mode";

// State shared by loading, writing and the autosave. fds_disk_save_load fills it, and
// fds_disk_save_reset frees the image and clears the rest.
struct DiskSave {
    char save_path[1024], import_path[1024], export_path[1024];
    bool has_save, has_import, has_export;
    uint8_t *image; // an owned copy of the image as loaded
    uint32_t image_size;
    FdsConfig config;
    FdsImageInfo info;
    FdsImageIdentity identity;
    // The drive's change counter at the last good save; while it equals the current one there is
    // nothing to write.
    uint64_t saved_counter;
    long pending_frame; // -1: nothing pending
    // Motor-off frames in a row while a change is pending; a running motor sets it back to 0.
    long idle;
    long frame; // the last frame of the autosave, for the messages
    uint32_t written, failed;
    uint8_t loaded, loaded_kind; // 0 disk save, 1 IPS
    uint32_t loaded_sides;
    size_t loaded_size;
    char status[96];
};

DiskSave save = {};

// Low byte first, unlike the IPS helper of the same name.
void put16(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
void put32(uint8_t *p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}
uint32_t get32(const uint8_t *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t get16(const uint8_t *p) {
    return (uint16_t)(p[0] | p[1] << 8);
}

void set_status(const char *format, ...) __attribute__((format(printf, 1, 2)));
void set_status(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(save.status, sizeof save.status, format, args);
    va_end(args);
}

bool copy_path(char *out, size_t size, const char *path, bool *has) {
    *has = path && path[0];
    out[0] = 0;
    if (!*has) return true;
    // snprintf returns the length it wanted to write, so 1,023 characters fit a 1,024-byte buffer
    // and 1,024 are refused rather than cut.
    return (size_t)snprintf(out, size, "%s", path) < size;
}

// Why the bytes are not a disk save for the loaded image, or null.
const char *validate(const uint8_t *b, size_t size) {
    if (size < HEADER_BYTES + TRAILER_BYTES || memcmp(b, magic, 8) != 0) return CORRUPT;
    // The checksum comes before the fields, so a damaged version number reads as corrupt and not
    // as a newer file.
    if (crc32_update(0, b, (uint32_t)(size - TRAILER_BYTES)) != get32(b + size - TRAILER_BYTES))
        return CORRUPT;
    const uint32_t version = get32(b + 8);
    if (version == 0) return CORRUPT;
    if (version > VERSION) return NEWER;
    if (get32(b + 36) != 0 || b[35] > (uint32_t)fds_side_count()) return CORRUPT;
    size_t at = HEADER_BYTES;
    int previous = -1;
    for (uint32_t n = 0; n < b[35]; n++) {
        // `at` does not pass the trailer, because each record's length is checked against what is
        // left, so this subtraction cannot wrap.
        if (size - TRAILER_BYTES - at < RECORD_HEADER) return CORRUPT;
        const uint8_t *r = b + at;
        const uint32_t length = get32(r + 4);
        // Side numbers must rise strictly, which rules out duplicates; build_file writes them in
        // that order.
        if (r[1] || r[2] || r[3] || r[0] >= fds_side_count() || (int)r[0] <= previous)
            return CORRUPT;
        if (length == 0 || length > FDS_SAVE_MAX_SIDE_BYTES ||
            length > size - TRAILER_BYTES - at - RECORD_HEADER)
            return CORRUPT;
        if (crc32_update(0, r + RECORD_HEADER, length) != get32(r + 8)) return CORRUPT;
        previous = r[0];
        at += RECORD_HEADER + length;
    }
    if (at != size - TRAILER_BYTES) return CORRUPT;
    // The identity is compared after the structure, so a file reported as made for another image
    // has passed its checksums.
    const FdsImageIdentity &id = save.identity;
    if (get32(b + 12) != id.crc32 ||
        ((uint64_t)get32(b + 16) | (uint64_t)get32(b + 20) << 32) != id.fnv1a64 ||
        get32(b + 24) != id.area_bytes || get16(b + 28) != id.side_count ||
        get16(b + 30) != id.side_size_low)
        return OTHER_IMAGE;
    // A save of the fixed CRC bytes would read as CRC errors under computed
    // CRCs, and the other way round.
    if (b[33] != (save.config.crc_mode == 1 ? 1 : 0)) return OTHER_CRC_MODE;
    return nullptr;
}

// The largest file a valid save for this disk can be.
size_t largest_save(void) {
    // For two sides this is 44 + 2 * (12 + 1,048,576) = 2,097,220 bytes.
    return HEADER_BYTES + TRAILER_BYTES +
           (size_t)fds_side_count() * (RECORD_HEADER + FDS_SAVE_MAX_SIDE_BYTES);
}

// True lets loading go on, and a save that does not exist yet counts as that. A file that cannot
// be read or does not validate gives false and is left untouched; validation is complete before
// the first side is replaced.
bool load_save_file(void) {
    size_t size = 0;
    bool not_found = false;
    int error = 0;
    const size_t limit = largest_save();
    uint8_t *bytes = fds_read_whole_file(save.save_path, limit, &size, &not_found, &error);
    if (!bytes && not_found) {
        printf("fds: no disk save yet at %s; writes will be saved there\n", save.save_path);
        return true;
    }
    const char *problem = nullptr;
    if (!bytes && error == EFBIG) {
        problem = CORRUPT; // longer than any save of this disk: not read
    } else if (!bytes) {
        char why[160];
        system_error_text(error, why, sizeof why);
        fprintf(stderr, "cannot read disk save %s: %s\n", save.save_path, why);
        return false;
    } else {
        problem = validate(bytes, size);
    }
    if (problem) {
        free(bytes);
        fprintf(stderr,
                "disk save %s is %s; not applied, left as it is (move it away to start from the "
                "image)\n",
                save.save_path, problem);
        return false;
    }
    const uint32_t count = bytes[35];
    size_t at = HEADER_BYTES;
    for (uint32_t n = 0; n < count; n++) {
        const uint8_t *r = bytes + at;
        const uint32_t length = get32(r + 4);
        if (!fds_side_replace(r[0], r + RECORD_HEADER, length)) {
            // `r` points into `bytes`, so the message must come before the free.
            fprintf(stderr, "disk save %s: side %u could not be put back\n", save.save_path, r[0]);
            free(bytes);
            return false;
        }
        at += RECORD_HEADER + length;
    }
    free(bytes);
    printf("fds: disk save %s: %u changed side%s put back\n", save.save_path, count,
           count == 1 ? "" : "s");
    save.loaded = 1;
    save.loaded_kind = 0;
    save.loaded_sides = count;
    save.loaded_size = size;
    event_ring_push_value(EV_FDS_LOAD, 0, count, (uint32_t)size);
    set_status("SAVE LOADED");
    return true;
}

bool side_changed(int side) {
    uint32_t length = 0, pristine_length = 0;
    const uint8_t *now = fds_side_data(side, &length);
    const uint8_t *then = fds_side_pristine(side, &pristine_length);
    // Lengths are compared first, so memcmp runs only on streams of equal size. A side without
    // data counts as unchanged.
    return now && then && (length != pristine_length || memcmp(now, then, length) != 0);
}

// The save file of the disk as it is; null when it cannot be built.
uint8_t *build_file(size_t *size_out, uint32_t *records_out) {
    const int count = fds_side_count();
    size_t size = HEADER_BYTES + TRAILER_BYTES;
    uint32_t records = 0;
    // This pass adds up the size and the one below fills it. Both ask side_changed, so the disk
    // must not change in between.
    for (int s = 0; s < count; s++) {
        if (!side_changed(s)) continue;
        uint32_t length = 0;
        fds_side_data(s, &length);
        // validate refuses a longer side, so building one would give a save that cannot be loaded.
        if (length > FDS_SAVE_MAX_SIDE_BYTES || s > 255) return nullptr;
        size += RECORD_HEADER + length;
        records += 1;
    }
    if (records > 255) return nullptr;
    // The zero fill matters: validate wants header bytes 36 to 39 and bytes 1 to 3 of each record
    // to be zero, and nothing below sets them.
    uint8_t *b = (uint8_t *)calloc(size, 1);
    if (!b) return nullptr;
    memcpy(b, magic, 8);
    put32(b + 8, VERSION);
    put32(b + 12, save.identity.crc32);
    put32(b + 16, (uint32_t)save.identity.fnv1a64);
    put32(b + 20, (uint32_t)(save.identity.fnv1a64 >> 32));
    put32(b + 24, save.identity.area_bytes);
    put16(b + 28, save.identity.side_count);
    put16(b + 30, save.identity.side_size_low);
    b[32] = save.config.profile == FDS_PROFILE_MESEN2 || save.config.profile == FDS_PROFILE_HARDWARE;
    b[33] = save.config.crc_mode == 1 ? 1 : 0;
    b[34] = save.config.write_at == 1 ? 2 : 0;
    b[35] = (uint8_t)records;
    size_t at = HEADER_BYTES;
    for (int s = 0; s < count; s++) {
        if (!side_changed(s)) continue;
        uint32_t length = 0;
        const uint8_t *stream = fds_side_data(s, &length);
        b[at] = (uint8_t)s;
        put32(b + at + 4, length);
        put32(b + at + 8, crc32_update(0, stream, length));
        memcpy(b + at + RECORD_HEADER, stream, length);
        at += RECORD_HEADER + length;
    }
    // Written last, as it covers the header and all records.
    put32(b + at, crc32_update(0, b, (uint32_t)at));
    *size_out = size;
    *records_out = records;
    return b;
}

} // namespace

bool fds_image_identity(const uint8_t *image, uint32_t size, int layout, FdsImageIdentity *out) {
    memset(out, 0, sizeof *out);
    FdsImageInfo info;
    if (!fds_detect_image(image, size, layout, &info)) return false;
    const uint64_t area = (uint64_t)info.side_size * info.side_count;
    const uint64_t present = size > info.header ? size - info.header : 0;
    // Bytes beyond the last side do not count, nor does the header.
    const uint64_t from_image = present < area ? present : area;
    out->crc32 = crc32_update(0, image + info.header, (uint32_t)from_image);
    uint64_t h = 0xCBF29CE484222325ull;
    // FNV-1a: XOR the byte in, then multiply by the prime, modulo 2^64.
    for (uint64_t i = 0; i < from_image; i++) h = (h ^ image[info.header + i]) * 0x100000001B3ull;
    // Bytes a short image lacks count as zeros.
    static const uint8_t zeros[4096] = {};
    // With an area of 131,000 bytes and 130,000 present, 1,000 zeros are hashed, so the result is
    // that of the same sides padded with zeros.
    for (uint64_t left = area - from_image; left > 0;) {
        const uint32_t n = left < sizeof zeros ? (uint32_t)left : (uint32_t)sizeof zeros;
        out->crc32 = crc32_update(out->crc32, zeros, n);
        // XOR with a zero byte changes nothing, so only the multiply is left.
        for (uint32_t i = 0; i < n; i++) h *= 0x100000001B3ull;
        left -= n;
    }
    out->fnv1a64 = h;
    out->area_bytes = (uint32_t)area;
    out->side_count = (uint16_t)info.side_count;
    // Only the low 16 bits are kept: 65,500 stays as it is and 65,536 becomes 0, which still tells
    // the two apart.
    out->side_size_low = (uint16_t)info.side_size;
    return true;
}

uint8_t *fds_read_whole_file(const char *path, size_t limit, size_t *size, bool *not_found,
                             int *error) {
    FileReadResult read;
    uint8_t *bytes = nullptr;
    size_t length = 0;
    const bool ok = file_read_all(path, limit, &bytes, &length, &read);
    if (size) *size = ok ? length : 0;
    if (not_found) *not_found = read.status == FILE_READ_OPEN_FAILED && read.error == ENOENT;
    // A failure without a system error is given as EINVAL, so a failed read does not report error
    // 0.
    if (error) *error = ok ? 0 : read.error ? read.error : EINVAL;
    return ok ? bytes : nullptr;
}

void fds_disk_save_reset(void) {
    free(save.image);
    save = {};
    // 0 would mean a change pending since frame 0.
    save.pending_frame = -1;
}

bool fds_disk_save_load(const char *save_path, const char *import_ips, const char *export_ips,
                        const uint8_t *image, uint32_t image_size, const FdsConfig *config) {
    fds_disk_save_reset();
    if (!copy_path(save.save_path, sizeof save.save_path, save_path, &save.has_save) ||
        !copy_path(save.import_path, sizeof save.import_path, import_ips, &save.has_import) ||
        !copy_path(save.export_path, sizeof save.export_path, export_ips, &save.has_export)) {
        fputs("a disk save or IPS path is longer than 1023 characters\n", stderr);
        return false;
    }
    if (config)
        save.config = *config;
    else
        fds_config_init(&save.config);
    save.image = (uint8_t *)malloc(image_size ? image_size : 1);
    if (!save.image) return false;
    memcpy(save.image, image, image_size);
    save.image_size = image_size;
    const int layout = save.config.qd ? FDS_LAYOUT_QD : FDS_LAYOUT_DETECT;
    if (!fds_detect_image(save.image, image_size, layout, &save.info) ||
        !fds_image_identity(save.image, image_size, layout, &save.identity))
        return false;
    // The IPS functions keep the pointer, so they get the copy owned here; the caller's buffer
    // need not outlive this call.
    fds_ips_set_image(save.image, image_size, &save.config);
    if (save.has_import || save.has_export) {
        if (save.info.kind == FDS_IMAGE_QD) {
            fputs("--fds-export-ips / --fds-import-ips: Mesen 0.9.9 has no .qd saves\n", stderr);
            return false;
        }
        // IPS export rebuilds whole 65,500-byte sides and needs the image to have the same size:
        // with an fwNES header and two sides, 16 + 2 * 65,500 = 131,016 bytes.
        if ((uint64_t)image_size != save.info.header + (uint64_t)save.info.side_count * 65500) {
            fprintf(stderr,
                    "--fds-export-ips / --fds-import-ips: the image is not a whole number of "
                    "sides (%zu bytes)\n",
                    (size_t)image_size);
            return false;
        }
    }
    set_status(save.has_save ? "NO SAVE YET" : "SAVING OFF");
    if (save.has_save && !load_save_file()) return false;
    // Read after the save is put back and before the import. The save's sides thus count as saved,
    // while a counter moved by the import leaves the disk unsaved, and the next write stores those
    // sides.
    save.saved_counter = fds_change_counter();
    if (save.has_import) {
        uint32_t sides = 0;
        size_t file_size = 0;
        if (!fds_ips_import(save.import_path, save.has_save ? save.save_path : nullptr, &sides,
                            &file_size))
            return false;
        save.loaded = 1;
        save.loaded_kind = 1;
        save.loaded_sides = sides;
        save.loaded_size = file_size;
        set_status("MESEN SAVE LOADED");
    }
    return true;
}

bool fds_disk_save_write(int reason) {
    if (!cart_is_fds()) return true;
    const uint64_t counter = fds_change_counter();
    if (counter == save.saved_counter) return true;
    bool ok = true;
    if (save.has_save) {
        size_t size = 0;
        uint32_t records = 0;
        uint8_t *file = build_file(&size, &records);
        const bool written = file && atomic_replace_file(save.save_path, file, size);
        free(file);
        // Packs the reason and the result: an exit save (3) gives 7 when written and 6 when it
        // failed.
        event_ring_push_value(EV_FDS_SAVE, (int16_t)(reason * 2 + (written ? 1 : 0)), records,
                              (uint32_t)size);
        if (written) {
            save.written += 1;
            printf("[cyc disk] f=%ld saved %u changed side%s to %s\n", save.frame, records,
                   records == 1 ? "" : "s", save.save_path);
            fflush(stdout);
            set_status("SAVED F%ld", save.frame);
        } else {
            save.failed += 1;
            fprintf(stderr, "cannot write disk save %s; previous file retained\n", save.save_path);
            set_status("SAVE FAILED F%ld", save.frame);
            ok = false;
        }
    }
    // Tried even when the save failed. If either fails, the saved counter stays old and both are
    // written again next time.
    if (save.has_export && !fds_ips_export(save.export_path)) ok = false;
    if (ok) {
        save.saved_counter = counter;
        save.pending_frame = -1;
    } else {
        // The next attempt comes after the idle or the timeout rule again.
        save.pending_frame = save.frame;
        save.idle = 0;
    }
    return ok;
}

void fds_autosave_tick(long frame) {
    // Set before the early returns, as fds_disk_save_write uses it in its messages and as the
    // start of the wait after a failure.
    save.frame = frame;
    if (!cart_is_fds()) return;
    if (fds_change_counter() == save.saved_counter) {
        save.pending_frame = -1;
        return;
    }
    // Only the first unsaved change sets this, so further writes to the disk cannot push the
    // timeout back.
    if (save.pending_frame < 0) {
        save.pending_frame = frame;
        save.idle = 0;
        if (save.has_save) set_status("UNSAVED");
    }
    if (fds_motor_on())
        save.idle = 0;
    else
        save.idle += 1;
    // A change first seen at frame 100 with the motor off counts that frame, so the write comes at
    // frame 159. If the motor keeps running, it comes at frame 3,700.
    if (save.idle >= IDLE_FRAMES)
        fds_disk_save_write(FDS_SAVE_IDLE);
    else if (frame - save.pending_frame >= TIMEOUT_FRAMES)
        fds_disk_save_write(FDS_SAVE_TIMEOUT);
}

const char *fds_disk_save_status(void) {
    if (!save.status[0]) return save.has_save ? "NO SAVE YET" : "SAVING OFF";
    return save.status;
}

uint32_t fds_disk_saves_written(void) {
    return save.written;
}

// Counts failed writes of the disk save only; a failed IPS export is not included.
uint32_t fds_disk_saves_failed(void) {
    return save.failed;
}
