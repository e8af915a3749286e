// Waiting on a condition the program brings about (a window appears, the service records a
// request, a file grows): the condition is looked at again every few milliseconds until it
// holds or the limit passes. The limit only bounds a failing test; nothing waits for a time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace e2e {

// Generous: a loaded machine running the suite on two cores starts WebKit slowly.
constexpr int kPatienceMs = 30000;

inline bool WaitUntil(const std::function<bool()>& condition, int nLimitMs = kPatienceMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nLimitMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace e2e
