// The scene sweep as pictures to look at: every map (01 to 06) at five hours
// (dawn, noon, dusk, night, midnight; the weather of the map's first mission)
// from seven views (on foot at the pilot's start; aboard with the engine off:
// the chase camera, the cockpit, the free camera, the sea from 300 units up;
// in flight, the rotor at flying speed: the chase camera and the cockpit),
// with each of the eight helicopters, written as PNG files to look at one by
// one or as contact sheets.
// Each map and helicopter runs in a child process of its own: the game's own
// start-up in a fresh per-user folder and the hangar's free flight on the map.
//
// Run from anywhere under a display of the settings' window size:
//   xvfb-run -a -s "-screen 0 1280x720x24" build-rel/bin/bench_scenes --out shots
//       (with --settings bench/settings/lowest.gam for the lowest settings)
// Options: --out DIR (required), --settings FILE (as bench_frame takes it),
// --maps 1,2 --hours noon,night --views foot,chase --helicopters 0,3 to sweep
// a part (each a comma-separated list; all by default).
// Files: DIR/mapMM_heliH_HOUR_VIEW.png. At the end each shot's checks are
// listed (one colour, flat bands across the width), which are the test's.
#include <sys/wait.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game_harness.h"
#include "game_start.h"
#include "program_folder.h"
#include "scene_sweep.h"

namespace {

using namespace koravel_test;

// The console: start-up sends standard output into the game's log.
FILE* g_out = stdout;

struct Options {
    std::string out, settings;
    std::vector<std::string> maps, hours, views, helicopters;
};

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            items.push_back(item);
    return items;
}

bool Wanted(const std::vector<std::string>& list, const std::string& name) {
    return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--out")
            o.out = value;
        else if (key == "--settings")
            o.settings = value;
        else if (key == "--maps")
            o.maps = SplitList(value);
        else if (key == "--hours")
            o.hours = SplitList(value);
        else if (key == "--views")
            o.views = SplitList(value);
        else if (key == "--helicopters")
            o.helicopters = SplitList(value);
    }
    return o;
}

void WritePicture(const std::string& file, const ScenePicture& p) {
    if (p.rgb.empty() || !stbi_write_png(file.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3))
        fprintf(stderr, "cannot write %s\n", file.c_str());
}

std::string ShotName(int map, int helicopter, const char* hour, const char* view) {
    char name[96];
    snprintf(name, sizeof name, "map%02d_heli%d_%s_%s.png", map, helicopter, hour, view);
    return name;
}

// One map with one helicopter: start-up, the level, every wanted hour and view.
int SweepOne(const Options& o, int map, int helicopter) {
    const std::string folder = koravel_bench::UseFreshUserFolder();
    if (folder.empty() || (!o.settings.empty() && !koravel_bench::LaySettingsFile(folder, o.settings)))
        return 2;
    GameHarness harness;
    char programName[] = "koravel";
    char* args[] = {programName, nullptr};
    StartUpGame(1, args);
    if (!StartSceneLevel(harness, map, helicopter)) {
        fprintf(stderr, "map %d did not start\n", map);
        return 1;
    }
    const SceneWeather weather = MissionWeather(map);
    // Each view at every hour before the next view: the pilot sees the scene
    // from his start before he boards, and stays aboard after. The cameras
    // keep where the last key left them, so every view and hour is posed,
    // wanted or not: a part of the sweep shows what the whole sweep shows.
    const auto lastWanted = std::find_if(std::rbegin(kSceneViews), std::rend(kSceneViews),
                                         [&](const SceneViewName& v) { return Wanted(o.views, v.name); });
    const auto end = lastWanted.base();  // one past the last wanted view
    for (auto view = std::begin(kSceneViews); view != end; ++view) {
        for (const SceneHour& hour : kSceneHours) {
            SetSceneHour(hour.hour, weather);
            PoseSceneView(harness, view->view);
            if (!Wanted(o.views, view->name) || !Wanted(o.hours, hour.name))
                continue;
            const SceneFrame frame = CaptureSceneFrame();
            const std::string file = o.out + "/" + ShotName(map, helicopter, hour.name, view->name);
            WritePicture(file, frame.presented);
            fprintf(g_out, "%s: widest light ridge %.2f of the width%s\n", file.c_str(), WidestRidge(frame.world),
                    OneColour(frame.presented) ? ", ONE COLOUR" : "");
            fflush(g_out);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = ParseOptions(argc, argv);
    if (o.out.empty()) {
        fprintf(stderr, "usage: bench_scenes --out DIR [--settings FILE] [--maps 1,2] [--hours noon,night] "
                        "[--views foot,chase,cockpit,free,sea,flying,flying-cockpit] [--helicopters 0,1]\n");
        return 2;
    }
    // The game runs in the folder of its data; the pictures go where asked.
    char here[4096];
    if (o.out[0] != '/' && getcwd(here, sizeof here))
        o.out = std::string(here) + "/" + o.out;
    if (!o.settings.empty() && o.settings[0] != '/' && getcwd(here, sizeof here))
        o.settings = std::string(here) + "/" + o.settings;
    g_out = fdopen(dup(STDOUT_FILENO), "w");
    if (!g_out)
        return 1;
    EnterProgramFolder();
    setenv("ALSOFT_DRIVERS", "null", 0);
    int failures = 0;
    for (int map = 1; map <= kSceneMaps; ++map) {
        if (!Wanted(o.maps, std::to_string(map)))
            continue;
        for (int helicopter = 0; helicopter < kSceneHelicopters; ++helicopter) {
            if (!Wanted(o.helicopters, std::to_string(helicopter)))
                continue;
            fflush(stdout);
            const pid_t child = fork();
            if (child == 0)
                _exit(SweepOne(o, map, helicopter));
            int status = 0;
            if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "map %d, helicopter %d: the sweep's child failed\n", map, helicopter);
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
