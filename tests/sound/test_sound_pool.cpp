// The sound device, the source pool with its free-slot scan, the global
// switches, and the per-slot operations, on OpenAL Soft's null device.
#include <gtest/gtest.h>

#include <climits>

#include "sound_fixtures.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

// Compares only as many components as are expected, at most six, the size of an orientation. The
// -9 filling makes a query that writes nothing fail instead of matching by chance.
void ExpectVector(ALenum property, const std::vector<float>& expected) {
    float value[6] = {-9, -9, -9, -9, -9, -9};
    alGetListenerfv(property, value);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(value[i], expected[i]) << "component " << i;
}

TEST_F(SoundTest, StartsWithEfxAndAListenerFacingAhead) {
    EXPECT_EQ(initResult_, 2);  // OpenAL Soft offers EFX on the null device
    EXPECT_TRUE(zav_sound_isEFX);
    ExpectVector(AL_POSITION, {0, 0, 0});
    ExpectVector(AL_VELOCITY, {0, 0, 0});
    // An orientation is two vectors in a row: the facing direction, here along negative z, then
    // the up direction along positive y.
    ExpectVector(AL_ORIENTATION, {0, 0, -1, 0, 1, 0});
}

// Looping plays fill the whole pool, so every later answer of the scan comes from a slot freed on
// purpose. The checks use slots up to 3, so the pool needs at least four.
TEST_F(SoundTest, ScanHandsOutFreeSlotsLowestFirstAndNeverABusyOrReservedOne) {
    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    for (int i = 0; i < kPoolSize; ++i)
        ASSERT_EQ(ZAV_PlaySound(sound), i);
    ZAV_PauseSoundSource(2);
    EXPECT_EQ(ZAV_GetFreeSoundSource(), -1) << "playing and paused slots are busy";
    EXPECT_EQ(SourceState(SlotSource(0)), AL_PLAYING) << "nothing sounding is cut off";

    // Slot 3 is stopped before slot 1, so the last answer of 1 shows that the scan goes by index
    // and not by which slot was freed first. Being handed out does not make a slot busy; only a
    // play or the reserved flag does.
    ZAV_StopSoundSource(3);
    ZAV_StopSoundSource(1);
    zav_sound_source[1].reserved = true;
    EXPECT_EQ(ZAV_GetFreeSoundSource(), 3) << "a reserved slot is skipped even while stopped";
    zav_sound_source[1].reserved = false;
    EXPECT_EQ(ZAV_GetFreeSoundSource(), 1);
}

// The source is dirtied with looping, gain and position, then the slot is asked for again. Nothing
// was played, so the same slot comes back, and none of the earlier settings may leak into its next
// play.
TEST_F(SoundTest, ScanGivesTheSlotAFreshSourceAndLeavesTheListenerAlone) {
    const int slot = ZAV_GetFreeSoundSource();
    ASSERT_GE(slot, 0);
    const float away[3] = {5, 6, 7};
    alSourcei(SlotSource(slot), AL_LOOPING, AL_TRUE);
    alSourcef(SlotSource(slot), AL_GAIN, 0.25f);
    alSourcefv(SlotSource(slot), AL_POSITION, away);

    ASSERT_EQ(ZAV_GetFreeSoundSource(), slot);
    // The source name is read again after the scan, because the slot may now hold a different
    // source from the one dirtied above.
    const ALuint source = SlotSource(slot);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 1.0f);
    float position[3] = {-1, -1, -1};
    alGetSourcefv(source, AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 0.0f);
    ExpectVector(AL_ORIENTATION, {0, 0, -1, 0, 1, 0});
}

// With the pool full, the freed slot is the only one the next play can take. A source name of 0
// marks a slot without a source, and the play has to give it a working one again.
TEST_F(SoundTest, FreedSlotIsFreeForTheNextPlay) {
    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    for (int i = 0; i < kPoolSize; ++i)
        ASSERT_EQ(ZAV_PlaySound(sound), i);
    ZAV_FreeSoundSource(2);
    EXPECT_EQ(zav_sound_source[2].source, 0u);
    EXPECT_EQ(ZAV_GetSoundSourceOffset(2), -1) << "operations skip a slot without a source";
    EXPECT_EQ(ZAV_PlaySound(sound), 2);
    EXPECT_EQ(SourceState(SlotSource(2)), AL_PLAYING);
}

// This tone does not loop, so it ends by itself. A stopped source counts as free without any call
// to release it, and the slot's owner then changes to the new record.
TEST_F(SoundTest, FinishedPlayLeavesItsSlotToTheNextPlay) {
    ZAV_Sound sound = LoadTone(0.03);
    ZAV_Sound other = LoadTone(0.03);
    ASSERT_EQ(ZAV_PlaySound(sound), 0);
    ASSERT_TRUE(WaitForState(SlotSource(0), AL_STOPPED));
    EXPECT_EQ(ZAV_PlaySound(other), 0);
    EXPECT_EQ(zav_sound_source[0].owner, &other);
}

