// The letter code a result travels in: every byte of the result text becomes eight binary
// digits, and the digits, five at a time, become letters of a 32-character alphabet that
// survives any URL unchanged. The game encodes (BytesToBits, then BitsToLetters); the
// world-table server decodes (LettersToBytes), which is the exact inverse.
//
// This unit depends on nothing but the standard library, so that the server program can
// compile it without the rest of the game.
#pragma once

#include <string>
#include <string_view>

// The alphabet, indexed 0 to 31: A to Y without I and O, then the digits 1 to 9.
inline constexpr std::string_view ScoreAlphabet = "ABCDEFGHJKLMNPQRSTUVWXY123456789";

// Each byte (0 to 255) as eight binary digits, most significant first: 8 digits a byte.
std::string BytesToBits(std::string_view text);

// Pads the digits with "0" in front to a multiple of 5, then reads them five at a time,
// first digit most significant (any digit other than "0" counts as 1), and writes the
// letter of the alphabet at each group's value.
std::string BitsToLetters(std::string_view digits);

// The bytes that BitsToLetters(BytesToBits(text)) was made from. False, with text left
// empty, for anything that encoding cannot produce: a character outside the alphabet, a
// letter count that no byte count gives, or set bits in the leading padding.
bool LettersToBytes(std::string_view letters, std::string& text);
