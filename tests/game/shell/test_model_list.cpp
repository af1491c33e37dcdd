// Model lists without a window: lines read from a file and turned into
// commands, lines that are skipped, the keyword texts of model comments, the
// collision names, the light-joint lists and the ships' control definitions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/zav_lines.h"
#include "flight/building_physics.h"
#include "flight/joint_lights.h"
#include "flight/ships.h"
#include "model/zav_ms3d_model.h"
#include "model_list_fixture.h"
#include "physics/zav_physiccontrol.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/texts.h"
#include "test_support.h"
#include "user_folder.h"

namespace {

using koravel_test::TempDir;
using koravel_test::WriteBytes;

// One parsed line in a form that can be compared. Refused lines have keyword -1, slot 0 and an
// empty path, and Refused builds the same values for the expected side.
struct Parsed {
    int result;
    int keyword;
    int slot;
    std::string path;
};

// Every non-empty line of the text, read as the list reader reads a file.
std::vector<Parsed> ParseListText(const std::string& text) {
    TempDir dir;
    WriteBytes(dir.file("list.txt"), text);
    std::vector<Parsed> parsed;
    // Goes through the real line reader rather than splitting the text here, so line ends, the
    // 0xFF byte and a last line without an end are tested along with the parser.
    ZAV_ReadDefinitionLines(dir.file("list.txt").c_str(), [&](char* line, int length) {
        if (length == 0)
            return;
        model_list_command command;
        const int result = ZAV_ParseModelListLine(line, length, command);
        // The fields of the command are read only when the line was accepted; for a refused line
        // fixed values are stored instead.
        if (result == MODEL_LINE_COMMAND)
            parsed.push_back({result, command.keyword, command.slot, command.path});
        else
            parsed.push_back({result, -1, 0, ""});
    });
    return parsed;
}

Parsed Command(int keyword, int slot, const std::string& path = "") {
    return {MODEL_LINE_COMMAND, keyword, slot, path};
}
Parsed Refused(int result) { return {result, -1, 0, ""}; }

struct LineCase {
    const char* name;
    std::string text;
    std::vector<Parsed> expected;
};

TEST(ModelListLines, EachLineBecomesACommandOrIsRefusedWithItsReason) {
    // The prefix "#m_model 10 " has 12 characters. With 242 more the line has 254 and passes, with
    // 243 it has 255 and is refused, and with all 288 it has 300.
    const std::string longPath(288, 'x');
    // Ranges are tested on both sides of each limit. Models and buildings start at 1, ships,
    // actors and animations at 0. The slot abc reads as 0 and so is out of range for a model. A
    // line that lacks a field is reported as such, which differs from a line that has no known
    // keyword.
    const LineCase cases[] = {
        {"model slots 1..299", "#m_model 0 a\n#m_model 1 a\n#m_model 299 b\n#m_model 300 c\n",
         {Refused(MODEL_LINE_OUT_OF_RANGE), Command(MODEL_LIST_MODEL, 1, "a"), Command(MODEL_LIST_MODEL, 299, "b"),
          Refused(MODEL_LINE_OUT_OF_RANGE)}},
        {"building slots 1..299", "#b_model 0 a\n#b_model 1 a\n#b_model 299 b\n#b_model 300 c\n",
         {Refused(MODEL_LINE_OUT_OF_RANGE), Command(MODEL_LIST_BUILDING, 1, "a"),
          Command(MODEL_LIST_BUILDING, 299, "b"), Refused(MODEL_LINE_OUT_OF_RANGE)}},
        {"ship slots 0..19", "#s_model 0 ships/a\n#s_model 19 ships/b\n#s_model 20 ships/c\n#s_model -1 d\n",
         {Command(MODEL_LIST_SHIP, 0, "ships/a"), Command(MODEL_LIST_SHIP, 19, "ships/b"),
          Refused(MODEL_LINE_OUT_OF_RANGE), Refused(MODEL_LINE_OUT_OF_RANGE)}},
        {"actor slots 0..26, animation slots 0..29",
         "#s_actor 26 a\n#s_actor 27 a\n#s_animation 29 b\n#s_animation 30 b\n",
         {Command(MODEL_LIST_ACTOR, 26, "a"), Refused(MODEL_LINE_OUT_OF_RANGE), Command(MODEL_LIST_ANIMATION, 29, "b"),
          Refused(MODEL_LINE_OUT_OF_RANGE)}},
        {"helipad lights 0..9", "#helipad_light 9 1 2 3 4\n#helipad_light 10 1 2 3 4\n",
         {Command(MODEL_LIST_HELIPAD_LIGHT, 9), Refused(MODEL_LINE_OUT_OF_RANGE)}},
        {"a keyword without all its fields",
         "#workstation 1 2 3\n#helipad_light 2 1 2 3\n#SetLOD\n#s_model 3\n#m_model 4\n#s_actor\n"
         "#s_animation 1\n#b_model 5\n",
         std::vector<Parsed>(8, Refused(MODEL_LINE_NO_FIELDS))},
        {"keywords in any letter case", "#M_MODEL 2 a\n#setlod 0\n#B_Model 3 b\n#WorkStation 1 2 3 4\n",
         {Command(MODEL_LIST_MODEL, 2, "a"), Command(MODEL_LIST_SET_LOD, 0), Command(MODEL_LIST_BUILDING, 3, "b"),
          Command(MODEL_LIST_WORKSTATION, 0)}},
        {"CR LF line ends", "#m_model 5 models/a.ms3d\r\n#b_model 6 b.ms3d\r\n",
         {Command(MODEL_LIST_MODEL, 5, "models/a.ms3d"), Command(MODEL_LIST_BUILDING, 6, "b.ms3d")}},
        {"a byte 0xFF ends a line", "#m_model 7 a\xff#b_model 8 b",
         {Command(MODEL_LIST_MODEL, 7, "a"), Command(MODEL_LIST_BUILDING, 8, "b")}},
        {"the last line without a line end", "#SetLOD 1\n#m_model 9 last.ms3d",
         {Command(MODEL_LIST_SET_LOD, 1), Command(MODEL_LIST_MODEL, 9, "last.ms3d")}},
        {"254 characters are a line, 255 and 300 are too long",
         "#m_model 10 " + longPath.substr(0, 242) + "\n#m_model 10 " + longPath.substr(0, 243) + "\n#m_model 10 " +
             longPath + "\n",
         {Command(MODEL_LIST_MODEL, 10, longPath.substr(0, 242)), Refused(MODEL_LINE_TOO_LONG),
          Refused(MODEL_LINE_TOO_LONG)}},
        {"commas and quotes split as everywhere", "#m_model,11,a.ms3d\n#b_model 12 \"models/my house.ms3d\"\n",
         {Command(MODEL_LIST_MODEL, 11, "a.ms3d"), Command(MODEL_LIST_BUILDING, 12, "models/my house.ms3d")}},
        {"no keyword of a list", "#tree 1 a\nm_model 1 a\nx\n#m_model abc a\n",
         {Refused(MODEL_LINE_IGNORED), Refused(MODEL_LINE_IGNORED), Refused(MODEL_LINE_IGNORED),
          Refused(MODEL_LINE_OUT_OF_RANGE)}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Parsed> parsed = ParseListText(c.text);
        // This stops the test when the counts differ, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(parsed.size(), c.expected.size());
        for (size_t i = 0; i < parsed.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(parsed[i].result, c.expected[i].result);
            EXPECT_EQ(parsed[i].keyword, c.expected[i].keyword);
            EXPECT_EQ(parsed[i].slot, c.expected[i].slot);
            EXPECT_EQ(parsed[i].path, c.expected[i].path);
        }
    }
}

TEST(ModelListLines, NumbersOfTheLightAndTheWorkstation) {
    char line[] = "#helipad_light 3 1.5 -2 3e1 1";
    model_list_command command;
    ASSERT_EQ(ZAV_ParseModelListLine(line, static_cast<int>(strlen(line)), command), MODEL_LINE_COMMAND);
    EXPECT_EQ(command.slot, 3);
    EXPECT_FLOAT_EQ(command.value[0], 1.5f);
    EXPECT_FLOAT_EQ(command.value[1], -2);
    // 3e1 is read as 30, so exponents are accepted as well as signs and fractions.
    EXPECT_FLOAT_EQ(command.value[2], 30);
    EXPECT_FLOAT_EQ(command.value[3], 1);

    char workstation[] = "#workstation 10 20.5 x 1";
    // The same command object is used again and its third value still holds 30 from the light. The
    // 0 expected below thus shows that an unreadable number is stored as 0 and not skipped.
    ASSERT_EQ(ZAV_ParseModelListLine(workstation, static_cast<int>(strlen(workstation)), command),
              MODEL_LINE_COMMAND);
    EXPECT_FLOAT_EQ(command.value[1], 20.5f);
    EXPECT_FLOAT_EQ(command.value[2], 0) << "a number that does not parse reads as 0";
}

// A line lacking its fields is skipped with a log line; so is a line over 254
// characters, whole, although its tail would be a command.
TEST(ModelListLines, SkippedLinesRunNothingAndAreLogged) {
    // Has to exist before the list is loaded, because the log lines are read back from this
    // folder.
    koravel_test::ScopedUserFolder folder;
    TempDir dir;
    // The second line is 254 spaces and then a light command of 24 characters, 278 in all. If the
    // reader cut it at 254 and took the rest as a new line, light 4 would be set.
    WriteBytes(dir.file("model.txt"), "#helipad_light 2 1 2 3\n" + std::string(254, ' ') +
                                          "#helipad_light 4 1 2 3 4\n#helipad_light 1 5 6 7 8\n");
    ZAV_LoadList(dir.file("model.txt").c_str(), false);

    // The last line sets light 1, and the count is one more than the slot.
    EXPECT_EQ(g_helipad_light_num, 2) << "only the last line ran";
    EXPECT_FLOAT_EQ(g_helipad_light[1].m_posit.m_x, 5);
    const std::vector<std::string> log = koravel_test::LogLines(folder);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "model list: fields missing, line skipped: #helipad_light 2 1 2 3");
    EXPECT_EQ(log[1], "model list: line over 254 characters skipped, length 278");
}

TEST(ModelListLines, AListThatCannotBeOpenedRunsNothing) {
    // 7 is a marker: a load that cleared the lights before finding out that the file is missing
    // would change it.
    g_helipad_light_num = 7;
    EXPECT_FALSE(ZAV_LoadModelList("no/such/model.txt", true));
    EXPECT_EQ(g_helipad_light_num, 7);
}

struct ParameterCase {
    const char* text;
    bool found;
    float value;
};

TEST(KeywordTexts, TheValueAfterTheFirstKeyThatHasOne) {
    // The key must match a whole word, so #anim_speedy does not count, while letter case is
    // ignored. A key followed by a word that is no number is found with the value 0, but a key at
    // the very end has no value and is not found.
    const ParameterCase cases[] = {
        {"#anim_speed 0.5", true, 0.5f},
        {"#alpha_zero #ANIM_SPEED 2 #nodetail", true, 2},
        {"#anim_speed 1 #anim_speed 2", true, 1},
        {"#anim_speed #anim_speed 3", true, 0},  // the key's next token, whatever it says
        {"#mass 5 #anim_speed", false, 9},       // the key last has no value
        {"#anim_speedy 3", false, 9},
        {"", false, 9},
    };
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.text);
        // 9 appears in no case text, so it shows that the value was left alone when the key was
        // not found.
        float value = 9;
        EXPECT_EQ(ZAV_ParameterGetFloat(c.text, "#anim_speed", value), c.found);
        EXPECT_FLOAT_EQ(value, c.value);
    }
    int number = -1;
    EXPECT_TRUE(ZAV_ParameterGetInt("#smoke 12.9", "#SMOKE", number));
    // 12.9 loses its fraction and is not rounded. The failed search that follows leaves this 12 in
    // place.
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(ZAV_ParameterGetInt("#smoke", "#smoke", number));
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(ZAV_ParameterGetInt(nullptr, "#smoke", number));
}

