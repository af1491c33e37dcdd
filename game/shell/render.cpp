// The small drawing functions every screen and pass shares: textured quads in
// 2D and 3D, the sky, the default spheres and disk, the model tables' draws and
// stencil shadow volumes of single models. All draw with the current matrices
// and state and leave them as found, except where said.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "shell/daylight.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "world/shaders.h"

// Turns short calls into fixed-function GL work. Single quads go through one client-array strip,
// while larger batches are read from vertex buffers filled beforehand. A shadow draw picks its
// model, moves the light into that model's space, applies the placement, rebuilds the volume and
// draws it twice into the stencil buffer. That order matters, because the volume is built from the
// moved light and is kept in the model itself. The two buffer names here are valid between
// GenCData and KillCData, both of which need a current GL context.
unsigned int vbo_cvertex = 0, vbo_ctexture = 0;

namespace {

// Client arrays only: a bound array buffer would be read in their place.
void DrawStrip(int tex, int components, const float* vertices, const float* texcoords) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (tex != -1)
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(components, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    // The strip forms triangles 0-1-2 and 1-2-3, so the corners must come in zigzag order, both of
    // one edge and then both of the other; going round the outline would leave a gap and an
    // overlap.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// An index outside 0..MAXMODEL - 1 gives null, which the callers take as nothing to draw.
ZAV_Ms3d_model* ModelSlot(int model) { return model >= 0 && model < MAXMODEL ? &m_model[model] : nullptr; }

// A building model, or its level of detail lod when lod is 0 or more (the
// last one past the end, the model itself when it has none).
ZAV_Ms3d_model* BuildingLevel(int model, int lod) {
    if (model < 0 || model >= MAXBUILDMODEL)
        return nullptr;
    ZAV_Ms3d_model& whole = b_model[model];
    const int lods = whole.GetNumLods();
    if (lod < 0 || lods == 0)
        return &whole;
    // With 3 levels, lod 1 gives level 1 and lod 5 gives min(5, 2) = 2.
    return whole.GetLod(std::min(lod, lods - 1));
}

void DrawScaled(ZAV_Ms3d_model& model, float sx, float sy, float sz) {
    glPushMatrix();
    glScalef(sx, sy, sz);
    model.RenderGeometry();
    glPopMatrix();
}

// Replaces lp by the matrix that the GL calls in `inverse` build, times lp;
// the modelview stack is left as it was.
template <typename Calls>
void LightIntoModelSpace(float* lp, Calls inverse) {
    // The push, load and pop act on the current matrix mode but the read is of the modelview, so
    // GL_MODELVIEW must be the current mode here.
    glPushMatrix();
    glLoadIdentity();
    inverse();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    VMatMult(m, lp);
}

// The inverse of Place: a point of the world into the placement's space.
void Unplace(float x, float y, float z, float rotx, float roty, float rotz) {
    glRotatef(-rotz, 0, 0, 1);
    glRotatef(-roty, 1, 0, 0);
    glRotatef(-rotx, 0, 1, 0);
    glTranslatef(-x, -y, -z);
}

// Angles are in degrees, and rotx turns about the y axis while roty turns about the x axis. A
// vertex is turned by rotz first, then roty, then rotx, and moved last.
void Place(float x, float y, float z, float rotx, float roty, float rotz) {
    glTranslatef(x, y, z);
    glRotatef(rotx, 0, 1, 0);
    glRotatef(roty, 1, 0, 0);
    glRotatef(rotz, 0, 0, 1);
}

// Stores the model-space light in the model and rebuilds its volume from it.
void UpdateShadowVolume(ZAV_Ms3d_model& model, const float* lp, bool animated) {
    // The light and the volume belong to the model, not to a placement. A second placement of the
    // same model overwrites them, so each volume has to be drawn before the next update.
    std::copy(lp, lp + 4, model.m_shadowLight);
    if (animated)
        model.UpdateAnimationStencilShadowData();
    else
        model.UpdateStencilShadowData();
}

void DrawShadowVolume(ZAV_Ms3d_model& model, bool animated, bool caps) {
    if (animated)
        model.RenderShadowAnim(caps);
    else
        model.RenderShadow(caps);
}

// The volume into the stencil buffer, once per face side. Depth-fail counts
// the volume's faces behind the scene and needs the caps; depth-pass counts
// those in front and needs none.
void StencilShadowPasses(ZAV_Ms3d_model& model, bool animated, bool zfail) {
    if (zfail) {
        glCullFace(GL_FRONT);
        // Back faces add one where they lie behind the scene. A scene point inside the volume has
        // only the back face behind it and ends at 1; a point in front of the whole volume gets +1
        // and -1, and one beyond it gets neither, so both end at 0.
        glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
        DrawShadowVolume(model, animated, true);
        glCullFace(GL_BACK);
        // The decrement has to come second: GL_DECR stops at 0, so taking away first would lose
        // the count and the later increment would leave a false 1.
        glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
        DrawShadowVolume(model, animated, true);
    } else {
        glCullFace(GL_BACK);
        // Front faces that pass the depth test add one and back faces that pass take one away,
        // again adding first because of the clamp at 0.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        DrawShadowVolume(model, animated, false);
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        DrawShadowVolume(model, animated, false);
    }
}

// The modelview already holds the placement; scales and draws the volume.
void PlacedShadow(ZAV_Ms3d_model& model, float size, const float* lp, bool animated, bool zfail) {
    // A size of 2 gives a factor of 1.98. The scale stays on the modelview, so the caller must
    // have pushed the matrix and pops it afterwards.
    const float s = 0.99f * size;
    glScalef(s, s, s);
    UpdateShadowVolume(model, lp, animated);
    StencilShadowPasses(model, animated, zfail);
}

}  // namespace

void DrawBQuad(int tex, float tx1, float tx2, float ty1, float ty2, float vx1, float vx2, float vy1, float vy2) {
    const float vertices[8] = {vx1, vy1, vx2, vy1, vx1, vy2, vx2, vy2};
    const float texcoords[8] = {tx1, ty1, tx2, ty1, tx1, ty2, tx2, ty2};
    DrawStrip(tex, 2, vertices, texcoords);
}

void DrawBQuad3d(int tex, float tx1, float tx2, float ty1, float ty2, float vx1, float vx2, float vy1, float vy2,
                 float vz1, float vz2) {
    const float vertices[12] = {vx1, vy1, vz1, vx2, vy1, vz1, vx1, vy2, vz2, vx2, vy2, vz2};
    const float texcoords[8] = {tx1, ty1, tx2, ty1, tx1, ty2, tx2, ty2};
    DrawStrip(tex, 3, vertices, texcoords);
}

ScopedCapability::ScopedCapability(unsigned int capability, bool on)
    : capability_(capability), was_(glIsEnabled(capability) == GL_TRUE) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

ScopedCapability::~ScopedCapability() {
    if (was_)
        glEnable(capability_);
    else
        glDisable(capability_);
}

void UploadFloatBuffer(unsigned int buffer, const float* data, long floats, unsigned int usage) {
    // Both factors are widened before the multiplication, so a large count does not overflow where
    // long has 32 bits.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(floats) * static_cast<GLsizeiptr>(sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Sized without data first, so the driver can hand the old storage to the draw still using it.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, usage);
    // With no floats the buffer is left with empty storage and data is not read, so it may be
    // null.
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// firsts and counts are in vertices, not quads: a count of 8 draws two quads. With runs at 0 the
// arrays are set up and switched off again without a draw.
void DrawQuadBufferRuns(const int* firsts, const int* counts, int runs, QuadStream position, QuadStream texcoord,
                        QuadStream colour) {
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, position.vbo);
    // The pointer call records the buffer bound at that moment, and the null is an offset of 0
    // into it. Each bind must therefore come directly before its own pointer call.
    glVertexPointer(position.size, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, texcoord.vbo);
    glTexCoordPointer(texcoord.size, GL_FLOAT, 0, nullptr);
    // Without a colour buffer the current GL colour applies to the whole batch.
    if (colour.vbo) {
        glEnableClientState(GL_COLOR_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, colour.vbo);
        glColorPointer(colour.size, GL_FLOAT, 0, nullptr);
    }
    if (runs == 1)
        glDrawArrays(GL_QUADS, firsts[0], counts[0]);
    else if (runs > 1)
        glMultiDrawArrays(GL_QUADS, firsts, counts, runs);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DrawQuadBuffers(int count, QuadStream position, QuadStream texcoord, QuadStream colour) {
    const int first = 0;
    DrawQuadBufferRuns(&first, &count, 1, position, texcoord, colour);
}

// One unit is one pixel only while the viewport is also width by height. GL guarantees just two
// levels of projection stack, so these calls should not be nested.
void PushPixelProjection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PushScreenProjection() { PushPixelProjection(scwidth, scheight); }

void PopScreenProjection() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The modelview is popped last, so that it is also the matrix mode left current for later
    // drawing.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DrawSky(float x, float y, float z) {
    // With depth writes off the sky leaves no depth behind, so whatever is drawn later is not
    // hidden by it.
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glTranslatef(x, y, z);
    // An ef_con of 0.2 passes about 0.7; a higher ef_con lowers the value.
    useSky(skyboxchange, (0.8f - ef_con) + 0.1f);
    // Unit 0 last, so that it is the active one for the draw.
    const struct {
        GLenum unit;
        int slot;
    } layers[] = {{GL_TEXTURE3, 1}, {GL_TEXTURE2, 12}, {GL_TEXTURE1, 11}, {GL_TEXTURE0, 10}};
    for (const auto& layer : layers) {
        glActiveTexture(layer.unit);
        glBindTexture(GL_TEXTURE_2D, gTexture[layer.slot]);
    }
    if (g_model_skysphere.GetNumGroups() > 0)
        g_model_skysphere.RenderGroup(0);
    glUseProgram(0);
    // Texturing is switched off on the upper units so that later fixed-function draws use unit 0
    // alone.
    for (GLenum unit : {GL_TEXTURE3, GL_TEXTURE2, GL_TEXTURE1}) {
        glActiveTexture(unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    glPopMatrix();
    glDepthMask(GL_TRUE);
}

void RenderSmallSphere(float radius) { DrawScaled(g_model_defaultsmallsphere, radius, radius, radius); }
void RenderSphere(float radius) { DrawScaled(g_model_defaultsphere, radius, radius, radius); }
void RenderDisk(float radius) { DrawScaled(g_model_defaultdisk, radius, radius, 1); }

void ScissorAroundSquare(float x, float y, float half) {
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The bounds start inverted, so the first corner replaces both of them.
    double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int corner = 0; corner < 4; ++corner) {
        GLdouble at[3];
        // Bit 0 of corner picks the x side and bit 1 the y side: 0 is (-, -), 1 is (+, -), 2 is
        // (-, +), 3 is (+, +). All four are needed, since a turned square can have its extremes at
        // any of them.
        gluProject(x + (corner & 1 ? half : -half), y + (corner & 2 ? half : -half), 0, model, projection, viewport,
                   &at[0], &at[1], &at[2]);
        for (int k = 0; k < 2; ++k) {
            low[k] = std::min(low[k], at[k]);
            high[k] = std::max(high[k], at[k]);
        }
    }
    const int left = static_cast<int>(std::floor(low[0])) - 1, bottom = static_cast<int>(std::floor(low[1])) - 1;
    // Edges at 10.3 and 20.2 give a left of 10 - 1 = 9 and a width of 21 + 1 - 9 = 13. gluProject
    // and glScissor both count from the bottom left, so y needs no flip.
    glScissor(left, bottom, static_cast<int>(std::ceil(high[0])) + 1 - left,
              static_cast<int>(std::ceil(high[1])) + 1 - bottom);
    glEnable(GL_SCISSOR_TEST);
}

void RenderMs3d(int model) {
    if (ZAV_Ms3d_model* m = ModelSlot(model))
        m->Render();
}

void RenderBuilding(int model, int lod) {
    if (ZAV_Ms3d_model* m = BuildingLevel(model, lod))
        m->Render();
}

void RenderBuildingGeometry(int model, int lod) {
    if (ZAV_Ms3d_model* m = BuildingLevel(model, lod))
        m->RenderGeometry();
}

void GenCData() {
    glGenBuffers(1, &vbo_cvertex);
    glGenBuffers(1, &vbo_ctexture);
}

void KillCData() {
    glDeleteBuffers(1, &vbo_cvertex);
    glDeleteBuffers(1, &vbo_ctexture);
    // glDeleteBuffers ignores the name 0, so after this reset a second call does nothing.
    vbo_cvertex = vbo_ctexture = 0;
}

void VMatMult(float* M, float* v) {
    // The result is gathered apart from v because every row reads all four old components. The
    // translation in M[12..14] is multiplied by v[3]: a light with w 1 is moved by it, while one
    // with w 0 is a direction and is only turned.
    float out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = M[i] * v[0] + M[4 + i] * v[1] + M[8 + i] * v[2] + M[12 + i] * v[3];
    std::copy(out, out + 4, v);
}

void ZAV_CalcLightPosition(float* lp, dMatrix matrix) {
    dMatrix inverse = matrix.Inverse();
    VMatMult(&inverse[0][0], lp);
}

// A null model returns before lp is touched. Otherwise lp is overwritten, so each further model
// needs a fresh copy of the world light.
void ZAV_DrawVisibleStencilShadow(ZAV_Ms3d_model* model, dMatrix matrix, bool zfail, float* lp) {
    if (!model)
        return;
    ZAV_CalcLightPosition(lp, matrix);
    glPushMatrix();
    glMultMatrixf(&matrix[0][0]);
    glScalef(0.99f, 0.99f, 0.99f);
    const bool animated = model->IsAnimation();
    UpdateShadowVolume(*model, lp, animated);
    StencilShadowPasses(*model, animated, zfail);
    glPopMatrix();
}

void RenderModelShadow(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                       float* lp) {
    ZAV_Ms3d_model* m = ModelSlot(model);
    if (!m)
        return;
    LightIntoModelSpace(lp, [&] { Unplace(x, y, z, rotx, roty, rotz); });
    glPushMatrix();
    Place(x, y, z, rotx, roty, rotz);
    PlacedShadow(*m, size, lp, false, true);
    glPopMatrix();
}

void RenderModelShadow2(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                        float* lp, bool anim, float xx, float yy, float zz, float rotxx, float rotyy, float rotzz) {
    ZAV_Ms3d_model* m = ModelSlot(model);
    if (!m)
        return;
    // The model sits at (xx .. rotzz) inside the placement (x .. rotz).
    LightIntoModelSpace(lp, [&] {
        Unplace(xx, yy, zz, rotxx, rotyy, rotzz);
        Unplace(x, y, z, rotx, roty, rotz);
    });
    glPushMatrix();
    Place(x, y, z, rotx, roty, rotz);
    Place(xx, yy, zz, rotxx, rotyy, rotzz);
    PlacedShadow(*m, size, lp, anim, true);
    glPopMatrix();
}

void RenderBuildingShadow(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                          float* lp, int lod) {
    // The volume is built from the chosen level's own mesh, so passing the lod the building is
    // drawn with keeps shadow and shape in step.
    ZAV_Ms3d_model* m = BuildingLevel(model, lod);
    if (!m)
        return;
    LightIntoModelSpace(lp, [&] { Unplace(x, y, z, rotx, roty, rotz); });
    glPushMatrix();
    Place(x, y, z, rotx, roty, rotz);
    PlacedShadow(*m, size, lp, false, true);
    glPopMatrix();
}
