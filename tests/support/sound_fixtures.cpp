/*
 * Makes short sine tones as whole WAV and Ogg Vorbis images in memory, and opens and closes the
 * sound module around each test. Both formats take their samples from one generator: the WAV side
 * wraps them in RIFF chunks, the Ogg side encodes them and collects the pages. A damaged Ogg is
 * made from a good one by splitting it into pages, adding broken pages after the headers, and
 * numbering and checksumming all of them again. The source readers ask OpenAL directly, so they
 * need the sound to be open.
 */
#include "sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "wait_until.h"

namespace koravel_test {

namespace {

// Lowest byte first: LE(22050, 2), which is 0x5622, gives the bytes 22 56. Higher bytes that do
// not fit are dropped, and `bytes` may be at most 4, the width of the value.
std::string LE(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// The bytes are copied at once, because libogg's page points into the stream's own buffers, which
// later calls reuse.
void AppendPages(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// One Ogg page: the 27-byte header with its segment table, and the body.
struct OggPageBytes {
    std::string header;
    std::string body;
};

std::vector<OggPageBytes> SplitPages(const std::string& ogg) {
    std::vector<OggPageBytes> pages;
    size_t at = 0;
    // Byte 26 of a page counts its segments, and the body is as long as the sum of the size bytes
    // that follow. Two segments of 255 and 10 make a header of 29 bytes and a body of 265. The
    // walk ends at the first place without a page mark.
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        const size_t segments = static_cast<unsigned char>(ogg[at + 26]);
        size_t bodySize = 0;
        for (size_t i = 0; i < segments; ++i)
            bodySize += static_cast<unsigned char>(ogg[at + 27 + i]);
        const size_t headerSize = 27 + segments;
        pages.push_back({ogg.substr(at, headerSize), ogg.substr(at + headerSize, bodySize)});
        at += headerSize + bodySize;
    }
    return pages;
}

// Sets the page's sequence number and, over the result, its checksum.
void Renumber(OggPageBytes& page, uint32_t sequence) {
    page.header.replace(18, 4, LE(sequence, 4));
    // The view borrows the two strings, so the checksum is written straight into page.header. It
    // covers the sequence number, hence the order; libogg skips a page whose checksum does not
    // match.
    ogg_page view;
    view.header = reinterpret_cast<unsigned char*>(page.header.data());
    view.header_len = static_cast<long>(page.header.size());
    view.body = reinterpret_cast<unsigned char*>(page.body.data());
    view.body_len = static_cast<long>(page.body.size());
    ogg_page_checksum_set(&view);
}

}  // namespace

std::vector<int16_t> ToneSamples(int rate, int channels, double seconds, double hz, double amplitude) {
    // Part of a frame is cut off: 22050 Hz for 0.1 s gives 2205 frames.
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        // At the default amplitude of 0.5 the peak is 16383.5, rounded to 16384. An amplitude
        // above 1 would not fit in 16 bits.
        const double value = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lround(value * 32767.0)));
    }
    return samples;
}

std::string WavChunk(const std::string& id, const std::string& body) {
    // The size leaves out the pad byte: a body of 3 bytes is written with size 3 and takes 12
    // bytes in all.
    std::string out = id + LE(static_cast<uint32_t>(body.size()), 4) + body;
    if (body.size() % 2)
        out.push_back('\0');
    return out;
}

std::string WavFormatBody(int tag, int channels, int rate, int bits) {
    // Bytes in one frame: 16-bit stereo gives 4, and at 22050 Hz a byte rate of 88200.
    const int align = channels * bits / 8;
    return LE(tag, 2) + LE(channels, 2) + LE(rate, 4) + LE(rate * align, 4) + LE(align, 2) + LE(bits, 2);
}

