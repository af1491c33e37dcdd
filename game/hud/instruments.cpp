// The flight instruments: the gauge cluster over the screen, the cockpit
// panel rendered into cockpittex, and the clock and heading strip. The numbers
// come first (InstrumentInputs and the texts); the drawing only consumes them.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/zav.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "hud/instruments.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "world/compass.h"
#include "world/render_targets.h"
#include "world/terrain.h"

int hudposition = 0;
float speedscale = 3250;

namespace {

constexpr float kPanelSpeedFactor = 0.00065f;
constexpr float kClusterSpeedFactor = 0.00065f * 0.5f;
constexpr float kTorqueFactor = 2.5f;
// Beyond any speed or height a flight reaches: a blown-up body's numbers are
// held here before they become whole numbers or texts.
constexpr float kReadingLimit = 1e6f;

float Tame(float value) {
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -kReadingLimit, kReadingLimit);
}

std::string Format(const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(Tame(value)));
    return text;
}

}  // namespace

// ---- the numbers ---------------------------------------------------------------------------

GaugeInputs InstrumentInputs(const FlightReading& reading, const FlightControls& controls) {
    // The matrix's rows are the body's axes, so the body velocity is the
    // world velocity times the transpose: one dot product per row.
    const float bx = reading.velocity % reading.matrix[0];
    const float bz = reading.velocity % reading.matrix[2];
    const dVector& angle = reading.angles;

    GaugeInputs in{};
    // The airplane flies along its first axis: its nose turns 90 degrees on
    // from the third, as its arrow on the minimap does.
    in.heading = angle.m_x + (controls.airplane ? compass::kAirplaneNoseTurn : 0);
    in.bank = controls.airplane ? -angle.m_y : angle.m_z;
    in.pitch = controls.airplane ? angle.m_z : angle.m_y;
    const float forward = controls.airplane ? bx : bz;
    const float side = controls.airplane ? bz : bx;
    const float total = std::fabs(bx) + bz;
    in.clusterForward = forward * kClusterSpeedFactor;
    in.clusterSide = side * kClusterSpeedFactor;
    in.clusterTotal = total * kClusterSpeedFactor;
    in.panelForward = bz * kPanelSpeedFactor;
    in.panelSide = bx * kPanelSpeedFactor;
    in.panelTotal = total * kPanelSpeedFactor;
    const float clusterTorque =
        controls.airplane ? ZAV_ConversionForward(-50, 50, controls.planeEnginePower)
                          : controls.collective * controls.realEnginePower - 50 + 2.5f * controls.addRotAccelerate;
    in.clusterTorque = kTorqueFactor * clusterTorque;
    in.panelTorque = kTorqueFactor * controls.collective;
    // Water, and ground below the sea, count as height 0.
    in.height = reading.matrix[3].m_y - std::max(reading.groundHeight, 0.0f);
    in.verticalSpeed = reading.velocity.m_y;
    return in;
}

std::string SpeedGaugeText(float speed) {
    speed = Tame(speed);
    const char* format = speed >= 1 ? "{%03.0f" : speed <= -1 ? "}%03.0f" : " %03.0f";
    return Format(format, std::fabs(speed));
}

std::string AltitudeText(float height) { return Format("ALT:%03.0f", std::max(Tame(height), 0.0f)); }

std::string HeadingText(float heading) {
    // Rounded before the wrap, so that 359.6 reads 000 as the strip does, not 360.
    const float bearing = compass::Wrap(std::round(compass::NoseBearing(Tame(heading))));
    return Format("%03.0f", bearing);
}

float HorizonShift(float pitch) { return Tame(pitch) / 180; }

float HeadingTapeCentre(float heading) { return -Tame(heading) / 360; }

std::string ClockText(int hour, int min, int sec) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", hour, min, sec);
    return text;
}

float TorqueArcSweep(float torque) { return -0.9f * (Tame(torque) + 100); }

float VerticalSpeedNeedleAngle(float verticalSpeed) {
    return -180 - std::clamp(3.75f * Tame(verticalSpeed), -90.0f, 90.0f);
}

float SpeedNeedleAngle(float total) { return 90 - 2 * std::fabs(Tame(total) * speedscale) * 0.89999f; }

