#include "browser/ProcessRecovery.h"

#include "app/PeriodSetting.h"

namespace {

constexpr DWORD kRecoveryWindowDefaultMs = 10000;

}  // namespace

DWORD RecoveryWindowMs() { return PeriodSettingMs("ZQGAME_RECOVERY_MS", kRecoveryWindowDefaultMs); }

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
