// The "music" stage: every score played by the band and mixed. Each part is
// rendered dry and panned; the parts feed a hall reverb and a tempo echo; the
// master takes out the rumble, sets the loudness and keeps the peaks under
// the ceiling. A loop is mixed as a circle: what rings past its end (notes,
// echoes, the hall) sounds again at its start, so it repeats without a seam.
#include <algorithm>
#include <cmath>

#include "audio.h"
#include "datagen.h"
#include "music.h"
#include "sounds.h"

namespace datagen::music {

namespace {

const int kRate = kMusicRate;
const float kCeilingDb = -1.5f;  // the encoder's rounding may add a little

struct Stereo {
    explicit Stereo(size_t frames = 0) : left(frames), right(frames) {}
    size_t size() const { return left.size(); }
    Signal left, right;
};

// Constant-power panning.
void PanGains(float pan, float& left, float& right) {
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * synth::kPi / 4.0;
    left = static_cast<float>(std::cos(angle));
    right = static_cast<float>(std::sin(angle));
}

// Room after the score's last beat for what still rings: most releases fit;
// a longer one grows the buffer.
const double kRingRoomSeconds = 3.0;

// The mix before the effects: the parts dry and panned, and what they send
// to the hall and to the echo.
struct Buses {
    explicit Buses(size_t frames) : dry(frames), hall(frames), echo(frames) {}
    Stereo dry, hall, echo;
};

void MixNote(const Signal& sound, size_t at, float left, float right, const Part& part, Buses& buses) {
    synth::MixInto(buses.dry.left, sound, at, left);
    synth::MixInto(buses.dry.right, sound, at, right);
    if (part.reverb > 0) {
        synth::MixInto(buses.hall.left, sound, at, left * part.reverb);
        synth::MixInto(buses.hall.right, sound, at, right * part.reverb);
    }
    if (part.echo > 0) {
        synth::MixInto(buses.echo.left, sound, at, left * part.echo);
        synth::MixInto(buses.echo.right, sound, at, right * part.echo);
    }
}

// Plays a part's notes into the buses; a wide instrument's two voices go to
// either side of its place.
void PlayPart(const Score& score, const Part& part, uint32_t seed, Buses& buses) {
    Random random(seed);
    const double secondsPerBeat = score.SecondsPerBeat();
    const int sides = part.width > 0 ? 2 : 1;
    Signal sound;
    for (const Note& note : part.notes) {
        // Players are never quite on the grid; the drum machine is.
        const double loose = part.instrument == Instrument::Drums ? 0.0 : random.Range(-0.0025f, 0.0025f);
        const double start = std::max(0.0, note.beat * secondsPerBeat + loose);
        const size_t at = synth::Frames(start, kRate);
        for (int side = 0; side < sides; ++side) {
            RenderNote(part.instrument, note, secondsPerBeat, part.brightness, side, random, sound);
            float left, right;
            PanGains(sides == 2 ? part.pan + (side ? part.width : -part.width) : part.pan, left, right);
            const float gain = part.gain / std::sqrt(static_cast<float>(sides));
            MixNote(sound, at, gain * left, gain * right, part, buses);
        }
    }
}

// Fits a stereo signal to `frames`: a loop takes back what rang past its
// end; a sting is cut (its score leaves room for the ring-out).
void FitTo(Stereo& s, size_t frames, bool loop) {
    if (loop) {
        synth::FoldTail(s.left, frames);
        synth::FoldTail(s.right, frames);
    } else {
        s.left.resize(frames, 0.0f);
        s.right.resize(frames, 0.0f);
    }
}

// Runs a stereo process over every frame, around the circle for a loop.
template <class Process>
Stereo RunStereo(size_t frames, bool loop, double settleSeconds, Process&& process) {
    Stereo out(frames);
    if (loop) {
        out.left = synth::RenderLoop(frames, synth::Frames(settleSeconds, kRate), [&](size_t i) {
            float l, r;
            process(i, l, r);
            out.right[i] = r;
            return l;
        });
    } else {
        for (size_t i = 0; i < frames; ++i)
            process(i, out.left[i], out.right[i]);
    }
    return out;
}

// The effects and the master in one pass: the hall (a short pre-delay, the
// sends' lows taken out so the tail stays clear), the tempo echo (the left
// side on the beat, the right a little later, darkening), and the master's
// cut of the rumble under 30 Hz.
Stereo EffectsAndMaster(const Stereo& dry, const Stereo& hallSend, const Stereo& echoSend, const Score& score) {
    synth::Reverb reverb(kRate, score.hall, 0.45f);
    synth::Biquad lowCutL = synth::Biquad::HighPass(220, synth::kButterworthQ, kRate);
    synth::Biquad lowCutR = synth::Biquad::HighPass(220, synth::kButterworthQ, kRate);
    const double echoSeconds = score.echoBeats * score.SecondsPerBeat();
    synth::Echo echoL(synth::Frames(echoSeconds, kRate), 0.35f, 2800, kRate);
    synth::Echo echoR(synth::Frames(echoSeconds * 1.5, kRate), 0.35f, 2800, kRate);
    synth::Biquad rumbleL = synth::Biquad::HighPass(30, synth::kButterworthQ, kRate);
    synth::Biquad rumbleR = synth::Biquad::HighPass(30, synth::kButterworthQ, kRate);
    const size_t n = dry.size(), preDelay = synth::Frames(0.022, kRate);
    const float hallReturn = 2.5f, echoReturn = 0.5f;
    // A loop settles longer than the hall's tail (about 2.6 s to fall by 60 dB)
    // and the echo's repeats (six of them fall by more than 50 dB).
    const double settle = 3.0 + 6 * 1.5 * echoSeconds;
    return RunStereo(n, score.loop, settle, [&](size_t i, float& l, float& r) {
        const size_t from = (i + n - preDelay % n) % n;
        const bool before = !score.loop && i < preDelay;
        float hallL, hallR;
        reverb.Process(before ? 0.0f : lowCutL.Process(hallSend.left[from]),
                       before ? 0.0f : lowCutR.Process(hallSend.right[from]), hallL, hallR);
        const float echoedL = echoL.Process(echoSend.left[i]), echoedR = echoR.Process(echoSend.right[i]);
        l = rumbleL.Process(dry.left[i] + hallReturn * hallL + echoReturn * echoedL);
        r = rumbleR.Process(dry.right[i] + hallReturn * hallR + echoReturn * echoedR);
    });
}

// The highest RMS of the mid signal over windows of three seconds, a quarter apart.
float Loudness(const Stereo& mix) {
    const size_t n = mix.size(), window = std::min(n, synth::Frames(3.0, kRate));
    if (window == 0)
        return 0;
    auto square = [&](size_t i) {
        const double mid = 0.5 * (mix.left[i] + mix.right[i]);
        return mid * mid;
    };
    double best = 0;
    for (size_t start = 0; start + window <= n; start += std::max<size_t>(window / 4, 1)) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i)
            sum += square(i);
        best = std::max(best, sum / window);
    }
    return static_cast<float>(std::sqrt(best));
}

