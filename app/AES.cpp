#include "app/AES.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------------------
// Tables. They are derived from the field arithmetic at compile time rather than typed in:
// a mistyped entry in a 256-word table is a fault no reviewer spots, a wrong formula breaks
// every known-answer test at once.

constexpr uint8_t XTime(uint8_t a) {
  return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Product in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}

constexpr uint8_t Rotl8(uint8_t b, int n) {
  return static_cast<uint8_t>((b << n) | (b >> (8 - n)));
}

struct CSBoxes {
  std::array<uint8_t, 256> fwd{};
  std::array<uint8_t, 256> inv{};
};

// Multiplicative inverse through powers of the generator 3, then the affine map.
constexpr CSBoxes MakeSBoxes() {
  std::array<uint8_t, 256> exp{};
  std::array<uint8_t, 256> log{};
  uint8_t x = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = x;
    log[x] = static_cast<uint8_t>(i);
    x = static_cast<uint8_t>(x ^ XTime(x));
  }
  CSBoxes boxes;
  for (int a = 0; a < 256; ++a) {
    uint8_t b = a ? exp[(255 - log[a]) % 255] : 0;
    uint8_t s =
        static_cast<uint8_t>(b ^ Rotl8(b, 1) ^ Rotl8(b, 2) ^ Rotl8(b, 3) ^ Rotl8(b, 4) ^ 0x63);
    boxes.fwd[a] = s;
    boxes.inv[s] = static_cast<uint8_t>(a);
  }
  return boxes;
}

constexpr CSBoxes kBoxes = MakeSBoxes();
constexpr const std::array<uint8_t, 256>& kSBox = kBoxes.fwd;
constexpr const std::array<uint8_t, 256>& kInvSBox = kBoxes.inv;

constexpr uint32_t Pack(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return (uint32_t{b0} << 24) | (uint32_t{b1} << 16) | (uint32_t{b2} << 8) | uint32_t{b3};
}

constexpr uint32_t Rotr32(uint32_t w, int n) { return (w >> n) | (w << (32 - n)); }

// One round folded into lookups: T0[x] is the MixColumns column of the byte S(x) entering
// in row 0; rows 1..3 are the same column rotated, kept as separate tables so the hot loop
// does four loads and no rotations.
struct CRoundTables {
  std::array<uint32_t, 256> t[4]{};
};

constexpr CRoundTables MakeEncTables() {
  CRoundTables r;
  for (int x = 0; x < 256; ++x) {
    uint8_t s = kSBox[x];
    uint32_t w = Pack(Mul(s, 2), s, s, Mul(s, 3));
    for (int k = 0; k < 4; ++k) r.t[k][x] = k ? Rotr32(w, 8 * k) : w;
  }
  return r;
}

constexpr CRoundTables MakeDecTables() {
  CRoundTables r;
  for (int x = 0; x < 256; ++x) {
    uint8_t s = kInvSBox[x];
    uint32_t w = Pack(Mul(s, 14), Mul(s, 9), Mul(s, 13), Mul(s, 11));
    for (int k = 0; k < 4; ++k) r.t[k][x] = k ? Rotr32(w, 8 * k) : w;
  }
  return r;
}

constexpr CRoundTables kEnc = MakeEncTables();
constexpr CRoundTables kDec = MakeDecTables();

// Block bytes to big-endian words and back, as one load or store plus a byte swap: the
// shift-and-or spelling tempts the vectoriser into byte-at-a-time shuffles.
inline uint32_t Load32(const unsigned char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
  return w;
}

inline void Store32(unsigned char* p, uint32_t w) {
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
  std::memcpy(p, &w, 4);
}

inline uint32_t B0(uint32_t w) { return w >> 24; }
inline uint32_t B1(uint32_t w) { return (w >> 16) & 0xff; }
inline uint32_t B2(uint32_t w) { return (w >> 8) & 0xff; }
inline uint32_t B3(uint32_t w) { return w & 0xff; }

inline uint32_t SubWord(uint32_t w) {
  return Pack(kSBox[B0(w)], kSBox[B1(w)], kSBox[B2(w)], kSBox[B3(w)]);
}

// InvMixColumns of one word: the decryption tables apply InvSubBytes first, so feed them
// S(x) to cancel it.
inline uint32_t InvMixWord(uint32_t w) {
  return kDec.t[0][kSBox[B0(w)]] ^ kDec.t[1][kSBox[B1(w)]] ^ kDec.t[2][kSBox[B2(w)]] ^
         kDec.t[3][kSBox[B3(w)]];
}

