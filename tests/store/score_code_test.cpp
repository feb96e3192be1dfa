// The letter code of a sent result: the worked examples, the game's encoding against the
// server's decoding, and what the decoding refuses.
#include <gtest/gtest.h>

#include <random>

#include "store/ScoreCode.h"

namespace {

TEST(ScoreCode, BytesBecomeEightDigitsMostSignificantFirst) {
  EXPECT_EQ(BytesToBits("a"), "01100001");
  EXPECT_EQ(BytesToBits(std::string("\x00\xFF\x80", 3)), "000000001111111110000000");
  EXPECT_EQ(BytesToBits(""), "");
}

TEST(ScoreCode, ThreeLettersAbcBecomeGC2VD) {
  // 24 digits, one "0" in front; the groups are 6, 2, 24, 19 and 3.
  EXPECT_EQ(BitsToLetters(BytesToBits("abc")), "GC2VD");
}

TEST(ScoreCode, DigitsArePaddedInFrontAndAnyNonZeroDigitCountsAsOne) {
  EXPECT_EQ(BitsToLetters("1"), "B");        // 00001
  EXPECT_EQ(BitsToLetters("111111"), "B9");  // 0000 1 | 11111
  EXPECT_EQ(BitsToLetters("x0x0x"), "X");    // 10101 = 21
  EXPECT_EQ(BitsToLetters(""), "");
}

TEST(ScoreCode, EveryFiveBytesBecomeEightLetters) {
  // The text of a 4-letter name, a five-digit score and empty p and add is 45 characters.
  const std::string text = "type=0|name=ABCD|score=12345|key=K|p=|add=|z=";
  ASSERT_EQ(text.size(), 45u);
  EXPECT_EQ(BitsToLetters(BytesToBits(text)).size(), 72u);
  for (size_t k = 1; k <= 30; ++k)
    EXPECT_EQ(BitsToLetters(BytesToBits(std::string(5 * k, 'q'))).size(), 8 * k);
}

TEST(ScoreCode, RandomTextsSurviveEncodingAndDecoding) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 300);
  for (int round = 0; round < 2000; ++round) {
    std::string text(size_t(length(rng)), '\0');
    for (char& c : text) c = char(byte(rng));
    const std::string letters = BitsToLetters(BytesToBits(text));
    for (const char c : letters) ASSERT_NE(ScoreAlphabet.find(c), std::string_view::npos);
    std::string decoded = "stale";
    ASSERT_TRUE(LettersToBytes(letters, decoded)) << letters;
    ASSERT_EQ(decoded, text);
  }
}

TEST(ScoreCode, DecodingRefusesWhatTheEncodingCannotMake) {
  struct Case {
    const char* letters;
    const char* why;
  } cases[] = {
      {"GC2VI", "I is not in the alphabet"},
      {"GC2V0", "nor is the digit 0"},
      {"gc2vd", "nor lower case"},
      {"AAA", "3 letters: 15 digits, which no byte count pads to"},
      {"AAAAAA", "6 letters: 30 digits, neither"},
      {"A", "one letter: no whole byte"},
      {"9C2VD", "the padding digit in front is 1"},
      {"GC2V D", "a space"},
  };
  for (const Case& c : cases) {
    std::string text = "stale";
    EXPECT_FALSE(LettersToBytes(c.letters, text)) << c.why;
    EXPECT_EQ(text, "") << c.why;
  }
}

}  // namespace
