// The binding model: every binding operation of the pages, the capture and
// the frame dispatches here on the console profile to that profile's file,
// and the labels that the pages show are rebuilt from the files.
#include "launcher/binding_model.h"

#include <string.h>
#include <strings.h>

#include <string>

#include "launcher/bind_key_names.h"
#include "launcher/config_bindings.h"
#include "launcher/default_keybinds.h"
#include "launcher/gb_bindings.h"
#include "launcher/genesis_bindings.h"
#include "launcher/ini_key_writer.h"
#include "launcher/ini_text.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/n64_input_cfg.h"
#include "launcher/nes_keybinds.h"
#include "launcher/pad_binds.h"
#include "launcher/psx_keybinds.h"
#include "launcher/zel_text.h"

namespace {

// P_NONE means no usable profile and makes the operations do nothing; P_OTHER is an id without a
// case of its own, which shares the default keybinds with P_SNES and P_GBA.
enum Profile { P_NONE, P_PSX, P_N64, P_NES, P_GENESIS, P_GB, P_SNES, P_GBA, P_OTHER };

// One set of paths for the whole process, replaced by each binds_load. `loaded` tells "not loaded
// yet" apart from an empty `keybinds`, which is a normal state.
struct BindPaths {
    bool loaded;
    std::string config;
    std::string keybinds; // empty: none given
};

BindPaths paths;

// Ids are compared exactly, in lower case. "gb" and "gbc" share one profile and so one file.
Profile profile_of(const launcher_context *ctx) {
    if (!ctx || !ctx->profile || !ctx->profile->id) return P_NONE;
    const char *id = ctx->profile->id;
    if (!strcmp(id, "psx")) return P_PSX;
    if (!strcmp(id, "n64")) return P_N64;
    if (!strcmp(id, "nes")) return P_NES;
    if (!strcmp(id, "genesis")) return P_GENESIS;
    if (!strcmp(id, "gb") || !strcmp(id, "gbc")) return P_GB;
    if (!strcmp(id, "snes")) return P_SNES;
    if (!strcmp(id, "gba")) return P_GBA;
    return P_OTHER;
}

// The nes file is read only when the host does not supply its own input.
bool nes_file_used(const launcher_context *ctx) {
    return profile_of(ctx) == P_NES && !ctx->host_manages_input;
}

// A path given to binds_load wins for every profile; the names below are used only without one.
// The pointer into `paths` is good until the next binds_load.
const char *keybinds_file(Profile p) {
    if (!paths.keybinds.empty()) return paths.keybinds.c_str();
    switch (p) {
    case P_N64: return "input.cfg";
    case P_GENESIS: return "settings.ini";
    case P_GB: return "runtime_prefs.ini";
    default: return "keybinds.ini";
    }
}

// input.ini lies beside the profile's own file.
std::string input_ini(Profile p) {
    char path[1024];
    ini_path_beside(keybinds_file(p), "input.ini", path, sizeof path);
    return path;
}

// Anything but P_PSX gets the N64 spec, so callers must have settled that the profile is one of
// the two.
const PadBindSpec *store_spec(Profile p) {
    return p == P_PSX ? pad_spec_psx() : pad_spec_n64();
}

bool in_range(int value, int low, int high) {
    return value >= low && value <= high;
}

// "Gamepad" is treated as no name at all, so a stored or made-up name can take its place.
bool usable_name(const char *name) {
    return name && *name && strcmp(name, "Gamepad") != 0;
}

// A call for one player (numbered from 1): its profile, index and file.
struct PlayerCall {
    Profile kind;
    int p;
    const char *file;
};

// `p` and `file` are filled in only on success. Page calls number players from 1, the context's
// arrays from 0; `p` is the array index.
bool player_call(const launcher_context *ctx, int player, PlayerCall *call) {
    call->kind = profile_of(ctx);
    if (call->kind == P_NONE || !in_range(player, 1, ZEL_MAX_PLAYERS)) return false;
    call->p = player - 1;
    call->file = keybinds_file(call->kind);
    return true;
}

// Ids match without regard to case. An empty id matches nothing, not even another empty one, so
// two players without a pad do not seem to share one.
bool same_id(const char *a, const char *b) {
    return a && b && *a && strcasecmp(a, b) == 0;
}

// Shows the last eight characters after an ellipsis (the three UTF-8 bytes): "0123456789ab" ends
// in "456789ab". A shorter id is shown whole.
std::string fallback_name(const char *id) {
    size_t length = id ? strlen(id) : 0;
    if (!length) return "Controller";
    if (length < 8) return std::string("Controller ") + id;
    return std::string("Controller \xE2\x80\xA6") + (id + length - 8);
}

// A player set to gamepad (source 2) but without a device id does not count: the pad stores are
// keyed by that id.
bool on_pad(const launcher_context *ctx, int p) {
    return ctx->cfg.input_source[p] == 2 && ctx->cfg.device_id[p][0];
}

void set_label(char (&label)[ZEL_LABEL_CHARS], const char *text) {
    zel_copy(label, text);
}

// Kind 1 is a button and kind 2 an axis with a direction. Other kinds, and a button SDL has no
// name for, show as unbound.
void genesis_pad_label(const GenesisPadBinding &b, char (&label)[ZEL_LABEL_CHARS]) {
    const char *name = b.kind == 1 ? bind_pad_button_name(b.value) : nullptr;
    if (b.kind == 2)
        bind_pad_axis_text(b.value, b.direction, label, sizeof label);
    else
        set_label(label, name ? name : "(unbound)");
}

// The frame's connected pads, however the count was set.
int pad_count(const launcher_context *ctx) {
    return zel_clamp(ctx->connected_pad_count, 0, ZEL_GAMEPAD_SLOTS);
}

// Points into the context's own pad list, so the result is stale once binds_assign_pads fills it
// again. With two pads of the same guid the first is returned.
const ConnectedPad *connected_pad(const launcher_context *ctx, const char *guid) {
    for (int i = 0; i < pad_count(ctx); i++)
        if (same_id(ctx->connected_pads[i].guid, guid)) return &ctx->connected_pads[i];
    return nullptr;
}

// Whether another player on a gamepad (among the first `players`) holds the id.
bool held_by_other(const launcher_context *ctx, int p, const char *id, int players) {
    // Only source 2 counts: a player who went back to the keyboard may still carry a device id
    // without keeping the pad from others.
    for (int q = 0; q < players && q < ZEL_MAX_PLAYERS; q++)
        if (q != p && ctx->cfg.input_source[q] == 2 && same_id(ctx->cfg.device_id[q], id))
            return true;
    return false;
}

void mark_unassigned(launcher_context *ctx, int p) {
    ctx->pad_instance[p] = 0;
    ctx->pad_slot[p] = 0;
}

void mark_assigned(launcher_context *ctx, int p, int instance) {
    ctx->pad_instance[p] = instance;
    // The slot is the instance plus 1, so 0 can mean "no pad" although 0 is a valid instance id:
    // instance 0 gives slot 1.
    ctx->pad_slot[p] = instance + 1;
}

// ---- Pad profiles of the two stores ----

void store_profile_save(launcher_context *ctx, Profile kind, int player) {
    // The public psx and n64 functions all come through here with their own kind, so a call for
    // the console that is not loaded does nothing.
    if (profile_of(ctx) != kind || !in_range(player, 1, ZEL_MAX_PLAYERS)) return;
    int p = player - 1;
    if (!on_pad(ctx, p)) return;
    const char *id = ctx->cfg.device_id[p];
    std::string name = usable_name(ctx->pad_name[p]) ? ctx->pad_name[p] : fallback_name(id);
    std::string ini = input_ini(kind);
    const PadBindSpec *spec = store_spec(kind);
    // The custom flag is read back and passed on, so saving a profile does not turn a device's
    // name into a user's name or the reverse.
    bool custom = pad_binds_name_custom(spec, ini.c_str(), id);
    pad_binds_save_profile(spec, ini.c_str(), id, name.c_str(), custom,
                           zel_clamp(ctx->cfg.deadzone[p], 0, 100));
    // The page then shows the same name that was saved, a fallback included.
    zel_copy(ctx->pad_name[p], name.c_str());
}

void store_pad_delete(launcher_context *ctx, Profile kind, int player) {
    if (profile_of(ctx) != kind || !in_range(player, 1, ZEL_MAX_PLAYERS)) return;
    int p = player - 1;
    if (!on_pad(ctx, p)) return;
    // Copied, because the loop below hands the pad's players to zel_set_player_source while still
    // comparing their ids with this one.
    std::string id = ctx->cfg.device_id[p];
    pad_binds_forget(store_spec(kind), input_ini(kind).c_str(), id.c_str());
    // A forgotten pad may serve several players; each of them goes to source 1.
    for (int q = 0; q < ZEL_MAX_PLAYERS; q++)
        if (ctx->cfg.input_source[q] == 2 && same_id(ctx->cfg.device_id[q], id.c_str()))
            zel_set_player_source(ctx, q, 1, 0, nullptr, nullptr);
    binds_refresh_all_labels(ctx);
}

void store_pad_rename(launcher_context *ctx, Profile kind, int player, const char *name) {
    if (profile_of(ctx) != kind || !in_range(player, 1, ZEL_MAX_PLAYERS) || !name || !*name) return;
    int p = player - 1;
    if (!on_pad(ctx, p)) return;
    pad_binds_rename(store_spec(kind), input_ini(kind).c_str(), ctx->cfg.device_id[p], name);
    // Shows the name as ini_clean leaves it, not as it was typed.
    zel_copy(ctx->pad_name[p], ini_clean(name).c_str());
}

// ---- Pad assignment ----

void psx_assign(launcher_context *ctx) {
    std::string ini = input_ini(P_PSX);
    const PadBindSpec *spec = pad_spec_psx();
    // At least one player is served even when the context's count is 0.
    int players = zel_clamp(ctx->players, 1, ZEL_MAX_PLAYERS);
    for (int p = 0; p < players; p++) {
        if (ctx->cfg.input_source[p] != 2) continue;
        if (!ctx->cfg.device_id[p][0]) {
            const ConnectedPad *chosen = nullptr;
            // First choice is a connected pad that no other gamepad player holds. Pads without a
            // guid are passed over, since their bindings could not be stored.
            for (int i = 0; i < pad_count(ctx) && !chosen; i++) {
                const ConnectedPad &pad = ctx->connected_pads[i];
                if (pad.guid[0] && !held_by_other(ctx, p, pad.guid, players)) chosen = &pad;
            }
            // With all pads taken, the first one with a guid is shared rather than leaving the
            // player without any.
            for (int i = 0; i < pad_count(ctx) && !chosen; i++)
                if (ctx->connected_pads[i].guid[0]) chosen = &ctx->connected_pads[i];
            if (chosen) {
                zel_set_player_source(ctx, p, 2, chosen->instance_id, chosen->name, chosen->guid);
                continue;
            }
            // Stored pads are tried only when nothing is connected at all; connected pads without
            // a guid leave the player as is.
            if (pad_count(ctx) > 0) continue;
            char id[ZEL_PAD_ID_CHARS], shown[ZEL_PAD_NAME_CHARS];
            for (int n = 0; pad_binds_at(spec, ini.c_str(), n, id, sizeof id, shown, sizeof shown);
                 n++) {
                // Lets the player keep a known pad's profile while it is unplugged, but not one
                // that another player has.
                if (held_by_other(ctx, p, id, players)) continue;
                const char *stored = pad_binds_name(spec, ini.c_str(), id);
                std::string name = usable_name(stored) ? stored : fallback_name(id);
                zel_set_player_source(ctx, p, 2, 0, name.c_str(), id);
                // The call above was given instance 0, which is also a real id; clearing the slot
                // marks the pad as absent.
                mark_unassigned(ctx, p);
                break;
            }
            continue;
        }
        const char *id = ctx->cfg.device_id[p];
        const ConnectedPad *pad = connected_pad(ctx, id);
        const char *stored = pad_binds_name(spec, ini.c_str(), id);
        // The assigned pad is unplugged: the player keeps the id, and the name comes from the
        // store, else from the context, else from the id.
        if (!pad) {
            mark_unassigned(ctx, p);
            if (usable_name(stored))
                zel_copy(ctx->pad_name[p], stored);
            else if (!usable_name(ctx->pad_name[p]))
                zel_copy(ctx->pad_name[p], fallback_name(id).c_str());
            continue;
        }
        mark_assigned(ctx, p, pad->instance_id);
        // A name the user chose beats the device's own. Otherwise the device's name is taken over,
        // and saved only when it differs, so an unchanged pad does not cause a write at each
        // assignment.
        if (pad_binds_name_custom(spec, ini.c_str(), id)) {
            zel_copy(ctx->pad_name[p], stored);
        } else if (usable_name(pad->name) && strcmp(ctx->pad_name[p], pad->name) != 0) {
            zel_copy(ctx->pad_name[p], pad->name);
            pad_binds_save_name(spec, ini.c_str(), id, pad->name, -1);
        }
    }
}

// Serves two players. Unlike psx_assign it does not share a pad and does not fall back to stored
// ones: a player for whom no pad is free keeps waiting.
void snes_assign(launcher_context *ctx) {
    const char *config = binds_config_path() ? binds_config_path() : "config.ini";
    for (int p = 0; p < 2; p++) {
        if (ctx->cfg.input_source[p] != 2) continue;
        if (!ctx->cfg.device_id[p][0]) {
            for (int i = 0; i < pad_count(ctx); i++) {
                const ConnectedPad &pad = ctx->connected_pads[i];
                if (!pad.guid[0] || held_by_other(ctx, p, pad.guid, 2)) continue;
                zel_set_player_source(ctx, p, 2, pad.instance_id, pad.name, pad.guid);
                // Takes the player number from 1, hence p + 1.
                binds_snes_apply_pad(ctx, p + 1);
                break;
            }
            continue;
        }
        const ConnectedPad *pad = connected_pad(ctx, ctx->cfg.device_id[p]);
        char name[ZEL_PAD_NAME_CHARS];
        // A "Name" in the configuration's section for this controller goes before the name the
        // device reports.
        if (ini_controller_key(config, ctx->cfg.device_id[p], "Name", name, sizeof name))
            zel_copy(ctx->pad_name[p], name);
        else if (pad)
            zel_copy(ctx->pad_name[p], pad->name);
        if (pad)
            mark_assigned(ctx, p, pad->instance_id);
        else
            mark_unassigned(ctx, p);
    }
}

} // namespace

