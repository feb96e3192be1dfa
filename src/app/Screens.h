// The screen state machine: what each screen does with a chosen entry.
#pragma once

// Acts on the entry chosen in the current screen's button group (a click, or Enter).
void HandleCommand();
