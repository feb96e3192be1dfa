// Sending a result to the world high-score table of the score server.
#pragma once

#include <cstdint>
#include <string>

// Sends a finished game's result (its score, under name). True when the server has taken
// the result (both requests answered with a 2xx status); false when either request
// failed: no connection, a time-out or an error status such as a refused result. The
// second request is made only after the first has succeeded. Blocks until the requests
// are done or have timed out, through StoreHost.RunWhileWindowWaits.
bool SubmitScore(const std::string& name, int32_t score);

// The score server's address (scheme, host and port), which both requests go to: the
// build's KORVANE_SCORE_SERVER.
extern std::string ScoreServerAddress;
