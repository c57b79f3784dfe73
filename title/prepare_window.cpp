/*
 * Shows a small progress window and reduces its input to one cancel flag, which the caller reads
 * between pumps. Opening builds the SDL window, the renderer and a separate ImGui context and
 * draws a first frame; each pump hands the waiting events to the flag or to ImGui and draws again;
 * closing takes it all down. Frames and events are handled with the window's own context current,
 * and the caller's is put back afterwards. State lives in the PrepareWindow passed in, apart from
 * the test hook.
 */
#include "title/prepare_window.h"

#include <math.h>
#include <string.h>

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#include "platform/failure.h"

namespace {

constexpr int CLIENT_WIDTH = 480, CLIENT_HEIGHT = 155;
constexpr float LABEL_X = 24, LABEL_Y = 22;
constexpr float BAR_X = 24, BAR_Y = 60, BAR_WIDTH = 430, BAR_HEIGHT = 20;
// The right edge, 354 + 100 = 454, lines up with the bar's, 24 + 430.
constexpr float BUTTON_X = 354, BUTTON_Y = 105, BUTTON_WIDTH = 100, BUTTON_HEIGHT = 28;
// The marquee: a segment crossing the bar once every 1.5 seconds.
constexpr float SEGMENT_WIDTH = 110, MARQUEE_PERIOD = 1.5f;

const char *const window_title = "Quarle Duon 1979 Nubrix";
const char *const preparing_text = "Preparando tu ROM para jugar...";
const char *const cancelling_text = "Cancelando la preparacion...";
const char *const font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

PrepareWindowHook test_hook;
void *test_hook_user;

// The window's own context while one of its steps runs; the caller's (the
// launcher's, mid-frame) afterwards.
class ContextSwitch {
  public:
    // Remembers whatever context was current, so the destructor can restore it on a throw as well.
    explicit ContextSwitch(ImGuiContext *ours) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(ours);
    }
    ~ContextSwitch() { ImGui::SetCurrentContext(previous_); }
    ContextSwitch(const ContextSwitch &) = delete;
    ContextSwitch &operator=(const ContextSwitch &) = delete;

  private:
    ImGuiContext *previous_;
};

// The id of the window an event belongs to, or 0 for event types not listed here. SDL gives no
// window the id 0.
uint32_t event_window(const SDL_Event &event) {
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
    }
}

// A quit counts whatever window has the focus. Events of other windows stop here, so ImGui never
// sees input that was not meant for this window.
void handle_event(PrepareWindow *w, const SDL_Event &event) {
    if (event.type == SDL_QUIT) {
        // The quit is the application's: it cancels here, and the owner
        // sees it once the preparation is over.
        w->quit_seen = true;
        prepare_window_request_cancel(w);
        return;
    }
    const uint32_t id = event_window(event);
    if (id == 0 || id != w->window_id) {
        // The owner is disabled while the tool runs: its input is dropped,
        // its close cancels.
        if (w->owner_id != 0 && id == w->owner_id && event.type == SDL_WINDOWEVENT &&
            event.window.event == SDL_WINDOWEVENT_CLOSE)
            prepare_window_request_cancel(w);
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
        prepare_window_request_cancel(w);
        return;
    }
    if (event.type == SDL_MOUSEMOTION) {
        w->pointer_known = true;
        w->pointer_x = (float)event.motion.x;
        w->pointer_y = (float)event.motion.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        // A click can come without a motion before it, so its position is remembered too.
        w->pointer_known = true;
        w->pointer_x = (float)event.button.x;
        w->pointer_y = (float)event.button.y;
    }
    // Cancelar holds the focus from the start, so Return presses it.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        // Repeats of a held key do not get here; they go on to ImGui.
        const SDL_Scancode key = event.key.keysym.scancode;
        if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_RETURN ||
            key == SDL_SCANCODE_KP_ENTER) {
            prepare_window_request_cancel(w);
            return;
        }
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
}

