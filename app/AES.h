// The block cipher behind the client's string cipher: Rijndael with 16-, 24- or 32-byte keys
// and blocks. With 16-byte blocks it is AES-128/192/256, so what it seals opens with any
// standard AES implementation; the wider blocks complete the family for callers that want them.
//
// One object holds one key and one running chaining block: MakeKey, then any number of
// Encrypt or Decrypt calls whose chaining carries on from the previous call. A caller that
// wants each message to start from the IV makes a fresh object (or calls MakeKey again).
#pragma once

#include <cstddef>
#include <cstdint>

class AES {
 public:
  // The values of Encrypt's and Decrypt's iMode; any other value is taken as ECB.
  static constexpr int kModeEcb = 0;
  static constexpr int kModeCbc = 1;
  static constexpr int kModeCfb = 2;

  static constexpr int kMaxBlockSize = 32;
  static constexpr int kMaxRounds = 14;

  AES();
  virtual ~AES();

  // Builds both key schedules from the first keylength bytes of key and sets both chaining
  // blocks to the first blockSize bytes of chain (a null chain means a zero block). Returns
  // false and changes nothing when key is null or a length is not 16, 24 or 32.
  bool MakeKey(const char* key, const char* chain, int keylength = 16, int blockSize = 16);

  // One block of BlockSize() bytes, no chaining. false (result untouched) without a key.
  bool EncryptBlock(const char* in, char* result);
  bool DecryptBlock(const char* in, char* result);

  // n bytes, a whole number of blocks, in ECB, CBC or CFB. in and result may be the same
  // buffer. Returns false and leaves result untouched when there is no key, n is 0 or n is
  // not a multiple of the block size.
  bool Encrypt(const char* in, char* result, size_t n, int iMode = kModeEcb);
  bool Decrypt(const char* in, char* result, size_t n, int iMode = kModeEcb);

  bool IsKeyReady() const { return m_bKeyInit; }
  int KeyLength() const { return m_iKeyLength; }
  int BlockSize() const { return m_iBlockSize; }
  int Rounds() const { return m_iRounds; }

 private:
  void ExpandKey(const unsigned char* key);
  // The workers behind the public calls, on bytes. Each reads its whole input block before
  // it writes the output, so in == out is allowed.
  void CipherBlock(const unsigned char* in, unsigned char* out) const;
  void InvCipherBlock(const unsigned char* in, unsigned char* out) const;
  void EncryptCbc4(const unsigned char* in, unsigned char* out, size_t n);

  bool m_bKeyInit;
  // Round r of the encryption schedule is m_uKe[r][0..Nb-1]; m_uKd holds the same keys in
  // reverse order with InvMixColumns applied to the inner ones (the equivalent inverse
  // cipher), so decryption runs the same table-driven round shape as encryption.
  uint32_t m_uKe[kMaxRounds + 1][kMaxBlockSize / 4];
  uint32_t m_uKd[kMaxRounds + 1][kMaxBlockSize / 4];
  int m_iKeyLength;
  int m_iBlockSize;
  int m_iRounds;
  unsigned char m_byChain0[kMaxBlockSize];  // the IV as given to MakeKey
  unsigned char m_byChain[kMaxBlockSize];   // where the running chain stands now
};
