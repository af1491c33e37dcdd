// Sound through OpenAL: the device and a fixed pool of sources, sounds loaded
// whole from WAV and Ogg Vorbis, plays in 3D or flat 2D, Ogg streams, and EFX
// reverb. Every operation is a quiet no-op until ZAV_InitSound succeeded, so a
// machine without an audio device runs silent.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/zav.h"

struct OggVorbis_File;
struct vorbis_info;
struct vorbis_comment;

// ---- loaded sounds ----------------------------------------------------------

#define ZAV_SOUND_FORMAT_WAV 0
#define ZAV_SOUND_FORMAT_OGG 1
#define ZAV_SOUND_FORMAT_UNKNOWN -1

// Bytes a stream decodes into each of its two buffers unless told otherwise.
#define ZAV_SOUND_STREAM_BUFFER_SIZE 32768

// The fields of a ZAV_Sound, kept apart so that a move carries them whole.
struct ZAV_SoundFields {
    ALuint buffers[2] = {0, 0};
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;         // gain given to the source at each play, 0..1
    float backup_volume = 1.0f;  // saved by ZAV_StoreVolumeSource
    float master_volume = 1.0f;  // the volume given at loading; ZAV_SetVolume scales it
    float ref_distance = 1.0f;
    float rolloff_factor = 1.0f;
    ALuint eax_effect = 0;  // effect slot that plays are sent to, 0 for none

    // Stream state. The decoder lives on the heap so that the record can be
    // moved and returned by value: the decoder keeps pointers into itself.
    FILE* oggFile = nullptr;
    OggVorbis_File* oggStream = nullptr;
    vorbis_info* vorbisInfo = nullptr;
    vorbis_comment* vorbisComment = nullptr;
    ALenum format = 0;
    int buffer_size = ZAV_SOUND_STREAM_BUFFER_SIZE;
    int stream_source_index = -1;  // -1 for a loaded sound, else the stream's reserved pool slot
};

// One loaded sound or one open Ogg stream. buffers[0] == 0 marks an empty
// record, which every operation skips. The record owns its OpenAL buffers and
// its decoder, so it cannot be copied: two records would free them twice.
// A move hands everything over, the plays on the pool included, and leaves
// the old record empty. Nothing is freed when a record goes: ZAV_FreeSound or
// ZAV_ReleaseStreamSound does that, and a record moved onto keeps nothing of
// its old contents, so free them first.
struct ZAV_Sound : ZAV_SoundFields {
    ZAV_Sound() = default;
    ZAV_Sound(const ZAV_Sound&) = delete;
    ZAV_Sound& operator=(const ZAV_Sound&) = delete;
    ZAV_Sound(ZAV_Sound&& other) noexcept;
    ZAV_Sound& operator=(ZAV_Sound&& other) noexcept;
};

// ---- the device and the source pool ----------------------------------------

struct zav_sound_source_slot {
    ALuint source = 0;           // 0: the slot has no source and is free for the next scan
    bool reserved = false;       // held by one open stream, never handed out by the scan
    ZAV_Sound* owner = nullptr;  // the sound last started on this slot, not owned
};

extern bool zav_sound_init;
extern bool zav_enable_sound;
extern float zav_sound_pitch;
extern bool zav_sound_play_2d;
extern ALCdevice* zav_sound_Device;
extern ALCcontext* zav_sound_Context;
extern bool zav_sound_isEFX;
extern int zav_sound_source_max;
extern zav_sound_source_slot* zav_sound_source;

// 0 failed (no device: run silent; the search prints nothing, the caller says
// it once), 1 ready, 2 ready with EFX.
int ZAV_InitSound();
// The same set-up on a device the caller opened, with the context attributes it
// needs; tests render through OpenAL Soft's loopback device this way. Sound
// takes the device over: ZAV_CloseSound closes it, and so does a failure here.
int ZAV_InitSound(ALCdevice* device, const ALCint* attributes);
void ZAV_CloseSound();

int ZAV_GetMaxSoundSource(int wanted);
int ZAV_InitSoundSource(int wanted);
void ZAV_FreeSoundSource();
int ZAV_GetFreeSoundSource();  // a pool slot with a fresh source, or -1

void ZAV_SoundOnOff(bool on);
void ZAV_SetPitch(float pitch);  // the global pitch, 0..2
void ZAV_SoundSet2dMode(bool on);
bool ZAV_SoundGet2dMode();
// The listener at a position, moving at a velocity, facing `orientation`: the
// "at" vector then the "up" vector. Nothing happens in 2D mode.
void ZAV_UpdateListenerOriented(const float position[3], const float velocity[3], const float orientation[6]);
// The listener facing the way the camera looks: the camera is read from the
// current GL model-view matrix (identity, the initial way, without a context).
void ZAV_UpdateListener(const float position[3], const float velocity[3]);
void ZAV_UpdateListener(const float position[3]);

