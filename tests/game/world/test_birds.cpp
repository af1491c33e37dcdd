// The flock without a window: the wing beat, the turn towards the wanted
// heading (the long way round included), re-targeting and the streams.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/zav.h"
#include "shell/time_scale.h"
#include "world/sky.h"
#include "world/terrain.h"

namespace {

// Drives StepBirds on the global flock and checks the motion one rule at a time. SetUp resets the
// wing state and the random seed and puts the whole flock on one spot with a far target, so a test
// need only set the bird it looks at. Step hands over the same two vectors each time, and the
// stream test reads what StepBirds left in them. The amounts expected per step hold for g_rt at 1.
class BirdsTest : public testing::Test {
protected:
    void SetUp() override {
        g_rt = 1;
        machniecie = 0;
        wktora = true;
        ZAV_Srand(11);
        // Every bird far from its target, flying north-ish.
        for (birds& b : bird)
            b = birds{1000, 400, 1000, 6000, 6000, 100, 100};
    }
    void Step() { StepBirds(position_, corner_); }

    std::vector<float> position_, corner_;
};

TEST_F(BirdsTest, WingsBeatBetweenPlusAndMinusThreeQuarters) {
    // The wings move 0.125 a step and turn round only once past 0.75. From 0 going down, step 6
    // gives -0.75 and goes on, step 7 gives -0.875 and reverses, and 14 steps up from there reach
    // 0.875 at step 21.
    struct Case {
        int frames;
        float height;
        bool down;
    } cases[] = {{6, -0.75f, true}, {7, -0.875f, false}, {8, -0.75f, false}, {21, 0.875f, true}};
    for (const Case& c : cases) {
        machniecie = 0;
        wktora = true;
        for (int i = 0; i < c.frames; ++i)
            Step();
        EXPECT_FLOAT_EQ(machniecie, c.height) << c.frames;
        EXPECT_EQ(wktora, c.down) << c.frames;
    }
}

TEST_F(BirdsTest, TurnsADegreeAFrameThroughTheNumericallyShorterSide) {
    struct Case {
        float heading, wanted, after;
    } cases[] = {
        {350, 10, 349},  // down through 180, not across 0
        {10, 350, 11},
        {90, 90, 91},  // on the wanted heading it still turns up
    };
    for (const Case& c : cases) {
        bird[0].kat = c.heading;
        bird[0].dokat = c.wanted;
        Step();
        EXPECT_FLOAT_EQ(bird[0].kat, c.after) << c.heading << " towards " << c.wanted;
    }
}

TEST_F(BirdsTest, FliesAlongItsHeadingAndWantsItsTarget) {
    bird[0] = birds{1000, 400, 1000, 1000, 2000, 90, 0};
    Step();
    // Heading 90 points along -x, so one step takes 0.45 off x and leaves z alone.
    EXPECT_NEAR(bird[0].x, 1000 - 0.45f, 1e-4);
    EXPECT_NEAR(bird[0].z, 1000, 1e-4);
    // Target due +z: atan2(0, 1000) = 0, plus 180.
    EXPECT_NEAR(bird[0].dokat, 180, 0.5f);
}

TEST_F(BirdsTest, ReachingItsTargetPicksANewOne) {
    bird[0].dx = 1010.5f;
    bird[0].dz = 990.5f;
    Step();
    // New targets are multiples of 25, up to 499 * 25 = 12475, so a fresh draw cannot repeat
    // 1010.5 whatever the seed.
    EXPECT_NE(bird[0].dx, 1010.5f);
    EXPECT_EQ(std::fmod(bird[0].dx, 25.0f), 0);
    EXPECT_EQ(std::fmod(bird[0].dz, 25.0f), 0);
    EXPECT_GE(bird[0].dx, 0);
    EXPECT_LE(bird[0].dx, 12475);
}

TEST_F(BirdsTest, AFarTargetIsKeptExceptByRareChance) {
    for (int i = 0; i < 10; ++i)
        Step();
    int retargeted = 0;
    for (const birds& b : bird)
        retargeted += b.dx != 6000 ? 1 : 0;
    // Each update gives one chance in 200: about 25 of 500 birds over 10 updates.
    EXPECT_GT(retargeted, 5);
    EXPECT_LT(retargeted, 60);
}

TEST_F(BirdsTest, EveryBirdIsWrittenAsItStoodBeforeTheStep) {
    bird[BIRDS_MAX - 1] = birds{12, 345, 678, 6000, 6000, 135, 100};
    Step();
    ASSERT_EQ(position_.size(), static_cast<size_t>(BIRDS_MAX) * 16);
    ASSERT_EQ(corner_.size(), static_cast<size_t>(BIRDS_MAX) * 12);
    // tv and tc end on the last index written, one less than the stream's length.
    EXPECT_EQ(tv, BIRDS_MAX * 16 - 1);
    EXPECT_EQ(tc, BIRDS_MAX * 12 - 1);
    const float* p = &position_[static_cast<size_t>(BIRDS_MAX - 1) * 16];
    const float* c = &corner_[static_cast<size_t>(BIRDS_MAX - 1) * 12];
    const float m = -0.125f;  // the wings after this step's beat
    const float corners[12] = {-2.5f, 0, -2.5f, 2.5f, m, -2.5f, 2.5f, 0, 2.5f, -2.5f, m, 2.5f};
    for (int v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(p[v * 4 + 0], 12);
        EXPECT_FLOAT_EQ(p[v * 4 + 1], 345);
        EXPECT_FLOAT_EQ(p[v * 4 + 2], 678);
        // Heading 135 goes out as 90 degrees in radians. The step turns this bird by a degree, so
        // the tolerance of 1e-6 also shows that the old heading was written.
        EXPECT_NEAR(p[v * 4 + 3], 90 * 0.017453292f, 1e-6);
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(c[i], corners[i]) << i;
    EXPECT_FLOAT_EQ(btexcoords[(BIRDS_MAX - 1) * 8 + 0], 1);
    EXPECT_FLOAT_EQ(btexcoords[(BIRDS_MAX - 1) * 8 + 5], 0);
}

TEST_F(BirdsTest, ScatterPutsTheFlockHighOverTheMap) {
    ZAV_Srand(5);
    AddBirds();
    for (const birds& b : bird) {
        ASSERT_GE(b.x, 0);
        ASSERT_LE(b.x, 12475);
        ASSERT_EQ(std::fmod(b.z, 25.0f), 0);
        const float above = b.y - GetLandHeight(b.x, b.z);
        ASSERT_GE(above, 300);
        ASSERT_LT(above, 500);
        ASSERT_GE(b.kat, 0);
        ASSERT_LT(b.kat, 360);
    }
}

}  // namespace
