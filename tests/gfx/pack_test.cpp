// The picture pack: finding entries by position, loading them onto keyed surfaces, filling
// the three image holders, where a damaged pack stops the load, and surface bookkeeping.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "gfx/DXCtrl.h"
#include "gfx/Graphics.h"
#include "platform/LittleEndian.h"
#include "support/BmpFixtures.h"
#include "support/UnrestorableSurface.h"

using namespace fixtures;
using platform::Surface;
using platform::SurfacePtr;

namespace {

// Pack picture k: a few pixels whose colour names k, x and y, so any mix-up of entries,
// rows or columns shows.
Picture PackPicture(int k) {
  // The size cycles through 3 to 6 columns and 2 to 4 rows, so neighbouring entries differ in size
  // too, and each pixel packs k into the red byte, x into green and y into blue: for k = 5 the
  // picture is 4 x 4 and pixel (2,1) is 0x050201.
  Picture p;
  p.w = 3 + k % 4;
  p.h = 2 + k % 3;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.pixels.push_back((uint32_t(k) << 16) | (x << 8) | y);
  return p;
}

std::vector<uint8_t> PackEntry(int k) { return EncodeBmp(PackPicture(k), Encoding{}); }

// Entry k holds PackPicture(k), so a slot loaded from pack index k can be checked against
// PackPicture(k) alone.
std::vector<std::vector<uint8_t>> PackEntries(int count) {
  std::vector<std::vector<uint8_t>> entries;
  for (int k = 0; k < count; ++k) entries.push_back(PackEntry(k));
  return entries;
}

// The size is asserted before the pixels so that the pixel comparison only runs on matching
// shapes; every surface loaded from the pack must also carry the KEY_PIXEL colour key.
void ExpectPicture(const SurfacePtr& s, const Picture& p) {
  ASSERT_TRUE(s);
  ASSERT_EQ(s->Width(), p.w);
  ASSERT_EQ(s->Height(), p.h);
  EXPECT_EQ(s->Pixels(), p.pixels);
  EXPECT_TRUE(s->HasColorKey());
  EXPECT_EQ(s->ColorKey(), KEY_PIXEL);
}

// Returns the PackError's text, or a marker string when nothing is thrown, so a load that should
// fail but does not shows up as a plain mismatch; exceptions of other types pass through.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PackError& e) {
    return e.what();
  }
  return "(no PackError)";
}

// The image holders and widgets are globals that outlive a test, so each test starts and ends with
// them freed and the device's live surface counts start from zero.
class PackTest : public ::testing::Test {
 protected:
  void SetUp() override { FreeGraphics(); }
  void TearDown() override { FreeGraphics(); }

  // Every call writes the same file, Data.pp, in this test's folder, replacing the pack written
  // before.
  std::string WritePack(const std::vector<std::vector<uint8_t>>& entries) {
    const std::string path = dir_.File("Data.pp");
    WriteFile(path, MakePack(entries));
    return path;
  }

  TempDir dir_;
  platform::DisplayDevice dd_;
};

TEST_F(PackTest, EntryIsFoundAfterTheLengthsAndPayloadsBeforeIt) {
  // Entry 0 is 5000 bytes of filler, entry 1 a BMP padded to 300 bytes: its bytes start
  // at offset 4 + 5000 + 4 = 5008.
  const Picture pic = PackPicture(1);
  auto bmp = EncodeBmp(pic, Encoding{});
  ASSERT_LT(bmp.size(), 300u);
  bmp.resize(300, 0xCC);
  // Loading entry 2 skips both earlier entries by their length fields: it starts at 4 + 5000 + 4 +
  // 300 + 4 = 5312, and the padded bytes after entry 1's BMP must not disturb it.
  const std::string path = WritePack({std::vector<uint8_t>(5000, 0xEE), bmp, PackEntry(2)});

  ExpectPicture(LoadPackImage(dd_, path, 1), pic);
  ExpectPicture(LoadPackImage(dd_, path, 2), PackPicture(2));
}

