// The result text a game sends, after the letter code is undone:
//
//   type=0|name=N|score=S|key=K|p=P|add=A|z=  followed by 0 to 4 "0", length a multiple of 5
//
// N (the player's name) and A (the player's message) are free texts of up to 10 printable
// ASCII characters; either may itself hold "|" or "=". S is a 32-bit signed decimal, K one
// capital letter, P the token the server handed out (lower-case hexadecimal). The parser
// accepts exactly that shape and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kMaxNameLength = 10;
constexpr size_t kMaxMessageLength = 10;
constexpr size_t kMaxTokenLength = 64;
// The longest inf a well-formed result can need: the longest text is 135 characters, 216
// letters; the limit leaves room and keeps every decoded text small.
constexpr size_t kMaxInfLetters = 256;

struct SubmittedResult {
  std::string Name;
  int32_t Score = 0;
  char Key = 0;
  std::string Token;
  std::string Message;
};

// Fills out from text. False, with a short reason, for anything not of the shape above.
bool ParseResultText(std::string_view text, SubmittedResult& out, std::string& why);

// Decodes the letters of an inf and parses the text. False with a reason as above.
bool DecodeResult(std::string_view inf, SubmittedResult& out, std::string& why);
