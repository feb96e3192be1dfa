// An HTTP client that sends nothing: each Get records the request and answers with the
// next scripted reply; with none left it fails as an unreachable server does.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace platform {

class HeadlessHttp : public HttpClient {
 public:
  // What one Get asked for, with the headers and waits in force at the time.
  struct Request {
    std::string Url, Accept, ContentType, UserAgent;
    uint32_t ConnectTimeoutMs = 0, TotalTimeoutMs = 0;
  };

  HttpReply Get(const std::string& url) override;

  // Test side.
  void Script(HttpReply reply);
  // Shorthands: a 200 answer with this body; a failure without any answer.
  void ScriptOk(const std::string& body);
  void ScriptUnreachable();
  std::vector<Request> Requests() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<HttpReply> replies_;
  std::vector<Request> requests_;
};

}  // namespace platform
