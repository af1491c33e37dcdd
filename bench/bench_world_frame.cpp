// One in-play frame of map 01 at 1280 x 720, pass by pass, as the frame draws
// it: the CPU refreshes, the cascaded shadow map, the 0.35-size passes (sun
// occlusion and light rays, ambient occlusion, wet-ground reflection, water
// reflection, refraction), the main scene with the deferred lights and the
// post chain, each through the game's own pass function.
//
// The level is map 01 after GenerateLevel with a fixed seed and g_rt 1, seen
// from four views (the start over the town, low over the forest, high over the
// coast looking to sea, overcast heavy rain at dusk), at GFXDETAILS 0, 1 and 2
// with the shipped defaults (DRAWRANGE 300, shadow preset 1, bloom and motion
// blur on, depth of field off, antialias 0), ambient occlusion off and, at
// GFXDETAILS 2, on (below 2 the frame skips it); then at the lightest the
// options menu allows (GFXDETAILS 0, DRAWRANGE 100, no shadows, no bloom, no
// motion blur, no smoothing pass), to see what a slow machine can reach.
// For every setting: after a warm-up, frames with glFinish after each pass
// give the median milliseconds of each pass; then as many frames without
// those glFinish calls give the median whole frame, drawn into the window and
// finished once. The frame's goal is 16.7 ms (60 fps) with LP_NUM_THREADS=8
// and 33.3 ms (30 fps) with 2.
//
// The timed passes run the refreshes every frame to time one call of each;
// the whole frames run them as often as the game does (every 0.2 s, 12 frames
// at 60 fps, for the window, the tree lists, the building distances and the
// cloud and rain ranges; every frame for the rest).
//
// Run from the folder that holds the generated data (the program's own):
//   LP_NUM_THREADS=8 xvfb-run -a -s "-screen 0 1280x720x24" build-bench/bin/bench_world_frame
// Options: --frames N (100), --warmup N (20), --views DIR writes one PNG of
// each view at GFXDETAILS 2 with ambient occlusion into DIR, --only VIEW.
#include <GL/glew.h>
#include <GL/glu.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/physics.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "image/zav_image.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "program_folder.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/loading.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "sys_window.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/render_passes.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {

const int kWidth = 1280, kHeight = 720;
const unsigned kSeed = 31;
const int kRefreshEvery = 12;  // 0.2 s at 60 fps
const double kGoal60 = 16.7, kGoal30 = 33.3;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// ---- pass timing -------------------------------------------------------------------------

// Times of each pass over the timed frames, in the order the passes first ran.
struct PassTimes {
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> ms;
    void Add(const std::string& name, double t) {
        if (!ms.count(name))
            order.push_back(name);
        ms[name].push_back(t);
    }
};

PassTimes* g_times = nullptr;  // null: the frame runs without the per-pass glFinish

void Pass(const char* name, const std::function<void()>& draw) {
    if (!g_times) {
        draw();
        return;
    }
    const Clock::time_point start = Clock::now();
    draw();
    glFinish();
    g_times->Add(name, Milliseconds(Clock::now() - start));
}

// ---- render targets ----------------------------------------------------------------------

GLuint MakeTexture(int w, int h, GLint internal, GLenum format, GLenum type) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

GLuint MakeColour(int w, int h) { return MakeTexture(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); }

