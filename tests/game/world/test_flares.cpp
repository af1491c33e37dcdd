// The particle pool without a window: spawning rules, the per-frame simulation
// (motion, fades, death, smoke from dying fire) and the streams built for the
// upload, all on the CPU arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/zav.h"
#include "gl/zav_gl.h"
#include "flight/wind.h"
#include "shell/time_scale.h"
#include "world/particles.h"

namespace {

// A clean pool at the nominal frame rate, without wind, with a fixed seed.
class FlaresTest : public testing::Test {
protected:
    void SetUp() override {
        ResetFlares();
        g_rt = 1;
        wind = {0, 0};
        ZAV_Srand(7);
    }
    void TearDown() override { ResetFlares(); }

    // One frame as the frame loop runs it: list, then simulate.
    static void Frame() {
        UpdateFlares();
        UpdateMathFlares();
    }
    static int InUse() {
        int n = 0;
        for (const flary& f : flara)
            n += f.jest ? 1 : 0;
        return n;
    }
    // A flare that neither moves by itself nor grows.
    static void AddStill(int type, float y, float life, float size = 1) {
        AddFlare(type, 10, y, 20, size, life, 0, 0, 0, 0, 0);
    }
};

TEST_F(FlaresTest, SpawnsOnlyAboveTheGroundAndInsideTheAtlas) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int type;
        float y;
        bool spawned;
    } cases[] = {{6, 0, false}, {6, 0.01f, true}, {6, -3, false}, {6, nan, false},
                 {31, 5, true}, {32, 5, false}, {-1, 5, false}};
    for (const Case& c : cases) {
        ResetFlares();
        AddStill(c.type, c.y, 100);
        EXPECT_EQ(flara[0].jest, c.spawned) << "type " << c.type << " at y " << c.y;
    }
}

TEST_F(FlaresTest, SpawnTakesTheFirstFreeSlotWithItsValues) {
    AddStill(6, 1, 100);
    AddStill(6, 2, 100);
    AddStill(6, 3, 100);
    // The first slot sinks out of the pool, behind slots already taken.
    flara[0].y = -5;
    UpdateFlares();
    AddFlare(1, 3, 4, 5, 6, 70, 15, -80, 0.5f, 2, 0.1f);
    const flary& f = flara[0];
    EXPECT_TRUE(f.jest);
    EXPECT_EQ(f.jaka, 1);
    EXPECT_FLOAT_EQ(f.y, 4);
    EXPECT_FLOAT_EQ(f.czas, 70);
    EXPECT_FLOAT_EQ(f.czas_start, 70);
    EXPECT_FLOAT_EQ(f.defczas, 70);
    EXPECT_FLOAT_EQ(f.rot, 0);  // type 1 is never rolled
    EXPECT_FLOAT_EQ(f.col, 0);
    EXPECT_FLOAT_EQ(flara[1].y, 2);
}

TEST_F(FlaresTest, AFullPoolTakesNoMore) {
    for (int i = 0; i < FLARES_MAX; ++i)
        AddStill(6, 1, 100);
    ASSERT_EQ(InUse(), FLARES_MAX);
    AddStill(6, 99, 100);
    for (const flary& f : flara)
        EXPECT_FLOAT_EQ(f.y, 1);
}

TEST_F(FlaresTest, SlotsFreedInAFullPoolAreTakenAgainLowestFirst) {
    for (int i = 0; i < FLARES_MAX; ++i)
        AddStill(6, 1, 100);
    AddStill(6, 99, 100);  // refused: the pool is full
    // Two flares sink out, one dies of age.
    flara[4000].y = -5;
    flara[10].y = -5;
    flara[20].czas = -1;
    Frame();
    ASSERT_EQ(InUse(), FLARES_MAX - 3);
    for (float y : {2.0f, 3.0f, 4.0f, 5.0f})
        AddStill(6, y, 100);
    EXPECT_FLOAT_EQ(flara[10].y, 2);
    EXPECT_FLOAT_EQ(flara[20].y, 3);
    EXPECT_FLOAT_EQ(flara[4000].y, 4);
    EXPECT_EQ(InUse(), FLARES_MAX);  // the last one found no slot
}

