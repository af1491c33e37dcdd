// The credits' table and scroll without a window: line heights, the fade band,
// where the scroll stops, and which keys leave.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "menus/menus.h"
#include "shell/font.h"
#include "shell/settings.h"

namespace {

// Puts the window globals at 1280 x 720 and runs CheckAuthors before each test that picks lines of
// danaa by index. The fade and key tests read no table line, so they stand outside this fixture.
class Credits : public ::testing::Test {
protected:
    void SetUp() override {
        scwidth = 1280, scheight = 720;
        CheckAuthors();
    }
};

TEST_F(Credits, LineHeightsFollowSizeAndScreen) {
    authors text_line, heading;
    heading.size = 0.6f;
    struct Case {
        const char* what;
        const authors& line;
        int w, h;
        float height;
    };
    // The heading, size 0.6, is 1.5 times as high as a name: 27.45 against 18.3. The height is no
    // plain share of the window's: 18.3 scaled by 600 / 720 would be 15.25, while a name at 800 x
    // 600 takes 15.2, a difference well beyond the tolerance of 1e-3.
    const Case cases[] = {
        {"a name at 1280 x 720", text_line, 1280, 720, 18.3f},
        {"a heading at 1280 x 720", heading, 1280, 720, 27.45f},
        {"the logo at 1280 x 720", danaa[24], 1280, 720, 81.0f},
        {"a name at 800 x 600", text_line, 800, 600, 15.2f},
        {"a blank line takes its height", danaa[0], 1280, 720, 18.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CreditsLineHeight(c.line, c.w, c.h), c.height, 1e-3) << c.what;
    // A picture's width is kept as a fraction of the window's: 512 / 1280 = 0.4.
    EXPECT_FLOAT_EQ(danaa[24].texturewidth * 1280, 512);
}

// Each text line's letters (the glyph squares of its print) stay inside its
// own band, between its top and the next line's top, on every screen.
TEST_F(Credits, EveryTextLineHoldsItsLetters) {
    for (const auto& screen : {std::pair<int, int>{1280, 720}, {800, 600}, {1920, 1080}, {1024, 768}}) {
        const int w = screen.first, h = screen.second;
        std::vector<float> tops;
        // The loop below relies on one call a line in table order, so that tops[line] belongs to
        // danaa[line].
        ForEachCreditsLine(0, w, h, [&](const authors&, float top, float) { tops.push_back(top); });
        // Stops one short of the end, because a band needs the top of the line after it.
        for (int line = 0; line + 1 < kCreditsLines; ++line) {
            if (danaa[line].texture != 0 || danaa[line].name[0] == 0)
                continue;
            // y grows upwards here, so the next line's top is the smaller number.
            const float band = tops[line] - tops[line + 1];
            EXPECT_GE(band + 1e-3f, PrintHeight(danaa[line].size, w, h))
                << danaa[line].name << " at " << w << "x" << h;
        }
    }
}

TEST(CreditsFade, WholeInTheBandAndFadingOver100PixelsBeyond) {
    struct Case {
        float y, fade;
    };
    // At a height of 720 the band runs from 252 (0.35 of it) to 576 (0.8). 626 is 50 pixels above
    // it and so half faded, 676 is 100 above and gone; 202 and 152 mirror this below.
    const Case cases[] = {{576, 1}, {400, 1}, {252, 1}, {626, 0.5f}, {676, 0}, {202, 0.5f}, {152, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(CreditsFade(c.y, 720), c.fade, 1e-4) << "at y " << c.y;
}

TEST_F(Credits, LinesRiseThreeHundredthsOfTheHeightASecond) {
    // 60 clock units make a second: they move a line by 0.03 * 720 = 21.6 pixels, or 0.36 a unit.
    EXPECT_NEAR(CreditsLineTop(60, 0, 720) - CreditsLineTop(0, 0, 720), 0.03f * 720, 1e-3);
}

TEST_F(Credits, ScrollStopsWhenTheEndMarkerReachesTheBand) {
    float clock = 0;
    // The bound ends the loop if the marker never comes into view; the assertion after it then
    // fails.
    while (!CreditsEndInView(clock, 1280, 720) && clock < 100000)
        clock += 1;
    ASSERT_LT(clock, 100000);
    std::vector<float> tops(kCreditsLines), fades(kCreditsLines);
    int line = 0;
    ForEachCreditsLine(clock, 1280, 720, [&](const authors&, float top, float fade) {
        tops[line] = top, fades[line] = fade;
        ++line;
    });
    EXPECT_GE(tops[86], 0.35f * 720);
    EXPECT_LT(tops[86] - 0.0005f * 720, 0.35f * 720) << "one frame earlier it was not in the band";
    EXPECT_GT(fades[77], 0) << "the thanks line is on view";
    EXPECT_GT(fades[79], 0) << "our mark is on view";
}

TEST_F(Credits, TableHoldsOurOwnLinesAndTheLibraries) {
    // Lines are named by index here, so a line put into the table or taken out shifts these
    // numbers and those below.
    const int headings[] = {29, 33, 38, 48, 53, 57};
    for (int line : headings)
        EXPECT_FLOAT_EQ(danaa[line].size, 0.6f) << line;
    EXPECT_STREQ(danaa[62].name, "Libraries:");
    for (int line = 63; line <= 75; ++line)
        EXPECT_NE(strstr(danaa[line].name, ": "), nullptr) << "library and licence on line " << line;
    EXPECT_EQ(danaa[79].texture, 37);
    // Exactly one line carries the end mark. The scroll test reads tops[86] by the same number, so
    // both change together if the marker moves.
    for (int line = 0; line < kCreditsLines; ++line)
        EXPECT_EQ(danaa[line].ending, line == 86) << line;
}

TEST(CreditsKeys, EscEnterAndAClickOnBackLeaveButNotWhileTheOpeningClickIsHeld) {
    struct Frame {
        bool enter, esc, mouse, on_back;
        bool leaves;
    };
    struct Case {
        const char* what;
        bool esc_latched;  // Esc was acted on before the screen opened
        bool enter_latched;  // Enter too
        std::vector<Frame> frames;
    };
    // The first frame mostly shows nothing pressed, so that the press in the next one counts as
    // new. With the opening click still held, Esc and Enter do nothing until a frame has the
    // button up.
    const Case cases[] = {
        {"Esc leaves", false, false, {{false, false, false, false, false}, {false, true, false, false, true}}},
        {"Enter leaves", false, false, {{false, false, false, false, false}, {true, false, false, false, true}}},
        {"a click on Back leaves", false, false,
         {{false, false, false, true, false}, {false, false, true, true, true}}},
        {"a click elsewhere keeps it open", false, false,
         {{false, false, false, false, false}, {false, false, true, false, false}}},
        {"Esc with the opening click still held", false, false,
         {{false, true, true, false, false}, {false, true, true, false, false}, {false, false, false, false, false},
          {false, true, false, false, true}}},
        {"the opening click held on Back", false, false,
         {{false, false, true, true, false}, {false, false, true, true, false}}},
        {"Esc held on from the menu needs a release", true, false,
         {{false, true, false, false, false}, {false, false, false, false, false}, {false, true, false, false, true}}},
        {"Enter held on from the menu needs a release", false, true,
         {{true, false, false, false, false}, {false, false, false, false, false}, {true, false, false, false, true}}},
    };
    for (const Case& c : cases) {
        // These latches are globals, so each case sets them itself and does not inherit a key held
        // at the end of the case before.
        but_ent = c.enter_latched;
        but_esc = c.esc_latched;
        CreditsInput state;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(CreditsInputStep(state, f.enter, f.esc, f.mouse, f.on_back), f.leaves)
                << c.what << ", frame " << i;
        }
    }
}

}  // namespace
