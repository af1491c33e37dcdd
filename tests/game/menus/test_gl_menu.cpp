// The main menu at 800 x 600 through the harness, on the generated data:
// Esc with and without a running game, the options saved when their page is
// left, a controls row rebound into "keys.txt", and the exit row that ends
// the program.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "game_harness.h"
#include "gl/zav_gl.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "screen_test.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/profiles.h"
#include "shell/camera.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sys_input.h"
#include "test_support.h"
#include "user_folder.h"

using koravel_test::GameHarness;
using koravel_test::ReadBytes;

namespace {

const int kWidth = 800, kHeight = 600;
const int kKeyA = 65;

// The middle of a row's hit quad at window x 300.
int RowY(int row) { return koravel_test::QuadMiddleY(MenuHitQuad(row, kWidth, kHeight), 300); }

class MainMenu : public koravel_test::ScreenTest {
protected:
    static void SetUpTestSuite() { OpenScreenWindow(kWidth, kHeight); }

    void SetUp() override {
        ASSERT_NE(getcwd(testFolder_, sizeof(testFolder_)), nullptr);
        ASSERT_EQ(chdir(KORAVEL_RUNTIME_DIR), 0);
        StartScreen(kWidth, kHeight);
        CullAsStartUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        CreateMenuTarget(kWidth, kHeight);
        but_ent = but_esc = but_lf = but_rt = false;
        musicmenu = true;
        czywmisji = false;
        powrotzmisji_falsemenu = false;
        activeprofile = 0;
        steeringtype = 0;
        antialias = -1;
        g_controls_wait[0] = {false, false, 0};
        Release();
        harness = std::make_unique<GameHarness>();
    }

    void TearDown() override {
        EndScreen();
        FreeMenuTarget();
        ZAV_RemoveTexture(loadingTexture);
        loadingTexture = 0;
        ZAV_FreeTextureManager();
        Release();
        ASSERT_EQ(chdir(testFolder_), 0);
    }

    static void Release() {
        ReleaseInput({ZAVK_ENTER, ZAVK_ESCAPE, ZAVK_LEFT, ZAVK_RIGHT, kKeyA}, {koravel_test::kLeftMouseButton});
    }

    void Point(int frame, int row) { harness->MouseMove(frame, 300, RowY(row)); }

    int Run(bool gamewas, int frame_limit) {
        harness->PrefillTimeScale();
        harness->SetFrameLimit(frame_limit);
        harness->DeliverDueEvents();
        return ShowMenu(gamewas);
    }

    char testFolder_[4096] = {};
    koravel_test::ScopedUserFolder folder;
};

TEST_F(MainMenu, EscWithoutAGameDoesNothing) {
    harness->KeyTap(5, ZAVK_ESCAPE);
    EXPECT_EQ(Run(false, 20), 1);
    EXPECT_TRUE(done) << "only the frame limit ended it";
}

TEST_F(MainMenu, EscResumesARunningGame) {
    numheli = 2;
    remlastheli = 0;
    harness->KeyTap(5, ZAVK_ESCAPE);
    EXPECT_EQ(Run(true, 20), 0);
    EXPECT_FALSE(done);
    EXPECT_LT(harness->frames(), 20);
    EXPECT_EQ(remlastheli, 2);
}

// The menu squares the camera to its panel; the game it resumes looks where
// it looked, however it is resumed.
TEST_F(MainMenu, ResumingKeepsTheViewThePlayHad) {
    struct way {
        const char* name;
        bool byRow;
    };
    for (const way& w : {way{"Esc", false}, way{"the resume row", true}}) {
        SCOPED_TRACE(w.name);
        const int at = harness->frames();
        cam.rotx = 270;
        cam.roty = 12;
        if (w.byRow) {
            Point(at + 1, 2);
            harness->KeyTap(at + 3, ZAVK_ENTER);
        } else {
            harness->KeyTap(at + 3, ZAVK_ESCAPE);
        }
        EXPECT_EQ(Run(true, at + 20), 0);
        EXPECT_LT(harness->frames(), at + 20) << "resumed, not ended by the frame limit";
        EXPECT_EQ(cam.rotx, 270);
        EXPECT_EQ(cam.roty, 12);
    }
}

TEST_F(MainMenu, OptionsAreSavedWhenTheirPageIsLeft) {
    Point(1, 4);
    harness->KeyTap(3, ZAVK_ENTER);  // options
    Point(6, 9);
    for (int frame : {8, 10, 12})
        harness->KeyTap(frame, ZAVK_RIGHT);
    Point(14, 16);
    harness->KeyTap(16, ZAVK_ENTER);  // back, saving

    EXPECT_EQ(Run(false, 30), 1);
    EXPECT_EQ(antialias, 8);
    const std::string saved = ReadBytes(folder.file("ini.gam"));
    ASSERT_GE(saved.size(), 16u);
    EXPECT_EQ(saved[12], 2) << "anti-aliasing 8 is stored as code 2";
}

TEST_F(MainMenu, AControlsRowBindsTheNextKeyIntoKeysTxt) {
    Point(1, 9);
    harness->KeyTap(3, ZAVK_ENTER);  // controls, page 1
    Point(6, 2);
    harness->KeyTap(8, ZAVK_ENTER);  // action 2 waits for a key
    harness->KeyTap(12, kKeyA);

    EXPECT_EQ(Run(false, 20), 1);
    EXPECT_EQ(g_player_input->GetIndex(2, INPUT_STATE_KEYBOARD), kKeyA);
    g_player_input->SetIndex(2, INPUT_STATE_KEYBOARD, 0);
    ASSERT_TRUE(LoadProfileKeybinds(0));
    EXPECT_EQ(g_player_input->GetIndex(2, INPUT_STATE_KEYBOARD), kKeyA) << "kept in the profile's keys.txt";
}

TEST_F(MainMenu, TheExitRowEndsTheProgram) {
    // The child starts afresh with its own window, rather than sharing this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Point(1, 14);
    harness->KeyTap(3, ZAVK_ENTER);
    EXPECT_EXIT(Run(false, 20), testing::ExitedWithCode(0), "");
}

}  // namespace
