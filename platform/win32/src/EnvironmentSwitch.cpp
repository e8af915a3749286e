#include "win32/EnvironmentSwitch.h"

#include <glib.h>

CEnvironmentSwitch::CEnvironmentSwitch(const char* pszName, const char* pszValue, bool bWanted)
    : m_pszName(pszName), m_bOurs(bWanted && g_getenv(pszName) == nullptr) {
  if (m_bOurs) m_bOurs = g_setenv(pszName, pszValue, TRUE);
}

void CEnvironmentSwitch::Release() {
  if (!m_bOurs) return;
  g_unsetenv(m_pszName);
  m_bOurs = false;
}
