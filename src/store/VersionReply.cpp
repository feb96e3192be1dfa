#include "store/VersionReply.h"

std::string VersionToken(std::string_view reply) {
  std::string_view field;
  for (int pass = 0; pass < 5; ++pass) {
    const size_t bar = reply.find('|');
    if (bar == std::string_view::npos) {
      // No "|" left: this pass's field is empty and the rest stays as it is.
      field = {};
      continue;
    }
    field = reply.substr(0, bar);
    reply.remove_prefix(bar + 1);
  }
  return std::string(field);
}
