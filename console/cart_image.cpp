// Cartridge images: the iNES / NES 2.0 header, its repair from the built-in
// database, loading into the cartridge record, the build's metadata check and
// the probe that tells a disk image from a cartridge file.
#include "console/cart.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "console/fds_image.h"
#include "console/host_interface.h"
#include "console/mapper.h"

// Turns the bytes of a cartridge file into the global `cart` record. cart_load_ines drives the
// path: it has the header parsed, corrected from the database and checked against the file length,
// then checks the board's needs, and only after that builds the ROM buffers and replaces the
// record. A failure before that point leaves the loaded cartridge as it was and puts its reason in
// the shared `load_error` buffer. The metadata hash and the disk probe leave `cart` alone.
CartState cart;

namespace {

// Success does not clear this buffer, so its text means something only right after a loader
// function has returned false.
char load_error[192];

void set_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    // A reason longer than 191 characters is cut, and the buffer stays terminated.
    vsnprintf(load_error, sizeof load_error, format, args);
    va_end(args);
}

const uint32_t kMaxRomSize = 64u << 20;
const uint32_t kCartRamSize = sizeof(((CartState *)nullptr)->cart_ram);

// A linear search, fine for the short lists here, which run only while an image is loaded.
bool mapper_in(uint16_t mapper, std::initializer_list<uint16_t> list) {
    for (uint16_t m : list)
        if (m == mapper) return true;
    return false;
}

// NES 2.0 ROM size from the low byte and the size nibble; false above 64 MB.
bool nes2_rom_size(uint8_t low, uint8_t nibble, uint32_t unit, uint32_t *out) {
    uint64_t size;
    if (nibble == 0xF) {
        // From 108 on the exponent is at least 27, which is 128 MB before the multiplier. Stopping
        // here also bounds the shift below.
        if (low > 107) return false;
        size = (uint64_t)1 << (low >> 2);
        // The upper six bits are an exponent and the lower two pick a factor of 1, 3, 5 or 7: low
        // = 61 gives 1 << 15 times 3, or 98304 bytes. The unit plays no part in this form.
        size *= (uint64_t)((low & 3) * 2 + 1);
    } else {
        // The nibble supplies bits 8-11 of a unit count: nibble 1 with low 2 is 258 units.
        size = (uint64_t)((nibble << 8) | low) * unit;
    }
    // Needed for the exponent form: low = 105 passes the first test but comes to 3 * 64 MB.
    if (size > kMaxRomSize) return false;
    *out = (uint32_t)size;
    return true;
}

uint32_t nes2_ram_size(uint8_t nibble) {
    // Nibble 7 gives 64 << 7 = 8192 bytes. Zero has to be its own case, since the shift alone
    // would give 64 bytes instead of none.
    return nibble ? 64u << nibble : 0;
}

