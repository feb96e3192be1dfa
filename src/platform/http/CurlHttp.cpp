#include <curl/curl.h>

#include <mutex>
#include <string>

#include "platform/Http.h"

namespace platform {

namespace {

// Collects the answer body, refusing to grow past kHttpMaxBody.
size_t AppendBody(char* data, size_t size, size_t count, void* userdata) {
  auto* body = static_cast<std::string*>(userdata);
  const size_t n = size * count;
  if (body->size() + n > kHttpMaxBody) return 0;  // curl then fails with a write error
  body->append(data, n);
  return n;
}

class CurlHttp : public HttpClient {
 public:
  CurlHttp() {
    // curl_global_init is safe to call from several threads since 7.84; once is enough.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    easy_ = curl_easy_init();
    // One handle for the whole session: its cookie engine, switched on by an empty cookie
    // file name, keeps the cookies in memory from one request to the next.
    if (easy_) curl_easy_setopt(easy_, CURLOPT_COOKIEFILE, "");
  }
  ~CurlHttp() override {
    if (easy_) curl_easy_cleanup(easy_);
  }

  HttpReply Get(const std::string& url) override {
    std::lock_guard lock(mutex_);
    HttpReply reply;
    if (!easy_) {
      reply.Error = "the HTTP library could not start";
      return reply;
    }
    curl_slist* headers = nullptr;
    std::string accept = "Accept: " + Accept;
    std::string contentType = "Content-Type: " + ContentType;
    if (!Accept.empty()) headers = curl_slist_append(headers, accept.c_str());
    if (!ContentType.empty()) headers = curl_slist_append(headers, contentType.c_str());

    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, UserAgent.empty() ? nullptr : UserAgent.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, long(TotalTimeoutMs));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &reply.Body);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error);

    const CURLcode result = curl_easy_perform(easy_);
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    reply.Status = int(status);
    // The handle outlives this call: leave it pointing at nothing of ours.
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, nullptr);
    curl_slist_free_all(headers);

    if (result != CURLE_OK) {
      reply.Error = error[0] ? error : curl_easy_strerror(result);
    } else if (status < 200 || status > 299) {
      reply.Error = "HTTP status " + std::to_string(status);
    } else {
      reply.Ok = true;
    }
    if (!reply.Ok) reply.Body.clear();
    return reply;
  }

 private:
  std::mutex mutex_;
  CURL* easy_ = nullptr;
};

}  // namespace

std::unique_ptr<HttpClient> MakeCurlHttpClient() { return std::make_unique<CurlHttp>(); }

}  // namespace platform
