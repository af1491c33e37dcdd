// The placed buildings of a map: their records and bodies, the map's
// "bdgs.ini", the editor's Add and Remove, grounding, chimney smoke,
// animation and the three ways of drawing them.
#include <GL/glew.h>

#include "editor/editor.h"
#include "flight/building_physics.h"
#include "flight/physics.h"
#include "flight/rope.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/geometry.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/terrain.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "physics/zav_physic.h"
#include "sys_files.h"
#include "world/buildings_file.h"

// Keeps each building as a record and a physics object under the same index, with the slots below
// MAXBUILDINGS in use. Loading fills the type and start matrix from the file, derives the record's
// position and cell, then makes the body; from then on the body's matrix says where the building
// stands, and drawing and saving read it there. UpdateBuildings stores each camera distance in
// odl, and the draw functions choose range and detail level from that stored value. Edits change
// both arrays and both counts together, then rewrite the file from them.
budynki building[BUILDINGS_MAX];
int MAXBUILDINGS = 0;
ZAV_DynamicObject g_physic_building[BUILDINGS_MAX];
int g_building_level_max = 0;
int g_building_joint_render_list_index[BUILDINGS_MAX];
int g_building_joint_render_list_max = 0;
float returnmodelviewb[16];
int allbuildingcount = 0;

static_assert(sizeof(dMatrix) == 16 * sizeof(float), "bdgs.ini stores a dMatrix as its 16 floats");
static_assert(BUILDINGS_MAX == kBuildingFileMaxEntries, "the file holds what the table holds");
static_assert(MAXBUILDMODEL == kBuildingFileModelSlots, "a file's typ indexes b_model");

