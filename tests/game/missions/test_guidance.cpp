// The pilot's guidance rules: where the hint line sends the pilot over a
// person to hoist, a set-down zone and a search area, and the line's words
// from the game's own texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "in_folder.h"
#include "missions/guidance.h"
#include "missions/missions.h"
#include "shell/input.h"
#include "shell/texts.h"

namespace {

// A hoist over flat ground at height 10 with the nose along +z (its right is
// -x), a 15-unit line, the person standing at (100, 10, 200).
HoistView Hoist(float dx, float dz, float hookAboveFeet) {
    HoistView v;
    v.feet[0] = 100;
    v.feet[1] = 10;
    v.feet[2] = 200;
    v.winch[0] = 100 + dx;
    v.winch[2] = 200 + dz;
    v.winch[1] = 10 + v.rope + hookAboveFeet;
    v.surface = 10;
    v.noseX = 0;
    v.noseZ = 1;
    return v;
}

TEST(HoistGuidance, SaysWhichWayHowFarAndHowHigh) {
    const struct {
        const char* name;
        HoistView view;
        GuideState state;
        float ahead, right, up;
        bool tooFast;
    } cases[] = {
        {"ahead of the nose", Hoist(0, -40, 1.6f), GUIDE_STATE_MOVE, 40, 0, 0, false},
        {"behind", Hoist(0, 12, 1.6f), GUIDE_STATE_MOVE, -12, 0, 0, false},
        // The nose along +z has its right along -x.
        {"to the right", Hoist(10, 0, 1.6f), GUIDE_STATE_MOVE, 0, 10, 0, false},
        {"to the left", Hoist(-7, 0, 1.6f), GUIDE_STATE_MOVE, 0, -7, 0, false},
        {"over him but the line's end 10 over his feet", Hoist(0, 0, 10), GUIDE_STATE_MOVE, 0, 0, -8.4f, false},
        {"over him, the line would touch the ground", Hoist(1, 1, 0.1f), GUIDE_STATE_MOVE, 0, 0, 1.5f, false},
        {"over him in the band", Hoist(1, -1, 1.2f), GUIDE_STATE_LOWERING, 0, 0, 0, false},
        {"away and too high at once", Hoist(0, -30, 20), GUIDE_STATE_MOVE, 30, 0, -18.4f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideAdvice a = AdviseHoist(c.view);
        EXPECT_EQ(a.state, c.state);
        EXPECT_NEAR(a.ahead, c.ahead, 0.01f);
        EXPECT_NEAR(a.right, c.right, 0.01f);
        EXPECT_NEAR(a.up, c.up, 0.01f);
        EXPECT_EQ(a.tooFast, c.tooFast);
    }
}

TEST(HoistGuidance, SaysWhyAHoistCannotStart) {
    HoistView fast = Hoist(0, 0, 1.6f);
    fast.speed = 16;
    EXPECT_EQ(AdviseHoist(fast).state, GUIDE_STATE_MOVE);
    EXPECT_TRUE(AdviseHoist(fast).tooFast);

    HoistView roof = Hoist(0, 0, 1.6f);
    roof.surface = 10 + 4;  // a roof or a rail under the winch, higher than the person
    EXPECT_EQ(AdviseHoist(roof).state, GUIDE_STATE_LINE_BLOCKED);

    HoistView none = Hoist(0, -40, 1.6f);
    none.hasHoist = false;
    EXPECT_EQ(AdviseHoist(none).state, GUIDE_STATE_NO_HOIST);

    HoistView hooked = Hoist(3, 3, 6);
    hooked.victimHooked = true;
    EXPECT_EQ(AdviseHoist(hooked).state, GUIDE_STATE_WINCHING);
}

// A swimmer floats a little under the sea's surface: the line may not reach
// below the sea, so the line's end goes just over the surface.
TEST(HoistGuidance, OverTheSeaTheLinesEndStaysOverTheWater) {
    HoistView v = Hoist(0, 0, 0);
    v.feet[1] = -0.5f;
    v.surface = 0;
    v.winch[1] = v.rope + 0.1f;
    const GuideAdvice climb = AdviseHoist(v);
    EXPECT_EQ(climb.state, GUIDE_STATE_MOVE);
    EXPECT_NEAR(climb.up, 1.5f, 0.01f);
    v.winch[1] += climb.up;
    EXPECT_EQ(AdviseHoist(v).state, GUIDE_STATE_LOWERING);
}

SetDownView SetDown(float loadX, float loadZ, bool hooked) {
    SetDownView v;
    v.zone[0] = 500;
    v.zone[1] = 20;
    v.zone[2] = 500;
    v.zone[3] = 18;
    v.load[0] = loadX;
    v.load[1] = 25;
    v.load[2] = loadZ;
    v.noseX = 1;  // nose along +x: its right is +z
    v.noseZ = 0;
    v.hooked = hooked;
    return v;
}

TEST(SetDownGuidance, LeadsTheLoadIntoTheRingAndSaysWhereItLiesAfterAMiss) {
    const GuideAdvice far = AdviseSetDown(SetDown(460, 510, true));
    EXPECT_EQ(far.state, GUIDE_STATE_MOVE);
    EXPECT_NEAR(far.ahead, 40, 0.01f);
    EXPECT_NEAR(far.right, -10, 0.01f);
    EXPECT_EQ(AdviseSetDown(SetDown(505, 495, true)).state, GUIDE_STATE_RELEASE);
    const GuideAdvice missed = AdviseSetDown(SetDown(530, 500, false));
    EXPECT_EQ(missed.state, GUIDE_STATE_RELEASED_OUTSIDE);
    EXPECT_NEAR(missed.ahead, -30, 0.01f);
}

// A search area or a zone to hold: a sphere round a point on the ground.
TEST(SphereGuidance, TellsWhereAndHowLowItCounts) {
    PlaceView v;
    const float centre[4] = {1000, 50, 1000, 250};
    std::copy(centre, centre + 4, v.place);
    v.noseX = 0;
    v.noseZ = 1;
    // Far off: the way there.
    v.point[0] = 1000;
    v.point[1] = 400;
    v.point[2] = 400;
    GuideAdvice a = AdviseSphere(v);
    EXPECT_EQ(a.state, GUIDE_STATE_MOVE);
    EXPECT_NEAR(a.ahead, 600, 0.01f);
    // Over the middle at 400: the sphere of 255 round the ground counts, the
    // point's own 5 units in it.
    v.point[2] = 1000;
    a = AdviseSphere(v);
    EXPECT_EQ(a.state, GUIDE_STATE_MOVE);
    EXPECT_LE(v.point[1] + a.up, 50 + 250);
    v.point[1] += a.up;
    EXPECT_EQ(AdviseSphere(v).state, GUIDE_STATE_HOLD);
    // 200 off the middle the ceiling is lower.
    EXPECT_NEAR(SphereCeiling(centre, 200), 50 + std::sqrt(255.0f * 255 - 200 * 200), 0.01f);
    EXPECT_EQ(SphereCeiling(centre, 300), 50);
}

TEST(PlaceGuidance, LandingHookBucketAndRelease) {
    PlaceView landing;
    const float pad[4] = {100, 30, 100, 20};
    std::copy(pad, pad + 4, landing.place);
    landing.point[0] = 100;
    landing.point[1] = 60;
    landing.point[2] = 70;  // 30 short along the nose (+z)
    EXPECT_EQ(AdviseLanding(landing).state, GUIDE_STATE_MOVE);
    EXPECT_NEAR(AdviseLanding(landing).ahead, 30, 0.01f);
    landing.point[2] = 95;
    EXPECT_EQ(AdviseLanding(landing).state, GUIDE_STATE_LAND);
    EXPECT_EQ(AdviseLanding(landing).up, 0) << "standing on it";
    // Over a roof pad the instruments read the ground's height far below: the
    // line says how far the pad still is.
    landing.clearance = 12;
    EXPECT_EQ(AdviseLanding(landing).state, GUIDE_STATE_LAND);
    EXPECT_NEAR(AdviseLanding(landing).up, -12, 0.01f);
    landing.clearance = 0;
    // A pad on a roof: lower than it beside the building, the line says climb first.
    landing.point[1] = 25;
    landing.point[2] = 80;
    const GuideAdvice climb = AdviseLanding(landing);
    EXPECT_EQ(climb.state, GUIDE_STATE_MOVE);
    EXPECT_NEAR(climb.up, 30 + 6 + 4 - 25, 0.01f);

    HookView hook;
    hook.rope = 12;
    hook.apex[0] = 10;
    hook.apex[1] = 5;
    hook.apex[2] = 0;
    hook.top[1] = 5 + 12 + 6;  // right over it but 6 too high
    hook.top[0] = 10;
    GuideAdvice a = AdviseHook(hook);
    EXPECT_EQ(a.state, GUIDE_STATE_MOVE);
    EXPECT_NEAR(a.up, -6, 0.01f);
    hook.inReach = true;
    EXPECT_EQ(AdviseHook(hook).state, GUIDE_STATE_HOOK);

    BucketView bucket;
    const float sea[4] = {0, 0, 0, 40};
    std::copy(sea, sea + 4, bucket.place);
    bucket.bucket[1] = 7;
    a = AdviseFill(bucket);
    EXPECT_EQ(a.state, GUIDE_STATE_MOVE);
    EXPECT_NEAR(a.up, -9, 0.01f) << "down until its middle is under the surface";
    bucket.bucket[1] = -1;
    EXPECT_EQ(AdviseFill(bucket).state, GUIDE_STATE_HOLD);

    const float flames[4] = {0, 0, 0, 8};
    std::copy(flames, flames + 4, bucket.place);
    bucket.ground = 100;
    bucket.bucket[1] = 200;
    bucket.full = true;
    a = AdviseDrop(bucket);
    EXPECT_EQ(a.state, GUIDE_STATE_MOVE);
    EXPECT_NEAR(a.up, -80, 0.01f);
    bucket.bucket[1] = 125;
    EXPECT_EQ(AdviseDrop(bucket).state, GUIDE_STATE_DROP);

    // Over the zone too high for the hook to let go: down first.
    SetDownView release = SetDown(505, 495, true);
    release.hull[1] = 100;
    release.surface = 20;
    release.releaseHeight = 52;
    a = AdviseSetDown(release);
    EXPECT_EQ(a.state, GUIDE_STATE_MOVE);
    EXPECT_LE(release.hull[1] + a.up - release.surface, 52);
    release.hull[1] = 60;
    EXPECT_EQ(AdviseSetDown(release).state, GUIDE_STATE_RELEASE);
}

// The sinking warning comes when the sink would reach what lies below within
// seconds, not with every steady descent from high up.
TEST(SinkGuidance, WarnsOnlyWhenTheSinkWouldSoonReachWhatLiesBelow) {
    struct Case {
        float sink, height;
        bool warned;
    } const cases[] = {
        {10, 150, false},  // a quick descent from high up: 15 s to go
        {5, 30, true},     // 6 s to the water
        {12, 80, true},
        {3, 5, false},     // slow enough to catch at any height
        {6, -1, true},     // already at the surface
        {-5, 10, false},   // climbing
    };
    for (const Case& c : cases)
        EXPECT_EQ(SinkingTooFast(c.sink, c.height), c.warned) << c.sink << " u/s at " << c.height;
}

// A place off the picture keeps its frame on the edge the way it lies.
TEST(EdgeGuidance, TheFrameStandsOnTheEdgeTheWayThePlaceLies) {
    struct Case {
        const char* where;
        float dx, dy, x, y;
    } const cases[] = {
        {"straight down", 0, -5, 400, 20},
        {"no direction counts as down", 0, 0, 400, 20},
        {"to the right", 300, 0, 780, 300},
        {"up and to the left, the top side nearer", -100, 100, 120, 580},
        {"down and to the right, the right side nearer", 1000, -100, 780, 262},
    };
    for (const Case& c : cases) {
        float x = 0, y = 0;
        PictureEdgeToward(c.dx, c.dy, 800, 600, 20, x, y);
        EXPECT_NEAR(x, c.x, 0.01f) << c.where;
        EXPECT_NEAR(y, c.y, 0.01f) << c.where;
    }
}

class GuideLine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        koravel_test::InFolder(KORAVEL_RUNTIME_DIR, [] { LoadIngameText(); });
        PlayerInputInit();
        PlayerInitDefaultInputKeyboard();
    }
    static void TearDownTestSuite() { PlayerInputFree(); }
    static std::string Line(GuideKind kind, const GuideAdvice& a) {
        char line[GUIDE_LINE_SIZE];
        ComposeGuideLine(kind, a, line, sizeof line);
        return line;
    }
};

