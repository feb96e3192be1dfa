// Frames recorded on a surface (Surface::BeginFrame ... EndFrame, platform/FrameRecord.h):
// whatever is skipped, the surface ends every frame with exactly the pixels that running
// every call would have left, and the rows it reports as changed are all the rows that did.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/ShownPicture.h"
#include "platform/Surface.h"

namespace {

using platform::Canvas;
using platform::LockedRect;
using platform::Surface;
using platform::SurfacePtr;

constexpr int kW = 96, kH = 72;

SurfacePtr Picture(int w, int h, uint32_t seed, bool keyed) {
  auto s = std::make_shared<Surface>(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = rng() & 0xFFFFFF;
      // A keyed picture is a third transparent, in runs, with words that differ from the key
      // only above its 24 bits among the opaque ones.
      s->SetPixel(x, y,
                  keyed && ((x / 3 + y) % 3 == 0) ? KEY_PIXEL
                  : keyed && x == y               ? 0x01FF00FFu
                                                  : p);
    }
  if (keyed) s->SetColorKey(KEY_PIXEL);
  return s;
}

// One drawing call, or one of the other things that happen to surfaces.
struct Call {
  enum Kind {
    kClear,        // the whole target filled (black or a colour)
    kBackground,   // an opaque copy of a target-sized picture
    kFill,         // a filled rectangle
    kSprite,       // a keyed copy of a sprite
    kScaled,       // a scaled keyed copy
    kText,         // anti-aliased text, blended over what is there
    kFrame,        // a rounded frame and a filled box
    kLine,         // a thick line
    kSelfCopy,     // a part of the target copied within it
    kLockWrite,    // pixels written through a lock
    kRowWrite,     // a pixel written through Row()
    kTouchSource,  // a source picture changes (a pixel, or its key)
    kNewSource,    // a source picture is replaced by a new one
    kRead,         // the target read in the middle (compared there and then)
    kKinds
  } What;
  int A = 0, B = 0, C = 0;
};

struct World {
  std::vector<SurfacePtr> sources;  // 0: background, 1..3: sprites
  uint32_t made = 100;

  World() {
    sources.push_back(Picture(kW, kH, 1, false));
    for (int i = 1; i <= 3; ++i)
      sources.push_back(Picture(8 + 6 * i, 6 + 5 * i, uint32_t(i), true));
  }
};

// Runs one call on a target. Both the recording target and the plain one get the same calls.
void Apply(const Call& c, Surface& t, World& world) {
  const Surface* bg = world.sources[0].get();
  const Surface* sprite = world.sources[size_t(1 + (c.A & 3) % 3)].get();
  switch (c.What) {
    case Call::kClear:
      t.Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, c.A % 3 == 0 ? 0u : 0x203040u);
      break;
    case Call::kBackground: t.BltFast(0, 0, bg, nullptr, platform::BLTFAST_WAIT); break;
    case Call::kFill: {
      const TRect r{c.A % kW, c.B % kH, c.A % kW + 1 + c.C % 20, c.B % kH + 1 + c.C % 15};
      t.Blt(&r, nullptr, nullptr, platform::BLT_COLORFILL, 0x00112233u * uint32_t(c.C % 7));
      break;
    }
    case Call::kSprite:
      t.BltFast(c.B % kW, c.C % kH, sprite, nullptr, platform::BLTFAST_SRCCOLORKEY);
      break;
    case Call::kScaled: {
      const TRect to{c.B % 50, c.C % 40, c.B % 50 + 10 + c.A % 30, c.C % 40 + 7 + c.A % 20};
      t.Blt(&to, sprite, nullptr, platform::BLT_KEYSRC);
      break;
    }
    case Call::kText: {
      Canvas canvas(t);
      canvas.SelectFont({12 + c.A % 10, 0, 800, platform::kGameFace});
      canvas.SetTextColor(RGB(uint8_t(40 * c.C), 200, 90));
      canvas.TextOut(c.B % kW - 10, c.C % kH - 5, c.A % 2 ? "Score 123" : "Wq");
      break;
    }
    case Call::kFrame: {
      Canvas canvas(t);
      canvas.SelectPen(1 + c.A % 3, RGB(250, 10, uint8_t(c.C)));
      canvas.SelectHollowBrush();
      canvas.RoundRect(c.B % kW - 5, c.C % kH - 5, c.B % kW + 20, c.C % kH + 15, 5, 5);
      canvas.SelectSolidBrush(RGB(9, 9, uint8_t(c.A)));
      canvas.RoundRect(c.C % kW, c.B % kH, c.C % kW + 9, c.B % kH + 6, 1, 1);
      break;
    }
    case Call::kLine: {
      Canvas canvas(t);
      canvas.SelectPen(3, RGB(255, uint8_t(c.A), 0));
      canvas.MoveTo(c.B % kW, c.C % kH);
      canvas.LineTo(c.C % kW, c.A % kH);
      break;
    }
    case Call::kSelfCopy: {
      const TRect from{c.A % 40, c.B % 30, c.A % 40 + 30, c.B % 30 + 20};
      t.BltFast(c.C % 60, c.A % 50, &t, &from, c.B % 2 ? platform::BLTFAST_SRCCOLORKEY : 0);
      break;
    }
    case Call::kLockWrite: {
      LockedRect lock;
      const TRect r{c.A % 80, c.B % 60, c.A % 80 + 10, c.B % 60 + 8};
      if (t.Lock(&r, lock) != DD_OK) break;
      for (int y = 0; y < lock.Height; y += 2) lock.Row(y)[y % lock.Width] = 0x00ABCDEFu;
      t.Unlock();
      break;
    }
    case Call::kRowWrite: t.Row(c.B % kH)[c.A % kW] = 0x00FEDCBAu + uint32_t(c.C); break;
    default: break;
  }
}

