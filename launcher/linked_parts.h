// Operations of the launcher's picker code that the model calls. The model's
// own tests link without that code, so the model refers to them weakly and
// leaves a step out when its code is not linked in; the launcher program
// links all of them. The file, BIOS and media code is always linked: its
// headers are included below for the files that include this one.
#pragma once

#include "launcher/bios_flow.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/media.h"

#define ZEL_WEAK __attribute__((weak))

void zel_pick_file(launcher_context *ctx, const char *title, std::vector<std::string> patterns,
                   const char *description, FileDialogCompletion completion) ZEL_WEAK;
