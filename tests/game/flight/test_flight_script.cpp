// A whole flight without a window on the generated helicopter over a flat
// level, driven by keys at 60 frames a second: engine start, lift-off,
// autohover, forward flight, landing and a crash; and the flight check of the
// generated type's tuning.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "child_process.h"
#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "scripted_flight.h"
#include "test_support.h"

namespace {

using koravel_test::Flight;

constexpr int kSecond = 60;

// What one scripted flight saw, for the comparison of two runs.
struct FlightLog {
    std::vector<dMatrix> matrices;  // the hull's, once a second
    int crashes = 0;
};

void Note(Flight& f, FlightLog& log) {
    if (f.frame() % kSecond == 0) log.matrices.push_back(ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body));
}

// Engine start and spin-up: the rotor stands still for the start delay, then
// reaches flying speed in 400 more frames.
void StartEngine(Flight& f) {
    f.Tap(ZAVK_r);
    f.Run(2);
    ASSERT_TRUE(player.enginestart);
    f.Run(396);
    EXPECT_EQ(g_heli_add_rot_accelerate, 0) << "start delay";
    const int spinUp = f.RunUntil([] { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }, 500);
    EXPECT_GE(spinUp, 395);
    EXPECT_LE(spinUp, 410);
}

void ScriptedFlight(FlightLog& log) {
    Flight f;
    ASSERT_TRUE(f.ok());
    const auto noted = [&](int frames) {
        for (int i = 0; i < frames; i++) {
            f.Run(1);
            Note(f, log);
        }
    };
    StartEngine(f);
    if (::testing::Test::HasFatalFailure()) return;

    // W lifts off.
    const dVector start = f.Position();
    f.Hold(ZAVK_w, 2 * kSecond);
    noted(4 * kSecond);
    EXPECT_GT(f.Position().m_y - start.m_y, 2) << "lift-off";

    // H: autohover holds the helicopter.
    f.Tap(ZAVK_h);
    noted(2);
    EXPECT_TRUE(g_helicopter.m_autohover);
    noted(3 * kSecond);
    const dVector hover = f.Position();
    noted(3 * kSecond);
    EXPECT_LT(std::fabs(f.Position().m_y - hover.m_y), 3);

    // Up from autohover flies forward.
    const dVector before = f.Position();
    f.Hold(ZAVK_UP, 2 * kSecond);
    noted(4 * kSecond);
    const dVector after = f.Position();
    EXPECT_GT(std::hypot(after.m_x - before.m_x, after.m_z - before.m_z), 5) << "forward flight";

    // S lands with the rotors on.
    f.Tap(ZAVK_h);  // autohover off
    f.Hold(ZAVK_s, 30 * kSecond);
    const int landed = f.RunUntil([&] { return g_helicopter.m_contact; }, 30 * kSecond);
    EXPECT_GT(landed, 0) << "touchdown";
    EXPECT_NE(g_helicopter.m_joint, nullptr) << "a soft landing keeps the rotors";
    noted(3 * kSecond);
    EXPECT_TRUE(vehicle[0].exist);

    // Climb, then a dive with the lever at its bottom: a tilted rotor still
    // drives the hull along its nose, and a hull on its gear takes the sink, so
    // the dive goes onto the sea, where striking the water tears the rotors off
    // and the crash runs.
    f.Release(ZAVK_s);
    f.Hold(ZAVK_w, 6 * kSecond);
    noted(8 * kSecond);
    f.Flood(-20);
    f.Hold(ZAVK_UP, 20 * kSecond);
    f.Hold(ZAVK_s, 20 * kSecond);
    const int crashed = f.RunUntil([] { return !vehicle[0].exist; }, 20 * kSecond);
    EXPECT_GT(crashed, 0) << "the dive ends in a crash";
    EXPECT_EQ(g_helicopter.m_joint, nullptr);
    log.crashes = stats.crashes;
    noted(kSecond);
}

