// How a benchmark says that one of its runs failed: one line on standard error naming the
// program, which run (of how many) of what, and why, then what the run left behind (a started
// program's own last words, say), indented. A failure on a busy machine can then be told from
// a fault without running the benchmark again.
#pragma once

#include <cstdio>
#include <string>

constexpr int kBeforeRuns = -1;

struct SRunFailure {
  const char* pszBench = "";  // the benchmark program: "bench_startup"
  std::string what;           // what the run measured: "login skin window", "UrlEncode/1024"
  int nRun = 0;               // counted from 1; 0 for an unmeasured warm-up run, kBeforeRuns
                              // for a check made before any run (results that disagree)
  int nRuns = 0;              // of how many; 0 when the count is not fixed in advance
  std::string why;            // what went wrong, on one line
  std::string detail;         // optional; any number of lines, shown indented under the first
};

// The first line without the program's name: "run 4 of 10 (login skin window): why".
inline std::string RunFailureLine(const SRunFailure& failure) {
  std::string line = failure.nRun < 0    ? "check before the runs"
                     : failure.nRun == 0 ? "warm-up run"
                                         : "run " + std::to_string(failure.nRun);
  if (failure.nRun > 0 && failure.nRuns > 0) line += " of " + std::to_string(failure.nRuns);
  if (!failure.what.empty()) line += " (" + failure.what + ")";
  return line + ": " + (failure.why.empty() ? "failed" : failure.why);
}

inline void ReportRunFailure(const SRunFailure& failure) {
  std::fprintf(stderr, "%s: %s\n", failure.pszBench, RunFailureLine(failure).c_str());
  size_t nStart = 0;
  while (nStart < failure.detail.size()) {
    size_t nEnd = failure.detail.find('\n', nStart);
    if (nEnd == std::string::npos) nEnd = failure.detail.size();
    std::fprintf(stderr, "    %.*s\n", static_cast<int>(nEnd - nStart), failure.detail.c_str() + nStart);
    nStart = nEnd + 1;
  }
  std::fflush(stderr);
}
