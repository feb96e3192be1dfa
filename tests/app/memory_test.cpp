// The process's memory over a long session: display rebuilds, which replace every picture,
// leave the process no larger than they found it.
#include <gtest/gtest.h>
#include <malloc.h>

#include "app/Main.h"
#include "game/Game.h"
#include "support/FormFixture.h"

namespace {

// What the allocator has taken from the system: the heap, and the blocks with pages of
// their own.
size_t Footprint() {
  const struct mallinfo2 m = mallinfo2();
  return m.arena + m.hblkhd;
}

class ProgramMemory : public FormFixture {
 protected:
  void SetUp() override {
    SetUpProgramMemory();
    FormFixture::SetUp();
  }
};

TEST_F(ProgramMemory, DisplaySwitchesDoNotGrowTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps books of its own";
#endif
  // A game goes on between the switches, its objects and texts coming and going.
  ScreenState = 2;
  Game = new TGame;
  const auto play = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      clock->Advance(16);
      form->RenderFrame();
    }
  };
  const auto switchTwice = [&] {
    form->SetWindowed(false);
    play(40);
    form->SetWindowed(true);
    play(40);
  };
  // The first switches settle what is made once (the full-screen pictures' first use).
  for (int i = 0; i < 2; ++i) switchTwice();
  const size_t settled = Footprint();
  for (int i = 0; i < 20; ++i) switchTwice();
  // Each switch makes the surfaces and the pictures again, some 20 MB.
  EXPECT_LT(Footprint(), settled + 1024 * 1024)
      << "40 display switches took " << (Footprint() - settled) / 1024 << " KB more from the system";

  // What keeps it so: the surfaces and the pictures have pages of their own, which go back
  // to the system whenever a rebuild frees them, rather than lying in the heap for small
  // blocks to be scattered over.
  EXPECT_GT(mallinfo2().hblkhd, size_t(10) * 1024 * 1024)
      << "only " << mallinfo2().hblkhd / 1024 << " KB are in blocks of their own";
}

}  // namespace
