// The string cipher against OpenSSL doing the same job in the same run: AES-128-CBC with
// PKCS#7 padding under the build key and IV, then base64. Each side does all the work of one
// call per iteration - key schedule, padding, buffers and the returned string - because that
// is what a caller pays. A second pair times the block cipher alone (CBC over a buffer with
// the key already set) to show how much of the gap is the cipher and how much the wrapping.
//
// Every benchmark is repeated and interleaved with the others (MedianReporter.h); after the
// runs a table gives the median of each of our timings divided by the median of its
// reference: 1.0 is parity, 3.0 means three times as long per call. The references are
// OpenSSL as it runs on this processor (with AES-NI) and OpenSSL held to the code it uses
// without AES-NI, each of those measured beside ours in a copy of this program.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "MedianReporter.h"
#include "RunFailure.h"
#include "app/AES.h"
#include "app/StringCipher.h"
#include "zqgame/BuildSettings.h"

extern char** environ;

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
    state.SkipWithError(RunFailureLine({"bench_cipher", "EncryptString/" + std::to_string(state.range(0)),
                                        kBeforeRuns, 0, "OpenSSL and EncryptString disagree", ""})
                            .c_str());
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

// OpenSSL picks its AES code by what the processor offers. By default that is AES-NI, the
// processor's own AES instructions, which no portable C++ cipher can match; our cipher uses
// lookup tables. So the reference also runs without them, in copies of this program started
// with OPENSSL_ia32cap masking the capability bits (the variable is read once, when OpenSSL
// initialises, so it must be in the environment before the process starts): without AES-NI
// OpenSSL uses its SSSE3 vector-permutation AES, and without SSSE3 as well its table-based
// assembly, the fair comparison for a table-based cipher.
struct SMaskedReference {
  const char* pszPrefix;  // put before the benchmark names the copy measured
  const char* pszMask;    // OPENSSL_ia32cap: bit 57 is AES-NI, bit 41 SSSE3
  const char* pszWhat;
};
constexpr SMaskedReference kMaskedReferences[] = {
    {"NoAesNi:", "~0x200000000000000", "OpenSSL without AES-NI (SSSE3 vector AES)"},
    {"Tables:", "~0x200020000000000", "OpenSSL without AES-NI or SSSE3 (table-based)"},
};
constexpr char kChildOutVariable[] = "ZQGAME_BENCH_REFERENCE_OUT";

// Runs the benchmarks in a copy of this program with the mask set and merges its repetitions
// into the reporter; false when the copy failed. The mask changes nothing of ours (it uses no
// OpenSSL), but ours runs there too, so that each masked reference is compared with ours
// measured in the same process, interleaved with it, under the same load.
bool RunMaskedReference(const SMaskedReference& reference, int argc, char** argv,
                        CMedianReporter& reporter) {
  const char* pszTemp = std::getenv("TMPDIR");
  std::string strOut = std::string(pszTemp && *pszTemp ? pszTemp : "/tmp") + "/zq-cipher-bench-XXXXXX";
  char* szOut = strOut.data();
  const int fd = mkstemp(szOut);
  if (fd < 0) {
    ReportRunFailure({"bench_cipher", reference.pszWhat, 1, 1, "cannot make the file the copy reports to", ""});
    return false;
  }
  close(fd);
  std::vector<std::string> args = {"/proc/self/exe"};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("OPENSSL_ia32cap=", 0) != 0 && entry.rfind(kChildOutVariable, 0) != 0) env.push_back(entry);
  }
  env.push_back(std::string("OPENSSL_ia32cap=") + reference.pszMask);
  env.push_back(std::string(kChildOutVariable) + "=" + szOut);
  std::vector<char*> argvChild, envp;
  for (std::string& a : args) argvChild.push_back(a.data());
  argvChild.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::printf("\n== %s: OPENSSL_ia32cap=%s\n", reference.pszWhat, reference.pszMask);
  std::fflush(stdout);
  pid_t pid = 0;
  int nStatus = 0;
  std::string strWhy;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argvChild.data(), envp.data()) != 0)
    strWhy = "the copy could not be started";
  else if (waitpid(pid, &nStatus, 0) != pid)
    strWhy = "the copy could not be waited for";
  else if (WIFSIGNALED(nStatus))
    strWhy = "the copy was killed by signal " + std::to_string(WTERMSIG(nStatus));
  else if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
    strWhy = "the copy exited with " + std::to_string(WEXITSTATUS(nStatus));
  else if (!reporter.Load(szOut, reference.pszPrefix))
    strWhy = "the copy's results could not be read";
  std::remove(szOut);
  if (!strWhy.empty()) ReportRunFailure({"bench_cipher", reference.pszWhat, 1, 1, strWhy, ""});
  return strWhy.empty();
}

