// Feeds arbitrary bytes to the walker program reader as a file on disk. A
// refused file leaves the walker as it was; an accepted one is written, read
// back into a fresh walker and written again, and both writes must be equal.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "missions.h"

namespace {

std::string Temporary(const char* name) {
    return "/tmp/fuzz_walker_program_" + std::to_string(getpid()) + "_" + name;
}

std::string Slurp(const std::string& path) {
    std::string bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.append(buffer, n);
        fclose(f);
    }
    return bytes;
}

void Spill(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    fwrite(data, 1, size, f);
    fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = Temporary("in.txt"), first = Temporary("a.txt"), second = Temporary("b.txt");
    Spill(input, data, size);
    auto walker = std::make_unique<t_actor_walker>();
    ActorWalkerInitDefault(walker.get());
    if (!ActorWalkerLoadProgram(walker.get(), input.c_str())) {
        auto fresh = std::make_unique<t_actor_walker>();
        ActorWalkerInitDefault(fresh.get());
        if (!ActorWalkerSaveProgram(walker.get(), first.c_str()) || !ActorWalkerSaveProgram(fresh.get(), second.c_str()) ||
            Slurp(first) != Slurp(second))
            abort();  // refused, yet something of it arrived
        return 0;
    }
    if (!ActorWalkerSaveProgram(walker.get(), first.c_str()))
        abort();
    auto again = std::make_unique<t_actor_walker>();
    ActorWalkerInitDefault(again.get());
    if (!ActorWalkerLoadProgram(again.get(), first.c_str()) || !ActorWalkerSaveProgram(again.get(), second.c_str()) ||
        Slurp(first) != Slurp(second))
        abort();
    return 0;
}
