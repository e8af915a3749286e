// bench_startup [--runs N] [--timeout S]: how long the login skin window takes from process
// start to its first complete paint, and how much memory the process holds then, beside the
// same figures for a bare GTK window showing one image (imgs/main1.png, the login skin's
// background), measured in the same run and reported as ratios.
//
// Each side is a small program started N times (alternating, so that both meet the same
// machine load): zqgame-skin-preview login --report-first-paint and zqgame-gtk-image-ref,
// both built beside this program. Each prints its VmRSS and VmHWM on its first complete paint
// and exits; the time is taken here, from just before the fork to the moment that line
// arrives. A run that fails stops the measurement with a line saying which run and why, and
// what the program said. Needs a display: run it under tools/with-display.sh.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RunFailure.h"

namespace {

using Clock = std::chrono::steady_clock;

struct SRun {
  double dMs = 0;
  long nRssKb = 0;
  long nHwmKb = 0;
};

struct SSide {
  const char* pszLabel;
  std::vector<std::string> args;
  std::vector<SRun> runs;
};

// What one start of a program left behind.
struct SStart {
  bool bReported = false;     // the first-paint line arrived
  Clock::time_point reported;
  std::string report;         // that line
  std::string note;           // the last other line before it (the preview's paint-not-counted)
  std::string err;            // the end of its standard error
  bool bTimedOut = false;     // still running when the time ran out, and killed
  int nPollErrno = 0;         // waiting for its output failed (it was killed then too)
  int status = 0;             // from waitpid
};

constexpr size_t kErrKept = 2000;

std::string ExeFolder() {
  char szPath[4096] = {0};
  const ssize_t n = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
  if (n <= 0) return "./";
  std::string path(szPath, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

std::string SourceRoot() {
  std::string path = __FILE__;
  return path.substr(0, path.rfind("/bench/"));
}

// Reads what is there; false at the end of the stream.
bool ReadSome(int fd, std::string& text) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  text.append(buffer, static_cast<size_t>(n));
  return true;
}

// Takes the complete lines out of the output read so far.
void TakeLines(std::string& pending, SStart& start) {
  size_t nEnd;
  while (!start.bReported && (nEnd = pending.find('\n')) != std::string::npos) {
    std::string line = pending.substr(0, nEnd);
    pending.erase(0, nEnd + 1);
    if (line.rfind("first-paint ", 0) == 0) {
      start.bReported = true;
      start.reported = Clock::now();
      start.report = line;
    } else {
      start.note = line;
    }
  }
}

// One start of the program: reads its standard output up to the first-paint line and its
// standard error all along, until it exits or the time runs out (then it is killed). False
// only when it could not be started at all (why says so).
bool StartOnce(const std::vector<std::string>& args, int nTimeoutS, Clock::time_point& begin,
               SStart& start, std::string& why) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    why = std::string("no pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    why = std::string("no pipe: ") + std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return false;
  }
  begin = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    why = std::string("fork failed: ") + std::strerror(errno);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  const Clock::time_point deadline = begin + std::chrono::seconds(nTimeoutS);
  std::string pending;
  bool bOutOpen = true, bErrOpen = true;
  // Both streams end when the program exits; reading on after the report keeps a program that
  // writes much to standard error from blocking on a full pipe.
  while (bOutOpen || bErrOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      start.bTimedOut = true;
      break;
    }
    pollfd fds[2] = {{bOutOpen ? out[0] : -1, POLLIN, 0}, {bErrOpen ? err[0] : -1, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      start.nPollErrno = errno;
      break;
    }
    if (fds[0].revents != 0) {
      bOutOpen = ReadSome(out[0], pending);
      TakeLines(pending, start);
    }
    if (fds[1].revents != 0) {
      bErrOpen = ReadSome(err[0], start.err);
      if (start.err.size() > kErrKept) start.err.erase(0, start.err.size() - kErrKept);
    }
  }
  close(out[0]);
  close(err[0]);
  if (start.bTimedOut || start.nPollErrno != 0) kill(pid, SIGKILL);
  while (waitpid(pid, &start.status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) {
    return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  }
  return "exited with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// Empty when the run measured what it should; else why not.
std::string Measure(const std::vector<std::string>& args, int nTimeoutS, SRun& run, std::string& detail) {
  Clock::time_point begin;
  SStart start;
  std::string why;
  if (!StartOnce(args, nTimeoutS, begin, start, why)) return why;
  if (!start.note.empty()) detail += "the last other line it printed: " + start.note + "\n";
  if (!start.err.empty()) {
    detail += "its standard error ended with:\n";
    detail += start.err;
  }
  if (start.nPollErrno != 0) {
    return std::string("waiting for the program's output failed (") + std::strerror(start.nPollErrno) + "); killed";
  }
  const bool bCleanExit = WIFEXITED(start.status) && WEXITSTATUS(start.status) == 0;
  if (!start.bReported) {
    if (start.bTimedOut) {
      return "no first-paint report within " + std::to_string(nTimeoutS) + " s; the program was still running and was killed";
    }
    if (WIFEXITED(start.status) && WEXITSTATUS(start.status) == 127) {
      return "the program could not be started (exit status 127)";
    }
    return "the program " + HowItEnded(start.status) + " before reporting a first paint";
  }
  if (std::sscanf(start.report.c_str(), "first-paint rss_kb=%ld hwm_kb=%ld", &run.nRssKb, &run.nHwmKb) != 2 ||
      run.nRssKb <= 0 || run.nHwmKb <= 0) {
    return "the report is not understood: \"" + start.report + "\"";
  }
  if (start.bTimedOut) {
    return "reported its first paint but did not exit within " + std::to_string(nTimeoutS) + " s; killed";
  }
  if (!bCleanExit) return "reported its first paint, then " + HowItEnded(start.status);
  run.dMs = std::chrono::duration<double, std::milli>(start.reported - begin).count();
  return "";
}

template <typename F>
double Median(std::vector<SRun> runs, F value) {
  std::sort(runs.begin(), runs.end(), [&](const SRun& a, const SRun& b) { return value(a) < value(b); });
  const size_t n = runs.size();
  return n % 2 == 1 ? value(runs[n / 2]) : (value(runs[n / 2 - 1]) + value(runs[n / 2])) / 2.0;
}

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  int nRuns = 10;
  // Only a guard against a program that never paints: a start takes well under a second even
  // on a loaded machine.
  int nTimeoutS = 30;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) nRuns = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) nTimeoutS = std::max(1, std::atoi(argv[++i]));
  }
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "bench_startup needs a display: run it under tools/with-display.sh\n");
    return 1;
  }

  const std::string folder = ExeFolder();
  SSide login{"login skin window", {folder + "zqgame-skin-preview", "login", "--report-first-paint"}, {}};
  SSide reference{"bare GTK image window",
                  {folder + "zqgame-gtk-image-ref", SourceRoot() + "/ui/skin/imgs/main1.png"},
                  {}};
  SSide* sides[] = {&login, &reference};
  // Run 0 of each is unmeasured: the first start pays for cold caches.
  for (int i = 0; i <= nRuns; ++i) {
    for (SSide* pSide : sides) {
      SRun run;
      std::string detail;
      const std::string why = Measure(pSide->args, nTimeoutS, run, detail);
      if (!why.empty()) {
        detail = CommandLine(pSide->args) + "\n" + detail;
        ReportRunFailure(SRunFailure{"bench_startup", pSide->pszLabel, i, nRuns, why, detail});
        return 1;
      }
      if (i > 0) pSide->runs.push_back(run);
    }
  }

  auto Ms = [](const SRun& r) { return r.dMs; };
  auto RssMiB = [](const SRun& r) { return r.nRssKb / 1024.0; };
  auto HwmMiB = [](const SRun& r) { return r.nHwmKb / 1024.0; };
  std::printf("Process start to first complete paint, median of %d runs each\n\n", nRuns);
  std::printf("%-22s %20s %24s %8s\n", "", login.pszLabel, reference.pszLabel, "ratio");
  const double loginMs = Median(login.runs, Ms), refMs = Median(reference.runs, Ms);
  const double loginRss = Median(login.runs, RssMiB), refRss = Median(reference.runs, RssMiB);
  const double loginHwm = Median(login.runs, HwmMiB), refHwm = Median(reference.runs, HwmMiB);
  std::printf("%-22s %20.1f %24.1f %8.2f\n", "time (ms)", loginMs, refMs, loginMs / refMs);
  std::printf("%-22s %20.1f %24.1f %8.2f\n", "VmRSS at paint (MiB)", loginRss, refRss, loginRss / refRss);
  std::printf("%-22s %20.1f %24.1f %8.2f\n", "VmHWM at paint (MiB)", loginHwm, refHwm, loginHwm / refHwm);
  return 0;
}