TEST_F(PackTest, FirstEntryLoadsOntoAKeyedSurfaceOfItsSize) {
  // A unit body of slot 0's full size (94 x 29) with magenta holes, followed by an entry
  // that is not a picture.
  Picture tile;
  tile.w = 94;
  tile.h = 29;
  // Pixels where (x + y) % 7 == 0, such as (0,0) or (3,4), are the key colour; the others change
  // with x so a shifted column shows.
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 94; ++x)
      tile.pixels.push_back((x + y) % 7 == 0 ? KEY_PIXEL : 0x102030u + uint32_t(x));
  // The second entry is not a picture, so this also shows that loading entry 0 never reads the
  // entries after it.
  const std::string path = WritePack({EncodeBmp(tile, Encoding{}), {'n', 'o', 't'}});

  const SurfacePtr s = LoadPackImage(dd_, path, 0);
  ExpectPicture(s, tile);

  // Its magenta pixels are not drawn by a colour-keyed blit.
  Surface dest(94, 29);
  const TRect all = dest.Bounds();
  // A grey fill under the blit makes every keyed hole come out as 0x777777.
  dest.Blt(&all, nullptr, nullptr, platform::BLT_COLORFILL, 0x777777);
  ASSERT_EQ(dest.BltFast(0, 0, s.get(), nullptr, platform::BLTFAST_SRCCOLORKEY), DD_OK);
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 94; ++x)
      ASSERT_EQ(dest.Pixel(x, y), (x + y) % 7 == 0 ? 0x777777u : tile.At(x, y)) << x << "," << y;
}

TEST_F(PackTest, ReadFaultsNameTheFileAndTheEntry) {
  auto cut = PackEntry(1);
  const auto good = MakePack({PackEntry(0), PackEntry(1)});
  std::vector<uint8_t> payloadCut = MakePack({PackEntry(0), cut});
  payloadCut.resize(payloadCut.size() - 10);
  std::vector<uint8_t> lengthCut = MakePack({PackEntry(0)});
  // Only two of the four length bytes follow the last entry, so entry 1's length field itself is
  // cut short.
  lengthCut.insert(lengthCut.end(), {0x10, 0x00});
  std::vector<uint8_t> negative = MakePack({PackEntry(0)});
  // The four bytes read little-endian as -10, the value the expected message quotes; index 2 is
  // asked for, but the walk from the start stops at entry 1.
  negative.insert(negative.end(), {0xF6, 0xFF, 0xFF, 0xFF, 1, 2, 3});
  const auto notBmp = MakePack({PackEntry(0), std::vector<uint8_t>(60, 'x')});

  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> pack;  // none: no file at all
    uint8_t index;
    const char* fault;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, 0, "cannot open"},
      {"one past the last entry", good, 2, "entry 2 is missing (the pack ends after 2 entries)"},
      {"far past the last entry", good, 200, "entry 200 is missing"},
      {"payload cut short", payloadCut, 1, "entry 1 is cut short"},
      {"entry after a cut one", payloadCut, 3, "entry 1 is cut short"},
      {"length cut short", lengthCut, 1, "entry 1 is cut short"},
      {"negative length", negative, 2, "entry 1 has a negative length (-10)"},
      {"not a BMP", notBmp, 1, "entry 1 is not a valid BMP picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("Data.pp");
    if (c.pack) WriteFile(path, *c.pack);
    const std::string message = ErrorOf([&] { LoadPackImage(dd_, path, c.index); });
    // rfind with position 0 checks that the message starts with the path and a colon.
    EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << message;
  }
  // No failed load may leave a surface alive.
  EXPECT_EQ(dd_.LiveSurfaceCount(), 0);
}

TEST_F(PackTest, SurfaceThatCannotBeMadeLeavesItsSlotEmpty) {
  const std::string path = WritePack(PackEntries(70));
  // The next surface creation fails: LoadPackImage then returns null instead of throwing.
  dd_.FailNextCreates(1);
  EXPECT_EQ(LoadPackImage(dd_, path, 3), nullptr);

  dd_.FailNextCreates(1);
  // The menu slots are loaded first, so the failed creation hits MenuImages[0] (pack 40); the load
  // carries on, giving 81 of the 82 surfaces.
  LoadGraphics(dd_, path);
  EXPECT_EQ(MenuImages[0], nullptr);
  ExpectPicture(MenuImages[1], PackPicture(41));
  ExpectPicture(GameImages[39], PackPicture(39));
  EXPECT_EQ(dd_.LiveSurfaceCount(), 81);
}

