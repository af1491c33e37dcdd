// Plays of loaded sounds on pool slots, in 3D and flat 2D, and the per-sound
// controls that reach every slot a sound sounds on.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "sound_fixtures.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

// Both sounds loop because the tones last only 0.05 s; unlooped, a play could end by itself and
// spoil the state checks. The bystander takes a fourth slot and shows that the controls pick slots
// by the record given, not by being busy.
TEST_F(SoundTest, OneSoundPlayedThriceIsControlledOnAllThreeSlots) {
    ZAV_Sound sound = LoadTone(0.05);
    ZAV_Sound bystander = LoadTone(0.05);
    ZAV_LoopSound(sound, true);
    ZAV_LoopSound(bystander, true);
    // Braced initialisers are evaluated left to right, so the three plays happen in array order
    // and the slot numbers below are predictable.
    const int slots[3] = {ZAV_PlaySound(sound), ZAV_PlaySound(sound), ZAV_PlaySound(sound)};
    const int other = ZAV_PlaySound(bystander);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[1], 1);
    EXPECT_EQ(slots[2], 2);

    // One call per control has to reach three sources. The values differ from OpenAL's defaults of
    // 1 for gain, pitch, rolloff and reference distance, so a slot that was missed shows up.
    ZAV_SetVolume(sound, 0.5f);
    ZAV_SetPitch(sound, 1.25f);
    ZAV_SetRollOffFactor(sound, 2.0f);
    ZAV_SetSoundReferenceDistance(sound, 7.0f);
    ZAV_PauseSound(sound);
    for (int slot : slots) {
        const ALuint source = SlotSource(slot);
        EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 0.5f);
        EXPECT_FLOAT_EQ(SourceFloat(source, AL_PITCH), 1.25f);
        EXPECT_FLOAT_EQ(SourceFloat(source, AL_ROLLOFF_FACTOR), 2.0f);
        EXPECT_FLOAT_EQ(SourceFloat(source, AL_REFERENCE_DISTANCE), 7.0f);
        EXPECT_EQ(SourceState(source), AL_PAUSED);
    }
    ZAV_UnPauseSound(sound);
    EXPECT_EQ(SourceState(SlotSource(1)), AL_PLAYING);
    ZAV_StopSound(sound);
    for (int slot : slots)
        EXPECT_EQ(SourceState(SlotSource(slot)), AL_STOPPED);

    const ALuint otherSource = SlotSource(other);
    EXPECT_EQ(SourceState(otherSource), AL_PLAYING) << "another sound's slot is not touched";
    EXPECT_FLOAT_EQ(SourceFloat(otherSource, AL_GAIN), 1.0f);
}

// The fields are set on the record before the play, which has to copy them to the source it takes.
// Looping also keeps the slot playing for the update further down.
TEST_F(SoundTest, ThreeDimensionalPlayPlacesTheSource) {
    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    sound.ref_distance = 12.5f;
    sound.rolloff_factor = 0.5f;
    sound.volume = 0.7f;
    const float position[3] = {10, 0, -3};
    const float velocity[3] = {1, 2, 3};
    const int slot = ZAV_PlaySound(sound, position, velocity);
    ASSERT_GE(slot, 0);
    const ALuint source = SlotSource(slot);
    float got[3];
    alGetSourcefv(source, AL_POSITION, got);
    EXPECT_FLOAT_EQ(got[0], 10.0f);
    EXPECT_FLOAT_EQ(got[2], -3.0f);
    alGetSourcefv(source, AL_VELOCITY, got);
    EXPECT_FLOAT_EQ(got[1], 2.0f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_REFERENCE_DISTANCE), 12.5f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_ROLLOFF_FACTOR), 0.5f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 0.7f);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_RELATIVE), AL_FALSE);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(source, AL_BUFFER), static_cast<ALint>(sound.buffers[0]));

    // An update without a velocity clears the old one: the x component was 1 from the play and
    // must now read 0, or a Doppler shift would outlive the movement.
    const float moved[3] = {-4, 1, 1};
    ZAV_UpdateSound(sound, moved);
    alGetSourcefv(source, AL_POSITION, got);
    EXPECT_FLOAT_EQ(got[0], -4.0f);
    alGetSourcefv(source, AL_VELOCITY, got);
    EXPECT_FLOAT_EQ(got[0], 0.0f);
}

