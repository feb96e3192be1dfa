// Blocking work with the window open: it runs on another thread while the window thread
// answers redraws and drops what would change the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/BusyWait.h"
#include "app/Main.h"
#include "app/ScreenState.h"
#include "store/Settings.h"
#include "support/FormFixture.h"

namespace {

using BusyWait = FormFixture;
using platform::EventType;

TEST_F(BusyWait, TheWindowShowsItsLastFrameAndNoInputReachesTheScreens) {
  form->RenderFrame();
  ScreenState = gsSending;
  const int presented = window->PresentCount();
  const auto windowThread = std::this_thread::get_id();
  window->Push({.Type = EventType::Expose});
  window->Push({.Type = EventType::KeyDown, .VirtualKey = 13, .Alt = true});  // Alt+Enter
  window->Push({.Type = EventType::MouseDown, .X = 300, .Y = 300, .Button = 1});
  window->Push({.Type = EventType::CloseRequest});
  window->Push({.Type = EventType::Maximize});
  window->Push({.Type = EventType::Deactivate});
  window->Push({.Type = EventType::Expose});

  std::thread::id workThread;
  RunWhileWindowWaits([&] {
    workThread = std::this_thread::get_id();
    // Long enough for the window thread to look at its events while this runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });

  EXPECT_NE(workThread, windowThread);
  EXPECT_EQ(window->PresentCount(), presented + 2)
      << "each redraw request shows the last frame again";
  EXPECT_EQ(ScreenState, gsSending) << "the close request did not ask the exit question";
  EXPECT_TRUE(Options.Windowed) << "neither Alt+Enter nor maximise switched the display";
  EXPECT_FALSE(form->FDisplayReady) << "the deactivation is passed on once the work is done";
  platform::Event left;
  EXPECT_FALSE(window->PollEvent(left)) << "every event was taken";
}

TEST_F(BusyWait, WhatTheWorkThrowsIsThrownToTheCaller) {
  EXPECT_THROW(RunWhileWindowWaits([] { throw std::runtime_error("lost"); }), std::runtime_error);
}

TEST(BusyWaitWithoutWindow, TheWorkRunsOnTheCallingThread) {
  Form1 = nullptr;
  std::thread::id workThread;
  RunWhileWindowWaits([&] { workThread = std::this_thread::get_id(); });
  EXPECT_EQ(workThread, std::this_thread::get_id());
}

}  // namespace
