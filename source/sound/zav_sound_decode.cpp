// Sounds loaded whole: the format told by the first bytes, WAV files through
// freealut, WAV images in memory through our own bounded reader, and Ogg
// Vorbis decoded to 16-bit PCM by libvorbisfile, from a file or from memory.
#include <AL/alut.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "sys_files.h"
#include "core/zav_endian.h"
#include "sound/zav_sound_internal.h"
#include "sound/zav_sound_openal.h"

using namespace zav_sound_internal;

namespace {

// libvorbisfile is asked for at most this much per read.
const int kDecodeStep = 32768;
// The most room reserved ahead for a decoded stream: over four minutes of
// 44.1 kHz stereo. A longer one still decodes, growing as it goes.
const ogg_int64_t kReserveCap = 48 << 20;

// ---- format sniffing --------------------------------------------------------

int SniffFormat(const unsigned char* head, long length) {
    if (length > 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0)
        return ZAV_SOUND_FORMAT_WAV;
    if (length > 3 && strncasecmp(reinterpret_cast<const char*>(head), "Ogg", 3) == 0)
        return ZAV_SOUND_FORMAT_OGG;
    return ZAV_SOUND_FORMAT_UNKNOWN;
}

// The format of an open file, told by its first bytes; the file's length
// decides which of them the sniffer may look at.
int SniffOpenFile(FILE* file, const char* path) {
    unsigned char head[12] = {};
    const size_t got = fread(head, 1, sizeof(head), file);
    const int64_t length = got < sizeof(head) ? static_cast<int64_t>(got) : Sys_StatPath(path).size;
    return SniffFormat(head, static_cast<long>(length));
}

// ---- Ogg ------------------------------------------------------------------------

// Decodes the open stream to its end; clears it (closing its source) whatever
// happens. Empty when done, else why not.
std::string DecodeOggStream(OggVorbis_File& stream, std::vector<char>& pcm, int& format, int& frequency) {
    const vorbis_info* info = ov_info(&stream, -1);
    const int channels = info ? info->channels : 0;
    if (channels != 1 && channels != 2) {
        ov_clear(&stream);
        return ChannelRefusal(channels);
    }
    format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    frequency = static_cast<int>(info->rate);
    // Room for the length the stream states, so a long track is not copied at
    // every doubling; the stated length is the file's word, so only up to a cap.
    const ogg_int64_t samples = ov_pcm_total(&stream, -1);
    if (samples > 0)
        pcm.reserve(pcm.size() + static_cast<size_t>(std::min<ogg_int64_t>(samples * channels * 2, kReserveCap)));
    std::vector<char> scratch(kDecodeStep);
    for (;;) {
        int link = 0;
        const long got = ov_read(&stream, scratch.data(), kDecodeStep, 0, 2, 1, &link);
        if (got < 0) {
            ov_clear(&stream);
            return VorbisErrorText(static_cast<int>(got));
        }
        if (got == 0)
            break;
        pcm.insert(pcm.end(), scratch.data(), scratch.data() + got);
    }
    ov_clear(&stream);
    return std::string();
}

// LoadOGG with the reason it refused the file; empty when it did not.
std::string DecodeOggFile(std::vector<char>& pcm, int& format, int& frequency, FILE* file) {
    OggVorbis_File stream;
    const int opened = ov_open(file, &stream, nullptr, 0);
    if (opened != 0) {
        fclose(file);  // a failed open leaves the file with us
        return VorbisErrorText(opened);
    }
    return DecodeOggStream(stream, pcm, format, frequency);
}

// False when freealut cannot read the file; the buffer then stays without samples.
bool LoadWavFile(const char* path, ALuint buffer) {
    // freealut wants a writable name and knows nothing of our path rules.
    std::string resolved = Sys_ResolvePath(path);
    ALenum format = AL_FORMAT_MONO16;
    ALvoid* data = nullptr;
    ALsizei size = 0;
    ALsizei frequency = 0;
    ALboolean loop = AL_FALSE;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    alutLoadWAVFile(reinterpret_cast<ALbyte*>(resolved.data()), &format, &data, &size, &frequency, &loop);
    if (!data)
        return false;
    alBufferData(buffer, format, data, size, frequency);
    alutUnloadWAV(format, data, size, frequency);
#pragma GCC diagnostic pop
    return true;
}

// ---- WAV images in memory ------------------------------------------------------------

// Copies n bytes from the cursor when at least n remain; otherwise fills the
// destination with zeros and fails. The cursor does not move.
int stream_read(void* destination, const unsigned char* cursor, int64_t n, int64_t remaining) {
    if (n <= remaining) {
        memcpy(destination, cursor, static_cast<size_t>(n));
        return 1;
    }
    memset(destination, 0, static_cast<size_t>(n));
    return 0;
}

// Moves the cursor past n bytes when at least n remain.
int stream_skip(const unsigned char*& cursor, int64_t n, int64_t& remaining) {
    if (n > remaining)
        return 0;
    cursor += n;
    remaining -= n;
    return 1;
}

struct WavResult {
    ALenum format = AL_FORMAT_MONO16;
    ALvoid* data = nullptr;
    ALsizei size = 0;
    ALsizei frequency = 22050;
    ALboolean loop = AL_FALSE;
};

ALenum PcmFormat(unsigned channels, unsigned bits) {
    if (channels == 1)
        return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// The chunks of a RIFF WAVE image, every read bounded by `available`, the
// bytes that really follow the 12-byte header.
void ReadWavChunks(const unsigned char* cursor, int64_t available, uint32_t riffSize, WavResult& out) {
    const int64_t kFmtHeader = 16;
    const int64_t kSamplerHeader = 60;
    const int64_t kLoopCountOffset = 28;
    int64_t riffRemaining = ((static_cast<int64_t>(riffSize) + 1) & ~int64_t(1)) - 4;
    bool latestFmtIsPcm = false;

    while (riffRemaining > 0) {
        unsigned char header[8];
        if (!stream_read(header, cursor, 8, available) || !stream_skip(cursor, 8, available))
            return;
        const int64_t body = ZAV_GetLE32(header + 4);
        const int64_t padded = (body + 1) & ~int64_t(1);

        if (memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[kFmtHeader];
            // A short or cut "fmt " chunk describes nothing we can trust.
            latestFmtIsPcm = body >= kFmtHeader && stream_read(fmt, cursor, kFmtHeader, available) &&
                             ZAV_GetLE16(fmt) == 1;
            if (latestFmtIsPcm) {
                out.format = PcmFormat(ZAV_GetLE16(fmt + 2), ZAV_GetLE16(fmt + 14));
                out.frequency = static_cast<ALsizei>(ZAV_GetLE32(fmt + 4));
            }
        } else if (memcmp(header, "data", 4) == 0) {
            if (latestFmtIsPcm && body <= available && body <= INT32_MAX - 31) {
                // 31 zero bytes after the samples, as freealut gives them.
                void* block = calloc(static_cast<size_t>(body) + 31, 1);
                if (block) {
                    memcpy(block, cursor, static_cast<size_t>(body));
                    free(out.data);
                    out.data = block;
                    out.size = static_cast<ALsizei>(body);
                }
            }
        } else if (memcmp(header, "smpl", 4) == 0) {
            unsigned char sampler[kSamplerHeader];
            if (body >= kSamplerHeader && stream_read(sampler, cursor, kSamplerHeader, available))
                out.loop = ZAV_GetLE32(sampler + kLoopCountOffset) != 0 ? AL_TRUE : AL_FALSE;
        }
        if (!stream_skip(cursor, padded, available))
            return;
        riffRemaining -= padded + 8;
    }
}

void ReadWavImage(const unsigned char* memory, int64_t length, ALenum* format, ALvoid** data, ALsizei* size,
                  ALsizei* frequency, ALboolean* loop) {
    WavResult out;
    unsigned char header[12];
    if (memory && stream_read(header, memory, 12, length))
        ReadWavChunks(memory + 12, length - 12, ZAV_GetLE32(header + 4), out);
    *format = out.format;
    *data = out.data;
    *size = out.size;
    *frequency = out.frequency;
    *loop = out.loop;
}

}  // namespace

namespace zav_sound_internal {

const char* VorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD: return "the file cannot be read";
        case OV_ENOTVORBIS: return "not Ogg Vorbis";
        case OV_EVERSION: return "an unsupported Vorbis version";
        case OV_EBADHEADER: return "a damaged Vorbis header";
        case OV_HOLE:
        case OV_EBADLINK: return "damaged Ogg data";
        default: return "the Ogg decoder failed";
    }
}

