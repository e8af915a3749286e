#include "ScriptContexts.h"

#include <map>
#include <utility>
#include <vector>

namespace {

std::map<JSCContext*, CefRefPtr<CefV8Context>>& Contexts() {
  static auto* s_pContexts = new std::map<JSCContext*, CefRefPtr<CefV8Context>>();
  return *s_pContexts;
}

std::vector<std::pair<JSCContext*, CefRefPtr<CefV8Context>>>& Entered() {
  static auto* s_pEntered = new std::vector<std::pair<JSCContext*, CefRefPtr<CefV8Context>>>();
  return *s_pEntered;
}

RuntimeRendererAppSink s_sink = nullptr;

}  // namespace

void RuntimeRegisterScriptContext(JSCContext* pContext, CefRefPtr<CefV8Context> context) {
  Contexts()[pContext] = context;
}

void RuntimeForgetScriptContext(JSCContext* pContext) { Contexts().erase(pContext); }

CefRefPtr<CefV8Context> RuntimeFindScriptContext(JSCContext* pContext) {
  auto it = Contexts().find(pContext);
  return it == Contexts().end() ? nullptr : it->second;
}

CScopedScriptContext::CScopedScriptContext(JSCContext* pContext, CefRefPtr<CefV8Context> context) {
  Entered().emplace_back(pContext, context);
}

CScopedScriptContext::~CScopedScriptContext() { Entered().pop_back(); }

JSCContext* RuntimeCurrentJscContext() { return Entered().empty() ? nullptr : Entered().back().first; }

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  return Entered().empty() ? nullptr : Entered().back().second;
}

void RuntimeSetRendererAppSink(RuntimeRendererAppSink sink) { s_sink = sink; }

RuntimeRendererAppSink RuntimeGetRendererAppSink() { return s_sink; }
