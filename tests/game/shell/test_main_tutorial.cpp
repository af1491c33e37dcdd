// The free-flight tutorial without a window: its steps as (step, flight
// values) to the next step, and its texts composed from full-length language
// rows and the player's bindings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "math/dVector.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "shell/texts.h"

namespace {

// Holds the flight values of one frame. With rt at 1 the step timer grows by 1 a frame, which lets
// the tests count frames, and the default dialog time of 100 means a text is still showing.
TutorialFlight Flight(float spool, float height, float speed, float dialogTime = 100) {
    TutorialFlight f;
    f.rotorSpool = spool;
    f.height = height;
    f.speed = speed;
    f.rt = 1;
    f.dialogTime = dialogTime;
    return f;
}

TutorialProgress At(int step, float timeRemaining = 0) {
    TutorialProgress p;
    p.step = step;
    p.timeRemaining = timeRemaining;
    return p;
}

TEST(TutorialSteps, OneFrameFromStepAndFlightValues) {
    struct Case {
        const char* what;
        TutorialProgress from;
        TutorialFlight flight;
        int step;
        float timeRemaining;
    };
    // One call can pass several steps. From step 4, spool 20 leads to 5, height 10.5 to 6, and
    // step 6 then counts its first frame, giving 1. From step 9 at 1000 the timer reaches 1001,
    // which is above 1000, and step 10 counts again in the same call, giving 1002. Step 11 ends at
    // 2001, and step 12 passes at once when low and slow.
    const Case cases[] = {
        {"spool short of full", At(4), Flight(19.9f, 50, 0), 4, 0},
        {"full spool high up: 4 to 5 to 6 at once", At(4), Flight(20, 10.5f, 0), 6, 1},
        {"full spool on the ground", At(4), Flight(20, 0, 0), 5, 0},
        {"exactly 10 up is not above", At(5), Flight(20, 10, 0), 5, 0},
        {"climbed", At(5), Flight(20, 10.1f, 0), 6, 1},
        {"hover: 500 is not above 500", At(6, 499), Flight(20, 50, 0), 6, 500},
        {"hover done", At(6, 500), Flight(20, 50, 0), 7, 501},
        {"waits for the hover switch", At(7, 501), Flight(20, 50, 99), 7, 501},
        {"slow", At(8, 501), Flight(20, 50, 10), 8, 501},
        {"flying", At(8, 501), Flight(20, 50, 10.5f), 9, 502},
        {"into the second timed step", At(9, 1000), Flight(20, 50, 50), 10, 1002},
        {"timed steps end at 1500", At(10, 1500), Flight(20, 50, 50), 11, 1502},
        {"last timed step, landed already: 11 to 12 to 13", At(11, 2000), Flight(20, 2, 0.5f), 13, 2001},
        {"5 up is not landed", At(12, 2001), Flight(20, 5, 0.5f), 12, 2001},
        {"a negative speed sum counts as slow", At(12, 2001), Flight(20, 1, -2), 13, 2001},
        {"the fatal jump stays", At(16), Flight(20, 50, 50, 0), 16, 0},
        {"the other parts' steps", At(3), Flight(20, 50, 50, 0), 3, 0},
    };
    for (const Case& c : cases) {
        const TutorialProgress next = AdvanceTutorial(c.from, c.flight);
        EXPECT_EQ(next.step, c.step) << c.what;
        EXPECT_FLOAT_EQ(next.timeRemaining, c.timeRemaining) << c.what;
        EXPECT_FALSE(next.finished) << c.what;
    }
}

TEST(TutorialSteps, StepSixStillNeedsItsHoverAfterArrivingInOneFrame) {
    TutorialProgress p = AdvanceTutorial(At(4), Flight(20, 30, 0));
    ASSERT_EQ(p.step, 6);
    int frames = 1;
    // The frame limit ends the loop if step 6 is never left, so the test then fails at the check
    // below instead of hanging.
    while (p.step == 6 && frames < 1000) {
        p = AdvanceTutorial(p, Flight(20, 30, 0));
        ++frames;
    }
    // The first call already counts one frame of step 6, so the timer equals the number of calls.
    // The step ends at the first value above 500, which is 501.
    EXPECT_EQ(frames, 501);
}

TEST(TutorialSteps, TheClosingTextEndsOnlyWhenTheDialogTimeIsZero) {
    // Even 0.001 still counts as showing, so only a dialog time of 0 ends the tutorial. The end is
    // reported by the finished flag, and the step stays 15.
    for (float time : {300.0f, 1.0f, 0.001f})
        EXPECT_FALSE(AdvanceTutorial(At(15), Flight(20, 0, 0, time)).finished) << time;
    const TutorialProgress end = AdvanceTutorial(At(15), Flight(20, 0, 0, 0));
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.step, 15);
}

