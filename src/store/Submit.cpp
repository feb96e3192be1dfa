#include "store/Submit.h"

#include "app/ScreenState.h"

// Sending comes with the online scores; until then the server counts as unreachable.
void SubmitScore(const std::string&) { ScreenState = gsSendFailed; }
