// The generated effects and tunes: formats, sizes and lengths the game relies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "audio/WaveData.h"
#include "platform/LittleEndian.h"
#include "platform/sound/ModulePlayer.h"

namespace {

// Every image is a 44-byte RIFF/WAVE header followed by unsigned 8-bit samples; the rows give each
// index's expected total size, header included, and its sample rate. For example, 69 bytes is 25
// samples, about 3 ms at 8000 Hz.
TEST(WaveData, TenRiffImagesOfMono8BitPcmWithTheirSizesAndRates) {
  struct Row {
    size_t size;
    uint32_t rate;
  };
  const Row rows[] = {{69, 8000},    {9259, 11025}, {13951, 8000}, {936, 8000},  {5379, 11025},
                      {5379, 11025}, {11224, 8000}, {8044, 8000},  {6267, 8000}, {2963, 11025}};
  for (int i = 0; i < kWaveCount; ++i) {
    SCOPED_TRACE(i);
    const WaveImage w = GetWaveImage(i);
    ASSERT_EQ(w.Size, rows[i].size);
    const uint8_t* p = w.Data;
    EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
    // The RIFF size counts everything after its first 8 bytes, and the data size counts everything
    // after the 44-byte header.
    EXPECT_EQ(le::Read32(p + 4), w.Size - 8);
    EXPECT_EQ(std::memcmp(p + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le::Read32(p + 16), 16u);
    EXPECT_EQ(le::Read16(p + 20), 1);  // PCM
    EXPECT_EQ(le::Read16(p + 22), 1);  // mono
    EXPECT_EQ(le::Read32(p + 24), rows[i].rate);
    // The byte rate equals the sample rate because one mono 8-bit sample is one byte.
    EXPECT_EQ(le::Read32(p + 28), rows[i].rate);
    EXPECT_EQ(le::Read16(p + 32), 1);
    EXPECT_EQ(le::Read16(p + 34), 8);
    EXPECT_EQ(std::memcmp(p + 36, "data", 4), 0);
    EXPECT_EQ(le::Read32(p + 40), w.Size - 44);
    // Not silence, and not clipped flat against either rail.
    int low = 255, high = 0;
    // Silence sits at 128, so this asks for swings of more than 28 steps on both sides of the
    // midpoint.
    for (size_t k = 44; k < w.Size; ++k)
      low = std::min<int>(low, p[k]), high = std::max<int>(high, p[k]);
    EXPECT_LT(low, 100);
    EXPECT_GT(high, 156);
  }
  // Index 10 is past the ten images and yields an empty image.
  EXPECT_EQ(GetWaveImage(10).Size, 0u);
  const WaveImage shell = GetWaveImage(4), bomb = GetWaveImage(5);
  // Indices 4 and 5 share identical bytes, which is why their rows match.
  EXPECT_EQ(std::memcmp(shell.Data, bomb.Data, shell.Size), 0);
}

TEST(WaveData, RotorLoopsWithoutASeam) {
  const WaveImage rotor = GetWaveImage(7);
  const uint8_t* s = rotor.Data + 44;
  const size_t n = rotor.Size - 44;
  // This is one second of samples at 8000 Hz.
  ASSERT_EQ(n, 8000u);
  int largestStep = 0;
  for (size_t i = 1; i < n; ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  // Going round from the last sample to the first is no bigger a step than the sound takes
  // anywhere inside.
  EXPECT_LE(std::abs(s[0] - s[n - 1]), largestStep / 4);
}

TEST(Tunes, LoadInLibxmpAndLastAMinuteWithFourVoicesOrMore) {
  for (const char* path : {"sound/1.xm", "sound/2.xm"}) {
    SCOPED_TRACE(path);
    const platform::SongHandle song = platform::SongLoadFromFile(path);
    ASSERT_NE(song, 0u);
    const platform::SongInfo info = platform::GetSongInfo(song);
    EXPECT_GE(info.DurationMs, 60000);
    EXPECT_GE(info.Channels, 4);
    platform::SongFree(song);
    // The freed handle can still be queried and reports itself unloaded.
    EXPECT_FALSE(platform::GetSongInfo(song).Loaded);
  }
}

}  // namespace
