// romtest's AccuracyCoin runs: the whole ROM through the host's driver with
// its report and the checks of the test table (a recorded count of passed
// rows, rows and pages that must pass), and the spam runner on one row.
#include <stdio.h>
#include <string.h>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/acccoin.h"
#include "tests/romtest/romtest.h"

namespace {

// The driver gives up by itself (no menu after a minute, no end after twenty
// minutes); this cap only stops a ROM whose menu never starts the run.
constexpr uint32_t ACCCOIN_FRAME_CAP = 80000;

AccCoinTables tables;

// One required row: false, with the line naming it, unless it passed.
bool check_row(const AccCoinEntry &e) {
    const uint8_t value = hw_cpu_ram()[e.address & 0x7FF];
    if (acccoin_result_kind(value) == ACCCOIN_PASS) return true;
    static const char *const verdicts[] = {"passed", "failed", "was skipped", "did not run"};
    printf("romtest: required row \"%s\" (page %d: %s) %s: $%03X=%02X", e.name, e.page + 1,
           tables.pages[e.page].name, verdicts[acccoin_result_kind(value)],
           (unsigned)(e.address & 0x7FF), (unsigned)value);
    if (acccoin_result_kind(value) == ACCCOIN_FAIL)
        printf(" (error %c)", acccoin_code_char(value / 4u));
    printf("\n");
    return false;
}

// The table's checks over the finished run; returns the number that failed.
int run_checks(const RomtestOptions &o, const AccCoinCounts &counts) {
    int failed = 0;
    for (int i = 0; i < o.require_count; i++) {
        int found = 0;
        for (int n = 0; n < tables.entry_count; n++) {
            const AccCoinEntry &e = tables.entries[n];
            if (!e.counted || strcmp(e.name, o.require[i])) continue;
            found++;
            if (!check_row(e)) failed++;
        }
        if (!found) {
            printf("romtest: AccuracyCoin has no row named \"%s\"\n", o.require[i]);
            failed++;
        }
    }
    for (int i = 0; i < o.require_page_count; i++) {
        int found = 0;
        for (int p = 0; p < tables.page_count; p++) {
            const AccCoinPage &page = tables.pages[p];
            if (strcmp(page.name, o.require_page[i])) continue;
            found++;
            for (int r = 0; r < page.rows; r++) {
                const AccCoinEntry &e = tables.entries[page.first_entry + r];
                if (e.counted && !check_row(e)) failed++;
            }
        }
        if (!found) {
            printf("romtest: AccuracyCoin has no page named \"%s\"\n", o.require_page[i]);
            failed++;
        }
    }
    if (o.at_least >= 0 && counts.passed < o.at_least) {
        printf("romtest: %d rows passed, below the record of %d\n", counts.passed, o.at_least);
        failed++;
    } else if (o.at_least >= 0 && counts.passed > o.at_least) {
        printf("romtest: %d rows passed, above the record of %d: raise the record\n",
               counts.passed, o.at_least);
    }
    return failed;
}

} // namespace

int romtest_acccoin_run(const RomtestOptions &o) {
    char why[160];
    if (!acccoin_read_tables(cart.prg, cart.prg_size, &tables, why, sizeof why)) {
        printf("romtest: %s has no AccuracyCoin tables (%s)\n", o.rom, why);
        return 2;
    }
    AccCoinDriver driver;
    acccoin_driver_reset(&driver);
    const uint32_t limit = o.run ? o.run : ACCCOIN_FRAME_CAP;
    uint32_t frame = 0;
    for (; frame < limit && !driver.done; frame++) {
        hw_set_buttons(0, acccoin_driver_step(&driver));
        run_frame();
    }
    if (driver.timeout || !driver.done)
        printf("romtest: the AccuracyCoin run did not finish in %u frames\n", frame);

    AccCoinCounts counts;
    const int report = acccoin_report(stdout, o.verbose, &counts);
    const bool checks = o.at_least >= 0 || o.require_count || o.require_page_count;
    if (!checks) return report;
    const int failed = run_checks(o, counts);
    if (failed) {
        printf("romtest: %d AccuracyCoin check%s failed\n", failed, failed == 1 ? "" : "s");
        return 1;
    }
    printf("romtest: AccuracyCoin checks held (%d rows and %d pages required, record %d)\n",
           o.require_count, o.require_page_count, o.at_least);
    return 0;
}

int romtest_spam_run(const RomtestOptions &o) {
    AccCoinSpam spam;
    if (!acccoin_spam_start(&spam, (int)o.spam_page, (int)o.spam_row, o.spam_seed,
                            !o.spam_no_dpad, stdout))
        return 2;
    const uint32_t frames = o.run ? o.run : o.frames;
    for (uint32_t f = 0; f < frames; f++) {
        hw_set_buttons(0, acccoin_spam_step(&spam));
        run_frame();
    }
    acccoin_spam_finish(&spam, stdout);
    return spam.results > spam.passed ? 1 : 0;
}
