// bench_client [--rounds N] [--sides a,b,..] [--pss-detail]: the client's start-up, memory, smoothness and
// message-loop stall beside a bare WebKitGTK window and Debian's Chromium in app mode, in one
// run, as ratios. Needs a display (tools/with-display.sh) and, for the Chromium side,
// bench/install-chromium.sh. See bench/README.md for the method.
//
// Sides (--sides picks some, by these names):
//   program          ZQGame copied with its renderer module to a folder of its own, its service
//                    origin the bench's server, its timer at 100 ms, the heartbeat answered
//   program-hang     the same with a heartbeat service that accepts and never answers
//   runtime          the browser through our runtime without the system's windows, with the
//                    settings the browser control passes (ClientBenchRuntime.cpp)
//   runtime-never    the same, hardware acceleration NEVER
//   runtime-always   the same, hardware acceleration ALWAYS (the engine's own default)
//   bare-never       zqgame-client-ref, hardware acceleration NEVER
//   bare-never-nodmabuf  the same without the engine's DMA-BUF renderer, as the program runs
//   bare-default     zqgame-client-ref, the engine's default
//   chromium         chromium --app=URL with a fresh profile
// Each run: process start to the side's window mapped and to the login page's onload, the
// Pss of the process tree once the game page has drawn its two seconds of frames, the frames
// and longest gap between two, and (where the page has the client's bridge) the longest wait
// for the client's answer to a GetMac sent every 10 ms, which is the window's loop stalling.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ClientBenchPages.h"
#include "ClientBenchProcess.h"
#include "ClientBenchServer.h"
#include "ClientBenchWindows.h"
#include "StallCauses.h"
#include "ProcessTreeMemory.h"
#include "RunFailure.h"

int RunRuntimeSide(int argc, char** argv);

