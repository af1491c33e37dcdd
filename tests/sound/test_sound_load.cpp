// Telling sound formats apart, the bounded WAV reader for images in memory,
// the libvorbisfile memory callbacks, and whole loads of WAV and Ogg from files
// and from memory into OpenAL buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "sound_fixtures.h"
#include "test_support.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;
using namespace std::string_literals;

namespace {

// The resource points into the string and copies nothing, so the string must outlive it and must
// not change meanwhile. That is why the parameter is a reference that cannot bind to a temporary.
ZAV_MemResource Resource(std::string& bytes) {
    ZAV_MemResource resource;
    resource.data = bytes.data();
    resource.size = static_cast<int>(bytes.size());
    return resource;
}

// ---- format sniffing ------------------------------------------------------------

struct SniffCase {
    const char* name;
    // A std::string and not a C string, because the headers contain zero bytes that would
    // otherwise end the text early.
    std::string bytes;
    int format;
};
void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.name; }

class SniffTest : public testing::TestWithParam<SniffCase> {};

// The same bytes go through the file and the memory variant, so a rule changed in only one of them
// fails here.
TEST_P(SniffTest, FileAndMemoryAgree) {
    TempDir dir;
    const std::string path = dir.file("sound.bin");
    WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(ZAV_GetFileSoundFormat(path.c_str()), GetParam().format);
    std::string bytes = GetParam().bytes;
    EXPECT_EQ(ZAV_GetMemSoundFormat(Resource(bytes)), GetParam().format);
}

// A WAV head needs more than 12 bytes: RIFF, a size and WAVE make exactly 12 and are refused, and
// one byte more is accepted. Its letters must be capitals. Ogg needs four bytes, of which the
// first three count in any letter case, so oGgx passes. The s suffix keeps the zero bytes in the
// literals.
INSTANTIATE_TEST_SUITE_P(
    Heads, SniffTest,
    testing::Values(SniffCase{"wav", "RIFF\x04\0\0\0WAVEx"s, ZAV_SOUND_FORMAT_WAV},
                    SniffCase{"wav_of_12_bytes", "RIFF\x04\0\0\0WAVE"s, ZAV_SOUND_FORMAT_UNKNOWN},
                    SniffCase{"riff_in_lower_case", "riff\x04\0\0\0WAVEx"s, ZAV_SOUND_FORMAT_UNKNOWN},
                    SniffCase{"wave_in_lower_case", "RIFF\x04\0\0\0wavex"s, ZAV_SOUND_FORMAT_UNKNOWN},
                    SniffCase{"ogg", "OggS", ZAV_SOUND_FORMAT_OGG},
                    SniffCase{"ogg_any_case", "oGgx", ZAV_SOUND_FORMAT_OGG},
                    SniffCase{"ogg_of_3_bytes", "Ogg", ZAV_SOUND_FORMAT_UNKNOWN},
                    SniffCase{"empty", "", ZAV_SOUND_FORMAT_UNKNOWN},
                    SniffCase{"text", "hello world, not a sound", ZAV_SOUND_FORMAT_UNKNOWN}));

TEST(Sniff, MissingFileAndEmptyBlockAreUnknown) {
    EXPECT_EQ(ZAV_GetFileSoundFormat("/no/such/sound.wav"), ZAV_SOUND_FORMAT_UNKNOWN);
    // A default resource describes no bytes at all, so the answer must come without reading any.
    EXPECT_EQ(ZAV_GetMemSoundFormat(ZAV_MemResource()), ZAV_SOUND_FORMAT_UNKNOWN);
}

// ---- WAV images in memory ---------------------------------------------------------

struct WavResult {
    ALenum format = 0;
    std::string data;  // empty: no data
    ALsizei frequency = 0;
    bool loop = false;
};

