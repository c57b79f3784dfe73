// Mod hook sites: game subroutines that mod plug-ins may replace. The build
// declares the sites (with a signature of the code expected there); plug-ins
// register at them. The frame runner asks at each instruction whether a site
// is armed at pc and lets the host run the site's plug-ins. This program
// declares no sites and has no plug-ins, so no site is ever armed.
#pragma once

#include <stdint.h>
#include <stdio.h>

// A site the build declares (16 bytes).
struct HookSiteDecl {
    const char *name;
    uint16_t address;
    uint8_t signature_length; // 0..16 code bytes from the address
    uint32_t signature_crc;   // CRC-32 of those bytes
};

// A registered plug-in. A non-zero result of the callback means it handled
// the call: the host then returns from the subroutine itself.
struct HookPlugin {
    const char *name;
    uint16_t address;
    int32_t enabled;
    int (*callback)(uint16_t pc);
};

enum { HOOK_PLUGINS_PER_SITE = 8, HOOK_PLUGIN_CAPACITY = 128, HOOK_SITE_CAPACITY = 256 };

struct ModHookStats {
    uint64_t callbacks;  // plug-in calls
    uint64_t handled;    // calls that returned non-zero
    uint64_t mismatches; // dispatches refused by the signature
};

// Test only: replaces the build's tables (null/0: the build's own again).
// Tables longer than the capacities are cut to them.
void mod_hooks_use_tables(const HookSiteDecl *sites, int site_count, const HookPlugin *plugins,
                          int plugin_count);

// At game start: rebuilds the per-site records and clears the totals, then
// places every plug-in at its site, printing why one cannot be placed. Arms
// the sites only when all were placed, sites exist and a plug-in is enabled.
// Also fills the frame runner's hook-site slots. False when a plug-in could
// not be placed.
bool mod_hooks_validate(void);

// A site is armed at pc, pc is not the site just passed, and no interrupt or
// reset is pending.
bool hook_site_armed(uint16_t pc);
// Runs the plug-ins of the sites declared at pc.
void hook_site_dispatch(uint16_t pc);
// End of frame: one mod.hook event per site called this frame.
void hook_site_record_event(void);
// End of frame: the queued mod-call records as mod.call events.
void hook_events_flush(void);

// Totals for index < 0, a site's counters for a valid index, zeros otherwise.
ModHookStats mod_stats(int index);
int mod_hooks_site_count(void);
// The end-of-run line (only when sites exist).
void mod_hooks_report(FILE *out);
// The notice for --mods-root and the mods folder.
void mods_notice(const char *folder);
