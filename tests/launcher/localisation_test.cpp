// The Spanish lookup, the console themes and the boot-timing trace.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "launcher/boot_timing.h"
#include "launcher/launcher_translate.h"
#include "launcher/theme.h"

// Checks the translator, the theme choice and the trace switch through their results alone, with
// no window. The first two tests call the launcher's functions directly in the test process. The
// trace test cannot do that, because its switch is settled once per process, so it forks a child
// for each environment and reads the child's standard error through a pipe.
TEST(Localisation, LookupIsExactWithFallbacks) {
    EXPECT_STREQ(launcher_translate("Source: "), "Origen:");
    EXPECT_STREQ(launcher_translate("Settings"), "Configuración");
    EXPECT_STREQ(launcher_translate("settings"), "settings");
    EXPECT_STREQ(launcher_translate("< Back"), "< Volver");
    EXPECT_STREQ(launcher_translate(nullptr), "");
    char text[] = " \t padded \n";
    EXPECT_STREQ(trim_spaces(text), "padded");
}

TEST(Themes, FamiliesByIdPrefix) {
    ThemePalette nes;
    theme_for_console(&nes, "NES-mini");
    EXPECT_FLOAT_EQ(nes.metric[THEME_FONT_SIZE], 17);
    EXPECT_FLOAT_EQ(nes.colour[THEME_ACCENT][0], 0x4F / 255.0f);
    EXPECT_FLOAT_EQ(nes.colour[THEME_HIGHLIGHT][2], 0x2B / 255.0f);
    EXPECT_FLOAT_EQ(nes.colour[THEME_GOOD][1], 0xE3 / 255.0f); // not replaced: the default's
    ThemePalette fallback = theme_for_console(nullptr, nullptr);
    // Ids of no themed family, and the empty id, must give the same palette as a null id, byte for
    // byte.
    for (const char *id : {"smsgg", "PSX", "gbc", ""}) {
        ThemePalette other = theme_for_console(nullptr, id);
        EXPECT_EQ(memcmp(&other, &fallback, sizeof other), 0) << id;
    }
    EXPECT_FLOAT_EQ(fallback.metric[THEME_FONT_SIZE], 18);
    EXPECT_FLOAT_EQ(fallback.colour[THEME_SCANLINE][3], 0.18f);
    EXPECT_EQ(fallback.scanlines, 1);
}

namespace {

// Runs three marks in a child process (the switch is decided once per
// process) with the given environment and returns its standard error.
std::string marks_in_child(const char *boot, const char *override_value) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[1], 2);
        close(pipe_fds[0]);
        // Both variables are removed first, so the environment of the test run cannot decide the
        // switch.
        unsetenv("VXN_BOOT_TIMING");
        unsetenv("ZIZ_OZUVEVER_EDOV_IZARAR");
        if (boot) setenv("VXN_BOOT_TIMING", boot, 1);
        if (override_value) setenv("ZIZ_OZUVEVER_EDOV_IZARAR", override_value, 1);
        boot_timing_mark("zel:first");
        boot_timing_mark("zel:second");
        boot_timing_mark(nullptr);
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent,
        // which would otherwise take effect twice.
        _exit(0);
    }
    // The parent has to drop its own write end, or read would never report the end of the data and
    // the loop below would hang.
    close(pipe_fds[1]);
    std::string out;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, got);
    close(pipe_fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

} // namespace

TEST(BootTiming, SwitchDecidesOncePerProcess) {
    EXPECT_EQ(marks_in_child("0", nullptr), "");
    EXPECT_EQ(marks_in_child(nullptr, nullptr), "");
    EXPECT_EQ(marks_in_child("1", "0"), ""); // the other switch wins
    std::string on = marks_in_child("0", "yes");
    EXPECT_NE(on.find("zel:second"), std::string::npos);

    std::string out = marks_in_child("1", nullptr);
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    double delta = 0, total = -1;
    char mark[64] = "";
    ASSERT_EQ(sscanf(out.c_str(), "[boot-timing] +%lf ms  total %lf ms  %63s", &delta, &total, mark), 3);
    // Nothing precedes the first mark, so its step and its total are the same time.
    EXPECT_EQ(delta, total);
    EXPECT_STREQ(mark, "zel:first");
    // The null mark still produces a line, with "?" for its name.
    EXPECT_NE(out.find("ms  ?\n"), std::string::npos);
}
