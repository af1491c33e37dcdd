// The game's shared records and globals. Each global is defined once, in the
// file of the part that writes it (named in each section); every part reads the
// others' through this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "core/zav_xboxcontroller.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "sound/zav_sound_openal.h"
#include "video/zav_vfw.h"

class btDynamicsWorld;
class btRigidBody;
struct Sys_WriteResult;

// ==== placed buildings (world/buildings.cpp) ===========================================

#define BUILDINGS_MAX 3000

// One placed building or mission object.
struct budynki {
    float x, y, z;   // origin in world units
    int typ;         // model slot in b_model
    int polx, polz;  // its terrain cell
    float rot;       // heading in degrees
    float odl;       // ground distance from the camera
    bool jest;       // the record is in use
};
extern budynki building[BUILDINGS_MAX];
extern int MAXBUILDINGS;  // records in use

class ZAV_PhysicRigid;
// The physics record of building i, parallel to building[i].
struct ZAV_DynamicObject {
    float m_mass = 0;  // above 0: a movable building
    int m_collision_type = 0;
    dMatrix m_start_matrix;
    ZAV_PhysicRigid* m_physic = nullptr;  // its body; none for a free slot
};
extern ZAV_DynamicObject g_physic_building[BUILDINGS_MAX];
// Building i's body for its type at its start matrix, with no body before
// it. The slot forgets an earlier occupant's mass and collision type first, so
// only a positive mass makes a movable body.
void BuildingMakeBody(int i);

// The map's own buildings: indices 0..g_building_level_max-1. Mission objects
// are appended after them and never reach "bdgs.ini".
extern int g_building_level_max;
// The buildings whose model carries joint lights, for the joint-light drawing.
extern int g_building_joint_render_list_index[BUILDINGS_MAX];
extern int g_building_joint_render_list_max;
extern float returnmodelviewb[16];  // the "modelview" handed to the building shader
extern int allbuildingcount;        // buildings DrawBuildings drew in its last call

// The level build's placed buildings: reads "gfx/maps/map<maplevel>/bdgs.ini",
// gives every building its record, flattens the ground around it and makes its
// body; the selection goes back to none. A missing file leaves no buildings.
void LoadLevelBuildings(int maplevel);
// The same, drawing the two loading frames with loadingFrame (tests pass one
// that draws nothing).
void LoadLevelBuildings(int maplevel, void (*loadingFrame)());
// The editor's Add and Remove; both rewrite "bdgs.ini" of `level`. Refused,
// with a console line, while mission objects are in the table; Add also when
// the table is full, Remove unless 0 <= g_building_index < MAXBUILDINGS.
void AddBuilding(int typ);
void RemoveBuilding();
// Put one building (or all) on the terrain, or on whatever lies under it.
void BuildingToLand(int index);
void BuildingToLand();
void BuildingToRayCast(int index);
void BuildingToRayCast();
void UpdateBuildings();  // chimney smoke and camera distances, every 0.2 s
void UpdateModels();     // animated building models, every frame
void DrawBuildings(float shadow, bool low, float mirror, float roty);
void DrawBuildingsSimple(float shadow, bool low, float mirror);
void DrawBuildingsNormal();
// returnmodelviewb = the transpose of mat.
void FastInvert4bd(float* mat);
// The level RenderBuildingGeometry draws for a model with `lods` LOD models at
// ground distance `distance`: -1 the full model, else the LOD index; `low`
// asks for the coarsest.
int BuildingDetailLevel(int lods, float distance, bool low);

// ==== terrain (world/terrain.cpp) ======================================================

// The map is a square of 500 by 500 cells of 25 world units. The grids hold two
// spare rows and columns, so that a read at the last cell may look one further;
// they start zeroed and keep what each level build leaves.
#define TERRAIN_CELLS 500
#define TERRAIN_GRID 502
#define TERRAIN_CELL_SIZE 25.0f

// One terrain cell; its corner stands at world (25 i, y, 25 j).
struct poletko {
    int maxgrass;  // grass blades it carries: 0, 300 or 2000
    float x, y, z;
    float odl;     // ground distance from the camera; 10000 when far or not visible
    bool jest;     // inside the visible window around the camera
    bool tree;
    bool building;
    bool fire;
};
struct piana {
    float x, y, z;  // the foam mesh takes x and z; its heights come from pole
};
struct normale {
    float n1, n2, n3;
};
extern poletko pole[TERRAIN_GRID][TERRAIN_GRID];  // first index along x, second along z
extern piana foam[TERRAIN_GRID][TERRAIN_GRID];
// [i][j][0]: normal of the triangle (i, j), (i+1, j), (i+1, j+1), the normal of
// point (i, j); [i][j][1]: the same-shaped triangle one cell further along the
// diagonal, the normal of point (i+1, j+1).
extern normale __normal[TERRAIN_GRID][TERRAIN_GRID][2];

// Water animation clocks, advanced as the water is drawn.
extern float watertimer, watertimer2;

// The one way from a position to a grid index: `cells` (a world coordinate
// over 25) truncated toward zero and kept within low..high. The clamp is done
// on the floating value first, so a huge or infinite position cannot overflow
// the conversion, and NaN reads as 0.
int CellIndex(double cells, int low, int high);
// The map cell 0..499 of a world coordinate on one axis.
int WorldToCell(float world);

// Terrain height at world x = mx, z = my, on the split of every cell along its
// (i, j)-(i+1, j+1) diagonal. Points off the map take the height of the
// nearest edge line; NaN reads as 0. Reads pole only.
float GetLandHeight(float mx, float my);
// The same rule for a point in cells (world / 25); callers keep 0 <= gx, gz < 500.
float GetLandHeightGrass(float gx, float gz);
// Stores the unit normal (P1 - P2) x (P0 - P2) of triangle P0 P1 P2 in __normal[i][j][k].
void CalculateNormals(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                      int i, int j, int k);
// Marks the cells around the camera visible (jest, odl) for the tree and grass
// refreshes: a disc of radius 25 DRAWRANGE + 250 centred 25 DRAWRANGE ahead of
// the camera, within the square of DRAWRANGE cells each way. Cells outside
// that square keep their values.
void UpdateVegTerrain2();

// ==== shader programs and binders (world/shaders.cpp, shaders_binders.cpp, shaders_screen.cpp)

// The GLSL programs, loaded once by LoadShaders from "shader/"; 0 until then
// and after RemoveShaders. The three deferred-light programs are with the
// deferred lights (world/deferredlight.cpp).
extern unsigned int fx_motion, fx_gaa, fx_orbs, fx_orbsd, fx_toglow, fx_waterdrops, fx_blur0, fx_glass, fx_map,
    fx_alphamap, fx_blur1, fx_blur2, fx_ssblur1, fx_ssblur2, fx_alpharays, fx_menubutton, fx_birds, fx_terrain,
    fx_terrainlow, fx_clouds, fx_rain, fx_rays, fx_water, fx_trees, fx_btrees, fx_treemodel, fx_btreemodel,
    fx_treebarkmodel, fx_btreebarkmodel, fx_foam, fx_grass, fx_grass2, fx_model, fx_man, fx_building, fx_bbuilding,
    fx_blackter, fx_geo, fx_sky, fx_flares, fx_singleflare, fx_leafs, fx_depth, fx_slight, fx_noise, fx_cockpit,
    fx_heli, fx_helimenu, fx_hangar, fx_hangb, fx_red, fx_rotor, fx_tv, fx_final, fx_rope, fx_searchlight, fx_tone,
    fx_menu, fx_dof, fx_ssao, fx_combination, fx_normaldepth, fx_normaldepth_alpha;

// The uniform locations the binders set through, -1 for none (world/shader_locations.h).
#define SHADER_LOCATION(program, uniform, global) extern int global;
#include "shell/calculates.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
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

// The cloud-shadow scroll that useTerrain moves with the wind; never reset.
extern float windsx, windsy;

// Shadow quality 0 (off) to 4: the cascaded-shadow preset; other values change nothing.
void ZAV_SetShadowQuality(int set);

// Scene binders: each makes its program current with the uniforms of the draw;
// the caller binds its textures, draws and makes program 0 current. `matrix`
// is an object's world matrix (16 floats, the game's row order); `shadow` 0
// draws the object without cascaded shadows.
void useTerrain(float shadow);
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
void useTone();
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

// ==== deferred point lights (world/deferredlight.cpp) ====================================

