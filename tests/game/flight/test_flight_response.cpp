// How each of the eight generated helicopters answers a pilot's keys: lowering
// the collective and then pushing the nose down still flies it forward, toward
// a point ahead; and a held pedal, a tap of the collective and the collective
// held down do as much in the world's time at ten and four frames a second as
// at sixty (below ten the world runs slower than the clock, a tenth of a
// second a frame). From a still hover without autohover the cyclic keys move
// the hull their way at sixty and five frames a second; with autohover on, the
// hull stops sinking after S is let go as soon at ten and five frames a second
// as at sixty.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "scripted_flight.h"

namespace {

using koravel_test::Flight;

constexpr int kTypes = 8;

// A flight at one frame rate, timed in the world's seconds.
class TimedFlight {
public:
    TimedFlight(int type, float fps) : flight_(type), fps_(fps) {}

    bool Start() {
        if (!flight_.ok())
            return false;
        flight_.SetFrameRate(fps_);
        flight_.Run(Frames(2));  // the hull settles on its gear
        ground_ = flight_.Height();
        return true;
    }
    Flight& flight() { return flight_; }

    // Frames that move the world `seconds`: a frame moves it a tenth of a second at most.
    int Frames(float seconds) const {
        return static_cast<int>(std::ceil(seconds / std::fmin(1 / fps_, 0.1f) - 0.01f));
    }
    void Run(float seconds) { flight_.Run(Frames(seconds)); }
    void Hold(int key, float seconds) { flight_.Hold(key, Frames(seconds)); }

    // Engine on and spun up, then W until the hull is `height` up and the
    // lever put back to neutral, the hull still rising.
    void ClimbTo(float height) {
        flight_.Tap(ZAVK_r);
        flight_.RunUntil([] { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }, Frames(30));
        Hold(ZAVK_w, 1);
        flight_.RunUntil([&] { return flight_.Height() - ground_ > height; }, Frames(60));
        player.collective = 0;
        player.collective_speed = 0;
    }
    // As ClimbTo, and three seconds for the climb to die away.
    void HoverAt(float height) {
        ClimbTo(height);
        Run(3);
    }

    // The hull's nose, flat, and its heading in degrees.
    dVector Nose() const {
        const dVector r = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body).m_right;
        const float length = std::sqrt(r.m_x * r.m_x + r.m_z * r.m_z);
        return dVector(r.m_x / length, 0, r.m_z / length, 0);
    }
    float Heading() const {
        const dVector n = Nose();
        return std::atan2(n.m_x, n.m_z) * 57.29578f;
    }
    float GroundDistance(const dVector& to) const {
        const dVector d = to - flight_.Position();
        return std::sqrt(d.m_x * d.m_x + d.m_z * d.m_z);
    }
    // The level direction a cyclic key moves the hull: along the nose or against
    // it, to the right of it or to its left.
    dVector Along(int key) const {
        const dVector n = Nose(), right(-n.m_z, 0, n.m_x, 0);
        switch (key) {
        case ZAVK_UP: return n;
        case ZAVK_DOWN: return n.Scale(-1);
        case ZAVK_RIGHT: return right;
        default: return right.Scale(-1);
        }
    }
    float Height() const { return flight_.Height() - ground_; }

private:
    Flight flight_;
    float fps_;
    float ground_ = 0;
};

struct Case {
    int type;
    float fps;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    return "type" + std::to_string(info.param.type) + "_" + std::to_string(static_cast<int>(info.param.fps)) + "fps";
}

std::vector<Case> Cases(std::initializer_list<float> rates) {
    std::vector<Case> cases;
    for (int type = 0; type < kTypes; ++type)
        for (float fps : rates)
            cases.push_back({type, fps});
    return cases;
}

// ---- nose down after the collective -----------------------------------------------------

class DescentNoseDown : public ::testing::TestWithParam<Case> {};

// From cruise, S held for three seconds takes the lever to its bottom; Up then
// tilts the rotor forward. The rotor's thrust is smallest there, but it still
// drives the hull along its nose: never backwards, toward a point ahead.
TEST_P(DescentNoseDown, KeepsFlyingTowardAPointAhead) {
    TimedFlight t(GetParam().type, GetParam().fps);
    ASSERT_TRUE(t.Start());
    Flight& f = t.flight();
    // The cyclic answers only a moving hull (or autohover): it is pushed
    // while the climb still carries it.
    t.ClimbTo(120);
    t.Hold(ZAVK_UP, 6);
    t.Run(6);
    const dVector nose = t.Nose();
    ASSERT_GT(f.Velocity() % nose, 5) << "cruising forward";
    const dVector ahead = f.Position() + nose.Scale(2000);

    float slowest = f.Velocity() % nose;
    auto note = [&] {
        slowest = std::fmin(slowest, f.Velocity() % nose);
        return false;
    };
    t.Hold(ZAVK_s, 3);
    f.RunUntil(note, t.Frames(3));
    ASSERT_EQ(player.collective, COLLECTIVE_MIN);
    t.Hold(ZAVK_UP, 5);
    f.RunUntil(note, t.Frames(1));
    const float before = t.GroundDistance(ahead);
    f.RunUntil(note, t.Frames(4));
    EXPECT_GT(slowest, -0.1f) << "never backwards";
    EXPECT_GT(f.Velocity() % nose, 1) << "forward at the end, nose down";
    EXPECT_LT(t.GroundDistance(ahead), before - 4) << "on the way to the point ahead";
    EXPECT_GT(f.Height(), 20) << "still in the air";
}

INSTANTIATE_TEST_SUITE_P(EveryHelicopter, DescentNoseDown, ::testing::ValuesIn(Cases({60.0f, 10.0f})), Name);

