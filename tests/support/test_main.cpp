#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"

// Every test program runs on the headless platform: in-memory display, manual clock,
// recording audio. Individual tests may swap pieces of it through the fixtures in support/.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A test that opens a real sound device gets SDL's silent one.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::UseHeadlessPlatform();
  return RUN_ALL_TESTS();
}
