// The generator's sounds, voices and music, made at their small sizes: every
// sound the boot lists and the helicopter types name loads with the engine's
// own loaders, loops run on from their end into their start, voices speak,
// tracks last as long as their scores say, and a second run writes the same bytes.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datagen.h"
#include "music.h"
#include "sounds.h"
#include "test_support.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

const char* const kAudioStages[] = {"sounds", "voices", "music"};

// Stages run in the order Stages() gives, not the order of kAudioStages, and are picked by exact
// name. The files land under out at the relative paths the tests use, such as sfx/fire.wav.
void RunStages(const std::string& out, const std::string& assets) {
    datagen::Context context;
    context.out = out;
    context.assets = assets;
    context.small = true;
    const std::set<std::string> wanted(std::begin(kAudioStages), std::end(kAudioStages));
    for (const datagen::Stage& stage : datagen::Stages())
        if (wanted.count(stage.name))
            stage.run(context);
}

// The boot loader's sounds, in its order, and the engine sets of the helicopter types.
const char* const kBootSounds[] = {
    "sfx/voices/radio/radiobackground.ogg", "sfx/fire.wav", "sfx/ambient.ogg", "sfx/waves.wav", "sfx/helistart.wav",
    "sfx/helistop.wav", "sfx/helistartlow.wav", "sfx/helistoplow.wav", "sfx/helilight.wav", "sfx/helilightlow.wav",
    "sfx/rain.wav", "sfx/explosion_1.wav", "sfx/explosion_2.wav", "sfx/explosion_3.wav", "sfx/treehit.wav",
    "sfx/menuoption.wav", "sfx/menurotate.wav", "sfx/menuhit.wav", "sfx/info.wav", "sfx/crash_1.wav",
    "sfx/crash_2.wav", "sfx/crash_3.wav", "sfx/warnpullup.wav", "sfx/warnangle.wav", "sfx/voice_enginestart.wav",
    "sfx/voice_enginestop.wav", "sfx/voice_hover on.wav", "sfx/voice_hover off.wav", "sfx/voice_rope.wav",
    "sfx/voices/map01/01.ogg",
    "sfx/helimedium.wav", "sfx/helimediumlow.wav", "sfx/heliheavy.wav", "sfx/heliheavylow.wav",
};
// The order counts here: TheBootListsTracksAreTheOnesComposed compares this list with the
// generator's item by item.
const char* const kBootMusic[] = {"music/menu.ogg", "music/1.ogg", "music/2.ogg", "music/3.ogg", "music/4.ogg",
                                  "music/5.ogg", "music/6.ogg", "music/success.ogg", "music/failed.ogg"};

// A sound decoded by the engine's readers: 16-bit samples, channels interleaved.
struct Decoded {
    std::vector<int16_t> samples;
    int channels = 0;
    int rate = 0;
    // 0 for a sound that could not be decoded, as its channels stay 0; the tests take that as the
    // sign of failure. The check also keeps the division from running on 0.
    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Goes by the file's ending: .ogg to the Ogg reader, anything else to the WAV reader. A failure in
// either, or a format other than 16-bit mono or stereo, returns a Decoded with no samples instead
// of failing the test itself.
Decoded Decode(const std::string& path) {
    Decoded decoded;
    std::vector<char> pcm;
    ALenum format = 0;
    int rate = 0;
    // The length is checked first because size() - 4 would wrap around on a shorter path.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0) {
        int oggFormat = 0;
        if (!LoadOGG(pcm, oggFormat, rate, fopen(path.c_str(), "rb")))
            return decoded;
        format = oggFormat;
    } else {
        const std::string bytes = ReadBytes(path);
        ALvoid* data = nullptr;
        ALsizei size = 0, frequency = 0;
        ALboolean loop = AL_FALSE;
        SND_alutLoadWAVMemory(bytes.data(), static_cast<int>(bytes.size()), &format, &data, &size, &frequency, &loop);
        // data is still null if the reader produced nothing, and there is then nothing to free.
        if (!data)
            return decoded;
        // The samples must be copied before the free: the reader's buffer is this function's to
        // release.
        pcm.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
        free(data);
        rate = frequency;
    }
    if (format != AL_FORMAT_MONO16 && format != AL_FORMAT_STEREO16)
        return decoded;
    decoded.channels = format == AL_FORMAT_MONO16 ? 1 : 2;
    decoded.rate = rate;
    // An odd last byte is dropped: 5 bytes make 2 samples, and the copy below then takes 4 bytes,
    // never more than samples can hold. The bytes go over unchanged, so the samples are read in
    // the machine's own byte order.
    decoded.samples.resize(pcm.size() / 2);
    std::copy(pcm.begin(), pcm.begin() + decoded.samples.size() * 2, reinterpret_cast<char*>(decoded.samples.data()));
    return decoded;
}

