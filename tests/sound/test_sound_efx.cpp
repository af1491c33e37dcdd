// EFX reverb: the effects switch, effects and effect slots on a device that
// offers EFX, the EAX 3 to EFX mapping, and the EAX-RAM query.
#include <gtest/gtest.h>

#include "sound_fixtures.h"
#include "sound/zav_sound_internal.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

TEST(Reverb, EaxRecordMapsOntoUnityGainsAndItsTimes) {
    // Starts from zero, so the fields not set below are 0. The values set are nearly all
    // different, so a field copied into the wrong place would show.
    EAXREVERBPROPERTIES eax = {};
    eax.lRoom = -1000;
    eax.lRoomHF = -500;
    eax.lReflections = -2000;
    eax.lReverb = 300;
    eax.vReverbPan[0] = 0.5f;
    eax.flDecayTime = 2.5f;
    eax.flDecayHFRatio = 0.8f;
    eax.flDecayLFRatio = 1.1f;
    eax.flReflectionsDelay = 0.02f;
    eax.vReflectionsPan[1] = 0.25f;
    eax.flReverbDelay = 0.04f;
    eax.flEchoTime = 0.2f;
    eax.flEchoDepth = 0.3f;
    eax.flModulationTime = 1.5f;
    eax.flModulationDepth = 0.1f;
    eax.flAirAbsorptionHF = -5.0f;
    eax.flHFReference = 5000.0f;
    eax.flLFReference = 250.0f;
    eax.flRoomRolloffFactor = 0.3f;

    EFXEAXREVERBPROPERTIES efx;
    // Fills the result with a recognisable pattern first, so a field that the conversion forgets
    // to write cannot pass as 0 or 1 by chance.
    memset(&efx, 0x7f, sizeof(efx));
    ZAV_EAX_ConvertReverbParameters(&eax, &efx);
    // These gains come out as 1 although the record holds levels such as -1000 and 300: its levels
    // are not turned into gains.
    for (float gain : {efx.flDensity, efx.flDiffusion, efx.flGain, efx.flGainHF, efx.flGainLF, efx.flReflectionsGain,
                       efx.flLateReverbGain})
        EXPECT_FLOAT_EQ(gain, 1.0f);
    EXPECT_FLOAT_EQ(efx.flDecayTime, 2.5f);
    EXPECT_FLOAT_EQ(efx.flDecayHFRatio, 0.8f);
    EXPECT_FLOAT_EQ(efx.flDecayLFRatio, 1.1f);
    EXPECT_FLOAT_EQ(efx.flReflectionsDelay, 0.02f);
    EXPECT_FLOAT_EQ(efx.flReflectionsPan[1], 0.25f);
    EXPECT_FLOAT_EQ(efx.flLateReverbDelay, 0.04f);
    // The late reverb's pan is zero on all axes even though the record's reverb pan has 0.5 on the
    // first one, while the pan of the reflections is carried over.
    for (float pan : efx.flLateReverbPan)
        EXPECT_FLOAT_EQ(pan, 0.0f);
    EXPECT_FLOAT_EQ(efx.flEchoTime, 0.2f);
    EXPECT_FLOAT_EQ(efx.flEchoDepth, 0.3f);
    EXPECT_FLOAT_EQ(efx.flModulationTime, 1.5f);
    EXPECT_FLOAT_EQ(efx.flModulationDepth, 0.1f);
    EXPECT_FLOAT_EQ(efx.flAirAbsorptionGainHF, -5.0f) << "copied unchanged";
    EXPECT_FLOAT_EQ(efx.flHFReference, 5000.0f);
    EXPECT_FLOAT_EQ(efx.flLFReference, 250.0f);
    EXPECT_FLOAT_EQ(efx.flRoomRolloffFactor, 0.3f);
    EXPECT_EQ(efx.iDecayHFLimit, 0);
}

// A plain TEST without the sound fixture, so this test opens no device. Turning the switch on must
// then have no effect.
TEST(Reverb, WithoutEfxTheSwitchStaysOff) {
    ZAV_EAX_SetFilter(true);
    EXPECT_FALSE(ZAV_EAX_GetFilter());
    ALuint effect = 0;
    EXPECT_FALSE(ZAV_EAX_CreateEffect(&effect, AL_EFFECT_EAXREVERB));
    // The effect variable serves as the slot's output as well, which does no harm because neither
    // call may create anything.
    EXPECT_FALSE(ZAV_EAX_CreateEffectSlot(&effect));
    ZAV_EAX_SetFilter(false);
}

