// Trees: the tree records, the index of their cells, the billboards of every
// tree in range, the near lists, the models of the near trees with their two
// levels of detail, the fire of burning cells and the collision boxes.
#include <GL/glew.h>

#include "core/zav.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/particles.h"
#include "world/shaders.h"
#include "world/terrain.h"
#include "world/vegetation.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "flight/physics.h"
#include "flight/wind.h"
#include "physics/zav_physic.h"
#include "world/trees_internal.h"

namespace {
// The tree records live as long as the program.
drzewa g_tree_slots[TREES_MAX];

const int kFirstTreeModel = 6;    // model slot of tree kind 0
const int kShadowsTexture = 104;  // "gfx/sky/shadows.png"
const int kBarkGroup = 0, kFoliageGroup = 1;
}  // namespace

drzewa* tree = g_tree_slots;
int MAXTREES = 0;

int treelodalpha1 = 40;
int treelodalpha2 = 70;

int treestab[TREE_LIST_MAX], maxtreestab = 0;
int treescoltab[TREE_LIST_MAX], maxtreescoltab = 0;

unsigned int vbo_treevertex = 0, vbo_treetexture = 0;
int treemaxvbo = 0;

// ---- the cell index ----------------------------------------------------------------------------

namespace {
std::vector<TreeCellRun> g_tree_runs;
int g_tree_indexed = 0;  // trees 0..g_tree_indexed-1 are in the runs
}  // namespace

std::vector<TreeCellRun> BuildTreeCellRuns(const drzewa* trees, int count) {
    std::vector<TreeCellRun> runs;
    for (int i = 0; i < count; ++i) {
        const drzewa& t = trees[i];
        if (!runs.empty() && runs.back().polx == t.polx && runs.back().polz == t.polz) {
            ++runs.back().count;
            continue;
        }
        runs.push_back({t.polx, t.polz, i, 1});
    }
    return runs;
}

void IndexTreeCells() {
    g_tree_runs = BuildTreeCellRuns(tree, MAXTREES);
    g_tree_indexed = MAXTREES;
}

namespace {

// Visits, in index order, every tree on a visible cell that `cellWanted`
// accepts. The refreshes run on every tree in range several times a second,
// so a cell that can give nothing is passed over with all its trees at once,
// and the visit is a template rather than a std::function call per tree.
template <typename CellWanted, typename Visit>
void VisitTreesOnVisibleCells(const CellWanted& cellWanted, const Visit& visit) {
    // A level with fewer trees than the last index was built without one.
    const int indexed = g_tree_indexed <= MAXTREES ? g_tree_indexed : 0;
    const auto wanted = [&](int polx, int polz) {
        const poletko& cell = pole[polx][polz];
        return cell.jest && cellWanted(cell);
    };
    if (indexed > 0)
        for (const TreeCellRun& run : g_tree_runs)
            if (wanted(run.polx, run.polz))
                for (int i = run.first; i < run.first + run.count; ++i)
                    visit(i);
    for (int i = indexed; i < MAXTREES; ++i)
        if (wanted(tree[i].polx, tree[i].polz))
            visit(i);
}

}  // namespace

// ---- billboards --------------------------------------------------------------------------------

void BuildTreeBillboards(std::vector<float>& vertices, std::vector<float>& texcoords) {
    vertices.clear();
    texcoords.clear();
    const float range = static_cast<float>(MAXTREESRANGE * 20);
    const float nearest = static_cast<float>(treelodalpha2 - 80);
    // Only a cell between the near models and the range shows billboards.
    const auto inBand = [&](const poletko& cell) { return cell.odl > nearest && cell.odl < range; };
    VisitTreesOnVisibleCells(inBand, [&](int i) {
        const drzewa& t = tree[i];
        if (!(t.jest && t.real))
            return;
        const float a = fast_atan2f(cam.x - t.x, cam.z - t.z) - 180;
        // Two vertices at the foot, two at the top; the shader spreads them
        // by the signed second texture component.
        vertices.insert(vertices.end(), {t.x, t.y, t.z, a, t.x, t.y, t.z, a, t.x, t.y1, t.z, a, t.x, t.y1, t.z, a});
        texcoords.insert(texcoords.end(),
                         {t.texo2, t.size + 1, t.texo1, t.size + 1, t.texo1, -t.size, t.texo2, -t.size});
    });
}

