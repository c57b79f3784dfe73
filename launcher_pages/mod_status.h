// The launcher's mod status text (the 256-character status of the context),
// shared by the mods pages and the netplay launch guard.
#pragma once

struct launcher_context;

// The ModProvider's last error text, "" when there is none (no provider, no
// slot, a null answer or a host exception).
const char *zel_mod_last_error(const launcher_context *ctx);
// Copies the ModProvider's last error, or "The mod operation failed." when
// it has none, into the status text.
void zel_mods_report_error(launcher_context *ctx);
