// What every page of the menu draws around its content: the time step and
// panel animation, the background with its stripes, the tilted panel showing
// the menu framebuffer, the pointer and the footer.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>

#include "core/zav.h"
#include "core/zav_fps.h"
#include "menus/menus.h"
#include "shell/clock.h"
#include "shell/font.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"

namespace {

constexpr int kTexCursor = 2, kTexLogo = 8, kTexBackground = 90, kTexStripes = 125;
constexpr int kTextFooter = 75;

float Width() { return static_cast<float>(scwidth); }
float Height() { return static_cast<float>(scheight); }
int Slot(int slot) { return static_cast<int>(gTexture[slot]); }

// Quads run from top to bottom so that they wind clockwise: the screens cull
// front faces.
void DrawUpright(int texture, float s1, float s2, float x1, float x2, float top, float bottom) {
    DrawBQuad(texture, s1, s2, 0, 1, x1, x2, top, bottom);
}

}  // namespace

void MenuTimeStep() {
    fps = static_cast<float>(ZAV_UpdateFPS());
    UpdateTimeScale(fps);
    g_rt = renum_fps;  // the screens take the time scale unclamped
}

float MenuPanelSwingFactor() { return 1 - 0.1f * Width() / 1280 * g_rt; }

void MenuDecayPanel() {
    menux *= MenuPanelSwingFactor();
    if (menux > 0.1f)
        return;
    menux = 0;
    const float slide = 1 - 0.2f * Width() / 1280 * g_rt;
    logox *= slide;
    if (logox > 1)
        return;
    logox = 0;
    namex = std::max(0.0f, namex * slide);
}

void MenuSet2D() {
    glViewport(0, 0, scwidth, scheight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, scwidth, 0, scheight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
}

void MenuBeginPage() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
    glClearColor(1, 1, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    MenuSet2D();
}

void MenuDrawBackground(bool with_logo) {
    glColor4f(1, 1, 1, 1);
    DrawUpright(Slot(kTexBackground), 0, 1, 0, Width(), Height(), 0);
    DrawUpright(Slot(kTexStripes), menustripes, menustripes + 1, 0, Width(), Height(), 0);
    DrawUpright(Slot(kTexStripes), -2 * menustripes, -2 * menustripes + 1, 0, Width(), Height(), 0);
    if (!with_logo)
        return;
    const float slide = 0.02f * logox * Width();
    DrawUpright(Slot(kTexLogo), 0, 1, 0.715f * Width() + slide, Width() + slide, 0.95f * Height(), 0.84f * Height());
}

void MenuScrollStripes() {
    menustripes += 0.0003f * g_rt;
    if (menustripes > 1)
        menustripes -= 1;
}

void MenuDrawPanel() {
    const float aspect = Width() / Height();
    glViewport(0, 0, scwidth, scheight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65, aspect, 0.2, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-1, 0, -11);
    glRotatef(15 - 3 * menux, 0, 1, 0);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glColor4f(1, 1, 1, 1);
    const float half_width = 5.625f * aspect;
    DrawBQuad3d(static_cast<int>(texturemenu), 1, 0, 0, 1, half_width, -half_width, -6, 6, 0, 0);
}

void MenuDrawPointer(int mx, int my) {
    const float size = 0.025f * Width();
    const float x = static_cast<float>(mx), top = Height() - static_cast<float>(my);
    glColor4f(1, 1, 1, 1);
    DrawUpright(Slot(kTexCursor), 0, 1, x, x + size, top, top - size);
}

// Koravel has no web address: the footer is menu text 75 alone, its end at
// the right edge. The pen advance is scaled by the print size like the glyphs.
void MenuDrawFooter() {
    constexpr float kSize = 0.4f;
    UseFont(font_script, 1);
    glColor4f(1, 1, 1, 1);
    const char* footer = text[kTextFooter].menu;
    const float advance = static_cast<float>(static_cast<int>(31 * Width() * 0.00065f)) * kSize;
    const float length = static_cast<float>(strnlen(footer, sizeof(text[0].menu)));
    const int x = static_cast<int>(Width() * 0.99f - length * advance);
    glPrint2d(x, static_cast<int>(0.01f * Height()), footer, 0, kSize);
    UseFont(font_menu, 0);
}
