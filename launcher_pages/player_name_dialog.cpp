// The Player Name dialog: the sign-in panel, the name field and its Save.
#include "launcher/emoji_glyphs.h"
#include "launcher/launcher_settings.h"
#include "launcher/page_support.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

namespace {

const char kNameRejected[] = "That name can't be used. Please pick another one.";

// Clears the message along with the open flag, so that an old refusal does not greet the player
// when the dialog opens again.
void close_dialog(launcher_context *ctx) {
    ctx->netplay.name_error[0] = 0;
    netplay::close_modal(&ctx->netplay.player_name_open);
}

} // namespace

void netplay_save_player_name(launcher_context *ctx) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    char name[64];
    // The field's text is decoded before it is tested or stored. A name that decodes to nothing
    // returns early, with the dialog still open and no message.
    emoji_text_decode(np.name_edit, name, sizeof name);
    if (!name[0]) return;
    if (!netplay::signed_in(p)) {
        if (netplay::call(p, &NetplayProvider::name_rejected, 0, (const char *)name)) {
            zel_copy(np.name_error, kNameRejected);
            return;
        }
        // The old default title has to be built before cfg.player_name is overwritten below. With
        // the name "Ann", a title "Ann's Lobby" or an empty one is replaced, while "Friday games"
        // stays.
        char old_default[sizeof np.lobby_title];
        snprintf(old_default, sizeof old_default, "%s's Lobby", ctx->cfg.player_name);
        bool default_title = !np.lobby_title[0] || strcmp(np.lobby_title, old_default) == 0;
        zel_copy(ctx->cfg.player_name, name);
        // A lobby still named after the old name follows the new one.
        if (default_title)
            snprintf(np.lobby_title, sizeof np.lobby_title, "%s's Lobby",
                     netplay_display_name(ctx));
        netplay::act(p, &NetplayProvider::set_player_name, (const char *)ctx->cfg.player_name);
    } else {
        // Zero means the display name was accepted. This branch leaves cfg.player_name and the
        // lobby title as they are.
        if (netplay::call(p, &NetplayProvider::set_display_name, 1, (const char *)name) != 0) {
            zel_copy(np.name_error, kNameRejected);
            return;
        }
        netplay::act(p, &NetplayProvider::set_player_name, (const char *)name);
    }
    np.name_error[0] = 0;
    np.player_name_open = 0;
}

void draw_player_name_dialog(launcher_context *ctx, const ThemePalette *palette) {
    if (!netplay::provider(ctx)) return;
    NetplayState &np = ctx->netplay;
    if (!netplay::modal_flag("Player Name", &np.player_name_open, 520)) return;
    bool in = draw_sign_in_panel(ctx, palette);
    netplay::role_text(palette, THEME_MUTED,
                       in ? "Display name (other players see this)" : "Player name");
    ImGui::SetNextItemWidth(320);
    bool enter =
        ImGui::InputText("##player_name", np.name_edit, sizeof np.name_edit,
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackEdit,
                         emoji_input_callback);
    ui_probe_report("input", "##player_name", np.name_edit);
    if (np.name_error[0]) netplay::role_text(palette, THEME_WARNING, np.name_error);
    if (ui::Button(netplay::tr("Cancel"), ImVec2(120, 0))) {
        const char *display = netplay_display_name(ctx);
        zel_copy(np.name_edit, display);
        // Cancelling with no name to fall back on leaves for the home screen; with a name, the
        // player stays on the current screen.
        if (!display[0]) {
            np.player_name_auto_opened = 0;
            zel_set_screen(ctx, ZEL_SCREEN_HOME);
        }
        close_dialog(ctx);
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!np.name_edit[0]);
    bool save = ui::Button(netplay::tr("Save"), ImVec2(120, 0));
    ImGui::EndDisabled();
    // Enter is not held back by the disabled button, so the empty test is repeated for it.
    if ((save || (enter && np.name_edit[0]))) {
        netplay_save_player_name(ctx);
        // A refused name leaves player_name_open set, so the popup stays up and shows the error;
        // only an accepted one closes it.
        if (!np.player_name_open) ImGui::CloseCurrentPopup();
    }
    ui::EndPopup();
}
