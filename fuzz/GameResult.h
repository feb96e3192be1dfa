// The result text exactly as the game builds it before the letter code: fields joined by
// "|", then "0" to a multiple of 5 characters.
#pragma once

#include <cstdint>
#include <string>

inline std::string GameResultText(const std::string& name, int32_t score, char key,
                                  const std::string& token, const std::string& message) {
  std::string text = "type=0|name=" + name + "|score=" + std::to_string(score) + "|key=" + key +
                     "|p=" + token + "|add=" + message + "|z=";
  while (text.size() % 5 != 0) text += '0';
  return text;
}