// Things that happen to the shared sources: they run once, between the two targets' calls.
void ApplyToWorld(const Call& c, World& world) {
  if (c.What == Call::kTouchSource) {
    Surface& s = *world.sources[size_t(c.A % 4)];
    if (c.B % 5 == 0 && c.A % 4 != 0)
      s.SetColorKey(c.C % 2 ? KEY_PIXEL : s.Pixel(0, 0));
    else
      s.SetPixel(c.B % s.Width(), c.C % s.Height(), 0x00010203u * uint32_t(c.C + 1));
  } else if (c.What == Call::kNewSource) {
    const size_t slot = size_t(c.A % 4);
    world.sources[slot] = slot == 0
                              ? Picture(kW, kH, ++world.made, false)
                              : Picture(8 + 6 * int(slot), 6 + 5 * int(slot), ++world.made, true);
  }
}

// A frame's calls, made from the last one with a few changes, as a game's frames are.
std::vector<Call> NextFrame(const std::vector<Call>& last, std::mt19937& rng) {
  auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
  auto random = [&]() {
    Call c{Call::Kind(pick(Call::kKinds)), pick(1000), pick(1000), pick(1000)};
    return c;
  };
  std::vector<Call> frame = last;
  const int roll = pick(100);
  if (frame.empty() || roll < 3) {
    // A new screen: mostly cleared or covered first, sometimes not at all.
    frame.clear();
    const int start = pick(10);
    if (start < 6) frame.push_back({Call::kClear, pick(3)});
    if (start >= 3 && start < 8) frame.push_back({Call::kBackground});
    for (int n = pick(8); n > 0; --n) {
      Call c = random();
      if (c.What == Call::kTouchSource || c.What == Call::kNewSource) c.What = Call::kSprite;
      frame.push_back(c);
    }
  } else if (roll < 45) {
    // Something moves.
    Call& c = frame[size_t(pick(int(frame.size())))];
    c.B += 1 + pick(3);
    c.C += pick(2);
  } else if (roll < 55) {
    frame.insert(frame.begin() + pick(int(frame.size()) + 1), random());
  } else if (roll < 62 && frame.size() > 1) {
    frame.erase(frame.begin() + pick(int(frame.size())));
  }
  // Whatever else: the same frame again. One-off events do not stay in the next frame.
  return frame;
}

bool IsWorldEvent(const Call& c) {
  return c.What == Call::kTouchSource || c.What == Call::kNewSource;
}

