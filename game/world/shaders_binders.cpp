// The scene binders: each makes one program current and uploads the uniforms
// of a draw through the locations the registry cached. Every value that is
// more than a copy comes from a rule of world/shader_rules.h; the binders only
// upload. Also the shared environment rules (sun, fog, shadows, searchlight,
// cloud-shadow drift) and the shadow-quality presets.
#include <GL/glew.h>

#include <cmath>

#include "flight/flight.h"
#include "flight/wind.h"
#include "gl/zav_cascadedshadow.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/time_scale.h"
#include "world/postprocess.h"
#include "world/shader_rules.h"
#include "world/shaders.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

// Turns the hour, the weather, the wind and the settings into shader inputs for the scene's draws.
// The pure rules at the top compute plain numbers from their arguments; the binders further down
// feed them from shared globals and upload the results. A typical binder works out its shadow and
// searchlight powers, picks the program build that leaves out what is dark, returns early when
// there is no program, and then sets uniforms. That order matters, because uploads go to the
// current program and the location globals follow the chosen build. The caller draws afterwards.
float windsx = 0;
// Both offsets keep growing or shrinking with the wind and are not wrapped here. Ground, water,
// buildings, trees and grass all upload the same pair, so a cloud's shadow runs on unbroken from
// one to the next.
float windsy = 0;

// ---- rules ------------------------------------------------------------------------------

float SunPower(SunProfile profile, float m, float s) {
    // The binders pass mnoznik as m and skyboxchange as s. With both at 0 the results are Bright
    // 2.6, Ship 2.1, Person 1.7, Building 2.4, Ground 2.0, Grass 0.8 and Particles 0.36.
    switch (profile) {
    case SunProfile::Bright:
        return (0.8f - m) + 1.8f - 0.6f * s;
    case SunProfile::Ship:
        return (0.7f - m) + 1.4f - 0.6f * s;
    case SunProfile::Person:
        // No m term here: a person's sun power follows the weather alone, and the hour reaches him
        // only through the separate modyf uniform.
        return 1.7f - 0.6f * s;
    case SunProfile::Building:
        return (1.0f - m) + 1.4f - 0.3f * s;
    case SunProfile::Ground:
        // The added 3 * m outweighs the -m, so this profile rises with m where the others fall or
        // stay level: m = 0.5, s = 1 gives 0.4 + 1.1 - 0.3 + 1.5 = 2.7, against 1.7 at m = 0.
        return (0.9f - m) + 1.1f - 0.3f * s + 3.0f * m;
    case SunProfile::Grass:
        // The last factor takes grass down to exactly 0 at m = 1, whatever the weather.
        return ((0.9f - m) + 1.1f - 0.6f * s) * 0.4f * (1.0f - m);
    case SunProfile::Particles:
        return (0.9f - m) * 0.4f;
    }
    // Reached only for a value that is none of the enumerators; it gives such a profile no sun
    // instead of an undefined result.
    return 0;
}

FogColours FogSetA(float s) {
    // Blue loses the most as s rises, so the fog turns greyer as well as darker: s = 1 gives
    // strength 0.05 and colour 0.165, 0.205, 0.228.
    return {0.15f - 0.1f * s, {0.3f * (1 - 0.45f * s), 0.41f * (1 - 0.5f * s), 0.57f * (1 - 0.6f * s), 1}};
}

FogColours FogSetB(float s) {
    // Equal to FogSetA at s = 0, but it falls off more gently: s = 1 gives strength 0.10 and
    // colour 0.225, 0.3075, 0.399. The ground, buildings and trees use this set; the foam, flares,
    // aircraft, ships and people use the other.
    return {0.15f - 0.05f * s, {0.3f * (1 - 0.25f * s), 0.41f * (1 - 0.25f * s), 0.57f * (1 - 0.3f * s), 1}};
}

float FogScale(float raindensity) { return 0.3f * raindensity; }

float Modyf(float m) { return 1 - m; }

float ShadowGate(bool shadowsOn, float shadow, float shadowalpha) {
    // The shadow argument is a switch and not a factor: 0.3 and 1 both return the full
    // shadowalpha, and only an exact 0 turns the shadows off.
    return shadowsOn && shadow != 0 ? shadowalpha : 0;
}

float TerrainShadowGate(bool shadowsOn, float shadow, float shadowalpha) {
    // Unlike ShadowGate this has a threshold, so a shadow of 0.005 counts as none for the ground
    // while it would still pass for an object.
    return shadowsOn && shadow >= 0.01f ? shadowalpha : 0;
}

// The 0.1 keeps a faint beam in full daylight: m = 0 gives a tenth of the reach and m = 1 gives
// 1.1 times it. When the light is off the result is exactly 0, which the binders rely on to pick
// the build without the searchlight.
float SearchlightPower(bool on, float m, float reach) { return on ? (0.1f + m) * reach : 0; }

void DriftCloudShadows(float& x, float& y, float windRotx, float windStrength, float rt, bool paused) {
    if (paused)
        return;
    // Degrees to radians, measured back from 180. A windRotx of 0 gives cos = -1, so y grows; with
    // strength 10 and rt 1 it grows by 0.0001. At 90 the sine is 1 and x shrinks by the same
    // amount. Scaling by rt ties the step to the time passed and not to the number of frames.
    const float a = (180 - windRotx) * 0.0174532924f;
    x += std::sin(a) * windStrength * -0.00001f * rt;
    y += std::cos(a) * windStrength * -0.00001f * rt;
}

