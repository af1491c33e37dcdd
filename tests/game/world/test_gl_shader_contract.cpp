// The contract between the registry, the binders and the GLSL files the build
// lays beside the program: every program compiles and links, every cached
// location resolves, the samplers and fixed values arrive, each binder uploads
// what the value rules give without a GL error and leaves a program that
// validates, RemoveShaders leaves nothing, and a broken or missing file costs
// only its own program.
//
// Runs over the laid-out "shader/" beside the test program; skipped when the
// build laid out no shader files.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flight/flight.h"
#include "flight/wind.h"
#include "gl/zav_cascadedshadow.h"
#include "gl_window.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "shader_programs.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/postprocess.h"
#include "world/shader_registry.h"
#include "world/shader_rules.h"
#include "world/shaders.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

using koravel_test::ReadBytes;
using koravel_test::WriteBytes;

namespace {

using koravel_test::InFolder;

using koravel_test::AllPrograms;

// The suite's window is opened at this size and SetUp copies it into scwidth and scheight. The
// tables then expect it wherever a program takes the window's size, such as rozm, screenwh and
// rt_wh, and the offset grids are computed from it, so all of these have to agree.
const int kWidth = 800, kHeight = 600;

// One fragment file is enough to answer yes. A folder that holds only some of the files therefore
// runs the tests and fails them, and only a folder with none of them skips. The folder to pass is
// the one that holds "shader/", not "shader/" itself.
bool HasShaderFiles(const std::string& folder) {
    size_t count = 0;
    const ShaderProgramRow* rows = ShaderPrograms(&count);
    for (size_t i = 0; i < count; ++i)
        if (koravel_test::FileExists(folder + "/" + rows[i].frag))
            return true;
    return false;
}

// glGetProgramiv on 0 or on a name that is no program raises a GL error, which a later glGetError
// check would pick up. Such names are turned away first and count as not linked, because the flag
// starts as GL_FALSE.
bool Linked(unsigned int program) {
    GLint linked = GL_FALSE;
    if (program && glIsProgram(program))
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

class ShaderContractTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    // The window size and the terrain scale are set before LoadShaders because
    // SamplersAndFixedValuesReadBack draws nothing: what it reads back is what this load uploaded.
    // After a skip gtest leaves out the test body but still runs TearDown.
    void SetUp() override {
        GLWindowTest::SetUp();
        data_ = KORAVEL_RUNTIME_DIR;
        if (!HasShaderFiles(data_))
            GTEST_SKIP() << "no GLSL files laid out in " << data_ << "/shader";
        scwidth = kWidth;
        scheight = kHeight;
        terrain_tex_scale = 1;
        InFolder(data_, LoadShaders);
        // And what the level load adds.
        BuildGroundPieceShaders();
    }
    // Some tests have already called RemoveShaders themselves, and a skipped test has loaded
    // nothing, so RemoveShaders has to bear being called with no programs left.
    void TearDown() override { RemoveShaders(); }

    // The file is read afresh at each call, so a test sees what was logged up to that moment,
    // including the load done by SetUp.
    std::string Log() const { return ReadBytes(user_.file("debug.txt")); }

    // As a member it is constructed before SetUp runs, so the folder is in place when the first
    // load writes its log. gtest makes a new fixture for each test, and each test gets its own.
    koravel_test::ScopedUserFolder user_;
    std::string data_;
};

TEST_F(ShaderContractTest, EveryProgramCompilesAndLinks) {
    // The log is added to the message because the count alone doesn't say which file failed or
    // what the compiler wrote about it.
    EXPECT_EQ(g_shader_failed, 0) << Log();
    for (const auto& program : AllPrograms())
        EXPECT_TRUE(Linked(*program.first)) << program.second;
}

// Uniforms that no binder sets read 0 and may be left out of the program.
bool MayBeCompiledAway(unsigned int* program, const std::string& name) {
    // A GLSL linker may drop a uniform that doesn't affect the output, and its location is then
    // -1. These names are let off for their own programs only; the same name in another program
    // must still resolve.
    if (program == &fx_flares)
        return name == "modyf" || name == "cpos" || name == "calpha" || name == "txcrd" || name == "sincos";
    // All four tree model programs may lose "second" and "scale", but "detailvis" is excused only
    // for fx_treemodel and fx_treebarkmodel. In fx_btreemodel and fx_btreebarkmodel it has to
    // resolve if the registry caches it.
    const bool treeModel = program == &fx_treemodel || program == &fx_treebarkmodel ||
                           program == &fx_btreemodel || program == &fx_btreebarkmodel;
    if (treeModel && (name == "second" || name == "scale"))
        return true;
    return (program == &fx_treemodel || program == &fx_treebarkmodel) && name == "detailvis";
}

// Every build the binders ask for compiles, and the block is gone from it.
TEST_F(ShaderContractTest, EveryBuildWithoutABlockCompilesWithoutIt) {
    // Each row names a uniform that the whole program has and the cut build must not have. A name
    // the linker had already dropped from the whole program would prove nothing, which is why the
    // loop checks both sides. Rows with several blocks show that the blocks can be left out
    // together.
    const struct {
        unsigned int* program;
        const char* name;
        unsigned int blocks;
        const char* gone;
    } builds[] = {
        {&fx_terrain, "terrain", kWithoutShadow, "ShadowPower"},
        {&fx_terrain, "terrain", kWithoutSearchlight, "LightPower"},
        {&fx_terrain, "terrain", kWithoutSand, "SandMap"},
        {&fx_terrain, "terrain", kWithoutDetail, "NDetailMap"},
        {&fx_terrain, "terrain", kWithoutRock, "RockNMap"},
        {&fx_terrain, "terrain", kWithoutRoad, "DirtNMap"},
        {&fx_terrain, "terrain", kWithoutShadow | kWithoutSearchlight | kWithoutSand | kWithoutDetail, "SDetailMap"},
        {&fx_water, "water", kWithoutSearchlight, "LightPower"},
        {&fx_building, "building", kWithoutShadow | kWithoutSearchlight, "LightPower"},
        {&fx_building, "building", kWithoutShadow, "ShadowPower"},
        {&fx_treemodel, "treemodel", kWithoutShadow, "ShadowPower"},
        {&fx_treebarkmodel, "treebarkmodel", kWithoutShadow, "ShadowPower"},
        {&fx_grass, "grass", kWithoutShadow, "ShadowPower"},
        {&fx_grass2, "grass2", kWithoutShadow, "ShadowPower"},
        {&fx_heli, "heli", kWithoutShadow, "ShadowPower"},
        {&fx_cockpit, "cockpit", kWithoutShadow, "ShadowPower"},
        {&fx_rope, "rope", kWithoutShadow, "ShadowPower"},
        {&fx_model, "model", kWithoutShadow, "ShadowPower"},
        {&fx_man, "man", kWithoutShadow, "ShadowPower"},
        {&fx_man, "man", kWithoutShadow | kWithoutSearchlight, "LightPower"},
        {&fx_tone, "tone", kWithoutGrading, "mcircle"},
        {&fx_tone, "tone", kWithoutGlow, "glow"},
        {&fx_tone, "tone", kWithoutGrading | kWithoutGlow, "glow"},
        {&fx_sky, "sky", kWithoutCloudySky, "texture2"},
        {&fx_sky, "sky", kWithoutSunset, "texture3"},
        {&fx_sky, "sky", kWithoutCloudySky | kWithoutSunset, "texture1"},
    };
    for (const auto& b : builds) {
        SCOPED_TRACE(b.name);
        EXPECT_GE(glGetUniformLocation(*b.program, b.gone), 0) << "the whole program has " << b.gone;
        // UseWithout makes the build current instead of handing back its name, so the name is read
        // from GL_CURRENT_PROGRAM. If it reports failure the test stops, since the checks below
        // would then look at whatever program was current before.
        ASSERT_TRUE(UseWithout(b.program, b.blocks));
        GLint build = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &build);
        // Falling back to the whole program would still draw and would still count as linked.
        // Comparing the names is what shows that a separate build was made.
        EXPECT_NE(static_cast<unsigned int>(build), *b.program);
        EXPECT_TRUE(Linked(static_cast<unsigned int>(build)));
        EXPECT_EQ(glGetUniformLocation(static_cast<unsigned int>(build), b.gone), -1) << b.gone;
    }
    // GL keeps a deleted program alive for as long as it is current, so the last build is unbound
    // before TearDown removes the programs.
    glUseProgram(0);
    EXPECT_EQ(g_shader_failed, 0) << Log();
}

