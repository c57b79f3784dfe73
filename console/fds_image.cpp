// Disk images: the layout detector, the side streams the drive reads (lead-in,
// then per block a gap-end mark, the block, its CRC and a gap), the load of
// the disk system as board 20, and side names. Every read of the image goes
// through one bounded accessor, so a hostile image (a side count that lies,
// a size field before the image's start, a block running off its end) reads
// zeros outside its bytes.
#include "console/fds_image.h"

#include <stdlib.h>
#include <string.h>

#include "console/cart.h"
#include "console/fds_hle.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/mapper.h"

namespace {

constexpr uint32_t LEAD_IN_BYTES = 3537;
constexpr uint32_t GAP_BYTES = 122;
constexpr uint32_t FWNES_HEADER = 16;
const uint8_t disk_info_mark[15] = {0x01, '*', 'N', 'I', 'N', 'T', 'E', 'N',
                                    'D',  'O', '-', 'H', 'V', 'C', '*'};

// Reads side bytes by their offset k inside the side: 0 outside the image,
// and with the strict flag 0 outside the side too.
struct SideReader {
    const FdsImageInfo *info;
    int64_t base;
    bool strict;

    // The offset is signed and 64 bits wide, so a negative k, as block_length can pass for a block
    // near the side's start, is tested and not wrapped. Without the strict flag such a k may reach
    // bytes before the side.
    uint8_t at(int64_t k) const {
        if (strict && (k < 0 || k >= (int64_t)info->side_size)) return 0;
        const int64_t offset = base + k;
        if (offset < 0 || offset >= (int64_t)info->size) return 0;
        return info->bytes[offset];
    }
};

// Bytes beyond the capacity are counted but not stored.
struct StreamWriter {
    uint8_t *out;
    uint32_t capacity;
    uint64_t count;

    // Counting goes on without a buffer or past its end, which lets one routine both measure a
    // stream and write it.
    void put(uint8_t byte) {
        if (out && count < capacity) out[count] = byte;
        count += 1;
    }
    void zeros(uint32_t n) {
        for (uint32_t i = 0; i < n; i++) put(0);
    }
};

uint32_t block_length(const SideReader &r, int64_t k, uint8_t type, bool qd) {
    uint32_t length;
    switch (type) {
    case 1: length = 56; break;
    case 2: length = 2; break;
    case 3: length = 16; break;
    default: {
        // The file's size is in the file header just before this block.
        const int64_t field = k - (qd ? 5 : 3);
        // In a 16-byte file header the size is at offsets 13 and 14. With the header at 100, the
        // data block is at 116 and the field at 116 - 3 = 113; a QD image has two CRC bytes
        // between, so 118 - 5 gives 113 as well. The leading 1 is the type byte, so the length is
        // at least 1 and the caller's loop moves forward.
        length = 1 + (uint32_t)(r.at(field) | r.at(field + 1) << 8);
        break;
    }
    }
    return qd ? length + 2 : length;
}

// The array comes from calloc, so a side whose allocation failed holds null pointers, which free
// accepts.
void free_new_sides(FdsSide *sides, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        free(sides[i].bytes);
        free(sides[i].pristine);
    }
    free(sides);
}

} // namespace

bool fds_detect_image(const uint8_t *bytes, uint32_t size, int layout, FdsImageInfo *out) {
    FdsImageInfo info;
    memset(&info, 0, sizeof info);
    info.bytes = bytes;
    info.size = size;
    info.status = 1;
    // Written before the checks, so a caller that ignores the result still finds a status other
    // than 0. The info borrows the image's bytes, which must outlive it.
    if (out) *out = info;
    if (!bytes || size == 0 || !out) return false;
    const bool force_qd = layout == FDS_LAYOUT_QD;
    uint64_t expected;
    // A forced QD layout skips this header and, further down, needs no disk mark either.
    if (size >= 16 && !force_qd && memcmp(bytes, "FDS\x1A", 4) == 0) {
        info.kind = FDS_IMAGE_FWNES;
        info.header = FWNES_HEADER;
        info.side_size = FDS_SIDE_BYTES;
        // Only sides that begin inside the file count, whatever byte 4 says.
        const uint32_t beginning = (size - FWNES_HEADER + FDS_SIDE_BYTES - 1) / FDS_SIDE_BYTES;
        // The division rounds up: a header, one full side and one more byte give two sides, the
        // second nearly all missing. A smaller count in byte 4 wins.
        info.side_count = bytes[4] < beginning ? bytes[4] : beginning;
        expected = FWNES_HEADER + (uint64_t)info.side_count * FDS_SIDE_BYTES;
    } else {
        const bool mark = size >= 15 && memcmp(bytes, disk_info_mark, 15) == 0;
        if (!mark && !force_qd) return false;
        bool qd = force_qd;
        // The 56-byte first block is followed at once by block 2 in a raw image, but by two CRC
        // bytes in a QD image, which puts block 2 at byte 58. A 2 there may be chance, so the
        // stored CRC must also match, taken over the 0x80 mark and the block.
        if (!qd && size >= 59 && bytes[58] == 2) {
            uint8_t first[57];
            first[0] = 0x80;
            memcpy(first + 1, bytes, 56);
            qd = fds_crc16(0, first, sizeof first) == (uint16_t)(bytes[56] | bytes[57] << 8);
        }
        info.kind = qd ? FDS_IMAGE_QD : FDS_IMAGE_RAW;
        info.side_size = qd ? FDS_QD_SIDE_BYTES : FDS_SIDE_BYTES;
        // Rounds down, unlike the count above: a trailing part of a side is ignored and shows only
        // in size_flags. An image shorter than one side gets status 2.
        info.side_count = size / info.side_size;
        expected = (uint64_t)info.side_count * info.side_size;
    }
    if (size < expected) info.size_flags |= 1;
    if (size > expected) info.size_flags |= 2;
    info.status = info.side_count == 0 ? 2 : 0;
    *out = info;
    return info.status == 0;
}

