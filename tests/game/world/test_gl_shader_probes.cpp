// Probe renders of the laid-out GLSL programs: small scenes drawn from vertex
// streams packed the way the game packs them, read back pixel by pixel.
//
// The scene: a 256 x 256 window, a 60-degree perspective (near 1, far 1000
// unless a probe needs more), the camera placed as the game places it (turn
// about X by its pitch, about Y by its heading, then move), a black
// background. Each sprite probe puts the camera at a few headings (and a
// pitch), the sprite straight ahead 40 units away, and checks that its centre
// shows the colour of its atlas cell and that it spans its size across and up
// the screen (points just inside lit, points just outside black): a sprite
// that did not face the camera would shrink or vanish at some heading.
// Beside the sprites: a soft particle against nearer scene depth, models placed
// through "modelview" or the GL stack, the first motion-blurred frame, and the
// terrain under the engine's cascaded shadows and in fog.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "clip_quad.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/shell.h"
#include "world/shader_rules.h"
#include "world/sea_depth.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/trees_internal.h"

using koravel_test::ReadPixel;

namespace {

const std::string kShaderDir = std::string(KORAVEL_RUNTIME_DIR) + "/shader/";
const int kWindow = 256;
const float kPi = 3.14159265f;

struct Vec3 {
    float x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalized(Vec3 a) { return a * (1.0f / std::sqrt(Dot(a, a))); }

using Rgba = std::array<uint8_t, 4>;

// ---- programs, textures and uniforms ------------------------------------------------------

GLuint LoadProgram(const char* fragment, const char* vertex) {
    const std::string f = kShaderDir + fragment;
    const GLuint program = vertex ? ZAV_LoadFragmentVertexShader(f.c_str(), (kShaderDir + vertex).c_str(), nullptr)
                                  : ZAV_LoadFragmentShader(f.c_str(), nullptr);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE) << fragment;
    return program;
}

GLint Location(GLuint program, const char* name) {
    const GLint location = glGetUniformLocation(program, name);
    EXPECT_GE(location, 0) << name;
    return location;
}
void SetFloat(GLuint p, const char* name, float a) { glUniform1f(Location(p, name), a); }
void SetVec2(GLuint p, const char* name, float a, float b) { glUniform2f(Location(p, name), a, b); }
void SetVec3(GLuint p, const char* name, float a, float b, float c) { glUniform3f(Location(p, name), a, b, c); }
void SetVec4(GLuint p, const char* name, float a, float b, float c, float d) {
    glUniform4f(Location(p, name), a, b, c, d);
}
void SetSampler(GLuint p, const char* name, int unit) { glUniform1i(Location(p, name), unit); }

// New textures are made on a unit no probe samples, so making one never
// disturbs what is bound for the draw.
const int kScratchUnit = 15;

// A texture of w x h texels given bottom row first, sampled without filtering.
GLuint MakeTexture(int w, int h, const std::vector<Rgba>& texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glActiveTexture(GL_TEXTURE0);
    return texture;
}
GLuint MakeSolid(Rgba colour) { return MakeTexture(1, 1, {colour}); }

// The scene's depth as the translucent passes read it: one window depth everywhere.
GLuint MakeDepth(float depth) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glActiveTexture(GL_TEXTURE0);
    return texture;
}

void Bind(int unit, GLuint texture, GLenum target = GL_TEXTURE_2D) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, texture);
    glActiveTexture(GL_TEXTURE0);
}

// Atlas cells: column c, row r of a 4-wide atlas.
Rgba CellColour(int column, int row) {
    return {static_cast<uint8_t>(30 + 60 * column), static_cast<uint8_t>(20 + 25 * row), 200, 255};
}
GLuint MakeAtlas(int rows) {
    std::vector<Rgba> texels;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c)
            texels.push_back(CellColour(c, r));
    return MakeTexture(4, rows, texels);
}

// ---- camera --------------------------------------------------------------------------------

struct Camera {
    Vec3 eye;
    float heading, pitch;  // degrees, as the game's cam.rotx and cam.roty
};

void ApplyCamera(const Camera& cam, double far_plane = 1000) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 1, far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(cam.pitch, 1, 0, 0);
    glRotatef(cam.heading, 0, 1, 0);
    glTranslatef(-cam.eye.x, -cam.eye.y, -cam.eye.z);
}

// The camera's turn alone into a texture matrix, as the particle and flare
// drawers load it (pitch and heading) or the grass drawer (heading only).
void LoadCameraTurn(int unit, const Camera& cam, bool heading_only = false) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (!heading_only)
        glRotatef(cam.pitch, 1, 0, 0);
    glRotatef(cam.heading, 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

void ResetTextureMatrices() {
    glMatrixMode(GL_TEXTURE);
    for (int unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glLoadIdentity();
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
}

// Screen axes and viewing direction in the world.
struct Axes {
    Vec3 right, up, forward;
};
Axes CameraAxes(const Camera& cam) {
    glPushMatrix();
    glLoadIdentity();
    glRotatef(cam.pitch, 1, 0, 0);
    glRotatef(cam.heading, 0, 1, 0);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    return {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {-m[2], -m[6], -m[10]}};
}

struct WindowPoint {
    int x, y;
    float depth;
};
WindowPoint Project(Vec3 p) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz);
    return {static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)), static_cast<float>(wz)};
}

Rgba PixelAt(Vec3 world) {
    const WindowPoint w = Project(world);
    return ReadPixel(w.x, w.y);
}
bool IsBlack(const Rgba& p) { return p[0] < 4 && p[1] < 4 && p[2] < 4; }

::testing::AssertionResult NearColour(const Rgba& got, const Rgba& want, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << int(got[0]) << ", " << int(got[1]) << ", "
                                                 << int(got[2]) << "), want (" << int(want[0]) << ", "
                                                 << int(want[1]) << ", " << int(want[2]) << ")";
    return ::testing::AssertionSuccess();
}

// A quad sprite centred at `centre` facing the camera, `half_across` and
// `half_up` world units in size: lit just inside, black just outside, the
// colour `want` in the middle.
void ExpectFacingSprite(const Camera& cam, Vec3 centre, float half_across, float half_up, const Rgba& want) {
    const Axes a = CameraAxes(cam);
    EXPECT_TRUE(NearColour(PixelAt(centre), want)) << "at the centre";
    for (float side : {-1.0f, 1.0f}) {
        EXPECT_FALSE(IsBlack(PixelAt(centre + a.right * (0.8f * side * half_across)))) << "inside across " << side;
        EXPECT_TRUE(IsBlack(PixelAt(centre + a.right * (1.2f * side * half_across)))) << "outside across " << side;
        EXPECT_FALSE(IsBlack(PixelAt(centre + a.up * (0.8f * side * half_up)))) << "inside up " << side;
        EXPECT_TRUE(IsBlack(PixelAt(centre + a.up * (1.2f * side * half_up)))) << "outside up " << side;
    }
}

const float kDistance = 40;

// Views of a sprite straight ahead: headings all round, level and pitched.
const Camera kViews[] = {
    {{100, 50, 100}, 0, 0},   {{100, 50, 100}, 37, 0},    {{100, 50, 100}, 90, 0},
    {{100, 50, 100}, 200, 0}, {{100, 50, 100}, 300, -25}, {{100, 50, 100}, 135, 20},
};

class ShaderProbeTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWindow, kWindow); }
    void SetUp() override {
        GLWindowTest::SetUp();
        glClearColor(0, 0, 0, 0);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        ResetTextureMatrices();
    }
    void TearDown() override {
        glUseProgram(0);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisable(GL_BLEND);
        ResetTextureMatrices();
        for (int unit = 0; unit <= kScratchUnit; ++unit)
            Bind(unit, 0);
        Bind(6, 0, GL_TEXTURE_2D_ARRAY);
        for (GLuint t : textures_)
            glDeleteTextures(1, &t);
        for (GLuint p : programs_)
            glDeleteProgram(p);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

public:
    // Loads a program, makes it current and deletes it after the test.
    GLuint Program(const char* fragment, const char* vertex) {
        programs_.push_back(LoadProgram(fragment, vertex));
        glUseProgram(programs_.back());
        return programs_.back();
    }
    // A texture deleted after the test.
    GLuint Keep(GLuint texture) {
        textures_.push_back(texture);
        return texture;
    }

protected:
    // Draws quads (or triangles) from client streams of the given widths.
    static void Draw(GLenum mode, int vertices, const float* position, int position_size, const float* texcoord,
                     int texcoord_size, const float* colour = nullptr, int colour_size = 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(position_size, GL_FLOAT, 0, position);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(texcoord_size, GL_FLOAT, 0, texcoord);
        if (colour) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(colour_size, GL_FLOAT, 0, colour);
        }
        glDrawArrays(mode, 0, vertices);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

private:
    std::vector<GLuint> textures_;
    std::vector<GLuint> programs_;
};

