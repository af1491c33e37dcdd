// The whole generated tree against what the game loads from it: every file
// the boot loader names (its texture tables and base models, read from the
// loader's own source so the two cannot drift apart), every file the two model
// lists name, and the textures of every model those lists load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datagen.h"
#include "models_buildings.h"
#include "models_vehicles.h"
#include "model/zav_ms3d_model.h"
#include "test_support.h"

namespace {

using koravel_test::TempDir;

// The boot loader's source, found from the hand-written assets beside it.
const std::string kBootLoaderSource = std::string(KORAVEL_ASSETS) + "/../game/shell/loading.cpp";
const char* const kModelLists[] = {"data/model_global.txt",    "gfx/maps/map01/model.txt", "gfx/maps/map02/model.txt",
                                   "gfx/maps/map03/model.txt", "gfx/maps/map04/model.txt", "gfx/maps/map05/model.txt",
                                   "gfx/maps/map06/model.txt"};

// The helicopters each mission of maps 01 to 05 allows, as the hangar's table has them.
const char* const kAllowed[5][9] = {
    {"1", "01", "24", "15", "15", "234", "24", "24", "15"},
    {"156", "156", "47", "247", "156", "34", "247", "015", "247"},
    {"47", "056", "05", "47", "05", "56", "47", "34", "467"},
    {"15", "015", "1257", "23", "015", "015", "23", "237", "27"},
    {"23467", "1256", "015", "156", "012567", "0156", "2347", "01567", "2347"},
};

std::string MissionPath(int map, int mission) {
    return "data/eng/map0" + std::to_string(map) + "/mission" + std::to_string(mission) + ".txt";
}

class GeneratedTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir;
        datagen::Context context;
        context.out = folder_->path();
        context.assets = KORAVEL_ASSETS;
        context.small = true;
        for (const datagen::Stage& stage : datagen::Stages())
            stage.run(context);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string File(const std::string& relative) { return folder_->file(relative); }
    static bool Exists(const std::string& relative) { return koravel_test::FileExists(File(relative)); }

    static TempDir* folder_;
};
TempDir* GeneratedTree::folder_ = nullptr;

// The data files a source text names: string literals that are paths under
// the data tree's top folders with a file ending (format strings left out).
std::set<std::string> DataPathsIn(const std::string& source) {
    static const char* const kTopFolders[] = {"gfx/", "models/", "data/", "video/", "sounds/", "sfx/", "music/"};
    std::set<std::string> paths;
    for (size_t open = source.find('"'); open != std::string::npos; open = source.find('"', open + 1)) {
        const size_t close = source.find('"', open + 1);
        if (close == std::string::npos)
            break;
        const std::string literal = source.substr(open + 1, close - open - 1);
        open = close;
        bool underTop = false;
        for (const char* top : kTopFolders)
            underTop = underTop || literal.rfind(top, 0) == 0;
        const size_t dot = literal.rfind('.');
        if (underTop && dot != std::string::npos && dot > literal.rfind('/') && literal.find('%') == std::string::npos)
            paths.insert(literal);
    }
    return paths;
}

struct ListEntry {
    std::string keyword;
    int slot;
    std::string path;
};

// The slot lines of a model list: keyword, slot and file (the numeric
// commands #SetLOD, #workstation and #helipad_light name no file).
std::vector<ListEntry> SlotLines(const std::string& text) {
    std::vector<ListEntry> entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        ListEntry entry;
        if (!(fields >> entry.keyword >> entry.slot >> entry.path))
            continue;
        if (entry.keyword == "#SetLOD" || entry.keyword == "#workstation" || entry.keyword == "#helipad_light")
            continue;
        entries.push_back(entry);
    }
    return entries;
}

// The model files a list entry loads: a ship slot names a folder holding the
// ship's model and its physics; every other slot names the model itself.
std::vector<std::string> FilesOf(const ListEntry& entry) {
    if (entry.keyword == "#s_model")
        return {entry.path + "/ship.ms3d", entry.path + "/ship_phy.ini"};
    return {entry.path};
}

TEST_F(GeneratedTree, EveryFileTheBootLoaderNamesIsGenerated) {
    const std::string source = koravel_test::ReadBytes(kBootLoaderSource);
    ASSERT_FALSE(source.empty()) << kBootLoaderSource;
    const std::set<std::string> paths = DataPathsIn(source);
    // The loader's table of 120 textures alone names far more than this.
    ASSERT_GT(paths.size(), 50u);
    for (const std::string& path : paths)
        EXPECT_TRUE(Exists(path)) << path;
}

