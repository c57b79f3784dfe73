// The title's options pages as state machines: rows, values, limits, the
// back row and back keys, the colour editors, the language and the binding
// grid with its map-all sequence through the launcher's real capture.
#include "title_menu_fixture.h"

#include <imgui_internal.h>

#include "launcher/binding_capture.h"
#include "launcher/capture_filter.h"
#include "launcher/launcher_context.h"
#include "launcher/gamepad_registry.h"
#include "tests/common/sdl_virtual_pad.h"
#include "tests/launcher/sdl_events.h"

namespace {

using OptionsPages = TitleMenuTest;

TEST_F(OptionsPages, AudioVolumeStepsAndClamps) {
    ctx->cfg.volume = 100;
    ctx->cfg.audio_enabled = 1;
    open_page(1);
    EXPECT_EQ(value_at(472), "AUDIO: SI");
    const DrawnText *back = find("VOLVER A OPCIONES");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->y, 638);
    down();
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.volume, 100);
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ctx->cfg.volume, 95);
    ctx->cfg.volume = 3;
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ctx->cfg.volume, 0);
    EXPECT_EQ(value_at(504), "VOLUMEN: 0%");
    // Music: toggled by either arrow, its volume in steps of 5.
    down();
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ctx->cfg.music_enabled, 1);
    down();
    ctx->cfg.music_volume = 98;
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.music_volume, 100);
    // The back row returns to the options list on row AUDIO.
    down();
    accept();
    EXPECT_EQ(state.options_page, 0);
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_SETTINGS);
    EXPECT_EQ(state.options_focus, 0);
}

TEST_F(OptionsPages, GraphicsValuesAndTheirLimits) {
    ctx->cfg.target_fps = 75;
    ctx->cfg.frame_mode = 9;
    ctx->cfg.visual_filter = 7;
    open_page(3);
    EXPECT_EQ(ctx->cfg.visual_filter, 0) << "a filter outside 0..4 is reset";
    EXPECT_EQ(value_at(632), "NINGUNO");
    EXPECT_EQ(value_at(504), "60") << "a limit outside the list counts as 60";
    EXPECT_EQ(ctx->cfg.frame_mode, 0) << "a style outside 0..4 is reset";
    EXPECT_EQ(value_at(568), "NO");
    const DrawnText *back = find("VOLVER");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->y, 830);
    down(3); // LÍMITE DE FPS
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.target_fps, 120);
    // VSync is disabled away from 60: the next Down skips it to MARCO.
    EXPECT_EQ(value_at(536), "SI");
    down();
    const int vsync = ctx->cfg.vsync_mode;
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.vsync_mode, vsync);
    EXPECT_EQ(ctx->cfg.frame_mode, 1) << "MARCO took the press";
    press(SDL_SCANCODE_LEFT);
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ctx->cfg.frame_mode, 4) << "wraps";
    EXPECT_EQ(value_at(568), "METALICO");
    // The filter's intensity row appears for filters 1..3 and moves the
    // back row to 862.
    down(2); // COLOR MARCO, FILTRO VISUAL
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.visual_filter, 3);
    EXPECT_EQ(value_at(664), "0%");
    EXPECT_TRUE(shown("INTENSIDAD CRT:"));
    EXPECT_FLOAT_EQ(find("VOLVER")->y, 862);
    down();
    ctx->cfg.crt_intensity = 97;
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.crt_intensity, 100);
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.crt_intensity, 100);
}

TEST_F(OptionsPages, VsyncOnlyAtSixty) {
    ctx->cfg.target_fps = 60;
    ctx->cfg.vsync_mode = 1;
    open_page(3);
    down(4);
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.vsync_mode, 2);
    EXPECT_EQ(value_at(536), "NO");
}