std::string ChannelRefusal(int channels) {
    return std::to_string(channels) + " sound channels; only mono and stereo are played";
}

}  // namespace zav_sound_internal

// ---- sniffers ------------------------------------------------------------------------

int ZAV_GetFileSoundFormat(const char* path) {
    const Sys_File file = path ? Sys_OpenOwnedFile(path, "rb") : nullptr;
    if (!file)
        return ZAV_SOUND_FORMAT_UNKNOWN;
    return SniffOpenFile(file.get(), path);
}

int ZAV_GetMemSoundFormat(ZAV_MemResource resource) {
    if (!resource.data || resource.size <= 0)
        return ZAV_SOUND_FORMAT_UNKNOWN;
    unsigned char head[12] = {};
    memcpy(head, resource.data, std::min<size_t>(sizeof(head), static_cast<size_t>(resource.size)));
    return SniffFormat(head, resource.size);
}

// ---- Ogg decoding -----------------------------------------------------------------------

bool LoadOGG(std::vector<char>& pcm, int& format, int& frequency, FILE* file) {
    if (!file)
        return false;
    // Handed a bare file, there is no path to name.
    const std::string refused = DecodeOggFile(pcm, format, frequency, file);
    if (!refused.empty())
        ZAV_Warning("Ogg file: %s", refused.c_str());
    return refused.empty();
}

