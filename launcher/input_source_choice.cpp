// Which device drives each player: the rows of the input-source choice, and
// the frame's assignment of connected pads when the host supplies its own
// input settings.
#include <imgui.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "launcher/binding_model.h"
#include "launcher/ini_key_writer.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_translate.h"
#include "launcher/ui_probe.h"
#include "launcher/pad_binds.h"
#include "launcher/zel_text.h"

namespace {

// Null until a title registers its own row, and choice_row then draws the plain selectable even
// when it is given a style.
ZelMenuSelectable menu_selectable;

// One pad row of the list. The id is the key for duplicates and for the selected mark; instance
// has a meaning only while connected is true and is 0 otherwise.
struct Candidate {
    std::string id;
    std::string name;
    int instance;
    bool connected;
};

// Rows past this count are dropped without notice. Stored pads are added before connected ones, so
// the connected ones are lost first.
const int kMaxCandidates = 32;

// An empty or null id matches nothing, not even another empty one, so a player without a saved
// device never appears to own a pad without an id.
bool same_id(const char *a, const char *b) {
    return a && b && *a && strcasecmp(a, b) == 0;
}

// The exact text "Gamepad" counts as no name at all, so callers go on to a better one.
bool usable_name(const char *name) {
    return name && *name && strcmp(name, "Gamepad") != 0;
}

bool is_profile(const launcher_context *ctx, const char *id) {
    return ctx->profile && ctx->profile->id && strcmp(ctx->profile->id, id) == 0;
}

// One row: the title's menu row with a style, else a plain selectable.
bool choice_row(const MenuStyle *style, const char *label, bool selected, bool enabled, int id) {
    // Two pads of the same model give the same label; the row number keeps their ImGui ids apart.
    ImGui::PushID(id);
    if (!enabled) ImGui::BeginDisabled();
    bool chosen = style && menu_selectable ? menu_selectable(style, label, selected)
                                           : ui::Selectable(label, selected);
    if (!enabled) ImGui::EndDisabled();
    ImGui::PopID();
    // A title's own row may report a click in spite of BeginDisabled, so the result is masked here
    // as well.
    return chosen && enabled;
}

const char *label(const launcher_context *ctx, const char *english, const char *spanish) {
    return ctx->shared_window && spanish ? spanish : launcher_translate(english);
}

// The first match wins: two pads that share one guid both resolve to the earlier entry.
const ConnectedPad *connected_pad(const launcher_context *ctx, const char *guid) {
    for (int i = 0; i < ctx->connected_pad_count && i < ZEL_GAMEPAD_SLOTS; i++)
        if (same_id(ctx->connected_pads[i].guid, guid)) return &ctx->connected_pads[i];
    return nullptr;
}

// The first entry for an id stays and later ones are ignored, so the order of the calls decides
// which name is shown.
void add_candidate(std::vector<Candidate> &list, const launcher_context *ctx, const char *id,
                   const std::string &name) {
    if (!id || !*id || (int)list.size() >= kMaxCandidates) return;
    for (const Candidate &c : list)
        if (same_id(c.id.c_str(), id)) return;
    const ConnectedPad *pad = connected_pad(ctx, id);
    list.push_back({id, name, pad ? pad->instance_id : 0, pad != nullptr});
}

std::string or_controller(const char *name) {
    return usable_name(name) ? name : "Controller";
}

// For "psx" the pads stored in input.ini come first, then the player's saved device, then the
// connected pads; other profiles list connected pads only.
std::vector<Candidate> candidates(launcher_context *ctx, int player) {
    std::vector<Candidate> list;
    if (is_profile(ctx, "psx")) {
        char ini[1024];
        const char *keybinds = binds_keybinds_path();
        ini_path_beside(keybinds ? keybinds : "keybinds.ini", "input.ini", ini, sizeof ini);
        const PadBindSpec *spec = pad_spec_psx();
        char id[ZEL_PAD_ID_CHARS], shown[ZEL_PAD_NAME_CHARS];
        for (int n = 0; pad_binds_at(spec, ini, n, id, sizeof id, shown, sizeof shown); n++) {
            const char *stored = pad_binds_name(spec, ini, id);
            const ConnectedPad *pad = connected_pad(ctx, id);
            // A name the player gave wins over the live device name, which wins over the stored
            // one; "Controller" is the last resort.
            bool live_name = pad && usable_name(pad->name) && !pad_binds_name_custom(spec, ini, id);
            add_candidate(list, ctx, id, or_controller(live_name ? pad->name : stored));
        }
        // Keeps a row for the player's saved device even when it is unplugged and has no stored
        // bindings. An empty id is refused by add_candidate.
        add_candidate(list, ctx, ctx->cfg.device_id[player], or_controller(ctx->pad_name[player]));
    }
    for (int i = 0; i < ctx->connected_pad_count && i < ZEL_GAMEPAD_SLOTS; i++)
        add_candidate(list, ctx, ctx->connected_pads[i].guid, ctx->connected_pads[i].name);
    return list;
}

// Only players in the game whose source is a gamepad count: an id left over from a player who
// moved to the keyboard blocks nobody.
bool held_by_other(const launcher_context *ctx, int player, const char *id) {
    int players = zel_clamp(ctx->players, 1, ZEL_MAX_PLAYERS);
    for (int q = 0; q < players; q++)
        if (q != player && ctx->cfg.input_source[q] == 2 && same_id(ctx->cfg.device_id[q], id))
            return true;
    return false;
}

void choose_pad(launcher_context *ctx, int player, const Candidate &c) {
    zel_set_player_source(ctx, player, 2, c.instance, c.name.c_str(), c.id.c_str());
    // pad_slot is an instance id plus 1 and 0 means no live pad. Instance 0 can be a real pad, so
    // both fields are cleared after the call above to record that nothing is plugged in.
    if (!c.connected) {
        ctx->pad_slot[player] = 0;
        ctx->pad_instance[player] = 0;
    }
    if (is_profile(ctx, "psx")) {
        // This call and the "snes" one take players counted from 1, and both run before the labels
        // are refreshed.
        binds_psx_pad_refresh(ctx, player + 1);
        binds_refresh_all_labels(ctx);
    } else if (is_profile(ctx, "n64")) {
        binds_refresh_all_labels(ctx);
    } else if (is_profile(ctx, "snes")) {
        binds_snes_apply_pad(ctx, player + 1);
        binds_refresh_all_labels(ctx);
    }
}

} // namespace

