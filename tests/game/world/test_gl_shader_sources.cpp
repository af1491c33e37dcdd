// The GLSL sources as the build lays them out beside the program: every
// program the game loads compiles and links on this driver, and every sampler
// and uniform its draws set is active with the type its setter uses (a wrong
// type makes the setter fail silently; a missing one leaves the location -1).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gl/zav_gl.h"
#include "gl_window.h"

namespace {

// The trailing slash lets a bare file name from the table be appended directly. Both tests read
// this one folder, so the loaded files and the listed files can't come from different places.
const std::string kShaderDir = std::string(KORAVEL_RUNTIME_DIR) + "/shader/";

// One program to check. The fields are filled by position and share one pointer type, so the
// compiler would accept a row with two of them swapped; keep the order name, fragment, vertex,
// uniforms.
struct ProgramRow {
    // Serves only as the label on failures, through SCOPED_TRACE; nothing is looked up by it.
    const char* name;
    // A bare file name, joined to kShaderDir in Load and compared as it stands with the directory
    // listing, so it can't carry a folder of its own.
    const char* fragment;
    // Two rows may name the same vertex file, as fx_terrain and fx_terraindepth do with
    // terrain.vert. Code that builds a string from this field must test for null first.
    const char* vertex;  // nullptr: a fragment-only program
    // "name:type" words; types f, v2, v3, v4, m4, s2 (sampler2D), sa
    // (sampler2DArray), ss (sampler2DArrayShadow), v2x24 (vec2[24]).
    const char* uniforms;
};

// Samplers, set-once values, cached uniforms and what the binders set, by program.
const ProgramRow kPrograms[] = {
    {"fx_motion", "motion.frag", "motion.vert", "tex:s2 tex2:s2 power:f PrevMatrix:m4 InvMatrix:m4"},
    {"fx_gaa", "gaa.frag", nullptr, "colorBuffer:s2 depthBuffer:s2 depthScale:f rozm:v2"},
    {"fx_orbs", "orbs.frag", nullptr,
     "normaltexture:s2 backtexture:s2 orbstexture:s2 res:v2 col:f cut:f lpos:v2"},
    {"fx_orbsd", "orbsd.frag", nullptr, "backtexture:s2 orbstexture:s2 col:f cut:f"},
    {"fx_toglow", "toglow.frag", nullptr, "dtexture:s2 con:f strength:f"},
    {"fx_waterdrops", "waterdrops.frag", nullptr, "colorMap:s2 noiseMap:s2 tscale:f timer:f"},
    {"fx_blur0", "blur0.frag", nullptr, "blurtexture:s2 blur_offset:v2 alpha:f"},
    {"fx_glass", "glass.frag", nullptr, "colorMap:s2 noiseMap:s2 timer:f"},
    {"fx_map", "map.frag", nullptr, "rtexture:s2 btexture:s2"},
    {"fx_alphamap", "alphamap.frag", nullptr, "dtexture:s2"},
    {"fx_blur1", "blur1.frag", nullptr, "blurtexture:s2 blur_offset:f alpha:f"},
    {"fx_blur2", "blur2.frag", nullptr, "blurtexture:s2 blur_offset:f alpha:f"},
    {"fx_ssblur1", "ssblur1.frag", nullptr, "blurtexture:s2 blur_offset:f"},
    {"fx_ssblur2", "ssblur2.frag", nullptr, "blurtexture:s2 blur_offset:f"},
    {"fx_alpharays", "alpharays.frag", nullptr, "dtexture:s2 depth:s2 dist:v2 alpha:f"},
    {"fx_menubutton", "menubutton.frag", nullptr, "BloomTexture:s2"},
    {"fx_birds", "birds.frag", "birds.vert", "dtexture:s2"},
    {"fx_terrain", "terrain.frag", "terrain.vert",
     "NormalMap:s2 ColorMap:s2 SandMap:s2 RockMap:s2 RoadMap:s2 DirtMap:s2 DirtNMap:s2 RockNMap:s2 "
     "DetailMap:s2 GroundMap:s2 cShadowMap:s2 SDetailMap:s2 NDetailMap:s2 texscale:f detailsize:f "
     "LightAtten:f shadowsize:f fog2:f sunpower:f fogcolors:f fogcolors2:v4 fogscale:f lpos:v3 modyf:f "
     "texturescale:f ShadowPower:f shadowdistfade:f stex:ss far_d:v4 windxy:v2 shadowscale:f "
     "LightPower:f"},
    {"fx_terraindepth", "terraindepth.frag", "terrain.vert", ""},
    {"fx_terrainlow", "terrainlow.frag", "terrainlow.vert",
     "NormalMap:s2 ColorMap:s2 SandMap:s2 RockMap:s2 DirtNMap:s2 RockNMap:s2 texscale:f param:f fog2:f "
     "sunpower:f fogcolors:f fogcolors2:v4 fogscale:f lpos:v3 poziom:f modyf:f texturescale:f landcut:f"},
    {"fx_clouds", "clouds.frag", "clouds.vert",
     "dtexture:s2 Ztexture:s2 dist_sun_cloud:f y_cloud_shadow:f persp:v2 scale:f rozm:v2 sunpos:v3 "
     "clouds_col:v3 top_cloud_light:f vis:f cloudsalpha:f"},
    {"fx_rain", "rain.frag", "rain.vert",
     "dtexture:s2 Ztexture:s2 persp:v2 scale:f rozm:v2 posy:f modyf:f ymodyf:f"},
    {"fx_rays", "radial.frag", "radial.vert",
     "dtexture:s2 sampleDist:f sampleStrength:f sunf:v2 ralpha:f"},
    {"fx_water", "water.frag", "water.vert",
     "water_normalmap:s2 water_reflection:s2 water_refraction:s2 water_dudvmap:s2 water_nmap:s2 "
     "water_2:s2 cShadowMap:s2 seadepth:s2 waterDepth:v4 LightAtten:f heightalpha:f viewpos:v4 "
     "lightpos:v4 time:f time2:f modyf:f specularpower:f texscale:f shadowscale:f windxy:v2 alp:f "
     "LightPower:f"},
    {"fx_trees", "trees.frag", "trees.vert",
     "dtexture:s2 NormalMap:s2 cShadowMap:s2 GrassMap:s2 DirtNMap:s2 fog2:f lpos:v3 trcol:v3 "
     "fogcolors:f fogcolors2:v4 fogscale:f modyf:f sunpower:f cam:v3 treelodalpha2:f texscale:f "
     "windxy:v2 shadowscale:f texturescale:f treetrim:v4 treeboxes:v4x128"},
    {"fx_btrees", "btrees.frag", "btrees.vert", "dtexture:s2 cam:v3 treelodalpha2:f"},
    {"fx_treemodel", "treemodel.frag", "treemodel.vert",
     "color_texture:s2 GrassMap:s2 cShadowMap:s2 fog2:f trcol:v3 modyf:f sunpower:f wind:f "
     "windstrength:f lpos:v3 windrot:v2 alpha:v3 second:f treelodalpha1:f detailvis:f shadowsize:f "
     "ShadowPower:f texscale:f windxy:v2 shadowscale:f pos:v4 rot:v3 cam:v3 texturescale:f "
     "fogcolors:f fogcolors2:v4 fogscale:f scale:f stex:ss far_d:v4"},
    {"fx_btreemodel", "btreemodel.frag", "btreemodel.vert",
     "color_texture:s2 wind:f windstrength:f windrot:v2 rot:v3 pos:v4 alpha:v2 cam:v3 treelodalpha1:f "
     "second:f scale:f"},
    {"fx_treebarkmodel", "treebarkmodel.frag", "treebarkmodel.vert",
     "color_texture:s2 GrassMap:s2 cShadowMap:s2 fog2:f wind:f windstrength:f windrot:v2 modyf:f "
     "sunpower:f lpos:v3 alpha:v3 second:f treelodalpha1:f detailvis:f shadowsize:f ShadowPower:f "
     "texscale:f windxy:v2 shadowscale:f pos:v4 rot:v3 cam:v3 texturescale:f fogcolors:f "
     "fogcolors2:v4 fogscale:f scale:f stex:ss far_d:v4"},
    {"fx_btreebarkmodel", "btreebarkmodel.frag", "btreebarkmodel.vert",
     "color_texture:s2 rot:v3 pos:v4 alpha:v2 cam:v3 treelodalpha1:f second:f scale:f wind:f "
     "windstrength:f windrot:v2"},
    {"fx_foam", "foam.frag", "foam.vert",
     "colorMap:s2 noiseMap:s2 tersize:f timer:f sunpower:f fogcolors2:v4 fogscale:f modyf:f"},
    {"fx_grass", "grass.frag", "grass.vert",
     "RoadMap:s2 ColorMap:s2 cShadowMap:s2 grasstexture:s2 acut:f tersize:f ShadowPower:f "
     "texturescale:f sunpower:f winds:v2 shadowscale:f stex:ss far_d:v4"},
    {"fx_grass2", "grass2.frag", "grass2.vert",
     "RoadMap:s2 ColorMap:s2 cShadowMap:s2 grasstexture:s2 acut:f tersize:f wind:f windstrength:f "
     "ShadowPower:f texturescale:f sunpower:f winds:v2 shadowscale:f pos:v2 stex:ss far_d:v4"},
    {"fx_model", "model.frag", "model.vert",
     "color_texture:s2 normal_texture:s2 env_texture:s2 env_texture2:s2 fog2:f specularpower:f "
     "bodyenv:f modelview:m4 lightpos:v3 sunpower:f fogcolors:f fogcolors2:v4 fogscale:f param:f "
     "modyf:f mirror:f envex:f ShadowPower:f b4r:f refr:f glassenv:f spec_o:f spec_h:f stex:ss "
     "far_d:v4 shadowsize:f shadowdistfade:f"},
    {"fx_man", "man.frag", "man.vert",
     "color_texture:s2 normal_texture:s2 param:f fog2:f lightpos:v4 sunpower:f fogcolors:f "
     "fogcolors2:v4 fogscale:f modyf:f mirror:f ShadowPower:f refr:f yy:f stex:ss far_d:v4 "
     "shadowsize:f LightPower:f"},
    {"fx_building", "building.frag", "building.vert",
     "color_texture:s2 normal_texture:s2 env_texture:s2 cShadowMap:s2 noise_texture:s2 wet_texture:s2 "
     "ref_texture:s2 specmin:f fog2:f resol:v2 modelview:m4 lpos:v3 sunpower:f fogcolors:f "
     "fogcolors2:v4 fogscale:f modyf:f modyf2:f mirror:f specularpower:f ShadowPower:f "
     "specularcolor:v3 texscale:f windxy:v2 shadowscale:f alphazero:f nodetail:f stex:ss far_d:v4 "
     "LightAtten:f raindens:f LightPower:f roty:f shadowsize:f shadowdistfade:f"},
    {"fx_bbuilding", "bbuilding.frag", "bbuilding.vert", "color_texture:s2 modelview:m4 alphazero:f"},
    {"fx_blackter", "blackter.frag", "blackter.vert", ""},
    {"fx_geo", "geo.frag", nullptr, "color:s2 height:s2 shad:f lpos:v3"},
    {"fx_sky", "sky.frag", nullptr, "texture0:s2 texture1:s2 texture2:s2 texture3:s2 sbc:f con:f"},
    {"fx_flares", "flares.frag", "flares.vert",
     "dtexture:s2 Ztexture:s2 fog2:f persp:v2 scale:f rozm:v2 fogcolors:f fogcolors2:v4 modyf:f "
     "sunpower:f cpos:v3 calpha:f txcrd:v2 sincos:v2 lpos:v3"},
    {"fx_singleflare", "singleflare.frag", "singleflare.vert",
     "dtexture:s2 depthtex:s2 persp:v2 scale:f rozm:v2"},
    {"fx_leafs", "leafs.frag", "leafs.vert", ""},
    {"fx_depth", "depth.frag", nullptr, "depthtexture:s2 colortexture:s2 dep:v2 alpha:f"},
    {"fx_slight", "slight.frag", nullptr, "colorMap:s2 noiseMap:s2 timer:f blur_offset:v2"},
    {"fx_noise", "noise.frag", nullptr, "colorMap:s2 noiseMap:s2 noiserMap:s2 timer:f"},
    {"fx_cockpit", "cockpit.frag", "cockpit.vert",
     "normal_texture:s2 color_texture:s2 env_texture2:s2 param:f specularpower:f spec_o:f spec_h:f "
     "bodyenv:f lightpos:v4 fog2:f fogcolors:f fogcolors2:v4 fogscale:f modyf:f mirror:f glassenv:f "
     "ShadowPower:f refr:f yy:f stex:ss far_d:v4"},
    {"fx_heli", "heli.frag", "heli.vert",
     "color_texture:s2 normal_texture:s2 env_texture:s2 rain_texture:s2 specularpower:f glassenv:f "
     "bodyenv:f spec_o:f spec_h:f modelview:m4 rainpower:f screenwh:v2 lightpos:v4 fog2:f sunpower:f "
     "fogcolors:f fogcolors2:v4 fogscale:f modyf:f mirror:f envex:f ShadowPower:f b4r:f refr:f "
     "stex:ss far_d:v4"},
    {"fx_helimenu", "helimenu.frag", "helimenu.vert",
     "color_texture:s2 normal_texture:s2 env_texture:s2 env_texture2:s2 specularpower:f lightpos:v4 "
     "glassenv:f bodyenv:f spec_o:f spec_h:f envex:f"},
    {"fx_hangar", "hangar.frag", "hangar.vert",
     "color_texture:s2 normal_texture:s2 env_texture2:s2 specularpower:f glassenv:f bodyenv:f "
     "spec_o:f spec_h:f lightpos:v3 envex:f black:f ShadowPower:f stex:ss far_d:v4"},
    {"fx_hangb", "hangb.frag", nullptr, "colorMap:s2 strength:f"},
    {"fx_red", "red.frag", nullptr, ""},
    {"fx_rotor", "rotor.frag", "rotor.vert",
     "color_texture:s2 modelview:m4 fog2:f sunpower:f fogcolors:f fogcolors2:v4 fogscale:f modyf:f"},
    {"fx_tv", "tv.frag", nullptr, "dtexture:s2 timer:f"},
    {"fx_final", "final.frag", "final.vert", "tex0:s2 rt_wh:v2"},
    {"fx_rope", "rope.frag", "rope.vert",
     "color_texture:s2 param:f modelview:m4 fog2:f sunpower:f fogcolors:f fogcolors2:v4 fogscale:f "
     "modyf:f mirror:f ShadowPower:f refr:f shadowsize:f stex:ss far_d:v4"},
    {"fx_searchlight", "searchlight.frag", "searchlight.vert", ""},
    {"fx_tone", "tone.frag", "tone.vert",
     "sceneTextureSampler:s2 whitePoint:f exposure:f avgLuminance:f frameOverlay:s2 overlayOn:f"},
    {"fx_menu", "menu.frag", nullptr,
     "BTexture:s2 brt:f strength:f strengthdes:f con:f noise:f ran:v2 toffset:v2x24"},
    {"fx_dof", "dof.frag", nullptr,
     "blurtexture:s2 mcircle:s2 con:f col:v3 saturation:f postcol:v3 brt:f toffset:v2x24"},
    {"fx_ssao", "ssao.frag", "ssao.vert",
     "rnm:s2 normalMap:s2 offset:f falloff:f rad:f totStrength:f strength:f"},
    {"fx_combination", "combination.frag", "ssao.vert", "AOMap:s2 ScreenRenderMap:s2"},
    {"fx_normaldepth", "normaldepth.frag", "normaldepth.vert", "dist:f"},
    {"fx_normaldepth_alpha", "normaldepth_alpha.frag", "normaldepth_alpha.vert", "colortexture:s2 dist:f"},
    {"shadow debug view", "view.frag", "view.vert", "tex:sa layer:f"},
    {"fx_normal", "normal.frag", "normal.vert", "NormalMap:s2"},
    {"fx_terrain_normal", "terrainnormal.frag", "terrainnormal.vert",
     "NormalMap:s2 DirtNMap:s2 RockNMap:s2 texscale:f texturescale:f"},
    {"fx_deferred_light_point", "deferred_light_point.frag", "deferred_light_point.vert",
     "normalTexture:s2 depthTexture:s2 screen:v2 ProjectionBiasInverse:m4 lcolor:v3 power:f radius:f "
     "ble1:f"},
};

// The pair glGetActiveUniform reports for a uniform. It holds both what the table asks for and
// what the driver found, so the two compare field by field.
struct UniformType {
    // Zero is not a GL uniform type, which leaves it free to mark a type code the table got wrong.
    GLenum type;
    // Counts array elements, not components or bytes: a single vec4 has size 1 and a vec2[24] has
    // size 24.
    GLint size;
};

// Turns the part of a table word after the colon into the type and size GL should report: "v2x24"
// gives GL_FLOAT_VEC2 with 24 elements. A code used in the table needs an entry here, and each
// array length is a code of its own.
UniformType ExpectedType(const std::string& code) {
    // Static, so the map is built on the first call and reused for the words of the later rows.
    static const std::map<std::string, UniformType> kTypes = {
        {"f", {GL_FLOAT, 1}},
        {"v2", {GL_FLOAT_VEC2, 1}},
        {"v3", {GL_FLOAT_VEC3, 1}},
        {"v4", {GL_FLOAT_VEC4, 1}},
        {"m4", {GL_FLOAT_MAT4, 1}},
        {"s2", {GL_SAMPLER_2D, 1}},
        {"sa", {GL_SAMPLER_2D_ARRAY, 1}},
        {"ss", {GL_SAMPLER_2D_ARRAY_SHADOW, 1}},
        {"v2x24", {GL_FLOAT_VEC2, 24}},
        {"v4x128", {GL_FLOAT_VEC4, 128}},
    };
    auto found = kTypes.find(code);
    // An unknown code gives type 0 instead of throwing, so the test can name the faulty word in
    // its own message.
    return found == kTypes.end() ? UniformType{0, 0} : found->second;
}

// What the compiler said about the shaders of the program being loaded: a
// failure, or a warning (the game logs every non-empty compile log).
std::string g_compile_failures;

// Passed to the loaders by Load as their callback. Its arguments are just the shader and its path,
// so the text goes out through g_compile_failures. It appends, which keeps the messages of both
// shaders of a program.
void CollectCompileFailure(unsigned shader, const char* path) {
    // Starts as a failure, so a query that writes nothing can't pass for a successful compile.
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null, so 0 and 1 both mean an empty log. A
    // shader that compiled but has a longer log goes on, and its warning is recorded like an
    // error.
    if (ok == GL_TRUE && length <= 1)
        return;
    // At least one byte is allocated even when a failed compile reports no log, because the call
    // below writes through the address of the first character.
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, &log[0]);
    // Going through c_str() stops at the first null, so the terminator inside the buffer doesn't
    // end up in the middle of the collected text. A failed shader with an empty log still adds its
    // path, which is enough to make the test's comparison fail.
    g_compile_failures += std::string(path) + ": " + log.c_str() + "\n";
}