// ---- particles -----------------------------------------------------------------------------

// One particle's three streams, four vertices each, as the particle buffer holds them.
struct ParticleStreams {
    float position[16], corner[16], colour[16];
};
ParticleStreams PackParticle(Vec3 at, float size, int type, float roll, float alpha) {
    const float corners[16] = {1, -1, 0, 0, -1, -1, 0.25f, 0, -1, 1, 0.25f, 0.125f, 1, 1, 0, 0.125f};
    ParticleStreams s{};
    for (int v = 0; v < 4; ++v) {
        const float pos[4] = {at.x, at.y, at.z, size};
        const float col[4] = {(type % 4) * 0.25f, (type / 4) * 0.125f, roll, alpha};
        for (int k = 0; k < 4; ++k) {
            s.position[v * 4 + k] = pos[k];
            s.corner[v * 4 + k] = corners[v * 4 + k];
            s.colour[v * 4 + k] = col[k];
        }
    }
    return s;
}

// The particle program's sun power as the binder sets it: 0.4 (0.9 - the
// time of day's darkness, 0 at noon to 0.78 at night).
float ParticleSunPower(float darkness) { return (0.9f - darkness) * 0.4f; }

// The particle program set up as the particle drawer leaves it, lit so that
// the atlas colour comes through unchanged (no fog, noon, the sun overhead).
GLuint UseParticles(ShaderProbeTest& test, const Camera& cam, float darkness = 0, Vec3 sun = {0, 1, 0}) {
    const GLuint p = test.Program("flares.frag", "flares.vert");
    SetSampler(p, "dtexture", 0);
    SetSampler(p, "Ztexture", 1);
    SetFloat(p, "fog2", 8);
    SetVec2(p, "persp", 1, 1000);
    SetFloat(p, "scale", 20);
    SetVec2(p, "rozm", kWindow, kWindow);
    SetFloat(p, "fogcolors", 0);
    SetVec4(p, "fogcolors2", 0.3f, 0.41f, 0.57f, 1);
    SetFloat(p, "modyf", 0);  // as in the game, where no binder sets it
    SetFloat(p, "sunpower", ParticleSunPower(darkness));
    SetVec3(p, "lpos", sun.x, sun.y, sun.z);
    LoadCameraTurn(5, cam);
    return p;
}

class ParticleProbe : public ShaderProbeTest {};

TEST_F(ParticleProbe, LandsOnItsPixelWithItsCellsColourFacingTheCameraAtAnyHeading) {
    const int type = 6;  // dust: column 2, row 1
    for (const Camera& cam : kViews) {
        SCOPED_TRACE("heading " + std::to_string(cam.heading) + " pitch " + std::to_string(cam.pitch));
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const Axes a = CameraAxes(cam);
        const Vec3 centre = cam.eye + a.forward * kDistance;
        UseParticles(*this, cam);
        Bind(0, Keep(MakeAtlas(8)));
        Bind(1, Keep(MakeDepth(1)));
        const float size = 3;
        const ParticleStreams s = PackParticle(centre, size, type, 0, 1);
        Draw(GL_QUADS, 4, s.position, 4, s.corner, 4, s.colour, 4);
        ExpectFacingSprite(cam, centre, size, size, CellColour(type % 4, type / 4));
    }
}

