/*
 * Performs one GET at a time per node and reports the answer as a signal from on_process. A
 * request puts a fresh Job in job_ and has a transport fill it, inline or on a detached thread;
 * on_process polls the job's done flag and deliver emits the result. The worker shares only the
 * Job and the transport with the node, never the node itself, so the node may be cancelled or
 * destroyed while a transfer runs. The flag's release store and acquire load order the response
 * between the threads without a lock.
 */
#include "engine/os/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/core/log.h"
#include "engine/os/system.h"

namespace engine {

ENGINE_REGISTER_CLASS(HttpGet);

namespace {

// One transport shared by the whole process, empty until a test sets it or the first request
// without its own transport fills it.
std::shared_ptr<HttpTransport>& default_transport() {
  static std::shared_ptr<HttpTransport> t;
  return t;
}

// What the curl callbacks collect for one transfer. It lives on the stack of CurlTransport::get,
// which outlasts the perform call that uses the pointer.
struct Transfer {
  std::string body;
  std::vector<std::string> headers;
  size_t max_body;
  bool too_large = false;
};

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  // Checked before appending, so the body never grows past the limit. With a limit of 1000 and 900
  // bytes held, a chunk of 100 fits and one of 101 ends the transfer.
  if (t->body.size() + len > t->max_body) {
    t->too_large = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, len);
  return len;
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string line(data, size * n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // A new status line (after a redirect) starts a new header block.
  if (line.rfind("HTTP/", 0) == 0)
    t->headers.clear();
  else if (!line.empty())
    t->headers.push_back(line);
  // Must be the full count received, not the trimmed length; curl treats any other number as an
  // error and aborts.
  return size * n;
}

class CurlTransport : public HttpTransport {
 public:
  CurlTransport() {
    // The static runs the global setup once, however many transports are made, and before any of
    // them can open a handle.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
  }

  HttpResponse get(const HttpRequest& r) override {
    HttpResponse out;
    CURL* c = curl_easy_init();
    // The response still holds its default result here, kHttpRequestFailed.
    if (!c) return out;
    Transfer t;
    t.max_body = r.max_body;
    curl_slist* hdrs = nullptr;
    for (const auto& h : r.headers) hdrs = curl_slist_append(hdrs, h.c_str());
    // Clamped before the cast: a huge or NaN timeout from data must not be undefined.
    double ms = std::isnan(r.timeout) ? 1.0 : std::clamp(r.timeout * 1000, 1.0, 3.6e6);
    // A timeout of 10 gives 10000 ms, 0 gives 1 ms, and anything above an hour gives 3600000 ms.
    long timeout_ms = static_cast<long>(ms);
    curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
    // Only web addresses, also across redirects: no file:// or other schemes.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which is not safe in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    if (hdrs) curl_easy_setopt(c, CURLOPT_HTTPHEADER, hdrs);
    CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);
    // The list has to outlive the transfer, since curl keeps only the pointer to it. A null list
    // is fine here.
    curl_slist_free_all(hdrs);
    switch (rc) {
      case CURLE_OK:
        // An HTTP error such as 404 also lands here, because curl is not told to fail on it; the
        // caller tells it apart by the status.
        out.result = kHttpSuccess;
        break;
      case CURLE_COULDNT_CONNECT:
        out.result = kHttpCantConnect;
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        out.result = kHttpCantResolve;
        break;
      case CURLE_OPERATION_TIMEDOUT:
        out.result = kHttpTimeout;
        break;
      case CURLE_WRITE_ERROR:
        // Curl reports the refusal made in on_body as a plain write error; the flag tells it from
        // other write failures.
        out.result = t.too_large ? kHttpBodyTooLarge : kHttpRequestFailed;
        break;
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_GOT_NOTHING:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION:
        out.result = kHttpConnectionError;
        break;
      default:
        out.result = kHttpRequestFailed;
        break;
    }
    // A failed transfer keeps status 0 and no headers or body, so a partly received body never
    // reaches the game.
    if (out.result == kHttpSuccess) {
      out.status = static_cast<int>(status);
      out.headers = std::move(t.headers);
      out.body = std::move(t.body);
    }
    return out;
  }
};

}  // namespace

