// Particles: one pool of camera-facing quads for fire, smoke, dust, water and
// the rest. The simulation and the stream building work on the CPU arrays; the
// upload and the single draw call are the only GL work.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/zav.h"
#include "flight/wind.h"
#include "gl/zav_gl.h"
#include "shell/camera.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/particles.h"
#include "world/shaders.h"

flary flara[FLARES_MAX];
int drawmaxflares[FLARES_MAX];
int ileflar = 0;
flary flaraadd[FLARE_SMOKE_QUEUE];
unsigned int vbo_fvertex = 0, vbo_ftexture = 0, vbo_fcolor = 0;
long fmaxvbo = 0;
float ftexcoords[FLARES_MAX * 16];
float txc[FLARE_TYPES], tyc[FLARE_TYPES];

namespace {


// Life units a nominal frame uses, and the spans of the two fades.
const float kLifePerFrame = 0.5f;
const float kFadeInLife = 40;
const float kFadeOutLife = 50;

// Smoke born from dying fire.
const int kFireType = 0;
const int kNoRollType = 1;
const float kSmokeSize = 7;
const float kSmokeLifeFactor = 3.5f;
const int kSmokeBirthsPerStep = FLARE_SMOKE_QUEUE - 1;

// Below this height a flare is gone for good (sunk into the sea floor or
// dropped through the water): its slot goes back to the pool.
const float kSunkHeight = -1;

// Every slot below this one is in use. A spawn takes the first free slot, and
// with thousands of smoke and dust flares alive, starting the search here
// spares a walk over the whole pool for each one.
int g_first_maybe_free = 0;

// The position stream as last built and uploaded: the draw finds the quads
// in view from it (the pool itself moves on before the next build).
std::vector<float> g_flare_position;

// A quad's corner lies at (+-1, +-1) times its size from the centre, rolled
// and turned to face the viewer: never further than sqrt(2) times the size.
const float kCornerReach = 1.4143f;

// The atlas on unit 0, the scene's depth (for the soft edges) on unit 1.
void BindFlareTextures() {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gTexture[44]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texturez);
}

// What a draw of the particles leaves: no program, smooth shading, depth
// writes on, unit 1 off and unit 0 active.
void LeaveFlareDrawState() {
    glUseProgram(0);
    glShadeModel(GL_SMOOTH);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
}

void FreeFlare(int slot) {
    flara[slot].jest = false;
    g_first_maybe_free = std::min(g_first_maybe_free, slot);
}

// Each vertex of a quad: the corner in quad units and its offset inside one
// atlas cell (a cell spans 0.25 by 0.125 of the atlas).
const float kCorners[16] = {1, -1, 0, 0, -1, -1, 0.25f, 0, -1, 1, 0.25f, 0.125f, 1, 1, 0, 0.125f};

// The constant tables: the corner stream for the whole pool and each type's cell.
struct ConstantTables {
    ConstantTables() {
        for (int q = 0; q < FLARES_MAX; ++q)
            for (int i = 0; i < 16; ++i)
                ftexcoords[q * 16 + i] = kCorners[i];
        for (int t = 0; t < FLARE_TYPES; ++t) {
            txc[t] = static_cast<float>(t % 4) * 0.25f;
            tyc[t] = static_cast<float>(t / 4) * 0.125f;
        }
    }
};
const ConstantTables kTables;

// The alpha of a flare with life c left: a fade-in over the first 40 life
// units, a fade-out over the last 50 (the fade-out wins where both apply).
float FlareAlpha(float c, float defczas) {
    float alpha = 1;
    if (c > defczas - kFadeInLife)
        alpha = (defczas - c) * 0.025f;
    if (c < kFadeOutLife)
        alpha = 0.02f * c;
    return alpha;
}

// One frame of one flare; `before` is the record as it was at the start of the step.
void MoveFlare(flary& f, const flary& before, float t) {
    f.size = before.size * (1 + 0.004f * before.sizer * t);
    if (before.rotx != 0 || before.roty != 0) {
        const float d = before.speed * t;
        const float heading = before.rotx * kDegToRad;
        const float pitch = before.roty * kDegToRad;
        f.x -= std::sin(heading) * std::cos(pitch) * d;
        f.y -= std::sin(pitch) * d;
        f.z -= std::cos(heading) * std::cos(pitch) * d;
    }
    // The wind pushes on the flare's size before this frame's growth.
    const float e = before.size * wind.strength * 0.004f * before.windr * t;
    f.x -= std::sin(wind.rotx * kDegToRad) * e;
    f.z -= std::cos(wind.rotx * kDegToRad) * e;
    f.rot += 0.01f * t;
    f.col = FlareAlpha(before.czas, before.defczas);
    f.czas -= kLifePerFrame * t;
}

