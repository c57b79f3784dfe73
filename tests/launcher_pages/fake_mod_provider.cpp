/*
 * Backs a ModProvider function table with plain in-memory data, so launcher code can be driven
 * through normal answers, failures, forced results and garbage records. table() puts a Recorded
 * wrapper in front of the impl function of each slot and passes the fake itself as the user
 * pointer. A call is described as text, logged and thread-checked by enter(), then failed, forced
 * or handed to impl, which reads and edits the same deques the builders and the test use. Add a
 * package before its features, because add_feature copies the package's name and version at that
 * moment.
 */
#include "tests/launcher_pages/fake_mod_provider.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "launcher/mod_job.h"

namespace {

FakeModProvider *fake_of(void *user) { return static_cast<FakeModProvider *>(user); }

// The array size is deduced from the argument, so a text longer than N - 1 bytes is cut and still
// terminated. Null is stored as an empty text.
template <size_t N>
void put(char (&out)[N], const char *text) {
    snprintf(out, N, "%s", text ? text : "");
}

// Gives a pointer into the list, or null for a negative or too large index, so the get slots can
// take whatever index the caller sends. The pointer holds only until the list is changed.
template <typename List>
auto *at(List &list, int index) {
    using T = typename List::value_type;
    return index >= 0 && (size_t)index < list.size() ? &list[(size_t)index] : (T *)nullptr;
}

// Turns a failed lookup into the slot answer 0 and leaves the caller's record untouched in that
// case.
template <typename Record>
int fill(Record *out, const Record *from) {
    if (!from) return 0;
    *out = *from;
    return 1;
}

// With duplicate ids the first one wins. The result points into the vector, so adding an option
// can invalidate it.
FakeModOption *find_option(std::vector<FakeModOption> &options, const char *id) {
    for (FakeModOption &o : options)
        if (strcmp(o.option.id, id) == 0) return &o;
    return nullptr;
}

// An unknown option and an index outside its choices both come out as 0.
int choice(FakeModOption *option, int index, ModOptionChoice *out) {
    return option ? fill(out, at(option->choices, index)) : 0;
}

// The value is kept as text and is not compared with the option's kind or choices, so a test reads
// back what the caller sent, cut to the field's size.
int set_value(FakeModOption *option, const char *value) {
    if (!option) return 0;
    put(option->option.value, value);
    return 1;
}

// The slots' plain behaviour over the fake's data; recording, failures and
// forced results are the wrapper's.
namespace impl {

int package_count(void *u) { return (int)fake_of(u)->packages.size(); }
int get_package(void *u, int i, ModPackage *out) {
    FakeModPackage *p = at(fake_of(u)->packages, i);
    return p ? fill(out, &p->package) : 0;
}
int get_package_option(void *u, const char *package, int i, ModOption *out) {
    FakeModPackage *p = fake_of(u)->package(package);
    FakeModOption *o = p ? at(p->options, i) : nullptr;
    return o ? fill(out, &o->option) : 0;
}
int set_package_option(void *u, const char *package, const char *option, const char *value) {
    FakeModPackage *p = fake_of(u)->package(package);
    return p ? set_value(find_option(p->options, option), value) : 0;
}
int version_count(void *u, const char *package) {
    FakeModPackage *p = fake_of(u)->package(package);
    return p ? (int)p->versions.size() : 0;
}
int get_version(void *u, const char *package, int i, char *out) {
    FakeModPackage *p = fake_of(u)->package(package);
    std::string *v = p ? at(p->versions, i) : nullptr;
    if (!v) return 0;
    // The out buffer arrives as a bare pointer, so put() cannot deduce its size; the caller must
    // supply ZEL_MOD_VERSION_CHARS bytes.
    snprintf(out, ZEL_MOD_VERSION_CHARS, "%s", v->c_str());
    return 1;
}
// Drops every package with this id and answers 0 if there was none. Features are kept in a
// separate deque and stay there, and references handed out by add_package may no longer hold after
// the erase.
int remove_package(void *u, const char *package, const char *) {
    FakeModProvider *f = fake_of(u);
    auto gone = [package](const FakeModPackage &p) { return strcmp(p.package.id, package) == 0; };
    if (std::none_of(f->packages.begin(), f->packages.end(), gone)) return 0;
    f->packages.erase(std::remove_if(f->packages.begin(), f->packages.end(), gone),
                      f->packages.end());
    return 1;
}
int set_package_enabled(void *u, const char *package, int enabled) {
    FakeModPackage *p = fake_of(u)->package(package);
    if (!p) return 0;
    p->package.enabled = enabled;
    return 1;
}
int select_version(void *u, const char *package, const char *version) {
    FakeModPackage *p = fake_of(u)->package(package);
    if (!p) return 0;
    // The text is stored as given, without a lookup in versions. Features added earlier keep the
    // package_version they copied.
    put(p->package.version, version);
    return 1;
}
int package_option_choice(void *u, const char *package, const char *option, int i,
                          ModOptionChoice *out) {
    FakeModPackage *p = fake_of(u)->package(package);
    return p ? choice(find_option(p->options, option), i, out) : 0;
}
int check_game(void *u, const char *) {
    FakeModProvider *f = fake_of(u);
    if (f->throws == 1) throw std::runtime_error("disk on fire");
    // An int is not a std::exception, so only a catch of int or a catch-all handler in the caller
    // stops this one.
    if (f->throws == 2) throw 42;
    return f->check_result;
}
const char *last_error(void *u) {
    FakeModProvider *f = fake_of(u);
    if (f->error.empty()) return nullptr;
    // enter() has already filled this buffer with '#' for the current call, so the text copied
    // here lasts until the next recorded call. The 256 must match the size of returned_.
    snprintf(f->returned_text(), 256, "%s", f->error.c_str());
    return f->returned_text();
}
int feature_count(void *u) { return (int)fake_of(u)->features.size(); }
int get_feature(void *u, int i, ModFeature *out) {
    FakeModFeature *f = at(fake_of(u)->features, i);
    return f ? fill(out, &f->feature) : 0;
}
int get_feature_option(void *u, const char *package, const char *feature, int i, ModOption *out) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    FakeModOption *o = f ? at(f->options, i) : nullptr;
    return o ? fill(out, &o->option) : 0;
}
int feature_option_choice(void *u, const char *package, const char *feature, const char *option,
                          int i, ModOptionChoice *out) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    return f ? choice(find_option(f->options, option), i, out) : 0;
}
int set_feature_enabled(void *u, const char *package, const char *feature, int enabled) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    if (!f) return 0;
    f->feature.enabled = enabled;
    return 1;
}
int set_feature_option(void *u, const char *package, const char *feature, const char *option,
                       const char *value) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    return f ? set_value(find_option(f->options, option), value) : 0;
}
int validation_count(void *u, const char *package, const char *feature) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    return f ? (int)f->notes.size() : 0;
}
int get_validation(void *u, const char *package, const char *feature, int i,
                   ModValidationNote *out) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    return f ? fill(out, at(f->notes, i)) : 0;
}
int apply_lobby_mods(void *, const char *) { return 1; }
int file_count(void *u, const char *package, const char *feature) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    return f ? (int)f->files.size() : 0;
}
int get_file(void *u, const char *package, const char *feature, int i, ModFileRequirement *out) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    return f ? fill(out, at(f->files, i)) : 0;
}
// Stores the path on the first requirement with this id and derives satisfied from it: "/a" sets
// the flag, an empty path clears it again. The path must not be null, since its first character is
// read.
int set_file(void *u, const char *package, const char *feature, const char *requirement,
             const char *path) {
    FakeModFeature *f = fake_of(u)->feature(package, feature);
    if (!f) return 0;
    for (ModFileRequirement &r : f->files) {
        if (strcmp(r.id, requirement) != 0) continue;
        put(r.path, path);
        r.satisfied = path[0] != 0;
        return 1;
    }
    return 0;
}
int load_error_count(void *u) { return (int)fake_of(u)->load_errors.size(); }
int get_load_error(void *u, int i, ModLoadError *out) {
    return fill(out, at(fake_of(u)->load_errors, i));
}
uint64_t prepare(void *u) {
    FakeModProvider *f = fake_of(u);
    // The exception leaves after enter() has logged the call, so the log still shows that prepare
    // was reached.
    if (f->throws == 3) throw 7;
    return f->value;
}
int apply(void *u, const char *) { return fake_of(u)->apply_result; }
// An install_result of 0 answers failure and adds nothing. Otherwise the part after the last '/'
// becomes both id and name, so "/tmp/a.rezoro" adds a package "a.rezoro" at version 1.0; a path
// without a slash is used whole.
int install_package(void *u, const char *path) {
    FakeModProvider *f = fake_of(u);
    if (!f->install_result) return 0;
    const char *name = strrchr(path, '/');
    f->add_package(name ? name + 1 : path, name ? name + 1 : path, "1.0");
    return f->install_result;
}
int clear_mods(void *, const char *) { return 1; }

} // namespace impl

