// The rules that turn a game controller's buttons and sticks into the program's key and
// wheel events.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/sdl/ControllerMap.h"

namespace {

using platform::ControllerMap;
using platform::Event;
using platform::EventType;
using platform::PadAxis;
using platform::PadButton;

// One report of a controller: a button going down or up, an axis value, a disconnect, or
// the window's focus loss.
struct Report {
  // kind picks which ControllerMap call Feed makes; removed and focus-loss reports leave which and
  // value at zero.
  enum Kind { kDown, kUp, kAxis, kRemoved, kFocusLost } kind;
  int pad = 0;
  int which = 0;  // button or axis
  int value = 0;
};
// Brace-initialised in field order (kind, pad, which, value), so the fields left out stay zero;
// pad defaults to controller 0.
Report Down(PadButton b, int pad = 0) { return {Report::kDown, pad, int(b)}; }
Report Up(PadButton b, int pad = 0) { return {Report::kUp, pad, int(b)}; }
Report Axis(PadAxis a, int value, int pad = 0) { return {Report::kAxis, pad, int(a), value}; }
Report Removed(int pad) { return {Report::kRemoved, pad}; }
// Carries no pad: ReleaseAll acts on every controller at once.
Report FocusLost() { return {Report::kFocusLost}; }

// Events written short: "+203" key down, "-203" key up, "w+1" wheel, "lost".
std::string Describe(const Event& e) {
  // Any other event type becomes "?", so an unexpected event fails the comparison with the
  // expected strings instead of passing unseen.
  switch (e.Type) {
    case EventType::KeyDown: return "+" + std::to_string(e.ScanCode);
    case EventType::KeyUp: return "-" + std::to_string(e.ScanCode);
    case EventType::MouseWheel:
      // to_string writes only a minus sign, so positive steps get an explicit "+"; one step up
      // reads "w+1".
      return std::string("w") + (e.Wheel > 0 ? "+" : "") + std::to_string(e.Wheel);
    case EventType::ControllerLost: return "lost";
    default: return "?";
  }
}

// All reports go to one map and one queue, so what earlier reports left held shapes the events of
// later ones. The strings come out in the order the map appended the events.
std::vector<std::string> Feed(ControllerMap& map, const std::vector<Report>& reports) {
  std::deque<Event> out;
  for (const Report& r : reports) {
    switch (r.kind) {
      case Report::kDown: map.Button(r.pad, r.which, true, out); break;
      case Report::kUp: map.Button(r.pad, r.which, false, out); break;
      case Report::kAxis: map.Axis(r.pad, r.which, r.value, out); break;
      // Releases what that pad held, then appends the lost event, even for a pad that never
      // reported.
      case Report::kRemoved: map.Removed(r.pad, out); break;
      // Queues releases of every held key but no lost event.
      case Report::kFocusLost: map.ReleaseAll(out); break;
    }
  }
  std::vector<std::string> got;
  for (const Event& e : out) got.push_back(Describe(e));
  return got;
}

// The stick cases pin the hysteresis: an axis presses its key once it reaches 16000 from the
// centre and keeps it down until it comes nearer than 10000, so -12000 and -10001 keep left held
// and -9999 lets go. A swing from 20000 to -20000 releases right before pressing left, and -23170
// passes the threshold on both axes of a diagonal.
TEST(ControllerMap, ButtonsAndSticksBecomeKeysAndWheelSteps) {
  // Scan codes in the expected strings: 203 left, 205 right, 200 up, 208 down, 28 Enter, 157 right
  // Ctrl, 1 Esc, 197 Pause. One key held by several sources (D-pad, stick, other pads) goes down
  // once and up only when the last source lets go.
  struct Case {
    const char* what;
    std::vector<Report> reports;
    std::vector<std::string> events;
  } cases[] = {
      {"the D-pad is the four arrow keys",
       {Down(PadButton::DpadLeft), Up(PadButton::DpadLeft), Down(PadButton::DpadRight),
        Down(PadButton::DpadUp), Down(PadButton::DpadDown), Up(PadButton::DpadUp)},
       {"+203", "-203", "+205", "+200", "+208", "-200"}},
      // Enter presses a menu's button, right Ctrl fires: each is nothing to the other.
      {"A is Enter and right Ctrl",
       {Down(PadButton::A), Up(PadButton::A)},
       {"+28", "+157", "-28", "-157"}},
      {"B is Esc, Start the Pause key",
       {Down(PadButton::B), Up(PadButton::B), Down(PadButton::Start), Up(PadButton::Start)},
       {"+1", "-1", "+197", "-197"}},
      {"the shoulders step the wheel on the press only",
       {Down(PadButton::RightShoulder), Up(PadButton::RightShoulder), Down(PadButton::LeftShoulder),
        Up(PadButton::LeftShoulder)},
       {"w+1", "w-1"}},
      {"X, Y, Back, Guide, the stick buttons, the right stick and the triggers do nothing",
       {Down(PadButton::X), Down(PadButton::Y), Down(PadButton::Back), Down(PadButton::Guide),
        Down(PadButton::LeftStick), Down(PadButton::RightStick), Down(PadButton(15)),
        Axis(PadAxis::RightX, -32768), Axis(PadAxis::RightY, 32767),
        Axis(PadAxis::LeftTrigger, 32767), Axis(PadAxis::RightTrigger, 32767)},
       {}},
      {"a repeated press is still one press", {Down(PadButton::B), Down(PadButton::B)}, {"+1"}},
      {"a release of what was never pressed is nothing", {Up(PadButton::DpadLeft)}, {}},

      // The dead zone and its hysteresis.
      {"a light push is nothing",
       {Axis(PadAxis::LeftX, -15999), Axis(PadAxis::LeftX, 15999), Axis(PadAxis::LeftY, -12000)},
       {}},
      {"left beyond the press threshold, let go only near the centre",
       {Axis(PadAxis::LeftX, -16000), Axis(PadAxis::LeftX, -30000), Axis(PadAxis::LeftX, -12000),
        Axis(PadAxis::LeftX, -10001), Axis(PadAxis::LeftX, -9999), Axis(PadAxis::LeftX, -15000)},
       {"+203", "-203"}},
      {"right, and back across the centre",
       {Axis(PadAxis::LeftX, 32767), Axis(PadAxis::LeftX, 0)},
       {"+205", "-205"}},
      {"a swing straight across lets one side go first",
       {Axis(PadAxis::LeftX, 20000), Axis(PadAxis::LeftX, -20000)},
       {"+205", "-205", "+203"}},
      {"a quick pull back past the centre lets go",
       {Axis(PadAxis::LeftX, 20000), Axis(PadAxis::LeftX, -12000)},
       {"+205", "-205"}},
      {"up is negative on the vertical axis",
       {Axis(PadAxis::LeftY, -32768), Axis(PadAxis::LeftY, 0), Axis(PadAxis::LeftY, 32767)},
       {"+200", "-200", "+208"}},
      {"a diagonal holds two keys",
       {Axis(PadAxis::LeftX, -23170), Axis(PadAxis::LeftY, -23170)},
       {"+203", "+200"}},

      // Several sources of one key.
      {"D-pad and stick together: one press, up when the last lets go",
       {Down(PadButton::DpadLeft), Axis(PadAxis::LeftX, -30000), Up(PadButton::DpadLeft),
        Axis(PadAxis::LeftX, 0)},
       {"+203", "-203"}},
      {"two controllers hold the same key",
       {Down(PadButton::DpadRight, 1), Down(PadButton::DpadRight, 2), Up(PadButton::DpadRight, 1),
        Up(PadButton::DpadRight, 2)},
       {"+205", "-205"}},

      // Disconnects and the focus.
      {"a disconnect lets go of what that controller held, then says so",
       {Down(PadButton::A, 1), Axis(PadAxis::LeftX, -30000, 1), Down(PadButton::DpadUp, 2),
        Removed(1)},
       {"+28", "+157", "+203", "+200", "-28", "-157", "-203", "lost"}},
      {"what another controller holds stays down",
       {Down(PadButton::DpadUp, 1), Down(PadButton::DpadUp, 2), Removed(1),
        Up(PadButton::DpadUp, 2)},
       {"+200", "lost", "-200"}},
      {"a controller that never reported still counts as lost", {Removed(7)}, {"lost"}},
      {"the focus loss lets go of everything",
       {Down(PadButton::B, 1), Axis(PadAxis::LeftY, 30000, 2), FocusLost()},
       {"+1", "+208", "-1", "-208"}},
      // SDL passes releases while another window has the focus: they find nothing held.
      {"releases after the focus loss are nothing, a held stick takes its key again",
       {Axis(PadAxis::LeftX, 30000), Down(PadButton::Start), FocusLost(), Up(PadButton::Start),
        Axis(PadAxis::LeftX, 29000)},
       {"+205", "+197", "-197", "-205", "+205"}},
  };
  // SCOPED_TRACE labels any failure with the case's description. A new ControllerMap for each case
  // keeps held keys and stick positions from one case out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControllerMap map;
    EXPECT_EQ(Feed(map, c.reports), c.events);
  }
}

// A press of A queues two events, Enter and then right Ctrl, so three presses make four events and
// out[2] is the Enter.
TEST(ControllerMap, KeyEventsCarryTheKeyboardsVirtualKeys) {
  ControllerMap map;
  std::deque<Event> out;
  map.Button(0, int(PadButton::B), true, out);
  map.Button(0, int(PadButton::DpadLeft), true, out);
  map.Button(0, int(PadButton::A), true, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].VirtualKey, 0x1B);  // Esc
  EXPECT_EQ(out[1].VirtualKey, 0x25);  // Left
  EXPECT_EQ(out[2].VirtualKey, 0x0D);  // Enter: without Alt it switches no display mode
  for (const Event& e : out) EXPECT_FALSE(e.Alt);
  // Held takes a scan code: the D-pad press keeps 203 (left) held, while 205 (right) was never
  // pressed.
  EXPECT_TRUE(map.Held(203));
  EXPECT_FALSE(map.Held(205));
}

}  // namespace
