// The test pilot's control laws flying the real helicopter without a window:
// the generated helicopter type 1 on a flat level, the game's own gameplay
// update at 60 frames a second, and the keys the laws ask for held through the
// game's key bindings. What the scenarios rely on: which key moves the nose
// which way, that the laws climb, fly to a point off the nose, hold over it,
// come back and land softly, and that the engine goes off on the ground.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "core/zav_playerinput.h"
#include "flight/flight.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight_level.h"
#include "game_harness.h"
#include "physics/zav_physic.h"
#include "pilot.h"
#include "shell/input.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "simulation_frame.h"
#include "test_support.h"
#include "world/terrain.h"

namespace {

using namespace koravel_test;

// The keys held this frame, read by every action's keyboard slot.
bool g_held[256];

void HeldKeyReader(ZAV_PlayerInputStateData* data) {
    const int vk = data->m_index;
    data->m_state = (vk > 0 && vk < 256 && g_held[vk]) ? 1.0f : 0.0f;
}

void HoldKeys(const FlightKeys& k) {
    g_held[ZAVK_w] = k.raise;
    g_held[ZAVK_s] = k.lower;
    g_held[ZAVK_UP] = k.forward;
    g_held[ZAVK_DOWN] = k.back;
    g_held[ZAVK_LEFT] = k.left;
    g_held[ZAVK_RIGHT] = k.right;
    g_held[ZAVK_a] = k.yawLeft;
    g_held[ZAVK_d] = k.yawRight;
}

// Builds the generated helicopter `type` standing on the flat level's ground.
bool HelicopterOfType(int type) {
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(KORAVEL_RUNTIME_DIR) != 0)
        return false;
    vehicle[0] = vehicles{};
    LoadVehicleData(0, type, false);
    const std::string folder = "models/vehicles/vehicle0" + std::to_string(type) + "/";
    bool loaded = true;
    const char* const files[3] = {"vehicle.ms3d", "vehicle_add1.ms3d", "vehicle_add2.ms3d"};
    for (int i = 0; i < 3; i++) {
        m_model[i].Unload();
        loaded = loaded && m_model[i].Load((folder + files[i]).c_str());
    }
    vehicles& v = vehicle[0];
    v.x = FlightLevel::kStartX;
    v.z = FlightLevel::kStartZ;
    const float y = GetLandHeight(v.x, v.z) + std::fabs(m_model[0].m_boxMin[1]) + 0.25f;
    HelicopterDelete();
    HelicopterCreate(&m_model[0], v.x, y, v.z, v.rotx, v.mass);
    if (g_helicopter.m_physic) {
        HelicopterDifficult(true);
        g_helicopter.m_control->EnableAngularLimitRight(true);
        g_helicopter.m_control->SetAngularLimitRight(-45, 45);
        HelicopterReset();
        v.exist = true;
        g_heli_physic_mode = true;
    }
    return chdir(old) == 0 && loaded && g_helicopter.m_physic;
}

class PilotFlight : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level_.ok());
        harness_.PrefillTimeScale();
        PlayerInputInit();
        PlayerInitDefaultInputKeyboard();
        for (int action = 0; action < MAX_KEY; action++)
            g_player_input->Assign(action, INPUT_STATE_KEYBOARD, HeldKeyReader);
        std::fill(std::begin(g_held), std::end(g_held), false);
        ResetGameplay();
        ASSERT_TRUE(HelicopterOfType(1));
    }
    void TearDown() override { PlayerInputFree(); }

    FlightState State() const {
        FlightState s;
        EXPECT_TRUE(TestPilot::ReadState(s));
        return s;
    }
    void Frame() { SimulationFrame(harness_); }
    void Tap(int vk) {
        g_held[vk] = true;
        Frame();
        g_held[vk] = false;
    }
    // Flies `law` until `done` or `limit` frames; the frames it took, or -1.
    template <typename Law, typename Done>
    int Fly(Law law, Done done, int limit) {
        for (int i = 0; i < limit; i++) {
            const FlightState s = State();
            if (done(s))
                return i;
            HoldKeys(law(s));
            Frame();
        }
        HoldKeys(FlightKeys{});
        return -1;
    }
    void StartEngine() {
        Tap(ZAVK_r);
        for (int i = 0; i < 900 && g_heli_add_rot_accelerate < ROT_ACCELERATE_MAX; i++)
            Frame();
        ASSERT_GE(g_heli_add_rot_accelerate, ROT_ACCELERATE_MAX);
    }

    TempDir dir_;
    GameHarness harness_;
    FlightLevel level_{KORAVEL_RUNTIME_DIR, dir_.path()};
};

