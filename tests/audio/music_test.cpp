// The tunes: loading, replacing and stopping, and playing on in the background.
#include "AudioFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

TEST_F(MusicTest, ATuneThatEndsGoesOnAtItsRestartPositionPastTheIntro) {
  // A low output rate keeps the minute and more of mixing cheap.
  CloseSoundDevice();
  platform::SetSoundDeviceOpener([] { return platform::OpenMemorySoundDevice(8000); });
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
  const int restart = platform::GetSongInfo(TuneHandle).RestartOrder;
  EXPECT_GT(restart, 0) << "the game tune's intro is not repeated";
  EXPECT_EQ(platform::SongGetOrder(TuneHandle), restart);
  EXPECT_GT(lastOrder, 5);
  EXPECT_GT(Peak(Device().Mix(8000)), 2000);
}

double Rms(const std::vector<int16_t>& out, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(out[i]) * out[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

TEST_F(MusicTest, StoppingOrSwitchingATuneFadesItOutInsteadOfCuttingIt) {
  // What the tune would have played on: the same tune, mixed the same way, not stopped.
  PlayTune("1.xm");
  Listen(2000);
  const auto goingOn = Listen(100);
  const double level = Rms(goingOn, 0, 960);
  ASSERT_GT(level, 300.0) << "the tune is audible at this point";

  for (const char* next : {"", "absent.xm"}) {
    SCOPED_TRACE(*next ? "switching to a missing tune" : "stopping");
    PlayTune("1.xm");
    Listen(2000);
    if (*next)
      PlayTune(next);
    else
      StopTune();
    const auto after = Listen(100);
    // Each 2.5 ms of the fade carries less of the tune than the one before, starting from
    // nearly all of it; 40 ms on, it is gone.
    double last = 1.0;
    for (size_t from = 0; from + 240 <= 1920; from += 240) {
      const double share =
          Rms(after, from, from + 240) / std::max(Rms(goingOn, from, from + 240), 1.0);
      if (from == 0) {
        EXPECT_GT(share, 0.8);
      }
      EXPECT_LE(share, last + 0.02) << "at frame " << from / 2;
      last = share;
    }
    EXPECT_EQ(Peak(std::vector<int16_t>(after.begin() + 3840, after.end())), 0);
  }
}

}  // namespace
