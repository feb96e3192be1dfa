#include "gfx/Sprites.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/DrawOp.h"

using platform::LockedRect;
using platform::Surface;

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kHalfPi = kPi / 2;
constexpr long double kThreeHalfPi = 3 * kPi / 2;
constexpr long double kTwoPi = 2 * kPi;

// 32-bit arithmetic that wraps instead of overflowing, as the coordinates always have.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Nearest integer, halves to even (the default rounding mode), for |v| < 2^51.
double RoundEven(double v) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
  return (v + kShift) - kShift;
}

// The rotation is defined in extended precision, which costs an x87 round trip per
// coordinate. For offsets up to 2^16 the same sums in double precision differ from the
// extended ones by less than 2^-33, so whenever the double sum is farther than this from a
// half it rounds to the same integer; only sums within it of a half are redone exactly.
constexpr int64_t kFastOffsetLimit = 1 << 16;
constexpr double kSafeFromHalf = 0.5 - 1e-6;

bool FitsFastPath(int64_t first, int64_t last) {
  return first >= -kFastOffsetLimit && first <= kFastOffsetLimit && last >= -kFastOffsetLimit &&
         last <= kFastOffsetLimit;
}

// One rotated draw as a drawing operation of the target surface: a pure function of its
// parameters and of the source block's pixels.
class RotatedOp : public platform::DrawOp {
 public:
  RotatedOp(const Surface* src, const TRect& block, const TPoint& centre, long double angle,
            uint16_t x, uint16_t y)
      : src_(src),
        srcVersion_(src->Version()),
        block_(block),
        centre_(centre),
        angle_(angle),
        x_(x),
        y_(y) {}

  bool SameAs(const platform::DrawOp& other) const override {
    const auto* o = dynamic_cast<const RotatedOp*>(&other);
    // The source's address is compared, never followed: it may be gone.
    return o && o->src_ == src_ && o->srcVersion_ == srcVersion_ && o->block_ == block_ &&
           o->centre_ == centre_ && o->angle_ == angle_ && o->x_ == x_ && o->y_ == y_;
  }
  const Surface* Source() const override { return src_; }

  TRect Run(const LockedRect& d) const override {
    const long double angle = angle_;
    const TPoint centre = centre_;
    const long double sn = std::sin(angle), cs = std::cos(angle);
    // The neighbour that also gets each pixel: below in the first and third quarter turns,
    // to the right in the second and fourth.
    int ex, ey;
    if (angle < kHalfPi)
      ex = 0, ey = 1;
    else if (angle <= kPi)
      ex = 1, ey = 0;
    else if (angle < kThreeHalfPi)
      ex = 0, ey = 1;
    else
      ex = 1, ey = 0;

    const int cols = block_.Width(), rows = block_.Height();
    const int dw = d.Width, dh = d.Height;
    const bool fast = FitsFastPath(-int64_t(centre.X), int64_t(cols) - 1 - centre.X) &&
                      FitsFastPath(-int64_t(centre.Y), int64_t(rows) - 1 - centre.Y);
    const double sd = double(sn), cd = double(cs);
    TRect touched{};
    for (int j = 0; j < rows; ++j) {
      const uint32_t* line = src_->Row(block_.Top + j) + block_.Left;
      const double dy = double(int64_t(j) - centre.Y);
      const double dySin = dy * sd, dyCos = dy * cd;
      for (int i = 0; i < cols; ++i) {
        const uint32_t p = line[i];
        if (p == KEY_PIXEL) continue;
        const TPoint delta = PointDelta(centre, TPoint{i, j});
        int32_t rx, ry;
        const double vx = delta.X * cd - dySin, vy = delta.X * sd + dyCos;
        const double fx = RoundEven(vx), fy = RoundEven(vy);
        if (fast && std::fabs(vx - fx) < kSafeFromHalf && std::fabs(vy - fy) < kSafeFromHalf) {
          rx = int32_t(fx);
          ry = int32_t(fy);
        } else {
          rx = int32_t(RotateX(delta, sn, cs));
          ry = int32_t(RotateY(delta, sn, cs));
        }
        const int32_t tx = Wrap(int64_t(x_) - Wrap(int64_t(rx) + centre.X));
        const int32_t ty = Wrap(int64_t(y_) - Wrap(int64_t(ry) + centre.Y));
        if (tx < 0 || tx > 798 || ty < 72 || ty > 598) continue;
        if (tx < dw && ty < dh) {
          d.Row(ty)[tx] = p;
          platform::AddPixel(touched, tx, ty);
        }
        if (tx + ex < dw && ty + ey < dh) {
          d.Row(ty + ey)[tx + ex] = p;
          platform::AddPixel(touched, tx + ex, ty + ey);
        }
      }
    }
    return touched;
  }

