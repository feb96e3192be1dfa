/*
 * Holds the program's HTTP client. The headless client is installed on first use when none is set,
 * and HeadlessHttpClient returns null while the curl client is current.
 */
#include "platform/Http.h"

#include "platform/headless/HeadlessHttp.h"

namespace platform {

namespace {
std::unique_ptr<HttpClient> g_http;
HeadlessHttp* g_headlessHttp = nullptr;
}  // namespace

HttpClient& CurrentHttp() {
  if (!g_http) UseHeadlessHttp();
  return *g_http;
}

void UseCurlHttp() {
  g_http = MakeCurlHttpClient();
  g_headlessHttp = nullptr;
}

void UseHeadlessHttp() {
  auto http = std::make_unique<HeadlessHttp>();
  g_headlessHttp = http.get();
  g_http = std::move(http);
}

HeadlessHttp* HeadlessHttpClient() { return g_headlessHttp; }

}  // namespace platform
