// The title screens as a state machine: keys in, the launcher's action,
// screen and status out, and what the canvas draws where.
#include "title_menu_fixture.h"

#include "launcher/launcher_context.h"

namespace {

using TitleScreens = TitleMenuTest;

TEST_F(TitleScreens, MainMenuRowsAndHeaderWithoutALogo) {
    frames(2);
    const char *rows[] = {"1 JUGADOR", "2 JUGADORES", "OPCIONES", "CARGAR ROM", "SALIR", "CREDITOS"};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(rows[i]);
        const DrawnText *row = find(rows[i]);
        ASSERT_NE(row, nullptr) << all_texts();
        EXPECT_FLOAT_EQ(row->y, 472 + 32.0f * i + (i == 5 ? 38 : 0));
        EXPECT_EQ(row->size, 32);
    }
    // No logo texture in a windowless run: the header's no-logo layout.
    const DrawnText *title = find("QUARLE DUON 1979 NUBRIX");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->y, 220);
    EXPECT_EQ(title->size, 32);
    const DrawnText *credit = find("PORT DESARROLLADO POR TEST");
    ASSERT_NE(credit, nullptr) << all_texts();
    EXPECT_FLOAT_EQ(credit->y, 170);
    EXPECT_EQ(credit->size, 22);
}

TEST_F(TitleScreens, LoadRomStatusForEachAnswer) {
    struct Case {
        int result;
        const char *status;
        bool prepared;
    } cases[] = {
        {1, "ROM LOCAL PREPARADA.", true},
        {0, "PON TU ROM EN /ROM/GAME.NES", false},
        {-2, "LA ROM DE /ROM/GAME.NES NO ES COMPATIBLE.", false},
        {-3, "PREPARACION CANCELADA.", false},
        {-1, "NO SE PUDO PREPARAR /ROM/GAME.NES.", false},
        {-7, "NO SE PUDO PREPARAR /ROM/GAME.NES.", false},
    };
    frames(2);
    down(3); // CARGAR ROM
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        ctx->local_rom_prepared = 0;
        start_result = c.result;
        requests.clear();
        accept();
        EXPECT_EQ(requests, std::vector<int>{-1});
        EXPECT_EQ(ctx->action, ZEL_ACTION_NONE) << "the launcher stays on the title menu";
        EXPECT_EQ(ctx->screen, ZEL_SCREEN_HOME);
        EXPECT_EQ(ctx->local_rom_prepared, c.prepared ? 1 : 0);
        const DrawnText *status = find(c.status);
        ASSERT_NE(status, nullptr) << all_texts();
        EXPECT_FLOAT_EQ(status->y, 862);
    }
}

TEST_F(TitleScreens, ModeChoicesPassPlayersAndMode) {
    frames(2);
    accept(); // 1 JUGADOR
    EXPECT_EQ(state.title_screen, 1);
    EXPECT_TRUE(shown("MODO ESTANDAR") && shown("MODO QUARLE") && shown("VOLVER AL MENU"));
    accept(); // MODO ESTÁNDAR
    EXPECT_EQ(requests, std::vector<int>{0});
    EXPECT_EQ(ctx->action, ZEL_ACTION_PLAY);

    ctx->action = ZEL_ACTION_NONE;
    state = GameMenuState{};
    requests.clear();
    frames(2);
    down();
    accept(); // 2 JUGADORES
    EXPECT_EQ(state.title_screen, 2);
    frame();
    down();
    accept(); // MODO QUARLE
    EXPECT_EQ(requests, std::vector<int>{3});
    EXPECT_EQ(ctx->action, ZEL_ACTION_PLAY);
}

TEST_F(TitleScreens, StartFailuresStayWithAStatus) {
    frames(2);
    accept();
    frame();
    start_result = -1;
    accept();
    EXPECT_EQ(ctx->action, ZEL_ACTION_NONE);
    EXPECT_TRUE(shown("NO SE PUDO INICIAR LA PARTIDA. REVISA LA ROM LOCAL.") ||
                shown("NO SE PUDO INICIAR LA PARTIDA.")) << all_texts();
    start_result = 0;
    accept();
    EXPECT_TRUE(shown("USA CARGAR ROM DESDE EL MENU PRINCIPAL.")) << all_texts();
    EXPECT_EQ(ctx->action, ZEL_ACTION_NONE);
}

