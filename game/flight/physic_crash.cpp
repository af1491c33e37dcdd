// What contact with the world does to the flown helicopter between physics
// steps: the drawn landing tilt over uneven ground, the crash once the rotor is
// gone, rotor strikes against trees and the dust and spray of the downwash.
#include <cmath>

#include "core/zav.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/mission_hooks.h"
#include "flight/vehicles.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/clock.h"
#include "shell/geometry.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/sounds.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "world/particles.h"
#include "world/terrain.h"
#include "world/vegetation.h"

// Once per update this takes vehicle 0 through ground tilt, crash test, tree strikes, tilt easing
// and downwash, in that order, since the later steps use what the earlier ones set. The strikes
// form a series: the first one starts a clock, short windows inside it count up the damage, and
// the hull gets harder to hold, then heavier, then loses its rotor. A crash clears `exist`, and
// from then on an update only makes smoke. The shared crash state holds the particle timers and
// the series' clocks; EndTreeStrikeSeries undoes the handling changes.
crash_state g_crash_state;

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr unsigned int kParticleIntervalMs = 25;
// Trees whose crown lies farther than this are not examined for strikes.
constexpr float kTreeNearRadius = 25.0f;
constexpr float kTreeStrikeRadius = 4.0f;
constexpr unsigned int kHeavyHullAfterMs = 2500;


// The C library's rand % n as the game draws it, from the engine's generator.
float Rnd(int n) { return static_cast<float>(ZAV_Rand() % n); }

// Heading 0 points along +z and 90 along +x; a negative distance samples the opposite side. The
// sampled point comes back in px and pz.
float LandAt(float x, float z, float dirDegrees, float distance, float& px, float& pz) {
    px = x + std::sin(dirDegrees * kDegToRad) * distance;
    pz = z + std::cos(dirDegrees * kDegToRad) * distance;
    return GetLandHeight(px, pz);
}

float Dist2d(float ax, float az, float bx, float bz) { return std::sqrt((ax - bx) * (ax - bx) + (az - bz) * (az - bz)); }

// The tilt the ground under the skids imposes, from two pairs of sample points.
void LandingTilt(vehicles& v) {
    float fx, fz, bx, bz;
    // 0.017 turns degrees into roughly radians, so the current pitch shifts each sample by its
    // arm's rise: sizexf 5 and roty 10 add 0.85 in front.
    const float hf = LandAt(v.x, v.z, v.rotx, v.sizexf, fx, fz) + v.sizexf * 0.017f * v.roty;
    const float hb = LandAt(v.x, v.z, v.rotx, -v.sizexb, bx, bz) - 0.017f * v.sizexb * v.roty;
    // Tilts only while the vehicle is below one of the samples, otherwise the target is level.
    // With hf 2 above hb and the points 10 apart, the result is about -11.3 degrees.
    v.rlroty = (v.y < hf || v.y < hb) ? -fast_atan2f(hf - hb, Dist2d(fx, fz, bx, bz)) * kRadToDeg : 0;

    float lx, lz, rx, rz;
    // The negative distance flips the side: at rotx 0 this sample lies at x + sizez and the next
    // one at x - sizez.
    const float hl = LandAt(v.x, v.z, v.rotx - 90, -v.sizez, lx, lz);
    const float hr = LandAt(v.x, v.z, v.rotx + 90, -v.sizez, rx, rz);
    v.rlrotz = (v.y < hl || v.y < hr) ? fast_atan2f(hl - hr, Dist2d(lx, lz, rx, rz)) * kRadToDeg : 0;
}

// Closes a 0.0015 * g_rt share of the remaining gap per call, so the drawn tilt glides after its
// target instead of jumping.
void EaseDrawnTilt(vehicles& v) {
    v.docroty += (v.rlroty - v.docroty) * 0.0015f * g_rt;
    v.docrotz += (v.rlrotz - v.docrotz) * 0.0015f * g_rt;
}

// The add-on airplane, when flown, stands in for the helicopter here.
bool HelicopterFlown() { return !g_heli_dlc.airplane1.enable; }

