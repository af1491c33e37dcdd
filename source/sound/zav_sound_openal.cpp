// The sound device, the listener, the pool of sources that every play takes
// one from, and the plays themselves with their per-sound controls.
#include "sound/zav_sound_openal.h"

#include <dlfcn.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "sound/zav_sound_internal.h"

bool zav_sound_init = false;
bool zav_enable_sound = true;
float zav_sound_pitch = 1.0f;
bool zav_sound_play_2d = false;
ALCdevice* zav_sound_Device = nullptr;
ALCcontext* zav_sound_Context = nullptr;
bool zav_sound_isEFX = false;
int zav_sound_source_max = 0;
zav_sound_source_slot* zav_sound_source = nullptr;

namespace zav_sound_internal {

zav_sound_source_slot* SlotWithSource(int index) {
    if (!zav_sound_init || !zav_sound_source || index < 0 || index >= zav_sound_source_max)
        return nullptr;
    zav_sound_source_slot* slot = &zav_sound_source[index];
    return slot->source ? slot : nullptr;
}

zav_sound_source_slot* StreamSlot(const ZAV_Sound& sound) {
    zav_sound_source_slot* slot = SlotWithSource(sound.stream_source_index);
    // A released stream keeps its old index; the slot may serve others by now.
    return slot && slot->reserved ? slot : nullptr;
}

float ClampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

ZAV_Sound NewSoundRecord(float volume, float ref_distance) {
    ZAV_Sound sound;
    sound.pitch = 1.0f;
    sound.ref_distance = ref_distance;
    sound.rolloff_factor = 1.0f;
    sound.volume = sound.master_volume = ClampUnit(volume);
    return sound;
}

void SetPlayProperties(ALuint source, const ZAV_Sound& sound, const float position[3], const float velocity[3]) {
    static const float zero[3] = {0, 0, 0};
    if (zav_sound_play_2d) {
        // Sits on the listener and is heard at its plain gain wherever the listener is.
        alSourcefv(source, AL_POSITION, zero);
        alSourcefv(source, AL_VELOCITY, zero);
        alSourcefv(source, AL_DIRECTION, zero);
        alSourcef(source, AL_REFERENCE_DISTANCE, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    } else {
        alSourcefv(source, AL_POSITION, position);
        alSourcefv(source, AL_VELOCITY, velocity);
        alSourcef(source, AL_REFERENCE_DISTANCE, sound.ref_distance);
        alSourcef(source, AL_ROLLOFF_FACTOR, sound.rolloff_factor);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    }
    alSourcef(source, AL_PITCH, sound.pitch * zav_sound_pitch);
    alSourcef(source, AL_GAIN, sound.volume);
    alSourcei(source, AL_LOOPING, sound.loop ? AL_TRUE : AL_FALSE);
}

}  // namespace zav_sound_internal

using namespace zav_sound_internal;

namespace {

const float kOrigin[3] = {0, 0, 0};

ALint SourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool SourceIsBusy(ALuint source) {
    const ALint state = SourceState(source);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool SetListener(const float position[3], const float velocity[3], const float orientation[6]) {
    alListenerfv(AL_POSITION, position);
    if (alGetError() != AL_NO_ERROR)
        return false;
    alListenerfv(AL_VELOCITY, velocity);
    if (alGetError() != AL_NO_ERROR)
        return false;
    alListenerfv(AL_ORIENTATION, orientation);
    return alGetError() == AL_NO_ERROR;
}

void CloseDevice(ALCcontext* context, ALCdevice* device) {
    alcMakeContextCurrent(nullptr);
    if (context)
        alcDestroyContext(context);
    if (device)
        alcCloseDevice(device);
}

void ReleasePool() {
    for (int i = 0; i < zav_sound_source_max && zav_sound_source; ++i) {
        zav_sound_source_slot& slot = zav_sound_source[i];
        if (!slot.source)
            continue;
        alSourceStop(slot.source);
        alDeleteSources(1, &slot.source);
        slot = zav_sound_source_slot();
    }
    delete[] zav_sound_source;
    zav_sound_source = nullptr;
}

// Calls action(slot) on every slot the sound sounds on: its reserved slot for
// a stream, else every slot with a source whose owner is this very record.
template <class Action>
void ForEachSlotOf(ZAV_Sound& sound, Action action) {
    if (sound.stream_source_index >= 0) {
        if (zav_sound_source_slot* slot = StreamSlot(sound))
            action(*slot);
        return;
    }
    for (int i = 0; i < zav_sound_source_max && zav_sound_source; ++i) {
        zav_sound_source_slot& slot = zav_sound_source[i];
        if (slot.source && slot.owner == &sound)
            action(slot);
    }
}

// Points the pool slots whose owner is `from` at `to` (null: at no record).
void RepointSlots(const ZAV_Sound* from, ZAV_Sound* to) {
    for (int i = 0; i < zav_sound_source_max && zav_sound_source; ++i)
        if (zav_sound_source[i].owner == from)
            zav_sound_source[i].owner = to;
}

// The per-sound operations act only on a sound with samples once sound is up.
bool Playable(const ZAV_Sound& sound) { return zav_sound_init && sound.buffers[0] != 0; }

int PlayLoadedSound(ZAV_Sound& sound, const float position[3], const float velocity[3]) {
    const int index = ZAV_GetFreeSoundSource();
    if (index < 0)
        return -1;
    zav_sound_source_slot& slot = zav_sound_source[index];
    slot.owner = &sound;
    SetPlayProperties(slot.source, sound, position, velocity);
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(sound.buffers[0]));
    RouteEffectSend(slot.source, sound);
    alSourcePlay(slot.source);
    return index;
}

int PlayStream(ZAV_Sound& sound, const float position[3], const float velocity[3]) {
    zav_sound_source_slot* slot = StreamSlot(sound);
    if (!slot)
        return -1;
    // The record handed in here is the one the caller keeps; the one that
    // opened the stream was returned by value and may be gone.
    slot->owner = &sound;
    if (SourceState(slot->source) == AL_PLAYING) {
        // Start over from the first sample at the next refill, without a gap.
        ov_pcm_seek(sound.oggStream, 0);
        return sound.stream_source_index;
    }
    SetPlayProperties(slot->source, sound, position, velocity);
    ZAV_PlayBackStreamSound(sound);
    return sound.stream_source_index;
}

}  // namespace

// ---- the record ----------------------------------------------------------------

ZAV_Sound::ZAV_Sound(ZAV_Sound&& other) noexcept : ZAV_SoundFields(other) {
    static_cast<ZAV_SoundFields&>(other) = ZAV_SoundFields();
    RepointSlots(&other, this);
}

ZAV_Sound& ZAV_Sound::operator=(ZAV_Sound&& other) noexcept {
    if (this == &other)
        return *this;
    // Plays of the old contents are no plays of the new ones.
    RepointSlots(this, nullptr);
    static_cast<ZAV_SoundFields&>(*this) = other;
    static_cast<ZAV_SoundFields&>(other) = ZAV_SoundFields();
    RepointSlots(&other, this);
    return *this;
}

// ---- the device ----------------------------------------------------------------

namespace {

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft loads ALSA itself, after the game has started; a handler set in
// the loaded library now is the one it finds. The library stays loaded, or the
// handler would go with it. Without ALSA there is nothing to quieten.
void SilenceAlsaMessages() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(DropAlsaMessage);
}

// Looking for the default device, OpenAL Soft tries every sound system it
// knows; on a machine without sound, each failure prints lines of its own
// (one from OpenAL Soft, several from ALSA) where the caller reports the
// outcome once. Whoever set ALSOFT_LOGLEVEL asked for the details: all of them.
void QuietenDeviceSearch() {
    if (std::getenv("ALSOFT_LOGLEVEL"))
        return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    SilenceAlsaMessages();
}

}  // namespace

