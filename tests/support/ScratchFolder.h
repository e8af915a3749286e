// A fresh folder under the system's temporary folder for tests that need real files; removed
// with everything in it, after giving back the write permission and inode flags tests took.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

class CScratchFolder {
 public:
  CScratchFolder() {
    std::string strTemplate =
        (std::filesystem::temp_directory_path() / "zqgame-test.XXXXXX").string();
    if (mkdtemp(strTemplate.data())) m_path = strTemplate;
  }
  ~CScratchFolder() {
    if (m_path.empty()) return;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_symlink())
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(m_path, error);
  }
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

  bool Valid() const { return !m_path.empty(); }
  const std::filesystem::path& Path() const { return m_path; }
  // The absolute path of an entry inside the folder ("" for the folder itself).
  std::string operator/(const std::string& strRelative) const {
    return strRelative.empty() ? m_path.string() : (m_path / strRelative).string();
  }

  // Writes a file, creating its folders.
  void Write(const std::string& strRelative, const std::string& strContent = "x") const {
    WriteFile((m_path / strRelative).string(), strContent);
  }

  // Writes a file at an absolute path, creating its folders.
  static void WriteFile(const std::string& strPath, const std::string& strContent = "x") {
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary) << strContent;
  }
  static std::string ReadFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::filesystem::path m_path;
};
