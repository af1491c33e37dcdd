// The in-play screen's state: frame timing and the time scale, time of day,
// shadows, projection and the program flags. The frame loop itself joins them
// here; every other part reads these globals through the shell's headers.
#include <GL/glew.h>
#include <GL/glu.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <string>
#include <vector>

#include "core/zav.h"
#include "editor/editor.h"
#include "flight/actor.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/joint_lights.h"
#include "flight/physics.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "image/zav_image.h"
#include "math/dMatrix.h"
#include "menus/map.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "sys_quit.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/postprocess.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

// Holds the globals that the play screen shares, keeps the time scale and carries the program from
// start-up to exit. GameMain runs StartUpGame, then the profile screen and menu, then RunPlayFrame
// until `done` is set, and ends in FreeAndExit, which does not return. Start-up is a strict
// sequence: the window comes before GLEW, GLEW before whatever makes GL names, and the loaded
// textures and sounds before the code that configures them. Each milestone is noted in g_reached,
// so that FreeAndExit can also run from a start-up that stopped halfway.
float fps = 60;
unsigned int g_time_real = 0;
unsigned int g_timer = 0;
unsigned int g_time_pause = 0;
unsigned int g_time_pause_start = 0;
bool g_pause = false;
// The history starts at 30 frames a second, so the first frames run a little
// fast until real rates have filled it.
float badan_fps[32] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,
                       30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
// UpdateTimeScale overwrites this sum and the three values after it on each call; the numbers here
// only serve until its first call.
float suma_fps = 60;
float granica_fps = 60;
float renum_fps = 60;
// The clamped time scale: 1 stands for 60 frames a second, 2 for 30, so that a step multiplied by
// it covers the same ground in the same time at either rate.
float g_rt = 1;
float wykres_fps[32] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,
                        30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
float ilebadanwykres = 0;

int ramx = 0, ramz = 0;
float ramr = 0;
float updatetime2 = 0, updatetime3 = 0;

double possx = 179.6, posmx = 182.6;
float lp[4] = {2400, 2100, 200, 1};
float mp[4] = {2400, 2100, 200, 1};
float col_r = 1, col_g = 1, col_b = 1;
float ef_con = 1.3f;
float mnoznik = 0;
float shadowalpha = 0;
float skyboxchange = 0;
float raindensity = 0;
int atmtype = 0;
float raysvis = 0.5f;
// Share of the screen's width and height given to the reduced passes. It is read when
// SetLowPassSizes runs, so a new value does nothing until the sizes are computed again and the
// targets made from them.
float globalminsize = 0.35f;

float g_shadow_power = 0.4f;
int g_cascaded_shadow_split = 4;
// StartShadows hands this to ZAV_CascadedShadowInit; assigning it later does not by itself repeat
// that call.
int g_cascaded_shadow_size = 1024;
float g_cascaded_shadow_far = 350;
float g_cascaded_shadow_near = 0.1f;
float g_cascaded_shadow_step = 0.875f;
bool g_pcf_shadow = true;
bool g_cascaded_shadow_debug = false;
float g_shadow_fade_range = 50;

float g_perspective = 60;
float g_perspective_target = 60;
float minpersp = 0.05f, maxpersp = 200000;

dialogs dialog = {0, 0, 0};
float nextconsoletext = 100;
float nextwarnsound = 0;
int timerlotu = 0;
float xlotu = 0, zlotu = 0;
float windparam = 0;
float mainrotate = 0;
bool cinematicmode = false;
float cinematictime = 0;
bool lektorsound = false;
bool ingame_help = false;
bool showstats = false;

ZAV_Frustum g_Frustum;
// Result of FastInvert4b. Each call overwrites it, so a caller that needs the matrix for longer
// must copy it.
float returnmodelview[16];
dMatrix g_amatrix, g_mmatrix;

// Ends GameMain's loop. It is tested between frames, so a frame that sets it still runs to its
// end; AVPlayerLoop sets it too when the window is asked to close during a video.
bool done = false;
bool devmode = false;
bool editmode = false;
bool ssao_enabled = false, ssao_debug = false;
int ble1 = 1, ble2 = 0, ble3 = 0;

