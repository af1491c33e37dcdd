// The generated people, traffic, animations and trees, read back with the
// engine's MS3D reader: every actor source and animation slot is filled, the
// people and animations share one skeleton (so every animation drives every
// person), vehicles carry their walker light joints, and each tree and its
// first LOD have the bark and foliage groups the tree drawing relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "datagen.h"
#include "image/zav_image.h"
#include "ms3d_load.h"
#include "people_rig.h"
#include "test_support.h"
#include "trees.h"
#include "world/vegetation.h"

namespace {

using koravel_test::TempDir;

void RunStages(const std::string& out, const std::vector<std::string>& names) {
    datagen::Context context;
    context.out = out;
    context.assets = KORAVEL_ASSETS;
    context.small = true;
    for (const std::string& name : names)
        for (const datagen::Stage& stage : datagen::Stages())
            if (name == stage.name)
                stage.run(context);
}

const std::vector<std::string> kStages = {"people", "animations", "traffic", "trees"};

class PeopleModelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        RunStages(dir_->path(), kStages);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { koravel_test::ResetMs3dModule(); }

    static std::string PathOf(const std::string& relative) { return dir_->file(relative); }
    static std::unique_ptr<ZAV_Ms3d_model> Load(const std::string& relative) {
        auto model = std::make_unique<ZAV_Ms3d_model>();
        if (!model->Load(PathOf(relative).c_str()))
            return nullptr;
        return model;
    }
    static std::vector<std::string> JointNames(ZAV_Ms3d_model& model) {
        std::vector<std::string> names;
        for (int j = 0; j < model.GetNumJoints(); ++j)
            names.push_back(model.GetJointName(j));
        return names;
    }
    static std::vector<std::string> SkeletonNames() {
        std::vector<std::string> names;
        for (const datagen::HumanJointRest& joint : datagen::kHumanJoints)
            names.push_back(joint.name);
        return names;
    }
    // Every vertex's position under the model's current pose.
    static std::vector<float> Posed(ZAV_Ms3d_model& model) {
        std::vector<float> out;
        for (int v = 0; v < model.GetNumVertices(); ++v) {
            float p[3];
            model.TransformVertex(model.GetVertex(v), p);
            out.insert(out.end(), p, p + 3);
        }
        return out;
    }
    static void Bounds(ZAV_Ms3d_model& model, float lo[3], float hi[3]) {
        for (int k = 0; k < 3; ++k)
            lo[k] = 1e9f, hi[k] = -1e9f;
        for (int v = 0; v < model.GetNumVertices(); ++v)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], model.GetVertex(v)->position[k]);
                hi[k] = std::max(hi[k], model.GetVertex(v)->position[k]);
            }
    }
    static TempDir* dir_;
};
TempDir* PeopleModelsTest::dir_ = nullptr;

// The table over all 27 actor sources: each loads with a mesh and its texture
// beside it; the 22 people have the shared skeleton, joint for joint.
TEST_F(PeopleModelsTest, EveryActorSourceLoadsWithItsTexture) {
    for (int slot = 0; slot < datagen::kActorSources; ++slot) {
        SCOPED_TRACE(datagen::kActorNames[slot]);
        auto model = Load(datagen::ActorModelPath(slot));
        ASSERT_NE(model, nullptr);
        EXPECT_GT(model->GetNumTriangles(), 100);
        ASSERT_GE(model->GetNumMaterials(), 1);
        const std::string folder = std::filesystem::path(PathOf(datagen::ActorModelPath(slot))).parent_path();
        EXPECT_TRUE(koravel_test::FileExists(folder + "/" + model->GetMaterial(0)->tex));
        if (slot < datagen::kPeopleSources) {
            EXPECT_EQ(JointNames(*model), SkeletonNames());
        }
    }
}

// People stand on the ground, facing +z, about as tall as the game's 2-unit
// person: a skeleton in the wrong units or upside down would fail here.
TEST_F(PeopleModelsTest, PeopleStandOnTheGroundAtHumanHeight) {
    for (int slot = 0; slot < datagen::kPeopleSources; ++slot) {
        SCOPED_TRACE(datagen::kActorNames[slot]);
        auto model = Load(datagen::ActorModelPath(slot));
        ASSERT_NE(model, nullptr);
        float lo[3], hi[3];
        Bounds(*model, lo, hi);
        EXPECT_NEAR(lo[1], 0.0f, 0.01f);
        EXPECT_GT(hi[1], 1.7f);
        EXPECT_LT(hi[1], 2.0f);
        float toes = -1e9f, heel = 1e9f;
        for (int v = 0; v < model->GetNumVertices(); ++v)
            if (model->GetVertex(v)->boneId == datagen::kFootL) {
                toes = std::max(toes, model->GetVertex(v)->position[2]);
                heel = std::min(heel, model->GetVertex(v)->position[2]);
            }
        EXPECT_GT(toes, -2 * heel) << "the feet point forward, to +z";
    }
}

