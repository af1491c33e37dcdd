// Maps 01 to 06 and their missions as the game reads them, one table of
// maps: "map.ini" and "mapdesc.txt" through the bounded line reads,
// "bdgs.ini" in its binary layout with every slot in the model lists, the
// pictures in the sizes the level build expects, land above the sea at the
// start and at every pad, hospital and base, no grass on roads, pads and
// buildings, every mission line a keyword the mission reader knows and every
// mission zone on land or water as its part needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datagen.h"
#include "image/zav_image.h"
#include "map01_layout.h"
#include "map01_terrain.h"
#include "model/zav_ms3d_model.h"
#include "models_vehicles.h"
#include "ms3d_load.h"
#include "test_support.h"
#include "world/compass.h"
#include "trees.h"
#include "world_maps.h"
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

constexpr int kMaps = 6, kMissionMaps = 5;

// Each test runs for one map, its number the parameter.
class WorldMap : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir;
        datagen::Context context;
        context.out = folder_->path();
        context.assets = KORAVEL_ASSETS;
        context.small = true;
        const std::set<std::string> stages = {"model_lists", "map01_terrain", "map01_files", "missions", "maps",
                                              "map_missions", "buildings",    "ships",       "trees"};
        for (const datagen::Stage& stage : datagen::Stages())
            if (stages.count(stage.name))
                stage.run(context);
        for (int map = 1; map <= kMaps; ++map)
            heights_[map] = ZAV_LoadImage(File(Folder(map) + "heightmap.png").c_str());
    }
    static void TearDownTestSuite() {
        for (ZAV_surface* heights : heights_)
            ZAV_FreeSurface(heights);
        delete folder_;
        folder_ = nullptr;
    }
    static std::string File(const std::string& relative) { return folder_->file(relative); }
    static std::string Text(const std::string& relative) { return koravel_test::ReadBytes(File(relative)); }
    static std::string Folder(int map) { return "gfx/maps/map0" + std::to_string(map) + "/"; }
    static std::string MissionPath(int map, int number) {
        return "data/eng/map0" + std::to_string(map) + "/mission" + std::to_string(number) + ".txt";
    }

    int Map() const { return GetParam(); }
    std::string Folder() const { return Folder(Map()); }

    // The height the game reads from this map's height image at a world
    // point: the picture's bottom row is z = 0, its left column x = 0.
    float Height(float x, float z) const {
        const ZAV_surface* heights = heights_[Map()];
        const int n = heights->w;
        const int c = std::clamp(int(x / kMapSize * n), 0, n - 1);
        const int r = std::clamp(n - 1 - int(z / kMapSize * n), 0, heights->h - 1);
        const unsigned char* p = heights->data + size_t(r) * heights->r + size_t(c) * heights->c;
        return ((p[0] + p[1] + p[2]) / 3.0f * 0.25f - 1) * 25;
    }

    static TempDir* folder_;
    static ZAV_surface* heights_[kMaps + 1];
};
TempDir* WorldMap::folder_ = nullptr;
ZAV_surface* WorldMap::heights_[kMaps + 1] = {};

INSTANTIATE_TEST_SUITE_P(Maps, WorldMap, ::testing::Range(1, kMaps + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "map0" + std::to_string(info.param); });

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

