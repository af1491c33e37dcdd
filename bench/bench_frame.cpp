// The in-play frame as a player meets it: the game's own start-up in a fresh
// per-user folder (default settings, the window size start-up picks: 1280 x 720
// on a 1280x720 screen), a free flight on map 1, and the game's own frame
// (RunPlayFrame) under the test harness's fixed 1/60 s clock, so that every
// run draws the same frames while the bench reads the wall clock itself.
//
// The flight is guided: before each frame the bench puts the hull where the
// script wants it (with the matching velocity), so the views do not depend on
// a pilot's skill: a hover at the start, a full turn, a low pass over the
// densest forest, a low pass from the shore out over the sea, and a slow
// flight in the cockpit view. Warm-up frames come first; then the measured
// frames, each timed from its start to the end of its swap (with the processor
// time all the process's threads spent on it, whose ratio to the wall time
// tells how many threads were busy on average); then the same
// flight again, frame by frame, with a pass hook that brackets each render
// pass of some of its frames with glFinish (those frames are reported apart,
// never mixed into the frame times); then the clear-and-swap floor of the
// same window.
//
// Memory from /proc/self/status: VmRSS after start-up, after the level start
// and after the measured frames, VmHWM at the end, with the largest holders.
//
// Run from anywhere under a 1280x720x24 display:
//   LP_NUM_THREADS=8 build-rel/bin/bench_frame
//   LP_NUM_THREADS=2 taskset -c 0,1 build-rel/bin/bench_frame
// Options: --frames N (1000), --warmup N (100), --pass-frames N (as --frames),
// --pass-leg NAME brackets the passes of that leg's frames alone (up to
// --pass-frames of them; quote a name with spaces: --pass-leg "low over trees"),
// --shots DIR writes a PNG of textureframe at each leg's middle, --settings FILE
// lays FILE into the fresh per-user folder as its ini.gam (bench/settings/
// holds the lowest settings a player can pick and the defaults).
//
// The free flight starts the way the hangar starts it, so the world's shadow
// casters are the ones a player's flight draws.
#include <GL/glew.h>
#include <LinearMath/btAlignedAllocator.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <numeric>
#include <vector>

#include "core/zav.h"
#include "flight/flight.h"
#include "game_harness.h"
#include "game_start.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/map.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sys_memory.h"
#include "world/render_passes.h"
#include "world/render_targets.h"
#include "world/terrain.h"
#include "world/vegetation.h"