// Particles take the world's light as the ground does: at night, with the sun
// below the horizon, dust is as dark as the ground round it (its ambient floor,
// 0.35 of the sun's light, dimmed by the night), not lit as by day; the far
// ones fade into the night's dimmed fog, not into the day's. Fire and the
// explosion's flash give their own light and stay bright.
TEST_F(ParticleProbe, DustAtNightIsAsDarkAsTheNightWhileFireStillGlows) {
    const Camera cam = kViews[0];
    const float farPlane = 5000;
    ApplyCamera(cam, farPlane);
    const Axes a = CameraAxes(cam);
    Bind(0, Keep(MakeAtlas(8)));
    Bind(1, Keep(MakeDepth(1)));
    struct Case {
        const char* what;
        int type;
        float darkness, distance;
        Vec3 sun;
        int maxBlue, minBlue;  // the cell's blue is 200; the day's fog colour's blue 145
    };
    const Case cases[] = {
        {"dust at noon, near", 6, 0, kDistance, {0.3f, 1, 0}, 255, 180},
        {"dust at night, near", 6, 0.78f, kDistance, {0.3f, -1, 0}, 60, 0},
        {"dust at night, far in the fog", 6, 0.78f, 2500, {0.3f, -1, 0}, 36, 0},
        {"fire at night", 0, 0.78f, kDistance, {0.3f, -1, 0}, 255, 180},
        {"explosion's flash at night", 17, 0.78f, kDistance, {0.3f, -1, 0}, 255, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glClear(GL_COLOR_BUFFER_BIT);
        const GLuint p = UseParticles(*this, cam, c.darkness, c.sun);
        SetFloat(p, "fogcolors", 1);  // thick enough to hide the far one whole
        SetVec2(p, "persp", 1, farPlane);
        const Vec3 centre = cam.eye + a.forward * c.distance;
        const ParticleStreams s = PackParticle(centre, c.distance * 0.1f, c.type, 0, 1);
        Draw(GL_QUADS, 4, s.position, 4, s.corner, 4, s.colour, 4);
        const int blue = PixelAt(centre)[2];
        EXPECT_LE(blue, c.maxBlue);
        EXPECT_GE(blue, c.minBlue);
    }
}

TEST_F(ParticleProbe, RollsAboutTheViewAxis) {
    // A quarter turn of roll keeps a square a square; an eighth turn stands it on
    // a corner, so a point just outside the old edge along the diagonal is lit.
    const Camera cam = kViews[1];
    ApplyCamera(cam);
    const Axes a = CameraAxes(cam);
    const Vec3 centre = cam.eye + a.forward * kDistance;
    UseParticles(*this, cam);
    Bind(0, Keep(MakeAtlas(8)));
    Bind(1, Keep(MakeDepth(1)));
    const float size = 3;
    glClear(GL_COLOR_BUFFER_BIT);
    const ParticleStreams s = PackParticle(centre, size, 6, kPi / 4, 1);
    Draw(GL_QUADS, 4, s.position, 4, s.corner, 4, s.colour, 4);
    EXPECT_FALSE(IsBlack(PixelAt(centre + a.right * (1.3f * size))));
    EXPECT_TRUE(IsBlack(PixelAt(centre + (a.right + a.up) * (0.85f * size))));
}

TEST_F(ParticleProbe, FadesWhereTheSceneLiesJustBehindAndVanishesBehindNearerDepth) {
    const Camera cam = kViews[0];
    ApplyCamera(cam);
    const Axes a = CameraAxes(cam);
    const Vec3 centre = cam.eye + a.forward * kDistance;
    Bind(0, Keep(MakeAtlas(8)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const ParticleStreams s = PackParticle(centre, 3, 6, 0, 1);
    // Scene depth at: the far plane, 10 units behind the particle (a fifth of
    // the 50-unit fade), 5 units in front.
    const float behind = Project(cam.eye + a.forward * (kDistance + 10)).depth;
    const float in_front = Project(cam.eye + a.forward * (kDistance - 5)).depth;
    std::vector<int> red;
    for (float scene : {1.0f, behind, in_front}) {
        glClear(GL_COLOR_BUFFER_BIT);
        UseParticles(*this, cam);
        Bind(1, Keep(MakeDepth(scene)));
        Draw(GL_QUADS, 4, s.position, 4, s.corner, 4, s.colour, 4);
        red.push_back(PixelAt(centre)[0]);
    }
    const int full = CellColour(2, 1)[0];
    EXPECT_NEAR(red[0], full, 3);
    EXPECT_NEAR(red[1], full * 0.2, 4);
    EXPECT_EQ(red[2], 0);
}

// ---- joint flares --------------------------------------------------------------------------

TEST_F(ShaderProbeTest, JointFlareLandsOnItsLightFacingTheCameraAtAnyHeading) {
    const Rgba flare = {250, 250, 250, 255};
    const float tint[4] = {0.2f, 0.6f, 1.0f, 1.0f};
    const float width = 1.5f, height = 1.0f, size = 2.0f;
    for (const Camera& cam : kViews) {
        SCOPED_TRACE("heading " + std::to_string(cam.heading));
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const Axes a = CameraAxes(cam);
        const Vec3 light = cam.eye + a.forward * kDistance;
        const GLuint p = Program("singleflare.frag", "singleflare.vert");
        SetSampler(p, "dtexture", 0);
        SetSampler(p, "depthtex", 1);
        SetVec2(p, "persp", 1, 1000);
        SetFloat(p, "scale", 200);
        SetVec2(p, "rozm", kWindow, kWindow);
        LoadCameraTurn(5, cam);
        Bind(0, Keep(MakeSolid(flare)));
        Bind(1, Keep(MakeDepth(1)));
        const float odl = kDistance, roll = 0;
        const float position[16] = {width * size,  -height * size, light.x, light.y,
                                    -width * size, -height * size, light.x, light.y,
                                    -width * size, height * size,  light.x, light.y,
                                    width * size,  height * size,  light.x, light.y};
        const float texture[16] = {0, -odl, light.z, roll, 1, -odl, light.z, roll,
                                   1, odl,  light.z, roll, 0, odl,  light.z, roll};
        float colour[16];
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 4; ++k)
                colour[v * 4 + k] = tint[k];
        Draw(GL_QUADS, 4, position, 4, texture, 4, colour, 4);
        const Rgba want = {static_cast<uint8_t>(250 * tint[0] + 0.5f), static_cast<uint8_t>(250 * tint[1] + 0.5f),
                           static_cast<uint8_t>(250 * tint[2] + 0.5f), 255};
        ExpectFacingSprite(cam, light, width * size, height * size, want);
    }
}

// ---- clouds --------------------------------------------------------------------------------

TEST_F(ShaderProbeTest, CloudLandsOnItsPixelWithItsSliceFacingTheCameraAtAnyHeading) {
    const int slice = 3;
    const float size = 6;  // the quad is 2 x size wide and size high
    for (const Camera& cam : kViews) {
        SCOPED_TRACE("heading " + std::to_string(cam.heading) + " pitch " + std::to_string(cam.pitch));
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const Axes a = CameraAxes(cam);
        const Vec3 c = cam.eye + a.forward * kDistance;
        const GLuint p = Program("clouds.frag", "clouds.vert");
        SetSampler(p, "dtexture", 0);
        SetSampler(p, "Ztexture", 1);
        SetFloat(p, "dist_sun_cloud", 0.1f);
        SetFloat(p, "y_cloud_shadow", 1);
        SetVec2(p, "persp", 1, 1000);
        SetFloat(p, "scale", 20);
        SetVec2(p, "rozm", kWindow, kWindow);
        SetVec3(p, "sunpos", -a.forward.x, -a.forward.y, -a.forward.z);  // behind the camera: no glow
        SetVec3(p, "clouds_col", 1, 1, 1);
        SetFloat(p, "top_cloud_light", 1);
        SetFloat(p, "vis", 1);
        SetFloat(p, "cloudsalpha", 1);
        Bind(0, Keep(MakeAtlas(1)));
        Bind(1, Keep(MakeDepth(1)));
        // The cloud update's angles: heading from the camera plus 180, elevation.
        const Vec3 d = c - cam.eye;
        const float heading = std::atan2(d.x, d.z) + kPi;
        const float elevation = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
        const float u1 = 0.25f * slice, u2 = u1 + 0.25f;
        const float position[16] = {size,  -0.5f * size, elevation, c.z, -size, -0.5f * size, elevation, c.z,
                                    -size, 0.5f * size,  elevation, c.z, size,  0.5f * size,  elevation, c.z};
        const float texture[16] = {u1, -heading, c.x, c.y, u2, -heading, c.x, c.y,
                                   u2, heading,  c.x, c.y, u1, heading,  c.x, c.y};
        Draw(GL_QUADS, 4, position, 4, texture, 4);
        ExpectFacingSprite(cam, c, size, 0.5f * size, CellColour(slice, 0));
    }
}

// ---- leaves --------------------------------------------------------------------------------

TEST_F(ShaderProbeTest, LeafLandsOnItsPixelWithItsColumnTurnedByItsSpin) {
    // A leaf spun about the vertical to face each camera heading, not tumbled:
    // it faces the camera, the size every way.
    const int column = 1;
    const float size = 2;
    for (const Camera& cam : kViews) {
        if (cam.pitch != 0)
            continue;
        SCOPED_TRACE("heading " + std::to_string(cam.heading));
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const Axes a = CameraAxes(cam);
        const Vec3 c = cam.eye + a.forward * kDistance;
        const GLuint p = Program("leafs.frag", "leafs.vert");
        (void)p;
        Bind(0, Keep(MakeAtlas(1)));
        float spin = std::atan2(a.forward.x, a.forward.z);
        if (spin <= 0)
            spin += 2 * kPi;
        const float tumble = 0;
        const float tx1 = 0.25f * column, tx2 = tx1 + 0.25f;
        const float position[16] = {size,  -size, tumble, c.z, -size, -size, tumble, c.z,
                                    -size, size,  tumble, c.z, size,  size,  tumble, c.z};
        const float texture[16] = {tx1, -spin, c.x, c.y, tx2, -spin, c.x, c.y,
                                   tx2, spin,  c.x, c.y, tx1, spin,  c.x, c.y};
        const float white[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        Draw(GL_QUADS, 4, position, 4, texture, 4, white, 4);
        ExpectFacingSprite(cam, c, size, size, CellColour(column, 0));
    }
}

TEST_F(ShaderProbeTest, LeafTumbledAQuarterTurnIsSeenEdgeOn) {
    const Camera cam = kViews[0];
    glClear(GL_COLOR_BUFFER_BIT);
    ApplyCamera(cam);
    const Axes a = CameraAxes(cam);
    const Vec3 c = cam.eye + a.forward * kDistance;
    Program("leafs.frag", "leafs.vert");
    Bind(0, Keep(MakeAtlas(1)));
    const float size = 2, tumble = kPi / 2, spin = kPi;
    const float position[16] = {size, -size, tumble, c.z, -size, -size, tumble, c.z,
                                -size, size, tumble, c.z, size, size, tumble, c.z};
    const float texture[16] = {0, -spin, c.x, c.y, 0.25f, -spin, c.x, c.y, 0.25f, spin, c.x, c.y, 0, spin, c.x, c.y};
    const float white[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    Draw(GL_QUADS, 4, position, 4, texture, 4, white, 4);
    EXPECT_TRUE(IsBlack(PixelAt(c + a.up * (0.5f * size))));
}

// ---- birds ---------------------------------------------------------------------------------

TEST_F(ShaderProbeTest, BirdLandsOnItsPixelTurnedByItsHeading) {
    // Seen from straight above, a bird is its square of half-width s turned by
    // the angle in the position stream: along its own x axis it ends at s.
    const Rgba feathers = {180, 90, 40, 255};
    const float s = 2.5f;
    const Camera cam = {{500, 100, 500}, 0, 90};
    for (float angle : {0.0f, kPi / 4, 2.0f}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const Vec3 bird = {500, 100 - kDistance, 500};
        Program("birds.frag", "birds.vert");
        Bind(0, Keep(MakeSolid(feathers)));
        float position[16];
        for (int v = 0; v < 4; ++v) {
            const float p[4] = {bird.x, bird.y, bird.z, angle};
            for (int k = 0; k < 4; ++k)
                position[v * 4 + k] = p[k];
        }
        const float texture[8] = {1, 1, 0, 1, 0, 0, 1, 0};
        const float corner[12] = {-s, 0, -s, s, 0, -s, s, 0, s, -s, 0, s};
        Draw(GL_QUADS, 4, position, 4, texture, 2, corner, 3);
        EXPECT_TRUE(NearColour(PixelAt(bird), feathers));
        const Vec3 own_x = {std::cos(angle), 0, -std::sin(angle)};
        EXPECT_FALSE(IsBlack(PixelAt(bird + own_x * (0.8f * s))));
        EXPECT_TRUE(IsBlack(PixelAt(bird + own_x * (1.2f * s))));
    }
}

// ---- tree billboards -----------------------------------------------------------------------

void SetNeutralTreeLight(GLuint p) {
    SetSampler(p, "dtexture", 0);
    SetSampler(p, "NormalMap", 1);
    SetSampler(p, "cShadowMap", 2);
    SetSampler(p, "GrassMap", 3);
    SetSampler(p, "DirtNMap", 4);
    SetFloat(p, "fog2", 8);
    SetVec3(p, "lpos", 0, 1, 0);
    SetVec3(p, "trcol", 1, 1, 1);
    SetFloat(p, "fogcolors", 0);
    SetVec4(p, "fogcolors2", 0.3f, 0.41f, 0.57f, 1);
    SetFloat(p, "fogscale", 0);
    SetFloat(p, "modyf", 1);
    SetFloat(p, "sunpower", 2);
    SetFloat(p, "treelodalpha2", -100);
    SetFloat(p, "texscale", 0.00008f);
    SetVec2(p, "windxy", 0, 0);
    SetFloat(p, "shadowscale", 0);
    SetFloat(p, "texturescale", 1);
    // Whole atlas columns at every level: the quad is not trimmed.
    const std::vector<TreeAtlasBox> whole = TreeAtlasBoxes({}, 77);
    glUniform4fv(glGetUniformLocation(p, "treeboxes"), static_cast<GLsizei>(whole.size() * 2), &whole[0].u0);
    SetVec4(p, "treetrim", 1, 1, 0, 1);
}

TEST_F(ShaderProbeTest, BillboardStandsOnItsFootFacingTheCameraAtAnyHeading) {
    const int type = 2;
    // A tree is 5.5 size high, and its square atlas cell makes the quad as wide.
    const float size = 2, height = 5.5f * size, width = height;
    for (const Camera& cam : kViews) {
        SCOPED_TRACE("heading " + std::to_string(cam.heading));
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const Axes a = CameraAxes(cam);
        const Vec3 middle = cam.eye + a.forward * kDistance;
        const Vec3 foot = middle - Vec3{0, height / 2, 0};
        const GLuint p = Program("trees.frag", "trees.vert");
        SetNeutralTreeLight(p);
        SetVec3(p, "cam", cam.eye.x, cam.eye.y, cam.eye.z);
        // Two rows: the first uploaded is the picture's top row, as the
        // game's pictures load, so the foot must show the second.
        Bind(0, Keep(MakeAtlas(2)));
        Bind(1, Keep(MakeSolid({128, 128, 255, 255})));  // flat ground
        Bind(2, Keep(MakeSolid({255, 255, 255, 255})));
        Bind(3, Keep(MakeSolid({170, 170, 170, 255})));  // x 1.5: no tint
        Bind(4, Keep(MakeSolid({128, 128, 128, 255})));  // no grain
        // The tree list's angle: heading from the tree to the camera, minus 180.
        const float angle = std::atan2(cam.eye.x - foot.x, cam.eye.z - foot.z) - 180.0f;
        const float texo1 = type * 0.25f + 0.01f, texo2 = type * 0.25f + 0.25f - 0.01f;
        const float top = foot.y + height;
        const float position[16] = {foot.x, foot.y, foot.z, angle, foot.x, foot.y, foot.z, angle,
                                    foot.x, top,    foot.z, angle, foot.x, top,    foot.z, angle};
        const float texture[8] = {texo2, size + 1, texo1, size + 1, texo1, -size, texo2, -size};
        Draw(GL_QUADS, 4, position, 4, texture, 2);
        const Vec3 across = {a.right.x, 0, a.right.z};
        const float flat = std::sqrt(across.x * across.x + across.z * across.z);
        const Vec3 side = across * (1 / flat);
        EXPECT_TRUE(NearColour(PixelAt(foot + Vec3{0, height / 4, 0}), CellColour(type, 1))) << "foot";
        EXPECT_TRUE(NearColour(PixelAt(foot + Vec3{0, 3 * height / 4, 0}), CellColour(type, 0))) << "crown";
        for (float s : {-1.0f, 1.0f}) {
            EXPECT_FALSE(IsBlack(PixelAt(middle + side * (0.8f * s * width / 2))));
            EXPECT_TRUE(IsBlack(PixelAt(middle + side * (1.2f * s * width / 2))));
        }
        EXPECT_FALSE(IsBlack(PixelAt(foot + Vec3{0, 0.5f, 0})));
        EXPECT_TRUE(IsBlack(PixelAt(foot - Vec3{0, 0.5f, 0})));
        EXPECT_FALSE(IsBlack(PixelAt(foot + Vec3{0, height - 0.5f, 0})));
        EXPECT_TRUE(IsBlack(PixelAt(foot + Vec3{0, height + 0.5f, 0})));
    }
}

// ---- grass ---------------------------------------------------------------------------------

// Either grass program, lit so that the blade's atlas colour comes through:
// the ground's grass colour at half (x 2 in the program), no road, no shadows.
GLuint UseGrass(ShaderProbeTest& test, const char* fragment, const char* vertex, const Camera& cam) {
    const GLuint p = test.Program(fragment, vertex);
    SetSampler(p, "RoadMap", 7);
    SetSampler(p, "ColorMap", 5);
    SetSampler(p, "cShadowMap", 3);
    SetSampler(p, "grasstexture", 0);
    SetSampler(p, "stex", 6);
    SetFloat(p, "acut", 0.3f);
    SetFloat(p, "tersize", 0.00008f);
    SetFloat(p, "ShadowPower", 0);
    SetFloat(p, "texturescale", 1);
    SetFloat(p, "sunpower", 0.6f);
    SetVec2(p, "winds", 0, 0);
    SetFloat(p, "shadowscale", 0);
    SetVec4(p, "far_d", 0, 0, 0, 0);
    LoadCameraTurn(4, cam, true);
    Bind(0, test.Keep(MakeAtlas(1)));
    Bind(3, test.Keep(MakeSolid({255, 255, 255, 255})));
    Bind(5, test.Keep(MakeSolid({128, 128, 128, 255})));
    Bind(7, test.Keep(MakeSolid({0, 0, 0, 255})));
    return p;
}

// A blade of size s on `foot`: 2 s wide at the foot, s high, facing the camera.
void ExpectBlade(const Axes& a, Vec3 foot, float s, const Rgba& want) {
    const Vec3 side = {a.right.x, 0, a.right.z};
    const Vec3 low = foot + Vec3{0, 0.2f * s, 0};
    EXPECT_TRUE(NearColour(PixelAt(low), want, 6));
    for (float k : {-1.0f, 1.0f}) {
        EXPECT_FALSE(IsBlack(PixelAt(low + side * (0.6f * k * s))));
        EXPECT_TRUE(IsBlack(PixelAt(low + side * (1.1f * k * s))));
    }
    EXPECT_FALSE(IsBlack(PixelAt(foot + Vec3{0, 0.85f * s, 0})));
    EXPECT_TRUE(IsBlack(PixelAt(foot + Vec3{0, 1.15f * s, 0})));
}

class GrassProbe : public ShaderProbeTest {};

TEST_F(GrassProbe, NearGrassBladeStandsOnItsFootFacingTheCameraAtAnyHeading) {
    const float u = 0.25f, t = u + 10.25f, s = 0.9f;
    for (const Camera& base : kViews) {
        if (base.pitch != 0)
            continue;
        SCOPED_TRACE("heading " + std::to_string(base.heading));
        // A blade is small: look at it from 4 units.
        const Camera cam = base;
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const Axes a = CameraAxes(cam);
        const Vec3 foot = cam.eye + a.forward * 4.0f - Vec3{0, s / 2, 0};
        const GLuint p = UseGrass(*this, "grass2.frag", "grass2.vert", cam);
        SetFloat(p, "wind", 0);
        SetFloat(p, "windstrength", 0);
        SetVec2(p, "pos", 0, 0);
        const float position[12] = {foot.x, foot.y, foot.z, -t, foot.x, foot.y, foot.z, t,
                                    foot.x, foot.y, foot.z, u};
        const float size[3] = {s, s, s};
        Draw(GL_TRIANGLES, 3, position, 4, size, 1);
        ExpectBlade(a, foot, s, CellColour(1, 0));
    }
}

TEST_F(GrassProbe, FarGrassBladeStandsOnItsFootFacingTheCameraAtAnyHeading) {
    const float u = 0.5f, s = 0.9f;
    for (const Camera& cam : kViews) {
        if (cam.pitch != 0)
            continue;
        SCOPED_TRACE("heading " + std::to_string(cam.heading));
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const Axes a = CameraAxes(cam);
        const Vec3 foot = cam.eye + a.forward * 4.0f - Vec3{0, s / 2, 0};
        UseGrass(*this, "grass.frag", "grass.vert", cam);
        // The far set: the offset across the view and the height in the
        // position, the foot's x and z in the texture stream.
        const float position[9] = {0, foot.y + s, 0, s, foot.y, 0, -s, foot.y, 0};
        const float texture[12] = {u + 0.123f, 0, foot.x, foot.z, u + 0.23f, 1, foot.x, foot.z,
                                   u,          1, foot.x, foot.z};
        Draw(GL_TRIANGLES, 3, position, 3, texture, 4);
        ExpectBlade(a, foot, s, CellColour(2, 0));
    }
}

// A walker's eye over the field as the game projects it (near plane 0.05),
// looking down onto the grass ahead: a near blade whose foot is within a step
// of the eye may not fill the view with a few magnified blades; it stays a
// small tuft (under 2 % of the window), while 4 units away blades stand at
// their full size (the probes above).
TEST_F(GrassProbe, NearGrassBladeAtTheEyeStaysSmall) {
    const float u = 0.25f, t = u + 10.25f, s = 0.95f, eyeHeight = 1.25f;
    for (float ahead : {0.0f, 0.3f, 0.6f, 1.0f}) {
        SCOPED_TRACE("foot " + std::to_string(ahead) + " ahead");
        const Camera cam = {{100, 20 + eyeHeight, 100}, 0, 30};
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1, 0.05, 1000);
        glMatrixMode(GL_MODELVIEW);
        const Axes a = CameraAxes(cam);
        const Vec3 foot = Vec3{cam.eye.x, 20, cam.eye.z} + Vec3{a.forward.x, 0, a.forward.z} * ahead;
        const GLuint p = UseGrass(*this, "grass2.frag", "grass2.vert", cam);
        SetFloat(p, "wind", 0);
        SetFloat(p, "windstrength", 0);
        SetVec2(p, "pos", 0, 0);
        const float position[12] = {foot.x, foot.y, foot.z, -t, foot.x, foot.y, foot.z, t,
                                    foot.x, foot.y, foot.z, u};
        const float size[3] = {s, s, s};
        Draw(GL_TRIANGLES, 3, position, 4, size, 1);
        std::vector<uint8_t> pixels(kWindow * kWindow * 4);
        glReadPixels(0, 0, kWindow, kWindow, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int covered = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            covered += IsBlack({pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}) ? 0 : 1;
        EXPECT_LT(covered, kWindow * kWindow / 50);
    }
}

// ---- placement of models -------------------------------------------------------------------

// A model's placement reaches its program once: buildings through "modelview"
// alone (the stack holds the camera), the helicopter, its rotors, the rope and
// ships on the GL stack with "modelview" the same placement for the lighting.
// Either way a square at the model's origin lands on the placed point.
struct PlacementCase {
    const char* fragment;
    const char* vertex;
    bool placed_on_stack;
    bool draws_black;
    // Enough light that the square shows: name and up to four values.
    std::vector<std::pair<const char*, std::vector<float>>> uniforms;
};

void SetUniform(GLuint p, const char* name, const std::vector<float>& v) {
    switch (v.size()) {
    case 1: SetFloat(p, name, v[0]); break;
    case 3: SetVec3(p, name, v[0], v[1], v[2]); break;
    case 4: SetVec4(p, name, v[0], v[1], v[2], v[3]); break;
    default: ADD_FAILURE() << name;
    }
}

TEST_F(ShaderProbeTest, ModelsLandWherePlacedWithThePlacementAppliedOnce) {
    const std::vector<std::pair<const char*, std::vector<float>>> lit = {{"sunpower", {2}}, {"modyf", {1}}};
    const PlacementCase cases[] = {
        {"building.frag", "building.vert", false, false,
         {{"sunpower", {2}}, {"modyf", {1}}, {"lpos", {0, 1, 1}}, {"nodetail", {1}}}},
        {"bbuilding.frag", "bbuilding.vert", false, true, {}},
        {"heli.frag", "heli.vert", true, false, {{"sunpower", {2}}, {"modyf", {1}}, {"lightpos", {0, 1, 1, 0}}}},
        {"model.frag", "model.vert", true, false, {{"sunpower", {2}}, {"modyf", {1}}, {"lightpos", {0, 100, 100}}}},
        {"rotor.frag", "rotor.vert", true, false, lit},
        {"rope.frag", "rope.vert", true, false, lit},
    };
    const Camera cam = kViews[1];
    const Axes a = CameraAxes(cam);
    const Vec3 placed = cam.eye + a.forward * kDistance;
    // The placement in GL order (translation last), turned to face the camera.
    float placement[16] = {a.right.x, a.right.y, a.right.z, 0, a.up.x, a.up.y, a.up.z, 0,
                           -a.forward.x, -a.forward.y, -a.forward.z, 0, placed.x, placed.y, placed.z, 1};
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.vertex);
        const float background = c.draws_black ? 1.0f : 0.0f;
        glClearColor(background, background, background, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ApplyCamera(cam);
        const GLuint p = Program(c.fragment, c.vertex);
        for (const auto& [name, values] : c.uniforms)
            SetUniform(p, name, values);
        if (glGetUniformLocation(p, "stex") >= 0)
            SetSampler(p, "stex", 6);
        // The binders' form: the matrix transposed into a local array, given
        // to "modelview" without the GL's transpose flag.
        float transposed[16];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                transposed[i * 4 + j] = placement[j * 4 + i];
        glUniformMatrix4fv(Location(p, "modelview"), 1, GL_FALSE, transposed);
        Bind(0, Keep(MakeSolid({200, 200, 200, 255})));
        Bind(1, Keep(MakeSolid({128, 128, 255, 255})));
        if (c.placed_on_stack) {
            glPushMatrix();
            glMultMatrixf(placement);
        }
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glTexCoord2f(0, 0);
        glVertex3f(-1, -1, 0);
        glTexCoord2f(1, 0);
        glVertex3f(1, -1, 0);
        glTexCoord2f(1, 1);
        glVertex3f(1, 1, 0);
        glTexCoord2f(0, 1);
        glVertex3f(-1, 1, 0);
        glEnd();
        if (c.placed_on_stack)
            glPopMatrix();
        const Rgba centre = PixelAt(placed);
        EXPECT_GT(std::abs(centre[0] - int(255 * background)), 40) << "nothing at the placed point";
        const Rgba beside = PixelAt(placed + a.right * 1.5f);
        EXPECT_EQ(int(beside[0]), int(255 * background)) << "drawn beyond the square";
    }
    glClearColor(0, 0, 0, 0);
}

// ---- terrain: cascaded shadows and fog ------------------------------------------------------

// The full terrain program with flat, plain pictures on all its units: the
// ground comes out as the sand colour under the sun, nothing more.
GLuint UseTerrain(ShaderProbeTest& test, float shadow_power, float fog_density) {
    const GLuint p = test.Program("terrain.frag", "terrain.vert");
    const char* samplers[] = {"NormalMap", "ColorMap", "SandMap",   "RockMap",    "RoadMap",    "DirtMap",   "DirtNMap",
                              "RockNMap",  "DetailMap", "GroundMap", "cShadowMap", "SDetailMap", "NDetailMap"};
    const int units[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13};
    const Rgba flat_normal = {128, 128, 255, 255}, half = {128, 128, 128, 255};
    const Rgba pictures[] = {flat_normal, {100, 160, 60, 255}, {200, 180, 120, 255}, {90, 90, 90, 255},
                             {0, 0, 0, 255}, {120, 90, 60, 255}, flat_normal, flat_normal, half, half,
                             {255, 255, 255, 255}, half, flat_normal};
    for (int i = 0; i < 13; ++i) {
        SetSampler(p, samplers[i], units[i]);
        Bind(units[i], test.Keep(MakeSolid(pictures[i])));
    }
    SetSampler(p, "stex", 6);
    SetFloat(p, "texscale", 0.00008f);
    SetFloat(p, "detailsize", 2000);
    SetFloat(p, "LightAtten", 1);
    SetFloat(p, "shadowsize", zav_cascaded_shadow.m_far);
    SetFloat(p, "fog2", 8);
    SetFloat(p, "sunpower", 1.6f);
    SetFloat(p, "fogcolors", fog_density);
    SetVec4(p, "fogcolors2", 0.3f, 0.41f, 0.57f, 1);
    SetFloat(p, "fogscale", 0);
    SetVec3(p, "lpos", 0.2f, 1, 0.1f);
    SetFloat(p, "modyf", 1);
    SetFloat(p, "texturescale", 1);
    SetFloat(p, "ShadowPower", shadow_power);
    SetFloat(p, "shadowdistfade", 50);
    const float* bound = zav_cascaded_shadow.m_far_bound;
    SetVec4(p, "far_d", bound[0], bound[1], bound[2], bound[3]);
    SetVec2(p, "windxy", 0, 0);
    SetFloat(p, "shadowscale", 1);
    SetFloat(p, "LightPower", 0);
    return p;
}

// Flat ground at y = `y` over x0..x1, z0..z1, laid out as the terrain buffer
// is (x, y, z, edge flag) with upward normals.
void DrawGround(float x0, float x1, float z0, float z1, float y = 0) {
    const float position[16] = {x0, y, z0, 0, x0, y, z1, 0, x1, y, z0, 0, x1, y, z1, 0};
    const float normal[12] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, position);
    glNormalPointer(GL_FLOAT, 0, normal);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The occluder: a square roof 5 units above the ground round `g_roof_centre`,
// `g_roof_half` from its centre to each side, drawn only into the shadow map.
Vec3 g_roof_centre = {50, 5, 66};
float g_roof_half = 2;

void DrawRoof(int) {
    const Vec3 c = g_roof_centre;
    const float h = g_roof_half;
    glBegin(GL_QUADS);
    glVertex3f(c.x - h, 5, c.z - h);
    glVertex3f(c.x + h, 5, c.z - h);
    glVertex3f(c.x + h, 5, c.z + h);
    glVertex3f(c.x - h, 5, c.z + h);
    glEnd();
}

class TerrainProbe : public ShaderProbeTest {
protected:
    void TearDown() override {
        ZAV_CascadedShadowFreeTexure();
        ZAV_CascadedShadowFreeFBO();
        ShaderProbeTest::TearDown();
    }
};

// The game's preset 1 scaled down: three splits over the first 100 units,
// the sun straight above, the shadow map made for `cam`.
void MakeCascadeFor(const Camera& cam) {
    ZAV_CascadedShadow& shadow = zav_cascaded_shadow;
    memset(&shadow, 0, sizeof(shadow));
    ZAV_CascadedShadowInit(12500, 100, 12500, 1024);
    shadow.m_split = 3;
    shadow.m_near = 1;
    shadow.m_far = 100;
    shadow.m_step = 0.85f;
    shadow.m_ratio = 1;
    shadow.m_perspective = 60;
    ZAV_CascadedShadowAssignRender(DrawRoof);
    const Axes a = CameraAxes(cam);
    const dMatrix camera(dVector(a.right.x, a.right.y, a.right.z, 0), dVector(a.up.x, a.up.y, a.up.z, 0),
                         dVector(a.forward.x, a.forward.y, a.forward.z, 0),
                         dVector(cam.eye.x, cam.eye.y, cam.eye.z, 1));
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);  // as in the frame: casters write depth only with the test on
    ZAV_CascadedShadowGenerateShadowMap(dVector(0, 1, 0, 0), camera);
    ApplyCamera(cam);
    ZAV_CascadedShadowUpdateFarBound();
}

TEST_F(TerrainProbe, GroundUnderAnOccluderIsDarkerInEverySplitAndUnchangedWithShadowsOff) {
    // Each split reads its layer through its own scale and offset of split
    // 0's coordinates: a roof in each, seen from where its ground lies in it.
    const struct {
        int split;
        Camera cam;
        Vec3 under;   // the roof's centre on the ground
        float half;   // the roof's half width
        float aside;  // how far along x the open ground is
    } cases[] = {
        {0, {{50, 3, 50}, 180, 30}, {50, 0, 56}, 1, 2.5f},
        {1, {{50, 10, 50}, 180, 30}, {50, 0, 66}, 2, 7},
        {2, {{50, 10, 50}, 180, 30}, {50, 0, 92}, 3, 10},
    };
    for (const auto& c : cases) {
        g_roof_centre = {c.under.x, 5, c.under.z};
        g_roof_half = c.half;
        MakeCascadeFor(c.cam);
        const zav_cascaded_shadow_frustum& slice = zav_cascaded_shadow.m_frustum[c.split];
        const float depth = Dot(c.under - c.cam.eye, CameraAxes(c.cam).forward);
        ASSERT_GT(depth, slice.m_neard) << "split " << c.split;
        ASSERT_LT(depth, slice.m_fard) << "split " << c.split;

        const Vec3 open = c.under + Vec3{c.aside, 0, 0};
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UseTerrain(*this, 0.5f, 0);
        DrawGround(0, 100, 0, 200);
        const Rgba shaded = PixelAt(c.under), lit = PixelAt(open);
        ASSERT_FALSE(IsBlack(lit)) << "split " << c.split;
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(shaded[i], lit[i] * 0.75) << "split " << c.split << " channel " << i;

        // Shadows off: no array on unit 6 and power 0, and the ground is even again.
        Bind(6, 0, GL_TEXTURE_2D_ARRAY);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UseTerrain(*this, 0, 0);
        DrawGround(0, 100, 0, 200);
        EXPECT_TRUE(NearColour(PixelAt(c.under), lit, 1)) << "split " << c.split;
        EXPECT_TRUE(NearColour(PixelAt(open), lit, 1)) << "split " << c.split;
        ZAV_CascadedShadowFreeTexure();
        ZAV_CascadedShadowFreeFBO();
    }
    glDisable(GL_DEPTH_TEST);
}

// A shadow takes the direct sun away, never the sky's light round it: under
// an occluder at full shadow strength, with the sun straight above, the
// ground and every model keep the ambient share of their sunlit colour
// instead of going black, and the shadow still shows.
TEST_F(TerrainProbe, FullShadowDarkensTheSunlitColourWithoutBlackeningIt) {
    const Camera cam = {{50, 10, 50}, 180, 30};
    g_roof_centre = {50, 5, 66};
    g_roof_half = 2;
    MakeCascadeFor(cam);
    const Vec3 under = {50, 0, 66}, open = {57, 0, 66};
    const auto expect_shaded_not_black = [&](const char* program) {
        const Rgba shaded = PixelAt(under), lit = PixelAt(open);
        ASSERT_FALSE(IsBlack(lit)) << program;
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(shaded[i], lit[i] * 0.75) << program << " channel " << i;
            EXPECT_GT(shaded[i], lit[i] * 0.25) << program << " channel " << i;
        }
    };
    const float* bound = zav_cascaded_shadow.m_far_bound;

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    UseTerrain(*this, 1, 0);
    DrawGround(0, 100, 0, 200);
    expect_shaded_not_black("terrain");

    // The models' programs, each with a sun straight above in its own form.
    const std::vector<float> far = {100};
    const PlacementCase models[] = {
        {"building.frag", "building.vert", false, false,
         {{"lpos", {0, 1, 0}}, {"nodetail", {1}}, {"shadowsize", far}, {"shadowdistfade", {50}}}},
        {"heli.frag", "heli.vert", true, false, {{"lightpos", {0, 1, 0, 0}}}},
        {"model.frag", "model.vert", true, false,
         {{"lightpos", {0, 100000, 0}}, {"shadowsize", far}, {"shadowdistfade", {50}}}},
        {"man.frag", "man.vert", true, false, {{"lightpos", {0, 1, 0, 0}}, {"shadowsize", far}}},
        {"rope.frag", "rope.vert", true, false, {{"shadowsize", far}}},
    };
    const float sun_above[4] = {0, 1, 0, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, sun_above);  // in the camera's eye space, as the frame sets it
    Bind(0, Keep(MakeSolid({200, 200, 200, 255})));
    Bind(1, Keep(MakeSolid({128, 128, 255, 255})));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const PlacementCase& c : models) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const GLuint p = Program(c.fragment, c.vertex);
        for (const auto& [name, values] : c.uniforms)
            SetUniform(p, name, values);
        SetFloat(p, "sunpower", 2);
        SetFloat(p, "modyf", 1);
        SetFloat(p, "ShadowPower", 1);
        SetSampler(p, "stex", 6);
        SetVec4(p, "far_d", bound[0], bound[1], bound[2], bound[3]);
        if (glGetUniformLocation(p, "modelview") >= 0)
            glUniformMatrix4fv(Location(p, "modelview"), 1, GL_FALSE, identity);
        glBegin(GL_QUADS);
        glNormal3f(0, 1, 0);
        glTexCoord2f(0, 0);
        glVertex3f(0, 0, 0);
        glTexCoord2f(0, 1);
        glVertex3f(0, 0, 200);
        glTexCoord2f(1, 1);
        glVertex3f(100, 0, 200);
        glTexCoord2f(1, 0);
        glVertex3f(100, 0, 0);
        glEnd();
        expect_shaded_not_black(c.fragment);
    }
    glDisable(GL_DEPTH_TEST);
}

