// The event ring: the machine's flight recorder. Pushes land in one large
// ring of typed entries stamped with the frame and CPU cycle; runs of
// identical events fold into one entry with a repeat count.
#include "console/event_ring.h"

#include <stdlib.h>

#include "console/machine.h"

// Records typed machine events in a circular buffer and prints the held ones as text. Both push
// calls go through record(), which counts the event, allocates the ring when needed and either
// extends the newest entry or writes a new one. ring_count is the shared cursor: its low 20 bits
// pick the slot, and the readers derive from it which indexes are still held. For a dump at exit,
// event_ring_dump_env() must run first, since it stores the path and registers the handler.
uint32_t event_ring_frame;

namespace {

// Has to stay a power of two, because slots are picked with RING_MASK: entry 1,048,576 masks to
// slot 0 and overwrites the oldest. At 24 bytes an entry the ring takes 24 MiB.
constexpr uint32_t RING_CAPACITY = 1u << 20;
constexpr uint64_t RING_MASK = RING_CAPACITY - 1;
constexpr uint32_t FOLD_LIMIT = 0xFFFFFFFFu;

CycEvent *ring;      // allocated zero-filled on the first push
uint64_t ring_count; // entries ever written
// Counts each push of a known kind, including folded repeats and events lost to a failed
// allocation, so a total can exceed the number of entries.
uint64_t totals[EV_KIND_COUNT];
char dump_path[1024]; // VELMORANT_CYC_RING_DUMP, once registered

// Indexed by CycEventKind, so the order must follow the enum; a kind added without a name here
// leaves a null pointer for the dump to print.
const char *const kind_names[EV_KIND_COUNT] = {
    "none",         "fds.read",    "fds.write",  "fds.irq",    "fds.ack",    "fds.byte",
    "fds.motor",    "fds.rewind",  "fds.ready",  "fds.end",    "fds.side",   "fds.crc",
    "fds.wrun",     "fds.wblock",  "fds.save",   "fds.load",   "view.valid", "view.reject",
    "view.invalid", "view.exit",   "ram.interp", "view.frame", "fds.env",    "fds.audio",
    "fds.idreq",    "fds.idbytes", "fds.span",   "fds.hle",    "mod.hook",   "mod.call",
    "mod.fail",     "state",       "video"};

// Only these kinds fold repeats, and each compares only what identifies a run.
bool folds(uint16_t kind) {
    // Must share no kind with keeps_value(), since c can hold a repeat count or a value but not
    // both.
    return kind == EV_FDS_READ || kind == EV_RAM_INTERP || kind == EV_FDS_ENV;
}

// Kinds whose c holds a value, not a repeat count.
bool keeps_value(uint16_t kind) {
    // Covers kinds 12 to 15 and 24 to 32. A value kind outside these ranges would have its value
    // printed as repeats: c=3 would come out as x4.
    return (kind >= EV_FDS_WRUN && kind <= EV_FDS_LOAD) ||
           (kind >= EV_FDS_IDREQ && kind <= EV_VIDEO);
}

// Records one event; returns the entry it wrote or folded into, or null when
// nothing was recorded.
CycEvent *record(uint16_t kind, int16_t a, uint32_t b) {
    if (kind >= EV_KIND_COUNT) return nullptr;
    totals[kind] += 1;
    if (!ring) {
        // A failed allocation drops this event, and the next push tries again.
        ring = (CycEvent *)calloc(RING_CAPACITY, sizeof(CycEvent));
        if (!ring) return nullptr;
    }
    // The count is tested because a reset keeps the old memory: without this, the first push after
    // it could fold into a stale entry in the last slot.
    if (folds(kind) && ring_count != 0) {
        CycEvent *last = &ring[(ring_count - 1) & RING_MASK];
        // Reads need the same a and b, EV_RAM_INTERP ignores a (the pc) and EV_FDS_ENV ignores b
        // (the gain). Three EV_RAM_INTERP pushes in a row in one frame with a=C010, C013, C016 and
        // b=0060 leave one entry with a=C010 and c=2, printed as x3. A new frame or a full counter
        // starts a new entry.
        if (last->kind == kind && (kind == EV_RAM_INTERP || last->a == a) &&
            (kind == EV_FDS_ENV || last->b == b) && last->frame == event_ring_frame &&
            last->c != FOLD_LIMIT) {
            last->c += 1;
            // Matters for EV_FDS_ENV, whose entry thus ends with the latest gain; the cycle stays
            // that of the first event in the run.
            last->b = b;
            return last;
        }
    }
    CycEvent *slot = &ring[ring_count & RING_MASK];
    slot->cycle = hw.cycles;
    slot->frame = event_ring_frame;
    slot->kind = kind;
    slot->a = a;
    slot->b = b;
    // Cleared because a reused slot still holds the count or value of the entry it replaces.
    slot->c = 0;
    ring_count += 1;
    return slot;
}

const char *pick(unsigned index, const char *const *names, unsigned count) {
    return index < count ? names[index] : "?";
}

// The detail text of one entry. Addresses and other a values are the 16-bit
// pattern the pusher stored, never sign-extended.
void write_detail(FILE *out, const CycEvent &e) {
    const unsigned a = (uint16_t)e.a, b = e.b, c = e.c;
    switch (e.kind) {
    case EV_NONE: fprintf(out, "addr=%04X value=%08X", a, b); break;
    case EV_FDS_READ:
    case EV_FDS_WRITE: fprintf(out, "%04X %02X", a, b & 0xFF); break;
    case EV_FDS_IRQ: fprintf(out, "%s%s", (b & 1) ? "timer" : "", (b & 2) ? "disk" : ""); break;
    case EV_FDS_ACK:
        fprintf(out, "%04X cleared=%s%s", a, (b & 1) ? "timer " : "", (b & 2) ? "disk" : "");
        break;
    case EV_FDS_BYTE:
        // b packs the value in its top 8 bits and the position in the low 24: A5000010 prints
        // pos=16 and A5. The bits of a are independent flags, so a=12 adds both transfer and irq.
        fprintf(out, "pos=%u %s=%02X%s%s%s%s%s", b & 0xFFFFFF, (a & 1) ? "wrote" : "read", b >> 24,
                (a & 2) ? " gap-end" : "", (a & 4) ? " transfer" : "", (a & 8) ? " irq" : "",
                (a & 16) ? " crc" : "", (a & 32) ? " stored" : "");
        break;
    case EV_FDS_MOTOR: fprintf(out, "%s%s", b ? "on" : "off", a ? " (end of side)" : ""); break;
    case EV_FDS_REWIND: fprintf(out, "delay=%u", b); break;
    case EV_FDS_READY: fprintf(out, "pos=%u", b); break;
    case EV_FDS_END: fprintf(out, "length=%u", b); break;
    case EV_FDS_SIDE:
        if (b == 255)
            fputs("ejected", out);
        else
            fprintf(out, "side %u inserted", b);
        fputs(a == 1 ? " (power-on)" : a == 2 ? " (hle)" : "", out);
        break;
    case EV_FDS_CRC: fprintf(out, "%s acc=%04X", a ? "bad" : "good", b & 0xFFFF); break;
    case EV_FDS_WRUN:
        fprintf(out, "side=%u from=%u stored=%u changed=%u", b >> 24, b & 0xFFFFFF, c, a);
        break;
    case EV_FDS_WBLOCK:
        fprintf(out, "side=%u code=%u mark=%u length=%u", a >> 8, a & 0xFF, b, c);
        break;
    case EV_FDS_SAVE: {
        static const char *const reasons[] = {"?", "idle", "eject", "exit", "timeout"};
        // Bit 0 of a is success and the rest the reason: a=5 prints saved (eject), a=4 FAILED
        // (eject).
        fprintf(out, "%s (%s) sides=%u bytes=%u", (a & 1) ? "saved" : "FAILED",
                a > 9 ? "?" : pick(a / 2, reasons, 5), b, c);
        break;
    }
    case EV_FDS_LOAD:
        fprintf(out, "%s sides=%u bytes=%u", a ? "mesen-ips" : "save-file", b, c);
        break;
    case EV_VIEW_VALID:
    case EV_VIEW_REJECT:
    case EV_VIEW_EXIT: fprintf(out, "pc=%04X view=%u", a, b); break;
    case EV_VIEW_INVALID: fprintf(out, "store=%04X view=%u", a, b); break;
    case EV_RAM_INTERP: fprintf(out, "pc=%04X chunk=%04X", a, b); break;
    case EV_VIEW_FRAME: fprintf(out, "entries=%u validated=%u", b, a); break;
    case EV_FDS_ENV: fprintf(out, "%s gain=%u", a ? "mod" : "volume", b); break;
    case EV_FDS_AUDIO: fprintf(out, "wave_steps=%u mod_steps=%u", b, a); break;
    case EV_FDS_IDREQ:
        fprintf(out, "id@%04X matches=%X drive=", a, b);
        if (c == 255)
            fputs("empty", out);
        else
            fprintf(out, "%u", c);
        break;
    case EV_FDS_IDBYTES: {
        // Ten bytes are spread over three fields, low byte first: b gives the first four, c the
        // next four and a the last two, so b=44332211 prints 11 22 33 44.
        const unsigned bytes[10] = {b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF, (b >> 24) & 0xFF,
                                    c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, (c >> 24) & 0xFF,
                                    a & 0xFF, (a >> 8) & 0xFF};
        fputs("id=", out);
        for (int i = 0; i < 10; i++) fprintf(out, i ? " %02X" : "%02X", bytes[i]);
        break;
    }
    case EV_FDS_SPAN:
        fprintf(out, "first=%u frames=%u load_frames=%u%s", b, c, a & 0x7FFF,
                (a & 0x8000) ? " fast" : "");
        break;
    case EV_FDS_HLE:
        // a selects the message, and b and c change meaning with it; for code 1, b=3 prints
        // auto_swap=1 fast_load=1.
        switch (a) {
        case 1:
            fprintf(out, "config auto_swap=%u fast_load=%u id_check=%04X", b & 1, (b >> 1) & 1, c);
            break;
        case 2: fprintf(out, "keep side=%u matches=%X", b, c); break;
        case 3: fprintf(out, "swap side=%u matches=%X", b, c); break;
        case 4: fprintf(out, "ambiguous matches=%X drive=%u", b, c); break;
        case 5: fprintf(out, "nomatch drive=%u", c); break;
        case 6: fprintf(out, "wait put_back=%u poll_frames=%u", b, c); break;
        case 7: fprintf(out, "eject side=%u hold=%u", b, c); break;
        case 8: fprintf(out, "insert side=%u round=%u", b, c); break;
        case 9: fprintf(out, "cancel side=%u step=%u", b, c); break;
        default: fprintf(out, "code=%u value=%u length=%u", a, b, c); break;
        }
        break;
    case EV_MOD_HOOK:
        fprintf(out, "site=%u pc=%04X fired=%u handled=%u", b & 0xFFFF, a, c, b >> 16);
        break;
    case EV_MOD_CALL: fprintf(out, "routine=%04X calls=%u instructions=%u", a, b, c); break;
    case EV_MOD_FAIL: {
        static const char *const causes[] = {"?", "budget", "stack", "jam"};
        fprintf(out, "routine=%04X %s instructions=%u", a, pick(b, causes, 4), c);
        break;
    }
    case EV_STATE: {
        static const char *const actions[] = {"save", "load", "refused"};
        fprintf(out, "%s frame=%u bytes=%u", pick(a, actions, 3), b, c);
        break;
    }
    case EV_VIDEO: fprintf(out, "width=%u mode=%u drawable=%u", a, b, c); break;
    default: break;
    }
}

void dump_at_exit_handler(void) {
    event_ring_dump_at_exit();
}

} // namespace

