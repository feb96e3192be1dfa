/*
 * Turns an RGBA pixel buffer into an uncompressed PNG byte stream. EncodeRgba writes the signature
 * and IHDR, puts filter byte 0 before each row, wraps the rows in a zlib stream of stored deflate
 * blocks, and ends with IEND. Chunk adds each chunk's length and CRC-32, and StoredZlib appends
 * the Adler-32 of the raw rows.
 */
#include "png/Png.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace png {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {  // big-endian, as PNG and zlib store
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length, so it starts just after the length
  // field.
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  // 0x7801 is 30721 = 31 × 991, which meets zlib's rule that the header is a multiple of 31.
  std::vector<uint8_t> z = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
  size_t at = 0;
  // A do-while, so even empty input gets one final block of length 0.
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    // NLEN is the ones' complement of LEN. For example, n = 65535 gives LEN FF FF and NLEN 00 00.
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
  } while (at < raw.size());
  Put32(z, Adler32(raw.data(), raw.size()));
  return z;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1) is all ones when the low bit is set, so the polynomial is XORed in without a
    // branch. Because crc is inverted on entry, passing an earlier result continues that CRC.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    // Reducing modulo 65521 at every step keeps a and b small, so b << 16 cannot overflow.
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> EncodeRgba(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width < 1 || height < 1 || rgba.size() != size_t(width) * size_t(height) * 4)
    throw std::invalid_argument("png: " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels do not match " + std::to_string(rgba.size()) + " bytes");
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, uint32_t(width));
  Put32(header, uint32_t(height));
  header.insert(header.end(),
                {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter set 0, no interlace
  Chunk(out, "IHDR", header);

  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> raw;
  // Each row takes its pixel bytes plus one filter byte. For example, width 3 and height 2 give
  // (12 + 1) × 2 = 26 bytes.
  raw.reserve((row + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), rgba.begin() + long(row * y), rgba.begin() + long(row * (y + 1)));
  }
  Chunk(out, "IDAT", StoredZlib(raw));
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace png