// A play given no position is a flat one. Its source is relative to the listener at offset zero,
// and zero rolloff removes distance attenuation. The global 2D mode must read off again
// afterwards, or later positioned plays would turn flat too.
TEST_F(SoundTest, FlatPlaySitsOnTheListenerAndRestoresTheMode) {
    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    // The listener starts away from the origin so that the final check can tell a reset from a
    // listener that was never moved.
    const float away[3] = {3, 4, 5};
    alListenerfv(AL_POSITION, away);
    const int slot = ZAV_PlaySound(sound);
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(ZAV_SoundGet2dMode());
    const ALuint source = SlotSource(slot);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_RELATIVE), AL_TRUE);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_REFERENCE_DISTANCE), 0.0f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_ROLLOFF_FACTOR), 0.0f);
    float got[3] = {-1, -1, -1};
    alGetSourcefv(source, AL_POSITION, got);
    EXPECT_FLOAT_EQ(got[0], 0.0f);
    alGetListenerfv(AL_POSITION, got);
    EXPECT_FLOAT_EQ(got[0], 0.0f) << "the listener waits at the origin for its next update";

    // Moved later with 2D mode off, it is placed relative to the listener,
    // still without distance attenuation.
    ZAV_UpdateSound(sound, away);
    alGetSourcefv(source, AL_POSITION, got);
    EXPECT_FLOAT_EQ(got[0], 3.0f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_ROLLOFF_FACTOR), 0.0f);
}

// The master volume is given at loading, the calls are made in order, and the last field is the
// volume the record must end with.
struct VolumeCase {
    float master;
    std::vector<float> calls;
    float volume;
};
void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << c.master;
    for (float v : c.calls)
        *os << " by " << v;
}

class SetVolumeTest : public SoundTest, public testing::WithParamInterface<VolumeCase> {};

// Each call scales the master volume, not the result of the call before: 0.8 with 0.5 twice gives
// 0.4, not 0.2. The product is clamped to 0..1, so 0.8 by 2 is 1.6 and becomes 1, and 0.8 by -1
// becomes 0. With no calls the loading volume stands.
TEST_P(SetVolumeTest, ScalesFromTheLoadingVolumeAndClamps) {
    std::string wav = WavTone(22050, 1, 0.05, 440);
    ZAV_MemResource resource;
    // The resource only points into the string's bytes, so the string has to stay alive and
    // unchanged during the load.
    resource.data = wav.data();
    resource.size = static_cast<int>(wav.size());
    ZAV_Sound sound = ZAV_LoadSoundFromMem(resource, GetParam().master, 1.0f);
    for (float v : GetParam().calls)
        ZAV_SetVolume(sound, v);
    EXPECT_FLOAT_EQ(ZAV_GetVolume(sound), GetParam().volume);
    EXPECT_FLOAT_EQ(sound.master_volume, GetParam().master);
}

INSTANTIATE_TEST_SUITE_P(Volumes, SetVolumeTest,
                         testing::Values(VolumeCase{0.8f, {2.0f}, 1.0f}, VolumeCase{0.8f, {-1.0f}, 0.0f},
                                         VolumeCase{0.8f, {0.5f, 0.5f}, 0.4f}, VolumeCase{0.8f, {}, 0.8f}));

// Switching off blocks the start of a play but not control of one already running, so a looping
// sound can still be stopped while the switch is off.
TEST_F(SoundTest, SwitchedOffSoundRefusesNewPlaysOnly) {
    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    const int slot = ZAV_PlaySound(sound);
    ASSERT_GE(slot, 0);
    ZAV_SoundOnOff(false);
    EXPECT_EQ(ZAV_PlaySound(sound), -1);
    EXPECT_EQ(SourceState(SlotSource(slot)), AL_PLAYING);
    ZAV_StopSound(sound);
    EXPECT_EQ(SourceState(SlotSource(slot)), AL_STOPPED);
}

