// The launcher's look at every SDL event before Dear ImGui: while a binding
// capture runs it turns the next suitable event into a binding (a key, a
// mouse button, a controller button, a chord or a stick direction), handles
// Escape (cancel) and Backspace (unbind), steps the map-all sequence, and
// swallows the other events so that the pages do not react to them.
#pragma once

#include <stdint.h>

struct launcher_context;
union SDL_Event;

// True when the event was consumed.
bool zel_filter_event(launcher_context *ctx, const SDL_Event *event);

// The host's own pending capture in the shared window (its index, -1 none,
// and its values): Escape drops it. Registered by the title; null clears it.
void zel_register_host_capture(int32_t *index, int32_t *values, int value_count);
