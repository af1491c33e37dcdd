/*
 * Plays the road to a flight through synthetic input, deciding each frame from the game's own
 * globals and a count of frames. A move keeps no script position: it compares Waited() with fixed
 * frame numbers, so it has to be called once a frame until it answers true. Reached() then stamps
 * the step in the shared record and restarts that count for the next move. WithinBudget() ends a
 * run that stalls, and ReachedEveryStep() turns the record into the test's verdict.
 */
#include "e2e_player.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "first_screens.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "gl_window.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "menus/hangar_rules.h"
#include "menus/hangar_scene.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/texts.h"

namespace koravel_test {

namespace {

// The hangar's eye enters at yaw 46.7 and pitch 26.1 from (-16.2, 1.3, 9.4).
constexpr float kEyeX = -16.2f, kEyeY = 1.3f, kEyeZ = 9.4f, kEyeYaw = 46.7f, kEyePitch = 26.1f;

// The pointer movement that turns the entering hangar eye onto a hotspot. The
// eye's first mouse look reads the pointer where the menu left it, (leftX,
// leftY) off the window's middle.
void TurnOnto(int hotspot, int leftX, int leftY, int& dx, int& dy) {
    const float* p = HangarHotspotInfo(hotspot).point;
    const float x = p[0] - kEyeX, y = p[1] - kEyeY, z = p[2] - kEyeZ;
    const float kDegrees = 57.2957795f;
    // Yaw 0 looks along -Z and grows toward +X: x = 5, z = -5 gives 45 degrees. Pitch grows
    // downward, hence the -y below.
    const float wantedYaw = std::atan2(x, -z) * kDegrees;
    const float wantedPitch = std::atan2(-y, std::sqrt(x * x + z * z)) * kDegrees;
    // The remainder picks the shorter way round: wanted -150 from 46.7 is -196.7, which becomes a
    // turn of 163.3.
    const float yaw = std::remainder(wantedYaw - (kEyeYaw + mousespeed * static_cast<float>(leftX)), 360.0f);
    const float pitch = wantedPitch - (kEyePitch + mousespeed * static_cast<float>(leftY));
    dx = static_cast<int>(std::lround(yaw / mousespeed));
    dy = static_cast<int>(std::lround(pitch / mousespeed));
}

const char kPilotName[] = "Pilot";

}  // namespace

StepRecord::StepRecord() : stoppedAt(kStepNotReached) {
    // Frame 0 is a valid frame, so a zeroed record would read as every step reached.
    std::fill(reachedAt, reachedAt + kMostSteps, kStepNotReached);
}

std::string StepsReached(const StepRecord& record, const StepList& steps) {
    std::string text = "steps reached (frame; -1 not reached):\n";
    // The record holds kMostSteps entries, so a list's count must not exceed that.
    for (int step = 0; step < steps.count; ++step)
        text += std::string(steps.names[step]) + ": " + std::to_string(record.reachedAt[step]) + "\n";
    return text;
}

::testing::AssertionResult ReachedEveryStep(const StepRecord& record, const StepList& steps) {
    // A spent budget is reported first, as it names the stalled step and its allowance. stoppedAt
    // is set only when budgets exist, so indexing them here holds.
    if (record.stoppedAt != kStepNotReached)
        return ::testing::AssertionFailure()
               << "the player got no further than \"" << steps.names[record.stoppedAt] << "\" in "
               << steps.budgets[record.stoppedAt] << " frames after the step before";
    for (int step = 0; step < steps.count; ++step)
        if (record.reachedAt[step] == kStepNotReached)
            return ::testing::AssertionFailure() << "the run ended before \"" << steps.names[step] << "\"";
    return ::testing::AssertionSuccess();
}

int PlayFramesPerDrawing() { return std::getenv("KORAVEL_E2E_FLIGHT") ? 1 : kHeadlessFramesPerDrawing; }

void KeepPictureIfAsked(int frame) {
    static const char* folder = std::getenv("KORAVEL_E2E_SHOTS");
    static const int every = std::getenv("KORAVEL_E2E_SHOT_EVERY") ? std::atoi(std::getenv("KORAVEL_E2E_SHOT_EVERY")) : 300;
    // The interval is tested before the modulo: 0, or text that atoi reads as 0, turns the
    // pictures off instead of dividing by zero.
    if (!folder || every <= 0 || frame % every != 0 || scwidth <= 0 || scheight <= 0)
        return;
    char path[512];
    snprintf(path, sizeof path, "%s/f%06d.png", folder, frame);
    WriteWindowPicture(path, scwidth, scheight);
}

GameRunOptions SmallWindowRun(int frameLimit) {
    GameRunOptions options;
    options.frameLimit = frameLimit;
    options.windowWidth = kSmallWindowWidth, options.windowHeight = kSmallWindowHeight;
    options.cheapestEffects = true;
    options.playFramesPerDrawing = PlayFramesPerDrawing();
    return options;
}

btRigidBody* WalkingPilotBody() { return g_player_active && g_physic_player ? g_physic_player->m_body : nullptr; }
btRigidBody* HullBody() { return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr; }

void Trace(const char* format, ...) {
    // Opened at the first call and kept for the process, so changing the variable later has no
    // effect there.
    static FILE* file = std::getenv("KORAVEL_PILOT_TRACE") ? fopen(std::getenv("KORAVEL_PILOT_TRACE"), "a") : nullptr;
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    // Flushed at every call, so the last lines survive a process that dies without closing the
    // file.
    fflush(file);
}

// ---- the bookkeeping -------------------------------------------------------------------

RoadPlayer::RoadPlayer(GameHarness& harness, StepRecord& record, const StepList& steps)
    : h_(harness), record_(record), steps_(steps) {}

bool RoadPlayer::WithinBudget() {
    // Once stopped it stays stopped, so the record keeps the first step that ran out.
    if (record_.stoppedAt != kStepNotReached)
        return false;
    const int step = NextStep();
    // The budget's last frame still counts: a step reached at frame 40 with 100 frames for the
    // next lets it run through frame 140 and stops it at 141.
    if (!steps_.budgets || step >= steps_.count || Waited() <= steps_.budgets[step])
        return true;
    Trace("frame %d: stopped before %s\n", frame(), steps_.names[step]);
    record_.stoppedAt = step;
    h_.SetFrameLimit(frame() + 1);
    return false;
}

int RoadPlayer::NextStep() const {
    // Looks for the first gap, not the latest step: with 0 and 2 reached but not 1, the answer is
    // 1.
    for (int step = 0; step < steps_.count; ++step)
        if (record_.reachedAt[step] == kStepNotReached)
            return step;
    return steps_.count;
}

void RoadPlayer::Reached(int step) {
    Trace("frame %d: %s; %s\n", frame(), steps_.names[step], Seen().c_str());
    record_.reachedAt[step] = frame();
    since_ = frame();
    // Compared only at this moment, so EndAfter() has to be called before its step is reached.
    if (step == endAfterStep_)
        h_.SetFrameLimit(frame() + endAfterFrames_);
}

// ---- the menus and the hangar ---------------------------------------------------------

bool RoadPlayer::TypeAName(int settle) {
    int x = 0, y = 0;
    ProfileRowPoint(kProfileFirstSlotRow, x, y);
    if (Waited() == 10)
        ClickAt(h_, frame(), x, y);
    if (Waited() == 20)
        h_.Text(frame(), kPilotName);
    if (Waited() == 25 || Waited() == 35)
        h_.KeyTap(frame(), ZAVK_ENTER);
    // The second Enter goes out at frame 35 and nothing here checks its effect, so `settle` should
    // be at least 35.
    return Waited() > settle && strcmp(profile[0].name, kPilotName) == 0 && !ZAV_GetKeyboardState(ZAVK_ENTER);
}

bool RoadPlayer::ChooseWrittenProfile() {
    int x = 0, y = 0;
    ProfileRowPoint(kProfileFirstSlotRow, x, y);
    if (Waited() == 10)
        ClickAt(h_, frame(), x, y);
    return Waited() == 30;
}

bool RoadPlayer::ChooseMenuRow(int page, int ordinal, int pointAt) {
    int x = 0, y = 0;
    if (Waited() == pointAt && MenuRowPoint(ordinal, false, x, y, page)) {
        PointAt(h_, frame(), x, y);
        // Kept for TurnOnto(), whose first mouse look starts from this offset: x = 300 in a 480
        // wide window is 60.
        pointerLeft_ = {x - scwidth / 2, y - scheight / 2};
    }
    if (Waited() == pointAt + 3)
        h_.KeyTap(frame(), ZAVK_ENTER);
    // True on one frame only. With pointAt 10 the pointer moves at 10, Enter goes at 13 and the
    // step is done at 25.
    return Waited() == pointAt + 15;
}

bool RoadPlayer::TurnOntoAndEnter(int hotspot) {
    const int turnAt = 20, turn = 10, enterFrom = 40, enterEvery = 20;
    if (Waited() == turnAt)
        TurnOnto(hotspot, pointerLeft_.x, pointerLeft_.y, turn_.x, turn_.y);
    // Whole counts go out each frame: a turn of 437 is sent as ten looks of 43, 430 in all, so up
    // to 9 counts are left over.
    if (Waited() >= turnAt && Waited() < turnAt + turn)
        Look(turn_.x / turn, turn_.y / turn);
    if (Waited() < enterFrom || Waited() % enterEvery != 0 || !g_hotspot_live[hotspot])
        return false;
    h_.KeyTap(frame(), ZAVK_ENTER);
    return true;
}

bool RoadPlayer::ChooseFreeFlight() {
    if (czyfreefly)
        return true;
    // The press is no proof that the flight began, so its answer is ignored; czyfreefly decides,
    // and Enter is repeated until it is set.
    TurnOntoAndEnter(HOTSPOT_HELICOPTER);
    return false;
}

bool RoadPlayer::StartEngine(bool running) {
    if (running)
        return true;
    if (Waited() % 60 == 30)
        h_.KeyTap(frame(), ZAVK_r);
    return false;
}

bool RoadPlayer::EscapeToMenu() {
    if (Waited() == 5)
        h_.KeyTap(frame(), ZAVK_ESCAPE);
    return Waited() == 15;
}

bool RoadPlayer::ClickMenusExit() {
    int x = 0, y = 0;
    if (Waited() != 30 || !MenuRowPoint(kMenuExit, true, x, y))
        return false;
    ClickAt(h_, frame(), x, y);
    return true;
}

// ---- on foot ---------------------------------------------------------------------------

void RoadPlayer::ReleaseWalkKeys() {
    // WalkToward() only presses keys. Without this release first, a change of direction would
    // leave opposite keys held together.
    for (int key : {ZAVK_w, ZAVK_s, ZAVK_a, ZAVK_d, ZAVK_LSHIFT})
        h_.KeyUp(frame(), key);
}

void RoadPlayer::WalkToward(float x, float z) {
    btRigidBody* body = WalkingPilotBody();
    if (!body)
        return;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(body);
    const float wx = x - m.m_posit.m_x, wz = z - m.m_posit.m_z;
    // The walk drives forward along the pilot's -Z axis (the matrix's m_right
    // row) and strafes to the right along +X (its m_front row): the wanted
    // direction in those axes decides between forward and back and between
    // the strafes.
    const float ahead = -(wx * m.m_right.m_x + wz * m.m_right.m_z);
    // With the pilot facing -Z, a target 3 along +X and 4 along -Z gives ahead = 4 and aside = 3:
    // W and D together.
    const float aside = wx * m.m_front.m_x + wz * m.m_front.m_z;
    h_.KeyDown(frame(), ZAVK_LSHIFT);  // run
    // Within 0.2 of the target on an axis no key is pressed, so he doesn't jitter back and forth
    // across it.
    if (std::fabs(ahead) > 0.2f)
        h_.KeyDown(frame(), ahead > 0 ? ZAVK_w : ZAVK_s);
    if (std::fabs(aside) > 0.2f)
        h_.KeyDown(frame(), aside > 0 ? ZAVK_d : ZAVK_a);
}

// The -1 is below any radius, so a caller testing for "near enough" must rule it out first.
float RoadPlayer::PilotDistanceTo(float x, float z) {
    btRigidBody* body = WalkingPilotBody();
    if (!body)
        return -1;
    const dVector at = ZAV_PhysicBodyGetMatrix(body).m_posit;
    const float wx = x - at.m_x, wz = z - at.m_z;
    return std::sqrt(wx * wx + wz * wz);
}

void RoadPlayer::KeepPressingAction() {
    if (Waited() % 10 == 0)
        h_.KeyTap(frame(), ZAVK_e);
}

}  // namespace koravel_test
