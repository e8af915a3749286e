#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/cef_app.h"
#include "runtime/cef_ref_ptr.h"

namespace {

// Counts its destructions, so a test sees a leak (0) and a double delete (2) alike.
class CTracked : public virtual CefBase {
 public:
  explicit CTracked(int* pDeleted) : m_pDeleted(pDeleted) {}
  ~CTracked() override { ++*m_pDeleted; }

 private:
  int* m_pDeleted;
  IMPLEMENT_REFCOUNTING(CTracked);
};

// The shape of the program's application objects: two interfaces over one virtual base.
class CTrackedApp : public CefApp, public CefBrowserProcessHandler {
 public:
  explicit CTrackedApp(int* pDeleted) : m_pDeleted(pDeleted) {}
  ~CTrackedApp() override { ++*m_pDeleted; }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

 private:
  int* m_pDeleted;
  IMPLEMENT_REFCOUNTING(CTrackedApp);
};

class RefPtr : public ::testing::Test {
 protected:
  int m_nDeleted = 0;
};

TEST_F(RefPtr, CopiesMovesAndAssignmentsBalance) {
  {
    CefRefPtr<CTracked> a = new CTracked(&m_nDeleted);
    EXPECT_TRUE(a->HasOneRef());
    {
      CefRefPtr<CTracked> copy(a);
      EXPECT_FALSE(a->HasOneRef());
      CefRefPtr<CTracked> moved(std::move(copy));
      EXPECT_EQ(copy.get(), nullptr);
      CefRefPtr<CTracked> assigned;
      assigned = moved;
      CefRefPtr<CTracked> moveAssigned;
      moveAssigned = std::move(assigned);
      EXPECT_EQ(moveAssigned.get(), a.get());
      CefRefPtr<CefBase> asBase(moveAssigned);
      EXPECT_EQ(m_nDeleted, 0);
    }
    EXPECT_TRUE(a->HasOneRef());
  }
  EXPECT_EQ(m_nDeleted, 1);
}

TEST_F(RefPtr, SelfAssignmentKeepsTheObject) {
  CefRefPtr<CTracked> a = new CTracked(&m_nDeleted);
  CefRefPtr<CTracked>& alias = a;
  a = alias;
  a = std::move(alias);
  a = a.get();
  ASSERT_NE(a.get(), nullptr);
  EXPECT_TRUE(a->HasOneRef());
  EXPECT_EQ(m_nDeleted, 0);
  a = nullptr;
  EXPECT_EQ(m_nDeleted, 1);
}

TEST_F(RefPtr, ReplacingThePointeeReleasesTheOldOne) {
  int nOtherDeleted = 0;
  CefRefPtr<CTracked> a = new CTracked(&m_nDeleted);
  CefRefPtr<CTracked> b = new CTracked(&nOtherDeleted);
  a = b;
  EXPECT_EQ(m_nDeleted, 1);
  EXPECT_EQ(nOtherDeleted, 0);
  b = nullptr;
  a = new CTracked(&m_nDeleted);
  EXPECT_EQ(nOtherDeleted, 1);
  a = nullptr;
  EXPECT_EQ(m_nDeleted, 2);
}

TEST_F(RefPtr, ReleaseReportsOnlyTheLastReference) {
  CTracked* p = new CTracked(&m_nDeleted);
  p->AddRef();
  p->AddRef();
  EXPECT_FALSE(p->Release());
  EXPECT_TRUE(p->HasOneRef());
  EXPECT_TRUE(p->Release());
  EXPECT_EQ(m_nDeleted, 1);
}

TEST_F(RefPtr, ObjectReachedThroughEitherInterfaceIsDeletedOnce) {
  {
    CefRefPtr<CefApp> app = new CTrackedApp(&m_nDeleted);
    CefRefPtr<CefBrowserProcessHandler> handler = app->GetBrowserProcessHandler();
    app = nullptr;
    EXPECT_EQ(m_nDeleted, 0);
    EXPECT_TRUE(handler->HasOneRef());
  }
  EXPECT_EQ(m_nDeleted, 1);
}

TEST_F(RefPtr, CountStaysExactUnderManyThreads) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  CefRefPtr<CTracked> shared = new CTracked(&m_nDeleted);
  std::atomic<bool> bGo{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (!bGo.load()) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) {
        CefRefPtr<CTracked> copy = shared;
        CefRefPtr<CTracked> moved = std::move(copy);
        CefRefPtr<CefBase> base(moved);
      }
    });
  }
  bGo = true;
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(m_nDeleted, 0);
  EXPECT_TRUE(shared->HasOneRef());

  // The last references are dropped on different threads at once: exactly one deletes.
  std::vector<CefRefPtr<CTracked>> last(kThreads, shared);
  shared = nullptr;
  threads.clear();
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&last, t] { last[t] = nullptr; });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(m_nDeleted, 1);
}

}  // namespace
