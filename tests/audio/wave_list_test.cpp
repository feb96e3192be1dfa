// The wave list: positional pan and volume, the sound switch, and the copy pool.
#include "AudioFixture.h"

namespace {

// The getters fill an out-parameter; each wrapper starts it at 0 and returns it as the call leaves
// it.
int32_t PanOf(platform::SoundBuffer& b) {
  int32_t v = 0;
  b.GetPan(v);
  return v;
}
int32_t VolumeOf(platform::SoundBuffer& b) {
  int32_t v = 0;
  b.GetVolume(v);
  return v;
}

using WaveListTest = AudioTest;

TEST_F(WaveListTest, EntriesAreTheTenEffectsInOrder) {
  struct Row {
    const char* name;
    int limit;
  };
  // A limit of 0 lets copies overlap without bound, as entry 8 does below; Shot allows two copies,
  // and Win and Vert one each.
  const Row rows[] = {{"CheckMenu", 0}, {"Win", 1},  {"Loose", 0}, {"Shot", 2}, {"Snarad", 0},
                      {"Bomba", 0},     {"Expl", 0}, {"Vert", 1},  {"Hit", 0},  {"Bonus", 0}};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DXWaveList1[i].Name, rows[i].name);
    EXPECT_EQ(DXWaveList1[i].MaxPlayingCount, rows[i].limit);
    EXPECT_FALSE(DXWaveList1[i].Looped);
  }
}

TEST_F(WaveListTest, PositionSetsPanFromXAndVolumeFromY) {
  struct Case {
    int x, y;
    int32_t pan, volume;
  };
  // Pan is 10 per pixel from centre x 400, and volume is -800 plus y. For x 123, (123 - 400) * 10
  // = -2770; for y 456, -800 + 456 = -344.
  const Case cases[] = {{0, 300, -4000, -500},
                        {800, 300, 4000, -500},
                        {400, 0, 0, -800},
                        {400, 600, 0, -200},
                        {123, 456, -2770, -344}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
    PlaySoundAt(c.x, c.y, 6);
    // The copy just started is the last one in the pool.
    platform::SoundBuffer& copy = *DXWaveList1[6].Pool().back();
    EXPECT_EQ(PanOf(copy), c.pan);
    EXPECT_EQ(VolumeOf(copy), c.volume);
  }
}

TEST_F(WaveListTest, VolumeAboveFullIsRefusedAndTheCopyKeepsItsVolume) {
  PlaySoundAt(400, 600, 3);
  Listen(200);  // the shot ends, its copy is free again
  // y 900 would give -800 + 900 = +100, above full volume 0, so that volume is refused while the
  // pan (100 - 400) * 10 = -3000 still applies.
  PlaySoundAt(100, 900, 3);
  // A pool of one shows the finished copy was reused rather than a second one made.
  ASSERT_EQ(DXWaveList1[3].Pool().size(), 1u);
  platform::SoundBuffer& copy = *DXWaveList1[3].Pool()[0];
  EXPECT_EQ(VolumeOf(copy), -200);
  EXPECT_EQ(PanOf(copy), -3000);
  EXPECT_TRUE(Status(copy) & platform::SOUND_STATUS_PLAYING);
}

TEST_F(WaveListTest, SoundOffLeavesPositionalPlaysAloneAndPlaysOthersSilently) {
  SetSoundPosition(100, 500, 3);
  SetSoundEnabled(false);
  // While sound is off, a positional play keeps the pan from SetSoundPosition, leaves the entry at
  // -10000, makes no copy and is not counted.
  PlaySoundAt(700, 100, 3);
  EXPECT_EQ(DXWaveList1[3].Pan, -3000);
  EXPECT_EQ(DXWaveList1[3].Volume, -10000);
  EXPECT_TRUE(DXWaveList1[3].Pool().empty());
  EXPECT_EQ(SoundPlayCount(3), 0u);

  // A plain play still starts and counts a copy, but at -10000, so the mix stays at zero.
  PlaySound(3);
  ASSERT_EQ(DXWaveList1[3].Pool().size(), 1u);
  EXPECT_EQ(VolumeOf(*DXWaveList1[3].Pool()[0]), -10000);
  EXPECT_TRUE(Status(*DXWaveList1[3].Pool()[0]) & platform::SOUND_STATUS_PLAYING);
  EXPECT_EQ(SoundPlayCount(3), 1u);
  EXPECT_EQ(Peak(Listen(50)), 0);
}