// Reads through the bounded reader from an allocation of exactly the image's
// size, so that a read past the end shows under AddressSanitizer.
WavResult ReadBounded(const std::string& image) {
    std::unique_ptr<char[]> exact(new char[image.size() + 1]);
    memcpy(exact.get(), image.data(), image.size());
    WavResult result;
    // The outputs start with values that a correct reader must replace: a pointer that is not
    // null, a size of -1 and looping on. An output left untouched on some early return then fails
    // the test.
    ALvoid* data = reinterpret_cast<ALvoid*>(1);
    ALsizei size = -1;
    ALboolean loop = AL_TRUE;
    SND_alutLoadWAVMemory(exact.get(), static_cast<int>(image.size()), &result.format, &data, &size,
                          &result.frequency, &loop);
    result.loop = loop == AL_TRUE;
    if (data) {
        const char* bytes = static_cast<const char*>(data);
        result.data.assign(bytes, static_cast<size_t>(size));
        // The block must be longer than the stated size: 31 zero bytes follow the samples, and
        // callers may not count them as sound.
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(bytes[size + i], 0) << "zero byte " << i << " after the samples";
        // The samples come from malloc and belong to the caller, so free is the right way to
        // release them and delete is not.
        free(data);
    } else {
        EXPECT_EQ(size, 0);
    }
    return result;
}

// Contains no zero byte, so building the string from a plain literal keeps all eight bytes.
const std::string kPcm = "\x01\x02\x03\x04\x05\x06\x07\x08";
// A complete format chunk for mono, 11025 Hz, 16 bits: 8 bytes of header and 16 of body. Its rate
// differs from the reader's default of 22050, which lets a test see whether the chunk was read.
const std::string kMono16 = WavChunk("fmt ", WavFormatBody(1, 1, 11025, 16));

std::string SamplerBody(uint32_t loops) {
    // A sampler chunk has 36 bytes of fixed fields and 24 for each loop, so 60 bytes hold one
    // loop. The loop count is at offset 28.
    std::string body(60, '\0');
    // Only the lowest byte of the little-endian count is written, so this works for counts up to
    // 255.
    body[28] = static_cast<char>(loops);
    return body;
}

// An image and all that the reader should make of it. An empty data string means that the reader
// must hand out no block.
struct WavCase {
    const char* name;
    std::string image;
    ALenum format;
    std::string data;
    ALsizei frequency;
    bool loop;
};
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class WavMemoryTest : public testing::TestWithParam<WavCase> {};

TEST_P(WavMemoryTest, ChunkRulesWithEveryReadBounded) {
    const WavCase& c = GetParam();
    const WavResult got = ReadBounded(c.image);
    EXPECT_EQ(got.format, c.format);
    // An odd chunk is followed by a pad byte that is not part of its size. The case with three
    // data bytes must give back three, and still find the sampler chunk behind the pad.
    EXPECT_EQ(got.data, c.data);
    // The rate tells how far the reader got: 11025 without data means the format chunk was
    // accepted and the fault came later, while 22050 in a failed case means no usable format was
    // found.
    EXPECT_EQ(got.frequency, c.frequency);
    EXPECT_EQ(got.loop, c.loop);
}

