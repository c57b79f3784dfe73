// The page table, the registered page hooks, and the pages the table draws
// itself: the identity page, the saves page with its memory-card columns, the
// pak cards and the Transfer Pak panel.
#include <imgui.h>
#include <stdio.h>
#include <string.h>

#include "launcher/console_profile.h"
#include "launcher/file_picker.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/media.h"
#include "launcher/theme.h"
#include "launcher/zel_text.h"
#include "platform/imgui_compat.h"

namespace {

// Holds the hook set that the rows below call. A hook may be null, so a call needs a null test
// first; without one, a page the host did not register would crash the frame.
LauncherPageHooks hooks;
// Read by draw_saves_page, where it lets the memory-card columns fill the remaining height.
bool dashboard_mode;
LauncherImage empty_pak_image;
// Index 0 stands for an empty slot or a kind outside 1 to 4; indexes 1 to 4 follow the kind in
// PakInfo. draw_transfer_pak_panel brings the kind into this range before it indexes.
LauncherImage cartridge_images[5];

ImVec4 colour(const ThemePalette *palette, int role) { return zel_palette_colour(palette, role); }

void heading(const ThemePalette *palette, const char *text) {
    ImGui::TextColored(colour(palette, THEME_ACCENT), "%s", launcher_translate(text));
}

// A page inside a bordered child that takes the height of its content.
void in_child(const char *id, launcher_context *ctx, const ThemePalette *palette, LauncherPageDraw draw) {
    // Leaves before the child begins, so a page without a hook draws no empty frame.
    if (!draw) return;
    if (imgui_compat::BeginAutoHeightChild(id)) draw(ctx, palette);
    // Runs even when the begin call returned false, because an ImGui child that was begun has to
    // be ended whether or not its content is drawn.
    imgui_compat::EndAutoHeightChild(id);
}

void draw_game_row(launcher_context *ctx, const ThemePalette *palette) {
    if (hooks.game_page) hooks.game_page(ctx, palette, false);
}
void draw_controller_row(launcher_context *ctx, const ThemePalette *palette) {
    if (hooks.controller_card) hooks.controller_card(ctx, palette);
}
void draw_video_row(launcher_context *ctx, const ThemePalette *palette) {
    in_child("disp", ctx, palette, hooks.video_page);
}
// Adapts the three-argument audio hook to the two-argument LauncherPageDraw that in_child takes.
// It does not test the hook itself; draw_audio_row passes this function on after that test.
void audio_with_heading(launcher_context *ctx, const ThemePalette *palette) {
    hooks.audio_page(ctx, palette, true);
}
void draw_audio_row(launcher_context *ctx, const ThemePalette *palette) {
    // The null test happens here because in_child sees the adapter, which is non-null even when
    // the hook is not set.
    in_child("audio", ctx, palette, hooks.audio_page ? audio_with_heading : nullptr);
}
void draw_input_row(launcher_context *ctx, const ThemePalette *palette) {
    in_child("input", ctx, palette, hooks.input_page);
}
void draw_system_row(launcher_context *ctx, const ThemePalette *palette) {
    in_child("system", ctx, palette, hooks.system_page);
}
void draw_solar_row(launcher_context *ctx, const ThemePalette *palette) {
    in_child("solar", ctx, palette, hooks.solar_page);
}
void draw_hotkeys_row(launcher_context *ctx, const ThemePalette *palette) {
    in_child("hotkeys", ctx, palette, hooks.hotkeys_page);
}
void draw_controller_config_row(launcher_context *ctx, const ThemePalette *palette) {
    if (hooks.controller_config_page) hooks.controller_config_page(ctx, palette, false);
}

bool identity_visible(launcher_context *ctx) { return ctx->cap_identity_page; }
// Mode 2 shows the page outright, mode 1 needs a memory-card callback as well, and other modes
// hide it. A missing profile counts as mode 0, so the page is hidden then.
bool save_visible(launcher_context *ctx) {
    int mode = ctx->profile ? ctx->profile->memcard_mode : 0;
    return mode == 2 || (mode == 1 && ctx->memcard_callback);
}
// The pak kind of a player's slot: 1 (Transfer Pak, which has a panel) while
// a pak is inserted, else 0 (none).
int pak_kind(launcher_context *ctx, int player) {
    return zel_pak_slot_state(ctx, player) ? 1 : 0;
}
bool tpak_visible(launcher_context *ctx) {
    // The capability outranks the slot states: without it the page stays hidden even if a slot
    // reports a pak. With it, one inserted pak is enough.
    if (!ctx->cap_accessory_paks) return false;
    for (int player = 0; player < ctx->pak_slots; player++)
        if (pak_kind(ctx, player) == 1) return true;
    return false;
}
bool input_visible(launcher_context *ctx) { return zel_input_page_available(ctx); }
// Without the hook there is nobody to ask, so the system page counts as hidden.
bool system_visible(launcher_context *ctx) { return hooks.system_visible && hooks.system_visible(ctx); }
bool solar_visible(launcher_context *ctx) { return ctx->solar_page; }

// Joins a page id to its screen, column, visibility test and draw function. A null test means the
// page has no condition of its own. Walkers stop at the row with the null id, so a new page has to
// go above that row; one placed after it would not be found.
const LauncherPage kPages[] = {
    {"game", PAGE_SCREEN_HOME, PAGE_COLUMN_LEFT, nullptr, draw_game_row},
    {"controller", PAGE_SCREEN_HOME, PAGE_COLUMN_RIGHT, nullptr, draw_controller_row},
    {"identity", PAGE_SCREEN_HOME, PAGE_COLUMN_RIGHT, identity_visible, draw_identity_page},
    {"save", PAGE_SCREEN_HOME, PAGE_COLUMN_FULL, save_visible, draw_saves_page},
    {"tpak", PAGE_SCREEN_HOME, PAGE_COLUMN_RIGHT, tpak_visible, draw_tpak_page},
    {"video", PAGE_SCREEN_SETTINGS, PAGE_COLUMN_LEFT, nullptr, draw_video_row},
    {"audio", PAGE_SCREEN_SETTINGS, PAGE_COLUMN_RIGHT, nullptr, draw_audio_row},
    {"input", PAGE_SCREEN_SETTINGS, PAGE_COLUMN_RIGHT, input_visible, draw_input_row},
    {"system", PAGE_SCREEN_SETTINGS, PAGE_COLUMN_RIGHT, system_visible, draw_system_row},
    {"solar", PAGE_SCREEN_SETTINGS, PAGE_COLUMN_RIGHT, solar_visible, draw_solar_row},
    {"hotkeys", PAGE_SCREEN_SETTINGS, PAGE_COLUMN_FULL, nullptr, draw_hotkeys_row},
    {"controller_config", PAGE_SCREEN_CONTROLLER, PAGE_COLUMN_FULL, nullptr,
     draw_controller_config_row},
    {nullptr, 0, 0, nullptr, nullptr},
};

// Columns of at least 300 pixels for `cards` cards in the available width.
int card_columns(int cards) {
    // With 950 pixels the quotient 3.17 is cut to 3 columns, and two cards lower that to 2. With
    // 200 pixels the quotient becomes 0 and is raised to 1, which keeps card_width from dividing
    // by zero. The upper limit is at least 1 too, so the range stays valid when there are no
    // cards.
    int columns = (int)(ImGui::GetContentRegionAvail().x / 300.0f);
    return zel_clamp(columns, 1, cards > 0 ? cards : 1);
}

float card_width(int columns) {
    // Three columns have two gaps between them: 950 pixels with a spacing of 8 leave (950 - 16) /
    // 3, about 311 pixels a card. It has to be measured before the first card is placed, while the
    // full row is still available.
    float gap = ImGui::GetStyle().ItemSpacing.x;
    return (ImGui::GetContentRegionAvail().x - gap * (columns - 1)) / columns;
}

void draw_image(const LauncherImage &image, float box_w, float box_h) {
    zel_draw_image_fit(image.texture, image.width, image.height, box_w, box_h);
}

const char *file_name_of(const char *path) {
    // Accepts both separators, so "C:\roms/a.gb" gives "a.gb". A path without a separator comes
    // back whole and one that ends in a separator gives "". The result points into the argument
    // and lives no longer than it does.
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

void pick_pak_file(launcher_context *ctx, int player, bool save) {
    // Captures by value, so the callback does not depend on this function's locals. The context is
    // captured as a pointer and has to be alive when the picker reports.
    auto completion = [ctx, player, save](const char *path) {
        // A null path changes nothing, so the earlier choice stays in place.
        if (!path) return;
        LauncherConfig &cfg = ctx->cfg;
        if (save) {
            zel_copy(cfg.pak_save_path[player], path);
        } else {
            zel_copy(cfg.pak_rom_path[player], path);
            // Choosing a cartridge also sets the slot's state to 1; an empty path is stored but
            // leaves the state as it was. The save branch does not touch the state.
            if (path[0]) cfg.pak_state[player] = 1;
        }
        // Comes after the config is updated, so the new path is already stored when the slot is
        // probed.
        zel_pak_probe(ctx, player);
    };
    if (save)
        zel_pick_file(ctx, "Select battery save", {"*.srm"}, "Game Boy battery save (.srm)", completion);
    else
        zel_pick_file(ctx, "Select Game Boy cartridge", {"*.gb", "*.gbc"},
                      "Game Boy cartridge (.gb .gbc)", completion);
}

} // namespace

// The rows are static and end with a null id instead of being returned with a count.
const LauncherPage *launcher_page_table() { return kPages; }

// Finds a page in two stages: the id has to be in the caller's list, and then the page's own
// visibility test has to pass. A refusal at either stage and an unknown id all give null, so the
// caller cannot tell them apart.
const LauncherPage *launcher_find_page(const char *const *offered_ids, const char *id,
                                       launcher_context *ctx) {
    if (!offered_ids || !id) return nullptr;
    bool offered = false;
    // The list has to end with a null pointer, as no length is passed.
    for (const char *const *entry = offered_ids; *entry; entry++) offered |= strcmp(*entry, id) == 0;
    if (!offered) return nullptr;
    for (const LauncherPage *page = kPages; page->id; page++) {
        if (strcmp(page->id, id) != 0) continue;
        // A page with a visibility test is refused when there is no context to ask, while a page
        // without a test is still returned. For example, "video" is found with a null context but
        // "identity" is not.
        if (page->visible && !(ctx && page->visible(ctx))) return nullptr;
        return page;
    }
    return nullptr;
}

void launcher_register_page_hooks(const LauncherPageHooks *registered) {
    // Keeps a copy, so the caller's structure may go away after the call. Null resets the set to
    // an empty one, and the draw functions then skip their hooks.
    hooks = registered ? *registered : LauncherPageHooks{};
}
// Points at the live set, not a snapshot: a later registration changes what the caller sees
// through it.
const LauncherPageHooks *launcher_page_hooks() { return &hooks; }

void zel_set_dashboard_mode(bool on) { dashboard_mode = on; }
bool zel_dashboard_mode() { return dashboard_mode; }

// The array parameter is a plain pointer, so the compiler does not check the length: a non-null
// argument has to hold five images. Null for either argument puts blank images back.
void zel_set_pak_images(const LauncherImage *empty_pak, const LauncherImage cartridges[5]) {
    empty_pak_image = empty_pak ? *empty_pak : LauncherImage{};
    for (int i = 0; i < 5; i++) cartridge_images[i] = cartridges ? cartridges[i] : LauncherImage{};
}

void draw_identity_page(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx || !palette) return;
    if (imgui_compat::BeginAutoHeightChild("identity")) {
        heading(palette, "ONLINE");
        ImGui::TextUnformatted(launcher_translate("Player name"));
        // A negative width stretches the field to the right edge of the child.
        ImGui::SetNextItemWidth(-1.0f);
        // Edits the config's buffer in place, so there is no separate apply step, and the size
        // argument keeps the input within that buffer. The hint text shows while the name is
        // empty.
        ImGui::InputTextWithHint("##identity_name", "console default", ctx->cfg.player_name,
                                 sizeof ctx->cfg.player_name);
        imgui_compat::SetItemTooltip("The name other players see online (the console nickname). "
                                     "Leave empty for the default.");
        if (ctx->identity_note) {
            ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, THEME_MUTED));
            // The note goes through "%s" so that a percent sign in it is printed and not read as a
            // format.
            ImGui::TextWrapped("%s", ctx->identity_note);
            ImGui::PopStyleColor();
        }
    }
    imgui_compat::EndAutoHeightChild("identity");
}

