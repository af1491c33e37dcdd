// The loading screen's texts: the map's caption file "loading.txt" and the
// mission description cut into lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shell/loading.h"
#include "shell/texts.h"
#include "test_support.h"

namespace {

using koravel_test::ReadBytes;

int ReadCaptions(const std::string& text) {
    LoadLoadingTextFromBytes(text.data(), text.size());
    return ileloadtext;
}

// `count` groups of x, y and a numbered caption, without a closing group.
std::string Groups(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "0.5\n0.25\nCaption " + std::to_string(i) + "\n";
    return text;
}

struct CaptionCase {
    const char* name;
    std::string text;
    int entries;          // ileloadtext, the closing entry included
    float firstX, firstY;
    const char* firstName;
};

TEST(LoadingText, CaptionFiles) {
    const CaptionCase cases[] = {
        {"two captions and the closing group", "0.1\n0.2\nHarbour\n0.3\n0.4\nHills\n0\n0\n-\n", 3, 0.1f, 0.2f,
         "Harbour\n"},
        {"only the closing group", "0\n0\n-\n", 1, 0, 0, "-\n"},
        {"a dash inside a caption closes the list", "0.1\n0.2\nNorth-east\n0.3\n0.4\nHills\n0\n0\n-\n", 1, 0.1f,
         0.2f, "North-east\n"},
        {"negative numbers do not close it", "-0.1\n-0.2\nCoast\n0\n0\n-\n", 2, -0.1f, -0.2f, "Coast\n"},
        {"no line end after the closing dash", "0.1\n0.2\nBay\n0\n0\n-", 2, 0.1f, 0.2f, "Bay\n"},
        {"a number that is not one reads as 0", "x\ny\nBay\n0\n0\n-\n", 2, 0, 0, "Bay\n"},
        // The x line holds 9 characters; the rest of a longer one is read as y.
        {"an overlong x line runs on", "0.12345678901\n0.5\nBay\n-\n", 2, 0.1234567f, 8901, "0.5\n"},
        {"an empty file", "", 1, 0, 0, ""},
        {"no closing group: the end closes the list", "0.1\n0.2\nBay\n0.3\n0.4\nHills\n", 3, 0.1f, 0.2f,
         "Bay\n"},
        {"the end inside a group closes the list", "0.1\n0.2\nBay\n0.3\n", 2, 0.1f, 0.2f, "Bay\n"},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadCaptions(c.text), c.entries);
        EXPECT_FLOAT_EQ(loadtext[0].x, c.firstX);
        EXPECT_FLOAT_EQ(loadtext[0].y, c.firstY);
        EXPECT_STREQ(loadtext[0].name, c.firstName);
    }
}

TEST(LoadingText, WithoutClosingGroupEveryCaptionIsKeptAndShown) {
    ASSERT_EQ(ReadCaptions(Groups(5)), 6) << "five captions and the empty entry the end of the file closes";
    EXPECT_STREQ(loadtext[4].name, "Caption 4\n");
    EXPECT_STREQ(loadtext[5].name, "") << "the closing entry is never drawn";
}

TEST(LoadingText, TheTableHoldsAHundredEntries) {
    EXPECT_EQ(ReadCaptions(Groups(120)), LOADING_TEXT_MAX);
    EXPECT_STREQ(loadtext[LOADING_TEXT_MAX - 1].name, "Caption 99\n");
    EXPECT_EQ(ReadCaptions(Groups(120) + "0\n0\n-\n"), LOADING_TEXT_MAX);
}

TEST(LoadingText, ALongCaptionIsCutAndItsRestReadAsTheNextLine) {
    const std::string caption(120, 'a');
    // 94 letters, then x, y and caption from the other 26 and the line end.
    EXPECT_EQ(ReadCaptions("0.1\n0.2\n" + caption + "\n0\n-\n"), 3);
    EXPECT_EQ(strlen(loadtext[0].name), 94u);
    EXPECT_STREQ(loadtext[1].name, "aaaaaaaa\n");
}

// ---- mission descriptions -----------------------------------------------------------

using Lines = char[MISSION_DESC_MAX_LINES][MISSION_DESC_LINE_SIZE];

std::vector<std::string> Wrap(const std::string& text) {
    Lines lines;
    const int count = LoadingMissionDescLines(text.c_str(), lines);
    return std::vector<std::string>(lines, lines + count);
}

// The lines back into the text they came from, where no word was cut: each
// line feed was a blank.
std::string Rejoin(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line;
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

TEST(MissionDescription, FiftyCharactersStayOneLine) {
    const std::string text(50, 'a');
    EXPECT_EQ(Wrap(text), std::vector<std::string>{text});
    EXPECT_EQ(Wrap(""), std::vector<std::string>{""});
}

TEST(MissionDescription, FiftyOneBreakAtTheLastBlank) {
    const std::string text = std::string(20, 'a') + " " + std::string(30, 'b');
    const std::vector<std::string> lines = Wrap(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(20, 'a') + "\n");
    EXPECT_EQ(lines[1], std::string(30, 'b'));
}

TEST(MissionDescription, EightyWithoutABlankAreCutAtFifty) {
    const std::vector<std::string> lines = Wrap(std::string(80, 'x'));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(50, 'x') + "\n");
    EXPECT_EQ(lines[1], std::string(30, 'x'));
}