TEST(TutorialSteps, TheResetClearsTheTimers) {
    remmouseangle = 50;
    timeremaining = 1200;
    nexttutorialdelay = 5;
    TutorialDataZero();
    EXPECT_EQ(remmouseangle, 0);
    EXPECT_EQ(timeremaining, 0);
    EXPECT_EQ(nexttutorialdelay, 0);
}

// ---- texts ---------------------------------------------------------------------------------

// Rows as long as the language table holds them, each told apart by its letter.
void FillRows() {
    for (int row = 0; row < 70; ++row) {
        // The letters repeat after 26 rows, so rows 0 and 26 look alike. The rows compared by the
        // tests are all below 26 and so differ. One byte is kept for the terminating zero.
        memset(text[row].tutorial, 'a' + row % 26, sizeof text[row].tutorial - 1);
        text[row].tutorial[sizeof text[row].tutorial - 1] = 0;
    }
}

std::string T(int row) { return text[row].tutorial; }
// An action without a name gives a null pointer, from which a std::string must not be built, so it
// becomes an empty string.
std::string Key(int action) {
    const char* name = PlayerInputGetInputName(action);
    return name ? name : "";
}

// Each call overwrites the shared buffer txtv, and returning a std::string gives the caller a copy
// that outlasts the next call.
std::string Composed(int step) {
    ComposeTutorialText(step, txtv, sizeof txtv);
    return txtv;
}

class TutorialTextTest : public testing::Test {
protected:
    void SetUp() override {
        PlayerInputInit();
        PlayerInitDefaultInputKeyboard();
        steeringtype = 0;
        FillRows();
    }
    void TearDown() override {
        PlayerInputFree();
        steeringtype = 0;
        // The text table is global, so the filler rows are wiped before other tests read it.
        memset(text, 0, sizeof text);
    }
};

TEST_F(TutorialTextTest, TheLongestStepsKeepEveryFullLengthText) {
    // With no bound name the brackets would be empty both here and in the composed text, and the
    // comparison would prove little.
    ASSERT_FALSE(Key(KEY_AUTO_HOVER).empty());
    const std::string step7 = T(9) + "[" + Key(KEY_AUTO_HOVER) + "]. " + T(1) + "[" + Key(KEY_LEFT_PEDAL) + " " +
                              Key(KEY_RIGHT_PEDAL) + "] " + T(20);
    EXPECT_EQ(Composed(7), step7);
    const std::string step9 = T(11) + "[" + Key(KEY_COLLECTIVE_RAISE) + "] " + T(12) + "[" +
                              Key(KEY_COLLECTIVE_LOWER) + "] " + T(13);
    EXPECT_EQ(Composed(9), step9);
    EXPECT_EQ(Composed(16), T(4) + "[" + Key(KEY_MISSION_RESET) + "] " + T(21));
    EXPECT_EQ(Composed(0), T(0));
    EXPECT_EQ(Composed(15), T(19));
}

TEST_F(TutorialTextTest, EveryStepHasItsTextAndNoneIsCut) {
    for (int step = 0; step <= 16; ++step) {
        const std::string composed = Composed(step);
        EXPECT_GE(composed.size(), 399u) << step;
        // A text that was cut would fill the buffer up to its last character, sizeof txtv - 1, so
        // a shorter one is complete.
        EXPECT_LT(composed.size(), sizeof txtv - 1) << step;
    }
    EXPECT_EQ(Composed(17), "");
    EXPECT_EQ(Composed(-1), "");
}

TEST_F(TutorialTextTest, AnUnboundActionPrintsEmpty) {
    steeringtype = 1;  // pad steering with neither pad nor joystick: no names at all
    ASSERT_EQ(PlayerInputGetInputName(KEY_CYCLIC_FORWARD), nullptr);
    // The four names are empty, but the three spaces between them remain inside the brackets.
    EXPECT_EQ(Composed(8), T(10) + "[   ].");
}

TEST_F(TutorialTextTest, ASmallBufferIsCutNotOverrun) {
    char small[16];
    memset(small, 'x', sizeof small);
    // The function is told 8 bytes although 16 exist, so a write past the limit lands in the array
    // where it can be seen. Seven characters and the zero fill bytes 0 to 7, and byte 8 must keep
    // its x.
    ComposeTutorialText(7, small, 8);
    EXPECT_EQ(std::string(small), T(9).substr(0, 7));
    EXPECT_EQ(small[8], 'x');
}

}  // namespace
