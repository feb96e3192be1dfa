#include "store/ScoreCode.h"

#include <array>
#include <cstdint>

std::string BytesToBits(std::string_view text) {
  // One eight-digit text per byte value, built once per call.
  std::array<std::array<char, 8>, 256> table;
  for (int v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit)
      table[size_t(v)][size_t(bit)] = (v >> (7 - bit)) & 1 ? '1' : '0';

  std::string digits;
  digits.reserve(text.size() * 8);
  for (const char c : text) {
    const auto& eight = table[uint8_t(c)];
    digits.append(eight.data(), eight.size());
  }
  return digits;
}

std::string BitsToLetters(std::string_view digits) {
  const size_t pad = (5 - digits.size() % 5) % 5;
  std::string letters;
  letters.reserve((digits.size() + pad) / 5);
  unsigned group = 0;
  int count = 0;
  auto take = [&](bool one) {
    group = (group << 1) | (one ? 1u : 0u);
    if (++count == 5) {
      letters.push_back(ScoreAlphabet[group]);
      group = 0;
      count = 0;
    }
  };
  for (size_t i = 0; i < pad; ++i) take(false);
  for (const char d : digits) take(d != '0');
  return letters;
}

bool LettersToBytes(std::string_view letters, std::string& text) {
  text.clear();
  // n bytes make 8n digits, padded in front to the next multiple of 5: 5 * letters - 8n
  // is the padding and lies in 0..4.
  const size_t bits = letters.size() * 5;
  const size_t bytes = bits / 8;
  const size_t pad = bits - bytes * 8;
  if (pad >= 5) return false;

  std::array<int8_t, 256> value;
  value.fill(-1);
  for (size_t i = 0; i < ScoreAlphabet.size(); ++i) value[uint8_t(ScoreAlphabet[i])] = int8_t(i);

  std::string out;
  out.reserve(bytes);
  uint32_t acc = 0;  // digits not yet given out, at most 5 + 7 of them
  int held = 0;
  size_t skip = pad;
  for (const char c : letters) {
    const int v = value[uint8_t(c)];
    if (v < 0) return false;
    acc = (acc << 5) | uint32_t(v);
    held += 5;
    if (skip) {
      // The padding digits come first and are all "0".
      held -= int(skip);
      if (acc >> held) return false;
      skip = 0;
    }
    if (held >= 8) {
      held -= 8;
      out.push_back(char((acc >> held) & 0xFF));
      acc &= (1u << held) - 1;
    }
  }
  text = std::move(out);
  return true;
}