// The window's context must already be current; both callers hold a ContextSwitch around the call.
void draw_frame(PrepareWindow *w) {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The back end reads the pointer from SDL's mouse state, which only a
    // window with SDL's mouse focus has; the window's own mouse events say
    // where it is too.
    ImGuiIO &io = ImGui::GetIO();
    // Placed between the two: the back end's new frame may write MousePos, and ImGui::NewFrame
    // reads it.
    if (!ImGui::IsMousePosValid(&io.MousePos) && w->pointer_known)
        io.MousePos = ImVec2(w->pointer_x, w->pointer_y);
    ImGui::NewFrame();

    const ImGuiViewport *viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##prepare", nullptr, flags);
    ImGui::SetCursorPos(ImVec2(LABEL_X, LABEL_Y));
    ImGui::TextUnformatted(w->cancel_requested ? cancelling_text : preparing_text);

    // A bar without a known end: a segment that keeps moving across it.
    ImDrawList *draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 bar_min(origin.x + BAR_X, origin.y + BAR_Y);
    const ImVec2 bar_max(bar_min.x + BAR_WIDTH, bar_min.y + BAR_HEIGHT);
    draw->AddRectFilled(bar_min, bar_max, IM_COL32(230, 230, 230, 255));
    draw->AddRect(bar_min, bar_max, IM_COL32(188, 188, 188, 255));
    // The phase runs from 0 up to 1 in each period and carries the segment from wholly left of the
    // bar to wholly right of it. At 0.75 s it is 0.5, and start is bar_min.x - 110 + 0.5 * 540 =
    // bar_min.x + 160, which centres the segment.
    const float phase = fmodf((float)ImGui::GetTime(), MARQUEE_PERIOD) / MARQUEE_PERIOD;
    const float start = bar_min.x - SEGMENT_WIDTH + phase * (BAR_WIDTH + SEGMENT_WIDTH);
    // Clipped to one pixel inside the border. At phase 0 the right end is bar_min.x and the left
    // bar_min.x + 1, so nothing is left to draw; hence the test.
    const float left = fmaxf(start, bar_min.x + 1), right = fminf(start + SEGMENT_WIDTH, bar_max.x - 1);
    if (right > left)
        draw->AddRectFilled(ImVec2(left, bar_min.y + 1), ImVec2(right, bar_max.y - 1),
                            IM_COL32(6, 176, 37, 255));

    ImGui::SetCursorPos(ImVec2(BUTTON_X, BUTTON_Y));
    // Begin and end are both unconditional, so they still match when the click in between sets the
    // flag.
    ImGui::BeginDisabled(w->cancel_requested);
    // The label above is already drawn, so a click shows the cancelling text only from the next
    // frame on.
    if (ImGui::Button("Cancelar", ImVec2(BUTTON_WIDTH, BUTTON_HEIGHT)))
        prepare_window_request_cancel(w);
    ImGui::EndDisabled();
    ImGui::End();

    ImGui::Render();
    SDL_SetRenderDrawColor(w->renderer, 240, 240, 240, 255);
    SDL_RenderClear(w->renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(w->renderer);
    w->frames++;
}

} // namespace

void prepare_window_set_hook(PrepareWindowHook hook, void *user) {
    test_hook = hook;
    test_hook_user = user;
}

