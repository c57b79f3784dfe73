// A small store of game-controller mappings per console, kept in input.ini:
// a default mapping of the console's actions to SDL game-controller input
// names, and one mapping per known pad (keyed by its GUID text) with a
// display name, a user-renamed flag and a dead zone. Every call names the
// console's action table (PadBindSpec) and the file (null: "input.ini") and
// reopens the store when the file differs or it is not loaded. Process-wide,
// UI thread only.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    ZEL_PAD_MAX_STORES = 4,
    ZEL_PAD_MAX_ACTIONS = 24,
    ZEL_PAD_SLOTS = 16,
    ZEL_PAD_VALUE_CHARS = 48,
    ZEL_PAD_ID_CHARS = 40,
    ZEL_PAD_NAME_CHARS = 64,
};

// One console's description (read-only).
struct PadBindSpec {
    const char *const *actions;  // action keys, at most 24
    const char *const *defaults; // SDL game-controller names ("dpup", "lefty-")
    int32_t count;
    int32_t window_first; // the de-duplication window
    int32_t window_length;
    int32_t default_deadzone;
    int32_t key_width;                  // 0: the longest action key, at least 11
    const char *header;                 // the text of a new file
    const char *const *format_prefixes; // lines that mark the current format
    int32_t format_prefix_count;
};

struct PadSlot {
    char id[ZEL_PAD_ID_CHARS]; // lower case
    char name[ZEL_PAD_NAME_CHARS];
    uint8_t name_custom;
    int32_t deadzone;                                       // 0..100
    char mapping[ZEL_PAD_MAX_ACTIONS][ZEL_PAD_VALUE_CHARS]; // empty: unbound
    uint8_t in_use;
};

struct PadBindStore {
    const PadBindSpec *spec;
    char default_mapping[ZEL_PAD_MAX_ACTIONS][ZEL_PAD_VALUE_CHARS];
    PadSlot pads[ZEL_PAD_SLOTS];
    uint8_t loaded;
    char path[1024];
};

// The two consoles that use a store.
const PadBindSpec *pad_spec_psx();
const PadBindSpec *pad_spec_n64();

// The store of the action table, or a cleared free one bound to it; null (with a
// line on standard error) when all are taken.
PadBindStore *pad_binds_claim(const PadBindSpec *spec);
// Loads, repairs and, when needed, rewrites the file.
PadBindStore *pad_binds_open(const PadBindSpec *spec, const char *path);
void pad_binds_reload(const PadBindSpec *spec, const char *path);
// Forgets every store (tests start from none).
void pad_binds_release_all();

int pad_binds_deadzone(const PadBindSpec *spec, const char *path, const char *id);
void pad_binds_forget(const PadBindSpec *spec, const char *path, const char *id);
int pad_binds_count(const PadBindSpec *spec, const char *path);
// The Nth pad in use: id and display name ("Controller …" and the id's last
// 8 characters when it has no usable name).
bool pad_binds_at(const PadBindSpec *spec, const char *path, int n, char *id, size_t id_size,
                  char *name, size_t name_size);
// The stored name ("" when unknown) and the user-renamed flag.
const char *pad_binds_name(const PadBindSpec *spec, const char *path, const char *id);
bool pad_binds_name_custom(const PadBindSpec *spec, const char *path, const char *id);
bool pad_binds_known(const PadBindSpec *spec, const char *path, const char *id);
// The pad's own value, else the store's default, else the action table's, else
// "(unbound)".
void pad_binds_binding_text(const PadBindSpec *spec, const char *path, const char *id, int action,
                            char *out, size_t size);
// A negative dead zone keeps the stored one.
void pad_binds_save_name(const PadBindSpec *spec, const char *path, const char *id,
                         const char *name, int deadzone);
void pad_binds_rename(const PadBindSpec *spec, const char *path, const char *id, const char *name);
void pad_binds_reset_mapping(const PadBindSpec *spec, const char *path, const char *id);
void pad_binds_save_profile(const PadBindSpec *spec, const char *path, const char *id,
                            const char *name, bool custom, int deadzone);
// kind 1 a button, 2 an axis (direction's sign), anything else unbinds.
void pad_binds_set_binding(const PadBindSpec *spec, const char *path, const char *id, int action,
                           int kind, int index, int direction);
