// Rebinding game actions and host shortcuts by pressing the wanted key,
// button, chord or stick direction. The capture state lives in the context;
// codes are binding_codes written into the working configuration. When the
// host manages the bindings, every new code is checked against all others
// and a conflict is refused with a Spanish message.
#pragma once

#include <stdint.h>

struct launcher_context;
union SDL_Event;

// Rows of a player's binding table (profile, stick mode), 0..24.
int zel_binding_row_count(const launcher_context *ctx, int player);

void zel_capture_begin_shortcut(launcher_context *ctx, int row, int controller);
int zel_capture_begin_key(launcher_context *ctx, int row);
int zel_capture_begin_key_column(launcher_context *ctx, int row, int column);
int zel_capture_begin_button(launcher_context *ctx, int row);
void zel_capture_begin_camera(launcher_context *ctx, int n);
void zel_capture_begin_hotkey(launcher_context *ctx, int n);
void zel_capture_map_all(launcher_context *ctx);
void zel_capture_map_all_next(launcher_context *ctx);
void zel_capture_cancel(launcher_context *ctx);
void zel_capture_clear_camera(launcher_context *ctx);
void zel_capture_clear_hotkey(launcher_context *ctx);
int zel_capture_button_code(const launcher_context *ctx, int row, int button);
bool zel_player_uses_pad(const launcher_context *ctx);
bool check_binding_conflict(launcher_context *ctx, int code, bool controller);
void zel_capture_apply_key(launcher_context *ctx, int key);
void zel_capture_apply_pad(launcher_context *ctx, int code);
void zel_reset_shortcut_bindings(launcher_context *ctx);
void zel_reset_player_bindings(launcher_context *ctx, int player);
// 1 when the event was consumed by the capture; 0 when no capture is active
// or the host does not manage bindings.
int binding_capture_event(launcher_context *ctx, const SDL_Event *event);
