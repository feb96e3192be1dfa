// The score server as the bot scripts it: before the player sends a result, the answers
// of the headless HTTP client are set (both requests answered, the first only, or nobody
// there), and after each step the requests that went out are checked against that script -
// the headers, the version request, the result's text with the server's token, and the
// screen the program went to. See SoakBot.h.
#include "SoakBot.h"

#include <cstdint>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/ScreenState.h"
#include "game/Game.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHttp.h"
#include "store/ScoreCode.h"
#include "store/Submit.h"

namespace {

// The version reply of a score server: fields separated by "|", the fifth one the token.
std::string VersionReply(BotRandom& rng, std::string& token) {
  const int fields = rng.Pick({1, 1, 6, 1}) == 2 ? 6 : rng.Range(0, 8);
  std::string reply;
  token.clear();
  for (int i = 0; i < fields; ++i) {
    std::string field;
    const int length = rng.Range(0, 12);
    for (int c = 0; c < length; ++c) {
      // Any byte but the separator, now and then outside plain ASCII.
      char ch = rng.Chance(0.1) ? char(rng.Range(1, 255)) : char(rng.Range('0', 'z'));
      if (ch == '|') ch = 'x';
      field += ch;
    }
    if (i == 4 && fields > 5) token = field;
    reply += field;
    if (i + 1 < fields) reply += '|';
  }
  return reply;
}

std::string ExpectedResult(const std::string& name, int32_t score, const std::string& token,
                           const std::string& add) {
  std::string text = "type=0|name=" + name + "|score=" + std::to_string(score) +
                     "|key=" + std::string(1, KORVANE_SCORE_KEY) + "|p=" + token + "|add=" + add +
                     "|z=";
  while (text.size() % 5 != 0) text += '0';
  return text;
}

}  // namespace

void SoakBot::ScriptServer() {
  platform::HeadlessHttp* http = platform::HeadlessHttpClient();
  http->Clear();
  scripted_ = true;
  switch (rng_.Pick({70, 15, 15})) {
    case 0:  // the server answers both requests
      http->ScriptOk(VersionReply(rng_, token_));
      http->ScriptOk("");
      firstAnswers_ = true;
      break;
    case 1:  // it answers the first, then goes away
      http->ScriptOk(VersionReply(rng_, token_));
      http->ScriptUnreachable();
      firstAnswers_ = true;
      break;
    default:  // nobody there
      http->ScriptUnreachable();
      firstAnswers_ = false;
      break;
  }
}

void SoakBot::CheckSubmission() {
  platform::HeadlessHttp* http = platform::HeadlessHttpClient();
  if (!http) return;
  const std::vector<platform::HeadlessHttp::Request> requests = http->Requests();
  if (requests.empty()) return;
  const std::string first = ScoreServerAddress + "/cgi/version.pl?version&prg=Korvane";
  const std::string second = ScoreServerAddress + "/cgi/version.pl?hs&prg=Korvane&inf=";
  for (const auto& r : requests) {
    if (r.Accept != "text/html, */*" || r.ContentType != "text/html" ||
        r.UserAgent != "Mozilla/3.0 (compatible; Indy Library)")
      return Fail("a score request went out with the headers " + r.Accept + " / " + r.ContentType +
                  " / " + r.UserAgent);
  }
  if (requests[0].Url != first) return Fail("the first score request asked for " + requests[0].Url);
  const bool answered = scripted_ && firstAnswers_;
  if (!answered) {
    if (requests.size() != 1) return Fail("a result was sent although the server did not answer");
    if (ScreenState != gsSendFailed)
      return Fail("no answer from the server did not lead to the retry question");
    ++report_.SendFailures;
  } else {
    if (requests.size() != 2 || requests[1].Url.rfind(second, 0) != 0)
      return Fail("after the server's answer the result was not sent");
    std::string text;
    if (!LettersToBytes(requests[1].Url.substr(second.size()), text))
      return Fail("the result's letters do not decode: " + requests[1].Url);
    const std::string want =
        ExpectedResult(NameEdit->Text, Game->Score, token_, OptionButtons->Edit->Text);
    if (text != want) return Fail("the result sent was \"" + text + "\", not \"" + want + "\"");
    if (ScreenState != gsHighScores)
      return Fail("a sent result did not lead to the high-score table");
    ++report_.ResultsSent;
  }
  http->Clear();
  scripted_ = false;
}
