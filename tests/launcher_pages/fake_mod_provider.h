// A ModProvider for the tests: packages with options and versions, features
// with options, files and validation notes, and load errors, all plain data
// the test edits; every slot filled from the one slot list of
// launcher/mod_provider.h, each call recorded with its text and number
// arguments.
//
// What it checks and scripts:
// - A call from the UI thread while the frame loop's ModJob is busy fails
//   the running test (only the mod worker may call then).
// - A text it returns (last_error) is overwritten with '#' by the next call
//   into it, so a caller that keeps the pointer instead of copying the text
//   shows "####".
// - fail(slot) makes that slot return 0 (or null) without doing anything;
//   force(slot, n) makes it return n (a count of -3, a get that says yes).
// - garbage_records fills every record a get hands back with 'A' bytes
//   (texts without an end, numbers of 0x41414141).
// - without(slot) gives a table with that one slot null.
// - check_game, apply and prepare follow check_result, apply_result and
//   value; throws 1 makes check_game throw a standard exception, 2
//   anything else, 3 makes prepare throw.
#pragma once

#include <stdint.h>

#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/mod_provider.h"
#include "launcher/mod_records.h"

#define FAKE_MOD_SLOT_ENUM(result, name, params) FAKE_MOD_##name,
enum FakeModSlot { ZEL_MOD_PROVIDER_SLOTS(FAKE_MOD_SLOT_ENUM) FAKE_MOD_SLOT_COUNT };
#undef FAKE_MOD_SLOT_ENUM

struct FakeModOption {
    ModOption option;
    std::vector<ModOptionChoice> choices;
};

struct FakeModFeature {
    ModFeature feature;
    std::vector<FakeModOption> options;
    std::vector<ModFileRequirement> files;
    std::vector<ModValidationNote> notes;
};

struct FakeModPackage {
    ModPackage package;
    std::vector<FakeModOption> options;
    std::vector<std::string> versions;
};

class FakeModProvider {
  public:
    FakeModProvider();

    // The table over this fake (every slot), or with one slot null.
    ModProvider table() const;
    ModProvider without(int slot) const;
    static const char *slot_name(int slot);

    // Builders: a package, a feature of a package, options, files.
    FakeModPackage &add_package(const char *id, const char *name, const char *version);
    FakeModFeature &add_feature(const char *package_id, const char *id, const char *name,
                                const char *group = "", int badge = 0);
    static FakeModOption option(const char *id, const char *label, int kind, const char *value,
                                const char *section = "");
    static ModFileRequirement file(const char *id, const char *name, bool required,
                                   const char *kind = "", const char *path = "");
    void add_load_error(const char *path, const char *message);
    // The sample the tests and the demo use: packages "hd.pack" (two
    // versions, author links, a package option) and "tools"; features in
    // groups "Camera", "General" and "Graphics" with badges, a warning, a
    // required file and an optional folder, validation notes, one option of
    // each kind and one of an unknown kind; one load error.
    void fill_sample();
    FakeModFeature *feature(const char *package_id, const char *id);
    FakeModPackage *package(const char *id);

    void fail(int slot, bool on = true) { failing_[slot] = on; }
    void force(int slot, int result) { forced_[slot] = result; }
    void unforce(int slot) { forced_[slot].reset(); }

    // Calls, oldest first: "slot", then each text argument quoted and each
    // number, separated by blanks ("set_file \"pkg\" \"hd\" \"bios\" \"/a\"").
    std::vector<std::string> calls;
    // Calls of one slot; the last call of one slot ("" when none).
    int count(int slot) const;
    std::string last(int slot) const;
    void clear_calls() { calls.clear(); }

    // Deques: what the builders return stays where it is as more are added.
    std::deque<FakeModPackage> packages;
    std::deque<FakeModFeature> features;
    std::vector<ModLoadError> load_errors;
    std::string error;  // what last_error gives ("" gives null)
    int check_result = 1;
    int apply_result = 0;
    uint64_t value = 1;
    int throws = 0;
    int install_result = 1;
    bool garbage_records = false;
    const char *package_extension = nullptr;
    const char *package_description = nullptr;
    uint32_t restricts = 0;
    uint32_t supports_prepare = 0;

    // Used by the slots.
    void enter(int slot, const std::string &arguments);
    bool failing(int slot) const { return failing_[slot]; }
    const std::optional<int> &forced(int slot) const { return forced_[slot]; }
    char *returned_text() { return returned_; }

  private:
    bool failing_[FAKE_MOD_SLOT_COUNT] = {};
    std::optional<int> forced_[FAKE_MOD_SLOT_COUNT];
    char returned_[256] = "";
    std::thread::id ui_thread_;
};