namespace {

// The console: start-up sends standard output into the game's log.
FILE* g_out = stdout;

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time the whole process has used, every thread's (the
// renderer's workers too), in milliseconds.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = p * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(at);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}
double Median(const std::vector<double>& v) { return Percentile(v, 0.5); }
double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// ---- Bullet's own allocations, counted --------------------------------------------------

std::atomic<long long> g_bullet_bytes{0};

void* CountedAlloc(size_t size, int alignment) {
    // One header of 64 bytes keeps the size and any alignment Bullet asks for.
    const size_t header = 64;
    char* raw = static_cast<char*>(malloc(size + header + static_cast<size_t>(alignment)));
    if (!raw)
        return nullptr;
    uintptr_t p = reinterpret_cast<uintptr_t>(raw) + header;
    p = (p + static_cast<uintptr_t>(alignment) - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    char* user = reinterpret_cast<char*>(p);
    reinterpret_cast<char**>(user)[-1] = raw;
    reinterpret_cast<size_t*>(user)[-2] = size;
    g_bullet_bytes += static_cast<long long>(size);
    return user;
}

void CountedFree(void* memory) {
    if (!memory)
        return;
    char* user = static_cast<char*>(memory);
    g_bullet_bytes -= static_cast<long long>(reinterpret_cast<size_t*>(user)[-2]);
    free(reinterpret_cast<char**>(user)[-1]);
}

// ---- textures, which llvmpipe keeps in the process's memory ------------------------------

int BytesPerTexel(GLint format) {
    switch (format) {
        case GL_RGBA32F: return 16;
        case GL_RGBA16F: return 8;
        case GL_RGB8: case GL_RGB: return 4;  // llvmpipe stores RGB as RGBA
        case GL_LUMINANCE8: case GL_ALPHA8: case GL_LUMINANCE: case GL_ALPHA: case GL_R8: return 1;
        case GL_LUMINANCE8_ALPHA8: case GL_LUMINANCE_ALPHA: return 2;
        default: return 4;  // RGBA8, depth 24 + stencil 8, depth 32
    }
}

// Bytes of every level of the texture bound to `target`.
long long BoundTextureBytes(GLenum target) {
    long long total = 0;
    for (GLint levelIndex = 0; levelIndex < 16; ++levelIndex) {
        GLint w = 0, h = 0, d = 1, compressed = 0, format = 0;
        glGetTexLevelParameteriv(target, levelIndex, GL_TEXTURE_WIDTH, &w);
        if (w <= 0)
            break;
        glGetTexLevelParameteriv(target, levelIndex, GL_TEXTURE_HEIGHT, &h);
        if (target == GL_TEXTURE_2D_ARRAY)
            glGetTexLevelParameteriv(target, levelIndex, GL_TEXTURE_DEPTH, &d);
        glGetTexLevelParameteriv(target, levelIndex, GL_TEXTURE_COMPRESSED, &compressed);
        if (compressed) {
            GLint size = 0;
            glGetTexLevelParameteriv(target, levelIndex, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
            total += size;
        } else {
            glGetTexLevelParameteriv(target, levelIndex, GL_TEXTURE_INTERNAL_FORMAT, &format);
            total += static_cast<long long>(w) * h * d * BytesPerTexel(format);
        }
    }
    return total;
}

long long TextureBytes(GLuint name) {
    while (glGetError() != GL_NO_ERROR) {
    }
    for (GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP}) {
        glBindTexture(target, name);
        if (glGetError() != GL_NO_ERROR)
            continue;
        const long long bytes = target == GL_TEXTURE_CUBE_MAP
                                    ? 6 * BoundTextureBytes(GL_TEXTURE_CUBE_MAP_POSITIVE_X)
                                    : BoundTextureBytes(target);
        glBindTexture(target, 0);
        return bytes;
    }
    return 0;
}

struct TextureTally {
    long long all = 0, targets = 0;
    int count = 0;
};

TextureTally CountTextures() {
    const unsigned int targets[] = {textureframe, texturemenu, cockpittex, texturez, backgroundtexture,
                                    texturebloom, blur2, ssao_texture, texturetablet, textureshadow,
                                    textureblow, mblur, ssao_texture_normal_depth, texturerefl,
                                    reflections, texturerefr, gt_hangar_map};
    TextureTally t;
    glActiveTexture(GL_TEXTURE0);
    for (GLuint name = 1; name < 20000; ++name) {
        if (!glIsTexture(name))
            continue;
        const long long bytes = TextureBytes(name);
        t.all += bytes;
        ++t.count;
        if (std::find(std::begin(targets), std::end(targets), name) != std::end(targets))
            t.targets += bytes;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    return t;
}

// ---- the flight --------------------------------------------------------------------------

struct Point {
    float x, z;
};

Point DensestForest() {
    const int block = 20, blocks = TERRAIN_CELLS / block;
    std::vector<int> count(static_cast<size_t>(blocks) * blocks, 0);
    for (int i = 0; i < MAXTREES; ++i)
        if (tree[i].jest && tree[i].polx >= 0 && tree[i].polz >= 0 && tree[i].polx < TERRAIN_CELLS &&
            tree[i].polz < TERRAIN_CELLS)
            ++count[static_cast<size_t>(tree[i].polx / block) * blocks + tree[i].polz / block];
    const size_t best = static_cast<size_t>(std::max_element(count.begin(), count.end()) - count.begin());
    return {(static_cast<float>(best / blocks) * block + block / 2) * TERRAIN_CELL_SIZE,
            (static_cast<float>(best % blocks) * block + block / 2) * TERRAIN_CELL_SIZE};
}

// The nearest shore from `from` among 16 directions: the last land point
// before the sea along the shortest way to water; `sea` is its direction.
Point NearestShore(Point from, Point& sea) {
    const float kMax = TERRAIN_CELLS * TERRAIN_CELL_SIZE;
    float bestDistance = 1e9f;
    Point best = from;
    sea = {1, 0};
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 6.2831853f / 16;
        const Point d = {std::cos(a), std::sin(a)};
        for (float r = 0; r < bestDistance; r += TERRAIN_CELL_SIZE) {
            const float x = from.x + d.x * r, z = from.z + d.z * r;
            if (x < 0 || z < 0 || x > kMax || z > kMax)
                break;
            if (GetLandHeight(x, z) < -1) {
                bestDistance = r;
                best = {from.x + d.x * (r - TERRAIN_CELL_SIZE), from.z + d.z * (r - TERRAIN_CELL_SIZE)};
                sea = d;
                break;
            }
        }
    }
    return best;
}

struct Leg {
    const char* name;
    Point from, to;
    float aboveGround;  // over land, or over the water line at sea
    float turns;        // whole turns of the heading over the leg (a hover turning on the spot)
    bool cockpit;
};

class Flight {
public:
    void Plan() {
        const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
        const Point start = {hull.m_posit.m_x, hull.m_posit.m_z};
        // The hull as it stands, turned about the vertical only; its nose
        // points along its right axis.
        rest_ = hull;
        rest_.m_posit = dVector(0, 0, 0, 1);
        noseAngle_ = std::atan2(-rest_.m_right.m_z, rest_.m_right.m_x);
        const Point forest = DensestForest();
        Point sea{};
        const Point shore = NearestShore(forest, sea);
        float fx = shore.x - forest.x, fz = shore.z - forest.z;
        const float length = std::max(std::sqrt(fx * fx + fz * fz), 1.0f);
        fx /= length;
        fz /= length;
        legs_ = {
            {"hover", start, {start.x + 1, start.z}, 30, 0, false},
            {"turns", start, {start.x + 40, start.z + 40}, 30, 1, false},
            {"low over trees", {forest.x - 300 * fx, forest.z - 300 * fz}, {forest.x + 300 * fx, forest.z + 300 * fz},
             45, 0, false},
            {"low over water", {shore.x - 150 * sea.x, shore.z - 150 * sea.z},
             {shore.x + 450 * sea.x, shore.z + 450 * sea.z}, 12, 0, false},
            {"cockpit view", {forest.x - 400 * fx, forest.z - 400 * fz}, {forest.x - 100 * fx, forest.z - 100 * fz}, 40,
             0, true},
        };
        // Shares of the whole flight per leg.
        share_ = {0.2f, 0.2f, 0.25f, 0.2f, 0.15f};
    }

    // Places the hull for frame `i` of `count` and sets the camera mode.
    void Guide(int i, int count) {
        float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        size_t leg = 0;
        while (leg + 1 < legs_.size() && t > share_[leg]) {
            t -= share_[leg];
            ++leg;
        }
        const Leg& l = legs_[leg];
        const float u = std::clamp(t / share_[leg], 0.0f, 1.0f);
        const float x = l.from.x + (l.to.x - l.from.x) * u, z = l.from.z + (l.to.z - l.from.z) * u;
        const float y = std::max(GetLandHeight(x, z), 0.0f) + l.aboveGround;
        const float dx = l.to.x - l.from.x, dz = l.to.z - l.from.z;
        // dYawMatrix(a) turns (1, 0, 0) to (cos a, 0, -sin a).
        const float heading = std::atan2(-dz, dx) + l.turns * 6.2831853f * u;
        dMatrix m = rest_ * dYawMatrix(heading - noseAngle_);
        m.m_posit = dVector(x, y, z, 1);
        const float seconds = share_[leg] * static_cast<float>(count) / 60.0f;
        btRigidBody* body = g_helicopter.m_physic->m_body;
        ZAV_PhysicBodySetMatrix(body, m);
        ZAV_PhysicBodySetLinearVelocity(body, dVector(dx / seconds, 0, dz / seconds, 0));
        ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 0));
        g_camera_mode = l.cockpit ? 2 : 0;
        legName_ = l.name;
        legMiddle_ = std::fabs(u - 0.5f) < 0.5f / (share_[leg] * static_cast<float>(count));
    }

