// bench_bridge [--rounds N] [--calls C]: the script bridge's round trip and the memory of a
// browser, beside a bare web view in the same run.
//
// Ours (this program with --ours): a browser created through the runtime on the bench page,
// with a client that answers each "jsCallMsg" GetMac by running ReturnMac as an answer script
// in the sender's main frame, through the bridge protocol's own functions; the page's
// JsCallWindowsClient comes from the renderer module beside this program. Reference
// (zqgame-bridge-ref): a bare web view with a tiny web extension of its own that sends one
// user message per call, answered with an evaluated script. Both load the same page, make the
// same number of calls one after another and time the trips on the browser side (see
// BridgePage.h); each prints "calls=.. p50_us=.. p99_us=.. pss_kb=.." when the page is done,
// pss_kb being the Pss of its whole process tree then. The driver starts them alternately,
// N rounds each, and reports the median over rounds of each figure and the ratios. Benchmarks
// never assert on time: the targets are only said to hold or not. Needs a display: run it
// under tools/with-display.sh.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BridgePage.h"
#include "ProcessTreeMemory.h"
#include "RunFailure.h"
#include "bridge/BridgeProtocol.h"
#include "runtime/cef_app.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_client.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

constexpr char kBench[] = "bench_bridge";

double Percentile(std::vector<long> values, double dFraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t nIndex = static_cast<size_t>(dFraction * static_cast<double>(values.size() - 1) + 0.5);
  return static_cast<double>(values[std::min(nIndex, values.size() - 1)]);
}

long NowUs() {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Ours: answers the bench page as the system's windows answer GetMac.
class CBenchClient : public CefClient, public CefLifeSpanHandler {
 public:
  explicit CBenchClient(int nCalls) : m_nCalls(nCalls) {}
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>, CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    if (!IsBridgeMessage(message)) return false;
    if (ParseBridgeCommand(message) == EBridgeCommand::GetMac) {
      m_arrivals.push_back(NowUs());
      RunAnswerScript(browser, FormatReturnMac(L"GetMac", L"00-11-22-33-44-55"));
    } else if (ReadBridgeEntry(message, 0) == DuiLib::CDuiString(L"Done")) {
      Finish();
    }
    return true;
  }

  int nExit = 1;

 private:
  void Finish() {
    std::vector<long> micros;
    for (size_t i = 1; i < m_arrivals.size(); ++i) micros.push_back(m_arrivals[i] - m_arrivals[i - 1]);
    if (static_cast<int>(micros.size()) != m_nCalls) {
      std::fprintf(stderr, "bench_bridge --ours: %zu round trips, not %d\n", micros.size(), m_nCalls);
    } else {
      std::printf("calls=%d p50_us=%.0f p99_us=%.0f pss_kb=%ld\n", m_nCalls, Percentile(micros, 0.5),
                  Percentile(micros, 0.99), TreePssKb(getpid()));
      std::fflush(stdout);
      nExit = 0;
    }
    PostQuitMessage(0);
  }

  int m_nCalls;
  std::vector<long> m_arrivals;
  IMPLEMENT_REFCOUNTING(CBenchClient);
};

LRESULT PlainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

