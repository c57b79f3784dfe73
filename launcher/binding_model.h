// The one entry point for bindings: it dispatches on the context's console
// profile to that profile's binding files, keeps the per-player pad
// assignment and pad names in the context, and rebuilds the labels that the
// pages show. Players are numbered from 1; every call does nothing without a
// context or profile.
#pragma once

struct launcher_context;
struct ConnectedPad;
struct MenuStyle;

// Remembers both paths for every later call (config null: "config.ini";
// keybinds null: the profile's default file name), loads the profile's
// bindings and rebuilds all labels. For the nes profile with host-managed
// input it reads no binding file: the Zapper switches follow the host's
// overrides.
void binds_load(launcher_context *ctx, const char *config_path, const char *keybinds_path);
// The config path remembered by binds_load, null before it ran.
const char *binds_config_path();
// The keybinds path given to binds_load, null before it ran or when none was
// given.
const char *binds_keybinds_path();
void binds_refresh_labels(launcher_context *ctx, int player);
void binds_refresh_all_labels(launcher_context *ctx);
void binds_set_key(launcher_context *ctx, int player, int row, int code);
void binds_set_key_slot(launcher_context *ctx, int player, int row, int slot, int code);
// kind 0 none, 1 button, 2 axis; direction -1 or +1 for axes.
void binds_set_pad_binding(launcher_context *ctx, int player, int row, int kind, int index,
                           int direction);
void binds_n64_set_binding(launcher_context *ctx, int player, int row, int kind, int value,
                           int index);
void binds_reset_player(launcher_context *ctx, int player);

// Pad profiles of a player on a gamepad.
void binds_n64_profile_save(launcher_context *ctx, int player);
void binds_n64_pad_rename(launcher_context *ctx, int player, const char *name);
void binds_n64_pad_delete(launcher_context *ctx, int player);
void binds_psx_profile_save(launcher_context *ctx, int player);
void binds_psx_keys_save(launcher_context *ctx);
void binds_psx_pad_rename(launcher_context *ctx, int player, const char *name);
void binds_psx_pad_delete(launcher_context *ctx, int player);
void binds_psx_pad_names(launcher_context *ctx);
void binds_psx_pad_refresh(launcher_context *ctx, int player);
int binds_psx_pad_count(launcher_context *ctx);
bool binds_psx_pad_at(launcher_context *ctx, int n, char *id, int id_size, char *name,
                      int name_size);
bool binds_psx_pad_name_custom(launcher_context *ctx, const char *pad_id);
void binds_snes_profile_save(launcher_context *ctx, int player);
void binds_snes_profile_delete(launcher_context *ctx, int player);
void binds_snes_pad_rename(launcher_context *ctx, int player, const char *name);
void binds_snes_apply_pad(launcher_context *ctx, int player);

// The nes profile's optional 3D camera keys (refused with host-managed input).
void binds_nes_camera_labels(launcher_context *ctx);
void binds_nes_camera_set(launcher_context *ctx, int row, int code);
void binds_nes_camera_reset(launcher_context *ctx);

// Hotkeys of config.ini [KeyMap]: SDL key code and modifier bits.
void binds_set_hotkey(launcher_context *ctx, int index, int key, int modifiers);

// Pad assignment, once a frame with the connected pads (kept in the context
// as the frame's list), and the psx save when the launcher ends with play or
// restart.
void binds_assign_pads(launcher_context *ctx, const ConnectedPad *pads, int count);
void assign_gamepads_by_name(launcher_context *ctx, const ConnectedPad *pads, int count);
void binds_save_pad_assignments(launcher_context *ctx);

// The input-source choice rows for one player (index from 0); with a menu
// style each row is a title-menu row, drawn by the title's registered row
// function (a plain selectable while none is registered).
void zel_draw_input_source_combo(launcher_context *ctx, int player, const MenuStyle *style);

// The title's menu row: draws `label` in the menu style and returns true when
// it is chosen; `default_focus` marks the row that holds the current choice.
typedef bool (*ZelMenuSelectable)(const MenuStyle *style, const char *label, bool default_focus);
void zel_register_menu_selectable(ZelMenuSelectable selectable);
