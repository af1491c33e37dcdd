// The main menu after a start-up like the program's, on the generated data:
// the return from a mission that goes straight into the hangar, and the main
// page as a player sees it once its animations have settled, read back at
// 800 x 600 and compared loosely with its reference picture; and the
// background's stripes, shared by the menu, the credits and the profile
// screen, moving on at one pace whether a frame is drawn or not.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "booted_game.h"
#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "screen_compare.h"
#include "shell/loading.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "sys_input.h"
#include "world/world.h"

namespace {

const int kWidth = 800, kHeight = 600;

class BootedMenu : public koravel_test::BootedGameTest {
protected:
    static void SetUpTestSuite() { BootSuite(kWidth, kHeight); }

    void SetUp() override {
        BootedGameTest::SetUp();
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusGained);
        for (int vk : {int{ZAVK_ENTER}, int{ZAVK_ESCAPE}})
            Sys_InjectKeyForTesting(vk, false);
        ZAV_Event events{};
        ZAV_GetEvent(events);
        but_ent = but_esc = false;
        musicmenu = false;
        czywmisji = false;
        powrotzmisji_falsemenu = false;
        devmode = false;
        activeprofile = 0;
        snprintf(profile[0].name, sizeof profile[0].name, "%s", "Pilot");
        level = 1;
        LoadMapData(level);
    }

    // Where the stripes stand after 90 frames of a screen, drawn one in
    // `frames_per_drawing`; the screen ends at the frame limit.
    float StripesAfter(int (*screen)(), int frames_per_drawing) {
        harness.reset();  // the old one unhooks the clock as it goes
        harness = std::make_unique<koravel_test::GameHarness>();
        harness->SetFramesPerDrawing(frames_per_drawing);
        harness->PrefillTimeScale();
        harness->SetFrameLimit(90);
        menustripes = 0;
        screen();
        return menustripes;
    }

    int Run(bool gamewas, int frame_limit) {
        harness->PrefillTimeScale();
        harness->SetFrameLimit(frame_limit);
        harness->DeliverDueEvents();
        return ShowMenu(gamewas);
    }
};

TEST_F(BootedMenu, BackFromAMissionTheMenuGoesStraightIntoTheHangar) {
    powrotzmisji_falsemenu = true;
    // Esc leaves the hangar, if it is still open; on the main page it would
    // resume the game, were there one left to resume.
    harness->KeyTap(5, ZAVK_ESCAPE);
    harness->KeyTap(15, ZAVK_ESCAPE);
    EXPECT_EQ(Run(true, 40), 1);
    EXPECT_TRUE(done) << "only the frame limit ended it";
    EXPECT_FALSE(powrotzmisji_falsemenu);
}

TEST_F(BootedMenu, TheMainPageLooksAsItsReference) {
    menustripes = 0;
    harness->MouseMove(1, 20, 580);  // the pointer in a corner, away from the rows
    EXPECT_EQ(Run(false, 240), 1);
    EXPECT_FLOAT_EQ(menux, 0);
    EXPECT_FLOAT_EQ(logox, 0);
    EXPECT_LT(namex, 0.01f) << "the name has slid in";

    // The menu keeps its last finished screen for the hangar's tablet.
    const std::vector<uint8_t> screen = koravel_test::ReadTextureRGBA(texturetablet);
    ASSERT_EQ(screen.size(), static_cast<size_t>(kWidth * kHeight * 4));
    const koravel_test::ScreenMatch match =
        koravel_test::CompareScreenLoosely(screen, kWidth, kHeight, "main_menu_800x600");
    EXPECT_TRUE(match.matches) << match.note;
}

TEST_F(BootedMenu, TheStripesScrollAlikeOnDrawnAndUndrawnFrames) {
    const struct {
        const char* name;
        int (*show)();
    } screens[] = {
        {"main menu", [] { return ShowMenu(false); }},
        {"credits", ShowAuthors},
        {"profiles", ShowProfiles},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        const float every_frame = StripesAfter(screen.show, 1);
        EXPECT_GT(every_frame, 0.01f) << "the stripes moved";
        EXPECT_FLOAT_EQ(StripesAfter(screen.show, 7), every_frame);
    }
}

}  // namespace
