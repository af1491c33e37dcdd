// The terrain's vertex buffers and their drawing: the full-detail mesh, the
// low mesh of the mirror and silhouette passes, the shore foam and the water
// plane. The builders lay each mesh out on the CPU first, so that what a map
// makes can be checked without a window; the upload is a separate step.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "gl/zav_gl.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/loading.h"
#include "shell/render.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/render_targets.h"
#include "world/sea_depth.h"
#include "world/shaders.h"
#include "world/terrain.h"
#include "world/world.h"

unsigned int vbo_vertex = 0, vbo_normal = 0, vbo_lowvertex = 0, vbo_lownormal = 0, vbo_foamvertex = 0,
             vbo_wvertex = 0, vbo_wtexture = 0;
int maxvbo = 0, lowmaxvbo = 0, foammaxvbo = 0, wmaxvbo = 0;

namespace {

const int kFullStep = 1, kLowStep = 4, kFoamStep = 5;
const int kFirstLine = 2;
const int kFullLastLine = 497, kLowLastLine = 494, kFoamLastLine = 492;
// The sea floor lies at -25: flat ground below this is skipped without limit.
const float kSeaFloorLine = -24;
// Flat land above the sea floor still gets a pair after this many skipped ones.
const int kMostSkipped = 10;
const int kEdgeColumnsLow = 6, kEdgeColumnsHigh = 494;
// As the ground's program: sand lies below this height, and the detail
// pictures reach this far from the eye (with a unit to spare for rounding).
const float kSandLine = 20, kDetailRange = 150 + 1;

// Boot texture slots the drawers use.
const int kSlotWaterDudv = 19, kSlotWaterNormal1 = 20, kSlotWaterNormal2 = 24, kSlotWater2 = 78;
const int kSlotCloudShadows = 104, kSlotDetail = 131;
// glEnable and glDisable(GL_TEXTURE_2D) are errors past the fixed-function units.
const int kFixedFunctionUnits = 8;

bool OnGrid(int i, int j) { return i >= 0 && j >= 0 && i < TERRAIN_GRID && j < TERRAIN_GRID; }

// Whether the three heights of row i at columns j - step, j and j + step are
// equal; a point off the grid counts as a different height.
bool FlatAcross(int i, int j, int step) {
    if (!OnGrid(i, j - step) || !OnGrid(i, j + step))
        return false;
    const float h = pole[i][j].y;
    return pole[i][j - step].y == h && pole[i][j + step].y == h;
}

void PushVertex(std::vector<float>& out, float x, float y, float z, float flag) {
    out.insert(out.end(), {x, y, z, flag});
}

void PushNormal(std::vector<float>& out, const normale& n) { out.insert(out.end(), {n.n1, n.n2, n.n3}); }

// The pair (a, b), (a + s, b + s) of the terrain: the second point takes its x
// from the row and its z from the column it shares with the first, so the two
// triangles of a cell meet along the same diagonal as the height rule.
void PushTerrainPair(TerrainMesh& mesh, int a, int b, int s, float flag) {
    PushVertex(mesh.positions, pole[a][b].x, pole[a][b].y, pole[a][b].z, flag);
    PushVertex(mesh.positions, pole[a + s][b].x, pole[a + s][b + s].y, pole[a][b + s].z, flag);
    PushNormal(mesh.normals, __normal[a][b][0]);
    PushNormal(mesh.normals, __normal[a][b][1]);
}

bool SkipFullPair(int a, int b, int skipped) {
    if (!FlatAcross(a, b, kFullStep) || !FlatAcross(a + 1, b + 1, kFullStep))
        return false;
    const float h = pole[a][b].y;
    return (h > kSeaFloorLine && skipped < kMostSkipped) || h < kSeaFloorLine;
}

void Upload(unsigned int buffer, const std::vector<float>& data, GLenum usage) {
    UploadFloatBuffer(buffer, data.data(), static_cast<long>(data.size()), usage);
}

struct UnitTexture {
    int unit;
    unsigned int texture;
};

void BindUnits(std::initializer_list<UnitTexture> units) {
    for (const UnitTexture& u : units) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        glBindTexture(GL_TEXTURE_2D, u.texture);
    }
}

