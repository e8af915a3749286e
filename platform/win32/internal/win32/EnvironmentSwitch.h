// A variable of the environment that a library reads once, while the platform layers bring it
// up, set only for that time: processes the library starts meanwhile inherit it, a program
// started later does not. A value the user gave stays as it is and is never taken away.
// Shared by the platform layers; the system's code never includes this header.
#pragma once

class CEnvironmentSwitch {
 public:
  // Sets pszName to pszValue when bWanted and the environment has no value of its own.
  CEnvironmentSwitch(const char* pszName, const char* pszValue, bool bWanted);
  ~CEnvironmentSwitch() { Release(); }
  CEnvironmentSwitch(const CEnvironmentSwitch&) = delete;
  CEnvironmentSwitch& operator=(const CEnvironmentSwitch&) = delete;

  // Takes the variable away again if it was set here; once is enough.
  void Release();

 private:
  const char* m_pszName;
  bool m_bOurs;
};
