// bench_startup [--runs N]: how long the login skin window takes from process start to its
// first complete paint, and how much memory the process holds then, beside the same figures
// for a bare GTK window showing one image (imgs/main1.png, the login skin's background),
// measured in the same run and reported as ratios.
//
// Each side is a small program started N times (alternating, so that both meet the same
// machine load): zqgame-skin-preview login --report-first-paint and zqgame-gtk-image-ref,
// both built beside this program. Each prints its VmRSS and VmHWM on its first complete paint
// and exits; the time is taken here, from just before the fork to the moment that line
// arrives. Needs a display: run it under tools/with-display.sh.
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

namespace {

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

// One start of the program; false when it failed or printed nothing within 30 s.
bool RunOnce(const std::vector<std::string>& args, SRun& run) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string line;
  char ch = 0;
  bool bLine = false;
  alarm(30);  // a program that never paints must not hold the measurement for ever
  while (read(fds[0], &ch, 1) == 1) {
    if (ch == '\n') {
      bLine = true;
      break;
    }
    line += ch;
  }
  alarm(0);
  const auto end = std::chrono::steady_clock::now();
  close(fds[0]);
  if (!bLine) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!bLine || std::sscanf(line.c_str(), "first-paint rss_kb=%ld hwm_kb=%ld", &run.nRssKb, &run.nHwmKb) != 2) {
    return false;
  }
  run.dMs = std::chrono::duration<double, std::milli>(end - start).count();
  return true;
}

template <typename F>
double Median(std::vector<SRun> runs, F value) {
  std::sort(runs.begin(), runs.end(), [&](const SRun& a, const SRun& b) { return value(a) < value(b); });
  const size_t n = runs.size();
  return n % 2 == 1 ? value(runs[n / 2]) : (value(runs[n / 2 - 1]) + value(runs[n / 2])) / 2.0;
}

void OnAlarm(int) {}

}  // namespace

int main(int argc, char** argv) {
  int nRuns = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) nRuns = std::max(1, std::atoi(argv[++i]));
  }
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "bench_startup needs a display: run it under tools/with-display.sh\n");
    return 1;
  }
  // The alarm only interrupts a read that waits too long.
  struct sigaction action{};
  action.sa_handler = OnAlarm;
  sigaction(SIGALRM, &action, nullptr);

  const std::string folder = ExeFolder();
  SSide login{"login skin window", {folder + "zqgame-skin-preview", "login", "--report-first-paint"}, {}};
  SSide reference{"bare GTK image window",
                  {folder + "zqgame-gtk-image-ref", SourceRoot() + "/ui/skin/imgs/main1.png"},
                  {}};
  SSide* sides[] = {&login, &reference};
  // One start of each first, unmeasured: the first start pays for cold caches.
  for (SSide* pSide : sides) {
    SRun warm;
    if (!RunOnce(pSide->args, warm)) {
      std::fprintf(stderr, "bench_startup: %s did not report a first paint\n", pSide->args[0].c_str());
      return 1;
    }
  }
  for (int i = 0; i < nRuns; ++i) {
    for (SSide* pSide : sides) {
      SRun run;
      if (!RunOnce(pSide->args, run)) {
        std::fprintf(stderr, "bench_startup: a run of %s failed\n", pSide->args[0].c_str());
        return 1;
      }
      pSide->runs.push_back(run);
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