// At every hour a building's flat roof of the ground's colour takes about the
// light the ground round it takes: the building profile of "sunpower" falls
// with the night by itself, where the ground's rises and the night's dimming
// ("modyf") brings it down. Dimmed once more, a pad on the night's snow drew
// black.
TEST_F(TerrainProbe, ABuildingsRoofTakesTheGroundsLightAtEveryHour) {
    const Camera cam = {{50, 10, 50}, 180, 30};
    ApplyCamera(cam);
    const Vec3 spot = {57, 0, 66};
    const struct {
        const char* hour;
        float m;         // the night's darkness, mnoznik
        Vec3 towardSun;  // under the horizon at night
    } hours[] = {{"noon", 0, {0.2f, 1, 0.1f}}, {"dusk", 0.4f, {1, 0.15f, 0.2f}}, {"night", 0.78f, {0.3f, -1, 0.1f}}};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const GLuint sand = Keep(MakeSolid({200, 180, 120, 255})), flat = Keep(MakeSolid({128, 128, 255, 255}));
    for (const auto& h : hours)
        for (const float cloud : {0.0f, 1.0f}) {
            SCOPED_TRACE(std::string(h.hour) + (cloud > 0 ? " overcast" : " clear"));
            const Vec3 l = h.towardSun;
            glClear(GL_COLOR_BUFFER_BIT);
            GLuint p = UseTerrain(*this, 0, 0);
            SetFloat(p, "sunpower", SunPower(SunProfile::Ground, h.m, cloud));
            SetFloat(p, "modyf", Modyf(h.m));
            SetVec3(p, "lpos", l.x, l.y, l.z);
            DrawGround(0, 100, 0, 200);
            const Rgba ground = PixelAt(spot);

            glClear(GL_COLOR_BUFFER_BIT);
            p = Program("building.frag", "building.vert");
            SetFloat(p, "sunpower", SunPower(SunProfile::Building, h.m, cloud));
            SetFloat(p, "modyf", Modyf(h.m));
            SetVec3(p, "lpos", l.x, l.y, l.z);
            SetFloat(p, "nodetail", 1);
            SetSampler(p, "stex", 6);
            glUniformMatrix4fv(Location(p, "modelview"), 1, GL_FALSE, identity);
            Bind(0, sand);
            Bind(1, flat);
            glBegin(GL_QUADS);  // a model's vertices, not the terrain buffer's
            glNormal3f(0, 1, 0);
            glVertex3f(0, 0, 0);
            glVertex3f(0, 0, 200);
            glVertex3f(100, 0, 200);
            glVertex3f(100, 0, 0);
            glEnd();
            const Rgba roof = PixelAt(spot);
            for (int i = 0; i < 3; ++i) {
                ASSERT_GT(ground[i], 10) << "channel " << i;
                const float ratio = float(roof[i]) / float(ground[i]);
                EXPECT_GT(ratio, 0.8f) << "channel " << i << ": roof " << int(roof[i]) << ", ground " << int(ground[i]);
                EXPECT_LT(ratio, 1.3f) << "channel " << i << ": roof " << int(roof[i]) << ", ground " << int(ground[i]);
            }
        }
}