int SpeedNeedleJitterMax(float total) {
    const float shown = std::min(std::fabs(Tame(total) * speedscale), kReadingLimit);
    return static_cast<int>(0.01f * shown);
}

float ClockHourHandAngle(int hour, int min) { return static_cast<float>(90 - 30 * hour - min / 2); }

void CockpitClockTime(double sunAngle, int& hours, int& minutes, int& seconds) {
    double t = (184.5 - sunAngle) * 24 / 6.2831;
    if (t > 24)
        t -= 24;
    hours = static_cast<int>(t);
    minutes = static_cast<int>(60 * (t - hours));
    seconds = static_cast<int>(60 * (60 * (t - hours) - minutes));
}

// ---- the drawing ---------------------------------------------------------------------------

namespace {

enum Slot {
    kAutohover = 5,
    kCompassFrame = 13,
    kCompassTape = 14,
    kAltFace = 28,
    kNeedle = 29,
    kSpeedFace = 30,
    kHeadingPointer = 32,
    kTorqueFace = 67,
    kTorqueArc = 68,
    kAttitudeOverlay = 69,
    kHorizon = 70,
    kClockBar = 75,
    kPanelBackground = 80,
    kCompassRose = 81,
    kCompassPointer = 82,
    kClockFace = 83,
    kEasyControl = 103,
    kEngine = 107,
};

int Tex(int slot) { return static_cast<int>(gTexture[slot]); }
float W() { return static_cast<float>(scwidth); }
float H() { return static_cast<float>(scheight); }

void Face(int slot) {
    const float r = 0.13f * H();
    DrawBQuad(Tex(slot), 0, 1, 0, 1, -r, r, -r, r);
}

void Needle(float angle, float halfLength, float halfWidth) {
    glPushMatrix();
    glRotatef(angle, 0, 0, 1);
    DrawBQuad(Tex(kNeedle), 0, 1, 0, 1, -halfLength, halfLength, -halfWidth, halfWidth);
    glPopMatrix();
}

void Needle(float angle) { Needle(angle, 0.08f * H(), 0.005f * H()); }

void Print(float x, float y, const std::string& text, float size) {
    glPrint2d(static_cast<int>(x), static_cast<int>(y), text.c_str(), 0, size);
}

// A cluster's figure stands over the scene, above its gauge: on a dark band,
// so that it reads over the light pad, snow and sky. The panel's figures lie
// on the panel's own background.
void PrintFigure(float x, float y, const std::string& text, float size, bool cluster) {
    if (cluster)
        glPrint2dOnBand(x, y, text.c_str(), size);
    else
        Print(x, y, text, size);
}

// Each gauge stands in a frame of its own: the cluster's scaled by 0.8, the
// panel's stretched onto the cockpit's panel.
void EnterGauge(float x, float y, bool panel) {
    glPushMatrix();
    glTranslatef(x, y, 0);
    if (panel)
        glScalef(W() / H() * 4 / 3, 2, 1);
    else
        glScalef(0.8f, 0.8f, 1);
}

void SpeedGauge(float fwd, float side, float total, bool redText, bool cluster) {
    const std::string forward = SpeedGaugeText(fwd * speedscale);
    if (redText)
        glColor4f(1, 0, 0, 1);
    PrintFigure(-static_cast<float>(forward.size()) * 0.009375f * H(), 0.125f * H(), forward, 0.37f, cluster);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    glRotatef(90, 0, 0, 1);
    const std::string sideways = SpeedGaugeText(side * speedscale);
    PrintFigure(-static_cast<float>(sideways.size()) * 0.009375f * H(), 0.125f * H(), sideways, 0.37f, cluster);
    glPopMatrix();
    Face(kSpeedFace);
    // The needle trembles more at speed.
    Needle(SpeedNeedleAngle(total) + static_cast<float>(ZAV_Rndi(0, SpeedNeedleJitterMax(total))));
}

void TorqueGauge(float torque, float verticalSpeed) {
    Face(kTorqueFace);
    glBindTexture(GL_TEXTURE_2D, gTexture[kTorqueArc]);
    glCullFace(GL_BACK);
    if (g_quadratic)
        gluPartialDisk(g_quadratic, 0.08 * H(), 0.13 * H(), 6, 6, 180, TorqueArcSweep(torque));
    glCullFace(GL_FRONT);
    Needle(VerticalSpeedNeedleAngle(verticalSpeed));
}

// Clip what `draw` puts down to a disk of the radius, through stencil bit 1,
// cleared and used only in the disk's box.
template <typename Draw>
void InsideDisk(float radius, Draw draw) {
    ScissorAroundSquare(0, 0, radius);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 0.25f);
    RenderDisk(radius);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    RenderDisk(radius);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    draw();
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
}

