// The mission script reader: keyword lines into g_mission, the checks that
// keep every stored index inside the table it will index, the release of the
// parts, and the generated scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/fire.h"
#include "flight/ships.h"
#include "flight/wind.h"
#include "generated_scripts.h"
#include "in_folder.h"
#include "missions/missions.h"
#include "shell/daylight.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/buildings.h"
#include "world/world.h"

namespace {

using koravel_test::GeneratedScripts;
using koravel_test::LogLines;
using koravel_test::ScopedUserFolder;

// Three parts; part 1 selected with fire cells and three targets, target 1
// selected with two people; two objects, two swaps and two forced fires.
const char* const kBase =
    "#part_max 3\n"
    "#object_max 2\n"
    "#object_replace_max 2\n"
    "#force_pole_fire_max 2\n"
    "#set_part 1\n"
    "#pole_fire_max 2\n"
    "#target_max 3\n"
    "#set_target 1\n"
    "#target_actor_max 2\n";

// Indexes the part list without a check, so call it only after a read whose #part_max is above i.
// The reader allocates the list and the release nulls it, so a reference must not be kept across
// another read.
game_missions_part_t& Part(int i) { return g_mission.m_part[i]; }
// Fixed to part 1, which kBase leaves selected with three targets; tests on part 0 go through
// Part(0).m_target instead.
game_missions_part_target_t& Target(int i) { return Part(1).m_target[i]; }
game_missions_part_target_actor_t& Person(int i) { return Target(1).m_actor[i]; }

// g_mission is one global for the whole test program, so its lists are released on both sides of a
// test. The folder member is built before SetUp and destroyed after TearDown.
class MissionScriptTest : public testing::Test {
protected:
    void SetUp() override {
        ZAV_MissionPartFree();
        // The end text is a global outside g_mission and is emptied separately, so that a text
        // from an earlier test cannot pass for this one's.
        g_mission_text[0] = 0;
    }
    void TearDown() override { ZAV_MissionPartFree(); }

