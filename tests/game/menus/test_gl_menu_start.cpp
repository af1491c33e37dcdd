// The level start from the menu on the generated data, after a start-up like
// the program's: the steps it logs in order, the fade that hands the level to
// play, the free flight's weather, the mission with its intro and briefing,
// and a second start on the same map that keeps the map's buildings.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "booted_game.h"
#include "flight/vehicles.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/daylight.h"
#include "shell/fade.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "world/buildings.h"

namespace {

using Lines = std::vector<std::string>;

const int kWidth = 800, kHeight = 600;

const Lines kStartLines = {"map data loaded",       "terrain textures loaded", "terain stuff done",
                           "loading map buildings", "vehicle data loaded",     "vehicle model loaded",
                           "map buildings loaded",  "editor stuff generated",  "free level done",
                           "generated",             "reset level",             "go to game"};

// The log's lines from `from` on that the level start writes, in order.
Lines StartLinesSince(const Lines& log, size_t from) {
    Lines found;
    for (size_t i = from; i < log.size(); ++i)
        if (std::find(kStartLines.begin(), kStartLines.end(), log[i]) != kStartLines.end())
            found.push_back(log[i]);
    return found;
}

Lines Without(Lines lines, const std::string& line) {
    lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
    return lines;
}

class LevelStart : public koravel_test::BootedGameTest {
protected:
    static void SetUpTestSuite() { BootSuite(kWidth, kHeight); }

    void SetUp() override {
        BootedGameTest::SetUp();
        level = 1;
        numheli = 0;
        remlastheli = -1;
        czywmisji = false;
        musicmenu = true;
        g_game_fade_action = 0;
    }
};

TEST_F(LevelStart, FreeFlightStartsBehindTheLoadingPictureAndASecondStartKeepsTheBuildings) {
    first_load = true;  // as at program start: map 1 is loaded, its buildings are not
    pogodapos = 5;      // snow
    possxhack = 120;
    posmxhack = 300;
    size_t from = Log().size();

    ASSERT_TRUE(StartLevelFromMenu(kStartFreeFlight, 1));
    EXPECT_EQ(StartLinesSince(Log(), from), kStartLines);
    EXPECT_EQ(g_game_fade_action, GFA_GAME_START);
    EXPECT_FLOAT_EQ(g_game_fade, 1);
    EXPECT_EQ(g_game_fade_status, 2);
    EXPECT_FALSE(g_game_fade_done);
    EXPECT_EQ(g_game_fade_texture, mblur);
    EXPECT_TRUE(czywmisji);
    EXPECT_FALSE(misjaczynie);
    EXPECT_FALSE(musicmenu);
    EXPECT_EQ(remlastheli, numheli);
    EXPECT_FALSE(first_load);
    EXPECT_FLOAT_EQ(skyboxchange, 0.5f);
    EXPECT_FLOAT_EQ(raindensity, 0.3f);
    EXPECT_DOUBLE_EQ(possx, 120);
    EXPECT_DOUBLE_EQ(posmx, 300);
    EXPECT_TRUE(vehicle[0].exist) << "the helicopter stands in the level";
    EXPECT_GT(MAXBUILDINGS, 0);

    // The picture play fades from is the loading screen's last frame, not black.
    const std::vector<uint8_t> picture = koravel_test::ReadTextureRGBA(mblur);
    EXPECT_TRUE(std::any_of(picture.begin(), picture.end(), [](uint8_t v) { return v > 16; }));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    from = Log().size();
    pogodapos = 7;  // night: a clear sky
    ASSERT_TRUE(StartLevelFromMenu(kStartFreeFlight, 1));
    EXPECT_EQ(StartLinesSince(Log(), from),
              Without(Without(Without(kStartLines, "loading map buildings"), "map buildings loaded"),
                      "editor stuff generated"));
    EXPECT_FLOAT_EQ(skyboxchange, 0);
    EXPECT_FLOAT_EQ(raindensity, 0);
    EXPECT_EQ(g_game_fade_action, GFA_GAME_START);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

TEST_F(LevelStart, AMissionStartsWithItsIntroAndBriefing) {
    ASSERT_TRUE(SetupHangarMissionScript(1));
    ASSERT_GT(g_mission.m_part_max, 0);
    numheli = 1;
    lektorsound = true;

    ASSERT_TRUE(StartLevelFromMenu(kStartMission, 1));
    EXPECT_TRUE(czywmisji);
    EXPECT_TRUE(misjaczynie);
    EXPECT_TRUE(g_mission.m_built);
    EXPECT_TRUE(g_mission_in_progress);
    EXPECT_TRUE(cinematicmode);
    EXPECT_FLOAT_EQ(cinematictime, 1500);
    EXPECT_FALSE(lektorsound) << "the intro plays the briefing once";
    EXPECT_EQ(remlastheli, 1);
    EXPECT_EQ(g_game_fade_action, GFA_GAME_START);
    if (koravel_test::FileExists(Runtime() + "/sfx/voices/map01/01.ogg"))
        EXPECT_NE(sfx[SFX_LEKTOR].buffers[0], 0u) << "the briefing voice is loaded";
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

}  // namespace
