// The game's sound effects, each designed from the synthesizer's parts. Every
// function returns a mono signal at kSfxRate; `small` asks for a short
// version for the generator's tests (loops stay loops, only shorter).
#pragma once

#include "synth.h"

namespace datagen::sfx {

using synth::Signal;

constexpr int kSfxRate = 44100;

// ---- the helicopter (sfx_engine.cpp) ----

// An engine class: light, medium or heavy.
struct EngineVoice {
    const char* name;
    double bladeHz;    // main rotor blade passes a second: the slap rate
    double thumpHz;    // the low body of each slap
    double crackHz;    // the centre of a slap's sharp edge
    double tailHz;     // tail rotor blade passes: a buzz
    double turbineHz;  // compressor whine at full power
    double gearHz;     // transmission whine
};
extern const EngineVoice kLightEngine, kMediumEngine, kHeavyEngine;

// The running rotor and turbine, as a seamless loop; `inside` is the muffled
// version heard in the cabin.
Signal RotorLoop(const EngineVoice& engine, bool inside, bool small);
// Engine start and stop, as heard (the game plays these at double speed: the
// files store them at half the rate, see the stage).
Signal EngineStart(const EngineVoice& engine, bool inside, bool small);
Signal EngineStop(const EngineVoice& engine, bool inside, bool small);

// ---- the world (sfx_world.cpp) ----

Signal Wind(bool small);   // loop
Signal Rain(bool small);   // loop
Signal Waves(bool small);  // loop
Signal Fire(bool small);   // loop
Signal Explosion(int variant);  // 1..3
Signal Crash(int variant);      // 1..3
Signal TreeHit();

// ---- the interface and the cockpit's warnings (sfx_interface.cpp) ----

Signal MenuOption();  // the pointer moves onto another row
Signal MenuRotate();  // a page turns
Signal MenuHit();     // a row is chosen
Signal Info();        // a notice
Signal WarnPullUp();
Signal WarnAngle();

// ---- shared pieces ----

// One blade slap of a rotor turning at `speed` (0..1 of its running speed):
// a low thump with a sharp edge, fainter and softer when slow.
Signal BladeSlap(const EngineVoice& engine, float speed, Random& random);

// Damped partials (modal synthesis): struck wood, metal and glass.
struct Mode {
    double hz;
    double decay;  // seconds to fall by e
    float gain;
};
Signal StruckModes(const std::vector<Mode>& modes, double seconds, int rate);

// A burst of filtered noise: `seconds` long, band-passed at `hz` with `q`,
// falling by e every `decay` seconds after a `attack`-second rise.
Signal NoiseBurst(double seconds, double hz, double q, double attack, double decay, uint32_t seed);

}  // namespace datagen::sfx
