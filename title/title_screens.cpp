// The title screens of the shared window: layout of a frame, header, main
// menu, mode lists, credits, options list and status line.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "launcher/launcher_context.h"
#include "launcher/launcher_fonts.h"
#include "launcher/launcher_settings.h"
#include "platform/imgui_compat.h"
#include "title/frame_styles.h"
#include "title/menu_texts.h"
#include "title/title_menus.h"

namespace {

const ImU32 TITLE_RED = IM_COL32(0xDE, 0x36, 0x0E, 255);
const ImU32 WHITE = IM_COL32(255, 255, 255, 255);

// The status texts of the title menu.
const char *const STATUS_PREPARED = "ROM local preparada.";
// ctx->title_status keeps a pointer to one of these texts between frames, so they must outlive the
// frame that sets them; string literals do.
const char *const STATUS_NO_ROM = "Pon tu ROM en /rom/game.nes";
const char *const STATUS_INCOMPATIBLE = "La ROM de /rom/game.nes no es compatible.";
const char *const STATUS_CANCELLED = "Preparación cancelada.";
const char *const STATUS_PREPARE_FAILED = "No se pudo preparar /rom/game.nes.";
const char *const STATUS_START_FAILED = "No se pudo iniciar la partida. Revisa la ROM local.";
const char *const STATUS_NOT_PREPARED = "Usa CARGAR ROM desde el menú principal.";

// The row's index is its meaning: choose_main_row switches on it, and the screens that return here
// pass it as the focus (5 for the credits). Reordering the rows means changing both.
const char *const MAIN_ROWS[] = {"1 JUGADOR", "2 JUGADORES", "OPCIONES",
                                 "CARGAR ROM", "SALIR",      "CRÉDITOS"};
const char *const MODE_ROWS[] = {"MODO ESTÁNDAR", "MODO QUARLE", "VOLVER AL MENÚ"};
const char *const BACK_ROW[] = {"VOLVER AL MENÚ"};
const char *const OPTIONS_ROWS[] = {"AUDIO", "CONTROLES", "GRÁFICOS", "IDIOMA", "VOLVER AL MENÚ"};
// Paired by index with the first four OPTIONS_ROWS; the fifth row has no page and leads back.
const int OPTIONS_PAGES[] = {MENU_PAGE_AUDIO, MENU_PAGE_CONTROLS, MENU_PAGE_GRAPHICS,
                             MENU_PAGE_LANGUAGE};
const char *const TITLE_TEXT = "QUARLE DUON 1979 NUBRIX";
const char *const CREDIT_PREFIX = "PORT DESARROLLADO POR";

// The state of a new title screen.
void set_title_screen(GameMenuState *st, int screen, int focus) {
    // `focus` is the row to land on, and the request makes the next list drawn take it. The
    // options state and any colour edit are reset too, so nothing of them carries over to the new
    // screen.
    st->title_screen = screen;
    st->main_focus = focus;
    st->main_focus_request = 1;
    st->options_page = MENU_PAGE_LIST;
    st->options_focus = 0;
    st->options_focus_request = 1;
    st->input_busy = 0;
    st->edited_colour = 0;
    st->hue = st->saturation = st->value = 0;
}

// A list of rows with the state's main focus.
int main_list(const MenuCanvas *canvas, GameMenuState *st, const char *const *rows, int count,
              float start_y, bool gap) {
    // A list always has a focused row (its arrow shows one): after the
    // window opens, or after Escape dropped the focus, it is the remembered
    // row again.
    bool request = st->main_focus_request != 0 || !imgui_compat::AnyItemFocused();
    // Each screen's rows have ids of their own, so that the focus of the
    // screen before never lands on the same row of the next.
    ImGui::PushID(st->title_screen);
    // The request is passed by pointer, and what the list leaves in it is kept for the next frame.
    // Callers take a negative result as no row chosen.
    const int chosen = draw_menu_list(canvas, rows, count, &st->main_focus, &request, start_y, gap);
    ImGui::PopID();
    st->main_focus_request = request ? 1 : 0;
    return chosen;
}

// The credit line: "PORT DESARROLLADO POR" and the name that follows " por "
// in the description's title, else the title itself.
void credit_line(const launcher_context *ctx, const MenuCanvas *canvas, float y) {
    const char *title = ctx->title ? ctx->title : "";
    const char *by = strstr(title, " por ");
    char line[256];
    // " por " is five bytes long, so by + 5 is the name. With nothing after it the whole title is
    // used instead: "X por Y" gives the prefix and "Y", while "X por " is shown unchanged.
    if (by && by[5]) {
        char prefix[64];
        menu_translate_into(prefix, sizeof prefix, canvas->language, CREDIT_PREFIX);
        snprintf(line, sizeof line, "%s %s", prefix, by + 5);
    } else {
        snprintf(line, sizeof line, "%s", title);
    }
    menu_canvas_text(canvas, line, 480, y, TITLE_RED, 0.5f, 22);
}

void draw_title_header(const launcher_context *ctx, const MenuCanvas *canvas) {
    const LauncherImage *logo = zel_title_image();
    // The size test also guards the division below. The logo is 780 units wide and keeps its
    // proportions: 1560 x 400 becomes 200 high, so it ends at y 312 and the title text sits at
    // 333.
    if (logo && logo->texture && logo->width > 0 && logo->height > 0) {
        const float bottom = 112 + 780.0f * (float)logo->height / (float)logo->width;
        canvas->draw_list->AddImage(imgui_compat::TextureId(logo->texture),
                                    menu_canvas_point(canvas, 90, 112),
                                    menu_canvas_point(canvas, 870, bottom));
        credit_line(ctx, canvas, 91);
        menu_canvas_text(canvas, TITLE_TEXT, 480, bottom + 21, TITLE_RED, 0.5f, 22);
    } else {
        credit_line(ctx, canvas, 170);
        menu_canvas_text(canvas, TITLE_TEXT, 480, 220, TITLE_RED, 0.5f, 32);
    }
}

void draw_credits(const launcher_context *ctx, const MenuCanvas *canvas) {
    const char *text = ctx->credits ? ctx->credits : "";
    // One pass per line, 32 units apart: the third line (k = 2) is at y 485. The last line has no
    // newline after it, which ends the loop; empty credits draw one empty line.
    for (int k = 0;; k++) {
        const char *end = strchr(text, '\n');
        const std::string line(text, end ? (size_t)(end - text) : strlen(text));
        menu_canvas_text(canvas, line.c_str(), 480, 421 + 32.0f * k, WHITE, 0.5f, 32);
        if (!end) break;
        text = end + 1;
    }
}

void choose_main_row(launcher_context *ctx, GameMenuState *st, int row) {
    switch (row) {
    case 0: set_title_screen(st, TITLE_SCREEN_ONE_PLAYER, 0); break;
    case 1: set_title_screen(st, TITLE_SCREEN_TWO_PLAYERS, 0); break;
    case 2:
        // title_screen is left as it is, so leaving the options shows the main menu again with
        // this row focused.
        st->main_focus = 2;
        st->main_focus_request = 1;
        st->options_page = MENU_PAGE_LIST;
        st->options_focus = 0;
        st->options_focus_request = 1;
        zel_set_screen(ctx, ZEL_SCREEN_SETTINGS);
        break;
    case 3: {
        // -1 asks for the ROM to be prepared without starting a round. A missing callback counts
        // as 0 and so reports that there is no ROM.
        const int result = ctx->start ? ctx->start(-1) : 0;
        if (result > 0) {
            ctx->local_rom_prepared = 1;
            ctx->title_status = STATUS_PREPARED;
        } else {
            ctx->title_status = result == 0    ? STATUS_NO_ROM
                                : result == -2 ? STATUS_INCOMPATIBLE
                                : result == -3 ? STATUS_CANCELLED
                                               : STATUS_PREPARE_FAILED;
        }
        break;
    }
    case 4: ctx->action = ZEL_ACTION_QUIT; break;
    case 5: set_title_screen(st, TITLE_SCREEN_CREDITS, 0); break;
    default: break;
    }
}

void draw_title_menu(launcher_context *ctx, GameMenuState *st, const MenuCanvas *canvas) {
    const int screen = st->title_screen;
    if (screen == TITLE_SCREEN_ONE_PLAYER || screen == TITLE_SCREEN_TWO_PLAYERS) {
        const int row = main_list(canvas, st, MODE_ROWS, 3, 472, true);
        if (row == 0 || row == 1) {
            // Maps screen and row to the choice 0..3: one player gives 0 and 1, two players 2 and
            // 3. Two players with the second mode is (2 - 1) * 2 + 1 = 3.
            const int result = ctx->start ? ctx->start((screen - 1) * 2 + row) : 0;
            if (result > 0)
                ctx->action = ZEL_ACTION_PLAY;
            else
                ctx->title_status = result < 0 ? STATUS_START_FAILED : STATUS_NOT_PREPARED;
        } else if (row == 2 || menu_back_pressed()) {
            // screen - 1 is the main menu row that opened this list: 0 for one player, 1 for two.
            set_title_screen(st, TITLE_SCREEN_MAIN, screen - 1);
        }
    } else if (screen == TITLE_SCREEN_CREDITS) {
        draw_credits(ctx, canvas);
        // The list call comes first because it also draws the row; the back press is only looked
        // at when the row was not chosen.
        if (main_list(canvas, st, BACK_ROW, 1, 851, false) == 0 || menu_back_pressed())
            set_title_screen(st, TITLE_SCREEN_MAIN, 5);
        return; // the credits have no status line
    } else {
        const int row = main_list(canvas, st, MAIN_ROWS, 6, 472, true);
        if (row >= 0) choose_main_row(ctx, st, row);
    }
    // Drawn after the rows are handled, so a status set by this frame's choice shows at once.
    if (ctx->title_status) draw_menu_status(canvas, ctx->title_status);
}

void draw_options_list(launcher_context *ctx, GameMenuState *st, const MenuCanvas *canvas) {
    ImGui::PushID("quarle_options");
    // Same rule as in main_list: when no item has the focus, the remembered row gets it back.
    bool request = st->options_focus_request != 0 || !imgui_compat::AnyItemFocused();
    const int row = draw_menu_list(canvas, OPTIONS_ROWS, 5, &st->options_focus, &request, 472, true);
    st->options_focus_request = request ? 1 : 0;
    ImGui::PopID();
    if (row >= 0 && row < 4) {
        // Remembered so that coming back from the page lands on the row that opened it.
        st->options_focus = row;
        st->options_focus_request = 1;
        st->options_page = OPTIONS_PAGES[row];
    } else if (row == 4 || menu_back_pressed()) {
        st->main_focus_request = 1;
        zel_set_screen(ctx, ZEL_SCREEN_HOME);
    }
}

} // namespace

