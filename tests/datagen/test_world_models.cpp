// The generated world models: every building, object, hangar and base model
// loads with the engine's MS3D reader and carries what the game looks for in
// it: a first material with a texture and a normal map, the physics keys of
// its comment, smoke and walker joints (walker joints as root joints), its
// levels of detail, the hangar interior's screen groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datagen.h"
#include "image/zav_image.h"
#include "model/zav_ms3d_model.h"
#include "models_buildings.h"
#include "test_support.h"
#include "world_data_readers.h"
#include "world_mesh.h"

namespace {

using koravel_test::TempDir;

class WorldModels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir;
        datagen::Context context;
        context.out = folder_->path();
        context.assets = KORAVEL_ASSETS;
        context.small = true;
        for (const datagen::Stage& stage : datagen::Stages())
            if (strcmp(stage.name, "buildings") == 0 || strcmp(stage.name, "hangar") == 0)
                stage.run(context);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string File(const std::string& relative) { return folder_->file(relative); }
    static bool Exists(const std::string& relative) { return !koravel_test::ReadBytes(File(relative)).empty(); }

    static TempDir* folder_;
};
TempDir* WorldModels::folder_ = nullptr;

bool Load(ZAV_Ms3d_model& model, const std::string& path) {
    ZAV_Ms3d_EnableLOD(false);
    return model.BaseLoad(path.c_str());
}

std::string Comment(const char* text) { return text ? text : ""; }

TEST_F(WorldModels, EveryBuildingLoadsWithItsAtlasAndNormalMapAndItsLevelsOfDetail) {
    for (const datagen::BuildingModel& building : datagen::WorldBuildings()) {
        SCOPED_TRACE(building.path);
        ZAV_Ms3d_model model;
        ASSERT_TRUE(Load(model, File(building.path)));
        EXPECT_GT(model.GetNumTriangles(), 0);
        ASSERT_GE(model.GetNumMaterials(), 1);
        // The game draws a building with its first material's two textures.
        const ms3d_material_t* first = model.GetMaterial(0);
        ASSERT_NE(first->tex, nullptr);
        EXPECT_NE(Comment(first->comment).find("#TextureUnit4 atlas_NRM.png"), std::string::npos);
        EXPECT_TRUE(Exists("models/buildings/atlas.png"));
        EXPECT_TRUE(Exists("models/buildings/atlas_NRM.png"));
        for (int lod = 0; lod < building.lods; ++lod) {
            ZAV_Ms3d_model level;
            ASSERT_TRUE(Load(level, datagen::LodPath(File(building.path), lod))) << "lod " << lod;
            EXPECT_LE(level.GetNumTriangles(), model.GetNumTriangles());
        }
        // The engine counts the levels until the first missing file.
        EXPECT_FALSE(Exists(datagen::LodPath(building.path, building.lods)));
    }
}

// The engine's cylinder lies along X with the model's half height as its
// radius: a flat pad or an upright post given it becomes a rod or a wheel on
// its edge, and whatever stands on the pad strikes it.
TEST_F(WorldModels, OnlyModelsLyingAlongXCollideAsCylinders) {
    for (const datagen::BuildingModel& building : datagen::WorldBuildings()) {
        ZAV_Ms3d_model model;
        ASSERT_TRUE(Load(model, File(building.path))) << building.path;
        if (Comment(model.m_comment).find("#collision CYLINDER") == std::string::npos)
            continue;
        const float x = model.m_boxMax[0] - model.m_boxMin[0];
        EXPECT_GT(x, model.m_boxMax[1] - model.m_boxMin[1]) << building.path;
        EXPECT_GT(x, model.m_boxMax[2] - model.m_boxMin[2]) << building.path;
    }
}