 private:
  const Surface* src_;
  uint64_t srcVersion_;
  TRect block_;  // the source pixels drawn
  TPoint centre_;
  long double angle_;
  uint16_t x_, y_;
};

void DrawRotatedBlock(Surface* src, Surface* dest, const TPoint& centre, long double angle,
                      const TRect* srcRect, int w, int h, uint16_t x, uint16_t y) {
  if (!src || !dest || !std::isfinite(angle)) return;

  // Angles of a turn or more come down into [0, 2 pi) by whole turns, one at a time so
  // that the result is exactly what repeated subtraction gives; only absurdly large
  // angles, which would take ages that way, use the remainder directly. Negative angles
  // stay as they are.
  if (angle >= kTwoPi) {
    if (angle < 1024 * kTwoPi) {
      while (angle >= kTwoPi) angle -= kTwoPi;
    } else {
      angle = std::fmod(angle, kTwoPi);
    }
  }

  // Both surfaces must be usable as if locked (the source's block lying inside it, the
  // source not being the target); otherwise nothing is drawn.
  if (src == dest || src->IsLost() || src->IsLocked()) return;
  const TRect whole = src->Bounds();
  const TRect area = srcRect ? *srcRect : whole;
  if (area.Left < 0 || area.Top < 0 || area.Right > whole.Right || area.Bottom > whole.Bottom ||
      area.Left >= area.Right || area.Top >= area.Bottom)
    return;
  const TRect block{area.Left, area.Top, area.Left + std::min(w, area.Width()),
                    area.Top + std::min(h, area.Height())};
  if (block.Left >= block.Right || block.Top >= block.Bottom) return;
  dest->Draw(std::make_unique<RotatedOp>(src, block, centre, angle, x, y));
}

}  // namespace

HRESULT DrawSprite(SurfaceArg src, SurfaceArg dest, const TRect& srcRect, int16_t x, int16_t y) {
  if (!src || !dest) return DDERR_INVALIDPARAMS;
  TRect r = srcRect;
  int32_t px = x, py = y;
  const int64_t w = int64_t(r.Right) - r.Left, h = int64_t(r.Bottom) - r.Top;
  // Cut at column 799 and row 599: the last column and row of the screen stay clear.
  if (px + w > 799) r.Right = Wrap(int64_t(r.Left) + (799 - px));
  if (py + h > 599) r.Bottom = Wrap(int64_t(r.Top) + (599 - py));
  if (px < 0) {
    r.Left = Wrap(int64_t(r.Left) - px);
    px = 0;
  }
  if (py < 0) {
    r.Top = Wrap(int64_t(r.Top) - py);
    py = 0;
  }
  return dest->BltFast(px, py, src.get(), &r,
                       platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_DONOTWAIT);
}

void DrawRotated(SurfaceArg src, SurfaceArg dest, const TPoint& centre, long double angle,
                 uint16_t w, uint16_t h, uint16_t x, uint16_t y) {
  DrawRotatedBlock(src.get(), dest.get(), centre, angle, nullptr, w, h, x, y);
}

void DrawRotatedFrame(SurfaceArg src, SurfaceArg dest, const TPoint& centre, long double angle,
                      uint16_t srcLeft, uint16_t srcTop, uint16_t w, uint16_t h, uint16_t x,
                      uint16_t y) {
  const TRect frame{srcLeft, srcTop, srcLeft + w, srcTop + h};
  DrawRotatedBlock(src.get(), dest.get(), centre, angle, &frame, w, h, x, y);
}

TPoint PointDelta(const TPoint& a, const TPoint& b) {
  return {Wrap(int64_t(b.X) - a.X), Wrap(int64_t(b.Y) - a.Y)};
}

int64_t RotateX(const TPoint& d, long double sin, long double cos) {
  return std::llrint(d.X * cos - d.Y * sin);
}

int64_t RotateY(const TPoint& d, long double sin, long double cos) {
  return std::llrint(d.X * sin + d.Y * cos);
}
