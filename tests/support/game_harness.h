// Drives the game's loops in tests as a player at a steady 60 frames a second
// would: every buffer swap, or play frame that was not drawn, is one frame. At
// each the harness steps its clock by 1000/60 ms, hands the input events due at
// the next frame to the platform (keys, text, mouse, wheel, the virtual
// joystick and pad), and counts the frame; at the frame limit it sets `done`, which every modal loop of the
// game honours. While it lives, ZAV_UpdateFPS returns exactly 60, ZAV_Delay
// returns at once, the random seed is fixed, and each item a load finishes
// counts as 10 ms on the loading screen's clock (a loading frame at every
// fourth item; waits between items count nothing).
//
//   koravel_test::GameHarness harness;
//   harness.SetFrameLimit(600);
//   harness.KeyTap(30, 13);           // Enter, pressed at frame 30, released at 31
//   RunTheScreen();                   // returns when `done` is set
//
// Windowless tests (no swap reaches the hook) call AdvanceFrame themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sys_gamecontroller.h"

namespace koravel_test {

struct ScriptEvent {
    enum class Kind { Key, Text, MouseButton, MouseMove, Wheel, JoystickButton, JoystickAxis, PadButton, PadAxis };
    ScriptEvent(int frame, Kind kind, int code = 0, int value = 0, int value2 = 0, std::string text = {})
        : frame(frame), kind(kind), code(code), value(value), value2(value2), text(std::move(text)) {}

    int frame;   // delivered before the pump of this frame
    Kind kind;
    int code;    // key or mouse-button code, joystick button or axis, pad button or axis
    int value;   // 1 down / 0 up; axis value; wheel notches; mouse x
    int value2;  // mouse y
    std::string text;
};

class GameHarness {
public:
    // The seed every run starts from.
    static const unsigned kSeed = 12345;

    GameHarness();
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Sets `done` once this many frames have ended (0: no limit).
    void SetFrameLimit(int frames) { frameLimit_ = frames; }
    // At the frame limit, end the process through FreeAndExit with exitStatus
    // instead of setting `done`. For child processes only: it never returns.
    void EndProgramAtFrameLimit(int exitStatus);
    // Seeds the random generator again (the harness starts from kSeed).
    void SetSeed(unsigned seed);
    // Called at every frame after the clock steps and before the frame's
    // events go out: a test that steers by what the game shows adds the
    // frame's events here (at frames()).
    using FrameObserver = std::function<void(GameHarness&)>;
    void SetFrameObserver(FrameObserver observer) { observer_ = std::move(observer); }
    // Fills the frame-rate history with `framesPerSecond`, so the time scale is
    // that rate's from the next frame (1 at 60) as the game's own would be
    // after a steady run.
    void PrefillTimeScale(float framesPerSecond = 60);
    // From the next frame on, each frame moves the clock 1/framesPerSecond s
    // and the game measures that rate (60 unless set): at 10 a frame moves the
    // world the tenth of a second a frame may move it at most, as on a slow
    // machine. The time scale is that rate's from the next frame.
    void SetFrameRate(int framesPerSecond);
    // The game draws one frame in `frames` (1, the start: every frame), in
    // play, the main menu and the hangar; the frames between update the game
    // all the same and count as frames here. A frame that a click comes to is
    // always drawn.
    void SetFramesPerDrawing(int frames);

    void Add(const ScriptEvent& event);
    void KeyDown(int frame, int vk);
    void KeyUp(int frame, int vk);
    // Down at `frame`, up at the next frame.
    void KeyTap(int frame, int vk);
    // Down and up before the same pump: a tap shorter than one frame.
    void QuickTap(int frame, int vk);
    void Text(int frame, const std::string& utf8);
    // ASCII keystrokes typed within one frame, as a keyboard delivers them: each
    // key's down, its character, its up. '\b', '\t', '\r' and '\x1b' press
    // Backspace, Tab, Enter and Esc, which bring their character with the key.
    void Type(int frame, const std::string& keys);
    void MouseButton(int frame, int vk, bool down);
    void MouseMove(int frame, int x, int y);
    void Wheel(int frame, int notches);
    // The virtual joystick (attached on first use, 6 axes and 32 buttons).
    void JoystickButton(int frame, int button, bool down);
    void JoystickAxis(int frame, int axis, int value);
    // The virtual pad (attached on first use).
    void PadButton(int frame, Sys_TestPadButton button, bool down);
    void PadAxis(int frame, Sys_TestPadAxis axis, int value);

    // One frame: clock, due events, count, frame limit. The swap hook calls it.
    void AdvanceFrame();
    // Hands over the events due at the current frame without advancing (for the
    // first frame, before anything has been swapped).
    void DeliverDueEvents();

    int frames() const { return frames_; }
    // The harness clock in nanoseconds since the harness began.
    int64_t nanoseconds() const;

private:
    void Deliver(const ScriptEvent& event);

    std::vector<ScriptEvent> script_;
    size_t next_ = 0;
    int frames_ = 0;
    int frameLimit_ = 0;
    // The clock runs at framesPerSecond_ from the frame it was set at.
    int framesPerSecond_ = 60;
    int framesAtRate_ = 0;
    int64_t clockAtRate_ = 0;
    bool endProgramAtLimit_ = false;
    int limitExitStatus_ = 0;
    FrameObserver observer_;
    int joystick_ = -1;
    bool pad_ = false;
};

}  // namespace koravel_test