void prepare_window_open(PrepareWindow *w, SDL_Window *owner, bool show) {
    // Overwrites the struct unread, so it must not hold an open window. The nulls let
    // prepare_window_close undo an opening that stopped half way.
    memset(w, 0, sizeof *w);
    if (!show) return;
    w->owner = owner;
    w->owner_id = owner ? SDL_GetWindowID(owner) : 0;
    // Noted before the new window exists, since creating and drawing it can change what is
    // current.
    w->gl_window = SDL_GL_GetCurrentWindow();
    w->gl_context = SDL_GL_GetCurrentContext();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw Failure(FAILURE_RUNTIME, "No se pudo abrir la ventana de preparacion.");
        // Set only when the subsystem was started here, so the close does not end video someone
        // else started.
        w->video_started = true;
    }
    w->window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 CLIENT_WIDTH, CLIENT_HEIGHT, SDL_WINDOW_SHOWN);
    if (!w->window) {
        prepare_window_close(w);
        throw Failure(FAILURE_RUNTIME, "No se pudo abrir la ventana de preparacion.");
    }
    w->window_id = SDL_GetWindowID(w->window);
    if (owner) SDL_SetWindowModalFor(w->window, owner);
    w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
    // Without a renderer the context stays null as well, so one test covers both failures.
    w->context = w->renderer ? ImGui::CreateContext() : nullptr;
    bool ready = w->context != nullptr;
    if (ready) {
        ContextSwitch ours(w->context);
        ImGuiIO &io = ImGui::GetIO();
        // Without file names ImGui writes no settings or log file into the working folder.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        ImGui::StyleColorsLight();
        ImGui::GetStyle().WindowBorderSize = 0;
        ImGui::GetStyle().FrameBorderSize = 1;
        // ImGui may assert on a font file it cannot open, so the file is probed first; without it
        // the built-in font is used.
        if (SDL_RWops *probe = SDL_RWFromFile(font_file, "rb")) {
            SDL_RWclose(probe);
            io.Fonts->AddFontFromFileTTF(font_file, 15.0f);
        }
        ready = ImGui_ImplSDL2_InitForSDLRenderer(w->window);
        if (ready && !ImGui_ImplSDLRenderer_Init(w->renderer)) {
            ImGui_ImplSDL2_Shutdown();
            ready = false;
        }
        // prepare_window_close shuts down both back ends whenever it finds a context. Here they
        // are already down or never started, so the context has to go first and its pointer become
        // null.
        if (!ready) {
            ImGui::DestroyContext(w->context);
            w->context = nullptr;
        }
    }
    if (!ready) {
        prepare_window_close(w);
        throw Failure(FAILURE_RUNTIME, "No se pudo completar la ventana de preparacion.");
    }
    SDL_RaiseWindow(w->window);
    ContextSwitch ours(w->context);
    // Drawn at once, so the window is not blank until the first pump.
    draw_frame(w);
}

void prepare_window_pump(PrepareWindow *w, int timeout_ms) {
    // Without a window this returns at once and does not wait out the timeout.
    if (!w->window) return;
    ContextSwitch ours(w->context);
    if (test_hook && w->frames > 0) test_hook(w, test_hook_user);
    SDL_Event event;
    // Waits for the first event only, then empties the queue, so a burst of input costs one frame.
    // A timeout of 0 makes it a plain poll.
    if (SDL_WaitEventTimeout(&event, timeout_ms)) {
        handle_event(w, event);
        while (SDL_PollEvent(&event)) handle_event(w, event);
    }
    draw_frame(w);
}

void prepare_window_request_cancel(PrepareWindow *w) {
    w->cancel_requested = true;
}

// Works backwards through what was created, because the back ends use the renderer and the window.
// Each member is cleared once handled, so a half-built window or a second call is no special case.
void prepare_window_close(PrepareWindow *w) {
    if (w->context) {
        {
            // The back ends keep their data in the current context, so ours has to be current for
            // their shutdown.
            ContextSwitch ours(w->context);
            ImGui_ImplSDLRenderer_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        // Destroying leaves the caller's context current.
        ImGui::DestroyContext(w->context);
        w->context = nullptr;
    }
    if (w->renderer) SDL_DestroyRenderer(w->renderer);
    w->renderer = nullptr;
    if (w->window) SDL_DestroyWindow(w->window);
    w->window = nullptr;
    if (w->video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    w->video_started = false;
    // SDL backs a software window's surface with an OpenGL texture of its
    // own where it can (X11): that took the thread's OpenGL context away
    // from the launcher, whose frames then drew nowhere. SDL still names
    // the launcher's as current and would skip the same call, so the
    // context is let go first.
    if (w->gl_window && w->gl_context) {
        SDL_GL_MakeCurrent(w->gl_window, nullptr);
        SDL_GL_MakeCurrent(w->gl_window, w->gl_context);
    }
    // Forgotten, so a second close does not make an old context current again.
    w->gl_window = nullptr;
    w->gl_context = nullptr;
}
