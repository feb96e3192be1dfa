// The server's reading of a decoded result text: the shapes it accepts, with the free-text
// fields holding the separators, and every way it refuses.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ResultText.h"
#include "store/ScoreCode.h"

namespace {

// The text the game builds, padded as the game pads it.
std::string Text(const std::string& name, const std::string& score, const std::string& key,
                 const std::string& p, const std::string& add) {
  std::string text =
      "type=0|name=" + name + "|score=" + score + "|key=" + key + "|p=" + p + "|add=" + add + "|z=";
  while (text.size() % 5) text += '0';
  return text;
}

TEST(ResultText, AcceptsWhatTheGameSends) {
  struct Case {
    std::string text;
    std::string name;
    int32_t score;
    std::string message;
  } cases[] = {
      {Text("ABCD", "12345", "K", "0f", ""), "ABCD", 12345, ""},
      {Text("", "0", "K", "0f", ""), "", 0, ""},  // empty name
      {Text("ABCDEFGHIJ", "2147483647", "K", "0f", "KLMNOPQRST"), "ABCDEFGHIJ", 2147483647,
       "KLMNOPQRST"},
      {Text("A", "-2147483648", "K", "0f", "B"), "A", -2147483648, "B"},        // the 32-bit limits
      {Text("a|score=1|", "5", "K", "0f", "x|z=0"), "a|score=1|", 5, "x|z=0"},  // separators inside
      {Text("<script>", "5", "K", "0f", "&\"'"), "<script>", 5, "&\"'"},
  };
  for (const Case& c : cases) {
    SubmittedResult r;
    std::string why;
    ASSERT_TRUE(ParseResultText(c.text, r, why)) << c.text << ": " << why;
    EXPECT_EQ(r.Name, c.name);
    EXPECT_EQ(r.Score, c.score);
    EXPECT_EQ(r.Message, c.message);
    EXPECT_EQ(r.Key, 'K');
    EXPECT_EQ(r.Token, "0f");
  }
}

TEST(ResultText, RefusesEveryOtherShape) {
  const std::string ok = Text("ABCD", "1", "K", "0f", "");
  struct Case {
    std::string text;
    const char* what;
  } cases[] = {
      {ok.substr(0, ok.size() - 1), "length not a multiple of 5"},
      {"type=1" + ok.substr(6), "type 1"},
      {Text("ABCDEFGHIJK", "1", "K", "0f", ""), "an 11-character name"},
      {Text("A", "1", "K", "0f", "ABCDEFGHIJK"), "an 11-character message"},
      {Text("A", "2147483648", "K", "0f", ""), "a score past 32 bits"},
      {Text("A", "+1", "K", "0f", ""), "a plus sign"},
      {Text("A", "", "K", "0f", ""), "no score"},
      {Text("A", "1e3", "K", "0f", ""), "not a decimal"},
      {Text("A", "1", "k", "0f", ""), "a lower-case key"},
      {Text("A", "1", "KK", "0f", ""), "a two-letter key"},
      {Text("A", "1", "K", "", ""), "no token"},
      {Text("A", "1", "K", "0F", ""), "a token not in lower-case hexadecimal"},
      {Text("A", "1", "K", std::string(65, 'a'), ""), "a token too long"},
      {Text("A\x01", "1", "K", "0f", ""), "a control character in the name"},
      {Text("A", "1", "K", "0f", "\xE9"), "a byte past ASCII in the message"},
      {"type=0|name=A|score=1|key=K|p=0f|add=|z=1", "padding other than 0"},
      {"type=0|name=A|score=1|key=K|p=0f|add=00000", "no end mark"},
      {"type=0|score=1|key=K|p=0f|add=|z=000000", "no name field"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    SubmittedResult r;
    std::string why;
    EXPECT_FALSE(ParseResultText(c.text, r, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(ResultText, DecodingBoundsTheLettersBeforeReadingThem) {
  const std::string good = BitsToLetters(BytesToBits(Text("ABCD", "1", "K", "0f", "")));
  SubmittedResult r;
  std::string why;
  EXPECT_TRUE(DecodeResult(good, r, why)) << why;
  for (const std::string& bad :
       {std::string(), good.substr(1), good.substr(0, good.size() - 8) + "GC2VDGCI",
        std::string(kMaxInfLetters + 8, 'A')})
    EXPECT_FALSE(DecodeResult(bad, r, why)) << bad.size();
}

TEST(ResultText, ArbitraryInputIsReadSafelyAndOnlyValidResultsPass) {
  // Random letter strings, and texts whose fields are drawn from good and bad values with
  // any amount of padding; whatever passes must be a result the game could send, rebuilt
  // to the very same text.
  std::mt19937 rng(11);
  const std::vector<std::string> names{"",    "A",    "A|score=1|", "ABCDEFGHIJ", "ABCDEFGHIJK",
                                       "<x>", "\x01", "|z="};
  const std::vector<std::string> scores{"0", "-5", "2147483648", "+1", "", "12", "1|key=K"};
  const std::vector<std::string> keys{"K", "k", "KK", ""};
  const std::vector<std::string> tokens{"0f", "", "0F", "ab|", "0123456789abcdef0123456789abcdef"};
  const std::vector<std::string> adds{"", "|z=0", "ABCDEFGHIJK", "m", "|z=", "\x7f"};
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
  };
  std::uniform_int_distribution<size_t> zeros(0, 5), letter(0, 31), length(0, 40);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (round % 2) {
      text = "type=0|name=" + pick(names) + "|score=" + pick(scores) + "|key=" + pick(keys) +
             "|p=" + pick(tokens) + "|add=" + pick(adds) + "|z=";
      // Half of them padded right, the others with any number of zeros.
      text += std::string(round % 4 == 1 ? (5 - text.size() % 5) % 5 : zeros(rng), '0');
    } else {
      std::string letters;
      for (size_t n = length(rng); n > 0; --n) letters += ScoreAlphabet[letter(rng)];
      if (!LettersToBytes(letters, text)) continue;
    }
    SubmittedResult r;
    std::string why;
    if (!ParseResultText(text, r, why)) continue;
    ++accepted;
    std::string rebuilt = "type=0|name=" + r.Name + "|score=" + std::to_string(r.Score) +
                          "|key=" + r.Key + "|p=" + r.Token + "|add=" + r.Message + "|z=";
    while (rebuilt.size() % 5) rebuilt += '0';
    EXPECT_EQ(rebuilt, text);
    EXPECT_LE(r.Name.size(), kMaxNameLength);
    EXPECT_LE(r.Message.size(), kMaxMessageLength);
  }
  EXPECT_GT(accepted, 100) << "the generator reaches valid results too";
}

}  // namespace
