// The launcher's look at every SDL event before Dear ImGui: while a binding
// capture runs it turns the next suitable event into a binding and swallows
// the others.
#pragma once

struct launcher_context;
union SDL_Event;

// True when the event was consumed.
bool zel_filter_event(launcher_context *ctx, const SDL_Event *event);
