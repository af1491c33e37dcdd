// Flying with a load on the rope: for each kind of sling load, at 60, 10 and
// 4 frames a second, a table of ordinary cyclic, pedal and collective inputs
// keeps the load under the helicopter, within the rope's swing limit of the
// hull's vertical, hanging straight down in a steady cruise, and never tumbles
// the helicopter. A load that swung out past the limit struck the hull and
// tore the rotors off with nothing else near.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "math/dVector.h"
#include "physics/zav_physic.h"
#include "scripted_flight.h"
#include "sling_load.h"
#include "world/buildings.h"

namespace {

using koravel_test::Flight;

constexpr int kHeron = 4;          // the fire-fighting helicopter that carries the bucket
constexpr int kLoadType = 250;     // a b_model slot the generated lists leave free
constexpr float kRopeLength = 12;  // the fire missions' rope
constexpr float kDegrees = 57.29578f;
// The rope swings a radian about each of the hull's level axes: both at once
// put it acos(cos 1 cos 1) from the hull's vertical. A little more is the
// joint giving way under a swing, not a swing past the limit.
const float kWidestSwing = std::acos(std::cos(1.0f) * std::cos(1.0f)) * kDegrees + 5;
// Flown straight and level at a steady speed, nothing swings the load away
// from under the hook.
constexpr float kSteadyHang = 10;
constexpr float kCruiseHeight = 80;  // above the ground: the load clears it

struct Press {
    float at;    // seconds into the input
    int key;
    float hold;  // seconds
};

struct Input {
    const char* what;
    std::vector<Press> presses;
    float seconds;
    float steadyFrom = -1, steadyTo = -1;  // straight at a steady speed in between
};

// Alternating presses of `first` and `second`, each held `hold` of every `half`.
std::vector<Press> Alternate(int first, int second, float half, float hold, int times) {
    std::vector<Press> presses;
    for (int i = 0; i < times; i++) {
        presses.push_back({2 * i * half, first, hold});
        presses.push_back({(2 * i + 1) * half, second, hold});
    }
    return presses;
}

const std::vector<Input>& Inputs() {
    static const std::vector<Input> inputs = {
        {"a cruise and a stop", {{0, ZAVK_UP, 20}, {20, ZAVK_DOWN, 3}}, 35, 12, 20},
        {"left, then right", {{0, ZAVK_LEFT, 3}, {12, ZAVK_RIGHT, 3}}, 24},
        {"turns from side to side", Alternate(ZAVK_LEFT, ZAVK_RIGHT, 3.5f, 2, 5), 45},
        {"forward and back", Alternate(ZAVK_UP, ZAVK_DOWN, 4, 4, 4), 45},
        {"pedal turns in a cruise", {{0, ZAVK_UP, 30}, {6, ZAVK_a, 4}, {14, ZAVK_d, 4}, {22, ZAVK_a, 4}}, 40},
        {"a climbing cruise with a bank", {{0, ZAVK_w, 1}, {0, ZAVK_UP, 8}, {4, ZAVK_LEFT, 2},
                                           {8, ZAVK_w, 1}, {8, ZAVK_UP, 8}, {12, ZAVK_RIGHT, 2}}, 30},
    };
    return inputs;
}

struct Case {
    const char* load;
    float fps;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.load) + "_" + std::to_string(static_cast<int>(info.param.fps)) + "fps";
}