// A wall turned so that it mirrors the sun into the camera shows the sun's
// glint by day, in the sun's colour and light, and none once the sun has set:
// the game's sun colour grows with the night (past 10 in red at midnight), and
// a pad's wall turned to the sunken sun drew as a bright orange edge.
TEST_F(TerrainProbe, ABuildingsWallGlintsInTheSunByDayAndNotAtNight) {
    const Camera cam = {{50, 10, 50}, 180, 0};
    ApplyCamera(cam);
    const Axes a = CameraAxes(cam);
    const Vec3 spot = cam.eye + a.forward * 30.0f;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const GLuint grey = Keep(MakeSolid({120, 120, 120, 255})), flat = Keep(MakeSolid({128, 128, 255, 255}));
    const double saved = possx;
    // The wall's face and brightness, with the glint at the game's strength or none.
    auto wall = [&](float shine) {
        const Vec3 sun = Normalized({lp[0], lp[1], lp[2]});
        const Vec3 n = Normalized(sun - a.forward);  // the half way between the sun and the eye
        const Vec3 across = Normalized(Cross(n, {0, 1, 0})), along = Cross(across, n);
        glClear(GL_COLOR_BUFFER_BIT);
        const GLuint p = Program("building.frag", "building.vert");
        SetFloat(p, "sunpower", SunPower(SunProfile::Building, mnoznik, 0));
        SetFloat(p, "modyf", Modyf(mnoznik));
        SetVec3(p, "lpos", lp[0], lp[1], lp[2]);
        SetVec3(p, "specularcolor", col_r, col_g, col_b);
        SetFloat(p, "specularpower", shine);
        SetFloat(p, "specmin", shine);
        SetFloat(p, "nodetail", 1);
        SetSampler(p, "stex", 6);
        glUniformMatrix4fv(Location(p, "modelview"), 1, GL_FALSE, identity);
        Bind(0, grey);
        Bind(1, flat);
        glBegin(GL_QUADS);
        glNormal3f(n.x, n.y, n.z);
        for (const auto& [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            const Vec3 corner = spot + across * (5.0f * u) + along * (5.0f * v);
            glVertex3f(corner.x, corner.y, corner.z);
        }
        glEnd();
        return PixelAt(spot);
    };
    const struct {
        const char* hour;
        float clock;
        bool glints;
    } hours[] = {{"noon", 12, true}, {"evening", 19, true}, {"midnight", 23.5f, false}, {"small hours", 2, false}};
    for (const auto& h : hours) {
        SCOPED_TRACE(h.hour);
        possx = 184.5 - h.clock * 6.2831 / 24;
        UpdateTimeOfDay();
        const Rgba plain = wall(0);
        const Rgba glint = wall(std::max(BuildingSpecularPower(mnoznik, 0), 0.1f));
        if (h.glints) {
            EXPECT_GT(glint[0], plain[0] + 15) << "no glint by day";
        } else {
            for (int i = 0; i < 3; ++i)
                EXPECT_LE(glint[i], plain[i] + 4) << "channel " << i << ": a glint from the sunken sun";
        }
        // The glint is the sun's hue, never a colour stronger than white light on grey.
        EXPECT_LE(glint[0] - glint[2], plain[0] - plain[2] + 30) << "an orange glint";
    }
    possx = saved;
    UpdateTimeOfDay();
}

TEST_F(TerrainProbe, FogTendsToTheFogColourWithDistance) {
    const Camera cam = {{500, 10, 500}, 180, 10};
    ApplyCamera(cam, 10000);
    glClear(GL_COLOR_BUFFER_BIT);
    // A thick fog: one unit of density is 1 in 1000 world units.
    UseTerrain(*this, 0, 1);
    DrawGround(0, 1000, 500, 9000);
    const Rgba near_ground = PixelAt({500, 0, 540});
    const Rgba middle = PixelAt({500, 0, 1300});
    const Rgba far_ground = PixelAt({500, 0, 5000});
    const Rgba fog = {77, 105, 145, 255};  // "fogcolors2" at full day
    EXPECT_TRUE(NearColour(far_ground, fog, 2));
    EXPECT_GT(std::abs(near_ground[0] - fog[0]) + std::abs(near_ground[2] - fog[2]), 60);
    // Between the two it lies between them, channel by channel.
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(std::min(near_ground[i], fog[i]), middle[i] + 1) << "channel " << i;
        EXPECT_GE(std::max(near_ground[i], fog[i]), middle[i] - 1) << "channel " << i;
        EXPECT_GT(std::abs(middle[i] - fog[i]), 2) << "channel " << i;
    }
}

