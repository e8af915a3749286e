// A variable of the environment that the engine reads once, while the runtime comes up, set
// only for that time: the engine's own processes started meanwhile inherit it, a program
// started later does not. A value the user gave stays as it is, and is never taken away.
#pragma once

class CEngineVariable {
 public:
  // Sets pszName to pszValue when bWanted and the environment has no value of its own.
  CEngineVariable(const char* pszName, const char* pszValue, bool bWanted);
  ~CEngineVariable() { Release(); }
  CEngineVariable(const CEngineVariable&) = delete;
  CEngineVariable& operator=(const CEngineVariable&) = delete;

  // Takes the variable away again if it was set here; once is enough.
  void Release();

 private:
  const char* m_pszName;
  bool m_bOurs;
};
