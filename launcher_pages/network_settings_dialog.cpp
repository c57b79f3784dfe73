// The Network Settings dialog: the lobby server URL.
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

void draw_network_settings_dialog(launcher_context *ctx, const ThemePalette *palette) {
    const NetplayProvider *p = netplay::provider(ctx);
    if (!p) return;
    NetplayState &np = ctx->netplay;
    if (!netplay::modal_flag("Network Settings", &np.network_settings_open, 520)) return;
    netplay::role_text(palette, THEME_MUTED, "Lobby server URL");
    ImGui::SetNextItemWidth(440);
    // The field edits np.lobby_url in place, so what is typed here is already in the shared state
    // before Save.
    bool enter = ui::InputText("##lobby_server_url", np.lobby_url, sizeof np.lobby_url,
                               ImGuiInputTextFlags_EnterReturnsTrue);
    // The lobby server is reached over TLS only.
    bool allowed = np.lobby_url[0] && netplay_lobby_url_allowed(np.lobby_url);
    if (ui::Button(netplay::tr("Cancel"), ImVec2(120, 0))) {
        // Undoes that typing by copying the provider's URL back; closing alone would leave the
        // edited text in the state.
        zel_copy(np.lobby_url, netplay::text(p, &NetplayProvider::get_lobby_url));
        netplay::close_modal(&np.network_settings_open);
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!allowed);
    bool save = ui::Button(netplay::tr("Save"), ImVec2(120, 0));
    ImGui::EndDisabled();
    if (!allowed && np.lobby_url[0])
        netplay::tooltip("The lobby server URL must start with wss:// or https://.");
    // Enter reaches this point even while the button is disabled, so allowed is tested again. The
    // provider gets the URL first, then the settings file is written, then the connection is
    // started.
    if (allowed && (save || enter)) {
        netplay::act(p, &NetplayProvider::set_server_url, (const char *)np.lobby_url);
        netplay_settings_write(ctx);
        zel_netplay_connect_server(ctx);
        netplay::close_modal(&np.network_settings_open);
    }
    ui::EndPopup();
}