// Per-slot operations. Each does nothing and gives its failure value unless
// sound is initialised, the index names a pool slot (-1 is no slot) and the
// slot has a source.
void ZAV_FreeSoundSource(int index);
void ZAV_StopSoundSource(int index);
void ZAV_PauseSoundSource(int index);
void ZAV_UnPauseSoundSource(int index);
void ZAV_LoopSoundSource(int index);
void ZAV_LoopSoundSource(int index, bool loop);
void ZAV_SetPitchSource(int index, float pitch);
void ZAV_SetVolumeSource(int index, float volume);
float ZAV_GetVolumeSource(int index);
bool ZAV_StoreVolumeSource(int index);
bool ZAV_ReStoreVolumeSource(int index);
void ZAV_SetRollOffFactorSource(int index, float factor);
void ZAV_SetSoundSourceReferenceDistance(int index, float distance);
int ZAV_GetSoundSourceEndOffset(int index);  // bytes of the sound's samples, or -1
int ZAV_GetSoundSourceOffset(int index);     // play position in bytes, or -1
void ZAV_SetSoundSourceOffset(int index, int bytes);
void ZAV_UpdateSoundSource(int index, const float position[3], const float velocity[3]);
void ZAV_UpdateSoundSource(int index, const float position[3]);

// ---- loading and decoding -----------------------------------------------------

ZAV_Sound ZAV_LoadSound(const char* path, float volume, float ref_distance);
// ZAV_LoadSound in two halves. The first reads the file, decodes Ogg Vorbis
// and hands the samples to an OpenAL buffer of their own (OpenAL Soft takes
// calls from any thread, and copying a long track into its buffer costs as
// much as a fifth of its decoding), so worker threads may prepare many files
// at once; it reports nothing. WAV files are left to freealut in the second
// half. The second half, on the sound's own thread, makes the sound from what
// was prepared and reports a refused file then, as ZAV_LoadSound would.
// ZAV_DecodeSound is the first half without OpenAL: it may run before the
// sound system starts, and the second half buffers the samples itself.
struct ZAV_PreparedSound {
    bool present = false;  // the file could be opened
    int kind = ZAV_SOUND_FORMAT_UNKNOWN;
    std::string refused;  // why the file cannot be played, empty when it can
    std::vector<char> pcm;  // the samples until they are in `buffer`
    ALenum format = 0;
    int frequency = 0;
    ALuint buffer = 0;  // the OpenAL buffer holding the samples, 0 until made
};
ZAV_PreparedSound ZAV_PrepareSound(const char* path);
ZAV_PreparedSound ZAV_DecodeSound(const char* path);
ZAV_Sound ZAV_MakeSound(const char* path, ZAV_PreparedSound& prepared, float volume, float ref_distance);
ZAV_Sound ZAV_LoadSound(const char* path);
ZAV_Sound ZAV_LoadSoundFromMem(ZAV_MemResource resource, float volume, float ref_distance);
ZAV_Sound ZAV_LoadSoundFromMem(ZAV_MemResource resource);
int ZAV_GetFileSoundFormat(const char* path);
int ZAV_GetMemSoundFormat(ZAV_MemResource resource);

// Whole Ogg Vorbis decodes into 16-bit little-endian PCM. Mono and stereo only:
// more channels are refused with a warning rather than played as stereo.
// LoadOGG takes the file over and closes it.
bool LoadOGG(std::vector<char>& pcm, int& format, int& frequency, FILE* file);
bool LoadOGGFromMem(ZAV_MemResource resource, std::vector<char>& pcm, int& format, int& frequency);

// libvorbisfile callbacks reading a ZAV_MemResource.
size_t VorbisRead(void* destination, size_t itemSize, size_t itemCount, void* resource);
int VorbisSeek(void* resource, int64_t offset, int origin);
int VorbisClose(void* resource);
long VorbisTell(void* resource);

// WAV file images in memory: PCM samples into a block from malloc (release it
// with free) followed by 31 zero bytes, or data null and size 0. The bounded
// reader checks every chunk against `length`; alutLoadWAVMemory2 trusts the
// RIFF size in the image's header and is only for images the program made.
void SND_alutLoadWAVMemory(const void* memory, int length, ALenum* format, ALvoid** data, ALsizei* size,
                           ALsizei* frequency, ALboolean* loop);
void alutLoadWAVMemory2(const void* memory, ALenum* format, ALvoid** data, ALsizei* size, ALsizei* frequency,
                        ALboolean* loop);

// ---- playing and controlling ------------------------------------------------------

// Each play returns the pool slot it sounds on, or -1.
int ZAV_PlaySound(ZAV_Sound& sound, const float position[3], const float velocity[3]);
int ZAV_PlaySound(ZAV_Sound& sound, const float position[3]);
int ZAV_PlaySound(ZAV_Sound& sound);  // flat, at the listener

