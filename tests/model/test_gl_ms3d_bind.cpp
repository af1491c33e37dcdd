// Material binding under Xvfb: the GL state a group is drawn with, read back
// with glGet* from inside the draw (through the shader begin hook, which runs
// after binding) and after the whole model.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "gl_window.h"
#include "ms3d_arm.h"
#include "ms3d_module_test.h"
#include "test_support.h"
#include "texture_state.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"

namespace {

// The state binding touches.
struct Snapshot {
    bool blend, lighting, cull, alphaTest, depthMask;
    // One flag per texture unit, 0 to 5. The coordinate generation and 2D binding arrays below
    // cover units 0 and 1 only, and the cube-map fields belong to unit 2.
    bool texture2d[6];
    bool genS[2], genT[2];
    bool cubeMap;
    // Signed because glGetIntegerv fills them; the checks cast to GLuint before comparing with
    // texture names.
    GLint binding[2], cubeBinding;
    GLint blendSrc, blendDst;
    GLint alphaFunc;
    float alphaRef;
    float colour[4], ambient[4], diffuse[4];
    // Column-major, as OpenGL returns it: elements 0, 5 and 10 hold the scale and 12 to 14 the
    // translation.
    float cubeTextureMatrix[16];
    GLint envMode1, combineRgb1;
    GLint activeUnit;
    bool colourKey;  // the texture-creation colour key
    uint8_t key[3];
};

// For texture capabilities glIsEnabled answers for the active unit, so that unit has to be
// selected before calling this.
bool On(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

Snapshot Capture() {
    Snapshot s{};
    // Read before anything else, because the loop over the units below changes it.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeUnit);
    s.blend = On(GL_BLEND);
    s.lighting = On(GL_LIGHTING);
    s.cull = On(GL_CULL_FACE);
    s.alphaTest = On(GL_ALPHA_TEST);
    // glGetBooleanv writes GLboolean, so the value goes through a local of that type instead of
    // straight into the bool field.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    s.depthMask = mask == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, s.ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, s.diffuse);
    // Texture enables, bindings, environment and texture matrix are kept per unit, so each unit is
    // made active in turn to read them.
    for (int unit = 0; unit < 6; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        s.texture2d[unit] = On(GL_TEXTURE_2D);
        if (unit < 2) {
            s.genS[unit] = On(GL_TEXTURE_GEN_S);
            s.genT[unit] = On(GL_TEXTURE_GEN_T);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding[unit]);
        }
        if (unit == 1) {
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode1);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &s.combineRgb1);
        }
        if (unit == 2) {
            s.cubeMap = On(GL_TEXTURE_CUBE_MAP);
            glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &s.cubeBinding);
            // This query returns the active unit's texture matrix whatever the current matrix mode
            // is.
            glGetFloatv(GL_TEXTURE_MATRIX, s.cubeTextureMatrix);
        }
    }
    // Capture also runs in the middle of a draw, so the unit that was active must be selected
    // again or the rest of the draw would work on unit 5.
    glActiveTexture(static_cast<GLenum>(s.activeUnit));
    s.colourKey = ZAV_IsEnable(ZAV_ALPHA);
    // Read even when keying is off, so the key means something only together with colourKey.
    ZAV_GetAlphaRGB(s.key[0], s.key[1], s.key[2]);
    return s;
}

// The hook is a plain function that receives nothing but the group, so its results reach the test
// through globals. SetUp resets only the counter: after a case that draws nothing, the snapshot is
// still that of an earlier draw.
Snapshot g_during;
int g_draws = 0;
void CaptureHook(ms3d_group_t*) {
    // A second drawn group would overwrite the first one's snapshot, so checks on the state during
    // the draw assume a model drawn as a single group, as the count of 1 in many cases confirms.
    g_during = Capture();
    ++g_draws;
}

void ExpectColour(const float* actual, float r, float g, float b, float a) {
    EXPECT_NEAR(actual[0], r, 1e-5);
    EXPECT_NEAR(actual[1], g, 1e-5);
    EXPECT_NEAR(actual[2], b, 1e-5);
    EXPECT_NEAR(actual[3], a, 1e-5);
}

struct Textures {
    // The second texture serves as alpha map or as light map, depending on the case. The cube
    // texture is checked by its binding only and is not given an image.
    GLuint base, second, cube;
};