// Start-up sets the pass sizes from the screen and creates the frame's and the
// menu panel's colour targets.
int rozmx = 0, rozmy = 0;
unsigned int textureframe = 0;
unsigned int texturemenu = 0;
unsigned int cockpittex = 0;
unsigned int texturez = 0;
unsigned int backgroundtexture = 0, texturebloom = 0, blur2 = 0, ssao_texture = 0;
unsigned int wideglow = 0, wideglow2 = 0;
unsigned int texturetablet = 0, textureshadow = 0, textureblow = 0, mblur = 0;
unsigned int ssao_texture_normal_depth = 0;
GLUquadric* quadric = nullptr;
// When true, CaptureMouseAndSeed leaves the generator alone, so a seed set beforehand gives the
// same random sequence on every run.
bool g_random_seed_fixed = false;
// Handed to exit() at the end of FreeAndExit; whoever wants another status must set it before that
// call.
int g_exit_status = 0;

// Turns a frame rate into a step multiplier relative to 60 frames a second: 120 gives 0.5 and 30
// gives 2, before the clamp to RT_MIN..RT_MAX.
float GameTimeScale(float framesPerSecond, bool clamp) {
    // A frame rate of 0 (a stalled clock) counts as the slowest the clamp allows.
    const float scale = framesPerSecond > 0 ? 60.0f / framesPerSecond : RT_MAX;
    return clamp ? std::clamp(scale, RT_MIN, RT_MAX) : scale;
}

// Drops the oldest rate, appends the new one and derives the scale from the whole history, so one
// slow frame shifts the speed only slightly. Call it once per frame, since each call uses up a
// place in the history.
float UpdateTimeScale(float framesPerSecond) {
    // The copy runs towards the front, which std::copy allows for overlapping ranges when the
    // destination starts before the source.
    std::copy(badan_fps + 1, badan_fps + FPS_HISTORY, badan_fps);
    badan_fps[FPS_HISTORY - 1] = framesPerSecond;
    // Summed afresh each time rather than adjusted by the difference, so rounding errors cannot
    // pile up over a long session.
    suma_fps = 0;
    for (int i = 0; i < FPS_HISTORY; ++i)
        suma_fps += badan_fps[i];
    // A sum of 1200 gives 60 and a scale of 1; a sum of 960 gives 48 and a scale of 1.25.
    granica_fps = suma_fps * 0.05f;
    renum_fps = GameTimeScale(granica_fps, false);
    g_rt = GameTimeScale(granica_fps, true);
    return g_rt;
}

// Limits how far the world's clock moves in one frame by booking the excess as pause. With real
// 5000, pause 800 and timer 4000 the advance is 200; if WorldFrameLength allows 50 of it, the
// result is 950, and real minus pause is then 4050, just 50 past the timer.
unsigned int PauseAfterFrame(unsigned int real, unsigned int timer, unsigned int pause) {
    // Signed 64-bit arithmetic: in unsigned int a timer ahead of real minus pause would wrap round
    // to a huge advance instead of a negative one.
    const int64_t advance = static_cast<int64_t>(real) - pause - timer;
    const auto world = static_cast<int64_t>(std::lround(WorldFrameLength(advance / 1000.0f) * 1000));
    // Pause can only grow here. An advance at or below the allowed length, a negative one
    // included, returns it unchanged.
    return advance > world ? pause + static_cast<unsigned int>(advance - world) : pause;
}

// A plain function around the member call, because StartShadows needs a function pointer to give
// to the cascaded shadows.
void UpdateFrustum() { g_Frustum.UpdateFrustum(); }

// Inverts a column-major matrix made of a rotation and a translation only; with scale or shear the
// transpose is no longer the inverse. `mat` and `ret` must be different arrays, because elements
// of `mat` are still read after `ret` has been partly written.
void FastInvert4(float* mat, float* ret) {
    // The rotation's inverse is its transpose; the translation turns back through it.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            ret[column * 4 + row] = mat[row * 4 + column];
        ret[column * 4 + 3] = 0;
    }
    // Uses the rotation just written to `ret`, so it has to follow the loop above. With no
    // rotation and a translation of (5, 0, 0) it yields (-5, 0, 0).
    for (int i = 0; i < 3; ++i)
        ret[12 + i] = -(mat[12] * ret[i] + mat[13] * ret[4 + i] + mat[14] * ret[8 + i]);
    ret[15] = 1;
}