TEST(CollisionNames, EachNameInAnyCaseOthersMinusOne) {
    // The whole name has to match: BOXES starts with BOX but gives -1, as do the empty name and a
    // null pointer.
    const std::pair<const char*, int> cases[] = {
        {"BOX", 0},        {"sphere", 1},   {"Cylinder", 5}, {"TRIANGLE", 6}, {"convex", 7},
        {"convexhull", 8}, {"COMPOUND", 9}, {"capsule", -1}, {"", -1},        {"BOXES", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAV_GetCollisionType(c.first), c.second) << c.first;
    EXPECT_EQ(ZAV_GetCollisionType(nullptr), -1);
}

struct CommentCase {
    const char* comment;
    float mass;
    int collision;
    float strength;
};

TEST(CollisionFlags, ThePhysicsKeysOfAModelComment) {
    // A key missing from the comment leaves its field at the starting value. An unknown shape
    // differs from that: capsule is looked up and stores -1. A mass that is no number stores 0.
    const CommentCase cases[] = {
        {"#mass 500 #collision CONVEXHULL #strength 5000", 500, 8, 5000},
        {"#MASS 12 #Collision convex", 12, 7, -2},
        {"#collision capsule", -1, -1, -2},
        {"#mass 5 #strength 1 #mass 7", 7, -3, 1},  // a repeated key: its last value
        {"#strength 3 #mass", -1, -3, 3},           // a key last: ignored
        {"#collision", -1, -3, -2},
        {"#mass abc", 0, -3, -2},
    };
    for (const CommentCase& c : cases) {
        SCOPED_TRACE(c.comment);
        ZAV_Ms3d_model model;
        model.m_comment = strdup(c.comment);
        ZAV_BuildingData data{};
        // The three starting values differ from each other and from 0. The collision starts at -3
        // because -1 is already the answer for an unknown name.
        data.m_mass = -1;
        data.m_collision_type = -3;
        data.m_strength = -2;
        // The result says that the model has a comment and not that a key was used: "#collision"
        // alone changes nothing and still gives true.
        EXPECT_TRUE(ZAV_CreateCollisionFlag(&data, &model));
        EXPECT_FLOAT_EQ(data.m_mass, c.mass);
        EXPECT_EQ(data.m_collision_type, c.collision);
        EXPECT_FLOAT_EQ(data.m_strength, c.strength);
    }
    ZAV_Ms3d_model silent;
    ZAV_BuildingData data{};
    data.m_mass = 4;
    // Without a comment the function returns false and must leave the data as it was, here the
    // mass of 4.
    EXPECT_FALSE(ZAV_CreateCollisionFlag(&data, &silent)) << "no comment";
    EXPECT_FLOAT_EQ(data.m_mass, 4);
}

// Writes a small model file and loads it back, so the joint comments pass through the real loader.
// The group count is global and AssignJointFlare changes it, so each test starts it at 0.
class JointLights : public testing::Test {
protected:
    void SetUp() override { g_joint_flare.group_max = 0; }
    bool Load(const koravel_test::ListModel& fixture) {
        fixture.Write(dir.file("lights.ms3d"));
        return model.Load(dir.file("lights.ms3d").c_str());
    }
    TempDir dir;
    ZAV_Ms3d_model model;
    user_joint_flare lights{};
};

// Group 0 has 31 lights and fills the list, so the 9 lights of group 1 find no room. The group
// count is one more than the highest group stored, which is why it stays 1 and not 2.
TEST_F(JointLights, AModelWithMoreLightsThanTheListKeepsTheFirst31) {
    koravel_test::ListModel fixture;
    for (int n = 0; n < 31; ++n)
        fixture.joints.push_back({"light" + std::to_string(n), "#flare_group0_num" + std::to_string(n)});
    for (int n = 0; n < 9; ++n)
        fixture.joints.push_back({"red" + std::to_string(n), "#flare_group1_num" + std::to_string(n)});
    ASSERT_TRUE(Load(fixture));
    ASSERT_EQ(model.GetNumJoints(), 40);

    // The result goes to two places: the lights to the list passed in and the group count to the
    // global g_joint_flare.
    AssignJointFlare(&lights, &model);

    ASSERT_EQ(lights.max, JOINT_FLARE_MAX);
    EXPECT_EQ(lights.data[30].joint_index, 30);
    EXPECT_EQ(lights.data[30].group_index, 0);
    EXPECT_EQ(g_joint_flare.group_max, 1) << "the lights past the list count for no group";
}

TEST_F(JointLights, GroupsAndNumbersInOrderWithTheSubstringSearch) {
    koravel_test::ListModel fixture;
    fixture.joints = {
        {"plain", ""},
        {"tail", "#flare_group2_num0"},
        {"ten", "#flare_group0_num10"},  // also found for number 1, coming first
        {"nose", "#flare_group0_num0"},
    };
    ASSERT_TRUE(Load(fixture));

    AssignJointFlare(&lights, &model);

    ASSERT_EQ(lights.max, 4);
    // The search goes by group and then by number, not by joint order. Group 0 number 0 is joint
    // 3. Number 1 is found inside "num10", so joint 2 comes next, and it comes again for number 10
    // itself. Group 2 number 0 is joint 1 and comes last.
    const int joints[] = {3, 2, 2, 1};
    const int groups[] = {0, 0, 0, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lights.data[i].joint_index, joints[i]) << i;
        EXPECT_EQ(lights.data[i].group_index, groups[i]) << i;
    }
    // The highest group is 2, so the count is 3 even though group 1 has no lights.
    EXPECT_EQ(g_joint_flare.group_max, 3);

    ZAV_Ms3d_model dark;
    // A count left over from an earlier model must go back to 0 when the new model has no joints.
    lights.max = 5;
    AssignJointFlare(&lights, &dark);
    EXPECT_EQ(lights.max, 0);
}