TEST_P(WorldMap, MapIniReadsWithinTheReadersLimitsAndStartsOnLand) {
    MapIni ini;
    std::string why;
    ASSERT_TRUE(ReadMapIni(Text(Folder() + "map.ini"), ini, why)) << why;
    EXPECT_GT(ini.name.size(), 1u);
    for (int i : {0, 1, 3, 4}) {
        EXPECT_GT(ini.values[size_t(i)], 50);
        EXPECT_LT(ini.values[size_t(i)], kMapSize - 50);
    }
    EXPECT_GT(Height(ini.values[0], ini.values[1]), 6) << "helicopter start";
    EXPECT_GT(Height(ini.values[3], ini.values[4]), 6) << "pilot start";
    // Map 03 is the winter map: snow falls instead of rain.
    EXPECT_EQ(int(ini.values[7]) == 1, Map() == 3) << "atmosphere " << ini.values[7];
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

TEST_P(WorldMap, MapDescriptionPlacesStandOnLand) {
    std::string why;
    const auto lists = ReadMapDesc(Text(Folder() + "mapdesc.txt"), why);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_EQ(lists.size(), 4u);
    for (size_t list = 0; list < 4; ++list) {
        SCOPED_TRACE(list);
        // The airfield's plain (map 06) has no harbour.
        if (list == 3 && Map() == 6)
            continue;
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

TEST_P(WorldMap, ListsFillEverySlotTheGameLoads) {
    ModelLists lists;
    ReadList(Text("data/model_global.txt"), lists);
    ReadList(Text(Folder() + "model.txt"), lists);
    for (int slot : {100, 101, 102})
        EXPECT_TRUE(lists.buildings.count(slot)) << slot;
    for (int kind = 6; kind <= 9; ++kind)
        EXPECT_TRUE(lists.trees.count(kind)) << kind;
    EXPECT_EQ(lists.actors.size(), 27u);
    EXPECT_EQ(lists.animations.size(), 30u);
    EXPECT_FALSE(lists.ships.empty());
    // The base zone stands on the ground by the hangar door, and neither it
    // nor the pilot's reach of 5 comes near the pad or the pilot's start
    // beside the helicopter, where the press that boards the helicopter would
    // open the menu too; the lights ring the pad.
    MapIni ini;
    std::string why;
    ASSERT_TRUE(ReadMapIni(Text(Folder() + "map.ini"), ini, why)) << why;
    const float pilotX = ini.values[3], pilotZ = ini.values[4];
    // The airfield's start is its airplane's, out on the runway; its pad stays by the base.
    const bool airfield = Map() == 6;
    const float padX = airfield ? datagen::maps::Design(6).basePad.x : ini.values[0];
    const float padZ = airfield ? datagen::maps::Design(6).basePad.z : ini.values[1];
    ASSERT_EQ(lists.workstation.size(), 4u);
    const float zoneX = lists.workstation[0], zoneZ = lists.workstation[2], zoneRadius = lists.workstation[3];
    EXPECT_GT(lists.workstation[1], 0);
    EXPECT_NEAR(lists.workstation[1], Height(zoneX, zoneZ), 3);
    // A pilot starting in the zone would leave for the hangar at his first press.
    EXPECT_GT(std::hypot(zoneX - pilotX, zoneZ - pilotZ), zoneRadius + 5);
    const float kHelicopterReach = 20;  // the longest generated helicopter's half length, with its doors
    EXPECT_GT(std::hypot(zoneX - padX, zoneZ - padZ), zoneRadius + 5 + kHelicopterReach);
    ASSERT_GE(lists.lights.size(), 1u);
    ASSERT_LE(lists.lights.size(), 10u);
    for (const auto& light : lists.lights)
        EXPECT_LT(std::hypot(light[0] - padX, light[2] - padZ), 30);
}

// ---- the trees ------------------------------------------------------------------

// The models of tree slots 6 to 9 of a map's list, kind by kind.
std::vector<std::string> TreeModels(const std::string& listText) {
    ModelLists lists;
    ReadList(listText, lists);
    std::vector<std::string> models;
    for (int slot = datagen::kFirstTreeSlot; slot < datagen::kFirstTreeSlot + datagen::kTreeKinds; ++slot)
        models.push_back(lists.trees[slot]);
    return models;
}

// The map's trees are those of its climate: where snow falls only conifers
// stand, and palms grow on the islands (maps 01 and 04) alone.
TEST_P(WorldMap, TreesAreThoseOfTheMapsClimate) {
    MapIni ini;
    std::string why;
    ASSERT_TRUE(ReadMapIni(Text(Folder() + "map.ini"), ini, why)) << why;
    const bool snow = int(ini.values[7]) == 1;
    const bool palms = Map() == 1 || Map() == 4;
    const std::set<std::string> conifers = {datagen::TreeModelPath(datagen::kConifer),
                                            datagen::TreeModelPath(datagen::kSnowFir)};
    for (const std::string& model : TreeModels(Text(Folder() + "model.txt"))) {
        SCOPED_TRACE(model);
        if (snow)
            EXPECT_TRUE(conifers.count(model)) << "a tree other than a conifer on the snow";
        if (!palms)
            EXPECT_EQ(model.find("palm"), std::string::npos) << "a palm away from the islands";
    }
}

// The billboards far off show the trees the models near by are: each column
// of a map's atlas holds the picture of its slot's tree, the same picture
// wherever that tree grows, and another for another tree.
TEST_P(WorldMap, TreeAtlasColumnsShowTheListedTrees) {
    struct Column {
        std::string model;
        std::string texels;
    };
    auto columnsOf = [&](int map) {
        const std::vector<std::string> models = TreeModels(Text(Folder(map) + "model.txt"));
        const bool inverse = ZAV_GetInverseAlpha();
        ZAV_SetInverseAlpha(true);
        Surface atlas(ZAV_LoadImage(File(Folder(map) + "vegetation/trees.png").c_str()));
        ZAV_SetInverseAlpha(inverse);
        std::vector<Column> columns;
        if (!atlas || atlas->w != datagen::kTreeKinds * atlas->h) {
            ADD_FAILURE() << "map " << map << ": no atlas of four square columns";
            return columns;
        }
        const int width = atlas->h;
        for (int kind = 0; kind < datagen::kTreeKinds; ++kind) {
            Column column{models[size_t(kind)], {}};
            for (int y = 0; y < atlas->h; ++y)
                column.texels.append(reinterpret_cast<const char*>(atlas->data) + size_t(y) * atlas->r +
                                         size_t(kind * width * atlas->c),
                                     size_t(width * atlas->c));
            columns.push_back(column);
        }
        return columns;
    };
    const std::vector<Column> here = columnsOf(Map());
    for (int other = 1; other <= kMaps; ++other)
        for (const Column& a : here)
            for (const Column& b : columnsOf(other)) {
                SCOPED_TRACE(a.model + " beside map " + std::to_string(other) + "'s " + b.model);
                EXPECT_EQ(a.model == b.model, a.texels == b.texels);
            }
}

TEST_P(WorldMap, PlacedBuildingsUseListedSlotsAndStandOnTheGround) {
    ModelLists lists;
    ReadList(Text("data/model_global.txt"), lists);
    ReadList(Text(Folder() + "model.txt"), lists);
    const std::vector<Building> placed = ReadBuildings(Text(Folder() + "bdgs.ini"));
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
        if (model.find("helipad") != std::string::npos)
            // Flat ground: the pad lies exactly on the height the game reads,
            // or whatever is set down at the start stands inside it.
            EXPECT_NEAR(y, Height(x, z), 0.05) << x << ", " << z;
        else if (model.find("quay") == std::string::npos && model.find("crane") == std::string::npos)
            EXPECT_NEAR(y, Height(x, z), 8) << x << ", " << z;
        else
            EXPECT_NEAR(y, Height(x - 60, z), 8) << x << ", " << z;
    }
    // The pilot starts in the open beside the helicopter: nothing placed but
    // the pad stands within 10 of him.
    MapIni ini;
    std::string why;
    ASSERT_TRUE(ReadMapIni(Text(Folder() + "map.ini"), ini, why)) << why;
    for (const Building& b : placed)
        if (lists.buildings[b.typ].find("helipad") == std::string::npos)
            EXPECT_GT(std::hypot(b.m[12] - ini.values[3], b.m[14] - ini.values[4]), 10) << lists.buildings[b.typ];
    // The town, the hospital, the harbour (not on the airfield's plain) and the base are all there.
    for (int slot : {1, 4, 5, 6, 7, 9, 10, 11, 14})
        EXPECT_TRUE(kinds.count(slot) || (Map() == 6 && (slot == 6 || slot == 7))) << slot;
}

// ---- grass -----------------------------------------------------------------------

// The level build's cells, 25 units square, and where it reads a cell's growth:
// texel (trunc(2.048 j), trunc(2.048 k)) of the 1024-texel normal map, whose
// blue, red and green give the slope factor; grass needs a factor above 0.1.
constexpr int kCells = 500;
constexpr float kCellSize = 25;

int CellAt(float world) { return std::clamp(int(std::floor(world / kCellSize)), 0, kCells - 1); }

float GrowthFactor(const ZAV_surface* normals, int j, int k) {
    const int tx = int(2.048f * float(j)), tz = int(2.048f * float(k));
    const unsigned char* p = normals->data + size_t(normals->h - 1 - tz) * normals->r + size_t(tx) * normals->c;
    const float nr = p[0], ng = p[1], nb = p[2];
    return ((1.6f * (nb + nr) - 1.6f * ng) / 255) * ((1.8f * (ng + nb) - 1.8f * nr) / 255);
}

// A rectangle of cells, inclusive, and what stands on it.
struct CellBlock {
    int j0, j1, k0, k1;
    std::string what;
};

// Every cell holding a texel the level build reads as road (not black).
std::vector<CellBlock> RoadBlocks(const ZAV_surface* roads) {
    std::vector<CellBlock> blocks;
    const float texel = kMapSize / float(roads->w);
    for (int r = 0; r < roads->h; ++r)
        for (int c = 0; c < roads->w; ++c) {
            const unsigned char* p = roads->data + size_t(r) * roads->r + size_t(c) * roads->c;
            if (p[0] + p[1] + p[2] == 0)
                continue;
            const float x = float(c) * texel, z = float(roads->h - 1 - r) * texel;
            blocks.push_back({CellAt(x), CellAt(x + texel * 0.999f), CellAt(z), CellAt(z + texel * 0.999f), "road"});
        }
    return blocks;
}

// The cells under a placed building's model box, turned as its matrix turns it.
CellBlock BuildingBlock(const Building& b, const ZAV_Ms3d_model& model, const std::string& path) {
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const float lx : {model.m_boxMin[0], model.m_boxMax[0]})
        for (const float lz : {model.m_boxMin[2], model.m_boxMax[2]}) {
            const float x = b.m[12] + lx * b.m[0] + lz * b.m[8], z = b.m[14] + lx * b.m[2] + lz * b.m[10];
            x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
        }
    return {CellAt(x0), CellAt(x1), CellAt(z0), CellAt(z1), path};
}

TEST_P(WorldMap, NoGrassGrowsOnRoadsPadsOrBuildings) {
    const Surface normals(ZAV_LoadImage(File(Folder() + "heightmap_NRM_NRM.png").c_str()));
    const Surface roads(ZAV_LoadImage(File(Folder() + "roadmap.png").c_str()));
    ASSERT_TRUE(normals && roads);
    ASSERT_EQ(normals->w, 1024);
    std::vector<CellBlock> blocks = RoadBlocks(roads.get());
    ASSERT_FALSE(blocks.empty());

    ModelLists lists;
    ReadList(Text("data/model_global.txt"), lists);
    ReadList(Text(Folder() + "model.txt"), lists);
    koravel_test::ResetMs3dModule();
    std::map<int, std::unique_ptr<ZAV_Ms3d_model>> models;
    int pads = 0;
    for (const Building& b : ReadBuildings(Text(Folder() + "bdgs.ini"))) {
        const std::string& path = lists.buildings[b.typ];
        auto& model = models[b.typ];
        if (!model) {
            model = std::make_unique<ZAV_Ms3d_model>();
            ASSERT_TRUE(model->BaseLoad(File(path).c_str())) << path;
        }
        pads += path.find("helipad") != std::string::npos;
        blocks.push_back(BuildingBlock(b, *model, path));
    }
    EXPECT_GE(pads, 1);

    // Blades of cell c stand within c - 1 .. c + 1, and the near ones are
    // drawn twice more shifted by up to a cell: cells c - 1 .. c + 2 reach c.
    int grassy = 0;
    for (const CellBlock& block : blocks)
        for (int k = std::max(block.k0 - 1, 1); k <= std::min(block.k1 + 2, 498); ++k)
            for (int j = std::max(block.j0 - 1, 1); j <= std::min(block.j1 + 2, 498); ++j)
                if (GrowthFactor(normals.get(), j, k) > 0.1f && ++grassy <= 5)
                    ADD_FAILURE() << "grass of cell " << j << ", " << k << " may grow on " << block.what;
    EXPECT_EQ(grassy, 0);
}

// ---- pictures --------------------------------------------------------------------

// Ground at the water line lies in the water's own plane: whole cells of
// shallows there drew water over sand, in a shore stepped like the grid.
TEST_P(WorldMap, NoGroundLiesAtTheWaterLine) {
    const ZAV_surface* heights = heights_[Map()];
    ASSERT_NE(heights, nullptr);
    int atWaterLine = 0;
    for (int r = 0; r < heights->h; ++r)
        for (int c = 0; c < heights->w; ++c) {
            const unsigned char* p = heights->data + size_t(r) * heights->r + size_t(c) * heights->c;
            atWaterLine += p[0] + p[1] + p[2] == datagen::map01::kSeaLevelThirds;
        }
    EXPECT_EQ(atWaterLine, 0) << "of " << heights->w * heights->h << " texels";
}

TEST_P(WorldMap, PicturesHaveTheSizesTheLevelBuildReads) {
    struct Case {
        std::string file;
        int size;  // 0: any
    };
    const Case cases[] = {
        {Folder() + "addtex.png", 1024}, {Folder() + "heightmap_NRM_NRM.png", 1024},
        {Folder() + "roadmap.png", 0},   {Folder() + "heightmap.png", 0},
        {Folder() + "elev.png", 0},      {"gfx/maps/heightmap0" + std::to_string(Map()) + ".png", 0},
        {Folder() + "shots.png", 0},
    };
    for (const Case& c : cases) {
        Surface s(ZAV_LoadImage(File(c.file).c_str()));
        ASSERT_TRUE(s) << c.file;
        EXPECT_EQ(s->c, 3) << c.file << ": RGB without alpha";
        if (c.size)
            EXPECT_TRUE(s->w == c.size && s->h == c.size) << c.file;
    }
    Surface shots(ZAV_LoadImage(File(Folder() + "shots.png").c_str()));
    EXPECT_EQ(shots->w, 8 * shots->h) << "eight pictures side by side";
    std::vector<std::string> dds = {"roadmap.dds", "terrain/grass.dds", "terrain/rock.dds", "terrain/rock_NRM.dds",
                                    "terrain/dirt_NRM.dds"};
    for (std::string& file : dds)
        file = Folder() + file;
    // Map 01's loading background is drawn with the sky pictures; the others' with their maps.
    if (Map() > 1)
        dds.push_back("gfx/logo/w" + std::to_string(Map()) + ".dds");
    for (const std::string& file : dds)
        EXPECT_TRUE(Surface(ZAV_LoadDDS(File(file).c_str()))) << file;
    for (const char* png : {"terrain/grasslow.png", "terrain/sand.png", "terrain/dirt.png", "terrain/ground.png",
                            "vegetation/bush.png", "detail_NRM.png", "detail_NRM_NRM.png"})
        EXPECT_TRUE(Surface(ZAV_LoadImage(File(Folder() + png).c_str()))) << png;
}

TEST_P(WorldMap, TerrainTexturesTileWithoutSeams) {
    for (const char* file : {"terrain/sand.png", "terrain/dirt.png", "terrain/ground.png", "detail_NRM_NRM.png"}) {
        Surface s(ZAV_LoadImage(File(Folder() + file).c_str()));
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

// The grass programs stretch one quarter column of the blade picture (its
// triangle from (u + 0.123, top) to u and u + 0.23 at the foot) over a tuft
// twice as wide as high. The picture is eight times as wide as high, so the
// blades keep their shape; every blade stays inside its triangle, so none is
// cut square by the triangle's edge; the tufts are dense enough to stay
// visible once mipmapped below the alpha cut (0.3); and clear texels carry
// green, so filtered edges never darken toward black.
TEST_P(WorldMap, GrassDecalHoldsFourTuftsInsideTheirTriangles) {
    // The game reads PNG alpha as stored with the engine's inverse-alpha switch on.
    const bool inverse = ZAV_GetInverseAlpha();
    ZAV_SetInverseAlpha(true);
    Surface s(ZAV_LoadImage(File(Folder() + "vegetation/bush.png").c_str()));
    ZAV_SetInverseAlpha(inverse);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->c, 4);
    ASSERT_EQ(s->w, 8 * s->h);
    const float w = float(s->w), h = float(s->h);
    int outside = 0, blackClear = 0;
    double inTriangles = 0, alphaInTriangles = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const unsigned char* texel = s->data + size_t(y) * s->r + size_t(x) * 4;
            const float px = x + 0.5f, down = (y + 0.5f) / h;
            const float left = std::floor(px / (w / 4)) * (w / 4), tip = left + 0.123f * w;
            const float l = tip - 0.123f * w * down, r = tip + (0.23f - 0.123f) * w * down;
            const bool inside = px >= l - 1.5f && px <= r + 1.5f;
            if (!inside && texel[3] > 0)
                ++outside;
            if (texel[3] == 0 && texel[1] == 0)
                ++blackClear;
            if (inside) {
                inTriangles += 1;
                alphaInTriangles += texel[3] / 255.0;
            }
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(blackClear, 0);
    EXPECT_GT(alphaInTriangles / inTriangles, 0.4);
}

TEST_P(WorldMap, RoadsReachTheTownHospitalHarbourAndBase) {
    Surface roads(ZAV_LoadImage(File(Folder() + "roadmap.png").c_str()));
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
    // Ends of the roads: the base, the town centre, the hospital, the harbour, the pads.
    std::vector<Point> ends = {{3420, 5600}, {7450, 6350}, {7350, 7100}, {9650, 6300}};
    if (Map() > 1) {
        ends.clear();
        for (const auto& line : datagen::maps::Design(Map()).roads)
            for (const auto& end : {line.front(), line.back()})
                ends.push_back({end.x, end.z});
    }
    for (const Point& p : ends)
        EXPECT_GT(road(p.x, p.z), 0.05f) << p.x << ", " << p.z;
    EXPECT_LT(road(1000, 1000), 0.05f) << "a corner far from every road";
    if (Map() == 6) {
        // The airplane's runway is on the road map, wide and long.
        const datagen::maps::Strip& runway = datagen::maps::Design(6).strips[0];
        for (float t : {0.1f, 0.5f, 0.9f})
            EXPECT_GT(road(runway.a.x + (runway.b.x - runway.a.x) * t, runway.a.z + 20), 0.05f) << t;
    }
}

// The airfield's start is the airplane's: on the runway, its nose (the model's
// +x, turned to (cos, -sin) by "startr") down the runway's length, and the
// pilot a short walk from it, looking at it ((sin, -cos) by "pilotr").
TEST_P(WorldMap, AirfieldStartPutsTheAirplaneOnTheRunwayAndThePilotInSightOfIt) {
    if (Map() != 6)
        GTEST_SKIP() << "flown in a helicopter";
    MapIni ini;
    std::string why;
    ASSERT_TRUE(ReadMapIni(Text(Folder() + "map.ini"), ini, why)) << why;
    const datagen::maps::Strip& runway = datagen::maps::Design(6).strips[0];
    const float x = ini.values[0], z = ini.values[1], deg = 3.14159265f / 180;
    EXPECT_LT(datagen::maps::StripDistance(runway, x, z), runway.halfWidth - 10);
    const float along[2] = {runway.b.x - runway.a.x, runway.b.z - runway.a.z};
    const float nose[2] = {std::cos(ini.values[2] * deg), -std::sin(ini.values[2] * deg)};
    EXPECT_NEAR((nose[0] * along[0] + nose[1] * along[1]) / std::hypot(along[0], along[1]), 1, 1e-3);
    const float toPlane[2] = {x - ini.values[3], z - ini.values[4]};
    const float distance = std::hypot(toPlane[0], toPlane[1]);
    EXPECT_GT(distance, 8) << "clear of the wing";
    EXPECT_LT(distance, 30);
    const float view[2] = {std::sin(ini.values[5] * deg), -std::cos(ini.values[5] * deg)};
    EXPECT_GT((view[0] * toPlane[0] + view[1] * toPlane[1]) / distance, 0.95f);
}

TEST_P(WorldMap, LoadingCaptionsEndWithTheirTerminator) {
    BoundedLines in(Text(Folder() + "loading.txt"));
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
    std::vector<std::string> texts;  // what the player reads: briefing, objectives, the closing line
    std::vector<std::string> objectModels;
    std::vector<std::array<float, 2>> objects;  // where each load stands: x, z
    std::vector<std::array<float, 2>> ships;
    std::vector<std::array<float, 2>> shipTypes;  // each ship's model slot and heading in degrees
    std::vector<std::string> captions;            // the objectives, one per part
    float timeOfDay = -1;                         // the sun's angle the mission starts at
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
            m.texts.push_back(t[1]);
            if (t[0] == "#text")
                m.captions.push_back(t[1]);
            EXPECT_EQ(t[1].find('-'), std::string::npos) << "a hyphen in a text";
            if (t[0] == "#text") {
                // The objective box keeps a text of 25 characters or fewer on
                // one line and prints a '|' in it as it stands.
                if (t[1].size() <= 25)
                    EXPECT_EQ(t[1].find('|'), std::string::npos) << "a '|' the box would print";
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
            m.objects.push_back({std::stof(t[4]), std::stof(t[6])});
        } else if (t[0] == "#ship_create") {
            m.ships.push_back({std::stof(t[3]), std::stof(t[5])});
            m.shipTypes.push_back({std::stof(t[2]), std::stof(t[6])});
        } else {
            // Plain decimals: the reader's integers stop at the first other character.
            for (size_t i = 1; i < t.size(); ++i)
                EXPECT_TRUE(koravel_test::IsNumber(t[i]) && t[i].find_first_of("eE") == std::string::npos) << t[i];
        }
        if (t[0] == "#timeofday")
            m.timeOfDay = std::stof(t[1]);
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

TEST_P(WorldMap, MissionsReadWithoutASkippedLineAndCoverEveryPartType) {
    if (Map() > kMissionMaps) {
        EXPECT_TRUE(Text(MissionPath(Map(), 1)).empty()) << "the airplane's map has no missions";
        return;
    }
    std::set<int> types;
    for (int number = 1; number <= 9; ++number) {
        SCOPED_TRACE(number);
        const std::string text = Text(MissionPath(Map(), number));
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
    // Map 01 teaches every part type; every map has hoists, landings and sling or bucket work.
    const std::vector<int> needed = Map() == 1 ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9, 10} : std::vector<int>{0, 2, 3, 4};
    for (int type : needed)
        EXPECT_TRUE(types.count(type)) << "part type " << type;
    // Missions are numbered without a gap; the tenth is not there.
    EXPECT_TRUE(Text(MissionPath(Map(), 10)).empty());
}

TEST_P(WorldMap, MissionPlacesLieOnLandOrAtSeaAsTheyShould) {
    if (Map() > kMissionMaps)
        return;
    for (int number = 1; number <= 9; ++number) {
        SCOPED_TRACE(number);
        const Mission m = ReadMission(Text(MissionPath(Map(), number)));
        for (const Part& p : m.parts) {
            for (const auto& target : p.targets) {
                const float ground = Height(target[0], target[2]);
                if (target[1] == -1)
                    EXPECT_GT(ground, 1) << "a zone on the ground at " << target[0] << ", " << target[2];
                else if (target[1] <= 3)
                    EXPECT_LT(ground, 0) << "a zone on the water at " << target[0] << ", " << target[2];
            }
            // People to hoist stand on dry land or swim in open water, as their target says.
            for (const auto& person : p.people) {
                const float ground = Height(person[0], person[2]);
                if (person[1] == -1)
                    EXPECT_GT(ground, 1) << "a person on land at " << person[0] << ", " << person[2];
                else if (person[1] == 0)
                    EXPECT_LT(ground, 0) << "a person in the water at " << person[0] << ", " << person[2];
            }
        }
        for (const auto& ship : m.ships)
            EXPECT_LT(Height(ship[0], ship[1]), -5) << "a ship in open water";
    }
}

// A load waiting by the base pad, where the helicopter starts, lies off the
// pad and clear of a rotor there, yet close enough for a pilot on the pad to
// see it and its hook marker at full strength: the marker fades from 40 units
// between the rope's top and the load's apex, and the night hides a load much
// farther off.
TEST_P(WorldMap, LoadsBesideTheBasePadLieInFullViewOfItsPilot) {
    if (Map() > kMissionMaps)
        return;
    MapIni ini;
    std::string why;
    ASSERT_TRUE(ReadMapIni(Text(Folder() + "map.ini"), ini, why)) << why;
    const float padX = ini.values[0], padZ = ini.values[1];
    const float kClearOfTheRotors = 20, kFullMarker = 40 - 5;  // less the heights of rope top and apex
    const float kBesideThePad = 60;
    int beside = 0;
    for (int number = 1; number <= 9; ++number) {
        const Mission m = ReadMission(Text(MissionPath(Map(), number)));
        for (const auto& load : m.objects) {
            const float distance = std::hypot(load[0] - padX, load[1] - padZ);
            if (distance > kBesideThePad)
                continue;
            ++beside;
            EXPECT_GE(distance, kClearOfTheRotors) << "mission " << number;
            EXPECT_LE(distance, kFullMarker) << "mission " << number;
        }
    }
    if (Map() <= 3)  // the bucket flights and the hauls from the base
        EXPECT_GT(beside, 0);
}

// A load carried to a pad is set down beside it, as loads wait beside the
// base pad, and its caption says so: the pad is what the pilot sees from
// afar, while the set-down marker is a two-unit square that shows only near
// it and the minimap's marker spans some ninety units either way. At 72 units
// off the ski pad a player carried the tank there and set it down on the pad
// three times without the marker in sight.
TEST_P(WorldMap, LoadsCarriedToAPadGoDownBesideIt) {
    if (Map() > kMissionMaps)
        return;
    const float kClearOfTheRotors = 20, kInSightOfThePad = 40 - 5, kAtThePad = 150;
    const int kDeliver = 4, kLand = 2;
    int beside = 0;
    for (int number = 1; number <= 9; ++number) {
        const Mission m = ReadMission(Text(MissionPath(Map(), number)));
        for (size_t p = 0; p + 1 < m.parts.size(); ++p) {
            const Part &drop = m.parts[p], &landing = m.parts[p + 1];
            if (drop.type != kDeliver || landing.type != kLand || drop.targets.empty() || landing.targets.empty())
                continue;
            const auto &zone = drop.targets[0], &pad = landing.targets[0];
            const float distance = std::hypot(zone[0] - pad[0], zone[2] - pad[2]);
            if (distance > kAtThePad)
                continue;  // set down at a jetty, then back to a pad elsewhere
            ++beside;
            EXPECT_GE(distance, kClearOfTheRotors) << "mission " << number;
            EXPECT_LE(distance, kInSightOfThePad) << "mission " << number;
            EXPECT_NE(m.captions.at(p).find("beside the pad"), std::string::npos)
                << "mission " << number << ": " << m.captions.at(p);
        }
    }
    if (Map() <= 3) {  // the bucket flights back to the base and the hauls to the country pads
        EXPECT_GT(beside, 0);
    }
}

// The height of the first triangle of `model` a ray straight down from
// (x, top, z) meets, or -1e9 when it meets none.
float FirstHitDown(ZAV_Ms3d_model& model, float x, float top, float z) {
    float best = -1e9f;
    for (int i = 0; i < model.GetNumTriangles(); ++i) {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            if (!model.GetVertexPosition(model.GetTriangleVertexIndex(i, k), p[k]))
                return -1e9f;
        // Barycentric test in the x-z plane, then the plane's height there.
        const float d = (p[1][2] - p[2][2]) * (p[0][0] - p[2][0]) + (p[2][0] - p[1][0]) * (p[0][2] - p[2][2]);
        if (std::fabs(d) < 1e-9f)
            continue;
        const float a = ((p[1][2] - p[2][2]) * (x - p[2][0]) + (p[2][0] - p[1][0]) * (z - p[2][2])) / d;
        const float b = ((p[2][2] - p[0][2]) * (x - p[2][0]) + (p[0][0] - p[2][0]) * (z - p[2][2])) / d;
        const float c = 1 - a - b;
        if (a < 0 || b < 0 || c < 0)
            continue;
        const float y = a * p[0][1] + b * p[1][1] + c * p[2][1];
        if (y <= top)
            best = std::max(best, y);
    }
    return best;
}

// A casualty waiting on a ship stands on its open deck, where the game
// places the ship (turned by its heading about its origin): straight above
// him is sky, straight below the deck under his feet, and the hoist's zone is
// centred on him. At the ship's middle he stood inside the deckhouse.
TEST_P(WorldMap, CasualtiesOnShipsStandOnOpenDeck) {
    if (Map() > kMissionMaps)
        return;
    koravel_test::ResetMs3dModule();
    for (int number = 1; number <= 9; ++number) {
        SCOPED_TRACE(number);
        const Mission m = ReadMission(Text(MissionPath(Map(), number)));
        for (size_t i = 0; i < m.ships.size(); ++i) {
            ZAV_Ms3d_model ship;
            const std::string path = std::string(datagen::ShipFolder(int(m.shipTypes[i][0]))) + "/ship.ms3d";
            ASSERT_TRUE(ship.BaseLoad(File(path).c_str())) << path;
            const float h = m.shipTypes[i][1] * 3.14159265f / 180, c = std::cos(h), s = std::sin(h);
            for (const Part& p : m.parts)
                for (size_t k = 0; k < p.people.size(); ++k) {
                    const auto& person = p.people[k];
                    if (person[1] <= 0)
                        continue;  // on land or in the water
                    // Into the ship's frame: the inverse of the turn.
                    const float dx = person[0] - m.ships[i][0], dz = person[2] - m.ships[i][1];
                    const float x = dx * c - dz * s, z = dx * s + dz * c;
                    EXPECT_NEAR(FirstHitDown(ship, x, 1000, z), person[1], 0.05f) << "the deck, open to the sky";
                    EXPECT_FLOAT_EQ(p.targets[k][0], person[0]);
                    EXPECT_FLOAT_EQ(p.targets[k][2], person[2]);
                }
        }
    }
}

// ---- directions in the mission texts --------------------------------------------

// The lower-case words of a text.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += char(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (!word.empty())
            words.push_back(word);
        word.clear();
    }
    return words;
}

// The direction phrases of a text, lower case: "north", "south east", ...;
// "northern" counts as "north".
std::vector<std::string> DirectionPhrases(const std::string& text) {
    const std::vector<std::string> words = Words(text);
    auto direction = [](std::string w) {
        if (w.size() > 3 && w.compare(w.size() - 3, 3, "ern") == 0)
            w.resize(w.size() - 3);
        return w == "north" || w == "south" || w == "east" || w == "west" ? w : std::string();
    };
    std::vector<std::string> phrases;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string phrase = direction(words[i]);
        if (phrase.empty())
            continue;
        const std::string next = i + 1 < words.size() ? direction(words[i + 1]) : "";
        if ((phrase == "north" || phrase == "south") && (next == "east" || next == "west")) {
            phrase += " " + next;
            ++i;
        }
        phrases.push_back(phrase);
    }
    return phrases;
}