TEST_F(OptionsPages, EscapeInTheColourEditorRestoresTheColour) {
    ctx->cfg.frame_mode = 2;
    ctx->cfg.frame_color = 0xFF0000;
    open_page(3);
    down(6); // COLOR MARCO
    accept();
    ASSERT_EQ(state.options_page, 4);
    EXPECT_EQ(state.hue, 0);
    EXPECT_EQ(state.saturation, 100);
    EXPECT_EQ(state.value, 100);
    frame();
    EXPECT_TRUE(shown("#FF0000"));
    EXPECT_FLOAT_EQ(find("VOLVER")->y, 676);
    press(SDL_SCANCODE_LEFT); // hue 0 -> 359
    EXPECT_EQ(state.hue, 359);
    EXPECT_EQ(ctx->cfg.frame_color, 0xFF0004) << "written at once";
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RIGHT); // 1
    EXPECT_EQ(ctx->cfg.frame_color, 0xFF0400);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.options_page, 3);
    EXPECT_EQ(ctx->cfg.frame_color, 0xFF0000) << "Escape drops the edit";

    // The back row keeps it; saturation clamps at 100.
    frame();
    accept(); // the focus request went to the first row: MODO DE PANTALLA
    down(6);
    ctx->cfg.fullscreen = 0;
    accept();
    ASSERT_EQ(state.options_page, 4);
    frame();
    down(); // SATURACIÓN
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(state.saturation, 100);
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(state.saturation, 99);
    const int32_t edited = ctx->cfg.frame_color;
    EXPECT_NE(edited, 0xFF0000);
    down(2);
    accept(); // VOLVER
    EXPECT_EQ(state.options_page, 3);
    EXPECT_EQ(ctx->cfg.frame_color, edited);
}

TEST_F(OptionsPages, LanguageFlipsAndTellsTheHost) {
    ctx->cfg.language = 4;
    open_page(8);
    EXPECT_EQ(ctx->cfg.language, 0) << "a language outside 0..1 is reset";
    EXPECT_EQ(value_at(472), "IDIOMA: ESPAÑOL");
    EXPECT_FLOAT_EQ(find("VOLVER")->y, 542);
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->cfg.language, 1);
    EXPECT_EQ(languages, std::vector<int>{1});
    frame();
    EXPECT_EQ(value_at(472), "LANGUAGE: ENGLISH");
    EXPECT_TRUE(shown("BACK"));
    accept();
    EXPECT_EQ(ctx->cfg.language, 0);
    EXPECT_EQ(languages, (std::vector<int>{1, 0}));
}

TEST_F(OptionsPages, ControlsRowsOpenTheirPages) {
    ctx->cfg.input_source[0] = 1;
    open_page(2);
    EXPECT_EQ(value_at(472), "JUGADOR: 1");
    EXPECT_EQ(value_at(504), "ENTRADA: TECLADO");
    EXPECT_TRUE(shown("TECLAS DE JUEGO"));
    EXPECT_FLOAT_EQ(find("VOLVER A OPCIONES")->y, 670);
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ctx->selected_player, 1);
    EXPECT_EQ(value_at(472), "JUGADOR: 2");
    EXPECT_EQ(value_at(504), "ENTRADA: NINGUNA");
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ctx->selected_player, 0);
    down(2);
    ctx->cfg.deadzone[0] = 3;
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ctx->cfg.deadzone[0], 0);
    down();
    // Enter (not Space): the row below, which the next page's focus must
    // not reach in the same frame, stays unchosen.
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(state.options_page, 5);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.options_page, 2);
    frame();
    down(4);
    accept();
    EXPECT_EQ(state.options_page, 6);
    frame();
    EXPECT_TRUE(shown("ACCION") && shown("TECLADO") && shown("MANDO") && shown("MENU"));
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.options_page, 2);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.options_page, 0);
}

TEST_F(OptionsPages, TheSourcePopupHoldsTheBackKeys) {
    open_page(2);
    down();
    accept(); // ENTRADA
    frame();
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 1);
    // Escape closes the popup only: the page stays, on this frame and the
    // next.
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);
    EXPECT_EQ(state.options_page, 2);
    frame();
    EXPECT_EQ(state.options_page, 2);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.options_page, 0);
}

