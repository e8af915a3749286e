// Script values over the engine's JavaScriptCore values. A function made here calls its
// handler synchronously, on the thread running the page's script, and gives the page the
// handler's retval as the call's result.
#include <cmath>
#include <string>

#include "win32/GObjectHolder.h"
#include "ScriptContexts.h"
#include "runtime/cef_v8.h"

namespace {

class CRuntimeV8Value : public CefV8Value {
 public:
  explicit CRuntimeV8Value(JSCValue* pValue) : m_value(CGObjectRef<JSCValue>::Ref(pValue)) {}

  JSCValue* Get() const { return m_value.Get(); }

  bool IsValid() override { return true; }
  bool IsUndefined() override { return jsc_value_is_undefined(Get()); }
  bool IsNull() override { return jsc_value_is_null(Get()); }
  bool IsBool() override { return jsc_value_is_boolean(Get()); }
  bool IsInt() override {
    if (!jsc_value_is_number(Get())) return false;
    const double d = jsc_value_to_double(Get());
    return std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0;
  }
  bool IsDouble() override { return jsc_value_is_number(Get()); }
  bool IsString() override { return jsc_value_is_string(Get()); }
  bool IsObject() override { return jsc_value_is_object(Get()); }
  bool IsFunction() override { return jsc_value_is_function(Get()); }
  bool IsSame(CefRefPtr<CefV8Value> that) override {
    JSCValue* pThat = RuntimeJscValueOf(that);
    return pThat && pThat == Get();
  }

  bool GetBoolValue() override { return IsBool() && jsc_value_to_boolean(Get()); }
  int GetIntValue() override { return IsInt() ? jsc_value_to_int32(Get()) : 0; }
  double GetDoubleValue() override { return IsDouble() ? jsc_value_to_double(Get()) : 0.0; }
  CefString GetStringValue() override {
    if (!IsString()) return CefString();
    CGString text(jsc_value_to_string(Get()));
    return CefString(text.Get() ? text.Get() : "");
  }

  bool HasValue(const CefString& key) override {
    return IsObject() && jsc_value_object_has_property(Get(), key.ToString().c_str());
  }
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override {
    if (!IsObject()) return nullptr;
    auto property = CGObjectRef<JSCValue>::Adopt(jsc_value_object_get_property(Get(), key.ToString().c_str()));
    return property ? RuntimeWrapJscValue(property.Get()) : nullptr;
  }
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, PropertyAttribute attribute) override {
    JSCValue* pValue = RuntimeJscValueOf(value);
    if (!IsObject() || !pValue) return false;
    const std::string strKey = key.ToString();
    if (attribute == V8_PROPERTY_ATTRIBUTE_NONE) {
      // A plain assignment, which makes the property writable, enumerable and deletable.
      jsc_value_object_set_property(Get(), strKey.c_str(), pValue);
      return true;
    }
    int flags = JSC_VALUE_PROPERTY_CONFIGURABLE | JSC_VALUE_PROPERTY_ENUMERABLE | JSC_VALUE_PROPERTY_WRITABLE;
    if (attribute & V8_PROPERTY_ATTRIBUTE_READONLY) flags &= ~JSC_VALUE_PROPERTY_WRITABLE;
    if (attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM) flags &= ~JSC_VALUE_PROPERTY_ENUMERABLE;
    if (attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE) flags &= ~JSC_VALUE_PROPERTY_CONFIGURABLE;
    jsc_value_object_define_property_data(Get(), strKey.c_str(), static_cast<JSCValuePropertyFlags>(flags),
                                          pValue);
    return true;
  }
  CefString GetFunctionName() override { return m_strFunctionName; }
  CefRefPtr<CefV8Handler> GetFunctionHandler() override { return m_handler; }

  CefString m_strFunctionName;
  CefRefPtr<CefV8Handler> m_handler;

 private:
  CGObjectRef<JSCValue> m_value;

  IMPLEMENT_REFCOUNTING(CRuntimeV8Value);
};

struct SFunctionData {
  CefString name;
  CefRefPtr<CefV8Handler> handler;
};