void event_ring_push(uint16_t kind, int16_t a, uint32_t b) {
    record(kind, a, b);
}

// The value goes into the entry this push wrote (or folded into), and
// nowhere else: an ignored push changes nothing.
void event_ring_push_value(uint16_t kind, int16_t a, uint32_t b, uint32_t value) {
    CycEvent *entry = record(kind, a, b);
    if (entry) entry->c = value;
}

void event_ring_reset(void) {
    // The ring stays allocated with its old contents; a zero count is enough to put them out of
    // reach of the readers.
    ring_count = 0;
    for (uint64_t &total : totals) total = 0;
    event_ring_frame = 0;
}

uint64_t event_ring_recorded(void) {
    return ring_count;
}

bool event_ring_entry(uint64_t index, CycEvent *out) {
    // With 1,048,580 entries written, indexes 0 to 3 have been overwritten and the oldest held is
    // 4.
    const uint64_t oldest = ring_count > RING_CAPACITY ? ring_count - RING_CAPACITY : 0;
    if (!ring || index < oldest || index >= ring_count || !out) return false;
    *out = ring[index & RING_MASK];
    return true;
}

// Writes the header even before the first push, then the entries whose frame lies in the range,
// both ends included. The totals are not limited to that range.
void event_ring_dump(FILE *out, uint32_t first_frame, uint32_t last_frame) {
    if (!out) return;
    const uint64_t oldest = ring_count > RING_CAPACITY ? ring_count - RING_CAPACITY : 0;
    fprintf(out,
            "# cyc event ring: %llu events recorded, %llu held (oldest index %llu), capacity %u\n",
            (unsigned long long)ring_count, (unsigned long long)(ring_count - oldest),
            (unsigned long long)oldest, RING_CAPACITY);
    fputs("# totals since power-on (repeats included):", out);
    for (int kind = 1; kind < EV_KIND_COUNT; kind++)
        if (totals[kind])
            fprintf(out, " %s=%llu", kind_names[kind], (unsigned long long)totals[kind]);
    fputs("\n# index frame cycle kind detail [xN folded repeats]\n", out);
    if (!ring) return;
    for (uint64_t index = oldest; index < ring_count; index++) {
        const CycEvent &e = ring[index & RING_MASK];
        if (e.frame < first_frame || e.frame > last_frame) continue;
        fprintf(out, "%llu %u %llu %s ", (unsigned long long)index, e.frame,
                (unsigned long long)e.cycle, e.kind < EV_KIND_COUNT ? kind_names[e.kind] : "?");
        write_detail(out, e);
        // c counts the repeats after the first event, hence the + 1.
        if (e.c != 0 && !keeps_value(e.kind)) fprintf(out, " x%u", e.c + 1);
        fputc('\n', out);
    }
}

void event_ring_dump_env(void) {
    // A second call after a path was stored returns here, which keeps the handler from being
    // registered twice.
    if (dump_path[0]) return;
    const char *path = getenv("VELMORANT_CYC_RING_DUMP");
    if (!path || !path[0]) return;
    // A path that does not fit is not cut short onto some other file.
    if ((size_t)snprintf(dump_path, sizeof dump_path, "%s", path) >= sizeof dump_path) {
        dump_path[0] = 0;
        return;
    }
    atexit(dump_at_exit_handler);
}

void event_ring_dump_at_exit(void) {
    if (!dump_path[0]) return;
    FILE *out = fopen(dump_path, "w");
    if (!out) return;
    event_ring_dump(out, 0, 0xFFFFFFFFu);
    fclose(out);
}
