// The walker programs of maps 01 to 06: the text is the game writer's layout
// with CR LF line ends, the files are numbered without gaps, and every
// program read back by a plain reader of the format names real actors,
// animations and points linked into a ring the walker can follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datagen.h"
#include "map01_layout.h"
#include "people_rig.h"
#include "test_support.h"
#include "walkers.h"
#include "world_maps.h"

namespace {

using koravel_test::TempDir;

// A program as the reader of the format takes it: keyword lines, blanks and
// commas between tokens, keywords in any case, numbers from a token's lead.
struct ParsedProgram {
    // Keyed by the lower-case keyword. A repeated line overwrites the earlier value, so a size of
    // six means that each of the six keywords came up at least once.
    std::map<std::string, double> values;  // the one-value keywords
    // Stays -1 when the text has no #point_max line, which then fails the ring test's lower bound.
    int pointMax = -1;
    struct Point {
        double rad = -1, x = 0, y = 0, z = 0;
        // The -1 defaults mark lines that never came: the ring test asks for at least 0 from idle,
        // reverse, next, prev and animMax, so a missing line can't pass as a zero.
        int idle = -1, repeat = -1, reverse = -1, next = -1, prev = -1, animMax = -1;
        // Set only when #posit has exactly five tokens: the keyword, the point's index and three
        // coordinates.
        bool positioned = false;
        std::map<int, std::vector<int>> entries;  // entry -> loop, delay, index (-1 unset)
    };
    std::map<int, Point> points;
    // Keywords Parse does not know, spelled as in the text; the ring test wants this empty, so a
    // misspelt keyword fails instead of being dropped.
    std::vector<std::string> unknown;
};

// Splits at runs of blanks, commas, tabs and carriage returns, and never returns an empty token.
// Counting '\r' as a separator keeps the CR of a CR LF line end off the last token.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::string token;
    for (char c : line) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    // A line without a trailing separator still holds its last token here.
    if (!token.empty())
        tokens.push_back(token);
    return tokens;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads line by line and files each value under its keyword. Points and entries come into being
// when a line first names their index, so the lines may come in any order, and points.size()
// counts the distinct indexes named rather than what #point_max announces.
ParsedProgram Parse(const std::string& text) {
    ParsedProgram program;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> t = Tokens(line);
        // getline removes only the line feed, so a blank line of a CR LF text arrives as "\r", one
        // character long. The check for no tokens also guards t[0] below.
        if (line.size() < 2 || t.empty())
            continue;
        const std::string key = Lower(t[0]);
        // A token that is missing or is no number reads as 0, not as the -1 of a line that never
        // came: "#next 3" alone gives point 3 the next link 0.
        auto number = [&](size_t i) { return i < t.size() ? atof(t[i].c_str()) : 0.0; };
        auto integer = [&](size_t i) { return i < t.size() ? atoi(t[i].c_str()) : 0; };
        if (key == "#actor_index" || key == "#actor_run" || key == "#actor_walk" || key == "#actor_y" ||
            key == "#actor_raycast" || key == "#actor_collision") {
            program.values[key] = number(1);
        } else if (key == "#point_max") {
            program.pointMax = integer(1);
        } else if (key == "#rad" || key == "#idle" || key == "#repeat" || key == "#reverse" || key == "#next" ||
                   key == "#prev" || key == "#posit" || key == "#point_anim_max") {
            // The index is not checked here. One out of range simply adds a point, which the ring
            // test finds by its size and range checks.
            ParsedProgram::Point& p = program.points[integer(1)];
            if (key == "#rad")
                p.rad = number(2);
            else if (key == "#idle")
                p.idle = integer(2);
            else if (key == "#repeat")
                p.repeat = integer(2);
            else if (key == "#reverse")
                p.reverse = integer(2);
            else if (key == "#next")
                p.next = integer(2);
            else if (key == "#prev")
                p.prev = integer(2);
            else if (key == "#posit")
                p.x = number(2), p.y = number(3), p.z = number(4), p.positioned = t.size() == 5;
            else
                p.animMax = integer(2);
        } else if (key == "#point_anim_data_loop" || key == "#point_anim_data_delay" ||
                   key == "#point_anim_data_index") {
            std::vector<int>& entry = program.points[integer(1)].entries[integer(2)];
            // Fills only newly added slots with -1, so the second and third lines of an entry keep
            // what the earlier ones stored. The first line of an entry makes {-1, -1, -1} and then
            // sets its own slot.
            entry.resize(3, -1);
            entry[key == "#point_anim_data_loop" ? 0 : key == "#point_anim_data_delay" ? 1 : 2] = integer(3);
        } else {
            program.unknown.push_back(t[0]);
        }
    }
    return program;
}

