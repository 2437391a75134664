#pragma once
// HTTP GET, one request at a time per node. The transfer runs on a worker thread (libcurl);
// the node delivers the answer on the main thread as `request_completed` with
// (result, status, headers, body). Tests give the node a scripted transport instead.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace engine {

// Result codes of a finished request (0 means an HTTP answer arrived, whatever its status).
enum HttpResult {
  kHttpSuccess = 0,
  kHttpCantConnect = 1,
  kHttpCantResolve = 2,
  kHttpConnectionError = 3,
  kHttpTimeout = 4,
  kHttpBodyTooLarge = 5,
  kHttpRequestFailed = 6,
};

// Answers of `request` itself.
enum HttpRequestError { kHttpOk = 0, kHttpBusy = 1, kHttpBadAddress = 2 };

struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  double timeout = 10;               // seconds for the whole transfer
  size_t max_body = 8u << 20;
};

struct HttpResponse {
  int result = kHttpRequestFailed;
  int status = 0;
  std::vector<std::string> headers;
  std::string body;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Runs the whole request; called on the worker thread when `threaded`.
  virtual HttpResponse get(const HttpRequest& r) = 0;
  virtual bool threaded() const { return true; }
};

// The real one: libcurl, http and https only.
std::shared_ptr<HttpTransport> make_curl_transport();

// Canned answers by address, answered without a thread on the next frame; an address with no
// answer fails as a refused connection. Keeps the addresses asked for.
class ScriptedTransport : public HttpTransport {
 public:
  void answer(const std::string& url, HttpResponse r) { answers_[url] = std::move(r); }
  HttpResponse get(const HttpRequest& r) override;
  bool threaded() const override { return false; }
  const std::vector<std::string>& asked() const { return asked_; }

 private:
  std::map<std::string, HttpResponse> answers_;
  std::vector<std::string> asked_;
};

class HttpGet : public Node {
  ENGINE_CLASS(HttpGet, Node)
 public:
  HttpGet();
  ~HttpGet() override;
  static void bind(ClassInfo& c);

  // Starts a GET. kHttpBusy while one runs; kHttpBadAddress for anything but http(s).
  int request(const std::string& url, const std::vector<std::string>& headers = {});
  bool busy() const { return job_ != nullptr; }
  void cancel();  // drops a running request; its answer is never delivered

  double timeout = 10;  // seconds

  void set_transport(std::shared_ptr<HttpTransport> t) { transport_ = std::move(t); }
  // What new nodes use (the curl transport unless a test scripts one).
  static void set_default_transport(std::shared_ptr<HttpTransport> t);

  void on_process(double dt) override;

 private:
  struct Job {
    std::atomic<bool> done{false};
    HttpResponse response;
  };
  void deliver();

  std::shared_ptr<HttpTransport> transport_;
  std::shared_ptr<Job> job_;
};

}  // namespace engine