int ZAV_InitSound() {
    QuietenDeviceSearch();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return 0;
    return ZAV_InitSound(device, nullptr);
}

int ZAV_InitSound(ALCdevice* device, const ALCint* attributes) {
    if (!device)
        return 0;
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return 0;
    }
    alcGetError(device);
    alcMakeContextCurrent(context);
    if (alcGetError(device) != ALC_NO_ERROR) {
        CloseDevice(context, device);
        return 0;
    }
    alGetError();
    alcGetError(device);

    static const float kInitialOrientation[6] = {0, 0, -1, 0, 1, 0};
    if (!SetListener(kOrigin, kOrigin, kInitialOrientation)) {
        CloseDevice(context, device);
        return 0;
    }
    zav_sound_Device = device;
    zav_sound_Context = context;
    zav_sound_isEFX = ZAV_ALFWIsEFXSupported();
    zav_sound_init = true;
    return zav_sound_isEFX ? 2 : 1;
}

void ZAV_CloseSound() {
    if (!zav_sound_init)
        return;
    ReleasePool();
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    CloseDevice(context, device);
    // Everything after closing is a quiet no-op again, and sound may start anew.
    zav_sound_Device = nullptr;
    zav_sound_Context = nullptr;
    zav_sound_source_max = 0;
    zav_sound_isEFX = false;
    zav_sound_eax_global_effect = 0;
    zav_sound_init = false;
}