// What start-up makes: the screen-size frame with its depth and stencil
// texture, the post passes' scratch pictures and the low-size targets.
bool MakeRenderTargets() {
    scwidth = kWidth;
    scheight = kHeight;
    rozmx = static_cast<int>(kWidth * 0.35f);
    rozmy = static_cast<int>(kHeight * 0.35f);
    textureframe = MakeColour(kWidth, kHeight);
    backgroundtexture = MakeColour(kWidth, kHeight);
    texturebloom = MakeColour(kWidth, kHeight);
    for (unsigned int* small : {&blur2, &texturerefl, &texturerefr, &reflections, &ssao_texture})
        *small = MakeColour(rozmx, rozmy);
    textureblow = MakeColour(rozmx, rozmy);
    mblur = MakeColour(kWidth, kHeight);
    ssao_texture_normal_depth = MakeTexture(rozmx, rozmy, GL_RGBA32F, GL_RGBA, GL_FLOAT);
    texturez = MakeTexture(kWidth, kHeight, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    glBindTexture(GL_TEXTURE_2D, texturez);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    g_useFBO = true;
    InitScreenFBO();
    AttachSceneTargets();
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// ---- the level ---------------------------------------------------------------------------

void NoLoadingFrame() {}

// What the level load adds to the boot loader's pictures and models: the
// map's terrain and vegetation pictures and its model list.
void LoadMapPicturesAndModels() {
    LoadMapData(1);  // the start, the sun's colour and the low grass picture
    LoadingTerrainTextures(1);
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    ZAV_SetWrap(GL_REPEAT);
    ZAV_LoadList("gfx/maps/map01/model.txt", false);
}

bool BuildLevel() {
    if (!InitPhysic())
        return false;
    GenTerrainData();
    GenTreesData();
    GenLeafsData();
    GenGrassData();
    GenFlaresData();
    GenCloudsData();
    GenBirdsData();
    LoadShaders();
    if (g_shader_failed) {
        fprintf(stderr, "%d shader programs failed\n", g_shader_failed);
        return false;
    }
    LoadMapPicturesAndModels();
    ZAV_Srand(kSeed);
    srand(kSeed);
    GenerateLevel(1, NoLoadingFrame);
    AddBirds();
    ZAV_CascadedShadowInit(TERRAIN_CELLS * TERRAIN_CELL_SIZE, 2000, TERRAIN_CELLS * TERRAIN_CELL_SIZE, 2048);
    ZAV_CascadedShadowAssignRender(RenderObjectShadow);
    ZAV_CascadedShadowAssignUpdate(UpdateFrustum);
    g_rt = 1;
    g_pause = false;
    return MAXTREES > 0 && MAXBUILDINGS > 0;
}

// ---- views and settings ------------------------------------------------------------------

struct View {
    std::string name;
    camera where;
    float clouds;  // skyboxchange
    float rain;    // raindensity
    bool dusk;
};

// The densest 20 x 20 block of wooded cells.
void DensestForest(int& bx, int& bz) {
    const int block = 20, blocks = TERRAIN_CELLS / block;
    std::vector<int> count(static_cast<size_t>(blocks) * blocks, 0);
    for (int i = 0; i < MAXTREES; ++i)
        if (tree[i].jest)
            ++count[static_cast<size_t>(tree[i].polx / block) * blocks + tree[i].polz / block];
    const size_t best = static_cast<size_t>(std::max_element(count.begin(), count.end()) - count.begin());
    bx = static_cast<int>(best / blocks) * block + block / 2;
    bz = static_cast<int>(best % blocks) * block + block / 2;
}

std::vector<View> MakeViews() {
    std::vector<View> views;
    // Over the town's centre, above the roofs, looking east over the town
    // toward the harbour and the sea.
    camera town = camera{};
    town.x = 7500;
    town.y = 160;
    town.z = 6420;
    town.rotx = 95;
    town.roty = 9;
    views.push_back({"town", town, 0.3f, 0, false});
    const camera start = cam;  // the level's start

    int fx = 0, fz = 0;
    DensestForest(fx, fz);
    camera forest = camera{};
    forest.x = fx * TERRAIN_CELL_SIZE - 200;  // looking along +x into the block
    forest.z = fz * TERRAIN_CELL_SIZE;
    forest.y = GetLandHeight(forest.x, forest.z) + 25;
    forest.rotx = 90;
    forest.roty = 6;
    views.push_back({"forest", forest, 0.3f, 0, false});

    // From the start, eastward along +x to the last land before the sea.
    camera coast = camera{};
    coast.z = start.z;
    float x = start.x;
    while (x < (TERRAIN_CELLS - 2) * TERRAIN_CELL_SIZE && GetLandHeight(x, coast.z) > 0)
        x += TERRAIN_CELL_SIZE;
    coast.x = x - 400;
    coast.y = GetLandHeight(coast.x, coast.z) + 450;
    coast.rotx = 90;
    coast.roty = 14;
    views.push_back({"coast", coast, 0.3f, 0, false});

    views.push_back({"dusk_rain", town, 1.0f, 1.0f, true});
    return views;
}

// The sun and the moon for the view; day light or dusk.
void SetSky(const View& v) {
    const float cx = TERRAIN_CELLS * TERRAIN_CELL_SIZE * 0.5f;
    const float height = v.dusk ? 1500.0f : 15000.0f;
    lp[0] = cx + 25000;
    lp[1] = height;
    lp[2] = cx - 8000;
    lp[3] = 1;
    mp[0] = cx - 25000;
    mp[1] = v.dusk ? 6000.0f : -6000.0f;
    mp[2] = cx + 8000;
    mp[3] = 1;
    col_r = v.dusk ? 0.45f : 0.9f;
    col_g = v.dusk ? 0.35f : 0.88f;
    col_b = v.dusk ? 0.38f : 0.8f;
    mnoznik = v.dusk ? 0.7f : 0;
    ef_con = v.dusk ? 0.3f : 0;
    skyboxchange = v.clouds;
    raindensity = v.rain;
    shadowalpha = v.dusk ? 0.3f : 1;
}

// The shipped defaults but for the detail level and ambient occlusion, or
// with `lightest` everything the options menu can take away.
struct Settings {
    int details;
    bool ssao;
    bool lightest;
};

void ApplySettings(const Settings& s) {
    GFXDETAILS = s.details;
    ssao_enabled = s.ssao;
    DRAWRANGE = s.lightest ? 100 : 300;
    MAXTREESRANGE = DRAWRANGE / 2;
    texturedetails = s.lightest ? 0 : 1;
    ZAV_SetShadowQuality(texturedetails);
    g_shadow_power = 1;
    showbloom = showmotionblur = !s.lightest;
    showdof = false;
    antialias = s.lightest ? -1 : 0;
    cinematicmode = editmode = false;
}

std::string Describe(const Settings& s) {
    char text[160];
    snprintf(text, sizeof(text), "GFXDETAILS %d  SSAO %s%s", s.details, s.ssao ? "on" : "off",
             s.lightest ? "  DRAWRANGE 100, no shadows, bloom, motion blur or smoothing" : "");
    return text;
}

// ---- the refreshes -----------------------------------------------------------------------

void RefreshWindow() {
    UpdateVegTerrain2();
    UpdateTreesVBO();
    UpdateGrass();
}

void RefreshSlow() {
    UpdateTrees();
    UpdateBuildings();
    UpdateCloudsRange();
    UpdateRainRange();
}

void RefreshParticles() {
    UpdateFlares();
    UpdateMathFlares();
    UpdateFlaresVBO();
}

void CpuRefreshes(int frame) {
    const bool slow = g_times || frame % kRefreshEvery == 0;
    if (slow) {
        Pass("cpu window (trees, grass)", RefreshWindow);
        Pass("cpu UpdateTrees+buildings", RefreshSlow);
    }
    Pass("cpu clouds", UpdateClouds);
    Pass("cpu rain", UpdateRain);
    Pass("cpu birds", UpdateBirds);
    Pass("cpu particles", RefreshParticles);
}

// ---- the frame -----------------------------------------------------------------------------

void Projection3d(int w, int h) {
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(g_perspective, static_cast<double>(w) / h, minpersp, maxpersp);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Projection2d(int w, int h) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ShadowMap() {
    if (!g_pcf_shadow)
        return;
    ZAV_CascadedShadow& s = zav_cascaded_shadow;
    s.m_split = g_cascaded_shadow_split;
    s.m_far = g_cascaded_shadow_far;
    s.m_near = std::max(g_cascaded_shadow_near, minpersp);
    s.m_step = g_cascaded_shadow_step;
    s.m_ratio = static_cast<float>(kWidth) / kHeight;
    s.m_perspective = g_perspective;
    const dVector light = dVector(lp[0] - cam.x, lp[1] - cam.y, lp[2] - cam.z, 0).Normalize();
    Projection3d(kWidth, kHeight);
    UpdateCamera();
    SetCamera();
    g_Frustum.UpdateFrustum();
    ZAV_CascadedShadowGenerateShadowMap(light, g_camera_matrix);
    glViewport(0, 0, kWidth, kHeight);
}

// The camera, its frustum and clip plane, as the frame sets them before its passes.
void PlaceCamera() {
    Projection3d(kWidth, kHeight);
    SetCamera();
    g_Frustum.UpdateFrustum();
    SetCameraClipPlane();
    glLightfv(GL_LIGHT0, GL_POSITION, lp);
}

// The frame loop's last step: textureframe into the window.
void Present() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    Projection2d(kWidth, kHeight);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    DrawBQuad(static_cast<int>(textureframe), 0, 1, 0, 1, 0, kWidth, 0, kHeight);
}

// The game's own passes, each timed.
void Frame(int frame) {
    CpuRefreshes(frame);
    Pass("shadow map", ShadowMap);
    PlaceCamera();
    Pass("sun occlusion", RenderSunOcclusionPass);
    Pass("wind", RenderWindPass);
    Pass("ambient occlusion", RenderAmbientOcclusionPass);
    Pass("wet-ground reflection", RenderWetGroundReflectionPass);
    Pass("water reflection", RenderWaterReflectionPass);
    Pass("refraction", RenderRefractionPass);
    Pass("main scene", RenderMainScenePass);
    Pass("post-processing", RenderPostProcessingPass);
    Pass("light rays", RenderLightRaysPass);
    Pass("frame overlay", RenderFrameOverlayPass);
    Pass("sun glare", RenderSunGlarePass);
    Pass("cinematic bars", RenderCinematicBarsPass);
    Pass("tone mapping", RenderToneMappingPass);
    Present();
    glEnable(GL_DEPTH_TEST);
}

// ---- runs and the report -----------------------------------------------------------------

struct Options {
    int frames = 100;
    int warmUp = 20;
    std::string viewsFolder;
    std::string only;
};

void WritePng(const std::string& file) {
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, textureframe);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(file.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3))
        fprintf(stderr, "cannot write %s\n", file.c_str());
}

