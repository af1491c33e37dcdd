// The shader programs and the binders that set their uniforms.
#pragma once

#include "math/dMatrix.h"

// ==== shader programs and binders (world/shaders.cpp, shaders_binders.cpp, shaders_screen.cpp)

// The GLSL programs, loaded once by LoadShaders from "shader/"; 0 until then
// and after RemoveShaders. The three deferred-light programs are with the
// deferred lights (world/deferredlight.cpp).
extern unsigned int fx_motion, fx_gaa, fx_orbs, fx_orbsd, fx_toglow, fx_waterdrops, fx_blur0, fx_glass, fx_map,
    fx_alphamap, fx_blur1, fx_blur2, fx_ssblur1, fx_ssblur2, fx_alpharays, fx_menubutton, fx_birds, fx_terrain,
    fx_terraindepth, fx_terrainlow, fx_clouds, fx_rain, fx_rays, fx_water, fx_trees, fx_btrees, fx_treemodel,
    fx_btreemodel, fx_treebarkmodel, fx_btreebarkmodel, fx_foam, fx_grass, fx_grass2, fx_model, fx_man, fx_building,
    fx_bbuilding, fx_blackter, fx_geo, fx_sky, fx_flares, fx_singleflare, fx_leafs, fx_depth, fx_slight, fx_noise,
    fx_cockpit, fx_heli, fx_helimenu, fx_hangar, fx_hangb, fx_red, fx_rotor, fx_tv, fx_final, fx_rope, fx_searchlight,
    fx_tone, fx_menu, fx_dof, fx_ssao, fx_combination, fx_normaldepth, fx_normaldepth_alpha;

// The uniform locations the binders set through, -1 for none (world/shader_locations.h).
#define SHADER_LOCATION(program, uniform, global) extern int global;
#include "world/shader_locations.h"
#undef SHADER_LOCATION

extern const float fogdens2;           // every "fog2": 8
extern const float cloudsshadowscale;  // every "shadowscale": 1
extern int g_shader_failed;            // programs of the last LoadShaders that did not compile or link

// Start-up: every program, their fixed uniforms and locations, then the
// deferred lights' programs. Each failed program gets log lines with the
// driver's text, and the count of failures closes the loading; the game runs
// on without the failed programs' pictures.
void LoadShaders();
void InitShaders();  // called by LoadShaders
void RemoveShaders();
// A program from a vertex and a fragment file, or from a fragment file alone;
// the program name even when it failed (g_shader_failed counts it).
unsigned int LoadVertexFragmentShader(const char* f_vert, const char* f_frag);
unsigned int LoadFragmentShader(const char* f_frag);
// Logs the compile log of one shader object, if the driver left one.
void printShaderInfoLog(unsigned int obj, const char* sh_name);

// The blocks a program's source can be built without ("#ifndef NO_SHADOW" and
// so on). A software renderer runs both sides of every branch, so a block whose
// result is nothing in a draw still costs there unless it is compiled out.
enum ShaderBlock : unsigned int {
    kWithoutShadow = 1u << 0,       // NO_SHADOW: the cascaded-shadow lookup
    kWithoutSearchlight = 1u << 1,  // NO_SEARCHLIGHT: the searchlight's light
    kWithoutSand = 1u << 2,         // NO_SAND: the ground's sand
    kWithoutDetail = 1u << 3,       // NO_DETAIL: the ground's near detail pictures
    kWithoutGrading = 1u << 4,      // NO_GRADING: the tone curve's colour grading
    kWithoutGlow = 1u << 5,         // NO_GLOW: the tone curve's bloom glow
    kWithoutRock = 1u << 6,         // NO_ROCK: the ground's rock on slopes
    kWithoutRoad = 1u << 7,         // NO_ROAD: the ground's dirt on roads
    kWithoutCloudySky = 1u << 8,    // NO_CLOUDY_SKY: the sky's cloudy and overcast panoramas
    kWithoutSunset = 1u << 9,       // NO_SUNSET: the sky's sunset panorama
    kWithoutSeaCut = 1u << 10,      // NO_SEA_CUT: the land depth's cut at the sea's plane
};
// The map-wide pictures (normals, roads, colour, cloud shadows) lie over the
// world at this scale: world units to picture coordinates.
constexpr float kMapPictureScale = 0.00008f;
// Makes `*program` as built without `blocks` current, and points the program's
// location globals at that build. LoadShaders and BuildGroundPieceShaders make
// every build the binders can ask for, with the program's fixed uniforms and
// its own locations, kept until the programs are loaded again or removed; a
// draw never compiles. With no blocks, or for a build that failed or was never
// made (logged once), the program itself. False when there is no program.
bool UseWithout(unsigned int* program, unsigned int blocks);
// Makes the ground's builds for its pieces (useTerrainPieces), those not made
// yet: the level load calls it as it cuts the ground into pieces.
void BuildGroundPieceShaders();