// Builds the row's program from the laid-out files and hands its name to the caller, who deletes
// it. Compile messages arrive in g_compile_failures during the call, so the caller clears that
// string beforehand.
GLuint Load(const ProgramRow& row) {
    // The full path is kept in a local string so that the pointer from c_str() stays valid through
    // the loader call.
    const std::string fragment = kShaderDir + row.fragment;
    // This must come before the vertex path is built: adding a null pointer to a std::string is
    // undefined.
    if (!row.vertex)
        return ZAV_LoadFragmentShader(fragment.c_str(), CollectCompileFailure);
    const std::string vertex = kShaderDir + row.vertex;
    // The fragment path goes first and the vertex path second; both are plain strings, so a swap
    // would still compile.
    return ZAV_LoadFragmentVertexShader(fragment.c_str(), vertex.c_str(), CollectCompileFailure);
}

// Reads the linker's message for a failed link. The test streams it into an expectation, and gtest
// evaluates that part only on failure, so a program that links never gets here.
std::string LinkLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, &log[0]);
    // Returning through c_str() makes a new string cut at the first null, without the buffer's
    // terminator.
    return log.c_str();
}

// Maps the uniforms that survived linking to their type and size. The linker may drop a uniform
// that doesn't affect the output, so a name can be declared in the source and still be absent
// here; its location would then be -1.
std::map<std::string, UniformType> ActiveUniforms(GLuint program) {
    std::map<std::string, UniformType> active;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string plain = name;
        // GL reports an array by its first element: "toffset[0]" has its bracket at index 7, and
        // erasing from there leaves "toffset", the name the table uses.
        const size_t bracket = plain.find('[');
        if (bracket != std::string::npos)
            plain.erase(bracket);
        active[plain] = {type, size};
    }
    return active;
}