    const char* legName() const { return legName_; }
    bool atLegMiddle() const { return legMiddle_; }
    const std::vector<Leg>& legs() const { return legs_; }

private:
    std::vector<Leg> legs_;
    std::vector<float> share_;
    dMatrix rest_;
    float noseAngle_ = 0;
    const char* legName_ = "";
    bool legMiddle_ = false;
};

// ---- the pass hook -------------------------------------------------------------------------

// Passes may hold timed steps of their own (the post chain's steps): the hook
// nests, and a step is shown indented under its pass and left out of the sum.
struct PassTimes {
    std::vector<std::string> order;
    std::map<std::string, int> depth;
    std::map<std::string, std::vector<double>> ms;
    std::vector<Clock::time_point> started;
};
PassTimes g_passes;

void TimePass(const char* pass, bool begins) {
    glFinish();
    const std::string name = pass;
    if (begins) {
        if (!g_passes.depth.count(name)) {
            g_passes.order.push_back(name);
            g_passes.depth[name] = static_cast<int>(g_passes.started.size());
        }
        g_passes.started.push_back(Clock::now());
        return;
    }
    if (g_passes.started.empty())
        return;
    g_passes.ms[name].push_back(Ms(Clock::now() - g_passes.started.back()));
    g_passes.started.pop_back();
}