constexpr float kGround = FlightLevel::kGround;

// Forward cyclic drives along the hull's right axis (the pilot's nose), the
// right cyclic to its right, the right pedal turns the nose to the right.
TEST_F(PilotFlight, EachKeyMovesTheHelicopterTheWayThePilotReadsIt) {
    StartEngine();
    ASSERT_GT(Fly([](const FlightState& s) { return HoldHeight(s, kGround + 15); },
                  [](const FlightState& s) { return s.y > kGround + 12; }, 900),
              0);
    Tap(ZAVK_h);
    ASSERT_TRUE(g_helicopter.m_autohover);
    const auto pressFor = [&](int vk, int frames) {
        const FlightState before = State();
        for (int i = 0; i < frames; i++) {
            FlightKeys keys = HoldHeight(State(), kGround + 15);
            HoldKeys(keys);
            g_held[vk] = true;
            Frame();
        }
        HoldKeys(FlightKeys{});
        return before;
    };
    FlightState before = pressFor(ZAVK_UP, 60);
    FlightState after = State();
    EXPECT_GT(after.vx * before.noseX + after.vz * before.noseZ, 1) << TestPilot::Describe(after);
    for (int i = 0; i < 300; i++) {
        HoldKeys(HoverOver(State(), after.x, after.z, kGround + 15));
        Frame();
    }
    before = pressFor(ZAVK_RIGHT, 60);
    after = State();
    EXPECT_GT(after.vx * -before.noseZ + after.vz * before.noseX, 1) << TestPilot::Describe(after);
    before = pressFor(ZAVK_d, 30);
    after = State();
    EXPECT_GT(BearingFromNose(before, after.x + after.noseX * 100, after.z + after.noseZ * 100), 2)
        << TestPilot::Describe(after);
}

// Up to 15 units, 150 units off to the side, hold there, back, down, engine off.
TEST_F(PilotFlight, FliesToAPointHoldsThereComesBackAndLands) {
    StartEngine();
    const float homeX = FlightLevel::kStartX, homeZ = FlightLevel::kStartZ;
    const float x = homeX, z = homeZ - 150;
    const float height = kGround + 15;
    ASSERT_GT(Fly([&](const FlightState& s) { return HoldHeight(s, height); },
                  [](const FlightState& s) { return s.y > kGround + 6; }, 900),
              0);
    Tap(ZAVK_h);
    const int there = Fly([&](const FlightState& s) { return FlyTo(s, x, z, height); },
                          [&](const FlightState& s) { return DistanceTo(s, x, z) < 15; }, 3600);
    ASSERT_GE(there, 0) << TestPilot::Describe(State());
    int inside = 0;
    Fly([&](const FlightState& s) { return HoverOver(s, x, z, height); },
        [&](const FlightState& s) { return (inside += DistanceTo(s, x, z) < 15 ? 1 : 0) > 180; }, 600);
    EXPECT_GT(inside, 180) << TestPilot::Describe(State());
    const int back = Fly([&](const FlightState& s) { return FlyTo(s, homeX, homeZ, height); },
                         [&](const FlightState& s) {
                             return DistanceTo(s, homeX, homeZ) < 3 && std::hypot(s.vx, s.vz) < 1;
                         },
                         3600);
    ASSERT_GE(back, 0) << TestPilot::Describe(State());
    const int landed = Fly([&](const FlightState& s) { return LandAt(s, homeX, homeZ); },
                           [](const FlightState& s) { return s.contact && std::fabs(s.vy) < 0.5f; }, 2400);
    ASSERT_GE(landed, 0) << TestPilot::Describe(State());
    EXPECT_LT(DistanceTo(State(), homeX, homeZ), 8);
    Tap(ZAVK_r);
    EXPECT_FALSE(player.enginestart);
    EXPECT_TRUE(vehicle[0].exist);
    EXPECT_NE(g_helicopter.m_joint, nullptr) << "a soft landing keeps the rotors";
    printf("frames: there %d, back %d, landed %d\n", there, back, landed);
}