// Chunks count in file order, so data ahead of its format is passed over. A chunk must fit the
// image: a data size of 0x1000 with 8 bytes present gives no samples. It must also fit the RIFF
// size: 4 + 24 covers WAVE and the format chunk, so the data chunk behind them is ignored although
// its bytes are there. A size of 0xffffffff checks that adding it to a position does not wrap
// round to a valid one.
INSTANTIATE_TEST_SUITE_P(
    Images, WavMemoryTest,
    testing::Values(
        WavCase{"mono16", RiffImage(kMono16 + WavChunk("data", kPcm)), AL_FORMAT_MONO16, kPcm, 11025, false},
        WavCase{"stereo8", RiffImage(WavChunk("fmt ", WavFormatBody(1, 2, 8000, 8)) + WavChunk("data", kPcm)),
                AL_FORMAT_STEREO8, kPcm, 8000, false},
        WavCase{"mono8", RiffImage(WavChunk("fmt ", WavFormatBody(1, 1, 8000, 8)) + WavChunk("data", kPcm)),
                AL_FORMAT_MONO8, kPcm, 8000, false},
        WavCase{"stereo16_with_sample_loop",
                RiffImage(WavChunk("fmt ", WavFormatBody(1, 2, 44100, 16)) + WavChunk("LIST", "abc") +
                          WavChunk("data", kPcm) + WavChunk("smpl", SamplerBody(1))),
                AL_FORMAT_STEREO16, kPcm, 44100, true},
        WavCase{"odd_data_then_pad_then_sampler",
                RiffImage(kMono16 + WavChunk("data", "\x01\x02\x03") + WavChunk("smpl", SamplerBody(2))),
                AL_FORMAT_MONO16, "\x01\x02\x03", 11025, true},
        WavCase{"sampler_without_loops", RiffImage(kMono16 + WavChunk("data", kPcm) + WavChunk("smpl", SamplerBody(0))),
                AL_FORMAT_MONO16, kPcm, 11025, false},
        WavCase{"short_sampler", RiffImage(kMono16 + WavChunk("smpl", std::string(40, '\x01'))), AL_FORMAT_MONO16, "",
                11025, false},
        WavCase{"data_before_fmt", RiffImage(WavChunk("data", kPcm) + kMono16), AL_FORMAT_MONO16, "", 11025, false},
        WavCase{"not_pcm", RiffImage(WavChunk("fmt ", WavFormatBody(3, 1, 48000, 32)) + WavChunk("data", kPcm)),
                AL_FORMAT_MONO16, "", 22050, false},
        WavCase{"short_fmt", RiffImage(WavChunk("fmt ", WavFormatBody(1, 2, 8000, 8).substr(0, 14)) +
                                       WavChunk("data", kPcm)),
                AL_FORMAT_MONO16, "", 22050, false},
        WavCase{"data_longer_than_the_image",
                RiffImage(kMono16 + "data" + "\x00\x10\x00\x00"s + kPcm), AL_FORMAT_MONO16, "", 11025,
                false},
        WavCase{"huge_chunk_size", RiffImage(kMono16 + "junk" + "\xff\xff\xff\xff"s + kPcm),
                AL_FORMAT_MONO16, "", 11025, false},
        WavCase{"cut_fmt", RiffImage("fmt " + "\x10\0\0\0"s + "\x01\x00\x02"s), AL_FORMAT_MONO16, "",
                22050, false},
        WavCase{"chunks_past_the_riff_size", RiffImage(kMono16 + WavChunk("data", kPcm), 4 + 24), AL_FORMAT_MONO16,
                "", 11025, false},
        WavCase{"header_only", RiffImage(""), AL_FORMAT_MONO16, "", 22050, false},
        WavCase{"shorter_than_a_header", "RIFF\x10\0\0"s, AL_FORMAT_MONO16, "", 22050, false}));

TEST(WavMemory, NullAndNegativeLengthGiveTheDefaults) {
    ALenum format = 0;
    ALvoid* data = reinterpret_cast<ALvoid*>(1);
    ALsizei size = -1, frequency = 0;
    ALboolean loop = AL_TRUE;
    // The length claims 100 bytes that do not exist; the null pointer has to be noticed before any
    // of them is read.
    SND_alutLoadWAVMemory(nullptr, 100, &format, &data, &size, &frequency, &loop);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(format, AL_FORMAT_MONO16);
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(loop, AL_FALSE);
    const std::string image = RiffImage(kMono16 + WavChunk("data", kPcm));
    // The image is a good one, so the negative length is the only reason to refuse it.
    SND_alutLoadWAVMemory(image.data(), -5, &format, &data, &size, &frequency, &loop);
    EXPECT_EQ(data, nullptr);
    // The variant without a length has only the pointer to check.
    alutLoadWAVMemory2(nullptr, &format, &data, &size, &frequency, &loop);
    EXPECT_EQ(data, nullptr);
}

