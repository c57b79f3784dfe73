/*
 * Runs one game session in a window, from SDL setup through the frame loop to teardown, with
 * nearly everything kept in one static state object that other modules reach through a pointer.
 * Each pass of the loop turns events, bindings and held inputs into pad bytes and shortcut edges,
 * acts on the shortcuts, emulates a frame unless the menu or lost focus stops it, then drains
 * sound and presents. Setup and teardown depend on order, and a window shared with the launcher is
 * borrowed: neither it nor SDL is shut down here.
 */
#include "host/game_window.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "console/cart.h"
#include "console/disk_commands.h"
#include "console/event_ring.h"
#include "console/fds_hle.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/binding_names.h"
#include "host/debug_server.h"
#include "host/diagnostics.h"
#include "host/game_extension.h"
#include "host/host_main.h"
#include "host/input_script.h"
#include "host/presentation_layers.h"
#include "host/runtime_menu.h"
#include "host/settings.h"
#include "host/title_services.h"
#include "host/virtual_pad_script.h"
#include "host/window_audio.h"
#include "host/window_input.h"
#include "host/window_input_rules.h"
#include "host/window_launch.h"
#include "host/window_options.h"
#include "host/window_present.h"
#include "host/window_render.h"
#include "host/window_services.h"

namespace {

const uint32_t WINDOW_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

// Everything starts at zero or null except subframes, since a frame is presented at least once.
GameWindowState make_state(void) {
    GameWindowState s = {};
    s.subframes = 1;
    return s;
}

GameWindowState state = make_state();

// One run_game_window call's loop state.
struct Loop {
    // Follows the title's start selection while its state is TITLE_WATCH_SELECTING, and is later
    // used to detect the game over.
    TitleStartWatcher watcher;
    ShortcutLatch shortcuts;
    // Set when the menu closes or the start selection ends; release_latch_apply then works on the
    // pads and may change the flag.
    bool release_latch;
    // The menu state of the previous iteration, needed to notice the moment it closes.
    bool menu_was_open;
    bool selecting;
    // Assigned afresh from the fast-forward shortcut in each iteration, then possibly raised by a
    // disk load, so it never sticks.
    bool fast;
    AudioCounts audio;
};

// The part of `title` after its last separator (at most 255 characters),
// without its extension when it was a path.
void window_title_text(const char *title, char *out, size_t size) {
    // "roms/a.b.nes" becomes "a.b", as only the last dot is cut. A title without a separator keeps
    // its dots, and a file named ".nes" keeps its whole name because its dot comes first.
    const char *name = title ? title : "";
    for (const char *p = name; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    snprintf(out, size, "%s", name);
    if (title && name != title) {
        char *dot = strrchr(out, '.');
        if (dot && dot != out) *dot = 0;
    }
}

bool has_focus(void) {
    return state.window && (SDL_GetWindowFlags(state.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// A hidden window is exempt: it could not gain focus, so the game would stay paused.
bool unfocused_pause(void) {
    const WindowOptions *o = window_options();
    return o->pause_unfocused && !o->hidden && !has_focus();
}

// The failure of the window's start: the error line, the log line and the
// error box, then what was set up so far is released.
int start_failed(const char *format) {
    // SDL's error text is formatted first, because the SDL calls that follow may replace it.
    char text[512];
    snprintf(text, sizeof text, format, SDL_GetError());
    diag_error_print("%s\n", text);
    error_box("Cannot start game", text);
    if (state.renderer) SDL_DestroyRenderer(state.renderer);
    state.renderer = nullptr;
    if (!state.shared) {
        if (state.window) SDL_DestroyWindow(state.window);
        SDL_Quit();
    }
    state.window = nullptr;
    return 1;
}

// Vsync that can be switched both ways counts as available.
void probe_vsync(void) {
    // Leaves vsync switched off whenever it reports it available; the caller turns it on if
    // wanted. Both flags stay false when the setting is off or the driver refuses.
    state.vsync_available = false;
    state.vsync_active = false;
    if (!host_settings()->vsync) return;
    if (SDL_RenderSetVSync(state.renderer, 1) != 0) return;
    if (SDL_RenderSetVSync(state.renderer, 0) == 0) {
        state.vsync_available = true;
        return;
    }
    // Stuck on: a fresh renderer starts without it.
    SDL_DestroyRenderer(state.renderer);
    // This can fail and leave the renderer null, so the caller has to test it again after the
    // probe.
    state.renderer = create_game_renderer();
}

// The player whose controller moved (axis events): 0 or 1 when it is the
// one the bindings give player 1 or 2 (player 2 when both), else -1.
int axis_event_player(SDL_JoystickID which) {
    // The event carries SDL's instance id, while the bindings work with positions in the list of
    // open controllers. The id is therefore turned into a position first, and the GUIDs are filled
    // in so that the assignment can match them.
    InputSnapshot snapshot = {};
    snapshot.controller_count = open_controller_count();
    int moving = -1;
    for (int c = 0; c < snapshot.controller_count; c++) {
        snprintf(snapshot.controllers[c].guid, INPUT_GUID_CHARS, "%s", open_controller_guid(c));
        SDL_Joystick *joystick = SDL_GameControllerGetJoystick(open_controller(c));
        if (joystick && SDL_JoystickInstanceID(joystick) == which) moving = c;
    }
    if (moving < 0) return -1;
    int32_t assigned[INPUT_PLAYERS];
    assign_controllers(&host_settings()->input, &snapshot, assigned);
    return assigned[1] == moving ? 1 : assigned[0] == moving ? 0 : -1;
}

// The presentation layers follow the renderer's output (the fit width mode).
void tell_output_size(void) {
    int width = 0, height = 0;
    // If the query fails, the layers keep the size they had.
    if (SDL_GetRendererOutputSize(state.renderer, &width, &height) == 0)
        present_set_drawable(width, height);
}

// Quit, window and controller hot-plug events are left out, so they are still handled while the
// menu captures input.
bool captured_event(uint32_t type) {
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: return true;
    default: return false;
    }
}

// menu_open is the state from before the queue is drained and holds for the whole call, even if
// one of the events closes the menu.
void handle_events(bool menu_open) {
    const GameExtension *g = game_ext_get();
    const InputSettings &input = host_settings()->input;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        runtime_menu_event(&e);
        // Asked again for each event, since the menu has just seen this one and may have begun or
        // ended its capture.
        if (runtime_menu_host_captures_input() && captured_event(e.type)) continue;
        // The title misses events while the menu is open or the game is paused, but a removed
        // controller is always reported, so that it can drop what it holds for that device.
        if (g->input_event &&
            (e.type == SDL_CONTROLLERDEVICEREMOVED || !(menu_open || unfocused_pause()))) {
            const int player =
                e.type == SDL_CONTROLLERAXISMOTION ? axis_event_player(e.caxis.which) : -1;
            g->input_event(g->user, &e, player);
        }
        switch (e.type) {
        // Only clears the flag: the rest of the queue and of this iteration still run before the
        // loop ends.
        case SDL_QUIT: state.running = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                update_viewport();
                tell_output_size();
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: open_game_controllers(); break;
        case SDL_KEYDOWN:
            if (menu_open) {
                const int nav =
                    menu_nav_for_key(e.key.keysym.scancode, input.shortcuts[SHORTCUT_MENU].key);
                // Key repeat is passed on so that the menu can tell a held key from a fresh press;
                // controller buttons do not repeat.
                if (nav != MENU_NAV_NONE) runtime_menu_navigate_host(nav, e.key.repeat != 0);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (menu_open) {
                const int nav =
                    menu_nav_for_button(e.cbutton.button, input.shortcuts[SHORTCUT_MENU].pad);
                if (nav != MENU_NAV_NONE) runtime_menu_navigate_host(nav, false);
            }
            break;
        default: break;
        }
    }
}

// The shortcut edges of this iteration, acted on (ticks: SDL's milliseconds).
void act_on_shortcuts(Loop *loop, const ShortcutEdges &edges, uint64_t ticks) {
    HostSettings *s = host_settings();
    if (edges.edge[SHORTCUT_MENU] && state.menu_exists) {
        runtime_menu_toggle();
        // Printed after the toggle, so the line names the new state.
        printf("[cyc ui] f=%" PRIu32 " menu %s\n", state.frame,
               runtime_menu_host_is_open() ? "open" : "closed");
        fflush(stdout);
    }
    if (edges.edge[SHORTCUT_DISK] && state.disk_program)
        disk_action((double)ticks, (long)state.frame);
    if (edges.edge[SHORTCUT_FULLSCREEN]) {
        // Any nonzero mode switches to 0, so a mode of 2 comes back as 1 after two presses.
        s->fullscreen = s->fullscreen == 0 ? 1 : 0;
        apply_display_settings();
        settings_save_now();
    }
    // Only a request: the flag is left for code outside this function to act on.
    if (edges.edge[SHORTCUT_SCREENSHOT]) state.screenshot_requested = true;
    if (edges.edge[SHORTCUT_SAVE_STATE]) on_save_state();
    if (edges.edge[SHORTCUT_LOAD_STATE]) on_load_state();
    // This is a level rather than an edge: fast-forward lasts as long as the shortcut evaluation
    // reports it.
    loop->fast = edges.fast_forward;
}

// The status lines of this iteration: the disk status in disk-system
// programs, else the toast while it lasts.
void update_status_lines(uint64_t ticks) {
    bool disk_shown = false;
    if (state.disk_program) {
        // The disk shortcut's label names the button in "... AGAIN: ...".
        char label[64];
        binding_label(&host_settings()->input.shortcuts[SHORTCUT_DISK], label, sizeof label);
        disk_shown = disk_status_lines((double)ticks, label, state.disk_status_title,
                                       sizeof state.disk_status_title, state.disk_status_body,
                                       sizeof state.disk_status_body);
    }
    // The expiry is exclusive: with toast_expiry 5000 the toast shows at tick 4999 and is gone at
    // 5000.
    const bool toast = ticks < state.toast_expiry;
    state.status_shown = disk_shown || toast;
    if (state.status_shown) {
        // The disk status wins when both are present. The toast is not discarded and shows
        // afterwards if it has not expired by then.
        snprintf(state.status_title, sizeof state.status_title, "%s",
                 disk_shown ? state.disk_status_title : state.toast_title);
        snprintf(state.status_body, sizeof state.status_body, "%s",
                 disk_shown ? state.disk_status_body : state.toast_body);
        runtime_menu_set_notice(state.status_title, state.status_body);
    } else {
        state.status_title[0] = state.status_body[0] = 0;
        runtime_menu_set_notice(nullptr, nullptr);
    }
}

uint8_t peek_ram(uint16_t address) {
    return host_peek_byte(address);
}

// One emulated frame with the pads of this iteration.
void emulate_frame(Loop *loop, uint8_t pads[INPUT_PLAYERS], uint64_t ticks) {
    // The pads pass through several hands in a fixed order: the input script, the release latch,
    // the title's pads slot, then the start watcher. Each sees the changes of those before it, and
    // the last word goes to the machine.
    window_input_step((long)state.frame, pads, INPUT_PLAYERS);
    release_latch_apply(&loop->release_latch, pads);
    if (state.disk_program) disk_tick((double)ticks, (long)state.frame);
    game_ext_pads(pads);
    if (loop->watcher.state == TITLE_WATCH_SELECTING) {
        const int result = title_services()->watch_step(&loop->watcher, peek_ram, pads);
        if (result != TITLE_WATCH_SELECTING) {
            // The latch was already applied for this frame, so this takes effect from the next
            // emulated frame.
            loop->release_latch = true;
            diag_log("quarle mode=%d handoff=%s", loop->watcher.wanted,
                     result == TITLE_WATCH_STARTED ? "started" : "timed out");
        }
    }
    // The pads must be final by now; later changes to the array would not reach this frame.
    hw_set_buttons(0, pads[0]);
    hw_set_buttons(1, pads[1]);
    update_zapper_from_mouse();
    game_ext_pre_frame();
    run_frame();
    game_ext_post_frame();
    present_count_frame();
    // Raised after the frame, so the input script and disk_tick used the old number while the
    // autosave below gets the new one: 100 above, 101 here.
    state.frame += 1;
    if (state.disk_program) {
        disk_autosave_frame((long)state.frame);
        // A disk load under the fast load runs unpaced and silent.
        loop->fast = loop->fast || fds_hle_fast_loading();
    }
    // Only a shared window has a launcher to return to. A quit already in progress is not turned
    // into a game over.
    if (state.shared && state.running)
        state.game_over = title_services()->watch_game_over(&loop->watcher, peek_ram);
}

void iterate(Loop *loop) {
    // Taken before any work, so that pacing can count the whole iteration against the frame
    // period.
    const uint64_t start = present_counter();
    state.subframes = 1;
    state.subframe_index = 0;
    virtual_controller_apply_steps(state.frame);
    // Polled ahead of the bindings, so inputs the control server starts holding now count in this
    // same iteration.
    debug_server_poll();

    bool menu_open = state.menu_exists && runtime_menu_host_is_open();
    handle_events(menu_open);

    InputSnapshot snapshot;
    input_snapshot(&snapshot);
    BindingResult bindings;
    evaluate_bindings(&host_settings()->input, &snapshot, &bindings);
    // Held buttons are added to the real ones, never taken away. Button 0 is bit 0x80 and button 3
    // is 0x10, so holding both gives 0x90.
    for (int p = 0; p < INPUT_PLAYERS; p++)
        for (int b = 0; b < NES_BUTTONS; b++)
            if (state.held_pads[p][b] > 0) bindings.pads[p] |= (uint8_t)(0x80 >> b);
    // Merged before the edge step, so a held shortcut produces an edge just as a pressed one does.
    for (int i = 0; i < SHORTCUTS; i++)
        if (state.held_shortcuts[i] > 0) bindings.shortcuts[i] = 1;
    // The holds were seen by this iteration's bindings.
    tick_held_inputs();

    ShortcutEdges edges;
    shortcut_edges_step(&loop->shortcuts, bindings.shortcuts, runtime_menu_host_captures_input(),
                        &edges);
    // One reading serves the shortcuts, the status lines and the disk, so they agree on the time.
    const uint64_t ticks = SDL_GetTicks64();
    act_on_shortcuts(loop, edges, ticks);

    // Read again because the events or the menu shortcut may have opened or closed the menu since
    // the top of the iteration.
    menu_open = state.menu_exists && runtime_menu_host_is_open();
    // True only in the iteration that closes the menu. The latch is set before emulate_frame, so
    // it already covers the first frame after the menu.
    if (loop->menu_was_open && !menu_open) {
        loop->release_latch = true;
        zapper_trigger_latch_set();
    }
    loop->menu_was_open = menu_open;
    update_status_lines(ticks);

    const bool unfocused = unfocused_pause();
    const int fps = host_settings()->target_fps;
    title_services()->compose_set_interpolation((fps == 120 || fps == 180) && !window_options()->uncapped);
    // While the menu is open or the window is paused, no frame runs and state.frame stands still,
    // but sound and presentation below carry on.
    if (!menu_open && !unfocused) emulate_frame(loop, bindings.pads, ticks);
    // Read after the frame, so a selection that ended in it no longer counts as selecting for the
    // sound and the picture.
    loop->selecting = loop->watcher.state == TITLE_WATCH_SELECTING;

    window_audio_drain(loop->fast, menu_open, unfocused, loop->selecting, &loop->audio);
    if (state.game_over) {
        // Let the last sound play out, briefly.
        const uint64_t until = SDL_GetTicks64() + 150;
        while (window_audio_pending() && SDL_GetTicks64() < until) SDL_Delay(1);
        diag_log("quarle game over complete, returning to menu");
        return;
    }
    present_and_pace(menu_open, unfocused, loop->selecting, loop->fast, start);
}

// The previous run must have released its window and renderer, because the assignment below
// overwrites those pointers without freeing them.
void reset_state(void) {
    const bool launcher_once = state.launcher_once;
    const bool disk_program = state.disk_program;
    state = make_state();
    state.launcher_once = launcher_once;
    state.disk_program = disk_program;
    state.running = true;
    // The window's frame count carries on from the event ring's frame instead of starting at zero.
    state.frame = event_ring_frame;
    // Both are needed: a start without arguments and an existing launcher window.
    state.shared = host_launched_without_args() && *host_shared_window();
    state.uncapped = window_options()->uncapped;
    render_reset();
    close_game_controllers();
    detach_virtual_controller();
}

// Releases in reverse order of dependence: the menu and the render resources go before the
// renderer, the renderer before its window, and SDL last.
void shut_down(const Loop &loop) {
    present_timing_stop();
    if (window_options()->uncapped)
        present_benchmark_line(window_audio_device() != 0, loop.audio.produced, loop.audio.queued);
    diag_log("game loop ended; releasing SDL resources");
    settings_save_now();
    debug_server_stop();
    if (state.menu_exists) runtime_menu_destroy();
    state.menu_exists = false;
    window_audio_close();
    close_game_controllers();
    detach_virtual_controller();
    render_release();
    if (state.renderer) SDL_DestroyRenderer(state.renderer);
    state.renderer = nullptr;
    if (!state.shared) {
        SDL_DestroyWindow(state.window);
        SDL_Quit();
    }
    state.window = nullptr;
}

} // namespace

// The address never changes and a new run resets the object in place, so a kept pointer stays
// valid from one window to the next.
GameWindowState *game_window(void) {
    return &state;
}

int run_game_window(const char *title, int scale_override) {
    const WindowOptions *o = window_options();
    // Checked before any state is touched, so this refusal needs no cleanup.
    if (o->uncapped && o->exit_after < 1) {
        fputs("--uncapped requires a positive --exit-after frame limit\n", stderr);
        return 2;
    }
    reset_state();
    window_title_text(title, state.title, sizeof state.title);

    SDL_SetMainReady();
    // SDL drops joystick events for a window without focus unless this hint is set, and a hidden
    // window has none.
    if (o->hidden) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    diag_log("initializing SDL video/controllers/audio");
    // Sound is started on its own: a machine without any sound driver still
    // plays, silently, as it does without a device.
    const uint32_t missing = WINDOW_SUBSYSTEMS & ~SDL_WasInit(WINDOW_SUBSYSTEMS);
    if (missing && SDL_InitSubSystem(missing) != 0) {
        char text[512];
        snprintf(text, sizeof text, "SDL initialization failed: %s", SDL_GetError());
        diag_error_print("%s\n", text);
        error_box("Cannot start game", text);
        if (!state.shared) SDL_Quit();
        return 1;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) SDL_InitSubSystem(SDL_INIT_AUDIO);

    HostSettings *s = host_settings();
    if (!window_config_path()[0]) settings_defaults(s);
    // Comes after the defaults, which would otherwise overwrite the scale given by the caller.
    if (scale_override > 0) s->window_scale = scale_override;
    state.disk_program = cart.is_disk_system != 0;
    int width = 0, height = 0;
    get_picture(&width, &height);
    // The texture takes the full picture size, the window the divided one: a width of 512 with
    // divisor 2 is 256, which at scale 3 opens 768 wide.
    const int logical_w = width / render_picture_divisor(),
              logical_h = height / render_picture_divisor();

    if (state.shared) {
        // The launcher sized its window already.
        state.window = *host_shared_window();
        render_set_applied_size(s->window_scale, logical_w, logical_h);
    } else {
        state.window = SDL_CreateWindow(
            state.title, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
            logical_w * s->window_scale, logical_h * s->window_scale,
            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o->hidden ? SDL_WINDOW_HIDDEN : 0));
    }
    state.renderer = create_game_renderer();
    if (state.renderer) probe_vsync();
    if (state.renderer) {
        // Uncapped runs keep vsync off, since waiting for the display would limit their speed.
        const bool wanted = s->vsync && !o->uncapped;
        if (wanted != state.vsync_active && state.vsync_available &&
            SDL_RenderSetVSync(state.renderer, wanted ? 1 : 0) == 0)
            state.vsync_active = wanted;
    }
    // One test covers the window, the renderer and the texture, so the failures above can be left
    // to fall through to here.
    if (!state.window || !state.renderer || !ensure_game_texture(width, height))
        return start_failed("Could not create the game window or renderer: %s");
    if (s->vsync)
        fprintf(stderr, "vsync %s\n",
                state.vsync_available ? "available: disabled while fast-forwarding or uncapped"
                                      : "unavailable: presenting without synchronization");

    apply_display_settings();
    SDL_RendererInfo info;
    const bool named = SDL_GetRendererInfo(state.renderer, &info) == 0;
    snprintf(state.renderer_name, sizeof state.renderer_name, "%s", named ? info.name : "unknown");
    diag_log("game window ready driver=%s renderer=%s flags=%u texture=%dx%d displays=%d",
             SDL_GetCurrentVideoDriver(), named ? info.name : "unknown",
             named ? (unsigned)info.flags : 0u, width, height, SDL_GetNumVideoDisplays());
    present_defer_width_changes();
    tell_output_size();

    // Static, so its address stays valid after this function returns; it is refilled for each
    // window.
    static RuntimeMenuHost menu_host;
    menu_host = {s,
                 game_ext_get(),
                 (uint8_t)state.disk_program,
                 apply_display_settings,
                 on_settings_changed,
                 menu_host_quit,
                 menu_host_frame,
                 menu_host_ticks,
                 state.title,
                 on_save_state,
                 on_load_state,
                 nullptr,
                 "",
                 diag_start_if_requested};
    // A failure here is not fatal: the game runs without a menu, and later menu calls that depend
    // on one check menu_exists.
    state.menu_exists = runtime_menu_create(state.window, state.renderer, &menu_host);

    window_audio_open();
    // Attached before the controllers are opened, so that the virtual one can be found among them.
    if (o->virtual_pad && read_virtual_pad_script(o->virtual_pad)) attach_virtual_controller();
    debug_server_start();
    open_game_controllers();

    present_timing_start();
    Loop loop = {};
    title_services()->watch_init(&loop.watcher, title_start_choice());
    SDL_SetWindowTitle(state.window, state.title);

    present_loop_start();
    while (state.running && !state.game_over) iterate(&loop);
    shut_down(loop);
    // shut_down leaves game_over as it was, so it can still decide the result here.
    return state.game_over ? 4 : 0;
}
