// The hangar at 800 x 600 on the generated data, played through the harness:
// its ways out (Esc, the frame limit inside the hub, the computer and the
// boards, the door), mouse-look aiming at the hotspots by moving the real
// pointer, the computer's arrows and its accept, and free flight.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "booted_game.h"
#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "game_harness.h"
#include "gl/zav_cascadedshadow.h"
#include "gl_window.h"
#include "menus/hangar.h"
#include "menus/hangar_rules.h"
#include "menus/hangar_scene.h"
#include "menus/map.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sys_input.h"
#include "sys_window.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/render_passes.h"
#include "world/render_targets.h"

using koravel_test::GameHarness;

namespace {

const int kWidth = 800, kHeight = 600;
const int kLeftButton = 1;
const std::string kRuntimeDir = KORAVEL_RUNTIME_DIR;

// Pointer spots on the computer at 800 x 600 (window pixels, y from the top).
struct Spot {
    int x, y;
};
constexpr Spot kHeliRow{260, 135}, kLeaveRow{260, 477}, kAcceptRow{260, 501}, kNextArrow{736, 258};
constexpr Spot kNextHeliArrow{680, 408};  // the helicopter page's next arrow, below the model

// The yaw and pitch (degrees) that look from the hangar's eye at a hotspot.
void AnglesTo(int hotspot, float& yaw, float& pitch) {
    const HangarEye eye;
    const float* p = HangarHotspotInfo(hotspot).point;
    const float dx = p[0] - eye.x, dy = p[1] - eye.y, dz = p[2] - eye.z;
    yaw = std::atan2(dx, -dz) * 57.29578f;
    pitch = -std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 57.29578f;
}

class Hangar : public koravel_test::BootedGameTest {
protected:
    static void SetUpTestSuite() {
        BootSuite(kWidth, kHeight);
        // The hangar shows helicopter type 0 with its preview models.
        if (Booted())
            LoadVehicleModelForMenu(0, true, 0);
    }

    void SetUp() override {
        BootedGameTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NE(getcwd(testFolder_, sizeof testFolder_), nullptr);
        ASSERT_EQ(chdir(kRuntimeDir.c_str()), 0);
        SetDefaultOGLSettings(kWidth, kHeight);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        ReleaseEverything();
        devmode = false;
        done = false;
        level = 1;
        numheli = 0;
        remlastheli = 0;
        activeprofile = 0;
        texturedetails = 0;
        stats = statistics{};
        stats.maxlevel = 1;
        stats.maxmission = 1;
        escbutton = but_ent = false;
        ingame_help = false;
        mousespeed = 0.1f;
        ZAV_MissionPartFree();
        g_mission.m_num = 1;
        harness->PrefillTimeScale();
    }

    void TearDown() override {
        BootedGameTest::TearDown();
        ReleaseEverything();
        done = false;
        mousespeed = 0.1f;
        if (testFolder_[0])
            EXPECT_EQ(chdir(testFolder_), 0);
    }

    static void ReleaseEverything() {
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusGained);
        for (int vk : {int{ZAVK_ESCAPE}, int{ZAVK_ENTER}})
            Sys_InjectKeyForTesting(vk, false);
        Sys_InjectMouseButtonForTesting(kLeftButton, false);
        ZAV_Event events{};
        ZAV_GetEvent(events);
        ZAV_GetEvent(events);
    }

    // Moves the real pointer so that the hub's first frame turns the eye onto
    // the hotspot: the hub reads the pointer's offset from the window's centre.
    static void AimAt(int hotspot) {
        const HangarEye start;
        float yaw = 0, pitch = 0;
        AnglesTo(hotspot, yaw, pitch);
        float turn = std::fmod(yaw - start.yaw + 540.0f, 360.0f) - 180.0f;
        const float tilt = pitch - start.pitch;
        mousespeed = std::max({std::fabs(turn) / 350, std::fabs(tilt) / 250, 0.05f});
        int left = 0, top = 0, width = 0, height = 0;
        Sys_GetWindowRect(left, top, width, height);
        Sys_WarpMouseGlobalForTesting(left + kWidth / 2 + static_cast<int>(std::lround(turn / mousespeed)),
                                      top + kHeight / 2 + static_cast<int>(std::lround(tilt / mousespeed)));
    }

    void Click(int frame) {
        harness->MouseButton(frame, kLeftButton, true);
        harness->MouseButton(frame + 1, kLeftButton, false);
    }

    void ClickAt(int frame, Spot spot) {
        harness->MouseMove(frame, spot.x, spot.y);
        Click(frame + 2);
    }

    int Run(int frameLimit) {
        harness->SetFrameLimit(frameLimit);
        harness->DeliverDueEvents();
        return ShowHangar();
    }