const char *binds_config_path() {
    return paths.loaded ? paths.config.c_str() : nullptr;
}

// Null when no path was given, even though the operations here then use the profile's default
// file.
const char *binds_keybinds_path() {
    return paths.loaded && !paths.keybinds.empty() ? paths.keybinds.c_str() : nullptr;
}

void binds_load(launcher_context *ctx, const char *config_path, const char *keybinds_path) {
    Profile kind = profile_of(ctx);
    if (kind == P_NONE) return;
    // The paths are set before keybinds_file is called, because it reads them; a path from an
    // earlier load would otherwise choose the file.
    paths.loaded = true;
    paths.config = config_path && *config_path ? config_path : "config.ini";
    paths.keybinds = keybinds_path ? keybinds_path : "";
    const char *file = keybinds_file(kind);
    switch (kind) {
    case P_PSX:
        psx_keybinds_load(file);
        pad_binds_reload(pad_spec_psx(), input_ini(kind).c_str());
        // Runs after the pad store is read, since the names come from it.
        binds_psx_pad_names(ctx);
        break;
    case P_N64:
        n64_input_cfg_load(file);
        pad_binds_reload(pad_spec_n64(), input_ini(kind).c_str());
        break;
    case P_NES:
        if (ctx->host_manages_input) {
            // The host reads keybinds.ini's [zapper] itself: only its
            // overrides count here (-1 off, 0 or more on).
            ctx->zapper_mouse_on = ctx->cfg.zapper_mouse >= 0;
            ctx->zapper_crosshair_on = ctx->cfg.zapper_crosshair >= 0;
        } else {
            nes_keybinds_load(file);
            bool mouse = true, crosshair = true;
            nes_keybinds_get_zapper(file, &mouse, &crosshair);
            ctx->zapper_mouse_on = mouse;
            ctx->zapper_crosshair_on = crosshair;
        }
        break;
    case P_GENESIS: genesis_bindings_load(file); break;
    case P_GB: gb_bindings_load(file); break;
    default: default_keybinds_load(nullptr); break;
    }
    // Labels are built from the loaded files, so this must follow the switch.
    binds_refresh_all_labels(ctx);
    binds_nes_camera_labels(ctx);
    keymap_read_labels(ctx);
}

