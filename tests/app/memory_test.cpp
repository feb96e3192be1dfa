// The process's memory over a long session: display rebuilds, which replace every picture,
// leave the process no larger than they found it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Main.h"
#include "app/ScreenState.h"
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

  // Plays a game with forty display switches after two that settle what is made once, then
  // ends the process: status 0 when the process kept its size and the pictures had pages
  // of their own, 1 otherwise, with the figures on stderr.
  [[noreturn]] void MeasureDisplaySwitches() {
    // A game goes on between the switches, its objects and texts coming and going.
    ScreenState = gsPlaying;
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
    const long long settled = (long long)Footprint();
    for (int i = 0; i < 20; ++i) switchTwice();
    // Each switch makes the surfaces and the pictures again, some 20 MB.
    const long long grown = (long long)Footprint() - settled;
    // What keeps it so: the surfaces and the pictures have pages of their own, which go
    // back to the system whenever a rebuild frees them, rather than lying in the heap for
    // small blocks to be scattered over.
    const size_t ownPages = mallinfo2().hblkhd;
    std::fprintf(stderr,
                 "40 display switches took %lld KB more from the system; %zu KB are in "
                 "blocks of their own\n",
                 grown / 1024, ownPages / 1024);
    const bool ok = grown < 1024 * 1024 && ownPages > size_t(10) * 1024 * 1024;
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
  }
};

// The allocator's state belongs to the process: the program sets it up before it makes
// anything, but tests run earlier in the same test program leave its heap shaped by their
// own blocks. The measure is therefore taken in a fresh run of this test alone, started as
// the program is, with the allocator set up first.
TEST_F(ProgramMemory, DisplaySwitchesDoNotGrowTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps books of its own";
#endif
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
  EXPECT_EXIT(MeasureDisplaySwitches(), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
