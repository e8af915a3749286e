#include "app/PeriodSetting.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "win32/kernel.h"

DWORD PeriodSettingMs(const char* pszVariable, DWORD dwDefault) {
  const char* pszValue = std::getenv(pszVariable);
  if (pszValue == nullptr || *pszValue == '\0') return dwDefault;
  char* pszEnd = nullptr;
  errno = 0;
  const unsigned long nValue = std::strtoul(pszValue, &pszEnd, 10);
  if (errno != 0 || *pszEnd != '\0' || *pszValue == '-' || nValue == 0 || nValue > 0x7FFFFFFFUL) {
    const std::string strName(pszVariable);
    const std::wstring strLine = std::wstring(strName.begin(), strName.end()) +
                                 L" is not a positive number of milliseconds; " + std::to_wstring(dwDefault) +
                                 L" ms are used\r\n";
    OutputDebugStringW(strLine.c_str());
    return dwDefault;
  }
  return static_cast<DWORD>(nValue);
}
