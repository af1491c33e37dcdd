// The model's lifetime and containers, and the model system's module state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ms3d_fixture.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "model/zav_ms3d_model.h"

namespace {

// Runs first, in a process where nothing has touched the module yet.
TEST(Ms3dModule, EverySwitchIsOffBeforeInit) {
    // Called without an argument, these functions read a switch; with one, they set it. The test
    // holds only while no earlier test in the process has called Init or a setter, so a shuffled
    // order would break it.
    EXPECT_FALSE(ZAV_Ms3d_EnableLOD());
    EXPECT_FALSE(ZAV_Ms3d_EnableShadowVBO());
    EXPECT_FALSE(ZAV_Ms3d_EnableTransition());
    EXPECT_FALSE(ZAV_Ms3d_EnableBlend());
    EXPECT_EQ(ZAV_Ms3d_Textured(), 0);
    EXPECT_EQ(ZAV_Ms3d_GetTransitionSpeed(), 0);
}

// Init and Free each reset a part of the module state. The test moves values away from their
// defaults before each call, so that what is reset and what is left alone can be told apart.
TEST(Ms3dModule, InitAndFreeTouchOnlyTheirSwitches) {
    // Turned on before Init, so that their staying on proves Init leaves these two alone.
    ZAV_Ms3d_EnableBoneIdVBO(true);
    ZAV_Ms3d_EnableWeightVBO(true);
    ZAV_Ms3d_Init(false);
    EXPECT_FALSE(g_ms3d_data.vbo);
    EXPECT_FALSE(ZAV_Ms3d_EnableShadowVBO());
    EXPECT_TRUE(ZAV_Ms3d_EnableLOD());
    EXPECT_TRUE(ZAV_Ms3d_EnableTransition());
    EXPECT_FLOAT_EQ(ZAV_Ms3d_GetTransitionSpeed(), 0.075f);
    EXPECT_EQ(ZAV_Ms3d_Textured(), 1);
    EXPECT_TRUE(ZAV_Ms3d_EnableBoneIdVBO());
    EXPECT_TRUE(ZAV_Ms3d_EnableWeightVBO());
    // The shadow switch can be on while the general vbo flag stays off; setting one does not move
    // the other.
    ZAV_Ms3d_EnableShadowVBO(true);
    EXPECT_TRUE(ZAV_Ms3d_EnableShadowVBO());
    EXPECT_FALSE(g_ms3d_data.vbo);

    ZAV_Ms3d_Init(true);
    // LOD, transition and speed are moved away from what Init set, so a Free that restored them
    // would show. Free resets only the vbo flag, the shader mode and the texturing value, which
    // goes from 3 back to 1.
    ZAV_Ms3d_EnableLOD(false);
    ZAV_Ms3d_EnableShadow(true);
    ZAV_Ms3d_EnableShadowCache(true);
    ZAV_Ms3d_EnableTransition(false);
    ZAV_Ms3d_SetTransitionSpeed(0.5f);
    ZAV_Ms3d_SetShaderMode(true);
    ZAV_Ms3d_Textured(3);
    ZAV_Ms3d_Free();
    EXPECT_FALSE(g_ms3d_data.vbo);
    EXPECT_FALSE(ZAV_Ms3d_GetShaderMode());
    EXPECT_EQ(ZAV_Ms3d_Textured(), 1);
    EXPECT_FALSE(ZAV_Ms3d_EnableLOD());
    EXPECT_TRUE(ZAV_Ms3d_EnableShadow());
    EXPECT_TRUE(ZAV_Ms3d_EnableShadowCache());
    EXPECT_TRUE(ZAV_Ms3d_EnableShadowVBO());
    EXPECT_FALSE(ZAV_Ms3d_EnableTransition());
    EXPECT_EQ(ZAV_Ms3d_GetTransitionSpeed(), 0.5f);

    // Init does not reset these two, so they are turned off by hand; Init then puts the rest back
    // for the tests that follow in this process.
    ZAV_Ms3d_EnableBoneIdVBO(false);
    ZAV_Ms3d_EnableWeightVBO(false);
    ZAV_Ms3d_Init(false);
}

// MultColor comes first so that ForceColor has a multiply flag to clear. FreeColor ends the
// override and sets all four components to 1.
TEST(Ms3dModule, ColourOverride) {
    float red[4] = {1, 0, 0, 1};
    float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ZAV_Ms3d_MultColor(red);
    EXPECT_TRUE(g_ms3d_data.colorOverride);
    EXPECT_TRUE(g_ms3d_data.colorMultiply);
    ZAV_Ms3d_ForceColor(half);
    EXPECT_TRUE(g_ms3d_data.colorOverride);
    EXPECT_FALSE(g_ms3d_data.colorMultiply);
    EXPECT_EQ(memcmp(g_ms3d_data.colorValue, half, sizeof(half)), 0);
    ZAV_Ms3d_FreeColor();
    EXPECT_FALSE(g_ms3d_data.colorOverride);
    for (float c : g_ms3d_data.colorValue)
        EXPECT_EQ(c, 1);
}

TEST(Ms3dModule, VectorFunctions) {
    const float3_t a{1, 2, 3};
    const float4_t b{4, 5, 6, 100};
    // 1*4 + 2*5 + 3*6 = 32. Had the 100 in b counted, the next result would differ.
    EXPECT_EQ(ZAV_Ms3d_dotProduct(a, float3_t{4, 5, 6}), 32);
    EXPECT_EQ(ZAV_Ms3d_dotProduct(a, b), 32);  // the fourth component is not used
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    const float3_t c = ZAV_Ms3d_crossProduct(a, b);
    EXPECT_EQ(c.x, -3);
    EXPECT_EQ(c.y, 6);
    EXPECT_EQ(c.z, -3);
}

// ---- models -----------------------------------------------------------------------------

class Ms3dModelTest : public koravel_test::Ms3dModuleTest<> {
protected:
    // Only writes the sample file; each test loads it itself, into as many models as it needs. The
    // base set-up runs first, and a failed write stops the test before its body.
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        path = dir.file("sample.ms3d");
        ASSERT_TRUE(koravel_test::WriteMs3d(koravel_test::SampleMs3d(), path));
    }

