// The state the menu, hangar, computer, board and credits screens share, and
// the two word-wrapping label printers of the hangar screens.
#include <algorithm>
#include <cstring>

#include "menus/menus.h"
#include "shell/font.h"
#include "shell/settings.h"
#include "shell/texts.h"

bool but_lf = false;
bool but_rt = false;
bool but_home = false;
bool escbutton = false;

bool undiscov = false;
float mainscale = 0;

namespace {

// Prints the lines top down from (x, y), `step` pixels apart, in the caller's
// font and colour.
void PrintLabelLines(const std::vector<std::string>& lines, float x, float y, float step, int set,
                     float size) {
    for (size_t i = 0; i < lines.size(); ++i)
        glPrint2d(static_cast<int>(x), static_cast<int>(y - static_cast<float>(i) * step), lines[i].c_str(),
                  set, size);
}

// The height a line of the mini font takes at `size`: its letters fill about
// three quarters of the glyph's square.
float LabelLineHeight(float size) { return 0.75f * PrintHeight(size, scwidth, scheight); }

}  // namespace

std::vector<std::string> WrapLabelText(const char* text, size_t width) {
    std::vector<std::string> lines;
    if (text == nullptr || width == 0)
        return lines;
    const std::string whole(text, strnlen(text, kLabelTextMax));
    if (whole.size() <= width)
        return {whole};

    size_t start = 0;
    // A remainder of `width` characters is cut once more: only one shorter than
    // that is left whole as the last line.
    while (whole.size() - start > width - 1 && lines.size() < kLabelLinesMax) {
        size_t cut = width;  // without a blank at 1..width, break hard at width
        for (size_t pos = std::min(width, whole.size() - start - 1); pos >= 1; --pos) {
            if (whole[start + pos] == ' ') {
                cut = pos;
                break;
            }
        }
        lines.push_back(whole.substr(start, cut));
        start += cut;
        if (start < whole.size() && whole[start] == ' ')
            ++start;  // the blank closed the line
    }
    // A text ending in its cut leaves nothing for a last line.
    if (lines.size() < kLabelLinesMax && start < whole.size())
        lines.push_back(whole.substr(start));
    for (std::string& line : lines)
        line.resize(std::min(line.size(), kLabelLineMax));
    return lines;
}

void BoxDialogLabel(float x, float y, const char* text, float size) {
    const float step = std::max(0.025f * static_cast<float>(scheight), LabelLineHeight(size));
    PrintLabelLines(WrapLabelText(text, 24), x, y, step, 0, size);
}

void MailDialogLabel(const char* text) {
    const float step = 0.028f * static_cast<float>(scheight);
    PrintLabelLines(WrapLabelText(text, 55), 0.41f * static_cast<float>(scwidth),
                    0.27f * static_cast<float>(scheight) - step, step, 1, 0.45f);
}
