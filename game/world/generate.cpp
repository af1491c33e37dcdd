// The level build: a map folder turned into the world the other parts draw and
// fly in. Each step works on the grids and arrays in memory, so most of them
// run without a window; the height picture alone is resampled by the GPU.
#include <GL/glew.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/zav.h"
#include "editor/editor.h"
#include "flight/airplane.h"
#include "flight/airplane_definition.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/joint_lights.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "gl/zav_gl.h"
#include "hud/instruments.h"
#include "image/zav_image.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math/zav_matrix.h"
#include "menus/map.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/render_targets.h"
#include "world/sea_depth.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

// Builds a level in a fixed order, with GenerateLevel running the steps and calling loadingFrame
// between them. Heights come first: a picture is drawn small on the GPU, read back, turned into
// the heights in pole, smoothed and given normals. Map images then fill the texel grids of
// LevelGrids, and trees and grass are chosen from those grids together with pole. The steps hand
// results on through shared globals such as pole, tree, vehicle[0] and cam, so moving one step can
// make another read old values. The mapstart values must be loaded before the build.
unsigned int gt_heightmap = 0;
ZAV_PhysicRigid* g_physic_terrain = nullptr;

namespace {

// Cells the smoothing, the normals and the collision mesh cover.
constexpr int kLastSmoothedCell = 497;
// PointNormals reads two points past its own cell, so the last cell, 497, reaches point 499, the
// last of the 500 height samples. The collision mesh goes one point past, to 498.
constexpr int kNormalCells = 498;
constexpr int kFirstTreeCell = 3, kLastTreeCell = 497;
constexpr int kFirstGrassCell = 1, kLastGrassCell = 498;

// Cells are turned into texels by multiplying and cutting off the fraction: cell 100 gives
// vegetation texel 204 (from 204.8) and road texel 819 (from 819.2).
constexpr float kVegetationTexelsPerCell = 2.048f;
constexpr float kRoadTexelsPerCell = 8.192f;
constexpr int kFirstSlopeTexel = 1, kLastSlopeTexel = 1022;

constexpr float kTreeCellAbove = 15;
constexpr int kTreeVegetationAbove = 5;
constexpr float kTreeSlopeAbove = 0.5f;
constexpr float kTreeFootAbove = 12.5f;
constexpr int kTreeAttempts = 3;
constexpr float kGrassCellAbove = 8;
constexpr float kGrassSlopeAbove = 0.1f;
constexpr int kWoodedNeighboursForThinGrass = 4;

constexpr float kTerrainFriction = 8;
constexpr float kTerrainHitFraction = 0.8f;
constexpr int kTerrainCommand = 2;

// Loops over long arrays call loadingFrame at index 0, 501, 1002 and so on, so the loading picture
// moves without a call for every item.
constexpr int kFramesEvery = 501;
constexpr float kStartClearing = 50;
constexpr int kHelicopterModel = 0;


void NoFrame() {}

// The map number is padded to two digits, so map 3 and "roadmap.png" give
// "gfx/maps/map03/roadmap.png". A path longer than 63 characters would be cut.
std::string MapFile(int maplevel, const char* name) {
    char path[64];
    snprintf(path, sizeof path, "gfx/maps/map%02d/%s", maplevel, name);
    return path;
}

// Gives whole numbers below modulo, so Random(400) * 0.0025f goes no higher than 0.9975 and stays
// within one cell.
float Random(int modulo) { return static_cast<float>(ZAV_Rand() % modulo); }

// ---- image placement -----------------------------------------------------------------

// Every pixel of the image that falls inside a gridSize square, with its grid
// place by the placement rule. Alpha and any further channels are passed over.
template <typename Put>
void PlacePixels(const ZAV_surface* image, int gridSize, Put put) {
    // A missing image or one with fewer than three channels places nothing, and the grid keeps the
    // values it had.
    if (!image || !image->data || image->c < 3 || image->x != 0)
        return;
    const int columns = image->w < gridSize ? image->w : gridSize;
    for (int r = 0; r < image->h; ++r) {
        // Image rows run from the top while z runs from the bottom: in an image 1024 high, row
        // 1023 lands at z 0 and row 0 at z 1023. An image taller than the grid therefore loses its
        // upper rows, and a wider one its right-hand columns.
        const int z = image->h - 1 - r;
        if (z >= gridSize)
            continue;
        const unsigned char* row = image->data + size_t(r) * size_t(image->r);
        for (int c = 0; c < columns; ++c)
            put(c, z, row + size_t(c) * size_t(image->c));
    }
}

// ---- terrain --------------------------------------------------------------------------

float HeightOfSample(const unsigned char* rgb) {
    // The mean is taken in floats, so thirds of a grey step still count. Grey 0 gives a height of
    // -25, grey 8 gives 25 and grey 255 gives 1568.75.
    const float grey = static_cast<float>(rgb[0] + rgb[1] + rgb[2]) / 3.0f;
    return (grey * 0.25f - 1) * 25;
}

// Stores two normals for the point, one from each of two triangles that meet at (j + 1, k + 1). It
// reads pole as far as j + 2 and k + 2, so the caller must stop two points before the edge.
void PointNormals(int j, int k) {
    const poletko &a = pole[j][k], &b = pole[j + 1][k], &c = pole[j + 1][k + 1];
    CalculateNormals(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, j, k, 0);
    const poletko &d = pole[j + 1][k + 1], &e = pole[j + 2][k + 1], &f = pole[j + 2][k + 2];
    CalculateNormals(d.x, d.y, d.z, e.x, e.y, e.z, f.x, f.y, f.z, j, k, 1);
}

// SmoothTerrainNormals walks six floats on from this pointer, so the two normals of a point must
// lie next to each other, three floats each with nothing in between.
float* NormalComponents(int j, int k) { return &__normal[j][k][0].n1; }

btVector3 CellPoint(int j, int k) { return btVector3(pole[j][k].x, pole[j][k].y, pole[j][k].z); }

// Setting the pointer to null lets this run before any terrain exists and more than once, since
// deleting null does nothing.
void DestroyTerrainBody() {
    delete g_physic_terrain;
    g_physic_terrain = nullptr;
}

// The land's collision mesh: two triangles a cell, over the cells' corner
// points stored once each. Half a million triangles would otherwise take
// three points of their own apiece, and the copies the arrays leave behind as
// they grow.
btTriangleMesh* BuildCollisionMesh() {
    constexpr int kSide = kNormalCells + 1;
    // The first flag asks for 32-bit indices: the mesh has 499 x 499 = 249001 points, far beyond
    // what 16 bits can number. The second asks for three floats a point instead of four.
    auto* mesh = new btTriangleMesh(true, false);
    // This Bullet reserves its three-component vertex array in floats.
    mesh->preallocateVertices(3 * kSide * kSide);
    mesh->preallocateIndices(6 * kNormalCells * kNormalCells);
    // The points are appended without a search for duplicates, which would be very slow at this
    // count. Their numbers therefore follow from the loop order alone, and corner() below must
    // match it: k outside, j inside.
    for (int k = 0; k < kSide; ++k)
        for (int j = 0; j < kSide; ++j)
            mesh->findOrAddVertex(CellPoint(j, k), false);
    const auto corner = [](int j, int k) { return k * kSide + j; };
    for (int k = 0; k < kNormalCells; ++k)
        for (int j = 0; j < kNormalCells; ++j) {
            // For cell (0, 0) the corners are 0, 499, 500 and 1, giving triangles 0-499-500 and
            // 500-1-0. They share the diagonal, and both are wound so that they face upwards.
            const int a = corner(j, k), b = corner(j, k + 1), c = corner(j + 1, k + 1), d = corner(j + 1, k);
            mesh->addTriangleIndices(a, b, c);
            mesh->addTriangleIndices(c, d, a);
        }
    return mesh;
}

// ---- trees -----------------------------------------------------------------------------

const gendata& VegetationUnder(const LevelGrids& grids, int j, int k) {
    return grids.veg(static_cast<int>(kVegetationTexelsPerCell * static_cast<float>(j)),
                     static_cast<int>(kVegetationTexelsPerCell * static_cast<float>(k)));
}

// Height, vegetation colour, slope and buildings must all agree. The slope factor comes from
// ComputeSlopeFactors, so the grids have to be complete before this is asked.
bool CellMayGrowTrees(const LevelGrids& grids, int j, int k) {
    const poletko& cell = pole[j][k];
    if (!(cell.y > kTreeCellAbove))
        return false;
    const gendata& texel = VegetationUnder(grids, j, k);
    return texel.r > kTreeVegetationAbove && texel.col > kTreeSlopeAbove && !cell.building;
}

// Fills the next free record with a tree near cell (j, k); true when it stands
// off the roads and high enough, which makes the record count.
bool AttemptTree(const LevelGrids& grids, int j, int k) {
    // The record is written in place at index MAXTREES, and the count moves on only when the tree
    // is accepted. A rejected attempt leaves its values there for the next one to overwrite.
    drzewa& t = tree[MAXTREES];
    t.x = static_cast<float>(j) + Random(400) * 0.0025f;
    t.z = static_cast<float>(k) + Random(400) * 0.0025f;
    t.y = GetLandHeight(TERRAIN_CELL_SIZE * t.x, TERRAIN_CELL_SIZE * t.z) - 0.2f;
    // The place is still in cells here, as the road scale expects. Only after the test is it
    // turned into world units.
    const float road = grids.roadAt(static_cast<int>(kRoadTexelsPerCell * t.x),
                                    static_cast<int>(kRoadTexelsPerCell * t.z + 1));
    if (!(road < ROAD_BELOW && t.y > kTreeFootAbove))
        return false;
    t.x *= TERRAIN_CELL_SIZE;
    t.z *= TERRAIN_CELL_SIZE;
    // The factors 0.04 and 25 cancel out, so sizes run from 4 to 7.63.
    t.size = (Random(122) * 0.03f + 4.0f) * 0.04f * 25;
    t.jest = true;
    t.real = true;
    t.polx = j;
    t.polz = k;
    t.typ = ZAV_Rand() % 4;
    // The texture holds four tree pictures side by side. Type 2 takes the span from 0.5 to 0.75,
    // drawn in by the margin at both sides so that its neighbours do not show at the edges.
    t.texo1 = static_cast<float>(t.typ) * 0.25f + kTreeColumnMargin;
    t.texo2 = static_cast<float>(t.typ) * 0.25f + 0.25f - kTreeColumnMargin;
    // The turn comes from the tree's own place, so it looks random without drawing another random
    // number.
    t.rot = t.x * t.z * 10;
    t.sinrot = std::sin(t.rot * kDegToRad);
    t.cosrot = std::cos(t.rot * kDegToRad);
    t.y1 = t.y + kTreeBillboardHeight * t.size;
    ++MAXTREES;
    return true;
}

// Counts the cell itself too, so the result runs from 0 to 9. It reads one cell out on every side,
// which the caller's range must allow for.
int WoodedAround(int j, int k) {
    int wooded = 0;
    for (int a = j - 1; a <= j + 1; ++a)
        for (int b = k - 1; b <= k + 1; ++b)
            wooded += pole[a][b].tree ? 1 : 0;
    return wooded;
}

// ---- the steps GenerateLevel runs on the GPU or through other parts -------------------

// The height picture with mipmaps, as the resample draws it smaller.
void LoadHeightTexture(int maplevel) {
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    if (anisotropy)
        ZAV_SetAnisotropy(0);
    ZAV_RemoveTexture(gt_heightmap);
    gt_heightmap = ZAV_LoadTexture(MapFile(maplevel, "heightmap.png").c_str());
    if (anisotropy)
        ZAV_SetAnisotropy(4);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
}

// The heights of the map; flat ground at 25 without a height picture.
void BuildHeights(void (*loadingFrame)()) {
    // Starting from flat samples covers both failures below: without a texture, or with an
    // incomplete target, nothing writes to the array and the ground comes out level.
    std::vector<unsigned char> samples(HEIGHT_SAMPLE_BYTES, HEIGHT_SAMPLE_FLAT);
    if (!gt_heightmap)
        AddToLog("no heightmap.png");
    else if (!ResampleHeightPicture(gt_heightmap, samples.data()))
        AddToLog("height target incomplete, flat ground");
    loadingFrame();
    loadingFrame();
    wind.strength = static_cast<float>(ZAV_Rndi(0, 60)) * 0.0001f;
    AddToLog("building height");
    TerrainHeightsFromSamples(samples.data());
    loadingFrame();
}

ZAV_surface* LoadMapImage(int maplevel, const char* name) {
    return ZAV_LoadImage(MapFile(maplevel, name).c_str());
}

// The image lives only for this call. The place function must copy what it needs into the grids,
// because the surface is freed straight afterwards.
void PlaceMapImage(LevelGrids& grids, int maplevel, const char* name,
                   void (*place)(LevelGrids&, const ZAV_surface*)) {
    ZAV_surface* image = LoadMapImage(maplevel, name);
    place(grids, image);
    ZAV_FreeSurface(image);
}

void PlantTreesStep(const LevelGrids& grids, void (*loadingFrame)()) {
    AddToLog("adding trees");
    // The boxes of the previous level's trees go with them.
    RemoveTreeBoxes();
    PlantTrees(grids);
    IndexTreeCells();
    AddToLog("adding trees = ", MAXTREES);
    ResetFlares();
    loadingFrame();
}

void BuildMeshesAndBirds(void (*loadingFrame)()) {
    AddToLog("update");
    UpdateLowTerrain();
    loadingFrame();
    UpdateTerrain();
    loadingFrame();
    AddBirds();
    UpdateFoam();
    UpdateSeaDepth();
    loadingFrame();
}

void CreateFlownVehicle(void (*loadingFrame)()) {
    AddToLog("building physics");
    HelicopterDelete();
    ZAV_FreePlaneObject(&g_plane_object);
    if (g_heli_dlc.airplane1.enable) {
        AddToLog("airplane");
        ZAV_ResetPlaneObject(&g_plane_object);
        AddToLog("created");
        // The airplane path ends here, so none of the helicopter setup below runs for it.
        return;
    }
    AddToLog("helicopter");
    ZAV_Ms3d_model& model = m_model[kHelicopterModel];
    vehicles& v = vehicle[0];
    // With a box bottom below the model's origin, adding its depth puts the lowest point 0.25
    // above the ground. A bottom at -1.5 over land at 20 gives a start height of 21.75.
    const float y = GetLandHeight(v.x, v.z) + std::fabs(model.m_boxMin[1]) + 0.25f;
    HelicopterCreate(&model, v.x, y, v.z, v.rotx, v.mass);
    AddToLog("created");
    HelicopterDifficult(true);
    if (g_helicopter.m_control) {
        g_helicopter.m_control->EnableAngularLimitRight(true);
        g_helicopter.m_control->SetAngularLimitRight(-45, 45);
    }
    loadingFrame();
    AssignJointFlare(&g_helicopter.m_joint_flare, g_helicopter.m_model);
    AddToLog("set flares done");
}

void RebuildRopeAndPilot(void (*loadingFrame)()) {
    static bool ropeCleared = false;
    // Only the first call clears these fields by hand. Later calls leave them alone, so RopeFree
    // gets what the previous level built.
    if (!ropeCleared) {
        ropeCleared = true;
        g_rope.m_model.Clear();
        g_rope.m_ragdoll = nullptr;
        g_rope.m_ragdoll_definition = nullptr;
        g_rope.m_joint_target = nullptr;
    }
    RopeFree();
    RopeInit();
    AddToLog("rope created");
    PlayerFree();
    PlayerInit();
    loadingFrame();
}

void TurnCameraToStart() {
    // The same angles go to cam and to g_rot_x and g_rot_y, so the two pairs start the level in
    // agreement.
    cam.rotx = mapstartgr;
    cam.roty = 10;
    g_rot_x = mapstartgr;
    g_rot_y = 10;
}

void CreatePilot() {
    dMatrix start = GetIdentityMatrix();
    // The last component is 1 because this is a position, not a direction. The height is read from
    // the finished ground.
    start.m_posit = dVector(mapstartgx, GetLandHeight(mapstartgx, mapstartgz) + 1.005f, mapstartgz, 1);
    g_player_default_matrix = start;
    xlotu = vehicle[0].x;
    zlotu = vehicle[0].z;
    TurnCameraToStart();
    PlayerCreate(start, 0.8f, 0.3f, 50);
    AddToLog("player created");
}

void ResetPlayState(void (*loadingFrame)()) {
    HelicopterReset();
    loadingFrame();
    ShipDelete();
    g_ships_num = 0;
    ingame_help = false;
    timerlotu = 0;
    g_map = false;
    for (consol& line : console)
        line.text[0] = 0;
    console[0].y = 0;
    TurnCameraToStart();
    loadingFrame();
}

// Draws the cockpit dials once into the screen target, so their first frame
// in play has them ready.
void PrepareCockpitDials(void (*loadingFrame)()) {
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    int hours = 0, minutes = 0, seconds = 0;
    CockpitClockTime(possx, hours, minutes, seconds);
    DrawCockpitCircles(true, hours, minutes, seconds);
    // Framebuffer 0 is the window. It is bound again before loadingFrame, so whatever is drawn
    // next does not land in the dials' target.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDisable(GL_BLEND);
    loadingFrame();
}

// ---- the height target -------------------------------------------------------------------

// A 500 x 500 colour target of its own: the menu framebuffer is only as large
// as the window, and a smaller window would cut the picture.
struct HeightTarget {
    // The constructor leaves the new framebuffer bound and complete() asks about the bound one, so
    // nothing else may be bound between the two.
    GLuint framebuffer = 0, colour = 0;
    HeightTarget() {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        // The texture has a single level, while the default minifying filter expects mipmaps and
        // would make it count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, HEIGHT_SAMPLES, HEIGHT_SAMPLES, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffersEXT(1, &framebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);
    }
    ~HeightTarget() {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(1, &framebuffer);
        glDeleteTextures(1, &colour);
    }
    // A copy would own the same GL names and delete them a second time.
    HeightTarget(const HeightTarget&) = delete;
    HeightTarget& operator=(const HeightTarget&) = delete;
    bool complete() const { return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT; }
};

// The picture over the whole target, its first row at the top.
void DrawHeightPicture(unsigned int texture) {
    const float size = HEIGHT_SAMPLES;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, size, 0, size, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Each texture unit has its own texture matrix, so the unit is chosen before that matrix is
    // saved and replaced.
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    // These switches and the colour are not put back here. ResampleHeightPicture saves them with
    // glPushAttrib and restores them after drawing.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, 0, size, size, 0);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace

// ---- the steps ------------------------------------------------------------------------------

void ResetFrameRateHistory() {
    for (int i = 0; i < FPS_HISTORY; ++i)
        badan_fps[i] = 30;
    // The sum has to match the array it stands for: every entry is 30, so it is 30 times their
    // number. The two values below follow from the same rate, 60 / 30 = 2.
    suma_fps = 30.0f * FPS_HISTORY;
    granica_fps = 30;
    renum_fps = 60 / granica_fps;
    g_rt = renum_fps;
}

bool ResampleHeightPicture(unsigned int texture, unsigned char* samples) {
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
    // The bound program is not part of the attribute stack, so it is kept by hand. It is switched
    // off because the picture is drawn with the fixed pipeline.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(0);
    bool read = false;
    {
        // The inner block destroys the target before the program and attributes are restored. An
        // incomplete target leaves samples untouched and gives false.
        HeightTarget target;
        if (target.complete()) {
            glViewport(0, 0, HEIGHT_SAMPLES, HEIGHT_SAMPLES);
            glClearColor(1, 1, 1, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            DrawHeightPicture(texture);
            // Rows must follow each other without padding, because TerrainHeightsFromSamples steps
            // through the array at exactly three bytes a sample.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // GL reads the bottom row first, so the picture's last row becomes k 0, the same
            // direction PlacePixels gives the map images.
            glReadPixels(0, 0, HEIGHT_SAMPLES, HEIGHT_SAMPLES, GL_RGB, GL_UNSIGNED_BYTE, samples);
            read = true;
        }
    }
    glUseProgram(static_cast<GLuint>(program));
    glPopAttrib();
    return read;
}

void TerrainHeightsFromSamples(const unsigned char* samples) {
    for (int k = 0; k < HEIGHT_SAMPLES; ++k)
        for (int j = 0; j < HEIGHT_SAMPLES; ++j) {
            poletko& cell = pole[j][k];
            // Sample (j, k) starts at byte (k * 500 + j) * 3, so j 2 and k 1 read from byte 1506.
            cell.y = HeightOfSample(samples + (size_t(k) * HEIGHT_SAMPLES + size_t(j)) * 3);
            cell.x = TERRAIN_CELL_SIZE * static_cast<float>(j);
            cell.z = TERRAIN_CELL_SIZE * static_cast<float>(k);
            cell.building = false;
            cell.jest = true;
            // SetGrassDensity passes over cells that get no grass and relies on this zero, just as
            // the tree and grass tests rely on building having been cleared.
            cell.maxgrass = 0;
            cell.odl = 10000;
            foam[j][k].x = cell.x;
            foam[j][k].z = cell.z;
        }
}

// Averages in place, so a cell sees neighbours that are already smoothed, and the loop order
// shapes the result. With one height of 90 at (10, 10) on ground at 0, cell (9, 9) becomes 10, and
// then (10, 9) becomes 100 / 9 = 11.1. The outermost points keep their heights.
void SmoothTerrainHeights() {
    for (int k = 1; k <= kLastSmoothedCell; ++k)
        for (int j = 1; j <= kLastSmoothedCell; ++j) {
            float sum = 0;
            for (int a = j - 1; a <= j + 1; ++a)
                for (int b = k - 1; b <= k + 1; ++b)
                    sum += pole[a][b].y;
            pole[j][k].y = sum / 9;
        }
}

void BuildTerrainNormals() {
    for (int j = 0; j < kNormalCells; ++j)
        for (int k = 0; k < kNormalCells; ++k)
            PointNormals(j, k);
}

// Each pass replaces a component with the mean of itself and its four direct neighbours, in place,
// so a change spreads further along the loop direction. Averaged normals can come out shorter than
// one, and their length is not restored here.
void SmoothTerrainNormals() {
    const int kComponents = 6;  // both normals of a point, three each
    for (int pass = 0; pass < 3; ++pass)
        for (int k = 2; k <= kLastSmoothedCell; ++k)
            for (int j = 2; j <= kLastSmoothedCell; ++j) {
                float* centre = NormalComponents(j, k);
                const float* around[4] = {NormalComponents(j - 1, k), NormalComponents(j + 1, k),
                                          NormalComponents(j, k + 1), NormalComponents(j, k - 1)};
                for (int c = 0; c < kComponents; ++c)
                    centre[c] = 0.2f * (around[0][c] + centre[c] + around[1][c] + around[2][c] + around[3][c]);
            }
}

void PlaceVegetationColours(LevelGrids& grids, const ZAV_surface* image) {
    PlacePixels(image, VEGETATION_GRID, [&](int x, int z, const unsigned char* p) {
        gendata& texel = grids.veg(x, z);
        texel.r = p[0];
        texel.g = p[1];
        texel.b = p[2];
    });
}

// ComputeSlopeFactors works from these three bytes, so this has to run before it.
void PlaceTerrainNormalColours(LevelGrids& grids, const ZAV_surface* image) {
    PlacePixels(image, VEGETATION_GRID, [&](int x, int z, const unsigned char* p) {
        gendata& texel = grids.veg(x, z);
        texel.nr = p[0];
        texel.ng = p[1];
        texel.nb = p[2];
    });
}

void PlaceRoads(LevelGrids& grids, const ZAV_surface* image) {
    PlacePixels(image, ROAD_GRID, [&](int x, int z, const unsigned char* p) {
        grids.roadAt(x, z) = static_cast<float>(p[0] + p[1] + p[2]) / 3.0f;
    });
}

void ComputeSlopeFactors(LevelGrids& grids) {
    for (int z = kFirstSlopeTexel; z <= kLastSlopeTexel; ++z)
        for (int x = kFirstSlopeTexel; x <= kLastSlopeTexel; ++x) {
            gendata& t = grids.veg(x, z);
            const float nr = static_cast<float>(t.nr), ng = static_cast<float>(t.ng), nb = static_cast<float>(t.nb);
            // The product is high where blue leads. Colour (128, 128, 255) gives 1.6 * 1.8 = 2.88,
            // enough for trees, while (128, 255, 128) gives about 0.011, too little even for
            // grass. The factors cannot both be negative, since blue is never below zero, so two
            // negatives never pass as a high value.
            t.col = ((1.6f * (nb + nr) - 1.6f * ng) / 255) * ((1.8f * (ng + nb) - 1.8f * nr) / 255);
        }
}

void BuildTerrainCollision() {
    AddToLog("building collision");
    DestroyTerrainBody();
    AddToLog("Generating collision");
    // The mesh takes the heights as they are now. A later change to pole would alter the drawn
    // land but not the ground that bodies rest on.
    btTriangleMesh* mesh = BuildCollisionMesh();
    auto* shape = new btBvhTriangleMeshShape(mesh, true, true);
    AddToLog("Collision generated");
    AddToLog("Loading collision");
    // Mass 0 makes the body static in Bullet.
    g_physic_terrain = new ZAV_PhysicRigid(m_dynamicsWorld, shape, 0, GetIdentityMatrix());
    // The shape only points at the mesh and does not own it, so the mesh is kept with the body and
    // must live as long as the shape.
    g_physic_terrain->m_trimesh.push_back(mesh);
    btRigidBody* body = g_physic_terrain->m_body;
    body->setFriction(kTerrainFriction);
    body->setRestitution(0);
    body->setHitFraction(kTerrainHitFraction);
    if (auto* user = static_cast<zav_physic_user_data*>(body->getUserPointer()))
        user->command = kTerrainCommand;
    AddToLog("Collision loaded");
}

void PlantTrees(const LevelGrids& grids) {
    MAXTREES = 0;
    for (int k = kFirstTreeCell; k <= kLastTreeCell; ++k)
        for (int j = kFirstTreeCell; j <= kLastTreeCell; ++j) {
            poletko& cell = pole[j][k];
            if (!CellMayGrowTrees(grids, j, k)) {
                cell.tree = false;
                continue;
            }
            for (int attempt = 0; attempt < kTreeAttempts; ++attempt)
                AttemptTree(grids, j, k);
            // The flag marks ground fit for trees, whatever the attempts gave. A cell whose three
            // tries all fell on a road still counts as wooded when the grass is set.
            cell.tree = true;
        }
}

void SetGrassDensity(const LevelGrids& grids) {
    for (int j = kFirstGrassCell; j <= kLastGrassCell; ++j)
        for (int k = kFirstGrassCell; k <= kLastGrassCell; ++k) {
            poletko& cell = pole[j][k];
            if (!(cell.y > kGrassCellAbove) || !(VegetationUnder(grids, j, k).col > kGrassSlopeAbove) ||
                cell.building)
                continue;
            // Five or more wooded cells out of nine give the thinner grass. PlantTrees must have
            // set the flags by now.
            cell.maxgrass = WoodedAround(j, k) > kWoodedNeighboursForThinGrass ? GRASS_UNDER_TREES : GRASS_FULL;
        }
}

void ScatterRain(void (*loadingFrame)()) {
    for (int i = 0; i < RAIN_SHEETS_MAX; ++i) {
        // The draws stand in separate statements because the order of calls within one expression
        // is not fixed. Coordinates run from -4500 to 16974.5.
        const float r1 = Random(800), r2 = Random(800), r3 = Random(3000);
        rain[i].x = (r3 * 0.02f + (r1 - 150) - 30) * 25;
        const float r4 = Random(3000);
        rain[i].z = (r4 * 0.02f + (r2 - 150) - 30) * 25;
        ZAV_Rand();  // the sheet's texture offset, which the sheets no longer keep
        if (i % kFramesEvery == 0)
            loadingFrame();
    }
    loadingFrame();
}

void SetLevelStartState() {
    cam.x = mapstartgx;
    cam.z = mapstartgz;
    // GetLandHeight needs the finished terrain, so this step comes after the ground is built.
    cam.y = GetLandHeight(cam.x, cam.z) + 50;
    cam.rotx = mapstartgr;
    cam.roty = 10;

    vehicles& v = vehicle[0];
    v.typ = 0;
    v.rotx = mapstartr;
    v.roty = v.rotz = v.docroty = v.docrotz = v.distort = 0;
    v.exist = true;
    // The vehicle's x and z are read, not set, so they must already hold its start place.
    v.y = GetLandHeight(v.x, v.z) + 6;

    player.x = player.y = player.z = 0;
    player.enginestart = false;
    player.enginepower = 0;
    player.collective = -100;
    player.collective_speed = 0;
    player.searchlight = false;
    player.speed = player.powerangle = player.sidespeed = player.freepitch = player.freeroll = 0;
    player.nosteer = 1;
}

// Cleared trees stay in the array with jest off and MAXTREES is unchanged, so indices remain
// valid. With radius 50 the limit is 2500: a tree 30 and 40 away sums to exactly 2500 and stays.
int ClearTreesAround(float x, float z, float radius, void (*loadingFrame)()) {
    // Exact distances: a tree just on the circle stays.
    const double limit = static_cast<double>(radius) * radius;
    int removed = 0;
    for (int i = 0; i < MAXTREES; ++i) {
        drzewa& t = tree[i];
        const double dx = static_cast<double>(t.x) - x, dz = static_cast<double>(t.z) - z;
        if (dx * dx + dz * dz < limit) {
            t.jest = false;
            // The whole cell loses its wooded mark, even if another of its trees stands outside
            // the circle. Grass densities set earlier do not change.
            pole[t.polx][t.polz].tree = false;
            ++removed;
        }
        if (i % kFramesEvery == 0)
            loadingFrame();
    }
    return removed;
}

// ---- the build -------------------------------------------------------------------------------

void GenerateLevel(int maplevel) { GenerateLevel(maplevel, LoadingItemLoaded); }

namespace {

// Steps 2 to 15: the ground, its vegetation, the buildings, the terrain body,
// the trees and the grass. The two large grids live only while these run.
void BuildGroundAndVegetation(int maplevel, void (*loadingFrame)()) {
    LevelGrids grids;
    loadingFrame();

    AddToLog("building map");
    LoadHeightTexture(maplevel);
    BuildHeights(loadingFrame);
    SmoothTerrainHeights();
    BuildTerrainNormals();
    loadingFrame();
    SmoothTerrainNormals();
    loadingFrame();

    PlaceMapImage(grids, maplevel, "addtex.png", PlaceVegetationColours);
    loadingFrame();
    PlaceMapImage(grids, maplevel, "roadmap.png", PlaceRoads);
    loadingFrame();
    PlaceMapImage(grids, maplevel, "heightmap_NRM_NRM.png", PlaceTerrainNormalColours);
    loadingFrame();
    // Needs the normal colours placed just above, and must come before the trees and grass, which
    // both test the slope factor.
    ComputeSlopeFactors(grids);
    loadingFrame();

    // Also takes back a building selection left from another map, which
    // would otherwise pick one of this map's buildings.
    AddToLog("adding buildings");
    LoadLevelBuildings(maplevel, loadingFrame);
    BuildTerrainCollision();
    loadingFrame();

    PlantTreesStep(grids, loadingFrame);
    SetGrassDensity(grids);
}

}  // namespace

void GenerateLevel(int maplevel, void (*loadingFrame)()) {
    if (!loadingFrame)
        loadingFrame = NoFrame;
    AddToLog("adding gendata");
    EditorReleasePickedBody();  // the old level's bodies go
    ResetFrameRateHistory();
    BuildGroundAndVegetation(maplevel, loadingFrame);
    loadingFrame();
    AddToLog("adding clouds");
    GenerateClouds();
    loadingFrame();
    ScatterRain(loadingFrame);

    AddToLog("thinking");
    // Sets the heading that CreateFlownVehicle passes to the helicopter, so it must come first.
    SetLevelStartState();
    loadingFrame();
    BuildMeshesAndBirds(loadingFrame);
    CreateFlownVehicle(loadingFrame);
    RebuildRopeAndPilot(loadingFrame);
    CreatePilot();
    // Runs after planting, because PlantTrees refills the array from index 0 and would undo the
    // clearing.
    ClearTreesAround(mapstartgx, mapstartgz, kStartClearing, loadingFrame);
    AddToLog("trees collision created");
    ResetPlayState(loadingFrame);
    PrepareCockpitDials(loadingFrame);

    WalkerLevelInit();
    WalkerLevelBuildingsInit();
    // Taken after both walker steps, so it holds the count as they left it.
    g_walker_level_max = g_walker_max;
    AddToLog("generate completed");
}