// Switches 2D texturing off on the fixed-function units among those used and
// leaves unit 0 active.
void ReleaseUnits(std::initializer_list<UnitTexture> units) {
    for (const UnitTexture& u : units)
        if (u.unit < kFixedFunctionUnits) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            glDisable(GL_TEXTURE_2D);
        }
    glActiveTexture(GL_TEXTURE0);
}

// A position buffer of four floats a vertex and, when given, a normal buffer
// as the vertex arrays.
void BindStripArrays(unsigned int positions, unsigned int normals) {
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    if (normals) {
        glBindBuffer(GL_ARRAY_BUFFER, normals);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
}

void UnbindStripArrays() {
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Triangles of `mode` from the buffers as BindStripArrays takes them; both
// unbound afterwards.
void DrawArrays(GLenum mode, unsigned int positions, unsigned int normals, int vertices) {
    BindStripArrays(positions, normals);
    glDrawArrays(mode, 0, vertices);
    UnbindStripArrays();
}

// One strip from the buffers, as DrawArrays reads them.
void DrawStrip(unsigned int positions, unsigned int normals, int vertices) {
    DrawArrays(GL_TRIANGLE_STRIP, positions, normals, vertices);
}

// The full-detail strip in pieces of a row and 32 columns, rebuilt with it.
const int kPieceColumns = 32;
std::vector<TerrainStripPiece> g_terrain_pieces;

// Each piece's blocks that the map's pictures leave with nothing to do, with
// what they were worked out from: the strip (rebuilt by UpdateTerrain) and
// the two pictures (new with the map or the texture detail).
struct PieceMapBlocks {
    std::vector<unsigned int> blocks;
    int strip = -1;
    unsigned int roads = 0, bends = 0;
    int roadsWidth = 0, bendsWidth = 0;
};
PieceMapBlocks g_piece_map_blocks;
// Counts the strips UpdateTerrain has built.
int g_strip_generation = 0;

int Level0Width(unsigned int texture) {
    if (!texture)
        return 0;
    GLint bound = 0, width = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return width;
}

void KeepPieceMapBlocksCurrent() {
    PieceMapBlocks& m = g_piece_map_blocks;
    const int roadsWidth = Level0Width(roadmaptexture), bendsWidth = Level0Width(terrainnormaltexture);
    if (m.strip == g_strip_generation && m.blocks.size() == g_terrain_pieces.size() && m.roads == roadmaptexture &&
        m.bends == terrainnormaltexture && m.roadsWidth == roadsWidth && m.bendsWidth == bendsWidth)
        return;
    const TexelValueChain roads = ValuesOf(ReadMipChain(roadmaptexture), RoadValue);
    const TexelValueChain bends = ValuesOf(ReadMipChain(terrainnormaltexture), BendLength);
    m = {{}, g_strip_generation, roadmaptexture, terrainnormaltexture, roadsWidth, bendsWidth};
    m.blocks.reserve(g_terrain_pieces.size());
    for (const TerrainStripPiece& p : g_terrain_pieces)
        m.blocks.push_back(TerrainPieceMapBlocks(p, roads, bends));
}

// The view's strip pieces gathered into runs, one set of runs per set of the
// ground program's blocks they leave out.
struct PieceRuns {
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
    int end = -1;

    void Clear() {
        firsts.clear();
        counts.clear();
        end = -1;
    }
};

// The runs from the strip's arrays as bound by BindStripArrays.
void DrawRuns(const PieceRuns& runs) {
    glMultiDrawArrays(GL_TRIANGLE_STRIP, runs.firsts.data(), runs.counts.data(), static_cast<GLsizei>(runs.firsts.size()));
}

bool PieceInView(ZAV_Frustum& view, const TerrainStripPiece& p, const PieceReach& r = {}) {
    return view.BoxInFrustum(p.low[0] + r.shiftX - r.reach, p.low[1], p.low[2] + r.shiftZ - r.reach,
                             p.high[0] + r.shiftX + r.reach, p.high[1] + r.reach, p.high[2] + r.shiftZ + r.reach);
}

// Neighbouring strip pieces overlap by a pair, so they join into one run.
void AddToRuns(const TerrainStripPiece& p, PieceRuns& runs) {
    const int end = p.first + p.count;
    if (!runs.firsts.empty() && p.first <= runs.end) {
        runs.end = std::max(runs.end, end);
        runs.counts.back() = runs.end - runs.firsts.back();
        return;
    }
    runs.firsts.push_back(p.first);
    runs.counts.push_back(p.count);
    runs.end = end;
}

// Whether the pieces are those of the strip the buffers hold: a strip not
// made by UpdateTerrain is drawn whole.
bool PiecesCutFromStrip(int vertices) {
    return !g_terrain_pieces.empty() && g_terrain_pieces.back().first + g_terrain_pieces.back().count == vertices;
}

// Where the view's eye stands in the world; the view turns and moves but
// does not scale.
void EyeInWorld(float eye[3]) {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int k = 0; k < 3; ++k)
        eye[k] = -(m[4 * k] * m[12] + m[4 * k + 1] * m[13] + m[4 * k + 2] * m[14]);
}

// The ground's pieces in view, each set of runs drawn with the program built
// without the blocks its pieces cannot show; the cloud shadows move on once.
void DrawGroundInView() {
    if (!PiecesCutFromStrip(maxvbo)) {
        useTerrain(g_shadow_power);
        DrawStrip(vbo_vertex, vbo_normal, maxvbo);
        return;
    }
    KeepPieceMapBlocksCurrent();
    const unsigned int kBlockSets = kWithoutSand | kWithoutDetail | kWithoutRock | kWithoutRoad;
    static PieceRuns runs[kBlockSets + 1];
    for (PieceRuns& r : runs)
        r.Clear();
    float eye[3];
    EyeInWorld(eye);
    ZAV_Frustum view;
    view.UpdateFrustum();
    for (size_t i = 0; i < g_terrain_pieces.size(); ++i) {
        const TerrainStripPiece& p = g_terrain_pieces[i];
        if (PieceInView(view, p))
            AddToRuns(p, runs[TerrainPieceBlocks(p, eye) | g_piece_map_blocks.blocks[i]]);
    }
    BindStripArrays(vbo_vertex, vbo_normal);
    for (unsigned int blocks = 0; blocks <= kBlockSets; ++blocks) {
        if (runs[blocks].firsts.empty())
            continue;
        useTerrainPieces(g_shadow_power, blocks);
        DrawRuns(runs[blocks]);
    }
    UnbindStripArrays();
    AdvanceCloudShadows();
}

}  // namespace