// The rows a ShownPicture finds changed must cover every row where the picture differs from
// what it showed before; its copy then equals the picture.
void CheckShown(platform::ShownPicture& shown, std::vector<uint32_t>& copy, const Surface& picture,
                const std::vector<uint32_t>& want, const std::string& where) {
  const std::vector<TRect> rects = shown.Update(picture, copy.data(), kW, false);
  ASSERT_EQ(copy, want) << where;
  ASSERT_LE(rects.size(), platform::ShownPicture::kMaxBands) << where;
}

}  // namespace

// Random frames, each made from the last with a few changes, with the sources changing and
// being replaced, writes that are no drawing calls, and reads in the middle: the recording
// surface always holds what the plain one holds, and a copy kept through ShownPicture too.
TEST(FrameRecord, EveryFrameEndsWithThePixelsOfRunningEveryCall) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    World world;
    Surface recorded(kW, kH), plain(kW, kH);
    platform::ShownPicture shown;
    std::vector<uint32_t> copy(size_t(kW) * kH, 0u);
    std::vector<Call> frame;
    for (int n = 0; n < 400; ++n) {
      frame = NextFrame(frame, rng);
      std::vector<Call> calls = frame;
      // One-off events inside this frame only.
      if (rng() % 6 == 0) {
        Call c{Call::Kind(Call::kLockWrite + rng() % 5), int(rng() % 1000), int(rng() % 1000),
               int(rng() % 1000)};
        calls.insert(calls.begin() + rng() % (calls.size() + 1), c);
      }
      const std::string where = "seed " + std::to_string(seed) + ", frame " + std::to_string(n);
      recorded.BeginFrame();
      for (const Call& c : calls) {
        if (IsWorldEvent(c)) {
          ApplyToWorld(c, world);
        } else if (c.What == Call::kRead) {
          ASSERT_EQ(recorded.Pixels(), plain.Pixels()) << where << ", read in the middle";
        } else {
          Apply(c, recorded, world);
          Apply(c, plain, world);
        }
      }
      recorded.EndFrame();
      ASSERT_EQ(recorded.Pixels(), plain.Pixels()) << where;
      CheckShown(shown, copy, recorded, plain.Pixels(), where);
      // Between frames, now and then: a source changes, or the target is written directly.
      const uint32_t between = rng() % 20;
      auto any = [&] { return int(rng() % 1000); };
      if (between == 0) ApplyToWorld({Call::kTouchSource, any(), any(), any()}, world);
      if (between == 1) ApplyToWorld({Call::kNewSource, any(), 0, 0}, world);
      if (between == 2) {
        const Call c{Call::kRowWrite, int(rng() % 1000), int(rng() % 1000), 1};
        Apply(c, recorded, world);
        Apply(c, plain, world);
      }
    }
  }
}

