// Ogg streams: a reserved pool slot, two buffers decoded in turn and kept
// queued to the end of the data, restarts, refusals and release.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "sound_fixtures.h"
#include "test_support.h"
#include "wait_until.h"
#include "sound/zav_sound_openal.h"

using namespace koravel_test;

namespace {

// Follows an Ogg stream through its life: opening reserves a pool slot and two buffers, playing
// fills and queues them, updates refill what the source has finished, and release gives everything
// back. Refills happen inside the update call, so a test that counts on one first waits for a
// played buffer. The fixture writes its own short tone for every test, which a test may overwrite.
// The helpers find the OpenAL source through the slot index kept in the stream, so they are called
// while it still holds its slot.
class StreamTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        path_ = dir_.file("music.ogg");
        WriteBytes(path_, OggTone(22050, 1, 0.3, 330));  // 13230 bytes of PCM
    }
    // OpenAL counts a finished buffer as queued until it is unqueued, so this can read 2 while one
    // of the two has already played.
    ALint Queued(const ZAV_Sound& stream) { return SourceInt(SlotSource(stream.stream_source_index), AL_BUFFERS_QUEUED); }
    // Waits until the source has played a buffer, so that the next update refills.
    bool WaitForProcessed(const ZAV_Sound& stream) {
        const ALuint source = SlotSource(stream.stream_source_index);
        return WaitUntil([&] { return SourceInt(source, AL_BUFFERS_PROCESSED) > 0; });
    }
    TempDir dir_;
    std::string path_;
};

// The stream is opened but never played, so its source is idle and only the reserved flag keeps
// the pool from giving the slot away.
TEST_F(StreamTest, OpenedStreamHoldsItsSlotUntilReleased) {
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str(), 0.5f, 3.0f);
    const int slot = stream.stream_source_index;
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(zav_sound_source[slot].reserved);
    EXPECT_NE(stream.buffers[0], 0u);
    EXPECT_NE(stream.buffers[1], 0u);
    EXPECT_EQ(stream.format, AL_FORMAT_MONO16);
    EXPECT_EQ(ZAV_GetStreamSoundBufferSize(stream), 32768);
    EXPECT_FLOAT_EQ(stream.volume, 0.5f);
    EXPECT_FLOAT_EQ(stream.ref_distance, 3.0f);

    ZAV_Sound effect = LoadTone(0.05);
    // Looping effects never finish, so each keeps its slot: kPoolSize - 1 of them take everything
    // but the stream's, and one more finds no room.
    effect.loop = true;
    for (int i = 0; i < kPoolSize - 1; ++i)
        EXPECT_NE(ZAV_PlaySound(effect), slot);
    EXPECT_EQ(ZAV_PlaySound(effect), -1) << "the stream's stopped slot is not handed out";

    ZAV_ReleaseStreamSound(stream);
    EXPECT_FALSE(zav_sound_source[slot].reserved);
    // The other slots are still looping, so the released one is the only slot the pool can give.
    EXPECT_EQ(ZAV_PlaySound(effect), slot);
    EXPECT_EQ(ZAV_PlaySound(stream), -1) << "a released stream does not reach the slot's new sound";
}

TEST_F(StreamTest, PlaysToItsEndWithTwoBuffersQueuedThroughout) {
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());
    ZAV_SetStreamSoundBufferSize(stream, 4096);
    EXPECT_EQ(ZAV_GetStreamSoundBufferSize(stream), 4096);
    const int slot = ZAV_PlaySound(stream);
    ASSERT_EQ(slot, stream.stream_source_index);
    // The slot records the address of the caller's own object, so a copy of the stream would not
    // be its owner.
    EXPECT_EQ(zav_sound_source[slot].owner, &stream);
    EXPECT_EQ(Queued(stream), 2);
    EXPECT_TRUE(ZAV_UpdateStreamSound(stream)) << "nothing played yet, nothing refilled";

    // 13230 bytes in 4096-byte refills: the end is found within a few of them.
    int refills = 0;
    // With full fills, the first two buffers take 8192 of the 13230 bytes and leave 5038: one
    // refill of 4096, one of 942, then one that finds no data and returns false. The limit of 10
    // keeps a stream that never reports its end from looping forever.
    bool more = true;
    while (more && refills < 10) {
        // A 4096-byte buffer holds 2048 mono samples, about 93 ms of sound at 22050 Hz.
        ASSERT_TRUE(WaitForProcessed(stream));
        more = ZAV_UpdateStreamSound(stream);
        ++refills;
        EXPECT_EQ(Queued(stream), 2);
    }
    EXPECT_FALSE(more);
    ASSERT_TRUE(WaitForProcessed(stream));
    EXPECT_FALSE(ZAV_UpdateStreamSound(stream)) << "the end stays the end";
    EXPECT_EQ(Queued(stream), 2) << "the old contents play on until the owner releases it";
    ZAV_ReleaseStreamSound(stream);
    EXPECT_FALSE(alIsBuffer(stream.buffers[0]));
}