int RunOurs(int nCalls) {
  CefSettings settings;
  settings.no_sandbox = 1;
  if (!CefInitialize(CefMainArgs(), settings, nullptr, nullptr)) {
    std::fprintf(stderr, "bench_bridge --ours: the runtime did not come up\n");
    return 1;
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"ZqBridgeBench";
  RegisterClassExW(&wc);
  HWND hParent = CreateWindowExW(0, L"ZqBridgeBench", L"bridge bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
  CefRefPtr<CBenchClient> client = new CBenchClient(nCalls);
  CefWindowInfo info;
  info.SetAsChild(hParent, RECT{0, 0, 400, 300});
  const std::string strUrl = BridgeDataUrl(BridgePageHtml(nCalls));
  if (!CefBrowserHost::CreateBrowser(info, client, strUrl, CefBrowserSettings(), nullptr)) {
    std::fprintf(stderr, "bench_bridge --ours: no browser\n");
    return 1;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  const int nExit = client->nExit;
  DestroyWindow(hParent);
  CefShutdown();
  return nExit;
}

struct SFigures {
  double dP50 = 0, dP99 = 0, dPssKb = 0;
};

std::string ExeFolder() {
  char szPath[4096] = {0};
  ssize_t n = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
  std::string path(szPath, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

// Runs one side once; false with the failure said when it did not print its line.
bool RunSide(const std::vector<std::string>& args, const char* pszWhat, int nRun, int nRuns, SFigures* pOut) {
  std::string command;
  for (const std::string& a : args) command += "'" + a + "' ";
  command += "2>&1";
  FILE* pPipe = popen(command.c_str(), "r");
  std::string output;
  char szBuffer[512];
  while (pPipe && std::fgets(szBuffer, sizeof szBuffer, pPipe)) output += szBuffer;
  const int status = pPipe ? pclose(pPipe) : -1;
  const size_t nAt = output.find("calls=");
  int nCalls = 0;
  if (nAt == std::string::npos ||
      std::sscanf(output.c_str() + nAt, "calls=%d p50_us=%lf p99_us=%lf pss_kb=%lf", &nCalls, &pOut->dP50,
                  &pOut->dP99, &pOut->dPssKb) != 4) {
    ReportRunFailure(SRunFailure{kBench, pszWhat, nRun, nRuns,
                                 "no result line (exit status " + std::to_string(status) + ")",
                                 output.substr(output.size() > 2000 ? output.size() - 2000 : 0)});
    return false;
  }
  return true;
}

// The first three fields of /proc/loadavg and a newline, or "unknown".
std::string LoadAverage() {
  char szLine[128] = {0};
  FILE* pFile = std::fopen("/proc/loadavg", "r");
  const bool bRead = pFile && std::fgets(szLine, sizeof szLine, pFile);
  if (pFile) std::fclose(pFile);
  if (!bRead) return "unknown\n";
  std::string line(szLine);
  size_t nAt = 0;
  for (int i = 0; i < 3 && nAt != std::string::npos; ++i) nAt = line.find(' ', nAt + 1);
  return line.substr(0, nAt) + "\n";
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int nRounds = 5;
  int nCalls = 1000;
  bool bOurs = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ours") == 0) bOurs = true;
    else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) nRounds = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--calls") == 0 && i + 1 < argc) nCalls = std::max(1, std::atoi(argv[++i]));
  }
  if (bOurs) return RunOurs(nCalls);

  const std::string folder = ExeFolder();
  const std::string calls = std::to_string(nCalls);
  std::vector<SFigures> ours, bare;
  std::printf("load average at the start: %s", LoadAverage().c_str());
  for (int nRound = 1; nRound <= nRounds; ++nRound) {
    SFigures figures;
    if (!RunSide({folder + "bench_bridge", "--ours", "--calls", calls}, "ours", nRound, nRounds, &figures)) return 1;
    ours.push_back(figures);
    if (!RunSide({folder + "zqgame-bridge-ref", "--calls", calls}, "bare web view", nRound, nRounds, &figures))
      return 1;
    bare.push_back(figures);
  }
  auto pick = [](const std::vector<SFigures>& side, double SFigures::*pField) {
    std::vector<double> values;
    for (const SFigures& f : side) values.push_back(f.*pField);
    return Median(values);
  };
  const double dOursP50 = pick(ours, &SFigures::dP50), dBareP50 = pick(bare, &SFigures::dP50);
  const double dOursP99 = pick(ours, &SFigures::dP99), dBareP99 = pick(bare, &SFigures::dP99);
  const double dOursPss = pick(ours, &SFigures::dPssKb) / 1024, dBarePss = pick(bare, &SFigures::dPssKb) / 1024;
  std::printf("bridge round trip, %d calls, median over %d rounds each (alternating):\n", nCalls, nRounds);
  std::printf("  p50: ours %.0f us, bare %.0f us, ratio %.2f\n", dOursP50, dBareP50, dOursP50 / dBareP50);
  std::printf("  p99: ours %.0f us, bare %.0f us, ratio %.2f\n", dOursP99, dBareP99, dOursP99 / dBareP99);
  // Each round's two runs follow each other, so a busy spell of the machine tends to slow
  // both: the median of the rounds' own ratios is the steadier figure where the load moves.
  std::vector<double> roundRatios;
  for (size_t i = 0; i < ours.size(); ++i) roundRatios.push_back(ours[i].dP50 / bare[i].dP50);
  std::printf("  p50 ratio within each round, median: %.2f\n", Median(roundRatios));
  std::printf("  rounds p50 (ours/bare us):");
  for (size_t i = 0; i < ours.size(); ++i) std::printf(" %.0f/%.0f", ours[i].dP50, bare[i].dP50);
  std::printf("\nprocess tree Pss with the page loaded: ours %.1f MB, bare %.1f MB, difference %.1f MB, "
              "ratio %.2f\n",
              dOursPss, dBarePss, dOursPss - dBarePss, dOursPss / dBarePss);
  std::printf("load average at the end: %s", LoadAverage().c_str());
  std::printf("targets: p50 within 1.5x: %s; memory within 20 MB: %s\n",
              dOursP50 <= 1.5 * dBareP50 ? "holds" : "missed", dOursPss - dBarePss <= 20 ? "holds" : "missed");
  return 0;
}