    koravel_test::TempDir dir;
    std::string path;
};

// The hooks are plain functions with no context argument, so they log to globals. Entry i of both
// vectors describes the same call, so the two must grow together. Another test that logs hooks has
// to clear both first.
std::vector<ms3d_group_t*> g_hookCalls;
std::vector<char> g_hookKinds;
void MaterialBeg(ms3d_group_t* g) { g_hookCalls.push_back(g), g_hookKinds.push_back('m'); }
void GlobalBeg(ms3d_group_t* g) { g_hookCalls.push_back(g), g_hookKinds.push_back('b'); }
void GlobalEnd(ms3d_group_t* g) { g_hookCalls.push_back(g), g_hookKinds.push_back('e'); }

// A group's material hook is called in place of the global one. The global hook serves groups
// without a material and materials that have no hook of that kind.
TEST_F(Ms3dModelTest, MaterialHooksReplaceTheGlobalOnes) {
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str()));
    // The two indices just outside the array must be ignored; the loop checks that no material
    // took the hook.
    m.AssignUserShaderProgramBeg(-1, MaterialBeg);
    m.AssignUserShaderProgramBeg(m.m_numMaterials, MaterialBeg);
    for (int i = 0; i < m.m_numMaterials; ++i)
        EXPECT_EQ(m.m_materials[i].shader.program_beg, nullptr);

    m.AssignUserShaderProgramBeg(0, MaterialBeg);
    ZAV_Ms3d_AssignCustomShaderProgramBeg(GlobalBeg);
    ZAV_Ms3d_AssignCustomShaderProgramEnd(GlobalEnd);
    ms3d_group_t* body = &m.m_groups[0];  // material 0
    ms3d_group_t* roof = &m.m_groups[1];  // no material
    m.UserShaderProgramBeg(body);
    m.UserShaderProgramEnd(body);  // no end hook of its own: the global one
    m.UserShaderProgramBeg(roof);
    // The body begins with its material's hook (m) and ends with the global one (e); the roof,
    // having no material, begins with the global one (b).
    EXPECT_EQ(g_hookKinds, (std::vector<char>{'m', 'e', 'b'}));
    EXPECT_EQ(g_hookCalls, (std::vector<ms3d_group_t*>{body, body, roof}));
    // Init drops the global hooks, so ending the roof calls nothing and the log stays at three
    // entries.
    ZAV_Ms3d_Init(false);
    m.UserShaderProgramEnd(roof);
    EXPECT_EQ(g_hookKinds.size(), 3u);
}

