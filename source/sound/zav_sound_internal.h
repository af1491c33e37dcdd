// Shared by the sound module's source files, not for the engine's callers:
// the EFX entry points and the helpers of the source pool and the plays.
// Tests that look behind the module may include it too.
#pragma once

#include <string>

#include "sound/zav_sound_openal.h"

// The EFX entry points, found by ZAV_ALFWIsEFXSupported. They sit in a namespace
// because OpenAL Soft exports functions of the same names.
namespace zav_efx {
extern LPALGENEFFECTS alGenEffects;
extern LPALDELETEEFFECTS alDeleteEffects;
extern LPALISEFFECT alIsEffect;
extern LPALEFFECTI alEffecti;
extern LPALEFFECTIV alEffectiv;
extern LPALEFFECTF alEffectf;
extern LPALEFFECTFV alEffectfv;
extern LPALGETEFFECTI alGetEffecti;
extern LPALGETEFFECTIV alGetEffectiv;
extern LPALGETEFFECTF alGetEffectf;
extern LPALGETEFFECTFV alGetEffectfv;
extern LPALGENFILTERS alGenFilters;
extern LPALDELETEFILTERS alDeleteFilters;
extern LPALISFILTER alIsFilter;
extern LPALFILTERI alFilteri;
extern LPALFILTERIV alFilteriv;
extern LPALFILTERF alFilterf;
extern LPALFILTERFV alFilterfv;
extern LPALGETFILTERI alGetFilteri;
extern LPALGETFILTERIV alGetFilteriv;
extern LPALGETFILTERF alGetFilterf;
extern LPALGETFILTERFV alGetFilterfv;
extern LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots;
extern LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots;
extern LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot;
extern LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti;
extern LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv;
extern LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf;
extern LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv;
extern LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti;
extern LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv;
extern LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf;
extern LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv;
}  // namespace zav_efx

namespace zav_sound_internal {
// The pool slot at index with a source, or null (also when not initialised).
zav_sound_source_slot* SlotWithSource(int index);
// A stream's reserved slot with a source, or null.
zav_sound_source_slot* StreamSlot(const ZAV_Sound& sound);
float ClampUnit(float value);
// A record as every loader starts it, with the volumes and distances set.
ZAV_Sound NewSoundRecord(float volume, float ref_distance);
// The play-time effect send of a source (global slot first, else the sound's own).
void RouteEffectSend(ALuint source, const ZAV_Sound& sound);
// The source properties of a play, 3D or 2D by the current mode.
void SetPlayProperties(ALuint source, const ZAV_Sound& sound, const float position[3], const float velocity[3]);
// Why an Ogg stream is refused, for error lines: a libvorbisfile error code in
// words, or the channel count when it is neither mono nor stereo (more would
// play as scrambled stereo).
const char* VorbisErrorText(int code);
std::string ChannelRefusal(int channels);
}  // namespace zav_sound_internal
