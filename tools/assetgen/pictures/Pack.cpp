// Writes the picture pack Data/Data.pp (entries of a 32-bit length and a BMP file) and a
// labelled contact sheet of all pictures for review.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssetGen.h"
#include "gfx/PackSizes.h"
#include "pictures/Art.h"
#include "pictures/Text.h"
#include "platform/LittleEndian.h"

namespace {

using art::Keying;
using art::Layer;

// Pixels are stored row-major, so `pixels` must hold width*height entries; EncodeBmp, Folded and
// ContactSheet all index them as y*width+x.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// Threshold keying turns pixels with alpha below one half into the key colour 0x00FF00FF and gives
// the others full colour, while Opaque keying blends every pixel over Flatten's default
// background.
Picture Flat(const Layer& l, Keying k) { return {l.w, l.h, art::Flatten(l, k)}; }

// Strip of frames side by side (or stacked when vertical).
template <typename F>
Layer Strip(int frames, int fw, int fh, bool vertical, F paintFrame) {
  // A horizontal strip is frames*fw wide and a vertical one frames*fh tall: 4 frames of 32x24 give
  // 128x24 or 32x96. Each frame is painted as its own layer and composited at its offset.
  Layer l(vertical ? fw : fw * frames, vertical ? fh * frames : fh);
  for (int f = 0; f < frames; ++f)
    art::Composite(l, paintFrame(f), vertical ? 0 : fw * f, vertical ? fh * f : 0);
  return l;
}

// Each branch only sees the indexes that failed every earlier test, so the ranges depend on the
// pack index constants ascending in this order. For example, a map piece is any index after
// kPackPlayerShip and before kPackGunFirst.
Picture Paint(int index) {
  if (index < kPackPlayerShip) {
    // The unit tables are indexed by the pack index itself, so unit pictures occupy the lowest
    // indexes.
    const PackImageSize f = kUnitFrameSizes[index];
    const int frames = kUnitFrameCounts[index];
    const Layer l = Strip(frames, f.Width, f.Height, false,
                          [index](int fr) { return art::PaintUnit(index, fr); });
    return Flat(l, Keying::Threshold);
  }
  if (index == kPackPlayerShip)
    return Flat(Strip(kPlayerShipFrames, kPlayerShipFrameWidth, kPlayerShipFrameHeight, true,
                      art::PaintPlayerShip),
                Keying::Threshold);
  if (index < kPackGunFirst)
    return Flat(art::PaintMapPiece(index - kPackMapPieceFirst), Keying::Threshold);
  if (index < kPackEffectFirst)
    return Flat(art::PaintGun(index - kPackGunFirst), Keying::Threshold);
  // Each effect kind is its own horizontal strip of square kEffectFrameSize frames, numbered from
  // kPackEffectFirst.
  if (index < kPackMuzzleFlash) {
    const int kind = index - kPackEffectFirst;
    return Flat(Strip(kEffectFrames, kEffectFrameSize, kEffectFrameSize, false,
                      [kind](int f) { return art::PaintEffectFrame(kind, f); }),
                Keying::Threshold);
  }
  // Single named pictures sit between the effects and the projectiles; any other index falls
  // through to the range tests below.
  switch (index) {
    case kPackMuzzleFlash:
      return Flat(Strip(kMuzzleFlashFrames, kEffectFrameSize, kEffectFrameSize, false,
                        art::PaintMuzzleFlash),
                  Keying::Threshold);
    case kPackBonuses:
      return Flat(Strip(kBonusKinds, kBonusCellWidth, kBonusCellHeight, false, art::PaintBonus),
                  Keying::Threshold);
    case kPackHealthFill: return Flat(art::PaintHealthFill(), Keying::Opaque);
    // Each icon is painted at the size of its WeaponIconRect and placed at that rect's Left, so
    // the icon layout comes from WeaponIconRect, not from kWeaponIconSpacing.
    case kPackWeaponIcons: {
      Layer l(kWeaponIconSpacing * kWeaponCount, kWeaponIconHeight);
      for (int i = 0; i < kWeaponCount; ++i) {
        const TRect cut = WeaponIconRect(i);
        art::Composite(l, art::PaintWeaponIcon(i, cut.Width(), cut.Height()), cut.Left, 0);
      }
      return Flat(l, Keying::Threshold);
    }
    case kPackLifeIcon: return Flat(art::PaintLifeIcon(), Keying::Threshold);
    default: break;
  }
  if (index < kPackMenuFirst)
    return Flat(art::PaintProjectile(index - kPackProjectileFirst), Keying::Threshold);
  // Menu pictures are opaque except the option markers and the emblem.
  const bool keyed = index == 48 || index == 49 || index == 57 || index == 58 || index == 61;
  return Flat(art::PaintMenuPicture(index), keyed ? Keying::Threshold : Keying::Opaque);
}

// A 24-bit uncompressed bottom-up Windows BMP file.
std::vector<uint8_t> EncodeBmp(const Picture& p) {
  // Each BMP row holds 3 bytes per pixel, rounded up to a multiple of 4: width 5 gives 15 bytes,
  // then (15+3)&~3 = 16.
  const uint32_t rowBytes = (uint32_t(p.width) * 3 + 3) & ~3u;
  const uint32_t dataSize = rowBytes * uint32_t(p.height);
  // A 14-byte file header plus a 40-byte info header, with the pixel rows following directly.
  const uint32_t headers = 14 + 40;
  std::vector<uint8_t> b;
  b.reserve(headers + dataSize);
  b.push_back('B');
  b.push_back('M');
  le::Append32(b, headers + dataSize);  // file size
  le::Append32(b, 0);                   // reserved
  le::Append32(b, headers);             // offset of the pixel rows
  le::Append32(b, 40);                  // BITMAPINFOHEADER
  le::Append32(b, uint32_t(p.width));
  le::Append32(b, uint32_t(p.height));  // positive: bottom-up
  le::Append16(b, 1);                   // planes
  le::Append16(b, 24);                  // bits per pixel
  le::Append32(b, 0);                   // BI_RGB
  le::Append32(b, dataSize);
  le::Append32(b, 2835);  // 72 dpi
  le::Append32(b, 2835);
  // Palette counts stay zero because a 24-bit image has no palette.
  le::Append32(b, 0);
  le::Append32(b, 0);
  // The bottom row is written first to match the positive height. Taking the low byte of
  // 0x00RRGGBB first yields the blue, green, red order the format needs.
  for (int y = p.height - 1; y >= 0; --y) {
    const uint32_t* row = &p.pixels[size_t(y) * p.width];
    for (int x = 0; x < p.width; ++x) {
      b.push_back(uint8_t(row[x]));        // blue
      b.push_back(uint8_t(row[x] >> 8));   // green
      b.push_back(uint8_t(row[x] >> 16));  // red
    }
    // Each row is zero-padded up to rowBytes.
    for (uint32_t pad = uint32_t(p.width) * 3; pad < rowBytes; ++pad) b.push_back(0);
  }
  return b;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Truncating replaces any earlier file. The stream state is checked after the write, so a failed
  // open and a failed write both raise the same error.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The width of one frame of the pictures that are strips of animation frames, 0 for the
// others.
int StripFrameWidth(int index) {
  // These indexes must be the horizontal strips whose frames are this wide, because Folded divides
  // the picture width by this value. The upper bound is inclusive, so the muzzle flash strip is
  // folded too.
  if (index == kPackUnitFirst + 8) return kUnitFrameSizes[8].Width;
  if (index >= kPackEffectFirst && index <= kPackMuzzleFlash) return kEffectFrameSize;
  return 0;
}

// A strip of frames laid out in rows of at most five frames, so that a long strip keeps a
// size at which its frames can be seen on the contact sheet.
Picture Folded(const Picture& p, int frameWidth) {
  // Frames are folded at most five to a row: 12 frames give cols 5 and rows 3, and the last three
  // cells of the third row stay empty.
  const int frames = p.width / frameWidth, cols = std::min(frames, 5),
            rows = (frames + cols - 1) / cols;
  Picture f{cols * frameWidth, rows * p.height, {}};
  // Empty cells are filled with the key colour so the contact sheet shows them as checker board.
  f.pixels.assign(size_t(f.width) * f.height, 0x00FF00FFu);
  for (int i = 0; i < frames; ++i)
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < frameWidth; ++x)
        f.pixels[size_t((i / cols) * p.height + y) * f.width + (i % cols) * frameWidth + x] =
            p.pixels[size_t(y) * p.width + i * frameWidth + x];
  return f;
}

// Contact sheet: every picture scaled into a cell (strips of frames folded into rows),
// transparent pixels shown as a checker board, each labelled with its pack index and size.
Picture ContactSheet(const std::vector<Picture>& pics) {
  // Each cell is 170 wide. Its height is a 118-pixel thumbnail area, a 20-pixel label band and 6
  // pixels of margin.
  constexpr int kCols = 7, kCellW = 170, kThumbH = 118, kLabelH = 20,
                kCellH = kThumbH + kLabelH + 6;
  const int rows = (int(pics.size()) + kCols - 1) / kCols;
  Layer sheet(kCols * kCellW, rows * kCellH);
  art::FillAll(sheet, art::Solid(art::Rgb(40, 44, 52)));
  for (size_t i = 0; i < pics.size(); ++i) {
    // The vector position is used as the pack index, so pics must be in pack order for the strips
    // to be recognised.
    const int frameWidth = StripFrameWidth(int(i));
    const Picture p = frameWidth ? Folded(pics[i], frameWidth) : pics[i];
    Layer img(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint32_t v = p.pixels[size_t(y) * p.width + x];
        // Key-colour pixels are drawn as alternating 4x4 squares of two greys.
        const bool checker = ((x / 4) + (y / 4)) % 2;
        const art::Color c = v == 0x00FF00FFu
                                 ? (checker ? art::Rgb(92, 92, 100) : art::Rgb(124, 124, 132))
                                 : art::Rgb(int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255);
        // Alpha is 1, so the stored colour is already in premultiplied form.
        img.At(x, y) = {c.r, c.g, c.b, 1};
      }
    // The scale never exceeds 1, so small pictures are not enlarged. A 400x50 picture gets min(1,
    // 162/400, 118/50) = 0.405 and becomes 162x20.
    const float k = std::min({1.f, float(kCellW - 8) / p.width, float(kThumbH) / p.height});
    const int tw = std::max(1, int(p.width * k + 0.5f)), th = std::max(1, int(p.height * k + 0.5f));
    const int cx = int(i % kCols) * kCellW, cy = int(i / kCols) * kCellH;
    // The thumbnail is centred in its cell, and Resize runs only when shrinking.
    art::Composite(sheet, k < 1.f ? art::Resize(img, tw, th) : img, cx + (kCellW - tw) / 2,
                   cy + 4 + (kThumbH - th) / 2);
    art::TextStyle s;
    s.fill = art::Solid(art::Rgb(255, 220, 120));
    // The label gives the picture's real size, not its folded size.
    const std::string label = "#" + std::to_string(i) + "  " + std::to_string(pics[i].width) + "x" +
                              std::to_string(pics[i].height);
    art::DrawText(sheet, {16, 0, 700}, label, cx + 6, cy + kThumbH + 6, s);
  }
  return Flat(sheet, Keying::Opaque);
}

}  // namespace

// Pictures are painted in index order and checked against kPackImageSizes. Each one is appended as
// a little-endian 32-bit byte count followed by its BMP. The whole pack is built in memory, so a
// size mismatch throws before any file is written.
void WritePictures(const std::string& runDir, const std::string& previewPath) {
  std::vector<Picture> pics;
  pics.reserve(kPackImageCount);
  std::vector<uint8_t> pack;
  for (int i = 0; i < kPackImageCount; ++i) {
    Picture p = Paint(i);
    if (p.width != kPackImageSizes[i].Width || p.height != kPackImageSizes[i].Height)
      throw std::runtime_error("picture " + std::to_string(i) + " has the wrong size");
    const std::vector<uint8_t> bmp = EncodeBmp(p);
    le::Append32(pack, uint32_t(bmp.size()));
    pack.insert(pack.end(), bmp.begin(), bmp.end());
    pics.push_back(std::move(p));
  }
  std::filesystem::create_directories(std::filesystem::path(runDir) / "Data");
  WriteFile((std::filesystem::path(runDir) / "Data" / "Data.pp").string(), pack);
  // The contact sheet is produced only when a preview path is given.
  if (!previewPath.empty()) WriteFile(previewPath, EncodeBmp(ContactSheet(pics)));
}
