// Percent-encoding throughput beside a plain table-lookup encoder, in the same run, repeated
// and interleaved; the table gives the ratio of the medians per input size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "app/ClientContext.h"

namespace {

// The reference: one table of what each byte becomes, no bounds arithmetic per byte beyond a
// single check.
struct SReferenceEncoder {
  // Only the first m_lengths[c] characters of a form are set and none is terminated, so the two
  // tables must be read together.
  char m_forms[256][4];
  unsigned char m_lengths[256];
  SReferenceEncoder() {
    static const char kHex[] = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
      bool bKeep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   std::string("=!~*'()").find(static_cast<char>(c)) != std::string::npos;
      // A space becomes '+' rather than "%20", so it stays one byte long as form encoding has it.
      if (c == ' ') {
        m_forms[c][0] = '+';
        m_lengths[c] = 1;
      } else if (bKeep && c != 0) {
        m_forms[c][0] = static_cast<char>(c);
        m_lengths[c] = 1;
      } else {
        // The high four bits give the first digit and the low four the second: byte 0xE8 becomes
        // "%E8".
        m_forms[c][0] = '%';
        m_forms[c][1] = kHex[c >> 4];
        m_forms[c][2] = kHex[c & 15];
        m_lengths[c] = 3;
      }
    }
  }
  // Stops at the input's terminator or at the first form that doesn't fit. nOutSize must be at
  // least 1, since the terminator is written in either case.
  void Encode(const char* pszIn, char* pszOut, size_t nOutSize) const {
    size_t nOut = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszIn); *p; ++p) {
      unsigned nLength = m_lengths[*p];
      // The extra 1 keeps room for the terminator, and testing the whole form means an escape is
      // never split: with nOut 1 and nOutSize 4, an escape gives 1 + 3 + 1 = 5 and ends the loop.
      if (nOut + nLength + 1 > nOutSize) break;
      for (unsigned i = 0; i < nLength; ++i) pszOut[nOut++] = m_forms[*p][i];
    }
    pszOut[nOut] = '\0';
  }
};

// A link target as the windows encode it: mostly URL text with some escapes and CJK bytes.
std::string MakeInput(size_t nLength) {
  const std::string strSample = "http://pay.example/?appkey=0c93e1a7&uid=123 45&name=\xE8\x8B\x8D&x=";
  std::string s;
  while (s.size() < nLength) s += strSample;
  // The sample is 58 bytes, so 64 gives one whole copy and the first 6 bytes of another.
  s.resize(nLength);
  return s;
}

// Holds the largest input at its worst: 3000 bytes, all escaped, take 9000 and a terminator, so
// the reference never stops early.
constexpr int kOutSize = 10240;

void BM_UrlEncode(benchmark::State& state) {
  std::string strIn = MakeInput(static_cast<size_t>(state.range(0)));
  std::vector<char> out(kOutSize);
  for (auto _ : state) {
    CClientContext::UrlEncode(strIn.c_str(), kOutSize, out.data(), kOutSize);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts input bytes, not the longer encoded output, so both encoders' rates share one basis.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_ReferenceEncode(benchmark::State& state) {
  // Static, so the table is built once, before the timed loop, and its cost stays out of the
  // figures.
  static const SReferenceEncoder encoder;
  std::string strIn = MakeInput(static_cast<size_t>(state.range(0)));
  std::vector<char> out(kOutSize);
  for (auto _ : state) {
    encoder.Encode(strIn.c_str(), out.data(), kOutSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_UrlEncode)->Arg(64)->Arg(1024)->Arg(3000);
BENCHMARK(BM_ReferenceEncode)->Arg(64)->Arg(1024)->Arg(3000);

void PrintRatios(const CMedianReporter& reporter) {
  PrintRatioHeader("UrlEncode against the reference, medians per call (lower is better)");
  // These sizes repeat the Arg values registered above as text; change both together.
  for (const char* pszArg : {"64", "1024", "3000"}) {
    const std::string strLabel = std::string(pszArg) + " bytes";
    PrintRatioLine(strLabel.c_str(), reporter.Get("BM_UrlEncode", pszArg),
                   reporter.Get("BM_ReferenceEncode", pszArg));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> flags;
  std::vector<char*> args = WithRepetitionFlags(argc, argv, flags);
  // The last element of args is left out of the count. Initialize then takes the flags it knows
  // out of args and lowers nArgs, so what remains can be checked as unrecognized.
  int nArgs = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&nArgs, args.data());
  if (benchmark::ReportUnrecognizedArguments(nArgs, args.data())) return 1;
  CMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  PrintMachineLoad("after");
  benchmark::Shutdown();
  return 0;
}