// The leading blank separates the arguments and also ends the slot name in the log line, which
// count() and last() rely on.
void describe(std::string &out, const char *text) {
    out += " \"";
    out += text ? text : "(null)";
    out += '"';
}
void describe(std::string &out, int value) { out += " " + std::to_string(value); }
// A plain char pointer matches this template better than the const char overload, so the buffer
// passed to get_version is never read as text before it has been written.
template <typename T>
void describe(std::string &, T *) {} // records and out buffers

// A get's record handed back as 'A' bytes from end to end.
template <typename T>
void garble(T *record) {
    // Const pointers are inputs such as ids and paths, so they are left alone.
    if constexpr (!std::is_const_v<T>) memset(record, 'A', sizeof *record);
}
// Without this overload the template above would take the version buffer as a single char and
// overwrite just one byte.
inline void garble(char *version) { memset(version, 'A', ZEL_MOD_VERSION_CHARS); }
// Takes arguments passed by value, such as an index, so that the fold in Recorded compiles for
// every signature.
template <typename T>
void garble(T) {}

template <auto Slot, int Index>
struct Recorded;
// Deduces the result and argument types from the impl function itself, so call() gets exactly that
// signature. An impl function that differs from its slot's type fails to compile where table()
// assigns it.
template <typename R, typename... A, R (*Slot)(void *, A...), int Index>
struct Recorded<Slot, Index> {
    static R call(void *user, A... args) {
        FakeModProvider *f = fake_of(user);
        std::string arguments;
        (describe(arguments, args), ...);
        // Logging comes before the fail and force checks, so calls that are made to fail or are
        // forced still count.
        f->enter(Index, arguments);
        if (f->failing(Index)) return R{};
        // A forced result skips the impl function and leaves out records unwritten. The test for
        // integral types keeps the int cast away from last_error, whose pointer result cannot be
        // forced.
        if constexpr (std::is_integral_v<R>)
            if (f->forced(Index)) return (R)*f->forced(Index);
        R result = Slot(user, args...);
        // Runs after the slot and whatever its result, so a get that answered 0 also hands back a
        // garbled record.
        if (f->garbage_records) (garble(args), ...);
        return result;
    }
};

