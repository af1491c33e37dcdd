/*
 * Turns float samples held in memory into the bytes of a finished sound file and writes them out.
 * The path's ending picks one of two encoders, and each builds the whole file in a string, so
 * nothing reaches the disk if encoding throws. The WAV side is a fixed header followed by the
 * samples. The Ogg side feeds blocks of frames through the Vorbis analysis, whose packets are
 * gathered into pages and appended in order.
 */
#include "audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "datagen.h"

namespace datagen {

namespace {

// Shifting the value out lowest byte first gives little-endian output whatever the host's byte
// order.
void PutLE(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string end(suffix);
    // The size test comes first because the unsigned subtraction would wrap for a name shorter
    // than the suffix.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string EncodeWav(const Sound& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36. With 100 mono samples, dataBytes is 200 and this field 236.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, sound.channels, 2);
    PutLE(out, sound.rate, 4);
    PutLE(out, sound.rate * sound.channels * 2, 4);
    PutLE(out, sound.channels * 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    // Scaling by 32767 keeps both ends within 16 bits: 1 gives 32767, -1 gives -32767, and 0.5
    // rounds to 16384.
    for (float s : sound.samples)
        PutLE(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))), 2);
    return out;
}

std::string EncodeOgg(const Sound& sound, const std::string& serialName, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, sound.channels, sound.rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("Ogg: encoder refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "koravel_datagen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The mask clears the top bit, so the serial is never negative as an int.
    ogg_stream_init(&stream, static_cast<int>(HashName(serialName) & 0x7FFFFFFF));

    std::string out;
    ogg_page page;
    auto appendPage = [&] {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing here ends the header pages, since Vorbis audio must begin on a fresh page.
    while (ogg_stream_flush(&stream, &page))
        appendPage();

    const size_t frames = sound.frames();
    const size_t chunk = 4096;
    // The loop runs once more after the last frame to signal the end: 10000 frames go in as 4096,
    // 4096, 1808 and 0. An empty sound goes straight to the 0.
    for (size_t start = 0;; start += chunk) {
        const size_t count = start < frames ? std::min(chunk, frames - start) : 0;
        if (count > 0) {
            // Vorbis wants one array per channel, so interleaved samples are split up here; stereo
            // frame 3 comes from samples 6 and 7.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < sound.channels; ++c)
                    buffer[c][i] = sound.samples[(start + i) * sound.channels + c];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));  // 0 marks the end
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    appendPage();
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        appendPage();
    // Teardown runs in reverse order of setup, because the block refers to the dsp state and that
    // to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void WriteSound(const Context& context, const std::string& relative, const Sound& sound, float oggQuality) {
    const std::string path = OutputPath(context, relative);
    // The match is case-sensitive, and any other ending throws before a file is made.
    if (EndsWith(relative, ".ogg"))
        WriteFile(path, EncodeOgg(sound, relative, oggQuality));
    else if (EndsWith(relative, ".wav"))
        WriteFile(path, EncodeWav(sound));
    else
        throw std::runtime_error("unknown sound kind: " + relative);
}

}  // namespace datagen