std::vector<BillboardPiece> CutBillboards(const std::vector<float>& vertices, const std::vector<float>& texcoords,
                                          int trees) {
    std::vector<BillboardPiece> pieces;
    const int quads = static_cast<int>(std::min(vertices.size() / 16, texcoords.size() / 8));
    for (int q = 0; q < quads; ++q) {
        if (q % trees == 0)
            pieces.push_back({4 * q, 0, {0, 0, 0}, {0, 0, 0}});
        BillboardPiece& piece = pieces.back();
        const float* foot = &vertices[static_cast<size_t>(q) * 16];
        const float* top = foot + 8;
        // The foot's second texture component is size + 1, the top's -size.
        const float size = texcoords[static_cast<size_t>(q) * 8 + 1] - 1;
        const float treeHeight = std::fabs(size) * kTreeBillboardHeight, half = treeHeight * 0.5f;
        const float low[3] = {foot[0] - half, std::min(foot[1], top[1] - treeHeight), foot[2] - half};
        const float high[3] = {foot[0] + half, std::max(foot[1], top[1] - treeHeight) + treeHeight, foot[2] + half};
        for (int k = 0; k < 3; ++k) {
            piece.low[k] = piece.count == 0 ? low[k] : std::min(piece.low[k], low[k]);
            piece.high[k] = piece.count == 0 ? high[k] : std::max(piece.high[k], high[k]);
        }
        piece.count += 4;
    }
    return pieces;
}

namespace {
// The billboards the last refresh built, uploaded by the next drawing that
// finds them changed: most frames of a headless flight draw nothing.
std::vector<float> g_billboard_vertices, g_billboard_texcoords;
bool g_billboards_changed = false;
// The same billboards in runs with their boxes: each drawing draws only the
// runs in its view, for the software renderer's vertex work is single-threaded
// and the shadow map's splits see a small part of the forest each.
std::vector<BillboardPiece> g_billboard_pieces;
const int kTreesPerPiece = 32;

void UploadChangedBillboards() {
    if (!g_billboards_changed)
        return;
    g_billboards_changed = false;
    UploadFloatBuffer(vbo_treevertex, g_billboard_vertices.data(), static_cast<long>(g_billboard_vertices.size()),
                      GL_DYNAMIC_DRAW);
    UploadFloatBuffer(vbo_treetexture, g_billboard_texcoords.data(), static_cast<long>(g_billboard_texcoords.size()),
                      GL_DYNAMIC_DRAW);
}
}  // namespace

void GenTreesData() {
    glGenBuffers(1, &vbo_treevertex);
    glGenBuffers(1, &vbo_treetexture);
    // New buffers are empty: the next drawing fills them from the last refresh.
    g_billboards_changed = true;
}

void KillTreesData() {
    glDeleteBuffers(1, &vbo_treevertex);
    glDeleteBuffers(1, &vbo_treetexture);
    vbo_treevertex = vbo_treetexture = 0;
    treemaxvbo = 0;
}

void UpdateTreesVBO() {
    BuildTreeBillboards(g_billboard_vertices, g_billboard_texcoords);
    treemaxvbo = static_cast<int>(g_billboard_vertices.size() / 4);
    g_billboard_pieces = CutBillboards(g_billboard_vertices, g_billboard_texcoords, kTreesPerPiece);
    g_billboards_changed = true;
}