// The stages run once for the whole suite and the tests only read the tree, so they can run in any
// order. A test that changed a file would affect the ones after it, and the cached decodings would
// no longer match the disk.
class GeneratedAudio : public testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new TempDir();
        RunStages(tree_->path(), KORAVEL_ASSETS);
    }
    static void TearDownTestSuite() {
        // The cache goes with the tree it was read from. Both pointers are reset so that a
        // repeated run of the suite builds a new tree and does not get sounds from the old one.
        delete decoded_;
        decoded_ = nullptr;
        delete tree_;
        tree_ = nullptr;
    }
    static std::string Path(const std::string& relative) { return tree_->path() + "/" + relative; }

    // A file of the tree decoded once for all the suite's tests: several of
    // them read the same sounds, and decoding is the slow part under the sanitizers.
    static const Decoded& Sound(const std::string& relative) {
        if (!decoded_)
            decoded_ = new std::map<std::string, Decoded>;
        auto found = decoded_->find(relative);
        // A failed decode is kept too, as an empty sound, and is not tried again. The returned
        // reference stays valid while other sounds are added, because a std::map does not move its
        // elements.
        if (found == decoded_->end())
            found = decoded_->emplace(relative, Decode(Path(relative))).first;
        return found->second;
    }

    static TempDir* tree_;
    static std::map<std::string, Decoded>* decoded_;
};
TempDir* GeneratedAudio::tree_ = nullptr;
std::map<std::string, Decoded>* GeneratedAudio::decoded_ = nullptr;

TEST_F(GeneratedAudio, EveryBootSoundAndTrackLoadsWithTheEngine) {
    // Must come before the device is opened. The last argument 0 leaves a driver already chosen in
    // the environment as it is.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_NE(ZAV_InitSound(), 0) << "OpenAL Soft's null device did not open";
    std::vector<std::string> paths(std::begin(kBootSounds), std::end(kBootSounds));
    paths.insert(paths.end(), std::begin(kBootMusic), std::end(kBootMusic));
    for (const std::string& relative : paths) {
        SCOPED_TRACE(relative);
        // Stops the test here, so the engine's loader is not handed a path with no file behind it.
        ASSERT_TRUE(FileExists(Path(relative)));
        const bool ogg = relative.compare(relative.size() - 4, 4, ".ogg") == 0;
        EXPECT_EQ(ZAV_GetFileSoundFormat(Path(relative).c_str()), ogg ? ZAV_SOUND_FORMAT_OGG : ZAV_SOUND_FORMAT_WAV);
        ZAV_Sound sound = ZAV_LoadSound(Path(relative).c_str());
        ALint bytes = 0, bits = 0;
        // Asks OpenAL for what arrived in the buffer, not the loader for what it read. Both
        // numbers start at 0, so a query that fails also fails the checks.
        alGetBufferi(sound.buffers[0], AL_SIZE, &bytes);
        alGetBufferi(sound.buffers[0], AL_BITS, &bits);
        EXPECT_GT(bytes, 0);
        EXPECT_EQ(bits, 16);
        // Each sound is released before the next one loads, and all of them before the sound
        // system closes.
        ZAV_FreeSound(sound);
    }
    ZAV_CloseSound();
}

