/*
 * Runs the game's loops on a made-up clock that moves only when a frame ends, so a run does not
 * depend on the machine's speed. The constructor puts its own clock, swap hook, frame rate and
 * seed into the platform layer, and the destructor takes the hooks out again. Scripted events wait
 * in one list sorted by frame. Each swap reaches AdvanceFrame, which steps the clock, calls the
 * observer, delivers the events that are due and then checks the frame limit. The clock and the
 * active harness are file-level state, so one harness may live at a time.
 */
#include "game_harness.h"

#include <algorithm>
#include <cctype>

#include "core/zav.h"
#include "core/zav_fps.h"
#include "shell/loading.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "sys_clock.h"
#include "sys_input.h"
#include "sys_joystick.h"
#include "sys_window.h"

namespace koravel_test {

namespace {

// The platform takes plain functions as hooks, so OnSwap finds the harness through this pointer.
GameHarness* g_active = nullptr;
// Each item a load finishes counts as this long on the loading screen's clock:
// a frame at every fourth item, for a machine that loads 100 items a second.
const int64_t kLoadingItemNanoseconds = 10000000;
// The clock starts one second in, so "since start" never reads as zero.
const int64_t kClockStart = 1000000000;
int64_t g_clockNanoseconds = kClockStart;

int64_t HarnessClock() { return g_clockNanoseconds; }
void OnSwap() {
    if (g_active)
        g_active->AdvanceFrame();
}

}  // namespace

GameHarness::GameHarness() {
    g_active = this;
    // The clock outlives a harness, so it goes back to the start before the platform reads it;
    // otherwise a second harness would begin at the time the first one reached.
    g_clockNanoseconds = kClockStart;
    clockAtRate_ = kClockStart;
    Sys_SetClockForTesting(HarnessClock);
    Sys_SetSwapHookForTesting(OnSwap);
    ::SetFramesPerDrawing(1);
    SetLoadingItemTimeForTesting(kLoadingItemNanoseconds);
    // Must agree with the initial framesPerSecond_, or the rate the game measures and the steps of
    // the clock would differ.
    ZAV_SetFrameRateForTesting(60);
    ZAV_Srand(kSeed);
    g_random_seed_fixed = true;
    done = false;
}

// `done` stays as the run left it; the next constructor clears it.
GameHarness::~GameHarness() {
    if (joystick_ >= 0)
        Sys_DetachVirtualJoysticksForTesting();
    if (pad_)
        Sys_DetachVirtualPadForTesting();
    g_random_seed_fixed = false;
    ::SetFramesPerDrawing(1);
    SetLoadingItemTimeForTesting(0);
    ZAV_SetFrameRateForTesting(0);
    Sys_SetSwapHookForTesting(nullptr);
    Sys_SetClockForTesting(nullptr);
    g_active = nullptr;
}

void GameHarness::EndProgramAtFrameLimit(int exitStatus) {
    endProgramAtLimit_ = true;
    limitExitStatus_ = exitStatus;
}

void GameHarness::SetSeed(unsigned seed) { ZAV_Srand(seed); }

void GameHarness::SetFramesPerDrawing(int frames) { ::SetFramesPerDrawing(frames); }

// Rebases the clock at the current frame, so time already passed keeps its old rate. After 60
// frames at 60 the clock stands at 2 s (1 s start plus 1 s); with 10 set there, frame 61 falls at
// 2.1 s. Zero and negative rates are ignored, since AdvanceFrame divides by the rate.
void GameHarness::SetFrameRate(int framesPerSecond) {
    if (framesPerSecond <= 0)
        return;
    clockAtRate_ = g_clockNanoseconds;
    framesAtRate_ = frames_;
    framesPerSecond_ = framesPerSecond;
    ZAV_SetFrameRateForTesting(framesPerSecond);
    PrefillTimeScale(static_cast<float>(framesPerSecond));
}

void GameHarness::PrefillTimeScale(float framesPerSecond) {
    std::fill(badan_fps, badan_fps + FPS_HISTORY, framesPerSecond);
    UpdateTimeScale(framesPerSecond);
}

// The search starts at next_, so an event added for a frame already past lands among the
// undelivered ones and goes out at the next delivery.
void GameHarness::Add(const ScriptEvent& event) {
    // Kept in frame order; events of one frame keep the order they were added in.
    auto at = std::upper_bound(script_.begin() + static_cast<long>(next_), script_.end(), event,
                               [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    script_.insert(at, event);
}

void GameHarness::KeyDown(int frame, int vk) { Add({frame, ScriptEvent::Kind::Key, vk, 1}); }
void GameHarness::KeyUp(int frame, int vk) { Add({frame, ScriptEvent::Kind::Key, vk, 0}); }
void GameHarness::KeyTap(int frame, int vk) {
    KeyDown(frame, vk);
    KeyUp(frame + 1, vk);
}
// Both events carry the same frame; Add keeps their order, so the press goes out before the
// release.
void GameHarness::QuickTap(int frame, int vk) {
    KeyDown(frame, vk);
    KeyUp(frame, vk);
}
void GameHarness::Text(int frame, const std::string& utf8) {
    Add({frame, ScriptEvent::Kind::Text, 0, 0, 0, utf8});
}
// 'a' gives key 65 down, the text "a", key 65 up. 'A' presses the same key without Shift and
// differs only in its text, while '.' has no key here and sends text alone.
void GameHarness::Type(int frame, const std::string& keys) {
    for (const char key : keys) {
        const unsigned char c = static_cast<unsigned char>(key);
        const bool control = c == '\b' || c == '\t' || c == '\r' || c == 0x1B;
        // Letters and digits sit on the keys of their codes; other characters
        // come as text alone, as from an input method.
        const int vk = (control || isdigit(c) || c == ' ') ? c : isalpha(c) ? toupper(c) : 0;
        if (vk)
            KeyDown(frame, vk);
        if (!control)
            Text(frame, std::string(1, key));
        if (vk)
            KeyUp(frame, vk);
    }
}
void GameHarness::MouseButton(int frame, int vk, bool down) {
    Add({frame, ScriptEvent::Kind::MouseButton, vk, down ? 1 : 0});
}
void GameHarness::MouseMove(int frame, int x, int y) { Add({frame, ScriptEvent::Kind::MouseMove, 0, x, y}); }
void GameHarness::Wheel(int frame, int notches) { Add({frame, ScriptEvent::Kind::Wheel, 0, notches}); }
void GameHarness::JoystickButton(int frame, int button, bool down) {
    Add({frame, ScriptEvent::Kind::JoystickButton, button, down ? 1 : 0});
}
void GameHarness::JoystickAxis(int frame, int axis, int value) {
    Add({frame, ScriptEvent::Kind::JoystickAxis, axis, value});
}
void GameHarness::PadButton(int frame, Sys_TestPadButton button, bool down) {
    Add({frame, ScriptEvent::Kind::PadButton, static_cast<int>(button), down ? 1 : 0});
}
void GameHarness::PadAxis(int frame, Sys_TestPadAxis axis, int value) {
    Add({frame, ScriptEvent::Kind::PadAxis, static_cast<int>(axis), value});
}

int64_t GameHarness::nanoseconds() const { return g_clockNanoseconds - kClockStart; }

// At 60 the first frame ends 16666666 ns after the start and the third at exactly 50000000 ns,
// because each time is worked out from the frame count and not added up. The observer runs before
// delivery, so events it adds for frames() still go out in this call.
void GameHarness::AdvanceFrame() {
    ++frames_;
    // Whole frames from the start of the rate, so no rounding piles up.
    g_clockNanoseconds =
        clockAtRate_ + static_cast<int64_t>(frames_ - framesAtRate_) * 1000000000 / framesPerSecond_;
    if (observer_)
        observer_(*this);
    DeliverDueEvents();
    // The limit is checked last, so events of the limit frame are still delivered. `done` is set
    // again on each later frame, even if a loop has cleared it.
    if (frameLimit_ <= 0 || frames_ < frameLimit_)
        return;
    if (!endProgramAtLimit_) {
        done = true;
        return;
    }
    // Set first, because FreeAndExit does not come back.
    g_exit_status = limitExitStatus_;
    FreeAndExit();
}

void GameHarness::DeliverDueEvents() {
    // The index moves on before Deliver runs, so an event is handed over once. The comparison
    // takes overdue events too: those for frame 0 go out with frame 1 if nobody called
    // DeliverDueEvents earlier.
    while (next_ < script_.size() && script_[next_].frame <= frames_)
        Deliver(script_[next_++]);
}

void GameHarness::Deliver(const ScriptEvent& event) {
    using Kind = ScriptEvent::Kind;
    switch (event.kind) {
    case Kind::Key: Sys_InjectKeyForTesting(event.code, event.value != 0); break;
    case Kind::Text: Sys_InjectTextForTesting(event.text.c_str()); break;
    case Kind::MouseButton:
        // A click is seen drawn, whatever the count between drawn frames.
        Sys_InjectMouseButtonForTesting(event.code, event.value != 0);
        ::DrawNextFrame();
        break;
    case Kind::MouseMove: Sys_InjectMouseMotionForTesting(event.value, event.value2); break;
    case Kind::Wheel: Sys_InjectWheelForTesting(event.value); break;
    case Kind::JoystickButton:
    case Kind::JoystickAxis:
        // The game sees no stick until the first stick event. The handle is kept for later events
        // and also tells the destructor that there is something to detach.
        if (joystick_ < 0)
            joystick_ = Sys_AttachVirtualJoystickForTesting("Koravel test stick", 6, 32);
        if (event.kind == Kind::JoystickButton)
            Sys_SetVirtualJoystickButtonForTesting(joystick_, event.code, event.value != 0);
        else
            Sys_SetVirtualJoystickAxisForTesting(joystick_, event.code, event.value);
        break;
    case Kind::PadButton:
    case Kind::PadAxis:
        if (!pad_)
            pad_ = Sys_AttachVirtualPadForTesting("Koravel test pad");
        if (event.kind == Kind::PadButton)
            Sys_SetVirtualPadButtonForTesting(static_cast<Sys_TestPadButton>(event.code), event.value != 0);
        else
            Sys_SetVirtualPadAxisForTesting(static_cast<Sys_TestPadAxis>(event.code), event.value);
        break;
    }
}

}  // namespace koravel_test
