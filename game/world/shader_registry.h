// The tables the GLSL program registry (world/shaders.cpp) works from, open to
// its tests: the programs with their files, the fixed uniforms InitShaders sets
// once, and the cached locations.
#pragma once

#include <cstddef>

// One program: where its handle lives and its files; vert null for a
// fragment-only program, which runs behind the fixed-function vertex stage.
struct ShaderProgramRow {
    unsigned int* program;
    const char* frag;
    const char* vert;
};

// A value given once at start-up: a sampler's texture unit, one, two or four
// floats, or the window size (two floats, taken when InitShaders runs).
struct FixedValue {
    enum class Kind { Unit, Floats, WindowSize };
    Kind kind;
    int count;
    float values[4];
};

struct FixedUniformRow {
    unsigned int* program;
    const char* name;
    FixedValue value;
};

struct ShaderLocationRow {
    unsigned int* program;
    const char* name;
    int* location;
};

const ShaderProgramRow* ShaderPrograms(size_t* count);
const FixedUniformRow* ShaderFixedUniforms(size_t* count);
const ShaderLocationRow* ShaderLocations(size_t* count);

// How many programs the registry has compiled and linked since the game
// started, its builds without blocks among them: drawing adds none.
int ShaderProgramsBuilt();
