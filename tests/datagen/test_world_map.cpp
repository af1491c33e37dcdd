// Map 01 and its missions as the game reads them: "map.ini" and "mapdesc.txt"
// through the bounded line reads, "bdgs.ini" in its binary layout with every
// slot in the model lists, the pictures in the sizes the level build expects,
// land above the sea at the start and at every pad, hospital and base, and
// every mission line a keyword the mission reader knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datagen.h"
#include "image/zav_image.h"
#include "test_support.h"
#include "world_data_readers.h"

namespace {

using koravel_test::BoundedLines;
using koravel_test::TempDir;
using koravel_test::Tokens;

constexpr float kMapSize = 12500;

struct SurfaceDeleter {
    void operator()(ZAV_surface* surface) const { ZAV_FreeSurface(surface); }
};
using Surface = std::unique_ptr<ZAV_surface, SurfaceDeleter>;

struct Point {
    float x, z;
};

class WorldMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir;
        datagen::Context context;
        context.out = folder_->path();
        context.assets = KORAVEL_ASSETS;
        context.small = true;
        const std::set<std::string> stages = {"model_lists", "map01_terrain", "map01_files", "missions"};
        for (const datagen::Stage& stage : datagen::Stages())
            if (stages.count(stage.name))
                stage.run(context);
        heights_ = ZAV_LoadImage(File("gfx/maps/map01/heightmap.png").c_str());
    }
    static void TearDownTestSuite() {
        ZAV_FreeSurface(heights_);
        delete folder_;
        folder_ = nullptr;
    }
    static std::string File(const std::string& relative) { return folder_->file(relative); }
    static std::string Text(const std::string& relative) { return koravel_test::ReadBytes(File(relative)); }

    // The height the game reads from the height image at a world point: the
    // picture's bottom row is z = 0, its left column x = 0.
    static float Height(float x, float z) {
        const int n = heights_->w;
        const int c = std::clamp(int(x / kMapSize * n), 0, n - 1);
        const int r = std::clamp(n - 1 - int(z / kMapSize * n), 0, heights_->h - 1);
        const unsigned char* p = heights_->data + size_t(r) * heights_->r + size_t(c) * heights_->c;
        return ((p[0] + p[1] + p[2]) / 3.0f * 0.25f - 1) * 25;
    }

    static TempDir* folder_;
    static ZAV_surface* heights_;
};
TempDir* WorldMap::folder_ = nullptr;
ZAV_surface* WorldMap::heights_ = nullptr;

// ---- map.ini and mapdesc.txt ----------------------------------------------------

struct MapIni {
    std::string name;
    std::vector<float> values;  // startx, startz, startr, pilot x, z, r, scale, atmosphere, r, g, b
};

// As the game reads it: every read must end at a line end, or the fields shift.
bool ReadMapIni(const std::string& text, MapIni& out, std::string& why) {
    BoundedLines in(text);
    std::string line;
    if (!in.Read(50, out.name) || out.name.back() != '\n')
        return why = "name line", false;
    for (int i = 0; i < 11; ++i) {
        if (!in.Read(11, line) || line.back() != '\n')
            return why = "label " + std::to_string(i), false;
        if (!in.Read(10, line) || line.back() != '\n' || !koravel_test::IsNumber(line.substr(0, line.size() - 1)))
            return why = "value " + std::to_string(i), false;
        out.values.push_back(std::stof(line));
        in.SkipOne();
    }
    return true;
}

TEST_F(WorldMap, MapIniReadsWithinTheReadersLimitsAndStartsOnLand) {
    MapIni ini;
    std::string why;
    ASSERT_TRUE(ReadMapIni(Text("gfx/maps/map01/map.ini"), ini, why)) << why;
    EXPECT_GT(ini.name.size(), 1u);
    for (int i : {0, 1, 3, 4}) {
        EXPECT_GT(ini.values[size_t(i)], 50);
        EXPECT_LT(ini.values[size_t(i)], kMapSize - 50);
    }
    EXPECT_GT(Height(ini.values[0], ini.values[1]), 6) << "helicopter start";
    EXPECT_GT(Height(ini.values[3], ini.values[4]), 6) << "pilot start";
    EXPECT_NE(int(ini.values[7]), 1) << "rain, not snow";
}