void WreckSmoke(const vehicles& v) {
    if (v.y <= 0 || !(HelicopterFlown() || g_plane_object.m_crash)) return;
    if (g_timer - g_crash_state.helifire_particle_time <= kParticleIntervalMs) return;
    g_crash_state.helifire_particle_time = g_timer;
    AddFlare(0, v.x, v.y, v.z, Rnd(50) * 0.025f + 0.625f, Rnd(25) + 15, Rnd(360), -Rnd(20) - 80,
             Rnd(10) * 0.005f + 0.05f, 1, 1);
}

bool HasCrashed() {
    if (HelicopterFlown()) return g_helicopter.m_joint == nullptr;
    return g_plane_object.m_crash;
}

void SilenceEngine() {
    for (int slot : {SFX_HELI, SFX_HELILOW, SFX_HELISTARTLOW, SFX_HELISTART, SFX_HELISTOP, SFX_HELISTOPLOW})
        ZAV_SetVolume(sfx[slot], 0);
    ZAV_StopSound(sfx[SFX_RADIOBACKGROUND]);
    engineonoffsound = 0;
}

void CrashBurst(float x, float y, float z) {
    for (int i = 0; i < 50; i++)
        AddFlare(0, x, y, z, Rnd(100) * 0.025f + 1.25f, Rnd(50) + 100, Rnd(360), -Rnd(120) - 30,
                 Rnd(10) * 0.025f + 0.25f, 1, 1);
    for (int i = 0; i < 20; i++)
        AddFlare(2 + ZAV_Rand() % 3, x, y, z, Rnd(200) * 0.1f + 5, Rnd(50) + 100, Rnd(360), -Rnd(120) - 30,
                 Rnd(10) * 0.0125f + 0.125f, 1, 1);
}

// Runs once: it clears `exist`, and only the level reset sets it again.
void Crash(vehicles& v) {
    const float position[3] = {v.x, v.y, v.z};
    ZAV_PlaySound(sfx[SFX_CRASH1 + ZAV_Rand() % 3], position);
    SilenceEngine();
    flight_mission::Crashed();
    player.searchlight = false;
    stats.crashes += 1;
    ZAV_SetSoundReferenceDistance(sfx[SFX_FIRES], 12.5f);
    ZAV_PlaySound(sfx[SFX_FIRES], position);
    // Clearing this also skips strikes and downwash for the rest of the current update.
    v.exist = false;
    v.distort = 0.2f;
    v.roty = 0;
    CrashBurst(v.x, v.y, v.z);
}

// Height of a tree type's model; the model table holds the tree types from slot 6.
float TreeModelHeight(int typ) {
    const int slot = typ + 6;
    // A height of 0 puts both strike points of TreeStruck at the tree's base.
    if (slot < 0 || slot >= MAXMODEL) return 0;
    return m_model[slot].m_boxMax[1] - m_model[slot].m_boxMin[1];
}

void StartStrikeSeries() {
    crash_state& s = g_crash_state;
    if (s.tree_series) return;
    s.tree_series = true;
    s.series_start = g_timer;
    // Drawn once per series, 5000 to 6999 ms, so every strike in it is measured against the same
    // limit.
    s.rotor_break_after = 5000 + ZAV_Rand() % 2000;
}

float RandomKick() {
    // Draws of 0 to 24 stay positive and 25 to 49 turn negative: 10 gives 10, 30 gives -30.
    const int k = ZAV_Rand() % 50;
    return static_cast<float>(k > 24 ? -k : k);
}

// Each examination window with strikes makes the helicopter harder to hold.
void OpenExaminationWindow() {
    crash_state& s = g_crash_state;
    // Further strikes in an open window change nothing here, so a window counts once however many
    // trees are hit.
    if (s.window_open) return;
    s.window_open = true;
    s.window_start = g_timer;
    s.windows_with_strikes += 1;
    ZAV_PhysicControl* control = g_helicopter.m_control;
    // The first window is only counted; loss of stabilisation and random kicks begin with the
    // second.
    if (control == nullptr || s.windows_with_strikes < 2) return;
    if (s.windows_with_strikes == 2) {
        control->EnableAngularStabiliseUp(false);
        control->EnableAngularStabiliseRight(false);
    }
    if (ZAV_Rand() % 100 < 60) control->SetAngularFront(RandomKick());
    if (ZAV_Rand() % 100 < 60) control->SetAngularUp(RandomKick());
    if (ZAV_Rand() % 100 < 60) control->SetAngularRight(RandomKick());
}