struct Result {
    PassTimes passes;
    double frameMs = 0;
};

Result Measure(const View& view, const Settings& settings, const Options& options, int& frame) {
    cam = view.where;
    SetSky(view);
    ApplySettings(settings);
    RefreshWindow();
    RefreshSlow();
    Result result;
    for (int i = 0; i < options.warmUp; ++i, ++frame) {
        Frame(frame);
        ZAV_SwapBuffers();
    }
    g_times = &result.passes;
    for (int i = 0; i < options.frames; ++i, ++frame) {
        Frame(frame);
        ZAV_SwapBuffers();
    }
    g_times = nullptr;
    std::vector<double> frames;
    for (int i = 0; i < options.frames; ++i, ++frame) {
        const Clock::time_point start = Clock::now();
        Frame(frame);
        glFinish();
        frames.push_back(Milliseconds(Clock::now() - start));
        if (i + 1 < options.frames)
            ZAV_SwapBuffers();
    }
    result.frameMs = Median(frames);
    if (!options.viewsFolder.empty() && settings.details == 2 && settings.ssao && !settings.lightest)
        WritePng(options.viewsFolder + "/" + view.name + ".png");
    ZAV_SwapBuffers();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        fprintf(stderr, "%s: GL error 0x%x\n", view.name.c_str(), error);
    return result;
}

