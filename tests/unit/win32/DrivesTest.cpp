#include <gtest/gtest.h>

#include <string>

#include "win32/kernel.h"
#include "win32/tlhelp32.h"

namespace {

TEST(Drives, OneDrivePaddedToTheWindowsStride) {
  WCHAR szDrives[8];
  std::wmemset(szDrives, L'#', 8);
  EXPECT_EQ(GetLogicalDriveStringsW(8, szDrives), 4u);
  EXPECT_EQ(std::wstring(szDrives, 6), std::wstring(L"/\0\0\0\0#", 6));
}

TEST(Drives, ShortBufferGetsTheNeededSizeAndStaysUntouched) {
  for (DWORD nSize : {0u, 1u, 4u}) {
    WCHAR szDrives[8];
    std::wmemset(szDrives, L'#', 8);
    EXPECT_EQ(GetLogicalDriveStringsW(nSize, szDrives), 5u) << nSize;
    EXPECT_EQ(szDrives[0], L'#') << nSize;
  }
  EXPECT_EQ(GetLogicalDriveStringsW(0, nullptr), 5u);
}

struct SDeviceCase {
  LPCWSTR pszName;
  DWORD nSize;
  DWORD dwResult;
  DWORD dwError;  // when the result is 0
};

TEST(Drives, DeviceOfTheRootIsTheRoot) {
  const SDeviceCase cases[] = {
      {L"/", 8, 3, 0},
      {nullptr, 8, 3, 0},  // the list of device names
      {L"/", 3, 3, 0},
      {L"/", 2, 0, ERROR_INSUFFICIENT_BUFFER},
      {L"C:", 8, 0, ERROR_FILE_NOT_FOUND},
      {L"", 8, 0, ERROR_FILE_NOT_FOUND},
      {L"//", 8, 0, ERROR_FILE_NOT_FOUND},
  };
  for (const SDeviceCase& c : cases) {
    std::wstring strName = c.pszName ? c.pszName : L"(null)";
    WCHAR szDevice[8];
    std::wmemset(szDevice, L'#', 8);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(QueryDosDeviceW(c.pszName, szDevice, c.nSize), c.dwResult) << strName;
    if (c.dwResult == 0) {
      EXPECT_EQ(GetLastError(), c.dwError) << strName;
    } else {
      EXPECT_EQ(std::wstring(szDevice, 4), std::wstring(L"/\0\0#", 4)) << strName;
    }
  }
}

}  // namespace