// ---- the same answer at any frame rate --------------------------------------------------

// What the keys did: the heading turned by a pedal held one second and the
// three after; the lever after a 0.2 s tap of W and a second; the lever after
// S then held one second.
struct Response {
    float turn;
    float tapped;
    float lowered;
};

Response Respond(int type, float fps) {
    TimedFlight t(type, fps);
    if (!t.Start())
        return {NAN, NAN, NAN};
    t.HoverAt(30);
    const float heading = t.Heading();
    t.Hold(ZAVK_a, 1);
    t.Run(4);
    Response r{};
    r.turn = std::remainder(t.Heading() - heading, 360.0f);
    t.Hold(ZAVK_w, 0.2f);
    t.Run(1.2f);
    r.tapped = player.collective;
    t.Hold(ZAVK_s, 1);
    t.Run(1);
    r.lowered = player.collective;
    return r;
}

class SteadyResponse : public ::testing::TestWithParam<int> {};

// Within a sixth of the answer at sixty frames a second: the controls' own
// steps (a frame's decay of 1 - 0.1 x the time scale, the lever moved by the
// speed it had at the frame's start) leave up to an eighth between the rates,
// the lever held down a second going that much farther at ten frames a second.
TEST_P(SteadyResponse, HeldKeysDoAsMuchAtTenAndFourFramesASecond) {
    const Response at60 = Respond(GetParam(), 60);
    ASSERT_FALSE(std::isnan(at60.turn));
    ASSERT_GT(std::fabs(at60.turn), 5) << "the pedal turns it";
    ASSERT_GT(at60.tapped, 1) << "the tap raises the lever";
    ASSERT_LT(at60.lowered, at60.tapped - 10) << "S lowers it";
    for (float fps : {10.0f, 4.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " frames a second");
        const Response r = Respond(GetParam(), fps);
        EXPECT_NEAR(r.turn, at60.turn, std::fabs(at60.turn) / 6) << "pedal";
        EXPECT_NEAR(r.tapped, at60.tapped, std::fabs(at60.tapped) / 6) << "collective tapped";
        EXPECT_NEAR(r.lowered, at60.lowered, std::fabs(at60.lowered) / 6) << "collective held down";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryHelicopter, SteadyResponse, ::testing::Range(0, kTypes),
                         [](const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string(info.param); });

// ---- the cyclic from a still hover ------------------------------------------------------

const char* KeyName(int key) {
    switch (key) {
    case ZAVK_UP: return "Up";
    case ZAVK_DOWN: return "Down";
    case ZAVK_LEFT: return "Left";
    default: return "Right";
    }
}

class CyclicAtAHover : public ::testing::TestWithParam<Case> {};

// Held a second of the world's time, each key sets the hull moving its way at
// two units a second or more; left alone, it comes back level with its rotors
// on. Hovering still without autohover the hull has next to no speed, and the
// cyclic, which answered in proportion to the speed, moved it a tenth of a
// unit in three seconds with Up or Down, and a few tenths with Left or Right.
TEST_P(CyclicAtAHover, EachKeyMovesTheHullItsWay) {
    for (int key : {ZAVK_UP, ZAVK_DOWN, ZAVK_LEFT, ZAVK_RIGHT}) {
        SCOPED_TRACE(KeyName(key));
        TimedFlight t(GetParam().type, GetParam().fps);
        ASSERT_TRUE(t.Start());
        Flight& f = t.flight();
        t.HoverAt(13);
        ASSERT_FALSE(g_helicopter.m_autohover);
        const dVector from = f.Position(), way = t.Along(key);
        t.Hold(key, 1);
        t.Run(1);
        EXPECT_GT(f.Velocity() % way, 2) << "speed its way";
        EXPECT_GT((f.Position() - from) % way, 0.5f) << "moved its way";
        t.Run(5);
        EXPECT_GT(f.Upright(), std::cos(5 / 57.29578f)) << "level again";
        EXPECT_NE(g_helicopter.m_joint, nullptr) << "rotors on";
        EXPECT_GT(t.Height(), 10) << "still in the air";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryHelicopter, CyclicAtAHover, ::testing::ValuesIn(Cases({60.0f, 5.0f})), Name);

// ---- autohover stops a descent ----------------------------------------------------------

// The height an autohover hover loses after S, held one second, is let go.
float SinkAfterLetGo(int type, float fps) {
    TimedFlight t(type, fps);
    if (!t.Start())
        return NAN;
    t.HoverAt(13);
    t.flight().Tap(ZAVK_h);
    t.Run(2);
    if (!g_helicopter.m_autohover)
        return NAN;
    t.Hold(ZAVK_s, 1);
    t.Run(1);
    const float released = t.Height();
    t.Run(6);
    return released - t.Height();
}

class AutohoverLetGo : public ::testing::TestWithParam<int> {};

// Autohover brakes the hull by the world's time, not by the frame: taken once
// a frame, at ten frames a second it braked a sixth as hard as at sixty, and
// the hull sank on 1.7 times as far after S was let go. What is left between
// the rates is the lever's own travel in long frames, a fifth at most.
TEST_P(AutohoverLetGo, StopsSinkingAsSoonAtTenAndFiveFramesASecond) {
    const float at60 = SinkAfterLetGo(GetParam(), 60);
    ASSERT_FALSE(std::isnan(at60));
    ASSERT_GT(at60, 1) << "it sinks on a little after the release";
    for (float fps : {10.0f, 5.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " frames a second");
        EXPECT_NEAR(SinkAfterLetGo(GetParam(), fps), at60, at60 / 3);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryHelicopter, AutohoverLetGo, ::testing::Range(0, kTypes),
                         [](const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string(info.param); });

}  // namespace