// Each animation is the skeleton with keys on every joint, and the engine
// accepts it on every person and moves the body with it.
TEST_F(PeopleModelsTest, EveryAnimationDrivesEveryPerson) {
    std::vector<std::unique_ptr<ZAV_Ms3d_model>> people;
    for (int slot = 0; slot < datagen::kPeopleSources; ++slot) {
        people.push_back(Load(datagen::ActorModelPath(slot)));
        ASSERT_NE(people.back(), nullptr);
    }
    const std::vector<float> rest = Posed(*people[0]);
    for (int id = 0; id < datagen::kAnimations; ++id) {
        SCOPED_TRACE(datagen::kAnimationNames[id]);
        auto animation = Load(datagen::AnimationPath(id));
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(JointNames(*animation), SkeletonNames());
        EXPECT_GT(animation->GetTotalFrames(), 1);
        for (int j = 0; j < animation->GetNumJoints(); ++j)
            EXPECT_GE(animation->GetJoint(j)->keys->numRotationKeys, 2) << animation->GetJointName(j);
        for (auto& person : people)
            EXPECT_TRUE(person->SetJointAnimation(animation.get(), true, 0, -1, -1));
        people[0]->SetFrame(animation->GetTotalFrames() * 0.5f);
        const std::vector<float> posed = Posed(*people[0]);
        float moved = 0;
        for (size_t i = 0; i < rest.size(); ++i)
            moved = std::max(moved, std::fabs(posed[i] - rest[i]));
        EXPECT_GT(moved, 0.002f) << "the pose at the middle frame is the rest pose";
        for (auto& person : people)
            person->ResetJointAnimation();
    }
}

// A looping animation's last key equals its first, so the loop has no jump;
// only the one-shot moves (going down, getting up, lifting and setting down
// a load) end elsewhere.
TEST_F(PeopleModelsTest, LoopingAnimationsCloseTheirLoop) {
    for (int id = 0; id < datagen::kAnimations; ++id) {
        if (id == 8 || id == 9 || id == 26 || id == 27)
            continue;
        SCOPED_TRACE(datagen::kAnimationNames[id]);
        auto animation = Load(datagen::AnimationPath(id));
        ASSERT_NE(animation, nullptr);
        for (int j = 0; j < animation->GetNumJoints(); ++j) {
            const ms3d_JointKeyFrame_t& keys = *animation->GetJoint(j)->keys;
            for (const auto& [list, count] : {std::make_pair(keys.rotationKeys, keys.numRotationKeys),
                                              std::make_pair(keys.positionKeys, keys.numPositionKeys)})
                for (int k = 0; k < 3 && count > 0; ++k)
                    EXPECT_NEAR(list[0].value[k], list[count - 1].value[k], 1e-4f) << animation->GetJointName(j);
        }
    }
}

// The traffic's head lamps (white, group 5) and tail lamps (red, group 4) are
// root joints at the front and the back of a body that stands on the ground.
TEST_F(PeopleModelsTest, VehiclesCarryTheirLightJoints) {
    for (int slot = datagen::kPeopleSources; slot < datagen::kActorSources; ++slot) {
        SCOPED_TRACE(datagen::kActorNames[slot]);
        auto model = Load(datagen::ActorModelPath(slot));
        ASSERT_NE(model, nullptr);
        float lo[3], hi[3];
        Bounds(*model, lo, hi);
        EXPECT_NEAR(lo[1], 0.0f, 0.01f);
        for (const auto& [group, front] : {std::make_pair(5, true), std::make_pair(4, false)})
            for (int n = 0; n < 2; ++n) {
                char comment[64];
                snprintf(comment, sizeof(comment), "#walker_flare_group%d_num%d", group, n);
                const int joint = model->FindJointByComment(comment);
                ASSERT_GE(joint, 0) << comment;
                EXPECT_EQ(model->GetJointParent(joint), -1) << comment;
                float at[3];
                ASSERT_TRUE(model->GetJointStaticPosition(joint, at));
                EXPECT_NEAR(at[2], front ? hi[2] : lo[2], 0.1f) << comment;
                EXPECT_GT(at[1], lo[1]);
                EXPECT_LT(at[1], hi[1]);
            }
    }
}