// Falls from 0.9 at m = 0 to 0 at m = 0.9 and is held there, so it cannot go negative late at
// night.
float BuildingModyf2(float m) { return std::fmax(0.0f, 0.9f - m); }

// Overcast and night both take the shine away: 0.44 at m = 0, s = 0, then 0.04 at s = 1, and
// nothing at m = 1.
float BuildingSpecularPower(float m, float s) { return (1.1f - s) * (1 - m) * 0.4f; }

// Runs from 3.6 at s = 0 down to 1 at s = 1.
float CockpitGlassEnv(float s) { return 1 + (1 - s) * 2.6f; }

float CloudColour(float m, float s) { return 0.8f * (1 - 0.6f * s) * (0.9f - m); }

SeaBed SeaBedColour(float m) {
    // A fifth of the light is left at m = 1, so the bed darkens to 0.11, 0.10, 0.072 and does not
    // go black.
    const float light = 1 - 0.8f * m;
    return {0.55f * light, 0.50f * light, 0.36f * light};
}

// The reduction needs both night and weather, since m and s are multiplied: with either at 0 the
// result stays 6.2, and only with both at 1 does it drop to 0.2.
float CloudTopLight(float m, float s) { return 1 + 5.2f - 6 * m * s; }

// Shrinks as the camera climbs: 0.1 at height 0, 0.06 at 20, and from height 45 upwards the floor
// of 0.01, which keeps it above zero.
float RainPosY(float cameraY) { return std::fmax(0.1f - 0.002f * cameraY, 0.01f); }

void TreeWindRot(float windRotx, float out[2]) {
    // Takes the wind's angle as it is, without the 180-degree turn of DriftCloudShadows: 0 gives
    // (0, 1) and 90 gives (1, 0).
    const float r = windRotx * 0.0174532924f;
    out[0] = std::sin(r);
    out[1] = std::cos(r);
}

bool ShadowQualityPreset(int set, ShadowPreset* out) {
    // Each row is size, split, far, step, in the order of the struct's fields. Setting n reads row
    // n - 1, so 3 gives size 4096, 3 splits, far 400 and step 0.9.
    static const ShadowPreset kPresets[4] = {
        {2048, 3, 300, 0.85f},
        {2048, 4, 350, 0.875f},
        {4096, 3, 400, 0.9f},
        {4096, 4, 500, 0.95f},
    };
    // Setting 0 is refused too, because off has no preset; the caller deals with it beforehand. On
    // false, *out is left untouched.
    if (set < 1 || set > 4)
        return false;
    *out = kPresets[set - 1];
    return true;
}

void ZAV_SetShadowQuality(int set) {
    if (set == 0) {
        // Clearing the flag makes both shadow gates return 0, so later draws choose the builds
        // without shadows and do not depend on the texture freed here.
        g_pcf_shadow = false;
        ZAV_CascadedShadowFreeTexure();
        ZAV_CascadedShadowFreeFBO();
        return;
    }
    ShadowPreset preset;
    if (!ShadowQualityPreset(set, &preset))
        return;
    // The framebuffer is made only on the change from off to on. Going from 2 to 3, say, keeps it
    // and only rebuilds the texture, so this test has to come before the flag is set.
    if (!g_pcf_shadow)
        ZAV_CascadedShadowInitFBO();
    g_pcf_shadow = true;
    // The new settings are all stored before the texture is rebuilt, so the rebuild runs with them
    // in place.
    g_cascaded_shadow_size = preset.size;
    g_cascaded_shadow_split = preset.split;
    g_cascaded_shadow_far = preset.far;
    g_cascaded_shadow_step = preset.step;
    ZAV_CascadedShadowRegenerateTexure(preset.size);
}

// ---- upload helpers ---------------------------------------------------------------------

