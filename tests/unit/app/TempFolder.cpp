#include "TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <system_error>

CTempFolder::CTempFolder() {
  std::string strTemplate = (std::filesystem::temp_directory_path() / "zqgame-test.XXXXXX").string();
  if (mkdtemp(strTemplate.data())) m_path = strTemplate;
}

CTempFolder::~CTempFolder() {
  if (m_path.empty()) return;
  std::error_code error;
  // Restore write permission first, so that read-only folders made by a test can go.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_symlink())
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
  }
  std::filesystem::remove_all(m_path, error);
}

void WriteFile(const std::string& strPath, const std::string& strContent) {
  std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
  std::ofstream(strPath, std::ios::binary) << strContent;
}

std::string ReadFile(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
