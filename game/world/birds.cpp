// A flock of ambient birds over the map: each flies at its own height towards
// a target point, turns towards it a degree per frame and flaps its wings.
// All birds are one buffer of quads, built on the CPU each frame and uploaded
// only when a frame is drawn.
#include <GL/glew.h>

#include <cmath>

#include "core/zav.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"

birds bird[BIRDS_MAX];
float birdsize = 2.5f;
float machniecie = 0;
bool wktora = true;
unsigned int vbo_bvertex = 0, vbo_btexture = 0, vbo_bcolor = 0;
int bmaxvbo = 0;
int tv = -1, tc = -1;
float btexcoords[BIRDS_MAX * 8];

namespace {


const float kFlapStep = 0.125f;
const float kFlapReach = 0.75f;
const float kFlightSpeed = 0.45f;
const float kTargetRadius = 25;
const int kRetargetChance = 200;  // one in this many updates picks a new target anyway

// The streams the last update built, kept between frames so that no frame
// allocates them anew; uploaded by the next drawing that finds them changed.
std::vector<float> g_bird_position, g_bird_corner;
bool g_birds_changed = false;

// Birds keep to the map's 500 x 500 cells of 25 units.
float RandomMapCoordinate() { return 25.0f * static_cast<float>(ZAV_Rand() % 500); }

struct ConstantTexcoords {
    ConstantTexcoords() {
        const float quad[8] = {1, 1, 0, 1, 0, 0, 1, 0};
        for (int b = 0; b < BIRDS_MAX; ++b)
            for (int i = 0; i < 8; ++i)
                btexcoords[b * 8 + i] = quad[i];
    }
};
const ConstantTexcoords kTexcoords;

void Flap(float t) {
    machniecie += wktora ? -kFlapStep * t : kFlapStep * t;
    if (std::fabs(machniecie) > kFlapReach)
        wktora = !wktora;
}

// The four vertices of a bird as it stands: its position with the heading the
// program turns the corners by, and the corners of a square whose diagonal is
// the body and whose other two corners are the wing tips.
void WriteBird(const birds& b, float* position, float* corner) {
    const float s = birdsize;
    const float m = machniecie;
    const float corners[12] = {-s, 0, -s, s, m, -s, s, 0, s, -s, m, s};
    for (int v = 0; v < 4; ++v) {
        position[v * 4 + 0] = b.x;
        position[v * 4 + 1] = b.y;
        position[v * 4 + 2] = b.z;
        position[v * 4 + 3] = (b.kat - 45) * kDegToRad;
    }
    for (int i = 0; i < 12; ++i)
        corner[i] = corners[i];
}

void MoveBird(birds& b, float t) {
    const float wanted = b.dokat;  // the heading the previous update worked out
    b.dokat = fast_atan2f(b.dx - b.x, b.dz - b.z) / kDegToRad + 180;
    const float fromx = b.x;
    const float fromz = b.z;
    b.x -= kFlightSpeed * t * std::sin(b.kat * kDegToRad);
    b.z -= kFlightSpeed * t * std::cos(b.kat * kDegToRad);
    // Headings are not wrapped: the bird turns through the numerically shorter
    // side of the 0..360 scale, which may be the long way round.
    if (b.kat > wanted)
        b.kat -= t;
    else
        b.kat += t;
    if (PointCollisionRadius2d(fromx, fromz, b.dx, b.dz, kTargetRadius) || ZAV_Rand() % kRetargetChance == 0) {
        b.dx = RandomMapCoordinate();
        b.dz = RandomMapCoordinate();
    }
}

// Most frames of a headless flight are not drawn: the upload waits for the
// next one that is, and then carries the last update's birds.
void UploadChangedBirds() {
    if (!g_birds_changed)
        return;
    g_birds_changed = false;
    UploadFloatBuffer(vbo_bvertex, g_bird_position.data(), BIRDS_MAX * 16, GL_DYNAMIC_DRAW);
    UploadFloatBuffer(vbo_bcolor, g_bird_corner.data(), BIRDS_MAX * 12, GL_DYNAMIC_DRAW);
    UploadFloatBuffer(vbo_btexture, btexcoords, BIRDS_MAX * 8, GL_DYNAMIC_DRAW);
}

}  // namespace

void GenBirdsData() {
    glGenBuffers(1, &vbo_bvertex);
    glGenBuffers(1, &vbo_btexture);
    glGenBuffers(1, &vbo_bcolor);
    // New buffers are empty: the next drawing fills them from the last update.
    g_birds_changed = !g_bird_position.empty();
}

void KillBirdsData() {
    glDeleteBuffers(1, &vbo_bvertex);
    glDeleteBuffers(1, &vbo_btexture);
    glDeleteBuffers(1, &vbo_bcolor);
    vbo_bvertex = vbo_btexture = vbo_bcolor = 0;
}

void AddBirds() {
    for (birds& b : bird) {
        b.x = RandomMapCoordinate();
        b.z = RandomMapCoordinate();
        b.y = GetLandHeight(b.x, b.z) + 300 + static_cast<float>(ZAV_Rand() % 200);
        b.kat = static_cast<float>(ZAV_Rand() % 360);
        b.dx = RandomMapCoordinate();
        b.dz = RandomMapCoordinate();
    }
}

void StepBirds(std::vector<float>& position, std::vector<float>& corner) {
    const float t = g_rt;
    Flap(t);
    position.assign(BIRDS_MAX * 16, 0);
    corner.assign(BIRDS_MAX * 12, 0);
    tv = tc = -1;
    for (int i = 0; i < BIRDS_MAX; ++i) {
        WriteBird(bird[i], &position[static_cast<size_t>(i) * 16], &corner[static_cast<size_t>(i) * 12]);
        tv += 16;
        tc += 12;
        MoveBird(bird[i], t);
    }
}

void UpdateBirds() {
    StepBirds(g_bird_position, g_bird_corner);
    bmaxvbo = BIRDS_MAX * 4;
    g_birds_changed = true;
}

void RenderBirds() {
    if (tv < 1)
        return;
    UploadChangedBirds();
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gTexture[73]);
    useBirds();

    DrawQuadBuffers(bmaxvbo, {vbo_bvertex, 4}, {vbo_btexture, 2}, {vbo_bcolor, 3});
    glUseProgram(0);
    glEnable(GL_CULL_FACE);
}
