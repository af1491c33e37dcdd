// Terrain fire: which cells burn, how the fire spreads over the trees, the
// water bucket's drop and the water that puts the fire out, the trees fire
// missions plant, and the stock explosion of the mission scripts.
#include <algorithm>
#include <array>

#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/mission_hooks.h"
#include "flight/physics.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/font.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "sound/zav_sound_openal.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/terrain.h"
#include "world/vegetation.h"

bool g_terrain_fire = false;
unsigned int g_terrain_fire_time = 0;
unsigned int g_terrain_fire_default_time_step = 120000;
unsigned int g_terrain_fire_time_step = 120000;
bool g_update_fire = false;
bool g_heli_water_full = false;
bool g_heli_water = false;
unsigned int g_heli_water_time = 0;
fire_water_state g_fire_water_state;

namespace {

// The fire lives in cells 0..497 of both axes; the grid's spare rows keep the
// neighbour one past the last cell inside the arrays.
constexpr int kFireCells = TERRAIN_GRID - 4;
constexpr float kCell = TERRAIN_CELL_SIZE;
constexpr int kWaterParticle = 7;
constexpr unsigned int kExtinguishIntervalMs = 101;
constexpr unsigned int kDropParticleIntervalMs = 50;
constexpr float kWaterReach = 5;  // water this near the ground puts fire out

struct Cell {
    int i, j;
};

// The eight neighbours of a cell in the order the fire looks at them; below
// index 0 the neighbour is cell 0 itself.
std::array<Cell, 8> Neighbours(int i, int j) {
    const int il = std::max(i - 1, 0), jl = std::max(j - 1, 0);
    return {{{il, j}, {i + 1, j}, {i, jl}, {i, j + 1}, {il, jl}, {i + 1, j + 1}, {il, j + 1}, {i + 1, jl}}};
}

// Sets every wooded, unburnt neighbour of (i, j) on fire; true if any caught.
bool SpreadFrom(int i, int j) {
    bool caught = false;
    for (const Cell& n : Neighbours(i, j)) {
        poletko& cell = pole[n.i][n.j];
        if (cell.tree && !cell.fire) {
            cell.fire = true;
            caught = true;
        }
    }
    return caught;
}

// Puts out (i, j) and its eight neighbours; true if any of them burned.
bool Douse(int i, int j) {
    bool cleared = pole[i][j].fire;
    pole[i][j].fire = false;
    for (const Cell& n : Neighbours(i, j)) {
        cleared = cleared || pole[n.i][n.j].fire;
        pole[n.i][n.j].fire = false;
    }
    return cleared;
}

// The map cell of a water particle's coordinate as the fire has always taken
// it: the coordinate, then the division, truncated toward zero, so the strip
// just below 0 still falls in cell 0. -1 off the map (and for what is no
// number), so the conversion never sees a value it cannot hold.
int WaterCell(float w) {
    if (!(w > -kCell && w < kCell * TERRAIN_CELLS))
        return -1;
    return static_cast<int>(w) / static_cast<int>(kCell);
}

float ActionState(int action) { return g_player_input ? g_player_input->GetState(action) : 0; }

// Where the bucket hangs: the hooked load of the current target, when the
// helicopter has a rope joint and the target names a placed load with a body.
bool BucketPosition(dVector& out) {
    if (g_helicopter.m_joint_line_index < 0 || !g_physic_target_rope_joint)
        return false;
    const int k = flight_mission::TargetLoad(flight_mission::HookedTarget());
    if (k < 0 || k >= MAXBUILDINGS || k >= BUILDINGS_MAX)
        return false;
    const ZAV_PhysicRigid* load = g_physic_building[k].m_physic;
    if (!load || !load->m_body)
        return false;
    out = ZAV_PhysicBodyGetMatrix(load->m_body).m_posit;
    return true;
}

void SpawnWaterParticle(const dVector& at) {
    const float size = 0.5f + 0.045f * static_cast<float>(ZAV_Rand() % 100);
    const float life = 150 + static_cast<float>(ZAV_Rand() % 100);
    const float heading = static_cast<float>(ZAV_Rand() % 360);
    const float pitch = 70 + static_cast<float>(ZAV_Rand() % 40);  // about straight down
    const float speed = 0.1f + 0.025f * static_cast<float>(ZAV_Rand() % 10);
    AddFlare(kWaterParticle, at.m_x, at.m_y, at.m_z, size, life, heading, pitch, speed, 0.5f, 0.1f);
}

// base + step x (r mod spread), one new random number r per value.
struct Draw {
    float base, step;
    int spread;
    float operator()() const { return base + step * static_cast<float>(ZAV_Rand() % spread); }
};

// One kind of explosion particle: how many, their type (type + r mod
// types), whether they start scattered up to 10 units about the point, and
// their size, life, speed and growth.
struct ExplosionRow {
    int count;
    int type, types;
    bool scattered;
    Draw size, life, speed;
    float sizer;
};

const ExplosionRow kExplosion[] = {
    {50, 0, 1, false, {1.25f, 0.025f, 150}, {20, 1, 50}, {0.125f, 0.0125f, 20}, 1},  // fire ball
    {20, 0, 1, false, {1, 0.015f, 100}, {10, 1, 30}, {0.15f, 0.015f, 20}, 1},        // fast sparks of fire
    {10, 0, 1, true, {4, 0.07f, 100}, {20, 1, 50}, {0.05f, 0.005f, 10}, 1},          // fire about the point
    {10, 2, 3, false, {4, 0.07f, 100}, {100, 1, 50}, {0.05f, 0.005f, 10}, 1},        // smoke
    {10, 17, 1, true, {1.4f, 0.015f, 100}, {20, 1, 30}, {0.05f, 0.005f, 10}, 8},     // growing dust
};

void SpawnExplosionParticle(const ExplosionRow& row, const dVector& pos) {
    const int type = row.types > 1 ? row.type + ZAV_Rand() % row.types : row.type;
    float x = pos.m_x, z = pos.m_z;
    if (row.scattered) {
        x += static_cast<float>(ZAV_Rand() % 20 - 10);
        z += static_cast<float>(ZAV_Rand() % 20 - 10);
    }
    const float size = row.size();
    const float life = row.life();
    const float heading = static_cast<float>(ZAV_Rand() % 360);
    const float pitch = -static_cast<float>(ZAV_Rand() % 120) - 30;  // upward
    const float speed = row.speed();
    AddFlare(type, x, pos.m_y, z, size, life, heading, pitch, speed, row.sizer, 1);
}

}  // namespace

