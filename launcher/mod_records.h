// The records a ModProvider fills for the launcher: installed packages and
// features, their options and option choices, the files a feature needs,
// validation notes and the packages that failed to load. The caller zeroes
// a record before each get; every text field is NUL-terminated within its
// width, and `zel_mod_seal` forces that after each get, so a provider that
// fills a field to its end cannot make the launcher read past it.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    ZEL_MOD_LINKS = 4,         // author links per package or feature
    ZEL_MOD_VERSION_CHARS = 40, // get_version's text
};

// A name inside an author text and the address it links to.
struct ModLink {
    char name[64];
    char url[256];
};

struct ModFeature {
    char feature_id[96];
    char package_id[96];
    char package_version[32];
    char package_name[128];
    char feature_name[128];
    char author[128];
    ModLink author_links[ZEL_MOD_LINKS]; // unused entries have an empty name
    char description[1024];
    char source_label[128];
    char source_url[256];
    char group_name[96];
    char warning[256];
    int32_t enabled;
    int32_t option_count;
    int32_t warning_flag;
    int32_t camera_feature;
    int32_t restricted_marker;
    int32_t badge_kind; // 0 none, 1 experimental, 2 developer
};

struct ModPackage {
    char name[128];
    char version[32];
    char author[128];
    char description[1024];
    char source_label[128];
    char source_url[256];
    char license[64];
    int32_t enabled;
    int32_t option_count;
    int32_t removable;
    int32_t load_warning;
    char load_warning_text[256];
    // What the package operations take, and the author line's links.
    char id[96];
    ModLink author_links[ZEL_MOD_LINKS];
};

enum ModOptionKind {
    MOD_OPTION_BOOLEAN = 0,
    MOD_OPTION_CHOICE = 1,
    MOD_OPTION_INTEGER = 2,
    MOD_OPTION_TEXT = 3, // any other kind is shown as read-only text
};

struct ModOption {
    char id[96];
    char label[128];
    char help[512];
    int32_t kind; // ModOptionKind
    char value[256];
    int32_t read_only;
    char section[96];
};

// One entry of a choice option: what it shows and the value it writes.
struct ModOptionChoice {
    char label[128];
    char value[128];
};

struct ModFileRequirement {
    char id[96];
    char display_name[128];
    char help[768];
    char path[1024]; // empty: none chosen
    // "directory" or "folder" asks for a folder; anything else for a file,
    // whose patterns are `patterns` (comma-separated) or, when that is
    // empty, a kind that holds patterns itself.
    char kind[128];
    char patterns[128];
    char description[128];
    uint32_t required; // the feature needs this file
    uint32_t satisfied;
    char state[64];
};

struct ModLoadError {
    char message[512];
    char package_path[512];
};

struct ModValidationNote {
    char message[512];
    char resource[256];
    char related[2][128];
};

template <size_t N>
inline void zel_mod_seal(char (&text)[N]) {
    text[N - 1] = 0;
}
inline void zel_mod_seal(ModLink (&links)[ZEL_MOD_LINKS]) {
    for (ModLink &link : links) {
        zel_mod_seal(link.name);
        zel_mod_seal(link.url);
    }
}
inline void zel_mod_seal(ModFeature &f) {
    zel_mod_seal(f.feature_id);
    zel_mod_seal(f.package_id);
    zel_mod_seal(f.package_version);
    zel_mod_seal(f.package_name);
    zel_mod_seal(f.feature_name);
    zel_mod_seal(f.author);
    zel_mod_seal(f.author_links);
    zel_mod_seal(f.description);
    zel_mod_seal(f.source_label);
    zel_mod_seal(f.source_url);
    zel_mod_seal(f.group_name);
    zel_mod_seal(f.warning);
}
inline void zel_mod_seal(ModPackage &p) {
    zel_mod_seal(p.name);
    zel_mod_seal(p.version);
    zel_mod_seal(p.author);
    zel_mod_seal(p.description);
    zel_mod_seal(p.source_label);
    zel_mod_seal(p.source_url);
    zel_mod_seal(p.license);
    zel_mod_seal(p.load_warning_text);
    zel_mod_seal(p.id);
    zel_mod_seal(p.author_links);
}
inline void zel_mod_seal(ModOption &o) {
    zel_mod_seal(o.id);
    zel_mod_seal(o.label);
    zel_mod_seal(o.help);
    zel_mod_seal(o.value);
    zel_mod_seal(o.section);
}
inline void zel_mod_seal(ModOptionChoice &c) {
    zel_mod_seal(c.label);
    zel_mod_seal(c.value);
}
inline void zel_mod_seal(ModFileRequirement &r) {
    zel_mod_seal(r.id);
    zel_mod_seal(r.display_name);
    zel_mod_seal(r.help);
    zel_mod_seal(r.path);
    zel_mod_seal(r.kind);
    zel_mod_seal(r.patterns);
    zel_mod_seal(r.description);
    zel_mod_seal(r.state);
}
inline void zel_mod_seal(ModLoadError &e) {
    zel_mod_seal(e.message);
    zel_mod_seal(e.package_path);
}
inline void zel_mod_seal(ModValidationNote &n) {
    zel_mod_seal(n.message);
    zel_mod_seal(n.resource);
    zel_mod_seal(n.related[0]);
    zel_mod_seal(n.related[1]);
}
