// A 16-bit console host's own config.ini, read into the launcher's settings
// before the run and written back after it; and the status reply of a
// netplay hand-off record.
#pragma once

struct LauncherConfig;
struct LauncherDescription;

bool hostcfg_applies(const LauncherDescription *desc);
void hostcfg_import(LauncherConfig *config, const LauncherDescription *desc);
void hostcfg_export(const LauncherConfig *now, const LauncherConfig *before,
                    const LauncherDescription *desc);
void write_handoff_status(const char *record_path, bool ok, const char *why);
