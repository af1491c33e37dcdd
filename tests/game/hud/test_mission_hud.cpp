// The mission HUD's rules without a window: the dialog's line layout in both
// boxes, the markers' alpha and kind, the fades and clocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hud/mission_hud.h"
#include "missions/missions.h"
#include "shell/texts.h"
#include "world/buildings.h"

namespace {

// Copies only the first count entries into strings, so that EXPECT_EQ compares a whole layout at
// once: a missing or extra line fails as well as a wrong one, and the failure prints both lists.
std::vector<std::string> Lines(const DialogLines& lines) {
    std::vector<std::string> out;
    for (int j = 0; j < lines.count; ++j)
        out.emplace_back(lines.line[j]);
    return out;
}

// One text and the complete list of lines expected from it, shared by the text box and row box
// tests.
struct LayoutCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

TEST(DialogLayout, TextBoxLines) {
    // A text box line holds at most 79 characters. Of the 90 x's after "Call", 79 are kept and the
    // other 11 are dropped rather than carried onto a third line.
    const std::string x79(79, 'x');
    // The plain wrap width is 26: "Fly to the marked zone and" is exactly that long and stays
    // whole, while "Hoist the injured climber up" would take 28 and falls back to the blank after
    // 25. In the wider case the part before the '|' has 38 characters, so the second part may run
    // past 26; with "north" it would reach 40, so it is cut after 34.
    const std::vector<LayoutCase> cases = {
        {"25 characters stay one line, '|' and all", "Take off|Fly north now!!!", {"Take off|Fly north now!!!"}},
        {"26 characters break at the '|'", "Take off|Fly north now!!!!", {"Take off", "Fly north now!!!!"}},
        {"a blank at the width is the cut", "Fly to the marked zone and land there gently",
         {"Fly to the marked zone and", "land there gently"}},
        {"else the last blank before it", "Hoist the injured climber up from the ledge",
         {"Hoist the injured climber", "up from the ledge"}},
        {"a wider '|' line widens the wrap",
         "Report: the survivors wait on the roof|Fly to the hospital helipad on the north side",
         {"Report: the survivors wait on the roof", "Fly to the hospital helipad on the", "north side"}},
        {"a '|' at the end adds no empty line", "Well done, the mission is complete|",
         {"Well done, the mission is complete"}},
        {"a word with no blank is the last line, cut to 79", "Call " + std::string(90, 'x'), {"Call", x79}},
        {"a long '|' line is cut to 79", std::string(100, 'y') + "|end", {std::string(79, 'y'), "end"}},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(Lines(DialogLabelLines(c.text.c_str())), c.lines) << c.name;
}

TEST(DialogLayout, TextBoxKeepsToTwentyLines) {
    // 25 parts, each closed by a '|', against a limit of 20: the surplus is dropped from the end,
    // so the last line kept is number 19 counting from 0.
    std::string many;
    for (int i = 0; i < 25; ++i)
        many += "line " + std::to_string(i) + "|";
    const std::vector<std::string> lines = Lines(DialogLabelLines(many.c_str()));
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.back(), "line 19");

    std::string words;  // no '|': only the wrap makes lines
    // Each word is 5 characters plus a blank, so four words take 23 and a fifth would make 29,
    // past the width of 26.
    for (int i = 0; i < 120; ++i)  // 4 words a line: 30 lines
        words += "word" + std::to_string(i % 10) + " ";
    EXPECT_EQ(DialogLabelLines(words.c_str()).count, 20);
    // A null text is accepted and gives an empty layout.
    EXPECT_EQ(DialogLabelLines(nullptr).count, 0);
}

TEST(DialogLayout, RowBoxLines) {
    // The row box wraps at a fixed 30 columns. Unlike the text box it loses nothing of an overlong
    // word but continues it on the next line: 45 w's become 30 and 15. "The load is too high to"
    // is 23 characters and "release" would bring it to 31, hence the cut before it.
    const std::string a30(30, 'a');
    const std::vector<LayoutCase> cases = {
        {"the line end is not text", "Engine started\n", {"Engine started"}},
        {"cut at the last blank by column 30", "The load is too high to release it here\r\n",
         {"The load is too high to", "release it here"}},
        {"a blank at column 30 cuts there", a30 + " bb", {a30, "bb"}},
        {"30 characters are one line", a30, {a30}},
        {"a longer word breaks at column 30", std::string(45, 'w'), {std::string(30, 'w'), std::string(15, 'w')}},
        {"after a word", "Go " + std::string(40, 'v'), {"Go", std::string(30, 'v'), std::string(10, 'v')}},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(Lines(DialogRowLines(c.text.c_str())), c.lines) << c.name;

    std::string many;
    // Six of these words fill 29 columns, so 200 of them would need 34 lines; the row box also
    // stops at 20.
    for (int i = 0; i < 200; ++i)
        many += "abcd ";
    EXPECT_EQ(DialogRowLines(many.c_str()).count, 20);
}

TEST(DialogLayout, FadeOfBoxAndText) {
    struct Case {
        float time, box, text;
    };
    // The text's alpha climbs by 1/20 per unit of time and the box's is 0.75 of it: at 10 that is
    // 0.5 and 0.375. Both are held at their ends, so a negative time gives 0 and a late one 1 and
    // 0.75.
    const Case cases[] = {
        {0, 0, 0},
        {10, 0.375f, 0.5f},
        {19, 0.7125f, 0.95f},
        {100, 0.75f, 1},  // from the first frame the box is at its 0.75
        {150, 0.75f, 1},
        {-5, 0, 0},
    };
    for (const Case& c : cases) {
        const DialogFade fade = DialogLabelFade(c.time);
        EXPECT_FLOAT_EQ(fade.box, c.box) << c.time;
        EXPECT_FLOAT_EQ(fade.text, c.text) << c.time;
    }
}

TEST(MarkerAlpha, VanishesNearAndLevelsOffFar) {
    struct Case {
        float distance, range, alpha;
    };
    // The values fit a straight ramp from 0 at a quarter of the range to 0.5625 at the full range,
    // flat on either side. For 6 of 10: (6 - 2.5) / (10 - 2.5) * 0.5625 = 0.2625; 3 of 5 gives the
    // same, as only the slopes' scale changes.
    const Case cases[] = {
        {2, 10, 0},         {2.5f, 10, 0},      {6, 10, 0.2625f}, {10, 10, 0.5625f},
        {400, 10, 0.5625f}, {1, 5, 0},          {3, 5, 0.2625f},  {5, 5, 0.5625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MarkerAlpha(c.distance, c.range), c.alpha, 1e-6f) << c.distance << " of " << c.range;
}

TEST(MissionClocks, RemainingAndProgressNeverRunBackwards) {
    struct Case {
        unsigned int limit, start, now, remaining;
        float progress;
    };
    // The times are unsigned, so elapsed time beyond the limit must be held before subtracting: at
    // 90000, 85000 have gone of 1000, and the remainder is 0 instead of a wrapped huge number. A
    // limit of 0 counts as fully run out, with progress 1 and no division by zero.
    const Case cases[] = {
        {1000, 5000, 5000, 1000, 0},
        {1000, 5000, 5250, 750, 0.25f},
        {1000, 5000, 6000, 0, 1},
        {1000, 5000, 90000, 0, 1},
        {1000, 5000, 4000, 1000, 0},  // a start after now: no time gone, not 4 billion ms
        {0, 5000, 6000, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemainingTime(c.limit, c.start, c.now), c.remaining) << c.limit << " " << c.start << " " << c.now;
        EXPECT_FLOAT_EQ(PointTimeProgress(c.limit, c.start, c.now), c.progress) << c.start << " " << c.now;
    }
}

// The time left of a limit, in minutes and seconds, the last second rounded
// up so that "0:00" comes only when it has run out.
TEST(MissionClocks, TimeLeftInMinutesAndSeconds) {
    // The label is read from entry 56 of the global text table. Its line end must not reach the
    // result, where the time follows on the same line after a blank.
    snprintf(text[56].ingame, sizeof text[56].ingame, "Time left\n");
    // Only a started second is rounded up: 999 ms shows 0:01, but 61000 ms stays 1:01. Hours
    // appear once there is one: 3661 seconds are 1:01:01, while 1800 are 30:00.
    const struct {
        unsigned int ms;
        const char* line;
    } cases[] = {{1800000, "Time left 30:00"}, {61000, "Time left 1:01"}, {999, "Time left 0:01"},
                 {0, "Time left 0:00"},     {3661000, "Time left 1:01:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(MissionTimeLeftText(c.ms), c.line) << c.ms;
}

// ---- target markers -------------------------------------------------------------------------------

class TargetMarkers : public ::testing::Test {
protected:
    // Makes object 0 the single valid object and lets it stand on building 0, which MAXBUILDINGS,
    // a variable despite its capitals, must cover.
    void SetUp() override {
        g_mission.m_object_max = 1;
        g_mission.m_object[0].m_building = 0;
        MAXBUILDINGS = 1;
    }
    // The mission and the building count are globals shared with other tests in the same program,
    // so they go back to no objects and no buildings.
    void TearDown() override {
        g_mission.m_object_max = 0;
        g_mission.m_object[0].m_building = -1;
        MAXBUILDINGS = 0;
    }
};

TEST_F(TargetMarkers, KindByPointTypePartTypeAndLoad) {
    struct Case {
        const char* name;
        int pointType, partType, ropeType, object;
        bool hooked;
        TargetMarker marker;
    };
    // With one object set up, index 0 is valid, -1 lies below the range and 5 beyond it.
    const int none = -1, placed = 0, unplacedIndex = 5;
    // A missing object does not have one answer: with point type 0 a rope type of 1 then
    // suppresses the marker, while point type 1 on part type 2 still shows the landing one. An
    // object that is there but not hooked hides the marker in both.
    const Case cases[] = {
        {"delivery with the load on the rope: set down", 0, 4, 1, placed, true, TARGET_MARKER_PUT},
        {"delivery before hooking: the object shows the way", 0, 4, 1, placed, false, TARGET_MARKER_NONE},
        {"no object, no rope: land", 0, 4, -1, none, false, TARGET_MARKER_LANDING},
        {"an index past the objects is no object", 0, 4, -1, unplacedIndex, false, TARGET_MARKER_LANDING},
        {"a load on another part type, no rope: land", 0, 0, -1, placed, true, TARGET_MARKER_LANDING},
        {"a rope part without object: nothing", 0, 0, 1, none, false, TARGET_MARKER_NONE},
        {"point type 1, part 2, load on: land", 1, 2, 1, placed, true, TARGET_MARKER_LANDING},
        {"point type 1, part 2, object not hooked: nothing", 1, 2, 1, placed, false, TARGET_MARKER_NONE},
        {"point type 1, part 2, no object: land", 1, 2, 1, none, false, TARGET_MARKER_LANDING},
        {"point type 1 on another part: nothing", 1, 3, -1, none, false, TARGET_MARKER_NONE},
        {"other point types: nothing", 2, 0, -1, none, false, TARGET_MARKER_NONE},
    };
    for (const Case& c : cases) {
        // The empty braces zero the fields a case does not set, so the result depends on the
        // listed values alone.
        game_missions_part_t part{};
        part.m_type = c.partType;
        part.m_rope_type = c.ropeType;
        game_missions_part_target_t target{};
        target.m_point_type = c.pointType;
        target.m_index = c.object;
        EXPECT_EQ(TargetMarkerKind(part, target, c.hooked), c.marker) << c.name;
    }
}

TEST_F(TargetMarkers, AnObjectTheBuildDidNotPlaceIsNoObject) {
    // Index 0 is still below m_object_max here; only the building of -1 marks the object as not
    // placed. The answer must match the case with index -1: a landing marker.
    g_mission.m_object[0].m_building = -1;
    game_missions_part_t part{};
    part.m_type = 4;
    part.m_rope_type = -1;
    // m_point_type stays 0 from the braces, which selects the same rules as the delivery cases.
    game_missions_part_target_t target{};
    target.m_index = 0;
    EXPECT_EQ(TargetMarkerKind(part, target, false), TARGET_MARKER_LANDING);
}

}  // namespace