TEST_F(WaveListTest, SoundOnSetsEveryVolumeToFullUntilTheNextPositionalPlay) {
  SetSoundEnabled(false);
  SetSoundPosition(0, 100, 6);
  // Turning sound on resets each entry to volume 0, and a plain play uses that volume.
  SetSoundEnabled(true);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(DXWaveList1[i].Volume, 0) << i;
  PlaySound(9);
  EXPECT_EQ(VolumeOf(*DXWaveList1[9].Pool()[0]), 0);
  EXPECT_GT(Peak(Listen(50)), 3000);

  // The next positional play recomputes the volume from y: 0 gives -800.
  PlaySoundAt(0, 0, 6);
  EXPECT_EQ(VolumeOf(*DXWaveList1[6].Pool()[0]), -800);
}

TEST_F(WaveListTest, ThirdOverlappingShotRestartsTheOldestOfTwoCopies) {
  PlaySoundAt(100, 500, 3);
  Listen(30);
  PlaySoundAt(200, 500, 3);
  Listen(30);
  const auto first = DXWaveList1[3].Pool()[0], second = DXWaveList1[3].Pool()[1];
  // Both copies are busy under the limit of 2, so the oldest copy restarts and moves to the back
  // of the pool. Positions are in samples at 8000 Hz, so 6 ms is 48 and 30 ms is 240, and x 300
  // gives a pan of -1000.
  PlaySoundAt(300, 500, 3);
  Listen(5);
  const auto& pool = DXWaveList1[3].Pool();
  ASSERT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool[0], second);
  EXPECT_EQ(pool[1], first);
  EXPECT_LT(Position(*first), 8000u * 6 / 1000);  // restarted: within the first 6 ms
  EXPECT_GT(Position(*second), 8000u * 30 / 1000);
  EXPECT_EQ(PanOf(*first), -1000);
  // The restart counts as a play.
  EXPECT_EQ(SoundPlayCount(3), 3u);
}

TEST_F(WaveListTest, RotorRestartsItsSingleCopy) {
  PlaySoundAt(100, 100, 7);
  Listen(400);
  // The single copy restarts from sample 0 and takes the new pan, 3000 for x 700.
  PlaySoundAt(700, 100, 7);
  ASSERT_EQ(DXWaveList1[7].Pool().size(), 1u);
  platform::SoundBuffer& copy = *DXWaveList1[7].Pool()[0];
  EXPECT_EQ(Position(copy), 0u);
  EXPECT_EQ(PanOf(copy), 3000);
  EXPECT_TRUE(Status(copy) & platform::SOUND_STATUS_PLAYING);
}

TEST_F(WaveListTest, UnlimitedEntriesOverlapAndReuseFinishedCopiesInPlace) {
  for (int k = 0; k < 3; ++k) PlaySound(8);
  ASSERT_EQ(DXWaveList1[8].Pool().size(), 3u);
  const auto pool = DXWaveList1[8].Pool();
  Listen(1000);  // all three have ended
  // The first finished copy is restarted in place, so the pool is unchanged and only pool[0]
  // plays.
  PlaySound(8);
  EXPECT_EQ(DXWaveList1[8].Pool(), pool);
  EXPECT_TRUE(Status(*pool[0]) & platform::SOUND_STATUS_PLAYING);
  EXPECT_FALSE(Status(*pool[1]) & platform::SOUND_STATUS_PLAYING);
  // Copies share the entry's sample data.
  EXPECT_EQ(pool[0]->Data(), pool[2]->Data());
}

TEST_F(WaveListTest, LostBuffersAreRestoredAndThePlayGoesOn) {
  PlaySound(6);
  Device().LoseBuffers();
  // This play finds the buffers lost and restores them once before it starts.
  PlaySound(6);
  EXPECT_EQ(Device().RestoreCount(), 1u);
  ASSERT_EQ(DXWaveList1[6].Pool().size(), 1u);  // the lost copy was stopped, so it is free
  EXPECT_TRUE(Status(*DXWaveList1[6].Pool()[0]) & platform::SOUND_STATUS_PLAYING);
  EXPECT_GT(Peak(Listen(100)), 1000);
}

TEST_F(WaveListTest, WithoutADeviceEveryCallIsHarmlessAndStillCounted) {
  CloseSoundDevice();
  platform::SetSoundDeviceOpener([] { return platform::OpenSilentSoundDevice(); });
  OpenSoundDevice();
  EXPECT_FALSE(Device().Available());
  SetSoundEnabled(true);
  PlaySound(0);
  PlaySoundAt(10, 20, 3);
  SetSoundPosition(10, 20, 7);
  // Indices -1 and 10 lie outside the list and are not counted.
  PlaySound(-1);
  PlaySound(10);
  EXPECT_EQ(SoundPlayCount(0), 1u);
  // Without a device, a positional play is counted even though no copy exists, unlike when sound
  // is switched off.
  EXPECT_EQ(SoundPlayCount(3), 1u);
  EXPECT_TRUE(DXWaveList1[3].Pool().empty());
  EXPECT_EQ(Peak(Listen(20)), 0);
}

}  // namespace
