// What the micro-benchmarks share: repeated, interleaved runs and their medians. One run per
// benchmark is at the mercy of whatever else the machine does at that moment (a ratio of two
// single runs moved between 0.73 and 1.33 from one start to the next), so every benchmark runs
// many times, in random order with the others, and the tables use each one's median.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The flags the benches run with unless the command line gives its own (later flags win).
inline std::vector<char*> WithRepetitionFlags(int argc, char** argv, std::vector<std::string>& storage) {
  storage = {"--benchmark_repetitions=15", "--benchmark_enable_random_interleaving=true",
             "--benchmark_min_time=0.1"};
  std::vector<char*> args = {argv[0]};
  for (std::string& flag : storage) args.push_back(flag.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  return args;
}

// Time per iteration over the repetitions of one benchmark (function name and argument).
struct SRepeated {
  double dMedian = 0;
  double dLowerQuartile = 0;
  double dUpperQuartile = 0;
  int nRuns = 0;
};

// Shows the library's aggregates (median, mean, spread) on the console and keeps every
// repetition's time for the ratio tables; with a single repetition it shows the run itself.
class CMedianReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a run kept in a file reads as plain text.
  CMedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        m_times[{run.run_name.function_name, run.run_name.args}].push_back(run.GetAdjustedRealTime());
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  SRepeated Get(const std::string& strFunction, const std::string& strArg) const {
    SRepeated result;
    auto it = m_times.find({strFunction, strArg});
    if (it == m_times.end() || it->second.empty()) return result;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    result.dMedian = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    result.dLowerQuartile = v[n / 4];
    result.dUpperQuartile = v[(3 * n) / 4 < n ? (3 * n) / 4 : n - 1];
    result.nRuns = static_cast<int>(n);
    return result;
  }

  // Every repetition's time as "function arg time" lines, for a parent process to merge.
  bool Save(const std::string& strPath) const {
    std::ofstream out(strPath);
    for (const auto& [key, times] : m_times)
      for (double t : times) out << key.first << ' ' << key.second << ' ' << t << '\n';
    return static_cast<bool>(out);
  }
  // Takes what a child saved, each function renamed to strPrefix + its name.
  bool Load(const std::string& strPath, const std::string& strPrefix) {
    std::ifstream in(strPath);
    std::string strFunction, strArg;
    double t = 0;
    bool bAny = false;
    while (in >> strFunction >> strArg >> t) {
      m_times[{strPrefix + strFunction, strArg}].push_back(t);
      bAny = true;
    }
    return bAny;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::vector<double>> m_times;
};

constexpr double kBusySpreadPercent = 10.0;

// One line of a ratio table: median of ours over median of the reference, and how widely the
// middle half of either side's repetitions spread (quartile distance over the median).
inline void PrintRatioLine(const char* pszLabel, const SRepeated& ours, const SRepeated& ref) {
  if (ours.nRuns == 0 || ref.nRuns == 0 || ref.dMedian <= 0) {
    std::printf("  %-46s (not measured)\n", pszLabel);
    return;
  }
  auto spread = [](const SRepeated& r) {
    return 100.0 * (r.dUpperQuartile - r.dLowerQuartile) / r.dMedian;
  };
  // A wide spread means the machine was busy with something else: the ratio is less certain.
  const bool bBusy = spread(ours) > kBusySpreadPercent || spread(ref) > kBusySpreadPercent;
  std::printf("  %-46s %10.1f %10.1f %8.2f   %5.1f%% / %5.1f%%   (%d/%d runs)%s\n", pszLabel,
              ours.dMedian, ref.dMedian, ours.dMedian / ref.dMedian, spread(ours), spread(ref),
              ours.nRuns, ref.nRuns, bBusy ? "  busy machine" : "");
}

inline void PrintRatioHeader(const char* pszTitle) {
  std::printf("\n%s\n  %-46s %10s %10s %8s   %s\n", pszTitle, "", "ours ns", "ref ns", "ours/ref",
              "middle-half spread (ours / ref)");
}

// The machine's load once the figures are in (the library prints it before the runs): on a
// shared machine a ratio taken under a heavy load can differ from one taken on a quiet one,
// even with medians.
inline void PrintMachineLoad(const char* pszWhen) {
  std::ifstream in("/proc/loadavg");
  double dOneMinute = 0;
  in >> dOneMinute;
  std::printf("load average %s: %.1f on %ld processors\n", pszWhen, dOneMinute, sysconf(_SC_NPROCESSORS_ONLN));
}
