/*
 * Answers each Get with the oldest scripted reply, under one mutex shared with the test-side
 * calls. It also logs every request with the client's headers and timeouts as they stood at that
 * call.
 */
#include "platform/headless/HeadlessHttp.h"

#include <utility>

namespace platform {

HttpReply HeadlessHttp::Get(const std::string& url) {
  std::lock_guard lock(mutex_);
  requests_.push_back({url, Accept, ContentType, UserAgent, ConnectTimeoutMs, TotalTimeoutMs});
  // Logged before this check, so an unanswered request still shows in Requests.
  if (replies_.empty()) return {false, 0, {}, "no scripted reply"};
  HttpReply reply = std::move(replies_.front());
  replies_.pop_front();
  return reply;
}

void HeadlessHttp::Script(HttpReply reply) {
  std::lock_guard lock(mutex_);
  replies_.push_back(std::move(reply));
}

void HeadlessHttp::ScriptOk(const std::string& body) { Script({true, 200, body, {}}); }

void HeadlessHttp::ScriptUnreachable() { Script({false, 0, {}, "connection refused"}); }

std::vector<HeadlessHttp::Request> HeadlessHttp::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HeadlessHttp::Clear() {
  std::lock_guard lock(mutex_);
  replies_.clear();
  requests_.clear();
}

}  // namespace platform