// Writes the transpose of all sixteen elements to returnmodelview, with nothing negated: the
// translation in elements 12 to 14 ends up in 3, 7 and 11. Passing returnmodelview itself would
// overwrite elements before they are read.
void FastInvert4b(float* mat) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            returnmodelview[column * 4 + row] = mat[row * 4 + column];
}

// Start-up loads the fonts and sets firstload once the first map is in.
unsigned int font_menu = 0, font_script = 0, font_mini = 0;
bool firstload = false;

// ---- start-up ---------------------------------------------------------------------

bool CommandLineAsksForDevmode(int argc, char** argv) {
    // Starts at 1 to skip the program's own path, which could contain the word by chance. strstr
    // accepts it anywhere in an argument, so "--devmode" counts as well as "devmode".
    for (int i = 1; i < argc; ++i)
        if (argv[i] && strstr(argv[i], "devmode"))
            return true;
    return false;
}

namespace {

// How far start-up came, so that FreeAndExit releases only what exists: GL
// names need the context with GLEW's entry points, the physics and the input
// their own start.
struct StartupReached {
    bool gl = false;
    bool physics = false;
    bool input = false;
};
// Each flag is raised only after its subsystem has started, and FreeAndExit reads them to decide
// what to release.
StartupReached g_reached;

// Data beside the program is found wherever the player starts it from.
void EnterProgramFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, hence the byte held back here and the zero written at
    // `length` below.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return;
    path[length] = 0;
    std::string folder(path);
    // Cuts the file name and its slash: "/opt/game/koravel" becomes "/opt/game". Relative paths
    // such as LoadFonts' "gfx/fonts/..." depend on this folder being current.
    folder.erase(folder.find_last_of('/'));
    if (chdir(folder.c_str()) != 0)
        fprintf(stderr, "Koravel: cannot enter the program's folder %s\n", folder.c_str());
}

void ChooseScreenSize() {
    ZAV_InitVideoResolution(0, 0, 32, 60);
    CheckResolutions();
    ChooseDefaultScreenSize();
    CheckResolutions();
}

void OpenGameWindow() {
    // Bit 1 is passed in either mode and bit 0 only for full screen. FatalError does not return,
    // so the lines below can count on a window.
    if (!ZAV_OpenWindow("Koravel", scwidth, scheight, 32, (fullscreen ? 1 : 0) | 2))
        FatalError("the window or its OpenGL context could not be made");
    SetDefaultOGLSettings(scwidth, scheight);
    AddToLog("Window created - parameters setup OK");
}

void LoadTexts() {
    LoadLocal();
    LoadIngameText();
    LoadTutorialText();
}