// glUniform calls with location -1 are silently ignored, so a misspelt name in the registry would
// give no GL error and the shader would simply keep the old value. Here such a name fails, unless
// MayBeCompiledAway excuses it.
TEST_F(ShaderContractTest, EveryCachedLocationResolves) {
    size_t count = 0;
    const ShaderLocationRow* rows = ShaderLocations(&count);
    for (size_t i = 0; i < count; ++i)
        if (!MayBeCompiledAway(rows[i].program, rows[i].name))
            EXPECT_GE(*rows[i].location, 0) << "\"" << rows[i].name << "\" of program " << *rows[i].program;
}

TEST_F(ShaderContractTest, SamplersAndFixedValuesReadBack) {
    size_t count = 0;
    const FixedUniformRow* rows = ShaderFixedUniforms(&count);
    for (size_t i = 0; i < count; ++i) {
        const FixedUniformRow& row = rows[i];
        const GLint location = glGetUniformLocation(*row.program, row.name);
        // This has to stop the test, because reading a uniform at location -1 is a GL error and
        // leaves the result untouched.
        ASSERT_GE(location, 0) << row.name << " of program " << *row.program;
        // A sampler holds a texture unit, an integer, so it is read with the integer call. The row
        // keeps the unit as a float in values[0], and the cast brings it back.
        if (row.value.kind == FixedValue::Kind::Unit) {
            GLint unit = -1;
            glGetUniformiv(*row.program, location, &unit);
            EXPECT_EQ(unit, static_cast<int>(row.value.values[0])) << row.name;
            continue;
        }
        // Four floats are room for a vec4 and no more: glGetUniformfv writes every component the
        // uniform has, so a matrix among the fixed rows would run past the array. A WindowSize row
        // may compare at most two values, the length of `window`. The comparison is exact because
        // the numbers are stored and read back with no arithmetic in between.
        GLfloat got[4] = {};
        glGetUniformfv(*row.program, location, got);
        const float window[2] = {kWidth, kHeight};
        const float* want = row.value.kind == FixedValue::Kind::WindowSize ? window : row.value.values;
        for (int k = 0; k < row.value.count; ++k)
            EXPECT_EQ(got[k], want[k]) << row.name << "[" << k << "] of program " << *row.program;
    }
    // The deferred lights' own.
    const struct {
        unsigned int* program;
        const char* name;
        int unit;
    } samplers[] = {{&fx_terrain_normal, "NormalMap", 0}, {&fx_terrain_normal, "DirtNMap", 7},
                    {&fx_terrain_normal, "RockNMap", 8}, {&fx_normal, "NormalMap", 1}};
    // The location isn't checked separately here. If a sampler didn't resolve, glGetUniformiv
    // would write nothing, the unit would stay at -1, and the comparison would fail.
    for (const auto& s : samplers) {
        GLint unit = -1;
        glGetUniformiv(*s.program, glGetUniformLocation(*s.program, s.name), &unit);
        EXPECT_EQ(unit, s.unit) << s.name;
    }
    // The expected 1 is the terrain_tex_scale that SetUp sets before the load. SetFrameState later
    // changes it to 1.5, but this test doesn't call that.
    GLfloat scale = 0;
    glGetUniformfv(fx_terrain_normal, glGetUniformLocation(fx_terrain_normal, "texturescale"), &scale);
    EXPECT_EQ(scale, 1.0f);
}

// ---- binders ------------------------------------------------------------------------------

// What one uniform must read after a binder: floats, or a sampler's unit.
struct Expect {
    // May name one element of an array, as in "toffset[12]", since it goes to glGetUniformLocation
    // unchanged.
    std::string name;
    // Only the values listed are compared, at most 16 of them. For a sampler there is one value,
    // the unit, kept as a float.
    std::vector<float> values;
    bool unit = false;
};

// CheckBinders takes a row in a fixed order: it finds the program to expect from `program` and
// `blocks`, evaluates `expect`, calls `run`, then compares. `program` points at the global and not
// at a name, because UseWithout needs the pointer and the name is only known once the shaders are
// loaded.
struct BinderRow {
    const char* name;
    unsigned int* program;
    std::function<void()> run;
    // Evaluated just before `run`, for values that depend on state it changes.
    std::function<std::vector<Expect>()> expect;
    // The blocks the binder's program is built without for this draw.
    unsigned int blocks = 0;
};

Expect F(const std::string& name, std::vector<float> values) { return {name, std::move(values), false}; }
Expect Unit(const std::string& name, int unit) { return {name, {static_cast<float>(unit)}, true}; }

void Append(std::vector<Expect>& to, const std::vector<Expect>& more) { to.insert(to.end(), more.begin(), more.end()); }

// GL reads a matrix uniform back column by column, so a matrix the binder hands over turned comes
// back in this order. With g_matrix, m[1] = 2 lands in t[4] and m[4] = 5 lands in t[1], giving 1,
// 5, 9, 13, 2 and so on. As all sixteen numbers differ, an upload without the turn shows.
std::vector<float> Transposed(const float* m) {
    std::vector<float> t(16);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            t[column * 4 + row] = m[row * 4 + column];
    return t;
}

// fogcolors2 is expected with a fourth component of 1 that is not part of FogColours. Callers
// choose between FogSetA and FogSetB, and the row fails if its binder uses the other set and their
// colours differ.
std::vector<Expect> Fog(const FogColours& fog) {
    return {F("fogcolors", {fog.colors}), F("fogcolors2", {fog.colors2[0], fog.colors2[1], fog.colors2[2], 1})};
}

// What a draw that receives shadows must have: the shadow map on unit 6 and the four cascade
// bounds. It belongs only in rows whose build keeps the shadow block, since CheckReadBack fails on
// a uniform the program doesn't have.
std::vector<Expect> Shadows() {
    const float* bound = zav_cascaded_shadow.m_far_bound;
    return {Unit("stex", 6), F("far_d", {bound[0], bound[1], bound[2], bound[3]})};
}

// Some binders send three components of lp and others all four, so the rows pick Lp3 or Lp4. The
// fourth is 0.5 in SetFrameState.
std::vector<float> Lp3() { return {lp[0], lp[1], lp[2]}; }
std::vector<float> Lp4() { return {lp[0], lp[1], lp[2], lp[3]}; }
std::vector<float> Cam() { return {cam.x, cam.y, cam.z}; }
std::vector<float> Winds() { return {windsx, windsy}; }
// Sun and Gate read the globals at the moment they are called. They are meant for the `expect`
// functions, which run just before the binder, so both sides work from the same state.
float Sun(SunProfile profile) { return SunPower(profile, mnoznik, skyboxchange); }
float Gate(float shadow) { return ShadowGate(g_pcf_shadow, shadow, shadowalpha); }