void TreeStrike(vehicles& v) {
    AddFlare(14, v.x, v.y, v.z, Rnd(100) * 0.0025f + 0.125f, Rnd(50) + 100, Rnd(360), Rnd(360),
             Rnd(10) * 0.025f + 0.25f, 1, 1);
    // Longer frames get longer odds, which keeps the rate over time about even: g_rt 1 gives one
    // in 5, 0.5 one in 3. The added 1 keeps the divisor from being 0.
    const int chance = static_cast<int>(4 * g_rt + 1);
    if (ZAV_Rand() % chance == 0) {
        v.roty += (Rnd(5) + 5) * 0.5f * g_rt;
        // LandingTilt has already run in this update and recomputes the value in the next, so this
        // jolt feeds a single easing step.
        v.rlrotz = Rnd(360) - 180;
        const float position[3] = {v.x, v.y, v.z};
        ZAV_PlaySound(sfx[SFX_TREEHIT], position);
    }
    // Pedals divides by this, so 100 to 299 leaves the pedals correspondingly weak.
    player.nosteer = Rnd(200) + 100;
    StartStrikeSeries();
    OpenExaminationWindow();

    // Must follow StartStrikeSeries, which sets series_start on the first strike. The limits below
    // are tested only during a strike: with a break time of 6000, a hit at 5900 spares the rotor
    // and one at 6100 removes it.
    const unsigned int sinceFirst = g_timer - g_crash_state.series_start;
    if (sinceFirst > kHeavyHullAfterMs && g_helicopter.m_joint != nullptr)
        ZAV_PhysicBodySetGravity(g_helicopter.m_physic->m_body, btVector3(0, -12.5f, 0));
    if (sinceFirst > g_crash_state.rotor_break_after) HelicopterRemoveUpRotor();
    v.distort = std::fmin(realspeed * g_rt, 0.1f);
}

bool TreeStruck(const vehicles& v, const drzewa& t) {
    // Cheap rejection before the model's height is looked up.
    if (!PointCollisionRadius3d(v.x, v.y, v.z, t.x, t.y + 1.5f * t.size, t.z, kTreeNearRadius)) return false;
    // The two test points sit at 55% and about 19% of the model's height: 11 and 3.85 above the
    // base for a height of 20.
    const float h = 0.55f * TreeModelHeight(t.typ);
    return PointCollisionRadius3d(v.x, v.y, v.z, t.x, t.y + h, t.z, kTreeStrikeRadius) ||
           PointCollisionRadius3d(v.x, v.y, v.z, t.x, t.y + 0.35f * h, t.z, kTreeStrikeRadius);
}

// A series ends at a window's end in a frame without a strike.
void CloseExaminationWindow(bool struckThisFrame) {
    crash_state& s = g_crash_state;
    if (!s.tree_series || !s.window_open || g_timer - s.window_start <= s.window_length) return;
    s.window_length = 500 + ZAV_Rand() % 1000;
    s.window_open = false;
    // After a strike in this frame the series goes on without an open window; the next strike
    // opens and counts another.
    if (struckThisFrame) return;
    EndTreeStrikeSeries();
}

bool TreeStrikesPossible(const vehicles& v) {
    if (g_helicopter.m_joint == nullptr || maxtreescoltab <= 0) return false;
    if (!HelicopterFlown() && g_plane_object.m_crash) return false;
    return v.x > 0 && v.x < 12500 && v.z > 0 && v.z < 12500;
}

void TreeStrikes(vehicles& v) {
    if (!TreeStrikesPossible(v)) return;
    bool struck = false;
    const int listed = std::min(maxtreescoltab, TREE_LIST_MAX);
    for (int i = 0; i < listed; i++) {
        const int index = treescoltab[i];
        if (index < 0 || index >= MAXTREES) continue;
        const drzewa& t = tree[index];
        if (!t.jest || !TreeStruck(v, t)) continue;
        struck = true;
        TreeStrike(v);
    }
    // Runs after the whole list, so a hit on any listed tree keeps the series going.
    CloseExaminationWindow(struck);
}