TEST_F(StreamTest, PlayingAPlayingStreamRestartsItsDecoderWithoutStopping) {
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());
    ZAV_SetStreamSoundBufferSize(stream, 2048);
    const int slot = ZAV_PlaySound(stream);
    ASSERT_GE(slot, 0);
    EXPECT_GT(ov_pcm_tell(stream.oggStream), 0);
    EXPECT_EQ(ZAV_PlaySound(stream), slot);
    // Position 0 means the second play rewound the decoder without decoding anything yet; the next
    // refill reads from the start of the file.
    EXPECT_EQ(ov_pcm_tell(stream.oggStream), 0);
    EXPECT_EQ(SourceState(SlotSource(slot)), AL_PLAYING);
    ZAV_ReleaseStreamSound(stream);
}

TEST_F(StreamTest, PerSoundControlsReachTheStreamsSlotButStopDoesNot) {
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());
    const int slot = ZAV_PlaySound(stream);
    ASSERT_GE(slot, 0);
    const ALuint source = SlotSource(slot);
    // The per-sound stop leaves a stream alone, while volume and pause act on its source.
    ZAV_StopSound(stream);
    EXPECT_EQ(SourceState(source), AL_PLAYING);
    ZAV_SetVolume(stream, 0.25f);
    EXPECT_FLOAT_EQ(SourceFloat(source, AL_GAIN), 0.25f);
    ZAV_PauseSound(stream);
    EXPECT_EQ(SourceState(source), AL_PAUSED);
    ZAV_UnPauseSound(stream);
    EXPECT_EQ(SourceState(source), AL_PLAYING);
    ZAV_PauseSound(stream);
    ZAV_UpdateStreamSound(stream);
    EXPECT_EQ(SourceState(source), AL_PLAYING) << "a pause lasts until the next update";
    ZAV_ReleaseStreamSound(stream);
}

TEST_F(StreamTest, PlayingAStoppedStreamAgainRefillsAFreshQueue) {
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());
    ZAV_SetStreamSoundBufferSize(stream, 2048);
    const int slot = ZAV_PlaySound(stream);
    ASSERT_GE(slot, 0);
    // Stops the source through OpenAL directly, since ZAV_StopSound does not stop a stream.
    alSourceStop(SlotSource(slot));
    EXPECT_EQ(ZAV_PlaySound(stream), slot);
    // A count of 2 shows the old buffers were unqueued before the new ones went in.
    EXPECT_EQ(Queued(stream), 2);
    EXPECT_EQ(SourceState(SlotSource(slot)), AL_PLAYING);
    ZAV_ReleaseStreamSound(stream);
}

TEST_F(StreamTest, StreamShorterThanOneBufferStillPlays) {
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());  // 13230 bytes, buffers of 32768
    const int slot = ZAV_PlaySound(stream);
    ASSERT_GE(slot, 0);
    // The first fill takes all 13230 bytes and the second finds none, so only one buffer is
    // queued.
    EXPECT_EQ(Queued(stream), 1);
    EXPECT_EQ(SourceState(SlotSource(slot)), AL_PLAYING);
    ASSERT_TRUE(WaitForProcessed(stream));
    EXPECT_FALSE(ZAV_UpdateStreamSound(stream));
    ZAV_ReleaseStreamSound(stream);
}