void draw_saves_page(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx || !palette) return;
    // Splits the page in two: memory-card columns for mode 2, and one save card for the other
    // modes or a missing profile.
    if (!ctx->profile || ctx->profile->memcard_mode != 2) {
        if (imgui_compat::BeginAutoHeightChild("save")) {
            heading(palette, "SAVES");
            if (hooks.save_card) hooks.save_card(ctx, palette);
        }
        imgui_compat::EndAutoHeightChild("save");
        return;
    }
    // Counts other than 1 and 2 fall back to two cards, so a profile that leaves the count at 0
    // shows two slots.
    int cards = ctx->profile->card_count == 1 || ctx->profile->card_count == 2 ? ctx->profile->card_count : 2;
    int columns = card_columns(cards);
    float width = card_width(columns);
    float available_height = ImGui::GetContentRegionAvail().y;
    // Zero means that the inner page takes the height of its content. A fixed height is used in
    // dashboard mode when more than 180 pixels remain: 500 free pixels give 500, while 150 give 0.
    float height = dashboard_mode && available_height > 180.0f ? available_height : 0.0f;
    for (int slot = 0; slot < cards; slot++) {
        // Stays on the line except at the start of a row. With two columns slot 1 joins slot 0;
        // with one column the remainder is 0 for every slot, so the cards stack.
        if (slot % columns) ImGui::SameLine();
        char column_id[16], page_id[16];
        // The slot number keeps the ids apart ("mcc0", "mcc1"); equal ids would make ImGui treat
        // the two children as one.
        snprintf(column_id, sizeof column_id, "mcc%d", slot);
        snprintf(page_id, sizeof page_id, "mcp%d", slot);
        ImGui::BeginChild(column_id, ImVec2(width, height), false);
        if (height > 0) {
            ImGui::BeginChild(page_id, ImVec2(0, 0), true);
            if (hooks.memory_card_page) hooks.memory_card_page(ctx, palette, slot);
            ImGui::EndChild();
        } else {
            // The begin call has to stand first in the condition: it must run even without a hook,
            // because the end call below is unconditional.
            if (imgui_compat::BeginAutoHeightChild(page_id) && hooks.memory_card_page)
                hooks.memory_card_page(ctx, palette, slot);
            imgui_compat::EndAutoHeightChild(page_id);
        }
        ImGui::EndChild();
    }
}