float PhraseBearing(const std::string& phrase) {
    for (int i = 0; i < 8; ++i)
        if (phrase == compass::Words()[i])
            return 45.0f * float(i);
    ADD_FAILURE() << "no bearing for " << phrase;
    return 0;
}

// Every line the player reads or hears for a mission: the script's texts and
// the spoken briefing and part lines.
std::vector<std::string> MissionWords(const Mission& mission, int map, int number) {
    std::vector<std::string> texts = mission.texts;
    const std::filesystem::path voices = std::filesystem::path(KORAVEL_ASSETS) / "voices";
    const std::string m = "map0" + std::to_string(map), n = "0" + std::to_string(number);
    std::vector<std::filesystem::path> files = {voices / m / (n + ".txt")};
    const std::filesystem::path parts = voices / "missions" / m / ("mission" + n);
    if (std::filesystem::is_directory(parts))
        for (const auto& entry : std::filesystem::directory_iterator(parts))
            files.push_back(entry.path());
    for (const auto& file : files)
        if (std::filesystem::exists(file))
            texts.push_back(koravel_test::ReadBytes(file.string()));
    return texts;
}

// ---- the hour and the things the texts name ---------------------------------------

// The hour the clock shows for a sun angle, as the cockpit and the hangar read it.
float ClockHour(float sunAngle) {
    const float hour = (184.5f - sunAngle) * 24 / 6.2831f;
    return hour > 24 ? hour - 24 : hour;
}