// ---- runs ------------------------------------------------------------------------------

struct Options {
    int frames = 1000, warmUp = 100, passFrames = -1;
    std::string shots;
    std::string settings;
    std::string passLeg;  // empty: the hooked frames are spread over the whole flight
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const int value = atoi(argv[i + 1]);
        if (key == "--frames")
            o.frames = std::max(1, value);
        else if (key == "--warmup")
            o.warmUp = std::max(0, value);
        else if (key == "--pass-frames")
            o.passFrames = std::max(0, value);
        else if (key == "--shots")
            o.shots = argv[i + 1];
        else if (key == "--settings")
            o.settings = argv[i + 1];
        else if (key == "--pass-leg")
            o.passLeg = argv[i + 1];
    }
    if (o.passFrames < 0)
        o.passFrames = o.frames;
    return o;
}

void WriteShot(const std::string& folder, const char* leg) {
    std::vector<unsigned char> rgb(static_cast<size_t>(scwidth) * scheight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, textureframe);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    std::string file = folder + "/" + leg + ".png";
    std::replace(file.begin() + static_cast<long>(folder.size()) + 1, file.end(), ' ', '_');
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(file.c_str(), scwidth, scheight, 3, rgb.data(), scwidth * 3))
        fprintf(stderr, "cannot write %s\n", file.c_str());
}

// Frame times by leg, in the order the legs are flown: each frame's wall
// time, and the processor time all the threads spent on it.
struct LegFrames {
    std::string leg;
    std::vector<double> wall, cpu;
};
std::vector<LegFrames> g_leg_frames;

void AddLegFrame(const char* leg, double wallMs, double cpuMs) {
    if (g_leg_frames.empty() || g_leg_frames.back().leg != leg)
        g_leg_frames.push_back({leg, {}, {}});
    g_leg_frames.back().wall.push_back(wallMs);
    g_leg_frames.back().cpu.push_back(cpuMs);
}

