// The BMP decoder on any bytes: it either decodes a picture within its size limits, every
// pixel 0x00RRGGBB, or refuses with a message and leaves the picture empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::BmpImage image;
  image.Width = 7;  // whatever the caller held before is replaced either way
  std::string error = "old";
  const bool ok = platform::DecodeBmp(data, size, image, error);
  if (!ok) {
    FUZZ_CHECK(!error.empty() && error != "old");
    FUZZ_CHECK(image.Width == 0 && image.Height == 0 && image.Pixels.empty());
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(image.Width > 0 && image.Width <= platform::kBmpMaxSide);
  FUZZ_CHECK(image.Height > 0 && image.Height <= platform::kBmpMaxSide);
  FUZZ_CHECK(int64_t(image.Width) * image.Height <= platform::kBmpMaxPixels);
  FUZZ_CHECK(image.Pixels.size() == size_t(image.Width) * size_t(image.Height));
  uint32_t high = 0;
  for (const uint32_t p : image.Pixels) high |= p;
  FUZZ_CHECK((high & 0xFF000000u) == 0);
  return 0;
}