// GLEW, the framebuffer objects and the OpenGL version the game needs.
void CheckOpenGL() {
    glewExperimental = GL_FALSE;
    // glewInit needs a current OpenGL context, so OpenGameWindow must have run.
    const GLenum code = glewInit();
    if (code != GLEW_OK) {
        char line[256];
        snprintf(line, sizeof(line), "Error: %s", reinterpret_cast<const char*>(glewGetErrorString(code)));
        FatalError(line);
    }
    // Raised before the checks that follow, because GL entry points work from here on and InitFBO
    // may already create names that need releasing.
    g_reached.gl = true;
    char line[256];
    snprintf(line, sizeof(line), "Status: Using GLEW %s\n",
             reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
    AddToLog(line);
    g_useFBO = InitFBO();
    if (!glewIsSupported("GL_VERSION_2_0"))
        FatalError("OpenGL 2.0 is not supported");
}

void ReadAddOnList() {
    DLC_Reset();
    DLC_CheckFile();
    DLC_SelectStartEntry();
}

void SetModelModes() {
    ZAV_Ms3d_Init(true);
    ZAV_Ms3d_EnableShadow(false);
    ZAV_Ms3d_EnableShadowCache(true);
    ZAV_Ms3d_EnableShadowVBO(true);
}

// The quadric lives as long as the graphics do and is deleted in FreeGraphics. Normals and texture
// coordinates are switched on once here for everything drawn with it.
void MakeQuadric() {
    quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
}

void StartPhysics() {
    if (!InitPhysic())
        FatalError("physic error");
    g_reached.physics = true;
    AddToLog("physic initialized");
}

void StartInputAndTextures() {
    PlayerInputInit();
    g_reached.input = true;
    ZAV_InitAnisotropy();
    ZAV_InitBlockDecoding();
    ZAV_SetInverseAlpha(true);
    ZAV_InitTextureManager();
    if (anisotropy)
        ZAV_SetAnisotropy(4);
    AddToLog("texture manager created");
}

void CaptureMouseAndSeed() {
    ZAV_DisplayMouse(false);
    ZAV_GrabMouse(true);
    // The clock counts whole seconds, so two starts within the same second share a seed.
    if (!g_random_seed_fixed)
        ZAV_Srand(static_cast<unsigned>(time(nullptr)));
}


// The loading screens draw in window pixels until the first world is in.
void BeginLoadingProjection() {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, scwidth, 0, scheight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Restores both matrices and depth testing; face culling stays as BeginLoadingProjection set it.
// It leaves the modelview stack current, as drawing code expects.
void EndLoadingProjection() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

// Puts the building records into a known empty state before loading starts, so none of them points
// at a body that does not exist.
void ClearBuildingBodies() {
    for (ZAV_DynamicObject& building : g_physic_building) {
        building.m_mass = 0;
        building.m_physic = nullptr;
        building.m_collision_type = -1;
    }
}


void LoadEverything() {
    InitGameTime();
    loadingstart();
    AddToLog("start loading");
    GenerateWorldBuffers();
    loading();
    AddToLog("main loading done");
    ZAV_RemoveTexture(gTexture[0]);  // the boot loading picture
    // Zeroed because the name is gone; FreeTextures starts at slot 1 for the same reason.
    gTexture[0] = 0;
}

// ---- render targets ----

enum class TargetFilter { Mipmapped, Linear, LinearRepeat };

// Mipmapping, filter and wrap are engine-wide settings that the next ZAV_CreateTexture picks up.
// They stay changed after the call, so CreateRenderTargets puts the usual ones back when it is
// done.
unsigned int EngineTarget(int width, int height, int kind, TargetFilter filter) {
    if (filter == TargetFilter::Mipmapped) {
        ZAV_Enable(ZAV_MIPMAP);
        ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    } else {
        ZAV_Disable(ZAV_MIPMAP);
        ZAV_SetFilter(GL_LINEAR, GL_LINEAR);
    }
    ZAV_SetWrap(filter == TargetFilter::LinearRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return ZAV_CreateTexture(width, height, kind);
}

// For targets whose texels are data, such as depth or normals: blending two neighbours would give
// a value that belongs to neither surface.
unsigned int NearestTarget(int width, int height, int kind) {
    ZAV_Disable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_NEAREST, GL_NEAREST);
    ZAV_SetWrap(GL_CLAMP_TO_EDGE);
    return ZAV_CreateTexture(width, height, kind);
}

// A screen-size 8-bit target made directly, linear and clamped.
unsigned int ScreenTarget(GLint format) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minification filter expects mipmaps. With a single level the texture would be
    // incomplete and could not be sampled, so a filter without mipmaps is required.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // `format` serves as both the internal and the pixel format, so it has to be a base format
    // such as GL_RGB or GL_RGBA. The null pointer reserves storage with undefined content, to be
    // drawn before it is read.
    glTexImage2D(GL_TEXTURE_2D, 0, format, scwidth, scheight, 0, static_cast<GLenum>(format), GL_UNSIGNED_BYTE,
                 nullptr);
    return name;
}


void LoadFirstWorld() {
    LoadMapData(1);
    LoadVehicleData(0, 0, false);
    ShipInit();
    firstload = true;
    EndLoadingProjection();
}

void StartShadows() {
    ZAV_CascadedShadowInit(12500, 100, 12500, g_cascaded_shadow_size);
    // The shadow code calls back into UpdateFrustum, so g_Frustum can be refreshed from there.
    ZAV_CascadedShadowAssignUpdate(UpdateFrustum);
}

void PrepareSoundsOfPlay() {
    for (int slot : {SFX_HELI, SFX_HELILOW, SFX_RAIN})
        ZAV_SetVolume(sfx[slot], 0);
    // In OpenAL the reference distance is where fading with distance begins, so these sounds carry
    // farther than the two below with 5.
    for (int slot : {SFX_HELI, SFX_HELILOW, SFX_EXPLOSION1, SFX_EXPLOSION2, SFX_EXPLOSION3, SFX_CRASH1, SFX_CRASH2,
                     SFX_CRASH3, SFX_TREEHIT})
        ZAV_SetSoundReferenceDistance(sfx[slot], 12.5f);
    for (int slot : {SFX_AMBIENT, SFX_WAVES})
        ZAV_SetSoundReferenceDistance(sfx[slot], 5.0f);
}

// The engine's start and stop sounds run silent from the start; the flight
// raises their volume when the engine turns.
void StartEngineSoundsSilent() {
    for (int slot : {SFX_HELISTART, SFX_HELISTARTLOW, SFX_HELISTOP, SFX_HELISTOPLOW}) {
        ZAV_PlaySound(sfx[slot]);
        ZAV_SetVolume(sfx[slot], 0);
    }
}

// Groups 0-7 of the lights on models' joints: size and colour per group.
void SetUpJointLights() {
    struct Group {
        float size, r, g, b, a;
    };
    static const Group kGroups[8] = {
        {0.2f, 1, 0.2f, 0.2f, 1}, {0.1f, 0.2f, 1, 0.2f, 1}, {0.1f, 1, 0.5f, 0.1f, 1}, {0.1f, 1, 1, 0, 1},
        {0.2f, 1, 0, 0, 1},       {0.3f, 1, 1, 1, 1},       {10, 0.25f, 1, 0.3f, 1},  {10, 1, 1, 1, 1},
    };
    JointFlareInit();
    for (int group = 0; group < 8; ++group) {
        const Group& g = kGroups[group];
        JointFlareGroupSetOn(group, true);
        JointFlareGroupSetSize(group, g.size);
        JointFlareGroupSetColor(group, g.r, g.g, g.b, g.a);
        JointFlareGroupSetTexture(group, gTexture[27]);
    }
    // Only group 0 is given a timing here; groups 1 to 7 keep whatever JointFlareInit left them.
    JointFlareGroupSetTime(0, 1000, 250);
}

// Until the first screen has chosen a profile, `activeprofile` names none the
// player picked: a quit then saves no statistics over it.
bool g_profileChosen = false;

// The profile screen, then the menu unless the player quit there.
void RunFirstScreens() {
    if (ShowProfiles() == PROFILES_QUIT) {
        done = true;
        return;
    }
    // Set before the menu opens, so a quit requested while the menu is up already saves this
    // profile's statistics.
    g_profileChosen = true;
    done = ShowMenu(false) == 1;
}

// Twice, because a double-buffered window has a front and a back buffer, and a single pass would
// leave the last picture in one of them.
void ClearAndSwapTwice() {
    for (int i = 0; i < 2; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ZAV_SwapBuffers();
    }
}

}  // namespace