// Each flight runs in a process of its own, so that both start from a fresh
// world; the hull's matrices once a second and the crash count are compared
// byte for byte.
TEST(FlightScript, StartLiftHoverForwardLandAndCrashTheSameTwice) {
    koravel_test::TempDir dir;
    std::string logs[2];
    for (int run = 0; run < 2; run++) {
        const std::string path = dir.file("flight" + std::to_string(run));
        const int status = koravel_test::RunInChild([&] {
            FlightLog log;
            ScriptedFlight(log);
            FILE* out = fopen(path.c_str(), "wb");
            if (out == nullptr) return 2;
            fwrite(&log.crashes, sizeof(log.crashes), 1, out);
            fwrite(log.matrices.data(), sizeof(dMatrix), log.matrices.size(), out);
            fclose(out);
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        ASSERT_EQ(status, 0) << "run " << run << ": its failures are printed above";
        logs[run] = koravel_test::ReadBytes(path);
    }
    ASSERT_GT(logs[0].size(), sizeof(int) + 20 * sizeof(dMatrix));
    int crashes = 0;
    std::memcpy(&crashes, logs[0].data(), sizeof(crashes));
    EXPECT_EQ(crashes, 1);
    EXPECT_TRUE(logs[0] == logs[1]) << "the two flights differ";
}

// At two frames a second, as a software renderer gives: the engine starts,
// the rotor spins up and keeps turning on its hull for half a minute more,
// and the collective lifts the helicopter off.
TEST(FlightScript, AtTwoFramesASecondTheRotorSpinsUpAndLiftsOff) {
    Flight f;
    ASSERT_TRUE(f.ok());
    f.SetFrameRate(2);
    const float ground = f.Position().m_y;
    f.Tap(ZAVK_r);
    f.Run(2);
    ASSERT_TRUE(player.enginestart);
    const int spinUp = f.RunUntil([] { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }, 600);
    EXPECT_GT(spinUp, 0) << "the rotor reached flying speed";
    f.Run(60);
    EXPECT_NE(g_helicopter.m_joint, nullptr) << "the rotor is still on its hull";
    f.Hold(ZAVK_w, 40);
    f.Run(40);
    EXPECT_GT(f.Position().m_y - ground, 1) << "lifted off";
    EXPECT_NE(g_helicopter.m_joint, nullptr);
}

// The generated type's tuning, with no wind: lift-off within 10 s of flying
// speed, a steady autohover, a soft touchdown.
TEST(FlightScript, FlightCheckOnTheGeneratedHelicopter) {
    Flight f;
    ASSERT_TRUE(f.ok());
    StartEngine(f);
    ASSERT_FALSE(HasFatalFailure());

    const float ground = f.Position().m_y;
    f.Hold(ZAVK_w, 10 * kSecond);
    const int liftOff = f.RunUntil([&] { return f.Position().m_y - ground > 1; }, 10 * kSecond);
    EXPECT_GT(liftOff, 0) << "lift-off within 10 s";
    RecordProperty("lift_off_frames", liftOff);
    f.Run(10 * kSecond - std::max(liftOff, 0));
    f.Tap(ZAVK_h);
    f.Run(2 * kSecond);
    ASSERT_TRUE(g_helicopter.m_autohover);
    const dVector hover = f.Position();
    RecordProperty("hover_height", std::to_string(f.Height()));
    EXPECT_GT(f.Height(), 3) << "airborne";
    float drift = 0, climb = 0;
    for (int i = 0; i < 10 * kSecond; i++) {
        f.Run(1);
        const dVector p = f.Position();
        drift = std::fmax(drift, std::hypot(p.m_x - hover.m_x, p.m_z - hover.m_z));
        climb = std::fmax(climb, std::fabs(p.m_y - hover.m_y));
    }
    RecordProperty("hover_drift", std::to_string(drift));
    RecordProperty("hover_height_change", std::to_string(climb));
    EXPECT_LT(drift, 2);
    EXPECT_LT(climb, 3);

    // Down as a pilot lands: the lever a little below neutral, a sink of a few
    // units a second (held fully down it comes down at ten, a crash).
    f.Tap(ZAVK_h);
    f.Hold(ZAVK_s, 40 * kSecond);
    f.RunUntil([] { return player.collective <= -6; }, 2 * kSecond);
    f.Release(ZAVK_s);
    float touchdown = -1;
    f.RunUntil(
        [&] {
            if (!g_helicopter.m_contact) return false;
            touchdown = f.CombinedSpeed();
            return true;
        },
        40 * kSecond);
    RecordProperty("touchdown_speed", std::to_string(touchdown));
    EXPECT_GE(touchdown, 0) << "touched down";
    EXPECT_LT(touchdown, 5);
    EXPECT_NE(g_helicopter.m_joint, nullptr);
}

}  // namespace