// A frame's state with no value at 0 or 1, so a swapped or missing upload shows.
void SetFrameState() {
    // Several values are picked so that a binder's conversion can be told from a plain copy. With
    // watertimer at 2, useWater must send a time of 20, and with treelodalpha2 at 90 the tree
    // programs must receive 60.
    mnoznik = 0.3f;
    skyboxchange = 0.4f;
    raindensity = 0.5f;
    lp[0] = 100, lp[1] = 200, lp[2] = 300, lp[3] = 0.5f;
    shadowalpha = 0.7f;
    g_pcf_shadow = true;
    cam.x = 10, cam.y = 20, cam.z = 30;
    wind.rotx = 45;
    wind.strength = 3;
    player.searchlight = true;
    // The shaders were loaded with a scale of 1. A row expecting 1.5 therefore passes only if the
    // binder uploads the scale at the draw and doesn't rely on the value from the load.
    terrain_tex_scale = 1.5f;
    col_r = 0.9f, col_g = 0.8f, col_b = 0.7f;
    ef_con = 0.9f;
    treelodalpha1 = 40;
    treelodalpha2 = 90;
    watertimer = 2;
    watertimer2 = -1;
    zav_cascaded_shadow.m_far = 123;
    const float bounds[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::copy(bounds, bounds + 4, zav_cascaded_shadow.m_far_bound);
    g_shadow_fade_range = 50;
    hdrbrightness = 1.2f;
    avgluminance = 0.5f;
    postprocesscolorize[0] = 0.1f, postprocesscolorize[1] = 0.2f, postprocesscolorize[2] = 0.3f;
    rozmx = 160;
    rozmy = 90;
    windsx = 0.01f;
    windsy = 0.02f;
    g_rt = 1.5f;
    g_pause = false;
    // The two matrices are 0, 0.5 up to 7.5 and -3, -2 up to 12, which differ everywhere but at
    // element 6, so the useMotion rows notice if one is sent for the other. Writing through the
    // address of the first element relies on dMatrix keeping its 16 floats in one run.
    for (int i = 0; i < 16; ++i) {
        (&g_amatrix[0][0])[i] = static_cast<float>(i) * 0.5f;
        (&g_mmatrix[0][0])[i] = static_cast<float>(i) - 3;
    }
}

// These are handed to the binders by address. Their numbers differ from those in lp, so a binder
// that sends the global light where it should send its argument is caught.
float g_matrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
float g_lap[4] = {1, 2, 3, 4};
float g_lpas[3] = {7, 8, 9};

// Shared by useTreeModel and useTreeBarkModel, whose rows pass the same arguments. The first
// argument, 2, becomes a wind of 2 * 0.07 = 0.14, and the wind strength of 3 gives 0.08 * 3 =
// 0.24. The position 1, 2, 3 is sent with a fourth component of 0.
std::vector<Expect> TreeModelCommon() {
    float rot[2];
    TreeWindRot(wind.rotx, rot);
    std::vector<Expect> e = {F("wind", {2 * 0.07f}), F("windstrength", {0.08f * wind.strength}),
                             F("windrot", {rot[0], rot[1]}), F("modyf", {Modyf(mnoznik)}),
                             F("sunpower", {Sun(SunProfile::Ground)}), F("lpos", Lp3()),
                             F("alpha", {0.5f, 0.25f, 0.75f}), F("pos", {1, 2, 3, 0}),
                             F("rot", {0.6f, 0.8f, 1.2f}), F("treelodalpha1", {40}),
                             F("ShadowPower", {Gate(1)}), F("shadowsize", {123}),
                             F("texscale", {0.00008f}), F("windxy", Winds()), F("shadowscale", {1}),
                             F("texturescale", {1.5f}), F("cam", Cam()), F("fogscale", {FogScale(raindensity)})};
    Append(e, Fog(FogSetB(skyboxchange)));
    Append(e, Shadows());
    return e;
}

std::vector<BinderRow> SceneBinders() {
    // The rows share one frame state and run in order, so what one binder changes is seen by the
    // next. Arguments within a call mostly differ from each other, which makes two swapped
    // parameters show up. Rows with an empty list still check that the right program is left
    // current, without a GL error, and validates.
    return {
        {"useTerrain", &fx_terrain, [] { useTerrain(1); },
         [] {
             // windxy is compared with the offsets as they stand before the call, because
             // useTerrain also moves them on and this list is built first.
             std::vector<Expect> e = {F("shadowsize", {123}), F("fog2", {8}), F("sunpower", {Sun(SunProfile::Ground)}),
                                      F("fogscale", {FogScale(raindensity)}), F("lpos", Lp3()),
                                      F("modyf", {Modyf(mnoznik)}), F("texturescale", {1.5f}),
                                      F("ShadowPower", {shadowalpha}), F("shadowdistfade", {50}),
                                      F("windxy", Winds()), F("shadowscale", {1}),
                                      F("LightPower", {SearchlightPower(true, mnoznik, kSearchlightGround)})};
             Append(e, Fog(FogSetB(skyboxchange)));
             Append(e, Shadows());
             return e;
         }},
        {"useTerrain, faint shadow", &fx_terrain, [] { useTerrain(0.005f); },
         [] { return std::vector<Expect>{F("texturescale", {1.5f}), F("LightPower", {SearchlightPower(true, mnoznik, kSearchlightGround)})}; },
         kWithoutShadow},
        {"useTerrain, pieces above the sand and beyond the detail", &fx_terrain,
         [] { useTerrainPieces(1, kWithoutSand | kWithoutDetail); },
         [] { return std::vector<Expect>{F("ShadowPower", {shadowalpha}), F("lpos", Lp3())}; },
         kWithoutSand | kWithoutDetail},
        {"useTerrainLow", &fx_terrainlow, [] { useTerrainLow(2, 0.5f); },
         [] {
             std::vector<Expect> e = {F("param", {50}), F("fog2", {8}), F("sunpower", {Sun(SunProfile::Ground)}),
                                      F("fogscale", {FogScale(raindensity)}), F("lpos", Lp3()), F("poziom", {0.5f}),
                                      F("modyf", {Modyf(mnoznik)}), F("texturescale", {1.5f}), F("landcut", {0.9f})};
             Append(e, Fog(FogSetB(skyboxchange)));
             return e;
         }},
        {"useWater", &fx_water, [] { useWater(g_lap, 0.6f); },
         [] {
             // The light here is the argument g_lap, not lp. The specular power is 1.1 - 0.4 = 0.7
             // with the skyboxchange of this frame, and the searchlight is scaled with
             // kSearchlightWater where the land rows use kSearchlightGround.
             return std::vector<Expect>{
                 F("viewpos", {10, 20, 30, 1}), F("lightpos", {1, 2, 3, 4}), F("time", {20}), F("time2", {-1}),
                 F("modyf", {Modyf(mnoznik)}), F("specularpower", {1.1f - skyboxchange}), F("texscale", {0.00008f}),
                 F("shadowscale", {1}), F("windxy", Winds()), F("alp", {0.6f}),
                 F("LightPower", {SearchlightPower(true, mnoznik, kSearchlightWater)})};
         }},
        {"useFoam", &fx_foam, [] { useFoam(0.3f); },
         [] {
             // Only colors2 of the set is looked at; the row expects nothing of the first fog
             // colour.
             const FogColours fog = FogSetA(skyboxchange);
             return std::vector<Expect>{F("timer", {3}), F("sunpower", {Sun(SunProfile::Person)}),
                                        F("fogcolors2", {fog.colors2[0], fog.colors2[1], fog.colors2[2], 1}),
                                        F("fogscale", {FogScale(raindensity)}), F("modyf", {Modyf(mnoznik)})};
         }},
        {"useBuilding", &fx_building, [] { useBuilding(g_matrix, 0.2f, 1, true, false, 33); },
         [] {
             // The two flags come one after the other in the call, true then false, and must
             // arrive as alphazero 1 and nodetail 0, so exchanging them fails. The rain density
             // reaches the program twice: as it is in raindens, and through FogScale in fogscale.
             std::vector<Expect> e = {
                 F("modelview", Transposed(g_matrix)), F("lpos", Lp3()), F("sunpower", {Sun(SunProfile::Building)}),
                 F("fogscale", {FogScale(raindensity)}), F("modyf", {Modyf(mnoznik)}),
                 F("modyf2", {BuildingModyf2(mnoznik)}), F("mirror", {0.2f}),
                 F("specularpower", {BuildingSpecularPower(mnoznik, skyboxchange)}), F("ShadowPower", {Gate(1)}),
                 F("shadowsize", {123}), F("shadowdistfade", {50}), F("specularcolor", {col_r, col_g, col_b}),
                 F("texscale", {0.00008f}), F("windxy", Winds()), F("shadowscale", {1}), F("alphazero", {1}),
                 F("nodetail", {0}), F("LightAtten", {1}), F("raindens", {0.5f}),
                 F("LightPower", {SearchlightPower(true, mnoznik, kSearchlightGround)}), F("roty", {33})};
             Append(e, Fog(FogSetB(skyboxchange)));
             Append(e, Shadows());
             return e;
         }},
        {"useBBuilding", &fx_bbuilding, [] { useBBuilding(g_matrix, false); },
         [] { return std::vector<Expect>{F("modelview", Transposed(g_matrix)), F("alphazero", {0})}; }},
        {"useTree", &fx_trees, [] { useTree(); },
         [] {
             // treelodalpha2 must read 60 although the global is 90, so a binder that copies the
             // global fails.
             std::vector<Expect> e = {F("sunpower", {Sun(SunProfile::Ground)}), F("fogscale", {FogScale(raindensity)}),
                                      F("modyf", {Modyf(mnoznik)}), F("cam", Cam()), F("treelodalpha2", {60}),
                                      F("texscale", {0.00008f}), F("windxy", Winds()), F("shadowscale", {1}),
                                      F("lpos", Lp3()), F("texturescale", {1.5f}), F("trcol", {0.9f, 0.9f, 1.1f})};
             Append(e, Fog(FogSetB(skyboxchange)));
             return e;
         }},
        {"useBTree", &fx_btrees, [] { useBTree(); },
         [] { return std::vector<Expect>{F("cam", Cam()), F("treelodalpha2", {60})}; }},
        {"useTreeModel", &fx_treemodel, [] { useTreeModel(2, 0.5f, 0.25f, 0.75f, 1, 1, 2, 3, 0.6f, 0.8f, 1.2f); },
         [] {
             // The tint is added here and not in the common list because the row for
             // useTreeBarkModel doesn't expect one.
             std::vector<Expect> e = TreeModelCommon();
             e.push_back(F("trcol", {0.9f, 0.9f, 1.1f}));
             return e;
         }},
        {"useTreeBarkModel", &fx_treebarkmodel,
         [] { useTreeBarkModel(2, 0.5f, 0.25f, 0.75f, 1, 1, 2, 3, 0.6f, 0.8f, 1.2f); }, TreeModelCommon},
        {"useLeafs", &fx_leafs, [] { useLeafs(); }, [] { return std::vector<Expect>{}; }},
        {"useGrass", &fx_grass, [] { useGrass(1); },
         [] {
             std::vector<Expect> e = {F("tersize", {0.00008f}), F("ShadowPower", {Gate(1)}), F("texturescale", {1.5f}),
                                      F("sunpower", {Sun(SunProfile::Grass)}), F("winds", Winds()),
                                      F("shadowscale", {1})};
             Append(e, Shadows());
             return e;
         }},
        {"useGrass2", &fx_grass2, [] { useGrass2(2, 0, 5, 6); },
         [] {
             // The shadow argument is 0, so the build without the shadow block is expected and
             // neither ShadowPower nor the cascade values are listed: they aren't in that program,
             // and looking for them would fail. The time of 2 becomes a wind of 0.4, and the wind
             // strength of 3 becomes 0.004 * 3 = 0.012.
             std::vector<Expect> e = {F("tersize", {0.00008f}), F("wind", {0.4f}),
                                      F("windstrength", {0.004f * wind.strength}), F("texturescale", {1.5f}),
                                      F("sunpower", {Sun(SunProfile::Grass)}), F("winds", Winds()),
                                      F("shadowscale", {1}), F("pos", {5, 6})};
             return e;
         },
         kWithoutShadow},
        {"useClouds", &fx_clouds, [] { useClouds(0.8f); },
         [] {
             // The clouds are grey: one brightness is worked out and expected in all three
             // channels.
             const float c = CloudColour(mnoznik, skyboxchange);
             return std::vector<Expect>{F("sunpos", Lp3()), F("clouds_col", {c, c, c}),
                                        F("top_cloud_light", {CloudTopLight(mnoznik, skyboxchange)}), F("vis", {0.8f}),
                                        F("cloudsalpha", {1.5f})};
         }},
        {"useRain", &fx_rain, [] { useRain(0.3f); },
         [] {
             return std::vector<Expect>{F("posy", {RainPosY(cam.y)}), F("modyf", {Modyf(mnoznik)}),
                                        F("ymodyf", {0.3f})};
         }},
        {"useFlares", &fx_flares, [] { useFlares(); },
         [] {
             std::vector<Expect> e = {F("sunpower", {Sun(SunProfile::Particles)}), F("lpos", Lp3())};
             Append(e, Fog(FogSetA(skyboxchange)));
             return e;
         }},
        {"useSingleFlare", &fx_singleflare, [] { useSingleFlare(); },
         [] {
             return std::vector<Expect>{F("persp", {0.02f, 100}), F("scale", {200}), F("rozm", {kWidth, kHeight})};
         }},
        {"useBirds", &fx_birds, [] { useBirds(); }, [] { return std::vector<Expect>{}; }},
        {"useSky", &fx_sky, [] { useSky(0.3f, 0.6f); },
         [] { return std::vector<Expect>{F("sbc", {0.3f}), F("con", {0.6f})}; }},
        {"useBlackter", &fx_blackter, [] { useBlackter(); }, [] { return std::vector<Expect>{}; }},
        {"useGeo", &fx_geo, [] { useGeo(); },
         [] { return std::vector<Expect>{F("lpos", {-102.671089f, 330, -235.410248f})}; }},
        {"useRed", &fx_red, [] { useRed(); }, [] { return std::vector<Expect>{}; }},
        {"useSearchlight", &fx_searchlight, [] { useSearchlight(); }, [] { return std::vector<Expect>{}; }},
        {"useRotor", &fx_rotor, [] { useRotor(g_matrix); },
         [] {
             std::vector<Expect> e = {F("modelview", Transposed(g_matrix)), F("fog2", {8}),
                                      F("sunpower", {Sun(SunProfile::Bright)}), F("fogscale", {FogScale(raindensity)}),
                                      F("modyf", {Modyf(mnoznik)})};
             Append(e, Fog(FogSetA(skyboxchange)));
             return e;
         }},
        {"useHeli", &fx_heli, [] { useHeli(g_matrix, 0.1f, 0.2f, 1, 0.3f, 0.4f); },
         [] {
             // The arguments 0.1, 0.2, 0.3 and 0.4 go to mirror, envex, b4r and refr in that
             // order, with the shadow between the second and the third. Each has its own value, so
             // a mix-up between neighbours can't pass.
             std::vector<Expect> e = {
                 F("modelview", Transposed(g_matrix)), F("rainpower", {0.5f}), F("screenwh", {kWidth, kHeight}),
                 F("lightpos", Lp4()), F("fog2", {8}), F("sunpower", {Sun(SunProfile::Bright)}),
                 F("fogscale", {FogScale(raindensity)}), F("modyf", {Modyf(mnoznik)}), F("mirror", {0.1f}),
                 F("envex", {0.2f}), F("ShadowPower", {Gate(1)}), F("b4r", {0.3f}), F("refr", {0.4f})};
             Append(e, Fog(FogSetA(skyboxchange)));
             Append(e, Shadows());
             return e;
         }},
        {"useCockpit", &fx_cockpit, [] { useCockpit(0.1f, 5, 1, 0.4f); },
         [] {
             // The call asks for a shadow of 1 while shadows are on, yet the cockpit must still
             // come out in its build without the shadow block. That is why the list has no
             // ShadowPower and no cascade values.
             std::vector<Expect> e = {F("lightpos", Lp4()), F("fog2", {8}), F("fogscale", {FogScale(raindensity)}),
                                      F("modyf", {Modyf(mnoznik)}), F("mirror", {0.1f}),
                                      F("glassenv", {CockpitGlassEnv(skyboxchange)}), F("refr", {0.4f}),
                                      F("yy", {5})};
             Append(e, Fog(FogSetA(skyboxchange)));
             return e;
         },
         kWithoutShadow},
        {"useRope", &fx_rope, [] { useRope(g_matrix, 0.1f, 1, 0.4f); },
         [] {
             std::vector<Expect> e = {F("shadowsize", {123}), F("modelview", Transposed(g_matrix)), F("fog2", {8}),
                                      F("sunpower", {Sun(SunProfile::Bright)}), F("fogscale", {FogScale(raindensity)}),
                                      F("modyf", {Modyf(mnoznik)}), F("mirror", {0.1f}), F("ShadowPower", {Gate(1)}),
                                      F("refr", {0.4f})};
             Append(e, Fog(FogSetA(skyboxchange)));
             Append(e, Shadows());
             return e;
         }},
        {"useModel (ship)", &fx_model, [] { useModel(g_matrix, 0.1f, 0.2f, 1, 0.3f, 0.4f); },
         [] {
             // The ship and the hangar row use two overloads of useModel on the same fx_model.
             // Their constants tell them apart: glassenv is 4 here and 2 in the hangar, spec_o is
             // 1.3 against 0.05, and spec_h is 2 against 0.4.
             std::vector<Expect> e = {
                 F("modelview", Transposed(g_matrix)), F("lightpos", Lp3()), F("param", {0}),
                 F("sunpower", {Sun(SunProfile::Ship)}), F("fogscale", {FogScale(raindensity)}),
                 F("modyf", {Modyf(mnoznik)}), F("mirror", {0.1f}), F("envex", {0.2f}), F("ShadowPower", {Gate(1)}),
                 F("b4r", {0.3f}), F("refr", {0.4f}), F("glassenv", {4}), F("spec_o", {1.3f}), F("spec_h", {2}),
                 F("shadowsize", {123}), F("shadowdistfade", {50})};
             Append(e, Fog(FogSetA(skyboxchange)));
             Append(e, Shadows());
             return e;
         }},
        {"useMan", &fx_man, [] { useMan(0.1f, 5, 1, 0.4f); },
         [] {
             std::vector<Expect> e = {F("lightpos", Lp4()), F("sunpower", {Sun(SunProfile::Person)}),
                                      F("fogscale", {FogScale(raindensity)}), F("modyf", {Modyf(mnoznik)}),
                                      F("mirror", {0.1f}), F("ShadowPower", {Gate(1)}), F("refr", {0.4f}),
                                      F("yy", {5}), F("shadowsize", {123}),
                                      F("LightPower", {SearchlightPower(true, mnoznik, kSearchlightGround)})};
             Append(e, Fog(FogSetA(skyboxchange)));
             Append(e, Shadows());
             return e;
         }},
        {"useModel (hangar)", &fx_model,
         [] {
             // This overload has no matrix parameter and must take the modelview from the GL
             // matrix stack, so g_matrix is loaded there first. The identity is put back
             // afterwards so that the matrix doesn't leak into the rows that follow.
             glMatrixMode(GL_MODELVIEW);
             glLoadMatrixf(g_matrix);
             useModel(0.5f, 0.1f, 0.2f, g_lpas);
             glLoadIdentity();
         },
         [] {
             std::vector<Expect> e = {F("modelview", Transposed(g_matrix)), F("lightpos", {7, 8, 9}),
                                      F("param", {0.5f}), F("sunpower", {Sun(SunProfile::Bright)}),
                                      F("fogscale", {FogScale(raindensity)}), F("modyf", {Modyf(mnoznik)}),
                                      F("mirror", {0.1f}), F("envex", {0.2f}), F("glassenv", {2}),
                                      F("spec_o", {0.05f}), F("spec_h", {0.4f})};
             Append(e, Fog(FogSetA(skyboxchange)));
             return e;
         },
         kWithoutShadow},
        {"useHangar", &fx_hangar, [] { useHangar(0.2f, g_lpas, 1); },
         [] {
             // The shadow strength is expected as a plain 0.6, while shadowalpha is 0.7 in this
             // frame, so this row doesn't go through Gate as the others do. The light comes from
             // g_lpas.
             std::vector<Expect> e = {F("lightpos", {7, 8, 9}), F("envex", {0.2f}), F("black", {1}),
                                      F("ShadowPower", {0.6f})};
             Append(e, Shadows());
             return e;
         }},
        {"useHelimenu", &fx_helimenu, [] { useHelimenu(0.2f); },
         [] { return std::vector<Expect>{F("envex", {0.2f})}; }},
        {"useNormal", &fx_normal, [] { useNormal(); }, [] { return std::vector<Expect>{}; }},
        {"useNormalDepth", &fx_normaldepth, [] { useNormalDepth(); }, [] { return std::vector<Expect>{}; }},
        {"useNormalDepthAlpha", &fx_normaldepth_alpha, [] { useNormalDepthAlpha(); },
         [] { return std::vector<Expect>{}; }},
    };
}

std::vector<Expect> OffsetGrid(float step) {
    // The array holds 25 pairs of x and y, so pair 12 sits at grid[24] and grid[25]. A uniform is
    // 0 after linking until something sets it, which is why a pair that is never written must
    // still read 0.
    float grid[50] = {};
    FillOffsetGrid(grid, step, kWidth, kHeight);
    // Pair 0 and 12 are written, pair 23 never.
    return {F("toffset", {grid[0], grid[1]}), F("toffset[12]", {grid[24], grid[25]}),
            F("toffset[23]", {0, 0})};
}

// Takes the floats in the order they lie in memory, without the turn that Transposed makes: the
// useMotion matrices are expected to be sent as they are.
std::vector<float> Floats16(const dMatrix& m) { return std::vector<float>(&m[0][0], &m[0][0] + 16); }

// The colour grading's values for `desat`.
std::vector<Expect> Grading(float desat) {
    // Used for useDof and for useGradingAndTone, which must hand the grading the same values
    // although they run different programs. The saturation depends on both the argument and
    // hdrbrightness, and hdrbrightness is also sent as it is, as the 1.2 in brt.
    float colour[3];
    DofColour(ef_con, mnoznik, col_r, col_g, col_b, colour);
    std::vector<Expect> e = {F("con", {DofContrast(ef_con, mnoznik)}), F("col", {colour[0], colour[1], colour[2]}),
                             F("saturation", {DofSaturation(desat, hdrbrightness)}),
                             F("postcol", {0.1f, 0.2f, 0.3f}), F("brt", {1.2f})};
    Append(e, OffsetGrid(DofGridStep(skyboxchange)));
    return e;
}

std::vector<BinderRow> ScreenBinders() {
    const auto none = [] { return std::vector<Expect>{}; };
    // The expected blur offsets follow from a base of 512: a size of 512 gives 1 and a size of 128
    // gives 0.25, while for useSSBlur1 and useSSBlur2 the steps 1 and 2 give 1/512 = 0.001953125
    // and 2/512 = 0.00390625. useTone without an argument must clear overlayOn, and the glow and
    // grading variants must set it, even though the tone rows share one family of builds.
    return {
        {"useGAA", &fx_gaa, [] { useGAA(); }, none},
        {"useSSAO", &fx_ssao, [] { useSSAO(); }, none},
        {"useCombination", &fx_combination, [] { useCombination(); }, none},
        {"useMenubutton", &fx_menubutton, [] { useMenubutton(); }, none},
        {"useAlphamap", &fx_alphamap, [] { useAlphamap(); }, none},
        {"useTone", &fx_tone, [] { useTone(); },
         [] { return std::vector<Expect>{F("avgLuminance", {0.5f}), F("overlayOn", {0.0f})}; },
         kWithoutGrading | kWithoutGlow},
        {"useTone over the overlay", &fx_tone, [] { useTone(true); },
         [] { return std::vector<Expect>{F("avgLuminance", {0.5f}), F("overlayOn", {1.0f})}; },
         kWithoutGrading | kWithoutGlow},
        {"useToneWithGlow", &fx_tone, [] { useToneWithGlow(); },
         [] { return std::vector<Expect>{F("avgLuminance", {0.5f}), F("overlayOn", {1.0f})}; }, kWithoutGrading},
        {"useGradingAndTone", &fx_tone, [] { useGradingAndTone(0.8f); },
         [] {
             std::vector<Expect> e = {F("avgLuminance", {0.5f}), F("overlayOn", {1.0f})};
             Append(e, Grading(0.8f));
             return e;
         },
         kWithoutGlow},
        {"useToglow", &fx_toglow, [] { useToglow(1.3f); },
         [] { return std::vector<Expect>{F("strength", {1.3f})}; }},
        {"useBlur0", &fx_blur0, [] { useBlur0(512, 0.5f); },
         [] { return std::vector<Expect>{F("blur_offset", {1, 1}), F("alpha", {0.5f})}; }},
        {"useBlur1", &fx_blur1, [] { useBlur1(512, 0.4f); },
         [] { return std::vector<Expect>{F("blur_offset", {1}), F("alpha", {0.4f})}; }},
        {"useBlur2", &fx_blur2, [] { useBlur2(128, 0.3f); },
         [] { return std::vector<Expect>{F("blur_offset", {0.25f}), F("alpha", {0.3f})}; }},
        {"useSSBlur1", &fx_ssblur1, [] { useSSBlur1(1); },
         [] { return std::vector<Expect>{F("blur_offset", {0.001953125f})}; }},
        {"useSSBlur2", &fx_ssblur2, [] { useSSBlur2(2); },
         [] { return std::vector<Expect>{F("blur_offset", {0.00390625f})}; }},
        {"useMenu", &fx_menu, [] { useMenu(1.1f, 0.2f, 1.3f, 2, 0.5f, 0.1f); },
         [] {
             // The binder draws the same two numbers after the same seed.
             std::srand(7);
             // The two numbers are drawn in separate statements because C++ doesn't fix the order
             // in which the arguments of one call are evaluated, and the first and second number
             // have different roles in MenuNoiseShift.
             const int r1 = std::rand();
             const int r2 = std::rand();
             // Seeding again puts the generator back to where it was before these two draws, so
             // the binder gets the same pair. This holds only while nothing between `expect` and
             // `run` calls rand.
             std::srand(7);
             float shift[2];
             MenuNoiseShift(r1, r2, shift);
             std::vector<Expect> e = {F("brt", {1.1f}), F("strength", {0.5f}), F("strengthdes", {0.2f}),
                                      F("con", {1.3f}), F("noise", {0.1f}), F("ran", {shift[0], shift[1]})};
             Append(e, OffsetGrid(2));
             return e;
         }},
        {"useDof", &fx_dof, [] { useDof(0.8f); }, [] { return Grading(0.8f); }},
        {"useDepth", &fx_depth, [] { useDepth(0.4f); }, [] { return std::vector<Expect>{F("alpha", {0.4f})}; }},
        {"useFinal", &fx_final, [] { useFinal(kWidth, kHeight); },
         [] { return std::vector<Expect>{F("rt_wh", {kWidth, kHeight})}; }},
        {"useMotion", &fx_motion, [] { useMotion(); },
         [] {
             // The first call must send g_pmatrix as it stood before the call. The row after this
             // one calls the binder again and expects g_amatrix in PrevMatrix, so the first call
             // has to store the current matrix as the previous one. The two rows must stay
             // together and in this order.
             return std::vector<Expect>{F("PrevMatrix", Floats16(g_pmatrix)), F("InvMatrix", Floats16(g_mmatrix))};
         }},
        {"useMotion again in the frame", &fx_motion, [] { useMotion(); },
         [] { return std::vector<Expect>{F("PrevMatrix", Floats16(g_amatrix))}; }},
        {"useRays", &fx_rays, [] { useRays(0.5f, 0.6f, 0.7f, 80, 1); },
         [] {
             return std::vector<Expect>{F("sampleDist", {0.5f}), F("sampleStrength", {0.6f}), F("sunf", {0.5f, 0.01f}),
                                        F("ralpha", {0.7f})};
         }},
        {"useAlphaRays", &fx_alpharays, [] { useAlphaRays(0.3f); },
         [] { return std::vector<Expect>{F("alpha", {0.3f})}; }},
        {"useOrbs", &fx_orbs, [] { useOrbs(0.1f, 0.2f, 0.3f, 0.4f); },
         [] { return std::vector<Expect>{F("lpos", {0.3f, 0.4f}), F("col", {0.1f}), F("cut", {0.2f})}; }},
        {"useOrbsd", &fx_orbsd, [] { useOrbsd(0.1f, 0.2f); },
         [] { return std::vector<Expect>{F("col", {0.1f}), F("cut", {0.2f})}; }},
        {"useSlight", &fx_slight, [] { useSlight(0.5f); },
         [] { return std::vector<Expect>{F("timer", {timecs + 0.008f * g_rt}), F("blur_offset", {0.5f, 0.5f})}; }},
        {"useGlass", &fx_glass, [] { useGlass(); }, [] { return std::vector<Expect>{F("timer", {raintime})}; }},
        {"useWaterdrops", &fx_waterdrops, [] { useWaterdrops(); },
         [] { return std::vector<Expect>{F("timer", {waterdropstimer})}; }},
        {"useNoise", &fx_noise, [] { useNoise(3); }, [] { return std::vector<Expect>{F("timer", {3})}; }},
        {"useTv", &fx_tv, [] { useTv(4); }, [] { return std::vector<Expect>{F("timer", {4})}; }},
        {"useHangb", &fx_hangb, [] { useHangb(0.7f); }, [] { return std::vector<Expect>{F("strength", {0.7f})}; }},
    };
}

// The ASSERT leaves only this function, so one uniform that isn't found doesn't stop the other
// checks of the row.
void CheckReadBack(unsigned int program, const Expect& expect, const char* binder) {
    const GLint location = glGetUniformLocation(program, expect.name.c_str());
    ASSERT_GE(location, 0) << binder << ": \"" << expect.name << "\" is not in the program";
    if (expect.unit) {
        GLint unit = -1;
        glGetUniformiv(program, location, &unit);
        EXPECT_EQ(unit, static_cast<int>(expect.values[0])) << binder << ": " << expect.name;
        return;
    }
    // Sixteen floats hold a mat4, the largest thing read here. GL writes all components of the
    // uniform, even when the row lists fewer values.
    GLfloat got[16] = {};
    glGetUniformfv(program, location, got);
    // The tolerance grows with the expected value but never falls below 1e-6: 330 may be off by
    // 0.00033, and 0.01 by 0.000001. It is needed because the table and the binder may round the
    // same sum differently.
    for (size_t k = 0; k < expect.values.size(); ++k)
        EXPECT_NEAR(got[k], expect.values[k], 1e-6f * std::max(1.0f, std::fabs(expect.values[k])))
            << binder << ": " << expect.name << "[" << k << "]";
}

// The program the row's binder should leave current: its own, or its build
// without the row's blocks, which must be a program of its own.
unsigned int ExpectedProgram(const BinderRow& row) {
    // With no blocks left out, the whole program is expected and nothing needs to be bound to
    // learn its name.
    if (!row.blocks)
        return *row.program;
    // Binding the build is the way to learn its name, and it is unbound again below. If it stayed
    // current, a binder that did nothing at all would pass the check for the program it leaves.
    UseWithout(row.program, row.blocks);
    GLint build = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &build);
    glUseProgram(0);
    EXPECT_NE(static_cast<unsigned int>(build), *row.program) << "the build without the blocks is a program";
    return static_cast<unsigned int>(build);
}