TEST_F(FlaresTest, MovesByHeadingPitchAndWind) {
    struct Case {
        const char* what;
        float rotx, roty, speed, size, windr;
        winder w;
        float dx, dy, dz;
    } cases[] = {
        {"pitch -90 rises", 0, -90, 2, 1, 0, {0, 0}, 0, 2, 0},
        {"heading 90 pitch 0 moves along -x", 90, 0, 2, 1, 0, {0, 0}, -2, 0, 0},
        {"heading 0 pitch 0 keeps still at any speed", 0, 0, 50, 1, 0, {0, 0}, 0, 0, 0},
        {"the wind carries by size and windr", 0, 0, 50, 5, 2, {0, 10}, 0, 0, -0.4f},
        {"the wind from heading 90", 0, 0, 0, 5, 1, {90, 10}, -0.2f, 0, 0},
    };
    for (const Case& c : cases) {
        ResetFlares();
        wind = c.w;
        AddFlare(6, 100, 50, 100, c.size, 300, c.rotx, c.roty, c.speed, 0, c.windr);
        Frame();
        const flary& f = flara[0];
        EXPECT_NEAR(f.x - 100, c.dx, 1e-4) << c.what;
        EXPECT_NEAR(f.y - 50, c.dy, 1e-4) << c.what;
        EXPECT_NEAR(f.z - 100, c.dz, 1e-4) << c.what;
    }
}

TEST_F(FlaresTest, GrowsAndRollsEachFrame) {
    AddFlare(1, 0, 5, 0, 10, 300, 0, 0, 0, 8, 0);
    Frame();
    EXPECT_NEAR(flara[0].size, 10 * (1 + 0.004f * 8), 1e-4);
    EXPECT_NEAR(flara[0].rot, 0.01f, 1e-6);
    EXPECT_FLOAT_EQ(flara[0].czas, 299.5f);
}

TEST_F(FlaresTest, FadesInOverFortyAndOutOverFifty) {
    // Alpha after `frames` frames: it is worked out from the life before the last one.
    struct Case {
        float life;
        int frames;
        float alpha;
    } cases[] = {
        {100, 1, 0},        // just born: the fade-in starts at 0
        {100, 2, 0.0125f},  // life 99.5
        {100, 21, 0.25f},   // life 90
        {200, 101, 1},      // life 150: between the fades
        {100, 102, 0.99f},  // life 49.5: fading out
        {30, 1, 0.6f},      // born short: the fade-out from the start
        {45, 1, 0.9f},      // both fades apply: the fade-out wins
    };
    for (const Case& c : cases) {
        ResetFlares();
        AddStill(6, 5, c.life);
        for (int i = 0; i < c.frames; ++i)
            Frame();
        EXPECT_NEAR(flara[0].col, c.alpha, 1e-4) << "life " << c.life << " after " << c.frames;
    }
}

TEST_F(FlaresTest, LifeOfAHundredLastsAboutTwoHundredFrames) {
    AddStill(6, 5, 100);
    int frames = 0;
    while (flara[0].jest && frames < 1000) {
        Frame();
        ++frames;
    }
    // Dies in the frame whose life, read before it, is below zero: 100 - 0.5 x 201.
    EXPECT_EQ(frames, 202);
    UpdateFlares();
    EXPECT_EQ(ileflar, 0);
}