bool LoadOGGFromMem(ZAV_MemResource resource, std::vector<char>& pcm, int& format, int& frequency) {
    if (!zav_sound_init || !resource.data || resource.size <= 0)
        return false;
    // The decoder reads a private copy, released when decoding ends.
    std::vector<char> copy(resource.data, resource.data + resource.size);
    ZAV_MemResource cursor;
    cursor.data = copy.data();
    cursor.size = resource.size;
    cursor.position = 0;
    const ov_callbacks callbacks = {VorbisRead, VorbisSeek, VorbisClose, VorbisTell};
    OggVorbis_File stream;
    const int opened = ov_open_callbacks(&cursor, &stream, nullptr, 0, callbacks);
    const std::string refused = opened != 0 ? VorbisErrorText(opened) : DecodeOggStream(stream, pcm, format, frequency);
    if (!refused.empty())
        ZAV_Warning("Ogg sound in memory: %s", refused.c_str());
    return refused.empty();
}

size_t VorbisRead(void* destination, size_t itemSize, size_t itemCount, void* resource) {
    ZAV_MemResource& r = *static_cast<ZAV_MemResource*>(resource);
    const size_t left = r.position < r.size ? static_cast<size_t>(r.size - r.position) : 0;
    size_t wanted = 0;
    if (__builtin_mul_overflow(itemSize, itemCount, &wanted))
        wanted = left;
    const size_t n = std::min(wanted, left);
    if (n)
        memcpy(destination, r.data + r.position, n);
    r.position += static_cast<int>(n);
    return n;
}

int VorbisSeek(void* resource, int64_t offset, int origin) {
    ZAV_MemResource& r = *static_cast<ZAV_MemResource*>(resource);
    int64_t position = r.position;
    switch (origin) {
    case SEEK_SET:
        position = std::min<int64_t>(offset, r.size);
        break;
    case SEEK_CUR:
        position += std::min<int64_t>(offset, r.size - position);
        break;
    case SEEK_END:
        position = r.size;
        break;
    default:
        printf("*** ERROR *** Unknown seek command in VorbisSeek\n");
        return 0;
    }
    r.position = static_cast<int>(std::max<int64_t>(position, 0));
    return 0;
}

int VorbisClose(void*) { return 1; }

long VorbisTell(void* resource) { return static_cast<ZAV_MemResource*>(resource)->position; }

// ---- WAV images in memory --------------------------------------------------------------

void SND_alutLoadWAVMemory(const void* memory, int length, ALenum* format, ALvoid** data, ALsizei* size,
                           ALsizei* frequency, ALboolean* loop) {
    ReadWavImage(static_cast<const unsigned char*>(memory), length > 0 ? length : 0, format, data, size, frequency,
                 loop);
}

void alutLoadWAVMemory2(const void* memory, ALenum* format, ALvoid** data, ALsizei* size, ALsizei* frequency,
                        ALboolean* loop) {
    // No length is given: read no further than the RIFF size the header states.
    const unsigned char* bytes = static_cast<const unsigned char*>(memory);
    const int64_t length = bytes ? 8 + static_cast<int64_t>(ZAV_GetLE32(bytes + 4)) : 0;
    ReadWavImage(bytes, length, format, data, size, frequency, loop);
}

// ---- loaders ----------------------------------------------------------------------------

