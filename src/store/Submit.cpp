#include "store/Submit.h"

#include "BuildConfig.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "store/ScoreCode.h"
#include "store/Settings.h"
#include "store/StoreHost.h"
#include "store/VersionReply.h"

std::string ScoreServerAddress = KORVANE_SCORE_SERVER;

namespace {

// The result text, "0"-padded to a multiple of 5 characters.
std::string ResultText(const std::string& name, int score, char key, const std::string& p,
                       const std::string& add) {
  std::string text = "type=0";
  text += "|name=" + name;
  text += "|score=" + std::to_string(score);
  text += "|key=";
  text += key;
  text += "|p=" + p;
  text += "|add=" + add;
  text += "|z=";
  while (text.size() % 5 != 0) text += '0';
  return text;
}

}  // namespace

bool SubmitScore(const std::string& name, int32_t score) {
  platform::HttpClient& http = platform::CurrentHttp();
  http.Accept = "text/html, */*";
  http.ContentType = "text/html";
  http.UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
  const std::string server = ScoreServerAddress;

  platform::HttpReply version;
  StoreHost.RunWhileWindowWaits(
      [&] { version = http.Get(server + "/cgi/version.pl?version&prg=Korvane"); });
  if (!version.Ok) return false;

  const std::string text =
      ResultText(name, score, KORVANE_SCORE_KEY, VersionToken(version.Body), Options.AddText);
  const std::string letters = BitsToLetters(BytesToBits(text));
  platform::HttpReply stored;
  StoreHost.RunWhileWindowWaits(
      [&] { stored = http.Get(server + "/cgi/version.pl?hs&prg=Korvane&inf=" + letters); });
  // Only a result the server has taken counts as sent: a refusal or a lost answer is a
  // failure, as a failed first request is (the local table holds the result anyway).
  return stored.Ok;
}