namespace {

// Makes the program current; false when there is none to set uniforms of.
bool Use(unsigned int program) {
    // Called for 0 as well: that leaves no program current, so a missing program does not leave
    // the previous draw's shader in use.
    glUseProgram(program);
    return program != 0;
}

// The object's matrix in the game's row order, given to the shader transposed.
void SetMatrixUniform(int location, const float* matrix) {
    float transposed[16];
    // Rows and columns swap places, so matrix[12] lands in transposed[3]. GL_FALSE below is right
    // because the swap is already done here; passing GL_TRUE would undo it.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            transposed[column * 4 + row] = matrix[row * 4 + column];
    glUniformMatrix4fv(location, 1, GL_FALSE, transposed);
}

// The two parts go to separate locations, so a program that lacks one can pass kNoUniform for it
// and still receive the other.
void SetFog(int colors, int colors2, const FogColours& fog) {
    glUniform1f(colors, fog.colors);
    glUniform4fv(colors2, 1, fog.colors2);
}

// The cascaded shadows' depth array sits on unit 6.
const int kShadowUnit = 6;

void SetShadowLookup(int stex, int far_d) {
    // A sampler takes the unit's number and not the texture's name. Left at its default of 0 it
    // would share unit 0 with ordinary pictures, and GL refuses a draw in which samplers of
    // different types point at one unit.
    glUniform1i(stex, kShadowUnit);
    glUniform4fv(far_d, 1, zav_cascaded_shadow.m_far_bound);
}

// For a uniform the program does not have: GL ignores uploads to location -1.
const int kNoUniform = -1;

// Where a lit program takes the light of the hour and the weather.
struct LightLocations {
    // Callers fill these by position in braces. All five are ints, so two swapped locations would
    // compile and silently send values to the wrong uniforms; keep this order when adding a field.
    int sunpower, fogcolors, fogcolors2, fogscale, modyf;
};

// The sun's power for the program's profile, the fog colours, the rain's
// thickening of the fog and the night's dimming: what every lit object shares.
void SetLight(const LightLocations& at, SunProfile sun, const FogColours& fog) {
    // The hour, the weather and the rain are read from globals at the time of the call, and the
    // target program must already be current.
    glUniform1f(at.sunpower, SunPower(sun, mnoznik, skyboxchange));
    SetFog(at.fogcolors, at.fogcolors2, fog);
    glUniform1f(at.fogscale, FogScale(raindensity));
    glUniform1f(at.modyf, Modyf(mnoznik));
}

void SetCloudShadows(int windxy, int shadowscale) {
    glUniform2f(windxy, windsx, windsy);
    glUniform1f(shadowscale, cloudsshadowscale);
}

// Shared by useTree and useTreeModel so that both draw foliage in the same tint; the bark program
// does not get it.
const float kTreeColour[3] = {0.9f, 0.9f, 1.1f};

// Binders call this once to choose the build and again for the uniform. Both go through the same
// rule, so the build and the uploaded power agree.
float Gate(float shadow) { return ShadowGate(g_pcf_shadow, shadow, shadowalpha); }

// A draw whose shadow or searchlight power is nothing takes its program built
// without that block: the same picture, less work on a software renderer.
unsigned int WithoutShadowAt(float power) { return power > 0 ? 0u : kWithoutShadow; }
unsigned int WithoutSearchlightAt(float power) { return power > 0 ? 0u : kWithoutSearchlight; }

}  // namespace

// ---- the ground ------------------------------------------------------------------------

void useTerrain(float shadow) {
    // No piece blocks, as the whole ground is drawn at once. The uniforms go up before the drift,
    // so this draw uses the offsets from before the step. Code that draws the ground in several
    // sets calls useTerrainPieces for each and must advance the shadows once itself, or they would
    // move once per set.
    useTerrainPieces(shadow, 0);
    AdvanceCloudShadows();
}

void useTerrainPieces(float shadow, unsigned int pieceBlocks) {
    const float shadowPower = TerrainShadowGate(g_pcf_shadow, shadow, shadowalpha);
    const float lightPower = SearchlightPower(player.searchlight, mnoznik, kSearchlightGround);
    // The powers are computed first because they decide the build. With shadows and searchlight
    // both off, their two bits add 1 and 2 to the pieces' own blocks. The location globals belong
    // to this build only after the call, so no upload may be moved above it.
    if (!UseWithout(&fx_terrain, pieceBlocks | WithoutShadowAt(shadowPower) | WithoutSearchlightAt(lightPower)))
        return;
    glUniform1f(g_shader_terrain_shadowsize, zav_cascaded_shadow.m_far);
    glUniform1f(g_shader_terrain_fog2, fogdens2);
    SetLight({g_shader_terrain_sunpower, g_shader_terrain_fogcolors, g_shader_terrain_fogcolors2,
              g_shader_terrain_fogscale, g_shader_terrain_modyf},
             SunProfile::Ground, FogSetB(skyboxchange));
    glUniform3fv(g_shader_terrain_lpos, 1, lp);
    glUniform1f(g_shader_terrain_texturescale, terrain_tex_scale);
    glUniform1f(g_shader_terrain_shadowpower, shadowPower);
    glUniform1f(g_shader_terrain_shadowdistfade, g_shadow_fade_range);
    SetShadowLookup(g_shader_terrain_stex, g_shader_terrain_fard);
    SetCloudShadows(g_shader_terrain_windxy, g_shader_terrain_shadowscale);
    glUniform1f(g_shader_terrain_lightpower, lightPower);
}

// Moves the offsets one step by the current frame's time; a second call in the same frame would
// double the clouds' speed.
void AdvanceCloudShadows() { DriftCloudShadows(windsx, windsy, wind.rotx, wind.strength, g_rt, g_pause); }

// The result of UseWithout can be ignored here, as there are no uniforms to set afterwards.
void useTerrainDepth(unsigned int blocks) { UseWithout(&fx_terraindepth, blocks); }

void useTerrainLow(float param, float alpver) {
    if (!Use(fx_terrainlow))
        return;
    glUniform1f(g_shader_terrainlow_param, param * 25);
    glUniform1f(g_shader_terrainlow_fog2, fogdens2);
    SetLight({g_shader_terrainlow_sunpower, g_shader_terrainlow_fogcolors, g_shader_terrainlow_fogcolors2,
              g_shader_terrainlow_fogscale, g_shader_terrainlow_modyf},
             SunProfile::Ground, FogSetB(skyboxchange));
    glUniform3fv(g_shader_terrainlow_lpos, 1, lp);
    glUniform1f(g_shader_terrainlow_poziom, alpver);
    glUniform1f(g_shader_terrainlow_texturescale, terrain_tex_scale);
    glUniform1f(g_shader_terrainlow_landcut, 0.9f);
}