namespace {

// Buildings stand at least two cells inside the map.
constexpr float kPlacementMin = 50;
constexpr float kPlacementMax = 12450;
// Neighbour cells flattened to a building's own height lie in this band and stand above kFlattenAbove.
constexpr int kFlattenFirstCell = 3;
constexpr int kFlattenLastCell = 498;
constexpr float kFlattenAbove = 10;
constexpr int kDefaultCollisionType = 6;  // triangle mesh
constexpr int kRayFilter = 0x404;
// 16 MiB, well above a full table's 4 + 68 * 3000 = 204004 bytes.
constexpr int64_t kBuildingFileLimit = 16 << 20;

// Texture slots of the boot loader.
constexpr int kSlotEnv4 = 93, kSlotWet = 136, kSlotNoise = 129, kSlotShadows = 104, kSlotEnv = 35;

// The level number is padded to two digits: level 3 gives "gfx/maps/map03/bdgs.ini".
std::string BuildingFilePath(int maplevel) {
    char path[64];
    snprintf(path, sizeof path, "gfx/maps/map%02d/bdgs.ini", maplevel);
    return path;
}

// Null for a slot without a body, so callers test the result before they use it.
btRigidBody* BodyOf(int i) {
    ZAV_PhysicRigid* rigid = g_physic_building[i].m_physic;
    return rigid ? rigid->m_body : nullptr;
}

// The live matrix where there is a body, else the start matrix, so a record without a body still
// has a place to save.
dMatrix CurrentMatrix(int i) {
    btRigidBody* body = BodyOf(i);
    return body ? ZAV_PhysicBodyGetMatrix(body) : g_physic_building[i].m_start_matrix;
}

bool Movable(int typ) { return g_building_data[typ].m_mass > 0; }

// Loading and both edits leave the two counts equal, so a larger MAXBUILDINGS means records were
// appended after the map's own.
bool MissionObjectsInTable() { return MAXBUILDINGS > g_building_level_max; }

bool HasJointLights(int i) { return g_building_data[building[i].typ].joint_flare.max > 0; }

// The record's position from the start matrix, kept on the map; fmax and fmin
// turn a NaN coordinate into the lower bound.
void PlaceRecord(int i) {
    budynki& b = building[i];
    // Only the record is clamped; the start matrix, from which the body is made, stays as it is.
    const dVector& p = g_physic_building[i].m_start_matrix.m_posit;
    b.jest = true;
    // fmax has to be the inner call: it turns NaN into 50 before fmin sees it, where the reverse
    // nesting would give 12450. An x of 13000 becomes 12450.
    b.x = std::fmin(std::fmax(p.m_x, kPlacementMin), kPlacementMax);
    b.y = std::fmax(p.m_y, 0.0f);
    b.z = std::fmin(std::fmax(p.m_z, kPlacementMin), kPlacementMax);
    b.polx = WorldToCell(b.x);
    b.polz = WorldToCell(b.z);
}

// Raised neighbours come down to the building's own cell height; low ground
// (the shore, water) keeps its height.
void FlattenAround(int i) {
    const int cx = building[i].polx, cz = building[i].polz;
    // Cells above 10 take this height whether they were higher or lower: with 12 here, neighbours
    // at 30, 11 and 8 end at 12, 12 and 8. Buildings are handled in file order, so a later one
    // starts from the heights an earlier one left.
    const float height = pole[cx][cz].y;
    for (int a = cx - 1; a <= cx + 1; ++a)
        for (int b = cz - 1; b <= cz + 1; ++b) {
            // Tested before the height is read, so pole is not indexed with a neighbour outside
            // the band.
            const bool inBand = a >= kFlattenFirstCell && a <= kFlattenLastCell && b >= kFlattenFirstCell &&
                                b <= kFlattenLastCell;
            if (inBand && pole[a][b].y > kFlattenAbove)
                pole[a][b].y = height;
        }
}

void MarkCell(int i) { pole[building[i].polx][building[i].polz].building = true; }

// The list holds table indices, which shift when a building is removed, so it is built again from
// nothing. MAXBUILDINGS must already have its new value.
void RebuildJointLightList() {
    g_building_joint_render_list_max = 0;
    for (int i = 0; i < MAXBUILDINGS; ++i)
        if (HasJointLights(i))
            g_building_joint_render_list_index[g_building_joint_render_list_max++] = i;
}

void LogDecodeProblems(const BuildingFileContents& contents) {
    if (!contents.hasCount) {
        AddToLog("bdgs.ini: too short for its count");
        return;
    }
    // A negative count also ends up here, since the decoder never lets it agree with the length.
    if (!contents.lengthAgrees)
        AddToLog("bdgs.ini: length disagrees with its count, entries read as far as present:",
                 contents.declaredCount);
    // Both numbers must pass the limit: a file that declares 5000 buildings but holds 10 loses
    // nothing to the table's size.
    if (contents.declaredCount > kBuildingFileMaxEntries && contents.entriesPresent > size_t(kBuildingFileMaxEntries))
        AddToLog("bdgs.ini: more buildings than the table holds, read:", kBuildingFileMaxEntries);
    for (const BuildingFileSkipped& s : contents.skipped) {
        char line[120];
        snprintf(line, sizeof line, "bdgs.ini: entry %d skipped, %s %d", s.index,
                 s.why == BuildingFileSkip::ModelOutOfRange ? "model out of range:" : "matrix not finite, model",
                 int(s.typ));
        AddToLog(line);
    }
}

// The map's own buildings, each at its body's current matrix (a pushed crate
// is saved where it stands), written beside the old file and renamed over it.
bool SaveBuildingFile() {
    // Sized by g_building_level_max, so an edit must update that count before it saves.
    std::vector<BuildingFileEntry> entries(static_cast<size_t>(g_building_level_max));
    for (int i = 0; i < g_building_level_max; ++i) {
        entries[size_t(i)].typ = building[i].typ;
        const dMatrix matrix = CurrentMatrix(i);
        memcpy(entries[size_t(i)].matrix, &matrix, sizeof matrix);
    }
    const std::vector<unsigned char> bytes = EncodeBuildingFile(entries);
    const std::string path = Sys_ResolvePath(BuildingFilePath(level).c_str());
    return ReportIfNotSaved("the buildings", path, Sys_WriteFileReplacing(path.c_str(), bytes.data(), bytes.size()));
}

// The editor changes only the map's own buildings.
bool EditRefusedForMission() {
    // An edit sets both counts to the same value, which would turn appended mission objects into
    // map buildings and write them to the file.
    if (!MissionObjectsInTable())
        return false;
    AddTextToConsole("no building edits during a mission");
    return true;
}

// The set logs each model once, in ascending order, however many buildings share it.
void LogDistinctModels() {
    std::set<int> models;
    for (int i = 0; i < MAXBUILDINGS; ++i)
        models.insert(building[i].typ);
    for (int typ : models)
        AddToLog("", typ);
}

// The lift of a building above what it stands on: a movable model rests on
// its lowest point, a static one on its origin.
float GroundLift(int i) {
    // Callers subtract the lift. With a lowest point of -1.5 and ground at 20, the origin goes to
    // 20 - (-1.5) = 21.5 and the lowest point of the upright model touches the ground.
    const int t = building[i].typ;
    return Movable(t) ? b_model[t].m_boxMin[1] : 0.0f;
}

// The matrix comes by value and only its height changes, so position on the map and rotation are
// kept. The body must exist; callers check that first. Heights below 0, and NaN, become 0.
void SetHeight(int i, dMatrix matrix, float y) {
    matrix.m_posit.m_y = std::fmax(y, 0.0f);
    ZAV_PhysicBodySetMatrix(BodyOf(i), matrix);
}

// Also turns away -1, the index that stands for no selection.
bool InTable(int i) { return i >= 0 && i < MAXBUILDINGS; }

float ModelRadius(int typ) { return b_model[typ].m_originRadius; }

// The body's matrix when the building is near enough (range times its radius)
// and in view.
bool SelectForDrawing(int i, float range, dMatrix& matrix) {
    const int t = building[i].typ;
    // With a radius of 4, a range of 75 draws up to a distance of 300 and a range of 20 up to 80.
    // The negated comparison also rejects a NaN. The cheap tests come before the matrix is
    // fetched, so the caller may use matrix only when the result is true.
    if (!(ModelRadius(t) * range > building[i].odl) || !BodyOf(i))
        return false;
    matrix = CurrentMatrix(i);
    return isFrustum(&b_model[t], matrix);
}

// Leaves the given unit active, so the last call of a series decides which unit later texture
// calls act on.
void BindTexture(int unit, unsigned int texture, bool enable) {
    glActiveTexture(GL_TEXTURE0 + unit);
    if (enable)
        glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Unit 1 the normal map, unit 0 the diffuse texture of the model's first material.
void BindFirstMaterial(int typ, bool withNormalMap) {
    // Unit 0 is bound last so that it stays active. A model without materials changes neither
    // unit.
    ZAV_Ms3d_model& model = b_model[typ];
    if (model.GetNumMaterials() == 0)
        return;
    ms3d_material_t* material = model.GetMaterial(0);
    if (withNormalMap)
        BindTexture(1, material->texNormalMapID, true);
    BindTexture(0, material->texID, true);
}

// glUniform calls act on the current program, so useBuilding must have run, and FastInvert4bd must
// have filled returnmodelviewb for this very building.
void SetBuildingUniforms(int typ) {
    glUniform1f(g_shader_Building_alphazero, g_building_data[typ].m_alpha_zero ? 1.0f : 0.0f);
    glUniform1f(g_shader_Building_nodetail, g_building_data[typ].m_nodetail);
    // GL_FALSE because the transposing has already been done on the CPU.
    glUniformMatrix4fv(g_shader_Building_modelview, 1, GL_FALSE, returnmodelviewb);
}

// Disables texturing but leaves the textures bound, and ends with unit 0 active, as later code
// that does not select a unit expects.
void TexturingOff(std::initializer_list<int> units) {
    for (int unit : units) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace

void BuildingDeleteBody(int i) {
    // A reference to the slot's own pointer, so setting it to null empties the slot and a second
    // call finds nothing to delete.
    ZAV_PhysicRigid*& rigid = g_physic_building[i].m_physic;
    if (rigid)
        RopeLetGoOf(rigid->m_body);
    delete rigid;
    rigid = nullptr;
}

// The building's typ and start matrix must be set before the call. The body pointer is overwritten
// without a delete, so an old body has to be gone by then.
void BuildingMakeBody(int i) {
    const int t = building[i].typ;
    const ZAV_BuildingData& data = g_building_data[t];
    ZAV_DynamicObject& object = g_physic_building[i];
    object.m_mass = 0;
    object.m_collision_type = -1;
    float mass = 0;
    if (data.m_mass > 0)
        mass = object.m_mass = data.m_mass;
    // Only a negative type falls back to the triangle mesh; 0 is a real choice. After a fallback
    // the object keeps -1 while its body uses 6.
    int type = kDefaultCollisionType;
    if (data.m_collision_type >= 0)
        type = object.m_collision_type = data.m_collision_type;
    // An empty model slot gets the engine's stand-in box, never an empty mesh.
    object.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, &b_model[t], mass, type, object.m_start_matrix);
    btRigidBody* body = object.m_physic->m_body;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    static_cast<zav_physic_user_data*>(body->getUserPointer())->command = 0;
}

void LoadLevelBuildings(int maplevel) { LoadLevelBuildings(maplevel, LoadingItemLoaded); }

void LoadLevelBuildings(int maplevel, void (*loadingFrame)()) {
    // Cleared before the read, so a missing or unreadable file leaves an empty table and not the
    // previous level's.
    MAXBUILDINGS = 0;
    g_building_level_max = 0;
    g_building_index = -1;

    std::vector<unsigned char> bytes;
    const Sys_ReadResult read = Sys_ReadWholeFile(BuildingFilePath(maplevel).c_str(), bytes, "rb", kBuildingFileLimit);
    if (read == Sys_ReadResult::Ok) {
        const BuildingFileContents contents = DecodeBuildingFile(bytes.data(), bytes.size());
        LogDecodeProblems(contents);
        for (const BuildingFileEntry& entry : contents.entries) {
            // No check is needed here: the decoder returns at most 3000 entries, each with a typ
            // inside the model table.
            building[MAXBUILDINGS].typ = entry.typ;
            memcpy(&g_physic_building[MAXBUILDINGS].m_start_matrix, entry.matrix, sizeof entry.matrix);
            ++MAXBUILDINGS;
        }
    } else if (read != Sys_ReadResult::NotFound) {
        AddToLog(("bdgs.ini: " + std::string(Sys_ReadResultText(read))).c_str());
    }
    // At this point the whole table belongs to the map; anything appended later lies above this
    // mark.
    g_building_level_max = MAXBUILDINGS;
    LogDistinctModels();

    loadingFrame();
    AddToLog("deleting previous physics buildings");
    // Goes through all slots because MAXBUILDINGS already counts the new level, and the previous
    // one may have used more. This must come before the loop below, which overwrites the body
    // pointers.
    for (int i = 0; i < BUILDINGS_MAX; ++i)
        if (g_physic_building[i].m_physic)
            BuildingDeleteBody(i);
    loadingFrame();
    AddToLog("buildings on level: ", MAXBUILDINGS);
    g_building_joint_render_list_max = 0;

    for (int i = 0; i < MAXBUILDINGS; ++i) {
        AddToLog("adding physics for building: ", building[i].typ);
        // Comes first because the next two calls use the cell it computes.
        PlaceRecord(i);
        FlattenAround(i);
        MarkCell(i);
        if (HasJointLights(i))
            g_building_joint_render_list_index[g_building_joint_render_list_max++] = i;
        BuildingMakeBody(i);
    }
}

void AddBuilding(int typ) {
    if (EditRefusedForMission())
        return;
    if (typ < 0 || typ >= MAXBUILDMODEL) {
        AddTextToConsole("no such building model");
        return;
    }
    if (MAXBUILDINGS >= BUILDINGS_MAX) {
        AddTextToConsole("building table full");
        return;
    }
    // The old count is the new building's index. All refusals come before this line, so a refused
    // call changes nothing.
    const int n = MAXBUILDINGS;
    building[n].jest = true;
    building[n].typ = typ;
    g_physic_building[n].m_start_matrix = editor.m_matrix;
    PlaceRecord(n);
    MarkCell(n);
    BuildingMakeBody(n);
    // Raised before the save, which writes only g_building_level_max entries and would otherwise
    // leave out the new building.
    MAXBUILDINGS = g_building_level_max = n + 1;
    SaveBuildingFile();
}

void RemoveBuilding() {
    // Copied because the selection is reset before the function ends.
    const int k = g_building_index;
    if (!InTable(k) || EditRefusedForMission())
        return;
    const int n = MAXBUILDINGS;
    EditorReleasePickedBody();  // the editor's drag must not outlive the body
    BuildingDeleteBody(k);
    // Each body moves down with its record.
    for (int i = k; i < n - 1; ++i) {
        building[i] = building[i + 1];
        g_physic_building[i] = g_physic_building[i + 1];
        // After the copy two slots point at one body; clearing the upper one leaves a single
        // owner, so the body is deleted only once. Removing index 2 of 5 moves 3 to 2 and 4 to 3
        // and leaves slot 4 without a body.
        g_physic_building[i + 1].m_physic = nullptr;
    }
    building[n - 1].jest = false;
    g_building_index = -1;
    MAXBUILDINGS = g_building_level_max = n - 1;
    SaveBuildingFile();
    RebuildJointLightList();
}

void BuildingToLand(int index) {
    if (!InTable(index) || !BodyOf(index))
        return;
    const budynki& b = building[index];
    SetHeight(index, ZAV_PhysicBodyGetMatrix(BodyOf(index)), GetLandHeight(b.x, b.z) - GroundLift(index));
}

void BuildingToLand() {
    for (int i = 0; i < MAXBUILDINGS; ++i)
        BuildingToLand(i);
}

void BuildingToRayCast(int index) {
    if (!InTable(index) || !BodyOf(index))
        return;
    btRigidBody* body = BodyOf(index);
    const dMatrix matrix = ZAV_PhysicBodyGetMatrix(body);
    const dVector& p = matrix.m_posit;
    btVector3 point, normal;
    // Starting 1 above the origin lets the ray meet a surface level with the origin. If nothing is
    // hit within 1000 below, the building keeps its height.
    if (ZAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(p.m_x, p.m_y + 1, p.m_z), btVector3(p.m_x, p.m_y - 1000, p.m_z),
                             kRayFilter, body, point, normal))
        SetHeight(index, matrix, point.y() - GroundLift(index));
}

void BuildingToRayCast() {
    for (int i = 0; i < MAXBUILDINGS; ++i)
        BuildingToRayCast(i);
}

void UpdateBuildings() {
    for (int i = 0; i < MAXBUILDINGS; ++i) {
        budynki& b = building[i];
        // A building on a cell whose jest is false gives no smoke and keeps its last odl.
        if (!pole[b.polx][b.polz].jest)
            continue;
        const ZAV_BuildingData& data = g_building_data[b.typ];
        btRigidBody* body = BodyOf(i);
        dVector smoke;
        if (body && data.m_joint_smoke_index >= 0 &&
            ZAV_PhysicBodyGetJointPosition(body, data.m_joint_smoke_index, smoke)) {
            // Drawn in separate initialisers because C++ does not fix the order in which call
            // arguments are evaluated. The ranges are 0.65 to 1.2935 from r4, 150 to 199 from r3,
            // 0 to 359 from r2 and 0.035 to 0.0575 from r1.
            const int r1 = rand(), r2 = rand(), r3 = rand(), r4 = rand();
            AddFlare(data.m_smoke_type, smoke.m_x, smoke.m_y, smoke.m_z, float(r4 % 100) * 0.0065f + 0.65f,
                     float(r3 % 50 + 150), float(r2 % 360), -90, float(r1 % 10) * 0.0025f + 0.035f, 1, 1);
        }
        // A movable building may have left its recorded position, so its distance is taken from
        // the body.
        if (data.m_mass > 0 && body) {
            const dMatrix matrix = ZAV_PhysicBodyGetMatrix(body);
            b.odl = CheckDistance(cam.x, cam.z, matrix.m_posit.m_x, matrix.m_posit.m_z);
        } else {
            b.odl = CheckDistance(cam.x, cam.z, b.x, b.z);
        }
    }
}

void UpdateModels() {
    // Advances models, not buildings, so all buildings of one type show the same frame.
    for (int m = 0; m < g_last_buildind_index && m < MAXBUILDMODEL; ++m) {
        ZAV_Ms3d_model& model = b_model[m];
        if (!model.IsAnimation())
            continue;
        model.UpdateAnimation(g_building_data[m].m_animation_speed);
        model.UpdateAnimationData();
        for (int l = 0; l < model.GetNumLods(); ++l) {
            ZAV_Ms3d_model* lod = model.GetLod(l);
            // The LOD models take the full model's frame, so a change of detail level does not
            // jump in the animation.
            lod->SetFrame(model.GetCurrentFrame());
            lod->UpdateAnimationData();
        }
    }
}

int BuildingDetailLevel(int lods, float distance, bool low) {
    // With no LOD models this gives -1, the full model.
    if (low)
        return lods - 1;
    if (lods < 1)
        return -1;
    // trunc(distance / 50), capped at lods; level d draws LOD d - 1.
    const float steps = std::fmin(std::fmax(distance / 50, 0.0f), float(lods));
    return int(steps) - 1;
}

// A plain transpose, not an inverse: the position at elements 12 to 14 lands at 3, 7 and 11. mat
// must not be returnmodelviewb itself, since elements would be overwritten before they are read.
void FastInvert4bd(float* mat) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            returnmodelviewb[4 * r + c] = mat[4 * c + r];
}

