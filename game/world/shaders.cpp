// The GLSL program registry: every program the game draws with is compiled
// here once at start-up from "shader/", gets its samplers and fixed values,
// and has the locations of its per-draw uniforms looked up for the binders.
// A program that fails to compile or link is logged with the driver's text and
// counted; the game runs on and that program simply draws nothing.
#include "world/shader_registry.h"

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "model/zav_ms3d_model.h"
#include "shell/log.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "world/postprocess.h"
#include "world/shaders.h"

// Keeps one handle per program, 0 until LoadShaders fills it, and uses the address of that handle
// as the key that joins the tables: files, fixed uniforms, locations and reduced builds.
// LoadShaders compiles the whole programs, InitShaders gives them their fixed values and
// locations, and BuildVariants then adds the builds without some blocks. At draw time UseWithout
// picks a build and writes its locations into the shared globals, so the globals fit only the
// program made current last. RemoveShaders takes it all down, reduced builds first.
unsigned int fx_motion = 0, fx_gaa = 0, fx_orbs = 0, fx_orbsd = 0, fx_toglow = 0, fx_waterdrops = 0, fx_blur0 = 0,
             fx_glass = 0, fx_map = 0, fx_alphamap = 0, fx_blur1 = 0, fx_blur2 = 0, fx_ssblur1 = 0, fx_ssblur2 = 0,
             fx_alpharays = 0, fx_menubutton = 0, fx_birds = 0, fx_terrain = 0, fx_terraindepth = 0, fx_terrainlow = 0,
             fx_clouds = 0, fx_rain = 0, fx_rays = 0, fx_water = 0, fx_trees = 0, fx_btrees = 0, fx_treemodel = 0,
             fx_btreemodel = 0, fx_treebarkmodel = 0, fx_btreebarkmodel = 0, fx_foam = 0, fx_grass = 0, fx_grass2 = 0,
             fx_model = 0, fx_man = 0, fx_building = 0, fx_bbuilding = 0, fx_blackter = 0, fx_geo = 0, fx_sky = 0,
             fx_flares = 0, fx_singleflare = 0, fx_leafs = 0, fx_depth = 0, fx_slight = 0, fx_noise = 0, fx_cockpit = 0,
             fx_heli = 0, fx_helimenu = 0, fx_hangar = 0, fx_hangb = 0, fx_red = 0, fx_rotor = 0, fx_tv = 0,
             fx_final = 0, fx_rope = 0, fx_searchlight = 0, fx_tone = 0, fx_menu = 0, fx_dof = 0, fx_ssao = 0,
             fx_combination = 0, fx_normaldepth = 0, fx_normaldepth_alpha = 0;

// The list of locations is expanded twice from one header: here into the globals, further down
// into the rows of kLocations. A uniform added to that header gets both and they cannot drift
// apart. The start value -1 is the location GL ignores, so an upload before the lookup has no
// effect.
#define SHADER_LOCATION(program, uniform, global) int global = -1;
#include "world/shader_locations.h"
#undef SHADER_LOCATION

// Reaches the programs as the fixed uniform "fog2", so a change here takes effect only when the
// fixed values are set again.
const float fogdens2 = 8.0f;
const float cloudsshadowscale = 1.0f;
// Set to 0 by LoadShaders and raised by CheckProgram for whole programs and reduced builds alike.
// A reduced build that fails counts here although its draws still work with the whole program.
int g_shader_failed = 0;