// A third of the fire flares that die turn into smoke where they were.
void QueueSmoke(const flary& fire, int& queued) {
    if (ZAV_Rand() % 3 != 0)
        return;
    // Past the cap each further birth overwrites the last record, which is never spawned.
    flary& smoke = flaraadd[queued];
    smoke = fire;
    smoke.jaka = 2 + ZAV_Rand() % 3;
    smoke.size = kSmokeSize;
    smoke.czas = kSmokeLifeFactor * fire.czas_start;
    smoke.speed = fire.speed * static_cast<float>(1 + ZAV_Rand() % 10);
    if (queued < kSmokeBirthsPerStep)
        ++queued;
}

}  // namespace

void GenFlaresData() {
    glGenBuffers(1, &vbo_fvertex);
    glGenBuffers(1, &vbo_ftexture);
    glGenBuffers(1, &vbo_fcolor);
}

void KillFlaresData() {
    glDeleteBuffers(1, &vbo_fvertex);
    glDeleteBuffers(1, &vbo_ftexture);
    glDeleteBuffers(1, &vbo_fcolor);
    vbo_fvertex = vbo_ftexture = vbo_fcolor = 0;
}

void ResetFlares() {
    for (flary& f : flara)
        f.jest = false;
    ileflar = 0;
    g_first_maybe_free = 0;
}

void AddFlare(int jaki, float xw, float yw, float zw, float size, float czas, float rotx, float roty, float speed,
              float sizer, float windr) {
    // Written so that a NaN height is refused too.
    if (!(yw > 0))
        return;
    // The type picks the atlas cell: one outside the atlas has nothing to show.
    if (jaki < 0 || jaki >= FLARE_TYPES)
        return;
    for (int slot = g_first_maybe_free; slot < FLARES_MAX; ++slot) {
        flary& f = flara[slot];
        if (f.jest)
            continue;
        g_first_maybe_free = slot + 1;
        f.jest = true;
        f.jaka = jaki;
        f.x = xw;
        f.y = yw;
        f.z = zw;
        f.size = size;
        f.czas = f.czas_start = f.defczas = czas;
        f.rotx = rotx;
        f.roty = roty;
        f.speed = speed;
        f.sizer = sizer;
        f.windr = windr;
        f.col = 0;
        f.rot = jaki == kNoRollType ? 0 : static_cast<float>(ZAV_Rand() % 360);
        return;
    }
    g_first_maybe_free = FLARES_MAX;
}

void UpdateFlares() {
    ileflar = 0;
    for (int i = 0; i < FLARES_MAX; ++i) {
        flary& f = flara[i];
        if (!f.jest)
            continue;
        // Water dropped over the sea sinks through; kept, it would never age and
        // the pool would fill until no fire could be put out.
        if (!(f.y > kSunkHeight)) {
            FreeFlare(i);
            continue;
        }
        drawmaxflares[ileflar++] = i;
    }
}

void UpdateMathFlares() {
    const float t = g_rt;
    int queued = 0;
    for (int n = 0; n < ileflar; ++n) {
        const int slot = drawmaxflares[n];
        flary& f = flara[slot];
        const flary before = f;
        MoveFlare(f, before, t);
        if (before.czas < 0) {
            if (before.jaka == kFireType)
                QueueSmoke(before, queued);
            FreeFlare(slot);
        }
    }
    for (int i = 0; i < queued; ++i) {
        const flary& s = flaraadd[i];
        AddFlare(s.jaka, s.x, s.y, s.z, s.size, s.czas, s.rotx, s.roty, s.speed, 1, 1);
    }
}

