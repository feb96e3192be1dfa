// Reading and writing little-endian integers in byte buffers, the byte order of every file
// the game reads or writes (pictures, sounds, tunes, the pack, the settings file). The
// readers take a pointer to at least 2 or 4 readable bytes; bounds are the caller's to check.
#pragma once

#include <cstdint>
#include <vector>

namespace le {

inline uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t ReadS32(const uint8_t* p) { return int32_t(Read32(p)); }

inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void Append8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
inline void Append16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void Append32(std::vector<uint8_t>& out, uint32_t v) {
  Append16(out, uint16_t(v));
  Append16(out, uint16_t(v >> 16));
}

}  // namespace le