void draw_tpak_page(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx || !palette || !hooks.pak_slot_card) return;
    // Collects the slots that hold a pak, so that the layout counts cards and not slots. With paks
    // in slots 0 and 2 the list is {0, 2}, and the second card is drawn for player 2. The loop is
    // bounded by ZEL_MAX_PAKS as well as the slot count, so the array cannot overflow.
    int players[ZEL_MAX_PAKS];
    int cards = 0;
    for (int player = 0; player < ctx->pak_slots && player < ZEL_MAX_PAKS; player++)
        if (pak_kind(ctx, player) == 1) players[cards++] = player;
    if (!cards) return;
    int columns = card_columns(cards);
    float width = card_width(columns);
    for (int i = 0; i < cards; i++) {
        if (i % columns) ImGui::SameLine();
        // The group turns the whole card into one item; otherwise the next SameLine would continue
        // from the last widget inside the card.
        ImGui::BeginGroup();
        hooks.pak_slot_card(ctx, palette, players[i], width);
        ImGui::EndGroup();
    }
}

void draw_transfer_pak_panel(launcher_context *ctx, const ThemePalette *palette, int player) {
    if (!ctx || !palette || player < 0 || player >= ZEL_MAX_PAKS) return;
    LauncherConfig &cfg = ctx->cfg;
    // These two point into the config and are not copies, so text drawn after a button has cleared
    // a path already shows the new state in the same frame.
    const char *rom = cfg.pak_rom_path[player];
    const char *save = cfg.pak_save_path[player];
    // Decided by the stored path, not by pak_state.
    bool cartridge = rom[0] != 0;
    const PakInfo &info = ctx->media.pak_info[player];
    // Both the valid flag and a non-empty title are needed; without them the panel falls back to
    // the file name.
    bool identified = ctx->media.pak_info_valid[player] && info.title[0];
    // Folds an absent cartridge or a kind outside 1 to 4 into 0, which keeps the image index
    // within the five entries: a kind of 7 draws image 0.
    int kind = cartridge && info.kind >= 1 && info.kind <= 4 ? info.kind : 0;

    // The button labels are the same for each player, so the player number has to be part of their
    // ids.
    ImGui::PushID(player);
    draw_image(empty_pak_image, 88, 112);
    ImGui::SameLine();
    ImGui::BeginGroup();
    draw_image(cartridge_images[kind], 28, 28);
    ImGui::SameLine();
    // Three cases in order: "Empty" without a cartridge, the title when it is known, else the file
    // name cut from the path.
    const char *name = !cartridge ? "Empty" : identified ? info.title : file_name_of(rom);
    ImGui::TextColored(colour(palette, cartridge ? THEME_TEXT : THEME_MUTED), "%s", name);
    char detail[128];
    if (!cartridge)
        zel_copy(detail, "No cartridge");
    else if (identified && info.game_id[0])
        snprintf(detail, sizeof detail, "%s  \xC2\xB7  ID %s", info.title, info.game_id);
    else if (identified)
        zel_copy(detail, info.title);
    else
        zel_copy(detail, "No save data");
    ImGui::TextColored(colour(palette, THEME_MUTED), "%s", detail);
    if (ImGui::Button(cartridge ? "Change cartridge..." : "Insert cartridge..."))
        pick_pak_file(ctx, player, false);
    if (cartridge) {
        ImGui::SameLine();
        if (ImGui::Button("Remove")) {
            cfg.pak_rom_path[player][0] = 0;
            cfg.pak_state[player] = 0;
            // Uses the kind read before the path was cleared. Kind 1 keeps its save path for the
            // next cartridge; the other kinds, 0 included, drop it.
            if (kind != 1) cfg.pak_save_path[player][0] = 0;
            zel_pak_probe(ctx, player);
        }
    }
    ImGui::TextColored(colour(palette, THEME_MUTED), "%s", "Battery save");
    ImGui::TextUnformatted(save[0] ? file_name_of(save) : "Default (runtime chooses)");
    if (ImGui::Button("Browse save...")) pick_pak_file(ctx, player, true);
    ImGui::SameLine();
    if (ImGui::Button("Use default")) {
        // An empty path is what stands for the default save, as the label above shows.
        cfg.pak_save_path[player][0] = 0;
        zel_pak_probe(ctx, player);
    }
    ImGui::EndGroup();
    ImGui::PopID();
}