bool menu_back_pressed() {
    return imgui_compat::IsNamedKeyPressed(ImGuiKey_Escape) ||
           (ImGui::GetIO().NavInputs[ImGuiNavInput_Cancel] > 0 &&
            imgui_compat::NavInputPressed(ImGuiNavInput_Cancel));
}

void draw_menu_status(const MenuCanvas *canvas, const char *text) {
    if (!text || !*text) return;
    char shown[512];
    // Translate before measuring, since both the width and the place of the split depend on the
    // language.
    menu_translate_into(shown, sizeof shown, canvas->language, text);
    if (menu_canvas_text_width(canvas, shown, 32) <= 890) {
        menu_canvas_text(canvas, shown, 480, 862, WHITE, 0.5f, 32);
        return;
    }
    // Walks back from the middle byte; testing before the decrement lets the unsigned index stop
    // after 0 without wrapping. "HOLA MUNDOS" has 11 bytes, so i starts at 5 and finds the space
    // at 4. A space byte never lies inside a UTF-8 character, so the cut splits none.
    for (size_t i = strlen(shown) / 2 + 1; i-- > 0;) {
        if (shown[i] != ' ') continue;
        const std::string first(shown, i);
        menu_canvas_text(canvas, first.c_str(), 480, 830, WHITE, 0.5f, 32);
        menu_canvas_text(canvas, shown + i + 1, 480, 862, WHITE, 0.5f, 32);
        return;
    }
}

