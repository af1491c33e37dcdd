#include "sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace koravel_test {

namespace {

std::string LE(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

void AppendPages(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

std::vector<int16_t> ToneSamples(int rate, int channels, double seconds, double hz, double amplitude) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lround(value * 32767.0)));
    }
    return samples;
}

std::string WavChunk(const std::string& id, const std::string& body) {
    std::string out = id + LE(static_cast<uint32_t>(body.size()), 4) + body;
    if (body.size() % 2)
        out.push_back('\0');
    return out;
}

std::string WavFormatBody(int tag, int channels, int rate, int bits) {
    const int align = channels * bits / 8;
    return LE(tag, 2) + LE(channels, 2) + LE(rate, 4) + LE(rate * align, 4) + LE(align, 2) + LE(bits, 2);
}

std::string RiffImage(const std::string& chunks, int64_t riffSize) {
    const uint32_t size = riffSize < 0 ? static_cast<uint32_t>(4 + chunks.size()) : static_cast<uint32_t>(riffSize);
    return "RIFF" + LE(size, 4) + "WAVE" + chunks;
}

std::string WavTone(int rate, int channels, double seconds, double hz) {
    const std::vector<int16_t> samples = ToneSamples(rate, channels, seconds, hz);
    const std::string pcm(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(int16_t));
    return RiffImage(WavChunk("fmt ", WavFormatBody(1, channels, rate, 16)) + WavChunk("data", pcm));
}

std::string OggTone(int rate, int channels, double seconds, double hz) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page))
        AppendPages(out, page);

    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    AppendPages(out, page);
            }
        }
    };
    const std::vector<int16_t> samples = ToneSamples(rate, channels, seconds, hz);
    const int frames = static_cast<int>(samples.size()) / channels;
    const int kStep = 1024;
    for (int start = 0; start < frames; start += kStep) {
        const int count = std::min(kStep, frames - start);
        float** planes = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                planes[c][i] = samples[static_cast<size_t>((start + i) * channels + c)] / 32768.0f;
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    drain();
    while (ogg_stream_flush(&stream, &page))
        AppendPages(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void SoundTest::SetUp() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    initResult_ = ZAV_InitSound();
    ASSERT_NE(initResult_, 0) << "OpenAL Soft's null device did not open";
    ASSERT_EQ(ZAV_InitSoundSource(kPoolSize), kPoolSize);
}

void SoundTest::TearDown() {
    ZAV_CloseSound();
    ZAV_SoundSet2dMode(false);
    ZAV_SoundOnOff(true);
    ZAV_EAX_SetFilter(false);
    zav_sound_pitch = 1.0f;
}

ZAV_Sound LoadTone(double seconds, int channels, double hz) {
    std::string wav = WavTone(22050, channels, seconds, hz);
    ZAV_MemResource resource;
    resource.data = wav.data();
    resource.size = static_cast<int>(wav.size());
    return ZAV_LoadSoundFromMem(resource);
}

ALuint SlotSource(int index) { return zav_sound_source[index].source; }

ALint SourceState(ALuint source) { return SourceInt(source, AL_SOURCE_STATE); }

ALint SourceInt(ALuint source, ALenum property) {
    ALint value = -12345;
    alGetSourcei(source, property, &value);
    return value;
}

float SourceFloat(ALuint source, ALenum property) {
    ALfloat value = -12345.0f;
    alGetSourcef(source, property, &value);
    return value;
}

bool WaitForState(ALuint source, ALint state, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (SourceState(source) != state) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace koravel_test