// The hook catches a load while the rope top is within four units of the
// point a rope's length over the load's sling apex: the hook law brings the
// rope top there from cruise and keeps it there for two seconds (the hull
// rocks about it by a unit or so: the hook's fade lasts a while). The load
// is one the pilot is shown: the level has no mission.
TEST_F(PilotFlight, HoldsTheRopeTopWhereTheHookCatches) {
    SetRope(1);
    ASSERT_GE(g_helicopter.m_joint_line_index, 0) << "the helicopter has a cargo rope joint";
    StartEngine();
    ASSERT_GT(Fly([](const FlightState& s) { return HoldHeight(s, kGround + 15); },
                  [](const FlightState& s) { return s.y > kGround + 6; }, 900),
              0);
    Tap(ZAVK_h);
    const float crateX = FlightLevel::kStartX + 30, crateZ = FlightLevel::kStartZ - 20;
    const auto shown = [&](FlightState s) {
        s.hasLoad = true;
        s.loadX = crateX;
        s.loadY = kGround + 1.5f;
        s.loadZ = crateZ;
        s.loadGround = kGround;
        return s;
    };
    ASSERT_GE(Fly([&](const FlightState& s) { return FlyTo(s, crateX, crateZ, kGround + 15); },
                  [&](const FlightState& s) { return DistanceTo(s, crateX, crateZ) < 6; }, 1800),
              0);
    ASSERT_TRUE(State().hasRopeTop);
    int within = 0;
    const int held = Fly([&](const FlightState& s) { return HookOver(shown(s), 10); },
                         [&](const FlightState& s) {
                             within = HookMiss(shown(s), 10) < 2.5f ? within + 1 : 0;
                             return within >= 120;
                         },
                         1200);
    EXPECT_GE(held, 0) << TestPilot::Describe(shown(State())) << ", miss " << HookMiss(shown(State()), 10);
    printf("frames to hold the hook point: %d\n", held);
}

// The hoist's hover: the hoist's rope top held 16.5 units over the ground at
// a point 100 units off, within the unit or so either way that a hoist with a
// 15-unit rope leaves (the line clear of the ground, the hull in a zone on it).
TEST_F(PilotFlight, HoldsTheHoistsRopeTopOverAPointAtItsHeight) {
    SetRope(0);
    ASSERT_GE(g_helicopter.m_joint_line_index, 0) << "the helicopter has a hoist";
    StartEngine();
    const float x = FlightLevel::kStartX + 100, z = FlightLevel::kStartZ, height = kGround + 16.5f;
    ASSERT_GT(Fly([&](const FlightState& s) { return HoldHeight(s, height); },
                  [](const FlightState& s) { return s.y > kGround + 6; }, 900),
              0);
    Tap(ZAVK_h);
    ASSERT_GE(Fly([&](const FlightState& s) { return FlyTo(s, x, z, height); },
                  [&](const FlightState& s) { return DistanceTo(s, x, z) < 10; }, 3600),
              0)
        << TestPilot::Describe(State());
    // Settle, then watch.
    Fly([&](const FlightState& s) { return HoverRopeOver(s, x, z, height); }, [](const FlightState&) { return false; },
        600);
    float worstHeight = 0, worstSide = 0;
    Fly([&](const FlightState& s) { return HoverRopeOver(s, x, z, height); },
        [&](const FlightState& s) {
            worstHeight = std::max(worstHeight, std::fabs(s.ropeY - height));
            worstSide = std::max(worstSide, std::hypot(s.ropeX - x, s.ropeZ - z));
            return false;
        },
        900);
    EXPECT_LT(worstHeight, 1.2f) << TestPilot::Describe(State());
    EXPECT_LT(worstSide, 2.0f) << TestPilot::Describe(State());
    const FlightState s = State();
    printf("hoist hover: height within %.2f, side within %.2f; rope top %.2f over the hull, %.2f to its side\n",
           worstHeight, worstSide, s.ropeY - s.y, std::hypot(s.ropeX - s.x, s.ropeZ - s.z));
}