    // Every way back to the menu leaves the world's shadows and the building's
    // textures as play needs them.
    static void ExpectCleanedUp() {
        EXPECT_EQ(zav_cascaded_shadow.m_render, &RenderObjectShadow) << "the world's shadow caster";
        EXPECT_EQ(zav_cascaded_shadow.m_texture, 0u) << "shadow preset 0 has no shadow map";
        for (int slot : {100, 101})
            for (int m = 0; m < b_model[slot].GetNumMaterials(); ++m)
                EXPECT_EQ(b_model[slot].GetMaterial(m)->texID, 0u) << "building " << slot << " material " << m;
        EXPECT_EQ(actor_walker.m_actor.m_model.GetNumGroups(), 0) << "the walker's model";
        EXPECT_EQ(actor_walker_mechanic.m_actor.m_model.GetNumGroups(), 0) << "the mechanic's model";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The share of dark pixels where the key help's panel stands, at the left
    // from 0.25 H to 0.6 H down, in the picture last drawn.
    static float DarkShareOfKeyHelpPanel() {
        const int x = kWidth / 25, y = static_cast<int>(0.4f * kHeight), w = kWidth / 6, h = kHeight / 3;
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        size_t dark = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            dark += std::max({rgb[i], rgb[i + 1], rgb[i + 2]}) < 70 ? 1 : 0;
        return static_cast<float>(dark) / static_cast<float>(static_cast<size_t>(w) * h);
    }

    char testFolder_[4096] = {};
    koravel_test::ScopedUserFolder folder;
};

TEST_F(Hangar, EscGoesBackToTheMenuWithTheWorldsShadowsBack) {
    harness->KeyTap(6, ZAVK_ESCAPE);
    EXPECT_EQ(Run(40), 0);
    EXPECT_FALSE(done) << "Esc, not the frame limit";
    EXPECT_LT(harness->frames(), 12);
    EXPECT_FALSE(czyfreefly);
    ExpectCleanedUp();
}

TEST_F(Hangar, EnteringUnlocksOneHelicopterByReputation) {
    stats.reputation = 1000;
    harness->KeyTap(2, ZAVK_ESCAPE);
    Run(20);
    EXPECT_EQ(stats.maxheli, 1) << "one step per entry";
}

TEST_F(Hangar, MouseLookAimsAtTheComputer) {
    AimAt(HOTSPOT_COMPUTER);
    harness->KeyTap(6, ZAVK_ESCAPE);
    EXPECT_EQ(Run(40), 0);
    EXPECT_TRUE(g_hotspot_live[HOTSPOT_COMPUTER]);
    EXPECT_FALSE(g_hotspot_live[HOTSPOT_HELICOPTER]);
    EXPECT_FALSE(g_hotspot_live[HOTSPOT_DOOR]);
}

TEST_F(Hangar, TheComputersArrowsChangeTheMissionAndTheHelicopter) {
    devmode = true;
    AimAt(HOTSPOT_COMPUTER);
    Click(3);                      // the computer opens after the hub's frame 3
    ClickAt(8, kNextArrow);        // mission 2 (developer mode: any mission)
    ClickAt(14, kHeliRow);         // the helicopter page
    ClickAt(20, kNextHeliArrow);   // helicopter 1
    ClickAt(26, kLeaveRow);        // back in the hangar
    harness->KeyTap(34, ZAVK_ESCAPE);
    EXPECT_EQ(Run(80), 0);
    EXPECT_FALSE(done);
    EXPECT_EQ(g_mission.m_num, 2);
    EXPECT_EQ(numheli, 1);
    // Mission 2's map was rendered over the whole hangar map picture.
    const std::vector<uint8_t> map = koravel_test::ReadTextureRGBA(gt_hangar_map);
    ASSERT_EQ(map.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    for (const Spot at : {Spot{40, 40}, Spot{400, 300}, Spot{760, 560}})
        EXPECT_GT(map[(static_cast<size_t>(at.y) * kWidth + at.x) * 4 + 3], 0) << at.x << "," << at.y;
    ExpectCleanedUp();
}

// The airfield has no missions: entering its hangar still renders its own
// map for the computer, over whatever the picture held.
TEST_F(Hangar, AMapWithoutMissionsStillShowsItsMapOnTheComputer) {
    level = 6;
    stats.maxlevel = 6;
    const std::vector<uint8_t> clear(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    glBindTexture(GL_TEXTURE_2D, gt_hangar_map);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    harness->KeyTap(4, ZAVK_ESCAPE);
    EXPECT_EQ(Run(20), 0);
    EXPECT_EQ(g_mission.m_part_max, 0) << "no mission on the airfield";
    const std::vector<uint8_t> map = koravel_test::ReadTextureRGBA(gt_hangar_map);
    ASSERT_EQ(map.size(), clear.size());
    for (const Spot at : {Spot{40, 40}, Spot{400, 300}, Spot{760, 560}})
        EXPECT_GT(map[(static_cast<size_t>(at.y) * kWidth + at.x) * 4 + 3], 0) << at.x << "," << at.y;
    ExpectCleanedUp();
}

// Mission 1 allows helicopter 1 only. The helicopter page opens on it when
// the chosen one is locked; a locked one browsed to there starts nothing.
TEST_F(Hangar, AcceptStartsMissionOneOnlyWithAnAllowedHelicopter) {
    struct Case {
        int numheli;
        bool browseOn;  // the next arrow before accept
        int result;
        bool locked;
        int flown;
    };
    for (const Case c : {Case{1, false, 1, false, 1}, Case{0, false, 1, false, 1}, Case{1, true, 0, true, 2}}) {
        SCOPED_TRACE("helicopter " + std::to_string(c.numheli) + (c.browseOn ? ", browsing on" : ""));
        harness.reset();
        harness = std::make_unique<GameHarness>();
        harness->PrefillTimeScale();
        numheli = c.numheli;
        g_mission.m_num = 1;
        AimAt(HOTSPOT_COMPUTER);
        Click(3);
        ClickAt(8, kHeliRow);
        if (c.browseOn)
            ClickAt(14, kNextHeliArrow);
        ClickAt(20, kAcceptRow);
        harness->KeyTap(28, ZAVK_ESCAPE);  // out of the computer when it stays
        harness->KeyTap(34, ZAVK_ESCAPE);  // out of the hangar
        EXPECT_EQ(Run(90), c.result);
        EXPECT_FALSE(done);
        EXPECT_EQ(undiscov, c.locked) << "the lock shows";
        EXPECT_EQ(numheli, c.flown);
        EXPECT_EQ(g_mission.m_num, 1);
        EXPECT_GT(g_mission.m_part_max, 0);
        ExpectCleanedUp();
        ReleaseEverything();
        escbutton = but_ent = false;
    }
}

// Mission 2 allows helicopters 0 and 1: one accept on the mission page starts it.
TEST_F(Hangar, OneAcceptOnTheMissionPageStartsMissionTwo) {
    stats.maxmission = 2;
    g_mission.m_num = 2;
    numheli = 1;
    AimAt(HOTSPOT_COMPUTER);
    Click(3);
    ClickAt(8, kAcceptRow);
    harness->SetFrameObserver([](GameHarness& h) {
        if (h.frames() == 14)
            koravel_test::KeepWindowPictureIfAsked("computer-after-one-accept");
    });
    harness->KeyTap(18, ZAVK_ESCAPE);  // out of the computer when it stays
    harness->KeyTap(24, ZAVK_ESCAPE);  // out of the hangar
    EXPECT_EQ(Run(60), 1) << "the mission starts";
    koravel_test::KeepWindowPictureIfAsked("computer-accept-last-frame");
    EXPECT_FALSE(done);
    EXPECT_FALSE(undiscov);
    EXPECT_EQ(numheli, 1);
    EXPECT_EQ(g_mission.m_num, 2);
    ExpectCleanedUp();
}

// The television and its board show the chosen mission's hour and weather,
// the ones the level start will use, and follow the computer's choice.
TEST_F(Hangar, TheWeatherBoardTellsTheChosenMissionsHourAndWeather) {
    struct Case {
        const char* what;
        int map, mission;
        bool nextOnTheComputer;  // the computer's next arrow, then leave
        bool openTheBoard;       // the television's board opened and closed
        int hours, minutes, icon;
    };
    const Case cases[] = {
        {"map 03 mission 2: noon, snow", 3, 2, false, true, 12, 0, 5},
        {"map 04 mission 6: 15:30, rain", 4, 6, false, false, 15, 30, 3},
        {"map 01 mission 1: 10:00, clear", 1, 1, false, false, 10, 0, 0},
        {"map 01 mission 2 on the computer: 11:00, clouds", 1, 1, true, false, 11, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness.reset();
        harness = std::make_unique<GameHarness>();
        harness->PrefillTimeScale();
        level = stats.maxlevel = c.map;
        stats.maxmission = c.mission + 1;
        g_mission.m_num = c.mission;
        g_weather_num = 0;
        pogodapos = 0;
        possx = 179.6;  // the clock at start-up: 18:43
        int esc = 6;
        if (c.nextOnTheComputer) {
            AimAt(HOTSPOT_COMPUTER);
            Click(3);
            ClickAt(8, kNextArrow);
            ClickAt(14, kLeaveRow);
            esc = 24;
        } else if (c.openTheBoard) {
            AimAt(HOTSPOT_TELEVISION);
            Click(3);
            harness->SetFrameObserver([](GameHarness& h) {
                if (h.frames() == 10)
                    koravel_test::KeepWindowPictureIfAsked("weather-board-map03-mission2");
            });
            harness->KeyTap(12, ZAVK_ESCAPE);  // the board closes
            esc = 18;
        }
        harness->KeyTap(esc, ZAVK_ESCAPE);
        EXPECT_EQ(Run(60), 0);
        EXPECT_FALSE(done);
        int hours = -1, minutes = -1;
        WeatherClock(possx, hours, minutes);
        EXPECT_EQ(hours, c.hours);
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_EQ(pogodapos, c.icon);
        EXPECT_EQ(possx, static_cast<double>(g_mission.m_timeofday)) << "the script's hour, which the level start uses";
        ReleaseEverything();
        escbutton = but_ent = false;
    }
}

// F1 shows the key help over the hangar as over a flight, and hides it again.
TEST_F(Hangar, F1ShowsTheKeyHelp) {
    AimAt(HOTSPOT_COMPUTER);
    harness->KeyTap(4, ZAVK_F1);
    harness->KeyTap(12, ZAVK_ESCAPE);
    EXPECT_EQ(Run(30), 0);
    EXPECT_TRUE(ingame_help);
    koravel_test::KeepWindowPictureIfAsked("hangar-f1");
    const float shown = DarkShareOfKeyHelpPanel();

    harness.reset();
    harness = std::make_unique<GameHarness>();
    harness->PrefillTimeScale();
    ReleaseEverything();
    escbutton = false;
    AimAt(HOTSPOT_COMPUTER);
    harness->KeyTap(4, ZAVK_F1);
    harness->KeyTap(12, ZAVK_ESCAPE);
    EXPECT_EQ(Run(30), 0);
    EXPECT_FALSE(ingame_help) << "a second press hides it";
    EXPECT_GT(shown, DarkShareOfKeyHelpPanel() + 0.3f) << "the panel's dark ground under its lines";
}

TEST_F(Hangar, TheHelicopterStartsFreeFlightInDeveloperMode) {
    devmode = true;
    numheli = 2;
    AimAt(HOTSPOT_HELICOPTER);
    Click(3);
    EXPECT_EQ(Run(40), 3);
    EXPECT_TRUE(czyfreefly);
    EXPECT_GE(wind.strength, 0.0f);
    EXPECT_LE(wind.strength, 5.0f);
    EXPECT_EQ(g_mission.m_wind_speed, wind.strength);
    EXPECT_EQ(tutorialtext, 0);
    EXPECT_EQ(remtutorialtext, -1);
    ExpectCleanedUp();
}

TEST_F(Hangar, AMapWithoutItsDataStartsNoFlight) {
    devmode = true;
    level = 7;  // beyond the generated maps
    AimAt(HOTSPOT_HELICOPTER);
    Click(3);
    harness->KeyTap(10, ZAVK_ESCAPE);
    EXPECT_EQ(Run(40), 0);
    EXPECT_FALSE(czyfreefly);
    bool said = false;
    for (const std::string& line : koravel_test::LogLines(folder))
        said = said || line.find("no flight: map 7 has no map.ini") != std::string::npos;
    EXPECT_TRUE(said) << "the log says why";
    ExpectCleanedUp();
}

TEST_F(Hangar, ALockedHelicopterKeepsTheHangarOpen) {
    numheli = 3;  // maxheli 0
    AimAt(HOTSPOT_HELICOPTER);
    Click(3);
    harness->KeyTap(10, ZAVK_ESCAPE);
    EXPECT_EQ(Run(40), 0);
    EXPECT_FALSE(czyfreefly);
    EXPECT_GT(showundiscovtext, 0.0f) << "the locked message shows";
}

TEST_F(Hangar, TheFrameLimitLeavesCleanFromTheHubTheComputerAndTheBoards) {
    struct Case {
        const char* where;
        int hotspot;  // aimed at and clicked, or -1
    };
    const Case cases[] = {{"hub", -1},
                          {"computer", HOTSPOT_COMPUTER},
                          {"weather board", HOTSPOT_TELEVISION},
                          {"statistics board", HOTSPOT_STATISTICS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        harness.reset();
        harness = std::make_unique<GameHarness>();
        harness->PrefillTimeScale();
        done = false;
        if (c.hotspot >= 0) {
            AimAt(c.hotspot);
            Click(3);
        }
        EXPECT_EQ(Run(12), 0);
        EXPECT_TRUE(done);
        EXPECT_EQ(harness->frames(), 12) << "not one frame past the limit";
        if (c.hotspot >= 0)
            EXPECT_TRUE(g_hotspot_live[c.hotspot]);
        ExpectCleanedUp();
        ReleaseEverything();
    }
}

TEST_F(Hangar, TheDoorEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AimAt(HOTSPOT_DOOR);
            Click(3);
            Run(40);
            fprintf(stderr, "the hangar returned\n");
            exit(7);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