namespace {

// The full-detail mesh, with the row and column of every pair when asked.
TerrainMesh BuildFullTerrainMesh(std::vector<std::pair<int, int>>* pairCells) {
    TerrainMesh mesh;
    // The count runs on across rows, so a flat map gets every eleventh pair.
    int skipped = 0;
    for (int a = kFirstLine; a <= kFullLastLine; a += kFullStep)
        for (int b = kFirstLine; b <= kFullLastLine; b += kFullStep) {
            if (SkipFullPair(a, b, skipped)) {
                ++skipped;
                continue;
            }
            skipped = 0;
            const bool edge = b <= kEdgeColumnsLow || b >= kEdgeColumnsHigh;
            PushTerrainPair(mesh, a, b, kFullStep, edge ? 1.0f : 0.0f);
            if (pairCells)
                pairCells->emplace_back(a, b);
        }
    return mesh;
}

// The least up share of the normals of vertices [first, end); -1 where one
// has no length or the mesh has no normals.
float LeastUp(const TerrainMesh& mesh, int first, int end) {
    if (mesh.normals.size() < static_cast<size_t>(end) * 3)
        return -1;
    float least = 1;
    for (int v = first; v < end; ++v) {
        const float* n = &mesh.normals[static_cast<size_t>(v) * 3];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0))
            return -1;
        least = std::min(least, n[1] / length);
    }
    return least;
}

