// CefPostTask and CefCurrentlyOn over the GLib main context, which the program's message
// loop (and every nested modal loop) runs on the UI thread.
#include "UiThread.h"

#include <glib.h>

#include <atomic>

#include "runtime/cef_task.h"
#include "win32/kernel.h"

namespace {

std::atomic<DWORD> s_uiThread{0};

gboolean RunTask(gpointer pData) {
  static_cast<CefTask*>(pData)->Execute();
  return G_SOURCE_REMOVE;
}

// The source's destroy notify: after the task ran, or when the context is torn down first.
void ReleaseTask(gpointer pData) { static_cast<CefTask*>(pData)->Release(); }

bool Post(CefThreadId threadId, CefRefPtr<CefTask>& task, guint nDelayMs) {
  if (threadId != TID_UI || !task || s_uiThread.load() == 0) return false;
  // Always through the loop, even from the UI thread itself, so a task never runs inside
  // its poster's call. Tasks of one priority run in the order they were attached.
  GSource* pSource = nDelayMs ? g_timeout_source_new(nDelayMs) : g_idle_source_new();
  g_source_set_priority(pSource, G_PRIORITY_DEFAULT);
  task->AddRef();
  g_source_set_callback(pSource, RunTask, task.get(), ReleaseTask);
  g_source_attach(pSource, nullptr);
  g_source_unref(pSource);
  return true;
}

}  // namespace

void RuntimeClaimUiThread() { s_uiThread.store(GetCurrentThreadId()); }

void RuntimeReleaseUiThread() { s_uiThread.store(0); }

bool CefCurrentlyOn(CefThreadId threadId) {
  const DWORD ui = s_uiThread.load();
  return threadId == TID_UI && ui != 0 && ui == GetCurrentThreadId();
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) { return Post(threadId, task, 0); }

bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64 delay_ms) {
  const guint nDelay = delay_ms <= 0 ? 0u : delay_ms > G_MAXUINT ? G_MAXUINT : static_cast<guint>(delay_ms);
  // A zero delay is still "later": an idle source runs on the next loop turn.
  return Post(threadId, task, nDelay);
}