void useWater(float* lap, float alpha) {
    // The water has its own searchlight reach, separate from the one shared by the ground, the
    // buildings and the people.
    const float lightPower = SearchlightPower(player.searchlight, mnoznik, kSearchlightWater);
    if (!UseWithout(&fx_water, WithoutSearchlightAt(lightPower)))
        return;
    glUniform4f(g_shader_water_viewpos, cam.x, cam.y, cam.z, 1);
    // Reads four floats, so lap must point to at least that many.
    glUniform4fv(g_shader_water_lightpos, 1, lap);
    glUniform1f(g_shader_water_time, 10 * watertimer);
    glUniform1f(g_shader_water_time2, watertimer2);
    glUniform1f(g_shader_water_modyf, Modyf(mnoznik));
    // Follows the weather only, from 1.1 at s = 0 to 0.1 at s = 1; the night comes in through
    // modyf above.
    glUniform1f(g_shader_water_specularpower, 1.1f - skyboxchange);
    glUniform1f(g_shader_water_texscale, kMapPictureScale);
    glUniform1f(g_shader_water_shadowscale, cloudsshadowscale);
    glUniform2f(g_shader_water_windxy, windsx, windsy);
    glUniform1f(g_shader_water_alpha, alpha);
    glUniform1f(g_shader_water_lightpower, lightPower);
}

void useFoam(float dis) {
    if (!Use(fx_foam))
        return;
    glUniform1f(g_shader_foam_timer, dis * 10);
    // The foam takes the fog's colour without its strength.
    SetLight({g_shader_foam_sunpower, kNoUniform, g_shader_foam_fogcolors2, g_shader_foam_fogscale,
              g_shader_foam_modyf},
             SunProfile::Person, FogSetA(skyboxchange));
}

// ---- buildings ---------------------------------------------------------------------------

void useBuilding(float* matrix, float mirror, float shadow, bool alpha_zero, bool nodetail, float roty) {
    const float lightPower = SearchlightPower(player.searchlight, mnoznik, kSearchlightGround);
    // Shadow and searchlight are tested separately, so a building can get any of four builds:
    // full, without either one, or without both.
    if (!UseWithout(&fx_building, WithoutShadowAt(Gate(shadow)) | WithoutSearchlightAt(lightPower)))
        return;
    SetMatrixUniform(g_shader_Building_modelview, matrix);
    glUniform3fv(g_shader_Building_lpos, 1, lp);
    SetLight({g_shader_Building_sunpower, g_shader_Building_fogcolors, g_shader_Building_fogcolors2,
              g_shader_Building_fogscale, g_shader_Building_modyf},
             SunProfile::Building, FogSetB(skyboxchange));
    glUniform1f(g_shader_Building_modyf2, BuildingModyf2(mnoznik));
    glUniform1f(g_shader_Building_mirror, mirror);
    glUniform1f(g_shader_Building_specularpower, BuildingSpecularPower(mnoznik, skyboxchange));
    glUniform1f(g_shader_Building_ShadowPower, Gate(shadow));
    glUniform1f(g_shader_Building_shadowsize, zav_cascaded_shadow.m_far);
    glUniform1f(g_shader_Building_shadowdistfade, g_shadow_fade_range);
    SetShadowLookup(g_shader_Building_stex, g_shader_Building_far_d);
    glUniform3f(g_shader_Building_specularcolor, col_r, col_g, col_b);
    glUniform1f(g_shader_Building_texscale, kMapPictureScale);
    SetCloudShadows(g_shader_Building_windxy, g_shader_Building_shadowscale);
    // The program takes its switches as floats, so the flags are sent as 1 or 0.
    glUniform1f(g_shader_Building_alphazero, alpha_zero ? 1.0f : 0.0f);
    glUniform1f(g_shader_Building_nodetail, nodetail ? 1.0f : 0.0f);
    glUniform1f(g_shader_Building_lightatten, 1);
    glUniform1f(g_shader_Building_raindens, raindensity);
    glUniform1f(g_shader_Building_lightpower, lightPower);
    glUniform1f(g_shader_Building_roty, roty);
}

void useBBuilding(float* matrix, bool alpha_zero) {
    if (!Use(fx_bbuilding))
        return;
    SetMatrixUniform(g_shader_bbuilding_modelview, matrix);
    glUniform1f(g_shader_bbuilding_alphazero, alpha_zero ? 1.0f : 0.0f);
}

// ---- trees, grass and the sky's parts -----------------------------------------------------

void useTree() {
    if (!Use(fx_trees))
        return;
    SetLight({g_shader_Tree_sunpower, g_shader_Tree_fogcolors, g_shader_Tree_fogcolors2,
              g_shader_Tree_fogscale, g_shader_Tree_modyf},
             SunProfile::Ground, FogSetB(skyboxchange));
    glUniform3f(g_shader_Tree_cam, cam.x, cam.y, cam.z);
    // The same 30 is taken off in useBTree, so both programs work with the same limit; change the
    // two together. A treelodalpha2 of 300 is sent as 270.
    glUniform1f(g_shader_Tree_treelodalpha2, static_cast<float>(treelodalpha2 - 30));
    glUniform1f(g_shader_Tree_texscale, kMapPictureScale);
    SetCloudShadows(g_shader_Tree_windxy, g_shader_Tree_shadowscale);
    glUniform3fv(g_shader_Tree_lpos, 1, lp);
    glUniform1f(g_shader_Tree_texturescale, terrain_tex_scale);
    glUniform3fv(g_shader_Tree_trcol, 1, kTreeColour);
}