// Rebuilds one player's labels from the file. Players the profile's file has no rows for are left
// as they were, since each case tests its own limit.
void binds_refresh_labels(launcher_context *ctx, int player) {
    PlayerCall call;
    if (!player_call(ctx, player, &call)) return;
    const Profile kind = call.kind;
    const int p = call.p;
    const char *file = call.file;
    switch (kind) {
    case P_PSX: {
        std::string ini = input_ini(kind);
        for (int a = 0; a < PSX_KEYBIND_ACTIONS; a++) {
            set_label(ctx->key_label[p][a], bind_key_label(psx_keybinds_get(file, p, a, 0)));
            set_label(ctx->key_alt_label[p][a], bind_key_label(psx_keybinds_get(file, p, a, 1)));
            // Pad labels follow the device id, not the player: two players on the same pad show
            // the same bindings.
            pad_binds_binding_text(pad_spec_psx(), ini.c_str(), ctx->cfg.device_id[p], a,
                                   ctx->pad_label[p][a], ZEL_LABEL_CHARS);
        }
        break;
    }
    case P_NES:
        // When the host supplies the input, the file is not loaded and the labels here are not
        // touched.
        if (!nes_file_used(ctx) || p >= NES_KEYBIND_PLAYERS) break;
        for (int a = 0; a < NES_KEYBIND_ACTIONS; a++)
            set_label(ctx->key_label[p][a], bind_key_label(nes_keybinds_get_key(file, p, a)));
        break;
    case P_GENESIS:
        if (p >= GENESIS_PLAYERS) break;
        for (int b = 0; b < GENESIS_BUTTONS; b++) {
            set_label(ctx->key_label[p][b], bind_key_label(genesis_bindings_get_key(file, p, b)));
            genesis_pad_label(genesis_bindings_get_pad(file, p, b), ctx->pad_label[p][b]);
        }
        break;
    case P_GB:
        // This file holds one player's keys, in two slots per action.
        if (p != 0) break;
        for (int a = 0; a < GB_ACTIONS; a++) {
            set_label(ctx->key_label[0][a], bind_key_label(gb_bindings_get(file, a, 0)));
            set_label(ctx->key_alt_label[0][a], bind_key_label(gb_bindings_get(file, a, 1)));
        }
        break;
    case P_N64: {
        std::string ini = input_ini(kind);
        for (int row = 0; row < N64_INPUTS; row++) {
            int bind_kind, value;
            // The N64 file keeps one keyboard map (device 0) for all players, so each player shows
            // the same key labels; only the pad labels differ, by device id.
            n64_input_cfg_get(file, 0, row, 0, &bind_kind, &value);
            n64_binding_label(bind_kind, value, ctx->key_label[p][row], ZEL_LABEL_CHARS);
            pad_binds_binding_text(pad_spec_n64(), ini.c_str(), ctx->cfg.device_id[p], row,
                                   ctx->pad_label[p][row], ZEL_LABEL_CHARS);
        }
        break;
    }
    default: {
        if (p > 1) break;
        bool gba = kind == P_GBA;
        // Page rows and file rows differ, so default_keybinds_file_row translates between them.
        // default_keybinds_get counts players from 1, hence `player` and not `p`.
        for (int row = 0; row < default_keybinds_row_count(gba); row++)
            set_label(ctx->key_label[p][row], bind_key_label(default_keybinds_get(
                                                  player, default_keybinds_file_row(gba, row))));
        if (kind == P_SNES) gamepad_map_refresh_labels(ctx, p);
        break;
    }
    }
}

