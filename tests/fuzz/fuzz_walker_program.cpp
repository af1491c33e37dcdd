// Feeds arbitrary bytes to the walker program reader as a file on disk. A
// refused file leaves the walker as it was; an accepted one is written, read
// back into a fresh walker and written again, and both writes must be equal.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "missions/walkers.h"

namespace {

// Scratch files live in memory where the machine offers it (three files are
// written and renamed for every input) and go at exit.
std::string Temporary(const char* name) {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/fuzz_walker_program_" + std::to_string(getpid()) + "_" + name;
}

struct ScratchFiles {
    std::string input = Temporary("in.txt"), first = Temporary("a.txt"), second = Temporary("b.txt");
};

const ScratchFiles& Scratch() {
    static const ScratchFiles* files = [] {
        auto* made = new ScratchFiles;
        atexit([] {
            for (const std::string* path : {&Scratch().input, &Scratch().first, &Scratch().second})
                unlink(path->c_str());
        });
        return made;
    }();
    return *files;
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

// A walker record is large: the three each input needs are made once and
// made anew in place before every use, as a fresh record would be.
struct Walkers {
    t_actor_walker loaded, fresh, again;
};

t_actor_walker* Renew(t_actor_walker& walker) {
    walker.~t_actor_walker();
    auto* made = new (&walker) t_actor_walker();
    ActorWalkerInitDefault(made);
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string &input = Scratch().input, &first = Scratch().first, &second = Scratch().second;
    static auto* walkers = new Walkers;
    Spill(input, data, size);
    t_actor_walker* walker = Renew(walkers->loaded);
    if (!ActorWalkerLoadProgram(walker, input.c_str())) {
        t_actor_walker* fresh = Renew(walkers->fresh);
        if (!ActorWalkerSaveProgram(walker, first.c_str()) || !ActorWalkerSaveProgram(fresh, second.c_str()) ||
            Slurp(first) != Slurp(second))
            abort();  // refused, yet something of it arrived
        return 0;
    }
    if (!ActorWalkerSaveProgram(walker, first.c_str()))
        abort();
    t_actor_walker* again = Renew(walkers->again);
    if (!ActorWalkerLoadProgram(again, first.c_str()) || !ActorWalkerSaveProgram(again, second.c_str()) ||
        Slurp(first) != Slurp(second))
        abort();
    return 0;
}
