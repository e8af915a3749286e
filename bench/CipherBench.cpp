// The string cipher against OpenSSL doing the same job in the same run: AES-128-CBC with
// PKCS#7 padding under the build key and IV, then base64. Each side does all the work of one
// call per iteration - key schedule, padding, buffers and the returned string - because that
// is what a caller pays. A second pair times the block cipher alone (CBC over a buffer with
// the key already set) to show how much of the gap is the cipher and how much the wrapping.
//
// After the runs, a table gives each of our timings divided by its reference: 1.0 is parity,
// 3.0 means three times as long per call.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/AES.h"
#include "app/StringCipher.h"
#include "zqgame/BuildSettings.h"

namespace {

const int64_t kSizes[] = {64, 4096};

std::string Input(int64_t size) {
  std::mt19937 rng(static_cast<unsigned>(size));
  std::uniform_int_distribution<int> dist(1, 255);
  std::string s(static_cast<size_t>(size), '\0');
  for (auto& c : s) c = static_cast<char>(dist(rng));
  return s;
}

const unsigned char* Bytes(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

// What a caller would write to get EncryptString's result from OpenSSL.
std::string OpensslEncryptString(const std::string& text) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string sealed(text.size() + 16, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  int n1 = 0;
  int n2 = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, Bytes(zqgame::build::kCipherKey),
                     Bytes(zqgame::build::kCipherIv));
  EVP_EncryptUpdate(ctx, out, &n1, Bytes(text.data()), static_cast<int>(text.size()));
  EVP_EncryptFinal_ex(ctx, out + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  std::string encoded(4 * ((static_cast<size_t>(n1 + n2) + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), out, n1 + n2);
  encoded.resize(static_cast<size_t>(n));
  return encoded;
}

void BM_EncryptString(benchmark::State& state) {
  const std::string text = Input(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(EncryptString(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OpensslEncryptString(benchmark::State& state) {
  const std::string text = Input(state.range(0));
  if (OpensslEncryptString(text) != EncryptString(text)) {
    state.SkipWithError("OpenSSL and EncryptString disagree");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(OpensslEncryptString(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_AesCbc(benchmark::State& state) {
  const std::string text = Input(state.range(0));
  std::string out(text.size(), '\0');
  AES aes;
  aes.MakeKey(zqgame::build::kCipherKey, zqgame::build::kCipherIv);
  for (auto _ : state) {
    aes.Encrypt(text.data(), out.data(), text.size(), AES::kModeCbc);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OpensslCbc(benchmark::State& state) {
  const std::string text = Input(state.range(0));
  std::string out(text.size() + 16, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, Bytes(zqgame::build::kCipherKey),
                     Bytes(zqgame::build::kCipherIv));
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int n = 0;
  for (auto _ : state) {
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n, Bytes(text.data()),
                      static_cast<int>(text.size()));
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Console output as usual, plus each run's time per call kept for the ratio table. With
// --benchmark_repetitions the median is used: the library's own median aggregate when it
// reports one, else the median of the repetitions seen.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::pair<std::string, int64_t> key{run.run_name.function_name,
                                                std::stoll(run.run_name.args)};
      if (run.run_type == Run::RT_Iteration) {
        m_mapTimes[key].push_back(run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "median") {
        m_mapMedians[key] = run.GetAdjustedRealTime();
      }
    }
  }

  // Median time per call in the run's own unit (all runs here use the default, ns).
  double Median(const std::string& name, int64_t size) const {
    if (auto it = m_mapMedians.find({name, size}); it != m_mapMedians.end()) return it->second;
    auto it = m_mapTimes.find({name, size});
    if (it == m_mapTimes.end() || it->second.empty()) return 0.0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }

 private:
  std::map<std::pair<std::string, int64_t>, std::vector<double>> m_mapTimes;
  std::map<std::pair<std::string, int64_t>, double> m_mapMedians;
};

void PrintRatios(const CRatioReporter& reporter) {
  const std::pair<const char*, const char*> kPairs[] = {
      {"EncryptString", "OpensslEncryptString"},
      {"AesCbc", "OpensslCbc"},
  };
  std::printf("\n%-14s %6s %14s %14s %8s %12s %12s\n", "ratio", "bytes", "ours ns/call",
              "ref ns/call", "ours/ref", "ours MB/s", "ref MB/s");
  for (const auto& [ours, ref] : kPairs) {
    for (int64_t size : kSizes) {
      const double tOurs = reporter.Median(ours, size);
      const double tRef = reporter.Median(ref, size);
      if (tOurs <= 0.0 || tRef <= 0.0) continue;
      std::printf("%-14s %6lld %14.1f %14.1f %8.2f %12.1f %12.1f\n", ours,
                  static_cast<long long>(size), tOurs, tRef, tOurs / tRef,
                  1e3 * static_cast<double>(size) / tOurs, 1e3 * static_cast<double>(size) / tRef);
    }
  }
}

void Register() {
  const std::pair<const char*, void (*)(benchmark::State&)> kBenches[] = {
      {"EncryptString", BM_EncryptString},
      {"OpensslEncryptString", BM_OpensslEncryptString},
      {"AesCbc", BM_AesCbc},
      {"OpensslCbc", BM_OpensslCbc},
  };
  for (const auto& [name, fn] : kBenches) {
    auto* b = benchmark::RegisterBenchmark(name, fn);
    for (int64_t size : kSizes) b->Arg(size);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