// Each mission starts at an hour its words agree with: a mission that names
// no time of day flies by day.
TEST_P(WorldMap, MissionsStartAtTheHourTheirTextsName) {
    if (Map() > kMissionMaps)
        return;
    struct Span {
        const char* word;  // nullptr: the texts name no time of day
        float from, to;    // clock hours; from > to runs over midnight
    };
    const Span spans[] = {{"morning", 6, 11}, {"evening", 17, 22}, {"dusk", 19.5f, 22},
                          {"night", 22, 5},   {nullptr, 8, 18}};
    auto within = [](float hour, const Span& s) {
        return s.from < s.to ? hour >= s.from && hour < s.to : hour >= s.from || hour < s.to;
    };
    for (int number = 1; number <= 9; ++number) {
        const Mission m = ReadMission(Text(MissionPath(Map(), number)));
        ASSERT_NE(m.timeOfDay, -1) << "mission " << number << " sets its hour";
        const float hour = ClockHour(m.timeOfDay);
        std::set<std::string> words;
        for (const std::string& text : MissionWords(m, Map(), number))
            for (const std::string& w : Words(text))
                words.insert(w);
        bool named = false;
        for (const Span& s : spans) {
            if (s.word && !words.count(s.word))
                continue;
            if (!s.word && named)
                continue;
            named = true;
            EXPECT_TRUE(within(hour, s)) << "mission " << number << " starts at " << hour << " h and says "
                                         << (s.word ? s.word : "nothing of the hour");
        }
    }
}