// ---- start-up stages the test boots share ------------------------------------------

// Without a sound device play goes on silently: every sound call is a no-op.
// The log says which of the two came about, once.
void StartSound(int (*initSound)()) {
    if (initSound() == 0) {
        AddToLog("no sound support");
        return;
    }
    ZAV_InitSoundSource(24);
    AddToLog("sound initialized");
}


// The three atlases are decoded side by side on threads of their own; the
// textures and glyph lists are made here, in the same order as ever.
void LoadFonts() {
    const char* const atlases[] = {"gfx/fonts/font_menu.png", "gfx/fonts/font_script.png",
                                   "gfx/fonts/font_mini.png"};
    std::vector<std::future<ZAV_DecodedImage>> decoded;
    for (const char* atlas : atlases)
        decoded.push_back(std::async(std::launch::async, ZAV_DecodeImage, atlas));
    ZAV_Disable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR, GL_LINEAR);
    // The glyph size follows the screen width: 1920 gives 92.16, cut to 92.
    const int size = static_cast<int>(scwidth * 48 * 0.001f);
    // Must stay in the order of `atlases`, because the loop pairs them by index.
    unsigned int* const fonts[] = {&font_menu, &font_script, &font_mini};
    for (size_t i = 0; i < decoded.size(); ++i) {
        // get() waits for this atlas and rethrows an exception from its thread. LoadFont then runs
        // on the calling thread, the one that holds the GL context.
        ZAV_DecodedImage atlas = decoded[i].get();
        *fonts[i] = LoadFont(atlases[i], atlas, size);
    }
    UseFont(font_script, 1);
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void GenerateWorldBuffers() {
    GenCData();
    GenCloudsData();
    GenTerrainData();
    GenTreesData();
    GenGrassData();
    GenFlaresData();
    GenLeafsData();
    GenJointFlaresData();
    GenBirdsData();
    BuildWaterVBO();
    AddToLog("data generated");
}