void CheckBinders(const std::vector<BinderRow>& rows) {
    for (const BinderRow& row : rows) {
        SCOPED_TRACE(row.name);
        // GL may hold several error flags and glGetError clears one at a time, so the loop runs
        // until none is left. Without it an error from an earlier row would be blamed on this
        // binder.
        while (glGetError() != GL_NO_ERROR) {
        }
        const unsigned int program = ExpectedProgram(row);
        // This has to come before `run`: binders such as useTerrain and useMotion change the state
        // their values come from, and evaluated afterwards the list would describe the next draw.
        const std::vector<Expect> expected = row.expect();
        row.run();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<unsigned int>(current), program) << "the binder leaves its program current";
        for (const Expect& expect : expected)
            CheckReadBack(program, expect, row.name);
        // Two samplers of different types on one unit, among others, fail here.
        glValidateProgram(program);
        // Validation judges the program against the GL state of the moment, so it is done after
        // the binder has set its samplers.
        GLint valid = GL_FALSE;
        glGetProgramiv(program, GL_VALIDATE_STATUS, &valid);
        if (valid != GL_TRUE) {
            char text[4096] = {};
            glGetProgramInfoLog(program, sizeof(text), nullptr, text);
            ADD_FAILURE() << "does not validate: " << text;
        }
        // Leaves nothing bound, so the next row can't pass on the program of this one.
        glUseProgram(0);
    }
}