// A caption calls a vessel what the briefing calls it: "Find the boat" under
// a briefing of a ferry sends the player looking for something else.
TEST_P(WorldMap, CaptionsNameTheVesselsTheBriefingNames) {
    if (Map() > kMissionMaps)
        return;
    const std::set<std::string> vessels = {"boat", "ferry", "ship", "yacht", "canoe", "trawler", "barge"};
    for (int number = 1; number <= 9; ++number) {
        const Mission m = ReadMission(Text(MissionPath(Map(), number)));
        Mission briefing = m;
        briefing.texts.clear();
        for (const std::string& text : m.texts)
            if (std::find(m.captions.begin(), m.captions.end(), text) == m.captions.end())
                briefing.texts.push_back(text);
        std::set<std::string> briefed;
        for (const std::string& text : MissionWords(briefing, Map(), number))
            for (const std::string& w : Words(text))
                if (vessels.count(w))
                    briefed.insert(w);
        for (const std::string& text : m.captions)
            for (const std::string& w : Words(text))
                if (vessels.count(w)) {
                    EXPECT_TRUE(briefed.count(w)) << "mission " << number << ": " << text;
                }
    }
}

// A direction a mission's texts give: the phrase, and the points it runs
// from and to (the base or the place the phrase names, and the target).
struct Heading {
    int mission;
    std::string phrase;
    Point from, to;
};