// A target of no pixels would leave its framebuffer incomplete.
void SetLowPassSizes() {
    rozmx = std::max(1, static_cast<int>(static_cast<float>(scwidth) * globalminsize));
    rozmy = std::max(1, static_cast<int>(static_cast<float>(scheight) * globalminsize));
}

// Requires the final screen size and, for g_useFBO, a finished CheckOpenGL. A target added here
// also needs its name in FreeTextures.
void CreateRenderTargets() {
    // Comes first, because the small targets below, the wide glow ones included, are sized from
    // rozmx and rozmy.
    SetLowPassSizes();
    const TargetFilter mip = TargetFilter::Mipmapped, linear = TargetFilter::Linear;
    cockpittex = EngineTarget(scwidth, scheight, ZAV_RGBA, mip);
    texturetablet = EngineTarget(scwidth, scheight, ZAV_RGB, mip);
    texturemenu = ScreenTarget(GL_RGBA);
    backgroundtexture = ScreenTarget(GL_RGB);
    textureframe = ScreenTarget(GL_RGB);
    gt_hangar_map = ScreenTarget(GL_RGBA);
    texturebloom = EngineTarget(scwidth, scheight, ZAV_RGB, mip);
    textureshadow = EngineTarget(scwidth, scheight, ZAV_RGB, mip);
    textureblow = EngineTarget(rozmx, rozmy, ZAV_RGBA, mip);
    blur2 = EngineTarget(rozmx, rozmy, ZAV_RGB, mip);
    wideglow = EngineTarget(WideGlowSize(rozmx), WideGlowSize(rozmy), ZAV_RGB, linear);
    wideglow2 = EngineTarget(WideGlowSize(rozmx), WideGlowSize(rozmy), ZAV_RGB, linear);
    mblur = EngineTarget(scwidth, scheight, ZAV_RGB, mip);
    texturerefl = EngineTarget(rozmx, rozmy, ZAV_RGB, linear);
    reflections = EngineTarget(rozmx, rozmy, ZAV_RGB, linear);
    texturerefr = EngineTarget(rozmx, rozmy, ZAV_RGB, linear);
    texturez = NearestTarget(scwidth, scheight, ZAV_DEPTH_STENCIL);
    ssao_texture = EngineTarget(rozmx, rozmy, ZAV_RGB, TargetFilter::LinearRepeat);
    ssao_texture_normal_depth = NearestTarget(rozmx, rozmy, ZAV_RGBA_SSAO);
    // The framebuffers are set up only after the textures above have been created.
    if (g_useFBO) {
        InitScreenFBO();
        InitMenuFBO();
    }
    // Every later texture is mipmapped and repeats.
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    ZAV_SetWrap(GL_REPEAT);
}