std::string RiffImage(const std::string& chunks, int64_t riffSize) {
    // Any negative size asks for the true one, which counts "WAVE" and the chunks but not the
    // first 8 bytes. Zero is written as given.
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
        // Nothing but the info has been set up yet, so it alone is cleared.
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
    // Flushing ends the page after the headers even if it is not full, so the audio starts on a
    // new page, as Vorbis requires and OggWithHoles relies on.
    while (ogg_stream_flush(&stream, &page))
        AppendPages(out, page);

    // Takes every block the encoder has ready through to packets and pages. Pageout gives out a
    // page only when enough has gathered; the rest waits in the stream.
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
        // The last step is shorter: 2205 frames go in as 1024, 1024 and 157.
        const int count = std::min(kStep, frames - start);
        float** planes = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                planes[c][i] = samples[static_cast<size_t>((start + i) * channels + c)] / 32768.0f;
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    // The end mark releases the last blocks, and the flush then writes the page that was still
    // partly filled.
    drain();
    while (ogg_stream_flush(&stream, &page))
        AppendPages(out, page);

    // The info goes last, because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string OggWithHoles(const std::string& ogg, int holes) {
    std::vector<OggPageBytes> pages = SplitPages(ogg);
    // The header pages are the ones before the first audio, all at granule position 0.
    size_t headerPages = 0;
    while (headerPages < pages.size() && pages[headerPages].header.compare(6, 8, std::string(8, '\0')) == 0)
        ++headerPages;
    if (headerPages == 0 || headerPages == pages.size())
        return {};

    // A continued page of one full segment: the middle of a packet whose
    // start was lost, which the decoder drops whole.
    OggPageBytes middle;
    // The fields in order: version 0, the flag for a continued packet, granule position -1 since
    // no packet ends here, the serial number of the first page so that it counts as the same
    // stream, room for the sequence number and checksum that Renumber fills in, and one segment of
    // 255, which means the packet goes on.
    middle.header = "OggS" + std::string(1, '\0') + std::string(1, '\1') + std::string(8, '\xFF') +
                    pages[0].header.substr(14, 4) + std::string(8, '\0') + std::string(1, '\1') +
                    std::string(1, '\xFF');
    middle.body.assign(255, '\0');

    std::string out;
    // With two header pages and two holes, the headers get 0 and 1, the damaged pages 3 and 5, and
    // the audio goes on from 6.
    uint32_t sequence = 0;
    for (size_t i = 0; i < headerPages; ++i) {
        Renumber(pages[i], sequence++);
        out += pages[i].header + pages[i].body;
    }
    for (int i = 0; i < holes; ++i) {
        ++sequence;  // one page missing before each
        Renumber(middle, sequence++);
        out += middle.header + middle.body;
    }
    for (size_t i = headerPages; i < pages.size(); ++i) {
        Renumber(pages[i], sequence++);
        out += pages[i].header + pages[i].body;
    }
    return out;
}

void SoundTest::SetUp() {
    // The 0 keeps a driver already named in the environment. This must come before the sound is
    // opened, when OpenAL Soft picks its driver.
    setenv("ALSOFT_DRIVERS", "null", 0);
    initResult_ = ZAV_InitSound();
    ASSERT_NE(initResult_, 0) << "OpenAL Soft's null device did not open";
    ASSERT_EQ(ZAV_InitSoundSource(kPoolSize), kPoolSize);
}

// Also puts back the module's global settings, so that a test that changed them does not affect
// the next one.
void SoundTest::TearDown() {
    ZAV_CloseSound();
    ZAV_SoundSet2dMode(false);
    ZAV_SoundOnOff(true);
    ZAV_EAX_SetFilter(false);
    zav_sound_pitch = 1.0f;
}

ZAV_Sound LoadTone(double seconds, int channels, double hz) {
    std::string wav = WavTone(22050, channels, seconds, hz);
    // The resource points into wav, which lives only until this function returns.
    ZAV_MemResource resource;
    resource.data = wav.data();
    resource.size = static_cast<int>(wav.size());
    return ZAV_LoadSoundFromMem(resource);
}

ALuint SlotSource(int index) { return zav_sound_source[index].source; }

ALint SourceState(ALuint source) { return SourceInt(source, AL_SOURCE_STATE); }

ALint SourceInt(ALuint source, ALenum property) {
    // OpenAL leaves the variable untouched when the query fails, so this odd value in a test's
    // output points to a bad source or property.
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
    return WaitUntil([&] { return SourceState(source) == state; }, std::chrono::milliseconds(ms));
}

}  // namespace koravel_test