// The directions of each map's missions, measured on the generated data.
// "Fly east over the town" runs from the base; "west of the lake" from the lake.
std::vector<Heading> MapHeadings(int map, Point base, const std::vector<Mission>& missions) {
    auto target = [&](int mission, size_t part, size_t index) {
        const auto& t = missions[size_t(mission - 1)].parts.at(part).targets.at(index);
        return Point{t[0], t[2]};
    };
    if (map == 1) {
        namespace m1 = datagen::map01;
        const Point cape = {m1::kCapePad.x, m1::kCapePad.z}, street = {m1::kTown.x, m1::kTown.z};
        const Point harbour = {m1::kHarbour.x, m1::kHarbour.z};
        return {{1, "east", base, target(1, 0, 0)},          {2, "north east", base, target(2, 0, 0)},
                {5, "east", cape, target(5, 0, 0)},          {6, "north west", street, target(6, 2, 0)},
                {7, "east", harbour, target(7, 1, 0)},       {8, "south east", base, cape},
                {9, "south east", base, target(9, 0, 0)},    {9, "north east", base, target(9, 0, 1)}};
    }
    const datagen::maps::MapDesign& d = datagen::maps::Design(map);
    const Point town = {d.town.x, d.town.z};
    auto pad = [&](size_t n) { return Point{d.pads.at(n).x, d.pads.at(n).z}; };
    switch (map) {
    case 2: {
        const Point lake = {d.ports[0].quayX + 400, (d.ports[0].z0 + d.ports[0].z1) / 2};
        return {{1, "south", base, target(1, 0, 0)}, {3, "north west", lake, target(3, 2, 0)}};
    }
    case 3: return {{6, "south west", town, target(6, 2, 0)}};
    case 4:
        return {{1, "north east", base, target(1, 0, 0)}, {1, "south", base, target(1, 1, 0)},
                {1, "north west", base, target(1, 2, 0)}, {3, "north east", base, target(3, 1, 0)},
                {4, "south", base, target(4, 2, 0)},      {6, "south east", base, target(6, 0, 0)},
                {7, "east", base, target(7, 1, 0)},       {8, "north west", base, target(8, 1, 0)},
                {9, "north east", base, target(9, 2, 0)}};
    case 5:
        return {{1, "south east", base, target(1, 2, 0)},  {2, "south", base, target(2, 0, 0)},
                {3, "south", base, target(3, 1, 0)},       {4, "east", base, target(4, 0, 0)},
                {5, "north west", pad(2), target(5, 0, 0)}, {5, "south east", base, pad(2)},
                {8, "south east", base, target(8, 1, 0)}};
    default: return {};
    }
}