// The four lists: a header, values of at most 8 characters, a line with '-'.
std::vector<std::vector<float>> ReadMapDesc(const std::string& text, std::string& why) {
    BoundedLines in(text);
    std::vector<std::vector<float>> lists;
    std::string line;
    for (int list = 0; list < 4; ++list) {
        lists.emplace_back();
        if (!in.Read(30, line) || line.find('-') != std::string::npos)
            return why = "header of list " + std::to_string(list), lists;
        while (in.Read(10, line) && line.find('-') == std::string::npos) {
            if (line.back() != '\n' || !koravel_test::IsNumber(line.substr(0, line.size() - 1)))
                return why = "value line in list " + std::to_string(list), lists;
            lists.back().push_back(std::stof(line));
        }
    }
    if (!in.AtEnd())
        why = "text after the fourth list";
    return lists;
}

TEST_F(WorldMap, MapDescriptionPlacesStandOnLand) {
    std::string why;
    const auto lists = ReadMapDesc(Text("gfx/maps/map01/mapdesc.txt"), why);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_EQ(lists.size(), 4u);
    for (size_t list = 0; list < 4; ++list) {
        SCOPED_TRACE(list);
        ASSERT_FALSE(lists[list].empty());
        ASSERT_EQ(lists[list].size() % 2, 0u);
        for (size_t i = 0; i < lists[list].size(); i += 2) {
            const float fx = lists[list][i], fy = lists[list][i + 1];
            ASSERT_TRUE(fx > 0 && fx < 1 && fy > 0 && fy < 1);
            // The picture's bottom edge is z = 12500.
            const float x = fx * kMapSize, z = (1 - fy) * kMapSize;
            // A port's place is its quay edge: the land stands a few units inland.
            EXPECT_GT(std::max({Height(x, z), Height(x - 40, z)}), 2) << x << ", " << z;
        }
    }
}

// ---- model lists and placed buildings -------------------------------------------

struct ModelLists {
    std::map<int, std::string> buildings, trees, actors, animations, ships;
    std::vector<std::vector<float>> lights;
    std::vector<float> workstation;
};

// Every line a known keyword with its fields in range; nothing the loader would skip.
void ReadList(const std::string& text, ModelLists& lists) {
    for (const std::string& line : koravel_test::SplitLines(text)) {
        SCOPED_TRACE(line);
        ASSERT_LE(line.size(), 254u);
        const std::vector<std::string> t = Tokens(line);
        ASSERT_FALSE(t.empty());
        const std::string& k = t[0];
        auto slot = [&](int low, int high) {
            EXPECT_EQ(t.size(), 3u);
            const int n = atoi(t[1].c_str());
            EXPECT_TRUE(n >= low && n <= high);
            return n;
        };
        if (k == "#b_model")
            lists.buildings[slot(1, 299)] = t[2];
        else if (k == "#m_model")
            lists.trees[slot(1, 299)] = t[2];
        else if (k == "#s_actor")
            lists.actors[slot(0, 26)] = t[2];
        else if (k == "#s_animation")
            lists.animations[slot(0, 29)] = t[2];
        else if (k == "#s_model")
            lists.ships[slot(0, 19)] = t[2];
        else if (k == "#SetLOD")
            EXPECT_EQ(t.size(), 2u);
        else if (k == "#workstation") {
            ASSERT_EQ(t.size(), 5u);
            for (size_t i = 1; i < 5; ++i)
                lists.workstation.push_back(std::stof(t[i]));
        } else if (k == "#helipad_light") {
            ASSERT_EQ(t.size(), 6u);
            EXPECT_EQ(atoi(t[1].c_str()), int(lists.lights.size()));
            lists.lights.push_back({std::stof(t[2]), std::stof(t[3]), std::stof(t[4])});
        } else
            ADD_FAILURE() << "unknown keyword";
    }
}

struct Building {
    int typ;
    float m[16];
};

std::vector<Building> ReadBuildings(const std::string& bytes) {
    std::vector<Building> out;
    if (bytes.size() < 4)
        return out;
    int32_t n;
    memcpy(&n, bytes.data(), 4);
    if (n < 0 || bytes.size() != 4 + 68 * size_t(n))
        return out;
    out.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        memcpy(&out[size_t(i)].typ, bytes.data() + 4 + 68 * size_t(i), 4);
        memcpy(out[size_t(i)].m, bytes.data() + 8 + 68 * size_t(i), 64);
    }
    return out;
}