TEST_F(GeneratedAudio, NothingClipsAndNothingIsSilent) {
    std::vector<datagen::AudioFile> files = datagen::SoundEffectFiles();
    // Voices need a context because their list comes from the text files in the assets; effects
    // and music are listed without one.
    for (const auto& list : {datagen::VoiceFiles({tree_->path(), KORAVEL_ASSETS, true}), datagen::MusicFiles()})
        files.insert(files.end(), list.begin(), list.end());
    for (const datagen::AudioFile& file : files) {
        SCOPED_TRACE(file.path);
        const Decoded& sound = Sound(file.path);
        ASSERT_GT(sound.frames(), 0u);
        int peak = 0;
        for (int16_t s : sound.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // In decibels below full scale the peak has to lie between about -0.2 (32000 of 32768) and
        // -20.8 (3000).
        EXPECT_LT(peak, 32000) << "the peak should stay under the ceiling, with room for the encoder";
        EXPECT_GT(peak, 3000) << "nearly silent";
    }
}

// A loop's seam is no larger a step than the sound takes anyway: the step from
// its last sample to its first within the steps of its own loud moments (the
// 99th percentile), or one percent of full scale for an encoder's rounding.
TEST_F(GeneratedAudio, LoopsEndWhereTheyStart) {
    std::vector<datagen::AudioFile> files = datagen::SoundEffectFiles();
    for (const auto& list : {datagen::VoiceFiles({tree_->path(), KORAVEL_ASSETS, true}), datagen::MusicFiles()})
        files.insert(files.end(), list.begin(), list.end());
    int loops = 0;
    for (const datagen::AudioFile& file : files) {
        if (!file.loop)
            continue;
        ++loops;
        SCOPED_TRACE(file.path);
        const Decoded& sound = Sound(file.path);
        // Leaves at least 100 steps, so the 99th percentile below has something to stand on.
        ASSERT_GT(sound.frames(), 100u);
        // Channels are interleaved, so neighbours in time are sound.channels apart: in stereo,
        // frame 5 of the right channel is sample 11. Steps taken across channels would mean
        // nothing.
        for (int c = 0; c < sound.channels; ++c) {
            std::vector<int> steps;
            for (size_t i = 1; i < sound.frames(); ++i)
                steps.push_back(std::abs(sound.samples[i * sound.channels + c] - sound.samples[(i - 1) * sound.channels + c]));
            // Only the element at the 99 percent place needs its sorted value, so a partial sort
            // is enough. With 44100 steps that is index 43659; the index stays below the size for
            // any list that is not empty.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            // 328 is one percent of 32768. For quiet or slow sounds, whose own steps are smaller,
            // this floor decides.
            const int usual = std::max(steps[steps.size() * 99 / 100], 328);
            const int seam = std::abs(sound.samples[c] - sound.samples[(sound.frames() - 1) * sound.channels + c]);
            EXPECT_LE(seam, usual) << "channel " << c;
        }
    }
    // At least 18 in all, so that files losing their loop flag cannot leave this test with little
    // to check.
    EXPECT_GE(loops, 6 + 4 + 1 + 7) << "engine loops, world beds, radio, music";
}

TEST_F(GeneratedAudio, VoicesSpeak) {
    for (const datagen::AudioFile& file : datagen::VoiceFiles({tree_->path(), KORAVEL_ASSETS, true})) {
        SCOPED_TRACE(file.path);
        const Decoded& voice = Sound(file.path);
        // A failed decode has 0 channels and stops here, before the mean below divides by an empty
        // sample count.
        ASSERT_EQ(voice.channels, 1);
        EXPECT_EQ(voice.rate, 22050);
        EXPECT_GT(voice.frames(), static_cast<size_t>(voice.rate / 3)) << "shorter than a word";
        double sum = 0;
        // Summed in double: a full-scale sample squared is 2 to the 30th, and two of them would
        // already overflow an int.
        for (int16_t s : voice.samples)
            sum += static_cast<double>(s) * s;
        const double rmsDb = 20 * std::log10(std::sqrt(sum / voice.samples.size()) / 32768.0);
        // The mean runs over the whole file, pauses included. -35 dB is an RMS of about 583 out of
        // 32768.
        EXPECT_GT(rmsDb, -35.0);
    }
}

// The radio band: a voice keeps little below 300 Hz, where a plain
// recording keeps most of its power (the first Goertzel bins at 150 Hz
// against the band's middle at 1 kHz).
TEST_F(GeneratedAudio, VoicesAreInTheRadioBand) {
    const Decoded& voice = Sound("sfx/voices/map01/01.ogg");
    // Also guards the rate, which is 0 after a failed decode and is divided by below.
    ASSERT_GT(voice.frames(), 0u);
    // Goertzel's recurrence: it runs all samples through a resonator tuned to hz and takes the
    // squared magnitude from its last two states, giving the power at one frequency without a full
    // transform. The result grows with the length of the voice, so it only means something as a
    // ratio to another frequency of the same voice.
    auto power = [&](double hz) {
        const double w = 2 * M_PI * hz / voice.rate;
        double s1 = 0, s2 = 0;
        for (int16_t x : voice.samples) {
            const double s = x + 2 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    };
    // A factor of 100 in power is 20 dB, and 30 is about 15 dB. At the voices' rate of 22050, 7000
    // Hz is still well below the half-rate limit of 11025.
    EXPECT_LT(power(120) * 100, power(1000));
    EXPECT_LT(power(7000) * 30, power(1000));
}

TEST_F(GeneratedAudio, TracksLastAsTheirScoresSay) {
    for (const datagen::music::Score& score : datagen::music::ComposeAll()) {
        SCOPED_TRACE(score.path);
        const Decoded& track = Sound(score.path);
        // ComposeAll gives the scores at full length, while the suite's tree was made at the small
        // size. The score has to be shortened the same way before its length can be compared; the
        // tolerance of one frame covers the rounding to whole frames.
        const double seconds = datagen::music::Shortened(score, 2).Seconds();
        EXPECT_EQ(track.channels, 2);
        EXPECT_NEAR(static_cast<double>(track.frames()), seconds * datagen::music::kMusicRate, 1.0);
    }
}

TEST_F(GeneratedAudio, SecondRunWritesTheSameBytes) {
    TempDir again;
    RunStages(again.path(), KORAVEL_ASSETS);
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(tree_->path())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        // The path within the first tree finds the same file in the second. A file the second run
        // did not write cannot match, since the first must not be empty.
        const std::string relative = fs::relative(entry.path(), tree_->path()).string();
        SCOPED_TRACE(relative);
        const std::string first = ReadBytes(entry.path().string()), second = ReadBytes(again.file(relative));
        EXPECT_FALSE(first.empty());
        // Compared as a bool, so a mismatch does not print two whole binary files.
        EXPECT_TRUE(first == second);
    }
    // The boot lists name 43 files, so passing 50 takes files beyond them, and an empty tree
    // cannot pass.
    EXPECT_GT(files, 50);
}

// ---- the scores, at full length (composed, not played) ----

TEST(MusicScores, LoopsLastFortyToNinetySecondsStingsAFew) {
    // Only a note's start is held to the score's length; it may ring on past the last beat.
    for (const datagen::music::Score& score : datagen::music::ComposeAll()) {
        SCOPED_TRACE(score.path);
        if (score.loop) {
            EXPECT_GE(score.Seconds(), 40.0);
            EXPECT_LE(score.Seconds(), 90.0);
        } else {
            EXPECT_GE(score.Seconds(), 2.0);
            EXPECT_LE(score.Seconds(), 10.0);
        }
        for (const datagen::music::Part& part : score.parts)
            for (const datagen::music::Note& note : part.notes)
                ASSERT_LT(note.beat, score.beats) << "a note after the end";
    }
}

TEST(MusicScores, EachTrackHasItsOwnKeyAndTempo) {
    std::map<int, std::string> keys;
    std::map<double, std::string> tempos;
    for (const datagen::music::Score& score : datagen::music::ComposeAll()) {
        // Modulo 12 drops the octave, so keys 60 and 72 count as the same. emplace reports false
        // when the key is already taken, and the message then names the later of the two tracks.
        // Twelve tracks is the most this rule allows.
        EXPECT_TRUE(keys.emplace(score.key % 12, score.path).second) << score.path << " shares a key";
        EXPECT_TRUE(tempos.emplace(score.bpm, score.path).second) << score.path << " shares a tempo";
    }
}

TEST(MusicScores, TheBootListsTracksAreTheOnesComposed) {
    // Collected in the generator's order and not sorted, so a new track must go into both lists at
    // the same place.
    std::vector<std::string> composed;
    for (const datagen::AudioFile& file : datagen::MusicFiles())
        composed.push_back(file.path);
    EXPECT_EQ(composed, std::vector<std::string>(std::begin(kBootMusic), std::end(kBootMusic)));
}

// ---- voices from the assets ----

// A line for a new mission is a new text file: its place in the voices
// folder gives its place in the tree.
TEST(VoiceTexts, AFileBecomesAVoiceWhereItsFolderSays) {
    // The assets are a folder of the test's own, so the list expected below is complete and does
    // not change with the real voice texts.
    TempDir assets, out;
    const std::string voices = assets.file("voices");
    std::filesystem::create_directories(voices + "/missions/map02/mission04");
    WriteBytes(voices + "/missions/map02/mission04/3.txt", "Land on the roof of the hospital.\n");
    // Covers a space in the file name, which carries over to the sound's name, and a Windows line
    // ending.
    WriteBytes(voices + "/voice_hover on.txt", "Auto hover on.\r\n");
    std::filesystem::create_directories(voices + "/radio/radiobackground");
    // A text in a folder under radio does not become a sound of its own: the folder gives the
    // name, radiobackground.ogg.
    WriteBytes(voices + "/radio/radiobackground/01.txt", "Control, rescue two, returning to base.\n");
    const datagen::Context context{out.path(), assets.path(), true};
    std::vector<std::string> listed;
    for (const datagen::AudioFile& file : datagen::VoiceFiles(context))
        listed.push_back(file.path);
    // Sorted because the order of the list is not under test here. The underscore sorts before the
    // s, which puts voice_hover ahead of voices.
    std::sort(listed.begin(), listed.end());
    // A text at the top of voices becomes a WAV directly under sfx; one under missions keeps its
    // folders below sfx/voices and becomes an Ogg file.
    EXPECT_EQ(listed, (std::vector<std::string>{"sfx/voice_hover on.wav", "sfx/voices/missions/map02/mission04/3.ogg",
                                                "sfx/voices/radio/radiobackground.ogg"}));
    for (const datagen::Stage& stage : datagen::Stages())
        if (std::string(stage.name) == "voices")
            stage.run(context);
    // What was listed must also have been written: a path without a decodable file gives 0 frames.
    for (const std::string& relative : listed)
        EXPECT_GT(Decode(out.file(relative)).frames(), 0u) << relative;
}

TEST(VoiceTexts, AnEmptyOrDashedLineIsRefused) {
    // Nothing at all, a line end alone, and a text that starts with a dash. Each must make the
    // stage throw std::runtime_error, not write a voice.
    for (const char* text : {"", "\n", "-rf everything\n"}) {
        // New folders for each text, so every run sees one voice only and nothing left from the
        // round before.
        TempDir assets, out;
        std::filesystem::create_directories(assets.file("voices"));
        WriteBytes(assets.file("voices/voice_rope.txt"), text);
        const datagen::Context context{out.path(), assets.path(), true};
        for (const datagen::Stage& stage : datagen::Stages())
            if (std::string(stage.name) == "voices")
                EXPECT_THROW(stage.run(context), std::runtime_error) << '"' << text << '"';
    }
}

}  // namespace