class SlingFlight : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(flight_.ok());
        ASSERT_TRUE(koravel_test::LoadSlingModel(kLoadType, GetParam().load));
        float apex[3];
        ASSERT_TRUE(b_model[kLoadType].GetJointStaticPosition(0, apex));
        apexHeight_ = apex[1];
        koravel_test::PlaceSlingLoad(0, kLoadType, koravel_test::FlightLevel::kStartX + 40,
                                     koravel_test::FlightLevel::kGround, koravel_test::FlightLevel::kStartZ);
        koravel_test::StartSlingMission(parts_, 1, kRopeLength);
        ASSERT_GE(g_helicopter.m_joint_line_index, 0) << "the hull has a cargo hook";
        flight_.SetFrameRate(GetParam().fps);
    }
    void TearDown() override {
        koravel_test::EndSlingMission();
        delete g_physic_building[0].m_physic;
        g_physic_building[0].m_physic = nullptr;
        MAXBUILDINGS = 0;
        koravel_test::UnloadSlingModel(kLoadType);
    }

    // Frames that move the world `seconds`: a frame moves it a tenth of a second at most.
    int Frames(float seconds) const {
        return static_cast<int>(std::ceil(seconds / std::fmin(1 / GetParam().fps, 0.1f) - 0.01f));
    }
    void HoldKey(float from, int key, float seconds) {
        koravel_test::g_key_script.push_back({flight_.frame() + 1 + Frames(from), key, true});
        koravel_test::g_key_script.push_back({flight_.frame() + 1 + Frames(from + seconds), key, false});
    }

    // The lever raised until the hull is `height` over the ground, then put back to neutral.
    void ClimbTo(float height) {
        flight_.Hold(ZAVK_w, Frames(60));
        flight_.RunUntil([&] { return flight_.Height() > height; }, Frames(60));
        flight_.Release(ZAVK_w);
        flight_.Run(1);
        player.collective = 0;
        player.collective_speed = 0;
    }

    // Engine on, up to the cruise height, and the load hooked as a pilot
    // hooks it: held in reach under the hook until the fade has tied it on.
    void TakeUpTheLoad() {
        flight_.Tap(ZAVK_r);
        flight_.RunUntil([] { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }, Frames(40));
        ClimbTo(kCruiseHeight);
        HoldLoadUnderHook();
        flight_.Step();  // the frame that finds it in reach
        flight_.Tap(ZAVK_g);
        flight_.RunUntil(
            [&] {
                HoldLoadUnderHook();
                return g_physic_target_rope_joint != nullptr;
            },
            Frames(5));
        ASSERT_NE(g_physic_target_rope_joint, nullptr) << "hooked";
    }

    dVector Hook() const {
        float rest[3];
        g_helicopter.m_model->GetJointStaticPosition(g_helicopter.m_joint_line_index, rest);
        return ZAV_PhysicBodyGetMatrix(Hull()).TransformVector(dVector(rest[0], rest[1], rest[2], 1));
    }
    static btRigidBody* Hull() { return g_helicopter.m_physic->m_body; }
    static btRigidBody* Load() { return g_physic_building[0].m_physic->m_body; }
    dVector Apex() const {
        dVector p;
        EXPECT_TRUE(ZAV_PhysicBodyGetJointPosition(Load(), 0, p));
        return p;
    }
    void HoldLoadUnderHook() {
        const dVector h = Hook();
        ZAV_PhysicBodySetMatrix(Load(), koravel_test::At(h.m_x, h.m_y - kRopeLength - apexHeight_, h.m_z));
        ZAV_PhysicBodySetLinearVelocity(Load(), flight_.Velocity());
        ZAV_PhysicBodySetAngularVelocity(Load(), dVector(0, 0, 0, 0));
    }

    // The rope's angle, in degrees, from `up`.
    float RopeAngleFrom(const dVector& up) const {
        const dVector rope = Hook() - Apex();
        return std::acos(std::fmax(-1.0f, std::fmin(1.0f, (rope % up) / std::sqrt(rope % rope)))) * kDegrees;
    }

    struct Worst {
        float fromHull = 0;    // the widest swing from the hull's vertical
        float steady = 0;      // the widest angle from the vertical in a steady cruise
        float upright = 1;     // the least height of the hull's up axis
        bool rotorsOff = false;
        bool hullStruck = false;
    };

    Worst Fly(const Input& input) {
        if (flight_.Height() < kCruiseHeight) ClimbTo(kCruiseHeight + 20);
        for (const Press& p : input.presses)
            HoldKey(p.at, p.key, p.hold);
        Worst worst;
        const int frames = Frames(input.seconds);
        for (int i = 0; i < frames; i++) {
            flight_.Step();
            const float t = i / static_cast<float>(Frames(1));
            const dMatrix hull = ZAV_PhysicBodyGetMatrix(Hull());
            worst.fromHull = std::fmax(worst.fromHull, RopeAngleFrom(hull.m_up));
            if (t >= input.steadyFrom && t <= input.steadyTo)
                worst.steady = std::fmax(worst.steady, RopeAngleFrom(dVector(0, 1, 0, 0)));
            worst.upright = std::fmin(worst.upright, hull.m_up.m_y);
            worst.rotorsOff = worst.rotorsOff || g_helicopter.m_joint == nullptr;
            worst.hullStruck = worst.hullStruck || g_helicopter.m_contact;
        }
        flight_.Run(Frames(10));  // the load comes to rest for the next input
        return worst;
    }

    Flight flight_{kHeron};
    std::vector<game_missions_part_t> parts_;
    float apexHeight_ = 0;
};

TEST_P(SlingFlight, OrdinaryInputsKeepTheLoadUnderTheHelicopter) {
    TakeUpTheLoad();
    ASSERT_FALSE(HasFatalFailure());
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.what);
        const Worst worst = Fly(input);
        EXPECT_LT(worst.fromHull, kWidestSwing) << "swung past the rope's limit";
        EXPECT_LT(worst.steady, kSteadyHang) << "held back in a steady cruise";
        EXPECT_FALSE(worst.hullStruck) << "the hull struck something";
        EXPECT_FALSE(worst.rotorsOff) << "the rotors were torn off";
        EXPECT_GT(worst.upright, 0.5f) << "tumbled";
        ASSERT_NE(g_physic_target_rope_joint, nullptr) << "the load is still on the rope";
        if (worst.rotorsOff) return;  // the rest would fly a wreck
    }
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* load : {"crate", "container", "watertank", "firebucket"})
        for (float fps : {60.0f, 10.0f, 4.0f})
            cases.push_back({load, fps});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachLoad, SlingFlight, ::testing::ValuesIn(Cases()), Name);

}  // namespace