// A point light of the deferred pass: a sphere of m_radius at m_matrix's
// position, m_power times m_color (the first three components).
class ZAV_Light {
public:
    ZAV_Light();
    ZAV_Light(ZAV_PhysicRigid* rigid, dVector color, dMatrix matrix, float radius, float power, bool on);

    void SetOnOff(bool on) { m_on = on; }
    void SetColor(dVector color) { m_color = color; }
    void SetRadius(float radius) { m_radius = radius; }
    void SetPower(float power) { m_power = power; }
    void SetMatrix(dMatrix matrix) { m_matrix = matrix; }
    bool GetOnOff() const { return m_on; }
    dVector GetColor() const { return m_color; }
    float GetRadius() const { return m_radius; }
    float GetPower() const { return m_power; }
    dMatrix GetMatrix() const { return m_matrix; }

    // The light's sphere under the current modelview matrix.
    void Render();

    bool m_on;
    bool m_visible;  // drawn this frame; m_on is not consulted
    float m_radius;
    float m_power;
    dVector m_color;
    dMatrix m_matrix;
    ZAV_PhysicRigid* m_rigid;  // the body the light belongs to, stored only
};

#define LIGHTS_MAX 1000
extern ZAV_Light g_light[LIGHTS_MAX];
extern int g_light_max;         // entries filled this frame; the frame loop sets 0 before the scene
extern bool g_visible_light;    // a light was added this frame; the frame loop clears it with g_light_max
extern bool g_deferred_light;   // on unless the light framebuffer could not be completed at start-up
extern int g_fbo_deferred_light_w, g_fbo_deferred_light_h;  // 768 x 576 whatever the window
extern unsigned int gt_normal, gt_deferred_light;            // the normal and the light image
extern unsigned int FBO_DEFERRED_FRAME, FBO_DEFERRED_FRAME_BUFFER;
extern unsigned int fx_normal, fx_terrain_normal, fx_deferred_light_point;

// Adds a visible, switched-on light for this frame at the next entry of
// g_light; false, nothing changed, once LIGHTS_MAX lights are in.
bool AddDeferredLight(dVector color, dMatrix matrix, float radius, float power);

// Start-up, from LoadShaders: the two images, the three programs and the
// framebuffer, checked once; exit, from RemoveShaders: all of them deleted.
void DeferredLightInit();
void DeferredLightFree();
// The frame's three passes, each doing nothing unless g_deferred_light and
// g_visible_light: the lit objects' normals, the lights into the light image,
// the light image added onto the screen.
void DeferredLightsRenderNormal();
void DeferredLightsRender();
void DeferredLightsRenderQuad();
// The light program with its images (normal on unit 0, depth on unit 1) and
// additive blending, its per-light values, and back to blending off and program 0.
void ShaderProgramPointLightBeg(int screenWidth, int screenHeight, unsigned int normal, unsigned int depth);
void useShaderDeferredPointLight(ZAV_Light* light);
void ShaderProgramPointLightEnd();

// ==== trees (world/trees.cpp) ==============================================================

// Capacity of the tree array, and of each near-tree list.
#define TREES_MAX 750000
#define TREE_LIST_MAX 10000
// At most this many tree boxes exist at once.
#define TREE_BOXES_MAX 99

// One tree. The level build plants them (three attempts per wooded cell, in
// cell order); a mission's forced fires append unreal ones later.
struct drzewa {
    float x;
    float y;       // the foot
    float y1;      // the top: y + 5.5 size
    float z;
    float texo1;   // left edge of its column in the tree atlas: typ 0.25 + 0.01
    float texo2;   // right edge: typ 0.25 + 0.25 - 0.01
    float size;    // scale, 4.0 to 7.63
    float odl;     // ground distance from the camera, kept by UpdateTrees
    float rot;     // turn about the vertical, degrees: x z 10
    float sinrot, cosrot;  // of rot in radians
    bool jest;     // the tree exists (a removed tree has false)
    bool real;     // drawn and in the near lists; false for a forced fire's tree
    int polx, polz;  // the terrain cell it grows in
    int typ;       // kind 0..3: atlas column and model slot 6 + typ
};
// TREES_MAX records, allocated with the program; MAXTREES of them in use.
extern drzewa* tree;
extern int MAXTREES;

// The trees the level build made lie in runs of one cell each, so the
// refreshes visit the runs of visible cells instead of every record. The build
// calls IndexTreeCells once its trees are made; trees appended after that
// (forced fires) are walked one by one from the indexed count up.
void IndexTreeCells();
// Destroys the collision boxes of the trees near the player; the level build
// calls it so that no box of the previous level stays in the world.
void RemoveTreeBoxes();

extern int treelodalpha1, treelodalpha2;  // near and far level-of-detail distances, 40 and 70

// The near-tree lists UpdateTrees rebuilds: the trees drawn as models, and
// those within 50 units of the helicopter (for its tree collisions).
extern int treestab[TREE_LIST_MAX], maxtreestab;
extern int treescoltab[TREE_LIST_MAX], maxtreescoltab;

// Billboard buffers: x, y, z, angle and u, v per vertex; four vertices a tree.
extern unsigned int vbo_treevertex, vbo_treetexture;
extern int treemaxvbo;

void GenTreesData();
void KillTreesData();
// Rebuilds the billboards of the trees in range on visible cells.
void UpdateTreesVBO();
// The 0.2 s refresh: near lists, tree distances, fire particles, boxes.
void UpdateTrees();
// Measures where the billboard atlas treesdecal can show a pixel, so that the
// lit billboards are rasterised only there; call after (re)loading it.
void MeasureTreeAtlas();
// The billboards in the main and in the black pass.
void DrawTrees();
void DrawBTrees();
// The near trees as models, with the cross-fade of the two levels of detail.
void DrawLodTrees2(bool black, bool shadow, float shadows);

// ==== falling leaves (world/trees_leafs.cpp) ================================================

#define LEAFS_MAX 300
#define LEAF_BATCH_FLOATS 10000

struct s_leafs {
    float x, y, z;
    float rotx, roty;  // degrees
    bool jest;         // slot in use
    float jaki;        // left edge of its column in the leaf atlas: 0, 0.25, 0.5 or 0.75
    int polx, polz;    // the cell under it
};
extern s_leafs leafs[LEAFS_MAX];
// The frame's leaf batch; ltv and ltt index the last written float, -1 when empty.
extern float lverts[LEAF_BATCH_FLOATS], ltexs[LEAF_BATCH_FLOATS];
extern int ltv, ltt;
extern unsigned int vbo_lvertex, vbo_ltexture;
extern int lmaxvbo;

void GenLeafsData();
void KillLeafsData();
// Moves, batches and draws the falling leaves and spawns new ones.
void DrawLeafs();
void DrawLeafsBeg();
// Spawns one leaf near the camera (nothing when all are in use).
void AddLeaf();
// Appends one leaf quad to the batch (nothing when the batch is full).
void AddLeaf(float x, float y, float z, float size, float rotx, float roty, float tx1, float tx2);
void DrawLeafsEnd();

// ==== grass (world/grass.cpp) ===============================================================

#define GRASS_VARIATIONS 10000
extern float grassposc[GRASS_VARIATIONS], grasstypex[GRASS_VARIATIONS], grasstypez[GRASS_VARIATIONS],
    grasssize[GRASS_VARIATIONS];
extern unsigned int vbo_grassvertex, vbo_grasstex, vbo_grassvertex2, vbo_grasstex2;
extern int grassmaxvbo, grassmaxvbo2;  // vertices of the near and the far set
extern int MAXGRASSRANGE;              // the grass window, in cells each way

void GenGrassData();
void KillGrassData();
// Rebuilds the near and far blade buffers around the camera.
void UpdateGrass();
void DrawGrass(float shadow);

// ==== post-processing chain (world/postprocess.cpp) =======================================

extern float avgluminance;   // the scene's average luminance for the tone mapping: 0.5
extern float hdrbrightness;  // the grading's brightness, 0.8..2, from the metered samples

// Brightness metering walks a 20 x 10 grid of screen points, a few a frame.
#define HDR_COLUMNS 20
#define HDR_ROWS 10
extern float hdrpixels[HDR_COLUMNS][HDR_ROWS];  // (R + G + B) / 3 of each point, [column][row]
extern int hdrhoriz, hdrvert;                   // the point sampled last
extern float tvtimer;                           // the cinematic television look's clock