// A default record has no buffer, so its setters have no source to reach and must keep the values
// in the record. Playing it is refused with -1.
TEST_F(SoundTest, SettersOnASoundNeverPlayedStoreForItsNextPlay) {
    ZAV_Sound empty;
    ZAV_SetPitch(empty, 1.5f);
    ZAV_SetRollOffFactor(empty, 4.0f);
    ZAV_LoopSound(empty);
    EXPECT_FLOAT_EQ(ZAV_GetPitch(empty), 1.5f);
    EXPECT_FLOAT_EQ(ZAV_GetRollOffFactor(empty), 4.0f);
    EXPECT_TRUE(empty.loop);
    EXPECT_EQ(ZAV_PlaySound(empty), -1);

    ZAV_Sound sound = LoadTone(0.05);
    // Without a second argument the call toggles: the three calls on this record take looping to
    // true, false and true again, which the play then hands to the source.
    ZAV_LoopSound(sound);
    ZAV_LoopSound(sound);
    EXPECT_FALSE(sound.loop) << "two toggles leave it as it was";
    ZAV_LoopSound(sound);
    ZAV_SetPitch(sound, 0.5f);
    const int slot = ZAV_PlaySound(sound);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(SourceInt(SlotSource(slot), AL_LOOPING), AL_TRUE);
    EXPECT_FLOAT_EQ(SourceFloat(SlotSource(slot), AL_PITCH), 0.5f);
}

static_assert(!std::is_copy_constructible_v<ZAV_Sound> && !std::is_copy_assignable_v<ZAV_Sound>,
              "a record owns its buffers and decoder: a copy would free them twice");

// Slots point back at the record that owns them, so a move has to redirect those pointers to the
// new address as well as hand over the buffer.
TEST_F(SoundTest, MovedSoundTakesItsPlaysAlongAndFreesThem) {
    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    const int first = ZAV_PlaySound(sound);
    const int second = ZAV_PlaySound(sound);
    ASSERT_GE(second, 0);
    // The buffer name is saved now because the move zeroes it in the old record, and the check
    // after the free still needs it.
    const ALuint buffer = sound.buffers[0];

    ZAV_Sound moved = std::move(sound);
    EXPECT_EQ(sound.buffers[0], 0u) << "the old record is left empty";
    // Stopping the emptied record must find no slots; the loop below would otherwise see its plays
    // stopped.
    ZAV_StopSound(sound);
    ZAV_SetVolume(moved, 0.5f);
    for (int slot : {first, second}) {
        EXPECT_EQ(SourceState(SlotSource(slot)), AL_PLAYING);
        EXPECT_FLOAT_EQ(SourceFloat(SlotSource(slot), AL_GAIN), 0.5f);
        EXPECT_FLOAT_EQ(ZAV_GetVolumeSource(slot), 0.5f) << "the slot's owner is the new record";
    }

    // OpenAL refuses to delete a buffer that is still attached to a source. Both slots therefore
    // have to give up their sources for the buffer to be really gone.
    ZAV_FreeSound(moved);
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_EQ(zav_sound_source[first].source, 0u);
    EXPECT_EQ(zav_sound_source[second].source, 0u);
    ZAV_Sound next = LoadTone(0.05);
    const int slot = ZAV_PlaySound(next);
    EXPECT_EQ(slot, first);
    EXPECT_EQ(SourceState(SlotSource(slot)), AL_PLAYING);
}

// Move assignment has two duties: detach the slots of the record being overwritten and take over
// those of the incoming one. Without the first, the old slot would count as a play of the new
// sound, since both would share one record address.
TEST_F(SoundTest, RecordMovedOntoLetsGoOfItsOldPlays) {
    ZAV_Sound record = LoadTone(0.05);
    ZAV_Sound incoming = LoadTone(0.05);
    ZAV_LoopSound(incoming, true);
    const int incomingSlot = ZAV_PlaySound(incoming);
    const int old = ZAV_PlaySound(record);
    ASSERT_GE(old, 0);
    ZAV_StopSoundSource(old);  // the slot keeps its source until a play takes it again

    record = std::move(incoming);
    EXPECT_EQ(incoming.buffers[0], 0u);
    EXPECT_EQ(ZAV_GetVolumeSource(old), 0.0f) << "the old play has no owner any more";
    // The new volume must land on the incoming slot alone; the old slot's source still exists, so
    // its gain of 1 can be read to prove it was left out.
    ZAV_SetVolume(record, 0.5f);
    EXPECT_FLOAT_EQ(SourceFloat(SlotSource(incomingSlot), AL_GAIN), 0.5f);
    EXPECT_FLOAT_EQ(SourceFloat(SlotSource(old), AL_GAIN), 1.0f) << "not a play of the new sound";
}

}  // namespace
