#include "app/TextConv.h"

#include <vector>

#include "win32/kernel.h"

using DuiLib::CDuiString;

static std::string WideToMultiByte(UINT nCodePage, LPCWSTR pszWide) {
  if (!pszWide || !*pszWide) return std::string();
  int nSize = WideCharToMultiByte(nCodePage, 0, pszWide, -1, nullptr, 0, nullptr, nullptr);
  if (nSize <= 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(nSize));
  if (WideCharToMultiByte(nCodePage, 0, pszWide, -1, buf.data(), nSize, nullptr, nullptr) <= 0)
    return std::string();
  return std::string(buf.data());
}

std::string WideToAnsi(LPCWSTR pszWide) { return WideToMultiByte(CP_ACP, pszWide); }

std::string WideToUtf8(LPCWSTR pszWide) { return WideToMultiByte(CP_UTF8, pszWide); }

static CDuiString MultiByteToDui(UINT nCodePage, const char* psz) {
  if (!psz || !*psz) return CDuiString();
  int nSize = MultiByteToWideChar(nCodePage, 0, psz, -1, nullptr, 0);
  if (nSize <= 0) return CDuiString();
  std::vector<wchar_t> buf(static_cast<size_t>(nSize));
  if (MultiByteToWideChar(nCodePage, 0, psz, -1, buf.data(), nSize) <= 0) return CDuiString();
  return CDuiString(buf.data());
}

CDuiString AnsiToWide(const char* pszAnsi) { return MultiByteToDui(CP_ACP, pszAnsi); }

CDuiString Utf8ToWide(const char* pszUtf8) { return MultiByteToDui(CP_UTF8, pszUtf8); }