void AttitudeGauge(float bank, float pitch, float heading, bool cluster) {
    InsideDisk(0.12f * H(), [] { Face(kHorizon); });
    InsideDisk(0.093f * H(), [&] {
        // The horizon turns with the bank and slides with the pitch.
        const float r = 0.26f * H(), v = HorizonShift(pitch);
        glPushMatrix();
        glRotatef(bank, 0, 0, 1);
        DrawBQuad(Tex(kHorizon), 0, 1, v, 1 + v, -r, r, -r, r);
        glPopMatrix();
    });
    Face(kAttitudeOverlay);
    glPushMatrix();
    glRotatef(heading, 0, 0, 1);
    const float p = 0.21f * H();
    DrawBQuad(Tex(kHeadingPointer), 0, 1, 0, 1, -p, p, -p, p);
    glPopMatrix();
    if (cluster)
        PrintFigure(-0.029f * H(), 0.125f * H(), HeadingText(heading), 0.37f, true);
}

// A two-cell icon: the left cell off, the right one on.
void StatusIcon(int slot, float x, float y, bool on) {
    const float r = 0.02f * H();
    const float u = on ? 0.5f : 0;
    DrawBQuad(Tex(slot), u, u + 0.5f, 0, 1, x - r, x + r, y - r, y + r);
}

void StatusIcons() {
    StatusIcon(kAutohover, W() - 0.265f * H(), 0.21f * H(), g_helicopter.m_autohover);
    if (g_heli_control_easy)
        StatusIcon(kEasyControl, W() - 0.515f * H(), 0.21f * H(), g_control_steer_low);
    const bool engine = g_heli_dlc.airplane1.enable ? g_plane_object.m_engine_on : player.enginestart;
    StatusIcon(kEngine, W() - 0.265f * H(), 0.07f * H(), engine);
}

void Clock(int hour, int min, int sec) {
    Face(kClockFace);
    Needle(ClockHourHandAngle(hour, min), 0.05f * H(), 0.006f * H());
    Needle(static_cast<float>(90 - 6 * min));
    glColor4f(1, 0, 0, 1);
    Needle(static_cast<float>(90 - 6 * sec));
    glColor4f(1, 1, 1, 1);
}

FlightReading ReadFlight(btRigidBody* body) {
    FlightReading reading{};
    reading.matrix = ZAV_PhysicBodyGetMatrix(body);
    reading.velocity = ZAV_PhysicBodyGetLinearVelocity(body);
    reading.angles = ZAV_PhysicBodyGetAngleXYZ(body);
    reading.groundHeight = GetLandHeight(reading.matrix[3].m_x, reading.matrix[3].m_z);
    return reading;
}

FlightControls CurrentControls() {
    FlightControls controls{};
    controls.airplane = g_heli_dlc.airplane1.enable;
    controls.collective = player.collective;
    controls.realEnginePower = g_real_engine_power;
    controls.addRotAccelerate = g_heli_add_rot_accelerate;
    controls.planeEnginePower = g_plane_object.m_engine_power;
    return controls;
}

