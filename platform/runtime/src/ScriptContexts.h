// The renderer side's script contexts as the runtime's value code sees them: which context
// is current, and the engine's context behind it. Filled by the renderer module; empty in
// the browser process, where no page script runs (so every CefV8Value factory answers none
// there). Renderer main thread only.
#pragma once

#include <jsc/jsc.h>

#include "runtime/cef_app.h"
#include "runtime/cef_v8.h"

// The context the module made for a frame's window object, keyed by the engine's context.
void RuntimeRegisterScriptContext(JSCContext* pContext, CefRefPtr<CefV8Context> context);
void RuntimeForgetScriptContext(JSCContext* pContext);
CefRefPtr<CefV8Context> RuntimeFindScriptContext(JSCContext* pContext);

// Makes a context current for the scope (while the runtime tells of it, or while page script
// calls into a handler); scopes nest.
class CScopedScriptContext {
 public:
  CScopedScriptContext(JSCContext* pContext, CefRefPtr<CefV8Context> context);
  ~CScopedScriptContext();
  CScopedScriptContext(const CScopedScriptContext&) = delete;
  CScopedScriptContext& operator=(const CScopedScriptContext&) = delete;
};
// The engine's context of the current scope; null outside one.
JSCContext* RuntimeCurrentJscContext();

// The engine's value behind a CefV8Value the runtime made; null for none.
JSCValue* RuntimeJscValueOf(const CefRefPtr<CefV8Value>& value);
// Wraps an engine value (taking a reference of its own).
CefRefPtr<CefV8Value> RuntimeWrapJscValue(JSCValue* pValue);

// Where CefExecuteProcess hands the renderer application when the module runs the program's
// entry inside a web process; unset (so the application is let go) everywhere else.
typedef void (*RuntimeRendererAppSink)(CefRefPtr<CefApp> application);
void RuntimeSetRendererAppSink(RuntimeRendererAppSink sink);
RuntimeRendererAppSink RuntimeGetRendererAppSink();
