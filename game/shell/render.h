// The drawing primitives every screen uses.
#pragma once

#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"
#include "shell/daylight.h"

struct GLUquadric;

// ==== drawing primitives (shell/render.cpp) ============================================

// A textured quad: corners (vx1, vy1), (vx2, vy1), (vx1, vy2), (vx2, vy2) with
// texture coordinates (tx1, ty1) ... (tx2, ty2). tex -1 keeps the bound texture.
void DrawBQuad(int tex, float tx1, float tx2, float ty1, float ty2, float vx1, float vx2, float vy1, float vy2);
// The same in 3D: vz1 belongs to the vy1 edge, vz2 to the vy2 edge.
void DrawBQuad3d(int tex, float tx1, float tx2, float ty1, float ty2, float vx1, float vx2, float vy1, float vy2,
                 float vz1, float vz2);
void DrawSky(float x, float y, float z);
// One stream of a batch of quads: its vertex buffer and floats per vertex.
struct QuadStream {
    unsigned int vbo;
    int size;
};
// Draws `count` vertices of quads from vertex buffers: positions, texture
// coordinates on unit 0 and, when its buffer is not 0, colours. The client
// arrays are switched off and no buffer is bound afterwards; the program and
// textures stay as the caller set them.
void DrawQuadBuffers(int count, QuadStream position, QuadStream texcoord, QuadStream colour = {0, 0});
// The same for runs of vertices [firsts[i], firsts[i] + counts[i]) of the buffers.
void DrawQuadBufferRuns(const int* firsts, const int* counts, int runs, QuadStream position, QuadStream texcoord,
                        QuadStream colour = {0, 0});
// A GL capability (GL_BLEND, GL_DEPTH_TEST, ...) switched on or off for a
// scope and given back as it was found when the scope ends.
class ScopedCapability {
public:
    ScopedCapability(unsigned int capability, bool on);
    ~ScopedCapability();
    ScopedCapability(const ScopedCapability&) = delete;
    ScopedCapability& operator=(const ScopedCapability&) = delete;

private:
    unsigned int capability_;
    bool was_;
};
// Fills a vertex buffer with `floats` floats (GL_DYNAMIC_DRAW, GL_STATIC_DRAW
// or GL_STREAM_DRAW), replacing its storage; no buffer is bound afterwards.
void UploadFloatBuffer(unsigned int buffer, const float* data, long floats, unsigned int usage);
// Saves both matrices and sets a pixel projection of the window (origin
// bottom left) with an identity model-view; Pop puts both back.
// A pixel projection 0..width by 0..height with an identity model-view, both
// matrices saved for PopScreenProjection.
void PushPixelProjection(int width, int height);
void PushScreenProjection();
void PopScreenProjection();
void RenderSmallSphere(float radius);
void RenderSphere(float radius);
void RenderDisk(float radius);  // scaled in x and y only
// Turns on a scissor box around the square of half size `half` about (x, y)
// in the model-view's units: the box of its corners in window pixels under the
// matrices and viewport in force, a pixel wider each side for the edges'
// rounding. For stencil clips, whose clears and wide quads need touch no more.
void ScissorAroundSquare(float x, float y, float half);
void RenderMs3d(int model);
// lod -1 draws the whole model; 0 or more its level of detail (the last when past it).
void RenderBuilding(int model, int lod);
void RenderBuildingGeometry(int model, int lod);

extern unsigned int vbo_cvertex, vbo_ctexture;
void GenCData();
void KillCData();

// v = M v, M 16 floats in OpenGL column-major order.
void VMatMult(float* M, float* v);
// Moves the light lp into the space of matrix.
void ZAV_CalcLightPosition(float* lp, dMatrix matrix);
// Stencil shadow volumes of single models; lp is a world light (x, y, z, w)
// and comes back in the model's space.
void ZAV_DrawVisibleStencilShadow(ZAV_Ms3d_model* model, dMatrix matrix, bool zfail, float* lp);
void RenderModelShadow(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                       float* lp);
void RenderModelShadow2(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                        float* lp, bool anim, float xx, float yy, float zz, float rotxx, float rotyy, float rotzz);
void RenderBuildingShadow(int model, float x, float y, float z, float rotx, float roty, float rotz, float size,
                          float* lp, int lod);

// ==== frame loop (shell/main.cpp) ======================================================

// Start-up's render sizes and frame target.
extern int rozmx, rozmy;            // size of the low-resolution passes, 0.35 of the screen
// Sets rozmx and rozmy from the screen size, at least one pixel each.
void SetLowPassSizes();
extern unsigned int textureframe;   // the frame's colour target
extern unsigned int texturemenu;    // the menu panel's colour target, screen size, RGBA
extern unsigned int cockpittex;        // the cockpit instruments' picture, screen size, RGBA
// The scene's depth and stencil, screen size; particles, clouds and rain read it
// on unit 1 for their soft edges while it is still attached to sFBO.
extern unsigned int texturez;
// Scratch images of the post passes: backgroundtexture and texturebloom window
// size, blur2 and ssao_texture rozmx by rozmy (all RGB).
extern unsigned int backgroundtexture, texturebloom, blur2, ssao_texture;
// The bloom's wide glow, blurred at half the small size (WideGlowSize of rozmx
// by that of rozmy, RGB) in wFBO, the two taking turns.
extern unsigned int wideglow, wideglow2;

// The rest of start-up's render targets (screen size unless noted): the menu
// tablet's and the hangar map's pictures, the shadow and light-ray scratch
// images (textureblow rozmx by rozmy), the captured frame the fades blend from,
// and the ambient occlusion's normal and depth image (rozmx by rozmy, RGBA32F).
extern unsigned int texturetablet, textureshadow, textureblow, mblur;
extern unsigned int ssao_texture_normal_depth;
// The searchlight cone's quadric: smooth normals with texture coordinates.
struct GLUquadric;
extern GLUquadric* quadric;