// Vertices [first, end) of the strip as a piece, its box around them.
TerrainStripPiece MakePiece(const TerrainMesh& mesh, int first, int end) {
    TerrainStripPiece piece{first, end - first, {0, 0, 0}, {0, 0, 0}};
    for (int v = first; v < end; ++v)
        for (int k = 0; k < 3; ++k) {
            const float c = mesh.positions[static_cast<size_t>(v) * 4 + static_cast<size_t>(k)];
            if (v == first || c < piece.low[k])
                piece.low[k] = c;
            if (v == first || c > piece.high[k])
                piece.high[k] = c;
        }
    piece.leastUp = LeastUp(mesh, first, end);
    return piece;
}

}  // namespace

TerrainMesh BuildTerrainMesh() { return BuildFullTerrainMesh(nullptr); }

void PiecesInView(const std::vector<TerrainStripPiece>& pieces, std::vector<int>& firsts, std::vector<int>& counts) {
    ZAV_Frustum view;
    view.UpdateFrustum();
    PiecesInView(pieces, view, PieceReach{}, firsts, counts);
}

void PiecesInView(const std::vector<TerrainStripPiece>& pieces, ZAV_Frustum& view, const PieceReach& reach,
                  std::vector<int>& firsts, std::vector<int>& counts) {
    PieceRuns runs;
    for (const TerrainStripPiece& p : pieces)
        if (PieceInView(view, p, reach))
            AddToRuns(p, runs);
    firsts.insert(firsts.end(), runs.firsts.begin(), runs.firsts.end());
    counts.insert(counts.end(), runs.counts.begin(), runs.counts.end());
}

unsigned int TerrainPieceBlocks(const TerrainStripPiece& piece, const float eye[3]) {
    unsigned int blocks = 0;
    if (piece.low[1] >= kSandLine)
        blocks |= kWithoutSand;
    float nearest2 = 0;
    for (int k = 0; k < 3; ++k) {
        const float outside = std::max({piece.low[k] - eye[k], 0.0f, eye[k] - piece.high[k]});
        nearest2 += outside * outside;
    }
    if (nearest2 >= kDetailRange * kDetailRange)
        blocks |= kWithoutDetail;
    return blocks;
}

SeaSide PieceSeaSide(const TerrainStripPiece& piece) {
    const float kMargin = 0.01f;
    if (piece.low[1] > kMargin)
        return SeaSide::Above;
    if (piece.high[1] < -kMargin)
        return SeaSide::Below;
    return SeaSide::Across;
}

std::vector<TerrainStripPiece> CutTerrainStrip(const TerrainMesh& mesh,
                                               const std::vector<std::pair<int, int>>& pairCells, int columns) {
    std::vector<TerrainStripPiece> pieces;
    const int pairs = std::min(static_cast<int>(pairCells.size()), mesh.vertices() / 2);
    if (pairs < 2 || columns < 1)
        return pieces;
    // Pair p is vertices 2p and 2p + 1; the triangles between pairs p and
    // p + 1 start at 2p and 2p + 1, so a piece of pairs [p0, p1] that goes on
    // to p1 + 1 ends at vertex 2 p1 + 4.
    int start = 0;
    for (int p = 0; p < pairs; ++p) {
        const bool last = p + 1 == pairs;
        const bool rowEnds = last || pairCells[p + 1].first != pairCells[p].first;
        const bool pieceEnds = rowEnds || pairCells[p + 1].second / columns != pairCells[p].second / columns;
        if (!pieceEnds)
            continue;
        const int end = rowEnds ? 2 * p + 2 : 2 * p + 4;
        if (end - 2 * start >= 3)
            pieces.push_back(MakePiece(mesh, 2 * start, end));
        // The two triangles that join this row's last pair to the next row's
        // first are no ground: they span the map from its one border to the
        // other, a sheet in the sky wherever those borders stand higher than
        // the land between them.
        start = p + 1;
    }
    return pieces;
}

TerrainMesh BuildLowTerrainMesh() {
    TerrainMesh mesh;
    for (int a = kFirstLine; a <= kLowLastLine; a += kLowStep)
        for (int b = kFirstLine; b <= kLowLastLine; b += kLowStep) {
            if (FlatAcross(a, b, kLowStep) && FlatAcross(a + kLowStep, b + kLowStep, kLowStep))
                continue;
            PushTerrainPair(mesh, a, b, kLowStep, b == kFirstLine ? 1.0f : 0.0f);
        }
    return mesh;
}