// Every per-slot operation given an index outside the pool, -1 above all.
class SlotIndexTest : public SoundTest, public testing::WithParamInterface<int> {};

// A refused play returns -1, and callers may pass that straight on to these operations. The
// setters pass by not touching memory outside the pool; the getters answer 0, false or -1.
TEST_P(SlotIndexTest, OperationsOutsideThePoolDoNothing) {
    const int index = GetParam();
    const float here[3] = {1, 2, 3};
    ZAV_FreeSoundSource(index);
    ZAV_StopSoundSource(index);
    ZAV_PauseSoundSource(index);
    ZAV_UnPauseSoundSource(index);
    ZAV_LoopSoundSource(index);
    ZAV_LoopSoundSource(index, true);
    ZAV_SetPitchSource(index, 1.5f);
    ZAV_SetVolumeSource(index, 0.5f);
    ZAV_SetRollOffFactorSource(index, 2.0f);
    ZAV_SetSoundSourceReferenceDistance(index, 2.0f);
    ZAV_SetSoundSourceOffset(index, 100);
    ZAV_UpdateSoundSource(index, here);
    ZAV_EAX_SetEffectSoundSource(index, 0);
    EXPECT_EQ(ZAV_GetVolumeSource(index), 0.0f);
    EXPECT_FALSE(ZAV_StoreVolumeSource(index));
    EXPECT_FALSE(ZAV_ReStoreVolumeSource(index));
    EXPECT_EQ(ZAV_GetSoundSourceEndOffset(index), -1);
    EXPECT_EQ(ZAV_GetSoundSourceOffset(index), -1);
}

// The pool size itself is the first index past the end, which catches a bounds check that is off
// by one.
INSTANTIATE_TEST_SUITE_P(Indices, SlotIndexTest, testing::Values(-1, SoundTest::kPoolSize, 1000, INT_MIN));

// The pitch passed in and the value expected to be kept after clamping to 0..2.
struct PitchCase {
    float asked;
    float stored;
};
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.asked; }

class GlobalPitchTest : public SoundTest, public testing::WithParamInterface<PitchCase> {};

// No sound is played here, so the global pitch has to reach idle slots too, not just those that
// are sounding.
TEST_P(GlobalPitchTest, IsClampedAndGivenToEverySlot) {
    ZAV_SetPitch(GetParam().asked);
    EXPECT_FLOAT_EQ(zav_sound_pitch, GetParam().stored);
    for (int i = 0; i < kPoolSize; ++i)
        EXPECT_FLOAT_EQ(SourceFloat(SlotSource(i), AL_PITCH), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Pitches, GlobalPitchTest,
                         testing::Values(PitchCase{3.0f, 2.0f}, PitchCase{-1.0f, 0.0f}, PitchCase{0.5f, 0.5f}));

// The master volume is lowered to 0.8 so that the volume checks can tell scaling by the owner's
// master from plain assignment.
TEST_F(SoundTest, SlotControlsActOnTheSlotsSource) {
    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    sound.master_volume = 0.8f;
    const int slot = ZAV_PlaySound(sound);
    ASSERT_GE(slot, 0);
    const ALuint source = SlotSource(slot);

    ZAV_PauseSoundSource(slot);
    EXPECT_EQ(SourceState(source), AL_PAUSED);
    ZAV_UnPauseSoundSource(slot);
    EXPECT_EQ(SourceState(source), AL_PLAYING);
    ZAV_StopSoundSource(slot);
    ZAV_UnPauseSoundSource(slot);
    EXPECT_EQ(SourceState(source), AL_STOPPED) << "a stopped source is not restarted";

    ZAV_LoopSoundSource(slot);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE) << "the toggle flips the looping the play set";
    ZAV_LoopSoundSource(slot);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
    ZAV_LoopSoundSource(slot, false);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);

    // A slot's pitch is multiplied by the global pitch: 1.5 by 0.5 gives 0.75 at the source.
    ZAV_SetPitch(0.5f);
    ZAV_SetPitchSource(slot, 1.5f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_PITCH), 0.75f);

    // The asked volume is scaled by the owner's master before clamping: 0.8 by 2 is 1.6 and
    // becomes 1, while 0.8 by 0.5 gives 0.4. Clamping first would give 0.8 in the first case.
    ZAV_SetVolumeSource(slot, 2.0f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 1.0f) << "clamped after scaling";
    ZAV_SetVolumeSource(slot, 0.5f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 0.4f);
    EXPECT_FLOAT_EQ(sound.volume, 1.0f) << "the owner's own volume is not changed";

    ZAV_SetRollOffFactorSource(slot, 3.0f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_ROLLOFF_FACTOR), 3.0f);
    ZAV_SetSoundSourceReferenceDistance(slot, 9.0f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_REFERENCE_DISTANCE), 9.0f);
}

