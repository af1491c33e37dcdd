// The console's lines over the picture, in flight and in the menus alike.
#include <GL/glew.h>

#include <algorithm>

#include "hud/hud.h"
#include "shell/font.h"
#include "shell/log.h"
#include "shell/settings.h"

namespace {

void UseMiniFont() { UseFont(font_mini, 2); }
void UseScriptFont() { UseFont(font_script, 1); }

}  // namespace

// The newest line slides in at the top and the older ones are fainter below it.
void DrawConsole() {
    if (!(console[1].y > 0))
        return;
    UseMiniFont();
    const bool sliding = console[0].y > 0;
    const float fade = std::min(console[1].y, 1.0f);
    const int last = sliding ? 8 : 7;
    const float x = 0.02f * scwidth;
    for (int i = 0; i <= last; ++i) {
        float y = (0.9f - 0.02f * i + 0.0002f * console[0].y) * scheight;
        float alpha;
        if (i == 0 && sliding) {
            alpha = (1 - 0.01f * console[0].y) * fade;
            y = 0.9f * scheight;
        } else if (i == 0) {
            alpha = fade;
        } else {
            const int j = sliding ? i - 1 : i;
            alpha = 0.5f * fade * (1 - 0.25f * j);
        }
        glColor4f(1, 1, 1, alpha);
        glPrint2d(static_cast<int>(x), static_cast<int>(y), console[i].text, 0, 0.3f);
    }
    glColor4f(1, 1, 1, 1);
    UseScriptFont();
}
