// Small GL utilities: whole text files, swap control, wireframe, 2D and
// sphere-map modes, mouse and angle conversions, and immediate-mode quads.
#include "gl/zav_gl.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sys_files.h"
#include "sys_window.h"

// Reads text files into malloc buffers, sets fixed-function GL state, converts mouse positions and
// directions, and draws textured quads. The state functions act directly on the current context,
// so each Beg or Push call needs its matching End or Pop in nested order to keep the matrix stacks
// balanced. Quad calls pass through the two SimpleFront variants, which choose the texture
// orientation, and end in DrawFront, which emits the vertices. The centred variants first shift
// the position by half the size.
char* ZAV_TextFileRead(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    std::vector<unsigned char> bytes;
    if (Sys_ReadWholeFile(path, bytes, mode) != Sys_ReadResult::Ok || bytes.empty())
        return nullptr;
    char* text = static_cast<char*>(malloc(bytes.size() + 1));
    if (!text)
        return nullptr;
    memcpy(text, bytes.data(), bytes.size());
    text[bytes.size()] = 0;
    return text;
}

// ---- swap control -------------------------------------------------------------------

void ZAV_SetVSync(int interval) { Sys_SetSwapInterval(interval); }

int ZAV_GetVSync() { return Sys_GetSwapInterval(); }

// ---- modes ----------------------------------------------------------------------------

void ZAV_WireFrame() {
    // The flag lasts between calls and starts false, so the first toggle selects lines. After
    // ZAV_WireFrame(true) has set lines, that first toggle selects lines again.
    static bool wireframe = false;
    wireframe = !wireframe;
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
}

void ZAV_WireFrame(bool on) { glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL); }

// Saves both matrices on their own stacks and leaves GL_MODELVIEW as the current matrix mode.
void ZAV_Beg2dMode() {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void ZAV_End2dMode() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Depth testing is on from here, whatever its setting was before ZAV_Beg2dMode.
    glEnable(GL_DEPTH_TEST);
}

// Texture generation belongs to the active texture unit, so the same unit must be active when
// ZAV_EndEnvMode runs.
void ZAV_BegEnvMode() {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void ZAV_EndEnvMode() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

// ---- texture units and model frames -----------------------------------------------------

void ZAV_BindTextureUnit(int unit, unsigned int texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void ZAV_TexturingOff(std::initializer_list<int> units) {
    for (int unit : units) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

void ZAV_PushFrame(const dMatrix& frame) {
    glPushMatrix();
    // glMultMatrixf reads 16 consecutive floats from this address, column by column, so dMatrix
    // must keep its elements contiguous starting at m_front.m_x.
    glMultMatrixf(&frame.m_front.m_x);
}

void ZAV_PopFrame() { glPopMatrix(); }

// ---- conversions ------------------------------------------------------------------------

float ZAV_GetGlMouseX(int position, int extent, float scale) {
    // The float factor keeps the division from truncating. Position 200 of 800 at scale 2 gives 25
    // percent, then 0.5 - 1 = -0.5. The extent must not be zero.
    return scale / 100.0f * (position * 100.0f / extent) - 1.0f;
}

float ZAV_GetGlMouseY(int position, int extent, float scale) {
    return scale / 100.0f * (position * -100.0f / extent) + 1.0f;
}

namespace {

// Degrees from radians by the single-precision constant the game's angles were tuned with.
const double kRadiansPerDegree = 0.017453292f;

}  // namespace

// The x difference comes first in atan2, so +Z is 0 degrees and +X is 90; coinciding points give
// 0.
float ZAV_LookAtX(float x1, float z1, float x2, float z2) {
    return static_cast<float>(std::atan2(static_cast<double>(x2 - x1), static_cast<double>(z2 - z1)) /
                              kRadiansPerDegree);
}

// The horizontal distance is never negative, which keeps the result within -90 to 90. Differences
// of 3, 5 and 4 in x, y and z give atan2(5, 5), or 45 degrees.
float ZAV_LookAtY(float x1, float y1, float z1, float x2, float y2, float z2) {
    const double dx = x2 - x1;
    const double dz = z2 - z1;
    return static_cast<float>(std::atan2(static_cast<double>(y2 - y1), std::sqrt(dx * dx + dz * dz)) /
                              kRadiansPerDegree);
}

// ---- quads ------------------------------------------------------------------------------

namespace {

// Texture coordinates of the four corners: top left, top right, bottom right, bottom left.
struct QuadCoords {
    float s[4];
    float t[4];
};

// With positive sizes the corners run clockwise seen from +Z, which is a back face under GL's
// default winding. Their order must match QuadCoords.
void DrawFront(float x, float y, float z, float width, float height, float depth, const QuadCoords& tc) {
    const float px[4] = {x, x + width, x + width, x};
    const float py[4] = {y + height, y + height, y, y};
    glBegin(GL_QUADS);
    glNormal3f(1.0f, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        // Set before the vertex, because glVertex3f captures the current texture coordinate.
        glTexCoord2f(tc.s[i], tc.t[i]);
        glVertex3f(px[i], py[i], z + depth);
    }
    glEnd();
}

}  // namespace

void ZAV_SimpleFront(float x, float y, float z, float width, float height, float depth, float u, float v) {
    // t is 0 along the top edge, so the first uploaded row of an image appears at the top; the
    // _Rev variant swaps this.
    DrawFront(x, y, z, width, height, depth, QuadCoords{{0, u, u, 0}, {0, 0, v, v}});
}

void ZAV_SimpleFront_Rev(float x, float y, float z, float width, float height, float depth, float u, float v) {
    DrawFront(x, y, z, width, height, depth, QuadCoords{{0, u, u, 0}, {v, v, 0, 0}});
}

void ZAV_CreateQuad(unsigned int, unsigned int, float x, float y, float z, float width, float height, float depth,
                    float u, float v) {
    // DrawFront adds the full depth back, so z = 0 with depth 2 starts at -1 and draws at 1.
    ZAV_SimpleFront(x + width * -0.5f, y + height * -0.5f, z + depth * -0.5f, width, height, depth, u, v);
}

void ZAV_CreateQuad_Rev(unsigned int, unsigned int, float x, float y, float z, float width, float height,
                        float depth, float u, float v) {
    ZAV_SimpleFront_Rev(x + width * -0.5f, y + height * -0.5f, z + depth * -0.5f, width, height, depth, u, v);
}

void ZAV_CreateQuadL(unsigned int, unsigned int, float x, float y, float z, float width, float height, float depth,
                     float u, float v) {
    ZAV_SimpleFront(x, y, z, width, height, depth, u, v);
}

void ZAV_CreateQuad(unsigned int a, unsigned int b, float x, float y, float z, float width, float height,
                    float depth) {
    ZAV_CreateQuad(a, b, x, y, z, width, height, depth, 1.0f, 1.0f);
}

void ZAV_CreateQuad2d(unsigned int, unsigned int, float x, float y, float width, float height) {
    ZAV_Beg2dMode();
    // Identity matrices make these normalised device coordinates: a quad at (0, 0) with width and
    // height 2 fills the viewport.
    ZAV_SimpleFront(x + width * -0.5f, y + height * -0.5f, 0.0f, width, height, 0.0f, 1.0f, 1.0f);
    ZAV_End2dMode();
}
