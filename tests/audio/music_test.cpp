// The tunes: loading, replacing and stopping, and playing on in the background.
#include "AudioFixture.h"

#include "platform/sound/ModulePlayer.h"

namespace {

using MusicTest = AudioTest;

TEST_F(MusicTest, MissingTuneLeavesNoHandleAndTheNextCallWorks) {
  PlayTune("2.xm");
  const uint32_t menu = TuneHandle;
  PlayTune("absent.xm");
  EXPECT_EQ(TuneHandle, 0u);
  EXPECT_FALSE(platform::GetSongInfo(menu).Loaded);  // the previous tune was freed
  EXPECT_EQ(Peak(Listen(200)), 0);
  PlayTune("1.xm");
  EXPECT_NE(TuneHandle, 0u);
  EXPECT_TRUE(platform::GetSongInfo(TuneHandle).Playing);
  EXPECT_GT(Peak(Listen(2000)), 2000);
}

TEST_F(MusicTest, StopTuneWithNothingLoadedKeepsTheHandleAtZero) {
  StopTune();
  EXPECT_EQ(TuneHandle, 0u);
  PlayTune("2.xm");
  StopTune();
  EXPECT_EQ(TuneHandle, 0u);
  EXPECT_EQ(Peak(Listen(100)), 0);
}

TEST_F(MusicTest, PlayingTheSameTuneAgainStartsItFromTheBeginning) {
  PlayTune("1.xm");
  const uint32_t first = TuneHandle;
  Listen(10000);
  ASSERT_GT(platform::SongGetOrder(first), 0);
  PlayTune("1.xm");
  EXPECT_NE(TuneHandle, first);
  EXPECT_FALSE(platform::GetSongInfo(first).Loaded);
  Listen(100);
  EXPECT_EQ(platform::SongGetOrder(TuneHandle), 0);
}

TEST_F(MusicTest, ATuneThatEndsStartsAgainFromItsBeginning) {
  // A low output rate keeps the minute and more of mixing cheap.
  CloseSoundDevice();
  platform::SetSoundDeviceFactory([] { return platform::OpenMemorySoundDevice(8000); });
  OpenSoundDevice();
  PlayTune("1.xm");
  const int length = platform::GetSongInfo(TuneHandle).DurationMs;
  int lastOrder = 0;
  for (int ms = 0; ms < length - 2000; ms += 1000) {
    Device().Mix(8000);
    lastOrder = std::max(lastOrder, platform::SongGetOrder(TuneHandle));
  }
  EXPECT_EQ(platform::GetSongInfo(TuneHandle).Restarts, 0u);
  Device().Mix(4 * 8);  // up to the end and a little beyond
  Device().Mix(8000 * 3);
  EXPECT_EQ(platform::GetSongInfo(TuneHandle).Restarts, 1u);
  EXPECT_EQ(platform::SongGetOrder(TuneHandle), 0);
  EXPECT_GT(lastOrder, 5);
  EXPECT_GT(Peak(Device().Mix(8000)), 2000);
}

}  // namespace
