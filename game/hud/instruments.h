// The flight instruments: the gauges' inputs, texts and needle angles, and their drawing.
#pragma once

#include <string>

#include "math/dMatrix.h"
#include "math/dVector.h"

// ==== flight instruments (hud/instruments.cpp) ===========================================

extern int hudposition;   // the screen cluster: 0 bottom right, 1 top right, 2 hidden
extern float speedscale;  // from a gauge's speed input to the number it shows

// The flown body as the gauges read it.
struct FlightReading {
    dMatrix matrix;      // the body's transform: its rows are the body's axes
    dVector velocity;    // world linear velocity
    dVector angles;      // ZAV_PhysicBodyGetAngleXYZ: heading, forward tilt, side tilt
    float groundHeight;  // GetLandHeight under the body
};
// The controls behind the torque gauges.
struct FlightControls {
    bool airplane;            // the add-on airplane is flown
    float collective;         // player.collective
    float realEnginePower;    // g_real_engine_power
    float addRotAccelerate;   // g_heli_add_rot_accelerate
    float planeEnginePower;   // the airplane's engine power, 0..1
};
// What each gauge is handed, before the gauges' own speedscale.
struct GaugeInputs {
    float bank, pitch;                   // degrees
    float heading;                       // the nose's first angle, degrees (world/compass.h)
    float clusterForward, clusterSide;   // speeds of the screen cluster
    float panelForward, panelSide;       // speeds of the cockpit panel
    float clusterTotal, panelTotal;      // the speed needles
    float clusterTorque, panelTorque;    // already x 2.5
    float height;                        // over the ground, water counting as 0
    float verticalSpeed;                 // world y velocity
};
GaugeInputs InstrumentInputs(const FlightReading& reading, const FlightControls& controls);

// The texts the gauges print. A speed (after speedscale) leads with '{'
// forwards, '}' backwards, a blank in between; non-finite values print as 0.
std::string SpeedGaugeText(float speed);
std::string AltitudeText(float height);   // "ALT:%03.0f", never below 0
std::string HeadingText(float heading);   // the nose's bearing, "%03.0f", 000 to 359
std::string ClockText(int hour, int min, int sec);
// The heading tape's u under the strip's centre mark; the picture carries
// north at compass::kTapeNorthU.
float HeadingTapeCentre(float heading);
// How far the horizon picture slides up its texture for a pitch: nose up
// shows more sky, so the horizon line sinks below the centre.
float HorizonShift(float pitch);
// Needle and arc angles in degrees, counter-clockwise.
float TorqueArcSweep(float torque);                 // 0 at -100, -180 at 100
float VerticalSpeedNeedleAngle(float verticalSpeed);  // -180 at rest, +-90 at most
// The speed needle's angle before its jitter, and the jitter's largest whole
// step; both clamp a blown-up speed first.
float SpeedNeedleAngle(float total);
int SpeedNeedleJitterMax(float total);
// The hands of the panel clock.
float ClockHourHandAngle(int hour, int min);

// The flight instruments: the cockpit panel when `inside`, then the screen cluster.
void DrawCockpitCircles(bool inside, int hour, int min, int sec);
// The clock and heading strip at the top of the screen; `heading` the nose's
// first angle, the pilot's view on foot.
void DrawTimMeter(float heading, int hour, int min, int sec);
// The cockpit clock's time at the sun angle possx.
void CockpitClockTime(double sunAngle, int& hours, int& minutes, int& seconds);