void ZAV_StopSound(ZAV_Sound& sound);  // leaves a stream alone
void ZAV_PauseSound(ZAV_Sound& sound);
void ZAV_UnPauseSound(ZAV_Sound& sound);
void ZAV_LoopSound(ZAV_Sound& sound);
void ZAV_LoopSound(ZAV_Sound& sound, bool loop);
void ZAV_SetPitch(ZAV_Sound& sound, float pitch);
float ZAV_GetPitch(ZAV_Sound& sound);
void ZAV_SetVolume(ZAV_Sound& sound, float volume);
float ZAV_GetVolume(ZAV_Sound& sound);
void ZAV_SetRollOffFactor(ZAV_Sound& sound, float factor);
float ZAV_GetRollOffFactor(ZAV_Sound& sound);
void ZAV_SetSoundReferenceDistance(ZAV_Sound& sound, float distance);
void ZAV_UpdateSound(ZAV_Sound& sound, const float position[3], const float velocity[3]);
void ZAV_UpdateSound(ZAV_Sound& sound, const float position[3]);
void ZAV_FreeSound(ZAV_Sound& sound);

// ---- Ogg streams ----------------------------------------------------------------

ZAV_Sound ZAV_OpenStreamSound(const char* path, float volume, float ref_distance);
ZAV_Sound ZAV_OpenStreamSound(const char* path);
void ZAV_SetStreamSoundBufferSize(ZAV_Sound& sound, int bytes);
int ZAV_GetStreamSoundBufferSize(const ZAV_Sound& sound);
bool ZAV_StreamSound(ZAV_Sound& sound, ALuint& buffer);  // decodes the next buffer_size bytes
void ZAV_PlayBackStreamSound(ZAV_Sound& sound);
bool ZAV_UpdateStreamSound(ZAV_Sound& sound);  // false once a refill found the end
void ZAV_EmptyStreamSound(ZAV_Sound& sound);
void ZAV_ReleaseStreamSound(ZAV_Sound& sound);

// ---- reverb effects ----------------------------------------------------------------

// The EAX 3 listener reverb description, converted to EFX by
// ZAV_EAX_ConvertReverbParameters.
typedef struct _EAXREVERBPROPERTIES {
    uint32_t ulEnvironment;
    float flEnvironmentSize;
    float flEnvironmentDiffusion;
    int32_t lRoom;
    int32_t lRoomHF;
    int32_t lRoomLF;
    float flDecayTime;
    float flDecayHFRatio;
    float flDecayLFRatio;
    int32_t lReflections;
    float flReflectionsDelay;
    float vReflectionsPan[3];
    int32_t lReverb;
    float flReverbDelay;
    float vReverbPan[3];
    float flEchoTime;
    float flEchoDepth;
    float flModulationTime;
    float flModulationDepth;
    float flAirAbsorptionHF;
    float flHFReference;
    float flLFReference;
    float flRoomRolloffFactor;
    uint32_t ulFlags;
} EAXREVERBPROPERTIES;

extern bool zav_eax_filter;                 // the effects switch, off at start
extern ALuint zav_sound_eax_global_effect;  // when set, every play is sent here

// EAX-RAM (XRAM) storage, found by ZAV_ALFWIsXRAMSupported.
typedef ALboolean(AL_APIENTRY* LPEAXSETBUFFERMODE)(ALsizei n, ALuint* buffers, ALint value);
typedef ALenum(AL_APIENTRY* LPEAXGETBUFFERMODE)(ALuint buffer, ALint* value);
extern LPEAXSETBUFFERMODE eaxSetBufferMode;
extern LPEAXGETBUFFERMODE eaxGetBufferMode;
extern ALenum eXRAMSize, eXRAMFree, eXRAMAuto, eXRAMHardware, eXRAMAccessible;

bool ZAV_ALFWIsEFXSupported();
bool ZAV_ALFWIsXRAMSupported();
void ZAV_EAX_SetFilter(bool on);
bool ZAV_EAX_GetFilter();
// The operations below do nothing (false) unless EFX is there and the switch is on.
bool ZAV_EAX_CreateEffect(ALuint* effect, ALint type);
void ZAV_EAX_DeleteEffect(ALuint* effect);
bool ZAV_EAX_CreateEffectSlot(ALuint* slot);
void ZAV_EAX_DeleteEffectSlot(ALuint* slot);
void ZAV_EAX_SetEffectSlot(ALuint slot, ALuint effect);
void ZAV_EAX_FreeEffectSlot(ALuint slot);
bool ZAV_EAX_SetReverbProperties(const EFXEAXREVERBPROPERTIES* properties, ALuint effect);
void ZAV_EAX_ConvertReverbParameters(const EAXREVERBPROPERTIES* eax, EFXEAXREVERBPROPERTIES* efx);
void ZAV_EAX_SetGlobalEffect(ALuint slot);
void ZAV_EAX_SetEffectSoundSource(int index, ALuint slot);
void ZAV_EAX_SetEffectSound(ZAV_Sound& sound, ALuint slot);