// Adds nothing to the window fixture; it gives both tests a common suite name and the GL context
// that loading shaders needs.
class ShaderSourcesTest : public koravel_test::GLWindowTest {};

// Takes each row through load, compile log, link status and uniforms. The check runs one way: a
// name in the table must be active in the program, while an active uniform the table doesn't list
// passes unnoticed.
TEST_F(ShaderSourcesTest, EveryProgramCompilesLinksAndDeclaresItsUniformsWithTheSettersTypes) {
    for (const ProgramRow& row : kPrograms) {
        // Adds the program's name to failures reported until the end of this pass of the loop.
        SCOPED_TRACE(row.name);
        // The collector only appends, so without this a warning from one program would be reported
        // again for those after it.
        g_compile_failures.clear();
        const GLuint program = Load(row);
        // Fatal, unlike the checks below: with no program there is nothing to query, and the
        // remaining rows are not tried.
        ASSERT_NE(program, 0u);
        EXPECT_EQ(g_compile_failures, "");
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << LinkLog(program);

        const std::map<std::string, UniformType> active = ActiveUniforms(program);
        // Splits on whitespace, which is why a row's string pieces end in a space where another
        // piece follows. An empty string gives no words, so such a row is checked for compiling
        // and linking alone.
        std::istringstream words(row.uniforms);
        std::string word;
        while (words >> word) {
            // For "toffset:v2x24" the colon is at 7, giving the name "toffset" and the code
            // "v2x24". Without a colon, find returns npos and npos + 1 wraps to 0, so the whole
            // word is taken as the code; "timer" would then stop at the assertion below.
            const size_t colon = word.find(':');
            const std::string name = word.substr(0, colon);
            const UniformType expected = ExpectedType(word.substr(colon + 1));
            // A bad code is a mistake in the table rather than in a shader, so it ends the test at
            // once.
            ASSERT_NE(expected.type, 0u) << "bad type code in " << word;
            auto found = active.find(name);
            if (found == active.end()) {
                ADD_FAILURE() << "\"" << name << "\" is not an active uniform";
                // Skips the comparisons, which would dereference the end iterator. The failure is
                // not fatal, so one run reports the row's other missing names too.
                continue;
            }
            EXPECT_EQ(found->second.type, expected.type) << "\"" << name << "\" has the wrong type";
            // Catches an array whose length in the shader has drifted from the table, which the
            // type check can't see: a vec2[12] has the same type as a vec2[24].
            EXPECT_EQ(found->second.size, expected.size) << "\"" << name << "\" has the wrong array size";
        }
        glDeleteProgram(program);
    }
    // GL keeps an error flag set until it is read, so one check after the loop catches an error
    // raised in an earlier row. By now the row's trace is gone, so the failure doesn't say which
    // program caused it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The laid-out folder holds exactly the files of the table: no program reads
// a file the build forgot, and no stray source lies there unloaded.
TEST_F(ShaderSourcesTest, TheLaidOutFolderHoldsExactlyTheTablesFiles) {
    // A set, so a file shared by several rows, such as ssao.vert, counts once, as it does on disk.
    std::set<std::string> expected;
    for (const ProgramRow& row : kPrograms) {
        expected.insert(row.fragment);
        if (row.vertex)
            expected.insert(row.vertex);
    }
    std::set<std::string> laid_out;
    // Lists the top level only, so files in subfolders are not seen. If the folder is missing the
    // iterator throws, and the test fails rather than comparing against an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(kShaderDir))
        if (entry.is_regular_file())
            laid_out.insert(entry.path().filename().string());
    // Equality checks both directions at once: a file named in the table but not laid out, and a
    // laid-out file no row names.
    EXPECT_EQ(laid_out, expected);
}

}  // namespace
