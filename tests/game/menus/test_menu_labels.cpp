// Word wrapping of the hangar's label printers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menus.h"
#include "shell/texts.h"

using Lines = std::vector<std::string>;

namespace {

// A run without blanks, so a wrap inside it can only be a hard break.
std::string Letters(size_t n, char c = 'a') { return std::string(n, c); }

struct WrapCase {
    const char* what;
    std::string text;
    size_t width;
    Lines lines;
};

TEST(LabelWrap, CutsAtTheLastBlankUpToTheWidth) {
    // A cut takes the last blank at a position from 1 to the width and drops it: 10 + 1 + 5 + 1 +
    // 8 letters have blanks at 10 and 16, so width 24 cuts at 16. A whole text as long as the
    // width stays on one line, but a remainder must be shorter than the width: 50 + 1 + 4 = 55 is
    // cut again at its blank, 49 + 1 + 4 = 54 is not.
    const WrapCase cases[] = {
        {"24 characters fit one box line", Letters(11) + " " + Letters(12), 24, {Letters(11) + " " + Letters(12)}},
        {"25 characters break at the last blank", Letters(10) + " " + Letters(5) + " " + Letters(8), 24,
         {Letters(10) + " " + Letters(5), Letters(8)}},
        {"a blank at the width itself ends the line", Letters(24) + " " + Letters(3), 24, {Letters(24), Letters(3)}},
        {"55 characters fit one mail line", Letters(27) + " " + Letters(27), 55, {Letters(27) + " " + Letters(27)}},
        {"a remainder of 55 is cut again", Letters(10) + " " + Letters(50) + " " + Letters(4), 55,
         {Letters(10), Letters(50), Letters(4)}},
        {"a remainder of 54 stays whole", Letters(10) + " " + Letters(49) + " " + Letters(4), 55,
         {Letters(10), Letters(49) + " " + Letters(4)}},
        {"a blank at position 0 is not a cut", " " + Letters(30), 24, {" " + Letters(23), Letters(7)}},
        {"no blank: a hard break at the width", Letters(60), 24, {Letters(24), Letters(24), Letters(12)}},
        {"a word longer than a line after a short one", "ab " + Letters(30), 24, {"ab", Letters(24), Letters(6)}},
        {"a text ending in its cut leaves no empty line", Letters(48), 24, {Letters(24), Letters(24)}},
        {"empty text is one empty line", "", 24, {""}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(WrapLabelText(c.text.c_str(), c.width), c.lines) << c.what;
}

TEST(LabelWrap, ClipsToTheLabelBuffers) {
    // Null gives no line at all, unlike the empty text above, which gives one empty line.
    EXPECT_TRUE(WrapLabelText(nullptr, 24).empty());

    // 499 characters are read at most: 600 of them make 20 full lines of 24
    // (480), and no more lines than the buffer holds.
    const Lines long_text = WrapLabelText(Letters(600).c_str(), 24);
    // 499 - 480 leaves 19 characters that would need another line; they are dropped.
    ASSERT_EQ(long_text.size(), kLabelLinesMax);
    for (const std::string& line : long_text)
        EXPECT_EQ(line, Letters(24));

    // Of 499 read at width 55, the last line holds what is left after nine.
    const Lines mail = WrapLabelText(Letters(700).c_str(), 55);
    ASSERT_EQ(mail.size(), 10u);
    // Nine lines take 9 * 55 = 495 characters, which leaves 4.
    EXPECT_EQ(mail.back(), Letters(499 - 9 * 55));
}

}  // namespace