void zel_register_menu_selectable(ZelMenuSelectable selectable) {
    menu_selectable = selectable;
}

void zel_draw_input_source_combo(launcher_context *ctx, int player, const MenuStyle *style) {
    if (!ctx || player < 0 || player >= ZEL_MAX_PLAYERS) return;
    // Read once before the rows are drawn, so a click on one row does not change the source the
    // later rows compare with in this frame.
    int source = ctx->cfg.input_source[player];
    bool psx = is_profile(ctx, "psx");
    int row = 0;

    if (choice_row(style, label(ctx, "None", "NINGUNA"), source == 0, true, row++)) {
        zel_set_player_source(ctx, player, 0, 0, nullptr, nullptr);
        if (psx) binds_refresh_all_labels(ctx);
    }
    // Only player 1 can have the mouse. The loop runs from 1 down to 0 to put "Keyboard + Mouse"
    // first, and exactly one of the two rows is marked while the source is the keyboard.
    if (ctx->cap_keyboard_mouse && player == 0) {
        bool mouse = ctx->cfg.keyboard_mouse != 0;
        for (int with_mouse = 1; with_mouse >= 0; with_mouse--) {
            const char *text = launcher_translate(with_mouse ? "Keyboard + Mouse" : "Keyboard");
            if (choice_row(style, text, source == 1 && mouse == (with_mouse != 0), true, row++)) {
                zel_set_keyboard_source(ctx, with_mouse);
                if (psx) binds_refresh_all_labels(ctx);
            }
        }
    } else if (choice_row(style, label(ctx, "Keyboard", "TECLADO"), source == 1, true, row++)) {
        zel_set_player_source(ctx, player, 1, 0, nullptr, nullptr);
        if (psx) binds_refresh_all_labels(ctx);
    }

    if (is_profile(ctx, "nes")) {
        int count = zel_clamp(ctx->connected_pad_count, 0, ZEL_GAMEPAD_SLOTS);
        for (int i = 0; i < count; i++) {
            const ConnectedPad &pad = ctx->connected_pads[i];
            // A live slot tells two pads with the same guid apart: slot 3 marks the pad with
            // instance 2. The saved id decides only while the slot is 0.
            bool mine = ctx->pad_slot[player] ? ctx->pad_slot[player] - 1 == pad.instance_id
                                              : same_id(ctx->cfg.device_id[player], pad.guid);
            if (choice_row(style, pad.name, source == 2 && mine, true, row++))
                zel_set_player_source(ctx, player, 2, pad.instance_id, pad.name, pad.guid);
        }
        if (!count)
            choice_row(style, label(ctx, "(no gamepad connected)", "SIN MANDO CONECTADO"), false,
                       false, row++);
        return;
    }

    std::vector<Candidate> list = candidates(ctx, player);
    // The rows are copies, so choose_pad can change the context while the loop is still running.
    for (const Candidate &c : list) {
        char text[160];
        if (c.connected)
            snprintf(text, sizeof text, "%s", c.name.c_str());
        else
            snprintf(text, sizeof text, "%s %s", c.name.c_str(),
                     launcher_translate("(disconnected)"));
        bool selected = source == 2 && same_id(ctx->cfg.device_id[player], c.id.c_str());
        // The player's own pad is not counted as held, so the current row stays enabled.
        bool enabled = !held_by_other(ctx, player, c.id.c_str());
        if (choice_row(style, text, selected, enabled, row++)) choose_pad(ctx, player, c);
    }
    if (list.empty())
        choice_row(style, launcher_translate("(no gamepad connected)"), false, false, row++);
}