TEST_F(WorldMap, ListsFillEverySlotTheGameLoads) {
    ModelLists lists;
    ReadList(Text("data/model_global.txt"), lists);
    ReadList(Text("gfx/maps/map01/model.txt"), lists);
    for (int slot : {100, 101, 102})
        EXPECT_TRUE(lists.buildings.count(slot)) << slot;
    for (int kind = 6; kind <= 9; ++kind)
        EXPECT_TRUE(lists.trees.count(kind)) << kind;
    EXPECT_EQ(lists.actors.size(), 27u);
    EXPECT_EQ(lists.animations.size(), 30u);
    EXPECT_FALSE(lists.ships.empty());
    // The base zone and the pad lights stand on the base's pad.
    ASSERT_EQ(lists.workstation.size(), 4u);
    EXPECT_GT(lists.workstation[1], 0);
    EXPECT_NEAR(lists.workstation[1], Height(lists.workstation[0], lists.workstation[2]), 3);
    ASSERT_GE(lists.lights.size(), 1u);
    ASSERT_LE(lists.lights.size(), 10u);
    for (const auto& light : lists.lights)
        EXPECT_LT(std::hypot(light[0] - lists.workstation[0], light[2] - lists.workstation[2]), 30);
}

TEST_F(WorldMap, PlacedBuildingsUseListedSlotsAndStandOnTheGround) {
    ModelLists lists;
    ReadList(Text("data/model_global.txt"), lists);
    ReadList(Text("gfx/maps/map01/model.txt"), lists);
    const std::vector<Building> placed = ReadBuildings(Text("gfx/maps/map01/bdgs.ini"));
    ASSERT_GT(placed.size(), 50u);
    std::set<int> kinds;
    for (const Building& b : placed) {
        SCOPED_TRACE(b.typ);
        ASSERT_TRUE(lists.buildings.count(b.typ));
        kinds.insert(b.typ);
        const float x = b.m[12], y = b.m[13], z = b.m[14];
        EXPECT_TRUE(x >= 50 && x <= kMapSize - 50 && z >= 50 && z <= kMapSize - 50);
        EXPECT_EQ(b.m[15], 1);
        // Rows front, up, right: a turn about the vertical only.
        EXPECT_FLOAT_EQ(b.m[5], 1);
        EXPECT_NEAR(b.m[0] * b.m[0] + b.m[2] * b.m[2], 1, 1e-5);
        EXPECT_GT(y, 0);
        // The quay and its cranes stand at the water's edge, level with the land behind.
        const std::string& model = lists.buildings[b.typ];
        if (model.find("quay") == std::string::npos && model.find("crane") == std::string::npos)
            EXPECT_NEAR(y, Height(x, z), 8) << x << ", " << z;
        else
            EXPECT_NEAR(y, Height(x - 60, z), 8) << x << ", " << z;
    }
    // The town, the hospital, the harbour and the base are all there.
    for (int slot : {1, 4, 5, 6, 7, 9, 10, 11, 14})
        EXPECT_TRUE(kinds.count(slot)) << slot;
}

// ---- pictures --------------------------------------------------------------------

TEST_F(WorldMap, PicturesHaveTheSizesTheLevelBuildReads) {
    struct Case {
        const char* file;
        int size;  // 0: any
    };
    const Case cases[] = {
        {"gfx/maps/map01/addtex.png", 1024},     {"gfx/maps/map01/heightmap_NRM_NRM.png", 1024},
        {"gfx/maps/map01/roadmap.png", 0},       {"gfx/maps/map01/heightmap.png", 0},
        {"gfx/maps/map01/elev.png", 0},          {"gfx/maps/heightmap01.png", 0},
        {"gfx/maps/map01/shots.png", 0},
    };
    for (const Case& c : cases) {
        Surface s(ZAV_LoadImage(File(c.file).c_str()));
        ASSERT_TRUE(s) << c.file;
        EXPECT_EQ(s->c, 3) << c.file << ": RGB without alpha";
        if (c.size)
            EXPECT_TRUE(s->w == c.size && s->h == c.size) << c.file;
    }
    Surface shots(ZAV_LoadImage(File("gfx/maps/map01/shots.png").c_str()));
    EXPECT_EQ(shots->w, 8 * shots->h) << "eight pictures side by side";
    for (const char* dds : {"gfx/maps/map01/roadmap.dds", "gfx/maps/map01/terrain/grass.dds",
                            "gfx/maps/map01/terrain/rock.dds", "gfx/maps/map01/terrain/rock_NRM.dds",
                            "gfx/maps/map01/terrain/dirt_NRM.dds"})
        EXPECT_TRUE(Surface(ZAV_LoadDDS(File(dds).c_str()))) << dds;
    for (const char* png : {"gfx/maps/map01/terrain/grasslow.png", "gfx/maps/map01/terrain/sand.png",
                            "gfx/maps/map01/terrain/dirt.png", "gfx/maps/map01/terrain/ground.png",
                            "gfx/maps/map01/vegetation/bush.png", "gfx/maps/map01/detail_NRM.png",
                            "gfx/maps/map01/detail_NRM_NRM.png"})
        EXPECT_TRUE(Surface(ZAV_LoadImage(File(png).c_str()))) << png;
}