void binds_refresh_all_labels(launcher_context *ctx) {
    for (int player = 1; player <= ZEL_MAX_PLAYERS; player++) binds_refresh_labels(ctx, player);
}

// Writes the key to the profile's file and updates the label. Code 0 unbinds. For profiles with
// two slots per action this is the first slot.
void binds_set_key(launcher_context *ctx, int player, int row, int code) {
    PlayerCall call;
    if (!player_call(ctx, player, &call)) return;
    const Profile kind = call.kind;
    const int p = call.p;
    const char *file = call.file;
    switch (kind) {
    case P_N64:
        if (!in_range(row, 0, N64_INPUTS - 1)) return;
        // Unbinding is kind NONE with value -1, not key 0. The map is shared by all players, so
        // the labels of all are rebuilt.
        n64_input_cfg_set(file, 0, row, 0, code ? N64_BIND_KEY : N64_BIND_NONE, code ? code : -1);
        binds_refresh_all_labels(ctx);
        return;
    case P_PSX:
    // No endless loop: binds_set_key_slot handles these two itself and calls back here only for
    // the other profiles.
    case P_GB: binds_set_key_slot(ctx, player, row, 0, code); return;
    case P_NES:
        if (!nes_file_used(ctx) || p >= NES_KEYBIND_PLAYERS ||
            !in_range(row, 0, NES_KEYBIND_ACTIONS - 1))
            return;
        nes_keybinds_set_key(file, p, row, code);
        break;
    case P_GENESIS:
        if (p > 1 || !in_range(row, 0, GENESIS_BUTTONS - 1)) return;
        genesis_bindings_set_key(file, p, row, code);
        break;
    default: {
        // A negative file row means the page row does not exist here, so this is also the bounds
        // check for the label below.
        int file_row = default_keybinds_file_row(kind == P_GBA, row);
        if (p > 1 || file_row < 0) return;
        default_keybinds_set(player, file_row, code);
        // This store is changed in memory and then written as a whole, so a set without the write
        // would be lost.
        default_keybinds_write();
        break;
    }
    }
    // Reached only by the cases that break, all of which have checked player and row by now. The
    // others return after a refresh of their own.
    set_label(ctx->key_label[p][row], bind_key_label(code));
}