TerrainMesh BuildFoamMesh() {
    TerrainMesh mesh;
    const int s = kFoamStep;
    for (int a = kFirstLine; a <= kFoamLastLine; a += s)
        for (int b = kFirstLine; b <= kFoamLastLine; b += s) {
            const float flag = b == kFirstLine ? 1.0f : 0.0f;
            PushVertex(mesh.positions, foam[a][b].x, pole[a][b].y, foam[a][b].z, flag);
            PushVertex(mesh.positions, foam[a + s][b].x, pole[a + s][b + s].y, foam[a][b + s].z, flag);
        }
    return mesh;
}

TerrainMesh TrianglesNearTheShore(const TerrainMesh& strip) {
    TerrainMesh list;
    const auto heightOf = [&](int v) { return strip.positions[static_cast<size_t>(v) * 4 + 1]; };
    for (int first = 0; first + 2 < strip.vertices(); ++first) {
        // A strip turns every second triangle's corners the other way round.
        const int corners[3] = {first % 2 ? first + 1 : first, first % 2 ? first : first + 1, first + 2};
        const float y[3] = {heightOf(corners[0]), heightOf(corners[1]), heightOf(corners[2])};
        const bool allAbove = y[0] >= kFoamShoreOuter && y[1] >= kFoamShoreOuter && y[2] >= kFoamShoreOuter;
        const bool allBelow = y[0] <= -kFoamShoreOuter && y[1] <= -kFoamShoreOuter && y[2] <= -kFoamShoreOuter;
        if (allAbove || allBelow)
            continue;
        for (int corner : corners) {
            const auto from = strip.positions.begin() + static_cast<long>(corner) * 4;
            list.positions.insert(list.positions.end(), from, from + 4);
        }
    }
    return list;
}

WaterMesh BuildWaterMesh() {
    const float tile = 12500, start = -25000, repeats = 200;
    WaterMesh mesh;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r) {
            const float x0 = tile * static_cast<float>(c) + start, x1 = x0 + tile;
            const float z0 = tile * static_cast<float>(r) + start, z1 = z0 + tile;
            const float u0 = repeats * static_cast<float>(c), u1 = u0 + repeats;
            const float v0 = repeats * static_cast<float>(r), v1 = v0 + repeats;
            mesh.positions.insert(mesh.positions.end(), {x0, 0, z0, x1, 0, z0, x1, 0, z1, x0, 0, z1});
            mesh.texcoords.insert(mesh.texcoords.end(), {u0, v0, u1, v0, u1, v1, u0, v1});
        }
    return mesh;
}

void GenTerrainData() {
    for (unsigned int* buffer :
         {&vbo_vertex, &vbo_normal, &vbo_lowvertex, &vbo_lownormal, &vbo_foamvertex, &vbo_wvertex, &vbo_wtexture})
        glGenBuffers(1, buffer);
}

