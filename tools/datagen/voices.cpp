// The "voices" stage: spoken lines from the texts under assets/voices/,
// spoken by espeak-ng and passed through a radio's band (300 to 3400 Hz).
//
//   assets/voices/NAME.txt                    -> sfx/NAME.wav (the cockpit's callouts)
//   assets/voices/radio/radiobackground/*.txt -> sfx/voices/radio/radiobackground.ogg
//                                                (far-off radio traffic, looping)
//   assets/voices/PATH.txt (any other)        -> sfx/voices/PATH.ogg (the dispatcher:
//                                                briefings, mission parts, success)
//
// Each text file holds one line, the words spoken. A new line for a mission is
// a new text file in the right folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio.h"
#include "datagen.h"
#include "sounds.h"
#include "synth.h"

extern char** environ;

namespace datagen {

namespace {

using synth::Signal;

const int kSpeechRate = 22050;  // espeak-ng's own rate
const char* const kChatterFolder = "radio/radiobackground";
const char* const kChatterFile = "sfx/voices/radio/radiobackground.ogg";

// ---- espeak-ng ---------------------------------------------------------------------

// Who speaks: an espeak-ng voice with a variant, words a minute and pitch (0..99).
struct Speaker {
    const char* voice;
    int wordsPerMinute;
    int pitch;
};
const Speaker kCockpit{"en+f3", 155, 50};      // the helicopter's calm callouts
const Speaker kDispatcher{"en-us+m3", 150, 42};  // the rescue centre on the radio
const Speaker kTraffic[] = {{"en+m1", 165, 38}, {"en-us+m5", 170, 50}, {"en+m4", 160, 45}, {"en-us+f2", 165, 55}};

// Runs a program with fixed arguments (no shell) and returns what it wrote.
std::string RunAndRead(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("espeak-ng: no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[65536];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            output.append(buffer, static_cast<size_t>(got));
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        throw std::runtime_error(arguments[0] + ": cannot start it (" + strerror(spawned) + ")");
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed");
    return output;
}

uint32_t ReadLE(const std::string& bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// espeak-ng writes a WAV whose sizes are left open (it streams): 16-bit mono
// samples from the data chunk to the end.
Signal SamplesOfWav(const std::string& wav) {
    if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("espeak-ng: no WAV on its output");
    size_t at = 12;
    bool pcm16Mono = false;
    while (at + 8 <= wav.size()) {
        const std::string id = wav.substr(at, 4);
        const uint32_t size = ReadLE(wav, at + 4, 4);
        if (id == "fmt " && at + 8 + 16 <= wav.size())
            pcm16Mono = ReadLE(wav, at + 8, 2) == 1 && ReadLE(wav, at + 10, 2) == 1 &&
                        ReadLE(wav, at + 12, 4) == kSpeechRate && ReadLE(wav, at + 22, 2) == 16;
        if (id == "data") {
            if (!pcm16Mono)
                throw std::runtime_error("espeak-ng: not 16-bit mono at 22050 Hz");
            Signal samples((wav.size() - at - 8) / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(ReadLE(wav, at + 8 + 2 * i, 2)) / 32768.0f;
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error("espeak-ng: WAV without data");
}

Signal Speak(const std::string& text, const Speaker& speaker) {
    if (text.empty() || text[0] == '-')
        throw std::runtime_error("voice text must not be empty or start with '-': " + text);
    return SamplesOfWav(RunAndRead({"espeak-ng", "-v", speaker.voice, "-s", std::to_string(speaker.wordsPerMinute),
                                    "-p", std::to_string(speaker.pitch), "--stdout", text}));
}

// ---- the radio ---------------------------------------------------------------------

// The spoken part without the silence espeak-ng leaves around it, keeping a
// short breath at each end.
Signal TrimSilence(const Signal& speech) {
    const float threshold = synth::DbToGain(-45.0f);
    size_t first = 0, last = speech.size();
    while (first < last && std::fabs(speech[first]) < threshold)
        ++first;
    while (last > first && std::fabs(speech[last - 1]) < threshold)
        --last;
    const size_t margin = synth::Frames(0.06, kSpeechRate);
    first = first > margin ? first - margin : 0;
    last = std::min(speech.size(), last + margin);
    return Signal(speech.begin() + first, speech.begin() + last);
}

// A radio's voice band: fourth-order Butterworth high-pass at 300 Hz and low-pass at 3400 Hz.
class RadioBand {
public:
    RadioBand()
        : stages_{synth::Biquad::HighPass(300, 0.5412, kSpeechRate), synth::Biquad::HighPass(300, 1.3066, kSpeechRate),
                  synth::Biquad::LowPass(3400, 0.5412, kSpeechRate), synth::Biquad::LowPass(3400, 1.3066, kSpeechRate)} {}
    float Process(float x) {
        for (synth::Biquad& stage : stages_)
            x = stage.Process(x);
        return x;
    }

private:
    synth::Biquad stages_[4];
};

// Evens out the voice as a radio's limiter does, then drives it slightly
// into saturation for the small speaker's edge.
void Compress(Signal& voice) {
    synth::NormalizePeak(voice, 0.0f);
    const float attack = 1.0f - std::exp(-1.0f / (0.003f * kSpeechRate));
    const float release = 1.0f - std::exp(-1.0f / (0.08f * kSpeechRate));
    const float threshold = synth::DbToGain(-20.0f);
    float envelope = 0;
    for (float& s : voice) {
        const float level = std::fabs(s);
        envelope += (level > envelope ? attack : release) * (level - envelope);
        // 3:1 above the threshold.
        const float gain = envelope > threshold ? std::pow(envelope / threshold, -2.0f / 3.0f) : 1.0f;
        s = synth::SoftClip(s * gain * 2.5f, 0.5f);
    }
}

// Static: the squelch opening and closing around a transmission, and a faint hiss under it.
void AddStatic(Signal& voice, bool transmission, Random& random) {
    if (!transmission)
        return;
    const size_t open = synth::Frames(0.12, kSpeechRate), close = synth::Frames(0.18, kSpeechRate);
    Signal keyed(open + voice.size() + close);
    synth::WhiteNoise noise(random.Next());
    for (size_t i = 0; i < keyed.size(); ++i) {
        const float hiss = noise.Next();
        float level = 0.012f;
        if (i < open)  // the carrier's click and rush as the key goes down
            level = i < open / 3 ? 0.25f : 0.02f;
        else if (i >= open + voice.size())  // the squelch tail after the key comes up
            level = 0.3f * synth::Decay(static_cast<double>(i - open - voice.size()) / kSpeechRate, 0.06);
        keyed[i] = hiss * level + (i >= open && i < open + voice.size() ? voice[i - open] : 0.0f);
    }
    voice = std::move(keyed);
}

// A spoken line as heard over the radio (or the intercom, without static).
Signal Radio(const Signal& speech, bool transmission, Random& random) {
    Signal voice = TrimSilence(speech);
    Compress(voice);
    synth::Scale(voice, 0.5f);
    AddStatic(voice, transmission, random);
    RadioBand band;
    for (float& s : voice)
        s = band.Process(s);
    synth::FadeEdges(voice, synth::Frames(0.003, kSpeechRate), synth::Frames(0.01, kSpeechRate));
    return voice;
}

// ---- the texts ---------------------------------------------------------------------

struct Line {
    std::string source;  // the text file, relative to assets/voices
    std::string text;
};

std::string ReadLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line))
        throw std::runtime_error("cannot read voice text " + path.string());
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// Every text under assets/voices/, in a fixed order.
std::vector<Line> Lines(const Context& context) {
    const std::filesystem::path root = std::filesystem::path(context.assets) / "voices";
    std::vector<Line> lines;
    if (!std::filesystem::is_directory(root))
        return lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            lines.push_back({entry.path().lexically_relative(root).generic_string(), ""});
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.source < b.source; });
    for (Line& line : lines)
        line.text = ReadLine(root / line.source);
    return lines;
}

bool IsChatter(const Line& line) { return line.source.rfind(std::string(kChatterFolder) + "/", 0) == 0; }
bool IsCallout(const Line& line) { return line.source.find('/') == std::string::npos; }

std::string OutputOf(const Line& line) {
    const std::string stem = line.source.substr(0, line.source.size() - 4);  // without ".txt"
    return IsCallout(line) ? "sfx/" + stem + ".wav" : "sfx/voices/" + stem + ".ogg";
}

// Far-off radio traffic for the cabin: other crews' calls, faint, between
// stretches of static, as one loop. Played from a random point.
Signal Chatter(const std::vector<Signal>& calls, bool small, Random& random) {
    std::vector<Signal> placed;
    std::vector<size_t> starts;
    size_t at = synth::Frames(random.Range(0.5f, 1.5f), kSpeechRate);
    for (const Signal& call : calls) {
        starts.push_back(at);
        at += call.size() + synth::Frames(random.Range(small ? 0.3f : 2.5f, small ? 0.6f : 6.0f), kSpeechRate);
    }
    const size_t frames = std::max(at, synth::Frames(small ? 1.0 : 30.0, kSpeechRate));
    Signal loop(frames);
    for (size_t k = 0; k < calls.size(); ++k)
        synth::MixInto(loop, calls[k], starts[k], synth::DbToGain(random.Range(-6.0f, 0.0f)));
    synth::FoldTail(loop, frames);
    // The band's own faint hiss and crackle under it all, repeating with the loop.
    const Signal hiss = synth::NoiseTable(frames, synth::NoiseColour::White, random.Next());
    const Signal drift = synth::LoopingCurve(frames, small ? 2 : 15, 0.5f, 1.0f, random);
    Signal crackle(frames);
    for (int k = 0; k < static_cast<int>(frames / kSpeechRate * 3); ++k)
        crackle[random.Next() % frames] = random.Range(-0.2f, 0.2f);
    RadioBand band;
    return synth::RenderLoop(frames, synth::Frames(0.2, kSpeechRate), [&](size_t i) {
        return loop[i] + band.Process(hiss[i] * 0.02f * drift[i] + crackle[i]);
    });
}

void WriteVoices(const Context& context) {
    const std::vector<Line> lines = Lines(context);
    std::vector<Signal> spoken(lines.size());
    ParallelFor(static_cast<int>(lines.size()), [&](int i) {
        const Line& line = lines[i];
        const bool chatter = IsChatter(line);
        const Speaker& speaker = chatter ? kTraffic[HashName(line.source) % std::size(kTraffic)]
                                 : IsCallout(line) ? kCockpit : kDispatcher;
        Random random(line.source);
        Signal voice = Radio(Speak(line.text, speaker), !IsCallout(line), random);
        if (chatter) {  // kept for the background below
            spoken[i] = std::move(voice);
            return;
        }
        synth::Level(voice, kSpeechRate, -16.0f, -1.5f);  // the encoder may add a little to the peaks
        Sound sound;
        sound.rate = kSpeechRate;
        sound.samples = std::move(voice);
        WriteSound(context, OutputOf(line), sound);
    });
    std::vector<Signal> calls;
    for (size_t i = 0; i < lines.size(); ++i)
        if (IsChatter(lines[i]) && (!context.small || calls.size() < 2))
            calls.push_back(std::move(spoken[i]));
    Random random(kChatterFile);
    Signal background = Chatter(calls, context.small, random);
    synth::StartAtCalmPoint(background, kSpeechRate);
    synth::Level(background, kSpeechRate, -24.0f, -3.0f);
    Sound sound;
    sound.rate = kSpeechRate;
    sound.samples = std::move(background);
    WriteSound(context, kChatterFile, sound);
}

}  // namespace

std::vector<AudioFile> VoiceFiles(const Context& context) {
    std::vector<AudioFile> files;
    for (const Line& line : Lines(context))
        if (!IsChatter(line))
            files.push_back({OutputOf(line), false});
    files.push_back({kChatterFile, true});
    return files;
}

}  // namespace datagen

DATAGEN_STAGE(voices, datagen::WriteVoices);