std::shared_ptr<HttpTransport> make_curl_transport() { return std::make_shared<CurlTransport>(); }

HttpResponse ScriptedTransport::get(const HttpRequest& r) {
  // Recorded before the lookup, so addresses without an answer are listed too.
  asked_.push_back(r.url);
  auto it = answers_.find(r.url);
  if (it != answers_.end()) return it->second;
  HttpResponse refused;
  refused.result = kHttpCantConnect;
  return refused;
}

void HttpGet::set_default_transport(std::shared_ptr<HttpTransport> t) {
  // Nodes that have already made a request, or were given a transport, keep the one they hold.
  default_transport() = std::move(t);
}

void HttpGet::bind(ClassInfo& c) {
  c.prop("timeout", &HttpGet::timeout);
  c.method<HttpGet>("request", [](HttpGet& h, const Args& a) {
    std::vector<std::string> headers;
    if (a.size() > 1)
      for (const Value& v : a[1].items()) headers.push_back(v.as_string());
    return Value(h.request(a.empty() ? std::string() : a[0].as_string(), headers));
  });
  c.method<HttpGet>("is_busy", [](HttpGet& h, const Args&) { return Value(h.busy()); });
  c.method<HttpGet>("cancel_request", [](HttpGet& h, const Args&) {
    h.cancel();
    return Value();
  });
  c.add_signal("request_completed");
}

// Answers are picked up by polling in on_process, so processing has to be on.
HttpGet::HttpGet() { set_processing(true); }

HttpGet::~HttpGet() = default;  // a running worker keeps its own job alive and drops it

int HttpGet::request(const std::string& url, const std::vector<std::string>& headers) {
  // The job stays set until deliver or cancel, so a finished answer that has not been delivered
  // yet also counts as busy.
  if (job_) return kHttpBusy;
  if (!System::is_web_address(url)) {
    log_line("http: refused, not a web address: " + url);
    return kHttpBadAddress;
  }
  if (!transport_) {
    if (!default_transport()) {
      // MARBLES_OFFLINE: every request fails as a refused connection (the tests never reach
      // the network).
      const char* off = std::getenv("MARBLES_OFFLINE");
      if (off && *off)
        default_transport() = std::make_shared<ScriptedTransport>();
      else
        default_transport() = make_curl_transport();
    }
    transport_ = default_transport();
  }
  HttpRequest req;
  req.url = url;
  req.headers = headers;
  // Zero, negative and NaN timeouts all fail the comparison and become 10 seconds.
  req.timeout = timeout > 0 ? timeout : 10;
  auto job = std::make_shared<Job>();
  job_ = job;
  if (!transport_->threaded()) {
    job->response = transport_->get(req);
    // Only marks the job finished. The signal still waits for on_process, so the caller gets its
    // return code before any handler runs, as with a thread.
    job->done = true;
    return kHttpOk;
  }
  // A local copy for the thread to capture; using the member would capture the node, which may be
  // gone by then.
  auto transport = transport_;
  std::thread([job, transport, req] {
    job->response = transport->get(req);
    job->done.store(true, std::memory_order_release);
  }).detach();
  return kHttpOk;
}

// Only the node's share is dropped. The worker runs to its end and fills a job nobody reads, and a
// later request has its own Job, so answers cannot mix.
void HttpGet::cancel() { job_.reset(); }

void HttpGet::on_process(double) {
  if (job_ && job_->done.load(std::memory_order_acquire)) deliver();
}

void HttpGet::deliver() {
  // The local share keeps the response alive through the emit, whatever a handler does to job_.
  std::shared_ptr<Job> job = std::move(job_);
  job_.reset();  // a handler may start the next request at once
  Array headers;
  for (auto& h : job->response.headers) headers.emplace_back(h);
  emit("request_completed",
       {job->response.result, job->response.status, Value(std::move(headers)), job->response.body});
}

}  // namespace engine
