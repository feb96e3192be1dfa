// The desktop icon: the player's ship with its wake on the game's sea, in a rounded tile
// framed in gold like the emblem; at 128 pixels and more an enemy gunship hovers over the
// sea as well. Every size is painted at 256 pixels and reduced by area averaging; the small
// sizes get a larger ship, no gunship and a wider frame, so that they still read at a glance.
// Written as PNG files into a hicolor icon theme tree.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssetGen.h"
#include "pictures/Art.h"
#include "png/Png.h"

namespace art {

namespace {

constexpr int kMaster = 256;

Layer PaintIconMaster(bool detailed) {
  Layer l(kMaster, kMaster);
  const float m = 10, r = 46, frame = detailed ? 7.f : 13.f;
  const Mask tile = RoundRect(m, m, kMaster - m, kMaster - m, r);
  Shadow(l, tile, 0, 4, 5, 0.45f);

  // The sea, a little darker towards the frame.
  Layer sea(kMaster, kMaster);
  FillWithSea(sea, 37, 11);
  Fill(l, tile, [&sea](float x, float y) { return sea.Get(int(x), int(y)); });
  Fill(l, tile,
       Radial({128, 118}, 170,
              {{0, Rgb(255, 255, 255, 0.f)},
               {0.55f, Rgb(20, 60, 110, 0.f)},
               {1, Rgb(10, 36, 80, 0.55f)}}));

  // The gunship over the sea, its shadow on the water below and to the right.
  if (detailed) {
    const Layer gunship = Resize(PaintUnit(8, 1), 56, 67);
    const int gx = 170, gy = 24;
    const Mask shadow = Blur(Offset(AlphaOf(gunship), gx + 16, gy + 22), 4);
    Fill(l, Intersect(shadow, tile), Color{0.02f, 0.04f, 0.1f, 1}, 0.3f);
    Composite(l, gunship, gx, gy);
  }

  // The player's ship, facing right, with the wake behind it.
  Layer ship = FlipX(PaintPlayerShipArmed(0));
  if (!detailed) ship = Resize(ship, 220, 220 * ship.h / ship.w);
  const int sx = (kMaster - ship.w) / 2 + (detailed ? 6 : 4), sy = detailed ? 124 : 112;
  const float stern = float(sx + 6), keel = float(sy + ship.h * 0.62f);
  for (int i = 0; i < 3; ++i) {
    const float spread = 6.f + 9.f * i;
    const Path upper = {{stern, keel - 5}, {stern - 40 - 14 * i, keel - 5 - spread}};
    const Path lower = {{stern, keel + 5}, {stern - 40 - 14 * i, keel + 5 + spread}};
    for (const Path& p : {upper, lower})
      Fill(l, Intersect(Blur(Stroke(p, 5.f - i), 2), tile), pal::kFoam, 0.75f - 0.2f * i);
  }
  Fill(l, Intersect(Blur(Ellipse(stern - 22, keel, 30, 8), 3), tile), pal::kFoam, 0.6f);
  Shadow(l, Offset(AlphaOf(ship), sx, sy), 5, 7, 3, 0.4f);
  Composite(l, ship, sx, sy);

  // The gold frame.
  Fill(l,
       Stroke(RoundRectPath(m + frame / 2, m + frame / 2, kMaster - m - frame / 2,
                            kMaster - m - frame / 2, r - frame / 2),
              frame, true),
       Linear({0, m}, {0, kMaster - m},
              {{0, Rgb(255, 224, 130)}, {0.5f, Rgb(222, 160, 50)}, {1, Rgb(150, 88, 18)}}));
  Fill(l,
       Stroke(
           RoundRectPath(m + frame, m + frame, kMaster - m - frame, kMaster - m - frame, r - frame),
           1.5f, true),
       pal::kInk, 0.7f);
  Bevel(l, tile, 2, 0.6f);
  return l;
}

}  // namespace

Layer PaintIcon(int size) {
  const Layer master = PaintIconMaster(size >= 128);
  return size == kMaster ? master : Resize(master, size, size);
}

}  // namespace art

void WriteIcons(const std::string& themeDir) {
  namespace fs = std::filesystem;
  for (int size : {32, 64, 128, 256}) {
    const art::Layer icon = art::PaintIcon(size);
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const art::Color c = icon.Get(x, y);
        auto byte = [](float v) {
          return uint8_t(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f));
        };
        const uint8_t alpha = byte(c.a);
        // Fully transparent pixels are written as transparent black.
        rgba.insert(rgba.end(), {alpha ? byte(c.r) : uint8_t(0), alpha ? byte(c.g) : uint8_t(0),
                                 alpha ? byte(c.b) : uint8_t(0), alpha});
      }
    const fs::path dir =
        fs::path(themeDir) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(dir);
    const std::vector<uint8_t> file = png::EncodeRgba(size, size, rgba);
    const std::string path = (dir / "korvane.png").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
  }
}