// The brightness 0..255 of one pixel at (x, y), bottom-left origin.
using HdrPixelReader = int (*)(int x, int y);
// Points metered per frame: the whole part of 2 * rt, at least 1.
int HdrSamplesPerFrame(float rt);
// Steps hdrhoriz along a row and hdrvert down the rows, both wrapping.
void HdrNextSample();
int HdrSampleX(int width, int column);
int HdrSampleY(int height, int row);
// 2 - mean * 2 / 128 over columns 0..18 and rows 0..8, at least 0.8.
float HdrBrightness();
// PP_HDR without the GL: meters HdrSamplesPerFrame(rt) points of a width x
// height picture through the reader, then sets hdrbrightness and avgluminance.
void HdrMeter(float rt, int width, int height, HdrPixelReader brightnessAt);
// The television clock one frame on: 0.001 * rt more, back by 1.6 past 1.3.
float AdvanceTvClock(float clock, float rt);

// The passes, each run or skipped by the options; see postprocess.cpp.
void PP_GAA();
void PP_AA();
void PP_HDR();
void PP_AfterEffects();
void PP_SSAO();
void PP_MaxBloom();
void PP_MotionBlur2();
void PP_MotionBlur();  // inside the 3D scene: its own 2D projection, depth test off meanwhile
void PP_ToneMapping();
void PP_Dof();
void PP_RainGlass();  // leaves the rain-on-glass picture in backgroundtexture

// ==== flight instruments and minimap (menus/hud.cpp) =====================================

extern int hudposition;   // the screen cluster: 0 bottom right, 1 top right, 2 hidden
extern float speedscale;  // from a gauge's speed input to the number it shows

// The flown body as the gauges read it.
struct FlightReading {
    dMatrix matrix;      // the body's transform: its rows are the body's axes
    dVector velocity;    // world linear velocity
    dVector angles;      // ZAV_PhysicBodyGetAngleXYZ: heading, forward tilt, side tilt
    float groundHeight;  // GetLandHeight under the body
};
// The controls behind the torque gauges.
struct FlightControls {
    bool airplane;            // the add-on airplane is flown
    float collective;         // player.collective
    float realEnginePower;    // g_real_engine_power
    float addRotAccelerate;   // g_heli_add_rot_accelerate
    float planeEnginePower;   // the airplane's engine power, 0..1
};
// What each gauge is handed, before the gauges' own speedscale.
struct GaugeInputs {
    float bank, pitch, heading;          // degrees
    float clusterForward, clusterSide;   // speeds of the screen cluster
    float panelForward, panelSide;       // speeds of the cockpit panel
    float clusterTotal, panelTotal;      // the speed needles
    float clusterTorque, panelTorque;    // already x 2.5
    float height;                        // over the ground, water counting as 0
    float verticalSpeed;                 // world y velocity
};
GaugeInputs InstrumentInputs(const FlightReading& reading, const FlightControls& controls);

// The texts the gauges print. A speed (after speedscale) leads with '{'
// forwards, '}' backwards, a blank in between; non-finite values print as 0.
std::string SpeedGaugeText(float speed);
std::string AltitudeText(float height);   // "ALT:%03.0f", never below 0
std::string HeadingText(float heading);   // heading + 180, "%03.0f"
std::string ClockText(int hour, int min, int sec);
// Needle and arc angles in degrees, counter-clockwise.
float TorqueArcSweep(float torque);                 // 0 at -100, -180 at 100
float VerticalSpeedNeedleAngle(float verticalSpeed);  // -180 at rest, +-90 at most
// The speed needle's angle before its jitter, and the jitter's largest whole
// step; both clamp a blown-up speed first.
float SpeedNeedleAngle(float total);
int SpeedNeedleJitterMax(float total);
// The hands of the panel clock.
float ClockHourHandAngle(int hour, int min);

// The flight instruments: the cockpit panel when `inside`, then the screen cluster.
void DrawCockpitCircles(bool inside, int hour, int min, int sec);
// The clock and heading strip at the top of the screen.
void DrawTimMeter(float heading, int hour, int min, int sec);
// The cockpit clock's time at the sun angle possx.
void CockpitClockTime(double sunAngle, int& hours, int& minutes, int& seconds);

// ==== menus and hangar (menus/hangar.cpp) ===============================================

extern int remlastheli;   // the hangar's remembered helicopter
extern bool czyfreefly;   // free flight (no mission) runs: the tutorial applies
// The walk-around hangar between flights, run by the main menu with the map,
// mission, helicopter and profile statistics set. Returns 0 back to the menu
// (tablet or Esc), 1 when the computer starts a mission with an allowed
// helicopter, 3 for free flight; the door ends the program through FreeAndExit.
int ShowHangar();
// The hangar's clean-up on every way out: the walkers' models freed, the
// world's shadow caster and the player's shadow preset given back.
void FreeHangar();
extern float showundiscovtext;  // time units the locked-helicopter message still shows
// A board was chosen this frame; it opens after the frame's actions.
extern bool showweathertable, showstatstable;

// ==== hangar computer and boards (menus/hangaraddons.cpp) ===============================

// The weather the board offers and the free flight starts with: the icon
// (0..2 clouds, 3..4 rain, 5..6 snow, 7 night), the two lists the choices come
// from (winter on map 4), how many are offered, and the choice.
extern float pogodapos;
extern int g_weather_summer[6], g_weather_winter[6];
extern int g_weather_max;
extern int g_weather_num;
// The board clock's sun and moon angles, handed to the level start.
extern float possxhack, posmxhack;
// The television's picture: the weather board, screen-sized, a texture of its own.
extern unsigned int weathertvtexture;
extern int ble_4;  // the computer's fourth developer counter, 10 at start
// The computer's copies of the chosen helicopter's name and data sheet, taken
// from vehicle record 0 when the hangar opens and when the choice changes.
extern char helinamem[100];
extern float heliheight, helilength, heliweight, helispeed, helirange, heliceiling;
void TakeHeliDisplayCopies();

// The statistics board: DrawStatsTable draws it once, DrawStats runs it until
// it closes (its button or Esc).
void DrawStatsTable();
void DrawStats();
// The board's five lines for `s`: missions done, flying time, distance,
// crashes and reputation, each after its label.
#define STATS_BOARD_LINES 5
void StatsBoardLines(const statistics& s, char (&lines)[STATS_BOARD_LINES][200]);
// The weather board once, kept as the television's picture; `vis` false dims
// the clock, `active` picks the lit frame. DrawWeather runs the board until it
// closes; returns true.
void DrawWeatherTable(bool vis, bool active);
bool DrawWeather();
// The icon from the current mission's weather and the board clock's time.
void CheckMissionWeather();
// The hangar computer. With `active` false: one frame of the mission page into
// textureshadow (the computer's screen in the hangar), returning false. With
// `active` true: runs until the player leaves (false) or accepts the mission
// with the helicopter page having found the helicopter allowed (true).
bool DrawMonitorBackground(bool active);
// Loads mission `mission` of the current map and renders the hangar map; with
// `map` >= 0 the height picture of that map is loaded first. False, nothing
// changed, when the mission's script is missing.
bool SetupHangarMissionData(int map, int mission);
// Whether helicopter type `num` has its "vehicle.ini".
bool HelicopterTypeAvailable(int num);

// ==== map (menus/map.cpp) ===============================================================

extern bool g_map;          // the minimap is drawn
extern bool minimap_disk;   // a round minimap window; false a square one
extern unsigned int gt_hangar_map;  // the hangar map, screen size, RGBA; made at start-up

// World x and z to pixels of a map picture spanning the screen, y up: world
// z 0 is the picture's top edge.
float WorldToMapX(float x);
float WorldToMapY(float z);

