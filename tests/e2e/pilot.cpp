/*
 * Flies the helicopter by feedback: a snapshot of the game's state goes in, a full set of held
 * flight keys comes out, and the harness plays those keys. ReadState fills the snapshot, and the
 * control laws, which keep no state of their own, compare it with a wanted height, speed or
 * bearing. HoldHeight sets the collective and the other laws add pedals and cyclic on top. Hold
 * then sends just the differences from the keys already down, so a law's answer has to be
 * refreshed with a new snapshot as the flight goes on.
 */
#include "pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/rope.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/texts.h"
#include "world/buildings.h"
#include "world/terrain.h"

namespace koravel_test {

namespace {

constexpr float kDegrees = 57.2957795f;

float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// The level direction to the right of the nose (y up).
void RightOfNose(const FlightState& s, float& rx, float& rz) {
    // A quarter turn of the level nose: a nose of (0, 1) gives a right of (-1, 0). It has unit
    // length only because the nose does.
    rx = -s.noseZ;
    rz = s.noseX;
}

float SpeedAlongNose(const FlightState& s) { return s.vx * s.noseX + s.vz * s.noseZ; }
float SpeedToTheRight(const FlightState& s) {
    float rx = 0, rz = 0;
    RightOfNose(s, rx, rz);
    return s.vx * rx + s.vz * rz;
}

// The cyclic for a wanted speed along the nose and to its right.
void Cyclic(const FlightState& s, float wantedAhead, float wantedRight, FlightKeys& keys) {
    // Both errors are positive when the hull is too fast that way. Within 0.6 of the wanted speed
    // neither key of a pair is held, which keeps them from chattering.
    const float ahead = SpeedAlongNose(s) - wantedAhead, right = SpeedToTheRight(s) - wantedRight;
    const float slack = 0.6f;
    keys.forward = ahead < -slack;
    keys.back = ahead > slack;
    keys.right = right < -slack;
    keys.left = right > slack;
}

// The cyclic for a wanted speed along the nose at cruise speeds, where the
// hull answers the keys late: the speed's error asks for a tilt of the nose
// and the keys hold that tilt, so the speed settles instead of swinging.
void CruiseCyclic(const FlightState& s, float wantedAhead, FlightKeys& keys) {
    // Being 10 units a second too slow asks for 15 degrees nose down; the 25 degree limit is
    // reached at an error of about 16.7.
    const float wantedTilt = Clamp((wantedAhead - SpeedAlongNose(s)) * 1.5f, -25, 25);
    keys.forward = s.tilt < wantedTilt - 1.5f;
    keys.back = s.tilt > wantedTilt + 1.5f;
    FlightKeys side;
    // Passing the present speed as the wanted one makes the error along the nose zero, so this
    // call answers for side drift alone.
    Cyclic(s, SpeedAlongNose(s), 0, side);
    keys.left = side.left;
    keys.right = side.right;
}

// The speed asked for toward a point: full far out, falling off near it.
float ApproachSpeed(float distance, float cruise, float gain = 0.15f) { return Clamp(distance * gain, 0, cruise); }

}  // namespace

float DistanceTo(const FlightState& s, float x, float z) { return std::hypot(x - s.x, z - s.z); }

// Splits the offset into parts along the nose and to its right. Exactly at the point both are zero
// and atan2 gives 0, so it counts as dead ahead.
float BearingFromNose(const FlightState& s, float x, float z) {
    const float dx = x - s.x, dz = z - s.z;
    float rx = 0, rz = 0;
    RightOfNose(s, rx, rz);
    return std::atan2(dx * rx + dz * rz, dx * s.noseX + dz * s.noseZ) * kDegrees;
}

FlightKeys HoldHeight(const FlightState& s, float height, float maxClimb) {
    FlightKeys keys;
    // 6 units too low asks for a climb of 3 units a second; the default limit of 4 is reached 8
    // units off.
    const float wanted = Clamp((height - s.y) * 0.5f, -maxClimb, maxClimb);
    keys.raise = s.vy < wanted - 0.4f;
    keys.lower = s.vy > wanted + 0.4f;
    return keys;
}

bool TurnToward(const FlightState& s, float x, float z, FlightKeys& keys, float tolerance) {
    const float bearing = BearingFromNose(s, x, z);
    // The pedals work on to half the tolerance although the result is already true at the full
    // one: with 20, turning stops at 10 degrees, so small drift doesn't end the facing at once.
    // Only the yaw keys are written.
    keys.yawRight = bearing > tolerance * 0.5f;
    keys.yawLeft = bearing < -tolerance * 0.5f;
    return std::fabs(bearing) <= tolerance;
}

namespace {

// Turns toward (x, z), then drives along the nose at `speed`; `byTilt`: with
// the cruise's cyclic.
FlightKeys DriveToward(const FlightState& s, float x, float z, float height, float speed, bool byTilt) {
    FlightKeys keys = HoldHeight(s, height);
    const bool facing = TurnToward(s, x, z, keys, 20);
    // Turning on the spot: the cyclic only stops the hull.
    if (byTilt)
        CruiseCyclic(s, facing ? speed : 0, keys);
    else
        Cyclic(s, facing ? speed : 0, 0, keys);
    return keys;
}

}  // namespace

FlightKeys FlyTo(const FlightState& s, float x, float z, float height, float cruise) {
    return DriveToward(s, x, z, height, ApproachSpeed(DistanceTo(s, x, z), cruise), false);
}

float CruiseSpeed(float distance, float cruise) {
    // Tilting back slows the hull by about this much a second.
    const float braking = 1.5f;
    // The root is the speed that can be lost over the distance at that braking. With a high cruise
    // it is the lower limit beyond about 133 units (24.5 against 30 at 200); nearer, the
    // proportional speed is lower.
    return std::min(ApproachSpeed(distance, cruise), std::sqrt(2 * braking * distance));
}

FlightKeys CruiseTo(const FlightState& s, float x, float z, float height, float cruise) {
    // The last stretch as a short hop.
    const float distance = DistanceTo(s, x, z);
    // FlyTo's own default cruise applies here, but at 40 units the approach asks for just 6, so
    // the limit of 14 is never reached.
    if (distance < 40)
        return FlyTo(s, x, z, height);
    return DriveToward(s, x, z, height, CruiseSpeed(DistanceTo(s, x, z), cruise), true);
}

FlightKeys HoverOver(const FlightState& s, float x, float z, float height) {
    FlightKeys keys = HoldHeight(s, height);
    float rx = 0, rz = 0;
    RightOfNose(s, rx, rz);
    const float dx = x - s.x, dz = z - s.z;
    // The position error becomes a wanted speed, 0.3 for each unit and at most 3, reached 10 units
    // off. The yaw keys stay released, so the hull keeps its heading.
    const float ahead = Clamp((dx * s.noseX + dz * s.noseZ) * 0.3f, -3, 3);
    const float right = Clamp((dx * rx + dz * rz) * 0.3f, -3, 3);
    Cyclic(s, ahead, right, keys);
    return keys;
}

bool AutohoverTapWanted(const FlightState& s, float distanceLeft, float far) {
    const float speed = std::hypot(s.vx, s.vz);
    // The key is a toggle, so the two cases are kept apart: with `far` at 200, off needs over 12
    // units a second and over 200 left, on needs under 10 and under 100 left. In between nothing
    // is tapped.
    if (s.autohover)
        return speed > 12 && distanceLeft > far;
    return speed < 10 && distanceLeft < far / 2;
}

FlightKeys HoverRopeOver(const FlightState& s, float x, float z, float height) {
    const float top[3] = {s.ropeX, s.ropeY, s.ropeZ};
    return HoldPointAt(s, top, x, height, z);
}

bool HookReleaseAllowed(const FlightState& s, float ropeLength) {
    // Ground below zero counts as the sea's surface at 0: over a bed at -30, a rope of 20 allows a
    // hull height up to 60.
    return s.y - std::max(s.ground, 0.0f) <= ropeLength + 40;
}

FlightKeys HoldPointAt(const FlightState& s, const float point[3], float x, float y, float z) {
    // Subtracts the point's present offset from the hull: a point 2 under the hull that should be
    // at 30 puts the hull at 32. The offset is taken anew from each snapshot, so it follows the
    // hull's attitude.
    return HoverOver(s, x - (point[0] - s.x), z - (point[2] - s.z), y - (point[1] - s.y));
}

FlightKeys LandAt(const FlightState& s, float x, float z) {
    FlightKeys keys = HoverOver(s, x, z, s.y);
    const float above = s.y - s.ground;
    const float wanted = above > 6 ? -2.5f : -0.8f;
    // Replaces the collective HoverOver chose. Near the ground, raise is held when sinking faster
    // than 1.2 and lower when slower than 0.4; after contact lower stays held, so the hull is
    // pressed down.
    keys.raise = !s.contact && s.vy < wanted - 0.4f;
    keys.lower = s.contact || s.vy > wanted + 0.4f;
    return keys;
}

FlightKeys HookOver(const FlightState& s, float ropeLength) {
    // Without a rope top or a load there is no point to aim at, so it keeps the present height and
    // leaves the cyclic alone.
    if (!s.hasRopeTop || !s.hasLoad)
        return HoldHeight(s, s.y);
    return HoverRopeOver(s, s.loadX, s.loadZ, s.loadY + ropeLength);
}

FlightKeys HoldLoadAt(const FlightState& s, float x, float z, float apexHeight) {
    // With the apex at 12, a wanted 15 and the hull at 40, the hull is sent to 43.
    return HoverOver(s, x, z, s.hasLoad ? s.y + apexHeight - s.loadY : s.y);
}

float HookMiss(const FlightState& s, float ropeLength) {
    if (!s.hasRopeTop || !s.hasLoad)
        return 1e9f;
    const float dx = s.ropeX - s.loadX, dy = s.ropeY - (s.loadY + ropeLength), dz = s.ropeZ - s.loadZ;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// ---- the pilot in the game -----------------------------------------------------------

namespace {

// The body of the current part's first target that names a placed building.
btRigidBody* CurrentLoad() {
    const game_missions_part_t* part = g_mission_in_progress ? MissionCurrentPart() : nullptr;
    for (int t = 0; part && t < part->m_target_max && t < MULTITARGET_MAX; ++t) {
        const int i = part->m_target[t].m_index;
        // The index is checked against both limits before it is used; targets without a placed
        // body are passed over.
        if (i >= 0 && i < MAXBUILDINGS && i < BUILDINGS_MAX && g_physic_building[i].m_physic)
            return g_physic_building[i].m_physic->m_body;
    }
    return nullptr;
}

// The load's sling apex (its first joint) and its velocity.
bool ReadCurrentLoad(FlightState& s) {
    // The load fields are written only once both the body and its joint are found, so on false
    // they keep what they held.
    btRigidBody* load = CurrentLoad();
    dVector apex;
    if (!load || !ZAV_PhysicBodyGetJointPosition(load, 0, apex))
        return false;
    const dVector v = ZAV_PhysicBodyGetLinearVelocity(load);
    s.loadX = apex.m_x;
    s.loadY = apex.m_y;
    s.loadZ = apex.m_z;
    s.loadVX = v.m_x;
    s.loadVY = v.m_y;
    s.loadVZ = v.m_z;
    s.loadGround = GetLandHeight(s.loadX, s.loadZ);
    return true;
}

}  // namespace

bool TestPilot::ReadState(FlightState& s) {
    btRigidBody* hull = g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr;
    if (!hull)
        return false;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
    const dVector v = ZAV_PhysicBodyGetLinearVelocity(hull);
    s.x = m.m_posit.m_x;
    s.y = m.m_posit.m_y;
    s.z = m.m_posit.m_z;
    s.vx = v.m_x;
    s.vy = v.m_y;
    s.vz = v.m_z;
    // The cyclic's forward tilts the rotor's force along the hull's right axis.
    const float length = std::hypot(m.m_right.m_x, m.m_right.m_z);
    // With the axis almost vertical there is no level direction to scale, so the nose keeps its
    // earlier value.
    if (length > 1e-3f) {
        s.noseX = m.m_right.m_x / length;
        s.noseZ = m.m_right.m_z / length;
    }
    // An axis pointing down gives a positive tilt: a y of -0.5 with a level length of 0.866 is 30
    // degrees.
    s.tilt = std::atan2(-m.m_right.m_y, length) * kDegrees;
    s.ground = GetLandHeight(s.x, s.z);
    // The rope's top (the helicopter's rope joint), or the hull itself when the part has no rope.
    dVector top = m.m_posit;
    s.hasRopeTop = g_helicopter.m_joint_line_index >= 0 &&
                   ZAV_PhysicBodyGetJointPosition(hull, g_helicopter.m_joint_line_index, top);
    // Puts the hull's position back, so the rope fields don't depend on what a failed joint lookup
    // left in `top`.
    if (!s.hasRopeTop)
        top = m.m_posit;
    s.ropeX = top.m_x;
    s.ropeY = top.m_y;
    s.ropeZ = top.m_z;
    s.contact = g_helicopter.m_contact;
    s.autohover = g_helicopter.m_autohover;
    s.engine = player.enginestart;
    s.hasLoad = ReadCurrentLoad(s);
    s.hookReady = g_heli_rope_connect_zone >= 0;
    s.hooked = g_physic_target_rope_joint != nullptr;
    return true;
}

bool TestPilot::ReadLoad(int index, float centre[3], float apex[3]) {
    if (index < 0 || index >= MAXBUILDINGS || index >= BUILDINGS_MAX)
        return false;
    const ZAV_PhysicRigid* load = g_physic_building[index].m_physic;
    dVector joint;
    if (!load || !load->m_body || !ZAV_PhysicBodyGetJointPosition(load->m_body, 0, joint))
        return false;
    const dVector c = ZAV_PhysicBodyGetMatrix(load->m_body).m_posit;
    centre[0] = c.m_x;
    centre[1] = c.m_y;
    centre[2] = c.m_z;
    apex[0] = joint.m_x;
    apex[1] = joint.m_y;
    apex[2] = joint.m_z;
    return true;
}

float TestPilot::GroundAhead(const FlightState& s, float seconds) {
    float highest = s.ground;
    // Samples the straight track every half second, so at 40 units a second the points lie 20
    // units apart. Under half a second only the ground below the hull counts.
    for (float t = 0.5f; t <= seconds; t += 0.5f)
        highest = std::max(highest, GetLandHeight(s.x + s.vx * t, s.z + s.vz * t));
    return highest;
}

void TestPilot::Hold(const FlightKeys& keys) {
    const int frame = h_.frames();
    // Sends an event only when a key changes and records it in held_, which must match what the
    // harness has down for later releases to be sent.
    auto set = [&](bool want, bool& held, int key) {
        if (want == held)
            return;
        held = want;
        if (want)
            h_.KeyDown(frame, key);
        else
            h_.KeyUp(frame, key);
    };
    set(keys.raise, held_.raise, ZAVK_w);
    set(keys.lower, held_.lower, ZAVK_s);
    set(keys.forward, held_.forward, ZAVK_UP);
    set(keys.back, held_.back, ZAVK_DOWN);
    set(keys.left, held_.left, ZAVK_LEFT);
    set(keys.right, held_.right, ZAVK_RIGHT);
    set(keys.yawLeft, held_.yawLeft, ZAVK_a);
    set(keys.yawRight, held_.yawRight, ZAVK_d);
}

// Goes past held_, so a tap leaves the keys that Hold keeps down as they are.
void TestPilot::Tap(int key) { h_.KeyTap(h_.frames(), key); }
void TestPilot::TapEngine() { Tap(ZAVK_r); }
void TestPilot::TapAutohover() { Tap(ZAVK_h); }
void TestPilot::TapAction() { Tap(ZAVK_e); }
void TestPilot::TapRope() { Tap(ZAVK_g); }

std::string TestPilot::Describe(const FlightState& s) {
    char line[256];
    snprintf(line, sizeof line,
             "at (%.1f, %.1f, %.1f) ground %.1f, velocity (%.1f, %.1f, %.1f), nose (%.2f, %.2f)%s%s%s", s.x, s.y,
             s.z, s.ground, s.vx, s.vy, s.vz, s.noseX, s.noseZ, s.contact ? ", on the ground" : "",
             s.engine ? ", engine on" : "", s.autohover ? ", autohover" : "");
    std::string text = line;
    if (s.hasLoad) {
        snprintf(line, sizeof line, "; load apex (%.1f, %.1f, %.1f) ground %.1f%s%s", s.loadX, s.loadY, s.loadZ,
                 s.loadGround, s.hookReady ? ", hook ready" : "", s.hooked ? ", hooked" : "");
        text += line;
    }
    return text;
}

}  // namespace koravel_test