// The caller's state when it draws the model.
struct Caller {
    // A case only records its wish here. The test body switches the GL states after setUp has
    // returned, so a direct glEnable(GL_BLEND) or glEnable(GL_LIGHTING) in a setUp would be
    // overruled.
    bool blend = false;
    bool lighting = false;
};

struct BindCase {
    const char* name;
    // Runs after the model is loaded and before it is rendered, and may change the model, its
    // material, the module's settings and GL state other than blending and lighting enables.
    std::function<void(ZAV_Ms3d_model&, ms3d_material_t&, const Textures&, Caller&)> setUp;
    // during is meaningful only when the group was drawn.
    std::function<void(const Snapshot& during, const Snapshot& after, int draws, const Textures&)> check;
};

void PrintTo(const BindCase& c, std::ostream* os) { *os << c.name; }

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

const BindCase kCases[] = {
    {"OpaqueMaterial", [](ZAV_Ms3d_model&, ms3d_material_t&, const Textures&, Caller&) {},
     [](const Snapshot& d, const Snapshot& a, int draws, const Textures& t) {
         EXPECT_EQ(draws, 1);
         EXPECT_FALSE(d.blend);
         // ResetState turned culling off, so finding it on shows that binding an ordinary material
         // enables it.
         EXPECT_TRUE(d.cull);
         EXPECT_FALSE(d.alphaTest);
         EXPECT_TRUE(d.texture2d[0]);
         EXPECT_EQ(static_cast<GLuint>(d.binding[0]), t.base);
         EXPECT_FALSE(d.texture2d[1]);
         // The current colour stays white; the material's own colours travel through the GL
         // material instead.
         ExpectColour(d.colour, 1, 1, 1, 1);
         ExpectColour(d.ambient, 0.2f, 0.4f, 0.6f, 1);
         ExpectColour(d.diffuse, 0.8f, 0.6f, 0.4f, 1);
         EXPECT_FALSE(a.blend);
     }},
    {"BlendedMaterialBlendsWithItsOwnFactors",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller&) {
         m.blend = true;
         m.transparency = 0.5f;
         // These differ from the GL_ONE, GL_ZERO left by ResetState, so the check can only pass if
         // the material's factors were applied.
         m.sFactor = GL_SRC_ALPHA;
         m.dFactor = GL_ONE_MINUS_SRC_ALPHA;
     },
     [](const Snapshot& d, const Snapshot& a, int draws, const Textures&) {
         EXPECT_EQ(draws, 1);
         EXPECT_TRUE(d.blend);
         EXPECT_EQ(d.blendSrc, GL_SRC_ALPHA);
         EXPECT_EQ(d.blendDst, GL_ONE_MINUS_SRC_ALPHA);
         ExpectColour(d.colour, 0.2f, 0.4f, 0.6f, 0.5f);  // ambient colour, transparency as alpha
         EXPECT_FALSE(a.blend);
     }},
    // A caller that blends keeps its blending for every group, draws unlit,
    // and draws even materials that are fully transparent.
    {"CallerBlendingStaysInForce",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller& caller) {
         caller.blend = caller.lighting = true;
         // The blend function can be set here directly, since the test body changes only the
         // enable flag.
         glBlendFunc(GL_ONE, GL_ONE);
         // Without a blending caller an opaque material with transparency 0 is skipped; a later
         // case checks that.
         m.transparency = 0;
         m.blend = false;
     },
     [](const Snapshot& d, const Snapshot& a, int draws, const Textures&) {
         EXPECT_EQ(draws, 1);
         EXPECT_TRUE(d.blend);
         EXPECT_EQ(d.blendSrc, GL_ONE);
         EXPECT_EQ(d.blendDst, GL_ONE);
         // The caller had lighting on, so it is switched off for the draw and given back
         // afterwards.
         EXPECT_FALSE(d.lighting);
         EXPECT_TRUE(a.blend);
         EXPECT_TRUE(a.lighting);
     }},
    // A "#ForceAlpha" material keys its colour while it is bound.
    {"ForceAlphaKeysTexturesWhileBound",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller&) {
         m.blend = true;
         m.transparency = 0.5f;
         m.flags |= ZAV_MS3D_MAT_FORCE_ALPHA;
         m.force_alpha[0] = 10;
         m.force_alpha[1] = 20;
         // The key is stored in char, where 200 becomes -56 if char is signed. The check for 200
         // makes sure it is read back as an unsigned byte and not sign-extended.
         m.force_alpha[2] = static_cast<char>(200);
     },
     [](const Snapshot& d, const Snapshot& a, int, const Textures&) {
         EXPECT_TRUE(d.colourKey);
         EXPECT_EQ(d.key[0], 10);
         EXPECT_EQ(d.key[1], 20);
         EXPECT_EQ(d.key[2], 200);
         EXPECT_FALSE(a.colourKey);
     }},
    {"ModuleBlendOffDrawsBlendedMaterialsOpaque",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller&) {
         // The module-wide switch wins over the material: blend and transparency are set as for a
         // blended draw, yet the group is drawn opaque and in white.
         ZAV_Ms3d_EnableBlend(false);
         m.blend = true;
         m.transparency = 0.5f;
     },
     [](const Snapshot& d, const Snapshot&, int draws, const Textures&) {
         EXPECT_EQ(draws, 1);
         EXPECT_FALSE(d.blend);
         ExpectColour(d.colour, 1, 1, 1, 1);
     }},
    {"OpaqueMaterialFullyTransparentIsSkippedButTakenBack",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller&) {
         m.transparency = 0;
         // Unit 3 is dirtied beforehand. It must come back off although nothing is drawn, which
         // shows that the clean-up also runs for a skipped group.
         glActiveTexture(GL_TEXTURE3);
         glEnable(GL_TEXTURE_2D);
         glActiveTexture(GL_TEXTURE0);
     },
     [](const Snapshot&, const Snapshot& a, int draws, const Textures&) {
         EXPECT_EQ(draws, 0);
         EXPECT_FALSE(a.texture2d[3]);
         // SetUp zeroes the counter, so 0 here means the skipped group's polygons were not
         // counted.
         EXPECT_EQ(ZAV_Ms3d_GetPolygonCounter(), 0);
     }},
    // A masked material's alpha map is part of its base texture: unit 1 stays off.
    {"MaskTestsAlpha",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures& t, Caller&) {
         m.flags |= ZAV_MS3D_MAT_MASK;
         // A quarter is exact in binary, so it differs clearly from the default reference of 0.
         m.alphaRef = 0.25f;
         // The same alpha map without the mask flag would be bound on unit 1, as the next case
         // shows.
         m.texAlphaMapID = t.second;
     },
     [](const Snapshot& d, const Snapshot& a, int, const Textures&) {
         EXPECT_TRUE(d.alphaTest);
         EXPECT_EQ(d.alphaFunc, GL_GREATER);
         EXPECT_FLOAT_EQ(d.alphaRef, 0.25f);
         EXPECT_FALSE(d.texture2d[1]);
         EXPECT_FALSE(a.alphaTest);
     }},
    {"AlphaMapOnUnitOneWithSphereCoordinates",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures& t, Caller&) {
         m.flags |= ZAV_MS3D_MAT_ENV;
         m.texAlphaMapID = t.second;
     },
     [](const Snapshot& d, const Snapshot& a, int, const Textures& t) {
         EXPECT_TRUE(d.texture2d[1]);
         EXPECT_EQ(static_cast<GLuint>(d.binding[1]), t.second);
         EXPECT_TRUE(d.genS[1]);
         EXPECT_TRUE(d.genT[1]);
         // Sphere coordinates apply to the alpha map alone; the base texture on unit 0 keeps the
         // model's own coordinates.
         EXPECT_FALSE(d.genS[0]);
         // Setting up unit 1 must end with unit 0 selected again, already before the group is
         // drawn.
         EXPECT_EQ(d.activeUnit, GL_TEXTURE0);
         EXPECT_FALSE(a.texture2d[1]);
         EXPECT_FALSE(a.genS[1]);
     }},
    {"BaseTextureOnlyLeavesUnitOneAlone",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures& t, Caller&) {
         // This mode keeps the base texture and drops the alpha map, although the material has
         // one.
         ZAV_Ms3d_Textured(2);
         m.texAlphaMapID = t.second;
     },
     [](const Snapshot& d, const Snapshot&, int, const Textures& t) {
         EXPECT_TRUE(d.texture2d[0]);
         EXPECT_EQ(static_cast<GLuint>(d.binding[0]), t.base);
         EXPECT_FALSE(d.texture2d[1]);
     }},
    {"TwoSidedMaterialTurnsCullingOff",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller&) { m.flags |= ZAV_MS3D_MAT_CULL; },
     [](const Snapshot& d, const Snapshot&, int draws, const Textures&) {
         // ZAV_MS3D_MAT_CULL marks a material that is not culled, so setting the flag turns
         // culling off.
         EXPECT_EQ(draws, 1);
         EXPECT_FALSE(d.cull);
     }},
    {"LitCallerLightsOrdinaryMaterials",
     [](ZAV_Ms3d_model&, ms3d_material_t&, const Textures&, Caller& caller) { caller.lighting = true; },
     [](const Snapshot& d, const Snapshot& a, int, const Textures&) {
         EXPECT_TRUE(d.lighting);
         EXPECT_TRUE(a.lighting);
     }},
    {"UnlitMaterial",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller& caller) {
         caller.lighting = true;
         // The flag takes lighting away from the material. The caller's lighting must return after
         // the draw, which only shows when the caller had it on.
         m.flags |= ZAV_MS3D_MAT_LIGHT;
     },
     [](const Snapshot& d, const Snapshot& a, int, const Textures&) {
         EXPECT_FALSE(d.lighting);
         EXPECT_TRUE(a.lighting);
     }},
    // No texturing at all, but colours and culling still apply.
    {"TexturingOff",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller&) {
         ZAV_Ms3d_Textured(0);
         // Mode 1 would normally switch on sphere coordinates for unit 0. With texturing off they
         // must stay off too.
         m.mode = 1;
     },
     [](const Snapshot& d, const Snapshot&, int draws, const Textures&) {
         EXPECT_EQ(draws, 1);
         for (bool unit : d.texture2d)
             EXPECT_FALSE(unit);
         EXPECT_FALSE(d.genS[0]);
         EXPECT_TRUE(d.cull);
         ExpectColour(d.ambient, 0.2f, 0.4f, 0.6f, 1);
     }},
    {"TexturedWithoutTheBaseTexture",
     [](ZAV_Ms3d_model&, ms3d_material_t&, const Textures&, Caller&) { ZAV_Ms3d_Textured(3); },
     [](const Snapshot& d, const Snapshot&, int, const Textures&) {
         EXPECT_TRUE(d.texture2d[0]);
         // Unit 0 stays enabled but with texture name 0 bound, so the base texture is left out
         // without disabling the unit.
         EXPECT_EQ(d.binding[0], 0);
     }},
    {"SphereMap", [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller&) { m.mode = 1; },
     [](const Snapshot& d, const Snapshot& a, int, const Textures&) {
         // Here the generated coordinates are on unit 0, for the base texture; the alpha map's are
         // on unit 1.
         EXPECT_TRUE(d.genS[0]);
         EXPECT_TRUE(d.genT[0]);
         EXPECT_FALSE(a.genS[0]);
         EXPECT_FALSE(a.genT[0]);
     }},
    // The cube map on unit 2 under the module's cube-map matrix scaled by the
    // material; afterwards unit 2 gets the module's model-view matrix.
    {"CubeMap",
     [](ZAV_Ms3d_model& model, ms3d_material_t&, const Textures& t, Caller&) {
         float modelView[16], cube[16];
         memcpy(modelView, kIdentity, sizeof(modelView));
         memcpy(cube, kIdentity, sizeof(cube));
         // A different translation in each matrix, x = 7 here and y = 3 in the other, tells which
         // of the two is loaded on unit 2.
         modelView[12] = 7;
         cube[13] = 3;
         ZAV_Ms3d_SetModelViewMatrix(modelView, cube);
         model.SetCubeMap(t.cube, 0, 2);
         model.SetCubeMap(t.cube, 1, 2);  // no such material: ignored
     },
     [](const Snapshot& d, const Snapshot& a, int, const Textures& t) {
         EXPECT_TRUE(d.cubeMap);
         EXPECT_EQ(static_cast<GLuint>(d.cubeBinding), t.cube);
         EXPECT_FLOAT_EQ(d.cubeTextureMatrix[0], 2);
         EXPECT_FLOAT_EQ(d.cubeTextureMatrix[10], 2);
         // The material's scale of 2 reaches the diagonal but not the translation, which stays 3.
         // Scaling after the translation would have made it 6.
         EXPECT_FLOAT_EQ(d.cubeTextureMatrix[13], 3);
         EXPECT_FALSE(a.cubeMap);
         EXPECT_FLOAT_EQ(a.cubeTextureMatrix[0], 1);
         // Unit 2's texture matrix is not put back to identity after the draw: it holds the
         // model-view matrix, without the scale.
         EXPECT_FLOAT_EQ(a.cubeTextureMatrix[12], 7);
         EXPECT_EQ(a.activeUnit, GL_TEXTURE0);
     }},
    {"LightMapOnUnitOne",
     [](ZAV_Ms3d_model& model, ms3d_material_t& m, const Textures& t, Caller&) {
         // The flag says that the model has a second UV set, which a light map is drawn with. The
         // case sets it together with the texture.
         model.m_hasTexCoord1 = true;
         m.texLightMapID = t.second;
     },
     [](const Snapshot& d, const Snapshot& a, int, const Textures& t) {
         EXPECT_TRUE(d.texture2d[1]);
         EXPECT_EQ(static_cast<GLuint>(d.binding[1]), t.second);
         // By default the light map multiplies the base texture; the next case shows environment
         // mode adding it.
         EXPECT_EQ(d.envMode1, GL_MODULATE);
         EXPECT_FALSE(a.texture2d[1]);
     }},
    {"LightMapAddedInEnvironmentMode",
     [](ZAV_Ms3d_model& model, ms3d_material_t& m, const Textures& t, Caller&) {
         // Changes only how unit 1 is combined with unit 0. The light map itself is set up as in
         // the case before.
         ZAV_Ms3d_SetEnvMode(true);
         model.m_hasTexCoord1 = true;
         m.texLightMapID = t.second;
     },
     [](const Snapshot& d, const Snapshot&, int, const Textures&) {
         EXPECT_EQ(d.envMode1, GL_COMBINE);
         EXPECT_EQ(d.combineRgb1, GL_ADD);
     }},
    // A diffuse alpha sets the current colour's alpha without blending.
    {"DiffuseAlpha",
     [](ZAV_Ms3d_model& model, ms3d_material_t&, const Textures&, Caller&) { model.SetDiffuseAlphaColor(0.5f); },
     [](const Snapshot& d, const Snapshot&, int, const Textures&) {
         // The colour comes from the material's diffuse here, whereas a blended material uses its
         // ambient colour.
         ExpectColour(d.colour, 0.8f, 0.6f, 0.4f, 0.5f);
         EXPECT_FALSE(d.blend);
     }},
    {"ColourReplaced",
     [](ZAV_Ms3d_model&, ms3d_material_t&, const Textures&, Caller&) {
         float red[4] = {1, 0, 0, 1};
         ZAV_Ms3d_ForceColor(red);
     },
     [](const Snapshot& d, const Snapshot&, int, const Textures&) {
         ExpectColour(d.ambient, 1, 0, 0, 1);
         // The forced colour is used whole for ambient and halved for diffuse, alpha included.
         ExpectColour(d.diffuse, 0.5f, 0, 0, 0.5f);
     }},
    {"ColourMultiplied",
     [](ZAV_Ms3d_model&, ms3d_material_t& m, const Textures&, Caller&) {
         float tint[4] = {0.5f, 1, 0.5f, 1};
         ZAV_Ms3d_MultColor(tint);
         m.blend = true;
         m.transparency = 0.25f;
     },
     [](const Snapshot& d, const Snapshot&, int, const Textures&) {
         ExpectColour(d.ambient, 0.1f, 0.4f, 0.3f, 1);
         // Diffuse is multiplied by the tint and then halved: 0.8 * 0.5 / 2 = 0.2, 0.6 * 1 / 2 =
         // 0.3, 0.4 * 0.5 / 2 = 0.1, and alpha 1 / 2 = 0.5. Ambient is multiplied only.
         ExpectColour(d.diffuse, 0.2f, 0.3f, 0.1f, 0.5f);
         ExpectColour(d.colour, 0.1f, 0.4f, 0.3f, 0.25f);  // blended: ambient times the tint
     }},
    // A group without a material: untextured, default colours, depth writes back on.
    {"NoMaterial",
     [](ZAV_Ms3d_model& model, ms3d_material_t&, const Textures&, Caller& caller) {
         // Index and pointer both name the group's material, so they are cleared together.
         model.m_groups[0].materialIndex = -1;
         model.m_groups[0].material = nullptr;
         model.m_renderMode = ZAV_MS3D_RENDER_MODE_DEPTHMASK;
         caller.lighting = true;
         // Culling stays off during this draw, because a group without a material does not touch
         // it; with a material it would be switched on.
         glDisable(GL_CULL_FACE);
     },
     [](const Snapshot& d, const Snapshot& a, int draws, const Textures&) {
         EXPECT_EQ(draws, 1);
         // The render mode set above would stop depth writes for a group with a material.
         EXPECT_TRUE(d.depthMask);
         EXPECT_FALSE(d.texture2d[0]);
         EXPECT_FALSE(d.cull);
         EXPECT_TRUE(d.lighting);
         // These are OpenGL's own default material colours, so nothing of the previous material
         // remains.
         ExpectColour(d.ambient, 0.2f, 0.2f, 0.2f, 1);
         ExpectColour(d.diffuse, 0.8f, 0.8f, 0.8f, 1);
         EXPECT_TRUE(a.depthMask);
     }},
    {"DepthMaskRenderMode",
     [](ZAV_Ms3d_model& model, ms3d_material_t&, const Textures&, Caller&) {
         model.m_renderMode = ZAV_MS3D_RENDER_MODE_DEPTHMASK;
     },
     [](const Snapshot& d, const Snapshot& a, int, const Textures&) {
         // Depth writes are off only while the group is drawn and must be on again after the
         // model.
         EXPECT_FALSE(d.depthMask);
         EXPECT_TRUE(a.depthMask);
     }},
};

