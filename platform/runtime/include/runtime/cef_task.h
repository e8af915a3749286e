// Work handed to a runtime thread. The UI thread is the thread that called CefInitialize
// (the GTK main thread); tasks run there from its message loop, in the order posted.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_types.h"

class CefTask : public virtual CefBase {
 public:
  virtual void Execute() = 0;
};

// True on the UI thread between CefInitialize and CefShutdown; false for every other id,
// since this runtime runs no thread of its own for them.
bool CefCurrentlyOn(CefThreadId threadId);
// Any thread. The task is held (one counted reference) until it has run, or until the loop
// is gone. False, with the task released at once, for a thread other than TID_UI, a null
// task, or before CefInitialize.
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);
bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64 delay_ms);
