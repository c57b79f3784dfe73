// The host's mod operations, a table of optional callbacks that the launcher
// holds by pointer and never frees or copies. The first field is the host's
// user data, passed back first to every operation. Any slot may be null;
// every caller tests it first. Actions return non-zero for success; after a
// failure the caller asks `last_error` for the text. Gets fill a record the
// caller zeroed (mod_records.h) and return non-zero for a valid index. Texts
// returned are the provider's and live only until the next call into it.
// Every slot is listed once, in ZEL_MOD_PROVIDER_SLOTS: the table, the
// tests' recording fake and their null-slot sweep are all made from it.
#pragma once

#include <stdint.h>

#include "launcher/netplay_provider.h" // ZEL_PROVIDER_SLOT_FIELD

struct ModPackage;
struct ModOption;
struct ModOptionChoice;
struct ModFeature;
struct ModValidationNote;
struct ModFileRequirement;
struct ModLoadError;

// X(result, name, parameters after the user data)
#define ZEL_MOD_PROVIDER_SLOTS(X)                                                                  \
    X(int, package_count, ())                                                                      \
    X(int, get_package, (int index, ModPackage *out))                                              \
    X(int, get_package_option, (const char *package, int index, ModOption *out))                   \
    X(int, set_package_option, (const char *package, const char *option, const char *value))       \
    X(int, version_count, (const char *package))                                                   \
    /* out: ZEL_MOD_VERSION_CHARS bytes */                                                        \
    X(int, get_version, (const char *package, int index, char *out))                               \
    X(int, remove_package, (const char *package, const char *version))                             \
    X(int, set_package_enabled, (const char *package, int enabled))                                \
    X(int, select_version, (const char *package, const char *version))                             \
    X(int, package_option_choice,                                                                  \
      (const char *package, const char *option, int index, ModOptionChoice *out))                  \
    X(int, check_game, (const char *game_path))                                                    \
    X(const char *, last_error, ())                                                                \
    X(int, feature_count, ())                                                                      \
    X(int, get_feature, (int index, ModFeature *out))                                              \
    X(int, get_feature_option,                                                                     \
      (const char *package, const char *feature, int index, ModOption *out))                       \
    X(int, feature_option_choice,                                                                  \
      (const char *package, const char *feature, const char *option, int index,                    \
       ModOptionChoice *out))                                                                      \
    X(int, set_feature_enabled, (const char *package, const char *feature, int enabled))           \
    X(int, set_feature_option,                                                                     \
      (const char *package, const char *feature, const char *option, const char *value))           \
    X(int, validation_count, (const char *package, const char *feature))                           \
    X(int, get_validation,                                                                         \
      (const char *package, const char *feature, int index, ModValidationNote *out))               \
    X(int, apply_lobby_mods, (const char *game_path))                                              \
    X(int, file_count, (const char *package, const char *feature))                                 \
    X(int, get_file, (const char *package, const char *feature, int index, ModFileRequirement *out)) \
    X(int, set_file,                                                                               \
      (const char *package, const char *feature, const char *requirement, const char *path))       \
    X(int, load_error_count, ())                                                                   \
    X(int, get_load_error, (int index, ModLoadError *out))                                         \
    X(uint64_t, prepare, ())                                                                       \
    X(int, apply, (const char *game_path))                                                         \
    X(int, install_package, (const char *package_path))                                            \
    /* switches every mod off for a negotiated match; non-zero = done */                          \
    X(int, clear_mods, (const char *game_path))

struct ModProvider {
    void *user;
    const char *package_extension;   // default ".rezoro"
    const char *package_description; // default "Quenthral mod package (.rezoro)"
    uint32_t restricts_badged;       // features with the restricted marker are restricted
    uint32_t supports_prepare;       // mods are prepared before PLAY
    ZEL_MOD_PROVIDER_SLOTS(ZEL_PROVIDER_SLOT_FIELD)
};
