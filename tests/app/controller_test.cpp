// A game controller drives the menus and the game: a virtual controller (one of SDL's
// virtual joysticks; the joystick subsystem needs no display) is connected to the real SDL
// controller layer, whose events reach the main window as the window hands them on.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "ScreenFixture.h"
#include "app/Main.h"
#include "app/Screens.h"
#include "game/Game.h"
#include "game/MyShip.h"
#include "platform/sdl/SdlControllers.h"
#include "platform/sdl/VirtualController.h"

namespace {

using platform::Event;
using platform::EventType;
using platform::PadAxis;
using platform::PadButton;

class Controller : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_TRUE(controllers.Start());
    std::string error;
    ASSERT_TRUE(pad.Attach(error)) << error;
    Pump();
    ASSERT_EQ(controllers.Count(), 1) << "the controller is opened when it is connected";
  }
  void TearDown() override {
    pad.Detach();
    controllers.Stop();
    ScreenFixture::TearDown();
  }

  // SDL's reports since the last pump, handed to the main window.
  void Pump() {
    std::deque<Event> events;
    controllers.Poll(events);
    for (const Event& e : events) form->Dispatch(e);
  }
  // A button pressed and let go, then one keyboard poll, as between two frames.
  void Press(PadButton b) {
    pad.SetButton(b, true);
    Pump();
    pad.SetButton(b, false);
    Pump();
    form->PollKeyboard();
  }
  void Stick(PadAxis axis, int16_t value) {
    pad.SetAxis(axis, value);
    Pump();
    form->PollKeyboard();
  }
  static bool KeyHeld(uint8_t code) {
    uint8_t keys[256];
    platform::MouseState mouse;
    ReadGameInput(keys, mouse);
    return keys[code] == 0x80;
  }
  // Frames until the new game is played (after its sail-in and banner).
  void PlayUntilPhaseOne() {
    for (int i = 0; i < 3000 && Game->Phase != 1; ++i) Frame();
    ASSERT_EQ(Game->Phase, 1);
  }

  platform::SdlControllers controllers;
  platform::VirtualController pad;
};

TEST_F(Controller, TheDpadStickAAndBWorkTheMenus) {
  ScreenState = gsMainMenu;
  MainMenuButtons->SetSelected(0);
  Press(PadButton::DpadDown);
  EXPECT_EQ(MainMenuButtons->ItemIndex, 1);
  Press(PadButton::DpadDown);
  Press(PadButton::DpadUp);
  EXPECT_EQ(MainMenuButtons->ItemIndex, 1);
  Stick(PadAxis::LeftY, 32767);
  Stick(PadAxis::LeftY, 20000);  // still held: no second step
  Stick(PadAxis::LeftY, 0);
  EXPECT_EQ(MainMenuButtons->ItemIndex, 2);
  Press(PadButton::DpadUp);
  Press(PadButton::A);  // Options
  EXPECT_EQ(ScreenState, gsOptions);
  Press(PadButton::B);
  EXPECT_EQ(ScreenState, gsMainMenu);
  Press(PadButton::B);  // Esc on the main menu asks to exit
  EXPECT_EQ(ScreenState, gsExitConfirm);
  Press(PadButton::B);
  EXPECT_EQ(ScreenState, gsMainMenu);
}

TEST_F(Controller, ItSailsFiresChangesWeaponsAndPauses) {
  ScreenState = gsMainMenu;
  MainMenuButtons->SetSelected(0);
  Press(PadButton::A);  // New game
  ASSERT_EQ(ScreenState, gsPlaying);
  ASSERT_TRUE(Game);
  PlayUntilPhaseOne();

  const int16_t x = Game->Ship->X;
  Stick(PadAxis::LeftX, -32768);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_LT(Game->Ship->X, x) << "the stick sails the ship left";
  Stick(PadAxis::LeftX, 0);
  EXPECT_FALSE(KeyHeld(203));

  pad.SetButton(PadButton::A, true);
  Pump();
  EXPECT_TRUE(KeyHeld(157)) << "A holds the trigger";
  pad.SetButton(PadButton::A, false);
  Pump();
  EXPECT_FALSE(KeyHeld(157));

  for (auto& a : Game->Ammo) a = 5;
  Game->Weapon = 0;
  Press(PadButton::RightShoulder);
  Press(PadButton::RightShoulder);
  EXPECT_EQ(Game->Weapon, 2);
  Press(PadButton::LeftShoulder);
  EXPECT_EQ(Game->Weapon, 1);

  Press(PadButton::Start);
  EXPECT_EQ(ScreenState, gsPaused);
  Press(PadButton::A);
  EXPECT_EQ(ScreenState, gsPaused) << "only Start, P and Esc resume";
  Press(PadButton::Start);
  EXPECT_EQ(ScreenState, gsPlaying);
}

TEST_F(Controller, ADisconnectPausesTheGameAndLeavesNoKeyHeld) {
  Game = new TGame;
  Game->Phase = 1;
  ScreenState = gsPlaying;
  pad.SetButton(PadButton::DpadRight, true);
  pad.SetButton(PadButton::A, true);
  Pump();
  ASSERT_TRUE(KeyHeld(205));
  ASSERT_TRUE(KeyHeld(157));
  pad.Detach();
  Pump();
  EXPECT_EQ(controllers.Count(), 0);
  EXPECT_EQ(ScreenState, gsPaused);
  EXPECT_FALSE(KeyHeld(205));
  EXPECT_FALSE(KeyHeld(157));

  // Plugged in again, it drives the game again.
  std::string error;
  ASSERT_TRUE(pad.Attach(error)) << error;
  Pump();
  EXPECT_EQ(controllers.Count(), 1);
  Press(PadButton::Start);
  EXPECT_EQ(ScreenState, gsPlaying);
}

// Without SDL: what the main window does with a lost controller and the Pause key.
using ControllerEvents = ScreenFixture;

TEST_F(ControllerEvents, ALostControllerPausesOnlyAGameInProgress) {
  struct Case {
    int32_t state;
    int8_t phase;
    int32_t after;
  } cases[] = {
      {gsPlaying, 1, gsPaused},   // playing
      {gsPlaying, -1, gsPaused},  // the sail-in: the game would go on without the player
      {gsPlaying, 3, gsPaused},   // game over: harmless, the pause ends with Start or P
      {gsPaused, 1, gsPaused},     {gsQuitGameConfirm, 1, gsQuitGameConfirm},
      {gsMainMenu, 1, gsMainMenu}, {gsEnterName, 1, gsEnterName},
  };
  Game = new TGame;
  for (const auto& c : cases) {
    ScreenState = c.state;
    Game->Phase = c.phase;
    form->Dispatch({.Type = EventType::ControllerLost});
    EXPECT_EQ(ScreenState, c.after) << c.state << " phase " << int(c.phase);
  }
}

TEST_F(ControllerEvents, ThePauseKeyPausesAndResumesLikeP) {
  constexpr uint8_t kPauseKey = 197;
  Game = new TGame;
  Game->Phase = 1;
  ScreenState = gsPlaying;
  Keys({kPauseKey, DIK_ESCAPE});
  EXPECT_EQ(ScreenState, gsPaused) << "the rest of the poll is dropped, as after P";
  Keys({kPauseKey});
  EXPECT_EQ(ScreenState, gsPlaying);
  ScreenState = gsEnterName;
  NameEdit->Text.clear();
  NameEdit->TextLength = 0;
  Keys({kPauseKey});
  EXPECT_EQ(NameEdit->Text, "") << "the Pause key types nothing";
  EXPECT_EQ(ScreenState, gsEnterName);
}

}  // namespace
