// The main menu's rules without a window: the rows' hit quads and pointer
// zones on the tilted panel, the row ordinals, and the option, map and
// steering rows' stepping.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "in_folder.h"
#include "menus/hangar_rules.h"
#include "menus/menus.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "test_support.h"

namespace {

// A window size in pixels. The two below differ in aspect as well as in size, so scaling by the
// wrong side shows up.
struct Screen {
    int w, h;
};
constexpr Screen kWide{1280, 720};
constexpr Screen kSmall{800, 600};

// Borders are given for 1280 x 720, scaled by each side of the window and cut to whole pixels: at
// 800 x 600 the left edge 66 becomes 41.25 and then 41, the right edge 894 becomes 558.75 and then
// 558. The left step a row is cut too, 38 * 600 / 720 = 31.67 to 31, while the right step keeps
// its fraction, 22.083.
TEST(MenuHitQuads, ScaleWithTheWindowAndSlantLikeThePanel) {
    // The corners run top left, top right, bottom right, bottom left, with y down. The left side
    // is 39 pixels high at 720 and the right side 26, as the panel turns away to the right.
    struct Case {
        Screen screen;
        int row;
        MenuQuad quad;
    };
    // Left edges step 38/720 H a row, right edges 26.5/720 H (not truncated).
    const Case cases[] = {
        {kWide, 0, {{{66, 53}, {894, 151}, {894, 177}, {66, 92}}}},
        {kWide, 19, {{{66, 53 + 19 * 38}, {894, 151 + 19 * 26.5f}, {894, 177 + 19 * 26.5f}, {66, 92 + 19 * 38}}}},
        {kSmall, 0, {{{41, 44}, {558, 125}, {558, 147}, {41, 76}}}},
        {kSmall, 3, {{{41, 44 + 3 * 31}, {558, 125 + 3 * 22.083334f}, {558, 147 + 3 * 22.083334f}, {41, 76 + 3 * 31}}}},
    };
    for (const Case& c : cases) {
        const MenuQuad quad = MenuHitQuad(c.row, c.screen.w, c.screen.h);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(quad.corner[i].x, c.quad.corner[i].x) << c.screen.w << " row " << c.row << " corner " << i;
            // The right corners carry a fractional step a row, so y gets a tolerance where x needs
            // none.
            EXPECT_NEAR(quad.corner[i].y, c.quad.corner[i].y, 1e-3) << c.screen.w << " row " << c.row << " corner "
                                                                    << i;
        }
    }
}