// Flies frames [0, count) of the flight; returns each frame's wall time.
std::vector<double> Fly(Flight& flight, int count, int first, int total, const std::string& shots) {
    g_leg_frames.clear();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        flight.Guide(first + i, total);
        const Clock::time_point start = Clock::now();
        const double cpuAtStart = ProcessCpuMs();
        RunPlayFrame();
        times.push_back(Ms(Clock::now() - start));
        AddLegFrame(flight.legName(), times.back(), ProcessCpuMs() - cpuAtStart);
        if (flight.atLegMiddle())
            fprintf(g_out, "  %-15s %d billboards, %d near trees, camera at %.0f above the ground\n", flight.legName(),
                    treemaxvbo / 4, maxtreestab, cam.y - GetLandHeight(cam.x, cam.z));
        if (!shots.empty() && flight.atLegMiddle())
            WriteShot(shots, flight.legName());
    }
    return times;
}

// The same flight again, its warm-up and then frame by frame as it was
// measured (a flight that skipped frames would move the hull and the camera
// following it unlike a player's, and look elsewhere), with the pass hook on
// `passFrames` of the measured frames, spread evenly (or the first of them in
// the leg `passLeg`); returns those frames' wall times.
std::vector<double> FlyHooked(Flight& flight, const Options& options, int total) {
    std::vector<double> hooked;
    if (options.passFrames <= 0)
        return hooked;
    for (int i = 0; i < options.warmUp; ++i) {
        flight.Guide(i, total);
        RunPlayFrame();
    }
    int next = 0;
    for (int i = 0; i < options.frames && next < options.passFrames; ++i) {
        flight.Guide(options.warmUp + i, total);
        const bool timed = options.passLeg.empty()
                               ? i == static_cast<int>(static_cast<long>(next) * options.frames / options.passFrames)
                               : options.passLeg == flight.legName();
        if (!options.passLeg.empty() && next > 0 && !timed)
            break;  // past the leg
        SetRenderPassHook(timed ? TimePass : nullptr);
        const Clock::time_point start = Clock::now();
        RunPlayFrame();
        if (timed) {
            hooked.push_back(Ms(Clock::now() - start));
            ++next;
        }
    }
    SetRenderPassHook(nullptr);
    return hooked;
}

// The window's floor: a clear and a swap, nothing drawn.
std::vector<double> ClearAndSwap(int count) {
    std::vector<double> times;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, scwidth, scheight);
    for (int i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ZAV_SwapBuffers();
        times.push_back(Ms(Clock::now() - start));
    }
    return times;
}

struct Memory {
    long startUp = 0, level = 0, played = 0, peak = 0;
};

void ReportFrames(const std::vector<double>& frames, double floorMs, const char* threads) {
    const double median = Median(frames), p95 = Percentile(frames, 0.95);
    const int threadCount = threads ? atoi(threads) : 0;
    const double goalFps = threadCount > 0 && threadCount <= 2 ? 30 : 60;
    fprintf(g_out, "\nframes: %zu measured\n", frames.size());
    fprintf(g_out, "  median %.1f ms (%.1f fps), 95th percentile %.1f ms (%.1f fps)\n", median, 1000 / median, p95,
           1000 / p95);
    fprintf(g_out, "  fps to goal (%.0f fps): median %.2f, 95th percentile %.2f\n", goalFps, 1000 / median / goalFps,
           1000 / p95 / goalFps);
    fprintf(g_out, "  clear-and-swap floor %.2f ms; frame to floor %.1f\n", floorMs, median / floorMs);
    // Processor time over wall time: how many threads were busy on average.
    // Well under the renderer's threads, the frame waits on its steps one
    // after another more than on the pixels' work.
    for (const LegFrames& leg : g_leg_frames)
        fprintf(g_out,
                "  %-15s %4zu frames, median %.1f ms, 95th percentile %.1f ms; processor time %.0f ms (%.1f threads "
                "busy)\n",
                leg.leg.c_str(), leg.wall.size(), Median(leg.wall), Percentile(leg.wall, 0.95), Median(leg.cpu),
                Median(leg.cpu) / Median(leg.wall));
}