// Slot 0 is the main key and slot 1 the alternate. Only GB and PSX have an alternate; for other
// profiles slot 1 is ignored and slot 0 goes to binds_set_key.
void binds_set_key_slot(launcher_context *ctx, int player, int row, int slot, int code) {
    Profile kind = profile_of(ctx);
    if (kind == P_NONE || !in_range(slot, 0, 1)) return;
    const char *file = keybinds_file(kind);
    if (kind == P_GB) {
        if (player != 1 || !in_range(row, 0, GB_ACTIONS - 1)) return;
        gb_bindings_set(file, row, slot, code);
        // The label is read back from the file, so it shows what was really stored, in both slots.
        binds_refresh_labels(ctx, 1);
    } else if (kind == P_PSX) {
        if (!in_range(player, 1, PSX_KEYBIND_PLAYERS) || !in_range(row, 0, PSX_KEYBIND_ACTIONS - 1))
            return;
        psx_keybinds_set(file, player - 1, row, slot, code);
        binds_refresh_labels(ctx, player);
    } else if (slot == 0) {
        binds_set_key(ctx, player, row, code);
    }
}

// Kind 1 is a button and 2 an axis, with `index` its number and the sign of `direction` its side;
// other kinds unbind. Profiles other than these four have no pad bindings to set and are ignored.
void binds_set_pad_binding(launcher_context *ctx, int player, int row, int kind, int index,
                           int direction) {
    Profile profile = profile_of(ctx);
    if (profile == P_NONE || !in_range(player, 1, ZEL_MAX_PLAYERS)) return;
    int p = player - 1;
    const char *id = ctx->cfg.device_id[p];
    if (profile == P_PSX || profile == P_N64) {
        int rows = profile == P_PSX ? (int)PSX_KEYBIND_ACTIONS : (int)N64_INPUTS;
        // Without a device id there is no profile to write to, so the input is dropped.
        if (!in_range(row, 0, rows - 1) || !id[0]) return;
        std::string ini = input_ini(profile);
        const PadBindSpec *spec = store_spec(profile);
        pad_binds_set_binding(spec, ini.c_str(), id, row, kind, index, direction);
        // The name is saved along with the binding, so a pad first seen here is listed by name; -1
        // stands in the place of a dead zone of 0 to 100.
        pad_binds_save_name(spec, ini.c_str(), id, ctx->pad_name[p], -1);
        pad_binds_binding_text(spec, ini.c_str(), id, row, ctx->pad_label[p][row], ZEL_LABEL_CHARS);
        // The binding also goes to device 1 of the N64 file, which is not kept per pad: the last
        // pad edited decides it. Axis 1 with direction -1 is stored as N64_BIND_AXIS_NEGATIVE with
        // value 1.
        if (profile == P_N64) {
            int cfg_kind = kind == 1 ? N64_BIND_BUTTON
                           : kind == 2
                               ? (direction < 0 ? N64_BIND_AXIS_NEGATIVE : N64_BIND_AXIS_POSITIVE)
                               : N64_BIND_NONE;
            n64_input_cfg_set(keybinds_file(profile), 1, row, 0, cfg_kind,
                              cfg_kind == N64_BIND_NONE ? -1 : index);
        }
    } else if (profile == P_SNES) {
        if (p <= 1) gamepad_map_set(ctx, p, row, kind, index, direction);
    } else if (profile == P_GENESIS) {
        if (p > 1 || !in_range(row, 0, GENESIS_BUTTONS - 1)) return;
        const char *file = keybinds_file(profile);
        genesis_bindings_set_pad(file, p, row, kind, index, direction);
        genesis_pad_label(genesis_bindings_get_pad(file, p, row), ctx->pad_label[p][row]);
    }
}

