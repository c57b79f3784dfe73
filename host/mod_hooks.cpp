/*
 * Lets plug-ins run at declared subroutine addresses and, if they wish, take the place of the
 * routine there. mod_hooks_use_tables stores the site and plug-in tables, and mod_hooks_validate
 * must follow it: that call matches plug-ins to sites, clears the counters and connects the frame
 * runner's slots. During play the runner asks hook_site_armed about an address and calls
 * hook_site_dispatch, which checks the code there and runs the callbacks. Counts gather in one
 * shared state, per site and in total, and hook_site_record_event turns each frame's share into
 * events.
 */
#include "host/mod_hooks.h"

#include <string.h>

#include "console/cart.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"

namespace {

// One record per site, at the same index as its declaration. `plugins` holds indexes into the
// plug-in table as single bytes, so that table may not exceed 256 entries. The two frame counts
// restart after each recorded event, while `counters` run on until the next validation.
struct SiteRecord {
    uint8_t plugins[HOOK_PLUGINS_PER_SITE];
    int32_t plugin_count;
    int32_t calls_this_frame;
    int32_t handled_this_frame;
    ModHookStats counters;
};

// The site and plug-in tables are borrowed pointers, so the caller's arrays must outlive their use
// here.
struct ModHookState {
    const HookSiteDecl *sites;
    int site_count;
    const HookPlugin *plugins;
    int plugin_count;
    SiteRecord records[HOOK_SITE_CAPACITY];
    uint8_t declared[8192]; // one bit per CPU address
    ModHookStats totals;
};

// The build's tables are empty: [[mod_function_hook]] declares no site in
// this game and nothing registers plug-ins.
ModHookState hooks;

// The upper 13 bits of the address pick the byte and the lower 3 the bit: $8003 is bit 3 of byte
// $1000. The 8192 bytes cover all 65536 addresses, so no range check is needed.
bool site_declared_at(uint16_t pc) {
    return (hooks.declared[pc >> 3] >> (pc & 7)) & 1;
}

// A null name matches nothing, not even another null.
bool names_equal(const char *a, const char *b) {
    return a && b && strcmp(a, b) == 0;
}

// The code at the site must be the code the plug-in was written for.
bool signature_matches(const HookSiteDecl &site) {
    // At most 16 bytes are hashed, so the CRC of a longer signature has to cover just its first
    // 16. A byte that cannot be peeked counts as a mismatch, and the address wraps from $FFFF to
    // $0000.
    uint8_t code[16];
    const int length = site.signature_length > 16 ? 16 : site.signature_length;
    for (int i = 0; i < length; i++) {
        if (!hw_peek((uint16_t)(site.address + i), &code[i])) return false;
    }
    return crc32_update(0, code, (uint32_t)length) == site.signature_crc;
}

// The subroutine's return, done for a plug-in that handled the call.
void return_from_subroutine(void) {
    // Does what RTS does. With S at $FB and the bytes $33, $82 at $01FC and $01FD, the program
    // goes on at $8234 with S at $FD; the 1 is added because JSR pushes the address of its own
    // last byte. The 8-bit casts keep the reads inside the stack page when S wraps. The observer
    // comes last, so it sees the CPU already returned.
    const uint8_t lo = hw.ram[0x100 | (uint8_t)(cpu.s + 1)];
    const uint8_t hi = hw.ram[0x100 | (uint8_t)(cpu.s + 2)];
    cpu.s = (uint8_t)(cpu.s + 2);
    cpu.pc = (uint16_t)((hi << 8 | lo) + 1);
    if (cyc_cpu_rts_observer) cyc_cpu_rts_observer();
}

// The member pointer makes the site's counter and the total advance together, so the totals stay
// the sum over the sites.
void add(ModHookStats *stats, uint64_t ModHookStats::*field) {
    stats->*field += 1;
    hooks.totals.*field += 1;
}

} // namespace

