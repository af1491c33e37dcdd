// The flight instruments' numbers without a window: what each gauge is handed
// for a body state, the texts the gauges print, and the needle and arc angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "hud/instruments.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "world/compass.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The helicopter's nose is its third axis (row 2). Level, nose along world z.
dMatrix Level(float y = 0) {
    return dMatrix(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0), dVector(0, y, 0, 1));
}
// Yawed 90 degrees: the nose along world x, the first axis along -z.
dMatrix YawedNinety() {
    return dMatrix(dVector(0, 0, -1, 0), dVector(0, 1, 0, 0), dVector(1, 0, 0, 0), dVector(0, 0, 0, 1));
}

FlightControls Helicopter(float collective = 0, float enginePower = 0, float addRot = 0) {
    return {false, collective, enginePower, addRot, 0};
}
FlightControls Airplane(float throttle, float collective = 0) { return {true, collective, 0, 0, throttle}; }

struct GaugeCase {
    const char* name;
    FlightReading reading;
    FlightControls controls;
    // What a gauge shows after speedscale, and the other inputs.
    float clusterForward, clusterSide, panelForward, panelSide, total;
    float bank, pitch;
    float clusterTorque, panelTorque;
    float height;
};

TEST(InstrumentInputs, GaugesForBodyStates) {
    const dVector noAngles(0, 0, 0, 0), angles(30, 5, -7, 0);
    const GaugeCase cases[] = {
        {"heli level, 10 forward", {Level(), dVector(0, 0, 10, 1), noAngles, 0}, Helicopter(),
         10 * 1.05625f, 0, 10 * 2.1125f, 0, 10, 0, 0, 2.5f * -50, 0, 0},
        // Multiplying by the matrix in place of its transpose would show this as sideways.
        {"heli yawed 90, flying along world x", {YawedNinety(), dVector(10, 0, 0, 1), noAngles, 0}, Helicopter(),
         10 * 1.05625f, 0, 10 * 2.1125f, 0, 10, 0, 0, 2.5f * -50, 0, 0},
        {"heli sideways and backwards: the needle adds |side| to forward",
         {Level(), dVector(-3, 0, -4, 1), noAngles, 0}, Helicopter(),
         -4 * 1.05625f, -3 * 1.05625f, -4 * 2.1125f, -3 * 2.1125f, -1, 0, 0, 2.5f * -50, 0, 0},
        {"heli angles: bank the side tilt, pitch the forward tilt", {Level(), dVector(0, 0, 0, 1), angles, 0},
         Helicopter(), 0, 0, 0, 0, 0, -7, 5, 2.5f * -50, 0, 0},
        {"heli torque: collective x power - 50 + 2.5 x rotor acceleration",
         {Level(), dVector(0, 0, 0, 1), noAngles, 0}, Helicopter(20, 3, 4), 0, 0, 0, 0, 0, 0, 0, 2.5f * 20,
         2.5f * 20, 0},
        {"airplane: the cluster's forward is body x, its bank -angle 2",
         {Level(), dVector(10, 0, 2, 1), angles, 0}, Airplane(0.5f, 8),
         10 * 1.05625f, 2 * 1.05625f, 2 * 2.1125f, 10 * 2.1125f, 12, -5, -7, 0, 2.5f * 8, 0},
        {"airplane throttle held to 0..1", {Level(), dVector(0, 0, 0, 1), noAngles, 0}, Airplane(1.5f), 0, 0, 0,
         0, 0, 0, 0, 2.5f * 50, 0, 0},
        {"height over ground", {Level(100), dVector(0, 0, 0, 1), noAngles, 30}, Helicopter(), 0, 0, 0, 0, 0, 0,
         0, 2.5f * -50, 0, 70},
        {"height over water counts from 0", {Level(100), dVector(0, 0, 0, 1), noAngles, -20}, Helicopter(), 0, 0,
         0, 0, 0, 0, 0, 2.5f * -50, 0, 100},
    };
    speedscale = 3250;
    for (const GaugeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GaugeInputs in = InstrumentInputs(c.reading, c.controls);
        EXPECT_NEAR(in.clusterForward * speedscale, c.clusterForward, 1e-3);
        EXPECT_NEAR(in.clusterSide * speedscale, c.clusterSide, 1e-3);
        EXPECT_NEAR(in.panelForward * speedscale, c.panelForward, 1e-3);
        EXPECT_NEAR(in.panelSide * speedscale, c.panelSide, 1e-3);
        EXPECT_NEAR(in.panelTotal * speedscale, c.total * 2.1125f, 1e-3);
        EXPECT_NEAR(in.clusterTotal * speedscale, c.total * 1.05625f, 1e-3);
        EXPECT_FLOAT_EQ(in.bank, c.bank);
        EXPECT_FLOAT_EQ(in.pitch, c.pitch);
        EXPECT_FLOAT_EQ(in.heading, c.reading.angles.m_x + (c.controls.airplane ? 90 : 0));
        EXPECT_FLOAT_EQ(in.clusterTorque, c.clusterTorque);
        EXPECT_FLOAT_EQ(in.panelTorque, c.panelTorque);
        EXPECT_FLOAT_EQ(in.height, c.height);
    }
}