namespace {

void BindTexture(GLenum unit, unsigned int texture) {
    glActiveTexture(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Unit 0's texture is bound by the caller; the rest are switched off again.
void DrawBillboardBuffers(int unitsUsed) {
    const int cut = g_billboard_pieces.empty() ? 0 : g_billboard_pieces.back().first + g_billboard_pieces.back().count;
    if (cut == treemaxvbo) {
        static std::vector<int> firsts, counts;
        firsts.clear();
        counts.clear();
        PiecesInView(g_billboard_pieces, firsts, counts);
        DrawQuadBufferRuns(firsts.data(), counts.data(), static_cast<int>(firsts.size()), {vbo_treevertex, 4},
                           {vbo_treetexture, 2});
    } else {
        DrawQuadBuffers(treemaxvbo, {vbo_treevertex, 4}, {vbo_treetexture, 2});
    }
    glUseProgram(0);
    for (int unit = unitsUsed - 1; unit >= 1; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

static_assert(sizeof(TreeAtlasBox) == 8 * sizeof(float), "a box goes to its program as two vec4s");

// Both billboard programs shrink their quads to where the atlas can show a
// pixel, for the projection and viewport in force.
void SetBillboardTrim(int trimAt, int boxesAt) {
    const TreeTrim trim = CurrentTreeTrim();
    glUniform4f(trimAt, trim.texels_u, trim.texels_v, trim.pixel_reach, trim.levels);
    const std::vector<TreeAtlasBox>& boxes = TreeAtlasTrimBoxes();
    glUniform4fv(boxesAt, static_cast<GLsizei>(boxes.size() * 2), &boxes[0].u0);
}

}  // namespace

void DrawTrees() {
    if (treemaxvbo < 1)
        return;
    UploadChangedBillboards();
    BindTexture(GL_TEXTURE0, treesdecal);
    BindTexture(GL_TEXTURE1, terrainnormaltexture);
    BindTexture(GL_TEXTURE2, gTexture[kShadowsTexture]);
    BindTexture(GL_TEXTURE3, grasstexture);
    BindTexture(GL_TEXTURE4, dirtnormaltexture);
    useTree();
    SetBillboardTrim(g_shader_Tree_treetrim, g_shader_Tree_treeboxes);
    DrawBillboardBuffers(5);
}

// The sun-occlusion and shadow passes: black, or depth alone, where solid.
void DrawBTrees() {
    if (treemaxvbo < 1)
        return;
    UploadChangedBillboards();
    BindTexture(GL_TEXTURE0, treesdecal);
    useBTree();
    SetBillboardTrim(g_shader_BTree_treetrim, g_shader_BTree_treeboxes);
    DrawBillboardBuffers(1);
}

// ---- the 0.2 s refresh -------------------------------------------------------------------------

namespace {
ZAV_PhysicRigid* g_physic_tree[TREE_BOXES_MAX] = {};
int g_physic_tree_max = 0;
int g_update_loop = 0;
unsigned int fire_particle_time = 0, fire_lod_particle_time = 0;

// Half the height of the model's bounding box; 0 for an empty model.
float ModelHalfHeight(ZAV_Ms3d_model& model) {
    const int n = model.GetNumVertices();
    if (n < 1)
        return 0;
    float low = 0, high = 0, p[3];
    for (int v = 0; v < n; ++v) {
        model.GetVertexPosition(v, p);
        if (v == 0 || p[1] < low)
            low = p[1];
        if (v == 0 || p[1] > high)
            high = p[1];
    }
    return (high - low) * 0.5f;
}

void AddTreeBox(const drzewa& t) {
    const float h = ModelHalfHeight(m_model[kFirstTreeModel + t.typ]);
    dMatrix matrix = GetIdentityMatrix();
    matrix.m_posit = dVector(t.x, t.y + h, t.z, 1);
    auto* box = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(0.25f, h, 0.25f)), 0, matrix);
    btRigidBody* body = box->m_body;
    body->setCollisionFlags(body->getCollisionFlags() | 0x400);
    static_cast<zav_physic_user_data*>(body->getUserPointer())->command = 0;
    g_physic_tree[g_physic_tree_max++] = box;
}

void SpawnTreeFire(const drzewa& t, bool nearCell) {
    const int r1 = ZAV_Rand(), r2 = ZAV_Rand(), r3 = ZAV_Rand(), r4 = ZAV_Rand(), r5 = ZAV_Rand(),
              r6 = ZAV_Rand(), r7 = ZAV_Rand();
    const float size = nearCell ? (r5 % 100) * 0.045f + 2 : (r5 % 100) * 0.035f + 1.5f;
    const float czas = nearCell ? static_cast<float>(r4 % 50 + 50) : static_cast<float>(r4 % 70 + 50);
    AddFlare(0, t.x + (r7 % 100) * 0.25f - 12.5f, t.y, t.z + (r6 % 100) * 0.25f - 12.5f, size, czas,
             static_cast<float>(r3 % 360), static_cast<float>((-r2) % 20 - 80), (r1 % 5) * 0.02f + 0.025f, 1, 1);
}

}  // namespace

void RemoveTreeBoxes() {
    for (int i = 0; i < g_physic_tree_max; ++i) {
        delete g_physic_tree[i];
        g_physic_tree[i] = nullptr;
    }
    g_physic_tree_max = 0;
}

int TreeBoxCount() { return g_physic_tree_max; }

void ResetTreeRefresh() {
    g_update_loop = 0;
    fire_particle_time = fire_lod_particle_time = 0;
}

void ForEachTreeOnVisibleCell(const std::function<void(int)>& visit) {
    VisitTreesOnVisibleCells([](const poletko&) { return true; }, visit);
}

void UpdateTreesFrom(const TreeRefreshOrigins& origins) {
    maxtreestab = maxtreescoltab = 0;

    const bool nearFire = g_timer - fire_particle_time > 10 * g_rt;
    if (nearFire)
        fire_particle_time = g_timer;
    const bool farFire = g_timer - fire_lod_particle_time > 200;
    if (farFire)
        fire_lod_particle_time = g_timer;

    // Every sixth call the boxes are made anew around the player.
    bool refreshBoxes = false;
    if (++g_update_loop > 6) {
        g_update_loop = 1;
        RemoveTreeBoxes();
        refreshBoxes = m_dynamicsWorld != nullptr;
    }

    const float range = static_cast<float>(MAXTREESRANGE * 20);
    const float nearLimit = static_cast<float>(treelodalpha2 + 120);
    // A cell's trees matter only when it burns now or lies near enough for
    // the near lists.
    const auto burnsNow = [&](const poletko& cell) { return cell.fire && (cell.odl < 250 ? nearFire : farFire); };
    const auto nearEnough = [&](const poletko& cell) { return !(cell.odl >= nearLimit || cell.odl >= range); };
    const auto cellWanted = [&](const poletko& cell) { return burnsNow(cell) || nearEnough(cell); };
    VisitTreesOnVisibleCells(cellWanted, [&](int i) {
        drzewa& t = tree[i];
        if (!t.jest)
            return;
        const poletko& cell = pole[t.polx][t.polz];
        if (burnsNow(cell))
            SpawnTreeFire(t, cell.odl < 250);
        if (!t.real || !nearEnough(cell))
            return;
        if (maxtreestab < TREE_LIST_MAX)
            treestab[maxtreestab++] = i;
        t.odl = CheckDistance(cam.x, cam.z, t.x, t.z);
        if (CheckDistance(origins.heli_x, origins.heli_z, t.x, t.z) < 50 && maxtreescoltab < TREE_LIST_MAX)
            treescoltab[maxtreescoltab++] = i;
        if (refreshBoxes && cell.odl < treelodalpha1 && g_physic_tree_max < TREE_BOXES_MAX &&
            CheckDistance(origins.player_x, origins.player_z, t.x, t.z) < 20)
            AddTreeBox(t);
    });
}

void UpdateTrees() {
    // The helicopter, the airplane and the pilot on foot are not yet kept
    // where this part can read them; until they are, the camera stands in for
    // all of them.
    UpdateTreesFrom({cam.x, cam.z, cam.x, cam.z});
}

// ---- the near trees as models ------------------------------------------------------------------

TreeModelChoice ChooseTreeModels(float d, bool shadow) {
    TreeModelChoice choice;
    if (shadow) {
        choice.lod = d < treelodalpha2 + 30;
        return choice;
    }
    choice.lod = d > treelodalpha1 - 30 && d < treelodalpha2 + 30;
    choice.full = d < treelodalpha1 + 20;
    return choice;
}

namespace {

// Where one tree program takes its per-tree uniforms.
struct TreeProgram {
    unsigned int program;
    int pos, rot, alpha;
};

TreeProgram ProgramFor(bool lit, bool foliage) {
    if (lit)
        return foliage ? TreeProgram{fx_treemodel, g_shader_TreeModel_pos, g_shader_TreeModel_rot,
                                     g_shader_TreeModel_alpha}
                       : TreeProgram{fx_treebarkmodel, g_shader_TreeBarkModel_pos, g_shader_TreeBarkModel_rot,
                                     g_shader_TreeBarkModel_alpha};
    return foliage ? TreeProgram{fx_btreemodel, g_shader_BTreeModel_pos, g_shader_BTreeModel_rot,
                                 g_shader_BTreeModel_alpha}
                   : TreeProgram{fx_btreebarkmodel, g_shader_BTreeBarkModel_pos, g_shader_BTreeBarkModel_rot,
                                 g_shader_BTreeBarkModel_alpha};
}

// The black and shadow passes make their program current and give it the
// shared uniforms themselves; `windScale` is what the phase is scaled by.
void UseBlackTreeProgram(bool foliage, float windScale) {
    glUseProgram(foliage ? fx_btreemodel : fx_btreebarkmodel);
    const float w = wind.rotx * kDegToRad;
    if (foliage) {
        glUniform1f(g_shader_BTreeModel_wind, windparam * windScale);
        glUniform1f(g_shader_BTreeModel_windstrength, wind.strength * 0.08f);
        glUniform2f(g_shader_BTreeModel_windrot, std::sin(w), std::cos(w));
        glUniform3f(g_shader_BTreeModel_cam, cam.x, cam.y, cam.z);
        glUniform1f(g_shader_BTreeModel_treelodalpha1, static_cast<float>(treelodalpha1));
    } else {
        glUniform1f(g_shader_BTreeBarkModel_wind, windparam * windScale);
        glUniform1f(g_shader_BTreeBarkModel_windstrength, wind.strength * 0.08f);
        glUniform2f(g_shader_BTreeBarkModel_windrot, std::sin(w), std::cos(w));
        glUniform3f(g_shader_BTreeBarkModel_cam, cam.x, cam.y, cam.z);
        glUniform1f(g_shader_BTreeBarkModel_treelodalpha1, static_cast<float>(treelodalpha1));
    }
}

// The "alpha" of one level: its fade distance and whether it is the LOD model.
void SetLevelAlpha(const TreeProgram& at, bool lit, bool lod) {
    const float fade = static_cast<float>(lod ? treelodalpha2 + 20 : treelodalpha1 + 20);
    if (lit)
        glUniform3f(at.alpha, fade, lod ? 1.f : 0.f, lod ? 0.f : 1.f);
    else
        glUniform2f(at.alpha, fade, lod ? 1.f : 0.f);
}

// One model's group with its material's texture, when the model has them.
void DrawTreeGroup(ZAV_Ms3d_model* model, ZAV_Ms3d_model& textured, int group, unsigned int& boundTexture) {
    if (!model || model->GetNumGroups() <= group)
        return;
    if (textured.GetNumMaterials() > group) {
        const unsigned int texture = textured.GetMaterial(group)->texID;
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
    }
    model->RenderGeometryGroup(group);
}

// How far a tree's model reaches from its foot: the farthest vertex of either
// level, scaled as the programs scale it, and swayed by at most the wind's
// share of its height.
float TreeReach(const drzewa& t, ZAV_Ms3d_model& model) {
    float radius = model.m_originRadius;
    if (model.GetNumLods() > 0 && model.GetLod(0))
        radius = std::max(radius, model.GetLod(0)->m_originRadius);
    return radius * t.size * kTreeModelScale * (1 + std::fabs(wind.strength * 0.08f)) * 1.01f + 0.01f;
}

// The near trees the shadow split being drawn takes: those whose reach meets
// its box (the rest would be clipped away whole), nearest the sun first, so
// that the leaves behind them fail the depth test before they are shaded.
// The map keeps the nearest depth in any order.
void ShadowCastersInto(std::vector<int>& casters) {
    ZAV_Frustum splitBox;
    splitBox.UpdateFrustum();
    static std::vector<std::pair<float, int>> bySunDistance;
    bySunDistance.clear();
    for (int n = 0; n < maxtreestab; ++n) {
        const drzewa& t = tree[treestab[n]];
        if (!ChooseTreeModels(t.odl, true).lod ||
            !splitBox.SphereInFrustum(dVector(t.x, t.y, t.z, 1), TreeReach(t, m_model[kFirstTreeModel + t.typ])))
            continue;
        const float dx = lp[0] - t.x, dy = lp[1] - t.y, dz = lp[2] - t.z;
        bySunDistance.push_back({dx * dx + dy * dy + dz * dz, treestab[n]});
    }
    std::sort(bySunDistance.begin(), bySunDistance.end());
    casters.clear();
    for (const auto& caster : bySunDistance)
        casters.push_back(caster.second);
}

// One pass of one group over the trees listed.
void DrawTreePass(bool black, bool shadow, float shadows, int group, const std::vector<int>& trees) {
    const bool lit = !black && !shadow;
    const bool foliage = group == kFoliageGroup;
    if (lit) {
        const auto use = foliage ? useTreeModel : useTreeBarkModel;
        use(windparam, static_cast<float>(treelodalpha2 + 20), 1, 0, shadows, 0, 0, 0, 0, 1, 0);
    } else {
        UseBlackTreeProgram(foliage, shadow ? 0.01f : 0.07f);
    }
    // After the binder: it points the locations at the build it made current.
    const TreeProgram at = ProgramFor(lit, foliage);
    // The shadow pass casts only LOD models, faded at their far end alone.
    if (shadow)
        glUniform2f(at.alpha, static_cast<float>(treelodalpha2 + 20), 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    unsigned int boundTexture = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int index : trees) {
        const drzewa& t = tree[index];
        const TreeModelChoice choice = ChooseTreeModels(t.odl, shadow);
        if (!choice.lod && !choice.full)
            continue;
        ZAV_Ms3d_model& model = m_model[kFirstTreeModel + t.typ];
        glUniform4f(at.pos, t.x, t.y, t.z, 0);
        glUniform3f(at.rot, t.sinrot, t.cosrot, t.size * kTreeModelScale);
        if (choice.lod) {
            if (!shadow)
                SetLevelAlpha(at, lit, true);
            DrawTreeGroup(model.GetNumLods() > 0 ? model.GetLod(0) : nullptr, model, group, boundTexture);
        }
        if (choice.full) {
            SetLevelAlpha(at, lit, false);
            DrawTreeGroup(&model, model, group, boundTexture);
        }
    }
}

}  // namespace

void DrawLodTrees2(bool black, bool shadow, float shadows) {
    if (!black && !shadow) {
        glActiveTexture(GL_TEXTURE5);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, gTexture[kShadowsTexture]);
        glActiveTexture(GL_TEXTURE2);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, grasstexture);
    }
    // Kept between calls, so that no frame allocates the list anew.
    static std::vector<int> trees;
    if (shadow)
        ShadowCastersInto(trees);
    else
        trees.assign(treestab, treestab + maxtreestab);
    glShadeModel(GL_FLAT);
    DrawTreePass(black, shadow, shadows, kBarkGroup, trees);
    glDisable(GL_CULL_FACE);
    DrawTreePass(black, shadow, shadows, kFoliageGroup, trees);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glUseProgram(0);
    if (!black && !shadow) {
        glActiveTexture(GL_TEXTURE5);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE2);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}