void DrawBuildings(float shadow, bool low, float mirror, float roty) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the surfaces towards the viewer in the depth test.
    glPolygonOffset(-2, -3);
    // Unit 8 is past the fixed-function units: bound, never enabled.
    BindTexture(8, GFXDETAILS >= 1 ? reflections : gTexture[kSlotEnv4], false);
    BindTexture(7, gTexture[kSlotWet], true);
    BindTexture(5, gTexture[kSlotNoise], true);
    BindTexture(3, gTexture[kSlotShadows], true);
    BindTexture(2, gTexture[kSlotEnv], true);
    // returnmodelviewb still holds an earlier matrix here; the loop sends each building's own
    // before drawing it.
    useBuilding(returnmodelviewb, mirror, shadow, false, false, roty);
    allbuildingcount = 0;
    for (int i = 0; i < MAXBUILDINGS; ++i) {
        dMatrix matrix;
        if (!SelectForDrawing(i, 75, matrix))
            continue;
        const int t = building[i].typ;
        BindFirstMaterial(t, true);
        // Reads 16 floats in a row starting at the front vector, which relies on dMatrix being
        // just those floats.
        FastInvert4bd(&matrix.m_front.m_x);
        SetBuildingUniforms(t);
        RenderBuildingGeometry(t, BuildingDetailLevel(b_model[t].GetNumLods(), building[i].odl, low));
        ++allbuildingcount;
    }
    glUseProgram(0);
    // Unit 8 is missing from the list because it was never enabled.
    TexturingOff({7, 5, 3, 2, 1, 0});
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 0);
}