TEST_F(OptionsPages, GridNamesAndTruncation) {
    ctx->cfg.input_source[0] = 1;
    ctx->cfg.key_bindings[0][0] = SDL_SCANCODE_RSHIFT; // cell 0: five bytes
    ctx->cfg.key_bindings[0][2] = SDL_SCANCODE_RSHIFT; // cell 1: seven
    ctx->cfg.key_bindings[0][4] = SDL_SCANCODE_RETURN;
    open_page(5);
    EXPECT_EQ(value_at(472), "RSHIFT");
    const DrawnText *up = nullptr;
    for (const DrawnText &d : drawn)
        if (d.y == 472 && d.left == 305) up = &d;
    ASSERT_NE(up, nullptr) << all_texts();
    EXPECT_EQ(up->text, "RSHI\xE2\x80\xA6");
    EXPECT_TRUE(shown("ENTER"));
    EXPECT_TRUE(shown("F2 / X: ASIGNAR TODOS"));
    accept(); // the first cell (up) captures a key
    EXPECT_TRUE(ctx->capture.active);
    EXPECT_TRUE(shown("..."));
    EXPECT_TRUE(shown("PULSA UNA TECLA"));
}

TEST_F(OptionsPages, EscapeDuringACaptureDoesNotGoBack) {
    ctx->cfg.input_source[0] = 1;
    open_page(5);
    accept();
    ASSERT_TRUE(ctx->capture.active);
    // The launcher's filter sees the Escape before the frame (and cancels
    // the capture); the frame sees it too.
    const SDL_Event escape = key_down(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(zel_filter_event(ctx.get(), &escape));
    EXPECT_FALSE(ctx->capture.active);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.options_page, 5);
    // Escape while the capture still runs.
    accept();
    ASSERT_TRUE(ctx->capture.active);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.options_page, 5);
    // Escape after the capture ended, a frame later, goes back.
    zel_capture_cancel(ctx.get());
    frames(2);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.options_page, 2);
}

TEST_F(OptionsPages, MapAllCapturesInOrderUntilTheFirstConflict) {
    // Player 1 on an SDL virtual game controller the launcher's registry
    // holds open. Each capture first waits for the pad's release, then
    // takes the button.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int index = attach_virtual_pad("Virtual pad");
    ASSERT_GE(index, 0);
    const int instance = SDL_JoystickGetDeviceInstanceID(index);
    ConnectedPad list[8];
    ASSERT_EQ(enumerate_gamepads(list, 8, false), 1);
    ctx->cfg.input_source[0] = 2;
    snprintf(ctx->cfg.device_id[0], sizeof ctx->cfg.device_id[0], "%s", list[0].guid);
    ctx->pad_slot[0] = instance + 1;
    ctx->pad_instance[0] = instance;
    open_page(5);
    EXPECT_TRUE(shown("BOTONES DEL MANDO") || shown("F2 / X: ASIGNAR TODOS"));
    ctx->status[0] = 'x';
    ctx->status[1] = 0;
    press(SDL_SCANCODE_F2);
    EXPECT_EQ(ctx->status[0], 0) << "the status text is cleared at the start";
    // Up, down, A, B, left, right, then start, which the menu shortcut
    // (pad code 7) already holds.
    const int buttons[] = {SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                           SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
                           SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                           SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_X};
    std::vector<int> rows;
    for (int button : buttons) {
        frame();
        if (!ctx->capture.active) break;
        rows.push_back(ctx->capture.row);
        EXPECT_TRUE(shown("PULSA UN BOTON") || shown("..."));
        const SDL_Event release = pad_button(instance, button, false),
                        push = pad_button(instance, button);
        zel_filter_event(ctx.get(), &release);
        zel_filter_event(ctx.get(), &push);
    }
    frame();
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 4, 5, 2, 3, 6}));
    const int32_t *pads = ctx->cfg.pad_bindings[0];
    EXPECT_EQ(pads[0], 1 + SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(pads[1], 1 + SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(pads[4], 1 + SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(pads[5], 1 + SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(pads[2], 1 + SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(pads[3], 1 + SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(pads[6], 0) << "refused";
    EXPECT_EQ(pads[7], 0) << "never asked";
    EXPECT_EQ(menu_map_all_sequence()->step, -1);
    EXPECT_FALSE(ctx->capture.active);
    EXPECT_TRUE(shown("CONFLICTO: ENTRADA YA ASIGNADA.") ||
                shown("CONFLICTO: ENTRADA YA ASIGNADA. BORRALA PRIMERO CON RETROCESO."))
        << all_texts();
    close_all_gamepads();
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    SDL_Quit();
}

} // namespace