void draw_game_screen(launcher_context *ctx, GameMenuState *st) {
    if (!ctx || !st) return;
    ImGuiViewport *viewport = ImGui::GetMainViewport();
    float fb_scale = ImGui::GetIO().DisplayFramebufferScale.x;
    // Written as a negated test so that a NaN scale also becomes 1; the scale is a divisor below.
    if (!(fb_scale > 0)) fb_scale = 1;
    // The picture is fitted in framebuffer pixels while ImGui works in viewport units, hence the
    // multiplication here and the division below. At scale 2 a 1280 unit window is fitted as 2560
    // pixels, and an inner_x of 320 becomes 160 units.
    const int fw = (int)lroundf(viewport->Size.x * fb_scale);
    const int fh = (int)lroundf(viewport->Size.y * fb_scale);
    const int style = ctx->cfg.frame_mode >= 0 && ctx->cfg.frame_mode <= 4 ? ctx->cfg.frame_mode : 0;
    const PictureFit fit = fit_game_picture_styled(fw, fh, 256, 240, style);

    ImVec2 area_pos = viewport->Pos, area_size = viewport->Size;
    // Shaded frame modes confine the menus to the inner rectangle; with other modes, or an empty
    // rectangle, they use the whole window.
    if (frame_mode_shaded(style) && fit.inner_w > 0 && fit.inner_h > 0) {
        area_pos = ImVec2(viewport->Pos.x + fit.inner_x / fb_scale,
                          viewport->Pos.y + fit.inner_y / fb_scale);
        area_size = ImVec2(fit.inner_w / fb_scale, fit.inner_h / fb_scale);
    }
    ImFont *font = zel_title_font();
    // The draw list stays null until Begin has made the window current. Any language other than 1
    // counts as 0.
    MenuCanvas canvas = menu_canvas_fit(area_pos.x, area_pos.y, area_size.x, area_size.y, nullptr,
                                        font, ctx->cfg.language == 1 ? 1 : 0);
    // Must leave before the first push below, or ImGui's style stacks would be left unbalanced.
    if (!(canvas.scale > 0)) return;

    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
    // The row spacing follows the canvas but never drops below 4: scale 1 gives 8, scale 0.25
    // would give 2 and gets 4.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, fmaxf(8 * canvas.scale, 4)));
    // Has to remain the last style variable pushed: the single pop after Begin removes exactly
    // this one, and the other four are popped at the end.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, WHITE);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0x18, 0x14, 0x0D, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0x36, 0x26, 0x0F, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0x4C, 0x32, 0x11, 255));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0xFF, 0xB0, 0x2B, 105));
    ImGui::PushStyleColor(imgui_compat::Col_NavCursor, IM_COL32(0xFF, 0xAA, 0x61, 255));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                   ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    const bool open = ImGui::Begin("##quarle_screen", nullptr, flags);
    ImGui::PopStyleVar(); // the window border only for the window itself
    if (open) {
        canvas.draw_list = ImGui::GetWindowDrawList();
        if (font) ImGui::PushFont(font);
        draw_title_header(ctx, &canvas);
        // Every other combination goes to the options page. A row chosen in the options list
        // changes options_page after this test, so its page first appears in the next frame.
        if (ctx->screen == ZEL_SCREEN_HOME)
            draw_title_menu(ctx, st, &canvas);
        else if (ctx->screen == ZEL_SCREEN_SETTINGS && st->options_page == MENU_PAGE_LIST)
            draw_options_list(ctx, st, &canvas);
        else
            draw_options_page(ctx, st, &canvas);
        if (font) ImGui::PopFont();
    }
    // ImGui requires End even when Begin returned false, so it stands outside the block.
    ImGui::End();
    ImGui::PopStyleColor(7);
    ImGui::PopStyleVar(4);

    // Mode 0 has no border. The foreground list is drawn over all windows, so the border is not
    // hidden by the opaque one that fills the viewport.
    if (style != 0)
        draw_game_border(ImGui::GetForegroundDrawList(), viewport->Pos, fb_scale, &fit, style,
                         (uint32_t)ctx->cfg.frame_color);
}