// The work RAM an iNES header implies: boards that are known to carry work RAM
// read byte 8 with a default, every other board takes byte 8 as it stands.
void ines_ram_sizes(const uint8_t *h, CartHeader *out) {
    // Mapper, battery and chr_size must already be set in `out`; the rules below read all three.
    const uint16_t m = out->mapper;
    const uint32_t byte8 = h[8];
    const bool battery = out->battery;
    const bool has_default = mapper_in(m, {1, 4, 5, 68, 69, 118, 155}) ||
                             (mapper_in(m, {18, 19, 210}) && battery) ||
                             mapper_in(m, {10, 21, 23, 24, 25, 26, 73, 85}) ||
                             (m == 34 && h[5] >= 2) || (m == 206 && battery);
    uint32_t size = byte8 * 8192;
    // A zero byte 8 becomes 32 KB on boards 1 and 155, 64 KB on board 5 and 8 KB on the others
    // listed. A non-zero byte stands: 3 gives 24576 bytes.
    if (has_default) {
        if (m == 1 || m == 155)
            size = byte8 ? byte8 * 8192 : 32768;
        else if (m == 5)
            size = byte8 ? byte8 * 8192 : 65536;
        else if (size < 8192)
            size = 8192;
    }
    // This header form has one size and one battery bit, so the whole amount is either saved or
    // not saved, never split.
    out->prg_ram_size = battery ? 0 : size;
    out->prg_nvram_size = battery ? size : 0;

    // From here on, boards with a fixed memory of their own overwrite what byte 8 gave.
    if (m == 16) {
        out->prg_ram_size = 0;
        out->prg_nvram_size = battery ? 256 : 0;
    } else if (mapper_in(m, {80, 82, 207})) {
        const uint32_t small = m == 82 ? 5120 : 128;
        out->prg_ram_size = battery ? 0 : small;
        out->prg_nvram_size = battery ? small : 0;
    } else if (m == 153) {
        // Boards 153 and 159 get their saved memory whether or not the battery bit is set.
        out->prg_ram_size = 0;
        out->prg_nvram_size = 8192;
    } else if (m == 157) {
        out->prg_ram_size = 0;
        out->prg_nvram_size = battery ? 128 : 0;
    } else if (m == 159) {
        out->prg_ram_size = 0;
        out->prg_nvram_size = 128;
    }

    // No CHR ROM implies CHR RAM, 8 KB unless the board is 13 or 96.
    if (out->chr_size == 0) out->chr_ram_size = m == 13 ? 16384 : m == 96 ? 32768 : 8192;
    // Boards 119 and 77 have CHR RAM even beside CHR ROM; board_accepts later refuses them with
    // less than 8192 bytes.
    if (m == 119) out->chr_ram_size = 8192;
    if (m == 77) {
        out->four_screen = 1;
        out->chr_ram_size = 8192;
    }
    // Comes last so that it also cancels a size stated in byte 8.
    if (m == 210 && !battery) out->prg_ram_size = out->prg_nvram_size = 0;
}

// The first row with this CRC whose mapper or alternative mapper is the
// header's, among the rows that also satisfy `accept`.
template <typename Accept>
const RomDbEntry *db_find(uint32_t crc, uint16_t mapper, Accept accept) {
    // Table order decides between several matching rows.
    for (uint32_t i = 0; i < rom_db_row_count; i++) {
        const RomDbEntry *row = &rom_db_rows[i];
        if (row->crc != crc) continue;
        // A row without a second mapper holds 0xFFFF there, which no header can match because
        // parsed mapper numbers have at most 12 bits.
        if (row->mapper != mapper && row->alt_mapper != mapper) continue;
        if (accept(row)) return row;
    }
    return nullptr;
}

uint32_t next_pow2(uint32_t n) {
    // n must not exceed 1 << 31; beyond that the shift would reach zero and the loop would not
    // end. Zero gives 1.
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Lays an image of len bytes into a power-of-two window of cap bytes. An image
// that is not a power of two is built from chips of falling size; the address
// lines a smaller chip lacks mirror it, so the window's top is always the
// image's last bank (where the reset vector lives).
void place_mirrored(uint8_t *dst, uint32_t cap, const uint8_t *src, uint32_t len) {
    // Needs cap to be a power of two and len no larger than cap. For 384 KB in 512 KB, the first
    // 256 KB are copied straight, then the remaining 128 KB fill the upper 256 KB twice.
    while (len < cap) {
        const uint32_t half = cap / 2;
        if (len <= half) {
            // The lower half must be complete, with its own mirrors, before it is copied to the
            // upper half.
            place_mirrored(dst, half, src, len);
            memcpy(dst + half, dst, half);
            return;
        }
        // More than half is left, so the largest chip fills the lower half and the loop goes on
        // with the rest in the upper one.
        memcpy(dst, src, half);
        dst += half;
        src += half;
        len -= half;
        cap = half;
    }
    memcpy(dst, src, len);
}

// What each board needs of an image beyond the header's own checks: only
// images a board cannot map are refused.
bool board_accepts(const CartHeader *h) {
    const uint32_t eeprom_limit = sizeof(((SerialEeprom *)nullptr)->data);
    // On the Bandai EEPROM boards the battery "RAM" is the EEPROM itself.
    const bool eeprom_board = mapper_in(h->mapper, {16, 157, 159});
    // The EEPROM's bytes live in the SerialEeprom records, not in cart_ram, so they do not count
    // against its size.
    const uint32_t work_ram = h->prg_ram_size + (eeprom_board ? 0 : h->prg_nvram_size);
    if (work_ram > kCartRamSize) {
        set_error("the header asks for %u bytes of work RAM, more than the %u bytes of "
                  "cartridge RAM",
                  work_ram, kCartRamSize);
        return false;
    }
    // The chips are the 24C01 and the 24C02.
    if (eeprom_board && h->prg_nvram_size != 0 && h->prg_nvram_size != 128 &&
        h->prg_nvram_size != eeprom_limit) {
        set_error("the header asks for a %u-byte EEPROM on board %u, which takes none, 128 or %u "
                  "bytes",
                  h->prg_nvram_size, h->mapper, eeprom_limit);
        return false;
    }
    // These boards put fixed CHR-RAM pages beside their CHR ROM.
    if ((h->mapper == 77 || h->mapper == 119) && h->chr_ram_size + h->chr_nvram_size < 8192) {
        set_error("board %u needs 8192 bytes of CHR RAM and the header gives %u", h->mapper,
                  h->chr_ram_size + h->chr_nvram_size);
        return false;
    }
    return true;
}

} // namespace

