// The fade machine's action registry, without a window or a world: an action
// runs its owner's handler once, at full black, with the frame's step; an
// action nobody owns, or no action at all, fades out and back quietly.
#include <gtest/gtest.h>

#include "shell/fade.h"
#include "shell/time_scale.h"

namespace {

// No part of the game owns this action, so the test may.
constexpr int kTestAction = GFA_MISSION_PART_FAILED;

int g_runs = 0;
float g_step_seen = 0;
float g_fade_seen = 0;

void Record(float step) {
    ++g_runs;
    g_step_seen = step;
    g_fade_seen = g_game_fade;
}

class FadeMachine : public ::testing::Test {
protected:
    void SetUp() override {
        g_rt = 1;
        g_game_fade = 0;
        g_game_fade_status = 0;
        g_game_fade_done = false;
        g_game_fade_action = 0;
        g_runs = 0;
    }
    void TearDown() override { GameFadeRegisterAction(kTestAction, nullptr); }

    // Passes of the machine until it rests again; -1 when it never does.
    static int PassesToRest(float step) {
        for (int pass = 1; pass <= 200; ++pass) {
            GameFadeUpdate(step);
            if (g_game_fade_status == 0)
                return pass;
        }
        return -1;
    }
};

TEST_F(FadeMachine, RunsTheOwnersHandlerOnceAtFullBlack) {
    GameFadeRegisterAction(kTestAction, Record);
    GameFadeRequest(kTestAction);
    EXPECT_GT(PassesToRest(0.25f), 0);
    EXPECT_EQ(g_runs, 1);
    EXPECT_FLOAT_EQ(g_step_seen, 0.25f);
    EXPECT_FLOAT_EQ(g_fade_seen, 1);
    EXPECT_FLOAT_EQ(g_game_fade, 0);
}

TEST_F(FadeMachine, ActionsWithoutAnOwnerFadeOutAndBackQuietly) {
    for (int action : {0, -1, kTestAction, GFA_ACTION_MAX, 100000}) {
        SCOPED_TRACE(action);
        SetUp();
        GameFadeRequest(action);
        EXPECT_GT(PassesToRest(1.0f / 60), 0);
        GameFadeRunAction(action, 1.0f / 60);
        EXPECT_EQ(g_runs, 0);
    }
}

// Play opens on the loading screen's last picture; a dialog box posted under
// it would show through on the loading list's lines, so boxes wait until the
// picture has gone, and only that picture holds them back.
TEST_F(FadeMachine, TheLoadingPictureHoldsTheDialogBoxesBackUntilItHasGone) {
    constexpr unsigned kLoadingPicture = 7;
    GameFadeFromLoadingPicture(kLoadingPicture);
    EXPECT_EQ(g_game_fade_texture, kLoadingPicture);
    EXPECT_EQ(g_game_fade_action, GFA_GAME_START);
    g_game_fade_action = 0;  // the level start's action needs a world
    int passes = 0;
    while (g_game_fade > 0 && passes < 100) {
        EXPECT_TRUE(GameFadeShowsLoadingPicture()) << "pass " << passes;
        GameFadeUpdate(1.0f / 60);
        ++passes;
    }
    EXPECT_GT(passes, 1);
    EXPECT_FLOAT_EQ(g_game_fade, 0);
    EXPECT_FALSE(GameFadeShowsLoadingPicture());
    EXPECT_GT(PassesToRest(1.0f / 60), 0);
    EXPECT_FALSE(GameFadeShowsLoadingPicture());
}

TEST_F(FadeMachine, OtherFadesLetTheDialogBoxesShow) {
    // An action asked for while the loading picture fades turns to black.
    GameFadeFromLoadingPicture(7);
    g_game_fade_action = 0;
    GameFadeRequest(kTestAction);
    EXPECT_FALSE(GameFadeShowsLoadingPicture());
    EXPECT_GT(PassesToRest(1.0f / 60), 0);
    // The opening shot's end fades from its own last frame, even while the
    // loading picture's fade still ran.
    GameFadeFromLoadingPicture(7);
    GameFadeFromPicture(8);
    EXPECT_EQ(g_game_fade_texture, 8u);
    EXPECT_EQ(g_game_fade_action, 0);
    EXPECT_FALSE(GameFadeShowsLoadingPicture());
}

}  // namespace
