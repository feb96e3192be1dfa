// The choice of backends: nothing runs on a backend nobody chose.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "platform/headless/HeadlessHttp.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sound/SoundDevice.h"

namespace {

// Every service of the platform, asked for as the program asks for it.
struct Service {
  const char* name;
  // Runs the call and discards its result; only whether it throws matters.
  std::function<void()> use;
} const kServices[] = {
    {"window", [] { platform::CurrentWindow(); }},
    {"clock", [] { platform::CurrentClock(); }},
    {"tick", [] { GetTickCount(); }},
    {"sleep", [] { Sleep(1); }},
    {"sound", [] { platform::OpenActiveSoundDevice(); }},
    {"HTTP", [] { platform::CurrentHttp(); }},
    {"shell", [] { platform::CurrentShell(); }},
    {"swapped HTTP", [] { platform::UseCurlHttp(); }},
    {"swapped sound", [] { platform::SetSoundDeviceOpener(nullptr); }},
};

// Each case ends on the headless platform again, as every other test expects.
class PlatformChoice : public ::testing::Test {
 protected:
  // Tests here shut down or swap backends, so the headless platform is chosen again after each
  // one.
  void TearDown() override { platform::UseHeadlessPlatform(); }
};

TEST_F(PlatformChoice, EveryServiceThrowsWhileNoneIsChosen) {
  // Shutting down first keeps the test free of whatever an earlier test chose.
  platform::ShutdownPlatform();
  for (const Service& s : kServices) EXPECT_THROW(s.use(), std::logic_error) << s.name;
  // The headless accessors give null while nothing is chosen, where the services throw.
  EXPECT_EQ(platform::ActiveSoundDevice(), nullptr);
  EXPECT_EQ(platform::Headless(), nullptr);
  EXPECT_EQ(platform::HeadlessClock(), nullptr);
  EXPECT_EQ(platform::HeadlessHttpClient(), nullptr);
  EXPECT_EQ(platform::RecordedShell(), nullptr);
}

TEST_F(PlatformChoice, TheHeadlessChoiceInstallsEveryHeadlessBackend) {
  platform::ShutdownPlatform();
  platform::UseHeadlessPlatform();
  // Addresses are compared, so the current backend must be the very object the headless accessor
  // gives.
  EXPECT_EQ(&platform::CurrentWindow(), platform::Headless());
  EXPECT_EQ(&platform::CurrentClock(), platform::HeadlessClock());
  EXPECT_EQ(&platform::CurrentHttp(), platform::HeadlessHttpClient());
  EXPECT_EQ(&platform::CurrentShell(), platform::RecordedShell());
  EXPECT_TRUE(platform::OpenActiveSoundDevice().Available()) << "the memory device mixes";
  // Closes the device opened above before TearDown chooses again.
  platform::CloseActiveSoundDevice();
}

TEST_F(PlatformChoice, ShutdownUnchoosesEveryServiceAfterUseAndAfterASwap) {
  platform::UseHeadlessPlatform();
  // The swap replaces only HTTP; the headless client accessor then gives null while CurrentHttp
  // still answers.
  platform::UseCurlHttp();
  EXPECT_EQ(platform::HeadlessHttpClient(), nullptr) << "the scripted client is gone";
  EXPECT_NO_THROW(platform::CurrentHttp());
  // An open device gives shutdown something to close.
  platform::OpenActiveSoundDevice();
  platform::ShutdownPlatform();
  EXPECT_EQ(platform::ActiveSoundDevice(), nullptr) << "the open device is closed";
  for (const Service& s : kServices) EXPECT_THROW(s.use(), std::logic_error) << s.name;
}

TEST_F(PlatformChoice, ANewChoiceReplacesEveryBackendOfTheOldOne) {
  platform::UseHeadlessPlatform();
  // State is put into the first choice's clock and client; after choosing again, a tick count of 0
  // and a failed Get show both were replaced.
  platform::HeadlessClock()->Set(5000);
  platform::HeadlessHttpClient()->ScriptOk("old");
  platform::UseHeadlessPlatform();
  EXPECT_EQ(GetTickCount(), 0u) << "a fresh clock";
  EXPECT_FALSE(platform::CurrentHttp().Get("http://example.invalid/").Ok)
      << "a fresh client without the old script";
  EXPECT_TRUE(platform::RecordedShell()->Launched().empty());
}

}  // namespace