// A long leg flown faster than the autohover allows: switched off under way,
// the laws still stop the helicopter at the point, with the autohover on
// again for the hover there.
TEST_F(PilotFlight, AFastCruiseStopsAtThePointWithoutTheAutohover) {
    StartEngine();
    const float x = FlightLevel::kStartX - 370, z = FlightLevel::kStartZ - 370, height = kGround + 30;
    ASSERT_GT(Fly([&](const FlightState& s) { return HoldHeight(s, height); },
                  [](const FlightState& s) { return s.y > kGround + 6; }, 900),
              0);
    Tap(ZAVK_h);
    float fastest = 0;
    int taps = 0;
    const int there = Fly([&](const FlightState& s) { return FlyTo(s, x, z, height, 30); },
                          [&](const FlightState& s) {
                              fastest = std::max(fastest, std::hypot(s.vx, s.vz));
                              if (AutohoverTapWanted(s, DistanceTo(s, x, z))) {
                                  Tap(ZAVK_h);
                                  taps++;
                              }
                              return DistanceTo(s, x, z) < 5 && std::hypot(s.vx, s.vz) < 1;
                          },
                          3600);
    ASSERT_GE(there, 0) << TestPilot::Describe(State());
    EXPECT_GT(fastest, 20) << "faster than the autohover's limit";
    EXPECT_EQ(taps, 2) << "off under way, on again near the point";
    EXPECT_TRUE(State().autohover);
    EXPECT_NEAR(State().y, height, 3) << TestPilot::Describe(State());
    printf("fast cruise: %d frames, fastest %.1f\n", there, fastest);
}

// The long legs of the bucket's flight on the helicopter that flies it (type
// 4): two thousand units at cruise speed, stopped over the point at the end.
TEST_F(PilotFlight, CruisesALongLegAndStopsOverItsEnd) {
    ASSERT_TRUE(HelicopterOfType(4));
    StartEngine();
    const float height = kGround + 40;
    ASSERT_GT(Fly([&](const FlightState& s) { return HoldHeight(s, height); },
                  [](const FlightState& s) { return s.y > kGround + 6; }, 900),
              0);
    Tap(ZAVK_h);
    const float x = FlightLevel::kStartX + 2000, z = FlightLevel::kStartZ + 300;  // on the map
    float fastest = 0;
    const int frames = Fly(
        [&](const FlightState& s) {
            fastest = std::max(fastest, std::hypot(s.vx, s.vz));
            return CruiseTo(s, x, z, height, 40);
        },
        [&](const FlightState& s) { return DistanceTo(s, x, z) < 10 && std::hypot(s.vx, s.vz) < 2; }, 9000);
    ASSERT_GE(frames, 0) << TestPilot::Describe(State());
    EXPECT_GT(fastest, 25) << "a long leg is flown at speed";
    EXPECT_LT(frames, 7000) << "two thousand units in under two minutes";
    EXPECT_NEAR(State().y, height, 5);
    printf("frames: %d for %.0f units, fastest %.1f\n", frames, std::hypot(2000.0f, 300.0f), fastest);
}

}  // namespace