// ---- water: what shows through the sea, and what it mirrors ---------------------------------

// The water program with plain pictures: what lies under the surface (the
// refraction picture) pure red, the mirrored sky pure green, the deep-water
// picture pure blue, flat waves, no sun glitter and no cloud shadow. The depth
// picture is two rows laid out as the game's: the first uploaded is the map's
// near half (z below 6250), the open sea 25 units deep; the far half is
// shallows two units deep. It repeats, so the water must keep its reads
// within the map; `depths` replaces it when given.
GLuint UseWater(ShaderProbeTest& test, const Camera& cam, GLuint depths = 0) {
    const GLuint p = test.Program("water.frag", "water.vert");
    const char* samplers[] = {"water_normalmap", "water_reflection", "water_refraction", "water_dudvmap",
                              "water_nmap",      "water_2",          "cShadowMap"};
    const Rgba flat_normal = {128, 128, 255, 255};
    const Rgba pictures[] = {flat_normal,          {0, 255, 0, 255},     {255, 0, 0, 255},     {128, 128, 0, 255},
                             flat_normal,          {0, 0, 255, 255},     {255, 255, 255, 255}};
    for (int unit = 0; unit < 7; ++unit) {
        SetSampler(p, samplers[unit], unit);
        Bind(unit, test.Keep(MakeSolid(pictures[unit])));
    }
    if (!depths) {
        depths = test.Keep(MakeTexture(1, 2, {{250, 250, 250, 255}, {20, 20, 20, 255}}));
        Bind(7, depths);
        glActiveTexture(GL_TEXTURE7);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glActiveTexture(GL_TEXTURE0);
    }
    Bind(7, depths);
    SetSampler(p, "seadepth", 7);
    SetVec4(p, "waterDepth", 0.5f, 0.7f, 0.8f, 0.7f);
    SetFloat(p, "LightAtten", 1);
    SetFloat(p, "heightalpha", 0.08f);
    SetVec4(p, "viewpos", cam.eye.x, cam.eye.y, cam.eye.z, 1);
    SetVec4(p, "lightpos", 0.2f, 1, 0.1f, 0);
    SetFloat(p, "time", 0);
    SetFloat(p, "time2", 0);
    SetFloat(p, "modyf", 1);
    SetFloat(p, "specularpower", 0);
    SetFloat(p, "texscale", 0.00008f);
    SetFloat(p, "shadowscale", 1);
    SetVec2(p, "windxy", 0, 0);
    SetFloat(p, "alp", 1);
    SetFloat(p, "LightPower", 0);
    return p;
}