// The writer's exact layout, on a program of one point with one entry.
TEST(WalkerProgramText, FollowsTheWritersLayoutWithCrLf) {
    datagen::WalkerProgram program;
    program.actor = 7;
    program.run = 20;
    program.walk = 16;
    program.y = 2.5f;
    program.raycast = false;
    // One point linked to itself, so next and prev are both 0. The entry {false, 14, 0} is loop,
    // animation, delay, while the text writes loop, delay, index: the 14 must come out on the
    // index line and the 0 on the delay line.
    program.points = {{10.25f, 2.5f, -3, 1.5f, 35, true, 10, 0, 0, {{false, 14, 0}}}};
    // Collision is not set above, so the 1 expected for it is the struct's default. Floats are
    // written with six decimals.
    EXPECT_EQ(datagen::WalkerProgramText(program),
              "#actor_index     7\r\n"
              "#actor_run       20\r\n"
              "#actor_walk      16\r\n"
              "#actor_y         2.500000\r\n"
              "#actor_raycast   0\r\n"
              "#actor_collision 1\r\n"
              "\r\n#point_max 1\r\n"
              "\r\n#rad     0 1.500000\r\n"
              "#idle    0 35\r\n"
              "#repeat  0 1\r\n"
              "#reverse 0 10\r\n"
              "#next    0 0\r\n"
              "#prev    0 0\r\n"
              "#posit   0 10.250000 2.500000 -3.000000\r\n\r\n"
              "#point_anim_max 0 1\r\n"
              "\r\n#point_anim_data_loop  0 0 0\r\n"
              "#point_anim_data_delay 0 0 0\r\n"
              "#point_anim_data_index 0 0 14\r\n");
}

class Map01WalkersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Generated once for the whole suite and shared by its tests, which only read the files.
        dir_ = new TempDir();
        datagen::Context context;
        context.out = dir_->path();
        context.assets = KORAVEL_ASSETS;
        context.small = true;
        // Stages are picked by name but run in the order Stages() lists them. A renamed stage
        // would write nothing, and the tests for its files would fail.
        for (const datagen::Stage& stage : datagen::Stages())
            if (std::string(stage.name) == "walkers" || std::string(stage.name) == "map_walkers")
                stage.run(context);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static TempDir* dir_;
};
TempDir* Map01WalkersTest::dir_ = nullptr;

// The game stops loading at the first missing number, so there must be no gap.
TEST_F(Map01WalkersTest, ProgramsAreNumberedWithoutGaps) {
    for (int map = 1; map <= 6; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        // The count comes from the generator's own list, so the files on disk are compared with
        // what it meant to write.
        const int count = static_cast<int>(datagen::MapWalkers(map).size());
        EXPECT_GE(count, 2);
        EXPECT_LE(count, 100);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(koravel_test::FileExists(dir_->file(datagen::MapWalkerPath(map, i)))) << i;
        // Numbers start at 0, so with 5 programs the files 0 to 4 must exist and file 5 must not.
        EXPECT_FALSE(koravel_test::FileExists(dir_->file(datagen::MapWalkerPath(map, count))));
    }
    EXPECT_EQ(datagen::MapWalkerPath(1, 3), datagen::Map01WalkerPath(3));
}