void StartUpGame(int argc, char** argv) {
    // From here a SIGTERM or SIGINT is a quit the game's own loops honour.
    Sys_CatchQuitSignals();
    EnterProgramFolder();
    // Can only switch the mode on: a value that was already true survives a command line without
    // the word.
    devmode = devmode || CommandLineAsksForDevmode(argc, argv);
    InitFPS();
    ChooseScreenSize();
    CheckProfilesDir();
    LoadOptions();
    // Checked again because the options were read after ChooseScreenSize made its own checks, and
    // the window is about to be opened with the result.
    CheckResolutions();
    OpenGameWindow();
    // After the window: opening it may fork helpers (the session bus), and a
    // child forked while workers allocate can find the allocator locked.
    StartDecodingBootSounds();
    LoadTexts();
    CheckOpenGL();
    ReadAddOnList();
    LoadShaders();
    AddToLog("shaders loaded");
    if (!glewIsSupported("GL_ARB_vertex_buffer_object"))
        FatalError("vbo not supported");
    SetModelModes();
    ZAV_GUIInit();
    MakeQuadric();
    StartSound(ZAV_InitSound);
    StartPhysics();
    StartInputAndTextures();
    CaptureMouseAndSeed();
    LoadFonts();
    BeginLoadingProjection();
    ClearBuildingBodies();
    LoadEverything();
    CreateRenderTargets();
    LoadFirstWorld();
    InitMission();
    StartShadows();
    musicmenu = false;
    CheckAuthors();
}

void PrepareFirstPlay() {
    PrepareSoundsOfPlay();
    StartEngineSoundsSilent();
    SetUpJointLights();
    RestartMouseLook();
}

// Leaves through FreeAndExit in every case, including a quit on the first screens, so nothing
// after that call would run.
void GameMain(int argc, char** argv) {
    StartUpGame(argc, argv);
    RunFirstScreens();
    if (!done)
        PrepareFirstPlay();
    while (!done)
        RunPlayFrame();
    ClearAndSwapTwice();
    FreeAndExit();
}

// ---- shutdown ----------------------------------------------------------------------

void EndIfQuitRequested() {
    if (!ZAV_GetWindowCloseRequest())
        return;
    AddToLog("quit requested");
    // Saved first, since FreeAndExit does not return and saves nothing itself.
    if (g_profileChosen)
        SaveStats(activeprofile);
    FreeAndExit();
}