// The water plane at y = 0 over the map and well beyond it.
void DrawSeaPlane() {
    const float position[12] = {-25000, 0, -25000, 37500, 0, -25000, 37500, 0, 37500, -25000, 0, 37500};
    const float texcoord[8] = {0, 0, 1000, 0, 1000, 1000, 0, 1000};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, position);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoord);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

TEST_F(ShaderProbeTest, SeaShowsItsGroundOnlyInTheShallowsAndMirrorsTheSkyOnlyAtAGrazingView) {
    enum class Shows { DeepWater, Ground, Sky };
    const struct {
        const char* where;
        Camera cam;
        Vec3 looked_at;
        Shows shows;
    } cases[] = {
        {"open sea from above", {{3000, 300, 3000}, 180, 60}, {3000, 0, 3173}, Shows::DeepWater},
        {"shallows from above", {{3000, 300, 9000}, 180, 60}, {3000, 0, 9173}, Shows::Ground},
        // Beyond the map the sea is its edge's, not the far side's come round again.
        {"beyond the shallow edge", {{3000, 300, 15000}, 180, 60}, {3000, 0, 15173}, Shows::Ground},
        {"open sea far ahead", {{3000, 20, 1000}, 180, 0.5f}, {3000, 0, 3000}, Shows::Sky},
    };
    for (const auto& c : cases) {
        ApplyCamera(c.cam, 40000);
        glClear(GL_COLOR_BUFFER_BIT);
        UseWater(*this, c.cam);
        DrawSeaPlane();
        const Rgba seen = PixelAt(c.looked_at);
        const int ground = seen[0], sky = seen[1], deep = seen[2];
        switch (c.shows) {
            case Shows::DeepWater:
                EXPECT_LT(ground, 60) << c.where;
                EXPECT_GT(deep, 100) << c.where;
                break;
            case Shows::Ground:
                EXPECT_GT(ground, 170) << c.where;
                break;
            case Shows::Sky:
                EXPECT_GT(sky, 180) << c.where;
                EXPECT_LT(ground, 60) << c.where;
                break;
        }
    }
}

