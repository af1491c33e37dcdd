// Grass: small blades on the visible cells around the camera, in a near set
// (drawn three times, shifted) and a far set, rebuilt when the visible window
// changes.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/zav.h"
#include "flight/wind.h"
#include "gl/zav_gl.h"
#include "shell/camera.h"
#include "shell/loading.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "world/grass_internal.h"
#include "world/shaders.h"
#include "world/terrain.h"
#include "world/vegetation.h"

float grassposc[GRASS_VARIATIONS], grasstypex[GRASS_VARIATIONS], grasstypez[GRASS_VARIATIONS],
    grasssize[GRASS_VARIATIONS];
unsigned int vbo_grassvertex = 0, vbo_grasstex = 0, vbo_grassvertex2 = 0, vbo_grasstex2 = 0;
int grassmaxvbo = 0, grassmaxvbo2 = 0;
int MAXGRASSRANGE = 4;

namespace {
const int kShadowsTexture = 104;   // "gfx/sky/shadows.png"
const float kNearCell = 40;        // cells closer than this feed the near set
const float kLowestBlade = 8;      // blades at or below this height (shore, water) are left out
const int kFirstCell = 6, kLastCell = 494;  // the window never leaves these (upper bound excluded)
const int kMaxBlades = GRASS_VARIATIONS / 2;  // variation pairs per cell
const float kTallestBlade = 1;     // a blade's size (its height and half width) stays under this
// grass2.vert sways a near blade's tip by at most 10 x its "windstrength",
// which useGrass2 sets to 0.004 x the wind's strength.
const float kSwayPerWind = 0.04f;

// The sets last built, kept for their cells' pieces when drawn.
GrassSets g_grass;
}  // namespace

void FillGrassTables() {
    for (int q = 0; q < 2; ++q) {
        grassposc[q] = 0;
        grasstypex[q] = (ZAV_Rand() % 4) * 0.25f;
        grasssize[q] = 0.5f;
    }
    for (int q = 2; q < GRASS_VARIATIONS; ++q) {
        grassposc[q] = (ZAV_Rand() % 2000) * 0.001f - 1;
        grasstypex[q] = (ZAV_Rand() % 4) * 0.25f + 0.001f;
        grasssize[q] = (ZAV_Rand() % 10) * 0.05f + 0.5f;
    }
    for (int q = 0; q < GRASS_VARIATIONS; ++q)
        grasstypez[q] = grasstypex[q] + 10.25f;
}

void GenGrassData() {
    glGenBuffers(1, &vbo_grassvertex);
    glGenBuffers(1, &vbo_grasstex);
    glGenBuffers(1, &vbo_grassvertex2);
    glGenBuffers(1, &vbo_grasstex2);
    FillGrassTables();
}

void KillGrassData() {
    glDeleteBuffers(1, &vbo_grassvertex);
    glDeleteBuffers(1, &vbo_grasstex);
    glDeleteBuffers(1, &vbo_grassvertex2);
    glDeleteBuffers(1, &vbo_grasstex2);
    vbo_grassvertex = vbo_grasstex = vbo_grassvertex2 = vbo_grasstex2 = 0;
    grassmaxvbo = grassmaxvbo2 = 0;
    g_grass = GrassSets{};
}

GrassWindow GrassWindowAround(float camX, float camZ) {
    // Both ends are kept within 6..494: an end clamped the other way than the
    // edge cut would leave an empty window anyway.
    const double r = MAXGRASSRANGE;
    auto low = [&](float c) { return CellIndex(c / TERRAIN_CELL_SIZE - r + 1, kFirstCell, kLastCell); };
    auto high = [&](float c) { return CellIndex(c / TERRAIN_CELL_SIZE + r - 1, kFirstCell, kLastCell); };
    return {low(camX), high(camX), low(camZ), high(camZ)};
}