uint32_t fds_build_side_stream(const FdsImageInfo *info, uint32_t side, bool strict, bool mesen_crc,
                               uint8_t *out, uint32_t capacity) {
    // Returns 0 for a refused request. Otherwise the result is the full stream length, even when
    // it exceeds the capacity, so callers compare the two.
    if (!info || info->status != 0 || side >= info->side_count) return 0;
    const bool qd = info->kind == FDS_IMAGE_QD;
    const int64_t side_size = info->side_size;
    const SideReader r = {info, (int64_t)info->header + (int64_t)side * side_size, strict};
    StreamWriter w = {out, capacity, 0};
    w.zeros(LEAD_IN_BYTES);
    int64_t k = 0;
    while (k < side_size) {
        const uint8_t type = r.at(k);
        if (type < 1 || type > 4) {
            // What does not start a block is kept raw behind a mark, except
            // by the "mesen" layout, which drops it.
            if (strict) {
                w.put(0x80);
                for (; k < side_size; k++) w.put(r.at(k));
            }
            break;
        }
        const uint32_t length = block_length(r, k, type, qd);
        // A strict reader stops at a block that reaches the side's last byte or runs past it. The
        // other reader lets a block run past the side as long as it ends inside the image.
        if (strict ? k + length >= side_size : r.base + k + length - 1 >= (int64_t)info->size)
            break;
        // A raw side's first block puts the mark at 3537, the block at 3538 to 3593, the CRC at
        // 3594 and 3595 and the gap up to 3717, so the next mark is at 3718.
        w.put(0x80);
        uint16_t crc = 0x8408;
        for (uint32_t i = 0; i < length; i++) {
            const uint8_t byte = r.at(k + i);
            w.put(byte);
            if (!qd) crc = fds_crc16(crc, &byte, 1);
        }
        // A QD block brings its CRC inside its length and was copied with it; adding another would
        // shift what follows.
        if (!qd) {
            w.put(mesen_crc ? 0x4D : (uint8_t)crc);
            w.put(mesen_crc ? 0x62 : (uint8_t)(crc >> 8));
        }
        w.zeros(GAP_BYTES);
        k += length;
    }
    while (w.count < (uint64_t)side_size) w.put(0);
    // A length that does not fit 32 bits becomes 0, which fds_load_image takes as a failure.
    return w.count > 0xFFFFFFFFu ? 0 : (uint32_t)w.count;
}

bool fds_load_image(const uint8_t *bytes, uint32_t size, const FdsConfig *config) {
    FdsConfig c;
    if (config)
        c = *config;
    else
        fds_config_init(&c);
    FdsImageInfo info;
    if (!fds_detect_image(bytes, size, c.qd ? FDS_LAYOUT_QD : FDS_LAYOUT_DETECT, &info))
        return false;
    const bool strict = c.profile == FDS_PROFILE_MESEN2 || c.profile == FDS_PROFILE_HARDWARE;
    const bool mesen_crc = c.crc_mode == 1;
    FdsSide *sides = (FdsSide *)calloc(info.side_count, sizeof *sides);
    if (!sides) return false;
    for (uint32_t i = 0; i < info.side_count; i++) {
        // The first pass only measures. The second must return the same length, so a side is
        // accepted only when it was written whole.
        const uint32_t length = fds_build_side_stream(&info, i, strict, mesen_crc, nullptr, 0);
        FdsSide &s = sides[i];
        s.bytes = (uint8_t *)malloc(length ? length : 1);
        s.pristine = (uint8_t *)malloc(length ? length : 1);
        if (length == 0 || !s.bytes || !s.pristine ||
            fds_build_side_stream(&info, i, strict, mesen_crc, s.bytes, length) != length) {
            // The count includes the side that just failed, as one of its buffers may have been
            // allocated.
            free_new_sides(sides, i + 1);
            return false;
        }
        // A second copy keeps the side as loaded, apart from later changes to the working bytes.
        memcpy(s.pristine, s.bytes, length);
        s.length = s.pristine_length = length;
    }
    // The sides are handed over here and not freed by this function; it is reached only when each
    // one was built.
    fds_disk_set_install(sides, info.side_count, &c, info.kind == FDS_IMAGE_QD);
    return true;
}