TEST_F(PackTest, HoldersTakeTheirPackEntries) {
  auto entries = PackEntries(70);
  // A 9-byte junk entry 70 does not stop the load, because the holders take only entries 0 to 69.
  entries.push_back(std::vector<uint8_t>(9, 'x'));  // entries after 69 are never decoded
  LoadGraphics(dd_, WritePack(entries));

  // 30 menu slots from packs 40 to 69, 40 game slots from packs 0 to 39 and 12 mirrors of game
  // slots 0 to 11 make the 82 live surfaces checked below.
  for (int k = 0; k < 30; ++k) {
    SCOPED_TRACE("menu " + std::to_string(k));
    ExpectPicture(MenuImages[k], PackPicture(40 + k));
  }
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE("game " + std::to_string(k));
    ExpectPicture(GameImages[k], PackPicture(k));
  }
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE("mirror " + std::to_string(k));
    const SurfacePtr& m = MirroredImages[k];
    const SurfacePtr& g = GameImages[k];
    ASSERT_TRUE(m);
    ASSERT_NE(m, g);
    ASSERT_EQ(m->Width(), g->Width());
    ASSERT_EQ(m->Height(), g->Height());
    EXPECT_EQ(m->ColorKey(), KEY_PIXEL);
    // A mirror is a separate surface flipped left to right: for width 3, mirror pixel (0,y) equals
    // game pixel (2,y).
    for (int y = 0; y < m->Height(); ++y)
      for (int x = 0; x < m->Width(); ++x)
        ASSERT_EQ(m->Pixel(x, y), g->Pixel(g->Width() - 1 - x, y)) << x << "," << y;
  }
  EXPECT_EQ(dd_.LiveSurfaceCount(), 82);
}

TEST_F(PackTest, ReloadReplacesAll82SurfacesWithoutLeaks) {
  const std::string path = WritePack(PackEntries(70));
  LoadGraphics(dd_, path);
  // Weak pointers do not keep the first surfaces alive, so their expiry after the reload shows
  // that every old surface was released.
  std::vector<std::weak_ptr<Surface>> first;
  for (auto& s : MenuImages) first.push_back(s);
  for (auto& s : GameImages) first.push_back(s);
  for (auto& s : MirroredImages) first.push_back(s);
  ASSERT_EQ(dd_.LiveSurfaceCount(), 82);
  auto widgets = [] {
    return std::vector<const void*>{MainMenuButtons, ScoreButtons,    HelpButtons, OptionButtons,
                                    YesNoButtons,    OkCancelButtons, NameEdit};
  };
  const auto firstWidgets = widgets();
  for (const void* w : firstWidgets) EXPECT_NE(w, nullptr);

  LoadGraphics(dd_, path);
  for (const auto& w : first) EXPECT_TRUE(w.expired());
  EXPECT_EQ(dd_.LiveSurfaceCount(), 82);
  ExpectPicture(MenuImages[29], PackPicture(69));
  ExpectPicture(GameImages[0], PackPicture(0));
  // A reload replaces the surfaces but keeps the widget objects; only FreeGraphics clears them.
  EXPECT_EQ(widgets(), firstWidgets);  // the same widget objects

  FreeGraphics();
  EXPECT_EQ(dd_.LiveSurfaceCount(), 0);
  for (const void* w : widgets()) EXPECT_EQ(w, nullptr);
}