void PoleFireClear() {
    for (int i = 0; i < kFireCells; ++i)
        for (int j = 0; j < kFireCells; ++j)
            pole[i][j].fire = false;
    g_terrain_fire = false;
}

int GetPoleFireMax() {
    int burning = 0;
    for (int i = 0; i < kFireCells; ++i)
        for (int j = 0; j < kFireCells; ++j)
            burning += pole[i][j].fire ? 1 : 0;
    return burning;
}

bool CheckFire() {
    for (int i = 0; i < kFireCells; ++i)
        for (int j = 0; j < kFireCells; ++j)
            if (pole[i][j].fire)
                return true;
    return false;
}

void UpdateFire() {
    if (!g_terrain_fire || g_terrain_fire_time_step == 0 || g_timer - g_terrain_fire_time <= g_terrain_fire_time_step)
        return;
    g_terrain_fire_time = g_timer;
    // One burning cell spreads per step: the first, in scan order, that still
    // has a wooded neighbour to set alight.
    for (int i = 0; i < kFireCells; ++i)
        for (int j = 0; j < kFireCells; ++j)
            if (pole[i][j].fire && SpreadFrom(i, j))
                return;
}

bool UpdateWaterFire() {
    if (!g_terrain_fire)
        return g_terrain_fire;
    fire_water_state& s = g_fire_water_state;
    if (g_timer - s.extinguish_time >= kExtinguishIntervalMs) {
        s.extinguish_time = g_timer;
        g_update_fire = true;
    } else if (!g_update_fire) {
        return g_terrain_fire;
    }

    bool cleared = false;
    for (int n = 0; n < ileflar; ++n) {
        const flary& f = flara[drawmaxflares[n]];
        if (!f.jest || f.jaka != kWaterParticle)
            continue;
        const float ground = std::max(GetLandHeight(f.x, f.z), 0.0f);  // over the sea, the surface
        if (!(f.y < ground + kWaterReach))
            continue;
        const int i = WaterCell(f.x), j = WaterCell(f.z);
        if (i >= 0 && i < TERRAIN_CELLS && j >= 0 && j < TERRAIN_CELLS && Douse(i, j))
            cleared = true;
    }
    if (cleared) {
        g_terrain_fire_time = g_timer;  // the spread waits a full interval again
        if (!CheckFire())
            g_terrain_fire = false;
    }
    return g_terrain_fire;
}