void binds_n64_set_binding(launcher_context *ctx, int player, int row, int kind, int value,
                           int index) {
    if (profile_of(ctx) != P_N64 || !in_range(player, 1, ZEL_MAX_PLAYERS) ||
        !in_range(row, 0, N64_INPUTS - 1) || !in_range(index, 0, 1))
        return;
    // Device 1 is the pad map and 0 the keyboard map. Index 1 goes to the keyboard map even for a
    // player on a pad.
    int device = ctx->cfg.input_source[player - 1] == 2 && index != 1 ? 1 : 0;
    n64_input_cfg_set(keybinds_file(P_N64), device, row, index, kind, value);
    binds_refresh_all_labels(ctx);
}

// Resets what the player uses now, pad or keyboard, and not both, for N64 and PSX; SNES resets
// both its keys and its pad map.
void binds_reset_player(launcher_context *ctx, int player) {
    PlayerCall call;
    if (!player_call(ctx, player, &call)) return;
    const Profile kind = call.kind;
    const int p = call.p;
    const char *file = call.file;
    switch (kind) {
    case P_N64:
        if (ctx->cfg.input_source[p] == 2) {
            if (ctx->cfg.device_id[p][0])
                pad_binds_reset_mapping(pad_spec_n64(), input_ini(kind).c_str(),
                                        ctx->cfg.device_id[p]);
            // The file's pad map has no player, so this resets it for everyone; the mapping above
            // is only for this player's pad.
            n64_input_cfg_reset_device(file, 1);
        } else {
            n64_input_cfg_reset_device(file, 0);
        }
        binds_refresh_all_labels(ctx);
        return;
    case P_PSX:
        // The device id alone decides here, not the input source: a PSX player with an id gets the
        // pad mapping reset and the keys stay.
        if (ctx->cfg.device_id[p][0])
            pad_binds_reset_mapping(pad_spec_psx(), input_ini(kind).c_str(), ctx->cfg.device_id[p]);
        else
            psx_keybinds_reset_player(file, p);
        break;
    case P_NES:
        if (nes_file_used(ctx)) nes_keybinds_reset_player(file, p);
        break;
    case P_GENESIS:
        if (p <= 1) genesis_bindings_reset_player(file, p);
        break;
    case P_GB:
        if (p == 0) gb_bindings_reset(file);
        break;
    default:
        if (p > 1) break;
        default_keybinds_reset_player(player);
        default_keybinds_write();
        if (kind == P_SNES) gamepad_map_reset(p);
        break;
    }
    binds_refresh_labels(ctx, player);
}

