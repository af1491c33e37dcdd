// Environmental reverb through OpenAL's EFX extension: its entry points,
// effects and auxiliary effect slots, the routing of played sources into a
// slot, the EAX 3 to EFX reverb mapping, and the EAX-RAM query.
#include "sound/zav_sound_openal.h"

#include "sound/zav_sound_internal.h"

using namespace zav_sound_internal;

// Reverb is built in stages that callers run in order: ZAV_ALFWIsEFXSupported fills the function
// pointers, an effect and a slot are created, the effect gets its reverb values and is loaded into
// the slot, and sources are then sent to that slot. Nearly every step first asks EffectsOn, so
// with the filter off or EFX absent it does nothing or returns false. The chosen slot is kept in
// two places, one global and one in each sound; RouteEffectSend reads both, while the setters also
// redirect sources already in the pool.
bool zav_eax_filter = false;
// Holds the name of an auxiliary effect slot, not of an effect, as ZAV_EAX_SetGlobalEffect stores
// it; 0 means no global slot.
ALuint zav_sound_eax_global_effect = 0;

namespace zav_efx {
// These stay null until ZAV_ALFWIsEFXSupported looks them up. The calls below go through them
// without a null test, so zav_sound_isEFX may be true only after that lookup has succeeded.
LPALGENEFFECTS alGenEffects = nullptr;
LPALDELETEEFFECTS alDeleteEffects = nullptr;
LPALISEFFECT alIsEffect = nullptr;
LPALEFFECTI alEffecti = nullptr;
LPALEFFECTIV alEffectiv = nullptr;
LPALEFFECTF alEffectf = nullptr;
LPALEFFECTFV alEffectfv = nullptr;
LPALGETEFFECTI alGetEffecti = nullptr;
LPALGETEFFECTIV alGetEffectiv = nullptr;
LPALGETEFFECTF alGetEffectf = nullptr;
LPALGETEFFECTFV alGetEffectfv = nullptr;
LPALGENFILTERS alGenFilters = nullptr;
LPALDELETEFILTERS alDeleteFilters = nullptr;
LPALISFILTER alIsFilter = nullptr;
LPALFILTERI alFilteri = nullptr;
LPALFILTERIV alFilteriv = nullptr;
LPALFILTERF alFilterf = nullptr;
LPALFILTERFV alFilterfv = nullptr;
LPALGETFILTERI alGetFilteri = nullptr;
LPALGETFILTERIV alGetFilteriv = nullptr;
LPALGETFILTERF alGetFilterf = nullptr;
LPALGETFILTERFV alGetFilterfv = nullptr;
LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot = nullptr;
LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv = nullptr;
LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf = nullptr;
LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv = nullptr;
LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti = nullptr;
LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv = nullptr;
LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf = nullptr;
LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv = nullptr;
}  // namespace zav_efx

using namespace zav_efx;

LPEAXSETBUFFERMODE eaxSetBufferMode = nullptr;
LPEAXGETBUFFERMODE eaxGetBufferMode = nullptr;
// Enum values differ by driver, so they are asked for at run time; 0 means not known.
ALenum eXRAMSize = 0, eXRAMFree = 0, eXRAMAuto = 0, eXRAMHardware = 0, eXRAMAccessible = 0;

