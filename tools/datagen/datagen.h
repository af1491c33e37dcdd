// The data generator: writes the game's read-only data tree (pictures, fonts,
// sounds, music, voices, videos, models, maps) from code, deterministically:
// every item draws its randomness from a generator seeded by its own path, so
// the same generator always writes the same bytes, whatever runs beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

struct Context {
    std::string out;     // the tree's root, e.g. build/bin
    std::string assets;  // the hand-written text data (assets/ of the source tree)
    bool small = false;  // small sizes and short sounds, for the generator's own tests
};

// One stage writes one kind of data ("fonts", "sounds", ...).
using StageFunction = void (*)(const Context&);
struct Stage {
    const char* name;
    StageFunction run;
};
// Every stage, in the order they were registered (the order of linking).
std::vector<Stage>& Stages();
struct StageRegistrar {
    StageRegistrar(const char* name, StageFunction run) { Stages().push_back({name, run}); }
};
// What became of a stage: its time, and the error it failed with (empty when it succeeded).
struct StageRun {
    const Stage* stage = nullptr;
    double seconds = 0;
    std::string error;
};
// Runs the stages side by side on the generator's threads (see SetJobs), the
// long ones first; a failing stage does not stop the others. Prints a line as
// each stage starts and another with its time as it ends. Returns them in the
// order given.
std::vector<StageRun> RunStages(const Context& context, const std::vector<const Stage*>& stages);
// Registers a stage from its own file: DATAGEN_STAGE(fonts, WriteFonts);
#define DATAGEN_STAGE(name, function) static ::datagen::StageRegistrar datagen_stage_##name(#name, function)

// The path of a file of the tree: root + "/" + relative.
std::string OutputPath(const Context& context, const std::string& relative);
// Writes a file, making its folders; a temporary renamed into place, so an
// interrupted run never leaves half a file. Throws std::runtime_error on failure.
void WriteFile(const std::string& path, const void* data, size_t size);
void WriteFile(const std::string& path, const std::string& bytes);

// A stable 32-bit hash (FNV-1a) of a name: seeds, stream serials.
uint32_t HashName(const std::string& name);

// A small deterministic generator (xorshift), seeded per item.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    explicit Random(const std::string& name) : Random(HashName(name)) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // 0..1
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    int Int(int a, int b) { return a + static_cast<int>(Next() % static_cast<uint32_t>(b - a + 1)); }

private:
    uint32_t state_;
};

// The number of threads the generator runs on (at least 1). Set it before the
// first ParallelFor; the default is UsableCores().
void SetJobs(int jobs);
int Jobs();
// The cores this process may run on: its CPU affinity (a run pinned with
// taskset gets what it was given), at least 1.
int UsableCores();

// Runs body(0) .. body(count - 1) on the generator's threads; every item runs,
// then the first exception is rethrown. The calling thread takes items too, so
// a body may itself call ParallelFor: nested loops share the same threads and
// never wait on an item that no thread is running.
void ParallelFor(int count, const std::function<void(int)>& body);

}  // namespace datagen