// Storing and restoring work on the volume in the owner's record, reached through the slot.
// Restoring brings 0.6 back over 0.1 but leaves the source's gain alone.
TEST_F(SoundTest, StoredVolumeComesBackToTheOwnerOnly) {
    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    const int slot = ZAV_PlaySound(sound);
    ASSERT_GE(slot, 0);
    sound.volume = 0.6f;
    EXPECT_FLOAT_EQ(ZAV_GetVolumeSource(slot), 0.6f);
    EXPECT_TRUE(ZAV_StoreVolumeSource(slot));
    sound.volume = 0.1f;
    EXPECT_TRUE(ZAV_ReStoreVolumeSource(slot));
    EXPECT_FLOAT_EQ(sound.volume, 0.6f);
    EXPECT_FLOAT_EQ(SourceFloat(SlotSource(slot), AL_GAIN), 1.0f) << "reaches the source at the next change";

    // Without an owner there is no record to read a volume or a length from, so these calls report
    // failure even though the slot still has its source.
    zav_sound_source[slot].owner = nullptr;
    EXPECT_FALSE(ZAV_StoreVolumeSource(slot));
    EXPECT_EQ(ZAV_GetSoundSourceEndOffset(slot), -1);
}

TEST_F(SoundTest, ByteOffsetsMoveThePlayPosition) {
    ZAV_Sound sound = LoadTone(0.5);  // 11025 mono 16-bit frames
    const int slot = ZAV_PlaySound(sound);
    ASSERT_GE(slot, 0);
    // Pausing holds the play position still, so the offset read back below is exactly the one that
    // was set.
    ZAV_PauseSoundSource(slot);
    // Offsets count bytes: 11025 frames of 2 bytes make 22050. The 20000 set next is frame 10000,
    // a whole frame, so no rounding disturbs the comparison.
    EXPECT_EQ(ZAV_GetSoundSourceEndOffset(slot), 22050);
    ZAV_SetSoundSourceOffset(slot, 20000);
    EXPECT_EQ(ZAV_GetSoundSourceOffset(slot), 20000);
}

// The listener is moved away first, so the zeros show that turning the mode on resets it. While
// the mode is on, listener and slot updates are ignored, and even a play given a position is flat.
TEST_F(SoundTest, TwoDimensionalModeHoldsTheListenerAtTheOrigin) {
    const float where[3] = {4, 5, 6};
    alListenerfv(AL_POSITION, where);
    alListenerfv(AL_VELOCITY, where);
    ZAV_SoundSet2dMode(true);
    EXPECT_TRUE(ZAV_SoundGet2dMode());
    ExpectVector(AL_POSITION, {0, 0, 0});
    ExpectVector(AL_VELOCITY, {0, 0, 0});

    ZAV_UpdateListener(where, where);
    ExpectVector(AL_POSITION, {0, 0, 0});

    ZAV_Sound sound = LoadTone(0.05);
    sound.loop = true;
    const int slot = ZAV_PlaySound(sound, where);
    ASSERT_GE(slot, 0);
    ZAV_UpdateSoundSource(slot, where);
    float position[3] = {-1, -1, -1};
    alGetSourcefv(SlotSource(slot), AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 0.0f) << "a 2D play sits on the listener and stays there";

    // The same update that was ignored before now takes effect, so it was the mode and not the
    // slot that held the source in place.
    ZAV_SoundSet2dMode(false);
    ZAV_UpdateSoundSource(slot, where);
    alGetSourcefv(SlotSource(slot), AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 4.0f);
}

// The sound is loaded before closing, so the refused play is due to the closed device and not to
// an empty record. Starting again takes both calls, the device first and then a new pool, which
// may have another size.
TEST_F(SoundTest, ClosedSoundIsQuietAndCanStartAgain) {
    ZAV_Sound sound = LoadTone(0.05);
    ZAV_CloseSound();
    EXPECT_FALSE(zav_sound_init);
    EXPECT_EQ(zav_sound_source, nullptr);
    EXPECT_EQ(ZAV_GetFreeSoundSource(), -1);
    EXPECT_EQ(ZAV_PlaySound(sound), -1);
    ZAV_StopSoundSource(0);  // must not reach the released pool
    EXPECT_EQ(ZAV_GetSoundSourceOffset(0), -1);

    ASSERT_NE(ZAV_InitSound(), 0);
    EXPECT_EQ(ZAV_InitSoundSource(2), 2);
}

// This uses no fixture, so nothing opens a device or context beforehand. Both calls must answer 0
// and leave the pool pointer null instead of building slots without sources.
TEST(SoundWithoutContext, MakesNoSources) {
    EXPECT_EQ(ZAV_GetMaxSoundSource(24), 0);
    EXPECT_EQ(ZAV_InitSoundSource(24), 0);
    EXPECT_EQ(zav_sound_source, nullptr);
}

}  // namespace
