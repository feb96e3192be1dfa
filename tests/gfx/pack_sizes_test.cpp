// The generated picture pack must match the size table the game cuts its frames with.
// The BMP headers are read here directly, independent of the game's own decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "gfx/PackSizes.h"
#include "platform/LittleEndian.h"

namespace {

struct Entry {
  size_t offset;    // of the payload in the pack
  uint32_t length;  // the entry's length field
};

class PackSizesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in("Data/Data.pp", std::ios::binary);
    ASSERT_TRUE(in) << "Data/Data.pp not found in the run folder";
    pack_.assign(std::istreambuf_iterator<char>(in), {});
    size_t at = 0;
    while (at + 4 <= pack_.size()) {
      const uint32_t len = le::Read32(pack_.data() + at);
      ASSERT_LE(at + 4 + len, pack_.size()) << "entry " << entries_.size() << " is cut short";
      entries_.push_back({at + 4, len});
      at += 4 + len;
    }
    ASSERT_EQ(at, pack_.size()) << "trailing bytes after the last entry";
  }
  std::vector<uint8_t> pack_;
  std::vector<Entry> entries_;
};

TEST_F(PackSizesTest, EveryEntryIsABmpOfTheTabledSize) {
  ASSERT_GE(entries_.size(), size_t(kPackImageCount));
  for (int i = 0; i < kPackImageCount; ++i) {
    SCOPED_TRACE(testing::Message() << "pack image " << i);
    const Entry& e = entries_[size_t(i)];
    ASSERT_GE(e.length, 54u);
    const size_t p = e.offset;
    EXPECT_EQ(pack_[p], 'B');
    EXPECT_EQ(pack_[p + 1], 'M');
    EXPECT_EQ(le::Read32(pack_.data() + p + 2), e.length)
        << "BMP file size differs from the entry length";
    EXPECT_GE(le::Read32(pack_.data() + p + 14), 40u) << "not a BITMAPINFOHEADER or later";
    const int32_t width = int32_t(le::Read32(pack_.data() + p + 18));
    const int32_t height = int32_t(le::Read32(pack_.data() + p + 22));
    EXPECT_EQ(width, kPackImageSizes[i].Width);
    EXPECT_EQ(height < 0 ? -height : height, kPackImageSizes[i].Height);
  }
}

// The table itself must agree with the geometry the game cuts pictures with.
TEST(PackSizeTable, StripsCellsAndPolygonsFitTheirPictures) {
  for (int k = 0; k < kUnitKindCount; ++k) {
    EXPECT_EQ(kPackImageSizes[kPackUnitFirst + k].Width,
              kUnitFrameSizes[k].Width * kUnitFrameCounts[k])
        << k;
    EXPECT_EQ(kPackImageSizes[kPackUnitFirst + k].Height, kUnitFrameSizes[k].Height) << k;
  }
  EXPECT_EQ(kPackImageSizes[kPackPlayerShip].Height, kPlayerShipFrameHeight * kPlayerShipFrames);
  for (int e = 0; e < kEffectKindCount; ++e)
    EXPECT_EQ(kPackImageSizes[kPackEffectFirst + e].Width, kEffectFrameSize * kEffectFrames) << e;
  EXPECT_EQ(kPackImageSizes[kPackMuzzleFlash].Width, kEffectFrameSize * kMuzzleFlashFrames);
  EXPECT_EQ(kPackImageSizes[kPackBonuses].Width, kBonusCellWidth * kBonusKinds);
  // The last weapon icon is cut at 34·5 = 170, left of the 35-pixel grid's end.
  EXPECT_LE(WeaponIconRect(kWeaponCount - 1).Right, kPackImageSizes[kPackWeaponIcons].Width);
  EXPECT_EQ(WeaponIconRect(kWeaponCount - 1), (TRect{140, 0, 170, 51}));
  // Each map piece contains its land polygon.
  for (int m = 0; m < kMapPieceCount; ++m) {
    const PackImageSize s = kPackImageSizes[kPackMapPieceFirst + m];
    for (int i = 0; i < kMapPolygons[m].Count; ++i) {
      const TPoint pt = kMapPolygons[m].Points[i];
      EXPECT_GE(pt.X, 0) << m;
      EXPECT_GE(pt.Y, 0) << m;
      EXPECT_LE(pt.X, s.Width) << "piece " << m << " point " << i;
      EXPECT_LT(pt.Y, s.Height) << "piece " << m << " point " << i;
    }
  }
  // Right coasts end at the screen's right edge from their fixed positions.
  EXPECT_EQ(592 + kPackImageSizes[17].Width, kScreenWidth);
  EXPECT_EQ(693 + kPackImageSizes[18].Width, kScreenWidth);
  // Opaque panels and pictures fit on the 800 x 600 back surface where they are drawn.
  const struct {
    int index;
    TPoint at;
  } placed[] = {{47, kOptionsPanelPos}, {50, kScorePanelPos}, {53, kHelpPanelPos}, {59, kDialogPos},
                {64, kHelpPagePos},     {40, {0, 0}},         {63, {0, 0}}};
  for (const auto& p : placed) {
    EXPECT_LE(p.at.X + kPackImageSizes[p.index].Width, kScreenWidth) << p.index;
    EXPECT_LE(p.at.Y + kPackImageSizes[p.index].Height, kScreenHeight) << p.index;
  }
}

}  // namespace