void DrawBuildingsSimple(float shadow, bool low, float mirror) {
    // The texture calls in the loop name no unit, so unit 0 has to be active already.
    glActiveTexture(GL_TEXTURE0);
    useBuilding(returnmodelviewb, mirror, shadow, false, false, 1);
    // The building at index 0 is left out of this pass.
    for (int i = 1; i < MAXBUILDINGS; ++i) {
        dMatrix matrix;
        // The shorter range draws a radius of 10 up to 200, where DrawBuildings reaches 750.
        if (!SelectForDrawing(i, 20, matrix))
            continue;
        const int t = building[i].typ;
        ZAV_Ms3d_model& model = b_model[t];
        if (model.GetNumMaterials() > 0) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, model.GetMaterial(0)->texID);
        }
        FastInvert4bd(&matrix.m_front.m_x);
        SetBuildingUniforms(t);
        RenderBuildingGeometry(t, BuildingDetailLevel(model.GetNumLods(), building[i].odl, low));
    }
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
}

void DrawBuildingsNormal() {
    useNormal();
    for (int i = 0; i < MAXBUILDINGS; ++i) {
        dMatrix matrix;
        if (!SelectForDrawing(i, 20, matrix))
            continue;
        const int t = building[i].typ;
        BindFirstMaterial(t, true);
        // Here the building's matrix goes onto the current OpenGL matrix stack and not into a
        // uniform; the push and pop keep one building's matrix from adding to the next.
        glPushMatrix();
        glMultMatrixf(&matrix.m_front.m_x);
        RenderBuildingGeometry(t, BuildingDetailLevel(b_model[t].GetNumLods(), building[i].odl, false));
        glPopMatrix();
    }
    glUseProgram(0);
    TexturingOff({1, 0});
}