namespace {

GrassPiece EmptyPiece(int first) {
    const float inf = std::numeric_limits<float>::infinity();
    return {first, 0, {inf, inf, inf}, {-inf, -inf, -inf}};
}

void Enclose(GrassPiece& piece, float x, float y, float z) {
    const float point[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        piece.low[k] = std::min(piece.low[k], point[k]);
        piece.high[k] = std::max(piece.high[k], point[k]);
    }
}

void AddBlades(int i, int j, bool nearCell, GrassSets& sets) {
    const int blades = pole[i][j].maxgrass < kMaxBlades ? pole[i][j].maxgrass : kMaxBlades;
    const size_t first = nearCell ? sets.nearSizes.size() : sets.farVertices.size() / 3;
    GrassPiece piece = EmptyPiece(static_cast<int>(first));
    for (int w = 0; w < blades; ++w) {
        const float hx = static_cast<float>(i) + grassposc[2 * w];
        const float hz = static_cast<float>(j) + grassposc[2 * w + 1];
        const float h = GetLandHeightGrass(hx, hz);
        if (h <= kLowestBlade)
            continue;
        const float x = hx * TERRAIN_CELL_SIZE, z = hz * TERRAIN_CELL_SIZE;
        const float t = grasstypez[2 * w + 1], u = grasstypex[2 * w + 1], s = grasssize[2 * w + 1];
        Enclose(piece, x, h, z);
        piece.count += 3;
        if (nearCell) {
            sets.nearVertices.insert(sets.nearVertices.end(), {x, h, z, -t, x, h, z, t, x, h, z, u});
            sets.nearSizes.insert(sets.nearSizes.end(), {s, s, s});
        } else {
            sets.farVertices.insert(sets.farVertices.end(), {0, h + s, 0, s, h, 0, -s, h, 0});
            sets.farTexcoords.insert(sets.farTexcoords.end(),
                                     {u + 0.123f, 0, x, z, u + 0.23f, 1, x, z, u, 1, x, z});
        }
    }
    if (piece.count > 0)
        (nearCell ? sets.nearPieces : sets.farPieces).push_back(piece);
}

void Upload(unsigned int buffer, const std::vector<float>& data) {
    if (data.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
}

}  // namespace

// The blades are opaque where drawn, so their order changes no pixel; laid
// nearest first, the blades behind fail the depth test before they are shaded.
std::vector<GrassCell> GrassCellsNearestFirst(const GrassWindow& window, float camX, float camZ) {
    std::vector<GrassCell> cells;
    for (int j = window.z0; j < window.z1; ++j)
        for (int i = window.x0; i < window.x1; ++i)
            if (pole[i][j].jest && pole[i][j].maxgrass > 0)
                cells.push_back({i, j});
    const float cx = camX / TERRAIN_CELL_SIZE, cz = camZ / TERRAIN_CELL_SIZE;
    auto away = [cx, cz](const GrassCell& c) {
        const float dx = static_cast<float>(c.i) + 0.5f - cx, dz = static_cast<float>(c.j) + 0.5f - cz;
        return dx * dx + dz * dz;
    };
    std::stable_sort(cells.begin(), cells.end(),
                     [&away](const GrassCell& a, const GrassCell& b) { return away(a) < away(b); });
    return cells;
}

void BuildGrassSets(GrassSets& sets) {
    sets.nearVertices.clear();
    sets.nearSizes.clear();
    sets.farVertices.clear();
    sets.farTexcoords.clear();
    sets.nearPieces.clear();
    sets.farPieces.clear();
    for (const GrassCell& c : GrassCellsNearestFirst(GrassWindowAround(cam.x, cam.z), cam.x, cam.z))
        AddBlades(c.i, c.j, pole[c.i][c.j].odl < kNearCell, sets);
}

void UpdateGrass() {
    BuildGrassSets(g_grass);
    grassmaxvbo = static_cast<int>(g_grass.nearSizes.size());
    grassmaxvbo2 = static_cast<int>(g_grass.farVertices.size() / 3);
    Upload(vbo_grassvertex, g_grass.nearVertices);
    Upload(vbo_grasstex, g_grass.nearSizes);
    Upload(vbo_grassvertex2, g_grass.farVertices);
    Upload(vbo_grasstex2, g_grass.farTexcoords);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace {

void BindUnit(int unit, unsigned int texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Only the cells that can show are sent: a software renderer works out every
// vertex it is given, and most of the window round the camera lies outside the view.
void DrawSet(unsigned int vertices, int vertexSize, unsigned int texcoords, int texcoordSize,
             const std::vector<GrassPiece>& pieces, ZAV_Frustum& view, const PieceReach& reach) {
    static std::vector<int> firsts, counts;
    firsts.clear();
    counts.clear();
    PiecesInView(pieces, view, reach, firsts, counts);
    if (firsts.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glVertexPointer(vertexSize, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, texcoords);
    glTexCoordPointer(texcoordSize, GL_FLOAT, 0, nullptr);
    glMultiDrawArrays(GL_TRIANGLES, firsts.data(), counts.data(), static_cast<GLsizei>(firsts.size()));
}

}  // namespace

void DrawGrass(float shadow) {
    ZAV_Frustum view;
    view.UpdateFrustum();
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    // Unit 4's texture matrix is also a shadow split's: the camera turn the
    // blades face with is taken back afterwards.
    glActiveTexture(GL_TEXTURE4);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(cam.rotx, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);

    BindUnit(0, grassdecal);
    BindUnit(2, detailtexture);
    BindUnit(3, gTexture[kShadowsTexture]);
    BindUnit(5, grasstexture);
    BindUnit(7, roadmaptexture);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    if (grassmaxvbo > 0) {
        const float reach = kTallestBlade + kSwayPerWind * std::fabs(wind.strength);
        for (int copy = 0; copy < 3; ++copy) {
            // The first copy stands where built; the others shift by random
            // offsets, in cells (grass2.vert's "pos").
            const float shiftX = grassposc[2 * copy], shiftZ = grassposc[2 * copy + 1];
            useGrass2(windparam, shadow, shiftX, shiftZ);
            DrawSet(vbo_grassvertex, 4, vbo_grasstex, 1, g_grass.nearPieces, view,
                    {shiftX * TERRAIN_CELL_SIZE, shiftZ * TERRAIN_CELL_SIZE, reach});
        }
    }
    glEnable(GL_CULL_FACE);
    if (grassmaxvbo2 > 0) {
        useGrass(shadow);
        DrawSet(vbo_grassvertex2, 3, vbo_grasstex2, 4, g_grass.farPieces, view, {0, 0, kTallestBlade});
    }

    glUseProgram(0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int unit : {7, 5, 3, 2}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE4);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
    glShadeModel(GL_SMOOTH);
}