// The cloud-shadow scroll that useTerrain moves with the wind; never reset.
extern float windsx, windsy;

// Shadow quality 0 (off) to 4: the cascaded-shadow preset; other values change nothing.
void ZAV_SetShadowQuality(int set);

// Scene binders: each makes its program current with the uniforms of the draw;
// the caller binds its textures, draws and makes program 0 current. `matrix`
// is an object's world matrix (16 floats, the game's row order); `shadow` 0
// draws the object without cascaded shadows.
void useTerrain(float shadow);  // then moves the cloud shadows on (AdvanceCloudShadows)
// useTerrain for a set of the ground's pieces, without moving the cloud
// shadows: the program built without `pieceBlocks` (what those pieces cannot
// show) and without what this frame leaves dark (shadows, searchlight).
void useTerrainPieces(float shadow, unsigned int pieceBlocks);
// Moves the cloud shadows on with the wind while the game is not paused.
void AdvanceCloudShadows();
void useTerrainDepth(unsigned int blocks = 0);  // the program built without `blocks`
void useTerrainLow(float param, float alpver);
void useWater(float* lap, float alpha);
void useFoam(float dis);
void useBuilding(float* matrix, float mirror, float shadow, bool alpha_zero, bool nodetail, float roty);
void useBBuilding(float* matrix, bool alpha_zero);
void useTree();
void useBTree();
void useTreeModel(float winds, float alpha, float second, float detailvis, float shadow, float x, float y, float z,
                  float srot, float crot, float scale);
void useTreeBarkModel(float winds, float alpha, float second, float detailvis, float shadow, float x, float y,
                      float z, float srot, float crot, float scale);
void useLeafs();
void useGrass(float shadow);
void useGrass2(float winds, float shadow, float x, float z);
void useClouds(float vis);
void useRain(float ymodyf);
void useFlares();
void useSingleFlare();
void useBirds();
void useSky(float sbc, float con);
void useBlackter();
void useGeo();
void useRed();  // the flat red program
void useSearchlight();
void useRotor(float* matrix);
void useHeli(float* matrix, float mirror, float env, float shadow, float b4r, float refr);
void useCockpit(float refl, float posy, float shadow, float refr);
void useRope(float* matrix, float mirror, float shadow, float refr);
void useModel(float* matrix, float mirror, float env, float shadow, float b4r, float refr);  // ships
void useMan(float refl, float posy, float shadow, float refr);
void useModel(float param, float mirror, float env, float* lpas);  // the hangar's model, placed by the GL modelview
void useHangar(float env, float* lpas, float black);
void useHelimenu(float env);
void useNormal();
void useTerrainNormalBeg();  // also binds the terrain's normal maps on units 0 to 2
void useTerrainNormalEnd();
void useNormalDepth();
void useNormalDepthAlpha();

// Screen binders and their clocks.
extern float timecs, waterdropstimer, raintime;
extern float texCoordOffsets[50];  // 5 x 5 offset pairs; only i, j <= 2 are written
extern dMatrix g_pmatrix;          // the view matrix of the previous motion-blurred frame

void useGAA();
void useSSAO();
void useCombination();
// withOverlay: the frame overlay bound on unit 1 is laid over the picture first.
void useTone(bool withOverlay = false);
// The tone curve over the overlay with the colour grading of useDof(desat)
// before both, in one pass; the grading's circle mask is bound on unit 2.
void useGradingAndTone(float desat);
// The tone curve over the overlay with the bloom's glow (bound on unit 3)
// added before both, in one pass.
void useToneWithGlow();
void useToglow(float power);
void useBlur0(float dis1, float alp);
void useBlur1(float dis1, float alpha);
void useBlur2(float dis1, float alpha);
void useSSBlur1(float dis1);
void useSSBlur2(float dis1);
void useDof(float desat);
void useDepth(float dis1);
void useFinal(float width, float height);
void useMotion();
void useRays(float dist, float strength, float ray, int dx, int dy);
void useAlphaRays(float alp);
void useOrbs(float col, float cut, float x, float y);
void useOrbsd(float col, float cut);
void useSlight(float b1);
void CountRainGlass();
void useGlass();
void useWaterdrops();
void useNoise(float timer);
void useTv(float timer);
void useHangb(float b1);
void useMenu(float brt, float des, float con, float step, float dis, float noise);
void useMenubutton();
void useAlphamap();