void useBTree() {
    if (!Use(fx_btrees))
        return;
    glUniform3f(g_shader_BTree_cam, cam.x, cam.y, cam.z);
    glUniform1f(g_shader_BTree_treelodalpha2, static_cast<float>(treelodalpha2 - 30));
}

namespace {

// The uniforms the foliage and bark programs share, by their locations.
struct TreeModelLocations {
    LightLocations light;
    // Filled by position in useTreeModel and useTreeBarkModel: the light's five locations in inner
    // braces, then these seventeen ints. A change of order here has to be made in both lists, as
    // the compiler cannot notice a swap.
    int wind, windstrength, lpos, windrot, alpha, pos, rot, treelodalpha1, shadowpower, stex, far_d, shadowsize,
        texscale, windxy, shadowscale, texturescale, cam;
};

// Foliage and bark go through this one routine so that the parts of a tree sway, fade and take
// light alike. The caller must have made the program current and passed locations of that same
// build.
void SetTreeModel(const TreeModelLocations& at, float winds, float alpha, float second, float detailvis,
                  float shadow, float x, float y, float z, float srot, float crot, float scale) {
    glUniform1f(at.wind, winds * 0.07f);
    glUniform1f(at.windstrength, 0.08f * wind.strength);
    float windrot[2];
    TreeWindRot(wind.rotx, windrot);
    glUniform2fv(at.windrot, 1, windrot);
    SetLight(at.light, SunProfile::Ground, FogSetB(skyboxchange));
    glUniform3fv(at.lpos, 1, lp);
    // Three independent values packed into one vector: the shader finds second and detailvis in
    // the y and z of its alpha uniform.
    glUniform3f(at.alpha, alpha, second, detailvis);
    glUniform1f(at.treelodalpha1, static_cast<float>(treelodalpha1));
    glUniform1f(at.shadowpower, Gate(shadow));
    SetShadowLookup(at.stex, at.far_d);
    glUniform1f(at.shadowsize, zav_cascaded_shadow.m_far);
    glUniform1f(at.texscale, kMapPictureScale);
    SetCloudShadows(at.windxy, at.shadowscale);
    glUniform1f(at.texturescale, terrain_tex_scale);
    glUniform4f(at.pos, x, y, z, 0);
    glUniform3f(at.rot, srot, crot, scale);
    glUniform3f(at.cam, cam.x, cam.y, cam.z);
}

}  // namespace

void useTreeModel(float winds, float alpha, float second, float detailvis, float shadow, float x, float y, float z,
                  float srot, float crot, float scale) {
    if (!UseWithout(&fx_treemodel, WithoutShadowAt(Gate(shadow))))
        return;
    // Built anew on each call, after UseWithout, because that call points the globals at the
    // chosen build. Making this table static would freeze the locations of whichever build came
    // first.
    const TreeModelLocations at = {
        {g_shader_TreeModel_sunpower, g_shader_TreeModel_fogcolors, g_shader_TreeModel_fogcolors2,
         g_shader_TreeModel_fogscale, g_shader_TreeModel_modyf},
        g_shader_TreeModel_wind, g_shader_TreeModel_windstrength, g_shader_TreeModel_lpos,
        g_shader_TreeModel_windrot, g_shader_TreeModel_alpha, g_shader_TreeModel_pos,
        g_shader_TreeModel_rot, g_shader_TreeModel_treelodalpha1, g_shader_TreeModel_ShadowPower,
        g_shader_TreeModel_stex, g_shader_TreeModel_far_d, g_shader_TreeModel_shadowsize,
        g_shader_TreeModel_texscale, g_shader_TreeModel_windxy, g_shader_TreeModel_shadowscale,
        g_shader_TreeModel_texturescale, g_shader_TreeModel_cam};
    SetTreeModel(at, winds, alpha, second, detailvis, shadow, x, y, z, srot, crot, scale);
    glUniform3fv(g_shader_TreeModel_trcol, 1, kTreeColour);
}

void useTreeBarkModel(float winds, float alpha, float second, float detailvis, float shadow, float x, float y,
                      float z, float srot, float crot, float scale) {
    if (!UseWithout(&fx_treebarkmodel, WithoutShadowAt(Gate(shadow))))
        return;
    // Same order as in useTreeModel, with the bark program's own locations; it too must be filled
    // after the build is chosen.
    const TreeModelLocations at = {
        {g_shader_TreeBarkModel_sunpower, g_shader_TreeBarkModel_fogcolors, g_shader_TreeBarkModel_fogcolors2,
         g_shader_TreeBarkModel_fogscale, g_shader_TreeBarkModel_modyf},
        g_shader_TreeBarkModel_wind, g_shader_TreeBarkModel_windstrength, g_shader_TreeBarkModel_lpos,
        g_shader_TreeBarkModel_windrot, g_shader_TreeBarkModel_alpha, g_shader_TreeBarkModel_pos,
        g_shader_TreeBarkModel_rot, g_shader_TreeBarkModel_treelodalpha1, g_shader_TreeBarkModel_ShadowPower,
        g_shader_TreeBarkModel_stex, g_shader_TreeBarkModel_far_d, g_shader_TreeBarkModel_shadowsize,
        g_shader_TreeBarkModel_texscale, g_shader_TreeBarkModel_windxy, g_shader_TreeBarkModel_shadowscale,
        g_shader_TreeBarkModel_texturescale, g_shader_TreeBarkModel_cam};
    SetTreeModel(at, winds, alpha, second, detailvis, shadow, x, y, z, srot, crot, scale);
}