// Unload must work on a model that never loaded and when called twice in a row, so it has to leave
// the pointers null and the counts zero.
TEST_F(Ms3dModelTest, EmptyModelsUnloadQuietly) {
    ZAV_Ms3d_model never;
    never.Unload();
    never.Unload();
    EXPECT_EQ(never.m_numVertices, 0);

    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.Load(path.c_str()));
    m.m_loopAnimation = true;
    m.m_ragDoll = true;
    m.m_shadowLight[3] = 1;
    m.Unload();
    m.Unload();
    EXPECT_EQ(m.m_groups, nullptr);
    EXPECT_EQ(m.m_numJoints, 0);
    // 24 is the value of an empty model; the sample file itself runs at 8.
    EXPECT_EQ(m.m_animationFps, 24);
    // Clear leaves the owner's display state and the last box as they were.
    EXPECT_TRUE(m.m_loopAnimation);
    EXPECT_TRUE(m.m_ragDoll);
    EXPECT_EQ(m.m_shadowLight[3], 1);
    // The sample's highest vertex has y = 8, and the box keeps it after the vertices are gone.
    EXPECT_EQ(m.m_boxMax[1], 8);
}

// A count of zero or less is refused and leaves no block behind. Valid indices run from 0 to the
// count less one; others give null.
TEST_F(Ms3dModelTest, LodAndElementBlocks) {
    ZAV_Ms3d_model m;
    EXPECT_FALSE(m.InitLods(0));
    EXPECT_EQ(m.m_lods, nullptr);
    EXPECT_FALSE(m.InitElements(-1));
    ASSERT_TRUE(m.InitLods(2));
    ASSERT_TRUE(m.InitElements(1));
    // Both getters have the same signature, so one loop covers them. The upper ends are checked
    // apart, because the two blocks differ in size.
    for (auto get : {&ZAV_Ms3d_model::GetLod, &ZAV_Ms3d_model::GetElement}) {
        EXPECT_EQ((m.*get)(-1), nullptr);
        EXPECT_NE((m.*get)(0), nullptr);
    }
    EXPECT_EQ(m.GetLod(m.GetNumLods()), nullptr);
    EXPECT_EQ(m.GetElement(m.GetNumElements()), nullptr);
    // Element models unload with their owner; LOD models too, even when the
    // owner never loaded them itself.
    ASSERT_TRUE(m.GetElement(0)->Load(path.c_str()));
    ASSERT_TRUE(m.GetLod(1)->Load(path.c_str()));
    // Model 1 of the old block is still loaded here, so replacing the block has to unload it.
    // Pointers taken from the old block must not be used afterwards.
    ASSERT_TRUE(m.InitLods(1));  // a second block replaces the first without a leak
    ASSERT_TRUE(m.GetLod(0)->Load(path.c_str()));
    m.Unload();
    EXPECT_EQ(m.GetNumLods(), 0);
    EXPECT_EQ(m.GetNumElements(), 0);
}