TEST_F(WorldMap, TerrainTexturesTileWithoutSeams) {
    for (const char* file : {"gfx/maps/map01/terrain/sand.png", "gfx/maps/map01/terrain/dirt.png",
                             "gfx/maps/map01/terrain/ground.png", "gfx/maps/map01/detail_NRM_NRM.png"}) {
        Surface s(ZAV_LoadImage(File(file).c_str()));
        ASSERT_TRUE(s) << file;
        // The step across the wrap is no larger than the largest step inside the picture.
        double inside = 0, across = 0;
        for (int y = 0; y < s->h; ++y) {
            const unsigned char* row = s->data + size_t(y) * s->r;
            for (int x = 1; x < s->w; ++x)
                inside = std::max(inside, double(std::abs(row[x * s->c] - row[(x - 1) * s->c])));
            across = std::max(across, double(std::abs(row[0] - row[(s->w - 1) * s->c])));
        }
        EXPECT_LE(across, inside + 1) << file;
    }
}

TEST_F(WorldMap, RoadsReachTheTownHospitalHarbourAndBase) {
    Surface roads(ZAV_LoadImage(File("gfx/maps/map01/roadmap.png").c_str()));
    ASSERT_TRUE(roads);
    auto road = [&](float x, float z) {
        const int n = roads->w;
        float best = 0;
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc) {
                const int c = std::clamp(int(x / kMapSize * n) + dc, 0, n - 1);
                const int r = std::clamp(n - 1 - int(z / kMapSize * n) + dr, 0, n - 1);
                const unsigned char* p = roads->data + size_t(r) * roads->r + size_t(c) * roads->c;
                best = std::max(best, (p[0] + p[1] + p[2]) / 3.0f);
            }
        return best;
    };
    // Ends of the roads: the base, the town centre, the hospital, the harbour.
    const Point ends[] = {{3420, 5600}, {7450, 6350}, {7350, 7100}, {9650, 6300}};
    for (const Point& p : ends)
        EXPECT_GT(road(p.x, p.z), 0.05f) << p.x << ", " << p.z;
    EXPECT_LT(road(1000, 1000), 0.05f) << "the open sea";
}

TEST_F(WorldMap, LoadingCaptionsEndWithTheirTerminator) {
    BoundedLines in(Text("gfx/maps/map01/loading.txt"));
    std::string x, y, caption;
    int groups = 0;
    do {
        ASSERT_TRUE(in.Read(9, x) && in.Read(9, y) && in.Read(94, caption)) << "group " << groups;
        ASSERT_EQ(x.back(), '\n');
        ASSERT_EQ(y.back(), '\n');
        ASSERT_EQ(caption.back(), '\n');
        ++groups;
    } while (caption.find('-') == std::string::npos);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_GE(groups - 1, 8) << "one caption per screenshot";
}

// ---- missions --------------------------------------------------------------------

struct Part {
    int type = -1;
    std::vector<std::array<float, 4>> targets;
    std::vector<std::array<float, 3>> people;  // x, y, z
};

struct Mission {
    std::vector<Part> parts;
    std::vector<std::string> objectModels;
    std::vector<std::array<float, 2>> ships;
};