// ---- the pool --------------------------------------------------------------------

int ZAV_GetMaxSoundSource(int wanted) {
    std::vector<ALuint> made;
    alGetError();
    for (int i = 0; i < wanted; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0)
            break;
        made.push_back(source);
    }
    if (!made.empty())
        alDeleteSources(static_cast<ALsizei>(made.size()), made.data());
    return static_cast<int>(made.size());
}

int ZAV_InitSoundSource(int wanted) {
    ReleasePool();
    const int count = ZAV_GetMaxSoundSource(wanted);
    zav_sound_source_max = count;
    if (count == 0)
        return 0;
    zav_sound_source = new zav_sound_source_slot[count];
    for (int i = 0; i < count; ++i)
        alGenSources(1, &zav_sound_source[i].source);
    return count;
}

void ZAV_FreeSoundSource() {
    if (zav_sound_init)
        ReleasePool();
}

int ZAV_GetFreeSoundSource() {
    if (!zav_sound_init || !zav_sound_source)
        return -1;
    for (int i = 0; i < zav_sound_source_max; ++i) {
        zav_sound_source_slot& slot = zav_sound_source[i];
        if (slot.reserved)
            continue;
        // A slot without a source had it deleted by a free: it is free too.
        if (slot.source && SourceIsBusy(slot.source))
            continue;
        // A new source starts with OpenAL's defaults and no buffer. The
        // listener is left alone: an all-zero orientation has no direction.
        if (slot.source)
            alDeleteSources(1, &slot.source);
        slot.source = 0;
        alGenSources(1, &slot.source);
        if (!slot.source)
            continue;
        return i;
    }
    return -1;
}

// ---- switches and the listener ------------------------------------------------------

void ZAV_SoundOnOff(bool on) { zav_enable_sound = on; }

void ZAV_SetPitch(float pitch) {
    if (!zav_sound_init)
        return;
    zav_sound_pitch = std::clamp(pitch, 0.0f, 2.0f);
    for (int i = 0; i < zav_sound_source_max && zav_sound_source; ++i)
        if (zav_sound_source[i].source)
            alSourcef(zav_sound_source[i].source, AL_PITCH, zav_sound_pitch);
}

void ZAV_SoundSet2dMode(bool on) {
    zav_sound_play_2d = on;
    if (zav_sound_init && on) {
        alListenerfv(AL_POSITION, kOrigin);
        alListenerfv(AL_VELOCITY, kOrigin);
    }
}

bool ZAV_SoundGet2dMode() { return zav_sound_play_2d; }

void ZAV_UpdateListenerOriented(const float position[3], const float velocity[3], const float orientation[6]) {
    if (!zav_sound_init || zav_sound_play_2d)
        return;
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_VELOCITY, velocity);
    alListenerfv(AL_ORIENTATION, orientation);
}

// ---- per-slot operations -------------------------------------------------------------

void ZAV_FreeSoundSource(int index) {
    if (zav_sound_source_slot* slot = SlotWithSource(index)) {
        alSourceStop(slot->source);
        alDeleteSources(1, &slot->source);
        // Forget the name: OpenAL hands deleted names out again, and a kept
        // one could come to name another slot's source.
        slot->source = 0;
    }
}

void ZAV_StopSoundSource(int index) {
    if (zav_sound_source_slot* slot = SlotWithSource(index))
        alSourceStop(slot->source);
}

void ZAV_PauseSoundSource(int index) {
    if (zav_sound_source_slot* slot = SlotWithSource(index))
        alSourcePause(slot->source);
}

void ZAV_UnPauseSoundSource(int index) {
    if (zav_sound_source_slot* slot = SlotWithSource(index))
        if (SourceState(slot->source) == AL_PAUSED)
            alSourcePlay(slot->source);
}

void ZAV_LoopSoundSource(int index) {
    if (zav_sound_source_slot* slot = SlotWithSource(index)) {
        ALint looping = AL_FALSE;
        alGetSourcei(slot->source, AL_LOOPING, &looping);
        alSourcei(slot->source, AL_LOOPING, looping ? AL_FALSE : AL_TRUE);
    }
}

