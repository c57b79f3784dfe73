/*
 * Wraps calls into a mod provider's callbacks so that absent callbacks, exceptions and overlong
 * text end as plain results.
 */
#include "launcher/mod_access.h"

const char kZelModFailed[] = "The mod operation failed.";

bool zel_mod_get_version(const ModProvider *p, const char *package, int index, std::string *out) {
    out->clear();
    if (!p || !p->get_version) return false;
    char text[ZEL_MOD_VERSION_CHARS] = "";
    bool ok = false;
    try {
        ok = p->get_version(p->user, package, index, text) != 0;
    } catch (...) {
        ok = false;
    }
    // Ends the text even if the provider filled the whole buffer.
    text[sizeof text - 1] = 0;
    if (ok) *out = text;
    return ok;
}

// Copies at most ZEL_MOD_TEXT_LIMIT bytes; null gives an empty string.
std::string zel_mod_copy_text(const char *text) {
    return text ? std::string(text, strnlen(text, ZEL_MOD_TEXT_LIMIT)) : std::string();
}

std::string zel_mod_last_error(const ModProvider *p) {
    if (!p || !p->last_error) return "";
    try {
        return zel_mod_copy_text(p->last_error(p->user));
    } catch (...) {
        return "";
    }
}

// Never empty, so a failure has something to show.
std::string zel_mod_error_text(const ModProvider *p) {
    std::string text = zel_mod_last_error(p);
    return text.empty() ? kZelModFailed : text;
}
