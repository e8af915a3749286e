#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"

namespace {

std::wstring Widen(const std::string& utf8) { return testtext::Wide(utf8); }

class FileAttributes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.Valid());
    m_folder.Write("file.txt");
    m_folder.Write("readonly.txt");
    chmod((m_folder / "readonly.txt").c_str(), 0444);
    m_folder.Write(".hidden");
    std::filesystem::create_directories(m_folder / "dir/.hiddendir");
    std::filesystem::create_directory(m_folder / "readonlydir");
    chmod((m_folder / "readonlydir").c_str(), 0555);
    std::filesystem::create_directory_symlink(m_folder / "dir", m_folder / "link");
    std::filesystem::create_symlink(m_folder / "gone", m_folder / "dangling");
  }
  DWORD Attributes(const std::string& relative) const {
    return GetFileAttributesW(Widen(m_folder / relative).c_str());
  }

  CScratchFolder m_folder;
};

TEST_F(FileAttributes, DescribeTheEntryItself) {
  struct Case {
    const char* path;
    DWORD expected;
  };
  for (const Case& c :
       {Case{"file.txt", FILE_ATTRIBUTE_NORMAL}, Case{"readonly.txt", FILE_ATTRIBUTE_READONLY},
        Case{".hidden", FILE_ATTRIBUTE_HIDDEN}, Case{"dir", FILE_ATTRIBUTE_DIRECTORY},
        Case{"dir/", FILE_ATTRIBUTE_DIRECTORY},
        Case{"dir/.hiddendir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
        Case{"dir/.", FILE_ATTRIBUTE_DIRECTORY},
        Case{"readonlydir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY},
        // A link is described as itself: a reparse point, a directory link when it leads to
        // a folder, never the folder it points to (which is neither read-only nor hidden).
        Case{"link", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        Case{"dangling", FILE_ATTRIBUTE_REPARSE_POINT}}) {
    EXPECT_EQ(Attributes(c.path), c.expected) << c.path;
  }
}

TEST_F(FileAttributes, MissingEntryTellsFileFromPath) {
  struct Case {
    const char* path;
    DWORD error;
  };
  for (const Case& c :
       {Case{"absent.txt", ERROR_FILE_NOT_FOUND}, Case{"dir/absent", ERROR_FILE_NOT_FOUND},
        Case{"nodir/absent.txt", ERROR_PATH_NOT_FOUND},
        Case{"file.txt/inside", ERROR_PATH_NOT_FOUND}}) {
    SetLastError(0);
    EXPECT_EQ(Attributes(c.path), INVALID_FILE_ATTRIBUTES) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
}

}  // namespace
