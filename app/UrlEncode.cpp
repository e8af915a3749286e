#include "app/ClientContext.h"

namespace {

bool IsKeptAsIs(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '=': case '!': case '~': case '*': case '\'': case '(': case ')': return true;
    default: return false;
  }
}

}  // namespace

void CClientContext::UrlEncode(const char* pszIn, int /*nInSize*/, char* pszOut, int nOutSize) {
  static const char kHex[] = "0123456789ABCDEF";
  if (!pszOut || nOutSize <= 0) return;
  pszOut[0] = '\0';
  if (!pszIn || nOutSize <= 4) return;

  const int nMaxInput = nOutSize - 4;
  int nOut = 0;
  for (int i = 0; i < nMaxInput && pszIn[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(pszIn[i]);
    const bool bEscape = c != ' ' && !IsKeptAsIs(c);
    const int nNeed = bEscape ? 3 : 1;
    if (nOut + nNeed + 1 > nOutSize) break;
    if (c == ' ') {
      pszOut[nOut++] = '+';
    } else if (!bEscape) {
      pszOut[nOut++] = static_cast<char>(c);
    } else {
      pszOut[nOut++] = '%';
      pszOut[nOut++] = kHex[c >> 4];
      pszOut[nOut++] = kHex[c & 0x0F];
    }
  }
  pszOut[nOut] = '\0';
}
