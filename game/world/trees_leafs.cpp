// Falling leaves around the pilot on foot: up to 300 leaves that sink, drift
// with the wind and tumble, batched into one buffer a frame.
#include <GL/glew.h>

#include <cmath>

#include "core/zav.h"
#include "flight/wind.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/geometry.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/shaders.h"
#include "world/terrain.h"
#include "world/trees_internal.h"
#include "world/vegetation.h"

s_leafs leafs[LEAFS_MAX];
float lverts[LEAF_BATCH_FLOATS], ltexs[LEAF_BATCH_FLOATS];
// Both indices move in step, sixteen floats a leaf, which is why DrawLeafsEnd can size both
// uploads from ltv alone.
int ltv = -1, ltt = -1;
unsigned int vbo_lvertex = 0, vbo_ltexture = 0;
int lmaxvbo = 0;

namespace {
const int kLeafTexture = 15;  // "gfx/leafs.png"
// Four corners of four floats, the same in each of the two streams.
const int kQuadFloats = 16;

// The cell under a leaf on one axis, kept within the grid.
int LeafCell(float world) { return CellIndex(world / TERRAIN_CELL_SIZE, 1, TERRAIN_CELLS); }
}  // namespace

void GenLeafsData() {
    glGenBuffers(1, &vbo_lvertex);
    glGenBuffers(1, &vbo_ltexture);
}

void KillLeafsData() {
    glDeleteBuffers(1, &vbo_lvertex);
    glDeleteBuffers(1, &vbo_ltexture);
    // Zeroed names make a second call harmless, since glDeleteBuffers ignores 0.
    vbo_lvertex = vbo_ltexture = 0;
}

void DrawLeafsBeg() { ltv = ltt = -1; }

// The leaf's centre is split over the streams: z rides as the fourth vertex component, x and y as
// the last two texture ones. Angles are in radians here.
void AddLeaf(float x, float y, float z, float size, float rotx, float roty, float tx1, float tx2) {
    // The last index written would be ltv + 16, so a quad ending exactly at 9999 still fits: 625
    // quads in all, more than the 300 leaves need.
    if (ltv + kQuadFloats >= LEAF_BATCH_FLOATS)
        return;
    const float vertex[kQuadFloats] = {size, -size, rotx, z, -size, -size, rotx, z,
                                       -size, size, rotx, z, size, size, rotx, z};
    const float texture[kQuadFloats] = {tx1, -roty, x, y, tx2, -roty, x, y, tx2, roty, x, y, tx1, roty, x, y};
    for (int k = 0; k < kQuadFloats; ++k) {
        lverts[++ltv] = vertex[k];
        ltexs[++ltt] = texture[k];
    }
}

void AddLeaf() {
    for (s_leafs& leaf : leafs) {
        if (leaf.jest)
            continue;
        // Offsets run from -20 to 19.9 in steps of 0.1.
        leaf.x = cam.x + (ZAV_Rand() % 400) * 0.1f - 20;
        leaf.z = cam.z + (ZAV_Rand() % 400) * 0.1f - 20;
        leaf.y = cam.y + 7;
        leaf.rotx = static_cast<float>(ZAV_Rand() % 360);
        leaf.roty = static_cast<float>(ZAV_Rand() % 360);
        leaf.jaki = (ZAV_Rand() % 4) * 0.25f;
        // The cell must be set at spawn, because the first move reads the ground height through it
        // before recomputing it.
        leaf.polx = LeafCell(leaf.x);
        leaf.polz = LeafCell(leaf.z);
        leaf.jest = true;
        return;
    }
}

void BatchAndMoveLeafs(bool paused) {
    const float a = wind.rotx * kDegToRad;
    const float e = wind.strength * 0.01f * g_rt;
    for (s_leafs& leaf : leafs) {
        if (!leaf.jest)
            continue;
        // Batched before the move, so a paused leaf is still drawn and one freed below shows for
        // this last frame.
        AddLeaf(leaf.x, leaf.y, leaf.z, 0.1f, leaf.rotx * kDegToRad, leaf.roty * kDegToRad, leaf.jaki,
                leaf.jaki + 0.25f);
        if (paused)
            continue;
        leaf.y -= 0.04f * g_rt;
        if (leaf.y < pole[leaf.polx][leaf.polz].y - 20)
            leaf.jest = false;
        leaf.x -= std::sin(a) * e;
        leaf.z -= std::cos(a) * e;
        leaf.rotx += 3 * g_rt;
        leaf.roty += 3 * g_rt;
        leaf.polx = LeafCell(leaf.x);
        leaf.polz = LeafCell(leaf.z);
    }
}

void MaybeSpawnLeaf() {
    // About 15 leaves a second at any frame rate.
    const int k = static_cast<int>(60 / g_rt * 0.05f + 1);
    if (ZAV_Rand() % k == 0)
        AddLeaf();
}

void DrawLeafsEnd() {
    if (ltv < 0)
        return;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>((ltv + 1) * sizeof(float));
    lmaxvbo = (ltv + 1) / 4;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_lvertex);
    glBufferData(GL_ARRAY_BUFFER, bytes, lverts, GL_DYNAMIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    // glTexCoordPointer captures the buffer bound at its call, so this bind has to come first.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_ltexture);
    glBufferData(GL_ARRAY_BUFFER, bytes, ltexs, GL_DYNAMIC_DRAW);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(4, GL_FLOAT, 0, nullptr);

    // Leaves write no depth, so the bare parts of a quad cannot hide what is drawn behind it
    // later.
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    useLeafs();
    glDrawArrays(GL_QUADS, 0, lmaxvbo);
    glUseProgram(0);
    glShadeModel(GL_SMOOTH);
    glDepthMask(GL_TRUE);

    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DrawLeafs() {
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, gTexture[kLeafTexture]);
    DrawLeafsBeg();
    // A tumbling quad turns either face to the camera.
    glDisable(GL_CULL_FACE);
    BatchAndMoveLeafs(g_pause);
    DrawLeafsEnd();
    if (!g_pause)
        MaybeSpawnLeaf();
    glEnable(GL_CULL_FACE);
}
