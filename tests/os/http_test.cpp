// HTTP GET against a tiny server on 127.0.0.1 started by the test, and the scripted transport.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/node_tree.h"
#include "engine/os/http_get.h"

using namespace engine;

namespace {

// Answers "/ok" with 200, "/missing" with 404, and keeps "/slow" waiting until it stops.
class LoopbackServer {
 public:
  // The address starts zeroed, so the port is 0 and the kernel picks a free one, which getsockname
  // then reads back for url(). listen comes before the thread starts, so a client that connects as
  // soon as the constructor returns waits in the backlog even if accept has not run yet.
  LoopbackServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  // The order matters. stop_ is set first so a worker held by "/slow" leaves its loop, and
  // shutdown wakes the accept thread from its blocking call. That thread is joined before workers_
  // is walked, because until then it may still add to the vector.
  ~LoopbackServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
    for (auto& w : workers_) w.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      workers_.emplace_back([this, c] { answer(c); });
    }
  }
  void answer(int c) {
    std::string req;
    char buf[1024];
    // A request may arrive split over several reads, so bytes are collected until the blank line
    // that ends the headers. A closed or failed connection ends the loop early.
    while (req.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.append(buf, static_cast<size_t>(n));
    }
    // Skips the four characters of "GET " and takes the text up to the next space: in "GET /ok
    // HTTP/1.1" that space is at 7, so 7 - 4 = 3 characters give "/ok".
    std::string path = req.substr(4, req.find(' ', 4) - 4);
    std::string out;
    if (path == "/ok")
      out =
          "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Probe: yes\r\nConnection: close\r\n\r\nhello";
    else if (path == "/slow")
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    else
      out = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // The client of "/slow" has usually timed out and hung up by now; MSG_NOSIGNAL turns a write
    // to a closed connection into an error return instead of a SIGPIPE that would end the test
    // process.
    send(c, out.data(), out.size(), MSG_NOSIGNAL);
    close(c);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::thread> workers_;  // only the accept thread adds to it
};

struct Answer {
  bool got = false;
  int result = -1, status = -1;
  Array headers;
  std::string body;
};

// Steps frames until the answer arrives (the worker thread sets the pace, not the test).
Answer wait_for(NodeTree& tree, HttpGet* h) {
  Answer a;
  h->connect("request_completed", [&](const Args& args) {
    a.got = true;
    a.result = static_cast<int>(args[0].as_int());
    a.status = static_cast<int>(args[1].as_int());
    a.headers = *args[2].as_array();
    a.body = args[3].as_string();
  });
  // The loop is bounded so that a lost answer fails the caller's check on got instead of hanging
  // the run: 4000 rounds of 5 ms are at least 20 seconds, twice the 10 second timeout used by the
  // cases.
  for (int i = 0; i < 4000 && !a.got; ++i) {
    tree.step(1);
    if (!a.got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return a;
}

// Letting the kernel choose the port and reading it back before the close gives a number that was
// free a moment ago, where a fixed one could belong to a running service.
int refused_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);  // bound and closed: nothing listens there
  return ntohs(a.sin_port);
}

