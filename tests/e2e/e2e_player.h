// What the whole-program players in tests/e2e share: the bookkeeping of a
// run's steps (kept in a page the parent reads once the child has ended, with
// an optional budget of frames a step), and the moves every road through the
// game begins with: the profile screen, the menu's "play", the hangar's eye
// turned onto a hotspot, the pilot's walk with the movement keys, the engine,
// and Esc with the menu's exit.
//
// A player is one decision a frame from what the game shows; the moves put
// their events at the current frame and answer whether their step is done.
#pragma once

#include <sys/mman.h>

#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "first_screens.h"
#include "game_harness.h"
#include "game_run.h"

class btRigidBody;

namespace koravel_test {

constexpr int kStepNotReached = -1;
constexpr int kMostSteps = 20;

// A run's steps in the order the player reaches them, with the frames each
// may take after the one before (no budgets: a step may take any time).
struct StepList {
    const char* const* names;
    int count;
    const int* budgets = nullptr;
};

// What a run's steps reached. A player's progress record starts with it.
struct StepRecord {
    StepRecord();
    int reachedAt[kMostSteps];  // the frame, or kStepNotReached
    int stoppedAt;              // the step whose budget ran out, or kStepNotReached
};

// A value-initialised T in memory shared with the child the run forks: the
// child writes it, the parent reads it once the child has ended. Null when
// no page could be had.
template <typename T>
std::shared_ptr<T> SharedPage() {
    static_assert(std::is_trivially_destructible<T>::value, "the page is unmapped, never destroyed");
    void* page = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<T>(new (page) T{}, [](T* p) { munmap(p, sizeof(T)); });
}

// Every step with the frame it was reached at, for failure messages.
std::string StepsReached(const StepRecord& record, const StepList& steps);

// The run reached every step; or a failure naming the step that took longer
// than its budget, or the first one it never reached.
::testing::AssertionResult ReachedEveryStep(const StepRecord& record, const StepList& steps);

// Play frames draw one in kHeadlessFramesPerDrawing, so whole flights fit a
// test run on a software renderer; with KORAVEL_E2E_FLIGHT set every frame is
// drawn, for a person who wants to watch.
constexpr int kHeadlessFramesPerDrawing = 300;
int PlayFramesPerDrawing();

// With KORAVEL_E2E_SHOTS set to a folder, the picture last drawn is written
// there as "fNNNNNN.png" every KORAVEL_E2E_SHOT_EVERY frames (300 unless set),
// for a person to look at; the runs draw every frame with KORAVEL_E2E_FLIGHT,
// and a scenario's window is KORAVEL_E2E_WINDOW ("1280x720") when that is set.
void KeepPictureIfAsked(int frame);

// The window of the runs that go through the menus and the hangar to a
// flight: a software renderer pays for every pixel of every frame drawn, and
// the screens before the flight draw each of theirs.
constexpr int kSmallWindowWidth = 480, kSmallWindowHeight = 270;

// A run in the small window with the cheapest effects, so a software renderer
// under the sanitizers keeps a whole flight within a few minutes.
GameRunOptions SmallWindowRun(int frameLimit);

// The pilot's body while he is on foot, the helicopter's hull; null when the
// game has none.
btRigidBody* WalkingPilotBody();
btRigidBody* HullBody();

// KORAVEL_PILOT_TRACE=<file> appends the players' steps and what they see to
// that file, for working out why a run stops where it does.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The bookkeeping and the shared moves; a run's player derives from it and
// reacts in Frame(), called at every frame once Attach has hooked it up.
class RoadPlayer {
public:
    RoadPlayer(GameHarness& harness, StepRecord& record, const StepList& steps);
    virtual ~RoadPlayer() = default;
    RoadPlayer(const RoadPlayer&) = delete;
    RoadPlayer& operator=(const RoadPlayer&) = delete;

    virtual void Frame() = 0;

protected:
    // False once a step has taken longer than its budget, which ends the
    // program at the next frame through the frame limit.
    bool WithinBudget();
    // The first step not reached yet (steps.count once all are).
    int NextStep() const;
    void Reached(int step);
    void ReachedIf(bool done, int step) {
        if (done)
            Reached(step);
    }
    // The frame limit ends the run `frames` after `step` is reached.
    void EndAfter(int step, int frames) {
        endAfterStep_ = step;
        endAfterFrames_ = frames;
    }
    // The frames since the step before was reached (the first step: since
    // the run began). Frame() runs once a frame and reaches a step inside it,
    // so the next step's first call already sees Waited() == 1: a test of
    // Waited() == 0 never holds, and a key written under it never goes out.
    // A move for the step's first frame goes under FirstFrame().
    int Waited() const { return frame() - since_; }
    bool FirstFrame() const { return Waited() == 1; }
    int frame() const { return h_.frames(); }
    // A line on what the player sees, for the trace of each step reached.
    virtual std::string Seen() const { return ""; }

    // ---- the moves: each answers whether its step is done ----
    // A fresh folder: a click on the first free slot opens the name entry, the
    // name goes in as text, Enter makes it a profile and Enter chooses it.
    // Done once it is chosen, Enter is up and `settle` frames have gone.
    bool TypeAName(int settle);
    // A profile written beforehand: a click on its row chooses it.
    bool ChooseWrittenProfile();
    // The pointer on the main menu's "play" at `pointAt` frames, then Enter.
    bool ChoosePlay(int pointAt) { return ChooseMenuRow(kPageMain, kMenuPlay, pointAt); }
    // The same on the row with this ordinal of a menu page, with no game
    // running; done twelve frames after Enter.
    bool ChooseMenuRow(int page, int ordinal, int pointAt);
    // The hangar's eye, entering where the menu left the pointer, turned onto
    // `hotspot` over ten frames; then Enter on it once it glows, and again
    // every twenty frames while the caller still calls. True at the press.
    bool TurnOntoAndEnter(int hotspot);
    // The helicopter's hotspot: free flight (the tutorial flight on a fresh
    // profile). Done once it has begun.
    bool ChooseFreeFlight();
    // The hangar entered from play: the eye starts from the window's middle.
    void PointerCentred() { pointerLeft_ = {0, 0}; }
    // R once a second (the first half a second in, once the boarding fade has
    // handed over) until `running`.
    bool StartEngine(bool running);
    bool EscapeToMenu();
    // The click's button-up ends the program through FreeAndExit.
    bool ClickMenusExit();

    // The walk: every movement key up, then the keys that walk the pilot on
    // foot toward (x, z), running, whatever the view's heading.
    void ReleaseWalkKeys();
    void WalkToward(float x, float z);
    // The pilot on foot's horizontal distance to (x, z); -1 when not on foot.
    static float PilotDistanceTo(float x, float z);
    // The action key (board, leave, a zone's menu) every ten frames.
    void KeepPressingAction();

    GameHarness& h_;

private:
    struct Offset {
        int x, y;
    };

    StepRecord& record_;
    const StepList steps_;
    int since_ = 0;
    int endAfterStep_ = kStepNotReached;
    int endAfterFrames_ = 0;
    Offset pointerLeft_ = {0, 0};  // where the menu left the pointer, off the window's middle
    Offset turn_ = {0, 0};
};

// Makes the child's player and calls its Frame() at every frame.
template <typename Player, typename... Args>
void Attach(GameHarness& harness, Args&&... args) {
    auto player = std::make_shared<Player>(harness, std::forward<Args>(args)...);
    harness.SetFrameObserver([player](GameHarness&) { player->Frame(); });
}

}  // namespace koravel_test