bool WaterLives() {
    for (const flary& f : flara)
        if (f.jest && f.jaka == kWaterParticle)
            return true;
    return false;
}

void UpdateParticleWater() {
    fire_water_state& s = g_fire_water_state;
    const float action = ActionState(KEY_ACTION);
    if (action == 0)
        s.action_latch = false;
    if (g_heli_water_full && !g_heli_water && !editmode && action > 0 && !s.action_latch) {
        s.action_latch = true;
        g_heli_water = true;
        g_heli_water_time = g_timer;
    }
    if (!g_heli_water)
        return;

    // The helicopter's `lifting` is how long one bucket takes to empty.
    if (static_cast<float>(g_timer - g_heli_water_time) > vehicle[0].lifting) {
        g_heli_water = false;
        g_heli_water_full = false;
        return;
    }
    if (g_timer - s.drop_particle_time <= kDropParticleIntervalMs)
        return;
    s.drop_particle_time = g_timer;
    dVector bucket;
    if (BucketPosition(bucket))
        SpawnWaterParticle(bucket);
}

void ZAV_AddUnrealTree(int i, int j, bool fire) {
    if (i < 0 || i >= TERRAIN_CELLS || j < 0 || j >= TERRAIN_CELLS)
        return;
    pole[i][j].tree = true;
    pole[i][j].fire = fire;
    if (fire)
        g_terrain_fire = true;

    // Virtual trees follow the level's real ones at the end of the array. A
    // cell keeps the one it got, so a mission restarted again and again plants
    // no more; a full array takes none, the cell burns all the same.
    for (int k = std::min(MAXTREES, TREES_MAX) - 1; k >= 0 && !tree[k].real; --k)
        if (tree[k].jest && tree[k].polx == i && tree[k].polz == j)
            return;
    if (MAXTREES < 0 || MAXTREES >= TREES_MAX)
        return;

    drzewa t{};
    t.x = kCell * (static_cast<float>(i) + 0.0025f * static_cast<float>(ZAV_Rand() % 100));
    t.z = kCell * (static_cast<float>(j) + 0.0025f * static_cast<float>(ZAV_Rand() % 100));
    const float ground = GetLandHeight(t.x, t.z) - 0.2f;
    t.y = ground;
    // On a roof when a building stands there.
    if (m_dynamicsWorld) {
        btVector3 hit, normal;
        if (ZAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(t.x, ground + 1000, t.z), btVector3(t.x, ground, t.z), hit,
                                 normal))
            t.y = hit.y();
    }
    t.jest = true;
    t.real = false;  // never drawn, never cleared by the level's preparation
    t.polx = i;
    t.polz = j;
    tree[MAXTREES++] = t;
}

void AddSimpleExplosion(dVector pos) {
    float at[3] = {pos.m_x, pos.m_y, pos.m_z};
    ZAV_PlaySound(sfx[SFX_EXPLOSION1 + ZAV_Rand() % 3], at);
    for (const ExplosionRow& row : kExplosion)
        for (int n = 0; n < row.count; ++n)
            SpawnExplosionParticle(row, pos);
}