TEST_F(TitleScreens, EnterChoosesTheFocusedRow) {
    frames(2);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(state.title_screen, 1);
    frame();
    press(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(requests, std::vector<int>{0});
}

TEST_F(TitleScreens, BackKeysReturnToTheRowThatOpened) {
    frames(2);
    down();
    accept(); // 2 JUGADORES
    ASSERT_EQ(state.title_screen, 2);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.title_screen, 0);
    EXPECT_EQ(state.main_focus, 1);
    frame();
    accept(); // the focus is on "2 JUGADORES" again
    EXPECT_EQ(state.title_screen, 2);

    // The pad's right face button goes back too; from the credits the focus
    // returns to CRÉDITOS.
    pad(ImGuiNavInput_Cancel);
    EXPECT_EQ(state.title_screen, 0);
    EXPECT_EQ(state.main_focus, 1);
    frame();
    down(4);
    accept();
    ASSERT_EQ(state.title_screen, 3);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.title_screen, 0);
    EXPECT_EQ(state.main_focus, 5);
    // Back keys on the main menu do nothing.
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(state.title_screen, 0);
    EXPECT_EQ(ctx->action, ZEL_ACTION_NONE);
}

TEST_F(TitleScreens, CreditsLinesAndExit) {
    state.title_screen = 3;
    frames(2);
    const DrawnText *first = find("PRIMERA LINEA"), *third = find("TERCERA");
    ASSERT_NE(first, nullptr) << all_texts();
    ASSERT_NE(third, nullptr);
    EXPECT_FLOAT_EQ(first->y, 421);
    EXPECT_FLOAT_EQ(third->y, 421 + 64) << "the empty line counts";
    const DrawnText *back = find("VOLVER AL MENU");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->y, 851);

    state = GameMenuState{};
    state.main_focus_request = 1;
    frames(2);
    down(4);
    accept(); // SALIR
    EXPECT_EQ(ctx->action, ZEL_ACTION_QUIT);
}

TEST_F(TitleScreens, CanvasOfAFullHdWindow) {
    // Frame style 0: the whole viewport; s = min(1080/900, 1920/960) = 1.2.
    float width = 0;
    {
        MenuCanvas c = menu_canvas_fit(0, 0, 1920, 1080, nullptr, nullptr, 0);
        EXPECT_FLOAT_EQ(c.scale, 1.2f);
        EXPECT_FLOAT_EQ(c.origin_x, 384);
        ImGui::NewFrame();
        width = menu_canvas_text_width(&c, "1 JUGADOR", 32);
        ImGui::EndFrame();
    }
    frames(2);
    const DrawnText *row = find("1 JUGADOR");
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->left, 480 - width / 2, 1e-3);
    // Vertices of the title's red header start right of x 384 (the canvas
    // origin) and end left of 384 + 960 x 1.2.
    ImDrawData *data = ImGui::GetDrawData();
    ASSERT_GT(data->CmdListsCount, 0);
    float min_x = 1e9f, max_x = -1e9f;
    for (int l = 0; l < data->CmdListsCount; l++)
        for (const ImDrawVert &v : data->CmdLists[l]->VtxBuffer)
            if (v.col == IM_COL32(0xDE, 0x36, 0x0E, 255)) {
                min_x = std::min(min_x, v.pos.x);
                max_x = std::max(max_x, v.pos.x);
            }
    EXPECT_GT(min_x, 384);
    EXPECT_LT(max_x, 384 + 1152);
}

