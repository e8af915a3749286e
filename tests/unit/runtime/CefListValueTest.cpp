#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/cef_values.h"

namespace {

TEST(ListValue, SettingPastTheEndGrowsAndReadingPastTheEndIsEmpty) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  EXPECT_EQ(list->GetSize(), 0u);
  EXPECT_TRUE(list->SetString(2, "third"));
  EXPECT_EQ(list->GetSize(), 3u);
  EXPECT_EQ(list->GetString(0).ToString(), "");
  EXPECT_EQ(list->GetString(2).ToString(), "third");
  EXPECT_EQ(list->GetString(3).ToString(), "");
  EXPECT_EQ(list->GetString(SIZE_MAX).ToString(), "");
}

TEST(ListValue, ShrinkingDropsTheTail) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetString(0, "a");
  list->SetString(1, "b");
  EXPECT_TRUE(list->SetSize(1));
  EXPECT_EQ(list->GetSize(), 1u);
  EXPECT_EQ(list->GetString(1).ToString(), "");
  EXPECT_TRUE(list->SetSize(2));
  EXPECT_EQ(list->GetString(1).ToString(), "") << "a regrown slot starts empty";
}

TEST(ListValue, ImpossibleSizesAreRefusedNotThrown) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetString(0, "kept");
  EXPECT_FALSE(list->SetSize(SIZE_MAX));
  EXPECT_FALSE(list->SetString(SIZE_MAX, "x"));
  EXPECT_EQ(list->GetSize(), 1u);
  EXPECT_EQ(list->GetString(0).ToString(), "kept");
}

}  // namespace