void Report(const View& view, const Settings& settings, const Result& r) {
    printf("\n== %s  %s\n", view.name.c_str(), Describe(settings).c_str());
    double sum = 0;
    for (const std::string& name : r.passes.order) {
        const double ms = Median(r.passes.ms.at(name));
        sum += ms;
        printf("  %-28s %8.2f ms\n", name.c_str(), ms);
    }
    printf("  %-28s %8.2f ms\n", "sum of pass medians", sum);
    printf("  %-28s %8.2f ms  = %.2f x 16.7 ms, %.2f x 33.3 ms\n", "FRAME (no extra glFinish)", r.frameMs,
           r.frameMs / kGoal60, r.frameMs / kGoal30);
    printf("RESULT view=%s gfx=%d ssao=%d lightest=%d frame_ms=%.2f r60=%.2f r30=%.2f\n", view.name.c_str(),
           settings.details, settings.ssao ? 1 : 0, settings.lightest ? 1 : 0, r.frameMs, r.frameMs / kGoal60,
           r.frameMs / kGoal30);
    fflush(stdout);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--frames")
            o.frames = std::max(1, atoi(value.c_str()));
        else if (key == "--warmup")
            o.warmUp = std::max(0, atoi(value.c_str()));
        else if (key == "--views")
            o.viewsFolder = value;
        else if (key == "--only")
            o.only = value;
    }
    return o;
}

