// The console's lines over the picture, in flight and in the menus alike.
#include <GL/glew.h>

#include "hud/hud.h"
#include "shell/font.h"
#include "shell/log.h"
#include "shell/settings.h"

namespace {

void UseMiniFont() { UseFont(font_mini, 2); }
void UseScriptFont() { UseFont(font_script, 1); }

}  // namespace

// The newest line slides in at the top and the older ones are fainter below
// it; each line is drawn only while its own time lasts.
void DrawConsole() {
    const bool sliding = console[0].y > 0;
    const int last = sliding ? 8 : 7;
    const float x = 0.02f * scwidth;
    bool fontChosen = false;
    for (int i = 0; i <= last; ++i) {
        const float alpha = ConsoleRowAlpha(i);
        if (!(alpha > 0) || console[i].text[0] == 0)
            continue;
        if (!fontChosen)
            UseMiniFont();
        fontChosen = true;
        const float y = i == 0 && sliding ? 0.9f * scheight : (0.9f - 0.02f * i + 0.0002f * console[0].y) * scheight;
        glColor4f(1, 1, 1, alpha);
        glPrint2d(static_cast<int>(x), static_cast<int>(y), console[i].text, 0, 0.3f);
    }
    if (!fontChosen)
        return;
    glColor4f(1, 1, 1, 1);
    UseScriptFont();
}