namespace {

// Looks one entry point up into its pointer; false when the device lacks it.
template <class Pointer>
bool Lookup(Pointer& pointer, const char* name) {
    // The pointer is written even when the name is missing, so a failed lookup replaces an earlier
    // value with null.
    pointer = reinterpret_cast<Pointer>(alGetProcAddress(name));
    return pointer != nullptr;
}

// The common gate: the device must have EFX and the user must want it. It guards the calls through
// the looked-up pointers as well as the routing of sources.
bool EffectsOn() { return zav_sound_isEFX && zav_eax_filter; }

// Auxiliary send 0 of the source to the effect slot, unfiltered; slot 0 detaches it.
void SendSource(ALuint source, ALuint slot) {
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
}

bool IsBusy(ALuint source) {
    // Starting from stopped means that a query OpenAL rejects, which leaves the variable alone,
    // counts as not busy.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

// Chooses the slot for a source from the stored state. The global slot wins: with global slot 5
// and a sound's own slot 7, the source goes to 5. With neither set, the source's send is left as
// it is.
void zav_sound_internal::RouteEffectSend(ALuint source, const ZAV_Sound& sound) {
    if (!EffectsOn())
        return;
    if (zav_sound_eax_global_effect)
        SendSource(source, zav_sound_eax_global_effect);
    else if (sound.eax_effect)
        SendSource(source, sound.eax_effect);
}

// Needs a current context, since the device is found through it. When there is none, or the
// extension is absent, it returns before touching the pointers.
bool ZAV_ALFWIsEFXSupported() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    if (!device || !alcIsExtensionPresent(device, "ALC_EXT_EFX"))
        return false;
    // Every name is looked up, and all of them must be there.
    bool found = true;
    // The &= does not short-circuit as && would, so a miss does not stop the later lookups. If
    // alIsEffect were missing, found would turn false there and stay false, yet the 30 names after
    // it would still be filled in. A false result can therefore leave many pointers set.
    found &= Lookup(alGenEffects, "alGenEffects");
    found &= Lookup(alDeleteEffects, "alDeleteEffects");
    found &= Lookup(alIsEffect, "alIsEffect");
    found &= Lookup(alEffecti, "alEffecti");
    found &= Lookup(alEffectiv, "alEffectiv");
    found &= Lookup(alEffectf, "alEffectf");
    found &= Lookup(alEffectfv, "alEffectfv");
    found &= Lookup(alGetEffecti, "alGetEffecti");
    found &= Lookup(alGetEffectiv, "alGetEffectiv");
    found &= Lookup(alGetEffectf, "alGetEffectf");
    found &= Lookup(alGetEffectfv, "alGetEffectfv");
    found &= Lookup(alGenFilters, "alGenFilters");
    found &= Lookup(alDeleteFilters, "alDeleteFilters");
    found &= Lookup(alIsFilter, "alIsFilter");
    found &= Lookup(alFilteri, "alFilteri");
    found &= Lookup(alFilteriv, "alFilteriv");
    found &= Lookup(alFilterf, "alFilterf");
    found &= Lookup(alFilterfv, "alFilterfv");
    found &= Lookup(alGetFilteri, "alGetFilteri");
    found &= Lookup(alGetFilteriv, "alGetFilteriv");
    found &= Lookup(alGetFilterf, "alGetFilterf");
    found &= Lookup(alGetFilterfv, "alGetFilterfv");
    found &= Lookup(alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots");
    found &= Lookup(alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots");
    found &= Lookup(alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot");
    found &= Lookup(alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti");
    found &= Lookup(alAuxiliaryEffectSlotiv, "alAuxiliaryEffectSlotiv");
    found &= Lookup(alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf");
    found &= Lookup(alAuxiliaryEffectSlotfv, "alAuxiliaryEffectSlotfv");
    found &= Lookup(alGetAuxiliaryEffectSloti, "alGetAuxiliaryEffectSloti");
    found &= Lookup(alGetAuxiliaryEffectSlotiv, "alGetAuxiliaryEffectSlotiv");
    found &= Lookup(alGetAuxiliaryEffectSlotf, "alGetAuxiliaryEffectSlotf");
    found &= Lookup(alGetAuxiliaryEffectSlotfv, "alGetAuxiliaryEffectSlotfv");
    return found;
}

// Asks the current context, so one must exist. The buffer mode functions and the five enum values
// must all be found.
bool ZAV_ALFWIsXRAMSupported() {
    if (!alIsExtensionPresent("EAX-RAM"))
        return false;
    bool found = Lookup(eaxSetBufferMode, "EAXSetBufferMode");
    found &= Lookup(eaxGetBufferMode, "EAXGetBufferMode");
    if (!found)
        return false;
    eXRAMSize = alGetEnumValue("AL_EAX_RAM_SIZE");
    eXRAMFree = alGetEnumValue("AL_EAX_RAM_FREE");
    eXRAMAuto = alGetEnumValue("AL_STORAGE_AUTOMATIC");
    eXRAMHardware = alGetEnumValue("AL_STORAGE_HARDWARE");
    eXRAMAccessible = alGetEnumValue("AL_STORAGE_ACCESSIBLE");
    // alGetEnumValue gives 0 for a name it does not know, so one zero among the five makes the
    // answer false.
    return eXRAMSize && eXRAMFree && eXRAMAuto && eXRAMHardware && eXRAMAccessible;
}

// Only the flag changes. Sends already made stay connected, and effects and slots stay allocated.
void ZAV_EAX_SetFilter(bool on) { zav_eax_filter = on; }

// Can differ from what was last set: after ZAV_EAX_SetFilter(true) on a device without EFX it
// still returns false.
bool ZAV_EAX_GetFilter() { return zav_sound_isEFX && zav_eax_filter; }

bool ZAV_EAX_CreateEffect(ALuint* effect, ALint type) {
    if (!effect || !EffectsOn())
        return false;
    // OpenAL keeps an error until it is read. Reading it here drops an older one, which would
    // otherwise be taken for a failure of alGenEffects.
    alGetError();
    alGenEffects(1, effect);
    if (alGetError() != AL_NO_ERROR)
        return false;
    // A new effect has no type yet, and a driver may not support the one asked for; the error
    // check below catches that.
    alEffecti(*effect, AL_EFFECT_TYPE, type);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteEffects(1, effect);  // leave no effect behind
        return false;
    }
    return true;
}

// Acts only while the filter is on, so delete effects before switching it off.
void ZAV_EAX_DeleteEffect(ALuint* effect) {
    if (effect && EffectsOn())
        alDeleteEffects(1, effect);
}

bool ZAV_EAX_CreateEffectSlot(ALuint* slot) {
    if (!slot || !EffectsOn())
        return false;
    // Clears an older error, as in ZAV_EAX_CreateEffect. Devices offer a limited number of slots,
    // so failure here is an ordinary case that the caller must handle.
    alGetError();
    alGenAuxiliaryEffectSlots(1, slot);
    return alGetError() == AL_NO_ERROR;
}

// Like ZAV_EAX_DeleteEffect, this does nothing once the filter is off.
void ZAV_EAX_DeleteEffectSlot(ALuint* slot) {
    if (slot && EffectsOn())
        alDeleteAuxiliaryEffectSlots(1, slot);
}

// The slot takes a copy of the effect's values at this moment. Set the reverb properties first,
// and call this again after changing them, or the slot keeps the old sound.
void ZAV_EAX_SetEffectSlot(ALuint slot, ALuint effect) {
    if (EffectsOn())
        alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
}

// Empties the slot by loading the null effect; the slot itself stays allocated until
// ZAV_EAX_DeleteEffectSlot.
void ZAV_EAX_FreeEffectSlot(ALuint slot) {
    if (EffectsOn())
        alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
}

// The effect must have been created with type AL_EFFECT_EAXREVERB, because the parameters below
// belong to that type. True means that the values were sent; OpenAL's error state is not read
// here.
bool ZAV_EAX_SetReverbProperties(const EFXEAXREVERBPROPERTIES* p, ALuint effect) {
    if (!p || !EffectsOn())
        return false;
    alEffectf(effect, AL_EAXREVERB_DENSITY, p->flDensity);
    alEffectf(effect, AL_EAXREVERB_DIFFUSION, p->flDiffusion);
    alEffectf(effect, AL_EAXREVERB_GAIN, p->flGain);
    alEffectf(effect, AL_EAXREVERB_GAINHF, p->flGainHF);
    alEffectf(effect, AL_EAXREVERB_GAINLF, p->flGainLF);
    alEffectf(effect, AL_EAXREVERB_DECAY_TIME, p->flDecayTime);
    alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, p->flDecayHFRatio);
    alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, p->flDecayLFRatio);
    alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, p->flReflectionsGain);
    alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, p->flReflectionsDelay);
    // The pan values are vectors of three floats, hence the fv call.
    alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, p->flReflectionsPan);
    alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, p->flLateReverbGain);
    alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, p->flLateReverbDelay);
    alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, p->flLateReverbPan);
    alEffectf(effect, AL_EAXREVERB_ECHO_TIME, p->flEchoTime);
    alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, p->flEchoDepth);
    alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, p->flModulationTime);
    alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, p->flModulationDepth);
    alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p->flAirAbsorptionGainHF);
    alEffectf(effect, AL_EAXREVERB_HFREFERENCE, p->flHFReference);
    alEffectf(effect, AL_EAXREVERB_LFREFERENCE, p->flLFReference);
    alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p->flRoomRolloffFactor);
    alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, p->iDecayHFLimit);
    return true;
}

