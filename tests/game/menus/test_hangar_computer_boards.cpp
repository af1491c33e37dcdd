// The hangar computer's choices and hit zones, and the boards' clock, weather
// and rating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "flight/vehicles.h"
#include "menus/hangar.h"
#include "menus/hangar_rules.h"
#include "missions/missions.h"
#include "shell/daylight.h"
#include "world/sky.h"

namespace {

TEST(HeliAvail, TheMissionsTable) {
    struct Case {
        int map, mission;
        const char* allowed;  // helicopters 0..9 that may fly it
    };
    const Case cases[] = {
        {1, 1, "1"},     {1, 6, "234"},  {2, 1, "156"},  {3, 9, "467"},
        {4, 3, "1257"},  {5, 5, "012567"}, {1, 10, ""},  {6, 1, ""},
        {6, 9, ""},      {0, 1, ""},     {7, 1, ""},     {1, 0, ""},
        {1, 11, ""},
    };
    for (const Case& c : cases)
        for (int heli = -1; heli <= 10; heli++) {
            const bool expected = heli >= 0 && heli <= 9 && std::strchr(c.allowed, '0' + heli) != nullptr;
            EXPECT_EQ(HeliAvailable(c.map, c.mission, heli), expected)
                << "map " << c.map << " mission " << c.mission << " heli " << heli;
        }
}

TEST(ComputerMissions, NextMissionRuleAndArrows) {
    struct Case {
        bool developer;
        int map, mission, maxlevel, maxmission;
        bool next, nextShown;
    };
    const Case cases[] = {
        {false, 2, 3, 2, 4, true, true},    // below the highest mission reached
        {false, 2, 4, 2, 4, false, false},  // at it
        {false, 1, 8, 2, 1, true, true},    // a lower map: up to mission 8
        {false, 1, 9, 2, 1, true, false},   // the rule allows, the button stops at 9
        {false, 3, 1, 2, 9, false, false},  // beyond the highest map
        {true, 3, 8, 1, 1, true, true},     // developer mode
        {true, 3, 9, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextMissionAllowed(c.developer, c.map, c.mission, c.maxlevel, c.maxmission), c.next)
            << "map " << c.map << " mission " << c.mission;
        EXPECT_EQ(NextMissionButtonShown(c.developer, c.map, c.mission, c.maxlevel, c.maxmission), c.nextShown)
            << "map " << c.map << " mission " << c.mission;
    }
    EXPECT_FALSE(PrevMissionButtonShown(1));
    EXPECT_TRUE(PrevMissionButtonShown(2));
}

TEST(ComputerHelicopters, StepsWrapAndArrowsStopAtTheEnds) {
    EXPECT_EQ(StepHelicopter(0, -1), 7);
    EXPECT_EQ(StepHelicopter(7, 1), 0);
    EXPECT_EQ(StepHelicopter(3, 1), 4);
    EXPECT_FALSE(PrevHeliButtonShown(0));
    EXPECT_TRUE(PrevHeliButtonShown(1));
    EXPECT_TRUE(NextHeliButtonShown(6));
    EXPECT_FALSE(NextHeliButtonShown(7));
    EXPECT_EQ(HeliPreviewScale(3), 0.26f);
    EXPECT_EQ(HeliPreviewScale(8), 1.0f);
    EXPECT_EQ(HeliPreviewScale(-1), 1.0f);
}

// Types whose folder lacks "vehicle.ini" are passed over by the arrows.
bool OnlyEvenTypes(int heli) { return heli % 2 == 0; }
bool OnlyType5(int heli) { return heli == 5; }
bool NoType(int) { return false; }

TEST(ComputerHelicopters, ArrowsSkipTypesWithoutTheirFiles) {
    struct Case {
        int from, step;
        bool (*available)(int);
        int to;
    };
    const Case cases[] = {
        {0, 1, OnlyEvenTypes, 2},  {2, -1, OnlyEvenTypes, 0}, {6, 1, OnlyEvenTypes, 0},
        {0, -1, OnlyEvenTypes, 6}, {1, 1, OnlyType5, 5},      {5, 1, OnlyType5, 5},
        {3, -1, NoType, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepToAvailableHelicopter(c.from, c.step, c.available), c.to)
            << "from " << c.from << " by " << c.step;
}

TEST(ComputerHelicopters, SkinByMapAndType) {
    struct Case {
        int map, heli;
        bool alternative;
    };
    const Case cases[] = {{1, 0, false}, {1, 1, true}, {3, 4, false}, {5, 6, false},
                          {2, 0, true},  {4, 2, true}, {6, 0, true},  {5, 7, true}};
    for (const Case& c : cases)
        EXPECT_EQ(HeliAlternativeSkin(c.map, c.heli), c.alternative) << "map " << c.map << " heli " << c.heli;
}

TEST(ComputerPointer, RowsAndArrowsAtBothScreenSizes) {
    // Each row's text ends at 0.33·W; ten characters at size 0.6 are
    // 10·W·31·0.00065·0.6 wide: 154.75 px at 1280, 96.72 px at 800.
    const int lengths[ROW_COUNT] = {10, 10, 10, 10};
    struct Case {
        int W, H, mx, my, row;
    };
    const Case cases[] = {
        // 1280 x 720: x 267.65..422.4; row 0's band y 122.4..144, row 3's 590.4..612.
        {1280, 720, 400, 130, ROW_MISSION},  {1280, 720, 400, 122, -1},        {1280, 720, 400, 123, ROW_MISSION},
        {1280, 720, 422, 130, ROW_MISSION},  {1280, 720, 423, 130, -1},        {1280, 720, 268, 130, ROW_MISSION},
        {1280, 720, 267, 130, -1},           {1280, 720, 300, 160, ROW_HELICOPTER}, {1280, 720, 300, 570, ROW_LEAVE},
        {1280, 720, 300, 600, ROW_ACCEPT},   {1280, 720, 300, 400, -1},
        // 800 x 600: x 167.28..264; row 1's band 126..144 (edges that fall on a
        // whole pixel are left to float rounding, so the cases stand a pixel off).
        {800, 600, 200, 127, ROW_HELICOPTER},
        {800, 600, 200, 130, ROW_HELICOPTER}, {800, 600, 200, 125, -1},        {800, 600, 264, 130, -1},
        {800, 600, 167, 130, -1},             {800, 600, 168, 130, ROW_HELICOPTER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputerRowUnderPointer(c.mx, c.my, c.W, c.H, lengths), c.row)
            << c.W << "x" << c.H << " at " << c.mx << ", " << c.my;

    struct Arrow {
        int W, H;
        bool next;
        int mx, my;
        bool under;
    };
    // At 1280 x 720 the mission page's previous arrow spans x 486.4..537.6 and y 295.2..324.
    const PageArrows mission = ComputerPageArrows(ROW_MISSION);
    const Arrow arrows[] = {
        {1280, 720, false, 500, 300, true},  {1280, 720, false, 486, 300, false},
        {1280, 720, false, 537, 300, true},  {1280, 720, false, 538, 300, false},
        {1280, 720, false, 500, 295, false}, {1280, 720, false, 500, 324, false},
        {1280, 720, true, 1160, 310, true},  {800, 600, true, 721, 260, true},
        {800, 600, true, 720, 260, false},   {800, 600, true, 721, 270, false},
    };
    for (const Arrow& a : arrows)
        EXPECT_EQ(ArrowButtonUnderPointer(a.next ? mission.next : mission.prev, a.mx, a.my, a.W, a.H), a.under)
            << a.W << "x" << a.H << " at " << a.mx << ", " << a.my;
}

// A caption as long as a menu text holds (399 characters) comes through whole.
TEST(HangarComputer, TheMissionTitleKeepsItsWholeCaption) {
    const std::string shortCaption = "Mission ", longCaption(399, 'x');
    EXPECT_EQ(ComputerMissionTitle(shortCaption.c_str(), 7), "Mission 7");
    EXPECT_EQ(ComputerMissionTitle(longCaption.c_str(), 12), longCaption + "12");
}

// The arrow picture points left: the previous arrow shows it as drawn, the next
// one mirrored; both stand where they step to, clear of the page's contents.
TEST(HangarComputer, EachArrowPointsWhereItStepsAndStandsClearOfTheHelicopter) {
    for (int page : {ROW_MISSION, ROW_HELICOPTER}) {
        const PageArrows arrows = ComputerPageArrows(page);
        EXPECT_LT(arrows.prev.left + arrows.prev.width, arrows.next.left) << "page " << page;
    }
    for (bool lit : {false, true}) {
        const ArrowTexture prev = ArrowButtonTexture(false, lit), next = ArrowButtonTexture(true, lit);
        EXPECT_LT(prev.u1, prev.u2) << "the previous arrow keeps the picture's left";
        EXPECT_GT(next.u1, next.u2) << "the next arrow turns it to the right";
        const float half = lit ? 0.5f : 0;
        EXPECT_FLOAT_EQ(std::min(prev.u1, prev.u2), half);
        EXPECT_FLOAT_EQ(std::min(next.u1, next.u2), half);
    }
    // Clear of what the helicopter page prints (fractions, y up): the name's
    // line, the data lines (the first at 0.245 H, 0.45 high letters of 61 px at
    // 1280 x 720: up to 0.274 H; 27 characters from 0.41 W), the lock and its
    // two lines. The turning model stands above 0.4 H; its tail sweeps 0.31 W
    // to 0.97 W there.
    struct Box {
        const char* what;
        float left, bottom, right, top;
    };
    const float dataTop = 0.245f + 61 * 0.45f * 0.75f / 720;
    const Box printed[] = {
        {"the name", 0.48f, 0.84f, 0.83f, 0.88f},
        {"the data lines", 0.41f, 0.12f, 0.41f + ComputerTextWidth(27, 0.45f, 1280) / 1280, dataTop},
        {"the lock", 0.84f, 0.11f, 0.9075f, 0.26f},
        {"the model", 0.31f, 0.4f, 0.97f, 1.0f},
    };
    const PageArrows arrows = ComputerPageArrows(ROW_HELICOPTER);
    for (const ArrowBox& box : {arrows.prev, arrows.next})
        for (const Box& b : printed) {
            const bool apart = box.bottom >= b.top || box.bottom + box.height <= b.bottom ||
                               box.left >= b.right || box.left + box.width <= b.left;
            EXPECT_TRUE(apart) << "the arrow at " << box.left << " and " << b.what;
        }
}

TEST(StatsBoard, StarRating) {
    struct Case {
        int missions, crashes, stars;
    };
    const Case cases[] = {
        {12, 7, 3}, {3, 0, 2}, {0, 0, 0}, {1, 0, 0}, {2, 4, 1}, {2, 5, 0}, {45, 100, 1},
        // Negative crashes (a bad statistics file) count as none: no division by zero.
        {3, -5, 2}, {3, -9, 2}, {-4, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarRating(c.missions, c.crashes), c.stars) << c.missions << " missions, " << c.crashes << " crashes";
}

TEST(StatsBoard, TimeAndDistanceLines) {
    int h = 0, m = 0;
    FlightHoursMinutes(3725, h, m);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    FlightHoursMinutes(59, h, m);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m, 0);
    EXPECT_NEAR(DistanceKm(12000), 120.0f, 1e-4f);
}

TEST(WeatherBoard, ClockDigits) {
    struct Case {
        double possx;
        int hours, minutes;
    };
    // To the nearest minute: a script's 15:30 lies a second before it, and the
    // last half minute of the day shows midnight.
    const Case cases[] = {{179.6, 18, 43},  {177.3, 3, 30},     {183.5831, 3, 30},
                          {184.5, 0, 0},    {180.4422, 15, 30}, {178.2171, 0, 0}};
    for (const Case& c : cases) {
        int hours = -1, minutes = -1;
        WeatherClock(c.possx, hours, minutes);
        EXPECT_EQ(hours, c.hours) << "possx " << c.possx;
        EXPECT_EQ(minutes, c.minutes) << "possx " << c.possx;
    }
}

TEST(WeatherBoard, HoldingAButtonRunsTheClockAndWraps) {
    double sun = 183.58, moon = 180.0;
    RunWeatherClock(sun, moon, 1.0f, true, false);
    EXPECT_NEAR(sun, 183.59 - 6.2831, 1e-9);
    EXPECT_NEAR(moon, 180.01, 1e-9);

    sun = 177.3;
    RunWeatherClock(sun, moon, 2.0f, false, true);
    EXPECT_NEAR(sun, 177.28 + 6.2831, 1e-9);

    sun = 180.0;
    RunWeatherClock(sun, moon, 1.0f, true, true);  // left wins
    EXPECT_NEAR(sun, 180.01, 1e-9);
    RunWeatherClock(sun, moon, 1.0f, false, false);
    EXPECT_NEAR(sun, 180.01, 1e-9);
}

TEST(WeatherBoard, ChoicesAndIcons) {
    const int summer[] = {0, 1, 2, 3, 4};
    const int winter[] = {0, 1, 2, 5, 6};
    for (int choice = 0; choice < kWeatherChoices; choice++) {
        EXPECT_EQ(WeatherIconOfChoice(choice, 1), summer[choice]);
        EXPECT_EQ(WeatherIconOfChoice(choice, 4), winter[choice]);
    }
    EXPECT_EQ(StepWeatherChoice(0, false), 4);
    EXPECT_EQ(StepWeatherChoice(4, true), 0);
    EXPECT_EQ(StepWeatherChoice(2, true), 3);
    EXPECT_EQ(WeatherIconOfChoice(9, 1), 0) << "a choice outside the list falls back to the first";
}

TEST(WeatherBoard, MissionWeather) {
    // The sky and rain the flight starts with, 0..1: each shows the icon whose
    // free flight weather (clear 0, clouds 0.5, heavy 1; rain 0.3, heavy 0.8)
    // lies nearest.
    struct Case {
        float clouds, rain;
        bool winter;
        double possx;
        int icon;
    };
    const Case cases[] = {
        {1, 0.5f, true, 179.6, 5},     {1, 0, true, 179.6, 2},      {0.7f, 0.4f, true, 181.36, 5},
        {0.8f, 0.5f, false, 180.44, 3}, {1, 0.8f, false, 180.4, 4}, {0.95f, 0.9f, true, 180.4, 6},
        {0.1f, 0, false, 181.7, 0},    {0.3f, 0, false, 181.5, 1},   {0.3f, 0.1f, false, 181.5, 1},
        {1, 0.5f, true, 178.5, 7},     // t about 0.19: night
        {0, 0, false, 182.1, 7},       // t above 0.75
    };
    for (const Case& c : cases)
        EXPECT_EQ(MissionWeatherIcon(c.clouds, c.rain, c.winter, c.possx), c.icon)
            << "clouds " << c.clouds << " rain " << c.rain << " possx " << c.possx;
}

// The board shows what the level start will use: the script's hour and
// weather, or the hour drawn where the script leaves it open.
TEST(WeatherBoard, ShowsTheChosenMissionsHourAndWeather) {
    struct Case {
        const char* script;
        int atmosphere;
        int hours, minutes, icon;
    };
    const Case cases[] = {
        {"#timeofday 181.3584\n#rain 0.4\n#clouds 0.7\n", 1, 12, 0, 5},   // map 03 mission 2: noon, snow
        {"#timeofday 180.4422\n#rain 0.5\n#clouds 0.8\n", 0, 15, 30, 3},  // map 04 mission 6: 15:30, rain
        {"#timeofday 181.882\n#rain 0\n#clouds 0.1\n", 0, 10, 0, 0},     // map 01 mission 1
        {"#timeofday 181.6202\n#rain 0\n#clouds 0.3\n", 0, 11, 0, 1},     // map 01 mission 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        possx = 179.6;  // the clock at start-up: 18:43
        atmtype = c.atmosphere;
        const std::string script = c.script;
        ASSERT_TRUE(ZAV_MissionPrepareText(script.data(), static_cast<int>(script.size()), "board.txt"));
        CheckMissionWeather();
        int hours = 0, minutes = 0;
        WeatherClock(possx, hours, minutes);
        EXPECT_EQ(hours, c.hours);
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_EQ(pogodapos, c.icon);
        EXPECT_EQ(possx, static_cast<double>(g_mission.m_timeofday)) << "the script's hour, which the level start uses";
    }
    const std::string open = "#rain 0\n#clouds 0\n";
    ASSERT_TRUE(ZAV_MissionPrepareText(open.data(), static_cast<int>(open.size()), "open.txt"));
    possx = 179.6;
    CheckMissionWeather();
    EXPECT_EQ(possx, static_cast<double>(g_mission.m_rnd_timeofday)) << "the drawn hour";
    ZAV_MissionPartFree();
    atmtype = 0;
}

TEST(Boards, PointerZonesAtBothScreenSizes) {
    struct Case {
        bool (*zone)(int, int, int, int);
        int W, H, mx, my;
        bool under;
    };
    const Case cases[] = {
        // Statistics close: x 1164.8..1222.4, y 633.6..676.8 at 1280 x 720.
        {StatsCloseUnderPointer, 1280, 720, 1200, 650, true},
        {StatsCloseUnderPointer, 1280, 720, 1164, 650, false},
        {StatsCloseUnderPointer, 800, 600, 740, 530, true},
        {StatsCloseUnderPointer, 800, 600, 740, 528, false},
        // Weather clock: x 0.53..0.93, y 0.36..0.65.
        {WeatherClockUnderPointer, 1280, 720, 900, 300, true},
        {WeatherClockUnderPointer, 800, 600, 423, 300, false},
        {WeatherClockUnderPointer, 800, 600, 425, 300, true},
        // Weather icon: x 0.14..0.44, y 0.39..0.59.
        {WeatherIconUnderPointer, 800, 600, 200, 300, true},
        {WeatherIconUnderPointer, 800, 600, 200, 233, false},
        {WeatherIconUnderPointer, 1280, 720, 563, 400, true},
        {WeatherIconUnderPointer, 1280, 720, 564, 400, false},
        // Weather close: x 593.92..657.92, y 646.56..696.96 at 1280 x 720;
        // x 371.2..411.2, y 538.8..580.8 at 800 x 600.
        {WeatherCloseUnderPointer, 1280, 720, 620, 660, true},
        {WeatherCloseUnderPointer, 1280, 720, 593, 660, false},
        {WeatherCloseUnderPointer, 1280, 720, 594, 660, true},
        {WeatherCloseUnderPointer, 800, 600, 391, 560, true},
        {WeatherCloseUnderPointer, 800, 600, 391, 580, true},
        {WeatherCloseUnderPointer, 800, 600, 391, 581, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.zone(c.mx, c.my, c.W, c.H), c.under) << c.W << "x" << c.H << " at " << c.mx << ", " << c.my;
}

}  // namespace

namespace {

TEST(ComputerHelicopterPage, DataLinesInTheirUnitsAndCutToTheirBuffers) {
    const HeliSheet sheet{12.34f, 48.26f, 2250.4f, 140.6f, 620.2f, 15000.0f};
    const char* captions[kHeliDataLines] = {"Ceiling", "Range", "Speed", "Weight", "Length", "Height"};
    char lines[kHeliDataLines][kHeliDataLineSize];
    FormatHeliDataLines(sheet, captions, lines);
    const char* expected[kHeliDataLines] = {"Ceiling: 15000 ft", "Range: 620 km",  "Speed: 141 kn",
                                            "Weight: 2250 kg",   "Length: 48.3 ft", "Height: 12.3 ft"};
    for (int i = 0; i < kHeliDataLines; i++) EXPECT_STREQ(lines[i], expected[i]);

    // A caption as long as a language row still ends in a terminated line.
    const std::string longCaption(399, 'x');
    for (const char*& c : captions) c = longCaption.c_str();
    FormatHeliDataLines(sheet, captions, lines);
    for (const auto& line : lines) EXPECT_EQ(std::strlen(line), static_cast<size_t>(kHeliDataLineSize - 1));
}

}  // namespace