void useLeafs() { glUseProgram(fx_leafs); }

void useGrass(float shadow) {
    if (!UseWithout(&fx_grass, WithoutShadowAt(Gate(shadow))))
        return;
    glUniform1f(g_shader_Grass_tersize, kMapPictureScale);
    glUniform1f(g_shader_Grass_ShadowPower, Gate(shadow));
    glUniform1f(g_shader_Grass_texturescale, terrain_tex_scale);
    glUniform1f(g_shader_Grass_sunpower, SunPower(SunProfile::Grass, mnoznik, skyboxchange));
    // Despite the location's name, this receives the cloud-shadow offsets and not the sway of the
    // blades; useGrass2 has a separate wind uniform for that.
    SetCloudShadows(g_shader_Grass_winds, g_shader_Grass_shadowscale);
    SetShadowLookup(g_shader_Grass_stex, g_shader_Grass_far_d);
}

void useGrass2(float winds, float shadow, float x, float z) {
    if (!UseWithout(&fx_grass2, WithoutShadowAt(Gate(shadow))))
        return;
    glUniform1f(g_shader_Grass2_tersize, kMapPictureScale);
    // Scaled differently from the trees: winds of 1 gives 0.2 here against 0.07 there, and a wind
    // strength of 10 gives 0.04 against 0.8.
    glUniform1f(g_shader_Grass2_wind, winds * 0.2f);
    glUniform1f(g_shader_Grass2_windstrength, 0.004f * wind.strength);
    glUniform1f(g_shader_Grass2_ShadowPower, Gate(shadow));
    glUniform1f(g_shader_Grass2_texturescale, terrain_tex_scale);
    glUniform1f(g_shader_Grass2_sunpower, SunPower(SunProfile::Grass, mnoznik, skyboxchange));
    SetCloudShadows(g_shader_Grass2_winds, g_shader_Grass2_shadowscale);
    glUniform2f(g_shader_Grass2_pos, x, z);
    SetShadowLookup(g_shader_Grass2_stex, g_shader_Grass2_far_d);
}

void useClouds(float vis) {
    if (!Use(fx_clouds))
        return;
    glUniform3fv(g_shader_clouds_sunpos, 1, lp);
    // One value serves for red, green and blue, so the clouds stay a neutral grey: 0.72 at m = 0,
    // s = 0 and 0.288 at s = 1.
    const float c = CloudColour(mnoznik, skyboxchange);
    glUniform3f(g_shader_clouds_cloudscol, c, c, c);
    glUniform1f(g_shader_clouds_toplight, CloudTopLight(mnoznik, skyboxchange));
    glUniform1f(g_shader_clouds_vis, vis);
    glUniform1f(g_shader_clouds_cloudsalpha, 1.5f);
}

void useRain(float ymodyf) {
    if (!Use(fx_rain))
        return;
    glUniform1f(g_shader_rain_posy, RainPosY(cam.y));
    glUniform1f(g_shader_rain_modyf, Modyf(mnoznik));
    glUniform1f(g_shader_rain_ymodyf, ymodyf);
}

void useFlares() {
    if (!Use(fx_flares))
        return;
    SetFog(g_shader_Flares_fogcolors, g_shader_Flares_fogcolors2, FogSetA(skyboxchange));
    glUniform1f(g_shader_Flares_sunpower, SunPower(SunProfile::Particles, mnoznik, skyboxchange));
    glUniform3fv(g_shader_Flares_lpos, 1, lp);
}

void useSingleFlare() {
    if (!Use(fx_singleflare))
        return;
    // The joint flares' program keeps no cached locations: one batch a frame.
    glUniform2f(glGetUniformLocation(fx_singleflare, "persp"), 0.02f, 100);
    glUniform1f(glGetUniformLocation(fx_singleflare, "scale"), 200);
    // The window size is sent again on each call, so a new size takes effect with the next draw.
    glUniform2f(glGetUniformLocation(fx_singleflare, "rozm"), static_cast<float>(scwidth),
                static_cast<float>(scheight));
}

void useBirds() { glUseProgram(fx_birds); }

unsigned int SkyBlocksUnseen(float sbc, float con) {
    // The program's own sums: a weight that is not exactly 0 there keeps its
    // block. Its sunset weight 4 night (1 - night) (1 - cover) is 0 where
    // "night" is clamped to 0 or 1 or the cover is whole; the test of full
    // night keeps a margin for the division's rounding.
    const float nightSlope = (con - 0.1f) / 0.7f;
    // Starts from the full program and drops only what has no weight. With sbc 0.5 and con 0.45
    // the slope is 0.5 and both blocks stay; with both arguments at 0 both go. At con 0.8 the
    // slope is 1 but for rounding, so the sunset is kept until con is slightly above 0.8.
    unsigned int blocks = 0;
    if (sbc <= 0)
        blocks |= kWithoutCloudySky;
    if (nightSlope <= 0 || nightSlope >= 1.001f || sbc >= 1)
        blocks |= kWithoutSunset;
    return blocks;
}

void useSky(float sbc, float con) {
    if (!UseWithout(&fx_sky, SkyBlocksUnseen(sbc, con)))
        return;
    glUniform1f(g_shader_sky_sbc, sbc);
    glUniform1f(g_shader_sky_con, con);
}