void mod_hooks_use_tables(const HookSiteDecl *sites, int site_count, const HookPlugin *plugins,
                          int plugin_count) {
    hooks.sites = sites;
    // A null table counts as empty, and extra entries beyond the capacity are dropped, which keeps
    // later loops inside the fixed record array.
    hooks.site_count =
        sites ? (site_count < HOOK_SITE_CAPACITY ? site_count : HOOK_SITE_CAPACITY) : 0;
    hooks.plugins = plugins;
    hooks.plugin_count =
        plugins ? (plugin_count < HOOK_PLUGIN_CAPACITY ? plugin_count : HOOK_PLUGIN_CAPACITY) : 0;
}

bool mod_hooks_validate(void) {
    // Everything derived from the tables is rebuilt from zero, so a second call does not place a
    // plug-in twice or keep old counts.
    memset(hooks.records, 0, sizeof hooks.records);
    memset(hooks.declared, 0, sizeof hooks.declared);
    memset(&hooks.totals, 0, sizeof hooks.totals);
    for (int s = 0; s < hooks.site_count; s++) {
        const uint16_t address = hooks.sites[s].address;
        hooks.declared[address >> 3] |= (uint8_t)(1u << (address & 7));
    }

    // An error does not stop the loops: each plug-in is examined and each problem printed, and the
    // result is false if there was one.
    bool valid = true;
    bool any_enabled = false;
    for (int p = 0; p < hooks.plugin_count; p++) {
        const HookPlugin &plugin = hooks.plugins[p];
        bool placed = false;
        for (int s = 0; s < hooks.site_count; s++) {
            const HookSiteDecl &site = hooks.sites[s];
            // A named site is matched by name alone, and its address is then checked separately. A
            // plug-in with the right name at $8100 for a site at $8200 is therefore reported as
            // misplaced, not as unknown. A site without a name is matched by address.
            const bool by_name = site.name && site.name[0] ? names_equal(site.name, plugin.name)
                                                           : site.address == plugin.address;
            if (!by_name) continue;
            if (site.address != plugin.address) {
                fprintf(stderr,
                        "[cyc hooks] plugin %s registered at $%04X, but game.toml declares that "
                        "site at $%04X\n",
                        plugin.name ? plugin.name : "", plugin.address, site.address);
                valid = false;
                placed = true; // refused for its address, not for a missing site
                continue;
            }
            SiteRecord &record = hooks.records[s];
            if (record.plugin_count >= HOOK_PLUGINS_PER_SITE) {
                fprintf(stderr, "[cyc hooks] more than %d plugins at site %s $%04X\n",
                        HOOK_PLUGINS_PER_SITE, site.name ? site.name : "", site.address);
                valid = false;
                placed = true;
                continue;
            }
            // Plug-ins are added in table order, which is also the order in which their callbacks
            // run at the site.
            record.plugins[record.plugin_count++] = (uint8_t)p;
            placed = true;
        }
        if (!placed) {
            fprintf(stderr,
                    "[cyc hooks] plugin %s registered at $%04X: this program declares no such "
                    "[[mod_function_hook]] site (game.toml)\n",
                    plugin.name ? plugin.name : "", plugin.address);
            valid = false;
        }
        if (plugin.enabled) any_enabled = true;
    }

    // One bad plug-in disarms all of them. An empty plug-in table is valid but arms nothing, so
    // this can be false while the function returns true.
    const bool armed = valid && hooks.site_count > 0 && any_enabled;
    cyc_hooks_armed = armed ? 1 : 0;
    // No 16-bit address equals -1, so no site starts out as already passed.
    cyc_hook_passed = -1;
    if (armed) {
        run_hook_site_slots.armed = hook_site_armed;
        run_hook_site_slots.dispatch = hook_site_dispatch;
    } else {
        run_hook_site_slots.armed = nullptr;
        run_hook_site_slots.dispatch = nullptr;
    }
    run_hook_site_slots.record_event = hook_site_record_event;
    run_hook_site_slots.events_flush = hook_events_flush;
    return valid;
}