// A second definition for a slot takes the place of the first, which is freed
// (the leak checker of the sanitizer build sees the first one otherwise).
TEST(ShipDefinitions, AReloadReplacesTheSlotsDefinition) {
    TempDir dir;
    // The two files differ only in the speed, 3 or 8, so the value read back tells which
    // definition the slot holds.
    WriteBytes(dir.file("a_phy.ini"), "#linear_speed 3\n");
    WriteBytes(dir.file("b_phy.ini"), "#linear_speed 8\n");
    ShipLoadDefinition(3, dir.file("a_phy.ini").c_str());
    ASSERT_NE(g_ship[3].m_control_definition, nullptr);
    EXPECT_FLOAT_EQ(g_ship[3].m_control_definition->m_data.m_linear_speed, 3);

    // The same slot is loaded again without being cleared first, so freeing the old definition is
    // up to ShipLoadDefinition.
    ShipLoadDefinition(3, dir.file("b_phy.ini").c_str());
    EXPECT_FLOAT_EQ(g_ship[3].m_control_definition->m_data.m_linear_speed, 8);

    // Slot 40 is past the end of the table and must not be used as an index. The definition goes
    // to the last slot, and the speed of 3 shows that it came from this call.
    ShipLoadDefinition(40, dir.file("a_phy.ini").c_str());
    ASSERT_NE(g_ship[MAXSHIPS - 1].m_control_definition, nullptr) << "past the slots: the last slot";
    EXPECT_FLOAT_EQ(g_ship[MAXSHIPS - 1].m_control_definition->m_data.m_linear_speed, 3);
}

}  // namespace
