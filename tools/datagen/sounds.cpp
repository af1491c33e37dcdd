// The "sounds" stage: every sound effect the game loads at boot and with a
// helicopter type, synthesized (sfx_*.cpp), levelled and written.
#include <functional>
#include <string>
#include <vector>

#include "audio.h"
#include "datagen.h"
#include "sfx.h"
#include "sounds.h"

namespace datagen {

namespace {

using sfx::Signal;

// How loud a kind of sound is made, in dBFS: the loudest 400 ms of it at
// `rmsDb`, its peaks never above `peakDb`. Beds sit under the engine, the
// engine under the blasts; the interface is quiet.
struct Loudness {
    float rmsDb, peakDb;
};
const Loudness kEngine{-15.0f, -1.0f};
const Loudness kBed{-18.0f, -1.0f};
const Loudness kBlast{-11.0f, -1.0f};
const Loudness kInterface{-20.0f, -4.0f};
const Loudness kWarning{-16.0f, -2.0f};

struct Effect {
    std::string path;
    std::function<Signal(bool small)> make;
    Loudness loudness;
    bool loop = false;
    // The game plays engine starts and stops at double speed: stored at half
    // the rate, they sound as designed.
    bool doubleSpeed = false;
};

std::vector<Effect> Effects() {
    std::vector<Effect> effects = {
        {"sfx/fire.wav", sfx::Fire, kBed, true},
        {"sfx/ambient.ogg", sfx::Wind, kBed, true},
        {"sfx/waves.wav", sfx::Waves, kBed, true},
        {"sfx/rain.wav", sfx::Rain, kBed, true},
        {"sfx/treehit.wav", [](bool) { return sfx::TreeHit(); }, kBlast},
        {"sfx/menuoption.wav", [](bool) { return sfx::MenuOption(); }, kInterface},
        {"sfx/menurotate.wav", [](bool) { return sfx::MenuRotate(); }, kInterface},
        {"sfx/menuhit.wav", [](bool) { return sfx::MenuHit(); }, kInterface},
        {"sfx/info.wav", [](bool) { return sfx::Info(); }, kInterface},
        {"sfx/warnpullup.wav", [](bool) { return sfx::WarnPullUp(); }, kWarning},
        {"sfx/warnangle.wav", [](bool) { return sfx::WarnAngle(); }, kWarning},
    };
    for (int v = 1; v <= 3; ++v) {
        effects.push_back({"sfx/explosion_" + std::to_string(v) + ".wav", [v](bool) { return sfx::Explosion(v); }, kBlast});
        effects.push_back({"sfx/crash_" + std::to_string(v) + ".wav", [v](bool) { return sfx::Crash(v); }, kBlast});
    }
    for (const sfx::EngineVoice* engine : {&sfx::kLightEngine, &sfx::kMediumEngine, &sfx::kHeavyEngine})
        for (bool inside : {false, true}) {
            const std::string path = std::string("sfx/heli") + engine->name + (inside ? "low" : "") + ".wav";
            effects.push_back({path, [engine, inside](bool small) { return sfx::RotorLoop(*engine, inside, small); },
                               kEngine, true});
        }
    // One start and one stop serve every type; the medium engine is the middle ground.
    for (bool inside : {false, true}) {
        const std::string low = inside ? "low" : "";
        effects.push_back({"sfx/helistart" + low + ".wav",
                           [inside](bool small) { return sfx::EngineStart(sfx::kMediumEngine, inside, small); },
                           kEngine, false, true});
        effects.push_back({"sfx/helistop" + low + ".wav",
                           [inside](bool small) { return sfx::EngineStop(sfx::kMediumEngine, inside, small); },
                           kEngine, false, true});
    }
    return effects;
}

void WriteEffects(const Context& context) {
    const std::vector<Effect> effects = Effects();
    ParallelFor(static_cast<int>(effects.size()), [&](int i) {
        const Effect& effect = effects[i];
        Signal signal = effect.make(context.small);
        if (effect.loop)
            synth::StartAtCalmPoint(signal, sfx::kSfxRate);
        synth::Level(signal, sfx::kSfxRate, effect.loudness.rmsDb, effect.loudness.peakDb);
        Sound sound;
        sound.rate = effect.doubleSpeed ? sfx::kSfxRate / 2 : sfx::kSfxRate;
        sound.samples = std::move(signal);
        WriteSound(context, effect.path, sound);
    });
}

}  // namespace

std::vector<AudioFile> SoundEffectFiles() {
    std::vector<AudioFile> files;
    for (const Effect& effect : Effects())
        files.push_back({effect.path, effect.loop});
    return files;
}

}  // namespace datagen

DATAGEN_STAGE(sounds, datagen::WriteEffects);