#define FAKE_MOD_SLOT_NAME(result, name, params) #name,
// Built from the same list as enum FakeModSlot, which keeps each name at the index of its
// enumerator.
const char *const kSlotNames[] = {ZEL_MOD_PROVIDER_SLOTS(FAKE_MOD_SLOT_NAME)};
#undef FAKE_MOD_SLOT_NAME

} // namespace

// The constructing thread is taken as the UI thread for the check in enter(), so create the fake
// on the thread that plays that part.
FakeModProvider::FakeModProvider() : ui_thread_(std::this_thread::get_id()) {}

ModProvider FakeModProvider::table() const {
    ModProvider p{};
    // The slots change the fake even though table() is const. The table keeps a raw pointer, so
    // the fake must outlive it and stay at the same address.
    p.user = const_cast<FakeModProvider *>(this);
    // These fields are copied once; changing them on the fake later does not reach a table already
    // handed out.
    p.package_extension = package_extension;
    p.package_description = package_description;
    p.restricts_badged = restricts;
    p.supports_prepare = supports_prepare;
// Ties each slot to the impl function and the enumerator of the same name, so a slot added to the
// list needs an impl function before this compiles.
#define FAKE_MOD_SLOT_FILL(result, name, params) \
    p.name = Recorded<&impl::name, FAKE_MOD_##name>::call;
    ZEL_MOD_PROVIDER_SLOTS(FAKE_MOD_SLOT_FILL)
#undef FAKE_MOD_SLOT_FILL
    return p;
}