// A shelf whose floor falls a quarter of a unit with every terrain point
// along z, from the shore at z = 0 to the sea floor at z = 2500, through the
// game's own depth picture: the ground shows through as much as the terrain's
// depth under each point lets it, between the points as well as on them. Read
// from the map's height picture, in steps of 6.25 units, the whole shelf was
// four flat bands.
TEST_F(ShaderProbeTest, ShallowsShowTheGroundAsDeepAsTheTerrainLiesUnderThem) {
    static poletko saved[TERRAIN_GRID][TERRAIN_GRID];
    std::memcpy(saved, pole, sizeof pole);
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int k = 0; k < TERRAIN_GRID; ++k)
            pole[i][k].y = -0.25f * static_cast<float>(std::min(k, 100));
    UpdateSeaDepth();
    std::memcpy(pole, saved, sizeof pole);
    // The ground share of the water's colour with the probe's pictures: the
    // deep colour's red (blue picture mixed with waterDepth) is 0.5 x 0.4 x 0.7.
    const float deepRed = 0.5f * 0.4f * 0.7f * 255;
    for (const float z : {30.0f, 112.5f, 250.0f, 337.5f, 500.0f, 612.5f, 900.0f, 1262.5f}) {
        const Camera cam = {{3000, 300, z - 173}, 180, 60};
        ApplyCamera(cam, 40000);
        glClear(GL_COLOR_BUFFER_BIT);
        UseWater(*this, cam, gt_seadepth);
        DrawSeaPlane();
        const float depth = z / 25 * 0.25f;
        const float want = std::exp(-depth * 0.08f * 2);
        const float seen = (static_cast<float>(PixelAt({3000, 0, z})[0]) - deepRed) / (255 - deepRed);
        EXPECT_NEAR(seen, want, 0.04f) << "at z " << z << ", " << depth << " units deep";
    }
    KillSeaDepth();
}

// The low terrain program with plain pictures, as `useTerrainLow(param, 0)` leaves it.
GLuint UseTerrainLow(ShaderProbeTest& test, float param) {
    const GLuint p = test.Program("terrainlow.frag", "terrainlow.vert");
    const char* samplers[] = {"NormalMap", "ColorMap", "SandMap", "RockMap", "DirtNMap", "RockNMap"};
    const Rgba flat_normal = {128, 128, 255, 255};
    const Rgba pictures[] = {flat_normal, {100, 160, 60, 255}, {200, 180, 120, 255}, {90, 90, 90, 255},
                             flat_normal, flat_normal};
    for (int unit = 0; unit < 6; ++unit) {
        SetSampler(p, samplers[unit], unit);
        Bind(unit, test.Keep(MakeSolid(pictures[unit])));
    }
    SetFloat(p, "texscale", 0.00008f);
    SetFloat(p, "param", param * 25);
    SetFloat(p, "fog2", 8);
    SetFloat(p, "sunpower", 1.6f);
    SetFloat(p, "fogcolors", 0);
    SetVec4(p, "fogcolors2", 0.3f, 0.41f, 0.57f, 1);
    SetFloat(p, "fogscale", 0);
    SetVec3(p, "lpos", 0.2f, 1, 0.1f);
    SetFloat(p, "poziom", 0);
    SetFloat(p, "modyf", 1);
    SetFloat(p, "texturescale", 1);
    SetFloat(p, "landcut", 0.9f);
    return p;
}

// The mirror passes cut the low land away (param 2: below 45 units); the
// refraction pass (param 0) must keep the sea floor, which is what the water
// shows in its shallows.
TEST_F(ShaderProbeTest, LowTerrainKeepsTheSeaFloorForTheRefractionAndCutsLowLandFromMirrors) {
    const struct {
        float param, ground;
        bool drawn;
    } cases[] = {{0, -5, true}, {0, 60, true}, {2, -5, false}, {2, 30, false}, {2, 60, true}};
    for (const auto& c : cases) {
        const Camera cam = {{500, c.ground + 100, 500}, 180, 60};
        ApplyCamera(cam);
        glClear(GL_COLOR_BUFFER_BIT);
        UseTerrainLow(*this, c.param);
        DrawGround(0, 1000, 0, 1000, c.ground);
        EXPECT_EQ(!IsBlack(PixelAt({500, c.ground, 558})), c.drawn) << "param " << c.param << ", ground at " << c.ground;
    }
}

// ---- motion blur ---------------------------------------------------------------------------

// A screen of red on the left half and blue on the right, drawn through the
// motion-blur program as the post chain draws it (fixed-function quad over the
// window, picture and depth on units 0 and 1). Returns the pixel just left of
// the edge.
void DrawMotionBlurred(ShaderProbeTest& test, const float* previous_view, const std::vector<Rgba>& row) {
    const GLuint p = test.Program("motion.frag", "motion.vert");
    SetSampler(p, "tex", 0);
    SetSampler(p, "tex2", 1);
    SetFloat(p, "power", 0.5f);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(Location(p, "PrevMatrix"), 1, GL_FALSE, previous_view);
    glUniformMatrix4fv(Location(p, "InvMatrix"), 1, GL_FALSE, identity);
    Bind(0, test.Keep(MakeTexture(kWindow, 1, row)));
    Bind(1, test.Keep(MakeDepth(0.5f)));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    koravel_test::ClipSpaceQuad();
}

Rgba MotionBlurredEdge(ShaderProbeTest& test, const float* previous_view) {
    std::vector<Rgba> halves;
    for (int x = 0; x < kWindow; ++x)
        halves.push_back(x < kWindow / 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255});
    DrawMotionBlurred(test, previous_view, halves);
    return ReadPixel(kWindow / 2 - 2, kWindow / 2);
}

class MotionProbe : public ShaderProbeTest {};

TEST_F(MotionProbe, FirstFrameWithAZeroPreviousViewIsLeftSharp) {
    const float zero[16] = {};
    EXPECT_TRUE(NearColour(MotionBlurredEdge(*this, zero), {255, 0, 0, 255}, 0));
}

TEST_F(MotionProbe, AViewThatMovedSmearsThePictureAlongTheMotion) {
    // Last frame's view lay a fifth of the screen to the right.
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.4f, 0, 0, 1};
    const Rgba edge = MotionBlurredEdge(*this, moved);
    EXPECT_LT(edge[0], 250);
    EXPECT_GT(edge[2], 5);
}

// A quick turn smears a thin bright line into one unbroken streak, never into
// separate ghost copies with dark gaps between them.
TEST_F(MotionProbe, AQuickTurnSmearsAThinLineWithoutGaps) {
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.4f, 0, 0, 1};
    std::vector<Rgba> line(kWindow, Rgba{0, 0, 0, 255});
    line[kWindow / 2] = {255, 255, 255, 255};
    DrawMotionBlurred(*this, moved, line);
    int lit_runs = 0, lit = 0;
    bool was_lit = false;
    for (int x = 0; x < kWindow; ++x) {
        const bool now_lit = ReadPixel(x, kWindow / 2)[0] > 4;
        lit_runs += now_lit && !was_lit;
        lit += now_lit;
        was_lit = now_lit;
    }
    EXPECT_EQ(lit_runs, 1) << "separate copies";
    EXPECT_GT(lit, 4) << "the line is smeared";
}

}  // namespace