bool hook_site_armed(uint16_t pc) {
    // A site waits while an NMI, IRQ or reset is pending, so that the interrupt is taken before
    // the hook. The address in cyc_hook_passed is skipped, which lets the routine itself run after
    // its hook instead of stopping at the same place again.
    return cyc_hooks_armed && site_declared_at(pc) && (int32_t)pc != cyc_hook_passed &&
           !cpu.nmi_pending && !cpu.irq_pending && !cpu.reset_pending;
}

void hook_site_dispatch(uint16_t pc) {
    if (!site_declared_at(pc)) return;
    for (int s = 0; s < hooks.site_count; s++) {
        const HookSiteDecl &site = hooks.sites[s];
        SiteRecord &record = hooks.records[s];
        // The search goes on after a match, because two declarations may share an address, each
        // with its own plug-ins and signature.
        if (site.address != pc || record.plugin_count == 0) continue;
        // Checked on each dispatch, not once at start-up, because bank switching can put other
        // code at the same address. A mismatch is counted and only this site is skipped.
        if (!signature_matches(site)) {
            add(&record.counters, &ModHookStats::mismatches);
            continue;
        }
        for (int i = 0; i < record.plugin_count; i++) {
            const HookPlugin &plugin = hooks.plugins[record.plugins[i]];
            if (!plugin.enabled || !plugin.callback) continue;
            add(&record.counters, &ModHookStats::callbacks);
            record.calls_this_frame += 1;
            cyc_hook_hit = 1;
            // A nonzero answer means that the plug-in did the routine's work: the return is
            // carried out for it and the remaining plug-ins are not called.
            if (plugin.callback(pc) != 0) {
                add(&record.counters, &ModHookStats::handled);
                record.handled_this_frame += 1;
                return_from_subroutine();
                return;
            }
            // A callback may decline and still move the program counter; the rest were meant for
            // this address, so they are skipped.
            if (cpu.pc != pc) return;
        }
    }
}

void hook_site_record_event(void) {
    for (int s = 0; s < hooks.site_count; s++) {
        SiteRecord &record = hooks.records[s];
        if (record.calls_this_frame == 0) continue;
        // The handled count shares a 32-bit word with the site index, so it is capped at 65535: 3
        // handled calls at site 2 give 0x00030002. Sites without calls push no event, and the
        // frame counts are cleared once pushed.
        const uint32_t handled =
            record.handled_this_frame > 65535 ? 65535u : (uint32_t)record.handled_this_frame;
        event_ring_push_value(EV_MOD_HOOK, (int16_t)hooks.sites[s].address,
                              handled << 16 | (uint32_t)s, (uint32_t)record.calls_this_frame);
        record.calls_this_frame = 0;
        record.handled_this_frame = 0;
    }
}

// Isolated calls (plug-ins calling game routines in a scope of their own)
// would queue mod.call records here; no plug-in runs in this program, so the
// queue is always empty.
void hook_events_flush(void) {}

ModHookStats mod_stats(int index) {
    // A negative index asks for the totals over all sites; one past the last site gives zeros.
    if (index < 0) return hooks.totals;
    if (index < hooks.site_count) return hooks.records[index].counters;
    return ModHookStats{};
}

int mod_hooks_site_count(void) {
    return hooks.site_count;
}

void mod_hooks_report(FILE *out) {
    // Prints nothing when no site is declared, so a program without hooks has no extra line in its
    // output.
    if (!out || hooks.site_count == 0) return;
    fprintf(out,
            "mod hooks: %u sites, %llu callbacks run, %llu handled, %llu content mismatches; "
            "isolated calls: %llu in %llu scopes, %llu cycles, %llu failed\n",
            (unsigned)hooks.site_count, (unsigned long long)hooks.totals.callbacks,
            (unsigned long long)hooks.totals.handled, (unsigned long long)hooks.totals.mismatches,
            0ull, 0ull, 0ull, 0ull);
}

void mods_notice(const char *folder) {
    printf("[mods] this program is built without mod support; %s is not read\n",
           folder ? folder : "");
}