TEST_F(SoundTest, NullDeviceOffersNoEaxRam) { EXPECT_FALSE(ZAV_ALFWIsXRAMSupported()); }

TEST_F(SoundTest, ReverbEffectsAndSlotsAreMadeWhenEfxIsOffered) {
    ASSERT_EQ(initResult_, 2);
    ALuint effect = 0;
    EXPECT_FALSE(ZAV_EAX_GetFilter());
    EXPECT_FALSE(ZAV_EAX_CreateEffect(&effect, AL_EFFECT_EAXREVERB)) << "the switch starts off";
    ZAV_EAX_SetFilter(true);
    EXPECT_TRUE(ZAV_EAX_GetFilter());
    EXPECT_FALSE(ZAV_EAX_CreateEffect(nullptr, AL_EFFECT_EAXREVERB));
    EXPECT_FALSE(ZAV_EAX_CreateEffect(&effect, 0x7ABC)) << "an unknown type";

    ASSERT_TRUE(ZAV_EAX_CreateEffect(&effect, AL_EFFECT_EAXREVERB));
    ALint type = 0;
    // Asks OpenAL itself for the type, since a true result alone does not show what kind of effect
    // was made.
    zav_efx::alGetEffecti(effect, AL_EFFECT_TYPE, &type);
    EXPECT_EQ(type, AL_EFFECT_EAXREVERB);

    const EFXEAXREVERBPROPERTIES hall = EFX_REVERB_PRESET_CONCERTHALL;
    EXPECT_FALSE(ZAV_EAX_SetReverbProperties(nullptr, effect));
    EXPECT_TRUE(ZAV_EAX_SetReverbProperties(&hall, effect));
    // The pan's start values, like the limit's -1 below, are none the preset could give, so a
    // query that writes nothing is noticed.
    float decay = 0, lateDelay = 0, pan[3] = {9, 9, 9};
    zav_efx::alGetEffectf(effect, AL_EAXREVERB_DECAY_TIME, &decay);
    zav_efx::alGetEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, &lateDelay);
    zav_efx::alGetEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, pan);
    ALint limit = -1;
    zav_efx::alGetEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, &limit);
    EXPECT_FLOAT_EQ(decay, hall.flDecayTime);
    EXPECT_FLOAT_EQ(lateDelay, hall.flLateReverbDelay);
    EXPECT_FLOAT_EQ(pan[0], hall.flReflectionsPan[0]);
    EXPECT_EQ(limit, hall.iDecayHFLimit);

    ALuint slot = 0;
    ASSERT_TRUE(ZAV_EAX_CreateEffectSlot(&slot));
    // OpenAL Soft does not read a slot's effect back; the loopback tests hear it.
    alGetError();
    ZAV_EAX_SetEffectSlot(slot, effect);
    // This does not delete the slot: the same slot takes the effect again further down and lives
    // until ZAV_EAX_DeleteEffectSlot.
    ZAV_EAX_FreeEffectSlot(slot);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    // Sends are set without an error on playing slots, per sound and globally.
    ZAV_Sound sound = LoadTone(0.05);
    // The tone lasts only 0.05 seconds; looping keeps its source playing while the sends are
    // changed.
    sound.loop = true;
    ZAV_EAX_SetEffectSlot(slot, effect);
    alGetError();
    // Set before the sound is played: the slot is stored in the sound's record, so playing it can
    // connect the source.
    ZAV_EAX_SetEffectSound(sound, slot);
    EXPECT_EQ(sound.eax_effect, slot);
    ASSERT_GE(ZAV_PlaySound(sound), 0);
    ZAV_EAX_SetGlobalEffect(slot);
    EXPECT_EQ(zav_sound_eax_global_effect, slot);
    ZAV_EAX_SetEffectSoundSource(0, slot);
    // Slot 0 means no effect, which takes the global send away again before the slot is deleted.
    ZAV_EAX_SetGlobalEffect(0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    // The sound is stopped first because EFX refuses to delete an effect slot that a source still
    // sends to.
    ZAV_StopSound(sound);
    ZAV_EAX_DeleteEffectSlot(&slot);
    ZAV_EAX_DeleteEffect(&effect);
    EXPECT_FALSE(zav_efx::alIsAuxiliaryEffectSlot(slot));
    EXPECT_FALSE(zav_efx::alIsEffect(effect));
}

}  // namespace
