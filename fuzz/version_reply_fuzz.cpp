// The score sending's reading of the server's first answer, on any reply body: the token
// is the text between the fourth and the fifth "|", and empty when there is no fifth.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "store/VersionReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::string token = VersionToken(reply);

  std::vector<size_t> bars;
  for (size_t i = 0; i < reply.size() && bars.size() < 5; ++i)
    if (reply[i] == '|') bars.push_back(i);
  const std::string expected = bars.size() < 5
                                   ? std::string()
                                   : std::string(reply.substr(bars[3] + 1, bars[4] - bars[3] - 1));
  FUZZ_CHECK(token == expected);
  return 0;
}