TEST_F(ShaderContractTest, SceneBindersUploadWhatTheRulesGive) {
    SetFrameState();
    CheckBinders(SceneBinders());
    // With shadows off every gated draw gets none.
    g_pcf_shadow = false;
    // A shadow of 1 is still asked for in these calls, so it is the switch alone that must lead to
    // the build without the shadow block.
    CheckBinders({{"useHeli, shadows off", &fx_heli, [] { useHeli(g_matrix, 0, 0, 1, 0, 0); },
                   [] { return std::vector<Expect>{F("refr", {0})}; }, kWithoutShadow},
                  {"useTerrain, shadows off", &fx_terrain, [] { useTerrain(1); },
                   [] { return std::vector<Expect>{F("texturescale", {1.5f})}; }, kWithoutShadow}});
    // The shadow switch is still off from the step before, so fx_terrain and fx_man must now lose
    // both blocks at once. useWater is expected to lose only the searchlight.
    player.searchlight = false;
    CheckBinders({{"useWater, searchlight off", &fx_water, [] { useWater(g_lap, 1); },
                   [] { return std::vector<Expect>{F("alp", {1})}; }, kWithoutSearchlight},
                  {"useTerrain, shadows and searchlight off", &fx_terrain, [] { useTerrain(1); },
                   [] { return std::vector<Expect>{F("texturescale", {1.5f})}; },
                   kWithoutShadow | kWithoutSearchlight},
                  {"useMan, shadows and searchlight off", &fx_man, [] { useMan(0, 5, 1, 0); },
                   [] { return std::vector<Expect>{F("yy", {5})}; }, kWithoutShadow | kWithoutSearchlight}});
}