bool OpenWindowAndLoad() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!ZAV_OpenWindow("Koravel world frame", kWidth, kHeight, 32, 0)) {
        fprintf(stderr, "no window (run under Xvfb)\n");
        return false;
    }
    glewExperimental = GL_FALSE;
    if (glewInit() != GLEW_OK)
        return false;
    devmode = true;
    SetDefaultOGLSettings(kWidth, kHeight);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    ZAV_Ms3d_Init(true);
    ZAV_SetInverseAlpha(true);
    if (!ZAV_InitTextureManager())
        return false;
    loadingstart();
    loading();
    if (!MakeRenderTargets()) {
        fprintf(stderr, "the scene framebuffer is incomplete\n");
        return false;
    }
    return BuildLevel();
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    if (!options.viewsFolder.empty()) {
        char absolute[PATH_MAX];
        if (!realpath(options.viewsFolder.c_str(), absolute)) {
            fprintf(stderr, "no folder %s\n", options.viewsFolder.c_str());
            return 1;
        }
        options.viewsFolder = absolute;
    }
    EnterProgramFolder();
    if (!OpenWindowAndLoad()) {
        fprintf(stderr, "the level could not be built (run from the generated data's folder)\n");
        return 1;
    }
    const char* threads = getenv("LP_NUM_THREADS");
    printf("world frame: %d x %d, map 01, %d trees, %d buildings, LP_NUM_THREADS=%s, %d frames after %d\n", kWidth,
           kHeight, MAXTREES, MAXBUILDINGS, threads ? threads : "(default)", options.frames, options.warmUp);
    const std::vector<View> views = MakeViews();
    const Settings settings[] = {{2, true, false}, {2, false, false}, {1, false, false}, {0, false, false},
                                 {0, false, true}};
    int frame = 0;
    for (const View& view : views) {
        if (!options.only.empty() && options.only != view.name)
            continue;
        printf("\nview %s: camera (%.0f, %.0f, %.0f) heading %.0f pitch %.0f\n", view.name.c_str(), view.where.x,
               view.where.y, view.where.z, view.where.rotx, view.where.roty);
        for (const Settings& s : settings)
            Report(view, s, Measure(view, s, options, frame));
    }
    ZAV_CloseWindow();
    return 0;
}
