// The level start's rules: which choices and maps start a flight, free-flight
// weather, when the map's models load, the editor's building choice and the
// briefing voice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "in_folder.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/fade.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "test_support.h"
#include "user_folder.h"

namespace {

TEST(LevelStart, FreeFlightWeatherFollowsTheBoard) {
    struct Case {
        float choice;
        LevelWeather weather;
    };
    // Each weather is the sky change and then the rain density. Choices 5 and 6 repeat 3 and 4,
    // and whatever lies outside 1 to 6 is clear.
    const Case cases[] = {
        {0, {0, 0}},    {1, {0.5f, 0}},    {2, {1, 0}},      {3, {0.5f, 0.3f}}, {4, {1, 0.8f}},
        {5, {0.5f, 0.3f}}, {6, {1, 0.8f}}, {7, {0, 0}}, {-1, {0, 0}}, {8, {0, 0}},
    };
    for (const Case& c : cases) {
        const LevelWeather weather = FreeFlightWeather(c.choice);
        EXPECT_FLOAT_EQ(weather.skyboxchange, c.weather.skyboxchange) << "choice " << c.choice;
        EXPECT_FLOAT_EQ(weather.raindensity, c.weather.raindensity) << "choice " << c.choice;
    }
}

TEST(LevelStart, MapModelsLoadOnTheFirstStartAndOnAMapChange) {
    struct Case {
        int map, remlevel;
        bool first, loads;
    };
    // Models load on the first start even if the map is the remembered one, and later only when
    // the two numbers differ.
    const Case cases[] = {{1, 1, true, true}, {1, 1, false, false}, {2, 1, false, true}, {2, 2, true, true}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelStartLoadsMapModels(c.map, c.remlevel, c.first), c.loads)
            << c.map << " after " << c.remlevel << (c.first ? ", first" : "");
}

// The slot lookup passes only a number, so the set behind it is a global that each case fills
// before its call.
std::set<int> g_loaded;
bool Loaded(int slot) { return g_loaded.count(slot) > 0; }

TEST(LevelStart, EditorBuildingChoiceMovesToALoadedSlot) {
    struct Case {
        const char* what;
        int choice;
        std::set<int> loaded;
        int slot;
    };
    // The search runs upwards only and does not wrap round: from 5 with {4, 9} it finds 9, but
    // from 10 it finds nothing and keeps 10, though lower slots are loaded. A choice of
    // MAXBUILDMODEL, one past the last slot, comes back as it is.
    const Case cases[] = {
        {"a loaded choice stays", 4, {4, 9}, 4},
        {"to the next loaded slot", 5, {4, 9}, 9},
        {"none after it", 10, {4, 9}, 10},
        {"the last slot loaded", 0, {MAXBUILDMODEL - 1}, MAXBUILDMODEL - 1},
        {"outside the table", MAXBUILDMODEL, {1}, MAXBUILDMODEL},
    };
    for (const Case& c : cases) {
        g_loaded = c.loaded;
        EXPECT_EQ(LoadedBuildingSlot(c.choice, Loaded), c.slot) << c.what;
    }
}

TEST(LevelStart, BriefingVoiceOfMapAndMission) {
    char path[64];
    // Map and mission are each padded to two digits: 2 and 3 give "map02" and "03".
    BriefingVoicePath(2, 3, path, sizeof path);
    EXPECT_STREQ(path, "sfx/voices/map02/03.ogg");
}

}  // namespace

namespace {

TEST(LevelStart, StartsOnlyAFlightOnAMapWithItsData) {
    koravel_test::ScopedUserFolder log_folder;
    koravel_test::TempDir data;  // map 1 alone
    ASSERT_EQ(mkdir(data.file("gfx").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(data.file("gfx/maps").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(data.file("gfx/maps/map01").c_str(), 0755), 0);
    koravel_test::WriteBytes(data.file("gfx/maps/map01/map.ini"), "");
    struct Case {
        const char* what;
        int chosen;
        int map;
    };
    // The first two cases name map 1, which has its file, so the choice alone must refuse them.
    // The other two are real choices and must fail on the map, as 6 and 2 have no folder here.
    const Case cases[] = {{"back from the hangar", 0, 1}, {"an unknown choice", 2, 1},
                          {"a mission on a map we lack", kStartMission, 6},
                          {"free flight on a map we lack", kStartFreeFlight, 2}};
    for (const Case& c : cases) {
        // These globals are set anew for each case, so a flight begun by mistake shows in
        // czywmisji or in the fade action.
        level = c.map;
        czywmisji = false;
        g_game_fade_action = 0;
        // Starts as true, so the false checked below can only come from the call.
        bool started = true;
        koravel_test::InFolder(data.path(), [&] { started = StartLevelFromMenu(c.chosen, c.map); });
        EXPECT_FALSE(started) << c.what;
        EXPECT_FALSE(czywmisji) << c.what;
        EXPECT_EQ(g_game_fade_action, 0) << c.what;
    }
}

}  // namespace