TEST_F(ShaderContractTest, ScreenBindersUploadWhatTheRulesGive) {
    SetFrameState();
    CheckBinders(ScreenBinders());
}

// useTerrain moves the cloud shadows on at each call; the ground's pieces set
// their program without moving them, and the drawer moves them once.
TEST_F(ShaderContractTest, TheTerrainMovesTheCloudShadowsOncePerDrawUnlessPaused) {
    SetFrameState();
    // x and y are moved on with the same rule the binder uses, in the same number of steps and
    // from the same start. That is why the results can be compared exactly and not within a
    // tolerance.
    float x = windsx, y = windsy;
    useTerrain(1);
    useTerrain(1);
    DriftCloudShadows(x, y, wind.rotx, wind.strength, g_rt, false);
    DriftCloudShadows(x, y, wind.rotx, wind.strength, g_rt, false);
    EXPECT_EQ(windsx, x);
    EXPECT_EQ(windsy, y);
    useTerrainPieces(1, 0);
    useTerrainPieces(1, kWithoutSand);
    EXPECT_EQ(windsx, x);
    EXPECT_EQ(windsy, y);
    AdvanceCloudShadows();
    DriftCloudShadows(x, y, wind.rotx, wind.strength, g_rt, false);
    EXPECT_EQ(windsx, x);
    EXPECT_EQ(windsy, y);
    // While paused neither call may move the offsets, so x and y stay where the last step left
    // them.
    g_pause = true;
    useTerrain(1);
    AdvanceCloudShadows();
    EXPECT_EQ(windsx, x);
    EXPECT_EQ(windsy, y);
    glUseProgram(0);
}

