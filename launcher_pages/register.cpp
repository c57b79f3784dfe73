// The page library's entry into the launcher core: its draw functions in the
// core's page and screen slots.
#include "launcher/console_profile.h"
#include "launcher/mod_job.h"
#include "launcher/screen_hooks.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/netplay_pages.h"

// Each hook table is copied from the core, changed and registered whole, so slots that are not
// assigned here keep the value they had. A page added to the library needs its line between the
// copy and the register call, since later changes to the local copy are not part of what was
// registered.
void launcher_pages_register() {
    LauncherPageHooks pages = *launcher_page_hooks();
    pages.game_page = zel_draw_game_page;
    pages.controller_card = zel_draw_controller_card;
    pages.video_page = zel_draw_video_page;
    pages.audio_page = zel_draw_audio_page;
    pages.input_page = zel_draw_input_page;
    pages.hotkeys_page = zel_draw_hotkeys_page;
    pages.controller_config_page = zel_draw_controller_config_page;
    pages.video_has_options = zel_video_page_has_title_rows;
    pages.system_page = zel_draw_system_page;
    pages.system_visible = zel_system_page_visible;
    pages.memory_card_page = zel_draw_memory_card_page;
    pages.pak_slot_card = zel_draw_pak_slot_card;
    pages.save_card = zel_draw_save_card;
    pages.solar_page = zel_draw_solar_page;
    launcher_register_page_hooks(&pages);

    // The screen slots are a separate table with its own register call, handled the same way.
    LauncherScreenHooks screens = *launcher_screen_hooks();
    screens.assist_tools_page = zel_draw_assist_tools_page;
    screens.setup_wizard = zel_draw_setup_wizard;
    screens.mods_page = zel_draw_mods_page;
    screens.bios_switch_dialog = zel_draw_bios_switch_dialog;
    screens.bios_not_ready_dialog = zel_draw_bios_not_ready_dialog;
    launcher_register_screen_hooks(&screens);
    zel_register_mods_check(zel_mods_check_before_play);
    netplay_pages_register();
}
