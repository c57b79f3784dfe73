// The netplay pages in the launcher core's screen hooks.
#include "launcher/screen_hooks.h"
#include "launcher_pages/lobby_room_state.h"
#include "launcher_pages/moderation_list.h"
#include "launcher_pages/netplay_common.h"
#include "launcher_pages/netplay_pages.h"

// Ties the netplay pages to the launcher core in two ways: it installs their drawing and action
// functions as screen hooks, and it gathers the resets of state held by the separate pages.
// Registration fills a copy of the current hook table and hands it over in one call. The reset
// runs as the last step of netplay_pages_reset and only calls the functions declared here.
void netplay_report_reset();
void netplay_host_dialog_reset();
void netplay_lobby_list_reset();
void netplay_room_reset();
void netplay_mode_timers_reset();

void netplay_page_state_reset() {
    netplay_report_reset();
    netplay_host_dialog_reset();
    netplay_lobby_list_reset();
    netplay_room_reset();
    netplay_mode_timers_reset();
}

void netplay_pages_register() {
    // Starts from the hooks already installed, so entries not assigned below keep their present
    // values instead of becoming null.
    LauncherScreenHooks hooks = *launcher_screen_hooks();
    hooks.lobby_list = draw_lobby_list_page;
    hooks.lobby_room = draw_lobby_room_page;
    hooks.netplay_mode = draw_netplay_mode_page;
    hooks.sign_in = draw_sign_in_page;
    hooks.lobby_room_footer = draw_lobby_room_footer;
    hooks.player_name_dialog = draw_player_name_dialog;
    hooks.network_settings_dialog = draw_network_settings_dialog;
    hooks.host_lobby_dialog = draw_host_lobby_dialog;
    hooks.join_lobby_dialog = draw_join_lobby_dialog;
    hooks.join_direct_dialog = draw_join_direct_dialog;
    hooks.automatch_dialog = draw_automatch_dialog;
    hooks.moderation_dialog = draw_moderation_dialog;
    hooks.report_dialog = draw_report_dialog;
    hooks.open_player_name_dialog = zel_open_player_name_dialog;
    hooks.netplay_connect_server = zel_netplay_connect_server;
    hooks.netplay_refresh_local_addresses = zel_netplay_refresh_local_addresses;
    hooks.lobby_member_row = draw_lobby_member_row;
    hooks.moderation_load = moderation_load;
    // The assignments above change only the local copy; this call is what passes them to the core.
    launcher_register_screen_hooks(&hooks);
}