bool cart_load_fds(const uint8_t *bios, uint32_t bios_size, const uint8_t *image,
                   uint32_t image_size, const FdsConfig *config) {
    if (!bios || bios_size != FDS_BIOS_BYTES) return false;
    uint8_t *prg = (uint8_t *)malloc(FDS_BIOS_BYTES);
    uint8_t *chr = (uint8_t *)calloc(8192, 1);
    // The disk is loaded last in this test, so it is replaced only once both buffers exist.
    // Nothing after it can fail, and a failure leaves the old cartridge untouched.
    if (!prg || !chr || !fds_load_image(image, image_size, config)) {
        free(prg);
        free(chr);
        return false;
    }
    // Copying before the old cartridge is freed keeps this valid even if bios points into it.
    memcpy(prg, bios, FDS_BIOS_BYTES);

    free(cart.prg);
    free(cart.chr);
    // The old buffers are freed before this, since clearing the record loses their pointers.
    memset(&cart, 0, sizeof cart);
    cart.header.prg_size = FDS_BIOS_BYTES;
    cart.header.prg_ram_size = 32768;
    cart.header.chr_ram_size = 8192;
    cart.header.mapper = 20;
    cart.header.vertical = 1;
    cart.header.data_offset = 0;
    cart.prg = prg;
    cart.prg_size = FDS_BIOS_BYTES;
    cart.prg_pages = 2;
    cart.chr = chr;
    cart.chr_size = 8192;
    cart.chr_pages = 8;
    cart.chr_is_ram = 1;
    cart.chr_ram_offset = 0;
    cart.chr_ram_size = 8192;
    cart.mapper = 20;
    cart.wram_size = 32768;
    cart.mirroring = MIRROR_VERTICAL;
    hw_prg_modified = 0;

    disk_system_links.ram = cart.cart_ram;
    disk_system_links.memory_hash_part = fds_memory_hash_part;
    disk_system_links.sound_frame_stats = fds_sound_frame_stats;
    disk_system_links.hle_tick = fds_hle_tick;
    disk_system_links.state_save = fds_state_save;
    disk_system_links.state_restore = fds_state_restore;
    disk_system_links.hle_state_blob = fds_hle_state_blob;
    // Power-on comes last, when the cartridge record and the links are complete.
    mapper_power_on();
    return true;
}

// Sides count from 0: "B" is 1, "2B" is (2 - 1) * 2 + 1 = 3, and plain digits such as "12" are
// taken as they stand. Other text gives -1.
int disk_side_parse(const char *text) {
    if (!text || !text[0]) return -1;
    const char letter = text[1] ? text[1] : text[0];
    const bool is_letter = letter == 'A' || letter == 'a' || letter == 'B' || letter == 'b';
    const int b_side = letter == 'B' || letter == 'b';
    if (!text[1] && is_letter) return b_side;
    if (text[1] && !text[2] && is_letter && text[0] >= '1' && text[0] <= '9')
        return (text[0] - '1') * 2 + b_side;
    int value = 0;
    for (const char *p = text; *p; p++) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Checking after each digit keeps a long string of digits from overflowing the int.
        if (value > 255) return -1;
    }
    return value;
}

bool fds_name_is_qd(const char *name) {
    if (!name) return false;
    const size_t length = strlen(name);
    return length >= 3 &&
           (strcmp(name + length - 3, ".qd") == 0 || strcmp(name + length - 3, ".QD") == 0);
}

bool fds_bytes_are_image(const uint8_t *bytes, uint32_t size, const char *name) {
    CartHeader header;
    // A valid cartridge header wins over any disk layout.
    if (cart_parse_header(bytes, size, &header)) return false;
    // The result is discarded, but fds_detect_image fails without a place to put it.
    FdsImageInfo info;
    return fds_detect_image(bytes, size, fds_name_is_qd(name) ? FDS_LAYOUT_QD : FDS_LAYOUT_DETECT,
                            &info);
}

// Looser than fds_bytes_are_image: a raw image cut short of one side passes on its mark here,
// though the detector finds no whole side in it. The name alone is enough for QD.
bool fds_bytes_look_like_disk(const uint8_t *bytes, uint32_t size, const char *name) {
    CartHeader header;
    if (!bytes || size == 0 || cart_parse_header(bytes, size, &header)) return false;
    if (fds_name_is_qd(name)) return true;
    if (size >= 16 && memcmp(bytes, "FDS\x1A", 4) == 0) return bytes[4] != 0;
    return size >= 15 && memcmp(bytes, disk_info_mark, 15) == 0;
}