TEST_F(FlaresTest, DyingFireTurnsIntoSmokeOfSizeSeven) {
    const int fires = 300;
    for (int i = 0; i < fires; ++i)
        AddFlare(0, 40, 30, 60, 3, 0.2f, 20, -85, 0.1f, 0, 0);
    Frame();  // life 0.2 -> -0.3
    ASSERT_EQ(InUse(), fires);
    // Where each fire stood at the start of the step in which it dies.
    const flary before = flara[0];
    Frame();
    const int smoke = InUse();
    EXPECT_GT(smoke, fires / 5);
    EXPECT_LT(smoke, fires / 2);
    for (const flary& f : flara) {
        if (!f.jest)
            continue;
        EXPECT_GE(f.jaka, 2);
        EXPECT_LE(f.jaka, 4);
        EXPECT_FLOAT_EQ(f.size, 7);
        EXPECT_FLOAT_EQ(f.czas, 3.5f * 0.2f);
        EXPECT_FLOAT_EQ(f.x, before.x);
        EXPECT_FLOAT_EQ(f.y, before.y);
        EXPECT_FLOAT_EQ(f.rotx, 20);
        EXPECT_FLOAT_EQ(f.roty, -85);
        EXPECT_FLOAT_EQ(f.sizer, 1);
        EXPECT_FLOAT_EQ(f.windr, 1);
        const float factor = f.speed / 0.1f;
        EXPECT_NEAR(factor, std::round(factor), 1e-3);
        EXPECT_GE(factor, 1);
        EXPECT_LE(factor, 10);
    }
}

TEST_F(FlaresTest, AtMost199SmokeBirthsInOneStep) {
    for (int i = 0; i < 1500; ++i)
        AddFlare(0, 40, 30, 60, 3, -1, 0, 0, 0, 0, 0);
    Frame();
    // About 500 births were drawn; the step spawns the first 199.
    EXPECT_EQ(InUse(), 199);
}

TEST_F(FlaresTest, SunkFlaresGiveTheirSlotsBack) {
    struct Case {
        float y;
        bool listed;
    } cases[] = {{-0.99f, true}, {-1, false}, {-40, false}};
    for (const Case& c : cases) {
        ResetFlares();
        AddStill(6, 1, 100);
        flara[0].y = c.y;
        UpdateFlares();
        EXPECT_EQ(ileflar, c.listed ? 1 : 0) << c.y;
        EXPECT_EQ(flara[0].jest, c.listed) << c.y;
    }
}

TEST_F(FlaresTest, WaterDroppedIntoTheSeaDoesNotFillThePool) {
    // A pool full of water flares falling straight down through the sea.
    for (int i = 0; i < FLARES_MAX; ++i)
        AddFlare(7, 0, 0.5f, 0, 1, 250, 0, 90, 1, 0.5f, 0.1f);
    for (int i = 0; i < 3; ++i)
        Frame();
    UpdateFlares();
    EXPECT_EQ(ileflar, 0);
    AddStill(0, 10, 100);
    EXPECT_EQ(InUse(), 1);
}

TEST_F(FlaresTest, StreamsHoldFourVerticesPerListedFlare) {
    std::vector<float> position, colour;
    UpdateFlares();
    BuildFlareStreams(position, colour);
    EXPECT_TRUE(position.empty());
    EXPECT_TRUE(colour.empty());

    AddStill(13, 5, 30, 2);
    AddStill(1, 6, 30, 3);
    Frame();
    UpdateFlares();
    BuildFlareStreams(position, colour);
    ASSERT_EQ(position.size(), 32u);
    ASSERT_EQ(colour.size(), 32u);
    for (int v = 0; v < 4; ++v) {
        const float* p = &position[static_cast<size_t>(v * 4)];
        EXPECT_FLOAT_EQ(p[0], 10);
        EXPECT_FLOAT_EQ(p[1], 5);
        EXPECT_FLOAT_EQ(p[2], 20);
        EXPECT_FLOAT_EQ(p[3], 2);
        const float* c = &colour[static_cast<size_t>(v * 4)];
        EXPECT_FLOAT_EQ(c[0], 0.25f);   // cell 13: column 1
        EXPECT_FLOAT_EQ(c[1], 0.375f);  // row 3
        EXPECT_FLOAT_EQ(c[2], flara[0].rot);
        EXPECT_FLOAT_EQ(c[3], 0.6f);
        EXPECT_FLOAT_EQ(position[static_cast<size_t>(16 + v * 4 + 3)], 3);
        EXPECT_FLOAT_EQ(colour[static_cast<size_t>(16 + v * 4 + 2)], 0.01f);  // type 1: unrolled, then one frame
    }
}