TEST_F(GuideLine, SaysWhatIsMissingInTheGamesWords) {
    GuideAdvice a;
    a.state = GUIDE_STATE_MOVE;
    a.ahead = 12.4f;
    a.right = -3;
    a.up = -6;
    EXPECT_EQ(Line(GUIDE_HOIST, a), "Hoist spot: 12 m ahead, 3 m left. Come down 6 m.");
    a.ahead = -0.4f;
    a.right = 0.2f;
    a.up = 2;
    a.tooFast = true;
    EXPECT_EQ(Line(GUIDE_HOIST, a), "Hoist spot: right below. Climb 2 m. Too fast. Slow to a hover.");
    a = GuideAdvice{};
    a.state = GUIDE_STATE_MOVE;
    a.ahead = -1500;
    EXPECT_EQ(Line(GUIDE_SEARCH, a), "Search area: 1.5 km behind.");
    a.state = GUIDE_STATE_RELEASED_OUTSIDE;
    a.ahead = 0;
    a.right = 23;
    EXPECT_EQ(Line(GUIDE_SET_DOWN, a),
              "Released outside the zone. Hook the load again. The zone is 23 m right of the load.");
    a.state = GUIDE_STATE_LOWERING;
    EXPECT_EQ(Line(GUIDE_HOIST, a), "Hold steady. The rescuer goes down.");
    // What to do there names the key the pilot has for it.
    a.state = GUIDE_STATE_HOOK;
    EXPECT_EQ(Line(GUIDE_HOOK, a), "In reach. Press G to hook it.");
    a.state = GUIDE_STATE_RELEASE;
    EXPECT_EQ(Line(GUIDE_SET_DOWN, a), "Over the zone. Lower the load and press G to let it go.");
    EXPECT_EQ(Line(GUIDE_SINK, a), "Over deep water. Press G to let it go.");
    a.state = GUIDE_STATE_DROP;
    EXPECT_EQ(Line(GUIDE_FIRE, a), "Over the flames. Press E to drop the water.");
    a.state = GUIDE_STATE_LAND;
    EXPECT_EQ(Line(GUIDE_LANDING, a), "Over the zone. Land and stop the engine.");
    a.up = -12;
    EXPECT_EQ(Line(GUIDE_LANDING, a), "Over the zone. Land and stop the engine. Come down 12 m.");
    a.up = 0;
    a.state = GUIDE_STATE_HOLD;
    EXPECT_EQ(Line(GUIDE_SEARCH, a), "Searching. Stay low over the area.");
    EXPECT_EQ(Line(GUIDE_ZONE, a), "In the zone. Hold here.");
    a.sinking = true;
    EXPECT_EQ(Line(GUIDE_ZONE, a), "In the zone. Hold here. Sinking fast. Raise the collective.");
    EXPECT_EQ(Line(GUIDE_HOIST, GuideAdvice{}), "");
}

}  // namespace
