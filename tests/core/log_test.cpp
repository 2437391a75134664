// Quietening stderr for a noisy library call hides only that call, and our own lines after it
// still reach the player.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

TEST(QuietStderr, HidesWritesInsideItsScopeOnlyAndNests) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  dup2(pipe_fds[1], STDERR_FILENO);
  std::fputs("before\n", stderr);
  {
    engine::QuietStderr outer;
    std::fputs("buffered noise\n", stderr);  // left in the stdio buffer when the scope ends
    {
      engine::QuietStderr inner;
      (void)!write(STDERR_FILENO, "raw noise\n", 10);  // a C library writing the descriptor
    }
    std::fputs("more noise\n", stderr);
  }
  engine::log_line("after");
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(pipe_fds[1]);
  std::string got;
  char buf[256];
  ssize_t n;
  while ((n = read(pipe_fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  close(pipe_fds[0]);
  EXPECT_EQ(got, "before\nafter\n");
}