void KillTerrainData() {
    for (unsigned int* buffer :
         {&vbo_vertex, &vbo_normal, &vbo_lowvertex, &vbo_lownormal, &vbo_foamvertex, &vbo_wvertex, &vbo_wtexture}) {
        glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
    KillSeaDepth();
    g_terrain_pieces.clear();
}

void UpdateTerrain() {
    std::vector<std::pair<int, int>> pairCells;
    const TerrainMesh mesh = BuildFullTerrainMesh(&pairCells);
    Upload(vbo_vertex, mesh.positions, GL_DYNAMIC_DRAW);
    Upload(vbo_normal, mesh.normals, GL_DYNAMIC_DRAW);
    maxvbo = mesh.vertices();
    g_terrain_pieces = CutTerrainStrip(mesh, pairCells, kPieceColumns);
    ++g_strip_generation;
    BuildGroundPieceShaders();
}

void UpdateLowTerrain() {
    const TerrainMesh mesh = BuildLowTerrainMesh();
    Upload(vbo_lowvertex, mesh.positions, GL_DYNAMIC_DRAW);
    Upload(vbo_lownormal, mesh.normals, GL_DYNAMIC_DRAW);
    lowmaxvbo = mesh.vertices();
}

void UpdateFoam() {
    const TerrainMesh mesh = TrianglesNearTheShore(BuildFoamMesh());
    Upload(vbo_foamvertex, mesh.positions, GL_DYNAMIC_DRAW);
    foammaxvbo = mesh.vertices();
}

void BuildWaterVBO() {
    const WaterMesh mesh = BuildWaterMesh();
    Upload(vbo_wvertex, mesh.positions, GL_STATIC_DRAW);
    Upload(vbo_wtexture, mesh.texcoords, GL_STATIC_DRAW);
    wmaxvbo = mesh.vertices();
}

void DrawTerrain() {
    const std::initializer_list<UnitTexture> units = {
        {0, terrainnormaltexture},   {1, grasstexture},     {2, sandtexture},
        {3, rocktexture},            {4, roadmaptexture},   {5, dirttexture},
        {7, dirtnormaltexture},      {8, rocknormaltexture}, {9, detailtexture},
        {10, groundtexture},         {11, gTexture[kSlotCloudShadows]},
        {12, gTexture[kSlotDetail]}, {13, detailNtexture},
    };
    BindUnits(units);
    DrawGroundInView();
    glUseProgram(0);
    ReleaseUnits(units);
}

void DrawTerrainDepth() {
    if (!PiecesCutFromStrip(maxvbo)) {
        useTerrainDepth();
        DrawStrip(vbo_vertex, vbo_normal, maxvbo);
        glUseProgram(0);
        return;
    }
    // Land wholly under the sea shows no fragment here; land wholly above it
    // needs no cut.
    static PieceRuns above, across;
    above.Clear();
    across.Clear();
    ZAV_Frustum view;
    view.UpdateFrustum();
    for (const TerrainStripPiece& p : g_terrain_pieces) {
        const SeaSide side = PieceSeaSide(p);
        if (side != SeaSide::Below && PieceInView(view, p))
            AddToRuns(p, side == SeaSide::Above ? above : across);
    }
    BindStripArrays(vbo_vertex, vbo_normal);
    const struct {
        const PieceRuns& runs;
        unsigned int blocks;
    } draws[] = {{above, kWithoutSeaCut}, {across, 0}};
    for (const auto& draw : draws) {
        if (draw.runs.firsts.empty())
            continue;
        useTerrainDepth(draw.blocks);
        DrawRuns(draw.runs);
    }
    UnbindStripArrays();
    glUseProgram(0);
}

void DrawLowTerrain() {
    const std::initializer_list<UnitTexture> units = {
        {0, terrainnormaltexture}, {1, grasstexture},      {2, sandtexture},
        {3, rocktexture},          {4, dirtnormaltexture}, {5, rocknormaltexture},
    };
    BindUnits(units);
    DrawStrip(vbo_lowvertex, vbo_lownormal, lowmaxvbo);
    glUseProgram(0);
    ReleaseUnits(units);
}

void DrawBlackTerrain() {
    DrawStrip(vbo_lowvertex, 0, lowmaxvbo);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
}

void DrawFoam() {
    DrawArrays(GL_TRIANGLES, vbo_foamvertex, 0, foammaxvbo);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
}

void DrawWater(float alpha) {
    useWater(lp, alpha);
    const std::initializer_list<UnitTexture> units = {
        {0, gTexture[kSlotWaterNormal1]}, {1, texturerefl},
        {2, texturerefr},                 {3, gTexture[kSlotWaterDudv]},
        {4, gTexture[kSlotWaterNormal2]}, {5, gTexture[kSlotWater2]},
        {6, gTexture[kSlotCloudShadows]}, {7, gt_seadepth},
    };
    BindUnits(units);
    DrawQuadBuffers(wmaxvbo, {vbo_wvertex, 3}, {vbo_wtexture, 2});
    glUseProgram(0);
    ReleaseUnits(units);

    if (fps > 2 && !g_pause) {
        watertimer += 0.00025f * g_rt;
        watertimer2 -= 0.0003f * g_rt;
    }
}