// A link only points at a model its owner keeps; unloading the owner of the
// links leaves the linked model loaded.
TEST_F(Ms3dModelTest, LinksPointWithoutOwning) {
    // The sample's joints are root 0, arm 1 and the hand 2. A slot without a link, or outside the
    // block, reports joint -1.
    ZAV_Ms3d_model holder, wheel;
    ASSERT_TRUE(holder.Load(path.c_str()));
    ASSERT_TRUE(wheel.Load(path.c_str()));
    EXPECT_EQ(holder.GetLinkJointNum(0), -1);
    EXPECT_FALSE(holder.InitLinks(0));
    ASSERT_TRUE(holder.InitLinks(2));
    EXPECT_EQ(holder.GetLinkJointNum(1), -1);
    EXPECT_EQ(holder.GetLink(1), nullptr);

    // An unknown name, the mere start of a name, a slot past the end and a joint past the end are
    // each refused, and slot 0 stays unlinked.
    EXPECT_FALSE(holder.Link(0, "missing", &wheel));
    EXPECT_FALSE(holder.Link(0, "roo", &wheel));
    EXPECT_FALSE(holder.Link(2, "arm", &wheel));
    EXPECT_FALSE(holder.Link(0, 3, &wheel));
    EXPECT_EQ(holder.GetLinkJointNum(0), -1);
    EXPECT_TRUE(holder.Link(0, "arm", &wheel));
    EXPECT_EQ(holder.GetLinkJointNum(0), 1);
    EXPECT_EQ(holder.GetLink(0), &wheel);
    // The joint can be given by index as well as by name. Unlinking puts the slot back to -1.
    EXPECT_TRUE(holder.Link(1, 2, &wheel));
    EXPECT_TRUE(holder.UnLink(1));
    EXPECT_FALSE(holder.UnLink(2));
    EXPECT_EQ(holder.GetLinkJointNum(1), -1);
    EXPECT_EQ(holder.GetLinkJointNum(-1), -1);

    // Slot 0 still points at the wheel here, so its three triangles show that the unload did not
    // follow the link.
    holder.Unload();
    EXPECT_EQ(holder.GetNumLinks(), 0);
    EXPECT_EQ(wheel.m_numTriangles, 3);
}

// A model playing keyframes it borrowed leaves them alone.
TEST_F(Ms3dModelTest, DeleteJointKeyFrameReleasesOnlyOwnKeys) {
    // source is declared first and so destroyed last, after the player that borrows its keys.
    ZAV_Ms3d_model source, player;
    ASSERT_TRUE(source.Load(path.c_str()));
    ASSERT_TRUE(player.Load(path.c_str()));
    // The player still owns its keys here, so they are released and the animation state is
    // cleared. The cleared m_ownKeyFrames is what marks the keys assigned below as borrowed.
    player.DeleteJointKeyFrame();
    EXPECT_FALSE(player.m_ownKeyFrames);
    EXPECT_FALSE(player.m_animated);
    EXPECT_EQ(player.m_animationFps, 0);
    for (int j = 0; j < player.m_numJoints; ++j)
        EXPECT_EQ(player.m_joints[j].keys, nullptr);

    // Both models come from the same file, so the player's joint count is valid for source too.
    for (int j = 0; j < player.m_numJoints; ++j)
        player.m_joints[j].keys = source.m_joints[j].keys;
    player.m_animated = true;
    player.m_animationFps = 8;
    player.m_totalFrames = 16;
    player.DeleteJointKeyFrame();
    EXPECT_EQ(player.m_joints[0].keys, source.m_joints[0].keys);
    EXPECT_TRUE(player.m_animated);
    EXPECT_EQ(player.m_animationFps, 8);
    EXPECT_EQ(player.m_totalFrames, 16);
    // Unload has to respect the borrowing as well; freeing the keys here would leave source with
    // dangling pointers.
    player.Unload();
    EXPECT_EQ(source.m_joints[0].keys->numPositionKeys, 3);
}

// The switches a model takes at load stay with it.
TEST_F(Ms3dModelTest, LoadTakesTheModuleSwitches) {
    ZAV_Ms3d_SetUpdateAnimationMode(true);
    ZAV_Ms3d_EnableTransition(false);
    ZAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str()));
    // Init turns transitions on again after the load, so the model's false below can only be its
    // own copy.
    ZAV_Ms3d_Init(false);
    EXPECT_TRUE(m.m_updateAnimationMode);
    EXPECT_FALSE(m.m_transition);
    EXPECT_FALSE(m.m_useVBO);
    EXPECT_FALSE(m.m_hasJointsMatrix);
    // Buffer-object models need a GL context: test_gl_ms3d_draw loads them.
}

}  // namespace