// The module fixture already supplies the test base class, so the parameter is added through
// WithParamInterface and not through TestWithParam.
class Ms3dBindTest : public koravel_test::Ms3dModuleTest<koravel_test::GLWindowTest>,
                     public ::testing::WithParamInterface<BindCase> {
protected:
    void SetUp() override {
        Ms3dModuleTest::SetUp();
        ZAV_Ms3d_ResetPolygonCounter();
        // Shader mode and the begin hook together let CaptureHook run between binding and drawing.
        ZAV_Ms3d_SetShaderMode(true);
        ZAV_Ms3d_AssignCustomShaderProgramBeg(CaptureHook);
        g_draws = 0;
        GLuint names[3];
        glGenTextures(3, names);
        textures = Textures{names[0], names[1], names[2]};
        // The cube texture is left out on purpose of its type: the first bind fixes a texture's
        // target, so binding it as 2D here would make the later cube-map bind an error.
        for (GLuint texture : {textures.base, textures.second}) {
            glBindTexture(GL_TEXTURE_2D, texture);
            const uint8_t white[4] = {255, 255, 255, 255};
            // A single 1x1 level is a full mipmap chain, so the texture is complete even with
            // OpenGL's default mipmapped filter.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        ResetState();
        ASSERT_TRUE(koravel_test::LoadMs3d(model, koravel_test::SkinnedArmMs3d(true), dir.file("arm.ms3d")));
        ms3d_material_t& m = model.m_materials[0];
        // Each channel has its own value and the two colours run in opposite directions, so
        // swapped channels or colours are noticed.
        const float ambient[4] = {0.2f, 0.4f, 0.6f, 1}, diffuse[4] = {0.8f, 0.6f, 0.4f, 1};
        memcpy(m.ambient, ambient, sizeof(ambient));
        memcpy(m.diffuse, diffuse, sizeof(diffuse));
        m.texID = textures.base;
    }
    void TearDown() override {
        // TearDown also runs when the load in SetUp failed, so Unload has to cope with a model
        // that holds nothing.
        model.Unload();
        const GLuint names[3] = {textures.base, textures.second, textures.cube};
        // glDeleteTextures ignores 0 and names that no longer exist, so names that were never
        // created or are already gone do no harm.
        glDeleteTextures(3, names);
        ResetState();
        Ms3dModuleTest::TearDown();
    }
    // The known starting point for each case. Blending, lighting, culling and alpha test are off
    // so that anything binding switches on can be seen. Texturing is set on unit 0 only; a case
    // that enables another unit relies on the draw to switch it off.
    static void ResetState() {
        glDisable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_ALPHA_TEST);
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_ONE, GL_ZERO);
        glColor4f(1, 1, 1, 1);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
    }

    // Members are destroyed in reverse order, so the model goes before the directory its file was
    // loaded from, and the saved texture state goes last.
    koravel_test::ScopedTextureState textureState;
    koravel_test::TempDir dir;
    ZAV_Ms3d_model model;
    Textures textures{};
};