// Medians show a pass's usual cost; the means, over every hooked frame (a frame
// that skips a pass counts 0), add up, so the frame's remainder is read from them.
void ReportPasses(const std::vector<double>& hooked) {
    const double frames = static_cast<double>(hooked.size());
    fprintf(g_out, "\npasses (glFinish around each; frames with the hook: median %.1f ms, mean %.1f ms)\n", Median(hooked),
            Sum(hooked) / frames);
    double sum = 0;
    for (const std::string& name : g_passes.order) {
        const std::vector<double>& v = g_passes.ms[name];
        const double mean = Sum(v) / frames;
        const int depth = g_passes.depth.at(name);
        if (depth == 0)
            sum += mean;
        const std::string shown = std::string(static_cast<size_t>(2 * depth), ' ') + name;
        fprintf(g_out, "  %-24s median %7.2f ms  95th %7.2f ms  mean %7.2f ms\n", shown.c_str(), Median(v),
                Percentile(v, 0.95), mean);
    }
    fprintf(g_out, "  %-24s                                 mean %7.2f ms\n", "sum of the passes", sum);
    fprintf(g_out, "  %-24s                                 mean %7.2f ms  (outside every timed pass)\n",
            "rest of the frame", Sum(hooked) / frames - sum);
}

void ReportMemory(const Memory& m, const TextureTally& textures) {
    const double kMiB = 1024.0;
    fprintf(g_out, "\nmemory (/proc/self/status)\n");
    fprintf(g_out, "  VmRSS after start-up      %8.1f MiB\n", m.startUp / kMiB);
    fprintf(g_out, "  VmRSS after level start   %8.1f MiB\n", m.level / kMiB);
    fprintf(g_out, "  VmRSS after the frames    %8.1f MiB\n", m.played / kMiB);
    fprintf(g_out, "  VmHWM at the end          %8.1f MiB  = %.2f of 1 GiB\n", m.peak / kMiB, m.peak / (1024.0 * 1024.0));
    const double mib = 1024.0 * 1024.0;
    const double treesInUse = static_cast<double>(MAXTREES) * sizeof(drzewa);
    fprintf(g_out, "  largest holders:\n");
    fprintf(g_out, "    tree array              %8.1f MiB allocated (%d records of %zu bytes), %.1f MiB in use (%d trees)\n",
           static_cast<double>(TREES_MAX) * sizeof(drzewa) / mib, TREES_MAX, sizeof(drzewa), treesInUse / mib,
           MAXTREES);
    const double grids = static_cast<double>(sizeof(pole) + sizeof(foam) + sizeof(__normal));
    fprintf(g_out, "    terrain grids           %8.1f MiB (cells %.1f, foam %.1f, normals %.1f)\n", grids / mib,
           sizeof(pole) / mib, sizeof(foam) / mib, sizeof(__normal) / mib);
    fprintf(g_out, "    textures                %8.1f MiB in %d textures, of which render targets %.1f MiB\n",
           static_cast<double>(textures.all) / mib, textures.count, static_cast<double>(textures.targets) / mib);
    fprintf(g_out, "    Bullet world            %8.1f MiB (Bullet's own allocations)\n",
           static_cast<double>(g_bullet_bytes.load()) / mib);
    struct mallinfo2 heap = mallinfo2();
    fprintf(g_out, "    malloc heap in use      %8.1f MiB (all of the above that is heap, and the rest)\n",
           static_cast<double>(heap.uordblks + heap.hblkhd) / mib);
}

}  // namespace

