// Start-up time, from exec to the first frame of the profile screen. The bench
// execs itself as a child that runs GameMain in developer mode (no intro
// videos) on the real clock; at the first swap that shows the profile screen
// the child tells the parent through a pipe and ends. The parent stamps each
// line start-up writes to "debug.txt" as it appears, so every stage gets its
// share of the time between the log's lines (the boot loading's sounds, music,
// pictures and models among them); the child reports its peak resident memory
// (VmHWM) with its signal. For a start with the files off the disk as well,
// drop the page cache before the bench (sync; echo 3 > /proc/sys/vm/drop_caches).
//
// Cold: a fresh per-user folder and MESA_SHADER_CACHE_DISABLE set, so every
// shader compiles. Warm: the folder of an earlier run and Mesa's shader cache
// (in a folder of the bench's own) filled by that run. The goal is 2 s.
//
// Run under a display (Xvfb :N -screen 0 1280x720x24):
//   build-rel/bin/bench_startup [--runs N]   (3 cold and 3 warm runs)
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "menus/menus.h"
#include "shell/font.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "sys_memory.h"
#include "sys_window.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const double kGoalMs = 2000;

// ---- the child -----------------------------------------------------------------------------

int g_report_fd = -1;

void OnSwap() {
    // Start-up clears the menu music flag after the boot loading; the profile
    // screen sets it as it opens.
    if (!(firstload && musicmenu))
        return;
    // 'p' and the peak of resident memory so far, in kB.
    std::string report = "p";
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            report += std::to_string(atol(line.c_str() + 6));
    if (write(g_report_fd, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
        _exit(2);
    _exit(0);
}

[[noreturn]] void RunChild(int fd) {
    g_report_fd = fd;
    Sys_SetSwapHookForTesting(OnSwap);
    char name[] = "koravel", devmode[] = "devmode";
    char* args[] = {name, devmode, nullptr};
    GameMain(2, args);
}

// ---- the parent ----------------------------------------------------------------------------

struct Line {
    double ms;
    std::string text;
};

struct Run {
    double totalMs = -1;  // exec to the profile screen; -1 when it never came
    long peakKb = 0;      // the child's VmHWM at the profile screen
    std::vector<Line> lines;
};

std::string SelfPath() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return {};
    path[n] = 0;
    return path;
}

// New whole lines of the log since `offset`.
void ReadNewLines(const std::string& log, size_t& offset, std::string& partial, double ms, std::vector<Line>& out) {
    std::ifstream in(log, std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    const size_t size = static_cast<size_t>(in.tellg());
    if (size < offset)
        offset = 0;
    if (size == offset)
        return;
    in.seekg(static_cast<std::streamoff>(offset));
    std::string chunk(size - offset, '\0');
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    offset = size;
    partial += chunk;
    size_t end;
    while ((end = partial.find('\n')) != std::string::npos) {
        std::string line = partial.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back({ms, line});
        partial.erase(0, end + 1);
    }
}

Run StartOnce(const std::string& dataHome, bool cold, const std::string& shaderCache) {
    Run run;
    mkdir(dataHome.c_str(), 0755);
    const std::string log = dataHome + "/Koravel/debug.txt";
    struct stat st {};
    size_t offset = stat(log.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    std::string partial;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const std::string self = SelfPath();
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
        if (cold)
            setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        else
            unsetenv("MESA_SHADER_CACHE_DISABLE");
        const std::string fd = std::to_string(fds[1]);
        execl(self.c_str(), self.c_str(), "--child", fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    struct pollfd p = {fds[0], POLLIN, 0};
    bool reported = false;
    while (true) {
        const int ready = poll(&p, 1, 1);
        const double now = Ms(Clock::now() - start);
        ReadNewLines(log, offset, partial, now, run.lines);
        if (ready > 0) {
            char report[32] = {};
            reported = read(fds[0], report, sizeof(report) - 1) >= 1 && report[0] == 'p';
            if (reported) {
                run.totalMs = now;
                run.peakKb = atol(report + 1);
            }
            break;
        }
        if (now > 120000)  // two minutes: something hangs
            break;
    }
    close(fds[0]);
    int status = 0;
    if (!reported)
        kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return run;
}

// The start-up stages as the log names them, in their order.
const char* const kStages[] = {"Window created - parameters setup OK", "Status: Using GLEW", "shaders loaded",
                               "sound initialized", "physic initialized", "texture manager created",
                               "start loading", "data generated", "loading sfx - done",
                               "loading music - done", "loading gfx - done", "loading models - done",
                               "main loading done"};

void Report(const char* kind, const Run& run) {
    if (run.totalMs < 0) {
        printf("%s: the profile screen never came\n", kind);
        return;
    }
    printf("%s: %.0f ms to the profile screen = %.2f of 2 s, VmHWM %.0f MiB\n", kind, run.totalMs,
           run.totalMs / kGoalMs, run.peakKb / 1024.0);
    double previous = 0;
    const char* previousName = "exec";
    for (const char* stage : kStages) {
        auto found = std::find_if(run.lines.begin(), run.lines.end(),
                                  [&](const Line& l) { return l.text.compare(0, strlen(stage), stage) == 0; });
        if (found == run.lines.end())
            continue;
        printf("  %-40s %6.0f ms %5.1f%%  (from %s)\n", stage, found->ms - previous,
               100 * (found->ms - previous) / run.totalMs, previousName);
        previous = found->ms;
        previousName = stage;
    }
    printf("  %-40s %6.0f ms %5.1f%%  (first world, mission state, shadows, profile screen's first frame)\n",
           "profile screen", run.totalMs - previous, 100 * (run.totalMs - previous) / run.totalMs);
}

std::string MakeTemporaryFolder() {
    char pattern[] = "/tmp/koravel-startup-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

double MedianTotal(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.totalMs < b.totalMs; });
    return runs.empty() ? -1 : runs[runs.size() / 2].totalMs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--child") == 0) {
        Sys_RestartAskingForHugePages(argv);  // as the game's own main does
        RunChild(atoi(argv[2]));
    }
    int runs = 3;
    if (argc == 3 && strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, atoi(argv[2]));
    const std::string scratch = MakeTemporaryFolder();
    if (scratch.empty())
        return 1;
    const std::string cache = scratch + "/mesa-cache";
    mkdir(cache.c_str(), 0755);

    std::vector<Run> cold, warm;
    for (int i = 0; i < runs; ++i) {
        cold.push_back(StartOnce(scratch + "/cold" + std::to_string(i), true, cache));
        Report("cold", cold.back());
    }
    // Fill Mesa's shader cache once, then start on that run's folder again.
    const std::string home = scratch + "/warm";
    StartOnce(home, false, cache);
    for (int i = 0; i < runs; ++i) {
        warm.push_back(StartOnce(home, false, cache));
        Report("warm", warm.back());
    }
    const double coldMs = MedianTotal(cold), warmMs = MedianTotal(warm);
    printf("\nstart-up to the profile screen, median of %d: cold %.0f ms (%.2f of 2 s), warm %.0f ms (%.2f of 2 s)\n",
           runs, coldMs, coldMs / kGoalMs, warmMs, warmMs / kGoalMs);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        printf("load average when done: %.2f %.2f %.2f (8 processors, shared)\n", load[0], load[1], load[2]);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
