// koravel_datagen OUT ASSETS [--small] [--jobs N] [stage ...]
// Writes the generated data tree into OUT. With stage names, only those stages
// run. --jobs N runs it on N threads (by default, the cores it may use); the
// bytes written are the same whatever N. Ends with a table of the stages'
// times and the total.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datagen.h"

namespace {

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

// The stages named (all when none is), in their own order; a name no stage
// has is an error, not a silently shorter tree.
bool ChooseStages(const std::set<std::string>& only, std::vector<const datagen::Stage*>& stages) {
    std::set<std::string> unknown = only;
    for (const datagen::Stage& stage : datagen::Stages()) {
        unknown.erase(stage.name);
        if (only.empty() || only.count(stage.name))
            stages.push_back(&stage);
    }
    for (const std::string& name : unknown)
        fprintf(stderr, "datagen: no stage is called %s\n", name.c_str());
    return unknown.empty();
}

void PrintTable(const std::vector<datagen::StageRun>& runs, double total) {
    printf("datagen: %-18s %8s\n", "stage", "seconds");
    for (const datagen::StageRun& run : runs)
        printf("datagen: %-18s %8.2f%s\n", run.stage->name, run.seconds, run.error.empty() ? "" : "  failed");
    printf("datagen: %-18s %8.2f  on %d threads\n", "all", total, datagen::Jobs());
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        fprintf(stderr, "usage: %s OUT ASSETS [--small] [--jobs N] [stage ...]\n", argv[0]);
        return 2;
    }
    std::vector<const datagen::Stage*> stages;
    if (!ChooseStages(options.only, stages))
        return 2;
    datagen::SetJobs(options.jobs > 0 ? options.jobs : datagen::UsableCores());

    const auto start = std::chrono::steady_clock::now();
    const std::vector<datagen::StageRun> runs = datagen::RunStages(options.context, stages);
    PrintTable(runs, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    int status = 0;
    for (const datagen::StageRun& run : runs)
        if (!run.error.empty()) {
            fprintf(stderr, "datagen: %s failed: %s\n", run.stage->name, run.error.c_str());
            status = 1;
        }
    return status;
}
