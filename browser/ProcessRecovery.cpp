#include "browser/ProcessRecovery.h"

#include <cerrno>
#include <cstdlib>


namespace {

constexpr DWORD kRecoveryWindowDefaultMs = 10000;

}  // namespace

DWORD RecoveryWindowMs() {
  const char* pszValue = std::getenv("ZQGAME_RECOVERY_MS");
  if (pszValue == nullptr || *pszValue == '\0') return kRecoveryWindowDefaultMs;
  char* pszEnd = nullptr;
  errno = 0;
  const unsigned long nValue = std::strtoul(pszValue, &pszEnd, 10);
  if (errno != 0 || *pszEnd != '\0' || *pszValue == '-' || nValue == 0 || nValue > 0x7FFFFFFFUL) {
    OutputDebugStringW(L"ZQGAME_RECOVERY_MS is not a positive number of milliseconds; 10 seconds are used\r\n");
    return kRecoveryWindowDefaultMs;
  }
  return static_cast<DWORD>(nValue);
}

ERecoveryStep CProcessRecovery::OnProcessEnded() {
  // The error page is static: a dead process under it changes nothing the player sees, and
  // showing it again would start one more process that might end the same way.
  if (m_bErrorPageAsked || m_bErrorPageShown) return ERecoveryStep::None;
  const DWORD dwNow = m_clock();
  // Unsigned difference: right across the tick count's wrap.
  if (m_bReloaded && dwNow - m_dwReloadedAt < RecoveryWindowMs()) {
    m_bErrorPageAsked = true;
    return ERecoveryStep::ErrorPage;
  }
  m_bReloaded = true;
  m_dwReloadedAt = dwNow;
  return ERecoveryStep::Reload;
}

void CProcessRecovery::OnMainFrameLoadStart() {
  m_bErrorPageShown = m_bErrorPageAsked;
  m_bErrorPageAsked = false;
}