TEST_F(FlaresTest, CornerStreamRepeatsOnePatternForThePool) {
    const float pattern[16] = {1, -1, 0, 0, -1, -1, 0.25f, 0, -1, 1, 0.25f, 0.125f, 1, 1, 0, 0.125f};
    for (int quad : {0, FLARES_MAX - 1})
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(ftexcoords[quad * 16 + i], pattern[i]) << quad << " " << i;
    EXPECT_FLOAT_EQ(txc[31], 0.75f);
    EXPECT_FLOAT_EQ(tyc[31], 0.875f);
}

// A box of a view, 20 wide and high and from 1 to 100 ahead (down -z), as
// normalised planes: each keeps a x + b y + c z + d > 0.
ZAV_Frustum BoxView() {
    ZAV_Frustum view;
    const float planes[6][4] = {{-1, 0, 0, 10}, {1, 0, 0, 10},  {0, 1, 0, 10},
                                {0, -1, 0, 10}, {0, 0, 1, 100}, {0, 0, -1, -1}};
    for (int side = 0; side < 6; ++side)
        for (int k = 0; k < 4; ++k)
            view.m_Frustum[side][k] = planes[side][k];
    return view;
}

// Four vertices of (x, y, z, size) for each centre, as BuildFlareStreams lays them.
std::vector<float> PositionStream(const std::vector<std::vector<float>>& quads) {
    std::vector<float> stream;
    for (const std::vector<float>& q : quads)
        for (int v = 0; v < 4; ++v)
            stream.insert(stream.end(), q.begin(), q.end());
    return stream;
}

TEST(VisibleFlareRuns, KeepsEveryQuadWhoseTurnedCornerCanReachTheView) {
    struct Case {
        const char* what;
        std::vector<float> quad;  // x, y, z, size
        bool kept;
    };
    // A quad of size 2 rolled by 45 degrees reaches 2.83 from its centre.
    const Case cases[] = {
        {"inside", {0, 0, -50, 2}, true},
        {"centre outside, a corner within reach", {12.8f, 0, -50, 2}, true},
        {"centre outside above, a corner within reach", {0, 12.8f, -50, 2}, true},
        {"beyond any corner's reach", {12.9f, 0, -50, 2}, false},
        {"behind the eye", {0, 0, 10, 2}, false},
        {"past the far end", {0, 0, -110, 2}, false},
    };
    ZAV_Frustum view = BoxView();
    std::vector<int> firsts, counts;
    for (const Case& c : cases) {
        const std::vector<float> stream = PositionStream({c.quad});
        VisibleFlareRuns(view, stream.data(), 1, firsts, counts);
        EXPECT_EQ(!firsts.empty(), c.kept) << c.what;
    }
}

TEST(VisibleFlareRuns, NeighboursInViewJoinIntoOneRunInTheStreamsOrder) {
    const std::vector<float> in = {0, 0, -50, 1}, out = {50, 0, -50, 1};
    const std::vector<float> stream = PositionStream({in, in, out, in, out, out, in});
    ZAV_Frustum view = BoxView();
    std::vector<int> firsts = {99}, counts = {99};  // left from an earlier frame
    VisibleFlareRuns(view, stream.data(), 7, firsts, counts);
    EXPECT_EQ(firsts, (std::vector<int>{0, 12, 24}));
    EXPECT_EQ(counts, (std::vector<int>{8, 4, 4}));

    VisibleFlareRuns(view, stream.data(), 0, firsts, counts);
    EXPECT_TRUE(firsts.empty());
    EXPECT_TRUE(counts.empty());
}

}  // namespace
