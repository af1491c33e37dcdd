// The credits' table and scroll without a window: line heights, the fade band,
// where the scroll stops, and which keys leave.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main.h"

namespace {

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
    const Case cases[] = {
        {"a name at 1280 x 720", text_line, 1280, 720, 15.6f},
        {"a heading at 1280 x 720", heading, 1280, 720, 23.4f},
        {"the logo at 1280 x 720", danaa[24], 1280, 720, 81.0f},
        {"a name at 800 x 600", text_line, 800, 600, 12.8f},
        {"a blank line takes its height", danaa[0], 1280, 720, 15.6f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CreditsLineHeight(c.line, c.w, c.h), c.height, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(danaa[24].texturewidth * 1280, 512);
}

TEST(CreditsFade, WholeInTheBandAndFadingOver100PixelsBeyond) {
    struct Case {
        float y, fade;
    };
    const Case cases[] = {{576, 1}, {400, 1}, {252, 1}, {626, 0.5f}, {676, 0}, {202, 0.5f}, {152, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(CreditsFade(c.y, 720), c.fade, 1e-4) << "at y " << c.y;
}

TEST_F(Credits, LinesRiseThreeHundredthsOfTheHeightASecond) {
    EXPECT_NEAR(CreditsLineTop(60, 0, 720) - CreditsLineTop(0, 0, 720), 0.03f * 720, 1e-3);
}

TEST_F(Credits, ScrollStopsWhenTheEndMarkerReachesTheBand) {
    float clock = 0;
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
    const int headings[] = {29, 33, 38, 48, 53, 57};
    for (int line : headings)
        EXPECT_FLOAT_EQ(danaa[line].size, 0.6f) << line;
    EXPECT_STREQ(danaa[62].name, "Libraries:");
    for (int line = 63; line <= 75; ++line)
        EXPECT_NE(strstr(danaa[line].name, ": "), nullptr) << "library and licence on line " << line;
    EXPECT_EQ(danaa[79].texture, 37);
    for (int line = 0; line < kCreditsLines; ++line)
        EXPECT_EQ(danaa[line].ending, line == 86) << line;
}

TEST(CreditsKeys, OnlyEscLeavesAndNotWhileTheOpeningClickIsHeld) {
    struct Frame {
        bool enter, esc, mouse;
        bool leaves;
    };
    struct Case {
        const char* what;
        bool esc_latched;  // Esc was acted on before the screen opened
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"Esc leaves", false, {{false, false, false, false}, {false, true, false, true}}},
        {"Enter and a click keep it open", false,
         {{false, false, false, false}, {true, false, false, false}, {false, false, true, false}}},
        {"Esc with the opening click still held", false,
         {{false, true, true, false}, {false, true, true, false}, {false, false, false, false},
          {false, true, false, true}}},
        {"Esc held on from the menu needs a release", true,
         {{false, true, false, false}, {false, false, false, false}, {false, true, false, true}}},
    };
    for (const Case& c : cases) {
        but_ent = false;
        but_esc = c.esc_latched;
        CreditsInput state;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(CreditsInputStep(state, f.enter, f.esc, f.mouse, 100, 1280), f.leaves)
                << c.what << ", frame " << i;
        }
    }
}

}  // namespace
