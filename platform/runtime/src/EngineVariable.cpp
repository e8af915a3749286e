/*
 * Claims a variable with no value at construction and removes it once, only if setting it
 * succeeded.
 */
#include "EngineVariable.h"

#include <glib.h>

CEngineVariable::CEngineVariable(const char* pszName, const char* pszValue, bool bWanted)
    : m_pszName(pszName), m_bOurs(bWanted && g_getenv(pszName) == nullptr) {
  if (m_bOurs) m_bOurs = g_setenv(pszName, pszValue, TRUE);
}

void CEngineVariable::Release() {
  if (!m_bOurs) return;
  g_unsetenv(m_pszName);
  m_bOurs = false;
}