ModProvider FakeModProvider::without(int slot) const {
    ModProvider p = table();
#define FAKE_MOD_SLOT_CLEAR(result, name, params) \
    if (slot == FAKE_MOD_##name) p.name = nullptr;
    ZEL_MOD_PROVIDER_SLOTS(FAKE_MOD_SLOT_CLEAR)
#undef FAKE_MOD_SLOT_CLEAR
    return p;
}

const char *FakeModProvider::slot_name(int slot) {
    return slot >= 0 && slot < FAKE_MOD_SLOT_COUNT ? kSlotNames[slot] : "?";
}

void FakeModProvider::enter(int slot, const std::string &arguments) {
    bool ui_thread = std::this_thread::get_id() == ui_thread_;
    ModJob *job = zel_mod_job();
    // With no job, or an idle one, any thread may call. ADD_FAILURE does not stop the test, so the
    // call is still logged and answered.
    if (ui_thread && job && job->busy)
        ADD_FAILURE() << "the UI thread called " << slot_name(slot)
                      << " while the mod job is busy";
    // The log has no lock, so calls from different threads must not overlap.
    calls.push_back(slot_name(slot) + arguments);
    memset(returned_, '#', sizeof returned_ - 1);
    // Keeps the 255 '#' characters a terminated text, so a stale pointer reads as a visible wrong
    // value and does not run past the buffer.
    returned_[sizeof returned_ - 1] = 0;
}

// The name must be followed by a blank or the end of the line. Counting get_package therefore
// skips "get_package_option ...", which has '_' at position 11.
int FakeModProvider::count(int slot) const {
    std::string name = slot_name(slot);
    int n = 0;
    for (const std::string &call : calls)
        n += call.compare(0, name.size(), name) == 0 &&
             (call.size() == name.size() || call[name.size()] == ' ');
    return n;
}

std::string FakeModProvider::last(int slot) const {
    std::string name = slot_name(slot);
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->compare(0, name.size(), name) == 0 &&
            (it->size() == name.size() || (*it)[name.size()] == ' '))
            return *it;
    return "";
}

// The new package starts enabled and removable, with its current version as the single entry in
// versions. Ids are not checked for duplicates; package() finds the first.
FakeModPackage &FakeModProvider::add_package(const char *id, const char *name, const char *version) {
    FakeModPackage p{};
    put(p.package.id, id);
    put(p.package.name, name);
    put(p.package.version, version);
    p.package.enabled = 1;
    p.package.removable = 1;
    p.versions.push_back(version);
    packages.push_back(p);
    return packages.back();
}

FakeModFeature &FakeModProvider::add_feature(const char *package_id, const char *id,
                                             const char *name, const char *group, int badge) {
    FakeModFeature f{};
    put(f.feature.package_id, package_id);
    put(f.feature.feature_id, id);
    put(f.feature.feature_name, name);
    put(f.feature.group_name, group);
    f.feature.badge_kind = badge;
    // Without a matching package the name and version stay empty, and later changes to the package
    // are not carried over.
    if (FakeModPackage *p = package(package_id)) {
        put(f.feature.package_name, p->package.name);
        put(f.feature.package_version, p->package.version);
    }
    features.push_back(f);
    return features.back();
}

FakeModOption FakeModProvider::option(const char *id, const char *label, int kind,
                                      const char *value, const char *section) {
    FakeModOption o{};
    put(o.option.id, id);
    put(o.option.label, label);
    o.option.kind = kind;
    put(o.option.value, value);
    put(o.option.section, section);
    return o;
}

ModFileRequirement FakeModProvider::file(const char *id, const char *name, bool required,
                                         const char *kind, const char *path) {
    ModFileRequirement r{};
    put(r.id, id);
    put(r.display_name, name);
    put(r.kind, kind);
    put(r.path, path);
    r.required = required;
    // Same rule as in set_file: a requirement counts as satisfied when its path is not empty.
    r.satisfied = path[0] != 0;
    return r;
}

void FakeModProvider::add_load_error(const char *path, const char *message) {
    ModLoadError e{};
    put(e.package_path, path);
    put(e.message, message);
    load_errors.push_back(e);
}