// The six functions below only name the store; the shared ones check that its console is the one
// loaded.
void binds_n64_profile_save(launcher_context *ctx, int player) {
    store_profile_save(ctx, P_N64, player);
}
void binds_n64_pad_rename(launcher_context *ctx, int player, const char *name) {
    store_pad_rename(ctx, P_N64, player, name);
}
void binds_n64_pad_delete(launcher_context *ctx, int player) {
    store_pad_delete(ctx, P_N64, player);
}
void binds_psx_profile_save(launcher_context *ctx, int player) {
    store_profile_save(ctx, P_PSX, player);
}
void binds_psx_pad_rename(launcher_context *ctx, int player, const char *name) {
    store_pad_rename(ctx, P_PSX, player, name);
}
void binds_psx_pad_delete(launcher_context *ctx, int player) {
    store_pad_delete(ctx, P_PSX, player);
}

void binds_psx_keys_save(launcher_context *ctx) {
    if (profile_of(ctx) == P_PSX) psx_keybinds_save(keybinds_file(P_PSX));
}

void binds_psx_pad_names(launcher_context *ctx) {
    if (profile_of(ctx) != P_PSX) return;
    std::string ini = input_ini(P_PSX);
    for (int p = 0; p < ZEL_MAX_PLAYERS; p++) {
        const char *id = ctx->cfg.device_id[p];
        // Fills in missing names only, so a name already in the context is not replaced by the
        // stored one.
        if (!id[0] || ctx->pad_name[p][0]) continue;
        const char *stored = pad_binds_name(pad_spec_psx(), ini.c_str(), id);
        zel_copy(ctx->pad_name[p], usable_name(stored) ? stored : fallback_name(id).c_str());
    }
}

// Takes the stored name and dead zone over into the context, replacing unsaved values there. A
// missing stored name leaves the present one.
void binds_psx_pad_refresh(launcher_context *ctx, int player) {
    if (profile_of(ctx) != P_PSX || !in_range(player, 1, ZEL_MAX_PLAYERS)) return;
    int p = player - 1;
    std::string ini = input_ini(P_PSX);
    const char *id = ctx->cfg.device_id[p];
    const char *stored = pad_binds_name(pad_spec_psx(), ini.c_str(), id);
    if (usable_name(stored)) zel_copy(ctx->pad_name[p], stored);
    ctx->cfg.deadzone[p] = pad_binds_deadzone(pad_spec_psx(), ini.c_str(), id);
    binds_refresh_all_labels(ctx);
}

int binds_psx_pad_count(launcher_context *ctx) {
    if (profile_of(ctx) != P_PSX) return 0;
    return pad_binds_count(pad_spec_psx(), input_ini(P_PSX).c_str());
}