TEST(WavMemory, UnboundedReaderStaysWithinTheStatedRiffSize) {
    // The header states the true size; the data chunk claims more than that.
    const std::string image = RiffImage(kMono16 + "data" + "\x40\0\0\0"s + kPcm);
    // The block is as long as the image to the byte, so trusting the chunk's 64 would run off its
    // end and show under AddressSanitizer.
    std::unique_ptr<char[]> exact(new char[image.size()]);
    memcpy(exact.get(), image.data(), image.size());
    ALenum format = 0;
    ALvoid* data = nullptr;
    ALsizei size = 0, frequency = 0;
    ALboolean loop = AL_FALSE;
    alutLoadWAVMemory2(exact.get(), &format, &data, &size, &frequency, &loop);
    EXPECT_EQ(data, nullptr);
    // The format chunk ahead of the bad one was still read.
    EXPECT_EQ(frequency, 11025);

    const std::string good = RiffImage(kMono16 + WavChunk("data", kPcm));
    // The same image with a true chunk size loads, so it was the false size that was refused above
    // and not the image's layout.
    alutLoadWAVMemory2(good.data(), &format, &data, &size, &frequency, &loop);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(data), static_cast<size_t>(size)), kPcm);
    free(data);
}

// ---- the memory callbacks -----------------------------------------------------------

struct SeekCase {
    const char* name;
    int start;
    int64_t offset;
    int origin;
    int position;
};
void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

class VorbisSeekTest : public testing::TestWithParam<SeekCase> {};

TEST_P(VorbisSeekTest, StaysWithinTheBlock) {
    char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ZAV_MemResource r;
    r.data = bytes;
    r.size = 10;
    r.position = GetParam().start;
    // The result is 0, success, in each case, also when the target was outside the block or the
    // origin unknown. Only the position shows what became of the request.
    EXPECT_EQ(VorbisSeek(&r, GetParam().offset, GetParam().origin), 0);
    EXPECT_EQ(VorbisTell(&r), GetParam().position);
}

// Targets outside the block are pulled to its nearest edge: 8 + 50 = 58 becomes 10, and 3 - 9 = -6
// becomes 0. The -4 given with SEEK_END is not applied and the position goes to 10. An unknown
// origin leaves the position at 6.
INSTANTIATE_TEST_SUITE_P(Seeks, VorbisSeekTest,
                         testing::Values(SeekCase{"set", 7, 4, SEEK_SET, 4}, SeekCase{"set_past_end", 0, 99, SEEK_SET, 10},
                                         SeekCase{"set_before_start", 5, -3, SEEK_SET, 0},
                                         SeekCase{"forward", 2, 5, SEEK_CUR, 7},
                                         SeekCase{"forward_past_end", 8, 50, SEEK_CUR, 10},
                                         SeekCase{"back_before_start", 3, -9, SEEK_CUR, 0},
                                         SeekCase{"from_end", 2, -4, SEEK_END, 10},
                                         SeekCase{"unknown_origin", 6, 1, 7, 6}));

TEST(VorbisCallbacks, ReadsStopAtTheEnd) {
    char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ZAV_MemResource r;
    r.data = bytes;
    r.size = 10;
    char out[16] = {};
    // Takes bytes 0 to 3 and moves the position to 4, where the next read goes on.
    EXPECT_EQ(VorbisRead(out, 1, 4, &r), 4u);
    // Two times eight asks for 16 bytes with 6 left. The result is 6, a count of bytes and not of
    // two-byte items; the last byte copied is 9, the last in the block.
    EXPECT_EQ(VorbisRead(out, 2, 8, &r), 6u) << "cut to what remains";
    EXPECT_EQ(out[5], 9);
    EXPECT_EQ(VorbisRead(out, 1, 4, &r), 0u);
    VorbisSeek(&r, 0, SEEK_END);
    EXPECT_EQ(VorbisRead(out, 1, 1, &r), 0u);
    // SIZE_MAX * 2 does not fit in size_t. With the position at the end, nothing may be copied
    // whatever the product wraps to.
    EXPECT_EQ(VorbisRead(out, SIZE_MAX, 2, &r), 0u);
    // The block is an array on the stack here, so closing must not try to free it; the memory
    // stays the caller's.
    EXPECT_EQ(VorbisClose(&r), 1);
}

// ---- whole loads ----------------------------------------------------------------------

ALint BufferInt(ALuint buffer, ALenum property) {
    // Starts at -1, a value no property checked here can have, so a failed query is not mistaken
    // for an empty buffer of size 0.
    ALint value = -1;
    alGetBufferi(buffer, property, &value);
    return value;
}