TEST(HttpGet, ResultCodesAgainstALoopbackServer) {
  LoopbackServer server;
  // result tells how the transfer went and status what the server said, so a 404 is still
  // kHttpSuccess, while a refused or timed-out request has status 0.
  struct Case {
    std::string url;
    double timeout;
    int result, status;
  } cases[] = {
      {server.url("/ok"), 10, kHttpSuccess, 200},
      {server.url("/ok"), 1e300, kHttpSuccess, 200},  // clamped, not cast out of range
      {server.url("/missing"), 10, kHttpSuccess, 404},
      {"http://127.0.0.1:" + std::to_string(refused_port()) + "/", 10, kHttpCantConnect, 0},
      {server.url("/slow"), 0.3, kHttpTimeout, 0},
  };
  for (const Case& c : cases) {
    NodeTree tree;
    auto* h = new HttpGet();
    tree.root()->add_child(h);
    // The real transport against the loopback server, whatever the tests' default is.
    h->set_transport(make_curl_transport());
    h->timeout = c.timeout;
    ASSERT_EQ(h->request(c.url), kHttpOk) << c.url;
    Answer a = wait_for(tree, h);
    ASSERT_TRUE(a.got) << c.url;
    EXPECT_EQ(a.result, c.result) << c.url;
    EXPECT_EQ(a.status, c.status) << c.url;
    EXPECT_FALSE(h->busy());
    if (c.status == 200) {
      EXPECT_EQ(a.body, "hello");
      // Each header is one whole "Name: value" string without its line ending.
      EXPECT_NE(std::find(a.headers.begin(), a.headers.end(), Value("X-Probe: yes")),
                a.headers.end());
    }
  }
}

TEST(HttpGet, BusyRefusesASecondRequestAndBadAddressesAreRefused) {
  LoopbackServer server;
  NodeTree tree;
  auto* h = new HttpGet();
  tree.root()->add_child(h);
  h->set_transport(make_curl_transport());
  h->timeout = 0.3;
  EXPECT_EQ(h->request(server.url("/slow")), kHttpOk);
  EXPECT_TRUE(h->busy());
  // This goes through call, by method name, while the first request is still waiting on "/slow";
  // the refusal is the return value.
  EXPECT_EQ(h->call("request", {server.url("/ok")}).as_int(), kHttpBusy);
  int completions = 0;
  h->connect("request_completed", [&](const Args&) { ++completions; });
  Answer a = wait_for(tree, h);
  EXPECT_EQ(a.result, kHttpTimeout);
  // Extra frames give a stray second completion the chance to show up before the count is checked.
  tree.step(5);
  EXPECT_EQ(completions, 1);  // the refused request never completes
  for (const char* bad : {"file:///etc/passwd", "ftp://127.0.0.1/", "", "http://a b"})
    EXPECT_EQ(h->request(bad), kHttpBadAddress) << bad;
  EXPECT_FALSE(h->busy());
}

TEST(HttpGet, ScriptedTransportAnswersOnTheNextFrame) {
  auto script = std::make_shared<ScriptedTransport>();
  HttpResponse ok;
  ok.result = kHttpSuccess;
  ok.status = 200;
  ok.body = "<html>";
  script->answer("https://probe.example/", ok);
  NodeTree tree;
  auto* h = new HttpGet();
  tree.root()->add_child(h);
  h->set_transport(script);
  std::vector<int> results;
  h->connect("request_completed", [&](const Args& a) {
    // Result and status are packed into one number. A success with status 200 is stored as 200,
    // which holds only while kHttpSuccess is 0; a failed connection with status 0 is stored as
    // kHttpCantConnect * 1000.
    results.push_back(static_cast<int>(a[0].as_int()) * 1000 + static_cast<int>(a[1].as_int()));
    // A handler may start the next request at once.
    if (results.size() == 1) {
      // Without the size check each completion would start another request. The script holds no
      // answer for this address, so it ends as kHttpCantConnect.
      EXPECT_EQ(h->request("https://down.example/"), kHttpOk);
    }
  });
  ASSERT_EQ(h->request("https://probe.example/"), kHttpOk);
  EXPECT_TRUE(results.empty());  // never inside request itself
  // The first step delivers the first answer, whose handler starts the second request; the second
  // step delivers that one.
  tree.step(1);
  tree.step(1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], 200);
  EXPECT_EQ(results[1], kHttpCantConnect * 1000);
  EXPECT_EQ(script->asked().size(), 2u);
  // A cancelled request is never delivered.
  h->request("https://probe.example/");
  // Cancelled before any frame has run, so the scripted answer is still undelivered and results
  // must stay at two.
  h->cancel();
  tree.step(2);
  EXPECT_EQ(results.size(), 2u);
}

}  // namespace