void useBlackter() { glUseProgram(fx_blackter); }

void useGeo() {
    if (!Use(fx_geo))
        return;
    glUniform3f(g_shader_geo_lpos, -102.671089f, 330, -235.410248f);
}

void useRed() { glUseProgram(fx_red); }

void useSearchlight() { glUseProgram(fx_searchlight); }

// ---- helicopter, rope, ships and people ---------------------------------------------------

void useRotor(float* matrix) {
    if (!Use(fx_rotor))
        return;
    SetMatrixUniform(g_shader_rotor_modelview, matrix);
    glUniform1f(g_shader_rotor_fog2, fogdens2);
    // The same profile and fog set as in useHeli and useRope, so rotor, body and rope are lit
    // alike.
    SetLight({g_shader_rotor_sunpower, g_shader_rotor_fogcolors, g_shader_rotor_fogcolors2,
              g_shader_rotor_fogscale, g_shader_rotor_modyf},
             SunProfile::Bright, FogSetA(skyboxchange));
}

void useHeli(float* matrix, float mirror, float env, float shadow, float b4r, float refr) {
    if (!UseWithout(&fx_heli, WithoutShadowAt(Gate(shadow))))
        return;
    SetMatrixUniform(g_shader_heli_modelview, matrix);
    glUniform1f(g_shader_heli_rainpower, raindensity);
    glUniform2f(g_shader_heli_screenwh, static_cast<float>(scwidth), static_cast<float>(scheight));
    // Four floats are read from lp here, as for the cockpit and people, while other binders read
    // three; the array must therefore hold at least four.
    glUniform4fv(g_shader_heli_lightpos, 1, lp);
    glUniform1f(g_shader_heli_fog2, fogdens2);
    SetLight({g_shader_heli_sunpower, g_shader_heli_fogcolors, g_shader_heli_fogcolors2,
              g_shader_heli_fogscale, g_shader_heli_modyf},
             SunProfile::Bright, FogSetA(skyboxchange));
    glUniform1f(g_shader_heli_mirror, mirror);
    glUniform1f(g_shader_heli_envex, env);
    glUniform1f(g_shader_heli_shadowpower, Gate(shadow));
    glUniform1f(g_shader_heli_b4r, b4r);
    glUniform1f(g_shader_heli_refr, refr);
    SetShadowLookup(g_shader_heli_stex, g_shader_heli_far_d);
}

void useCockpit(float refl, float posy, float /*shadow*/, float refr) {
    // The build without shadows is requested outright, so the shadow setting plays no part in the
    // choice.
    if (!UseWithout(&fx_cockpit, kWithoutShadow))
        return;
    glUniform4fv(g_shader_cockpit_lightpos, 1, lp);
    glUniform1f(g_shader_cockpit_fog2, fogdens2);
    // The cockpit takes no sun power; the profile goes unused.
    SetLight({kNoUniform, g_shader_cockpit_fogcolors, g_shader_cockpit_fogcolors2, g_shader_cockpit_fogscale,
              g_shader_cockpit_modyf},
             SunProfile::Bright, FogSetA(skyboxchange));
    glUniform1f(g_shader_cockpit_mirror, refl);
    glUniform1f(g_shader_cockpit_glassenv, CockpitGlassEnv(skyboxchange));
    // The cockpit takes no cascaded shadows, whatever the caller asks.
    glUniform1f(g_shader_cockpit_shadowpower, 0);
    glUniform1f(g_shader_cockpit_refr, refr);
    glUniform1f(g_shader_cockpit_yy, posy);
    // Still worth setting: if the build without shadows failed, UseWithout falls back to the full
    // program, whose shadow sampler needs its own unit.
    SetShadowLookup(g_shader_cockpit_stex, g_shader_cockpit_fard);
}

void useRope(float* matrix, float mirror, float shadow, float refr) {
    if (!UseWithout(&fx_rope, WithoutShadowAt(Gate(shadow))))
        return;
    glUniform1f(g_shader_rope_shadowsize, zav_cascaded_shadow.m_far);
    SetMatrixUniform(g_shader_rope_modelview, matrix);
    glUniform1f(g_shader_rope_fog2, fogdens2);
    SetLight({g_shader_rope_sunpower, g_shader_rope_fogcolors, g_shader_rope_fogcolors2,
              g_shader_rope_fogscale, g_shader_rope_modyf},
             SunProfile::Bright, FogSetA(skyboxchange));
    glUniform1f(g_shader_rope_mirror, mirror);
    glUniform1f(g_shader_rope_shadowpower, Gate(shadow));
    glUniform1f(g_shader_rope_refr, refr);
    SetShadowLookup(g_shader_rope_stex, g_shader_rope_fard);
}

