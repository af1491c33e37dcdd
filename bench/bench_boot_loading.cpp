// Boot loading on the generated data, as start-up runs it in developer mode
// (no intro videos): loadingstart and loading in a 1280 x 720 window, with the
// texture manager, the model system and sound (OpenAL Soft's null device
// unless the environment names another) set up as start-up sets them.
// Reports the whole load and the share of it spent drawing loading frames:
// the frames are counted at the buffer swap, then as many loading frames
// are drawn alone and timed.
//
// Run from the folder that holds the generated data (the program's own):
//   xvfb-run -a -s "-screen 0 1280x720x24" build-bench/bin/bench_boot_loading
// Data that is not generated yet (models) is skipped by the loader, as
// missing files are.
#include <benchmark/benchmark.h>
#include <GL/glew.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "boot_tables.h"
#include "core/zav.h"
#include "gl/zav_gl.h"
#include "image/zav_image.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physiccontrol.h"
#include "program_folder.h"
#include "shell/loading.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/textures.h"
#include "sound/zav_sound_openal.h"
#include "sys_window.h"
#include "world/render_targets.h"

namespace {

const int kWidth = 1280, kHeight = 720;

int g_swaps = 0;
void CountSwap() { ++g_swaps; }

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// How much of the boot loader's tables the data on disk filled.
void CountFilledSlots(benchmark::State& state) {
    int textures = 0, sounds = 0, tracks = 0;
    for (int i = 0; i <= 136; ++i)
        textures += gTexture[i] != 0;
    for (const ZAV_Sound& s : sfx)
        sounds += s.buffers[0] != 0;
    for (const ZAV_Sound& s : music)
        tracks += s.buffers[0] != 0;
    state.counters["textures_of_137"] = textures;
    state.counters["sounds_of_30"] = sounds;
    state.counters["tracks_of_9"] = tracks;
}

void BM_BootLoading(benchmark::State& state) {
    double frames = 0, frameSeconds = 0, totalSeconds = 0;
    for (auto _ : state) {
        ZAV_InitTextureManager();
        Sys_SetSwapHookForTesting(CountSwap);
        g_swaps = 0;
        const Clock::time_point start = Clock::now();
        loadingstart();
        loading();
        const Clock::duration total = Clock::now() - start;
        const int swaps = g_swaps;

        // As many loading frames again, alone.
        const Clock::time_point framesStart = Clock::now();
        for (int i = 0; i < swaps; ++i)
            loadingtab();
        glFinish();
        const Clock::duration framesTime = Clock::now() - framesStart;

        Sys_SetSwapHookForTesting(nullptr);
        CountFilledSlots(state);
        state.SetIterationTime(Seconds(total));
        totalSeconds += Seconds(total);
        frameSeconds += Seconds(framesTime);
        frames += swaps;
        state.PauseTiming();
        koravel_test::FreeBootTables();
        ZAV_FreeTextureManager();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["total_ms"] = 1000 * totalSeconds / runs;
    state.counters["frames_ms"] = 1000 * frameSeconds / runs;
    state.counters["frame_share_%"] = 100 * frameSeconds / totalSeconds;
}
BENCHMARK(BM_BootLoading)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    EnterProgramFolder();
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!ZAV_OpenWindow("Koravel boot loading", kWidth, kHeight, 32, 0)) {
        fprintf(stderr, "no window (run under Xvfb)\n");
        return 1;
    }
    glewExperimental = GL_FALSE;
    if (glewInit() != GLEW_OK)
        return 1;
    scwidth = kWidth;
    scheight = kHeight;
    devmode = true;
    // What start-up has in place before the boot loader runs: the GL defaults
    // (texturing on, which the loading frames' pictures need), then its 2D
    // state: no depth test, a pixel projection, front faces culled.
    SetDefaultOGLSettings(kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ZAV_Ms3d_Init(true);
    ZAV_SetInverseAlpha(true);
    if (ZAV_InitSound() > 0)
        ZAV_InitSoundSource(24);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ZAV_CloseSound();
    ZAV_CloseWindow();
    return 0;
}