// A peak limiter: the gain each frame needs to stay under the ceiling, let
// go slowly after a peak (forward pass) and met a moment early (backward
// pass), so it never clicks. Around the circle for a loop.
void Limit(Stereo& mix, float ceiling, bool loop) {
    const size_t n = mix.size();
    if (n == 0)
        return;
    Signal needed(n);
    for (size_t i = 0; i < n; ++i) {
        const float peak = std::max(std::fabs(mix.left[i]), std::fabs(mix.right[i]));
        needed[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    Signal gain = needed;
    const float release = 1.0f - std::exp(-1.0f / (0.12f * kRate));
    const float attack = 1.0f - std::exp(-1.0f / (0.002f * kRate));
    const int rounds = loop ? 2 : 1;
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < n; ++i) {
            const float before = i > 0 ? gain[i - 1] : loop ? gain[n - 1] : 1.0f;
            gain[i] = std::min(needed[i], before + (1.0f - before) * release);
        }
    for (int round = 0; round < rounds; ++round)
        for (size_t k = n; k-- > 0;) {
            const float after = k + 1 < n ? gain[k + 1] : loop ? gain[0] : 1.0f;
            gain[k] = std::min(gain[k], after + (1.0f - after) * attack);
        }
    for (size_t i = 0; i < n; ++i) {
        mix.left[i] *= gain[i];
        mix.right[i] *= gain[i];
    }
}

}  // namespace

std::vector<float> Render(const Score& score) {
    const size_t frames = synth::Frames(score.Seconds(), kRate);
    Buses buses(frames + synth::Frames(kRingRoomSeconds, kRate));
    for (size_t p = 0; p < score.parts.size(); ++p)
        PlayPart(score, score.parts[p], HashName(score.path) + static_cast<uint32_t>(p) * 7919u, buses);
    for (Stereo* bus : {&buses.dry, &buses.hall, &buses.echo})
        FitTo(*bus, frames, score.loop);
    Stereo master = EffectsAndMaster(buses.dry, buses.hall, buses.echo, score);
    buses = Buses(0);

    // The track's loudness, its peaks under the ceiling.
    const float loudness = Loudness(master);
    if (loudness > 0) {
        synth::Scale(master.left, synth::DbToGain(score.loudnessDb) / loudness);
        synth::Scale(master.right, synth::DbToGain(score.loudnessDb) / loudness);
    }
    Limit(master, synth::DbToGain(kCeilingDb), score.loop);
    if (!score.loop) {  // a sting fades the last of its ring-out
        synth::FadeEdges(master.left, 0, synth::Frames(0.4, kRate));
        synth::FadeEdges(master.right, 0, synth::Frames(0.4, kRate));
    }
    std::vector<float> interleaved(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = master.left[i];
        interleaved[2 * i + 1] = master.right[i];
    }
    return interleaved;
}

namespace {

void WriteMusic(const Context& context) {
    const std::vector<Score> scores = ComposeAll();
    ParallelFor(static_cast<int>(scores.size()), [&](int i) {
        // Tests take the first two bars of each, which still loop.
        const Score score = context.small ? Shortened(scores[i], 2) : scores[i];
        Sound sound;
        sound.rate = kRate;
        sound.channels = 2;
        sound.samples = Render(score);
        WriteSound(context, score.path, sound);
    });
}

}  // namespace

}  // namespace datagen::music

namespace datagen {

std::vector<AudioFile> MusicFiles() {
    std::vector<AudioFile> files;
    for (const music::Score& score : music::ComposeAll())
        files.push_back({score.path, score.loop});
    return files;
}

}  // namespace datagen

DATAGEN_STAGE(music, datagen::music::WriteMusic);