// Dust over land, spray over water, below one rotor.
void MainRotorDownwash(const vehicles& v) {
    float x = v.x, y = v.y, z = v.z, ground = v.gtl, power = player.enginepower;
    if (g_helicopter.m_physic_add != nullptr) {
        btRigidBody* rotor = g_helicopter.m_physic_add->m_body;
        const dVector p = ZAV_PhysicBodyGetMatrix(rotor).m_posit;
        const dVector spin = ZAV_PhysicBodyGetAngularVelocity(rotor);
        x = p.m_x, y = p.m_y, z = p.m_z;
        ground = GetLandHeight(x, z);
        // The rotor body's actual spin replaces engine power, so a slowing rotor raises less dust;
        // a spin of about 28.6 gives 1.
        power = 2 * Length3(spin) * kDegToRad;
    }
    // Keeps the height over ground from going negative, which would inflate the checks below.
    y = std::fmax(y, ground);
    const int n = static_cast<int>(3 * g_rt);
    if (ground <= 0) {
        // Only the sign matters: with positive power, spray stops at a height of 25 and dust at 40
        // above the ground.
        if (power * 50 * (25 - y) * 12.5f <= 0) return;
        for (int i = 0; i < n; i++)
            AddFlare(18, x, 0.1f, z, power * 3, Rnd(50) + 40, Rnd(360), -Rnd(100) * 0.25f, 0.125f, 1, 1);
    } else if (power * 50 * (40 - (y - ground)) * 12.5f > 0) {
        for (int i = 0; i < n; i++)
            AddFlare(6, x, ground, z, power * 5, Rnd(50) + 40, Rnd(360), -Rnd(100) * 0.1f, 0.25f, 1, 1);
    }
}

void SecondRotorDownwash() {
    if (g_helicopter.m_physic_add2 == nullptr) return;
    btRigidBody* rotor = g_helicopter.m_physic_add2->m_body;
    const dVector p = ZAV_PhysicBodyGetMatrix(rotor).m_posit;
    const dVector spin = ZAV_PhysicBodyGetAngularVelocity(rotor);
    const float ground = GetLandHeight(p.m_x, p.m_z);
    const float power = 2 * Length3(spin) * kDegToRad;
    const float y = std::fmax(p.m_y, ground);
    const int n = static_cast<int>(5 * g_rt);
    if (ground <= 0) {
        // Both the cutoff and the particle life: power 1 at height 0 gives 1 and a life of 100 to
        // 199, height 0.5 halves that, and from height 1 there is no spray.
        const float f = power * 50 * (1 - y) * 0.02f;
        if (f <= 0) return;
        for (int i = 0; i < 2 * n; i++)
            AddFlare(18, p.m_x, 0, p.m_z, power * 0.03f, f * (Rnd(100) + 100), Rnd(360), -Rnd(100) * 0.25f, 0.125f,
                     1, 1);
    } else if (power * 50 * (40 - (y - ground)) * 12.5f > 0) {
        for (int i = 0; i < n; i++)
            AddFlare(6, p.m_x, ground, p.m_z, power * 1.5f, Rnd(50) + 40, Rnd(360), -Rnd(100) * 0.1f, 0.25f, 1, 1);
    }
}

void Downwash(const vehicles& v) {
    // One timer serves both rotors, so they emit in the same update.
    if (g_timer - g_crash_state.heliwind_particle_time <= kParticleIntervalMs) return;
    g_crash_state.heliwind_particle_time = g_timer;
    MainRotorDownwash(v);
    SecondRotorDownwash();
}

}  // namespace

void EndTreeStrikeSeries() {
    crash_state& s = g_crash_state;
    s.tree_series = false;
    s.windows_with_strikes = 0;
    if (g_helicopter.m_control != nullptr) {
        g_helicopter.m_control->EnableAngularStabiliseUp(true);
        g_helicopter.m_control->EnableAngularStabiliseRight(true);
    }
    // Takes back the heavier pull of a long series, but only with the rotor still attached and the
    // engine started.
    if (g_helicopter.m_joint != nullptr && player.enginestart && g_helicopter.m_physic != nullptr)
        ZAV_PhysicBodySetGravity(g_helicopter.m_physic->m_body, btVector3(0, -10, 0));
}

void UpdateCrashAndDownwash() {
    vehicles& v = vehicle[0];
    if (!v.exist) {
        WreckSmoke(v);
        return;
    }
    // Comes before the strikes, which may overwrite the roll target it sets.
    LandingTilt(v);
    if (HasCrashed()) Crash(v);
    if (v.exist) TreeStrikes(v);
    EaseDrawnTilt(v);
    if (v.exist) Downwash(v);
}
