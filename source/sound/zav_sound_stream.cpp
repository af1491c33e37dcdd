// Ogg Vorbis streams: the file stays open and two buffers, decoded in turn,
// are queued on a pool source that the stream reserves for itself.
#include <vorbis/vorbisfile.h>

#include <vector>

#include "sys_files.h"
#include "sound/zav_sound_internal.h"
#include "sound/zav_sound_openal.h"

using namespace zav_sound_internal;

namespace {

// A decoder that fails this many reads in a row is given up on for this fill,
// so a damaged file cannot hang the game in the refill loop.
const int kMaxDecodeErrorsInARow = 8;

ALenum StreamFormat(const vorbis_info* info) {
    return info && info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// Frees what a half-made stream holds and returns the record empty.
ZAV_Sound AbandonStream(ZAV_Sound& sound) {
    if (sound.buffers[0] || sound.buffers[1])
        alDeleteBuffers(2, sound.buffers);
    if (sound.oggStream) {
        ov_clear(sound.oggStream);  // closes the file
        delete sound.oggStream;
    }
    return NewSoundRecord(sound.master_volume, sound.ref_distance);
}

}  // namespace

ZAV_Sound ZAV_OpenStreamSound(const char* path, float volume, float ref_distance) {
    ZAV_Sound sound = NewSoundRecord(volume, ref_distance);
    if (!zav_sound_init || !path)
        return sound;
    // A file that cannot be opened is absent, not refused: no line for it.
    Sys_File file = Sys_OpenOwnedFile(path, "rb");
    if (!file)
        return sound;
    OggVorbis_File* stream = new OggVorbis_File;
    const int opened = ov_open(file.get(), stream, nullptr, 0);
    if (opened != 0) {
        delete stream;  // a failed open leaves the file with us
        ZAV_ReportLoadFailure(path, VorbisErrorText(opened));
        return sound;
    }
    sound.oggFile = file.release();  // the decoder closes it from now on
    sound.oggStream = stream;
    sound.vorbisInfo = ov_info(stream, -1);
    sound.vorbisComment = ov_comment(stream, -1);
    if (!sound.vorbisInfo || sound.vorbisInfo->channels < 1 || sound.vorbisInfo->channels > 2) {
        ZAV_ReportLoadFailure(path, ChannelRefusal(sound.vorbisInfo ? sound.vorbisInfo->channels : 0).c_str());
        return AbandonStream(sound);
    }
    sound.format = StreamFormat(sound.vorbisInfo);
    alGenBuffers(2, sound.buffers);

    const int index = ZAV_GetFreeSoundSource();
    if (index < 0)
        return AbandonStream(sound);  // no slot: nothing half-open is handed back
    // The slot's owner is set at the stream's play, to the record the caller keeps.
    zav_sound_source[index].owner = nullptr;
    zav_sound_source[index].reserved = true;
    sound.stream_source_index = index;
    return sound;
}

ZAV_Sound ZAV_OpenStreamSound(const char* path) { return ZAV_OpenStreamSound(path, 1.0f, 1.0f); }

void ZAV_SetStreamSoundBufferSize(ZAV_Sound& sound, int bytes) {
    // The scratch area is made per fill; a size of 0 or less would fill nothing.
    if (bytes > 0)
        sound.buffer_size = bytes;
}

int ZAV_GetStreamSoundBufferSize(const ZAV_Sound& sound) { return sound.buffer_size; }

bool ZAV_StreamSound(ZAV_Sound& sound, ALuint& buffer) {
    if (!zav_sound_init || !sound.oggStream || sound.buffer_size <= 0)
        return false;
    std::vector<char> scratch(static_cast<size_t>(sound.buffer_size));
    int filled = 0;
    int errorsInARow = 0;
    while (filled < sound.buffer_size) {
        int link = 0;
        const long got = ov_read(sound.oggStream, scratch.data() + filled, sound.buffer_size - filled, 0, 2, 1, &link);
        if (got == 0)
            break;  // the end of the stream
        if (got < 0) {
            // A hole in the data is skipped; a decoder that only fails is not.
            if (++errorsInARow >= kMaxDecodeErrorsInARow)
                break;
            continue;
        }
        errorsInARow = 0;
        filled += static_cast<int>(got);
    }
    if (filled == 0)
        return false;  // the buffer keeps its old contents
    alBufferData(buffer, sound.format, scratch.data(), filled, static_cast<ALsizei>(sound.vorbisInfo->rate));
    return true;
}

void ZAV_PlayBackStreamSound(ZAV_Sound& sound) {
    zav_sound_source_slot* slot = StreamSlot(sound);
    if (!slot)
        return;
    // Buffers still queued from an earlier play cannot be refilled: clear the queue.
    alSourceStop(slot->source);
    ZAV_EmptyStreamSound(sound);
    // A buffer that never got samples has no format, and OpenAL refuses a
    // queue that holds one: a stream shorter than one buffer would stay silent.
    for (ALuint& buffer : sound.buffers)
        if (ZAV_StreamSound(sound, buffer))
            alSourceQueueBuffers(slot->source, 1, &buffer);
    RouteEffectSend(slot->source, sound);
    alSourcePlay(slot->source);
}

bool ZAV_UpdateStreamSound(ZAV_Sound& sound) {
    zav_sound_source_slot* slot = StreamSlot(sound);
    if (!zav_sound_init || !slot)
        return true;
    bool result = true;
    ALint processed = 0;
    alGetSourcei(slot->source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(slot->source, 1, &buffer);
        result = ZAV_StreamSound(sound, buffer);
        // Queued again even when empty: the queue keeps its two buffers.
        alSourceQueueBuffers(slot->source, 1, &buffer);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(slot->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(slot->source);  // ran dry, or was paused
    return result;
}

void ZAV_EmptyStreamSound(ZAV_Sound& sound) {
    zav_sound_source_slot* slot = StreamSlot(sound);
    if (!slot)
        return;
    ALint queued = 0;
    alGetSourcei(slot->source, AL_BUFFERS_QUEUED, &queued);
    while (queued-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(slot->source, 1, &buffer);
    }
}

void ZAV_ReleaseStreamSound(ZAV_Sound& sound) {
    // Only an open stream is released: a second release must not give back a
    // slot that another stream may hold by now.
    if (!sound.oggStream)
        return;
    if (zav_sound_init) {
        if (zav_sound_source_slot* slot = StreamSlot(sound)) {
            alSourceStop(slot->source);
            ZAV_EmptyStreamSound(sound);
        }
        alDeleteBuffers(2, sound.buffers);
        // Given back even when a per-slot free took its source: the scan would
        // pass over a reserved slot for good.
        const int index = sound.stream_source_index;
        if (zav_sound_source && index >= 0 && index < zav_sound_source_max)
            zav_sound_source[index].reserved = false;
    }
    // The decoder and its file are ours whatever became of the pool or the device.
    ov_clear(sound.oggStream);  // closes the file
    delete sound.oggStream;
    sound.oggStream = nullptr;
    sound.oggFile = nullptr;
    sound.vorbisInfo = nullptr;
    sound.vorbisComment = nullptr;
}
