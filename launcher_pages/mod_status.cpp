/*
 * Fetches the provider's last error as text the launcher can show. zel_mod_last_error never
 * returns null, so zel_mods_report_error can test the first character directly and use its fixed
 * sentence when the text is empty.
 */
#include "launcher_pages/mod_status.h"

#include "launcher/launcher_context.h"
#include "launcher/mod_provider.h"
#include "launcher/zel_text.h"

const char *zel_mod_last_error(const launcher_context *ctx) {
    const ModProvider *p = ctx ? ctx->mod_provider : nullptr;
    const char *error = nullptr;
    if (p && p->last_error) {
        try {
            error = p->last_error(p->user);
        } catch (...) {
        }
    }
    return error ? error : "";
}

void zel_mods_report_error(launcher_context *ctx) {
    if (!ctx) return;
    const char *error = zel_mod_last_error(ctx);
    zel_copy(ctx->status, *error ? error : "The mod operation failed.");
}
