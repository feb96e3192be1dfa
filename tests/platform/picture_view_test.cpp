// Where the picture sits in the window, and the pointer mapped back to the picture through
// the same placement.
#include <gtest/gtest.h>

#include "platform/sdl/PictureView.h"

namespace {

using platform::PictureView;

TEST(PictureView, ThePictureFillsTheWindowAsFarAsItsAspectAllowsAndIsCentred) {
  struct Case {
    int w, h;
    TRect area;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},        // the window: one window pixel per picture pixel
      {1280, 1024, {0, 32, 1280, 992}},    // full screen, bars above and below
      {1920, 1080, {240, 0, 1680, 1080}},  // full screen, bars left and right
      {800, 999, {0, 199, 800, 799}},      // maximised vertically by the window manager
      {1600, 600, {400, 0, 1200, 600}},    // maximised horizontally
      {0, 0, {0, 0, 1, 1}},                // a window of no size has a picture of one pixel
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureView::Fit(c.w, c.h).Area(), c.area) << c.w << "x" << c.h;
}

TEST(PictureView, ThePointerMapsFromWhereThePictureIsAndStaysOnIt) {
  struct Case {
    const char* where;
    int w, h;     // window
    int x, y;     // pointer in the window
    TPoint want;  // in the picture
  } cases[] = {
      {"window, inside", 800, 600, 123, 456, {123, 456}},
      {"window, last pixel", 800, 600, 799, 599, {799, 599}},
      {"full screen, middle", 1280, 1024, 640, 512, {400, 300}},
      {"full screen, top bar", 1280, 1024, 0, 0, {0, 0}},
      {"full screen, bottom bar", 1280, 1024, 1279, 1023, {799, 599}},
      {"wide screen, left bar", 1920, 1080, 100, 540, {0, 300}},
      {"wide screen, right bar", 1920, 1080, 1800, 540, {799, 300}},
      {"maximised vertically, top of the picture", 800, 999, 400, 199, {400, 0}},
      {"maximised vertically, above the picture", 800, 999, 400, 20, {400, 0}},
      {"maximised vertically, bottom of the picture", 800, 999, 10, 798, {10, 599}},
      {"maximised vertically, below the picture", 800, 999, 10, 990, {10, 599}},
      {"outside the window", 800, 600, -40, 700, {0, 599}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureView::Fit(c.w, c.h).ToPicture(c.x, c.y), c.want) << c.where;
}

TEST(PictureView, WarpTargetsAndMotionFollowTheScale) {
  const PictureView full = PictureView::Fit(1280, 1024);  // 1.6 window pixels a picture pixel
  EXPECT_EQ(full.ToWindow({0, 0}), (TPoint{0, 32}));
  EXPECT_EQ(full.ToWindow({400, 300}), (TPoint{640, 512}));
  EXPECT_EQ(full.ToPicture(full.ToWindow({200, 200}).X, full.ToWindow({200, 200}).Y),
            (TPoint{200, 200}));

  // Sixteen slow steps of one window pixel make ten picture pixels, none lost to rounding;
  // and motion back cancels exactly.
  TPoint carry, sum;
  for (int i = 0; i < 16; ++i) {
    const TPoint d = full.MotionToPicture(1, -1, carry);
    sum = {sum.X + d.X, sum.Y + d.Y};
  }
  EXPECT_EQ(sum, (TPoint{10, -10}));
  for (int i = 0; i < 16; ++i) {
    const TPoint d = full.MotionToPicture(-1, 1, carry);
    sum = {sum.X + d.X, sum.Y + d.Y};
  }
  EXPECT_EQ(sum, (TPoint{0, 0}));
  // In the window itself motion passes unchanged.
  TPoint none;
  EXPECT_EQ(PictureView::Fit(800, 600).MotionToPicture(7, -3, none), (TPoint{7, -3}));
  EXPECT_EQ(none, (TPoint{0, 0}));
}

}  // namespace