TEST(MenuHitQuads, FindThePointedRow) {
    // The expected row is -1 where the point lies on no row.
    struct Case {
        const char* what;
        Screen screen;
        float x, y;
        int row;
    };
    // Both side edges are outside: x must be above 66 and below 894. The rows slant down to the
    // right, so y 100 is row 1 at x 70 but above row 0 at x 893, where that row begins near 151.
    // At x 67 row 0 ends near 92.1 and row 1 begins near 91.1, so y 91.6 lies in both and the
    // later row is taken.
    const Case cases[] = {
        {"row 0 near its left edge", kWide, 70, 70, 0},
        {"the left edge itself is outside the panel", kWide, 66, 70, -1},
        {"the right edge itself is outside the panel", kWide, 894, 164, -1},
        {"row 0 at its short right edge", kWide, 893, 164, 0},
        {"above row 0's slanted top at the right", kWide, 893, 100, -1},
        {"the same height at the left is row 1", kWide, 70, 100, 1},
        {"where rows 0 and 1 overlap the later wins", kWide, 67, 91.6f, 1},
        {"row 19 near its right end", kWide, 880, 151 + 19 * 26.5f + 12, 19},
        {"above the first row", kWide, 400, 10, -1},
        {"below the last row", kWide, 880, 700, -1},
        {"row 5 in the middle, small window", kSmall, 300, 230, 5},
        {"left of the panel, small window", kSmall, 40, 60, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuPointedQuad(c.x, c.y, c.screen.w, c.screen.h), c.row) << c.what;
}

TEST(MenuPointerZones, SplitARowAtThe774And836And894Borders) {
    struct Case {
        Screen screen;
        float x;
        int zone;
    };
    // The label owns its right border, 774, while 836 and 894 already belong to the zone after
    // them. At width 800 the borders are cut to whole pixels: 483.75 to 483, 522.5 to 522 and
    // 558.75 to 558, so 483.5 is on the left arrow.
    const Case cases[] = {
        {kWide, 100, kZoneLabel},       {kWide, 774, kZoneLabel},      {kWide, 774.5f, kZoneLeftArrow},
        {kWide, 835.9f, kZoneLeftArrow}, {kWide, 836, kZoneRightArrow}, {kWide, 893.9f, kZoneRightArrow},
        {kWide, 894, kZoneBeyond},      {kSmall, 483, kZoneLabel},     {kSmall, 483.5f, kZoneLeftArrow},
        {kSmall, 522, kZoneRightArrow}, {kSmall, 557.9f, kZoneRightArrow}, {kSmall, 558, kZoneBeyond},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuPointerZone(c.x, c.screen.w), c.zone) << c.screen.w << " at " << c.x;
}

TEST(MenuRows, OrdinalsKeyTheActions) {
    struct Case {
        int page, row, ordinal;
    };
    // An ordinal counts the rows that do something and passes over the gaps: on the main page row
    // 4 is 2, row 5 is a gap with -1, and row 6 is 3. The options page has its gap at row 15, so
    // its back row 16 is ordinal 15. The last two cases take the first page and the first row
    // beyond the table, which give -1.
    const Case cases[] = {
        // main page: resume, play, options, map, steering, controls, profiles, credits, exit
        {kPageMain, 2, 0},  {kPageMain, 3, 1},  {kPageMain, 4, 2},  {kPageMain, 6, 3},   {kPageMain, 8, 4},
        {kPageMain, 9, 5},  {kPageMain, 10, 6}, {kPageMain, 12, 7}, {kPageMain, 14, 8},  {kPageMain, 5, -1},
        {kPageOptions, 0, 0}, {kPageOptions, 14, 14}, {kPageOptions, 16, 15}, {kPageOptions, 15, -1},
        {kPageControls1, 12, 12}, {kPageControls1, 14, 13}, {kPageControls2, 15, 14},
        // the third page has five actions, yet its page rows keep ordinals 13 and 14
        {kPageControls3, 4, 4}, {kPageControls3, 5, -1}, {kPageControls3, 14, 13}, {kPageControls3, 15, 14},
        {kMenuPages, 0, -1}, {kPageMain, kMenuRows, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuRowOrdinal(c.page, c.row), c.ordinal) << "page " << c.page << " row " << c.row;
}

TEST(MenuRows, PointedOrdinalWithAndWithoutAGame) {
    // The middle of a row's label and of its arrows, at 1280 x 720.
    const auto label_y = [](int row) { return MenuHitQuad(row, 1280, 720).corner[0].y + 25; };
    // An arrow is measured from the top right corner, as the row has sunk almost to that height at
    // x 800. The row is only 26 pixels high there, so the offset is 10, against 25 at the left
    // end.
    const auto arrow_y = [](int row) { return MenuHitQuad(row, 1280, 720).corner[1].y + 10; };
    struct Case {
        const char* what;
        int page;
        float x, y;
        bool gamewas;
        int ordinal;
    };
    // With a game there is a resume row and no map row; without one it is the other way round. The
    // label test also depends on the kind of row: at x 800 the play row, a button, gives -1, while
    // the steering row, which has arrows, gives its ordinal 4.
    const Case cases[] = {
        {"resume with a game", kPageMain, 100, label_y(2), true, 0},
        {"resume without a game is not there", kPageMain, 100, label_y(2), false, -1},
        {"the map row without a game", kPageMain, 100, label_y(6), false, 3},
        {"the map row with a game is not there", kPageMain, 100, label_y(6), true, -1},
        {"a button right of its label points at nothing", kPageMain, 800, arrow_y(3), false, -1},
        {"a value row's arrows point at the row", kPageMain, 800, arrow_y(8), false, 4},
        {"options back row", kPageOptions, 100, label_y(16), false, 15},
        {"a gap row", kPageMain, 100, label_y(5), false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuPointedOrdinal(c.page, c.x, c.y, 1280, 720, c.gamewas), c.ordinal) << c.what;
}

// The play row says where it leads, in the game's own words: after a
// success the flight goes on, and leaving it abandons nothing.
TEST(MenuRows, ThePlayRowSaysWhereItLeads) {
    // The labels are compared with the wording of the game's own text file, so LoadLocal runs
    // inside the runtime folder. This replaces the global text table for whatever runs after it in
    // the same process.
    koravel_test::InFolder(KORAVEL_RUNTIME_DIR, [] { LoadLocal(); });
    struct Case {
        const char* what;
        bool gamewas, missionFlown, underWay;
        const char* label;
    };
    // The word "Abandon" needs a mission still under way. One that has ended reads the same as
    // free flight, and without a game the row is "Play".
    const Case cases[] = {
        {"no game running", false, false, false, "Play"},
        {"a mission under way", true, true, true, "Abandon mission"},
        {"a mission that succeeded or failed", true, true, false, "Back to the hangar"},
        {"free flight", true, false, false, "Back to the hangar"},
    };
    for (const Case& c : cases) {
        // As the file holds it, with its line end.
        const std::string label = text[MenuPlayRowText(c.gamewas, c.missionFlown, c.underWay)].menu;
        EXPECT_EQ(label, std::string(c.label) + "\n") << c.what;
    }
}

// The hangar's objects say what a click on them does. The door ends the game
// (as the main menu's Exit does): labelled "Leave the hangar", players took it
// for the way out to the airfield and lost the game.
TEST(HangarLabels, EachObjectSaysWhatItDoes) {
    koravel_test::InFolder(KORAVEL_RUNTIME_DIR, [] { LoadLocal(); });
    struct Case {
        int hotspot, tutorialdone;
        const char* label;
    };
    // Only the helicopter is tried with both values of tutorialdone: it offers the tutorial flight
    // while that is 0 and free flight once it is 1.
    const Case cases[] = {
        {HOTSPOT_DOOR, 1, "Exit the game"},
        {HOTSPOT_HELICOPTER, 1, "Free flight"},
        {HOTSPOT_HELICOPTER, 0, "Tutorial flight"},
        {HOTSPOT_COMPUTER, 0, "Computer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text[HotspotLabel(c.hotspot, c.tutorialdone)].menu, std::string(c.label) + "\n") << c.label;
}

// Menu text N reads "M<N>", value text N "V<N>".
class OptionRows : public ::testing::Test {
protected:
    void SetUp() override {
        // Numbered texts let an expected label show which entry was picked: "M19 V1>" is menu text
        // 19 with value text 1.
        for (int i = 0; i < 80; ++i) {
            snprintf(text[i].menu, sizeof text[i].menu, "M%d", i);
            snprintf(text[i].script, sizeof text[i].script, "V%d", i);
        }
        // The starting values lie mostly in the middle of their ranges, so a case changes only the
        // setting it is about.
        soundvolume = musicvolume = 0.5f;
        texturedetails = GFXDETAILS = 1;
        showdof = showmotionblur = anisotropy = showbloom = invertyaxis = g_heli_control_easy = false;
        fullscreen = true;
        antialias = 0;
        DRAWRANGE = 200;
        MAXTREESRANGE = 100;
        mousesens = 5;
        maxresolutions = 3;
        const int widths[] = {800, 1280, 1920}, heights[] = {600, 720, 1080};
        for (int i = 0; i < 3; ++i)
            resolutionsx[i] = widths[i], resolutionsy[i] = heights[i];
        // Index 1 is the middle of the three modes, 1280 x 720, with room to step either way.
        menures = 1;
    }
    static std::string Text(int row) {
        char line[512];
        OptionRowText(row, line, sizeof line);
        return line;
    }
};

TEST_F(OptionRows, StepWithinRangeAndShowTheWaysLeft) {
    // One step of one row: the function sets the value to start from, dir is -1 or 1, and changed
    // tells whether the step moved anything. In the label "<" stands for a step left to the lower
    // side and ">" for one to the upper side.
    struct Case {
        const char* what;
        int row;
        std::function<void()> before;
        int dir;
        bool changed;
        const char* label;
    };
    // Volumes show as tenths: 0.5 and one step give "< 6 >", and 0.9 gives "< 10" with no way
    // further up. Smoothing has three values, -1, 0 and 8, shown as V1, V5 and V6. The window row
    // runs against its flag: Right clears fullscreen, Left sets it. The video mode shows no
    // arrows, and an index of -1 stepped up lands on the first mode, or stays unchanged when the
    // list is empty. The lowest shadow and detail values have no blank before ">", and the
    // comparison is exact.
    const Case cases[] = {
        {"sound up a tenth", 0, [] { soundvolume = 0.5f; }, 1, true, "M17 < 6 >"},
        {"sound reaches the top", 0, [] { soundvolume = 0.9f; }, 1, true, "M17 < 10"},
        {"sound at the top", 0, [] { soundvolume = 1.0f; }, 1, false, "M17 < 10"},
        {"sound reaches the bottom", 0, [] { soundvolume = 0.1f; }, -1, true, "M17 0 >"},
        {"sound at the bottom", 0, [] { soundvolume = 0.0f; }, -1, false, "M17 0 >"},
        {"music down a tenth", 1, [] { musicvolume = 0.3f; }, -1, true, "M20 < 2 >"},
        {"shadow detail at its lowest", 2, [] { texturedetails = 0; }, -1, false, "M19 V1>"},
        {"shadow detail to its highest", 2, [] { texturedetails = 1; }, 1, true, "M19 < V6"},
        {"depth of field on", 3, [] { showdof = false; }, 1, true, "M21 < V0"},
        {"depth of field on again", 3, [] { showdof = true; }, 1, false, "M21 < V0"},
        {"motion blur off", 4, [] { showmotionblur = true; }, -1, true, "M18 V1 >"},
        {"video mode at the last", 5, [] { menures = 2; }, 1, false, "M5 1920/1080"},
        {"video mode down", 5, [] { menures = 2; }, -1, true, "M5 1280/720"},
        {"an empty mode list keeps index 0", 5, [] { maxresolutions = 0, menures = 0; }, 1, false, "M5 0/0"},
        {"an empty mode list leaves no mode chosen", 5, [] { maxresolutions = 0, menures = -1; }, -1, false, "M5 0/0"},
        {"a mode index below the list comes back", 5, [] { menures = -1; }, 1, true, "M5 800/600"},
        {"details to the middle", 6, [] { GFXDETAILS = 0; }, 1, true, "M6 < V5 >"},
        {"details at the lowest", 6, [] { GFXDETAILS = 0; }, -1, false, "M6 V4>"},
        {"anisotropy on", 7, [] { anisotropy = false; }, 1, true, "M7 < V0"},
        {"Right makes a window", 8, [] { fullscreen = true; }, 1, true, "M8 < V1"},
        {"Left makes full screen", 8, [] { fullscreen = false; }, -1, true, "M8 V0 >"},
        {"Left in full screen", 8, [] { fullscreen = true; }, -1, false, "M8 V0 >"},
        {"smoothing from off", 9, [] { antialias = -1; }, 1, true, "M10 < V5 >"},
        {"smoothing to both passes", 9, [] { antialias = 0; }, 1, true, "M10 < V6"},
        {"smoothing at both passes", 9, [] { antialias = 8; }, 1, false, "M10 < V6"},
        {"smoothing one step down", 9, [] { antialias = 8; }, -1, true, "M10 < V5 >"},
        {"smoothing off", 9, [] { antialias = 0; }, -1, true, "M10 V1 >"},
        {"smoothing already off", 9, [] { antialias = -1; }, -1, false, "M10 V1 >"},
        {"bloom off", 10, [] { showbloom = true; }, -1, true, "M11 V1 >"},
        {"draw range up", 11, [] { DRAWRANGE = 200; }, 1, true, "M12 < V6"},
        {"draw range at the top", 11, [] { DRAWRANGE = 300; }, 1, false, "M12 < V6"},
        {"draw range down", 11, [] { DRAWRANGE = 200; }, -1, true, "M12 V4 >"},
        {"mouse at the lowest", 12, [] { mousesens = 0; }, -1, false, "M14 0 >"},
        {"mouse to the highest", 12, [] { mousesens = 9; }, 1, true, "M14 < 10"},
        {"mouse up", 12, [] { mousesens = 5; }, 1, true, "M14 < 6 >"},
        {"invert on", 13, [] { invertyaxis = false; }, 1, true, "M15 < V0"},
        {"easy control on", 14, [] { g_heli_control_easy = false; }, 1, true, "M70 < M71"},
        {"easy control off", 14, [] { g_heli_control_easy = true; }, -1, true, "M70 M72 >"},
        {"the gap row", 15, [] {}, 1, false, ""},
        {"the back row", 16, [] {}, 1, false, "M13"},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once for the whole test, so the loop calls it again to undo the
        // case before. It must come ahead of c.before(), or it would wipe out the value the case
        // sets.
        SetUp();
        c.before();
        // The step comes first, because the label is read from the settings the step has left.
        EXPECT_EQ(StepOptionRow(c.row, c.dir), c.changed) << c.what;
        EXPECT_EQ(Text(c.row), c.label) << c.what;
    }
}

TEST_F(OptionRows, TenStepsFillTheVolumeExactly) {
    soundvolume = 0;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(StepOptionRow(0, 1)) << "step " << i;
    // An exact comparison on purpose: adding 0.1f ten times in float gives slightly more than 1,
    // so plain adding would miss the top that the next line relies on.
    EXPECT_EQ(soundvolume, 1.0f);
    EXPECT_FALSE(StepOptionRow(0, 1));
}

TEST_F(OptionRows, TheTreesRangeFollowsTheDrawRange) {
    // Pairs of the draw range and the trees' range, which is half of it.
    const int ranges[][2] = {{100, 50}, {200, 100}, {300, 150}};
    DRAWRANGE = 100;
    // The draw range is already at its lowest, so this step leaves it at 100. The trees' range is
    // still set from it, and goes from SetUp's 100 to 50.
    StepOptionRow(11, -1);
    EXPECT_EQ(MAXTREESRANGE, 50);
    // Starts at 1, since the first pair was covered by the step above.
    for (int step = 1; step < 3; ++step) {
        StepOptionRow(11, 1);
        EXPECT_EQ(DRAWRANGE, ranges[step][0]);
        EXPECT_EQ(MAXTREESRANGE, ranges[step][1]);
    }
}

// Listed is handed to StepMapRow and gets only a map number, so the set it looks in is a global
// that each case fills first.
std::set<int> g_maps;
bool Listed(int map) { return g_maps.count(map) > 0; }

TEST(MapRow, StepsWithinTheUnlockedMapsAndSkipsMissingOnes) {
    struct Case {
        const char* what;
        int current, dir, limit;
        std::set<int> maps;
        int level;
        bool changed;
    };
    const std::set<int> all = {1, 2, 3, 4, 5, 6};
    // A step goes on in its direction until it finds a listed map: from 1 upwards with {1, 3, 4,
    // 5} it lands on 3. With none left up to the limit the map stays. A start outside the range is
    // brought back without counting as a change: 7 with limit 5 gives 5 and false. A limit of 0 is
    // taken as 1, so map 1 has nowhere to go.
    const Case cases[] = {
        {"down", 2, -1, 5, all, 1, true},
        {"down at the first", 1, -1, 5, all, 1, false},
        {"up", 4, 1, 5, all, 5, true},
        {"up at the limit", 5, 1, 5, all, 5, false},
        {"the airplane's sixth map in developer mode", 5, 1, 6, all, 6, true},
        {"over a missing map", 1, 1, 5, {1, 3, 4, 5}, 3, true},
        {"no map further up", 1, 1, 5, {1}, 1, false},
        {"no map further down", 3, -1, 5, {3}, 3, false},
        {"beyond the limit comes back to it", 7, 1, 5, all, 5, false},
        {"below the first comes back to it", 0, -1, 5, all, 1, false},
        {"a limit below 1 counts as 1", 1, 1, 0, all, 1, false},
    };
    for (const Case& c : cases) {
        g_maps = c.maps;
        const MapRowStep step = StepMapRow(c.current, c.dir, c.limit, Listed);
        EXPECT_EQ(step.level, c.level) << c.what;
        EXPECT_EQ(step.changed, c.changed) << c.what;
    }
}

TEST(MapRow, AMapNeedsItsMapIni) {
    koravel_test::TempDir dir;
    // mkdir makes one level at a time, so the parents come first, and an assertion stops the test
    // if one fails.
    ASSERT_EQ(mkdir(dir.file("gfx").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("gfx/maps").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("gfx/maps/map01").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("gfx/maps/map02").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("gfx/maps/map02/map.ini").c_str(), 0755), 0);  // a folder, not a file
    ASSERT_EQ(mkdir(dir.file("gfx/maps/map03").c_str(), 0755), 0);
    koravel_test::WriteBytes(dir.file("gfx/maps/map03/map.ini"), "name\nx\n");
    // MapFolderExists takes only a number and looks below the working folder, so the checks run
    // inside the test folder. Map 1 has a folder but no "map.ini", map 2 has a folder of that
    // name, map 3 has the file and map 4 has nothing.
    koravel_test::InFolder(dir.path(), [] {
        EXPECT_FALSE(MapFolderExists(1));
        EXPECT_FALSE(MapFolderExists(2));
        EXPECT_TRUE(MapFolderExists(3));
        EXPECT_FALSE(MapFolderExists(4));
    });
}

TEST(SteeringRow, StaysWithinKeyboardAndPad) {
    struct Case {
        int type, dir, after;
        bool changed;
    };
    // Two values only, 0 and 1, with no wrapping round: a step beyond either end leaves the value
    // and reports no change.
    const Case cases[] = {{0, -1, 0, false}, {0, 1, 1, true}, {1, 1, 1, false}, {1, -1, 0, true}};
    for (const Case& c : cases) {
        // StepSteering changes its argument in place, so it gets a copy of the case's value.
        int type = c.type;
        EXPECT_EQ(StepSteering(type, c.dir), c.changed) << c.type << " by " << c.dir;
        EXPECT_EQ(type, c.after) << c.type << " by " << c.dir;
    }
}

// The pointed row's larger bar stays within half the gap to each
// neighbour: it never reaches the next row's bar, whose right end the tilted
// panel brings close.
TEST(MenuRules, ThePointedRowsBarLeavesItsNeighboursClear) {
    for (int row = 0; row < kMenuRows; ++row) {
        SCOPED_TRACE(row);
        // Spans are fractions of the page with y up, so top is the larger number. Row 0 runs from
        // 0.89 to 0.846 and row 1 starts at 0.84, which leaves 0.006 between them for the pointed
        // bar to grow into.
        const MenuBarSpan own = MenuRowBarSpan(row, false), pointed = MenuRowBarSpan(row, true);
        EXPECT_NEAR(own.top, 0.89f - 0.05f * row, 1e-5f);
        EXPECT_NEAR(own.bottom, 0.846f - 0.05f * row, 1e-5f);
        EXPECT_GT(pointed.top, own.top);
        EXPECT_LT(pointed.bottom, own.bottom);
        // The last row has no neighbour below, and the first none above.
        if (row + 1 < kMenuRows) {
            EXPECT_GT(pointed.bottom, MenuRowBarSpan(row + 1, false).top) << "clear of the next row";
        }
        if (row > 0) {
            EXPECT_LT(pointed.top, MenuRowBarSpan(row - 1, false).bottom) << "clear of the row before";
        }
    }
}

// Where a point of the menu page (fractions of the page, y up) shows in the
// window (pixels, y down) on the panel at rest: a 65 degree view, the panel
// 11 units away, turned 15 degrees about its upright axis.
MenuPoint OnThePanel(float u, float v, int w, int h) {
    // focal comes from half of the 65 degree view. The page is 12 units high and 11.25 times the
    // aspect wide, with its middle at x and y 0.
    const double aspect = double(w) / h, turn = 15 * M_PI / 180, focal = 1 / std::tan(32.5 * M_PI / 180);
    const double x = 5.625 * aspect * (2 * u - 1), y = -6 + 12 * v;
    // The turn takes the right half of the page away from the viewer: a positive x makes eyeZ more
    // negative. That is why the rows are lower and closer together at their right end. The panel
    // also stands 1 unit to the left of the view's middle.
    const double eyeX = x * std::cos(turn) - 1, eyeZ = -x * std::sin(turn) - 11;
    const double ndcX = focal / aspect * eyeX / -eyeZ, ndcY = focal * y / -eyeZ;
    // Turns -1 to 1 into pixels and flips y. The page's middle, u and v 0.5, shows at about (589,
    // 360) in a 1280 x 720 window.
    return {float((ndcX + 1) / 2 * w), float((1 - ndcY) / 2 * h)};
}

// Each option row's arrows are drawn on the tilted panel where that row's hit
// box lies, and pointing at one lights the row's whole bar with the arrow, so
// a player sees which row the arrow changes though it stands level with the
// text of another.
TEST(MenuArrows, EachArrowLightsTheRowItChangesWhereThatRowIsDrawn) {
    const struct {
        int zone;
        float u;  // the arrow's middle across the page
    } arrows[] = {{kZoneLeftArrow, 0.7375f}, {kZoneRightArrow, 0.8125f}};
    for (const auto& size : {std::pair<int, int>{1280, 720}, {800, 600}}) {
        // Rows 0 to 14 are the ones with a value and arrows; 15 is the gap and 16 the back row.
        for (int row = 0; row <= 14; ++row) {
            for (const auto& arrow : arrows) {
                SCOPED_TRACE(std::to_string(size.first) + " row " + std::to_string(row) + " zone " +
                             std::to_string(arrow.zone));
                // 0.868 is the middle of row 0's bar, between 0.89 and 0.846, and each row lies
                // 0.05 lower. In the wide window row 0's left arrow shows near (806, 156), inside
                // the zone from 774 to 836 and inside row 0's slanted quad there.
                const MenuPoint drawn = OnThePanel(arrow.u, 0.868f - 0.05f * row, size.first, size.second);
                EXPECT_EQ(MenuPointedQuad(drawn.x, drawn.y, size.first, size.second), row);
                const int zone = MenuPointerZone(drawn.x, size.first);
                EXPECT_EQ(zone, arrow.zone);
                // Takes the row and zone found from the pointer, so this follows the whole way
                // from a drawn arrow to what lights up.
                const MenuHighlight lit = MenuPointedHighlight(kPageOptions, row, zone);
                EXPECT_TRUE(lit.bar) << "the row the arrow changes is lit";
                EXPECT_EQ(lit.arrow, arrow.zone);
            }
        }
    }
    // A button row lights its bar from its label only; the back row has no arrows.
    EXPECT_TRUE(MenuPointedHighlight(kPageOptions, 16, kZoneLabel).bar);
    EXPECT_FALSE(MenuPointedHighlight(kPageOptions, 16, kZoneRightArrow).bar);
    // kZoneLabel as the arrow means that no arrow is lit.
    EXPECT_EQ(MenuPointedHighlight(kPageOptions, 16, kZoneRightArrow).arrow, kZoneLabel);
}

}  // namespace