TEST_F(WorldModels, CommentsCarryThePhysicsAndDrawingKeys) {
    struct Case {
        const char* file;
        std::vector<const char*> keys;
    };
    const Case cases[] = {
        {"house_small.ms3d", {"#collision CONVEXHULL", "#strength"}},
        {"hospital.ms3d", {"#collision TRIANGLE"}},
        {"quay.ms3d", {"#collision TRIANGLE"}},
        {"helipad.ms3d", {"#collision TRIANGLE", "#nodetail"}},
        {"lamppost.ms3d", {"#collision CONVEXHULL", "#nodetail"}},
        {"fence.ms3d", {"#collision BOX", "#alpha_zero"}},
        {"tower.ms3d", {"#collision CONVEXHULL", "#anim_speed 0.4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ZAV_Ms3d_model model;
        ASSERT_TRUE(Load(model, File(std::string("models/buildings/") + c.file)));
        const std::string comment = Comment(model.m_comment);
        for (const char* key : c.keys)
            EXPECT_NE(comment.find(key), std::string::npos) << key;
        // Placed buildings stand still: no mass, so nothing hooks them.
        EXPECT_EQ(comment.find("#mass"), std::string::npos);
    }
}

TEST_F(WorldModels, ChimneysSmokeWithATypeAndWalkerRingsAreRootJoints) {
    for (const char* file : {"house_small.ms3d", "house_brick.ms3d"}) {
        ZAV_Ms3d_model model;
        ASSERT_TRUE(Load(model, File(std::string("models/buildings/") + file)));
        const int smoke = model.FindJointByName("#smoke");
        ASSERT_GE(smoke, 0) << file;
        EXPECT_TRUE(koravel_test::IsNumber(Comment(model.GetJointComment(smoke)))) << file;
    }
    for (const char* file : {"hospital.ms3d", "firestation.ms3d", "quay.ms3d", "terminal.ms3d"}) {
        SCOPED_TRACE(file);
        ZAV_Ms3d_model model;
        ASSERT_TRUE(Load(model, File(std::string("models/buildings/") + file)));
        const int walker = model.FindJointByName("#walker");
        ASSERT_GE(walker, 0);
        const std::vector<std::string> head = koravel_test::Tokens(Comment(model.GetJointComment(walker)));
        ASSERT_GE(head.size(), 2u);
        ASSERT_EQ(head[0], "#walker_max");
        const int points = atoi(head[1].c_str());
        EXPECT_GT(points, 1);
        // Every point of the ring is named once by a root joint (the engine
        // gives a joint's offset from its parent).
        std::vector<int> named(size_t(points), 0);
        for (int j = 0; j < model.GetNumJoints(); ++j) {
            const std::vector<std::string> tokens = koravel_test::Tokens(Comment(model.GetJointComment(j)));
            for (size_t t = 0; t + 2 < tokens.size(); ++t)
                if (tokens[t] == "#walker_index") {
                    const int p = atoi(tokens[t + 1].c_str());
                    ASSERT_TRUE(p >= 0 && p < points);
                    ++named[size_t(p)];
                    EXPECT_EQ(model.GetJointParent(j), -1);
                }
        }
        for (int count : named)
            EXPECT_EQ(count, 1);
    }
}

TEST_F(WorldModels, TheTowersRadarTurnsInALoopWhileTheStillModelsHaveNoKeys) {
    ZAV_Ms3d_model tower;
    ASSERT_TRUE(Load(tower, File("models/buildings/tower.ms3d")));
    EXPECT_TRUE(tower.IsAnimation());
    EXPECT_GT(tower.GetTotalFrames(), 0);
    const int radar = tower.FindJointByName("radar");
    ASSERT_GE(radar, 0);
    ASSERT_NE(tower.GetJoint(radar)->keys, nullptr);
    const ms3d_JointKeyFrame_t* keys = tower.GetJoint(radar)->keys;
    ASSERT_GE(keys->numRotationKeys, 2);
    // A whole turn, so the loop joins without a jump.
    EXPECT_NEAR(keys->rotationKeys[keys->numRotationKeys - 1].value[1] - keys->rotationKeys[0].value[1],
                2 * 3.14159265f, 1e-4);
    int moving = 0;
    for (int v = 0; v < tower.GetNumVertices(); ++v)
        moving += tower.GetVertex(v)->boneId == radar;
    EXPECT_GT(moving, 0);
    ZAV_Ms3d_model house;
    ASSERT_TRUE(Load(house, File("models/buildings/house_small.ms3d")));
    EXPECT_FALSE(house.IsAnimation());
}

TEST_F(WorldModels, HospitalRoofCarriesItsMarkedPad) {
    ZAV_Ms3d_model model;
    ASSERT_TRUE(Load(model, File("models/buildings/hospital.ms3d")));
    // Some triangle faces up at the pad's height, over the pad's centre.
    bool pad = false;
    for (int t = 0; t < model.GetNumTriangles(); ++t) {
        float p[3];
        model.GetVertexPosition(model.GetTriangleVertexIndex(t, 0), p);
        if (std::fabs(p[1] - (datagen::kHospitalRoof + 0.31f)) < 0.05f &&
            std::hypot(p[0] - datagen::kHospitalPadX, p[2] - datagen::kHospitalPadZ) < 0.01f)
            pad = true;
    }
    EXPECT_TRUE(pad);
}

// The texture rectangle the pad's marked disc spans, read from the faces
// lying flat at the disc's height `y`.
struct UvRect {
    float u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
};

UvRect DiscUv(ZAV_Ms3d_model& model, float y) {
    UvRect r;
    for (int t = 0; t < model.GetNumTriangles(); ++t) {
        ms3d_triangle_t* triangle = model.GetTriangle(t);
        bool flat = true;
        for (int k = 0; k < 3; ++k) {
            float p[3];
            model.GetVertexPosition(triangle->vertexIndices[k], p);
            flat = flat && std::fabs(p[1] - y) < 0.005f && triangle->vertexNormals[k][1] > 0.99f;
        }
        for (int k = 0; flat && k < 3; ++k) {
            r.u0 = std::min(r.u0, triangle->s[k]);
            r.u1 = std::max(r.u1, triangle->s[k]);
            r.v0 = std::min(r.v0, triangle->t[k]);
            r.v1 = std::max(r.v1, triangle->t[k]);
        }
    }
    return r;
}

// Both marked pads: their disc spans as many atlas texels across as along,
// so the marks painted round in the atlas stay round on the pad (the
// helipad's ring was an oval twice as long as wide, its ends at the pad's
// edge), and the disc reads light: buildings take under half the light the
// ground takes at dusk, and a pad of dark asphalt (0.25) was drawn black
// while the snow round it read grey.
TEST_F(WorldModels, BothPadsShowTheirMarksRoundOnLightConcrete) {
    ZAV_SurfacePtr atlas(ZAV_LoadImage(File("models/buildings/atlas.png").c_str()));
    ASSERT_TRUE(atlas);
    const struct {
        const char* path;
        float discY;
    } pads[] = {{"models/buildings/helipad.ms3d", 0.31f},
                {"models/buildings/hospital.ms3d", datagen::kHospitalRoof + 0.31f}};
    for (const auto& pad : pads) {
        SCOPED_TRACE(pad.path);
        ZAV_Ms3d_model model;
        ASSERT_TRUE(Load(model, File(pad.path)));
        const UvRect r = DiscUv(model, pad.discY);
        ASSERT_LT(r.u0, r.u1);
        const float across = (r.u1 - r.u0) * atlas->w, along = (r.v1 - r.v0) * atlas->h;
        EXPECT_NEAR(across / along, 1.0f, 0.03f) << across << " by " << along << " texels";

        // The texels within the disc (the markings strip is the atlas's last rows).
        double sum = 0;
        int count = 0;
        const float cu = (r.u0 + r.u1) / 2 * atlas->w, cv = (r.v0 + r.v1) / 2 * atlas->h, radius = across / 2;
        for (int y = 0; y < atlas->h; ++y)
            for (int x = 0; x < atlas->w; ++x) {
                if (std::hypot(x + 0.5f - cu, y + 0.5f - cv) > radius)
                    continue;
                const unsigned char* p = atlas->data + size_t(y) * atlas->r + size_t(x) * atlas->c;
                sum += (p[0] + p[1] + p[2]) / (3 * 255.0);
                ++count;
            }
        ASSERT_GT(count, 0);
        EXPECT_GT(sum / count, 0.55);
    }
}

TEST_F(WorldModels, HangarInteriorHasThreeTexturedGroupsAndTheThreeScreens) {
    ZAV_Ms3d_model interior;
    ASSERT_TRUE(Load(interior, File("models/hangar/interior.ms3d")));
    ASSERT_GE(interior.GetNumGroups(), 6);
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(interior.GetGroupMaterialIndex(g), g);
        const ms3d_material_t* material = interior.GetMaterial(g);
        ASSERT_NE(material->tex, nullptr);
        EXPECT_TRUE(Exists(std::string("models/hangar/") + material->tex));
        EXPECT_NE(Comment(material->comment).find("#TextureUnit4"), std::string::npos);
    }
    // Each screen group sits where the hub's hotspot for it is.
    const float hotspots[3][3] = {{-15.2f, 1.1f, 8.9f}, {-14.3f, 1.7f, 5.3f}, {-15.2f, 0.86f, 9.7f}};
    for (int screen = 0; screen < 3; ++screen) {
        const int group = 3 + screen;
        ASSERT_GT(interior.GetGroupNumTriangles(group), 0) << group;
        float p[3];
        const int t = interior.GetGroupTriangleIndex(group, 0);
        interior.GetVertexPosition(interior.GetTriangleVertexIndex(t, 0), p);
        EXPECT_LT(std::hypot(p[0] - hotspots[screen][0], p[2] - hotspots[screen][2]), 0.8f) << group;
        EXPECT_NEAR(p[1], hotspots[screen][1], 0.5f) << group;
        // The screen shows its picture whole, not a tile of it: render targets
        // clamp, so a coordinate outside 0..1 would show one edge colour.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (int k = 0; k < interior.GetGroupNumTriangles(group); ++k) {
            const ms3d_triangle_t* tri = interior.GetTriangle(interior.GetGroupTriangleIndex(group, k));
            for (int c = 0; c < 3; ++c) {
                const float uv[2] = {tri->s[c], tri->t[c]};
                for (int a = 0; a < 2; ++a) {
                    lo[a] = std::min(lo[a], uv[a]);
                    hi[a] = std::max(hi[a], uv[a]);
                }
            }
        }
        for (int a = 0; a < 2; ++a) {
            EXPECT_NEAR(lo[a], 0.0f, 1e-4f) << "screen group " << group << " axis " << a;
            EXPECT_NEAR(hi[a], 1.0f, 1e-4f) << "screen group " << group << " axis " << a;
        }
    }
    for (const char* file : {"models/hangar/hangar.ms3d", "models/hangar/hangar_shadow.ms3d"}) {
        ZAV_Ms3d_model model;
        EXPECT_TRUE(Load(model, File(file)) && model.GetNumTriangles() > 0) << file;
    }
}