int main(int argc, char** argv) {
    Sys_RestartAskingForHugePages(argv);  // memory is taken as the game takes it
    const Options options = ParseOptions(argc, argv);
    g_out = fdopen(dup(STDOUT_FILENO), "w");
    if (!g_out)
        return 1;
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string folder = koravel_bench::UseFreshUserFolder();
    if (folder.empty()) {
        fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    if (!options.settings.empty() && !koravel_bench::LaySettingsFile(folder, options.settings)) {
        fprintf(stderr, "cannot lay %s into %s as its ini.gam\n", options.settings.c_str(), folder.c_str());
        return 1;
    }
    btAlignedAllocSetCustomAligned(CountedAlloc, CountedFree);
    Memory memory;
    koravel_test::GameHarness harness;
    char programName[] = "koravel";
    char* args[] = {programName, nullptr};
    StartUpGame(1, args);
    memory.startUp = koravel_bench::ProcStatusKiB("VmRSS");
    if (!koravel_bench::StartFreeFlightOnMap1()) {
        fprintf(stderr, "the free flight on map 1 did not start (is the generated data beside the program?)\n");
        return 1;
    }
    // After the level start: leaving the hangar applies the shadow preset.
    const char* threads = getenv("LP_NUM_THREADS");
    fprintf(g_out, "bench_frame: %d x %d (GFXDETAILS %d, DRAWRANGE %d, texture details %d, shadows %d, SSAO %d, "
           "bloom %d, motion blur %d, depth of field %d, anti-aliasing %d), LP_NUM_THREADS=%s\n", scwidth, scheight,
           GFXDETAILS, DRAWRANGE, texturedetails, g_pcf_shadow ? 1 : 0, ssao_enabled ? 1 : 0, showbloom ? 1 : 0,
           showmotionblur ? 1 : 0, showdof ? 1 : 0, antialias, threads ? threads : "(unset)");
    fprintf(g_out, "  settings %s\n", options.settings.empty() ? "(none: the defaults)" : options.settings.c_str());
    fprintf(g_out, "  per-user folder %s (fresh)\n", folder.c_str());
    memory.level = koravel_bench::ProcStatusKiB("VmRSS");
    harness.PrefillTimeScale();
    // The level start's fade hands over to play; then the pilot boards.
    for (int i = 0; i < 40; ++i)
        RunPlayFrame();
    koravel_bench::BoardAndStartEngine();

    Flight flight;
    flight.Plan();
    for (const Leg& l : flight.legs())
        fprintf(g_out, "  leg %-15s (%.0f, %.0f) to (%.0f, %.0f), %.0f above%s\n", l.name, l.from.x, l.from.z, l.to.x, l.to.z,
               l.aboveGround, l.cockpit ? ", cockpit view" : "");
    fflush(g_out);
    const int total = options.warmUp + options.frames;
    Fly(flight, options.warmUp, 0, total, "");
    const std::vector<double> frames = Fly(flight, options.frames, options.warmUp, total, options.shots);
    memory.played = koravel_bench::ProcStatusKiB("VmRSS");

    const std::vector<double> hooked = FlyHooked(flight, options, total);
    const std::vector<double> floor = ClearAndSwap(200);
    const TextureTally textures = CountTextures();
    memory.peak = koravel_bench::ProcStatusKiB("VmHWM");

    ReportFrames(frames, Median(floor), threads);
    if (!hooked.empty())
        ReportPasses(hooked);
    else if (!options.passLeg.empty())
        fprintf(g_out, "\npasses: no measured frame flies the leg \"%s\"\n", options.passLeg.c_str());
    ReportMemory(memory, textures);
    fprintf(g_out, "\nmachine: %ld processors online; the load average when done: ", sysconf(_SC_NPROCESSORS_ONLN));
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        fprintf(g_out, "%.2f %.2f %.2f\n", load[0], load[1], load[2]);
    fflush(g_out);
    // No orderly shutdown: the figures are out, and the process ends here.
    _exit(0);
}