// Shares out the pads in passes of falling priority: saved ids, then player 1 on the keyboard,
// then gamepad players still without a pad. Saved ids in the configuration are not changed.
void assign_gamepads_by_name(launcher_context *ctx, const ConnectedPad *pads, int count) {
    if (!ctx || !ctx->host_manages_input) return;
    int players = zel_clamp(ctx->players, 2, ZEL_MAX_PLAYERS);
    // A null list counts as no pads, and the last loop then clears the pad fields of every player
    // in range.
    count = pads ? zel_clamp(count, 0, ZEL_GAMEPAD_SLOTS) : 0;
    int assigned[ZEL_MAX_PLAYERS];
    bool taken[ZEL_GAMEPAD_SLOTS] = {};
    for (int p = 0; p < ZEL_MAX_PLAYERS; p++) assigned[p] = -1;
    // Gives player p the first free pad with this guid, or any free pad when guid is null. Without
    // a match the player's entry stays -1.
    auto take = [&](int p, const char *guid) {
        for (int i = 0; i < count; i++) {
            if (taken[i] || (guid && !same_id(pads[i].guid, guid))) continue;
            taken[i] = true;
            assigned[p] = i;
            return;
        }
    };
    const int32_t *source = ctx->cfg.input_source;
    // Must come before the passes that take any pad. With pads A and B, player 1 without an id and
    // player 2 saved on A, player 2 gets A here and player 1 gets B later.
    for (int p = 0; p < players; p++)
        if (source[p] == 2 && ctx->cfg.device_id[p][0]) take(p, ctx->cfg.device_id[p]);
    // Player 1 on the keyboard also plays with the first free pad.
    if (source[0] == 1 && assigned[0] < 0) take(0, nullptr);
    // Also serves players whose saved pad is not connected: they play with a free one for now.
    for (int p = 0; p < players; p++)
        if (source[p] == 2 && assigned[p] < 0) take(p, nullptr);
    for (int p = 0; p < players; p++) {
        if (assigned[p] < 0) {
            ctx->pad_instance[p] = 0;
            ctx->pad_slot[p] = 0;
            ctx->pad_name[p][0] = 0;
            continue;
        }
        const ConnectedPad &pad = pads[assigned[p]];
        ctx->pad_instance[p] = pad.instance_id;
        // Stored plus 1 so that 0 can mean no pad; instance 0 becomes slot 1.
        ctx->pad_slot[p] = pad.instance_id + 1;
        zel_copy(ctx->pad_name[p], pad.name);
    }
}
