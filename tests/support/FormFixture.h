// A fresh program on the headless platform: shared state reset, the settings file in a
// folder of its own (first start: it does not exist yet), the main window created and built
// as at start-up, the manual clock well past zero.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/Main.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessWindow.h"
#include "store/Settings.h"
#include "support/TempDir.h"

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseHeadlessPlatform();
    ResetProgramState();
    SettingsFileName = folder / "Config.cfg";
    window = platform::Headless();
    clock = platform::HeadlessClock();
    clock->Set(100000);
    window->SetDesktopSize(1920, 1080);
    std::string error;
    window->Open("Korvane", 800, 600, error);
    form = std::make_unique<TForm1>(*window);
    Form1 = form.get();
    form->FormCreate();
  }
  void TearDown() override {
    form.reset();
    Form1 = nullptr;
    SettingsFileName = "Config.cfg";
  }

  TempDir folder;
  platform::HeadlessWindow* window = nullptr;
  platform::ManualClock* clock = nullptr;
  std::unique_ptr<TForm1> form;
};
