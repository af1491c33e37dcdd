// The hangar hub's rules: unlocks, the turning eye, the hotspot band and the keys.
#include <gtest/gtest.h>

#include <limits>

#include "menus/hangar_rules.h"
#include "shell/loading.h"
#include "shell/profiles.h"

namespace {

// The outcome depends on both the current count and the reputation. The pairs 49/50, 99/100,
// 349/350 and 999/1000 pin their thresholds exactly, while 220, 500 and 700 only show that those
// values are enough.
TEST(HangarUnlock, OneStepPerEntryAtTheThresholds) {
    struct Case {
        int maxheli, reputation, expected;
    };
    // A count outside 0 to 7 is not corrected: -3 climbs to -2 like any other step, and 9 stays 9
    // instead of being pulled back to 7.
    const Case cases[] = {
        {0, 49, 0},   {0, 50, 1},    {-3, 50, -2}, {1, 99, 1},   {1, 100, 2},  {2, 220, 3},
        {3, 349, 3},  {3, 350, 4},   {4, 500, 5},  {5, 700, 6},  {6, 999, 6},  {6, 1000, 7},
        {7, 5000, 7}, {9, 5000, 9},  {0, 1000, 1},  // a big reputation still opens only one
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnlockedHelicopters(c.maxheli, c.reputation), c.expected)
            << "maxheli " << c.maxheli << ", reputation " << c.reputation;
}

// Each result is fed back in as the next count, so a reputation of 1000 needs seven entries to
// reach 7; entries 8 to 10 must leave it there.
TEST(HangarUnlock, RepeatedEntriesClimbToSevenAndStop) {
    int maxheli = 0;
    for (int entry = 1; entry <= 10; entry++) {
        maxheli = UnlockedHelicopters(maxheli, 1000);
        EXPECT_EQ(maxheli, entry < 7 ? entry : 7);
    }
}

TEST(HangarEyeTurn, YawWrapsAndPitchClamps) {
    struct Case {
        float yaw, pitch, dx, dy, yawAfter, pitchAfter;
    };
    // 359.5 + 1 passes 360 and comes out as 0.5, and 0.2 - 0.7 comes out as 359.5, while exactly
    // 360 is left alone. Pitch has no wrap: 69 + 5 stops at 70.
    const Case cases[] = {
        {359.5f, 0, 1.0f, 0, 0.5f, 0},   {0.2f, 0, -0.7f, 0, 359.5f, 0}, {180, 69, 0, 5, 180, 70},
        {180, -69, 0, -5, 180, -70},     {360, 0, 0, 0, 360, 0},         {10, 70, 0, 0, 10, 70},
    };
    for (const Case& c : cases) {
        HangarEye eye;
        eye.yaw = c.yaw;
        eye.pitch = c.pitch;
        TurnHangarEye(eye, c.dx, c.dy, 1.0f);
        EXPECT_NEAR(eye.yaw, c.yawAfter, 1e-3f) << "yaw " << c.yaw << " + " << c.dx;
        EXPECT_NEAR(eye.pitch, c.pitchAfter, 1e-3f) << "pitch " << c.pitch << " + " << c.dy;
    }
}

// The expected values start from the angles of a default HangarEye, 46.7 and 26.1, so changing
// those defaults breaks this test. A movement of 10 at speed 0.25 turns the eye by 2.5 degrees.
TEST(HangarEyeTurn, MouseSpeedScalesTheMovement) {
    HangarEye eye;
    TurnHangarEye(eye, 10, -10, 0.25f);
    EXPECT_NEAR(eye.yaw, 46.7f + 2.5f, 1e-4f);
    EXPECT_NEAR(eye.pitch, 26.1f - 2.5f, 1e-4f);
}

// An eye looking straight along -z; points ahead of it and behind it.
HangarEye LookingNorth() {
    HangarEye eye;
    eye.yaw = 0;
    eye.pitch = 0;
    return eye;
}
// Both points lie 5 units along z from (-16.2, 1.3, 9.4), on opposite sides. LookingNorth sets
// only the angles, so these must follow the eye's default position if it moves.
const float kAhead[3] = {-16.2f, 1.3f, 9.4f - 5};
const float kBehind[3] = {-16.2f, 1.3f, 9.4f + 5};

TEST(HangarHotspotBand, StrictEdgesAtBothScreenSizes) {
    struct Case {
        int W, H, px, py;
        bool live;
    };
    // The edges are 35% and 65% of each screen dimension: 1280 * 0.35 = 448 and 1280 * 0.65 = 832.
    // The pixel is passed separately from the point, so one point ahead serves for every row.
    const Case cases[] = {
        // 1280 x 720: the band is x 448..832, y 252..468, edges excluded.
        {1280, 720, 640, 360, true},  {1280, 720, 448, 360, false}, {1280, 720, 449, 360, true},
        {1280, 720, 832, 360, false}, {1280, 720, 831, 360, true},  {1280, 720, 640, 252, false},
        {1280, 720, 640, 253, true},  {1280, 720, 640, 468, false}, {1280, 720, 640, 467, true},
        // 800 x 600: x 280..520, y 210..390.
        {800, 600, 280, 300, false},  {800, 600, 281, 300, true},   {800, 600, 520, 300, false},
        {800, 600, 400, 210, false},  {800, 600, 400, 389, true},   {800, 600, 400, 390, false},
    };
    const HangarEye eye = LookingNorth();
    for (const Case& c : cases)
        EXPECT_EQ(HotspotLive(c.px, c.py, c.W, c.H, eye, kAhead), c.live)
            << c.W << "x" << c.H << " at " << c.px << ", " << c.py;
}

// The pixel is the screen centre throughout, inside the band, so only the side of the eye the
// point is on can change the answer.
TEST(HangarHotspotBand, APointBehindTheEyeIsNeverLive) {
    HangarEye eye = LookingNorth();
    EXPECT_FALSE(HotspotLive(640, 360, 1280, 720, eye, kBehind));
    // Turned round, the same two points swap.
    eye.yaw = 180;
    EXPECT_TRUE(HotspotLive(640, 360, 1280, 720, eye, kBehind));
    EXPECT_FALSE(HotspotLive(640, 360, 1280, 720, eye, kAhead));
    // Looking steeply down, a point below the eye is ahead of it.
    eye.pitch = 70;
    const float below[3] = {-16.2f, -3.0f, 9.4f};
    EXPECT_TRUE(HotspotLive(640, 360, 1280, 720, eye, below));
}

TEST(HangarHotspotBand, ProjectionsFarOutsideStayWholeNumbers) {
    struct Case {
        double coordinate;
        int pixel;
    };
    // Fractions are cut toward zero and large values stop at a million either way. Infinity and
    // NaN need a defined result too, because converting them straight to int is undefined in C++.
    const Case cases[] = {{399.9, 399}, {-0.5, 0}, {1e12, 1000000}, {-1e12, -1000000},
                          {std::numeric_limits<double>::infinity(), 1000000},
                          {std::numeric_limits<double>::quiet_NaN(), -1000000}};
    for (const Case& c : cases)
        EXPECT_EQ(WholePixel(c.coordinate), c.pixel) << c.coordinate;
    // A point projected that far is never live.
    const HangarEye eye;
    // Pixel y 300 is inside the 210..390 band, so x alone, at 1000000, rules this out wherever the
    // point lies.
    const float point[3] = {0, 0, 0};
    EXPECT_FALSE(HotspotLive(WholePixel(1e12), WholePixel(300), 800, 600, eye, point));
}

TEST(HangarHotspots, TheHighestPriorityLiveOneGlows) {
    struct Case {
        bool live[HOTSPOT_COUNT];
        int glowing;
    };
    // The flags are filled by hotspot index, so reordering the enumeration changes what each row
    // means. -1 means none is live.
    const Case cases[] = {
        {{false, false, false, false, false, false}, -1},
        {{true, true, false, false, false, false}, HOTSPOT_COMPUTER},
        {{true, false, true, false, false, false}, HOTSPOT_TELEVISION},
        {{false, false, false, true, true, true}, HOTSPOT_DOOR},
        {{false, false, false, false, false, true}, HOTSPOT_STATISTICS},
    };
    for (const Case& c : cases) EXPECT_EQ(GlowingHotspot(c.live), c.glowing);
}

// The second argument matters to the helicopter's label, which is 48 for 1 and 52 for 0.
TEST(HangarHotspots, LabelsAndGlowModels) {
    EXPECT_EQ(HotspotLabel(HOTSPOT_HELICOPTER, 1), 48);
    EXPECT_EQ(HotspotLabel(HOTSPOT_HELICOPTER, 0), 52) << "before the tutorial";
    EXPECT_EQ(HotspotLabel(HOTSPOT_COMPUTER, 0), 30);
    EXPECT_EQ(HangarHotspotInfo(HOTSPOT_DOOR).glowModel, MENU_MODEL_EXIT);
    EXPECT_EQ(HangarHotspotInfo(HOTSPOT_STATISTICS).glowModel, MENU_MODEL_STATS);
}

TEST(HangarKeys, EachPressActsOnceAndAHeldButtonFromTheMenuIsNoClick) {
    struct Step {
        HangarKeys keys;
        bool leave, activate;
    };
    HangarLatches latches;  // as on entry: the left button counts as held
    // The rows are one continuous sequence sharing the latches, so their order matters. Enter acts
    // even though the button was down the frame before, and a frame with nothing pressed lets a
    // key act again.
    const Step steps[] = {
        {{false, false, true}, false, false},  // still held from the menu
        {{false, false, false}, false, false},
        {{false, false, true}, false, true},   // a click
        {{false, false, true}, false, false},  // held: no second click
        {{false, true, false}, false, true},   // Enter
        {{false, true, false}, false, false},  // Enter held
        {{false, false, false}, false, false},
        {{true, false, false}, true, false},   // Esc
        {{true, false, false}, false, false},  // Esc held leaves once
        {{false, false, false}, false, false},
        {{true, true, true}, true, true},      // everything at once
    };
    int frame = 0;
    for (const Step& s : steps) {
        const HangarRequest r = HangarInputStep(s.keys, latches);
        EXPECT_EQ(r.leave, s.leave) << "frame " << frame;
        EXPECT_EQ(r.activate, s.activate) << "frame " << frame;
        frame++;
    }
}

TEST(HangarFreeFlight, WhoMayTakeOff) {
    struct Case {
        bool developer;
        int maxheli, numheli, level;
        bool allowed;
    };
    // A helicopter numbered up to and including maxheli may fly. Developer mode lifts the limit,
    // and so does map 6, where number 7 flies with maxheli 0.
    const Case cases[] = {
        {false, 0, 0, 1, true}, {false, 0, 1, 1, false}, {false, 3, 3, 2, true},
        {true, 0, 7, 1, true},  {false, 0, 7, 6, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeFlightAllowed(c.developer, c.maxheli, c.numheli, c.level), c.allowed)
            << "heli " << c.numheli << " of " << c.maxheli << " on map " << c.level;
}

TEST(HangarFreeFlight, WindRunsFromZeroToFiveInSteps) {
    EXPECT_EQ(FreeFlightWind(0), 0.0f);
    EXPECT_NEAR(FreeFlightWind(1), 0.005f, 1e-7f);
    EXPECT_NEAR(FreeFlightWind(1000), 5.0f, 1e-5f);
}

TEST(HangarWallClock, HandsAtHalfPastThree) {
    struct Case {
        int h, m, s;
        ClockHands hands;
    };
    // The hour hand gets 30 degrees an hour plus half the minutes in whole degrees: 3 * 30 + 15 =
    // 105, and 12 * 30 + 29 = 389. Angles are not reduced below 360, so 23:01 gives 690. Seconds
    // do not move the minute hand.
    const Case cases[] = {
        {3, 30, 15, {105, 180, 90}},
        {0, 0, 0, {0, 0, 0}},
        {12, 59, 59, {389, 354, 354}},  // the half minutes are cut: 29
        {23, 1, 1, {690, 6, 6}},
    };
    for (const Case& c : cases) {
        const ClockHands hands = ClockHandAngles(c.h, c.m, c.s);
        EXPECT_EQ(hands.hour, c.hands.hour) << c.h << ":" << c.m;
        EXPECT_EQ(hands.minute, c.hands.minute);
        EXPECT_EQ(hands.second, c.hands.second);
    }
}

}  // namespace