TEST_P(Ms3dBindTest, SetsAndRestoresTheState) {
    const BindCase& c = GetParam();
    Caller caller;
    c.setUp(model, model.m_materials[0], textures, caller);
    // Set after setUp, which fills in the caller, and before Render, which has to find the states
    // the caller draws with.
    caller.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    caller.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    model.Render();
    // The snapshot from inside the draw was taken by the hook during Render; this one shows what
    // the caller gets back.
    const Snapshot after = Capture();
    c.check(g_during, after, g_draws, textures);
    // Every draw ends on unit 0 with 2D texturing on there and off on units 1 to 5.
    EXPECT_EQ(after.activeUnit, GL_TEXTURE0);
    EXPECT_TRUE(after.texture2d[0]);
    for (int unit = 1; unit < 6; ++unit)
        EXPECT_FALSE(after.texture2d[unit]) << "unit " << unit;
    // GL keeps an error until it is read, so this also catches one raised by the case's setUp or
    // by Capture.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// No name generator is given, so the tests are numbered by their place in the table, and a case
// inserted in the middle renumbers those after it. The readable name appears through PrintTo.
INSTANTIATE_TEST_SUITE_P(Ms3d, Ms3dBindTest, ::testing::ValuesIn(kCases));

using Ms3dBindDirectTest = Ms3dBindTest;

// Without the caller's states, binding leaves culling, lighting and a
// blending caller alone.
TEST_F(Ms3dBindDirectTest, BindingWithoutCallerStatesKeepsCullingAndLighting) {
    ms3d_material_t& m = model.m_materials[0];
    // In a full Render these flags turn culling and lighting off, as the table's cases show. Here
    // BindMaterial is called without Render, so both must stay on.
    m.flags |= ZAV_MS3D_MAT_CULL | ZAV_MS3D_MAT_LIGHT;
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    EXPECT_TRUE(model.BindMaterial(0));
    EXPECT_TRUE(On(GL_CULL_FACE));
    EXPECT_TRUE(On(GL_LIGHTING));
    // BindMaterial takes an index but BackMaterial takes the material itself.
    model.BackMaterial(&m);
    // A blended material still binds its own blending; an invisible opaque one refuses.
    m.blend = true;
    // Blending is still on from above; switching it off makes the next check depend on what
    // binding does.
    glDisable(GL_BLEND);
    EXPECT_TRUE(model.BindMaterial(0));
    EXPECT_TRUE(On(GL_BLEND));
    model.BackMaterial(&m);
    EXPECT_FALSE(On(GL_BLEND));
    m.blend = false;
    m.transparency = 0;
    // False tells the caller not to draw the group. With blending off and transparency 0 an opaque
    // material would not be visible.
    EXPECT_FALSE(model.BindMaterial(0));
    // Having no material is no reason to skip a group, so the answer is true.
    EXPECT_TRUE(model.BindMaterial(-1));
    EXPECT_TRUE(model.BindMaterial(1));  // out of range: treated as no material
}

// The light map's UV set goes with materials that do not blend. RenderGroup
// switches unit 1's texturing off after a draw that used it.
TEST_F(Ms3dBindDirectTest, SecondUvSetOnlyForMaterialsThatDoNotBlend) {
    ZAV_Ms3d_SetShaderMode(false);
    model.m_hasTexCoord1 = true;
    // The second UV set is switched on by hand, since RenderGroup is called here without the rest
    // of Render.
    model.ArrayBufferTexCoord1(true);
    for (bool blend : {false, true}) {
        SCOPED_TRACE(blend ? "blended" : "opaque");
        model.m_materials[0].blend = blend;
        glActiveTexture(GL_TEXTURE1);
        // Stands in for a light map that binding would have set up. Whether it is still on after
        // the draw tells if RenderGroup used the second UV set.
        glEnable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        model.RenderGroup(0);
        glActiveTexture(GL_TEXTURE1);
        // An opaque draw uses the set and switches unit 1 off, giving false for blend = false. A
        // blended draw leaves the unit as it was, giving true for blend = true.
        EXPECT_EQ(On(GL_TEXTURE_2D), blend);
        // The blended pass leaves unit 1 on, so it is switched off here to keep it from reaching
        // later tests.
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