// ---- no build in a draw ------------------------------------------------------------------

// A binder that picks a build of its program by the state of the draw.
struct BuildingDraw {
    // Tells Bound which rows of the location registry belong to this draw.
    unsigned int* program;
    std::function<void()> bind;
};

// Every such binder in every state a frame can give it: shadows on and off, a
// draw with and without its shadow, the searchlight on and off, each set of
// blocks the ground's pieces can leave out, the sky at each hour and cover,
// the land depth above and across the sea, each way the tone curve is drawn.
std::vector<BuildingDraw> EveryBuildingDraw() {
    std::vector<BuildingDraw> draws;
    // The three switches below give 8 states. In each, the ground pieces run through their sets of
    // blocks and 13 more draws are added. The sky's 9, the land depth's 2 and the tone curve's 3
    // come once, after the loops, as they are not wrapped with the switches.
    const unsigned int kPieceBlocks = kWithoutSand | kWithoutDetail | kWithoutRock | kWithoutRoad;
    for (const bool shadowsOn : {true, false})
        for (const float shadow : {1.0f, 0.0f})
            for (const bool searchlight : {true, false}) {
                // Wraps a binder so that the switches are set when the draw is made, not while
                // this list is being built. Everything is captured by value because the loop
                // variables are gone by the time the draws run.
                const auto in = [=](std::function<void()> bind) {
                    return [=] {
                        g_pcf_shadow = shadowsOn;
                        player.searchlight = searchlight;
                        bind();
                    };
                };
                // Counts up to the full mask and keeps the numbers that have no bit outside it,
                // which gives each subset once wherever the bits lie. For a mask of binary 1010
                // the loop would keep 0, 2, 8 and 10.
                for (unsigned int blocks = 0; blocks <= kPieceBlocks; ++blocks)
                    if ((blocks & ~kPieceBlocks) == 0)
                        draws.push_back({&fx_terrain, in([=] { useTerrainPieces(shadow, blocks); })});
                const BuildingDraw more[] = {
                    {&fx_terrain, in([=] { useTerrain(shadow); })},
                    {&fx_water, in([] { useWater(g_lap, 1); })},
                    {&fx_building, in([=] { useBuilding(g_matrix, 0, shadow, false, false, 0); })},
                    {&fx_treemodel, in([=] { useTreeModel(2, 0.5f, 0.25f, 0.75f, shadow, 1, 2, 3, 0.6f, 0.8f, 1); })},
                    {&fx_treebarkmodel,
                     in([=] { useTreeBarkModel(2, 0.5f, 0.25f, 0.75f, shadow, 1, 2, 3, 0.6f, 0.8f, 1); })},
                    {&fx_grass, in([=] { useGrass(shadow); })},
                    {&fx_grass2, in([=] { useGrass2(2, shadow, 5, 6); })},
                    {&fx_heli, in([=] { useHeli(g_matrix, 0, 0, shadow, 0, 0); })},
                    {&fx_cockpit, in([=] { useCockpit(0, 0, shadow, 0); })},
                    {&fx_rope, in([=] { useRope(g_matrix, 0, shadow, 0); })},
                    {&fx_model, in([=] { useModel(g_matrix, 0, 0, shadow, 0, 0); })},
                    {&fx_model, in([] { useModel(0, 0, 0, g_lpas); })},
                    {&fx_man, in([=] { useMan(0, 0, shadow, 0); })},
                };
                draws.insert(draws.end(), std::begin(more), std::end(more));
            }
    for (const float sbc : {0.0f, 0.5f, 1.0f})
        for (const float con : {0.0f, 0.45f, 0.9f})
            draws.push_back({&fx_sky, [=] { useSky(sbc, con); }});
    // The cast is needed because both entries of the braced list must have one type, and the 0 is
    // unsigned.
    for (const unsigned int blocks : {0u, static_cast<unsigned int>(kWithoutSeaCut)})
        draws.push_back({&fx_terraindepth, [=] { useTerrainDepth(blocks); }});
    draws.push_back({&fx_tone, [] { useTone(); }});
    draws.push_back({&fx_tone, [] { useToneWithGlow(); }});
    draws.push_back({&fx_tone, [] { useGradingAndTone(0.8f); }});
    return draws;
}