// The cases the frames of the game are made of, one rule each.
TEST(FrameRecord, RepeatedFramesSkipWhatIsOnTheSurfaceAndOnlyThat) {
  World world;
  const SurfacePtr sprite = world.sources[1];  // the one of kSprite with A = 0
  struct Case {
    const char* what;
    // Calls of the first frames; then the change made before the last frame.
    std::vector<Call> calls;
    std::function<void(std::vector<Call>&)> change;
    bool changes;  // whether the last frame changes the picture
  };
  const std::vector<Case> cases = {
      {"the same calls again",
       {{Call::kClear}, {Call::kBackground}, {Call::kSprite, 0, 10, 10}},
       [](std::vector<Call>&) {},
       false},
      {"a sprite moved",
       {{Call::kClear}, {Call::kBackground}, {Call::kSprite, 0, 10, 10}},
       [](std::vector<Call>& f) { f[2].B = 30; },
       true},
      {"the same calls, a source pixel changed",
       {{Call::kClear}, {Call::kBackground}, {Call::kSprite, 0, 10, 10}},
       [&](std::vector<Call>&) { sprite->SetPixel(2, 0, 0x00123456u); },
       true},
      {"the same calls, a source's key changed",
       {{Call::kClear}, {Call::kBackground}, {Call::kSprite, 0, 10, 10}},
       [&](std::vector<Call>&) { sprite->ClearColorKey(); },
       true},
      // Text blends over what is there: without a cover first, the same calls draw more.
      {"the same calls without a cover", {{Call::kText, 1, 5, 5}}, [](std::vector<Call>&) {}, true},
      // The write is no drawing call: the next frame draws again and covers it.
      {"the same calls after a direct write",
       {{Call::kClear}, {Call::kSprite, 0, 10, 10}},
       [](std::vector<Call>&) {},
       true},
  };
  for (const Case& c : cases) {
    sprite->SetColorKey(KEY_PIXEL);
    Surface recorded(kW, kH), plain(kW, kH);
    std::vector<Call> calls = c.calls;
    auto frame = [&] {
      recorded.BeginFrame();
      for (const Call& call : calls) {
        Apply(call, recorded, world);
        Apply(call, plain, world);
      }
      recorded.EndFrame();
    };
    for (int i = 0; i < 4; ++i) frame();
    if (std::string(c.what) == "the same calls after a direct write") {
      recorded.Row(40)[3] = plain.Row(40)[3] = 0x00FFFFFFu;  // wiped by the next frame's clear
    }
    c.change(calls);
    const uint64_t before = recorded.Version();
    const std::vector<uint32_t> picture = recorded.Pixels();
    frame();
    EXPECT_EQ(recorded.Pixels(), plain.Pixels()) << c.what;
    EXPECT_EQ(recorded.Pixels() != picture, c.changes) << c.what;
    if (!c.changes) {
      EXPECT_EQ(recorded.Version(), before) << c.what << ": nothing is drawn again";
    }
  }
}

// Once the frames have started alike for a few frames, a change costs only the places that
// changed: the rows outside the sprite's old and new place keep their versions, and the
// window is handed only that band.
TEST(FrameRecord, AMovingSpriteChangesOnlyItsOldAndNewRows) {
  World world;
  Surface recorded(kW, kH);
  platform::ShownPicture shown;
  std::vector<uint32_t> copy(size_t(kW) * kH, 0u);
  const int spriteH = world.sources[1]->Height();  // sprite 1 is 14 x 11
  auto frame = [&](int y) {
    recorded.BeginFrame();
    Apply({Call::kClear}, recorded, world);
    Apply({Call::kBackground}, recorded, world);
    Apply({Call::kSprite, 0, 20, y}, recorded, world);
    recorded.EndFrame();
    return shown.Update(recorded, copy.data(), kW, false);
  };
  for (int y = 0; y < 6; ++y) frame(10 + y);
  std::vector<uint64_t> versions(kH);
  for (int y = 0; y < kH; ++y) versions[size_t(y)] = recorded.RowVersion(y);
  const std::vector<TRect> rects = frame(30);
  for (int y = 0; y < kH; ++y) {
    const bool moved = (y >= 15 && y < 15 + spriteH) || (y >= 30 && y < 30 + spriteH);
    EXPECT_EQ(recorded.RowVersion(y) != versions[size_t(y)], moved) << "row " << y;
  }
  // The window gets the band of the two places, and not the width of the picture.
  ASSERT_FALSE(rects.empty());
  int area = 0;
  for (const TRect& r : rects) {
    EXPECT_GE(r.Top, 15);
    EXPECT_LE(r.Bottom, 30 + spriteH);
    EXPECT_LE(r.Left, 20);
    area += r.Width() * r.Height();
  }
  EXPECT_LT(area, (30 + spriteH - 15) * kW / 2);
}

// With frame skipping off, surfaces draw every call at once and record nothing.
TEST(FrameRecord, WithSkippingOffEveryCallDraws) {
  World world;
  platform::SetFrameSkipping(false);
  Surface s(kW, kH);
  for (int i = 0; i < 3; ++i) {
    const uint64_t before = s.Version();
    s.BeginFrame();
    Apply({Call::kClear}, s, world);
    Apply({Call::kBackground}, s, world);
    s.EndFrame();
    EXPECT_NE(s.Version(), before) << "frame " << i;
  }
  platform::SetFrameSkipping(true);
}
