#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/ClientContext.h"

namespace {

TEST(ClientContext, SetTokenKeepsTheTokenWhenGivenNothing) {
  CClientContext context;
  context.SetToken(L"first");
  EXPECT_STREQ(context.GetToken().GetData(), L"first");
  context.SetToken(L"");
  EXPECT_STREQ(context.GetToken().GetData(), L"first");
  context.SetToken(nullptr);
  EXPECT_STREQ(context.GetToken().GetData(), L"first");
  context.SetToken(L"second");
  EXPECT_STREQ(context.GetToken().GetData(), L"second");
}

// A worker replaces an address while another thread keeps reading it: every read must be one
// of the values written, whole. Values longer than the string's inline buffer force the heap
// path, where an unguarded copy would read freed memory (which ASan reports).
TEST(ClientContext, ReadersSeeWholeValuesWhileAWorkerWrites) {
  CClientContext context;
  const std::wstring strA = L"http://a.example/" + std::wstring(100, L'a');
  const std::wstring strB = L"http://b.example/" + std::wstring(300, L'b');
  context.m_strHomeUrl = strA.c_str();

  std::atomic<bool> bStop{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) context.m_strHomeUrl = (i % 2 ? strA : strB).c_str();
    bStop = true;
  });
  int nBad = 0;
  while (!bStop) {
    std::wstring strRead = context.GetHomeUrl().GetData();
    if (strRead != strA && strRead != strB) ++nBad;
  }
  writer.join();
  EXPECT_EQ(nBad, 0);
}

}  // namespace