TEST_F(TitleScreens, ShadedFrameStylePutsTheMenuInsideTheBorder) {
    // 1920 x 1080, style 2: outer (0, 0, 1152 ... ) -> the picture 1152 x 1080
    // centred at x 384, t 12 + 1080 / 29 = 49; the menu area is the inner
    // rectangle 1054 x 982 at (433, 49).
    ctx->cfg.frame_mode = 2;
    frames(2);
    ASSERT_TRUE(shown("1 JUGADOR"));
    const float s = std::min(982 / 900.0f, 1054 / 960.0f);
    const float origin_x = 433 + (1054 - 960 * s) / 2;
    // The header's red texts lie on the canvas inside the border.
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f;
    for (const ImDrawList *list : {ImGui::GetDrawData()->CmdLists[0]})
        for (const ImDrawVert &v : list->VtxBuffer)
            if (v.col == IM_COL32(0xDE, 0x36, 0x0E, 255)) {
                min_x = std::min(min_x, v.pos.x);
                max_x = std::max(max_x, v.pos.x);
                min_y = std::min(min_y, v.pos.y);
            }
    EXPECT_GT(min_x, origin_x);
    EXPECT_LT(max_x, origin_x + 960 * s);
    EXPECT_GT(min_y, 49 + 150 * s);
    // The border on the foreground list: three rings of four quads, four
    // vertices each (no feathered edges).
    ImDrawList *fg = ImGui::GetForegroundDrawList();
    EXPECT_EQ(fg->VtxBuffer.Size, 12 * 4);
}

TEST_F(TitleScreens, StatusSplitsAtASpaceBeforeItsMiddle) {
    frames(1);
    ImGui::NewFrame();
    MenuCanvas c = menu_canvas_fit(0, 0, 1920, 1080, ImGui::GetForegroundDrawList(), nullptr, 0);
    drawn.clear();
    const std::string half = "PALABRAS CORTAS QUE HACEN UNA LINEA MUY LARGA";
    draw_menu_status(&c, (half + " " + half).c_str());
    ASSERT_EQ(drawn.size(), 2u) << all_texts();
    EXPECT_FLOAT_EQ(drawn[0].y, 830);
    EXPECT_FLOAT_EQ(drawn[1].y, 862);
    EXPECT_EQ(drawn[0].text + " " + drawn[1].text, half + " " + half);
    // Wider than 890 units and no space in the first half: nothing.
    drawn.clear();
    draw_menu_status(&c, (std::string(60, 'X') + " FIN").c_str());
    EXPECT_TRUE(drawn.empty()) << all_texts();
    // A short one: one line at 862.
    drawn.clear();
    draw_menu_status(&c, "Preparación cancelada.");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].y, 862);
    ImGui::EndFrame();
}

TEST_F(TitleScreens, EnglishMenusAndAnEmptyViewport) {
    ctx->cfg.language = 1;
    frames(2);
    EXPECT_TRUE(shown("1 PLAYER") && shown("LOAD ROM") && shown("EXIT") && shown("CREDITS"))
        << all_texts();
    ctx->cfg.language = 5; // out of range: Spanish
    frames(1);
    EXPECT_TRUE(shown("CARGAR ROM"));
    ImGui::GetIO().DisplaySize = ImVec2(0, 0);
    frames(2);
    EXPECT_TRUE(drawn.empty()) << all_texts();
}

TEST_F(TitleScreens, OptionsListOpensPagesAndReturnsToOpciones) {
    frames(2);
    down(2);
    accept(); // OPCIONES
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_SETTINGS);
    EXPECT_TRUE(shown("AUDIO") && shown("CONTROLES") && shown("GRAFICOS") && shown("IDIOMA"));
    const DrawnText *back = find("VOLVER AL MENU");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->y, 472 + 128 + 38);
    const int pages[] = {1, 2, 3, 8};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        frame();
        accept();
        EXPECT_EQ(state.options_page, pages[i]);
        EXPECT_EQ(state.options_focus, i);
        frame();
        press(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(state.options_page, 0);
        EXPECT_EQ(ctx->screen, ZEL_SCREEN_SETTINGS);
        frame();
        down();
    }
    // Down once more past IDIOMA is VOLVER AL MENÚ; Escape works as well.
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_HOME);
    frame();
    accept(); // the focus went back to OPCIONES
    EXPECT_EQ(ctx->screen, ZEL_SCREEN_SETTINGS);
}

} // namespace