// Distance from (x, z) to the nearest segment of a road of the map's layout.
template <size_t N>
float DistanceToRoad(float x, float z, const datagen::map01::RoadPoint (&road)[N]) {
    // Larger than any distance on the map, so the first segment always replaces it. N points make
    // N - 1 segments.
    float best = 1e9f;
    for (size_t i = 0; i + 1 < N; ++i) {
        const float dx = road[i + 1].x - road[i].x, dz = road[i + 1].z - road[i].z;
        // Projects the point onto the segment and clamps to its ends. For a segment from (0, 0) to
        // (10, 0) and the point (13, 4), t is 1.3, clamped to 1, and the distance is hypot(3, 4) =
        // 5. Neighbouring road points must differ, as the squared length is the divisor.
        const float t = std::clamp(((x - road[i].x) * dx + (z - road[i].z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
        best = std::min(best, std::hypot(x - road[i].x - t * dx, z - road[i].z - t * dz));
    }
    return best;
}
float DistanceToAnyRoad(float x, float z) {
    using namespace datagen::map01;
    // The roads are listed by hand: a road added to the layout has to be added here too, or
    // vehicles driving on it fail the test.
    return std::min({DistanceToRoad(x, z, kRoadBaseToTown), DistanceToRoad(x, z, kRoadTownMain),
                     DistanceToRoad(x, z, kRoadTownToHospital), DistanceToRoad(x, z, kRoadTownToHarbour),
                     DistanceToRoad(x, z, kRoadFireStation), DistanceToRoad(x, z, kRoadToBeach)});
}

// Vehicles drive on the map's roads (18 wide), and people walk on the quay's
// deck (24 wide behind its sea edge) or on the main street's pavements
// (between the road's edge and the lamp posts, 12 from its middle).
TEST(Map01Walkers, PeopleWalkOnTheQuayOrPavementsAndVehiclesOnTheRoads) {
    using namespace datagen::map01;
    const std::vector<datagen::WalkerProgram> walkers = datagen::Map01Walkers();
    for (size_t i = 0; i < walkers.size(); ++i) {
        SCOPED_TRACE("program " + std::to_string(i));
        for (const datagen::WalkerPoint& p : walkers[i].points) {
            // Actor indexes below kPeopleSources are people, the rest vehicles. The limit of 9 is
            // half the road's width of 18.
            if (walkers[i].actor >= datagen::kPeopleSources) {
                EXPECT_LE(DistanceToAnyRoad(p.x, p.z), 9) << p.x << " " << p.z;
                continue;
            }
            // The deck reaches from the sea edge at kQuayX towards smaller x.
            const bool onQuay = p.x > kQuayX - 24 && p.x < kQuayX && p.z > kQuayZ0 && p.z < kQuayZ1;
            // Measured to the main street alone, so a person beside one of the other roads does
            // not pass as being on a pavement.
            const float fromStreet = DistanceToRoad(p.x, p.z, kRoadTownMain);
            const bool onPavement = fromStreet > 9 && fromStreet < 12;
            EXPECT_TRUE(onQuay || onPavement) << p.x << " " << p.z;
        }
    }
}

TEST_F(Map01WalkersTest, EveryProgramReadsBackAsAWalkableRing) {
    for (int map = 1; map <= 6; ++map) {
        const int count = static_cast<int>(datagen::MapWalkers(map).size());
        int people = 0, vehicles = 0;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(datagen::MapWalkerPath(map, i));
            const std::string text = koravel_test::ReadBytes(dir_->file(datagen::MapWalkerPath(map, i)));
            // Checks every line feed in the raw bytes, since Parse drops carriage returns and
            // would not notice a missing one. The test for at > 0 keeps text[at - 1] inside the
            // string.
            for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
                ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a line feed without its carriage return at " << at;
            const ParsedProgram program = Parse(text);
            EXPECT_TRUE(program.unknown.empty());
            // Only six keywords can enter the map, so this size proves all of them present and the
            // at() calls below cannot throw.
            ASSERT_EQ(program.values.size(), 6u);
            const int actor = static_cast<int>(program.values.at("#actor_index"));
            ASSERT_GE(actor, 0);
            ASSERT_LT(actor, datagen::kActorSources);
            (actor < datagen::kPeopleSources ? people : vehicles)++;
            const int walk = static_cast<int>(program.values.at("#actor_walk"));
            EXPECT_TRUE(walk == 2 || (walk >= 16 && walk <= 19)) << "walk animation " << walk;
            ASSERT_GT(program.pointMax, 1);
            ASSERT_LE(program.pointMax, 100);
            // Together with the index range checked in the loop, this shows that every index from
            // 0 to pointMax - 1 is there: that many distinct indexes leave no room for a gap.
            ASSERT_EQ(static_cast<int>(program.points.size()), program.pointMax);
            for (const auto& [index, p] : program.points) {
                SCOPED_TRACE("point " + std::to_string(index));
                ASSERT_GE(index, 0);
                ASSERT_LT(index, program.pointMax);
                EXPECT_TRUE(p.positioned);
                EXPECT_GT(p.x, 0);
                EXPECT_LT(p.x, 12500);
                EXPECT_GT(p.z, 0);
                EXPECT_LT(p.z, 12500);
                EXPECT_GT(p.rad, 0);
                EXPECT_GE(p.idle, 0);
                EXPECT_LE(p.idle, 100);
                EXPECT_GE(p.reverse, 0);
                EXPECT_LE(p.reverse, 100);
                // The links must be in range before they are used as keys in the at() lookups here
                // and in the walk after the loop.
                ASSERT_GE(p.next, 0);
                ASSERT_LT(p.next, program.pointMax);
                ASSERT_GE(p.prev, 0);
                ASSERT_LT(p.prev, program.pointMax);
                // Links agree: the point after my previous one is me.
                EXPECT_EQ(program.points.at(p.prev).next, index);
                ASSERT_GE(p.animMax, 0);
                ASSERT_LE(p.animMax, 10);
                ASSERT_EQ(static_cast<int>(p.entries.size()), p.animMax);
                for (const auto& [entry, values] : p.entries) {
                    EXPECT_LT(entry, p.animMax);
                    // Parse sizes each entry to three slots before writing, so these indexes exist
                    // even when a line is missing; its -1 then fails the check.
                    EXPECT_TRUE(values[0] == 0 || values[0] == 1);
                    EXPECT_TRUE(values[1] == 0 || values[1] >= 1000) << "delay " << values[1];
                    EXPECT_GE(values[2], 0);
                    EXPECT_LT(values[2], datagen::kAnimations);
                }
            }
            // Following the next links from point 0 visits every point once.
            std::set<int> seen;
            // Stops at the first point met twice, so it ends on any set of links. The size check
            // is needed beside the link check: two rings 0-1 and 2-3 agree at every point, yet the
            // walk from 0 sees 2 points, not 4.
            for (int at = 0; seen.insert(at).second;)
                at = program.points.at(at).next;
            EXPECT_EQ(static_cast<int>(seen.size()), program.pointMax);
        }
        EXPECT_GT(people, 0) << "map " << map;
        EXPECT_GT(vehicles, 0) << "map " << map;
    }
}

// On the other maps vehicles keep to the design's roads, and people walk
// beside a road (on its pavements, crossing the side streets), on a quay's
// deck or about the base.
TEST(MapWalkers, PeopleAndVehiclesKeepToStreetsQuaysAndTheBase) {
    // Map 01 has its own layout and its own test above; these maps share the MapDesign form.
    for (int map = datagen::maps::kFirstMap; map <= datagen::maps::kLastMap; ++map) {
        const datagen::maps::MapDesign& d = datagen::maps::Design(map);
        const std::vector<datagen::WalkerProgram> walkers = datagen::MapWalkers(map);
        for (size_t i = 0; i < walkers.size(); ++i) {
            SCOPED_TRACE("map " + std::to_string(map) + " program " + std::to_string(i));
            for (const datagen::WalkerPoint& p : walkers[i].points) {
                const float fromRoad = datagen::maps::RoadDistance(d, p.x, p.z);
                if (walkers[i].actor >= datagen::kPeopleSources) {
                    EXPECT_LE(fromRoad, 9) << p.x << " " << p.z;
                    continue;
                }
                // Stays false for a design without ports, whose people must then be near a road or
                // the base.
                bool onQuay = false;
                for (const datagen::maps::Port& port : d.ports)
                    onQuay = onQuay || (p.x > port.quayX - 24 && p.x < port.quayX && p.z > port.z0 && p.z < port.z1);
                // Any spot within 100 of the base's centre counts, on a road or off it.
                const bool atBase = std::hypot(p.x - d.base.x, p.z - d.base.z) < 100;
                // Unlike map 01's pavement check this has no lower bound, so a person may also
                // stand on the road itself, as when crossing a side street.
                EXPECT_TRUE(onQuay || atBase || fromRoad < 13) << p.x << " " << p.z;
            }
        }
    }
}

}  // namespace