// Every direction word a player reads or hears in a mission matches the
// bearing of what it names on the compass the instruments and the maps use
// (north up the map, towards -z): within 22.5 degrees, the eighth of the
// compass the word names, so a player who flies the word's way finds it.
TEST_P(WorldMap, MissionDirectionWordsMatchTheCompass) {
    if (Map() > kMissionMaps)
        return;
    MapIni ini;
    std::string why;
    ASSERT_TRUE(ReadMapIni(Text(Folder() + "map.ini"), ini, why)) << why;
    std::vector<Mission> missions;
    for (int number = 1; number <= 9; ++number)
        missions.push_back(ReadMission(Text(MissionPath(Map(), number))));
    const std::vector<Heading> headings = MapHeadings(Map(), {ini.values[0], ini.values[1]}, missions);

    for (int number = 1; number <= 9; ++number) {
        std::set<std::string> written;
        for (const std::string& text : MissionWords(missions[size_t(number - 1)], Map(), number))
            for (const std::string& phrase : DirectionPhrases(text))
                written.insert(phrase);
        std::set<std::string> checked;
        for (const Heading& h : headings)
            if (h.mission == number)
                checked.insert(h.phrase);
        EXPECT_EQ(written, checked) << "mission " << number << ": every direction written is measured";
    }
    for (const Heading& h : headings) {
        const float bearing = compass::BearingOf(h.to.x - h.from.x, h.to.z - h.from.z);
        const float off = std::fabs(std::remainder(bearing - PhraseBearing(h.phrase), 360.0f));
        EXPECT_LE(off, 22.5f) << "mission " << h.mission << " says " << h.phrase << " for a bearing of " << bearing
                           << " (" << compass::Word(bearing) << ") from " << h.from.x << ", " << h.from.z << " to "
                           << h.to.x << ", " << h.to.z;
    }
}

}  // namespace