namespace {

constexpr char kBench[] = "bench_client";
constexpr char kChromium[] = "/usr/bin/chromium";

enum class EKind { Program, Runtime, Bare, Chromium };

struct SSide {
  std::string strName;
  std::string strLabel;
  EKind eKind;
  std::string strPolicy;  // runtime and bare sides
  EHeartbeatService eHeartbeat = EHeartbeatService::Responsive;
  std::vector<std::string> env = {};  // bare sides: the engine's switches from the environment
  bool bFailed = false;
};

struct SFigures {
  double dShownMs = 0, dOnloadMs = 0, dGameOnloadMs = 0, dPssMb = 0, dFps = 0, dGapMs = 0;
  double dStallMs = -1;  // -1: not measured on this side
  double dTickMs = -1;   // the page's own timer's longest gap meanwhile
  double dStolenMs = -1; // the most the host took from one processor meanwhile
  double dUiWaitMs = -1; // how long the client's UI thread waited for a processor meanwhile
  double dHeartbeats = 0;  // heartbeat requests the server received in the run
};

std::string ExeFolder() {
  char szPath[4096] = {0};
  const ssize_t n = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
  std::string path(szPath, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

double Ms(BenchClock::time_point from, BenchClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Field(const SPageReport& report, const char* pszName) {
  auto it = report.fields.find(pszName);
  return it == report.fields.end() ? -1 : std::atof(it->second.c_str());
}

// The program and its renderer module, copied together: the program folder is wherever they
// are, and its Config.ini and INI files are written there.
bool CopyProgram(const std::string& strFrom, const std::string& strTo, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(strTo, error);
  std::filesystem::copy_file(strFrom + "ZQGame", strTo + "/ZQGame", error);
  if (!error)
    std::filesystem::copy(strFrom + "ZQGame-renderer", strTo + "/ZQGame-renderer",
                          std::filesystem::copy_options::recursive, error);
  if (error) why = "cannot copy the program from " + strFrom + ": " + error.message();
  return !error;
}

class CBench {
 public:
  CBench(CClientBenchServer& server, CMapWatcher& windows) : m_server(server), m_windows(windows) {}

  // Empty when the run measured everything its side gives; else why not (detail filled).
  std::string Run(const SSide& side, const std::string& strFolder, SFigures& out, std::string& detail) {
    const std::string strLogin = m_server.Origin() + kLoginPath;
    std::vector<std::string> args, env;
    std::string why;
    switch (side.eKind) {
      case EKind::Program:
        if (!CopyProgram(m_strExeFolder, strFolder + "/program", why)) return why;
        args = {strFolder + "/program/ZQGame"};
        env = {"ZQGAME_SERVICE_ORIGIN=" + m_server.Origin(), "ZQGAME_TIMER_MS=100"};
        break;
      case EKind::Runtime:
        args = {m_strExeFolder + "bench_client", "--runtime-side", strLogin, "--acceleration", side.strPolicy};
        break;
      case EKind::Bare:
        args = {m_strExeFolder + "zqgame-client-ref", strLogin, "--acceleration", side.strPolicy};
        env = side.env;
        break;
      case EKind::Chromium:
        // A fresh profile; nothing but the bench's server reachable (the proxy and resolver
        // rules keep its background requests on this machine), no first-run pages.
        args = {kChromium,
                "--app=" + strLogin,
                "--user-data-dir=" + strFolder + "/profile",
                "--window-size=1496,775",
                "--no-first-run",
                "--no-default-browser-check",
                "--password-store=basic",
                "--disable-background-networking",
                "--disable-component-update",
                "--disable-sync",
                "--proxy-server=http://127.0.0.1:9",
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"};
        // Chromium refuses to run as root with its sandbox; --test-type keeps the warning bar
        // about it out of the window.
        if (geteuid() == 0) {
          args.push_back("--no-sandbox");
          args.push_back("--test-type");
        }
        break;
    }
    m_server.BeginRun(side.eHeartbeat);
    CStartedSide started(strFolder, args, env);
    auto fail = [&](const std::string& strWhy) {
      std::string ended = started.Ended();
      detail = "command: " + args[0] + "\n";
      if (!ended.empty()) detail += "the side " + ended + "\n";
      detail += "requests seen:\n" + m_server.RequestLog() + "its output ended with:\n" + started.OutputTail();
      return strWhy;
    };
    if (!started.Started()) return fail("could not be started");
    const BenchClock::time_point begin = started.Begin();
    const long nRoot = started.Pid();
    const bool bProgram = side.eKind == EKind::Program;

    SWindowMap map;
    auto accept = [&](const SWindowMap& m) {
      return InProcessTree(m.nPid, nRoot) && (!bProgram || m.strInstance == "ZQGame_LoginWnd");
    };
    if (!Wait(started, [&](BenchClock::time_point until) { return m_windows.WaitMap(begin, accept, until, &map); }))
      return fail(bProgram ? "no ZQGame_LoginWnd window was mapped within 30 s" : "no window was mapped within 30 s");
    out.dShownMs = Ms(begin, map.at);

    SPageReport report;
    if (!WaitFor(started, "login-onload", &report)) return fail("the login page did not report its onload");
    out.dOnloadMs = Ms(begin, report.at);
    // The program shows the game in a maximised main window; the references show it at the
    // same size, so that each side draws and keeps the same number of pixels.
    if (!bProgram && !MaximiseWindow(map.window, why)) return fail(why);
    if (!WaitFor(started, "raf", &report)) return fail("the game page did not report its frames");
    const std::vector<double> stolenBefore = StolenMsPerProcessor();
    const double dUiWaitBefore = RunnableWaitMs(nRoot);
    // The copy the player sees: the login window's hidden browser may load the game page too,
    // and finish after the main window's copy.
    SPageReport onload;
    if (!m_server.LatestReport("game-onload", "visible", "1", &onload))
      return fail("no visible game page reported its onload");
    out.dGameOnloadMs = Ms(begin, onload.at);
    out.dPssMb = static_cast<double>(TreePssKb(nRoot)) / 1024.0;
    if (m_bPssDetail) {
      std::printf("  %s, Pss by process:\n", side.strName.c_str());
      PrintTreePss(nRoot);
      PrintTreeLargestMappings(nRoot, 25);
    }
    out.dFps = Field(report, "frames") * 1000.0 / std::max(1.0, Field(report, "ms"));
    out.dGapMs = Field(report, "gap");
    if (side.eKind == EKind::Program || side.eKind == EKind::Runtime) {
      if (!WaitFor(started, "stall", &report)) return fail("the game page did not report the answers' longest wait");
      out.dStallMs = Field(report, "gap");
      out.dTickMs = Field(report, "tick");
      out.dStolenMs = MostStolenMs(stolenBefore, StolenMsPerProcessor());
      const double dUiWaitAfter = RunnableWaitMs(nRoot);
      if (dUiWaitBefore >= 0 && dUiWaitAfter >= 0) out.dUiWaitMs = dUiWaitAfter - dUiWaitBefore;
      out.dHeartbeats = m_server.HeartbeatsReceived();
      if (Field(report, "answers") <= 0) return fail("the client answered none of the page's GetMac calls");
    }
    return "";
  }

  void SetExeFolder(const std::string& strFolder) { m_strExeFolder = strFolder; }
  void SetPssDetail(bool bDetail) { m_bPssDetail = bDetail; }

 private:
  // Waits in short slices, so that a side that ends early is told at once, not after 30 s.
  bool Wait(CStartedSide& started, const std::function<bool(BenchClock::time_point)>& waitUntil) {
    const BenchClock::time_point deadline = BenchClock::now() + std::chrono::seconds(30);
    while (BenchClock::now() < deadline) {
      if (waitUntil(std::min(deadline, BenchClock::now() + std::chrono::milliseconds(200)))) return true;
      if (!started.Ended().empty()) return false;
    }
    return false;
  }
  bool WaitFor(CStartedSide& started, const char* pszWhat, SPageReport* pReport) {
    return Wait(started, [&](BenchClock::time_point until) { return m_server.WaitReport(pszWhat, until, pReport); });
  }

  CClientBenchServer& m_server;
  CMapWatcher& m_windows;
  std::string m_strExeFolder;
  bool m_bPssDetail = false;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::string LoadAverage() {
  double d1 = 0, d5 = 0, d15 = 0;
  if (FILE* pFile = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(pFile, "%lf %lf %lf", &d1, &d5, &d15) != 3) d1 = d5 = d15 = 0;
    std::fclose(pFile);
  }
  char sz[64];
  std::snprintf(sz, sizeof sz, "%.1f %.1f %.1f", d1, d5, d15);
  return sz;
}

std::vector<SSide> AllSides() {
  return {
      {"program", "ZQGame", EKind::Program, "", EHeartbeatService::Responsive},
      {"program-hang", "ZQGame, hanging heartbeat", EKind::Program, "", EHeartbeatService::Hanging},
      {"runtime", "runtime, browser control's settings", EKind::Runtime, "runtime-default"},
      {"runtime-never", "runtime, NEVER", EKind::Runtime, "never"},
      {"runtime-always", "runtime, ALWAYS (engine default)", EKind::Runtime, "always"},
      {"bare-never", "bare WebKitGTK, NEVER", EKind::Bare, "never"},
      {"bare-never-nodmabuf", "bare WebKitGTK, NEVER, no DMA-BUF", EKind::Bare, "never", EHeartbeatService::Responsive,
       {"WEBKIT_DISABLE_DMABUF_RENDERER=1"}},
      {"bare-default", "bare WebKitGTK, default", EKind::Bare, "default"},
      {"chromium", "Chromium --app", EKind::Chromium, ""},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--runtime-side") == 0) return RunRuntimeSide(argc, argv);
  // Medians of 5 rounds moved by 10-15 % between runs on a shared machine, on every side;
  // 11 keep a run's medians within the start-up targets' margins.
  int nRounds = 11;
  std::string strOnly;
  bool bPssDetail = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pss-detail") == 0) bPssDetail = true;
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) nRounds = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--sides") == 0 && i + 1 < argc) strOnly = "," + std::string(argv[++i]) + ",";
  }
  std::vector<SSide> sides;
  for (const SSide& side : AllSides())
    if (strOnly.empty() || strOnly.find("," + side.strName + ",") != std::string::npos) sides.push_back(side);
  for (SSide& side : sides) {
    if (side.eKind == EKind::Chromium && access(kChromium, X_OK) != 0) {
      ReportRunFailure(SRunFailure{kBench, side.strLabel, kBeforeRuns, 0,
                                   std::string(kChromium) + " is not installed (bench/install-chromium.sh)", ""});
      side.bFailed = true;
    }
  }

  std::string why;
  CMapWatcher windows;
  if (!windows.Start(why)) {
    std::fprintf(stderr, "%s: %s\n", kBench, why.c_str());
    return 1;
  }
  CClientBenchServer server;
  if (!server.Start()) {
    std::fprintf(stderr, "%s: the bench's server could not listen on 127.0.0.1\n", kBench);
    return 1;
  }
  std::error_code error;
  CBench bench(server, windows);
  bench.SetExeFolder(ExeFolder());
  bench.SetPssDetail(bPssDetail);
  // The sides' folders hold their caches and profiles (cookies): the user's own temporary
  // folder, not the shared /tmp.
  const char* pszTmp = std::getenv("TMPDIR");
  const char* pszHome = std::getenv("HOME");
  std::string strScratch = pszTmp && *pszTmp ? std::string(pszTmp) : std::string(pszHome ? pszHome : ".") + "/.cache";
  std::filesystem::create_directories(strScratch, error);
  strScratch += "/bench_client.XXXXXX";
  if (!mkdtemp(strScratch.data())) {
    std::fprintf(stderr, "%s: no scratch folder\n", kBench);
    return 1;
  }

  const std::string strLoadBefore = LoadAverage();
  std::map<std::string, std::vector<SFigures>> figures;
  // Round 0 is unmeasured: the first start of each side pays for cold caches. The order turns
  // round by round, so no side always follows the same one.
  for (int nRound = 0; nRound <= nRounds; ++nRound) {
    std::vector<SSide*> order;
    for (SSide& side : sides) order.push_back(&side);
    if (nRound % 2 == 1) std::reverse(order.begin(), order.end());
    for (SSide* pSide : order) {
      if (pSide->bFailed) continue;
      SFigures run;
      std::string detail;
      const std::string strFolder = strScratch + "/" + pSide->strName + "-" + std::to_string(nRound);
      const std::string strWhy = bench.Run(*pSide, strFolder, run, detail);
      if (!strWhy.empty()) {
        ReportRunFailure(SRunFailure{kBench, pSide->strLabel, nRound, nRounds, strWhy + "; this side is left out",
                                     detail});
        pSide->bFailed = true;
        continue;
      }
      if (nRound > 0) figures[pSide->strName].push_back(run);
    }
  }
  std::filesystem::remove_all(strScratch, error);

  auto median = [&](const std::string& strName, double SFigures::*pField) {
    std::vector<double> values;
    for (const SFigures& f : figures[strName]) values.push_back(f.*pField);
    return Median(values);
  };
  std::printf("\nmedians over %d rounds, sides alternating (load average before %s, after %s)\n\n", nRounds,
              strLoadBefore.c_str(), LoadAverage().c_str());
  std::printf("%-38s %8s %8s %8s %8s %7s %8s %8s %6s\n", "side", "shown", "onload", "game", "Pss MB", "fps",
              "gap ms", "stall ms", "beats");
  for (const SSide& side : sides) {
    if (side.bFailed || figures[side.strName].empty()) {
      std::printf("%-38s failed (see above)\n", side.strLabel.c_str());
      continue;
    }
    const double dStall = median(side.strName, &SFigures::dStallMs);
    std::printf("%-38s %8.0f %8.0f %8.0f %8.1f %7.1f %8.1f ", side.strLabel.c_str(),
                median(side.strName, &SFigures::dShownMs), median(side.strName, &SFigures::dOnloadMs),
                median(side.strName, &SFigures::dGameOnloadMs), median(side.strName, &SFigures::dPssMb),
                median(side.strName, &SFigures::dFps), median(side.strName, &SFigures::dGapMs));
    if (dStall >= 0)
      std::printf("%8.1f %6.0f\n", dStall, median(side.strName, &SFigures::dHeartbeats));
    else
      std::printf("%8s %6s\n", "-", "-");
  }

  auto has = [&](const char* pszName) { return !figures[pszName].empty(); };
  auto yes = [](bool b) { return b ? "holds" : "MISSED"; };
  std::printf("\nratios (shown, onload: time over the reference's; Pss: difference)\n");
  for (const char* pszOurs : {"program", "runtime", "runtime-never"}) {
    if (!has(pszOurs)) continue;
    for (const char* pszRef : {"bare-never", "bare-never-nodmabuf", "bare-default", "chromium"}) {
      if (!has(pszRef)) continue;
      std::printf("  %-14s / %-19s shown %.2f  onload %.2f  game onload %.2f  Pss %+.1f MB\n", pszOurs, pszRef,
                  median(pszOurs, &SFigures::dShownMs) / median(pszRef, &SFigures::dShownMs),
                  median(pszOurs, &SFigures::dOnloadMs) / median(pszRef, &SFigures::dOnloadMs),
                  median(pszOurs, &SFigures::dGameOnloadMs) / median(pszRef, &SFigures::dGameOnloadMs),
                  median(pszOurs, &SFigures::dPssMb) - median(pszRef, &SFigures::dPssMb));
      // The same ratios taken round by round (a round's sides follow each other, so a busy spell
      // tends to slow them alike), then their median.
      std::vector<double> shown, onload;
      const std::vector<SFigures>& ours = figures[pszOurs];
      const std::vector<SFigures>& refs = figures[pszRef];
      for (size_t i = 0; i < std::min(ours.size(), refs.size()); ++i) {
        shown.push_back(ours[i].dShownMs / refs[i].dShownMs);
        onload.push_back(ours[i].dOnloadMs / refs[i].dOnloadMs);
      }
      std::printf("  %-14s   %-19s within rounds: shown %.2f  onload %.2f\n", "", "", Median(shown), Median(onload));
    }
  }
  // The targets are the program's; until it can be measured, the runtime side (the same
  // browser without the system's windows) stands in, and the line says so.
  const char* pszOurs = has("program") ? "program" : has("runtime") ? "runtime" : nullptr;
  std::printf("\ntargets (%s; the bare window with NEVER as the floor):\n",
              !pszOurs ? "nothing of ours was measured" : std::strcmp(pszOurs, "program") == 0
                  ? "the program" : "the runtime side standing in for the program, which was not measured");
  if (pszOurs && has("bare-never")) {
    const double dShown = median(pszOurs, &SFigures::dShownMs) / median("bare-never", &SFigures::dShownMs);
    const double dOnload = median(pszOurs, &SFigures::dOnloadMs) / median("bare-never", &SFigures::dOnloadMs);
    const double dPss = median(pszOurs, &SFigures::dPssMb) - median("bare-never", &SFigures::dPssMb);
    std::printf("  times within 1.15x of the bare window (%.2f, %.2f): %s\n", dShown, dOnload,
                yes(dShown <= 1.15 && dOnload <= 1.15));
    std::printf("  memory within 20 MB of the bare window (%+.1f MB): %s\n", dPss, yes(dPss <= 20));
  }
  if (pszOurs && has("chromium")) {
    const double dShown = median(pszOurs, &SFigures::dShownMs) / median("chromium", &SFigures::dShownMs);
    const double dOnload = median(pszOurs, &SFigures::dOnloadMs) / median("chromium", &SFigures::dOnloadMs);
    const double dPss = median(pszOurs, &SFigures::dPssMb) - median("chromium", &SFigures::dPssMb);
    std::printf("  ahead of Chromium (shown %.2f, onload %.2f, Pss %+.1f MB): %s\n", dShown, dOnload, dPss,
                yes(dShown < 1 && dOnload < 1 && dPss < 0));
    // Frame counts come in whole frames: one frame in two seconds is half a frame a second.
    const double dFps = median(pszOurs, &SFigures::dFps), dChromiumFps = median("chromium", &SFigures::dFps);
    std::printf("  at least Chromium's frame rate (%.1f vs %.1f a second): %s\n", dFps, dChromiumFps,
                yes(dFps >= dChromiumFps - 0.5));
  }
  if (pszOurs) {
    const double dGap = median(pszOurs, &SFigures::dGapMs);
    std::printf("  no frame gap above 20 ms (%.1f ms): %s\n", dGap, yes(dGap <= 20));
  }
  for (const char* pszSide : {"program", "program-hang"}) {
    if (!has(pszSide)) continue;
    const SFigures* pWorst = nullptr;
    for (const SFigures& f : figures[pszSide])
      if (pWorst == nullptr || f.dStallMs > pWorst->dStallMs) pWorst = &f;
    if (pWorst == nullptr) continue;
    std::printf("  %s: no loop stall above 50 ms (median %.1f ms, worst round %.1f ms; in it the page's own timer's "
                "longest gap %.1f ms, the host took up to %.0f ms of one processor, the UI thread waited %.0f ms "
                "for one): %s\n",
                pszSide, median(pszSide, &SFigures::dStallMs), pWorst->dStallMs, pWorst->dTickMs, pWorst->dStolenMs,
                pWorst->dUiWaitMs, yes(pWorst->dStallMs <= 50));
  }
  // A single slow round shows here; the medians above hide it.
  std::printf("\nrounds (shown/onload/game onload ms; where measured, stall/the page's own timer's longest gap/"
              "the most the host took from one processor/the UI thread's wait for a processor, all of the "
              "stall phase, ms):\n");
  for (const SSide& side : sides) {
    if (figures[side.strName].empty()) continue;
    std::printf("  %-20s", side.strName.c_str());
    for (const SFigures& f : figures[side.strName]) {
      std::printf(" %.0f/%.0f/%.0f", f.dShownMs, f.dOnloadMs, f.dGameOnloadMs);
      if (f.dStallMs >= 0) std::printf(" (%.0f/%.0f/%.0f/%.0f)", f.dStallMs, f.dTickMs, f.dStolenMs, f.dUiWaitMs);
    }
    std::printf("\n");
  }
  return 0;
}
