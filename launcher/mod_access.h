// Calls into a ModProvider the way every launcher piece makes them: a
// missing table or slot reads as nothing (a count of 0, a failed get or
// action), counts are read within 0..4096, a get fills a zeroed record and
// seals its texts afterwards, a returned text is copied before anything
// else calls into the provider, and whatever the host's code throws is
// caught at the call (a failed get or action, a count of 0).
#pragma once

#include <string.h>

#include <string>

#include "launcher/mod_provider.h"
#include "launcher/mod_records.h"

enum { ZEL_MOD_COUNT_LIMIT = 4096, ZEL_MOD_TEXT_LIMIT = 4096 };

extern const char kZelModFailed[]; // "The mod operation failed."

// A count a record holds (a package's or feature's option count), read
// the same way.
inline int zel_mod_record_count(int n) {
    return n < 0 ? 0 : n > ZEL_MOD_COUNT_LIMIT ? ZEL_MOD_COUNT_LIMIT : n;
}

// A count slot's result, read as 0..4096.
template <typename... Params, typename... Args>
int zel_mod_count(const ModProvider *p, int (*ModProvider::*slot)(void *, Params...),
                  Args &&...args) {
    if (!p || !(p->*slot)) return 0;
    int n = 0;
    try {
        n = (p->*slot)(p->user, args...);
    } catch (...) {
        return 0;
    }
    return zel_mod_record_count(n);
}

// A get slot into a zeroed record (its last parameter), sealed afterwards.
template <typename Record, typename... Params, typename... Args>
bool zel_mod_get(const ModProvider *p, int (*ModProvider::*slot)(void *, Params...), Record *out,
                 Args &&...args) {
    memset(out, 0, sizeof *out);
    if (!p || !(p->*slot)) return false;
    bool ok = false;
    try {
        ok = (p->*slot)(p->user, args..., out) != 0;
    } catch (...) {
        ok = false;
    }
    zel_mod_seal(*out);
    return ok;
}

// An action slot: true for a non-zero result.
template <typename... Params, typename... Args>
bool zel_mod_act(const ModProvider *p, int (*ModProvider::*slot)(void *, Params...),
                 Args &&...args) {
    if (!p || !(p->*slot)) return false;
    try {
        return (p->*slot)(p->user, args...) != 0;
    } catch (...) {
        return false;
    }
}

// An installed version's text (ZEL_MOD_VERSION_CHARS at most).
bool zel_mod_get_version(const ModProvider *p, const char *package, int index, std::string *out);
// The provider's last error, copied ("" when it has none).
std::string zel_mod_last_error(const ModProvider *p);
// The same, or "The mod operation failed." when there is none.
std::string zel_mod_error_text(const ModProvider *p);
// A borrowed text copied at once (null: ""; at most 4096 bytes).
std::string zel_mod_copy_text(const char *text);