TEST(InstrumentTexts, WhatTheGaugesPrint) {
    int h = 0, m = 0, s = 0;
    CockpitClockTime(179.6, h, m, s);
    const struct {
        std::string got, want;
    } cases[] = {
        {SpeedGaugeText(1), "{001"},
        {SpeedGaugeText(0.99f), " 001"},
        {SpeedGaugeText(-0.99f), " 001"},
        {SpeedGaugeText(-1), "}001"},
        {SpeedGaugeText(-35.4f), "}035"},
        {SpeedGaugeText(0), " 000"},
        {SpeedGaugeText(kNaN), " 000"},
        {SpeedGaugeText(1e30f), "{1000000"},  // a blown-up body is held, not overflowed
        {AltitudeText(12.4f), "ALT:012"},
        {AltitudeText(-5), "ALT:000"},
        {AltitudeText(kInf), "ALT:000"},
        {HeadingText(-180), "000"},
        {HeadingText(0), "180"},
        {ClockText(h, m, s), "18:43.00"},
        {ClockText(7, 5, 9), "07:05.09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(InstrumentAngles, ArcsAndNeedles) {
    speedscale = 3250;
    const struct {
        const char* name;
        float got, want;
    } cases[] = {
        {"torque -100: no arc", TorqueArcSweep(-100), 0},
        {"torque 100: half a circle", TorqueArcSweep(100), -180},
        {"torque 200 sweeps on", TorqueArcSweep(200), -270},
        {"torque -200 grows the other way", TorqueArcSweep(-200), 90},
        {"vertical speed 0 rests at -180", VerticalSpeedNeedleAngle(0), -180},
        {"vertical speed 10", VerticalSpeedNeedleAngle(10), -217.5f},
        {"vertical speed 24 stops at -90", VerticalSpeedNeedleAngle(24), -270},
        {"vertical speed 100 stays there", VerticalSpeedNeedleAngle(100), -270},
        {"vertical speed -100 stops at +90", VerticalSpeedNeedleAngle(-100), -90},
        {"vertical speed NaN rests", VerticalSpeedNeedleAngle(kNaN), -180},
        {"speed needle at rest", SpeedNeedleAngle(0), 90},
        {"speed needle at 100 shown", SpeedNeedleAngle(100 / 3250.0f), 90 - 200 * 0.89999f},
        {"hour hand 3:59, half minutes cut", ClockHourHandAngle(3, 59), -29},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-3) << c.name;
}

TEST(InstrumentAngles, SpeedJitterGrowsWithSpeedAndStaysDefined) {
    speedscale = 3250;
    const struct {
        float total;
        int jitter;
    } cases[] = {{0, 0}, {99 / 3250.0f, 0}, {-250 / 3250.0f, 2}, {kInf, 0}, {kNaN, 0}, {1e30f, 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(SpeedNeedleJitterMax(c.total), c.jitter) << c.total;
    EXPECT_TRUE(std::isfinite(SpeedNeedleAngle(1e30f)));
}

// ---- one compass: the strip, the figure and the horizon for hull orientations ----------------

constexpr float kDeg = 0.017453292f;

// A horizontal direction at a bearing (north is -z, east +x), tilted up by
// `up` degrees.
dVector Towards(float bearing, float up = 0) {
    const float b = bearing * kDeg, t = up * kDeg;
    return dVector(std::sin(b) * std::cos(t), std::sin(t), -std::cos(b) * std::cos(t), 0);
}

// A hull whose nose points along `nose` with its up axis `up`: the
// helicopter's nose is its third axis, the airplane's its first.
dMatrix Hull(const dVector& nose, const dVector& up, bool airplane) {
    if (airplane)
        return dMatrix(nose, up, nose * up, dVector(0, 0, 0, 1));
    return dMatrix(up * nose, up, nose, dVector(0, 0, 0, 1));
}

FlightReading Reading(const dMatrix& hull) {
    dMatrix m = hull;
    return {m, dVector(0, 0, 0, 1), ZAV_PhysicMatrixGetAngleXYZ(&m[0][0]), 0};
}

// What the strip's centre mark stands on: the tape's picture carries bearing
// d at u = kTapeNorthU + d / 360.
float StripReading(float heading) {
    return compass::Wrap((HeadingTapeCentre(heading) - compass::kTapeNorthU) * 360);
}

TEST(InstrumentCompass, StripAndFigureReadTheNosesBearingForHullOrientations) {
    const struct {
        const char* name;
        bool airplane;
        float bearing, up;  // where the nose points
        int reading;        // what the strip and the figure show
    } cases[] = {
        {"heli nose north (-z)", false, 0, 0, 0},
        {"heli nose east (+x), the valley town of map 01", false, 90, 0, 90},
        {"heli nose south (+z)", false, 180, 0, 180},
        {"heli nose west (-x)", false, 270, 0, 270},
        {"heli nose north east", false, 45, 0, 45},
        {"heli yawed left of north", false, 345, 0, 345},
        {"heli nose up 20, heading 120", false, 120, 20, 120},
        {"heli nose down 15, heading 300", false, 300, -15, 300},
        {"airplane nose north", true, 0, 0, 0},
        {"airplane nose east", true, 90, 0, 90},
        {"airplane nose south west", true, 225, 0, 225},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const dVector nose = Towards(c.bearing, c.up), up = Towards(c.bearing, c.up + 90);
        const FlightControls controls = c.airplane ? Airplane(0) : Helicopter();
        const GaugeInputs in = InstrumentInputs(Reading(Hull(nose, up, c.airplane)), controls);
        char want[8];
        std::snprintf(want, sizeof want, "%03d", c.reading);
        EXPECT_EQ(HeadingText(in.heading), want);
        // 0.5 either way: the strip slides smoothly, the figure is whole degrees.
        const float strip = StripReading(in.heading);
        EXPECT_LT(std::fabs(std::remainder(strip - float(c.reading), 360.0f)), 0.5f) << strip;
    }
}

// On foot the strip reads where the pilot looks: his body stands turned by
// minus the camera's heading, and the strip adds the view's turn.
TEST(InstrumentCompass, StripOnFootReadsTheCamerasHeading) {
    for (float camera : {0.0f, 90.0f, 200.0f, 330.0f}) {
        dMatrix body = dYawMatrix(-camera * kDeg);
        const float firstAngle = ZAV_PhysicMatrixGetAngleXYZ(&body[0][0]).m_x;
        EXPECT_NEAR(std::remainder(StripReading(firstAngle + compass::kPilotViewTurn) - camera, 360.0f), 0, 1e-3)
            << camera;
    }
}

// The figure wraps whole degrees, so just left of north reads 000, never 360.
TEST(InstrumentCompass, FigureRoundsIntoZeroTo359) {
    EXPECT_EQ(HeadingText(180.3f), "000");
    EXPECT_EQ(HeadingText(180.6f), "359");
    EXPECT_EQ(HeadingText(kNaN), "180");
}

// The attitude gauge's horizon for body states: nose up sinks the horizon
// below the centre (more sky), nose down raises it; a bank to the right turns
// the horizon counter-clockwise, as the world turns against the hull.
TEST(InstrumentInputs, HorizonFollowsPitchAndBankTheWayTheWorldMoves) {
    const struct {
        const char* name;
        bool airplane;
        float up, rightBank;  // nose up and right side down, degrees
        float shift, bank;    // the horizon picture's slide, the horizon's turn
    } cases[] = {
        {"heli level", false, 0, 0, 0, 0},
        {"heli nose up 10", false, 10, 0, 10.0f / 180, 0},
        {"heli nose down 10", false, -10, 0, -10.0f / 180, 0},
        {"heli banked right 20", false, 0, 20, 0, 20},
        {"airplane nose up 10", true, 10, 0, 10.0f / 180, 0},
        {"airplane banked right 20", true, 0, 20, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Heading north: the right is +x; a right bank tilts the up axis that way.
        const dVector nose = Towards(0, c.up);
        const float b = c.rightBank * kDeg;
        const dVector level = Towards(0, c.up + 90);
        const dVector up = level.Scale(std::cos(b)) + dVector(1, 0, 0, 0).Scale(std::sin(b));
        const FlightControls controls = c.airplane ? Airplane(0) : Helicopter();
        const GaugeInputs in = InstrumentInputs(Reading(Hull(nose, up, c.airplane)), controls);
        EXPECT_NEAR(HorizonShift(in.pitch), c.shift, 1e-4);
        EXPECT_NEAR(in.bank, c.bank, 1e-3);
    }
}

}  // namespace