namespace {

// Copies the decoded samples into a new OpenAL buffer and frees them.
void BufferSamples(ZAV_PreparedSound& prepared) {
    alGenBuffers(1, &prepared.buffer);
    alBufferData(prepared.buffer, prepared.format, prepared.pcm.data(), static_cast<ALsizei>(prepared.pcm.size()),
                 prepared.frequency);
    std::vector<char>().swap(prepared.pcm);
}

// A playable Ogg file decoded but not yet handed to OpenAL.
bool DecodedSamplesWaiting(const ZAV_PreparedSound& prepared) {
    return prepared.kind == ZAV_SOUND_FORMAT_OGG && prepared.refused.empty() && !prepared.buffer;
}

}  // namespace

ZAV_PreparedSound ZAV_DecodeSound(const char* path) {
    ZAV_PreparedSound prepared;
    if (!path)
        return prepared;
    // A file that cannot be opened is absent, not refused: no line for it.
    Sys_File file = Sys_OpenOwnedFile(path, "rb");
    if (!file)
        return prepared;
    prepared.present = true;
    prepared.kind = SniffOpenFile(file.get(), path);
    if (prepared.kind == ZAV_SOUND_FORMAT_OGG) {
        rewind(file.get());
        // The decoder closes the file.
        prepared.refused = DecodeOggFile(prepared.pcm, prepared.format, prepared.frequency, file.release());
    } else if (prepared.kind != ZAV_SOUND_FORMAT_WAV) {
        prepared.refused = "neither WAV nor Ogg Vorbis";
    }
    return prepared;
}

ZAV_PreparedSound ZAV_PrepareSound(const char* path) {
    if (!zav_sound_init)
        return ZAV_PreparedSound();
    ZAV_PreparedSound prepared = ZAV_DecodeSound(path);
    if (DecodedSamplesWaiting(prepared))
        BufferSamples(prepared);
    return prepared;
}

ZAV_Sound ZAV_MakeSound(const char* path, ZAV_PreparedSound& prepared, float volume, float ref_distance) {
    ZAV_Sound sound = NewSoundRecord(volume, ref_distance);
    if (!zav_sound_init || !prepared.present)
        return sound;
    // The sound takes the buffer its samples went into; a refused file still
    // gets one, without samples: it plays silently.
    if (DecodedSamplesWaiting(prepared))
        BufferSamples(prepared);
    sound.buffers[0] = prepared.buffer;
    prepared.buffer = 0;
    if (!sound.buffers[0])
        alGenBuffers(1, &sound.buffers[0]);
    std::string refused = prepared.refused;
    if (prepared.kind == ZAV_SOUND_FORMAT_WAV && !LoadWavFile(path, sound.buffers[0]))
        refused = "not a WAV file freealut can read";
    if (!refused.empty())
        ZAV_ReportLoadFailure(path, refused.c_str());
    return sound;
}

ZAV_Sound ZAV_LoadSound(const char* path, float volume, float ref_distance) {
    ZAV_PreparedSound prepared = ZAV_PrepareSound(path);
    return ZAV_MakeSound(path, prepared, volume, ref_distance);
}

ZAV_Sound ZAV_LoadSound(const char* path) { return ZAV_LoadSound(path, 1.0f, 1.0f); }

ZAV_Sound ZAV_LoadSoundFromMem(ZAV_MemResource resource, float volume, float ref_distance) {
    ZAV_Sound sound = NewSoundRecord(volume, ref_distance);
    if (!zav_sound_init || !resource.data || resource.size <= 0)
        return sound;
    alGenBuffers(1, &sound.buffers[0]);
    switch (ZAV_GetMemSoundFormat(resource)) {
    case ZAV_SOUND_FORMAT_WAV: {
        ALenum format = 0;
        ALvoid* data = nullptr;
        ALsizei size = 0, frequency = 0;
        ALboolean loop = AL_FALSE;
        SND_alutLoadWAVMemory(resource.data, resource.size, &format, &data, &size, &frequency, &loop);
        if (data)
            alBufferData(sound.buffers[0], format, data, size, frequency);
        free(data);
        break;
    }
    case ZAV_SOUND_FORMAT_OGG: {
        std::vector<char> pcm;
        int format = 0, frequency = 0;
        if (LoadOGGFromMem(resource, pcm, format, frequency))
            alBufferData(sound.buffers[0], format, pcm.data(), static_cast<ALsizei>(pcm.size()), frequency);
        break;
    }
    default:
        break;
    }
    return sound;
}

ZAV_Sound ZAV_LoadSoundFromMem(ZAV_MemResource resource) { return ZAV_LoadSoundFromMem(resource, 1.0f, 1.0f); }