// A damaged pack stops the load at the first slot that needs the bad entry: slots before
// it hold new surfaces, that slot is empty and the slots after it keep what they had.
TEST_F(PackTest, DamagedPackStopsTheLoadAtItsFirstBadEntry) {
  auto entries = PackEntries(70);
  // Entries 0 to 45 with the last byte dropped, so entry 45 is the first one cut short.
  auto cut45 = MakePack(std::vector(entries.begin(), entries.begin() + 46));
  cut45.resize(cut45.size() - 1);
  auto notBmp10 = entries;
  notBmp10[10].assign(80, 0);
  auto negative50 = MakePack(std::vector(entries.begin(), entries.begin() + 50));
  // The length field 0x80000000 is negative when read as a signed number.
  negative50.insert(negative50.end(), {0, 0, 0, 0x80});

  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> pack;
    int failIndex;  // pack index whose load fails
    const char* fault;
    // menuLoaded and gameLoaded count the slots replaced before the failure; menuLoaded of 30
    // means the menu phase finished and the failure came among the game slots.
    int menuLoaded, gameLoaded;
  };
  const Case cases[] = {
      {"no pack", std::nullopt, 40, "cannot open", 0, 0},
      {"69 entries", MakePack(std::vector(entries.begin(), entries.begin() + 69)), 69,
       "entry 69 is missing", 29, 0},
      {"entry 45 cut short", cut45, 45, "entry 45 is cut short", 5, 0},
      {"entry 50 negative", negative50, 50, "entry 50 has a negative length", 10, 0},
      {"entry 10 not a picture", MakePack(notBmp10), 10, "entry 10 is not a valid BMP", 30, 10},
  };
  const std::string goodPath = dir_.File("good.pp");
  WriteFile(goodPath, MakePack(entries));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a full good load, so every slot holds a known surface to compare
    // against afterwards.
    LoadGraphics(dd_, goodPath);
    std::vector<Surface*> oldMenu, oldGame, oldMirror;
    for (auto& s : MenuImages) oldMenu.push_back(s.get());
    for (auto& s : GameImages) oldGame.push_back(s.get());
    for (auto& s : MirroredImages) oldMirror.push_back(s.get());

    TempDir dir;
    const std::string path = dir.File("Data.pp");
    if (c.pack) WriteFile(path, *c.pack);
    const std::string message = ErrorOf([&] { LoadGraphics(dd_, path); });
    EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    // Loading that one entry on its own fails with the same words.
    EXPECT_EQ(ErrorOf([&] { LoadPackImage(dd_, path, uint8_t(c.failIndex)); }), message);

    // A failure in the menu phase leaves every game slot as it was, since the game slots are
    // loaded after the menu slots.
    const bool inMenu = c.menuLoaded < 30;
    for (int k = 0; k < 30; ++k) {
      if (k < c.menuLoaded) {
        ASSERT_NE(MenuImages[k].get(), oldMenu[k]) << "menu " << k;
        ExpectPicture(MenuImages[k], PackPicture(40 + k));
      } else if (k == c.menuLoaded) {
        EXPECT_EQ(MenuImages[k], nullptr) << "menu " << k;
      } else {
        EXPECT_EQ(MenuImages[k].get(), oldMenu[k]) << "menu " << k;
      }
    }
    for (int k = 0; k < 40; ++k) {
      if (inMenu) {
        EXPECT_EQ(GameImages[k].get(), oldGame[k]) << "game " << k;
      } else if (k < c.gameLoaded) {
        ASSERT_NE(GameImages[k].get(), oldGame[k]) << "game " << k;
        ExpectPicture(GameImages[k], PackPicture(k));
      } else if (k == c.gameLoaded) {
        EXPECT_EQ(GameImages[k], nullptr) << "game " << k;
      } else {
        EXPECT_EQ(GameImages[k].get(), oldGame[k]) << "game " << k;
      }
    }
    // In every case here the failure comes before the mirrors are made, so all 12 keep their old
    // surfaces.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(MirroredImages[k].get(), oldMirror[k]) << "mirror " << k;
  }
}

// An RLE8 entry of a few dozen bytes that claims to be w x h pixels: the stream ends the
// picture at once, so every pixel would be black.
std::vector<uint8_t> TinyRleClaiming(int w, int h) {
  Picture one;
  one.w = 1;
  one.h = 1;
  one.pixels = {0x000000};
  one.palette = {0x000000};
  Encoding rle;
  rle.bpp = 8;
  rle.compression = kRle8;
  std::vector<uint8_t> bmp = EncodeBmp(one, rle);
  // Bytes 10 to 13 of a BMP hold the offset of the pixel data; cutting there and adding the escape
  // 0, 1 leaves an RLE8 stream that ends at once.
  bmp.resize(le::Read32(bmp.data() + 10));
  bmp.insert(bmp.end(), {0, 1});  // end of picture
  // The file size at byte 2 and the width and height at bytes 18 and 22 are patched to the claimed
  // size.
  le::Put32(bmp.data() + 2, uint32_t(bmp.size()));
  le::Put32(bmp.data() + 18, uint32_t(w));
  le::Put32(bmp.data() + 22, uint32_t(h));
  return bmp;
}