// What a draw left: its current program and the cached locations of the
// uniforms of `program`, whose build that is.
struct BoundBuild {
    GLint program = 0;
    std::vector<int> locations;
    // Two draws match only if they left the same program current and every cached location is
    // equal, in registry order.
    bool operator==(const BoundBuild& o) const { return program == o.program && locations == o.locations; }
};

// Call it straight after the draw: it reads the current program and the cached locations, and the
// next binder may change both. A uniform the build doesn't have must be cached as -1, which is
// also what GL answers for it, so the comparison covers left-out blocks too.
BoundBuild Bound(const unsigned int* program) {
    BoundBuild bound;
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound.program);
    size_t count = 0;
    const ShaderLocationRow* rows = ShaderLocations(&count);
    for (size_t i = 0; i < count; ++i)
        if (rows[i].program == program) {
            bound.locations.push_back(*rows[i].location);
            EXPECT_EQ(*rows[i].location, glGetUniformLocation(static_cast<GLuint>(bound.program), rows[i].name))
                << rows[i].name << ": the location is that of the build the draw left current";
        }
    return bound;
}

// Start-up and the level load make every build a draw can ask for: drawing
// compiles nothing, and each build keeps the locations it was given, whatever
// was drawn in between.
TEST_F(ShaderContractTest, DrawingEveryCombinationBuildsNothingAndKeepsEachBuildsLocations) {
    SetFrameState();
    const std::vector<BuildingDraw> draws = EveryBuildingDraw();
    // Taken after SetUp has loaded everything, so any later rise comes from a draw that had to
    // compile.
    const int builtAtStart = ShaderProgramsBuilt();
    std::vector<BoundBuild> first;
    for (const BuildingDraw& draw : draws) {
        draw.bind();
        first.push_back(Bound(draw.program));
        EXPECT_NE(first.back().program, 0);
    }
    EXPECT_EQ(ShaderProgramsBuilt(), builtAtStart) << "a draw compiled a program";

    // Going backwards puts a different draw before most of them than in the first pass, so
    // locations left over from a neighbour show up. The index is unsigned: it is tested before it
    // is decremented, so the body still runs for 0 and the loop then ends.
    for (size_t i = draws.size(); i-- > 0;) {
        draws[i].bind();
        EXPECT_TRUE(Bound(draws[i].program) == first[i]) << "draw " << i << " found other locations the second time";
    }
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(g_shader_failed, 0) << Log();
    // A build that couldn't be made without its blocks is noted in the log with these words. The
    // log covers the load in SetUp as well as the draws.
    EXPECT_EQ(Log().find("not built without"), std::string::npos) << Log();
}

TEST_F(ShaderContractTest, TerrainNormalPairBindsItsMapsAndPutsTheUnitsBack) {
    useTerrainNormalBeg();
    GLint current = 0, active = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(static_cast<unsigned int>(current), fx_terrain_normal);
    // The begin call is expected to leave unit 2 active, so a caller that binds a texture between
    // the pair has to choose its unit first.
    EXPECT_EQ(active, GL_TEXTURE2);
    useTerrainNormalEnd();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(active, GL_TEXTURE0);
    // Whether GL_TEXTURE_2D is enabled is kept for each texture unit, so every unit has to be made
    // active before it is asked. Unit 0 is selected again afterwards, as the end call had left it.
    for (int unit = 1; unit <= 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderContractTest, RemoveShadersLeavesNoneOfThePrograms) {
    // The names are copied first because RemoveShaders sets the globals to 0, and without the
    // copies there would be nothing left to ask GL about.
    std::vector<unsigned int> names;
    for (const auto& program : AllPrograms())
        names.push_back(*program.first);
    RemoveShaders();
    for (const auto& program : AllPrograms())
        EXPECT_EQ(*program.first, 0u) << program.second;
    // glIsProgram still says yes to a deleted program that is current, so this also fails if
    // RemoveShaders leaves one of them bound.
    for (unsigned int name : names)
        EXPECT_FALSE(glIsProgram(name)) << name;
}

// A copy of the laid-out files with one broken and one missing: both are
// logged, and only their two programs fail.
TEST_F(ShaderContractTest, ABrokenAndAMissingFileAreLoggedWhileTheRestLoad) {
    // SetUp has already loaded working programs. They are removed first so that none of them can
    // pass for a result of the second load.
    RemoveShaders();
    koravel_test::TempDir copy;
    mkdir(copy.file("shader").c_str(), 0755);
    DIR* folder = opendir((data_ + "/shader").c_str());
    ASSERT_NE(folder, nullptr);
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        const std::string from = data_ + "/shader/" + name;
        struct stat info;
        // Only regular files are copied, which also passes over the "." and ".." entries that
        // readdir returns.
        if (stat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            WriteBytes(copy.file("shader/" + name), ReadBytes(from));
    }
    closedir(folder);
    // The file is there and is readable, but it uses an undeclared name, so the failure comes from
    // the compiler and not from opening the file.
    WriteBytes(copy.file("shader/water.frag"), "#version 130\nvoid main() { gl_FragColor = broken; }\n");
    // Checking the result proves that the file had been copied. Otherwise a renamed shader would
    // leave nothing to remove and the test would no longer try a file that isn't there.
    ASSERT_EQ(std::remove(copy.file("shader/clouds.vert").c_str()), 0);

    InFolder(copy.path(), LoadShaders);

    // Exactly 2 means that each bad file counts once, for its own program, and that no other
    // program was pulled down with it.
    EXPECT_EQ(g_shader_failed, 2);
    const std::string log = Log();
    EXPECT_NE(log.find("shader log  [shader/water.frag]: "), std::string::npos) << log;
    EXPECT_NE(log.find("shader program failed: shader/water.vert + shader/water.frag (compile)"), std::string::npos)
        << log;
    // A file that can't be found is reported in the same form as one that doesn't compile: a
    // "shader log" line with its path, then the pair of files with "(compile)". Anything that
    // searches the log can treat the two alike.
    EXPECT_NE(log.find("shader log  [shader/clouds.vert]: "), std::string::npos) << log;
    EXPECT_NE(log.find("shader program failed: shader/clouds.vert + shader/clouds.frag (compile)"), std::string::npos)
        << log;
    EXPECT_NE(log.find("shader programs failed: 2"), std::string::npos) << log;
    // The comparison works both ways: every other program must be linked, and fx_water and
    // fx_clouds must not be.
    for (const auto& program : AllPrograms())
        EXPECT_EQ(Linked(*program.first), program.first != &fx_water && program.first != &fx_clouds)
            << program.second;
}

}  // namespace