// Every tree model and its first LOD: bark in group 0 with the first material,
// foliage in group 1 with the second, and the LOD found by the engine's own
// sibling naming.
TEST_F(PeopleModelsTest, TreesHaveBarkAndFoliageGroupsInEveryLevel) {
    for (int kind = 0; kind < datagen::kTreeModels; ++kind) {
        SCOPED_TRACE(datagen::kTreeNames[kind]);
        const std::string name = datagen::kTreeNames[kind];
        for (int lod : {-1, 0}) {
            auto model = Load(datagen::TreeModelPath(kind, lod));
            ASSERT_NE(model, nullptr);
            ASSERT_EQ(model->GetNumGroups(), 2);
            ASSERT_EQ(model->GetNumMaterials(), 2);
            EXPECT_EQ(model->GetGroupMaterialIndex(0), 0);
            EXPECT_EQ(model->GetGroupMaterialIndex(1), 1);
            EXPECT_GT(model->GetGroupNumTriangles(0), 0);
            EXPECT_GT(model->GetGroupNumTriangles(1), 0);
            EXPECT_STREQ(model->GetMaterial(0)->tex, (name + "_bark.png").c_str());
            EXPECT_STREQ(model->GetMaterial(1)->tex, (name + "_leaves.png").c_str());
        }
        ZAV_Ms3d_EnableLOD(true);
        auto withLods = Load(datagen::TreeModelPath(kind));
        ZAV_Ms3d_EnableLOD(false);
        ASSERT_NE(withLods, nullptr);
        ASSERT_EQ(withLods->GetNumLods(), 1);
        EXPECT_EQ(withLods->GetLod(0)->GetNumGroups(), 2);
        EXPECT_LT(withLods->GetLod(0)->GetNumTriangles(), withLods->GetNumTriangles());
    }
}

struct SurfaceDeleter {
    void operator()(ZAV_surface* surface) const { ZAV_FreeSurface(surface); }
};
using Surface = std::unique_ptr<ZAV_surface, SurfaceDeleter>;