// Slot 33 accepts 123 x 17 but not 124 x 17, and slot 40 accepts 800 x 600 but not 800 x 601;
// index 75 has no slot in the game and is held to the screen size.
TEST_F(PackTest, EntriesLargerThanTheGameDrawsInTheirSlotAreRefusedBeforeDecoding) {
  struct Case {
    const char* name;
    int index, w, h;
    bool refused;
  } cases[] = {
      {"health fill claiming 16384 x 1024", 33, 16384, 1024, true},
      {"health fill of its own size", 33, 123, 17, false},
      {"health fill one pixel wider", 33, 124, 17, true},
      {"menu background of its own size", 40, 800, 600, false},
      {"menu background one row taller", 40, 800, 601, true},
      {"smaller than its slot", 62, 100, 40, false},
      {"an entry after the game's 70, larger than the screen", 75, 801, 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entries = PackEntries(76);
    entries[size_t(c.index)] = TinyRleClaiming(c.w, c.h);
    // The entry stays under 80 bytes, so a refusal comes from the header's claim, not from the
    // amount of data.
    ASSERT_LT(entries[size_t(c.index)].size(), 80u);
    const std::string path = WritePack(entries);
    const std::string message = ErrorOf([&] { LoadPackImage(dd_, path, uint8_t(c.index)); });
    if (c.refused) {
      EXPECT_EQ(
          message.rfind(path + ": entry " + std::to_string(c.index) + " is " + std::to_string(c.w) +
                            " x " + std::to_string(c.h) + " pixels, larger than ",
                        0),
          0u)
          << message;
      // Only indices 0 to 69 are part of the full load, so only those are checked against
      // LoadGraphics.
      if (c.index < 70) {
        EXPECT_EQ(ErrorOf([&] { LoadGraphics(dd_, path); }), message)
            << "the full load stops there too";
      }
    } else {
      EXPECT_EQ(message, "(no PackError)");
    }
  }
}

TEST(SurfaceHelpers, ColorMatchGivesTheRawPixelValue) {
  platform::DisplayDevice dd;
  SurfacePtr s = dd.CreateSurface(3, 2);
  s->SetPixel(0, 0, 0x00ABCDEF);
  // ColorMatch gives the pixel value as 0x00RRGGBB; for CLR_INVALID it returns the value already
  // at (0,0) and leaves the pixel and the lock as they were.
  EXPECT_EQ(ColorMatch(s.get(), RGB(255, 0, 255)), 0x00FF00FFu);
  EXPECT_EQ(ColorMatch(s.get(), RGB(1, 2, 3)), 0x00010203u);
  EXPECT_EQ(ColorMatch(s.get(), CLR_INVALID), 0x00ABCDEFu);
  EXPECT_EQ(s->Pixel(0, 0), 0x00ABCDEFu);
  EXPECT_FALSE(s->IsLocked());

  EXPECT_EQ(SetSurfaceColorKey(s.get(), RGB(0x10, 0x20, 0x30)), DD_OK);
  EXPECT_EQ(s->ColorKey(), 0x00102030u);

  // A surface that cannot be locked has no match, and keeps its key.
  UnrestorableSurface lost(3, 2);
  lost.SetColorKey(0x00102030);
  lost.MarkLost();
  EXPECT_EQ(ColorMatch(&lost, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_NE(SetSurfaceColorKey(&lost, RGB(1, 2, 3)), DD_OK);
  EXPECT_EQ(lost.ColorKey(), 0x00102030u);
  EXPECT_EQ(ColorMatch(nullptr, RGB(1, 2, 3)), CLR_INVALID);
}

TEST(SurfaceHelpers, CopyBitmapStretchesThePartOntoTheWholeSurface) {
  platform::BmpImage bmp;
  bmp.Width = 3;
  bmp.Height = 2;
  bmp.Pixels = {1, 2, 3, 4, 5, 6};
  Surface s(4, 2);
  s.MarkLost();  // restored first
  // Source columns 1 and 2 of both rows are stretched to the 4-column surface, doubling each: row
  // 0 becomes 2, 2, 3, 3.
  EXPECT_EQ(CopyBitmapToSurface(&s, &bmp, 1, 0, 2, 2), DD_OK);
  EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{2, 2, 3, 3, 5, 5, 6, 6}));

  EXPECT_EQ(CopyBitmapToSurface(&s, nullptr, 0, 0, 0, 0), E_FAIL);
  EXPECT_EQ(CopyBitmapToSurface(nullptr, &bmp, 0, 0, 0, 0), E_FAIL);
  // Starting at column 2 with a width of 2 reaches column 4, past the 3-column bitmap.
  EXPECT_EQ(CopyBitmapToSurface(&s, &bmp, 2, 0, 2, 0), DDERR_INVALIDRECT);  // past the bitmap
  UnrestorableSurface lost(4, 2);
  lost.MarkLost();
  // The plain Surface above is restored before copying; this one stays lost, so the copy fails.
  EXPECT_EQ(CopyBitmapToSurface(&lost, &bmp, 0, 0, 0, 0), DDERR_SURFACELOST);
}

TEST(SurfaceHelpers, MirrorNeedsTwoSurfacesOfOneSize) {
  Surface a(3, 1), b(3, 1), wide(4, 1);
  for (int x = 0; x < 3; ++x) a.SetPixel(x, 0, uint32_t(x + 1));
  MirrorSurface(a, b);
  EXPECT_EQ(b.Pixels(), (std::vector<uint32_t>{3, 2, 1}));
  // A destination of another size is left untouched, and mirroring a surface onto itself leaves it
  // unchanged and unlocked.
  MirrorSurface(a, wide);
  EXPECT_EQ(wide.Pixels(), (std::vector<uint32_t>{0, 0, 0, 0}));
  MirrorSurface(a, a);
  EXPECT_EQ(a.Pixels(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_FALSE(a.IsLocked());
}

}  // namespace