// Plain copying between structures with no OpenAL call, so it works without a device or with the
// filter off. If either pointer is null, efx stays unchanged.
void ZAV_EAX_ConvertReverbParameters(const EAXREVERBPROPERTIES* eax, EFXEAXREVERBPROPERTIES* efx) {
    if (!eax || !efx)
        return;
    // A fixed mapping, not a conversion of units: the gains are left at unity.
    efx->flDensity = 1.0f;
    efx->flDiffusion = 1.0f;
    efx->flGain = 1.0f;
    efx->flGainHF = 1.0f;
    efx->flGainLF = 1.0f;
    efx->flDecayTime = eax->flDecayTime;
    efx->flDecayHFRatio = eax->flDecayHFRatio;
    efx->flDecayLFRatio = eax->flDecayLFRatio;
    efx->flReflectionsGain = 1.0f;
    efx->flReflectionsDelay = eax->flReflectionsDelay;
    for (int i = 0; i < 3; ++i) {
        efx->flReflectionsPan[i] = eax->vReflectionsPan[i];
        // Only the early reflections keep their direction; a zero vector leaves the late reverb
        // without one.
        efx->flLateReverbPan[i] = 0.0f;
    }
    efx->flLateReverbGain = 1.0f;
    efx->flLateReverbDelay = eax->flReverbDelay;
    efx->flEchoTime = eax->flEchoTime;
    efx->flEchoDepth = eax->flEchoDepth;
    efx->flModulationTime = eax->flModulationTime;
    efx->flModulationDepth = eax->flModulationDepth;
    efx->flAirAbsorptionGainHF = eax->flAirAbsorptionHF;
    efx->flHFReference = eax->flHFReference;
    efx->flLFReference = eax->flLFReference;
    efx->flRoomRolloffFactor = eax->flRoomRolloffFactor;
    efx->iDecayHFLimit = 0;
}

