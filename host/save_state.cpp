// The "CYCSTATE" file: a 32-byte header, then tagged sections (u32 tag with
// its first character in the lowest byte, u32 size, the bytes) ending with
// an "END " section of size 0. The blobs are the components' own records,
// copied whole; TIME, REGN and ZAPP are written field by field. Loading
// parses and checks every section before anything in the machine changes.
#include "host/save_state.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <type_traits>

#include "console/apu.h"
#include "console/build_identity.h"
#include "console/bus.h"
#include "console/cart.h"
#include "console/cpu.h"
#include "console/event_ring.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/ppu.h"
#include "console/ram_views.h"
#include "host/state_sections.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"

// The put and get helpers below copy integers in the host's byte order too, so this also covers
// the header and the hand-written sections.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "records are stored byte for byte as the little-endian file wants them");

namespace {

// The array length of 5 admits just four characters and the terminator, so a tag that is too long
// does not compile. "CPU " becomes 0x20555043. The casts to uint8_t stop a negative char from
// spreading into the higher bytes.
constexpr uint32_t tag_of(const char (&text)[5]) {
    return (uint32_t)(uint8_t)text[0] | (uint32_t)(uint8_t)text[1] << 8 |
           (uint32_t)(uint8_t)text[2] << 16 | (uint32_t)(uint8_t)text[3] << 24;
}

enum : uint32_t {
    TAG_CPU = tag_of("CPU "),
    TAG_HW = tag_of("HW  "),
    TAG_TIME = tag_of("TIME"),
    TAG_REGN = tag_of("REGN"),
    TAG_ZAPP = tag_of("ZAPP"),
    TAG_CART = tag_of("CART"),
    TAG_CHRR = tag_of("CHRR"),
    TAG_PPU = tag_of("PPU "),
    TAG_PICI = tag_of("PICI"),
    TAG_PICL = tag_of("PICL"),
    TAG_PICB = tag_of("PICB"),
    TAG_APU = tag_of("APU "),
    TAG_TRAC = tag_of("TRAC"),
    TAG_FDSM = tag_of("FDSM"),
    TAG_FDSH = tag_of("FDSH"),
    TAG_HOST = tag_of("HOST"),
    TAG_MOD = tag_of("MOD "),
    TAG_END = tag_of("END "),
};

// The header is the 8-byte signature and six 32-bit words: version, program id, host identity,
// build hash, game id and frame. A section head is the tag and the size.
constexpr uint32_t HEADER_SIZE = 32, SECTION_HEAD = 8;
constexpr uint32_t HW_SIZE = (uint32_t)sizeof(HwState);
constexpr uint32_t TIME_SIZE = 8, REGN_SIZE = 8, ZAPP_SIZE = 24, TRAC_SIZE = 12;
// Two bytes per pixel here and one per pixel in PICB, which gives the 122880 and 61440 checked
// below.
constexpr uint32_t PICI_SIZE = PPU_FRAME_PIXELS * 2;
constexpr uint32_t PICL_SIZE = 240 * (uint32_t)sizeof(PpuLineRecord);
constexpr uint32_t PICB_SIZE = PPU_FRAME_PIXELS;
// A record that changes size stops the build here, before it can silently change the file layout.
static_assert(CPU_STATE_SIZE == 20 && HW_SIZE == 2072 && PPU_STATE_SIZE == 4656 &&
                  PICI_SIZE == 122880 && PICL_SIZE == 1440 && PICB_SIZE == 61440 &&
                  APU_STATE_SIZE == 132,
              "the fixed blobs keep the sizes states of this layout were written with");

// The largest variable sections this program writes: CHR RAM as an NES 2.0
// header can ask for it (two 2 MB parts), the disk sides (256 sides of at
// most 64 KB, each with its 12-byte head, after the 96-byte head) and a host
// section of at most 1 MB.
constexpr size_t CHR_RAM_LIMIT = 2 * (64u << 15);
// This comes to 96 + 256 x 65548 = 16780384 bytes.
constexpr size_t FDSM_LIMIT = 96 + 256 * (12 + 65536);
constexpr size_t HOST_LIMIT = 1u << 20;
constexpr size_t MOD_SECTION_LIMIT = STATE_SECTION_NAME_BYTES + STATE_SECTION_CAPACITY;

// An upper bound on an image, with room for a full-sized mod section in each of the
// STATE_SECTION_ROWS rows. The parser and the file reader refuse anything larger, so a new section
// kind or a bigger record has to be added to this sum, or the states containing it may not load
// again.
constexpr size_t IMAGE_LIMIT = HEADER_SIZE + 18 * SECTION_HEAD + CPU_STATE_SIZE + HW_SIZE +
                               TIME_SIZE + REGN_SIZE + ZAPP_SIZE + CART_STATE_SIZE + CHR_RAM_LIMIT +
                               PPU_STATE_SIZE + PICI_SIZE + PICL_SIZE + PICB_SIZE + APU_STATE_SIZE +
                               TRAC_SIZE + FDSM_LIMIT + FDS_HLE_STATE_SIZE + HOST_LIMIT +
                               (size_t)STATE_SECTION_ROWS * (SECTION_HEAD + MOD_SECTION_LIMIT);

constexpr size_t IMAGE_START_CAPACITY = 1u << 20;
// Size of the parser's section table; the END section takes an entry as well.
constexpr int MAX_SECTIONS = 256;
// The Zapper sees light for 20 lines of 341 dots after a bright pixel.
constexpr uint64_t ZAPPER_LIGHT_SPAN = 20 * 341;

// Hashes each word from its lowest byte upwards. It is constexpr, so the build hash is a constant
// worked out during compilation.
constexpr uint32_t fnv1a_words(const uint64_t *words, int count) {
    uint32_t h = 0x811C9DC5u;
    for (int i = 0; i < count; i++)
        for (int byte = 0; byte < 8; byte++)
            h = (h ^ (uint8_t)(words[i] >> (8 * byte))) * 16777619u;
    return h;
}

// A change to any of these record sizes gives another build hash, and parse then refuses files
// written with the old layout. A layout change that keeps the sizes does not show up through them.
constexpr uint64_t BUILD_HASH_WORDS[9] = {
    CPU_STATE_SIZE,
    HW_SIZE,
    CART_STATE_SIZE,
    PPU_STATE_SIZE,
    APU_STATE_SIZE,
    FDS_HLE_STATE_SIZE,
    6,
    0,
    0x505055484C450001ull,
};
constexpr uint32_t BUILD_HASH = fnv1a_words(BUILD_HASH_WORDS, 9);

// ---- small helpers ---------------------------------------------------------------

bool fail(char *message, size_t capacity, const char *format, ...) {
    if (message && capacity > 0) {
        va_list args;
        va_start(args, format);
        vsnprintf(message, capacity, format, args);
        va_end(args);
    }
    return false;
}

// These helpers go through memcpy because a field may lie at any offset: a section of odd length
// shifts everything after it off its natural alignment.
void put16(uint8_t *p, uint16_t v) {
    memcpy(p, &v, 2);
}
void put32(uint8_t *p, uint32_t v) {
    memcpy(p, &v, 4);
}
void put64(uint8_t *p, uint64_t v) {
    memcpy(p, &v, 8);
}
uint16_t get16(const uint8_t *p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}
uint32_t get32(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
uint64_t get64(const uint8_t *p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

bool all_zero(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (p[i]) return false;
    return true;
}

// Copies of records whose padding must not carry leftovers into the file,
// so that equal machines give equal files. A compiler without the builtin
// (clang 14, which builds the ThreadSanitizer variant) writes the padding as
// it finds it: that build checks threads, the others check the files.
template <typename T>
void clear_padding(T *record) {
#if defined(__has_builtin) && __has_builtin(__builtin_clear_padding)
    __builtin_clear_padding(record);
#else
    static_assert(std::is_trivially_copyable_v<T>, "a saved record is copied whole");
    (void)record;
#endif
}

uint32_t game_id_crc(void) {
    static const uint8_t game_id[] = {'g', 'a', 'm', 'e'};
    return crc32_update(0, game_id, sizeof game_id);
}

uint32_t host_identity(void) {
    return build_identity.metadata_hash;
}

// The cartridge record on its way into or out of a file (too large for the
// stack).
CartState cart_scratch;

// Meaningful only while host_provider_on is set, which requires both of its callbacks.
StateHostProvider host_provider;
bool host_provider_on;
// Zero means no limit; otherwise a growth beyond this many bytes is treated as a failed
// allocation.
size_t growth_limit_for_tests;

// ---- the image buffer (writer) ---------------------------------------------------

// Starts at 1 MB and doubles until an append fits; a failed growth is sticky
// and later appends do nothing.
struct ImageBuffer {
    // Owned by the buffer until state_build_image frees it or passes it to the caller. Growth can
    // move it, so pointers into it last only until the next reserve.
    uint8_t *data;
    size_t size, capacity;
    bool failed;
};

// Makes room for `extra` bytes past the current size without advancing the size.
bool reserve(ImageBuffer *b, size_t extra) {
    if (b->failed) return false;
    const size_t need = b->size + extra;
    if (need <= b->capacity) return true;
    // With 1000000 bytes used and 100000 more wanted, 1048576 is too small and the capacity
    // doubles to 2097152.
    size_t capacity = b->capacity ? b->capacity : IMAGE_START_CAPACITY;
    while (capacity < need) capacity *= 2;
    uint8_t *grown = nullptr;
    if (!growth_limit_for_tests || capacity <= growth_limit_for_tests)
        grown = (uint8_t *)realloc(b->data, capacity);
    // A failed realloc leaves the old block allocated and still in b->data, so the caller can free
    // it as usual.
    if (!grown) {
        b->failed = true;
        return false;
    }
    b->data = grown;
    b->capacity = capacity;
    return true;
}

// Room for a section of up to `capacity` bytes: a pointer to its data, or
// null after a growth failure. end_section commits the size actually used.
uint8_t *begin_section(ImageBuffer *b, uint32_t tag, size_t capacity) {
    // The size field stays unset and b->size does not move until end_section, so a section
    // abandoned after an error is not part of the image. The pointer must be used before anything
    // else is appended.
    if (!reserve(b, SECTION_HEAD + capacity)) return nullptr;
    put32(b->data + b->size, tag);
    return b->data + b->size + SECTION_HEAD;
}

void end_section(ImageBuffer *b, uint32_t size) {
    // The size is stored while b->size still marks the start of this section's head; advancing
    // first would put it in the wrong place.
    put32(b->data + b->size + 4, size);
    b->size += SECTION_HEAD + size;
}

// After a failed growth this does nothing, so callers can append one section after another and
// leave the check to the end of build_image. An empty section may pass null bytes.
void append_section(ImageBuffer *b, uint32_t tag, const void *bytes, uint32_t size) {
    uint8_t *data = begin_section(b, tag, size);
    if (!data) return;
    if (size) memcpy(data, bytes, size);
    end_section(b, size);
}

// The version follows from the sections present: 4 on a PAL machine, 3 with a Zapper connected,
// otherwise 2. A PAL machine with a Zapper writes 4, which is why the reader treats ZAPP as
// optional in that version. Version 1 is still read but not written.
uint32_t state_version(void) {
    return region.pal ? 4 : zapper.port ? 3 : 2;
}

void append_fixed_sections(ImageBuffer *b) {
    uint8_t cpu_bytes[CPU_STATE_SIZE];
    cpu_state_save(cpu_bytes);
    append_section(b, TAG_CPU, cpu_bytes, sizeof cpu_bytes);

    // The padding is cleared in a copy, leaving the running machine's record untouched.
    HwState clock = hw;
    clear_padding(&clock);
    append_section(b, TAG_HW, &clock, HW_SIZE);

    // The zero fill matters: time_valid refuses a section whose last three bytes are not zero.
    uint8_t time[TIME_SIZE] = {};
    put16(time, extra_scanlines.count);
    put16(time + 2, extra_scanlines.line);
    time[4] = extra_scanlines.active;
    append_section(b, TAG_TIME, time, TIME_SIZE);

    // This condition and the Zapper's must agree with state_version, since the reader checks the
    // presence of both sections against the version.
    if (region.pal) {
        uint8_t regn[REGN_SIZE] = {};
        regn[0] = region.pal;
        regn[1] = region.phase;
        append_section(b, TAG_REGN, regn, REGN_SIZE);
    }
    if (zapper.port) {
        uint8_t zapp[ZAPP_SIZE] = {};
        put64(zapp, zapper.dot_counter);
        put64(zapp + 8, zapper.light_until);
        // Any negative aim becomes 0xFFFF, which apply turns back into -1.
        put16(zapp + 16, zapper.aim_x < 0 ? 0xFFFF : (uint16_t)zapper.aim_x);
        put16(zapp + 18, zapper.aim_y < 0 ? 0xFFFF : (uint16_t)zapper.aim_y);
        zapp[20] = zapper.port;
        zapp[21] = zapper.trigger;
        append_section(b, TAG_ZAPP, zapp, ZAPP_SIZE);
    }

    // The two memory pointers are addresses of this process and mean nothing in a file. Clearing
    // them also keeps equal machines giving equal files; apply puts the live pointers back after
    // its copy.
    cart_scratch = cart;
    cart_scratch.prg = nullptr;
    cart_scratch.chr = nullptr;
    clear_padding(&cart_scratch);
    append_section(b, TAG_CART, &cart_scratch, CART_STATE_SIZE);
    uint32_t chr_ram_size = 0;
    const uint8_t *chr_ram = hw_chr_ram(&chr_ram_size);
    // The section is left out when the cartridge has no CHR RAM, and fixed_sizes_match demands the
    // same.
    if (chr_ram_size) append_section(b, TAG_CHRR, chr_ram, chr_ram_size);

    append_section(b, TAG_PPU, ppu_state_bytes(), PPU_STATE_SIZE);
    append_section(b, TAG_PICI, ppu_frame(), PICI_SIZE);
    append_section(b, TAG_PICL, ppu_line_records(), PICL_SIZE);
    append_section(b, TAG_PICB, ppu_bg_opaque_plane(), PICB_SIZE);
    uint32_t apu_size = 0;
    const void *apu_blob = apu_state_blob(&apu_size);
    append_section(b, TAG_APU, apu_blob, apu_size);
    uint8_t trac[TRAC_SIZE];
    put64(trac, cyc_trace_hash);
    put32(trac + 8, cyc_trace_cycle);
    append_section(b, TAG_TRAC, trac, TRAC_SIZE);
}

// A section whose writer is asked its size first and must then write
// exactly that much into a buffer of that capacity.
bool append_asked_section(ImageBuffer *b, uint32_t tag, uint32_t (*write)(uint8_t *, uint32_t),
                          size_t limit) {
    // The first call, with a null buffer and no capacity, only asks for the size.
    const uint32_t size = write(nullptr, 0);
    if (size > limit) return false;
    // At least one byte, so the writer never sees a null buffer here.
    uint8_t *data = begin_section(b, tag, size ? size : 1);
    if (!data) return true; // the sticky failure reports it
    // A second answer that differs from the first means the data cannot be relied on to fill the
    // section, so it is not committed and the save fails.
    if (write(data, size) != size) return false;
    end_section(b, size);
    return true;
}

bool append_disk_sections(ImageBuffer *b, char *message, size_t capacity) {
    const DiskSystemLinks &disk = disk_system_links;
    // Both links are tested before use, and a section over its limit or of inconsistent size ends
    // up with the same message.
    if (!disk.state_save || !disk.hle_state_blob ||
        !append_asked_section(b, TAG_FDSM, disk.state_save, FDSM_LIMIT))
        return fail(message, capacity, "disk-system state failed");
    uint32_t hle_size = 0;
    const uint8_t *hle = disk.hle_state_blob(&hle_size);
    if (!hle || hle_size != FDS_HLE_STATE_SIZE)
        return fail(message, capacity, "disk-system state failed");
    append_section(b, TAG_FDSH, hle, hle_size);
    return true;
}

bool append_named_sections(ImageBuffer *b, char *message, size_t capacity) {
    for (int row = 0; row < state_section_count(); row++) {
        const char *name = state_section_name(row);
        const StateSectionSave save = state_section_save(row);
        // Rows without a name or a save callback leave no section and do not fail the save.
        if (!name || !name[0] || !save) continue;
        // The size is not known before the callback runs, so the largest section is reserved. Only
        // the bytes it reports go into the file.
        uint8_t *data = begin_section(b, TAG_MOD, MOD_SECTION_LIMIT);
        if (!data) return true; // the sticky failure reports it
        // The name is cut to leave at least one zero at the end, and the rest of the field is
        // zeroed, because the reader compares the whole field and not just the text.
        memset(data, 0, STATE_SECTION_NAME_BYTES);
        memcpy(data, name, strnlen(name, STATE_SECTION_NAME_BYTES - 1));
        const int written = save(data + STATE_SECTION_NAME_BYTES, STATE_SECTION_CAPACITY);
        // A result of 0 is accepted and gives a section holding only the name.
        if (written < 0 || written > STATE_SECTION_CAPACITY)
            return fail(message, capacity, "mod state '%s' does not fit; nothing saved", name);
        end_section(b, (uint32_t)(STATE_SECTION_NAME_BYTES + written));
    }
    return true;
}

bool build_image(ImageBuffer *b, char *message, size_t capacity) {
    if (!reserve(b, HEADER_SIZE)) return fail(message, capacity, "out of memory");
    // This pointer is good only until the next append, which may move the buffer, so the whole
    // header is filled in before any section is added.
    uint8_t *header = b->data;
    memcpy(header, "CYCSTATE", 8);
    put32(header + 8, state_version());
    put32(header + 12, cart_prg_id());
    put32(header + 16, host_identity());
    put32(header + 20, BUILD_HASH);
    put32(header + 24, game_id_crc());
    put32(header + 28, event_ring_frame);
    b->size = HEADER_SIZE;

    append_fixed_sections(b);
    if (cart.is_disk_system && !append_disk_sections(b, message, capacity)) return false;
    // A false result here means the provider's sizes were wrong; running out of memory is reported
    // further down.
    if (host_provider_on && !append_asked_section(b, TAG_HOST, host_provider.write, HOST_LIMIT))
        return fail(message, capacity, "host section failed");
    if (!append_named_sections(b, message, capacity)) return false;
    append_section(b, TAG_END, nullptr, 0);
    // Growth failures in the sections above surface here, after END, so one test covers all the
    // plain appends.
    if (b->failed) return fail(message, capacity, "out of memory");
    return true;
}

// ---- the reader ------------------------------------------------------------------

struct Section {
    // The data pointer borrows from the image being parsed, so that image must stay allocated
    // until apply has finished.
    uint32_t tag, size;
    const uint8_t *data;
};

struct ParsedState {
    uint32_t version, frame;
    Section sections[MAX_SECTIONS];
    int count;
};

// Returns null when the tag is absent. Code that uses the result without a test depends on
// validate having confirmed the section.
const Section *first_section(const ParsedState &s, uint32_t tag) {
    for (int i = 0; i < s.count; i++)
        if (s.sections[i].tag == tag) return &s.sections[i];
    return nullptr;
}

// The last "MOD " section naming the row (compared over the 64-byte field).
const Section *named_section(const ParsedState &s, const char *name) {
    // Built the same way as the writer's name field, cut and zero filled, so that the two compare
    // equal byte for byte.
    uint8_t field[STATE_SECTION_NAME_BYTES] = {};
    memcpy(field, name, strnlen(name, STATE_SECTION_NAME_BYTES - 1));
    const Section *found = nullptr;
    for (int i = 0; i < s.count; i++) {
        const Section &section = s.sections[i];
        if (section.tag == TAG_MOD && section.size >= STATE_SECTION_NAME_BYTES &&
            memcmp(section.data, field, STATE_SECTION_NAME_BYTES) == 0)
            found = &section;
    }
    return found;
}

// Hands a row its section's data after the name, or no data when the state
// holds none of its name.
bool call_with_named_section(const ParsedState &s, const char *name,
                             bool (*function)(const uint8_t *, uint32_t)) {
    // The row's function is called even when its section is absent, so it decides whether a state
    // without its data is acceptable.
    const Section *section = named_section(s, name);
    return section ? function(section->data + STATE_SECTION_NAME_BYTES,
                              section->size - STATE_SECTION_NAME_BYTES)
                   : function(nullptr, 0);
}

bool parse(const uint8_t *image, size_t size, ParsedState *s, char *message, size_t capacity) {
    // The size test comes before the signature test and the header reads, which need those 32
    // bytes to exist.
    if (!image || size < HEADER_SIZE || size > IMAGE_LIMIT || memcmp(image, "CYCSTATE", 8) != 0)
        return fail(message, capacity, "not a save state");
    s->version = get32(image + 8);
    if (s->version < 1 || s->version > 4)
        return fail(message, capacity, "save state of another version");
    // These identify the program and host the state belongs to; the hash after them covers the
    // record layout, hence the separate messages.
    if (get32(image + 12) != cart_prg_id() || get32(image + 16) != host_identity() ||
        get32(image + 24) != game_id_crc())
        return fail(message, capacity, "save state of another program");
    if (get32(image + 20) != BUILD_HASH)
        return fail(message, capacity, "save state of another build");
    s->frame = get32(image + 28);
    s->count = 0;
    size_t offset = HEADER_SIZE;
    // The offset cannot pass the size, so the subtraction does not wrap. The smallest image
    // accepted here is 40 bytes: the header and an empty END section.
    while (size - offset >= SECTION_HEAD) {
        const uint32_t tag = get32(image + offset), length = get32(image + offset + 4);
        // The length is compared with the bytes remaining instead of being added to the offset, so
        // a length such as 0xFFFFFFFF cannot wrap around. With 100 bytes left from the offset, a
        // length of 92 fits and 93 is refused.
        if (length > size - offset - SECTION_HEAD || s->count == MAX_SECTIONS)
            return fail(message, capacity, "truncated save state");
        s->sections[s->count++] = {tag, length, image + offset + SECTION_HEAD};
        offset += SECTION_HEAD + length;
        if (tag == TAG_END) {
            // END must also be the end of the image.
            if (offset == size) return true;
            return fail(message, capacity, "trailing bytes after the save state");
        }
    }
    // Reached when fewer than eight bytes remain and no END section was seen.
    return fail(message, capacity, "truncated save state");
}

// Establishes that the required sections exist at their exact sizes. The later checks and apply
// read them without testing for null, so this has to pass first.
bool fixed_sizes_match(const ParsedState &s) {
    struct Expected {
        uint32_t tag, size;
    };
    const Expected expected[] = {
        {TAG_CPU, CPU_STATE_SIZE}, {TAG_HW, HW_SIZE},         {TAG_CART, CART_STATE_SIZE},
        {TAG_PPU, PPU_STATE_SIZE}, {TAG_PICI, PICI_SIZE},     {TAG_PICL, PICL_SIZE},
        {TAG_PICB, PICB_SIZE},     {TAG_APU, APU_STATE_SIZE}, {TAG_TRAC, TRAC_SIZE},
    };
    for (const Expected &e : expected) {
        const Section *section = first_section(s, e.tag);
        if (!section || section->size != e.size) return false;
    }
    uint32_t chr_ram_size = 0;
    hw_chr_ram(&chr_ram_size);
    const Section *chrr = first_section(s, TAG_CHRR);
    // CHRR must match the live cartridge's CHR RAM exactly, or be absent when it has none; apply
    // copies that many bytes.
    return chr_ram_size ? chrr && chrr->size == chr_ram_size : !chrr;
}

bool time_valid(const ParsedState &s) {
    const Section *time = first_section(s, TAG_TIME);
    // Version 1 has no TIME section, and loading it leaves the extra scanlines at zero.
    if (s.version == 1) return !time;
    if (!time || time->size != TIME_SIZE) return false;
    const uint8_t *t = time->data;
    const uint16_t count = get16(t), line = get16(t + 2);
    const uint8_t active = t[4];
    if (count > 262 || line > 262 || active > 1 || (active == 1) != (line != 0)) return false;
    if (!all_zero(t + 5, 3)) return false;
    // A state that uses extra scanlines also needs a machine that allows them at present.
    return count == 0 || hw_extra_scanlines_ok();
}

bool zapper_valid(const ParsedState &s) {
    const Section *zapp = first_section(s, TAG_ZAPP);
    // ZAPP is forbidden up to version 2, required in version 3 and optional in version 4.
    if (s.version <= 2) return !zapp;
    if (!zapp) return s.version == 4;
    if (zapp->size != ZAPP_SIZE) return false;
    const uint8_t *z = zapp->data;
    const uint64_t counter = get64(z), light_until = get64(z + 8);
    // Light that has already ended is fine however old it is. Light still to come may reach at
    // most 6820 dots ahead: with the counter at 1000, 7820 passes and 7821 does not.
    if (counter < light_until && light_until - counter > ZAPPER_LIGHT_SPAN) return false;
    const uint16_t x = get16(z + 16), y = get16(z + 18);
    // Off the picture means both coordinates are 0xFFFF; one alone falls to the range test and is
    // refused.
    const bool off_picture = x == 0xFFFF && y == 0xFFFF;
    if (!off_picture && (x > 255 || y > 239)) return false;
    return (z[20] == 1 || z[20] == 2) && z[21] <= 1 && z[22] == 0 && z[23] == 0;
}

bool region_valid(const ParsedState &s) {
    const Section *regn = first_section(s, TAG_REGN);
    uint8_t pal = 0, phase = 0;
    if (s.version == 4) {
        // The test for a missing section comes first, so the bytes after it are read only when all
        // eight are there.
        if (!regn || regn->size != REGN_SIZE || !all_zero(regn->data + 2, 6)) return false;
        pal = regn->data[0];
        phase = regn->data[1];
    } else if (regn) {
        return false;
    }
    // The state must come from the same region as the running machine, because apply restores the
    // phase but not the region itself. The phase runs 0..4 on PAL and is 0 otherwise.
    if (pal != region.pal || phase > (pal ? 4 : 0)) return false;
    if (s.version == 4) {
        // Relies on fixed_sizes_match having found both sections. Version 4 also has to say PAL
        // and keeps these leading fields within tighter bounds.
        const uint8_t *clock = first_section(s, TAG_HW)->data;
        const uint8_t *picture = first_section(s, TAG_PPU)->data;
        if (!pal || clock[0] > 16 || clock[1] > 3 || get16(picture) > 311 ||
            get16(picture + 2) > 340)
            return false;
    }
    return true;
}

// Beyond what the format fixes: the records whose fields index the machine's
// tables and memories.
bool records_usable(const ParsedState &s, char *why, size_t why_size) {
    const uint8_t *clock = first_section(s, TAG_HW)->data;
    // The limit comes from the running machine, so the same tick value may be valid on one machine
    // and not on another.
    const unsigned ticks = (unsigned)hw_ticks_per_cycle();
    if (clock[0] > ticks) return fail(why, why_size, "master tick %u (at most %u)", clock[0], ticks);
    if (clock[1] > 3) return fail(why, why_size, "clock alignment %u (at most 3)", clock[1]);
    const Section *picture = first_section(s, TAG_PPU);
    if (!ppu_state_valid(picture->data, picture->size, why, (int)why_size)) return false;
    // The bytes are copied to the scratch record because section data may be unaligned for a
    // CartState. The live cartridge is not touched.
    memcpy(&cart_scratch, first_section(s, TAG_CART)->data, CART_STATE_SIZE);
    return cart_state_check(&cart_scratch, why, why_size);
}

bool disk_valid(const ParsedState &s) {
    const Section *fdsm = first_section(s, TAG_FDSM), *fdsh = first_section(s, TAG_FDSH);
    // A cartridge machine refuses a state with either disk section, and a disk machine needs both.
    if (!cart.is_disk_system) return !fdsm && !fdsh;
    // The final false asks for a check; apply makes the same call with true.
    return fdsm && fdsh && fdsh->size == FDS_HLE_STATE_SIZE && disk_system_links.state_restore &&
           disk_system_links.hle_state_blob &&
           disk_system_links.state_restore(fdsm->data, fdsm->size, false);
}

bool host_valid(const ParsedState &s) {
    const Section *host = first_section(s, TAG_HOST);
    // Without a provider a state that carries a host section is refused, and with one the section
    // is required.
    if (!host_provider_on) return !host;
    return host && host_provider.check_load(host->data, host->size, false);
}

// Every test before anything changes; the first section of a fixed tag
// counts, later ones are ignored.
bool validate(const ParsedState &s, char *message, size_t capacity) {
    // This has to stay first: the region and record checks below read sections whose presence and
    // size it guarantees.
    if (!fixed_sizes_match(s))
        return fail(message, capacity, "save state sections do not match this machine");
    if (!time_valid(s)) return fail(message, capacity, "invalid CPU budget enhancement state");
    if (!zapper_valid(s)) return fail(message, capacity, "invalid Zapper state");
    if (!region_valid(s))
        return fail(message, capacity, "save state has incompatible region or invalid clock phase");
    // Starts empty so that the message is well formed even if a check fails without giving a
    // reason.
    char why[160] = "";
    if (!records_usable(s, why, sizeof why))
        return fail(message, capacity, "invalid save state: %s", why);
    if (!disk_valid(s)) {
        return fail(message, capacity,
                    cart.is_disk_system ? "save state of another disk image or FDS options"
                                        : "save state of a disk program");
    }
    if (!host_valid(s))
        return fail(message, capacity, "save state's host section does not match this host");
    // Mod rows are checked before apply begins, so one incompatible row leaves the whole machine
    // as it was.
    for (int row = 0; row < state_section_count(); row++) {
        const StateSectionCheck check = state_section_check(row);
        const char *name = state_section_name(row);
        if (check && name && !call_with_named_section(s, name, check))
            return fail(message, capacity, "mod state '%s' is incompatible; nothing loaded", name);
    }
    return true;
}

void apply(const ParsedState &s, size_t image_size) {
    // From here on the machine is being overwritten and there is no way back, so apply must run
    // only on a state that validate accepted. Later refusals by the disk, host or mod code can no
    // longer stop the load.
    cpu_state_load(first_section(s, TAG_CPU)->data, CPU_STATE_SIZE);
    memcpy(&hw, first_section(s, TAG_HW)->data, HW_SIZE);

    // Cleared first, so a state without a ZAPP section leaves nothing of the previous Zapper state
    // behind.
    zapper_clear();
    if (const Section *zapp = first_section(s, TAG_ZAPP)) {
        const uint8_t *z = zapp->data;
        zapper.dot_counter = get64(z);
        zapper.light_until = get64(z + 8);
        const uint16_t x = get16(z + 16), y = get16(z + 18);
        zapper.aim_x = x == 0xFFFF ? -1 : (int16_t)x;
        zapper.aim_y = y == 0xFFFF ? -1 : (int16_t)y;
        zapper.port = z[20];
        zapper.trigger = z[21];
    }
    // Zeroed for the same reason: a version 1 state has no TIME section to overwrite it.
    memset(&extra_scanlines, 0, sizeof extra_scanlines);
    if (const Section *time = first_section(s, TAG_TIME)) {
        extra_scanlines.count = get16(time->data);
        extra_scanlines.line = get16(time->data + 2);
        extra_scanlines.active = time->data[4];
    }
    const Section *regn = first_section(s, TAG_REGN);
    // Only the phase is set; region_valid has already matched the region.
    region.phase = regn ? regn->data[1] : 0;

    // The file's copy of the cartridge record has no usable pointers, so the live ones are kept
    // aside across the copy.
    uint8_t *prg = cart.prg, *chr = cart.chr;
    memcpy(&cart, first_section(s, TAG_CART)->data, CART_STATE_SIZE);
    cart.prg = prg;
    cart.chr = chr;
    uint32_t chr_ram_size = 0;
    // The section can be read without a test, since fixed_sizes_match required it at this size.
    if (uint8_t *chr_ram = hw_chr_ram(&chr_ram_size))
        memcpy(chr_ram, first_section(s, TAG_CHRR)->data, chr_ram_size);

    memcpy(ppu_state_bytes(), first_section(s, TAG_PPU)->data, PPU_STATE_SIZE);
    memcpy(ppu_frame(), first_section(s, TAG_PICI)->data, PICI_SIZE);
    memcpy(ppu_line_records(), first_section(s, TAG_PICL)->data, PICL_SIZE);
    memcpy(ppu_bg_opaque_plane(), first_section(s, TAG_PICB)->data, PICB_SIZE);
    const Section *apu_section = first_section(s, TAG_APU);
    apu_state_load(apu_section->data, apu_section->size);
    const uint8_t *trac = first_section(s, TAG_TRAC)->data;
    cyc_trace_hash = get64(trac);
    cyc_trace_cycle = get32(trac + 8);

    if (cart.is_disk_system) {
        const Section *fdsm = first_section(s, TAG_FDSM);
        // The same data passed the check in disk_valid; a refusal at this point is only reported
        // and the load goes on.
        if (!disk_system_links.state_restore(fdsm->data, fdsm->size, true))
            fputs("[cyc state] the disk sides did not take their state\n", stderr);
        uint32_t hle_size = 0;
        uint8_t *hle = disk_system_links.hle_state_blob(&hle_size);
        // The first six bytes are the live option words.
        if (hle && hle_size == FDS_HLE_STATE_SIZE)
            memcpy(hle + 6, first_section(s, TAG_FDSH)->data + 6, FDS_HLE_STATE_SIZE - 6);
    }

    // These run after the raw copies so that they work on the loaded records.
    ppu_after_state_load();
    vrc7_after_state_load();
    ram_views_invalidate_all();
    // Hits and frame flags raised by the run being replaced are dropped, so they are not taken for
    // events of the loaded one.
    hw_frame_end_hit = 0;
    hw_observe_hit = 0;
    hw_frame_done = 0;
    cyc_hook_hit = 0;
    cyc_hook_passed = -1;
    // Set before the host and mod loaders run, so code reading it there sees the loaded frame
    // number.
    event_ring_frame = s.frame;

    if (host_provider_on) {
        const Section *host = first_section(s, TAG_HOST);
        host_provider.check_load(host->data, host->size, true);
    }
    // Rows registered now are visited, whatever the file holds; a section naming no registered row
    // is ignored.
    for (int row = 0; row < state_section_count(); row++) {
        const StateSectionLoad load = state_section_load(row);
        const char *name = state_section_name(row);
        if (load && name && !call_with_named_section(s, name, load))
            fprintf(stderr, "[cyc state] mod '%s' did not take its state\n", name);
    }
    // The first value tells the events apart: 0 for an image built, 1 for one loaded and 2 for one
    // refused.
    event_ring_push_value(EV_STATE, 1, s.frame, (uint32_t)image_size);
}

// The parsed section table (too large to want it on the stack of every
// caller's caller).
ParsedState parsed;

} // namespace

uint32_t state_build_hash(void) {
    return BUILD_HASH;
}

size_t state_image_limit(void) {
    return IMAGE_LIMIT;
}

void state_set_host_provider(const StateHostProvider *provider) {
    // A provider lacking either callback counts as none. The structure is copied, so the caller
    // need not keep it, and null removes the current provider.
    host_provider_on = provider && provider->write && provider->check_load;
    host_provider = host_provider_on ? *provider : StateHostProvider{};
}

void state_image_growth_limit_for_tests(size_t bytes) {
    growth_limit_for_tests = bytes;
}

// On success the caller owns the image and releases it with free. On failure, given valid output
// pointers, they hold null and 0.
bool state_build_image(uint8_t **image, size_t *size, char *message, size_t capacity) {
    if (!image || !size) return fail(message, capacity, "no place for the save state");
    *image = nullptr;
    *size = 0;
    ImageBuffer b = {};
    if (!build_image(&b, message, capacity)) {
        // The buffer may already hold a partly built image, which is released here.
        free(b.data);
        return false;
    }
    *image = b.data;
    *size = b.size;
    event_ring_push_value(EV_STATE, 0, event_ring_frame, (uint32_t)b.size);
    return true;
}

// Either the whole state is accepted and applied, or the machine stays as it was and the refusal
// is logged. The section table and cartridge scratch record are shared, so two calls must not
// overlap.
bool state_apply_image(const uint8_t *image, size_t size, char *message, size_t capacity) {
    if (!parse(image, size, &parsed, message, capacity) || !validate(parsed, message, capacity)) {
        event_ring_push_value(EV_STATE, 2, event_ring_frame, 0);
        return false;
    }
    apply(parsed, size);
    return true;
}

bool state_save(const char *path, char *message, size_t capacity) {
    uint8_t *image = nullptr;
    size_t size = 0;
    if (!state_build_image(&image, &size, message, capacity)) return false;
    // A null or empty path skips the write and is reported like a failed one; the image is freed
    // in both cases.
    const bool written = path && path[0] && atomic_replace_file(path, image, size);
    free(image);
    return written || fail(message, capacity, "cannot write the save state file");
}

bool state_read_file(const char *path, uint8_t **image, size_t *size, char *message,
                     size_t capacity) {
    *image = nullptr;
    *size = 0;
    if (!path || !path[0]) return fail(message, capacity, "no save state there");
    // A FIFO or a device is no state, and a file longer than any state is
    // refused before anything is allocated.
    FileReadResult result;
    // The reader gets the same limit as parse, so a file too long for a state is turned away with
    // the wording parse would use.
    if (!file_read_all(path, IMAGE_LIMIT, image, size, &result)) {
        // A missing file reads the same to the user as an empty path; other open failures give
        // their reason.
        if (result.status == FILE_READ_OPEN_FAILED && result.error == ENOENT)
            return fail(message, capacity, "no save state there");
        if (result.status == FILE_READ_TOO_LARGE) return fail(message, capacity, "not a save state");
        if (result.status == FILE_READ_NO_MEMORY) return fail(message, capacity, "out of memory");
        char reason[160];
        file_read_reason(&result, reason, sizeof reason);
        return fail(message, capacity, "cannot read the save state file: %s", reason);
    }
    // An empty file can be read without error, yet it is reported as unreadable and its buffer
    // released, so success implies at least one byte.
    if (*size > 0) return true;
    free(*image);
    *image = nullptr;
    return fail(message, capacity, "cannot read the save state file");
}

bool state_load(const char *path, char *message, size_t capacity) {
    uint8_t *image = nullptr;
    size_t size = 0;
    if (!state_read_file(path, &image, &size, message, capacity)) return false;
    const bool ok = state_apply_image(image, size, message, capacity);
    // The image is needed until the apply call returns, because the parsed sections point into it.
    free(image);
    return ok;
}