void BuildFlareStreams(std::vector<float>& position, std::vector<float>& colour) {
    position.resize(static_cast<size_t>(ileflar) * 16);
    colour.resize(static_cast<size_t>(ileflar) * 16);
    // Flares that died in the last step are still written: their alpha is spent.
    for (int n = 0; n < ileflar; ++n) {
        const flary& f = flara[drawmaxflares[n]];
        for (int v = 0; v < 4; ++v) {
            float* p = &position[static_cast<size_t>(n * 16 + v * 4)];
            p[0] = f.x;
            p[1] = f.y;
            p[2] = f.z;
            p[3] = f.size;
            float* c = &colour[static_cast<size_t>(n * 16 + v * 4)];
            c[0] = txc[f.jaka];
            c[1] = tyc[f.jaka];
            c[2] = f.rot;
            c[3] = f.col;
        }
    }
}

void UpdateFlaresVBO() {
    // Kept between drawn frames, so that none allocates the streams anew.
    static std::vector<float> colour;
    BuildFlareStreams(g_flare_position, colour);
    fmaxvbo = 4L * ileflar;
    const long floats = 16L * ileflar;
    UploadFloatBuffer(vbo_fvertex, g_flare_position.data(), floats, GL_DYNAMIC_DRAW);
    UploadFloatBuffer(vbo_fcolor, colour.data(), floats, GL_DYNAMIC_DRAW);
    UploadFloatBuffer(vbo_ftexture, ftexcoords, floats, GL_DYNAMIC_DRAW);
}

void VisibleFlareRuns(ZAV_Frustum& view, const float* position, int quads, std::vector<int>& firsts,
                      std::vector<int>& counts) {
    firsts.clear();
    counts.clear();
    for (int quad = 0; quad < quads; ++quad) {
        const float* p = position + 16L * quad;
        if (!view.SphereInFrustum(dVector(p[0], p[1], p[2], 1), p[3] * kCornerReach))
            continue;
        if (!firsts.empty() && firsts.back() + counts.back() == 4 * quad)
            counts.back() += 4;
        else {
            firsts.push_back(4 * quad);
            counts.push_back(4);
        }
    }
}

void DrawFlaresVBO() {
    if (fmaxvbo < 1)
        return;
    // The particles in view only: a pool of thousands (the towns' chimneys,
    // the dust) mostly lies outside it, and a software renderer clips and
    // bins every quad it is given. With none in view the scene's depth is not
    // sampled either, which would make the driver finish the scene so far.
    static std::vector<int> firsts, counts;
    ZAV_Frustum view;
    view.UpdateFrustum();
    VisibleFlareRuns(view, g_flare_position.data(), static_cast<int>(g_flare_position.size() / 16), firsts, counts);
    if (firsts.empty()) {
        BindFlareTextures();
        LeaveFlareDrawState();
        return;
    }
    // The particles are laid over the scene by their alpha wherever they are
    // drawn; in the cockpit view they follow the markers, which leave
    // blending off, and unblended each would show as its whole square.
    const ScopedCapability blending(GL_BLEND, true);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    useFlares();

    // The program turns the corners towards the viewer with the camera's
    // rotation in unit 5's texture matrix. That matrix is also the fourth
    // shadow split's, so it is given back as found.
    glActiveTexture(GL_TEXTURE5);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(cam.roty, 1, 0, 0);
    glRotatef(cam.rotx, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);

    BindFlareTextures();
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    DrawQuadBufferRuns(firsts.data(), counts.data(), static_cast<int>(firsts.size()), {vbo_fvertex, 4},
                       {vbo_ftexture, 4}, {vbo_fcolor, 4});

    glActiveTexture(GL_TEXTURE5);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    LeaveFlareDrawState();
}

namespace {

const float kSpriteCorners[12] = {1, -1, 0, -1, -1, 0, -1, 1, 0, 1, 1, 0};
const float kSpriteTexcoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};

// One quad facing the camera at (x, y, z), rolled by rotz degrees and scaled.
void DrawSprite(float x, float y, float z, float rotz, float sx, float sy, float sz) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kSpriteCorners);
    glTexCoordPointer(2, GL_FLOAT, 0, kSpriteTexcoords);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glTranslatef(x, y, z);
    glRotatef(-cam.rotx, 0, 1, 0);
    glRotatef(-cam.roty, 1, 0, 0);
    glRotatef(rotz, 0, 0, 1);
    glScalef(sx, sy, sz);
    glDrawArrays(GL_QUADS, 0, 4);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace

void DrawFlare(float x, float y, float z, float size, float rotz) { DrawSprite(x, y, z, rotz, size, size, size); }

void DrawFlareWH(float x, float y, float z, float size, float rotz, float w, float h) {
    DrawSprite(x, y, z, rotz, size * w, size * h, size);
}