TEST_F(GeneratedTree, EveryFileTheModelListsNameIsGenerated) {
    std::set<std::string> keywords;
    for (const char* list : kModelLists) {
        SCOPED_TRACE(list);
        const std::vector<ListEntry> entries = SlotLines(koravel_test::ReadBytes(File(list)));
        ASSERT_FALSE(entries.empty());
        for (const ListEntry& entry : entries) {
            keywords.insert(entry.keyword);
            for (const std::string& file : FilesOf(entry))
                EXPECT_TRUE(Exists(file)) << entry.keyword << " " << entry.slot << " " << file;
        }
    }
    EXPECT_EQ(keywords, (std::set<std::string>{"#b_model", "#m_model", "#s_actor", "#s_animation", "#s_model"}));
}

// The hangar lets a mission start only with the helicopters its table allows,
// so each of those must lift every sling load the mission creates (at half
// lever, the figure the flight model gives each type).
TEST_F(GeneratedTree, EveryAllowedHelicopterLiftsTheMissionsLoads) {
    const float kHalfLeverLift[datagen::kVehicleTypes] = {420, 870, 3800, 6000, 2250, 1700, 2800, 2600};
    const std::string kCreate = "#object_create 0 #b_model ";
    int loadsSeen = 0;
    for (int map = 1; map <= 5; ++map)
        for (int mission = 1; mission <= 9; ++mission) {
            const std::string path = MissionPath(map, mission);
            SCOPED_TRACE(path);
            const std::string text = koravel_test::ReadBytes(File(path));
            ASSERT_FALSE(text.empty());
            for (size_t at = text.find(kCreate); at != std::string::npos; at = text.find(kCreate, at + 1)) {
                const int load = std::atoi(text.c_str() + at + kCreate.size()) - datagen::kSlotCrate;
                if (load < 0 || load >= datagen::kLoadTypes)
                    continue;  // not a sling load
                ++loadsSeen;
                for (const char* c = kAllowed[map - 1][mission - 1]; *c; ++c)
                    EXPECT_LE(datagen::LoadMass(load), kHalfLeverLift[*c - '0'])
                        << datagen::LoadModelPath(load) << " for " << datagen::VehicleName(*c - '0');
            }
        }
    EXPECT_GT(loadsSeen, 10);
}

// A play-through: the hangar is entered before every mission and opens at
// most one more helicopter per visit, once the reputation the missions have
// paid reaches its threshold. Missions 1 to 9 of maps 01 to 05 must pay
// enough for all eight by the end, and more as the game goes on.
TEST_F(GeneratedTree, APlayThroughOpensEveryHelicopter) {
    const int kNeeded[] = {50, 100, 220, 350, 500, 700, 1000};  // the hangar's unlock table
    int maxheli = 0, reputation = 0;
    std::vector<int> perMap(6, 0);
    for (int map = 1; map <= 5; ++map)
        for (int mission = 1; mission <= 9; ++mission) {
            SCOPED_TRACE(MissionPath(map, mission));
            if (maxheli < 7 && reputation >= kNeeded[maxheli])
                ++maxheli;
            const std::string text = koravel_test::ReadBytes(File(MissionPath(map, mission)));
            const size_t at = text.find("#reputation ");
            ASSERT_NE(at, std::string::npos);
            const int reward = std::atoi(text.c_str() + at + 12);
            EXPECT_GT(reward, 0);
            reputation += reward;
            perMap[size_t(map)] += reward;
        }
    if (maxheli < 7 && reputation >= kNeeded[maxheli])
        ++maxheli;
    EXPECT_EQ(maxheli, 7) << "reputation " << reputation;
    for (int map = 2; map <= 5; ++map)
        EXPECT_GE(perMap[size_t(map)], perMap[size_t(map - 1)]) << "map " << map << " pays less than the one before";
}

// A model that loads but whose textures are missing draws white: every
// texture and normal map a listed model's materials name must be there too.
TEST_F(GeneratedTree, EveryTextureOfTheListedModelsIsGenerated) {
    ZAV_Ms3d_EnableLOD(false);
    for (const char* list : kModelLists)
        for (const ListEntry& entry : SlotLines(koravel_test::ReadBytes(File(list)))) {
            const std::string model = FilesOf(entry).front();
            SCOPED_TRACE(model);
            ZAV_Ms3d_model loaded;
            ASSERT_TRUE(loaded.BaseLoad(File(model).c_str()));
            const std::string folder = model.substr(0, model.rfind('/') + 1);
            for (int i = 0; i < loaded.GetNumMaterials(); ++i) {
                const ms3d_material_t* material = loaded.GetMaterial(i);
                for (const char* texture : {material->tex, material->texNormalMap})
                    if (texture && texture[0])
                        EXPECT_TRUE(Exists(folder + texture)) << "material " << i << ": " << texture;
            }
        }
}

}  // namespace
