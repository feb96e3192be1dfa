// The ownership rule of the game's objects: a slot holds its object in a std::unique_ptr; an
// object's DoFrame returns true when it is finished (an effect played out, a bonus taken or
// expired, a unit destroyed), and the slot's owner then empties the slot in the same call.
// Objects never free themselves nor reach into another object's slots.
#pragma once

#include <memory>
#include <utility>

// Runs the object's frame and frees it, emptying the slot, when it says it is finished. An
// empty slot is left alone.
template <class T, class... Args>
void RunSlot(std::unique_ptr<T>& slot, Args&&... args) {
  if (slot && slot->DoFrame(std::forward<Args>(args)...)) slot.reset();
}