void ZAV_LoopSoundSource(int index, bool loop) {
    if (zav_sound_source_slot* slot = SlotWithSource(index))
        alSourcei(slot->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void ZAV_SetPitchSource(int index, float pitch) {
    if (zav_sound_source_slot* slot = SlotWithSource(index))
        alSourcef(slot->source, AL_PITCH, pitch * zav_sound_pitch);
}

void ZAV_SetVolumeSource(int index, float volume) {
    zav_sound_source_slot* slot = SlotWithSource(index);
    if (slot && slot->owner)
        alSourcef(slot->source, AL_GAIN, ClampUnit(slot->owner->master_volume * volume));
}

float ZAV_GetVolumeSource(int index) {
    zav_sound_source_slot* slot = SlotWithSource(index);
    return slot && slot->owner ? slot->owner->volume : 0.0f;
}

bool ZAV_StoreVolumeSource(int index) {
    zav_sound_source_slot* slot = SlotWithSource(index);
    if (!slot || !slot->owner)
        return false;
    slot->owner->backup_volume = slot->owner->volume;
    return true;
}

bool ZAV_ReStoreVolumeSource(int index) {
    zav_sound_source_slot* slot = SlotWithSource(index);
    if (!slot || !slot->owner)
        return false;
    // Reaches the source at the owner's next play or volume change.
    slot->owner->volume = slot->owner->backup_volume;
    return true;
}

void ZAV_SetRollOffFactorSource(int index, float factor) {
    if (zav_sound_source_slot* slot = SlotWithSource(index))
        alSourcef(slot->source, AL_ROLLOFF_FACTOR, factor);
}

void ZAV_SetSoundSourceReferenceDistance(int index, float distance) {
    if (zav_sound_source_slot* slot = SlotWithSource(index))
        alSourcef(slot->source, AL_REFERENCE_DISTANCE, distance);
}

int ZAV_GetSoundSourceEndOffset(int index) {
    zav_sound_source_slot* slot = SlotWithSource(index);
    if (!slot || !slot->owner || !slot->owner->buffers[0])
        return -1;
    ALint size = -1;
    alGetBufferi(slot->owner->buffers[0], AL_SIZE, &size);
    return size;
}

int ZAV_GetSoundSourceOffset(int index) {
    zav_sound_source_slot* slot = SlotWithSource(index);
    if (!slot)
        return -1;
    ALint offset = -1;
    alGetSourcei(slot->source, AL_BYTE_OFFSET, &offset);
    return offset;
}

void ZAV_SetSoundSourceOffset(int index, int bytes) {
    if (zav_sound_source_slot* slot = SlotWithSource(index))
        alSourcei(slot->source, AL_BYTE_OFFSET, bytes);
}

void ZAV_UpdateSoundSource(int index, const float position[3], const float velocity[3]) {
    if (zav_sound_play_2d)
        return;
    if (zav_sound_source_slot* slot = SlotWithSource(index)) {
        alSourcefv(slot->source, AL_POSITION, position);
        alSourcefv(slot->source, AL_VELOCITY, velocity);
    }
}

void ZAV_UpdateSoundSource(int index, const float position[3]) { ZAV_UpdateSoundSource(index, position, kOrigin); }

// ---- plays ---------------------------------------------------------------------------

int ZAV_PlaySound(ZAV_Sound& sound, const float position[3], const float velocity[3]) {
    if (!zav_enable_sound || !Playable(sound))
        return -1;
    if (sound.stream_source_index >= 0)
        return PlayStream(sound, position, velocity);
    return PlayLoadedSound(sound, position, velocity);
}

int ZAV_PlaySound(ZAV_Sound& sound, const float position[3]) { return ZAV_PlaySound(sound, position, kOrigin); }

int ZAV_PlaySound(ZAV_Sound& sound) {
    const bool was2d = zav_sound_play_2d;
    ZAV_SoundSet2dMode(true);
    const int index = ZAV_PlaySound(sound, kOrigin, kOrigin);
    ZAV_SoundSet2dMode(was2d);
    return index;
}

// ---- per-sound controls ------------------------------------------------------------

void ZAV_StopSound(ZAV_Sound& sound) {
    if (!Playable(sound) || sound.stream_source_index >= 0)
        return;
    ForEachSlotOf(sound, [](zav_sound_source_slot& slot) { alSourceStop(slot.source); });
}

void ZAV_PauseSound(ZAV_Sound& sound) {
    if (Playable(sound))
        ForEachSlotOf(sound, [](zav_sound_source_slot& slot) { alSourcePause(slot.source); });
}

void ZAV_UnPauseSound(ZAV_Sound& sound) {
    if (!Playable(sound))
        return;
    ForEachSlotOf(sound, [](zav_sound_source_slot& slot) {
        if (SourceState(slot.source) == AL_PAUSED)
            alSourcePlay(slot.source);
    });
}

void ZAV_LoopSound(ZAV_Sound& sound) {
    if (zav_sound_init)
        ZAV_LoopSound(sound, !sound.loop);
}

void ZAV_LoopSound(ZAV_Sound& sound, bool loop) {
    if (!zav_sound_init)
        return;
    sound.loop = loop;
    if (Playable(sound))
        ForEachSlotOf(sound, [loop](zav_sound_source_slot& slot) {
            alSourcei(slot.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        });
}

void ZAV_SetPitch(ZAV_Sound& sound, float pitch) {
    if (!zav_sound_init)
        return;
    sound.pitch = pitch;
    if (Playable(sound))
        ForEachSlotOf(sound, [pitch](zav_sound_source_slot& slot) {
            alSourcef(slot.source, AL_PITCH, pitch * zav_sound_pitch);
        });
}

float ZAV_GetPitch(ZAV_Sound& sound) { return zav_sound_init ? sound.pitch : -1.0f; }

void ZAV_SetVolume(ZAV_Sound& sound, float volume) {
    if (!zav_sound_init)
        return;
    // Always scaled from the loading volume, never from the current one.
    sound.volume = ClampUnit(sound.master_volume * volume);
    const float gain = sound.volume;
    if (Playable(sound))
        ForEachSlotOf(sound, [gain](zav_sound_source_slot& slot) { alSourcef(slot.source, AL_GAIN, gain); });
}

float ZAV_GetVolume(ZAV_Sound& sound) { return zav_sound_init ? sound.volume : 0.0f; }

void ZAV_SetRollOffFactor(ZAV_Sound& sound, float factor) {
    if (!zav_sound_init)
        return;
    sound.rolloff_factor = factor;
    if (Playable(sound))
        ForEachSlotOf(sound, [factor](zav_sound_source_slot& slot) {
            alSourcef(slot.source, AL_ROLLOFF_FACTOR, factor);
        });
}

float ZAV_GetRollOffFactor(ZAV_Sound& sound) { return zav_sound_init ? sound.rolloff_factor : -1.0f; }

void ZAV_SetSoundReferenceDistance(ZAV_Sound& sound, float distance) {
    if (!zav_sound_init)
        return;
    sound.ref_distance = distance;
    if (Playable(sound))
        ForEachSlotOf(sound, [distance](zav_sound_source_slot& slot) {
            alSourcef(slot.source, AL_REFERENCE_DISTANCE, distance);
        });
}

void ZAV_UpdateSound(ZAV_Sound& sound, const float position[3], const float velocity[3]) {
    if (zav_sound_play_2d || !Playable(sound))
        return;
    ForEachSlotOf(sound, [position, velocity](zav_sound_source_slot& slot) {
        alSourcefv(slot.source, AL_POSITION, position);
        alSourcefv(slot.source, AL_VELOCITY, velocity);
    });
}

void ZAV_UpdateSound(ZAV_Sound& sound, const float position[3]) { ZAV_UpdateSound(sound, position, kOrigin); }

void ZAV_FreeSound(ZAV_Sound& sound) {
    if (!Playable(sound))
        return;
    if (sound.stream_source_index >= 0) {
        // A stream is ended by ZAV_ReleaseStreamSound; this frees its buffers only.
        alDeleteBuffers(2, sound.buffers);
        return;
    }
    // Every slot that plays these samples, matched by buffer name.
    for (int i = 0; i < zav_sound_source_max && zav_sound_source; ++i) {
        zav_sound_source_slot& slot = zav_sound_source[i];
        if (slot.source && slot.owner && slot.owner->buffers[0] == sound.buffers[0]) {
            alSourceStop(slot.source);
            alDeleteSources(1, &slot.source);
            slot.source = 0;  // free for the next scan, as a per-slot free leaves it
        }
    }
    alDeleteBuffers(1, &sound.buffers[0]);
}