void useModel(float* matrix, float mirror, float env, float shadow, float b4r, float refr) {
    if (!UseWithout(&fx_model, WithoutShadowAt(Gate(shadow))))
        return;
    SetMatrixUniform(g_shader_model_modelview, matrix);
    glUniform3fv(g_shader_model_lightpos, 1, lp);
    // Uniform values stay with a build between draws, and the hangar's overload sets this one on
    // the same program. Without the reset a ship drawn without shadows could inherit the hangar's
    // value; the same goes for glassenv, spec_o and spec_h below.
    glUniform1f(g_shader_model_param, 0);
    SetLight({g_shader_model_sunpower, g_shader_model_fogcolors, g_shader_model_fogcolors2,
              g_shader_model_fogscale, g_shader_model_modyf},
             SunProfile::Ship, FogSetA(skyboxchange));
    glUniform1f(g_shader_model_mirror, mirror);
    glUniform1f(g_shader_model_envex, env);
    glUniform1f(g_shader_model_ShadowPower, Gate(shadow));
    glUniform1f(g_shader_model_b4r, b4r);
    glUniform1f(g_shader_model_refr, refr);
    glUniform1f(g_shader_model_glassenv, 4);
    glUniform1f(g_shader_model_spec_o, 1.3f);
    glUniform1f(g_shader_model_spec_h, 2);
    glUniform1f(g_shader_model_shadowsize, zav_cascaded_shadow.m_far);
    glUniform1f(g_shader_model_shadowdistfade, g_shadow_fade_range);
    SetShadowLookup(g_shader_model_stex, g_shader_model_far_d);
}

void useMan(float refl, float posy, float shadow, float refr) {
    // A person in the searchlight's cone is lit as the ground round him is.
    const float lightPower = SearchlightPower(player.searchlight, mnoznik, kSearchlightGround);
    if (!UseWithout(&fx_man, WithoutShadowAt(Gate(shadow)) | WithoutSearchlightAt(lightPower)))
        return;
    glUniform4fv(g_shader_man_lightpos, 1, lp);
    SetLight({g_shader_man_sunpower, g_shader_man_fogcolors, g_shader_man_fogcolors2,
              g_shader_man_fogscale, g_shader_man_modyf},
             SunProfile::Person, FogSetA(skyboxchange));
    glUniform1f(g_shader_man_mirror, refl);
    glUniform1f(g_shader_man_ShadowPower, Gate(shadow));
    glUniform1f(g_shader_man_refr, refr);
    glUniform1f(g_shader_man_yy, posy);
    SetShadowLookup(g_shader_man_stex, g_shader_man_far_d);
    glUniform1f(g_shader_man_shadowsize, zav_cascaded_shadow.m_far);
    glUniform1f(g_shader_man_lightpower, lightPower);
}

// ---- hangar ------------------------------------------------------------------------------

void useModel(float param, float mirror, float env, float* lpas) {
    if (!UseWithout(&fx_model, kWithoutShadow))
        return;
    // The hangar places its model on the GL stack; the shader wants it as a matrix.
    float modelview[16];
    // Reads the top of the modelview stack at this moment, so the caller must have placed the
    // model before binding. The result takes the same transposition as the ships' world matrices,
    // and the shader sees one arrangement for both.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    SetMatrixUniform(g_shader_model_modelview, modelview);
    glUniform3fv(g_shader_model_lightpos, 1, lpas);
    glUniform1f(g_shader_model_param, param);
    SetLight({g_shader_model_sunpower, g_shader_model_fogcolors, g_shader_model_fogcolors2,
              g_shader_model_fogscale, g_shader_model_modyf},
             SunProfile::Bright, FogSetA(skyboxchange));
    glUniform1f(g_shader_model_mirror, mirror);
    glUniform1f(g_shader_model_envex, env);
    glUniform1f(g_shader_model_glassenv, 2);
    glUniform1f(g_shader_model_spec_o, 0.05f);
    glUniform1f(g_shader_model_spec_h, 0.4f);
    // Needed when UseWithout had to fall back to the full program: there the shadow lookup still
    // exists, and this power keeps it from darkening the model.
    glUniform1f(g_shader_model_ShadowPower, 0);
    SetShadowLookup(g_shader_model_stex, g_shader_model_far_d);
}

void useHangar(float env, float* lpas, float black) {
    if (!Use(fx_hangar))
        return;
    glUniform3fv(g_shader_hangar_lightpos, 1, lpas);
    glUniform1f(g_shader_hangar_envex, env);
    glUniform1f(g_shader_hangar_black, black);
    // A fixed power that bypasses Gate, so neither the shadow quality nor shadowalpha changes it.
    glUniform1f(g_shader_hangar_shadowpower, 0.6f);
    SetShadowLookup(g_shader_hangar_stex, g_shader_hangar_fard);
}

void useHelimenu(float env) {
    if (!Use(fx_helimenu))
        return;
    glUniform1f(g_shader_helimenu_envex, env);
}

// ---- normal images ------------------------------------------------------------------------

void useNormal() { glUseProgram(fx_normal); }

void useTerrainNormalBeg() {
    glUseProgram(fx_terrain_normal);
    const unsigned int maps[3] = {terrainnormaltexture, dirtnormaltexture, rocknormaltexture};
    // Unit, program slot and array index go together: terrain on 0, dirt on 1, rock on 2. The loop
    // ends with unit 2 active, so useTerrainNormalEnd has to follow before code that expects unit
    // 0.
    for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, maps[unit]);
    }
}

void useTerrainNormalEnd() {
    glUseProgram(0);
    // glDisable acts on the active unit, hence the switch before each one. Unit 0 is left out and
    // keeps texturing enabled; it is made active again at the end, and the textures themselves
    // stay bound.
    for (int unit = 2; unit >= 1; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

void useNormalDepth() { glUseProgram(fx_normaldepth); }

void useNormalDepthAlpha() { glUseProgram(fx_normaldepth_alpha); }
