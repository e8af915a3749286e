// A fresh folder under the system's temporary folder for tests that need real files; removed
// with everything in it, after giving back the write permission and inode flags tests took.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class CScratchFolder {
 public:
  CScratchFolder() {
    std::string strTemplate =
        (std::filesystem::temp_directory_path() / "zqgame-w32.XXXXXX").string();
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
  // The absolute path of an entry inside the folder ("" for the folder itself).
  std::string operator/(const std::string& strRelative) const {
    return strRelative.empty() ? m_path.string() : (m_path / strRelative).string();
  }

  // Writes a file, creating its folders.
  void Write(const std::string& strRelative, const std::string& strContent = "x") const {
    std::filesystem::path path = m_path / strRelative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << strContent;
  }

 private:
  std::filesystem::path m_path;
};