TEST(MissionDescription, OnlyTheFirst499CharactersAreUsed) {
    std::string text;
    while (text.size() < 600)
        text += "word" + std::to_string(text.size() % 7) + " ";
    text.resize(600);
    const std::vector<std::string> lines = Wrap(text);
    ASSERT_LE(lines.size(), static_cast<size_t>(MISSION_DESC_MAX_LINES));
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 51u);
    EXPECT_EQ(Rejoin(lines), text.substr(0, MISSION_DESC_MAX_TEXT));
}

TEST(MissionDescription, ALongTextKeepsToTheTable) {
    // A blank, then fifty letters: two lines each, so the whole text would
    // need 80 lines; its first 499 characters fit the table.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += " " + std::string(50, 'z');
    const std::vector<std::string> lines = Wrap(text);
    ASSERT_LE(lines.size(), static_cast<size_t>(MISSION_DESC_MAX_LINES));
    EXPECT_EQ(lines[0], "\n");
    EXPECT_EQ(lines[1], std::string(50, 'z') + "\n");
    EXPECT_EQ(Rejoin(lines), text.substr(0, MISSION_DESC_MAX_TEXT));
}

TEST(MissionDescription, NoTextNoLines) {
    Lines lines;
    EXPECT_EQ(LoadingMissionDescLines(nullptr, lines), 0);
}

// Every generated map's captions, at the size they grow to when current, stay
// on the screen, apart from each other and clear of the current caption's card
// in the lower right, on wide and on square screens.
TEST(LoadingText, GeneratedCaptionsStayOnTheScreenAndClearOfTheCard) {
    auto overlap = [](const PixelBox& a, const PixelBox& b) {
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    };
    int maps = 0;
    for (int map = 1; map <= 6; ++map) {
        char path[160];
        snprintf(path, sizeof path, "%s/gfx/maps/map%02d/loading.txt", KORAVEL_RUNTIME_DIR, map);
        const std::string bytes = ReadBytes(path);
        if (bytes.empty())
            continue;
        ++maps;
        ReadCaptions(bytes);
        for (const auto& screen : {std::pair<int, int>{1280, 720}, {1920, 1080}, {1024, 768}, {800, 600}}) {
            const int w = screen.first, h = screen.second;
            const PixelBox card = LoadingCardBox(w, h);
            for (int i = 0; i + 1 < ileloadtext; ++i) {
                const PixelBox box = LoadingCaptionBox(loadtext[i], true, w, h);
                SCOPED_TRACE(testing::Message() << "map " << map << " at " << w << "x" << h << ": "
                                                << loadtext[i].name);
                EXPECT_FALSE(overlap(box, card));
                EXPECT_GE(box.left, 0);
                EXPECT_LE(box.right, w);
                EXPECT_GE(box.bottom, 0);
                EXPECT_LE(box.top, h);
                for (int j = 0; j + 1 < ileloadtext; ++j)
                    if (j != i)
                        EXPECT_FALSE(overlap(box, LoadingCaptionBox(loadtext[j], false, w, h))) << loadtext[j].name;
            }
        }
    }
    EXPECT_GE(maps, 5);
}

// A caption's icon stands on its point and its text begins at the icon's
// right edge, at the point's height, for the current (larger) caption too.
TEST(LoadingText, TheIconLeavesTheCaptionsFirstLetterClear) {
    loadingtexts caption{};
    caption.x = 0.1f;
    caption.y = 0.5f;
    snprintf(caption.name, sizeof caption.name, "The dam holds back the lake\n");
    for (const auto& screen : {std::pair<int, int>{1280, 720}, {800, 600}})
        for (const bool current : {false, true}) {
            SCOPED_TRACE(testing::Message() << screen.first << "x" << screen.second << (current ? " current" : ""));
            const PixelBox icon = LoadingCaptionIconBox(caption, current, screen.first, screen.second);
            const PixelBox text = LoadingCaptionTextBox(caption, current, screen.first, screen.second);
            EXPECT_FLOAT_EQ(0.5f * (icon.left + icon.right), 0.1f * screen.first) << "the icon on the point";
            EXPECT_FLOAT_EQ(0.5f * (icon.bottom + icon.top), 0.5f * screen.second);
            EXPECT_GE(text.left, icon.right) << "the text clear of the icon";
            EXPECT_FLOAT_EQ(text.bottom, 0.5f * screen.second);
        }
}

// The card's corners at 1280 x 720: the frame, 0.9 * 0.178 H to each side and
// 0.178 H up and down of a point 0.025 H below the centre, turned by 4 degrees.
TEST(LoadingText, TheCardLiesInTheLowerRight) {
    const PixelBox card = LoadingCardBox(1280, 720);
    EXPECT_NEAR(card.left, 965.3f, 0.5f);
    EXPECT_NEAR(card.right, 1213.3f, 0.5f);
    EXPECT_NEAR(card.bottom, 33.4f, 0.5f);
    EXPECT_NEAR(card.top, 305.1f, 0.5f);
}

}  // namespace