// ShiftRows offsets of rows 1..3 by block width in words. MakeKey admits only 4-, 6- and
// 8-word blocks, and only the 8-word block shifts rows 2 and 3 further.
struct CShifts {
  int c1, c2, c3;
};
inline CShifts ShiftsFor(int nb) { return nb == 8 ? CShifts{1, 3, 4} : CShifts{1, 2, 3}; }

// The 16-byte block is what the string cipher uses, so it gets a path with the state in
// registers and the ShiftRows offsets written out. It works on words, so CBC can keep its
// chain in registers between blocks too.
using CRoundKey = uint32_t[AES::kMaxBlockSize / 4];

[[gnu::always_inline]] inline void Cipher4(const CRoundKey* ke, int rounds, uint32_t st[4]) {
  const auto& T = kEnc.t;
  uint32_t s0 = st[0] ^ ke[0][0];
  uint32_t s1 = st[1] ^ ke[0][1];
  uint32_t s2 = st[2] ^ ke[0][2];
  uint32_t s3 = st[3] ^ ke[0][3];
  for (int r = 1; r < rounds; ++r) {
    const uint32_t* k = ke[r];
    uint32_t t0 = T[0][B0(s0)] ^ T[1][B1(s1)] ^ T[2][B2(s2)] ^ T[3][B3(s3)] ^ k[0];
    uint32_t t1 = T[0][B0(s1)] ^ T[1][B1(s2)] ^ T[2][B2(s3)] ^ T[3][B3(s0)] ^ k[1];
    uint32_t t2 = T[0][B0(s2)] ^ T[1][B1(s3)] ^ T[2][B2(s0)] ^ T[3][B3(s1)] ^ k[2];
    uint32_t t3 = T[0][B0(s3)] ^ T[1][B1(s0)] ^ T[2][B2(s1)] ^ T[3][B3(s2)] ^ k[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  const uint32_t* k = ke[rounds];
  const auto& S = kSBox;
  st[0] = Pack(S[B0(s0)], S[B1(s1)], S[B2(s2)], S[B3(s3)]) ^ k[0];
  st[1] = Pack(S[B0(s1)], S[B1(s2)], S[B2(s3)], S[B3(s0)]) ^ k[1];
  st[2] = Pack(S[B0(s2)], S[B1(s3)], S[B2(s0)], S[B3(s1)]) ^ k[2];
  st[3] = Pack(S[B0(s3)], S[B1(s0)], S[B2(s1)], S[B3(s2)]) ^ k[3];
}

[[gnu::always_inline]] inline void InvCipher4(const CRoundKey* kd, int rounds, uint32_t st[4]) {
  const auto& T = kDec.t;
  uint32_t s0 = st[0] ^ kd[0][0];
  uint32_t s1 = st[1] ^ kd[0][1];
  uint32_t s2 = st[2] ^ kd[0][2];
  uint32_t s3 = st[3] ^ kd[0][3];
  for (int r = 1; r < rounds; ++r) {
    const uint32_t* k = kd[r];
    uint32_t t0 = T[0][B0(s0)] ^ T[1][B1(s3)] ^ T[2][B2(s2)] ^ T[3][B3(s1)] ^ k[0];
    uint32_t t1 = T[0][B0(s1)] ^ T[1][B1(s0)] ^ T[2][B2(s3)] ^ T[3][B3(s2)] ^ k[1];
    uint32_t t2 = T[0][B0(s2)] ^ T[1][B1(s1)] ^ T[2][B2(s0)] ^ T[3][B3(s3)] ^ k[2];
    uint32_t t3 = T[0][B0(s3)] ^ T[1][B1(s2)] ^ T[2][B2(s1)] ^ T[3][B3(s0)] ^ k[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  const uint32_t* k = kd[rounds];
  const auto& S = kInvSBox;
  st[0] = Pack(S[B0(s0)], S[B1(s3)], S[B2(s2)], S[B3(s1)]) ^ k[0];
  st[1] = Pack(S[B0(s1)], S[B1(s0)], S[B2(s3)], S[B3(s2)]) ^ k[1];
  st[2] = Pack(S[B0(s2)], S[B1(s1)], S[B2(s0)], S[B3(s3)]) ^ k[2];
  st[3] = Pack(S[B0(s3)], S[B1(s2)], S[B2(s1)], S[B3(s0)]) ^ k[3];
}

inline bool IsValidLength(int n) { return n == 16 || n == 24 || n == 32; }

}  // namespace

AES::AES()
    : m_bKeyInit(false),
      m_uKe{},
      m_uKd{},
      m_iKeyLength(0),
      m_iBlockSize(0),
      m_iRounds(0),
      m_byChain0{},
      m_byChain{} {}

AES::~AES() = default;

bool AES::MakeKey(const char* key, const char* chain, int keylength, int blockSize) {
  if (!key || !IsValidLength(keylength) || !IsValidLength(blockSize)) return false;
  m_iKeyLength = keylength;
  m_iBlockSize = blockSize;
  m_iRounds = (keylength > blockSize ? keylength : blockSize) / 4 + 6;
  std::memset(m_byChain0, 0, sizeof(m_byChain0));
  if (chain) std::memcpy(m_byChain0, chain, static_cast<size_t>(blockSize));
  std::memcpy(m_byChain, m_byChain0, sizeof(m_byChain));
  ExpandKey(reinterpret_cast<const unsigned char*>(key));
  m_bKeyInit = true;
  return true;
}

void AES::ExpandKey(const unsigned char* key) {
  const int nk = m_iKeyLength / 4;
  const int nb = m_iBlockSize / 4;
  const int total = nb * (m_iRounds + 1);
  uint32_t w[(kMaxRounds + 1) * (kMaxBlockSize / 4)];
  for (int i = 0; i < nk; ++i) w[i] = Load32(key + 4 * i);
  uint8_t rcon = 1;
  for (int i = nk; i < total; ++i) {
    uint32_t t = w[i - 1];
    if (i % nk == 0) {
      t = SubWord((t << 8) | (t >> 24)) ^ (uint32_t{rcon} << 24);
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      t = SubWord(t);
    }
    w[i] = w[i - nk] ^ t;
  }
  for (int r = 0; r <= m_iRounds; ++r) {
    for (int j = 0; j < nb; ++j) {
      m_uKe[r][j] = w[r * nb + j];
      uint32_t k = w[(m_iRounds - r) * nb + j];
      m_uKd[r][j] = (r == 0 || r == m_iRounds) ? k : InvMixWord(k);
    }
  }
}

// 16-byte blocks go to the unrolled rounds above. Wider ones run the same rounds over Nb
// words, row i of column j taken from column j + Ci (encryption) or j - Ci (decryption),
// modulo Nb.
void AES::CipherBlock(const unsigned char* in, unsigned char* out) const {
  if (m_iBlockSize == 16) {
    uint32_t st[4] = {Load32(in), Load32(in + 4), Load32(in + 8), Load32(in + 12)};
    Cipher4(m_uKe, m_iRounds, st);
    for (int j = 0; j < 4; ++j) Store32(out + 4 * j, st[j]);
    return;
  }
  const int nb = m_iBlockSize / 4;
  const CShifts c = ShiftsFor(nb);
  const auto& T = kEnc.t;
  uint32_t s[kMaxBlockSize / 4];
  uint32_t t[kMaxBlockSize / 4];
  for (int j = 0; j < nb; ++j) s[j] = Load32(in + 4 * j) ^ m_uKe[0][j];
  for (int r = 1; r < m_iRounds; ++r) {
    for (int j = 0; j < nb; ++j) {
      t[j] = T[0][B0(s[j])] ^ T[1][B1(s[(j + c.c1) % nb])] ^ T[2][B2(s[(j + c.c2) % nb])] ^
             T[3][B3(s[(j + c.c3) % nb])] ^ m_uKe[r][j];
    }
    std::memcpy(s, t, sizeof(uint32_t) * static_cast<size_t>(nb));
  }
  for (int j = 0; j < nb; ++j) {
    uint32_t w = Pack(kSBox[B0(s[j])], kSBox[B1(s[(j + c.c1) % nb])], kSBox[B2(s[(j + c.c2) % nb])],
                      kSBox[B3(s[(j + c.c3) % nb])]);
    Store32(out + 4 * j, w ^ m_uKe[m_iRounds][j]);
  }
}

void AES::InvCipherBlock(const unsigned char* in, unsigned char* out) const {
  if (m_iBlockSize == 16) {
    uint32_t st[4] = {Load32(in), Load32(in + 4), Load32(in + 8), Load32(in + 12)};
    InvCipher4(m_uKd, m_iRounds, st);
    for (int j = 0; j < 4; ++j) Store32(out + 4 * j, st[j]);
    return;
  }
  const int nb = m_iBlockSize / 4;
  const CShifts c = ShiftsFor(nb);
  // j - Ci modulo Nb, kept non-negative.
  const int d1 = nb - c.c1, d2 = nb - c.c2, d3 = nb - c.c3;
  const auto& T = kDec.t;
  uint32_t s[kMaxBlockSize / 4];
  uint32_t t[kMaxBlockSize / 4];
  for (int j = 0; j < nb; ++j) s[j] = Load32(in + 4 * j) ^ m_uKd[0][j];
  for (int r = 1; r < m_iRounds; ++r) {
    for (int j = 0; j < nb; ++j) {
      t[j] = T[0][B0(s[j])] ^ T[1][B1(s[(j + d1) % nb])] ^ T[2][B2(s[(j + d2) % nb])] ^
             T[3][B3(s[(j + d3) % nb])] ^ m_uKd[r][j];
    }
    std::memcpy(s, t, sizeof(uint32_t) * static_cast<size_t>(nb));
  }
  for (int j = 0; j < nb; ++j) {
    uint32_t w = Pack(kInvSBox[B0(s[j])], kInvSBox[B1(s[(j + d1) % nb])],
                      kInvSBox[B2(s[(j + d2) % nb])], kInvSBox[B3(s[(j + d3) % nb])]);
    Store32(out + 4 * j, w ^ m_uKd[m_iRounds][j]);
  }
}

bool AES::EncryptBlock(const char* in, char* result) {
  if (!m_bKeyInit) return false;
  CipherBlock(reinterpret_cast<const unsigned char*>(in), reinterpret_cast<unsigned char*>(result));
  return true;
}

bool AES::DecryptBlock(const char* in, char* result) {
  if (!m_bKeyInit) return false;
  InvCipherBlock(reinterpret_cast<const unsigned char*>(in),
                 reinterpret_cast<unsigned char*>(result));
  return true;
}

// CBC sealing is one long dependency chain, block after block; with the chain held in
// words instead of m_byChain bytes it avoids a store and reload per block.
void AES::EncryptCbc4(const unsigned char* in, unsigned char* out, size_t n) {
  uint32_t v[4];
  for (int j = 0; j < 4; ++j) v[j] = Load32(m_byChain + 4 * j);
  for (size_t off = 0; off < n; off += 16) {
    for (int j = 0; j < 4; ++j) v[j] ^= Load32(in + off + 4 * static_cast<size_t>(j));
    Cipher4(m_uKe, m_iRounds, v);
    for (int j = 0; j < 4; ++j) Store32(out + off + 4 * static_cast<size_t>(j), v[j]);
  }
  for (int j = 0; j < 4; ++j) Store32(m_byChain + 4 * j, v[j]);
}

bool AES::Encrypt(const char* in, char* result, size_t n, int iMode) {
  if (!m_bKeyInit || n == 0 || n % static_cast<size_t>(m_iBlockSize) != 0) return false;
  const auto* src = reinterpret_cast<const unsigned char*>(in);
  auto* dst = reinterpret_cast<unsigned char*>(result);
  if (m_iBlockSize == 16 && iMode == kModeCbc) {
    EncryptCbc4(src, dst, n);
    return true;
  }
  const size_t bs = static_cast<size_t>(m_iBlockSize);
  unsigned char* v = m_byChain;
  unsigned char pad[kMaxBlockSize];
  for (size_t off = 0; off < n; off += bs) {
    const unsigned char* b = src + off;
    unsigned char* o = dst + off;
    switch (iMode) {
      case kModeCbc:
        // The chain takes in the plaintext before dst is written, so dst may be src.
        for (size_t i = 0; i < bs; ++i) v[i] ^= b[i];
        CipherBlock(v, v);
        std::memcpy(o, v, bs);
        break;
      case kModeCfb:
        CipherBlock(v, pad);
        for (size_t i = 0; i < bs; ++i) o[i] = pad[i] ^ b[i];
        std::memcpy(v, o, bs);
        break;
      default:
        CipherBlock(b, o);
        break;
    }
  }
  return true;
}

bool AES::Decrypt(const char* in, char* result, size_t n, int iMode) {
  if (!m_bKeyInit || n == 0 || n % static_cast<size_t>(m_iBlockSize) != 0) return false;
  const size_t bs = static_cast<size_t>(m_iBlockSize);
  const auto* src = reinterpret_cast<const unsigned char*>(in);
  auto* dst = reinterpret_cast<unsigned char*>(result);
  unsigned char* v = m_byChain;
  unsigned char tmp[kMaxBlockSize];
  for (size_t off = 0; off < n; off += bs) {
    const unsigned char* b = src + off;
    unsigned char* o = dst + off;
    switch (iMode) {
      case kModeCbc:
        // The ciphertext block becomes the next chain, so it is saved before dst (which may
        // be the same memory) is overwritten.
        std::memcpy(tmp, b, bs);
        InvCipherBlock(tmp, o);
        for (size_t i = 0; i < bs; ++i) o[i] ^= v[i];
        std::memcpy(v, tmp, bs);
        break;
      case kModeCfb:
        CipherBlock(v, tmp);
        for (size_t i = 0; i < bs; ++i) {
          unsigned char c = b[i];
          o[i] = tmp[i] ^ c;
          v[i] = c;
        }
        break;
      default:
        InvCipherBlock(b, o);
        break;
    }
  }
  return true;
}
