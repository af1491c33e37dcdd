// koravel_datagen OUT ASSETS [--small] [--jobs N] [stage ...]
// Writes the generated data tree into OUT. With stage names, only those stages
// run. --jobs N runs it on N threads (by default, the cores it may use); the
// bytes written are the same whatever N. Ends with a table of the stages'
// times and the total.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "datagen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The stages that take longest start first, so the short ones fill the
// threads around them instead of leaving one long stage alone at the end.
const char* const kLongStages[] = {"music", "voices", "videos", "maps", "pictures", "map01_terrain", "sounds"};

struct Options {
    datagen::Context context;
    int jobs = 0;  // 0: the cores it may use
    std::set<std::string> only;
};

bool ParseJobs(const char* text, int& jobs) {
    char* end = nullptr;
    const long value = strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 1024)
        return false;
    jobs = static_cast<int>(value);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 3)
        return false;
    options.context.out = argv[1];
    options.context.assets = argv[2];
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--small") == 0)
            options.context.small = true;
        else if (strcmp(argv[i], "--jobs") == 0) {
            if (++i == argc || !ParseJobs(argv[i], options.jobs))
                return false;
        } else if (strncmp(argv[i], "--", 2) == 0)
            return false;
        else
            options.only.insert(argv[i]);
    }
    return true;
}

// The stages to run, the long ones first, the rest in their own order.
std::vector<const datagen::Stage*> StagesToRun(const std::set<std::string>& only, std::set<std::string>& unknown) {
    std::vector<const datagen::Stage*> stages;
    unknown = only;
    for (const datagen::Stage& stage : datagen::Stages()) {
        unknown.erase(stage.name);
        if (only.empty() || only.count(stage.name))
            stages.push_back(&stage);
    }
    auto rank = [](const datagen::Stage* stage) {
        const auto found = std::find_if(std::begin(kLongStages), std::end(kLongStages),
                                        [&](const char* name) { return strcmp(name, stage->name) == 0; });
        return std::distance(std::begin(kLongStages), found);
    };
    std::stable_sort(stages.begin(), stages.end(), [&](auto a, auto b) { return rank(a) < rank(b); });
    return stages;
}

struct StageResult {
    double seconds = 0;
    std::string error;  // empty when it succeeded
};

void PrintTable(const std::vector<const datagen::Stage*>& stages, const std::vector<StageResult>& results,
                double total) {
    printf("datagen: %-18s %8s\n", "stage", "seconds");
    for (const datagen::Stage& stage : datagen::Stages())
        for (size_t i = 0; i < stages.size(); ++i)
            if (stages[i] == &stage)
                printf("datagen: %-18s %8.2f%s\n", stage.name, results[i].seconds,
                       results[i].error.empty() ? "" : "  failed");
    printf("datagen: %-18s %8.2f  on %d threads\n", "all", total, datagen::Jobs());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        fprintf(stderr, "usage: %s OUT ASSETS [--small] [--jobs N] [stage ...]\n", argv[0]);
        return 2;
    }
    datagen::SetJobs(options.jobs > 0 ? options.jobs : datagen::UsableCores());
    std::set<std::string> unknown;
    const std::vector<const datagen::Stage*> stages = StagesToRun(options.only, unknown);
    for (const std::string& name : unknown) {
        fprintf(stderr, "datagen: no stage is called %s\n", name.c_str());
        return 2;
    }

    // Stages write files of their own, so they run side by side; each
    // stage's items share the same threads.
    const auto start = Clock::now();
    std::vector<StageResult> results(stages.size());
    datagen::ParallelFor(static_cast<int>(stages.size()), [&](int i) {
        const auto stageStart = Clock::now();
        try {
            stages[i]->run(options.context);
        } catch (const std::exception& e) {
            results[i].error = e.what();
        }
        results[i].seconds = std::chrono::duration<double>(Clock::now() - stageStart).count();
    });
    PrintTable(stages, results, std::chrono::duration<double>(Clock::now() - start).count());
    int status = 0;
    for (size_t i = 0; i < stages.size(); ++i)
        if (!results[i].error.empty()) {
            fprintf(stderr, "datagen: %s failed: %s\n", stages[i]->name, results[i].error.c_str());
            status = 1;
        }
    return status;
}