// One whole load: the format, the shape of the tone, and whether it comes from a file or from
// memory.
struct LoadCase {
    const char* name;
    bool ogg;
    int channels;
    int rate;
    bool fromMemory;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// Needs the sound fixture and a parameter at once. WithParamInterface adds only the parameter,
// since SoundTest already brings in testing::Test.
class LoadTest : public SoundTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, WholeSoundIn16BitPcm) {
    const LoadCase& c = GetParam();
    const double seconds = 0.1;
    std::string bytes = c.ogg ? OggTone(c.rate, c.channels, seconds, 440) : WavTone(c.rate, c.channels, seconds, 440);
    ASSERT_FALSE(bytes.empty());
    TempDir dir;
    ZAV_Sound sound;
    if (c.fromMemory) {
        sound = ZAV_LoadSoundFromMem(Resource(bytes));
    } else {
        // The extension names neither WAV nor Ogg, so the loader has to tell the format from the
        // contents.
        WriteBytes(dir.file("Tone.snd"), bytes);
        // Back-slashes and another letter case, as the game's data names it.
        sound = ZAV_LoadSound((dir.path() + "\\tone.SND").c_str());
    }
    ASSERT_NE(sound.buffers[0], 0u);
    // -1 means the sound has no stream behind it: all its samples are in the first buffer.
    EXPECT_EQ(sound.stream_source_index, -1);
    EXPECT_EQ(BufferInt(sound.buffers[0], AL_CHANNELS), c.channels);
    EXPECT_EQ(BufferInt(sound.buffers[0], AL_BITS), 16);
    EXPECT_EQ(BufferInt(sound.buffers[0], AL_FREQUENCY), c.rate);
    // Samples per channel, times channels, times two bytes. Mono at 22050 Hz: 2205 * 1 * 2 = 4410
    // bytes. Stereo at 44100 Hz: 4410 * 2 * 2 = 17640.
    EXPECT_EQ(BufferInt(sound.buffers[0], AL_SIZE), static_cast<int>(c.rate * seconds) * c.channels * 2);
    ZAV_FreeSound(sound);
}

INSTANTIATE_TEST_SUITE_P(Sounds, LoadTest,
                         testing::Values(LoadCase{"wav_mono_file", false, 1, 22050, false},
                                         LoadCase{"wav_stereo_file", false, 2, 44100, false},
                                         LoadCase{"wav_mono_memory", false, 1, 22050, true},
                                         LoadCase{"ogg_mono_file", true, 1, 22050, false},
                                         LoadCase{"ogg_stereo_file", true, 2, 44100, false},
                                         LoadCase{"ogg_mono_memory", true, 1, 44100, true},
                                         LoadCase{"ogg_stereo_memory", true, 2, 22050, true}));

TEST_F(SoundTest, OggWithMoreThanTwoChannelsIsRefusedWithAWarning) {
    // The tone itself is valid Ogg Vorbis, so it is the six channels alone that make the loader
    // refuse it.
    std::string bytes = OggTone(44100, 6, 0.05, 440);
    ASSERT_FALSE(bytes.empty());
    TempDir dir;
    const std::string path = dir.file("surround.ogg");
    WriteBytes(path, bytes);

    testing::internal::CaptureStderr();
    ZAV_Sound fromFile = ZAV_LoadSound(path.c_str());
    const std::string fileLine = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsOneLoadFailureLine(fileLine, path));
    EXPECT_NE(fileLine.find("6 sound channels"), std::string::npos) << fileLine;

    testing::internal::CaptureStderr();
    ZAV_Sound fromMemory = ZAV_LoadSoundFromMem(Resource(bytes));
    const std::string memoryLine = testing::internal::GetCapturedStderr();
    // A block in memory has no file name to report, so only the reason is looked for in the
    // message.
    EXPECT_NE(memoryLine.find("6 sound channels"), std::string::npos) << memoryLine;
    for (ZAV_Sound* sound : {&fromFile, &fromMemory})
        EXPECT_EQ(BufferInt(sound->buffers[0], AL_SIZE), 0) << "nothing is uploaded";
}