namespace {

void FreeFonts() {
    KillFonts();
    for (unsigned int* font : {&font_script, &font_menu, &font_mini}) {
        ZAV_RemoveTexture(*font);
        *font = 0;
    }
}

// Counterpart of the Gen calls in GenerateWorldBuffers. The screen framebuffer goes here too,
// ahead of FreeTextures, so it is gone before its textures are.
void FreeWorldBuffers() {
    KillCData();
    KillCloudsData();
    KillTerrainData();
    KillTreesData();
    KillGrassData();
    KillScreenFBO();
    KillFlaresData();
    KillJointFlaresData();
    KillBirdsData();
    KillLeafsData();
}

// The people, the rope's two and the walkers (freed before) borrow their
// keyframes from the source tables: they go first.
void FreeModels() {
    for (ZAV_Ms3d_model* model : {&g_model_rope_stuff, &g_model_smooth_rotor, &g_model_smooth_rotor_add,
                                  &g_model_smooth_back_rotor, &g_model_smooth_back_rotor_add, &g_model_defaultdisk,
                                  &g_model_defaultsphere, &g_model_defaultsmallsphere})
        model->Unload();
    for (ZAV_Ship& ship : g_ship)
        ship.m_model.Unload();
    for (ZAV_Ms3d_model& model : m_model)
        model.Unload();
    for (ZAV_Ms3d_model& model : c_model)
        model.Unload();
    for (ZAV_Ms3d_model& model : menu_model)
        model.Unload();
    for (ZAV_Actor& actor : g_actor)
        actor.m_model.Unload();
    g_helicopter.m_actor_hero.m_model.Unload();
    g_helicopter.m_actor_victim.m_model.Unload();
    for (ZAV_ActorSource& source : g_actor_source)
        source.m_model.Unload();
    for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
        source.m_model.Unload();
    for (ZAV_Ms3d_model& model : b_model)
        model.Unload();
}

// Takes the addresses of the variables so that each can be zeroed; no global keeps a name that
// OpenGL may hand out again.
void RemoveTextures(std::initializer_list<unsigned int*> textures) {
    for (unsigned int* texture : textures) {
        ZAV_RemoveTexture(*texture);
        *texture = 0;
    }
}

void FreeTextures() {
    for (int slot = 1; slot < MAXTEXTURE; ++slot)
        RemoveTextures({&gTexture[slot]});
    RemoveTextures({&loadingTexture, &helipreviewtexture});
    g_model_mission_target.Unload();
    g_model_skysphere.Unload();
    RemoveTextures({&gt_flight, &gt_door, &gt_landing, &gt_put, &g_gui_border_l, &g_gui_border_r, &g_gui_border_u,
                    &g_gui_border_d, &g_gui_border_c, &g_gui_border_ld, &g_gui_border_lu, &g_gui_border_rd,
                    &g_gui_border_ru, &gt_map_arrow, &gt_map_target, &gt_map_target_dir, &gt_map_heli_target,
                    &gt_heightmap, &minimaptex, &backgroundtexture, &texturebloom, &textureframe, &textureshadow,
                    &texturerefl, &reflections, &texturerefr, &textureblow, &cockpittex, &texturemenu,
                    &texturetablet, &blur2, &wideglow, &wideglow2, &texturez, &mblur, &gt_hangar_map, &grasstexture,
                    &terrainnormaltexture, &topomap, &rocktexture, &rocknormaltexture, &sandtexture, &roadmaptexture,
                    &dirttexture, &dirtnormaltexture, &grassdecal, &treesdecal, &detailtexture, &detailNtexture,
                    &groundtexture, &shotstexture, &vehnormal, &vehnormalint, &ssao_texture, &ssao_texture_noise,
                    &ssao_texture_normal_depth});
}

void FreeSounds() {
    for (ZAV_Sound& sound : sfx)
        ZAV_FreeSound(sound);
    for (ZAV_Sound& sound : music)
        ZAV_FreeSound(sound);
}

// Runs while the window and its context still exist. The walkers come before FreeModels, which
// unloads the keyframe tables they borrow from.
void FreeGraphics() {
    FreeFonts();
    WalkerModelFree();
    DLC_Free();
    FreeWorldBuffers();
    FreeModels();
    FreeTextures();
    RemoveShaders();
    // Still null when start-up ended between CheckOpenGL and MakeQuadric.
    if (quadric)
        gluDeleteQuadric(quadric);
    quadric = nullptr;
}

}  // namespace

// Releases things roughly in reverse order of their start, guided by g_reached, and then ends the
// process.
void FreeAndExit() {
    // First of all, so that no loading thread is still at work while the data below is being
    // freed.
    StopLoadingWorkers();
    // The world grids are fixed arrays: nothing to give back for them.
    if (g_reached.gl)
        FreeGraphics();
    else
        DLC_Free();
    FreeSounds();
    // Goes before FreePhysic, while the physics it was made for is still running. Deleting a null
    // pointer does nothing, so a start-up without terrain passes here too.
    delete g_physic_terrain;
    g_physic_terrain = nullptr;
    if (g_reached.gl)
        KillMenuFBO();
    if (g_reached.physics)
        FreePhysic();
    if (g_reached.input)
        PlayerInputFree();
    if (g_reached.gl) {
        ZAV_CascadedShadowFreeTexure();
        ZAV_CascadedShadowFreeFBO();
    }
    ZAV_FreeTextureManager();
    ZAV_FreeVideoResolution();
    // Closing the window takes the GL context with it, so the releases that need GL have to stand
    // above this line.
    ZAV_CloseWindow();
    ZAV_CloseSound();
    exit(g_exit_status);
}
