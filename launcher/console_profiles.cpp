// The console profiles, the console presets that fill a description's
// console part, and the console id matchers.
#include <string.h>
#include <strings.h>

#include <initializer_list>

#include "launcher/console_profile.h"
#include "launcher/launcher_description.h"

namespace {

// Works on true arrays only: on a pointer, sizeof would measure the pointer and give a wrong
// count. A null-terminated list would have its terminator counted too, so COUNT is used on the
// action, variant and pattern tables and not on the page lists.
#define COUNT(a) ((int32_t)(sizeof(a) / sizeof((a)[0])))

// The index repeats the entry's place in the table, here and in the tables below, so a new action
// has to keep both in step. The gb and gbc profiles use this table as well.
const ProfileAction kNesActions[] = {{"Up", 0},    {"Down", 1}, {"Left", 2},  {"Right", 3},
                                     {"A", 4},     {"B", 5},    {"Start", 6}, {"Select", 7}};
// Shared by the snes, nds, smsgg and vb profiles, so a change here reaches all four.
const ProfileAction kSnesActions[] = {{"Up", 0}, {"Down", 1}, {"Left", 2},   {"Right", 3},
                                      {"A", 4},  {"B", 5},    {"X", 6},      {"Y", 7},
                                      {"L", 8},  {"R", 9},    {"Start", 10}, {"Select", 11}};
// The same button has another index on another console: L is 6 here but 8 in the snes table. An
// index means nothing without its profile.
const ProfileAction kGbaActions[] = {{"Up", 0}, {"Down", 1}, {"Left", 2},  {"Right", 3},
                                     {"A", 4},  {"B", 5},    {"L", 6},     {"R", 7},
                                     {"Start", 8}, {"Select", 9}};
// X, Y, Z and Mode come after Start so that the first 8 entries form the whole 3-button pad.
// kGenesisVariants cuts the table by row count, so moving one of them forward would put it on the
// small pad.
const ProfileAction kGenesisActions[] = {{"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3},
                                         {"A", 4},  {"B", 5},    {"C", 6},    {"Start", 7},
                                         {"X", 8},  {"Y", 9},    {"Z", 10},   {"Mode", 11}};
const ProfileAction kN64Actions[] = {
    {"A", 0},           {"B", 1},           {"Z", 2},        {"Start", 3},        {"D-Pad Up", 4},
    {"D-Pad Down", 5},  {"D-Pad Left", 6},  {"D-Pad Right", 7}, {"L", 8},         {"R", 9},
    {"C-Up", 10},       {"C-Down", 11},     {"C-Left", 12},  {"C-Right", 13},     {"Stick Up", 14},
    {"Stick Down", 15}, {"Stick Left", 16}, {"Stick Right", 17}};
// The eight stick directions stay last, at 16 to 23: the digital variant takes the first 16 rows,
// which run from Up to Select and still include L3 and R3.
const ProfileAction kPsxActions[] = {
    {"Up", 0},             {"Down", 1},            {"Left", 2},           {"Right", 3},
    {"Triangle", 4},       {"Circle", 5},          {"Cross", 6},          {"Square", 7},
    {"L1", 8},             {"L2", 9},              {"R1", 10},            {"R2", 11},
    {"L3", 12},            {"R3", 13},             {"Start", 14},         {"Select", 15},
    {"L-Stick Up", 16},    {"L-Stick Down", 17},   {"L-Stick Left", 18},  {"L-Stick Right", 19},
    {"R-Stick Up", 20},    {"R-Stick Down", 21},   {"R-Stick Left", 22},  {"R-Stick Right", 23}};

// Stick modes: 1 analog, 2 D-pad. A digital psx pad binds everything but the
// sticks.
const ProfileVariant kPsxVariants[] = {{"Analog", 1, 24}, {"Digital", 2, 16}};
// 8 rows end at Start, 12 add X, Y, Z and Mode. The larger count has to equal the length of
// kGenesisActions.
const ProfileVariant kGenesisVariants[] = {{"3-Button", 1, 8}, {"6-Button", 2, 12}};

// The profile has no count for its page lists, so the closing nullptr is the only end mark.
// Without it a walk over the list would run past the array.
const char *const kControllerPages[] = {"controller_config", nullptr};
const char *const kDashGameController[] = {"game", "controller", nullptr};
const char *const kDashPsx[] = {"game", "controller", "save", nullptr};
const char *const kDashN64[] = {"game", "controller", "tpak", nullptr};
const char *const kDashNds[] = {"game", "controller", "identity", nullptr};
const char *const kSetVideoAudioHotkeys[] = {"video", "audio", "hotkeys", nullptr};
const char *const kSetPsx[] = {"video", "audio", "input", "system", "hotkeys", nullptr};
const char *const kSetGba[] = {"video", "audio", "system", "solar", "hotkeys", nullptr};
const char *const kSetVideoAudio[] = {"video", "audio", nullptr};
const char *const kSetVideoAudioSystem[] = {"video", "audio", "system", nullptr};
const char *const kSetNds[] = {"video", "audio", "input", nullptr};

// Pattern lists have no closing null. Their length travels separately as file_pattern_count, so
// they must be walked by count.
const char *const kSnesPatterns[] = {"*.sfc", "*.smc", "*.fig", "*.swc"};
const char *const kPsxPatterns[] = {"*.cue", "*.bin", "*.car", "*.sbi", "*.chd"};
const char *const kGbaPatterns[] = {"*.gba", "*.agb", "*.bin"};
const char *const kN64Patterns[] = {"*.z64", "*.n64", "*.v64"};
const char *const kNesPatterns[] = {"*.nes"};
const char *const kGenesisPatterns[] = {"*.bin", "*.md", "*.gen", "*.smd"};
const char *const kGbPatterns[] = {"*.gb", "*.gbc", "*.sgb"};
const char *const kNdsPatterns[] = {"*.nds", "*.srl"};
const char *const kNesRenderers[] = {"Accelerated", "Software"};

// Sets bit n for each number listed: {0, 4} gives 0x11. Numbers must lie in 0..31, as a larger
// shift is undefined for a 32-bit value. A repeated number changes nothing, and an empty list
// gives 0.
constexpr uint32_t bits(std::initializer_list<int> hotkeys) {
    uint32_t mask = 0;
    for (int n : hotkeys) mask |= 1u << n;
    return mask;
}

// Works out to 0x2C391. Bit 17 is the highest one used, the last of the 18 hotkeys.
const uint32_t kPsxHotkeys = bits({0, 4, 7, 8, 9, 14, 15, 17});
const uint32_t kGbaHotkeys = bits({0, 2, 4, 5, 6, 7, 8, 9});

// Takes what the consoles have to state one by one; make_profiles then sets the exceptions on the
// result. Pointers are stored as given and nothing is copied, so arguments must live as long as
// the profile, as string literals and the static tables above do.
ConsoleProfile profile(const char *id, const char *name, const char *format, const char *noun,
                       const ProfileAction *actions, int32_t action_count, const char *pad,
                       int32_t players, const char *const *dashboard, const char *const *settings,
                       const char *const *patterns, int32_t pattern_count,
                       const char *description, const char *brand) {
    // The empty braces zero the whole struct. Fields not set below therefore start as null or 0:
    // no variants, no memory cards, no hotkey bits, no grid order.
    ConsoleProfile p{};
    p.id = id;
    p.display_name = name;
    p.binding_format = format;
    p.media_noun = noun;
    p.actions = actions;
    p.action_count = action_count;
    p.pad_image = pad;
    p.max_players = players;
    p.dashboard_pages = dashboard;
    p.settings_pages = settings;
    p.controller_pages = kControllerPages;
    p.file_patterns = patterns;
    p.file_pattern_count = pattern_count;
    p.file_description = description;
    p.brand_image = brand;
    // One key column is the default; psx, gb and gbc raise it to 2 afterwards.
    p.binding_slots = 1;
    return p;
}

// find_console_profile hands out pointers to these members, so the table has to outlive its
// callers' use of them.
struct ProfileTable {
    ConsoleProfile snes, psx, gba, n64, nes, genesis, gb, gbc, nds, smsgg, vb;
};

ProfileTable make_profiles() {
    // The members are uninitialised here, and each gets its value from a profile() call below. A
    // console added to ProfileTable needs its own assignment, or its pointers would hold garbage.
    ProfileTable t;
    t.snes = profile("snes", "SUPER NINTENDO", nullptr, "ROM", kSnesActions, COUNT(kSnesActions),
                     "pad.tga", 2, kDashGameController, kSetVideoAudioHotkeys, kSnesPatterns,
                     COUNT(kSnesPatterns), "SNES ROM (.sfc .smc .fig .swc)", nullptr);
    t.snes.binds_pads = 1;
    t.psx = profile("psx", "PLAYSTATION", "psx", "Disc", kPsxActions, COUNT(kPsxActions), "pad.tga",
                    8, kDashPsx, kSetPsx, kPsxPatterns, COUNT(kPsxPatterns),
                    "PlayStation disc / SBI (.cue/.bin/.car/.sbi/.chd)", "brand_psx.tga");
    // The pictures follow the order of kPsxVariants: analog first, digital second.
    t.psx.variant_image[0] = "pad_analog.tga";
    t.psx.variant_image[1] = "pad_digital.tga";
    t.psx.variants = kPsxVariants;
    t.psx.variant_count = COUNT(kPsxVariants);
    t.psx.memcard_mode = 2;
    t.psx.card_count = 2;
    t.psx.uses_discs = 1;
    t.psx.hotkey_mask = kPsxHotkeys;
    t.psx.binding_slots = 2;
    t.psx.binds_pads = 1;
    t.gba = profile("gba", "GAME BOY ADVANCE", "gba", "ROM", kGbaActions, COUNT(kGbaActions),
                    "pad_gba.tga", 1, kDashGameController, kSetGba, kGbaPatterns,
                    COUNT(kGbaPatterns), "Game Boy Advance ROM (.gba)", nullptr);
    t.gba.hotkey_mask = kGbaHotkeys;
    t.n64 = profile("n64", "NINTENDO 64", "n64", "ROM", kN64Actions, COUNT(kN64Actions),
                    "pad_n64.tga", 4, kDashN64, kSetVideoAudio, kN64Patterns, COUNT(kN64Patterns),
                    "N64 ROM (.z64 .n64 .v64)", nullptr);
    t.n64.second_brand_image = "wordmark_n64.tga";
    t.n64.paks_follow_players = 1;
    t.n64.binds_pads = 1;
    t.nes = profile("nes", "NINTENDO ENTERTAINMENT SYSTEM", "nes", "ROM", kNesActions,
                    COUNT(kNesActions), "pad_nes.tga", 4, kDashGameController,
                    kSetVideoAudioSystem, kNesPatterns, COUNT(kNesPatterns), "NES ROM (.nes)",
                    "brand_nes.tga");
    t.nes.renderer_names = kNesRenderers;
    t.nes.hides_sample_rate = 1;
    t.genesis = profile("genesis", "SEGA GENESIS", "genesis", "ROM", kGenesisActions,
                        COUNT(kGenesisActions), "pad_genesis.tga", 4, kDashGameController,
                        kSetVideoAudio, kGenesisPatterns, COUNT(kGenesisPatterns),
                        "Sega Genesis ROM (.bin/.md/.gen/.smd)", "brand_genesis.tga");
    // The variants differ only in name, kind and rows. variant_image stays null for this profile,
    // leaving pad_image as its one pad picture.
    t.genesis.variants = kGenesisVariants;
    t.genesis.variant_count = COUNT(kGenesisVariants);
    t.genesis.binds_pads = 1;
    t.gb = profile("gb", "GAME BOY", "gb", "ROM", kNesActions, COUNT(kNesActions), "pad_gb.tga", 1,
                   kDashGameController, kSetVideoAudioSystem, kGbPatterns, COUNT(kGbPatterns),
                   "Game Boy ROM (.gb/.gbc)", "brand_gb.tga");
    t.gb.binding_slots = 2;
    t.gbc = profile("gbc", "GAME BOY COLOR", "gbc", "ROM", kNesActions, COUNT(kNesActions),
                    "pad_gbc.tga", 1, kDashGameController, kSetVideoAudioSystem, kGbPatterns,
                    COUNT(kGbPatterns), "Game Boy Color ROM (.gbc/.gb)", "brand_gbc.tga");
    t.gbc.binding_slots = 2;
    t.nds = profile("nds", "NINTENDO DS", "nds", "ROM", kSnesActions, COUNT(kSnesActions),
                    "pad_nds.tga", 1, kDashNds, kSetNds, kNdsPatterns, COUNT(kNdsPatterns),
                    "Nintendo DS ROM (.nds .srl)", "brand_nds.tga");
    // Without file patterns the count is 0, so a loop by count does nothing. The description is
    // null too and must be checked before it is printed.
    t.smsgg = profile("smsgg", "MASTER SYSTEM", nullptr, "ROM", kSnesActions, COUNT(kSnesActions),
                      "pad.tga", 2, kDashGameController, kSetVideoAudioHotkeys, nullptr, 0,
                      nullptr, nullptr);
    t.vb = profile("vb", "VIRTUAL BOY", nullptr, "ROM", kSnesActions, COUNT(kSnesActions),
                   "pad.tga", 2, kDashGameController, kSetVideoAudioHotkeys, nullptr, 0, nullptr,
                   nullptr);
    return t;
}

// Built once by a function call during program start and constant afterwards. Code that runs in
// another source file's static initialisers may come before it and find the table still zeroed.
const ProfileTable kProfiles = make_profiles();

// Ignores case. A null on either side is no match, even when both are null, so ids and names can
// be passed on unchecked.
bool same(const char *a, const char *b) { return a && b && strcasecmp(a, b) == 0; }

// Compares whole strings, not prefixes, so "gbc" does not match "gb".
bool is_one_of(const char *id, std::initializer_list<const char *> names) {
    for (const char *name : names)
        if (same(id, name)) return true;
    return false;
}

// The nds preset's two host shortcuts.
const char *const kNdsShortcutLabels[] = {"Swap screens", "Cycle screen layout"};
// Labels, keys and pads run in parallel by position. A third shortcut needs an entry in all three
// arrays and a higher shortcut_count in the nds preset.
const int32_t kNdsShortcutKeys[] = {60, 61}; // F3, F4
const int32_t kNdsShortcutPads[] = {0, 0};

} // namespace

bool zel_console_is_gb(const char *id) { return is_one_of(id, {"gb", "dmg", "gameboy"}); }
bool zel_console_is_gbc(const char *id) { return is_one_of(id, {"gbc", "cgb", "gameboycolor"}); }
bool zel_console_is_genesis(const char *id) {
    return is_one_of(id, {"genesis", "md", "megadrive", "segagenesis"});
}
bool zel_console_is_nds(const char *id) { return is_one_of(id, {"nds", "ds", "nintendods"}); }
bool zel_console_is_nes(const char *id) {
    return is_one_of(id, {"nes", "famicom", "nintendoentertainmentsystem"});
}
bool zel_console_is_psx(const char *id) { return is_one_of(id, {"psx", "ps1", "playstation"}); }
bool zel_console_is_snes(const char *id) { return is_one_of(id, {"snes", "sfc", "supernintendo"}); }

// Decides by console_name, not console_id, since several presets leave the id null. If no name
// matches, the option flags decide, and snes is the last resort. The result points into kProfiles
// and must not be freed.
const ConsoleProfile *find_console_profile(const LauncherDescription *desc) {
    if (!desc) return &kProfiles.snes;
    const char *name = desc->console_name;
    struct NameRow {
        const char *name;
        const ConsoleProfile *profile;
    };
    // Holds every console_name that console_preset_fill writes, plus some aliases. Whole names are
    // compared, so "GAME BOY" cannot catch "GAME BOY COLOR" whatever the row order.
    const NameRow rows[] = {{"PLAYSTATION", &kProfiles.psx},
                            {"SUPER NINTENDO", &kProfiles.snes},
                            {"NINTENDO 64", &kProfiles.n64},
                            {"SEGA GENESIS", &kProfiles.genesis},
                            {"GENESIS", &kProfiles.genesis},
                            {"GAME BOY ADVANCE", &kProfiles.gba},
                            {"NINTENDO ENTERTAINMENT SYSTEM", &kProfiles.nes},
                            {"NINTENDO", &kProfiles.nes},
                            {"FAMICOM", &kProfiles.nes},
                            {"FAMICOM DISK SYSTEM", &kProfiles.nes},
                            {"GAME BOY COLOR", &kProfiles.gbc},
                            {"GAME BOY", &kProfiles.gb},
                            {"NINTENDO DS", &kProfiles.nds},
                            {"MASTER SYSTEM", &kProfiles.smsgg},
                            {"VIRTUAL BOY", &kProfiles.vb}};
    for (const NameRow &row : rows)
        if (same(name, row.name)) return row.profile;
    // Reached only with a null or unlisted name; any one of these flags is enough. The name rows
    // must come first because other presets set such flags too: nes sets renderer_choice and nds
    // sets needs_bios, and both would end up as psx here.
    if (desc->keyboard_source || desc->advanced_video || desc->renderer_choice ||
        desc->needs_bios || desc->resolution_options)
        return &kProfiles.psx;
    return &kProfiles.snes;
}

// Writes only the fields listed for the matched console and clears no others. A description filled
// as psx and then as snes keeps needs_bios at 1, so start from a fresh one when changing consoles.
int console_preset_fill(const char *id, LauncherDescription *desc) {
    if (!desc) return 0;
    // Set before the id is looked at, so an unknown id gets it too; the psx branch replaces it.
    desc->media_noun = "ROM";
    if (zel_console_is_psx(id)) {
        desc->console_id = "psx";
        desc->console_name = "PLAYSTATION";
        desc->media_noun = "Disc";
        desc->keyboard_source = 1;
        desc->analog_pad_types = 1;
        desc->advanced_video = 1;
        desc->texture_filter_option = 1;
        desc->screen_model_option = 1;
        desc->audio_option = 1;
        desc->fmv_filter_option = 1;
        desc->scanlines = 1;
        desc->rewind_option = 1;
        desc->vsync_option = 1;
        desc->deadzone_steps = 1;
        desc->needs_bios = 1;
    } else if (zel_console_is_snes(id)) {
        // With a null id the console is told apart by console_name alone, as with gba, smsgg and
        // vb below.
        desc->console_id = nullptr;
        desc->console_name = "SUPER NINTENDO";
        desc->host_config_16bit = 1;
    } else if (is_one_of(id, {"gba", "gameboyadvance"})) {
        desc->console_id = nullptr;
        desc->console_name = "GAME BOY ADVANCE";
        // Presets that don't assign players, such as psx, snes and nes, leave the caller's number
        // in place.
        desc->players = 1;
        desc->solar_page = 1;
    } else if (is_one_of(id, {"n64", "nintendo64"})) {
        desc->console_id = "n64";
        desc->console_name = "NINTENDO 64";
        desc->players = 4;
        desc->analog_pad_types = 1;
        desc->accessory_paks = 1;
        desc->pak_slot_count = 4;
    } else if (zel_console_is_nes(id)) {
        desc->console_id = "nes";
        desc->console_name = "NINTENDO ENTERTAINMENT SYSTEM";
        desc->integer_scaling = 1;
        desc->hd_textures = 1;
        desc->renderer_choice = 1;
    } else if (zel_console_is_genesis(id)) {
        desc->console_id = "genesis";
        desc->console_name = "SEGA GENESIS";
        desc->keyboard_source = 1;
        desc->analog_pad_types = 1;
        desc->host_config_16bit = 1;
    } else if (zel_console_is_gbc(id) || zel_console_is_gb(id)) {
        // The branch takes both handhelds, and this picks between them: "cgb" gives colour and the
        // id "gbc", while "dmg" gives "gb". Aliases are thus stored as one short id.
        bool colour = zel_console_is_gbc(id);
        desc->console_id = colour ? "gbc" : "gb";
        desc->console_name = colour ? "GAME BOY COLOR" : "GAME BOY";
        desc->players = 1;
        desc->advanced_video = 1;
    } else if (zel_console_is_nds(id)) {
        desc->console_id = "nds";
        desc->console_name = "NINTENDO DS";
        desc->players = 1;
        // The description keeps pointers to the static arrays, which last for the whole run, so
        // nobody has to free them.
        desc->shortcut_labels = kNdsShortcutLabels;
        desc->shortcut_count = 2;
        desc->shortcut_default_keys = kNdsShortcutKeys;
        desc->shortcut_default_pads = kNdsShortcutPads;
        desc->virtual_stylus = 1;
        desc->shortcuts_share_bindings = 1;
        desc->resolution_options = 1;
        desc->needs_bios = 1;
    } else if (is_one_of(id, {"smsgg", "sms", "gg"})) {
        desc->console_id = nullptr;
        desc->console_name = "MASTER SYSTEM";
    } else if (is_one_of(id, {"vb", "virtualboy"})) {
        desc->console_id = nullptr;
        desc->console_name = "VIRTUAL BOY";
    } else {
        // A null id lands here as well, because no matcher accepts null. console_name and the
        // option flags keep what the caller had, so a later profile lookup still goes by those.
        desc->console_id = nullptr;
        return 0;
    }
    return 1;
}
