// The credits: a fixed table of lines and pictures that scrolls up through the
// menu panel until its end marker is in view. This file holds the table and the
// scroll's rules; the screen loop draws with them.
#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "menus/menus.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "sys_window.h"

authors danaa[kCreditsLines];
float authorstime = 0;
bool creditsendingline = false;

namespace {

struct CreditsText {
    int line;
    const char* text;
    float size;
};

// Koravel is made by its own team; its pictures, sounds and voices come from
// the project's data generator, with the fonts and the speech it draws on.
constexpr CreditsText kCreditsTexts[] = {
    {27, "Koravel, a helicopter rescue game", 0.4f},
    {29, "Project Manager:", 0.6f},
    {30, "The Koravel team", 0.4f},
    {33, "Programming:", 0.6f},
    {34, "The Koravel game team", 0.4f},
    {35, "The Koravel engine team", 0.4f},
    {38, "Artists:", 0.6f},
    {39, "The Koravel data generator", 0.5f},
    {40, "Pictures, models and maps drawn by program", 0.4f},
    {41, "Fonts: DejaVu (bitstream-vera)", 0.4f},
    {48, "Music & SFX:", 0.6f},
    {49, "The Koravel data generator", 0.4f},
    {50, "Voices: eSpeak NG (GPL-3+)", 0.4f},
    {53, "Intro:", 0.6f},
    {54, "The Koravel data generator", 0.4f},
    {57, "Testing:", 0.6f},
    {58, "The Koravel team", 0.4f},
    // The libraries the program links, each with its licence as its package's
    // copyright file names it.
    {62, "Libraries:", 0.4f},
    {63, "SDL2: zlib/libpng", 0.4f},
    {64, "Bullet: Zlib", 0.4f},
    {65, "OpenAL Soft: LGPL-2+", 0.4f},
    {66, "freealut: LGPL-2", 0.4f},
    {67, "libvorbis: BSD-3-Clause", 0.4f},
    {68, "libogg: BSD-3-clause", 0.4f},
    {69, "FFmpeg: LGPL-2.1+", 0.4f},
    {70, "libpng: libpng", 0.4f},
    {71, "libjpeg-turbo: BSD-BY-LC-NE, Zlib", 0.4f},
    {72, "zlib: Zlib", 0.4f},
    {73, "GLEW: BSD-3-clause", 0.4f},
    {74, "GLU: SGI-2", 0.4f},
    {75, "FLTK: LGPL-2+ with static linking exception", 0.4f},
    {77, "Thank you for playing.", 0.6f},
};

constexpr int kLogoLine = 24, kHeadingGapLine = 25, kMarkLine = 79, kEndLine = 86;
constexpr int kLogoSlot = 8, kMarkSlot = 37;

void SetText(authors& line, const char* text, float size) {
    snprintf(line.name, sizeof line.name, "%s", text);
    line.size = size;
}

void SetPicture(authors& line, int slot, float width, float height) {
    line.texture = slot;
    line.texturewidth = width;
    line.textureheight = height;
}

// k: 1 on a 4:3 screen, less on a wider one.
float ScreenShape(int w, int h) { return (static_cast<float>(h) / static_cast<float>(w)) / 0.75f; }

}  // namespace

void CheckAuthors() {
    for (authors& line : danaa)
        line = authors{};
    const float k = ScreenShape(scwidth, scheight);
    SetPicture(danaa[kLogoLine], kLogoSlot, 0.4f, 0.15f * k);
    danaa[kHeadingGapLine].size = 1.0f;
    danaa[kHeadingGapLine].color[0] = 0;
    for (const CreditsText& entry : kCreditsTexts)
        SetText(danaa[entry.line], entry.text, entry.size);
    SetPicture(danaa[kMarkLine], kMarkSlot, 0.2f, 0.1f * k);
    danaa[kEndLine].ending = true;
}

