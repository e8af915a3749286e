// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

class CTempFolder {
 public:
  CTempFolder();
  ~CTempFolder();
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::string operator/(const std::string& strRelative) const { return (m_path / strRelative).string(); }

 private:
  std::filesystem::path m_path;
};

// Writes a small file, creating its folders.
void WriteFile(const std::string& strPath, const std::string& strContent = "x");
std::string ReadFile(const std::string& strPath);