void ZAV_EAX_SetGlobalEffect(ALuint slot) {
    if (!zav_sound_init || !EffectsOn())
        return;
    // Stored before the loop so that sources started later pick it up through RouteEffectSend.
    zav_sound_eax_global_effect = slot;
    // Stopped sources take it at their next play.
    for (int i = 0; i < zav_sound_source_max && zav_sound_source; ++i) {
        const ALuint source = zav_sound_source[i].source;
        // Slot 0 detaches the busy sources; a sound's own slot is not put back here.
        if (source && IsBusy(source))
            SendSource(source, slot);
    }
}

// Redirects one pool source and stores nothing, so the next RouteEffectSend on that source may
// choose another slot.
void ZAV_EAX_SetEffectSoundSource(int index, ALuint slot) {
    if (!EffectsOn())
        return;
    if (zav_sound_source_slot* poolSlot = SlotWithSource(index))
        SendSource(poolSlot->source, slot);
}

void ZAV_EAX_SetEffectSound(ZAV_Sound& sound, ALuint slot) {
    if (!zav_sound_init || !EffectsOn())
        return;
    // Remembered even when the sound has no samples or is not playing, for RouteEffectSend to use
    // later.
    sound.eax_effect = slot;
    if (!sound.buffers[0])
        return;
    // A streamed sound is reached through its own pool slot, so the search by buffer name is
    // skipped. A negative index marks a sound that is not streamed.
    if (sound.stream_source_index >= 0) {
        if (zav_sound_source_slot* streamSlot = StreamSlot(sound))
            SendSource(streamSlot->source, slot);
        return;
    }
    // Every slot that plays these samples, matched by buffer name.
    for (int i = 0; i < zav_sound_source_max && zav_sound_source; ++i) {
        const zav_sound_source_slot& poolSlot = zav_sound_source[i];
        // Comparing buffer names rather than record addresses also reaches sources whose owner is
        // another record sharing the buffer. That record's own eax_effect is not changed. Unlike
        // the global setter, this does not ask whether the source is busy.
        if (poolSlot.source && poolSlot.owner && poolSlot.owner->buffers[0] == sound.buffers[0])
            SendSource(poolSlot.source, slot);
    }
}
