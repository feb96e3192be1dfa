// Sending a result to the world high-score table of the score server.
#pragma once

#include <string>

// Sends the finished game's result under name, then sets the screen state: 4 (the
// high-score table) when the server has taken the result (both requests answered with a
// 2xx status), 38 (the retry question) when either request failed: no connection, a time-out
// or an error status such as a refused result. Blocks until the requests are done or have
// timed out.
void SubmitScore(const std::string& name);

// The score server's address (scheme, host and port), which both requests go to: the
// build's KORVANE_SCORE_SERVER.
extern std::string ScoreServerAddress;