void FreeFunctionData(gpointer pData) { delete static_cast<SFunctionData*>(pData); }

// Called by the engine for every call of a function made by CreateFunction. The engine
// takes over the returned reference.
JSCValue* CallHandler(GPtrArray* pArguments, gpointer pData) {
  const SFunctionData* pFunction = static_cast<SFunctionData*>(pData);
  JSCContext* pJsc = jsc_context_get_current();
  CefRefPtr<CefV8Context> context = RuntimeFindScriptContext(pJsc);
  CScopedScriptContext scope(pJsc, context);

  CefV8ValueList arguments;
  for (guint i = 0; pArguments && i < pArguments->len; ++i)
    arguments.push_back(RuntimeWrapJscValue(static_cast<JSCValue*>(g_ptr_array_index(pArguments, i))));
  // The engine's variadic functions are not told their receiver; the window object is what
  // a global function is called on.
  CefRefPtr<CefV8Value> object;
  if (auto global = CGObjectRef<JSCValue>::Adopt(jsc_context_get_global_object(pJsc)))
    object = RuntimeWrapJscValue(global.Get());
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  CefRefPtr<CefV8Handler> handler = pFunction->handler;
  const bool bHandled = handler && handler->Execute(pFunction->name, object, arguments, retval, exception);
  if (bHandled && !exception.empty()) {
    jsc_context_throw(pJsc, exception.ToString().c_str());
    return jsc_value_new_undefined(pJsc);
  }
  JSCValue* pResult = bHandled ? RuntimeJscValueOf(retval) : nullptr;
  // The wrapper keeps its own reference; the engine gets a new one.
  return pResult ? JSC_VALUE(g_object_ref(pResult)) : jsc_value_new_undefined(pJsc);
}

// A new engine value of the current context, wrapped; none outside a context.
template <class Make>
CefRefPtr<CefV8Value> Create(Make make) {
  JSCContext* pJsc = RuntimeCurrentJscContext();
  if (!pJsc) return nullptr;
  auto value = CGObjectRef<JSCValue>::Adopt(make(pJsc));
  return value ? RuntimeWrapJscValue(value.Get()) : nullptr;
}

}  // namespace

JSCValue* RuntimeJscValueOf(const CefRefPtr<CefV8Value>& value) {
  auto* pValue = dynamic_cast<CRuntimeV8Value*>(value.get());
  return pValue ? pValue->Get() : nullptr;
}

CefRefPtr<CefV8Value> RuntimeWrapJscValue(JSCValue* pValue) {
  return pValue ? new CRuntimeV8Value(pValue) : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  return Create([](JSCContext* p) { return jsc_value_new_undefined(p); });
}

CefRefPtr<CefV8Value> CefV8Value::CreateNull() {
  return Create([](JSCContext* p) { return jsc_value_new_null(p); });
}

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  return Create([value](JSCContext* p) { return jsc_value_new_boolean(p, value); });
}

CefRefPtr<CefV8Value> CefV8Value::CreateInt(int value) {
  return Create([value](JSCContext* p) { return jsc_value_new_number(p, value); });
}

CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  return Create([value](JSCContext* p) { return jsc_value_new_number(p, value); });
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  const std::string strValue = value.ToString();
  // Sized, so that a NUL inside the string is kept.
  return Create([&strValue](JSCContext* p) {
    GBytes* pBytes = g_bytes_new(strValue.data(), strValue.size());
    JSCValue* pString = jsc_value_new_string_from_bytes(p, pBytes);
    g_bytes_unref(pBytes);
    return pString;
  });
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler) {
  if (!handler) return nullptr;
  const std::string strName = name.ToString();
  CefRefPtr<CefV8Value> value = Create([&](JSCContext* p) {
    auto* pData = new SFunctionData{name, handler};
    return jsc_value_new_function_variadic(p, strName.c_str(), G_CALLBACK(CallHandler), pData, FreeFunctionData,
                                           JSC_TYPE_VALUE);
  });
  if (auto* pValue = dynamic_cast<CRuntimeV8Value*>(value.get())) {
    pValue->m_strFunctionName = name;
    pValue->m_handler = handler;
  }
  return value;
}