// Whether the processor offers the AES instructions at all ("aes" among its flags).
bool ProcessorHasAesNi() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string strLine; std::getline(in, strLine);) {
    if (strLine.rfind("flags", 0) != 0) continue;
    return (strLine + " ").find(" aes ") != std::string::npos;
  }
  return false;
}

void PrintRatios(const CMedianReporter& reporter) {
  std::printf("\nThis processor %s AES-NI; OpenSSL's default column uses it when it is there.\n",
              ProcessorHasAesNi() ? "has" : "does not have");
  struct SPair {
    const char* pszOurs;
    const char* pszRef;
  };
  const SPair kPairs[] = {{"EncryptString", "OpensslEncryptString"}, {"AesCbc", "OpensslCbc"}};
  struct SReferenceColumn {
    const char* pszPrefix;
    const char* pszLabel;
  };
  const SReferenceColumn kReferences[] = {
      {"", "OpenSSL, AES-NI"}, {"NoAesNi:", "OpenSSL, no AES-NI"}, {"Tables:", "OpenSSL, tables"}};
  PrintRatioHeader("Ours against OpenSSL, medians per call (1.0 is parity, 3.0 three times as long)");
  for (const SPair& pair : kPairs) {
    for (int64_t size : kSizes) {
      const std::string strArg = std::to_string(size);
      for (const SReferenceColumn& ref : kReferences) {
        const std::string strLabel = std::string(pair.pszOurs) + " " + strArg + " B / " + ref.pszLabel;
        // Ours as measured in the same process as the reference, interleaved with it.
        PrintRatioLine(strLabel.c_str(), reporter.Get(std::string(ref.pszPrefix) + pair.pszOurs, strArg),
                       reporter.Get(std::string(ref.pszPrefix) + pair.pszRef, strArg));
      }
    }
  }
  // The mask is only worth reporting if OpenSSL obeyed it: its block cipher must have slowed.
  const SRepeated withAesNi = reporter.Get("OpensslCbc", "4096");
  for (const SMaskedReference& masked : kMaskedReferences) {
    const SRepeated without = reporter.Get(std::string(masked.pszPrefix) + "OpensslCbc", "4096");
    if (withAesNi.nRuns == 0 || without.nRuns == 0) continue;
    const double dSlower = without.dMedian / withAesNi.dMedian;
    std::printf("  %s: OpenSSL's CBC over 4096 B takes %.1fx as long as with AES-NI%s\n", masked.pszWhat,
                dSlower, dSlower < 1.5 ? "  - THE MASK DID NOT TAKE EFFECT" : "");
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
  std::vector<std::string> flags;
  std::vector<char*> args = WithRepetitionFlags(argc, argv, flags);
  int nArgs = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&nArgs, args.data());
  if (benchmark::ReportUnrecognizedArguments(nArgs, args.data())) return 1;
  CMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // A copy measuring a masked reference hands its repetitions back and stops here.
  if (const char* pszOut = std::getenv(kChildOutVariable); pszOut && *pszOut)
    return reporter.Save(pszOut) ? 0 : 1;

  for (const SMaskedReference& reference : kMaskedReferences) {
    if (!RunMaskedReference(reference, argc, argv, reporter))
      std::printf("  (the copy for \"%s\" failed; that column stays empty)\n", reference.pszWhat);
  }
  PrintRatios(reporter);
  PrintMachineLoad("after");
  return 0;
}