namespace {

// ---- the tables -------------------------------------------------------------------------

// In load order. The cascaded-shadow debug program belongs to the engine's
// shadow state; the registry loads and deletes it like its own.
const ShaderProgramRow kPrograms[] = {
    {&fx_motion, "shader/motion.frag", "shader/motion.vert"},
    {&fx_gaa, "shader/gaa.frag", nullptr},
    {&fx_orbs, "shader/orbs.frag", nullptr},
    {&fx_orbsd, "shader/orbsd.frag", nullptr},
    {&fx_toglow, "shader/toglow.frag", nullptr},
    {&fx_waterdrops, "shader/waterdrops.frag", nullptr},
    {&fx_blur0, "shader/blur0.frag", nullptr},
    {&fx_glass, "shader/glass.frag", nullptr},
    {&fx_map, "shader/map.frag", nullptr},
    {&fx_alphamap, "shader/alphamap.frag", nullptr},
    {&fx_blur1, "shader/blur1.frag", nullptr},
    {&fx_blur2, "shader/blur2.frag", nullptr},
    {&fx_ssblur1, "shader/ssblur1.frag", nullptr},
    {&fx_ssblur2, "shader/ssblur2.frag", nullptr},
    {&fx_alpharays, "shader/alpharays.frag", nullptr},
    {&fx_menubutton, "shader/menubutton.frag", nullptr},
    {&fx_birds, "shader/birds.frag", "shader/birds.vert"},
    {&fx_terrain, "shader/terrain.frag", "shader/terrain.vert"},
    {&fx_terraindepth, "shader/terraindepth.frag", "shader/terrain.vert"},
    {&fx_terrainlow, "shader/terrainlow.frag", "shader/terrainlow.vert"},
    {&fx_clouds, "shader/clouds.frag", "shader/clouds.vert"},
    {&fx_rain, "shader/rain.frag", "shader/rain.vert"},
    {&fx_rays, "shader/radial.frag", "shader/radial.vert"},
    {&fx_water, "shader/water.frag", "shader/water.vert"},
    {&fx_trees, "shader/trees.frag", "shader/trees.vert"},
    {&fx_btrees, "shader/btrees.frag", "shader/btrees.vert"},
    {&fx_treemodel, "shader/treemodel.frag", "shader/treemodel.vert"},
    {&fx_btreemodel, "shader/btreemodel.frag", "shader/btreemodel.vert"},
    {&fx_treebarkmodel, "shader/treebarkmodel.frag", "shader/treebarkmodel.vert"},
    {&fx_btreebarkmodel, "shader/btreebarkmodel.frag", "shader/btreebarkmodel.vert"},
    {&fx_foam, "shader/foam.frag", "shader/foam.vert"},
    {&fx_grass, "shader/grass.frag", "shader/grass.vert"},
    {&fx_grass2, "shader/grass2.frag", "shader/grass2.vert"},
    {&fx_model, "shader/model.frag", "shader/model.vert"},
    {&fx_man, "shader/man.frag", "shader/man.vert"},
    {&fx_building, "shader/building.frag", "shader/building.vert"},
    {&fx_bbuilding, "shader/bbuilding.frag", "shader/bbuilding.vert"},
    {&fx_blackter, "shader/blackter.frag", "shader/blackter.vert"},
    {&fx_geo, "shader/geo.frag", nullptr},
    {&fx_sky, "shader/sky.frag", nullptr},
    {&fx_flares, "shader/flares.frag", "shader/flares.vert"},
    {&fx_singleflare, "shader/singleflare.frag", "shader/singleflare.vert"},
    {&fx_leafs, "shader/leafs.frag", "shader/leafs.vert"},
    {&fx_depth, "shader/depth.frag", nullptr},
    {&fx_slight, "shader/slight.frag", nullptr},
    {&fx_noise, "shader/noise.frag", nullptr},
    {&fx_cockpit, "shader/cockpit.frag", "shader/cockpit.vert"},
    {&fx_heli, "shader/heli.frag", "shader/heli.vert"},
    {&fx_helimenu, "shader/helimenu.frag", "shader/helimenu.vert"},
    {&fx_hangar, "shader/hangar.frag", "shader/hangar.vert"},
    {&fx_hangb, "shader/hangb.frag", nullptr},
    {&fx_red, "shader/red.frag", nullptr},
    {&fx_rotor, "shader/rotor.frag", "shader/rotor.vert"},
    {&fx_tv, "shader/tv.frag", nullptr},
    {&fx_final, "shader/final.frag", "shader/final.vert"},
    {&fx_rope, "shader/rope.frag", "shader/rope.vert"},
    {&fx_searchlight, "shader/searchlight.frag", "shader/searchlight.vert"},
    {&fx_tone, "shader/tone.frag", "shader/tone.vert"},
    {&fx_menu, "shader/menu.frag", nullptr},
    {&fx_dof, "shader/dof.frag", nullptr},
    {&fx_ssao, "shader/ssao.frag", "shader/ssao.vert"},
    {&fx_combination, "shader/combination.frag", "shader/ssao.vert"},
    {&fx_normaldepth, "shader/normaldepth.frag", "shader/normaldepth.vert"},
    {&fx_normaldepth_alpha, "shader/normaldepth_alpha.frag", "shader/normaldepth_alpha.vert"},
    {&zav_cascaded_shadow.m_debug_program, "shader/view.frag", "shader/view.vert"},
};

// The unit is kept as a float so that all kinds share one array; SetFixedUniform turns it back
// into an int. Small whole numbers survive that exactly: Unit(13) is stored as 13.0 and uploaded
// as 13.
constexpr FixedValue Unit(int unit) { return {FixedValue::Kind::Unit, 1, {float(unit), 0, 0, 0}}; }
constexpr FixedValue Float(float a) { return {FixedValue::Kind::Floats, 1, {a, 0, 0, 0}}; }
constexpr FixedValue Float(float a, float b) { return {FixedValue::Kind::Floats, 2, {a, b, 0, 0}}; }
// There is no overload for three floats, and SetFixedUniform uploads any count other than 1 or 2
// as four, so a new size needs a branch there too.
constexpr FixedValue Float(float a, float b, float c, float d) { return {FixedValue::Kind::Floats, 4, {a, b, c, d}}; }
// The window size when InitShaders runs; never updated after.
constexpr FixedValue WindowSize() { return {FixedValue::Kind::WindowSize, 2, {0, 0, 0, 0}}; }

// Each row is applied to the program it names and again to every build of that program without
// some blocks, because uniform values belong to one program object. A name the linked program does
// not have gives location -1 and the upload is ignored, so a misspelt row passes without a
// message.
const FixedUniformRow kFixedUniforms[] = {
    {&fx_menu, "BTexture", Unit(0)},
    {&fx_glass, "colorMap", Unit(0)},
    {&fx_glass, "noiseMap", Unit(1)},
    {&fx_dof, "blurtexture", Unit(0)},
    {&fx_dof, "mcircle", Unit(1)},
    {&fx_gaa, "colorBuffer", Unit(0)},
    {&fx_gaa, "depthBuffer", Unit(1)},
    {&fx_gaa, "depthScale", Float(1)},
    {&fx_gaa, "rozm", WindowSize()},
    {&fx_btreemodel, "color_texture", Unit(0)},
    {&fx_btrees, "dtexture", Unit(0)},
    {&fx_grass, "RoadMap", Unit(7)},
    {&fx_grass, "ColorMap", Unit(5)},
    {&fx_grass, "cShadowMap", Unit(3)},
    {&fx_grass, "grasstexture", Unit(0)},
    {&fx_grass, "acut", Float(0.3f)},
    {&fx_grass2, "RoadMap", Unit(7)},
    {&fx_grass2, "ColorMap", Unit(5)},
    {&fx_grass2, "cShadowMap", Unit(3)},
    {&fx_grass2, "grasstexture", Unit(0)},
    {&fx_grass2, "acut", Float(0.3f)},
    {&fx_flares, "dtexture", Unit(0)},
    {&fx_flares, "Ztexture", Unit(1)},
    {&fx_flares, "fog2", Float(fogdens2)},
    {&fx_flares, "persp", Float(0.03f, 100)},
    {&fx_flares, "scale", Float(20)},
    {&fx_flares, "rozm", WindowSize()},
    {&fx_singleflare, "dtexture", Unit(0)},
    {&fx_singleflare, "depthtex", Unit(1)},
    {&fx_trees, "dtexture", Unit(0)},
    {&fx_trees, "NormalMap", Unit(1)},
    {&fx_trees, "cShadowMap", Unit(2)},
    {&fx_trees, "GrassMap", Unit(3)},
    {&fx_trees, "DirtNMap", Unit(4)},
    {&fx_trees, "fog2", Float(fogdens2)},
    {&fx_btreebarkmodel, "color_texture", Unit(0)},
    {&fx_treebarkmodel, "color_texture", Unit(0)},
    {&fx_treebarkmodel, "GrassMap", Unit(2)},
    {&fx_treebarkmodel, "cShadowMap", Unit(5)},
    {&fx_treebarkmodel, "fog2", Float(fogdens2)},
    {&fx_treemodel, "color_texture", Unit(0)},
    {&fx_treemodel, "GrassMap", Unit(2)},
    {&fx_treemodel, "cShadowMap", Unit(5)},
    {&fx_treemodel, "fog2", Float(fogdens2)},
    {&fx_man, "color_texture", Unit(0)},
    {&fx_man, "normal_texture", Unit(1)},
    {&fx_man, "param", Float(0)},
    {&fx_man, "fog2", Float(fogdens2)},
    {&fx_model, "color_texture", Unit(0)},
    {&fx_model, "normal_texture", Unit(1)},
    {&fx_model, "env_texture", Unit(2)},
    {&fx_model, "env_texture2", Unit(3)},
    {&fx_model, "fog2", Float(fogdens2)},
    {&fx_model, "specularpower", Float(0.4f)},
    {&fx_model, "bodyenv", Float(1)},
    {&fx_building, "color_texture", Unit(0)},
    {&fx_building, "normal_texture", Unit(1)},
    {&fx_building, "env_texture", Unit(2)},
    {&fx_building, "cShadowMap", Unit(3)},
    {&fx_building, "noise_texture", Unit(5)},
    {&fx_building, "wet_texture", Unit(7)},
    {&fx_building, "ref_texture", Unit(8)},
    {&fx_building, "specmin", Float(0.1f)},
    {&fx_building, "fog2", Float(fogdens2)},
    {&fx_building, "resol", WindowSize()},
    {&fx_birds, "dtexture", Unit(0)},
    {&fx_orbs, "normaltexture", Unit(2)},
    {&fx_orbs, "backtexture", Unit(1)},
    {&fx_orbs, "orbstexture", Unit(0)},
    {&fx_orbs, "res", WindowSize()},
    {&fx_orbsd, "backtexture", Unit(1)},
    {&fx_orbsd, "orbstexture", Unit(0)},
    {&fx_motion, "tex", Unit(0)},
    {&fx_motion, "tex2", Unit(1)},
    {&fx_motion, "power", Float(0.5f)},
    {&fx_tone, "sceneTextureSampler", Unit(0)},
    {&fx_tone, "frameOverlay", Unit(1)},
    {&fx_tone, "mcircle", Unit(2)},
    {&fx_tone, "glow", Unit(3)},
    {&fx_tone, "whitePoint", Float(3)},
    {&fx_tone, "exposure", Float(1.5f)},
    {&fx_toglow, "dtexture", Unit(0)},
    {&fx_toglow, "con", Float(1.5f)},
    {&fx_waterdrops, "colorMap", Unit(0)},
    {&fx_waterdrops, "noiseMap", Unit(1)},
    {&fx_waterdrops, "tscale", Float(3.4f)},
    {&fx_map, "rtexture", Unit(0)},
    {&fx_map, "btexture", Unit(1)},
    {&fx_alphamap, "dtexture", Unit(0)},
    {&fx_final, "tex0", Unit(0)},
    {&fx_noise, "colorMap", Unit(0)},
    {&fx_noise, "noiseMap", Unit(1)},
    {&fx_noise, "noiserMap", Unit(2)},
    {&fx_tv, "dtexture", Unit(0)},
    {&fx_rotor, "color_texture", Unit(0)},
    {&fx_hangb, "colorMap", Unit(0)},
    {&fx_slight, "colorMap", Unit(0)},
    {&fx_slight, "noiseMap", Unit(1)},
    {&fx_depth, "depthtexture", Unit(1)},
    {&fx_depth, "colortexture", Unit(0)},
    {&fx_depth, "dep", Float(0.004f, 500)},
    {&fx_geo, "color", Unit(1)},
    {&fx_geo, "height", Unit(0)},
    {&fx_geo, "shad", Float(0.003f)},
    {&fx_water, "water_normalmap", Unit(0)},
    {&fx_water, "water_reflection", Unit(1)},
    {&fx_water, "water_refraction", Unit(2)},
    {&fx_water, "water_dudvmap", Unit(3)},
    {&fx_water, "water_nmap", Unit(4)},
    {&fx_water, "water_2", Unit(5)},
    {&fx_water, "cShadowMap", Unit(6)},
    {&fx_water, "seadepth", Unit(7)},
    {&fx_water, "waterDepth", Float(0.5f, 0.7f, 0.8f, 0.7f)},
    {&fx_water, "LightAtten", Float(1)},
    {&fx_water, "heightalpha", Float(0.08f)},
    {&fx_menubutton, "BloomTexture", Unit(0)},
    {&fx_blur0, "blurtexture", Unit(0)},
    {&fx_blur1, "blurtexture", Unit(0)},
    {&fx_blur2, "blurtexture", Unit(0)},
    {&fx_ssblur1, "blurtexture", Unit(0)},
    {&fx_ssblur2, "blurtexture", Unit(0)},
    {&fx_rain, "dtexture", Unit(0)},
    {&fx_rain, "Ztexture", Unit(1)},
    {&fx_rain, "persp", Float(0.03f, 100)},
    {&fx_rain, "scale", Float(20)},
    {&fx_rain, "rozm", WindowSize()},
    {&fx_clouds, "dtexture", Unit(0)},
    {&fx_clouds, "Ztexture", Unit(1)},
    {&fx_clouds, "dist_sun_cloud", Float(0.1f)},
    {&fx_clouds, "y_cloud_shadow", Float(0.7f)},
    {&fx_clouds, "persp", Float(0.02f, 1000)},
    {&fx_clouds, "scale", Float(20)},
    {&fx_clouds, "rozm", WindowSize()},
    {&fx_rays, "dtexture", Unit(0)},
    {&fx_foam, "colorMap", Unit(0)},
    {&fx_foam, "noiseMap", Unit(1)},
    {&fx_foam, "tersize", Float(0.002f)},
    {&fx_bbuilding, "color_texture", Unit(0)},
    {&fx_rope, "color_texture", Unit(0)},
    {&fx_rope, "param", Float(0)},
    {&fx_helimenu, "color_texture", Unit(0)},
    {&fx_helimenu, "normal_texture", Unit(1)},
    {&fx_helimenu, "env_texture", Unit(2)},
    {&fx_helimenu, "env_texture2", Unit(3)},
    {&fx_helimenu, "specularpower", Float(0.4f)},
    {&fx_helimenu, "lightpos", Float(100, 50, 160, 0)},
    {&fx_helimenu, "glassenv", Float(4)},
    {&fx_helimenu, "bodyenv", Float(0.4f)},
    {&fx_helimenu, "spec_o", Float(0.95f)},
    {&fx_helimenu, "spec_h", Float(4)},
    {&fx_heli, "color_texture", Unit(0)},
    {&fx_heli, "normal_texture", Unit(1)},
    {&fx_heli, "env_texture", Unit(2)},
    {&fx_heli, "rain_texture", Unit(5)},
    {&fx_heli, "specularpower", Float(1)},
    {&fx_heli, "glassenv", Float(0.5f)},
    {&fx_heli, "bodyenv", Float(0.5f)},
    {&fx_heli, "spec_o", Float(0.9f)},
    {&fx_heli, "spec_h", Float(2)},
    {&fx_hangar, "color_texture", Unit(0)},
    {&fx_hangar, "normal_texture", Unit(1)},
    {&fx_hangar, "env_texture2", Unit(3)},
    {&fx_hangar, "specularpower", Float(0.2f)},
    {&fx_hangar, "glassenv", Float(1)},
    {&fx_hangar, "bodyenv", Float(0.01f)},
    {&fx_hangar, "spec_o", Float(0.1f)},
    {&fx_hangar, "spec_h", Float(0.4f)},
    {&fx_cockpit, "normal_texture", Unit(7)},
    {&fx_cockpit, "color_texture", Unit(0)},
    {&fx_cockpit, "env_texture2", Unit(3)},
    {&fx_cockpit, "param", Float(0)},
    {&fx_cockpit, "specularpower", Float(0.2f)},
    {&fx_cockpit, "spec_o", Float(0.9f)},
    {&fx_cockpit, "spec_h", Float(2)},
    {&fx_cockpit, "bodyenv", Float(1.5f)},
    {&fx_terrain, "NormalMap", Unit(0)},
    {&fx_terrain, "ColorMap", Unit(1)},
    {&fx_terrain, "SandMap", Unit(2)},
    {&fx_terrain, "RockMap", Unit(3)},
    {&fx_terrain, "RoadMap", Unit(4)},
    {&fx_terrain, "DirtMap", Unit(5)},
    {&fx_terrain, "DirtNMap", Unit(7)},
    {&fx_terrain, "RockNMap", Unit(8)},
    {&fx_terrain, "DetailMap", Unit(9)},
    {&fx_terrain, "GroundMap", Unit(10)},
    {&fx_terrain, "cShadowMap", Unit(11)},
    {&fx_terrain, "SDetailMap", Unit(12)},
    {&fx_terrain, "NDetailMap", Unit(13)},
    {&fx_terrain, "texscale", Float(kMapPictureScale)},
    {&fx_terrain, "detailsize", Float(2000)},
    {&fx_terrain, "LightAtten", Float(1)},
    {&fx_sky, "texture0", Unit(0)},
    {&fx_sky, "texture1", Unit(1)},
    {&fx_sky, "texture2", Unit(2)},
    {&fx_sky, "texture3", Unit(3)},
    {&fx_alpharays, "dtexture", Unit(0)},
    {&fx_alpharays, "depth", Unit(1)},
    {&fx_alpharays, "dist", Float(0.01f, 1000)},
    {&fx_terrainlow, "NormalMap", Unit(0)},
    {&fx_terrainlow, "ColorMap", Unit(1)},
    {&fx_terrainlow, "SandMap", Unit(2)},
    {&fx_terrainlow, "RockMap", Unit(3)},
    {&fx_terrainlow, "DirtNMap", Unit(4)},
    {&fx_terrainlow, "RockNMap", Unit(5)},
    {&fx_terrainlow, "texscale", Float(kMapPictureScale)},
    {&fx_ssao, "rnm", Unit(0)},
    {&fx_ssao, "normalMap", Unit(1)},
    {&fx_ssao, "offset", Float(20)},
    {&fx_ssao, "falloff", Float(0.000001f)},
    {&fx_ssao, "rad", Float(0.0008f)},
    {&fx_ssao, "totStrength", Float(5)},
    {&fx_ssao, "strength", Float(0.01f)},
    {&fx_combination, "AOMap", Unit(0)},
    {&fx_combination, "ScreenRenderMap", Unit(1)},
    {&fx_normaldepth, "dist", Float(40)},
    {&fx_normaldepth_alpha, "colortexture", Unit(0)},
    {&fx_normaldepth_alpha, "dist", Float(160)},
};

// The second expansion of the list: the handle's address, the uniform's name and the address of
// the global. The macro takes the names themselves and adds the & here, which is why the header
// can serve both expansions.
const ShaderLocationRow kLocations[] = {
#define SHADER_LOCATION(program, uniform, global) {&program, uniform, &global},
#include "world/shader_locations.h"
#undef SHADER_LOCATION
};

// ---- loading and its log ----------------------------------------------------------------

// Whether a shader of the program being loaded failed to compile. The engine's
// loaders report each shader to the log callback, which has no room for more.
bool g_compile_failed = false;

// The driver's log text without its closing line break.
std::string InfoLogText(std::string text) {
    // GL counts the closing zero in the log's length, so the buffers filled by the callers end in
    // '\0' and it has to go along with the line breaks: "warning\n\0" becomes "warning". A log of
    // nothing but these characters becomes empty, which the callers test before writing a line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// Handed to the engine's loaders as their callback. It can only raise g_compile_failed, never
// lower it, so that a good fragment shader does not hide a bad vertex shader; whoever starts a
// load must clear the flag first.
void LogCompiledShader(unsigned int shader, const char* path) {
    printShaderInfoLog(shader, path);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
        g_compile_failed = true;
}

// The link log (whatever its length) and, for a program that did not build, one
// line naming it. `files` names the program by its files.
void CheckProgram(GLuint program, const std::string& files) {
    // Starts as false because a failing GL query leaves the variable untouched: a handle that
    // names no program is then counted as failed.
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // A length of 1 is the closing zero alone, so there is no text to fetch.
    if (length > 1) {
        std::string text(static_cast<size_t>(length), '\0');
        glGetProgramInfoLog(program, length, nullptr, &text[0]);
        text = InfoLogText(text);
        if (!text.empty())
            AddToLog(("shader link log  [" + files + "]: " + text).c_str());
    }
    // A program counts once however many of its shaders failed. The compile failure is named
    // first, since a link failure usually just follows from it.
    if (g_compile_failed || linked != GL_TRUE) {
        ++g_shader_failed;
        AddToLog(("shader program failed: " + files + (g_compile_failed ? " (compile)" : " (link)")).c_str());
    }
}

// Clearing the handle makes a second call harmless and lets UseWithout see that there is nothing
// to draw with.
void DeleteProgram(unsigned int* program) {
    if (*program)
        glDeleteProgram(*program);
    *program = 0;
}

// A program that failed to link cannot be made current nor asked for locations.
bool IsLinked(unsigned int program) {
    // For handle 0 the query is skipped and the answer stays false, so callers need no test of
    // their own for a program that was not loaded.
    GLint linked = GL_FALSE;
    if (program)
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

// Sets the row's value in `program`, which is current: the row's own program or
// one of its builds without some blocks.
void SetFixedUniform(const FixedUniformRow& row, unsigned int program) {
    // The lookup takes the program as an argument but the glUniform calls below write to whichever
    // program is current. If the two differ, the value lands in the wrong program or raises a GL
    // error.
    const GLint location = glGetUniformLocation(program, row.name);
    const float* v = row.value.values;
    switch (row.value.kind) {
    case FixedValue::Kind::Unit:
        // GL accepts a sampler's unit only through the integer call; glUniform1f on a sampler is
        // an error and would leave it on unit 0. This is why units have a kind of their own.
        glUniform1i(location, static_cast<int>(v[0]));
        return;
    case FixedValue::Kind::WindowSize:
        // Read at the moment the row is applied, not when the table is made: with a window of 1920
        // by 1080 the program gets (1920, 1080).
        glUniform2f(location, static_cast<float>(scwidth), static_cast<float>(scheight));
        return;
    case FixedValue::Kind::Floats:
        if (row.value.count == 1)
            glUniform1f(location, v[0]);
        else if (row.value.count == 2)
            glUniform2f(location, v[0], v[1]);
        else
            glUniform4f(location, v[0], v[1], v[2], v[3]);
        return;
    }
}

// ---- programs built without some of their blocks -------------------------------------------

const struct {
    // Tested as a bit mask by BlockMacros. A block missing from this table would add no macro, and
    // its build would be compiled the same as the whole program.
    unsigned int block;
    const char* macro;
} kBlockMacros[] = {
    {kWithoutShadow, "NO_SHADOW"},
    {kWithoutSearchlight, "NO_SEARCHLIGHT"},
    {kWithoutSand, "NO_SAND"},
    {kWithoutDetail, "NO_DETAIL"},
    {kWithoutGrading, "NO_GRADING"},
    {kWithoutGlow, "NO_GLOW"},
    {kWithoutRock, "NO_ROCK"},
    {kWithoutRoad, "NO_ROAD"},
    {kWithoutCloudySky, "NO_CLOUDY_SKY"},
    {kWithoutSunset, "NO_SUNSET"},
    {kWithoutSeaCut, "NO_SEA_CUT"},
};

// The blocks a program's draws can leave out, as its binders ask for them:
// every combination of a row's blocks is built beside the program, so that no
// draw ever waits for a compile.
struct BuildsWithout {
    // The handle's address rather than its value, since the tables are set up before anything is
    // loaded.
    unsigned int* program;
    // With one bit per block, n blocks make 2 to the power n builds, the whole program included.
    // The start-up row of fx_terrain names two and so gives four: whole, without shadow, without
    // searchlight, without either. Each further block doubles the compiles.
    unsigned int blocks;
};
// Made at start-up.
const BuildsWithout kBuildsWithout[] = {
    {&fx_terrain, kWithoutShadow | kWithoutSearchlight},
    {&fx_terraindepth, kWithoutSeaCut},
    {&fx_water, kWithoutSearchlight},
    {&fx_building, kWithoutShadow | kWithoutSearchlight},
    {&fx_treemodel, kWithoutShadow},
    {&fx_treebarkmodel, kWithoutShadow},
    {&fx_grass, kWithoutShadow},
    {&fx_grass2, kWithoutShadow},
    {&fx_sky, kWithoutCloudySky | kWithoutSunset},
    {&fx_heli, kWithoutShadow},
    {&fx_cockpit, kWithoutShadow},
    {&fx_rope, kWithoutShadow},
    {&fx_model, kWithoutShadow},
    {&fx_man, kWithoutShadow | kWithoutSearchlight},
    {&fx_tone, kWithoutGrading | kWithoutGlow},
};
// The ground drawn in pieces, each set of pieces without what it cannot show:
// only a level's ground is drawn so, and these builds are most of the
// registry's, so the first level load makes them rather than start-up.
const BuildsWithout kGroundPieceBuilds = {
    &fx_terrain, kWithoutShadow | kWithoutSearchlight | kWithoutSand | kWithoutDetail | kWithoutRock | kWithoutRoad};

// A program as built without `blocks`, with the values its location globals
// take while it is current. `program` is the base program itself for no
// blocks, for a base that did not link, and when the build failed (logged).
struct ProgramVariant {
    // Together with blocks this is the key FindVariant searches by. Reading through it gives the
    // base's present handle, which DeleteVariants compares with program to learn whether this
    // entry owns a program.
    const unsigned int* base;
    unsigned int blocks;
    unsigned int program;
    // Pairs of a location global and the value it takes for this build. The linker numbers
    // uniforms for each program separately, so the base's numbers cannot be reused for a build
    // with other defines.
    std::vector<std::pair<int*, int>> locations;
};
// Filled by AddVariant and emptied by DeleteVariants. A pointer from FindVariant points into this
// vector and must not be kept across either of them.
std::vector<ProgramVariant> g_variants;
// The builds a draw asked for that the loads did not make, each logged once.
std::vector<std::pair<const unsigned int*, unsigned int>> g_missing_variants;
// Every program the registry has compiled and linked since the game started.
int g_programs_built = 0;
// Where LoadShaders found "shader/": the level load's builds are made from there.
std::string g_shader_folder;

// With no folder known the path stays relative to the current directory, as it is for the whole
// programs in LoadShaders. Otherwise the build finds its files even if the current directory has
// changed since then.
std::string ShaderPath(const char* path) { return g_shader_folder.empty() ? path : g_shader_folder + "/" + path; }

// The macros of `blocks`, each after `before` and before `after`.
std::string BlockMacros(unsigned int blocks, const char* before, const char* after) {
    // Serves both the compiler and the log. For kWithoutShadow the arguments "#define " and "\n"
    // give the line "#define NO_SHADOW", while " " and "" give " NO_SHADOW" for a message. No
    // blocks give an empty text.
    std::string text;
    for (const auto& b : kBlockMacros)
        if (blocks & b.block)
            text = text + before + b.macro + after;
    return text;
}

// Compares addresses, not handles, so it finds the row even while handles are 0. Null means the
// program is not one of the table's.
const ShaderProgramRow* ProgramRowOf(const unsigned int* program) {
    for (const ShaderProgramRow& row : kPrograms)
        if (row.program == program)
            return &row;
    return nullptr;
}

// A failed build is deleted and the whole program draws instead.
unsigned int BuildWithout(const unsigned int* base, unsigned int blocks) {
    const ShaderProgramRow* row = ProgramRowOf(base);
    if (!row)
        return *base;
    // The flag is shared by all loads and may still stand from the one before; uncleared, this
    // build would be logged as a compile failure.
    g_compile_failed = false;
    // Counted before the compile, so failed attempts are in the number as well.
    ++g_programs_built;
    const std::string defines = BlockMacros(blocks, "#define ", "\n");
    const std::string frag = ShaderPath(row->frag);
    const GLuint program =
        row->vert ? ZAV_LoadFragmentVertexShader(frag.c_str(), ShaderPath(row->vert).c_str(), LogCompiledShader,
                                                 defines.c_str())
                  : ZAV_LoadFragmentShader(frag.c_str(), LogCompiledShader, defines.c_str());
    const std::string stages = row->vert ? std::string(row->vert) + " + " + row->frag : std::string(row->frag);
    // Names the build in the log by its files and macros, as in "shader/water.vert +
    // shader/water.frag with NO_SEARCHLIGHT", so that it can be told from the whole program.
    CheckProgram(program, stages + " with" + BlockMacros(blocks, " ", ""));
    if (!IsLinked(program)) {
        glDeleteProgram(program);
        // The caller then records the base's handle under these blocks, so later draws find an
        // entry and do not try or log again.
        return *base;
    }
    // A new program object starts with all its uniforms at zero, so the base's fixed values must
    // be set again here. The program is left current; BuildVariants unbinds it after its last
    // build.
    glUseProgram(program);
    for (const FixedUniformRow& fixed : kFixedUniforms)
        if (fixed.program == base)
            SetFixedUniform(fixed, program);
    return program;
}

// The build of `base` without `blocks` (the base itself for none) and the
// locations it keeps from then on.
void AddVariant(unsigned int* base, unsigned int blocks) {
    // Without a linked base the reduced builds are not tried, since they come from the same files.
    // An entry is still made for them, holding the base's handle.
    const bool build = blocks && IsLinked(*base);
    ProgramVariant v{base, blocks, build ? BuildWithout(base, blocks) : *base, {}};
    const bool linked = IsLinked(v.program);
    // Only the rows of this base are kept, so that making the build current leaves other programs'
    // globals alone. An unlinked program gets -1 throughout, because GL may not be asked for its
    // locations.
    for (const ShaderLocationRow& row : kLocations)
        if (row.program == base)
            v.locations.emplace_back(row.location, linked ? glGetUniformLocation(v.program, row.name) : -1);
    g_variants.push_back(std::move(v));
}

// The blocks must match exactly; a build lacking fewer blocks is not offered as a substitute.
// UseWithout decides what to draw with when this returns null.
const ProgramVariant* FindVariant(const unsigned int* base, unsigned int blocks) {
    for (const ProgramVariant& v : g_variants)
        if (v.base == base && v.blocks == blocks)
            return &v;
    return nullptr;
}

// Every combination of the row's blocks not built yet, the row's program itself among them.
void BuildVariants(const BuildsWithout& row) {
    // Counts through every number up to the mask and keeps those with no bit outside it. For a
    // mask of 5 (binary 101) it keeps 0, 1, 4 and 5 and passes over 2 and 3. Starting at 0 records
    // the whole program first, the entry UseWithout falls back on. Combinations already in the
    // list are skipped, so a second row for the same program or a repeated call adds only what is
    // new.
    for (unsigned int blocks = 0; blocks <= row.blocks; ++blocks)
        if ((blocks & ~row.blocks) == 0 && !FindVariant(row.program, blocks))
            AddVariant(row.program, blocks);
    // BuildWithout leaves its last program current; this returns to the fixed-function state.
    glUseProgram(0);
}

// A build the loads did not make is never made in a draw: the draw takes the
// whole program, and the log says so once.
void LogMissingVariantOnce(const unsigned int* base, unsigned int blocks) {
    // The pair is remembered because the same draw asks again every frame and would otherwise fill
    // the log.
    const std::pair<const unsigned int*, unsigned int> key{base, blocks};
    if (std::find(g_missing_variants.begin(), g_missing_variants.end(), key) != g_missing_variants.end())
        return;
    g_missing_variants.push_back(key);
    const ShaderProgramRow* row = ProgramRowOf(base);
    AddToLog(("shader program not built without" + BlockMacros(blocks, " ", "") + ": " +
              (row ? row->frag : "?") + "; drawn whole")
                 .c_str());
}

// Must run while the base handles still have the values the entries were made with. An entry that
// fell back holds the base's own handle; were the base already zeroed, the test below would take
// that handle for a separate build and delete it here.
void DeleteVariants() {
    for (const ProgramVariant& v : g_variants)
        if (v.program != *v.base)
            glDeleteProgram(v.program);
    g_variants.clear();
    // Cleared along with the builds, so that after a reload a missing combination is reported once
    // more.
    g_missing_variants.clear();
}

}  // namespace

// Makes current the build of a program without the given blocks, and fits the location globals to
// it. False means the program is not loaded and no program is bound; true does not promise that
// the blocks were left out, since the whole program may stand in.
bool UseWithout(unsigned int* program, unsigned int blocks) {
    if (!*program) {
        glUseProgram(0);
        return false;
    }
    const ProgramVariant* v = FindVariant(program, blocks);
    if (!v) {
        LogMissingVariantOnce(program, blocks);
        // Entry 0 exists for every program that went through BuildVariants. For one that did not,
        // v stays null and the program's own handle is used.
        v = FindVariant(program, 0);
    }
    // A program with no builds at all keeps its own locations in the globals.
    glUseProgram(v ? v->program : *program);
    // Needed for the whole program too: the draw before may have used a reduced build and left
    // that build's locations in the globals. Uniforms uploaded before this point would go to the
    // wrong places.
    if (v)
        for (const auto& [global, location] : v->locations)
            *global = location;
    return true;
}

int ShaderProgramsBuilt() { return g_programs_built; }

// Needs LoadShaders to have run, and does nothing while fx_terrain is 0. Its row names six blocks,
// so with one bit each there are 64 combinations; four of them exist from start-up, which leaves
// 60 to compile the first time. Later calls find them all in the list and compile nothing until
// DeleteVariants empties it.
void BuildGroundPieceShaders() {
    if (fx_terrain)
        BuildVariants(kGroundPieceBuilds);
}

// ---- the registry's tables, for its tests -----------------------------------------------

const ShaderProgramRow* ShaderPrograms(size_t* count) {
    *count = sizeof(kPrograms) / sizeof(kPrograms[0]);
    // The table is a constant that lives as long as the program, so the caller frees nothing. The
    // count is written without a test and needs a valid pointer, as in the two functions below.
    return kPrograms;
}

const FixedUniformRow* ShaderFixedUniforms(size_t* count) {
    *count = sizeof(kFixedUniforms) / sizeof(kFixedUniforms[0]);
    return kFixedUniforms;
}

// The number of rows follows from the header of locations, so a test need not keep a count of its
// own.
const ShaderLocationRow* ShaderLocations(size_t* count) {
    *count = sizeof(kLocations) / sizeof(kLocations[0]);
    return kLocations;
}

// ---- the registry -----------------------------------------------------------------------

void printShaderInfoLog(unsigned int obj, const char* sh_name) {
    GLint length = 0;
    glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &length);
    // GL reports 0 for a shader without a log. Leaving here also keeps the buffer below from being
    // empty when its first character's address is taken.
    if (length < 1)
        return;
    std::string text(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(obj, length, nullptr, &text[0]);
    text = InfoLogText(text);
    // A log of only a line break or the closing zero has become empty and writes no line.
    if (!text.empty())
        AddToLog(("shader log  [" + std::string(sh_name ? sh_name : "") + "]: " + text).c_str());
}

// Returns the handle as the loader gave it, even after a failure. Callers that go on to use it
// must ask IsLinked first, as InitShaders and AddVariant do.
unsigned int LoadVertexFragmentShader(const char* f_vert, const char* f_frag) {
    g_compile_failed = false;
    ++g_programs_built;
    // The engine's loader takes the fragment file first, the reverse of this function's own order.
    // Both are plain strings, so the compiler would not notice a swap.
    const GLuint program = ZAV_LoadFragmentVertexShader(f_frag, f_vert, LogCompiledShader);
    CheckProgram(program, std::string(f_vert) + " + " + f_frag);
    return program;
}

// Follows the same steps for a program without a vertex file: clear the flag, count, load, check.
unsigned int LoadFragmentShader(const char* f_frag) {
    g_compile_failed = false;
    ++g_programs_built;
    const GLuint program = ZAV_LoadFragmentShader(f_frag, LogCompiledShader);
    CheckProgram(program, f_frag);
    return program;
}

void LoadShaders() {
    // Comes before the handles are overwritten, since it compares each build with its base's
    // present handle. It frees only the reduced builds; the whole programs are freed by
    // RemoveShaders.
    DeleteVariants();
    char folder[4096];
    // getcwd gives null when it fails or the path does not fit the buffer. The folder is then
    // empty and ShaderPath falls back to relative paths.
    g_shader_folder = getcwd(folder, sizeof(folder)) ? folder : "";
    g_shader_failed = 0;
    for (const ShaderProgramRow& row : kPrograms)
        *row.program = row.vert ? LoadVertexFragmentShader(row.vert, row.frag) : LoadFragmentShader(row.frag);
    // Comes after the loop because it asks every program for its link state and locations. It is
    // also the one place where the whole programs get their fixed values: the builds made below
    // set only their own.
    InitShaders();
    // Needs the loaded programs: AddVariant compiles a reduced build only for a base that has
    // linked. Failures here still enter the count logged at the end.
    for (const BuildsWithout& row : kBuildsWithout)
        BuildVariants(row);
    DeferredLightInit();
    // The start-up's "shaders loaded" follows this line.
    AddToLog("shader programs failed:", g_shader_failed);
}

void InitShaders() {
    // Rows of one program stand together: make each current once.
    const unsigned int* current = nullptr;
    // The link state is asked once per group of rows and holds until the next program. Rows of an
    // unlinked program are skipped, as making it current would be a GL error. A group split in two
    // would still work, at the cost of one more switch.
    bool usable = false;
    for (const FixedUniformRow& row : kFixedUniforms) {
        if (row.program != current) {
            current = row.program;
            usable = IsLinked(*current);
            if (usable)
                glUseProgram(*current);
        }
        if (usable)
            SetFixedUniform(row, *current);
    }
    glUseProgram(0);
    // Gives the globals the whole programs' locations. For programs with builds, UseWithout
    // overwrites them at each draw; for the others these values stay. Unlinked programs get -1, so
    // uploads meant for them are ignored.
    for (const ShaderLocationRow& row : kLocations)
        *row.location = IsLinked(*row.program) ? glGetUniformLocation(*row.program, row.name) : -1;
}

// The reduced builds go first because DeleteVariants needs the base handles intact. The location
// globals keep their old numbers, which mean nothing until InitShaders runs again.
void RemoveShaders() {
    DeleteVariants();
    for (const ShaderProgramRow& row : kPrograms)
        DeleteProgram(row.program);
    DeferredLightFree();
}