    void Read(const std::string& script) {
        // The name given here is what complaints print before the line number. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_TRUE(ZAV_MissionPrepareText(script.data(), static_cast<int>(script.size()), "test.txt"));
    }
    // The script's complaints in the log.
    std::vector<std::string> Complaints() const {
        std::vector<std::string> lines;
        // rfind with position 0 can match only at the start, so log lines that mention a script
        // further in are passed over.
        for (const std::string& line : LogLines(folder_))
            if (line.rfind("script ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    ScopedUserFolder folder_;
};

// One row is a script line and one field to look at. Fields of different number types go through
// double so that one table can hold them.
struct LineCase {
    const char* line;  // appended to kBase
    // A function, not a value: the lists behind Part, Target and Person exist only once the row's
    // script has been read.
    std::function<double()> field;
    double expected;
    // Pulling a value into range may be silent or not: #object_max 30 becomes 20 with 0 lines,
    // #part_max 200 becomes 100 with 1.
    int complaints;  // log lines the line gives
};

TEST_F(MissionScriptTest, EachKeywordAgainstItsField) {
    // 13 characters and 250 spaces make 263, a length the table expects to be refused. The string
    // must outlive the table, which keeps only its c_str pointer.
    const std::string longLine = "#reputation 5" + std::string(250, ' ');
    // The limits follow from kBase: with three parts #actor_out_part_index 2 is kept and 3
    // refused, and with two people slot 2 is outside. A refused line leaves the field's default,
    // while a target selection is pulled to the nearest one: #set_target 7 picks 2 and -2 picks 0.
    // Time values are multiplied by 1000, so 90 gives 90000.
    const LineCase cases[] = {
        // mission keywords
        {"#mission_time 90", [] { return g_mission.m_time; }, 90000, 0},
        {"#mission_time -5", [] { return g_mission.m_time; }, 0, 0},
        {"#reputation 7", [] { return g_mission.m_reputation; }, 7, 0},
        {"#Reputation 4", [] { return g_mission.m_reputation; }, 4, 0},
        {"#fire_time_step 30", [] { return g_mission.m_fire_time_step; }, 30000, 0},
        {"#object_max 30", [] { return g_mission.m_object_max; }, 20, 0},
        {"#object_replace 1 55 12", [] { return g_mission.m_object_replace[1].m_index; }, 55, 0},
        {"#object_replace 1 55 12", [] { return g_mission.m_object_replace[1].m_typ; }, 12, 0},
        {"#object_replace 2 55 12", [] { return g_mission.m_object_replace[1].m_index; }, -1, 1},
        {"#object_replace 0 5 300", [] { return g_mission.m_object_replace[0].m_index; }, -1, 1},
        {"#force_pole_fire 1 10 499", [] { return g_mission.m_force_pole_fire[1].m_z; }, 499, 0},
        {"#force_pole_fire 0 500 3", [] { return g_mission.m_force_pole_fire[0].m_x; }, 0, 1},
        {"#force_pole_fire 0 3 -1", [] { return g_mission.m_force_pole_fire[0].m_x; }, 0, 1},
        // The lowest count a script can give leaves no slot at all.
        {"#force_pole_fire_max -2147483648\n#force_pole_fire 0 3 3", [] { return g_mission.m_force_pole_fire[0].m_x; },
         0, 1},
        {"#object_replace_max -2147483648\n#object_replace 0 5 12", [] { return g_mission.m_object_replace[0].m_index; },
         -1, 1},
        {"#object_max -2147483648\n#object_create 0 #b_model 12 1 2 3 4 5 6", [] { return g_mission.m_object[0].m_table; },
         0, 1},
        {"#ship_create 3 4 1 2 3 45 1000 0 0 0 0.5 sphere", [] { return g_mission.m_ship[3].m_index; }, 4, 0},
        {"#ship_create 3 4 1 2 3 45 1000 0 0 0 0.5 sphere", [] { return g_mission.m_ship[3].m_collision; }, 1, 0},
        {"#ship_create 3 4 1 2 3 45 1000 0 0 0 0.5 sphere", [] { return g_mission.m_ship[3].m_mass; }, 1000, 0},
        {"#ship_create 3 20 1 2 3 45 1000 0 0 0 0.5 box", [] { return g_mission.m_ship[3].m_index; }, -1, 1},
        {"#ship_create 20 4 1 2 3 45 1000 0 0 0 0.5 box", [] { return g_mission.m_ship[19].m_index; }, -1, 1},
        {"#ship_create 0 4 0 0 0 0 1 0 0 0 0 box\n#ship_create 1 4 0 0 0 0 1 0 0 0 0 box",
         [] { return g_mission.m_ship[1].m_index; }, -1, 1},
        {"#ship_create 0 4 0 0 0 0 1 0 0 0 0 box\n#ship_create 0 5 0 0 0 0 1 0 0 0 0 box",
         [] { return g_mission.m_ship[0].m_index; }, 5, 0},
        {"#object_create 1 #b_model 12 1 2 3 4 5 6", [] { return g_mission.m_object[1].m_table; }, 1, 0},
        {"#object_create 1 #b_model 12 1 2 3 4 5 6", [] { return g_mission.m_object[1].m_rot.m_z; }, 6, 0},
        {"#object_create 1 #B_MODEL 12 1 2 3 4 5 6", [] { return g_mission.m_object[1].m_table; }, 0, 0},
        {"#object_create 1 #B_MODEL 12 1 2 3 4 5 6", [] { return g_mission.m_object[1].m_index; }, 12, 0},
        {"#object_create 2 #b_model 12 1 2 3 4 5 6", [] { return g_mission.m_object[1].m_table; }, 0, 1},
        {"#object_create 0 #b_model 300 1 2 3 4 5 6", [] { return g_mission.m_object[0].m_table; }, 0, 1},
        {"#part_max 200", [] { return g_mission.m_part_max; }, 100, 1},
        {"#part_max -1", [] { return g_mission.m_part_max; }, 3, 0},
        {"#set_part 2", [] { return Part(2).m_rope_type; }, -1, 0},
        {"#rain 1.5", [] { return g_mission.m_rain; }, 1.5, 0},
        {"#clouds 0.25", [] { return g_mission.m_clouds; }, 0.25, 0},
        {"#timeofday 180.5", [] { return g_mission.m_timeofday; }, 180.5, 0},
        {"#wind_speed 2", [] { return g_mission.m_wind_speed; }, 2, 0},
        // part keywords
        {"#pole_fire_add 1 499 0", [] { return Part(1).m_pole_fire[1].m_x; }, 499, 0},
        {"#pole_fire_add 1 500 0", [] { return Part(1).m_pole_fire[1].m_x; }, 0, 1},
        {"#pole_fire_add -1 3 3", [] { return Part(1).m_pole_fire[0].m_x; }, 0, 1},
        {"#pole_fire_add 2 3 3", [] { return Part(1).m_pole_fire_max; }, 2, 1},
        {"#pole_fire_max 300000", [] { return Part(1).m_pole_fire_max; }, 250000, 1},
        {"#remove_rope 1", [] { return Part(1).m_remove_rope; }, 1, 0},
        {"#remove_object 2", [] { return Part(1).m_remove_object; }, 1, 0},
        {"#object_unreplace 19", [] { return Part(1).m_object_unreplace; }, 19, 0},
        {"#object_unreplace 20", [] { return Part(1).m_object_unreplace; }, -1, 1},
        {"#target_actor_action 2", [] { return Part(1).m_target_actor_action; }, 2, 0},
        {"#actor_out_part_index 2", [] { return Part(1).m_actor_out_part_index; }, 2, 0},
        {"#actor_out_part_index 3", [] { return Part(1).m_actor_out_part_index; }, -1, 1},
        {"#search_point 10 20", [] { return Part(1).m_search_point_pos[1]; }, 20, 0},
        {"#actor 1", [] { return Part(1).m_actor; }, 1, 0},
        {"#actor_hero_index 26", [] { return Part(1).m_actor_hero_index; }, 26, 0},
        {"#actor_hero_index 27", [] { return Part(1).m_actor_hero_index; }, 0, 1},
        {"#TYPE 4", [] { return Part(1).m_type; }, 4, 0},
        {"#TYPE 4", [] { return Part(1).m_rope_type; }, 1, 0},
        {"#type 2", [] { return Part(1).m_rope_type; }, -1, 0},
        {"#time 60", [] { return Part(1).m_time; }, 60000, 0},
        {"#point_time 5", [] { return Part(1).m_point_time; }, 5000, 0},
        {"#rope_len 12.5", [] { return Part(1).m_rope_len; }, 12.5, 0},
        {"#target_once 1", [] { return Part(1).m_target_once; }, 1, 0},
        {"#target_copy 0", [] { return Part(1).m_target_copy; }, 0, 0},
        {"#target_copy 3", [] { return Part(1).m_target_copy; }, -1, 1},
        {"#target_max 25", [] { return Part(1).m_target_max; }, 19, 0},
        {"#target_max -3", [] { return Part(1).m_target_max; }, 0, 0},
        {"#target_max 5", [] { return Target(1).m_actor_max; }, 0, 0},
        {"#set_target 7\n#target_point_type 4", [] { return Target(2).m_point_type; }, 4, 0},
        {"#set_target -2\n#target_point_type 4", [] { return Target(0).m_point_type; }, 4, 0},
        {"#target_max 0\n#set_target 0\n#target_point_type 4", [] { return Target(0).m_point_type; }, 0, 2},
        {"#set_part 5\n#type 3", [] { return Part(1).m_type; }, 0, 1},
        // target keywords
        {"#target_actor_max 60", [] { return Target(1).m_actor_max; }, 50, 1},
        {"#target_actor_max 0", [] { return Target(1).m_actor_max; }, 2, 0},
        {"#target_actor_assign 1 49 26 29 1 -1 3 1 1", [] { return Person(1).m_index; }, 49, 0},
        {"#target_actor_assign 1 49 26 29 1 -1 3 1 1", [] { return Person(1).m_type; }, 26, 0},
        {"#target_actor_assign 1 49 26 29 1 -1 3 1 1", [] { return Person(1).m_posit.m_y; }, -1, 0},
        {"#target_actor_assign 1 49 26 29 1 -1 3 1 1", [] { return Person(1).m_look_at; }, 1, 0},
        {"#target_actor_assign 1 49 26 29 1 -1 3 1 1", [] { return Part(1).m_rope_type; }, 0, 0},
        {"#target_actor_assign 1 49 26 29 1 -1 3 1 1", [] { return g_mission.m_actor_max; }, 50, 0},
        {"#target_actor_assign 1 50 3 0 0 0 0 0 0", [] { return Person(1).m_index; }, -1, 1},
        {"#target_actor_assign 2 5 3 0 0 0 0 0 0", [] { return g_mission.m_actor_max; }, 0, 1},
        {"#target_actor_assign 0 5 27 0 0 0 0 0 0", [] { return Person(0).m_index; }, 5, 1},
        {"#target_actor_assign 0 5 27 0 0 0 0 0 0", [] { return Person(0).m_type; }, -1, 1},
        {"#target_actor_assign 0 5 3 30 0 0 0 0 1", [] { return Person(0).m_type; }, -1, 1},
        {"#target_actor_assign 0 5 3 30 0 0 0 0 1", [] { return Part(1).m_rope_type; }, -1, 1},
        {"#target_actor_zombie 1 1", [] { return Person(1).m_zombie; }, 1, 0},
        {"#target_actor_stop_move 0 1", [] { return Person(0).m_stop_move; }, 1, 0},
        {"#target_actor_flare_help 1 1", [] { return Person(1).m_flare_help; }, 1, 0},
        {"#target_actor_flare_help 2 1", [] { return Person(1).m_flare_help; }, 0, 1},
        {"#target_object_index 1", [] { return Target(1).m_index; }, 1, 0},
        {"#target_object_index 2", [] { return Target(1).m_index; }, -1, 1},
        {"#event_explosion 1 2 3 4", [] { return Target(1).m_explosion; }, 1, 0},
        {"#event_explosion 1 2 3 4", [] { return Target(1).m_explosion_point[3]; }, 4, 0},
        {"#target_point 1 -1 3 4", [] { return Target(1).m_point[1]; }, -1, 0},
        {"#actor_target_point 1 2 3 4", [] { return Target(1).m_actor_target_point[2]; }, 3, 0},
        // lines the reader refuses or passes over
        {"#target_point 1 2 3", [] { return Target(1).m_point[0]; }, 0, 1},
        {"#ship_create 0 4 1 2", [] { return g_mission.m_ship[0].m_index; }, -1, 1},
        {"#object_create 0 #b_model 12 1 2 3 4 5", [] { return g_mission.m_object[0].m_table; }, 0, 1},
        {longLine.c_str(), [] { return g_mission.m_reputation; }, 0, 1},
        {"#nonsense 3", [] { return g_mission.m_reputation; }, 0, 0},
        {"#", [] { return g_mission.m_reputation; }, 0, 0},
        {"#reputation", [] { return g_mission.m_reputation; }, 0, 1},
        {"#reputation x", [] { return g_mission.m_reputation; }, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Takes the place of folder_ for one row, so the count below holds only that row's
        // complaints.
        ScopedUserFolder folder;
        // A preparation keeps the object, swap and ship records behind their
        // counts; each case starts from a fresh record.
        ZAV_MissionPartFree();
        // The release has to come first: this assignment overwrites m_part, and lists still
        // hanging from it could no longer be freed.
        g_mission = game_missions_t{};
        Read(std::string(kBase) + c.line + "\n");
        EXPECT_FLOAT_EQ(c.field(), c.expected);
        int complaints = 0;
        for (const std::string& line : LogLines(folder))
            complaints += line.rfind("script test.txt:", 0) == 0;
        EXPECT_EQ(complaints, c.complaints);
    }
}

TEST_F(MissionScriptTest, AComplaintNamesTheFileAndTheLine) {
    Read(std::string(kBase) + "#pole_fire_add 0 500 0\n");
    const std::vector<std::string> complaints = Complaints();
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_EQ(complaints[0], "script test.txt:10: cell x 500 outside 0..499");
}

TEST_F(MissionScriptTest, TextsAreOwnCopiesAndARepeatReplacesTheFirst) {
    // The script is a temporary string, gone once this statement ends, so the checks below hold
    // only if the reader copied the texts. Quotes are stripped and a comma inside them is kept.
    Read(std::string(kBase) +
         "#text \"Fly north, then land\"\n"
         "#text \"Land at the harbour\"\n"
         "#text_monitor Briefing\n#text_console console\n#text_fail \"Too late\"\n"
         "#mission_text_end \"All done, well flown\"\n");
    EXPECT_STREQ(Part(1).m_text, "Land at the harbour");
    EXPECT_STREQ(Part(1).m_text_monitor, "Briefing");
    EXPECT_STREQ(Part(1).m_text_console, "console");
    EXPECT_STREQ(Part(1).m_text_fail, "Too late");
    // A part without a #text line has a null pointer, not an empty string.
    EXPECT_EQ(Part(0).m_text, nullptr);
    EXPECT_STREQ(g_mission_text, "All done, well flown");
}

TEST_F(MissionScriptTest, RepeatedArraysReplaceTheFirst) {
    // Under the leak checker, a list left behind by a repeat shows here.
    Read(std::string(kBase) +
         "#target_actor_max 4\n#target_actor_assign 3 7 1 0 0 0 0 0 0\n"
         "#pole_fire_max 5\n#part_max 2\n#set_part 0\n#target_max 1\n#set_target 0\n#target_actor_max 1\n");
    // The second #part_max drops the three parts of kBase with everything under them, so part 1 is
    // new here and its fire count of 5 is gone.
    EXPECT_EQ(g_mission.m_part_max, 2);
    EXPECT_EQ(Part(0).m_target[0].m_actor_max, 1);
    EXPECT_EQ(Part(0).m_target[0].m_actor[0].m_index, -1);
    EXPECT_EQ(Part(1).m_pole_fire_max, 0);
}

// Several keywords write the rope type and the latest stands: #set_part puts -1, #type 3 or 9 puts
// 1, and the person lines used here put 0. So type 3 and then a person ends at 0, the same person
// and then type 9 at 1, and selecting the part again brings back -1.
TEST_F(MissionScriptTest, TheRopeTypeFollowsTheLastKeyword) {
    const struct {
        const char* lines;
        int rope;
    } cases[] = {
        {"", 0},  // part 0 was never selected: as new
        {"#set_part 0", -1},
        {"#set_part 0\n#type 1", -1},
        {"#set_part 0\n#type 3", 1},
        {"#set_part 0\n#type 3\n#target_max 1\n#set_target 0\n#target_actor_max 1\n"
         "#target_actor_assign 0 0 1 0 0 0 0 0 1",
         0},
        {"#set_part 0\n#target_max 1\n#set_target 0\n#target_actor_max 1\n"
         "#target_actor_assign 0 0 1 0 0 0 0 0 1\n#type 9",
         1},
        {"#set_part 0\n#type 9\n#set_part 0", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each #part_max makes the single part new, so a rope type from the row before cannot
        // carry over.
        Read(std::string("#part_max 1\n") + c.lines + "\n");
        EXPECT_EQ(Part(0).m_rope_type, c.rope);
    }
}

TEST_F(MissionScriptTest, EachScriptStartsWithItsOwnCursors) {
    // The first script leaves part 1, target 2 selected; the second never
    // selects, so its keywords go to part 0 and target 0.
    Read("#part_max 2\n#set_part 1\n#target_max 3\n#set_target 2\n");
    Read("#part_max 2\n#type 5\n#target_max 1\n#target_point 1 2 3 4\n");
    // With the old cursors these lines would have gone to part 1 and to target 2, which the second
    // script's one-target list does not have.
    EXPECT_EQ(Part(0).m_type, 5);
    EXPECT_EQ(Part(0).m_target[0].m_point[3], 4);
    EXPECT_TRUE(Complaints().empty());
}

TEST_F(MissionScriptTest, LineEndsOfTheFile) {
    koravel_test::TempDir dir;
    const std::string path = dir.file("mission1.txt");
    // Three line ends in one file: CR LF, a byte 0xff directly before the next keyword, and the
    // bare end of the file. The hex escape stops at the # because that is no hex digit.
    koravel_test::WriteBytes(path, "#part_max 1\r\n#set_part 0\r\n#text \"Up, up\"\r\n#reputation 3\xff#mission_time 5");
    ASSERT_TRUE(ZAV_MissionPrepare(path.c_str()));
    EXPECT_EQ(g_mission.m_reputation, 3);
    EXPECT_EQ(g_mission.m_time, 5000u);
    EXPECT_STREQ(Part(0).m_text, "Up, up");
}

TEST_F(MissionScriptTest, AMissingScriptKeepsTheParts) {
    Read("#part_max 2\n#fire_time_step 10\n#object_replace_max 1\n#clouds 0.5\n");
    // Two world globals are moved off their defaults first, so the checks at the end prove a reset
    // and do not pass because nothing had changed.
    g_terrain_fire_time_step = 1;
    skyboxchange = 0.75f;
    EXPECT_FALSE(ZAV_MissionPrepare("no/such/mission1.txt"));
    EXPECT_EQ(g_mission.m_part_max, 2);
    // The mission-wide state is back to its defaults all the same.
    EXPECT_EQ(g_mission.m_fire_time_step, 0u);
    EXPECT_EQ(g_mission.m_object_replace_max, 0);
    // -1 stands for clouds the script did not set; it lies outside the 0..1 that a draw gives.
    EXPECT_EQ(g_mission.m_clouds, -1);
    EXPECT_EQ(g_terrain_fire_time_step, g_terrain_fire_default_time_step);
    EXPECT_EQ(skyboxchange, g_default_clouds);
}

TEST_F(MissionScriptTest, WeatherTheScriptLeavesOpenIsDrawnInRange) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        ZAV_Srand(seed);
        // Only the time of day is given, so rain, clouds and wind are drawn. The draws go into the
        // m_rnd_ fields, apart from those the keywords fill.
        Read("#part_max 1\n#timeofday 180\n");
        EXPECT_EQ(g_mission.m_timeofday, 180);
        EXPECT_GE(g_mission.m_rnd_rain, 0);
        EXPECT_LE(g_mission.m_rnd_rain, 1);
        EXPECT_GE(g_mission.m_rnd_clouds, 0);
        EXPECT_LE(g_mission.m_rnd_clouds, 1);
        EXPECT_GE(g_mission.m_rnd_wind_speed, 0);
        EXPECT_LE(g_mission.m_rnd_wind_speed, 5);
        // A drawn wind reaches the world during preparation, but one given by the script does not:
        // after #wind_speed 2 the last check still expects the default.
        EXPECT_EQ(wind.strength, g_mission.m_rnd_wind_speed);
        // Fixed by the script: nothing drawn, the world keeps the default.
        EXPECT_FLOAT_EQ(static_cast<float>(possx), g_default_timeofday);
    }
    ZAV_Srand(3);
    Read("#part_max 1\n#wind_speed 2\n");
    EXPECT_GE(g_mission.m_rnd_timeofday, 178.92f);
    EXPECT_LE(g_mission.m_rnd_timeofday, 182.70f);
    EXPECT_EQ(wind.strength, g_default_wind_speed);
}

TEST_F(MissionScriptTest, ACopiedPersonListIsReleasedByItsOwnPartOnly) {
    Read("#part_max 2\n#set_part 0\n#target_max 1\n#set_target 0\n#target_actor_max 3\n"
         "#set_part 1\n#target_max 1\n#target_copy 0\n");
    // What the mission check does when part 1 starts.
    game_missions_part_target_t& copy = Part(1).m_target[0];
    // A plain struct copy: both targets now point at the same three people, and the owner flag
    // comes along with the pointer.
    copy = Part(0).m_target[0];
    // Leaves part 0 as the only owner. With the flag set in both targets, the release would free
    // the one list twice.
    copy.m_actor_owned = false;
    ZAV_MissionPartFree();  // a second release of the list would show under the address checker
    EXPECT_EQ(g_mission.m_part, nullptr);
    EXPECT_EQ(g_mission.m_part_max, 0);
}

TEST_F(MissionScriptTest, ReleasingTwiceAndTheWorldItLeaves) {
    Read("#part_max 1\n#ship_create 2 5 0 0 0 0 1 0 0 0 0 box\n");
    // Sets by hand what a mission under way leaves in the world globals: a person in use and
    // moving, both progress flags and one ship counted.
    g_actor[7].m_used = g_actor[7].m_show = g_actor[7].m_zombie = true;
    g_actor[7].m_move = 2;
    g_mission_in_progress = g_mission_in_progress_zone = true;
    g_ships_num = 1;
    // The first round must undo that state; the second releases a mission already released and
    // must end with the same result.
    for (int round = 0; round < 2; ++round) {
        ZAV_MissionPartFree();
        EXPECT_EQ(g_mission.m_ship[2].m_index, -1);
        EXPECT_EQ(g_ships_num, 0);
        EXPECT_FALSE(g_mission_in_progress || g_mission_in_progress_zone);
        EXPECT_FALSE(g_actor[7].m_used || g_actor[7].m_show || g_actor[7].m_zombie);
        EXPECT_EQ(g_actor[7].m_move, 0);
    }
}

TEST_F(MissionScriptTest, PreparingNeverTakesOutBuildingsItDidNotPlace) {
    // MAXBUILDINGS is a variable that counts the buildings in use, not a constant, so it is put
    // back for the tests that follow.
    const int saved = MAXBUILDINGS;
    MAXBUILDINGS = 5;
    building[4].jest = true;
    const char* script = "#object_max 2\n#object_create 0 #b_model 3 0 0 0 0 0 0\n"
                         "#object_create 1 #m_model 3 0 0 0 0 0 0\n#part_max 1\n";
    // The script names two objects, yet reading places neither. If each new read took two out
    // again, the count would fall from 5 to 3 and then to 1.
    for (int round = 0; round < 3; ++round)
        Read(script);
    EXPECT_EQ(MAXBUILDINGS, 5);
    EXPECT_TRUE(building[4].jest);

    // One object placed by a build: exactly that entry goes, once.
    building[5].jest = true;
    // Imitates one placement: object 0 holds building entry 5, one object counts as placed, and
    // the building count covers that entry. The three must agree before the release.
    g_mission.m_object[0].m_building = 5;
    g_mission.m_object_placed = 1;
    MAXBUILDINGS = 6;
    ZAV_MissionPartFree();
    // This call must find no placed object left; taking one more would drop the count to 4 and
    // lose building 4, which the mission did not place.
    ZAV_MissionPartFree();
    EXPECT_EQ(MAXBUILDINGS, 5);
    EXPECT_FALSE(building[5].jest);
    EXPECT_TRUE(building[4].jest);
    building[4].jest = false;
    MAXBUILDINGS = saved;
}

TEST_F(MissionScriptTest, TheCurrentPartOnlyInsideTheParts) {
    Read("#part_max 2\n");
    const struct {
        int num;
        bool some;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    // The number is written directly, so MissionCurrentPart has to check both ends itself: with
    // two parts, 2 equals the count and is already outside.
    for (const auto& c : cases) {
        g_mission.m_part_num = c.num;
        EXPECT_EQ(MissionCurrentPart() != nullptr, c.some) << c.num;
    }
    // 0 was a valid number a moment ago, so the null below comes from the release and not from the
    // index.
    g_mission.m_part_num = 0;
    ZAV_MissionPartFree();
    EXPECT_EQ(MissionCurrentPart(), nullptr);
}

TEST_F(MissionScriptTest, EveryGeneratedScriptReadsWithoutAComplaint) {
    std::vector<std::string> scripts = GeneratedScripts();
    ASSERT_FALSE(scripts.empty());
    const std::vector<std::string> scenarios = koravel_test::ScenarioScripts();
    scripts.insert(scripts.end(), scenarios.begin(), scenarios.end());
    for (const std::string& path : scripts) {
        SCOPED_TRACE(path);
        // Fatal, because a script that cannot be opened keeps the parts of the one before, and the
        // count check would pass on those.
        ASSERT_TRUE(ZAV_MissionPrepare(path.c_str()));
        EXPECT_GT(g_mission.m_part_max, 0);
    }
    // Comparing with an empty list, instead of asking empty(), prints the offending lines when the
    // check fails.
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}


// The scenario tests' short missions, read by the game's own reader: together
// they hold every part type that can finish, each as the last part of some
// mission (so its success is the mission's), and every target lies near the
// helicopter's start on map 01, as the game's map file gives it; only water
// (the bucket's and the sink's) and the woods the bucket puts out lie
// farther, by the nearest sea.
TEST_F(MissionScriptTest, ScenarioScriptsLieRoundTheBaseAndCoverEveryFinishingPart) {
    // Has to come before the loop: it loads the start position, mapstartx and mapstartz, from
    // which the distances are measured.
    ASSERT_TRUE(LoadMapIni((std::string(KORAVEL_RUNTIME_DIR) + "/gfx/maps/map01/map.ini").c_str()));
    const float kNear = 400, kNearestSea = 2500;
    const std::vector<std::string> scripts = koravel_test::ScenarioScripts();
    ASSERT_FALSE(scripts.empty());
    std::set<int> types, lastTypes;
    for (const std::string& path : scripts) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(ZAV_MissionPrepare(path.c_str()));
        // Fatal, since the last part is taken at m_part_max - 1, which would be -1 for a mission
        // without parts.
        ASSERT_GT(g_mission.m_part_max, 0);
        for (int p = 0; p < g_mission.m_part_max; ++p) {
            const game_missions_part_t& part = g_mission.m_part[p];
            types.insert(part.m_type);
            // A part without targets would skip the distance loop and pass unchecked.
            ASSERT_GE(part.m_target_max, 1) << "part " << p;
            // Types 5, 6 and 10 get the wide limit: a target 1000 from the start passes for them
            // and fails for the others, which must stay under 400.
            const bool bySea = part.m_type == 5 || part.m_type == 6 || part.m_type == 10;
            for (int t = 0; t < part.m_target_max; ++t) {
                // Only elements 0 and 2 are compared, with the start's x and z; element 1 plays no
                // part in the distance.
                const float* at = part.m_target[t].m_point;
                EXPECT_LT(std::hypot(at[0] - mapstartx, at[2] - mapstartz), bySea ? kNearestSea : kNear)
                    << "part " << p << " type " << part.m_type;
            }
        }
        lastTypes.insert(g_mission.m_part[g_mission.m_part_max - 1].m_type);
    }
    // Equality, so a type new to the scenarios fails as well as a lost one; 7 and 8 must not
    // appear.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 9, 10}));
    // Only presence is asked: other types may come last too, as long as each of these five does so
    // at least once.
    for (int type : {0, 2, 4, 6, 10})
        EXPECT_TRUE(lastTypes.count(type)) << "no scenario ends with a part of type " << type;
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

}  // namespace