const char *cart_load_error(void) {
    return load_error;
}

uint32_t cart_fnv1a32(uint32_t h, const uint8_t *bytes, uint32_t length) {
    // The product is meant to wrap at 32 bits. Passing a result back in as h hashes several pieces
    // as if they were one.
    for (uint32_t i = 0; i < length; i++) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

bool cart_parse_header(const uint8_t *image, uint32_t length, CartHeader *out) {
    if (!image || length < 16) {
        set_error("the file is %u bytes long, shorter than the 16-byte iNES header",
                  image ? length : 0);
        return false;
    }
    if (memcmp(image, "NES\x1A", 4) != 0) {
        set_error("the file does not begin with the iNES signature \"NES\" and $1A");
        return false;
    }
    CartHeader h;
    // The older header form leaves submapper, timing and chr_nvram_size unset below, so they rely
    // on this zeroing.
    memset(&h, 0, sizeof h);
    // Bits 2-3 of byte 7 must equal 2: $48 marks NES 2.0, while $4C does not.
    h.nes2 = (image[7] & 0x0C) == 0x08;
    // Byte 7 gives the high nibble and byte 6 the low one: $10 and $42 make board $14, or 20.
    h.mapper = (uint16_t)((image[7] & 0xF0) | (image[6] >> 4));
    h.four_screen = (image[6] >> 3) & 1;
    h.trainer = (image[6] >> 2) & 1;
    h.battery = (image[6] >> 1) & 1;
    h.vertical = image[6] & 1;
    h.console_type = image[7] & 3;
    h.data_offset = h.trainer ? 528 : 16;
    if (h.nes2) {
        // Byte 8 is split here: $21 adds 256 to the mapper and gives submapper 2. In the older
        // form the same byte is the RAM size.
        h.mapper |= (uint16_t)((image[8] << 8) & 0xF00);
        h.submapper = image[8] >> 4;
        if (!nes2_rom_size(image[4], image[9] & 0x0F, 16384, &h.prg_size)) {
            set_error("the header's PRG ROM size is larger than 64 MB");
            return false;
        }
        if (!nes2_rom_size(image[5], image[9] >> 4, 8192, &h.chr_size)) {
            set_error("the header's CHR ROM size is larger than 64 MB");
            return false;
        }
        h.prg_ram_size = nes2_ram_size(image[10] & 0x0F);
        h.prg_nvram_size = nes2_ram_size(image[10] >> 4);
        h.chr_ram_size = nes2_ram_size(image[11] & 0x0F);
        h.chr_nvram_size = nes2_ram_size(image[11] >> 4);
        h.timing = image[12] & 3;
    } else {
        h.prg_size = image[4] * 16384u;
        h.chr_size = image[5] * 8192u;
        // Must follow the mapper, battery and CHR size assignments, which decide the defaults.
        ines_ram_sizes(image, &h);
    }
    // Catches a zero size byte as well as small NES 2.0 exponent sizes. 4096 bytes is one page of
    // the PRG map.
    if (h.prg_size < 4096) {
        set_error("the header gives %u bytes of PRG ROM, less than the 4096 a cartridge needs",
                  h.prg_size);
        return false;
    }
    *out = h;
    return true;
}

bool cart_db_lookup(CartHeader *header, const uint8_t *prg_chr, uint32_t length) {
    // NES 2.0 headers are taken at their word, except on boards 210 and 185 when they leave the
    // submapper at 0.
    const bool searched = !header->nes2 || ((header->mapper == 210 || header->mapper == 185) &&
                                            header->submapper == 0);
    if (searched) {
        const uint32_t crc = crc32_update(0, prg_chr, length);
        const RomDbEntry *row =
            db_find(crc, header->mapper, [](const RomDbEntry *) { return true; });
        if (row) {
            header->mapper = row->mapper;
            header->submapper = row->submapper;
            // A row value of 0 keeps the header's mirroring; four_screen, by contrast, is always
            // taken from the row.
            if (row->mirroring) header->vertical = row->mirroring == 2;
            header->four_screen = row->four_screen;
            if (row->has_ram) {
                header->prg_ram_size = row->prg_ram;
                header->prg_nvram_size = row->prg_nvram;
                // The battery flag follows the row's saved RAM, so a row can clear a bit the
                // header had set.
                header->battery = row->prg_nvram != 0;
            }
            return true;
        }
    }
    // The rules below apply only when no row was used. They may change the header, yet the result
    // is still false.
    const uint16_t m = header->mapper;
    if (m == 78 && !header->nes2 && header->four_screen && header->submapper == 0) {
        header->submapper = 3;
        header->four_screen = 0;
    }
    // Headers of the older form already got these sizes for 80, 82 and 207 while parsing, so this
    // serves NES 2.0 headers that state no RAM.
    if (mapper_in(m, {80, 82, 207, 552}) && header->prg_ram_size == 0 &&
        header->prg_nvram_size == 0)
        header->prg_ram_size = (m == 82 || m == 552) ? 5120 : 128;
    if (m == 210 && header->submapper == 0) header->submapper = header->battery ? 1 : 2;
    return false;
}

bool cart_image_header(const uint8_t *image, uint32_t length, CartHeader *out) {
    CartHeader h;
    if (!cart_parse_header(image, length, &h)) return false;
    // Without this check, length - data_offset would wrap around below.
    if (h.data_offset > length) {
        set_error("the file ends inside its 512-byte trainer");
        return false;
    }
    // Summed in 64 bits so that large sizes cannot wrap and appear to fit.
    const uint64_t stated = (uint64_t)h.data_offset + h.prg_size + h.chr_size;
    if (!h.nes2 && !h.trainer && stated != length) {
        // A known dump with a wrong size in its header: trust the database row
        // whose sizes account for the file exactly.
        const uint32_t crc = crc32_update(0, image + h.data_offset, length - h.data_offset);
        const uint32_t prg = h.prg_size, chr = h.chr_size, offset = h.data_offset;
        // The PRG size must agree, so in effect only the CHR size is repaired: with 131072 bytes
        // of PRG and a 262160-byte file, the row must give 131072 bytes of CHR.
        const RomDbEntry *row = db_find(crc, h.mapper, [&](const RomDbEntry *r) {
            return r->prg_size == prg && r->chr_size != 0 && chr != 0 &&
                   (uint64_t)offset + prg + r->chr_size == length;
        });
        if (row) {
            h.prg_size = row->prg_size;
            h.chr_size = row->chr_size;
        }
    }
    // Only a file that is too short is refused; extra bytes at the end are allowed and stay out of
    // the CRC taken next.
    if ((uint64_t)h.data_offset + h.prg_size + h.chr_size > length) {
        set_error("the header's %u bytes of PRG ROM and %u bytes of CHR ROM run past the end of "
                  "the file (%u bytes after the header)",
                  h.prg_size, h.chr_size, length - h.data_offset);
        return false;
    }
    // Decided before the lookup, which may change the mapper. On these boards a RAM size stated in
    // byte 8 wins over the row's.
    const bool keep_ram = !h.nes2 && image[8] != 0 && mapper_in(h.mapper, {1, 2, 4, 155});
    const uint32_t ram = h.prg_ram_size, nvram = h.prg_nvram_size;
    cart_db_lookup(&h, image + h.data_offset, h.prg_size + h.chr_size);
    if (keep_ram) {
        h.prg_ram_size = ram;
        h.prg_nvram_size = nvram;
        h.battery = nvram != 0;
    }
    *out = h;
    return true;
}

bool cart_load_ines(const uint8_t *image, uint32_t length) {
    CartHeader h;
    if (!cart_image_header(image, length, &h)) return false;
    // The board checks use the header after the database has corrected it, since a row can replace
    // the mapper.
    if (h.mapper == 20) {
        set_error("board 20 is the disk system; load a disk image instead");
        return false;
    }
    if (!cart_board_supported(h.mapper)) {
        set_error("board %u is not supported", h.mapper);
        return false;
    }
    if (!board_accepts(&h)) return false;

    const uint8_t *prg_src = image + h.data_offset;
    const uint8_t *chr_src = prg_src + h.prg_size;
    const uint32_t prg_cap = next_pow2(h.prg_size < 4096 ? 4096 : h.prg_size);
    const uint32_t chr_ram = h.chr_ram_size + h.chr_nvram_size;
    uint32_t chr_cap, chr_total;
    if (h.chr_size) {
        chr_cap = next_pow2(h.chr_size < 8192 ? 8192 : h.chr_size);
        // CHR RAM sits behind the ROM window: 64 KB of ROM with 8 KB of RAM takes 73728 bytes, the
        // RAM starting at 65536.
        chr_total = chr_cap + chr_ram;
    } else {
        chr_cap = next_pow2(chr_ram < 8192 ? 8192 : chr_ram);
        chr_total = chr_cap;
    }
    // Both new buffers are obtained before the old ones are freed, so running out of memory keeps
    // the loaded cartridge. calloc also makes CHR RAM start at zero.
    uint8_t *prg = (uint8_t *)calloc(prg_cap, 1);
    uint8_t *chr = (uint8_t *)calloc(chr_total, 1);
    if (!prg || !chr) {
        free(prg);
        free(chr);
        set_error("out of memory for %u bytes of PRG and %u bytes of CHR", prg_cap, chr_total);
        return false;
    }
    place_mirrored(prg, prg_cap, prg_src, h.prg_size);
    if (h.chr_size) place_mirrored(chr, chr_cap, chr_src, h.chr_size);

    // The old buffers must go before memset erases the only pointers the record has to them. On a
    // first load both are null, which free accepts.
    free(cart.prg);
    free(cart.chr);
    memset(&cart, 0, sizeof cart);
    fds_disk_set_free(); // the disk system's sides go with it
    cart.prg = prg;
    cart.prg_size = h.prg_size;
    // Pages count the mirrored window while prg_size keeps the true size: 384 KB of ROM gives 128
    // pages.
    cart.prg_pages = prg_cap / 4096;
    cart.chr = chr;
    cart.chr_pages = chr_cap / 1024;
    if (h.chr_size) {
        cart.chr_size = h.chr_size;
        cart.chr_ram_offset = chr_ram ? chr_cap : 0;
    } else {
        // This is the header's amount and may be below the window, which has at least 8 KB: 2048
        // bytes of RAM still give 8 pages.
        cart.chr_size = chr_ram;
        cart.chr_is_ram = 1;
        cart.chr_ram_offset = 0;
    }
    cart.chr_ram_size = chr_ram;
    cart.header = h;
    cart.mapper = h.mapper;
    hw_prg_modified = 0;

    const bool two_eeproms = h.mapper == 157;
    const bool one_eeprom = h.mapper == 16 || h.mapper == 159;
    // Board 157 has a 256-byte first chip whatever the header says, and the header's size goes to
    // the second. The narrowing is exact because board_accepts let through only 0, 128 or 256.
    eeprom_reset(&cart.eeprom_a, two_eeproms ? 256 : one_eeprom ? (uint16_t)h.prg_nvram_size : 0);
    eeprom_reset(&cart.eeprom_b, two_eeproms ? (uint16_t)h.prg_nvram_size : 0);
    if (h.mapper == 153) memset(cart.cart_ram, 0xFF, 8192);

    cart.wram_size = h.prg_ram_size + h.prg_nvram_size;
    cart.battery = h.battery;
    // Runs last, once the buffers, sizes and chips of the new cartridge are all in place.
    mapper_power_on();
    return true;
}

uint32_t cart_metadata_hash(const CartHeader *header, uint8_t nes2, uint8_t timing) {
    // The order and number of these words are part of the hash; changing either stops every
    // expected value made this way from matching.
    const uint32_t words[15] = {header->prg_size,
                                header->chr_size,
                                header->prg_ram_size,
                                header->prg_nvram_size,
                                header->chr_ram_size,
                                header->chr_nvram_size,
                                header->mapper,
                                header->submapper,
                                nes2,
                                header->four_screen,
                                header->vertical,
                                header->battery,
                                header->trainer,
                                timing,
                                header->console_type};
    uint8_t bytes[60];
    // Bytes are written low first by hand, so the hash does not depend on the host's byte order.
    for (int i = 0; i < 15; i++)
        for (int b = 0; b < 4; b++) bytes[i * 4 + b] = (uint8_t)(words[i] >> (8 * b));
    return cart_fnv1a32(CART_FNV1A32_BASIS, bytes, sizeof bytes);
}

bool cart_metadata_matches(const CartHeader *header, uint32_t expected, bool pal) {
    if (!pal && header->timing != 0 && header->timing != 2) return false;
    // Older headers pass for a PAL build because their timing is always 0 and cannot state PAL.
    if (pal && header->nes2 && header->timing != 1 && header->timing != 2) return false;
    static const uint8_t ntsc[3][2] = {{0, 0}, {1, 0}, {1, 2}};
    static const uint8_t pal_variants[3][2] = {{0, 0}, {1, 1}, {1, 2}};
    const uint8_t(*variants)[2] = pal ? pal_variants : ntsc;
    // The expected hash may come from either header form, so each pair of form and timing is tried
    // in place of the header's own: an NTSC build also accepts a hash made with {1, 2}.
    for (int i = 0; i < 3; i++) {
        const uint8_t v = variants[i][0], t = variants[i][1];
        // The build of board 71 fixes the header form, so only its own counts.
        if (header->mapper == 71 && v != header->nes2) continue;
        if (cart_metadata_hash(header, v, t) == expected) return true;
    }
    return false;
}

namespace {

// Enough of a file to tell a disk image: one whole side of the largest layout
// behind a 16-byte header. Reading more would not change the answer.
const uint32_t kProbeLimit = 16 + 65536;

} // namespace

// Any failure to open the file or get memory answers false, the same as a file that is no disk
// image.
bool cart_file_is_fds(const char *path) {
    if (!path) return false;
    FILE *file = fopen(path, "rb");
    if (!file) return false;
    uint8_t *bytes = (uint8_t *)malloc(kProbeLimit);
    if (!bytes) {
        fclose(file);
        return false;
    }
    // A short count is normal for small files, and only the bytes actually read are passed on.
    const uint32_t size = (uint32_t)fread(bytes, 1, kProbeLimit, file);
    fclose(file);
    const bool is_disk = fds_bytes_are_image(bytes, size, path);
    free(bytes);
    return is_disk;
}