float CreditsLineHeight(const authors& line, int w, int h) {
    if (line.texture != 0)
        return static_cast<float>(h) * line.textureheight;
    // As tall as the glyphs the line is printed with: a shorter line let the
    // letters of neighbouring lines run into each other on the turned panel.
    return PrintHeight(line.size, w, h);
}

float CreditsLineTop(float clock, float above, int h) {
    return clock * static_cast<float>(h) * 0.0005f + 0.8f * static_cast<float>(h) - above;
}

float CreditsFade(float y, int h) {
    const float top = 0.8f * static_cast<float>(h), bottom = 0.35f * static_cast<float>(h);
    float fade = y <= top ? 1.0f : 1.0f - 0.01f * (y - top);
    if (y < bottom)
        fade -= 0.01f * (bottom - y);
    return fade;
}

void ForEachCreditsLine(float clock, int w, int h, const std::function<void(const authors&, float, float)>& visit) {
    float above = 0;
    for (const authors& line : danaa) {
        const float top = CreditsLineTop(clock, above, h);
        visit(line, top, CreditsFade(top, h));
        above += CreditsLineHeight(line, w, h);
    }
}

bool CreditsEndInView(float clock, int w, int h) {
    bool in_view = false;
    ForEachCreditsLine(clock, w, h, [&](const authors& line, float, float fade) {
        if (line.ending && fade == 1.0f)
            in_view = true;
    });
    return in_view;
}

bool CreditsInputStep(CreditsInput& state, bool enter, bool esc, bool mouse_left, bool on_back) {
    if (!mouse_left)
        state.firston = false;
    const bool click = mouse_left && !state.mouse_latch;
    state.mouse_latch = mouse_left;
    // The screen shows "Back": Enter and a click on it leave as Esc does.
    bool leave = false;
    if (!state.firston && ((enter && !but_ent) || (click && on_back) || (esc && !but_esc))) {
        but_ent = but_esc = true;
        leave = true;
    }
    if (!esc)
        but_esc = false;
    // Enter pressed in the menu to open the credits leaves its latch set.
    if (!enter)
        but_ent = false;
    return leave;
}

// ---- the Back label on the panel -------------------------------------------------------

namespace {

constexpr int kTextBack = 13;

// The menu panel at rest: the menu framebuffer's picture on a quad
// 2 * 5.625 * W/H by 12 units, turned by 15 degrees about the vertical and
// standing 11 units ahead (and 1 to the left), seen in a 65 degree perspective.
MenuPoint PanelPointOnScreen(float px, float py, int w, int h) {
    const float W = static_cast<float>(w), H = static_cast<float>(h), aspect = W / H;
    const float halfWidth = 5.625f * aspect;
    const float x = -halfWidth + 2 * halfWidth * px / W, y = -6 + 12 * py / H;
    const float turn = 15 * 0.017453292f;
    const float eyeX = x * std::cos(turn) - 1, eyeZ = -x * std::sin(turn) - 11;
    const float focal = 1 / std::tan(32.5f * 0.017453292f);
    const float ndcX = focal / aspect * eyeX / -eyeZ, ndcY = focal * y / -eyeZ;
    return {(ndcX + 1) / 2 * W, (1 - ndcY) / 2 * H};
}

// The Back label in the menu framebuffer: printed at (0.1 W, 0.1 H).
PixelBox BackLabelBox(int w, int h) {
    const float x = std::trunc(0.1f * static_cast<float>(w)), y = std::trunc(0.1f * static_cast<float>(h));
    const int length = static_cast<int>(strlen(text[kTextBack].menu));
    return {x, y, x + PrintWidth(length, menufontsize, w), y + PrintHeight(menufontsize, w, h)};
}

}  // namespace