// The bounds of a model's vertices, or of one group's.
struct ModelBounds {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    void Add(ZAV_Ms3d_model& model, int vertex) {
        float p[3];
        model.GetVertexPosition(vertex, p);
        for (int a = 0; a < 3; ++a)
            lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
};

ModelBounds GroupBounds(ZAV_Ms3d_model& model, int group) {
    ModelBounds b;
    for (int k = 0; k < model.GetGroupNumTriangles(group); ++k)
        for (int c = 0; c < 3; ++c)
            b.Add(model, model.GetTriangleVertexIndex(model.GetGroupTriangleIndex(group, k), c));
    return b;
}

// The glow round the computer, the television and the tablet frames the
// screen it marks: it holds the screen and reaches at most 10 cm beyond it.
TEST_F(WorldModels, TheScreensGlowsFrameTheirScreens) {
    ZAV_Ms3d_model interior;
    ASSERT_TRUE(Load(interior, File("models/hangar/interior.ms3d")));
    const struct {
        int group;
        const char* glow;
    } screens[] = {{3, "models/menuitems/monitor.ms3d"}, {4, "models/menuitems/tv.ms3d"},
                   {5, "models/menuitems/tablet.ms3d"}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.glow);
        ZAV_Ms3d_model glow;
        ASSERT_TRUE(Load(glow, File(screen.glow)));
        ModelBounds shape;
        for (int v = 0; v < glow.GetNumVertices(); ++v)
            shape.Add(glow, v);
        const ModelBounds marked = GroupBounds(interior, screen.group);
        for (int a = 0; a < 3; ++a) {
            EXPECT_LE(shape.lo[a], marked.lo[a]) << "axis " << a;
            EXPECT_GE(shape.hi[a], marked.hi[a]) << "axis " << a;
            EXPECT_LE(marked.lo[a] - shape.lo[a], 0.1f) << "axis " << a;
            EXPECT_LE(shape.hi[a] - marked.hi[a], 0.1f) << "axis " << a;
        }
    }
}