TEST_F(StreamTest, FillGivesUpOnADecoderThatOnlyFails) {
    // Damaged pages between the headers and the audio, each of which only
    // makes the decoder report a hole: a dozen are more than one fill reads
    // past in a row, and fewer than two fills do.
    WriteBytes(path_, OggWithHoles(OggTone(22050, 1, 0.3, 330), 12));
    // The headers come before the damage, so opening succeeds and the holes are first met by a
    // fill.
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());
    ASSERT_NE(stream.oggStream, nullptr);
    EXPECT_FALSE(ZAV_StreamSound(stream, stream.buffers[0]));
    EXPECT_TRUE(ZAV_StreamSound(stream, stream.buffers[0])) << "the next fill reads on to the audio";
    ZAV_ReleaseStreamSound(stream);
}

TEST_F(StreamTest, WhatCannotStreamComesBackEmpty) {
    WriteBytes(dir_.file("tone.wav"), WavTone(22050, 1, 0.05, 440));
    const std::string surround = OggTone(44100, 6, 0.05, 440);
    // An empty file would be refused for another reason than its channel count.
    ASSERT_FALSE(surround.empty());
    WriteBytes(dir_.file("surround.ogg"), surround);
    // A refused file is reported once, with why; a missing one is absent, not refused.
    const struct {
        const char* name;
        const char* reason;  // null: nothing on standard error
    } cases[] = {{"missing.ogg", nullptr}, {"tone.wav", "not Ogg Vorbis"}, {"surround.ogg", "6 sound channels"}};
    for (const auto& c : cases) {
        const std::string path = dir_.file(c.name);
        testing::internal::CaptureStderr();
        ZAV_Sound stream = ZAV_OpenStreamSound(path.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.reason) {
            EXPECT_TRUE(IsOneLoadFailureLine(err, path)) << c.name;
            EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "") << c.name;
        }
        EXPECT_EQ(stream.stream_source_index, -1) << c.name;
        EXPECT_EQ(stream.buffers[0], 0u) << c.name;
        EXPECT_EQ(stream.oggStream, nullptr) << c.name;
        EXPECT_EQ(ZAV_PlaySound(stream), -1) << c.name;
    }
    // The refused opens must not leave a slot reserved, or the pool would shrink with each bad
    // file.
    for (int i = 0; i < kPoolSize; ++i)
        EXPECT_FALSE(zav_sound_source[i].reserved);
}

TEST_F(StreamTest, NoFreeSlotLeavesNothingHalfOpen) {
    ZAV_Sound effect = LoadTone(0.05);
    // Looping keeps every slot busy, so the open cannot find one that has just finished.
    effect.loop = true;
    for (int i = 0; i < kPoolSize; ++i)
        ASSERT_GE(ZAV_PlaySound(effect), 0);
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());
    EXPECT_EQ(stream.stream_source_index, -1);
    EXPECT_EQ(stream.buffers[0], 0u);
    EXPECT_EQ(stream.oggStream, nullptr);
}

TEST_F(StreamTest, ReleaseFreesTheDecoderAndSlotAfterAPerSlotFree) {
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());
    const int slot = stream.stream_source_index;
    ASSERT_GE(slot, 0);
    ZAV_PlaySound(stream);
    ZAV_FreeSoundSource(slot);  // the slot's source is gone, the stream still open

    ZAV_ReleaseStreamSound(stream);
    EXPECT_EQ(stream.oggStream, nullptr) << "the decoder and its file are closed";
    EXPECT_FALSE(zav_sound_source[slot].reserved) << "the slot goes back to the pool";
    ZAV_Sound effect = LoadTone(0.05);
    effect.loop = true;
    // Fills as many slots as lie before the stream's, so that the next free one should be the
    // released slot. With slot 0 the loop does nothing and the first effect must land there.
    for (int i = 0; i < slot; ++i)
        ASSERT_GE(ZAV_PlaySound(effect), 0);
    EXPECT_EQ(ZAV_PlaySound(effect), slot);
}

// The decoder belongs to the stream and not to the sound device, so closing sound first must not
// keep release from closing it.
TEST_F(StreamTest, ReleaseAfterSoundClosedStillClosesTheDecoder) {
    ZAV_Sound stream = ZAV_OpenStreamSound(path_.c_str());
    ASSERT_NE(stream.oggStream, nullptr);
    ZAV_CloseSound();
    ZAV_ReleaseStreamSound(stream);
    EXPECT_EQ(stream.oggStream, nullptr);
}

}  // namespace