// Entered with sFBO bound; leaves it bound with textureframe attached again.
void RenderPanel(const GaugeInputs& in, int hour, int min, int sec) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, cockpittex, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBQuad(Tex(kPanelBackground), 0, 1, 0, 1, 0, W(), 0, H());

    EnterGauge(0.5f * W(), 0.75f * H(), true);
    AttitudeGauge(in.bank, in.pitch, in.heading, false);
    glPopMatrix();
    EnterGauge(W() / 6, 0.75f * H(), true);
    SpeedGauge(in.panelForward, in.panelSide, in.panelTotal, false, false);
    glPopMatrix();
    EnterGauge(W() - W() / 6, 0.75f * H(), true);
    Face(kAltFace);
    Needle(90 - 36 * Tame(in.height));
    Print(-0.05f * H(), -0.045f * H(), AltitudeText(in.height), 0.3f);
    glPopMatrix();
    EnterGauge(W() / 6, 0.25f * H(), true);
    glPushMatrix();
    glRotatef(-in.heading, 0, 0, 1);
    Face(kCompassRose);
    glPopMatrix();
    Face(kCompassPointer);
    glPopMatrix();
    EnterGauge(0.5f * W(), 0.25f * H(), true);
    TorqueGauge(in.panelTorque, in.verticalSpeed);
    glPopMatrix();
    EnterGauge(W() - W() / 6, 0.25f * H(), true);
    Clock(hour, min, sec);
    glPopMatrix();

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_2D, cockpittex);
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
}

void DrawCluster(const GaugeInputs& in) {
    const bool raised = hudposition == 1;
    glPushMatrix();
    if (raised)
        glTranslatef(0, 0.73f * H(), 0);
    EnterGauge(W() - 0.14f * H(), 0.14f * H(), false);
    const bool braking = g_heli_dlc.airplane1.enable && g_plane_object.m_brake;
    SpeedGauge(in.clusterForward, in.clusterSide, in.clusterTotal, braking, true);
    glPopMatrix();
    StatusIcons();
    EnterGauge(W() - 0.39f * H(), 0.14f * H(), false);
    TorqueGauge(in.clusterTorque, in.verticalSpeed);
    Print(-0.05f * H(), -0.04f * H(), AltitudeText(in.height), 0.36f);
    glPopMatrix();
    if (raised)
        glTranslatef(0.28f * W(), -0.23f * H(), 0);
    EnterGauge(W() - 0.64f * H(), 0.14f * H(), false);
    AttitudeGauge(in.bank, in.pitch, in.heading, true);
    glPopMatrix();
    glPopMatrix();
}

}  // namespace

void DrawCockpitCircles(bool inside, int hour, int min, int sec) {
    btRigidBody* body = FlownBody();
    if (!body)
        return;
    const ScopedCapability noCulling(GL_CULL_FACE, false);  // see DrawTimMeter
    const GaugeInputs in = InstrumentInputs(ReadFlight(body), CurrentControls());
    glColor4f(1, 1, 1, 1);
    if (inside)
        RenderPanel(in, hour, min, sec);
    if (hudposition == 2)
        return;
    DrawCluster(in);
}

void DrawTimMeter(float heading, int hour, int min, int sec) {
    // The world is drawn with front-face culling, and a mission's rope leaves
    // it on; these screen quads face the other way and would all be culled.
    const ScopedCapability noCulling(GL_CULL_FACE, false);
    glPushMatrix();
    glTranslatef(0.5f * W(), 0.91f * H(), 0);
    DrawBQuad(Tex(kClockBar), 0, 1, 0, 1, -0.1f * H(), 0.1f * H(), -0.025f * H(), 0.025f * H());
    const std::string clock = ClockText(hour, min, sec);
    // 0.048 W is the font's cell.
    Print(-static_cast<float>(clock.size() + 1) * 0.5f * W() * 0.048f * 0.16f, -0.01f * H(), clock, 0.38f);
    glPopMatrix();

    // Half the tape, 180 degrees of heading, centred on the current one.
    const float u = HeadingTapeCentre(heading);
    glPushMatrix();
    glTranslatef(0.5f * W(), 0.95f * H(), 0);
    DrawBQuad(Tex(kCompassTape), u - 0.25f, u + 0.25f, 0, 1, -0.13f * H(), 0.13f * H(), -0.02f * H(), 0.02f * H());
    DrawBQuad(Tex(kCompassFrame), 0, 1, 0, 1, -0.14f * H(), 0.14f * H(), -0.025f * H(), 0.025f * H());
    glPopMatrix();
}