// The leaves are cut out by their alpha: clear and solid texels both occur.
TEST_F(PeopleModelsTest, LeafTexturesAreCutOutByAlpha) {
    ZAV_SetInverseAlpha(true);
    for (int kind = 0; kind < datagen::kTreeModels; ++kind) {
        SCOPED_TRACE(datagen::kTreeNames[kind]);
        Surface leaves(
            ZAV_LoadImage(PathOf(std::string("models/trees/") + datagen::kTreeNames[kind] + "_leaves.png").c_str()));
        ASSERT_NE(leaves, nullptr);
        ASSERT_EQ(leaves->c, 4);
        int clear = 0, solid = 0;
        for (int i = 0; i < leaves->w * leaves->h; ++i) {
            clear += leaves->data[i * 4 + 3] < 20;
            solid += leaves->data[i * 4 + 3] > 235;
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(solid, 0);
    }
    ZAV_SetInverseAlpha(false);
}

// A billboard atlas, read as the game loads it.
Surface LoadAtlas(const std::string& path) {
    ZAV_SetInverseAlpha(true);
    Surface atlas(ZAV_LoadImage(path.c_str()));
    ZAV_SetInverseAlpha(false);
    return atlas;
}

// What a column of the atlas shows on a billboard: the texels whose alpha
// passes the billboard program's 0.3 threshold, their bounds (rows counted
// from the top, texels from the column's left edge) and their number.
struct Shown {
    int top = std::numeric_limits<int>::max(), bottom = -1;
    int left = std::numeric_limits<int>::max(), right = -1;
    int texels = 0;
};

Shown ShownInColumn(const ZAV_surface& atlas, int kind) {
    const int column = atlas.w / datagen::kTreeKinds;
    Shown shown;
    for (int y = 0; y < atlas.h; ++y)
        for (int x = 0; x < column; ++x) {
            if (atlas.data[(size_t(y) * atlas.w + size_t(kind * column + x)) * 4 + 3] < 77)
                continue;
            shown.top = std::min(shown.top, y);
            shown.bottom = std::max(shown.bottom, y);
            shown.left = std::min(shown.left, x);
            shown.right = std::max(shown.right, x);
            ++shown.texels;
        }
    return shown;
}

// Model units per atlas texel, down and across a column: the billboard
// stands kTreeBillboardHeight sizes high and shows the column less its
// margins as wide, where a model unit is kTreeModelScale sizes.
float UnitsPerTexelDown(const ZAV_surface& atlas) {
    return kTreeBillboardHeight / kTreeModelScale / static_cast<float>(atlas.h);
}
float UnitsPerTexelAcross(const ZAV_surface& atlas) {
    const float shown = static_cast<float>(atlas.w) * (0.25f - 2 * kTreeColumnMargin);
    return kTreeBillboardHeight / kTreeModelScale / shown;
}

// Every map's billboard atlas: four square columns, each holding its tree,
// with clear texels between them so no tree bleeds into its neighbour's
// billboard. A tree fills a good share of the box its model spans in the
// column, not a few stray texels (a palm's fronds fill a fifth of theirs).
TEST_F(PeopleModelsTest, BillboardAtlasHoldsOneTreePerColumn) {
    for (int map = 1; map <= datagen::kMapsWithTrees; ++map) {
        SCOPED_TRACE(datagen::TreeAtlasPath(map));
        const Surface atlas = LoadAtlas(PathOf(datagen::TreeAtlasPath(map)));
        ASSERT_NE(atlas, nullptr);
        ASSERT_EQ(atlas->c, 4);
        ASSERT_EQ(atlas->w, 4 * atlas->h);
        const int column = atlas->w / datagen::kTreeKinds;
        auto alpha = [&](int x, int y) { return atlas->data[(size_t(y) * atlas->w + x) * 4 + 3]; };
        for (int kind = 0; kind < datagen::kTreeKinds; ++kind) {
            const int model = datagen::MapForest(map)[size_t(kind)];
            SCOPED_TRACE(datagen::kTreeNames[model]);
            for (int y = 0; y < atlas->h; ++y) {
                EXPECT_EQ(alpha(kind * column, y), 0);
                EXPECT_EQ(alpha(kind * column + column - 1, y), 0);
            }
            auto tree = Load(datagen::TreeModelPath(model));
            ASSERT_NE(tree, nullptr);
            float lo[3], hi[3];
            Bounds(*tree, lo, hi);
            const float box = (hi[0] - lo[0]) / UnitsPerTexelAcross(*atlas) * hi[1] / UnitsPerTexelDown(*atlas);
            const Shown shown = ShownInColumn(*atlas, kind);
            EXPECT_GT(shown.texels, box / 8);
        }
    }
}

// A far tree stands as tall and as wide as the same tree near by: its
// column's picture stands on the bottom edge and spans what the model spans,
// seen from the front, at the scale the game draws both (a picture filling
// its column stood twice as tall as the model, and the forest grew as one
// flew away from it). The cut-out leaves at the crown's edges leave the
// picture a little inside the model's bounds.
TEST_F(PeopleModelsTest, AFarTreeStandsAsTallAndAsWideAsItsModelNearBy) {
    for (int map = 1; map <= datagen::kMapsWithTrees; ++map) {
        SCOPED_TRACE(datagen::TreeAtlasPath(map));
        const Surface atlas = LoadAtlas(PathOf(datagen::TreeAtlasPath(map)));
        ASSERT_NE(atlas, nullptr);
        const float down = UnitsPerTexelDown(*atlas), across = UnitsPerTexelAcross(*atlas);
        const float middle = static_cast<float>(atlas->w / datagen::kTreeKinds) * 0.5f;
        for (int kind = 0; kind < datagen::kTreeKinds; ++kind) {
            const int model = datagen::MapForest(map)[size_t(kind)];
            SCOPED_TRACE(datagen::kTreeNames[model]);
            auto tree = Load(datagen::TreeModelPath(model));
            ASSERT_NE(tree, nullptr);
            float lo[3], hi[3];
            Bounds(*tree, lo, hi);
            const Shown shown = ShownInColumn(*atlas, kind);
            ASSERT_GT(shown.texels, 0);
            EXPECT_EQ(shown.bottom, atlas->h - 1) << "the tree stands on the picture's bottom edge";
            const float height = static_cast<float>(atlas->h - shown.top) * down;
            const float left = (static_cast<float>(shown.left) - middle) * across;
            const float right = (static_cast<float>(shown.right + 1) - middle) * across;
            EXPECT_NEAR(height, hi[1], 0.05f * hi[1] + down);
            EXPECT_NEAR(left, lo[0], 0.1f * (hi[0] - lo[0]) + across);
            EXPECT_NEAR(right, hi[0], 0.1f * (hi[0] - lo[0]) + across);
        }
    }
}

// The same generator writes the same bytes: a second run matches file for file.
TEST_F(PeopleModelsTest, GenerationIsDeterministic) {
    TempDir again;
    RunStages(again.path(), kStages);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_->path())) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = std::filesystem::relative(entry.path(), dir_->path()).string();
        EXPECT_EQ(koravel_test::ReadBytes(entry.path().string()), koravel_test::ReadBytes(again.file(relative)))
            << relative;
        ++files;
    }
    EXPECT_GT(files, 60);
}

}  // namespace
