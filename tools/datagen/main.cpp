// koravel_datagen OUT ASSETS [--small] [stage ...]
// Writes the generated data tree into OUT. With stage names, only those stages
// run. Prints one line per stage with its time.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>

#include "datagen.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s OUT ASSETS [--small] [stage ...]\n", argv[0]);
        return 2;
    }
    datagen::Context context;
    context.out = argv[1];
    context.assets = argv[2];
    std::set<std::string> only;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--small") == 0)
            context.small = true;
        else
            only.insert(argv[i]);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (const datagen::Stage& stage : datagen::Stages()) {
        if (!only.empty() && !only.count(stage.name))
            continue;
        const auto stageStart = Clock::now();
        try {
            stage.run(context);
        } catch (const std::exception& e) {
            fprintf(stderr, "datagen: %s failed: %s\n", stage.name, e.what());
            return 1;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - stageStart).count();
        printf("datagen: %-10s %6.2f s\n", stage.name, seconds);
        fflush(stdout);
    }
    printf("datagen: all        %6.2f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    return 0;
}