bool binds_psx_pad_at(launcher_context *ctx, int n, char *id, int id_size, char *name,
                      int name_size) {
    // The sizes must be positive before the casts: a negative int would become a huge size_t.
    if (profile_of(ctx) != P_PSX || id_size <= 0 || name_size <= 0) return false;
    return pad_binds_at(pad_spec_psx(), input_ini(P_PSX).c_str(), n, id, (size_t)id_size, name,
                        (size_t)name_size);
}

bool binds_psx_pad_name_custom(launcher_context *ctx, const char *pad_id) {
    if (profile_of(ctx) != P_PSX) return false;
    return pad_binds_name_custom(pad_spec_psx(), input_ini(P_PSX).c_str(), pad_id);
}

// The camera keys exist only in the nes file, so with the host supplying input these three
// functions do nothing.
void binds_nes_camera_labels(launcher_context *ctx) {
    if (!nes_file_used(ctx)) return;
    for (int row = 0; row < NES_CAMERA_KEYS; row++)
        set_label(ctx->camera_label[row],
                  bind_key_label(nes_keybinds_camera_get(keybinds_file(P_NES), row)));
}

void binds_nes_camera_set(launcher_context *ctx, int row, int code) {
    if (!nes_file_used(ctx) || !in_range(row, 0, NES_CAMERA_KEYS - 1)) return;
    nes_keybinds_camera_set(keybinds_file(P_NES), row, code);
    set_label(ctx->camera_label[row], bind_key_label(code));
}

void binds_nes_camera_reset(launcher_context *ctx) {
    if (!nes_file_used(ctx)) return;
    nes_keybinds_camera_reset(keybinds_file(P_NES));
    binds_nes_camera_labels(ctx);
}

// Takes the frame's list of connected pads into the context and matches it to players. Null `pads`
// counts as none connected, which still runs the matching so that absent pads are marked.
void binds_assign_pads(launcher_context *ctx, const ConnectedPad *pads, int count) {
    Profile kind = profile_of(ctx);
    if (kind == P_NONE) return;
    count = pads ? zel_clamp(count, 0, ZEL_GAMEPAD_SLOTS) : 0;
    // The caller may pass the context's own list, which then needs no copy.
    if (pads != ctx->connected_pads)
        for (int i = 0; i < count; i++) ctx->connected_pads[i] = pads[i];
    ctx->connected_pad_count = count;
    // The host's matching by name goes before the console's own. Without a host only PSX and SNES
    // assign pads; the other profiles just keep the list.
    if (ctx->host_manages_input)
        assign_gamepads_by_name(ctx, ctx->connected_pads, count);
    else if (kind == P_PSX)
        psx_assign(ctx);
    else if (kind == P_SNES)
        snes_assign(ctx);
}

void binds_save_pad_assignments(launcher_context *ctx) {
    if (profile_of(ctx) != P_PSX) return;
    std::string ini = input_ini(P_PSX);
    const PadBindSpec *spec = pad_spec_psx();
    for (int p = 0; p < ZEL_MAX_PLAYERS; p++) {
        if (ctx->cfg.input_source[p] != 2) continue;
        if (!ctx->cfg.device_id[p][0]) {
            for (int i = 0; i < pad_count(ctx); i++) {
                const ConnectedPad &pad = ctx->connected_pads[i];
                bool held = false;
                // Only players before p are looked at, so the lower player number gets a free pad
                // first.
                for (int q = 0; q < p; q++)
                    held |=
                        ctx->cfg.input_source[q] == 2 && same_id(ctx->cfg.device_id[q], pad.guid);
                if (!pad.guid[0] || held) continue;
                zel_set_player_source(ctx, p, 2, pad.instance_id, pad.name, pad.guid);
                break;
            }
            // No pad was found either, so there is no id to save under.
            if (!ctx->cfg.device_id[p][0]) continue;
        }
        const char *id = ctx->cfg.device_id[p];
        std::string name;
        if (pad_binds_name_custom(spec, ini.c_str(), id))
            name = pad_binds_name(spec, ini.c_str(), id);
        else if (usable_name(ctx->pad_name[p]))
            name = ctx->pad_name[p];
        else
            name = fallback_name(id);
        const ConnectedPad *pad = connected_pad(ctx, id);
        if (pad && usable_name(pad->name)) name = pad->name;
        pad_binds_save_name(spec, ini.c_str(), id, name.c_str(),
                            zel_clamp(ctx->cfg.deadzone[p], 0, 100));
    }
}
