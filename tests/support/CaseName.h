// Names for the cases of a table (the last argument of INSTANTIATE_TEST_SUITE_P). CTest lists
// and runs each case by this name, so it must come from the case itself: gtest's default is
// the case's index, and the printed bytes of a case change between builds with its pointers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// A test name from text: letters and digits stay, every run of anything else becomes one '_'
// ("bad crc" -> "bad_crc"); the empty text is "Empty".
inline std::string CaseName(std::string_view text) {
  std::string name;
  for (const char ch : text) {
    const bool bKept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (bKept)
      name.push_back(ch);
    else if (name.empty() || name.back() != '_')
      name.push_back('_');
  }
  return name.empty() ? "Empty" : name;
}

// The generator for tables whose cases carry their name in a member "name".
struct ByCaseName {
  template <typename T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return CaseName(info.param.name);
  }
};
