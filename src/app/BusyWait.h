// Blocking work that the player waits for (the score requests) runs through this, so that
// the window keeps answering the window system while the program as a whole stands still.
// The score sending receives it through store/StoreHost.h.
#pragma once

#include <functional>

// Runs work to its end and returns; an exception it throws is thrown again here.
//
// With the main window open, work runs on a worker thread while the calling (window)
// thread looks after the window without changing what the player sees: nothing new is
// drawn and no screen reacts. Window events are sorted as they arrive:
// - shown again at once: a request to redraw (the last presented frame), a move (the
//   recorded position), a resize (held at 800 x 600);
// - passed on at once: key and button releases, so that no key stays held in the devices;
// - held until work ends, then passed on in their order: activation, deactivation,
//   minimise and restore, which may rebuild the display, and a lost game controller;
// - dropped: key presses, pointer motion, presses and the wheel, close and maximise
//   requests, as if they had come while the program was busy.
// Without a window, work simply runs on the calling thread.
void RunWhileWindowWaits(const std::function<void()>& work);
