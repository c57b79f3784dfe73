// Mod hook sites with tables of the tests' own: placing plug-ins, the
// signature check, dispatch with the subroutine's return, counters and the
// frame's event.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "console/cart.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/game_extension.h"
#include "host/mod_hooks.h"

namespace {

// The "subroutine" at $0300 in CPU RAM (its code is the signature).
const uint8_t routine[] = {0xA9, 0x01, 0x85, 0x10, 0x60}; // LDA #1, STA $10, RTS

// Counts of plug-in runs, a for the one that handles the call and b for the one that declines it;
// SetUp zeroes both.
int calls_a, calls_b;
// A result of 1 means handled: the dispatch then makes the subroutine's return itself, and the
// routine's own code is skipped.
int plugin_handles(uint16_t) {
    return ++calls_a, 1;
}
// A result of 0 with the PC unchanged passes the call on to the next plug-in of the site.
int plugin_declines(uint16_t) {
    return ++calls_b, 0;
}
// Returns 0 like a plug-in that declines, so the changed PC is the one sign that it took over.
int plugin_jumps(uint16_t) {
    cpu.pc = 0x0400;
    return 0;
}

class ModHooks : public ::testing::Test {
  protected:
    // Builds the machine as it stands on entry to the routine. The clearing comes first, since it
    // would wipe the code and the stack bytes set below.
    void SetUp() override {
        memset(&hw, 0, sizeof hw);
        memset(&cpu, 0, sizeof cpu);
        memcpy(hw.ram + 0x300, routine, sizeof routine);
        // Taken over the same bytes that were copied to RAM, so a site declared with this value
        // matches until a test changes the code.
        crc = crc32_update(0, routine, sizeof routine);
        // JSR $0300 from $C123 pushed $C125 (the return address - 1).
        cpu.s = 0xFD;
        // The 6502 raises S before each pull, so with S at 0xFD the low byte comes from $01FE and
        // the high byte from $01FF. The return adds 1: $C125 becomes $C126, and S ends at 0xFF.
        hw.ram[0x1FE] = 0x25;
        hw.ram[0x1FF] = 0xC1;
        cpu.pc = 0x0300;
        calls_a = calls_b = 0;
        event_ring_reset();
    }
    // Validating the empty tables after setting them lets the armed state follow, so no site of
    // this test stays armed for the next.
    void TearDown() override {
        mod_hooks_use_tables(nullptr, 0, nullptr, 0);
        mod_hooks_validate();
    }
    bool validate(std::string *err) {
        testing::internal::CaptureStderr();
        const bool ok = mod_hooks_validate();
        *err = testing::internal::GetCapturedStderr();
        return ok;
    }
    uint32_t crc = 0;
};

// No tables are set here, so this sees the build's own, which are expected to be empty; the report
// then prints nothing at all.
TEST_F(ModHooks, TheBuildDeclaresNothingAndArmsNothing) {
    std::string err;
    EXPECT_TRUE(validate(&err));
    EXPECT_EQ(err, "");
    EXPECT_EQ(cyc_hooks_armed, 0);
    EXPECT_EQ(mod_hooks_site_count(), 0);
    EXPECT_FALSE(hook_site_armed(0x0300));
    testing::internal::CaptureStdout();
    mod_hooks_report(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ModHooks, AMatchingSiteDispatchesReturnsAndCounts) {
    const HookSiteDecl sites[] = {{"set_flag", 0x0300, sizeof routine, crc}};
    // The one that declines stands first, so both run and the counts tell callbacks (2) from
    // handled calls (1).
    const HookPlugin plugins[] = {{"set_flag", 0x0300, 1, plugin_declines},
                                  {"set_flag", 0x0300, 1, plugin_handles}};
    mod_hooks_use_tables(sites, 1, plugins, 2);
    std::string err;
    ASSERT_TRUE(validate(&err)) << err;
    EXPECT_EQ(cyc_hooks_armed, 1);
    // Validation also puts the check into the run loop's slot, through which the loop reaches it.
    EXPECT_EQ(run_hook_site_slots.armed, hook_site_armed);
    EXPECT_TRUE(hook_site_armed(0x0300));
    EXPECT_FALSE(hook_site_armed(0x0301));

    hook_site_dispatch(0x0300);
    EXPECT_EQ(calls_b, 1);
    EXPECT_EQ(calls_a, 1);
    EXPECT_EQ(cpu.pc, 0xC126); // returned from the subroutine
    EXPECT_EQ(cpu.s, 0xFF);
    // Index 0 is the first site, -1 the sum over the sites, and an index past the table gives
    // zeros.
    const ModHookStats site = mod_stats(0), total = mod_stats(-1), none = mod_stats(5);
    EXPECT_EQ(site.callbacks, 2u);
    EXPECT_EQ(site.handled, 1u);
    EXPECT_EQ(site.mismatches, 0u);
    EXPECT_EQ(total.callbacks, 2u);
    EXPECT_EQ(none.callbacks, 0u);

    // The frame's event: the site, handled << 16 | site index, the calls.
    hook_site_record_event();
    FILE *dump = tmpfile();
    event_ring_dump(dump, 0, 0xFFFFFFFFu);
    rewind(dump);
    // Zero-filled and read one byte short, so the text stays terminated for strstr.
    char text[4096] = {0};
    fread(text, 1, sizeof text - 1, dump);
    fclose(dump);
    EXPECT_NE(strstr(text, "mod.hook"), nullptr) << text;

    testing::internal::CaptureStdout();
    mod_hooks_report(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "mod hooks: 1 sites, 2 callbacks run, 1 handled, 0 content mismatches; isolated "
              "calls: 0 in 0 scopes, 0 cycles, 0 failed\n");
}

TEST_F(ModHooks, ChangedCodeIsAMismatchAndNotCalled) {
    const HookSiteDecl sites[] = {{"set_flag", 0x0300, sizeof routine, crc}};
    const HookPlugin plugins[] = {{"set_flag", 0x0300, 1, plugin_handles}};
    mod_hooks_use_tables(sites, 1, plugins, 1);
    std::string err;
    ASSERT_TRUE(validate(&err));
    // Changed after validation succeeded, so the mismatch can be found only if the dispatch checks
    // the code again.
    hw.ram[0x301] = 0x02; // LDA #2: not the code the plug-in was written for
    hook_site_dispatch(0x0300);
    EXPECT_EQ(calls_a, 0);
    // The PC stays at the routine's entry, so the changed code can run as if there were no hook.
    EXPECT_EQ(cpu.pc, 0x0300);
    EXPECT_EQ(mod_stats(0).mismatches, 1u);
    EXPECT_EQ(mod_stats(-1).mismatches, 1u);
}

TEST_F(ModHooks, APluginThatMovesThePcEndsTheDispatch) {
    // Length 0 declares no signature, so no code is compared.
    const HookSiteDecl sites[] = {{nullptr, 0x0300, 0, 0}}; // unnamed: found by address
    const HookPlugin plugins[] = {{"jumper", 0x0300, 1, plugin_jumps},
                                  {"later", 0x0300, 1, plugin_handles}};
    mod_hooks_use_tables(sites, 1, plugins, 2);
    std::string err;
    ASSERT_TRUE(validate(&err)) << err;
    hook_site_dispatch(0x0300);
    EXPECT_EQ(cpu.pc, 0x0400);
    EXPECT_EQ(calls_a, 0);
}

TEST_F(ModHooks, ArmedOnlyWithoutPendingInterruptsAndNotWhenJustPassed) {
    const HookSiteDecl sites[] = {{"set_flag", 0x0300, 0, 0}};
    const HookPlugin plugins[] = {{"set_flag", 0x0300, 1, plugin_handles}};
    mod_hooks_use_tables(sites, 1, plugins, 1);
    std::string err;
    ASSERT_TRUE(validate(&err));
    // A pending NMI or IRQ keeps the site unarmed; each flag is set alone to show that either is
    // enough.
    cpu.nmi_pending = 1;
    EXPECT_FALSE(hook_site_armed(0x0300));
    cpu.nmi_pending = 0;
    cpu.irq_pending = 1;
    EXPECT_FALSE(hook_site_armed(0x0300));
    cpu.irq_pending = 0;
    // Holds the address of the site just passed, or -1 for none. While it equals the asked address
    // the site does not arm, so execution can move on past it.
    cyc_hook_passed = 0x0300;
    EXPECT_FALSE(hook_site_armed(0x0300));
    cyc_hook_passed = -1;
    EXPECT_TRUE(hook_site_armed(0x0300));
}

TEST_F(ModHooks, PluginsThatCannotBePlacedRefuseTheStart) {
    const HookSiteDecl sites[] = {{"set_flag", 0x0300, 0, 0}};
    // Nine entries are one more than the eight a site takes.
    HookPlugin crowd[9];
    for (HookPlugin &p : crowd) p = {"set_flag", 0x0300, 1, plugin_handles};
    struct Case {
        const HookPlugin *plugins;
        int count;
        const char *message;
    };
    // The name matches a declared site but the address differs, which gets a message of its own,
    // apart from that for an unknown name.
    const HookPlugin moved[] = {{"set_flag", 0x0310, 1, plugin_handles}};
    const HookPlugin unknown[] = {{"other", 0x0500, 1, plugin_handles}};
    const Case cases[] = {
        {moved, 1,
         "[cyc hooks] plugin set_flag registered at $0310, but game.toml declares that site at "
         "$0300\n"},
        {unknown, 1,
         "[cyc hooks] plugin other registered at $0500: this program declares no such "
         "[[mod_function_hook]] site (game.toml)\n"},
        {crowd, 9, "[cyc hooks] more than 8 plugins at site set_flag $0300\n"},
    };
    for (const Case &c : cases) {
        mod_hooks_use_tables(sites, 1, c.plugins, c.count);
        std::string err;
        EXPECT_FALSE(validate(&err));
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(cyc_hooks_armed, 0);

        testing::internal::CaptureStderr();
        // The start refuses for the same tables. Its output is searched for the closing advice,
        // not compared whole, because other lines may come before it.
        EXPECT_FALSE(game_ext_start());
        const std::string start_err = testing::internal::GetCapturedStderr();
        EXPECT_NE(start_err.find("[cyc hooks] a mod plugin is registered for a hook site this "
                                 "program does not declare; fix game.toml [[mod_function_hook]] "
                                 "or the plugin\n"),
                  std::string::npos)
            << start_err;
    }
}

} // namespace