TEST_F(SoundTest, LoadingSetsTheRecordsDefaults) {
    TempDir dir;
    WriteBytes(dir.file("tone.wav"), WavTone(22050, 1, 0.05, 440));
    // The volume of 1.7 lies above the allowed range and must be stored as 1. The distance of 12.5
    // is kept as given.
    ZAV_Sound sound = ZAV_LoadSound(dir.file("tone.wav").c_str(), 1.7f, 12.5f);
    EXPECT_FLOAT_EQ(sound.volume, 1.0f);
    EXPECT_FLOAT_EQ(sound.master_volume, 1.0f);
    EXPECT_FLOAT_EQ(sound.ref_distance, 12.5f);
    EXPECT_FLOAT_EQ(sound.pitch, 1.0f);
    EXPECT_FLOAT_EQ(sound.rolloff_factor, 1.0f);
    EXPECT_FALSE(sound.loop);
    EXPECT_EQ(sound.eax_effect, 0u);
    // The lower end of the same range: -2 becomes 0.
    EXPECT_FLOAT_EQ(ZAV_LoadSound(dir.file("tone.wav").c_str(), -2.0f, 1.0f).volume, 0.0f);

    testing::internal::CaptureStderr();
    ZAV_Sound missing = ZAV_LoadSound(dir.file("missing.wav").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is absent, not refused";
    // Buffer 0 means no sound was made at all. A file that exists but cannot be read gets a real
    // buffer without samples instead.
    EXPECT_EQ(missing.buffers[0], 0u);
    EXPECT_EQ(missing.stream_source_index, -1);
}

TEST_F(SoundTest, UnreadableDataGivesABufferWithoutSamples) {
    std::string ogg = OggTone(22050, 1, 0.2, 440);
    ASSERT_GT(ogg.size(), 200u);
    // Keep the Ogg headers, spoil the audio pages, and cut the end.
    std::string spoiled = ogg.substr(0, ogg.size() - 40);
    // Every seventh byte from the middle on is changed. XOR with a value other than zero always
    // gives a different byte, so each one hit is really damaged, and Ogg's page checksums no
    // longer match.
    for (size_t i = spoiled.size() / 2; i < spoiled.size(); i += 7)
        spoiled[i] = static_cast<char>(spoiled[i] ^ 0x5A);
    // The first two texts start like real sounds, so they get past the format check and fail in
    // the decoder or the chunk reader. The third is refused by the format check itself.
    struct Case {
        std::string bytes;
        bool surelyEmpty;  // a damaged stream may give what it decoded before the damage
    } cases[] = {{"OggS but not really a stream", true},
                 {"RIFF\x20\0\0\0WAVEjunkjunkjunkjunkjunk"s, true},
                 {"plain text", true},
                 {spoiled, false}};
    TempDir dir;
    const std::string path = dir.file("bad");
    for (Case& c : cases) {
        WriteBytes(path, c.bytes);
        // A file surely refused says so once, with its name.
        testing::internal::CaptureStderr();
        ZAV_Sound fromFile = ZAV_LoadSound(path.c_str());
        const std::string fileLine = testing::internal::GetCapturedStderr();
        // The damaged stream is left out because some of it may still decode; whether a failure is
        // reported for it is not laid down here.
        if (c.surelyEmpty) {
            EXPECT_TRUE(IsOneLoadFailureLine(fileLine, path));
        }
        testing::internal::CaptureStderr();
        ZAV_Sound fromMemory = ZAV_LoadSoundFromMem(Resource(c.bytes));
        // The text is not used, but the capture must be ended: googletest allows one capture of
        // stderr at a time, and the next turn starts a new one.
        testing::internal::GetCapturedStderr();
        ZAV_Sound sounds[] = {std::move(fromFile), std::move(fromMemory)};
        for (ZAV_Sound& sound : sounds) {
            // Holds for the damaged stream too. Callers can therefore play whatever they got
            // without asking first whether the file was good.
            ASSERT_NE(sound.buffers[0], 0u) << "a buffer is made, and plays silently";
            if (c.surelyEmpty) {
                EXPECT_EQ(BufferInt(sound.buffers[0], AL_SIZE), 0);
            }
            ZAV_FreeSound(sound);
        }
    }
}

// Prepared on another thread and made on this one, a file gives the sound and
// the failure line a whole load gives, and the other thread says nothing;
// decoded there alone (without OpenAL), the same once made.
TEST_F(SoundTest, PreparedOnAWorkerItIsTheSameAsAWholeLoad) {
    // One file for each outcome: a playable Ogg, a WAV, an Ogg with too many channels, a file that
    // is no sound, and no file at all.
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file
    } cases[] = {{"ogg.ogg", OggTone(22050, 2, 0.1, 440)},
                 {"wav.wav", WavTone(11025, 1, 0.1, 440)},
                 {"surround.ogg", OggTone(44100, 6, 0.05, 440)},
                 {"text.ogg", "plain text"},
                 {"missing.ogg", ""}};
    TempDir dir;
    // Every file goes through both ways of working ahead: preparing, which may fill an OpenAL
    // buffer on the worker, and decoding, which leaves the samples in ordinary memory.
    for (const bool decodeOnly : {false, true}) {
        for (Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (decodeOnly ? ", decoded only" : ", prepared"));
            const std::string path = dir.file(c.name);
            if (!c.bytes.empty())
                WriteBytes(path, c.bytes);

            // The whole load on this thread comes first and sets the standard, both for the sound
            // and for the exact text on stderr.
            testing::internal::CaptureStderr();
            ZAV_Sound whole = ZAV_LoadSound(path.c_str());
            const std::string wholeLines = testing::internal::GetCapturedStderr();

            testing::internal::CaptureStderr();
            ZAV_PreparedSound prepared;
            std::thread worker(
                [&] { prepared = decodeOnly ? ZAV_DecodeSound(path.c_str()) : ZAV_PrepareSound(path.c_str()); });
            // The worker writes to a variable of this thread, so it may be read only after the
            // join.
            worker.join();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the worker reports nothing";
            // A playable Ogg file's samples went into OpenAL on the worker
            // when it prepared the file: the sound's thread has no long copy
            // left to do. Decoded only, they wait for the sound's thread.
            const bool playableOgg = c.name == std::string("ogg.ogg");
            // Prepared, the playable Ogg has a buffer and no samples in memory; decoded only, it
            // is the other way round. The other files have neither, the WAV included, so its
            // samples are read only when the sound is made.
            EXPECT_EQ(prepared.buffer != 0, playableOgg && !decodeOnly);
            EXPECT_EQ(prepared.pcm.empty(), !(playableOgg && decodeOnly));
            // Noted now because ZAV_MakeSound sets the field to 0 when it hands the buffer over to
            // the sound.
            const ALuint workersBuffer = prepared.buffer;
            testing::internal::CaptureStderr();
            ZAV_Sound made = ZAV_MakeSound(path.c_str(), prepared, 1.0f, 1.0f);
            // A failure met on the worker travels in the prepared record and is printed here, with
            // the same words as in a whole load. For the missing file both texts are empty.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), wholeLines);
            if (playableOgg && !decodeOnly)
                EXPECT_EQ(made.buffers[0], workersBuffer) << "the sound plays the worker's buffer";
            EXPECT_EQ(prepared.buffer, 0u) << "the sound owns its buffer alone";
            // The samples are given up as well, so a prepared record can be made into a sound only
            // once.
            EXPECT_TRUE(prepared.pcm.empty());

            // Either both ways give a buffer or neither does. The missing file gives none, and
            // there is then nothing to compare.
            ASSERT_EQ(made.buffers[0] != 0, whole.buffers[0] != 0);
            if (whole.buffers[0] != 0) {
                for (ALenum field : {AL_SIZE, AL_FREQUENCY, AL_CHANNELS})
                    EXPECT_EQ(BufferInt(made.buffers[0], field), BufferInt(whole.buffers[0], field)) << field;
            }
            // Both are freed, since each sound was loaded on its own and owns a buffer of its own.
            ZAV_FreeSound(whole);
            ZAV_FreeSound(made);
        }
    }
}

}  // namespace