// Reads a script as the mission reader does, failing on any line it would skip.
Mission ReadMission(const std::string& text) {
    Mission m;
    int part = -1;
    for (const std::string& line : koravel_test::SplitLines(text)) {
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), 254u);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        const std::vector<std::string> t = Tokens(line);
        if (line.size() < 2 || t.empty()) {
            ADD_FAILURE() << "an empty line";
            continue;
        }
        const auto keyword = koravel_test::MissionKeywords().find(t[0]);
        if (keyword == koravel_test::MissionKeywords().end()) {
            ADD_FAILURE() << "unknown keyword";
            continue;
        }
        EXPECT_EQ(int(t.size()) - 1, keyword->second) << "argument count";
        if (koravel_test::IsTextKeyword(t[0])) {
            EXPECT_EQ(t[1].find('-'), std::string::npos) << "a hyphen in a text";
            if (t[0] == "#text") {
                size_t start = 0;
                for (size_t bar = t[1].find('|'); ; bar = t[1].find('|', start)) {
                    const size_t end = bar == std::string::npos ? t[1].size() : bar;
                    EXPECT_LE(end - start, 25u) << "a dialog line";
                    if (bar == std::string::npos)
                        break;
                    start = bar + 1;
                }
            }
            continue;
        }
        if (t[0] == "#object_create") {
            EXPECT_EQ(t[2], "#b_model");
            m.objectModels.push_back(t[3]);
        } else if (t[0] == "#ship_create") {
            m.ships.push_back({std::stof(t[3]), std::stof(t[5])});
        } else {
            // Plain decimals: the reader's integers stop at the first other character.
            for (size_t i = 1; i < t.size(); ++i)
                EXPECT_TRUE(koravel_test::IsNumber(t[i]) && t[i].find_first_of("eE") == std::string::npos) << t[i];
        }
        if (t[0] == "#part_max") {
            EXPECT_TRUE(m.parts.empty()) << "one #part_max, before the parts";
            m.parts.resize(size_t(atoi(t[1].c_str())));
        } else if (t[0] == "#set_part") {
            part = atoi(t[1].c_str());
            EXPECT_TRUE(part >= 0 && part < int(m.parts.size()));
        }
        const bool inPart = part >= 0 && part < int(m.parts.size());
        if (t[0] == "#type" || t[0] == "#target_point" || t[0] == "#target_actor_assign")
            EXPECT_TRUE(inPart) << "a part keyword outside the parts";
        if (!inPart)
            continue;
        if (t[0] == "#type") {
            m.parts[size_t(part)].type = atoi(t[1].c_str());
        } else if (t[0] == "#target_point") {
            m.parts[size_t(part)].targets.push_back({std::stof(t[1]), std::stof(t[2]), std::stof(t[3]), std::stof(t[4])});
        } else if (t[0] == "#target_actor_assign") {
            m.parts[size_t(part)].people.push_back({std::stof(t[5]), std::stof(t[6]), std::stof(t[7])});
        }
    }
    return m;
}

TEST_F(WorldMap, MissionsReadWithoutASkippedLineAndCoverEveryPartType) {
    std::set<int> types;
    for (int number = 1; number <= 9; ++number) {
        SCOPED_TRACE(number);
        const std::string text = Text("data/eng/map01/mission" + std::to_string(number) + ".txt");
        ASSERT_FALSE(text.empty());
        const Mission m = ReadMission(text);
        ASSERT_FALSE(m.parts.empty());
        for (size_t i = 0; i < m.parts.size(); ++i) {
            const Part& p = m.parts[i];
            EXPECT_GE(p.type, 0) << "part " << i << " has a type";
            types.insert(p.type);
            // Fill and sink parts set up no rope for the part after them.
            if (i > 0 && (m.parts[i - 1].type == 5 || m.parts[i - 1].type == 10))
                EXPECT_TRUE(p.type != 0 && p.type != 3) << "part " << i;
            // A fire can only be fought with a bucket filled just before.
            if (p.type == 6)
                EXPECT_TRUE(i > 0 && m.parts[i - 1].type == 5);
            EXPECT_LE(p.targets.size(), 19u);
        }
        for (const std::string& model : m.objectModels)
            EXPECT_TRUE(model == "40" || model == "41" || model == "42" || model == "43") << "a sling load";
    }
    for (int type : {0, 1, 2, 3, 4, 5, 6, 9, 10})
        EXPECT_TRUE(types.count(type)) << "part type " << type;
    // Missions are numbered without a gap; the tenth is not there.
    EXPECT_TRUE(Text("data/eng/map01/mission10.txt").empty());
}

TEST_F(WorldMap, MissionPlacesLieOnLandOrAtSeaAsTheyShould) {
    for (int number = 1; number <= 9; ++number) {
        SCOPED_TRACE(number);
        const Mission m = ReadMission(Text("data/eng/map01/mission" + std::to_string(number) + ".txt"));
        for (const Part& p : m.parts)
            for (const auto& target : p.targets) {
                const float ground = Height(target[0], target[2]);
                if (target[1] == -1)
                    EXPECT_GT(ground, 1) << "a zone on the ground at " << target[0] << ", " << target[2];
                else if (target[1] <= 3)
                    EXPECT_LT(ground, 0) << "a zone on the water at " << target[0] << ", " << target[2];
            }
        for (const auto& ship : m.ships)
            EXPECT_LT(Height(ship[0], ship[1]), -5) << "a ship in open water";
    }
}

}  // namespace