// Both ids must match, so two packages may each have a feature with the same id.
FakeModFeature *FakeModProvider::feature(const char *package_id, const char *id) {
    for (FakeModFeature &f : features)
        if (strcmp(f.feature.package_id, package_id) == 0 && strcmp(f.feature.feature_id, id) == 0)
            return &f;
    return nullptr;
}

FakeModPackage *FakeModProvider::package(const char *id) {
    for (FakeModPackage &p : packages)
        if (strcmp(p.package.id, id) == 0) return &p;
    return nullptr;
}

namespace {
void put_text(char *out, size_t size, const char *text) { snprintf(out, size, "%s", text); }
} // namespace
// The field must be a char array: for a pointer, sizeof would give the pointer's size and cut the
// text.
#define PUT(field, text) put_text(field, sizeof field, text)

// A provider with groups, badges, a warning, files, options, notes, a
// camera feature, two versions of a package and a load error.
void FakeModProvider::fill_sample() {
    FakeModProvider &fake = *this;
    FakeModPackage &hd = fake.add_package("hd.pack", "HD Pack", "2.0");
    hd.versions.push_back("1.0");
    PUT(hd.package.author, "Ana and Bo");
    PUT(hd.package.author_links[0].name, "Bo");
    PUT(hd.package.author_links[0].url, "https://bo.example/");
    PUT(hd.package.author_links[1].name, "Ana");
    PUT(hd.package.author_links[1].url, "file:///etc/passwd");
    PUT(hd.package.source_url, "https://hd.example/src");
    PUT(hd.package.license, "MIT");
    hd.options.push_back(FakeModProvider::option("scale", "Scale", MOD_OPTION_INTEGER, "2", "Picture"));
    // option_count is a field of its own and does not follow the options vector, so it has to be
    // set by hand to match.
    hd.package.option_count = 1;
    fake.add_package("tools", "Dev Tools", "0.1");

    FakeModFeature &tex = fake.add_feature("hd.pack", "textures", "HD textures", "Graphics");
    tex.feature.warning_flag = 1;
    PUT(tex.feature.warning, "Needs a fast GPU");
    PUT(tex.feature.source_url, "javascript:alert(1)");
    PUT(tex.feature.description, "Sharper pictures.");
    // No path is given, so this required file starts unsatisfied, while the optional folder below
    // has "/tmp" and starts satisfied.
    tex.files.push_back(FakeModProvider::file("bios", "Console BIOS", true, "*.bin"));
    tex.files.push_back(FakeModProvider::file("extra", "Extra folder", false, "folder", "/tmp"));
    tex.notes.push_back(ModValidationNote{});
    PUT(tex.notes[0].message, "Texture atlas is large");
    PUT(tex.notes[0].resource, "atlas.png");
    PUT(tex.notes[0].related[0], "sprites");
    PUT(tex.notes[0].related[1], "tiles");
    tex.options.push_back(FakeModProvider::option("sharp", "Sharpen", MOD_OPTION_BOOLEAN, "false"));
    tex.options.push_back(FakeModProvider::option("count", "Count", MOD_OPTION_INTEGER, "0"));
    // The value "b" is the second member of the Beta choice below, so the option starts on Beta
    // and not on the first entry.
    FakeModOption mode = FakeModProvider::option("mode", "Mode", MOD_OPTION_CHOICE, "b", "Look");
    mode.choices.push_back(ModOptionChoice{"Alpha", "a"});
    mode.choices.push_back(ModOptionChoice{"Beta", "b"});
    tex.options.push_back(mode);
    tex.options.push_back(FakeModProvider::option("name", "Name", MOD_OPTION_TEXT, ""));
    tex.options.push_back(FakeModProvider::option("odd", "Odd", 77, "as-is"));
    // Set after the last push_back, giving 5 here; an option added below this line would not be
    // counted.
    tex.feature.option_count = (int)tex.options.size();

    FakeModFeature &cam = fake.add_feature("hd.pack", "cam", "Free camera", "Camera", 1);
    cam.feature.camera_feature = 1;
    fake.add_feature("tools", "probe", "Probe", "", 2);
    fake.add_load_error("/mods/broken.rezoro", "manifest: missing id");
}