bool CreditsBackUnderPointer(float mx, float my, int w, int h) {
    const PixelBox label = BackLabelBox(w, h);
    const MenuPoint a = PanelPointOnScreen(label.left, label.bottom, w, h);
    const MenuPoint b = PanelPointOnScreen(label.right, label.bottom, w, h);
    const MenuPoint c = PanelPointOnScreen(label.right, label.top, w, h);
    const MenuPoint d = PanelPointOnScreen(label.left, label.top, w, h);
    return MousePointCollisionQuad2d(mx, my, a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
}

// ---- the screen ----------------------------------------------------------------------

namespace {

void DrawCreditsLines(int w, int h) {
    UseFont(font_script, 1);
    const int x = static_cast<int>(0.1f * static_cast<float>(w));
    ForEachCreditsLine(authorstime, w, h, [&](const authors& line, float top, float fade) {
        glColor4f(line.color[0], line.color[1], line.color[2], line.color[3] * fade);
        if (line.texture == 0) {
            const float height = CreditsLineHeight(line, w, h);
            glPrint2d(x, static_cast<int>(top - height), line.name, 0, line.size);
        } else {
            DrawBQuad(static_cast<int>(gTexture[line.texture]), 0, 1, 0, 1, static_cast<float>(x),
                      static_cast<float>(x) + line.texturewidth * static_cast<float>(w), top,
                      top - static_cast<float>(h) * line.textureheight);
        }
    });
}

void DrawBackLabel(int w, int h) {
    UseFont(font_menu, 0);
    glColor4f(1, 1, 1, 1);
    glPrint2d(static_cast<int>(0.1f * static_cast<float>(w)), static_cast<int>(0.1f * static_cast<float>(h)),
              text[kTextBack].menu, 0, menufontsize);
}

// The lines on the menu framebuffer, then the window: background, tilted
// panel, pointer and footer.
void DrawCreditsScreen(int mx, int my) {
    MenuBeginPage();
    DrawBackLabel(scwidth, scheight);
    DrawCreditsLines(scwidth, scheight);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    MenuSet2D();
    MenuDrawBackground(false);
    MenuDrawPanel();
    MenuSet2D();
    MenuDrawPointer(mx, my);
    MenuDrawFooter();
    ZAV_Delay(1);
    ZAV_SwapBuffers();
}

}  // namespace

int ShowAuthors() {
    creditsendingline = false;
    if (!musicmenu) {
        ZAV_PlaySound(music[MUSIC_MENU]);
        musicmenu = true;
    }
    authorstime = 0;
    glCullFace(GL_FRONT);
    ZAV_PlaySound(sfx[SFX_MENUROTATE]);
    SaveMenuScreenState();

    CreditsInput keys;
    // A closed window or a quit already decided closes the credits too.
    while (!done && !ZAV_GetWindowCloseRequest()) {
        MenuTimeStep();
        PlayerInputUpdate();
        MenuDecayPanel();
        int mx = 0, my = 0;
        ZAV_GetMouseState(mx, my);

        const bool enter = ZAV_GetKeyboardState(ZAVK_ENTER);
        const bool esc = ZAV_GetKeyboardState(ZAVK_ESCAPE);
        const bool onBack =
            CreditsBackUnderPointer(static_cast<float>(mx), static_cast<float>(my), scwidth, scheight);
        if (CreditsInputStep(keys, enter, esc, ZAV_GetMouseButton(ZAV_MOUSE1), onBack)) {
            ZAV_PlaySound(sfx[SFX_MENUHIT]);
            break;
        }
        menux *= MenuPanelSwingFactor();  // the panel settles faster here than in the menu
        MenuScrollStripes();
        // Once the end marker is in view the clock stands for good.
        if (!creditsendingline)
            creditsendingline = CreditsEndInView(authorstime, scwidth, scheight);

        if (FrameDrawn())
            DrawCreditsScreen(mx, my);
        else
            Sys_EndFrameUndrawn();
        if (!creditsendingline)
            authorstime += g_rt;
    }
    RestoreMenuScreenState();
    return 1;
}