// The hangar map's icon bins, indexed [x][y]. The grid in use spans the
// screen (BinGridColumns by BinGridRows, at least 29 by 17) within these
// capacities. g_bdata holds the icon flag of each bin, -1 when empty;
// g_bdata_flag the flags requested for it, to drop a repeated request.
constexpr int BDATA_COLUMNS_MAX = 128, BDATA_ROWS_MAX = 72;
extern int g_bdata[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
extern int g_bdata_flag[BDATA_COLUMNS_MAX][BDATA_ROWS_MAX];
extern bool g_bdata_remove_duplicate;
int BinGridColumns();
int BinGridRows();
// Places flag in the empty bin nearest to (tx, ty), of those strictly nearer
// than bin (0, 0); false for a repeated or out-of-grid request or no such bin.
bool FindEmptyBData(int tx, int ty, int flag);
void ResetBData();
// The hangar map's placements: the map's places from mapdesc, then the
// current mission's objectives. Bins only; RenderMapToTexture draws them.
void PlaceMapLocations();
void PlaceMissionObjectives();
// Renders the hangar map into gt_hangar_map, in the hangar's 2D projection.
void RenderMapToTexture();

// A minimap marker in map pixels: centre, half sizes and colour.
struct MinimapMarker {
    float x, y;
    float halfWidth, halfHeight;
    float colour[4];
};
// An objective beyond the minimap's reach: its rim marker and its distance label.
struct MinimapRimObjective {
    MinimapMarker marker;     // on the rim, in map pixels
    float distance;           // over the ground from the centre object, world units
    float directionDegrees;   // from the centre towards the objective, on the map
    float labelColour[4];
};
// The minimap's view: the centre object's map point and world x, z, the
// window's aspect and the markers' pulsing half sizes.
struct MinimapView {
    float mx, my;
    float worldX, worldZ;
    float aspect;
    float pulseWidth, pulseHeight;
};
// The objective markers inside the window, for the current mission state.
std::vector<MinimapMarker> MinimapObjectiveMarkers(const MinimapView& view);
// The objectives far enough out for a rim marker and a label. Advances the
// active target's turn while a part's targets are listed.
std::vector<MinimapRimObjective> MinimapRimObjectives(const MinimapView& view);
extern int active_target;          // the pending target shown at full strength
extern float active_target_step;   // its turn, 0..1
std::string MinimapDistanceText(float distance);
// Where a label stands on the screen, 110 pixels out from the window's centre.
void MinimapLabelPosition(float directionDegrees, float cameraHeading, int& x, int& y);
// The minimap at the bottom left of the screen; nothing while g_map is false.
void RenderMap();

// ==== map data (world/generate_mapdata.cpp) =============================================

// What a map's "map.ini" sets; each keeps its value when the file lacks it.
extern char mapname[100];             // the display name, its line feed included
extern float mapstartx, mapstartz;    // the helicopter's start, world x and z
extern float mapstartr;               // its heading, degrees
extern float mapstartgx, mapstartgz;  // the pilot's and the camera's start on foot
extern float mapstartgr;
extern float terrain_tex_scale;       // the map's terrain texture scale, 1 before any map is read
extern float postprocesscolorize[3];  // the map's colour tint of the grading

// The hangar map's places from "mapdesc.txt": x, y pairs in the picture's
// coordinates, so each count is twice the places. A list whose header holds
// a '-' counts -1, which readers take as no places.
#define MAPDESC_VALUES 400
struct s_mapdesc {
    float airports[MAPDESC_VALUES];
    int apile;
    float helipads[MAPDESC_VALUES];
    int hpile;
    float hospitals[MAPDESC_VALUES];
    int hsile;
    float ports[MAPDESC_VALUES];
    int ptile;
};
extern s_mapdesc mapdesc;
extern unsigned int topomap;  // the hangar's overview picture of the map

// Reads the description files and overview pictures of map `level`; the map's
// low grass texture goes into grasstexture.
void LoadMapData(int level);
// "map.ini" as text mode reads it: a name line, then eleven label and value
// line pairs. A value that does not parse keeps its variable.
void LoadMapIniFromBytes(const char* text, size_t size);
// "mapdesc.txt" as text mode reads it: four lists (airports, helipads,
// hospitals, ports), each a header line, one value a line and a closing line
// holding '-'. A list stops at the end of the text and keeps at most
// MAPDESC_VALUES values.
void LoadMapDescFromBytes(const char* text, size_t size);
// The file forms: false when the file cannot be read, every value then kept
// ("mapdesc.txt" logs "no mapdesc.txt").
bool LoadMapIni(const char* path);
bool LoadMapDesc(const char* path);

// ==== level build (world/generate.cpp) ==================================================

extern unsigned int gt_heightmap;  // the map's height picture, kept until the next build
class ZAV_PhysicRigid;
extern ZAV_PhysicRigid* g_physic_terrain;  // the terrain's collision body, null before the first build

// Builds map `maplevel` from "gfx/maps/map<NN>/": terrain, vegetation, buildings,
// bodies, trees, grass, rain, the start state and the flown vehicle. Draws a
// loading frame between its steps (the second form with loadingFrame, which
// tests may pass a frame that draws nothing) and logs one line per step.
void GenerateLevel(int maplevel);
void GenerateLevel(int maplevel, void (*loadingFrame)());

// The build's steps over CPU arrays, in the order the build runs them.

// The frame-rate history as at 30 frames a second, so g_rt is 2 until the next frame.
void ResetFrameRateHistory();

// The height picture resampled to one sample per cell: R, G, B bytes, rows from
// the bottom (row k is cell row k), columns j from the left.
#define HEIGHT_SAMPLES TERRAIN_CELLS
#define HEIGHT_SAMPLE_BYTES (HEIGHT_SAMPLES * HEIGHT_SAMPLES * 3)
// Flat ground at 25 when the map has no height picture: grey 8.
#define HEIGHT_SAMPLE_FLAT 8
// The map's "heightmap.png" drawn into a 500 x 500 target of its own (so any
// window size reads the same) and read back; false, samples untouched, when
// the target cannot be made.
bool ResampleHeightPicture(unsigned int texture, unsigned char* samples);
// Cells 0..499 from the samples: y = ((R + G + B) / 3 x 0.25 - 1) x 25, their
// corners at (25 j, 25 k); no building, no grass, visible, far.
void TerrainHeightsFromSamples(const unsigned char* samples);
// One in-place pass of a 3 x 3 mean over cells 1..497: cells already passed
// lend their smoothed heights to those after them.
void SmoothTerrainHeights();
// The two triangle normals of every point 0..497, then three in-place passes
// of a five-point mean over 2..497 (left unnormalised).
void BuildTerrainNormals();
void SmoothTerrainNormals();

// The vegetation grid: the colours of "addtex.png" and "heightmap_NRM_NRM.png"
// at 2.048 texels a cell, and the slope factor from the second.
#define VEGETATION_GRID 1026
struct gendata {
    int r, g, b;     // "addtex.png"
    int nr, ng, nb;  // "heightmap_NRM_NRM.png"
    float col;       // slope factor: above 0.5 trees may grow, above 0.1 grass
};
// The road grid: the mean of the colour channels of "roadmap.png", 8.192
// texels a cell; below 0.05 is no road.
#define ROAD_GRID 4098
#define ROAD_BELOW 0.05f
// Both grids start zeroed: what no picture covers has no vegetation and no road.
struct LevelGrids {
    std::vector<gendata> vegetation = std::vector<gendata>(size_t(VEGETATION_GRID) * VEGETATION_GRID);
    std::vector<float> road = std::vector<float>(size_t(ROAD_GRID) * ROAD_GRID);
    gendata& veg(int x, int z) { return vegetation[size_t(x) * VEGETATION_GRID + size_t(z)]; }
    const gendata& veg(int x, int z) const { return vegetation[size_t(x) * VEGETATION_GRID + size_t(z)]; }
    float& roadAt(int x, int z) { return road[size_t(x) * ROAD_GRID + size_t(z)]; }
    float roadAt(int x, int z) const { return road[size_t(x) * ROAD_GRID + size_t(z)]; }
};
// A picture into a grid: column c of row r (from the top) of an image h rows
// high goes to [c][h - 1 - r]. Bytes per pixel come from the surface (alpha is
// passed over); pixels beyond the grid are left out; a null surface places nothing.
struct ZAV_surface;
void PlaceVegetationColours(LevelGrids& grids, const ZAV_surface* image);
void PlaceTerrainNormalColours(LevelGrids& grids, const ZAV_surface* image);
void PlaceRoads(LevelGrids& grids, const ZAV_surface* image);
// col of texels 1..1022 each way from the normal colours: 2.88 for a flat (128, 128, 255).
void ComputeSlopeFactors(LevelGrids& grids);

// The terrain's collision body: two triangles a cell over cells 0..497, a
// static body in m_dynamicsWorld; the previous one is destroyed first.
void BuildTerrainCollision();

// Trees on cells 3..497: a cell higher than 15 with vegetation r above 5,
// slope above 0.5 and no building gets three attempts at a tree, kept where
// its foot is off the roads and above 12.5; such a cell is flagged wooded even
// when all three fail. Sets MAXTREES.
void PlantTrees(const LevelGrids& grids);
#define GRASS_FULL 2000
#define GRASS_UNDER_TREES 300
// Grass on cells 1..498 higher than 8 with slope above 0.1 and no building:
// 2000 blades, or 300 where more than four of the nine cells around (itself
// included) are wooded.
void SetGrassDensity(const LevelGrids& grids);
// The rain sheets scattered over and around the map; a loading frame every
// 501 sheets and one at the end.
void ScatterRain(void (*loadingFrame)());
// Camera, vehicle 0 and the pilot's controls at the map's start.
void SetLevelStartState();
// Removes the trees strictly closer than radius on the ground to (x, z) and
// clears their cells' tree flags; a loading frame every 501 trees looked at.
// Returns the trees removed.
int ClearTreesAround(float x, float z, float radius, void (*loadingFrame)());

// ==== terrain, foam and water drawing (world/terrain_draw.cpp) ==========================

#include <vector>

// Buffer names, made by GenTerrainData and deleted by KillTerrainData.
extern unsigned int vbo_vertex, vbo_normal;          // full terrain: x, y, z, edge flag; normals
extern unsigned int vbo_lowvertex, vbo_lownormal;    // low terrain for mirrors and the silhouette pass
extern unsigned int vbo_foamvertex;                  // shore foam: x, y, z, row flag
extern unsigned int vbo_wvertex, vbo_wtexture;       // water plane: x, y, z; u, v
extern int maxvbo, lowmaxvbo, foammaxvbo, wmaxvbo;   // vertices in each

// A terrain mesh as its builder lays it out before the upload: one triangle
// strip of vertex pairs, grid point (a, b) then (a + s, b + s), four floats a
// vertex (the fourth a flag both vertices of a pair share) and, but for the
// foam, three floats of normal.
struct TerrainMesh {
    std::vector<float> positions;
    std::vector<float> normals;
    int vertices() const { return static_cast<int>(positions.size() / 4); }
};
// The water plane: 25 quads of 12500 units around the map, x, y, z and u, v.
struct WaterMesh {
    std::vector<float> positions;
    std::vector<float> texcoords;
    int vertices() const { return static_cast<int>(positions.size() / 3); }
};
// Full detail, rows and columns 2..497. A pair is skipped where both rows are
// flat across it, without limit below -24 (the sea floor) and at most ten in
// a row above; columns up to 6 and from 494 carry the edge flag.
TerrainMesh BuildTerrainMesh();
// A run of the full-detail strip that is drawn on its own: vertices [first,
// first + count) make whole triangles of the strip, all inside the box.
struct TerrainStripPiece {
    int first;
    int count;
    float low[3], high[3];
};
// The strip of `mesh` cut into pieces of one row and up to `columns` columns
// each (pairCells: the row and column of every pair, in strip order); the
// triangles that join one row to the next are pieces of their own. Every
// triangle of the strip lies in exactly one piece, and every piece starts on
// an even vertex, so its triangles face the way they do in the whole strip.
std::vector<TerrainStripPiece> CutTerrainStrip(const TerrainMesh& mesh,
                                               const std::vector<std::pair<int, int>>& pairCells, int columns);
// Every fourth line, for mirrors and the silhouette; flat pairs skipped
// without limit, a neighbour off the grid counting as a different height.
TerrainMesh BuildLowTerrainMesh();
// Every fifth line, 99 by 99 pairs, positions from the foam grid.
TerrainMesh BuildFoamMesh();
WaterMesh BuildWaterMesh();

void GenTerrainData();
void KillTerrainData();
// Build a mesh and upload it into its buffers.
void UpdateTerrain();
void UpdateLowTerrain();
void UpdateFoam();
void BuildWaterVBO();
// The drawers leave program 0 bound and unit 0 active. DrawTerrain and
// DrawWater bind their own programs; the others draw with the caller's
// (useTerrainLow, useBlackter, useFoam).
void DrawTerrain();
void DrawLowTerrain();
void DrawBlackTerrain();
void DrawFoam();
void DrawWater(float alpha);

// ==== main menu and its framebuffer (menus/menu.cpp) ===================================

// The menu screens' shared state, which the profile screen uses as the menu does.
extern bool musicmenu;       // the menu music (music slot MUSIC_MENU) is playing
extern float menux;          // the panel's swing, decaying to 0 on every menu screen
extern float logox;          // the logo's slide, decaying once the panel is at rest
extern float namex;          // the profile name's slide, decaying after the logo's
extern float menustripes;    // scroll phase of the background stripes, 0..1
extern bool but_ent;         // Enter is held: a press acts once across the screens
extern bool but_esc;         // the same for Esc
extern bool misjaczynie;     // the level being loaded is a mission
extern float menufontsize;   // print size of the menu font
extern bool first_load;      // a new map must be loaded at the next level start

// The menu framebuffer: texturemenu with a 24-bit depth renderbuffer, both
// scwidth by scheight. The menu pages, the profile screen, the credits and the
// hangar map draw into it.
extern unsigned int mFBO, mRB;
// After texturemenu exists; checks the framebuffer once and logs whether it is complete.
void InitMenuFBO();
void KillMenuFBO();
// What a menu screen's own loop changes of the GL state (enables, blending,
// viewport and both matrices): saved on entering it, and put back on leaving
// with the window's framebuffer bound and the colour white.
void SaveMenuScreenState();
void RestoreMenuScreenState();

// The main menu's modal loop (gamewas: a game runs and can be resumed).
// Returns 0 when play goes on (resumed, or a level was started) and 1 with
// `done` set when the game is to quit; the exit row ends the process.
int ShowMenu(bool gamewas);

// ==== main menu rules (menus/menu_rules.cpp) ===========================================

// The menu's pages (its `mainmenu` codes) and rows per page.
constexpr int kPageOptions = 0, kPageMain = 1, kPageControls1 = 2, kPageControls2 = 3, kPageControls3 = 4;
constexpr int kMenuPages = 5;
constexpr int kMenuRows = 20;
// The row kinds of a page, kMenuRows of them (0 no row, 1 a button, 2 a
// button with a value box); null for an unknown page.
const int* MenuRowKinds(int page);

// A row's hit quad in window pixels, y from the top: corners in order around
// it, the left edge taller than the right as the tilted panel shows the row.
struct MenuPoint {
    float x, y;
};
struct MenuQuad {
    MenuPoint corner[4];
};
MenuQuad MenuHitQuad(int row, int w, int h);
// The last row quad holding the pointer, -1 for none or outside the panel's x span.
int MenuPointedQuad(float mx, float my, int w, int h);

// Where across a row the pointer is.
constexpr int kZoneLabel = -1, kZoneBeyond = 0, kZoneLeftArrow = 1, kZoneRightArrow = 2;
int MenuPointerZone(float mx, int w);

// Whether a row is on the page: the main page's resume row only while a game
// runs, its map row only while none does.
bool MenuRowShown(int page, int row, bool gamewas);
// The rows before it on the page (hidden ones counted): the key of its action.
int MenuRowOrdinal(int page, int row);
// The ordinal of the pointed row; -1 for none, a hidden row, or a button
// pointed right of its label.
int MenuPointedOrdinal(int page, float mx, float my, int w, int h, bool gamewas);

// An options row one step left (dir -1) or right (+1) within its range;
// whether the setting changed. Effects beyond the setting are the caller's.
bool StepOptionRow(int row, int dir);
// An options row's text, with "<" and ">" where steps remain.
void OptionRowText(int row, char* out, size_t size);

// The map row's next map that way within 1..limit, skipping maps `map_exists`
// denies; when there is none the map stays (kept within range) unchanged.
struct MapRowStep {
    int level;
    bool changed;
};
MapRowStep StepMapRow(int current, int dir, int limit, bool (*map_exists)(int));
// A map has its folder's "gfx/maps/mapNN/map.ini".
bool MapFolderExists(int map);
// The steering type within 0..1; whether it changed.
bool StepSteering(int& type, int dir);

// ==== main menu frame step (menus/menu_step.cpp) =======================================

// What the menu reads each frame: keys and the left button held now, the
// pointer in window pixels (y from the top), and the code of an input held
// for the current steering type (PlayerInputGetInputIndex, 0 for none).
struct MenuInput {
    bool enter = false, esc = false, left = false, right = false, mouse_left = false;
    float mx = 0, my = 0;
    int held_input = 0;
};

// The menu's own state for one ShowMenu call.
struct MenuState {
    int page = kPageMain;
    bool gamewas = false;    // a game runs and can be resumed
    int menupos = -1;        // ordinal of the pointed row, -1 for none
    int prev_menupos = 0;
    int zone = kZoneLabel;   // pointer zone, a click right of the label choosing an arrow
    int prev_zone = 0;
    bool clickon = false;    // the left button went down this frame
    bool mouseleftb = false; // its latch
};

// What ends or leaves the main page this frame.
enum class MenuAction { None, ResumeByEsc, ResumeByRow, Play, Profiles, Credits, Exit };

// What a frame decided; the loop carries it out.
struct MenuStep {
    MenuAction action = MenuAction::None;
    bool sound_option = false;   // the pointed row or arrow changed
    bool sound_hit = false;      // a row acted or a value changed
    bool sound_rotate = false;   // the page changed
    bool page_changed = false;   // the panel's animation starts again
    bool save_options = false;   // the options or a controls page was left
    bool save_keybinds = false;  // the steering type changed or an input was rebound
    bool reload_map = false;     // the map row was pressed: map data and loading picture again
    int option_row = -1;         // the options row stepped this frame
    bool option_changed = false;
    int rebind_action = -1;      // the action to bind to rebind_input
    int rebind_input = 0;
};

// A controls page's wait for a new input; they outlive a ShowMenu call.
struct ControlsWait {
    bool choose_new_input;  // a row waits for an input
    bool input_wait;        // the Enter or click that began it is still down
    int input_index;        // the action being rebound
};
constexpr int kControlsPages = 3;
extern ControlsWait g_controls_wait[kControlsPages];

// One frame of the menu's rules at a w x h window; changes the settings,
// `level`, `steeringtype` and the key latches as the page's keys say.
MenuStep MenuFrameStep(MenuState& state, const MenuInput& in, int w, int h);

// The developer keys held now: numeric-pad 7 and 4 raise and lower ble1, 8 and
// 5 ble2, 9 and 6 ble3; Home toggles the overlay (showstats).
struct MenuDeveloperKeysHeld {
    bool raise1 = false, lower1 = false, raise2 = false, lower2 = false, raise3 = false, lower3 = false;
    bool stats = false;
};
// One frame of them, each acting on its press edge.
void MenuDeveloperKeysStep(const MenuDeveloperKeysHeld& held);
// The developer overlay's two lines: the frame rate with the chosen mode, and
// the counters with the height of mode ble3 (0 when ble3 names no listed mode).
void MenuOverlayLines(char* fps_line, char* ble_line, size_t size);

// ==== menu page frame (menus/menu_draw.cpp) ============================================

// The screens' time step: g_rt from the frame rate, unclamped.
void MenuTimeStep();
// The panel's swing factor for this frame, and its animation: the panel
// swings in, then the logo slides in, then the profile name.
float MenuPanelSwingFactor();
void MenuDecayPanel();
// A 2D projection of the window, y up, blending and alpha test on.
void MenuSet2D();
// Binds and clears the menu framebuffer for a page's content.
void MenuBeginPage();
// The background and its two stripe layers (moving them on), with the logo or not.
void MenuDrawBackground(bool with_logo);
// The menu framebuffer's picture on the panel tilted by `menux`.
void MenuDrawPanel();
// The pointer at window pixel (mx, my), y from the top.
void MenuDrawPointer(int mx, int my);
// Menu text 75, right-aligned at the bottom in the script font.
void MenuDrawFooter();

// ==== credits (menus/menu_credits.cpp) =================================================

// One line of the credits: a text (empty for a blank) or, with a texture slot,
// a picture of texturewidth W by textureheight H.
struct authors {
    char name[255] = {};
    float size = 0.4f;  // print size, and the factor of the line's height
    float color[4] = {1, 1, 1, 1};
    int texture = 0;    // a gTexture slot; 0 for a text line
    float texturewidth = 0;
    float textureheight = 0;
    bool ending = false;  // the end marker: scrolling stops once it is in view
};
constexpr int kCreditsLines = 200;
extern authors danaa[kCreditsLines];
extern float authorstime;         // the scroll clock, advanced by g_rt a frame
extern bool creditsendingline;    // the end marker is in view; the clock stands

// Fills the table once at start-up, its pictures sized for the screen then.
void CheckAuthors();
// A line's height in pixels at a w x h screen: pictures by their height,
// texts and blanks by their size.
float CreditsLineHeight(const authors& line, int w, int h);
// The top edge of a line with `above` pixels of lines before it.
float CreditsLineTop(float clock, float above, int h);
// Opacity of a line whose top edge is at y: whole between 0.35 H and 0.8 H,
// fading over 100 pixels beyond either edge.
float CreditsFade(float y, int h);
// Each line in order with its top edge and opacity.
void ForEachCreditsLine(float clock, int w, int h, const std::function<void(const authors&, float, float)>& visit);
// The end marker is wholly visible at this clock.
bool CreditsEndInView(float clock, int w, int h);

// The credits' click guard: the press that opened the screen is no click.
struct CreditsInput {
    bool firston = true;
    bool mouse_latch = true;
};
// One frame of the credits' keys; true when the screen closes: on Esc, on
// Enter, or on a click on the Back label (`on_back`: the pointer is on it).
bool CreditsInputStep(CreditsInput& state, bool enter, bool esc, bool mouse_left, bool on_back);
// Whether the window pixel (mx, my), y from the top, lies on the Back label as
// the menu panel shows it, settled, on a w by h screen.
bool CreditsBackUnderPointer(float mx, float my, int w, int h);
// The credits screen: scrolls until the end marker is in view and closes on
// Esc, or when `done` is set or the window is closed. Returns 1.
int ShowAuthors();

// ==== level start rules (menus/menu_start.cpp) =========================================

// The sky change and rain strength a level starts with.
struct LevelWeather {
    float skyboxchange;
    float raindensity;
};
// Free flight's weather for the weather board's choice 0..7 (clear for others).
LevelWeather FreeFlightWeather(float pogodapos);
// A level start loads the map's model list on the first start and on a change of map.
bool LevelStartLoadsMapModels(int map, int remlevel, bool first);
// The editor's building choice moved to the first slot from it on that holds
// geometry; it stays when none does or it is outside the table.
int LoadedBuildingSlot(int numbuild, bool (*has_geometry)(int));
// The mission's briefing voice, "sfx/voices/map0<map>/0<mission>.ogg".
void BriefingVoicePath(int map, int mission, char* out, size_t size);
// The hangar's choices that start a flight.
constexpr int kStartMission = 1, kStartFreeFlight = 3;
// Turns the hangar's choice into a running level behind the loading screen,
// handing over to play by fade action 7; remlevel is the map the menu opened
// on. False, with nothing started, for another choice or a map without its
// "gfx/maps/mapNN/map.ini".
bool StartLevelFromMenu(int chosen, int remlevel);

// ==== shared screen state and label printers (menus/menu_labels.cpp) ==================

// Edge latches: set when a press is acted on, cleared once the key is up, so
// one press acts once across nested screens (but_ent and but_esc are above).
extern bool but_lf, but_rt, but_home;
// The Esc latch of the hangar screens (hub, computer, boards): one press
// leaves one screen only.
extern bool escbutton;

// The chosen helicopter is not allowed for the chosen mission; cleared on each
// hangar entry, recomputed by the computer every frame.
extern bool undiscov;
// Phase of the weather-icon pulse, 0..6.2831; the hub advances it, the weather
// board draws with it.
extern float mainscale;

// What the label printers hold at most.
constexpr size_t kLabelTextMax = 499;   // characters of a wrapped text
constexpr size_t kLabelLinesMax = 20;   // label lines
constexpr size_t kLabelLineMax = 79;    // characters of one line

// Cuts `text` into lines of at most `width` characters at its last blanks (a
// word longer than a line breaks hard at `width`); clipped to the capacities above.
std::vector<std::string> WrapLabelText(const char* text, size_t width);
// Wraps at 24 characters; first line at (x, y), each further one 0.025 H lower
// (or the line's own height when `size` makes that taller), character set 0 at
// `size`. The caller chooses font and colour.
void BoxDialogLabel(float x, float y, const char* text, float size = 0.38f);
// Wraps at 55 characters; line i (from 1) at (0.41 W, 0.27 H - i 0.028 H),
// character set 1 at size 0.45. The caller chooses font and colour.
void MailDialogLabel(const char* text);

// ==== vehicle definitions and models (flight/vehicles.cpp) =============================

// One helicopter type with the state of the helicopter flown as that type.
// Fields marked "ini n" come from the n-th value of the type's "vehicle.ini".
struct vehicles {
    float x, y, z;           // where the flown helicopter is; x and z the start after a load with the start position
    int typ;                 // model-slot base of the type's models; the loader sets 0
    int category;            // ini 1: start rule, 0 the map's start point, 1 at (1, 0, 1)
    float rotx, roty, rotz;  // heading, pitch and roll, degrees
    float rotor1rot, rotor2rot;  // spin angles of the main and the second rotor, degrees
    float docroty, docrotz;  // the drawn ground-slope pitch and roll, easing towards rlroty, rlrotz
    float rlroty, rlrotz;    // tilt the terrain under the ground probes imposes
    float rozmy1, rozmz1;    // ini 5, 6: main rotor offset along the hull's up and right axes
    float rozmy2, rozmz2;    // ini 7, 8: the same for the second rotor
    float rozmy3, rozmz3;    // not used
    char name[50];           // the first line of "vehicle.ini", line end included
    float maxspeed;          // ini 2: speed factor of the flight model
    float maxtorque;         // ini 3: torque of the flight model
    bool rot2v;              // ini 9: the second rotor is a horizontal rotor with its own body
    bool rot2dir;            // ini 15: the second rotor is drawn spinning the other way
    int addedmesh;           // ini 10: add-on models, 1 rotors and gear, 2 second rotor, 3 cockpit, 4 pilot
    float camodl;            // ini 11: start distance of the chase camera
    float sizexf, sizexb;    // ini 12, 13: front and back ground-contact distances
    float sizez;             // ini 14: side ground-contact distance
    float mass;              // ini 4: hull mass; a type whose mass is not above 0 is refused
    float gtl;               // terrain height under the helicopter
    bool exist;              // the helicopter is intact
    float distort;           // shake strength of the hull
    int type;                // ini 16: engine class, 0 light, 1 medium, others heavy
    float head_right, head_front, head_up;  // ini 17-19: the pilot's eye for the cockpit camera
    float lifting;           // ini 20: milliseconds of one water-bucket drop
    float d_height, d_length, d_weight, d_speed, d_range, d_ceiling;  // ini 21-26: the hangar's type sheet
};
#define MAX_VEHICLE_RECORDS 8
extern vehicles vehicle[MAX_VEHICLE_RECORDS];  // only record 0 is used

// Models of the type beside m_model[0..4]: the rotors as drawn at speed, their
// translucent discs and the rope gear.
extern ZAV_Ms3d_model g_model_smooth_rotor;           // "vehicle_add5.ms3d"
extern ZAV_Ms3d_model g_model_smooth_rotor_add;       // "vehicle_add6.ms3d"
extern ZAV_Ms3d_model g_model_smooth_back_rotor;      // "vehicle_add7.ms3d"
extern ZAV_Ms3d_model g_model_smooth_back_rotor_add;  // "vehicle_add8.ms3d"
extern ZAV_Ms3d_model g_model_rope_stuff;             // "vehicle_add9.ms3d"
extern unsigned int vehnormal, vehnormalint;  // normal maps of the body and the interior, 0 none
extern bool g_heli_alternative_skin;          // the alternative skin is chosen

// The pieces of a "vehicle.ini" read line by line as text mode delivers it (CR
// LF already LF): at most 24 characters of name, 10 of a label, 9 of a value,
// line ends included; a longer line spills into the next read. A value that is
// missing or no number leaves its field as it was. Numbers out of an int's
// range are clamped, never converted unchecked.
void ParseVehicleIni(const char* text, size_t length, vehicles* record);
// Type `num`'s "vehicle.ini" into vehicle record `slot` and its physics
// definition; with `startpos` the record starts at the map's start point. A
// missing file, or one whose mass is not a number above 0, ends the program
// through FatalError.
void LoadVehicleData(int slot, int num, bool startpos);
// Type `num`'s flight models, textures and engine sounds; models already
// loaded are unloaded first when `unload` is set. Record `slot` says how many
// add-ons and which engine class.
void LoadVehicleModel(int num, bool unload, int slot);
// Type `num`'s preview models for the menu and the hangar, the previous ones
// unloaded first when `unload` is set; record `slot` says how many add-ons.
void LoadVehicleModelForMenu(int num, bool unload, int slot);
// The flown helicopter's normals into the current target, with useNormal.
void DrawVehiclesNormal();

// ==== in-game editor (editor/gui.cpp) ====================================================

// The map editor's state: the placement of the building about to be placed
// and the edit-mode keys' latches.
struct edytor {
    dMatrix m_matrix;  // placement of the next building
    bool m_ground;
    bool m_calc_normal;
    bool m_model_ground;
    bool m_force_ground;
    bool m_force_rotation_x, m_force_rotation_y, m_force_rotation_z;
    bool m_building_exclusive;
    float m_rot_x, m_rot_y, m_rot_z;  // degrees
    float m_step_x, m_step_y, m_step_z;
    float m_target_size;
    float m_ground_distance;
    float m_force_ground_step;
    int m_num_x, m_num_y, m_num_z;
    bool opl, omi, spac, left, right, up, down, staw, del, rotate;  // one-shot key latches
    int numbuild;    // building model slot to place
    int posx, posz;  // the keyboard cursor's cell
    int rot;
    float posy;
    bool stawianie;  // placing mode
};
extern edytor editor;
extern dVector g_touch_point, g_touch_normal;  // the last pick
extern int g_building_index;  // the selected placed building, -1 none
// The editor's copy flag and placing position; the level reset clears the
// flag and, in developer mode, puts the position at the camera.
extern bool g_editor_copy;
extern dVector g_editor_pos;

// The walker program, point and point animation selected in the editor.
struct t_walker_edit {
    int m_program;
    int m_program_point;
    int m_program_point_anim;
};
extern t_walker_edit g_walker_edit;

// ---- edit-mode picking and placement (editor/gui_editor.cpp) ----
extern int g_touch_pole_x, g_touch_pole_z;  // the grid cell of the last fire toggle

// Once a frame: in edit mode picks (and drags) the body under the cursor,
// takes the touch point on a left press, toggles fire with X1 or F and selects
// a building with the right button. Nothing outside edit mode.
void UpdatePickedBody();
// Lets go of a body the picking holds; called on leaving edit mode and before
// bodies are deleted, so the drag never outlives its body.
void EditorReleasePickedBody();
// The placement keys (F5-F9, numpad, X/Y/Z with the wheel); run by
// PrepareEditorMatrix while placing.
void GetEditorInput();
// The placement matrix of the building about to be placed at the touch point.
dMatrix PrepareEditorMatrix();
// The placement preview and the selection boxes; stores the matrix in editor.m_matrix.
void RenderEditorModel();
// A model's bounding box as 12 lines under the matrix.
void ZAV_RenderMs3dModelBox(ZAV_Ms3d_model* model, dMatrix matrix);

// ---- walker point editing (editor/gui_walkeredit.cpp) ----
extern float g_program_default_y;  // height of a new point of a walker that does not follow the ground

// Once a frame in developer edit mode: the walker point keys.
void WalkerEditKey();
// Inserts a point after the selected one at the touch point; its index, or 0
// when none was added.
int WalkerEditAddPoint();
void WalkerEditRemovePoint();
// The selected program's point nearest the touch point (x, z); 0 when none.
int WalkerEditFindPointIndex();
// Relinks the selected program's points into a ring.
void WalkerEditUpdatePointNext();
// Show an edited radius or position in the editor window.
void ZAV_GUI_UpdateProgramPointRad();
void ZAV_GUI_UpdateProgramPointPos();

// ---- editor window (editor/gui.cpp) ----
// Builds the editor window once; it stays hidden until developer mode shows it.
void ZAV_GUIInit();
void ZAV_GUISetVisible(bool visible);
bool ZAV_GUIGetVisible();
// Lets the editor window handle its pending events; a no-op before ZAV_GUIInit.
// Called by every event pump, so it runs on the game's one thread.
void ZAV_GUIPump();
// Deletes the window at exit.
void ZAV_GUIFree();
void UpdateProgramName();
void UpdateProgramPointName();
void UpdateAnimDataName();
void ZAV_GUI_DefaultProgramPointName();
void ZAV_GUI_DefaultProgramPointAnimName();

// ---- editor window handlers (editor/gui_handlers.cpp) ----
extern bool g_walker_debug;  // draw every walker's program (the "Debug" box)
// The test page's values; nothing else reads them.
struct zav_gui_test {
    float m_float1, m_float2, m_float3;
    float m_track1, m_track2, m_track3, m_track4, m_track5;
};
extern zav_gui_test g_gui;
void WalkerAddProgram();
void WalkerRemoveProgram();
void AddAnimData();
void DeleteAnimData();
// Refill the program, point and animation tables from the walker records.
void ReBuildProgram();
void ReBuildProgramPoint();
void ReBuildAnimData();
// Fill the edit controls from the selected program, point and entry.
void GUI_UpdateProgram();
void GUI_UpdateProgramPoint();
void GUI_UpdateProgramPointAnim();
// The window's numbers, in the C locale whatever the user's: a whole value
// plain ("3"), any other with two decimals ("1.25"); a text reads as its
// leading decimal number, 0 when it has none.
std::string ZAV_GUI_FormatNumber(float value);
float ZAV_GUI_ParseNumber(const char* text);
int ZAV_GUI_ParseWholeNumber(const char* text);  // truncated, clamped to int
// Names of actor sources 0-26 and animations 0-25; null for any other id.
#define ZAV_GUI_ANIMATION_NAMES 26
const char* ZAV_GUI_ActorName(int index);
const char* ZAV_GUI_AnimationName(int index);
// The name, or the number for an id without one.
std::string ZAV_GUI_ActorLabel(int index);
std::string ZAV_GUI_AnimationLabel(int index);
// A write of the "Rad:" box and what its change does: the value becomes the
// radius of new points and of the selected point.
void ZAV_GUI_WriteProgramPointRad(const char* text);
// The X, Y and Z cells of a row of the point table.
void ZAV_GUI_ShowProgramPointPosition(int row, float x, float y, float z);
// The folder the file dialogs start from and return to; ZAV_GUIInit takes the working directory.
void ZAV_GUI_RememberApplicationFolder();

// ==== particles (world/flares.cpp) ======================================================

// The one pool of camera-facing particles: fire, smoke, dust, water, spray,
// debris and puffs, each a quad showing one cell of the 4 x 8 atlas
// "gfx/flares/flares.png" (texture slot 44).
#define FLARES_MAX 5000
#define FLARE_TYPES 32       // atlas cells
#define FLARE_SMOKE_QUEUE 200

struct flary {
    int jaka;            // type: the atlas cell, 0..31
    float x, y, z;       // centre, world units
    float size;          // half-width of the quad
    float czas;          // life left; a nominal frame uses 0.5
    float czas_start;    // life at spawn
    float defczas;       // life at spawn, the fade-in's reference
    float rot;           // roll of the quad, handed to the program as is
    bool jest;           // the slot is in use
    float rotx, roty;    // heading and pitch of its own motion, degrees (pitch -90 rises)
    float speed;         // distance per nominal frame
    float sizer;         // growth rate
    float windr;         // how strongly the wind carries it
    float col;           // alpha, written by the simulation
};
extern flary flara[FLARES_MAX];
extern int drawmaxflares[FLARES_MAX];  // the listed flares' slots
extern int ileflar;                    // how many are listed
extern flary flaraadd[FLARE_SMOKE_QUEUE];  // smoke born during one simulation step
extern unsigned int vbo_fvertex, vbo_ftexture, vbo_fcolor;
extern long fmaxvbo;                       // vertices in the buffers
extern float ftexcoords[FLARES_MAX * 16];  // the constant corner stream
extern float txc[FLARE_TYPES], tyc[FLARE_TYPES];  // each type's atlas cell

void GenFlaresData();
void KillFlaresData();
void ResetFlares();
// Spawns one flare in the first free slot; nothing at or below y = 0, with a
// full pool, or for a type outside the atlas.
void AddFlare(int jaki, float xw, float yw, float zw, float size, float czas, float rotx, float roty, float speed,
              float sizer, float windr);
// Lists the live flares; a flare sunk to y = -1 or below is freed here.
void UpdateFlares();
// One frame of the listed flares: growth, motion, wind, fades, ageing, death,
// and smoke from dying fire (at most 199 births a step).
void UpdateMathFlares();
// Four vertices per listed flare: positions (x, y, z, size) and colours
// (atlas u, atlas v, roll, alpha), 16 floats each per flare.
void BuildFlareStreams(std::vector<float>& position, std::vector<float>& colour);
void UpdateFlaresVBO();
// Draws the buffer in one call; unit 5's texture matrix is set for the draw
// and put back afterwards (it is also the fourth shadow split's).
void DrawFlaresVBO();
// One sprite quad with the texture, colour and program the caller has bound.
void DrawFlare(float x, float y, float z, float size, float rotz);
void DrawFlareWH(float x, float y, float z, float size, float rotz, float w, float h);

// ==== clouds and rain (world/clouds.cpp) ================================================

#define CLOUDS_MAX 900
#define CLOUD_QUADS_MAX 625
#define RAIN_SHEETS_MAX 20000

struct chmura {
    float x, y, z;     // centre, world units
    float size;        // half-width; the quad is 2 size wide and size high
    bool widac;        // near enough to the view to be drawn
    float tx1, tx2;    // its slice of "gfx/clouds.png"
    float rotx, roty;  // heading and elevation from the camera, degrees
};
extern chmura cloud[CLOUDS_MAX];
extern float cloudsrange;  // how many clouds, from index 0, take part: 180 to 900
extern float cverts[CLOUD_QUADS_MAX * 16], ctexs[CLOUD_QUADS_MAX * 16];
extern int ctv, ctt;  // last float written into each, -1 when empty
extern int cmaxvbo;
extern unsigned int vbo_clvertex, vbo_cltexture;

struct deszcz {
    float x, z;
    bool widac;  // near enough to the camera to be drawn
};
extern deszcz rain[RAIN_SHEETS_MAX];
extern unsigned int vbo_rainvertex, vbo_raintexture;
extern int rainmaxvbo;
extern float ytexpos;  // the rain or snow texture's scroll, 0..1

void GenCloudsData();
void KillCloudsData();
void GenerateClouds();
// Every 0.2 s: how many clouds take part (from skyboxchange, kept within
// 0..900 whatever the mission gave) and which of them are near the view.
void UpdateCloudsRange();
// Drifts the clouds with the wind and builds their quads into cverts and ctexs.
void BuildCloudQuads();
void UpdateClouds();  // BuildCloudQuads, then the upload
void AddCloud(float x, float y, float z, float size, float rotx, float roty, float tx1, float tx2);
void DrawCloudsBeg();
void DrawCloudsEnd();
void DrawClouds(float alpha);

// The sheets taking part: raindensity's share of the 20000, kept within 0..20000.
int RainLiveSheets();
void UpdateRainRange();
void CountRain();
// The live sheets near the camera as quads: positions of three floats and
// texture coordinates of two per vertex; returns the sheets written.
int BuildRainSheets(std::vector<float>& position, std::vector<float>& texcoord);
void UpdateRain();
void DrawRain();

// ==== birds (world/birds.cpp) ===========================================================

#define BIRDS_MAX 500

struct birds {
    float x, y, z;  // y stays as scattered
    float dx, dz;   // target on the ground plane
    float kat;      // heading, degrees
    float dokat;    // heading towards the target, 0..360
};
extern birds bird[BIRDS_MAX];
extern float birdsize;     // half-width of a bird quad
extern float machniecie;   // wing-tip height above the body, shared by all birds
extern bool wktora;        // true while the wings move down
extern unsigned int vbo_bvertex, vbo_btexture, vbo_bcolor;
extern int bmaxvbo;
extern int tv, tc;  // last float written into the position and corner streams, -1 before any update
extern float btexcoords[BIRDS_MAX * 8];

void GenBirdsData();
void KillBirdsData();
void AddBirds();
// Flaps the wings, writes every bird's four vertices as it stands (positions
// of four floats, corners of three) and then moves, turns and re-targets it.
void StepBirds(std::vector<float>& position, std::vector<float>& corner);
void UpdateBirds();  // StepBirds, then the upload
void RenderBirds();
