// The choice of backends: nothing runs on a backend nobody chose.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Platform.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sound/SoundDevice.h"

namespace {

TEST(PlatformChoice, WithoutAChoiceThereIsNoWindowAndNoSound) {
  platform::ShutdownPlatform();
  EXPECT_THROW(platform::CurrentWindow(), std::logic_error);
  EXPECT_EQ(platform::Headless(), nullptr);
  EXPECT_EQ(platform::HeadlessClock(), nullptr);
  EXPECT_FALSE(platform::OpenActiveSoundDevice().Available());
  platform::CloseActiveSoundDevice();

  platform::UseHeadlessPlatform();
  EXPECT_EQ(&platform::CurrentWindow(), platform::Headless());
  EXPECT_EQ(&platform::CurrentClock(), platform::HeadlessClock());
  EXPECT_TRUE(platform::OpenActiveSoundDevice().Available()) << "the memory device mixes";
  platform::CloseActiveSoundDevice();
}

}  // namespace
