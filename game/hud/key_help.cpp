// The key help panel of the in-play frame: every action with its binding.
#include <algorithm>
#include <string>

#include "hud/hud.h"
#include "shell/font.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"

namespace {

const int kKeyHelpActions = 31;
constexpr int kSlotKeysBack = 94;

void UseMiniFont() { UseFont(font_mini, 2); }
void UseScriptFont() { UseFont(font_script, 1); }

}  // namespace

// Step 18: every action with its binding over a dark panel.
void DrawKeyHelp() {
    if (!ingame_help)
        return;
    std::string lines[kKeyHelpActions];
    size_t longest = 0;
    for (int i = 0; i < kKeyHelpActions; ++i) {
        lines[i] = KeyHelpLine(i);
        longest = std::max(longest, lines[i].size());
    }
    // The font is shared state that glPrint2d reads, so it is chosen before the rows are printed.
    UseMiniFont();
    const float w = static_cast<float>(scwidth), h = static_cast<float>(scheight);
    // The panel's right edge follows the longest row: 31 * 0.00065 * 0.3 gives 0.006045 of the
    // width per character, so 40 characters end at 0.05 + 39 * 0.006045, about 0.286 of the width.
    const float right = 0.05f * w + (static_cast<float>(longest) - 1) * w * 31 * 0.00065f * 0.3f;
    DrawBQuad(static_cast<int>(gTexture[kSlotKeysBack]), 0, 1, 0, 1, static_cast<float>(static_cast<int>(0.02f * w)),
              static_cast<float>(static_cast<int>(right)), static_cast<float>(static_cast<int>(0.79f * h)),
              static_cast<float>(static_cast<int>(0.72f * h - 0.39f * h)));
    // Row 0 stands at 0.74 of the height and row 30 at 0.35, inside the panel's 0.79 to 0.33; more
    // actions need a deeper panel.
    for (int i = 0; i < kKeyHelpActions; ++i)
        glPrint2d(static_cast<int>(0.025f * w), static_cast<int>(0.74f * h - 0.013f * h * i), lines[i].c_str(), 0,
                  0.3f);
    UseScriptFont();
}