TEST_F(WorldModels, BaseModelsOfTheBootLoaderLoad) {
    const char* const files[] = {
        "models/sky/sphere.ms3d",           "models/disk.ms3d",
        "models/sphere.ms3d",               "models/smallsphere.ms3d",
        "models/!.ms3d",                    "models/clock/clock.ms3d",
        "models/clock/short.ms3d",          "models/clock/long.ms3d",
        "models/clock/sec.ms3d",            "models/menuitems/monitor.ms3d",
        "models/menuitems/tablet.ms3d",     "models/menuitems/tv.ms3d",
        "models/menuitems/stats.ms3d",      "models/menuitems/exit.ms3d",
        "models/menuitems/freeflight.ms3d",
    };
    for (const char* file : files) {
        ZAV_Ms3d_model model;
        EXPECT_TRUE(Load(model, File(file)) && model.GetNumTriangles() > 0) << file;
    }
    // The sky and the clock are loaded with their textures.
    ZAV_Ms3d_model sky, clock;
    ASSERT_TRUE(Load(sky, File("models/sky/sphere.ms3d")));
    EXPECT_TRUE(Exists(std::string("models/sky/") + sky.GetMaterial(0)->tex));
    ASSERT_TRUE(Load(clock, File("models/clock/clock.ms3d")));
    EXPECT_TRUE(Exists(std::string("models/clock/") + clock.GetMaterial(0)->tex));
}

TEST_F(WorldModels, GenerationIsRepeatable) {
    TempDir again;
    datagen::Context context;
    context.out = again.path();
    context.assets = KORAVEL_ASSETS;
    context.small = true;
    for (const datagen::Stage& stage : datagen::Stages())
        if (strcmp(stage.name, "buildings") == 0)
            stage.run(context);
    for (const char* file : {"models/buildings/hospital.ms3d", "models/buildings/atlas.png"})
        EXPECT_EQ(koravel_test::ReadBytes(again.file(file)), koravel_test::ReadBytes(File(file))) << file;
}

}  // namespace
