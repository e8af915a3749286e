// Script contexts, values and handlers of the renderer side. They exist in the renderer
// module only (the browser process names the context, and a frame's GetV8Context answers
// none there). Every operation is for the renderer's main thread, where page script runs.
#pragma once

#include <vector>

#include "runtime/cef_base.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"

class CefBrowser;
class CefFrame;
class CefV8Value;

typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

// Property attributes of SetValue (bits, as the runtime defines them).
typedef enum {
  V8_PROPERTY_ATTRIBUTE_NONE = 0,
  V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
  V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
  V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
} cef_v8_propertyattribute_t;

// A frame's script context: its window object, its frame and that frame's browser.
class CefV8Context : public virtual CefBase {
 public:
  // The context whose script is running now (inside a handler's Execute, or while the
  // runtime tells of a new context); none outside page script.
  static CefRefPtr<CefV8Context> GetCurrentContext();
  static CefRefPtr<CefV8Context> GetEnteredContext() { return GetCurrentContext(); }
  static bool InContext() { return GetCurrentContext() != nullptr; }

  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  // The window object.
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
};

// Called when page script calls a function made with CefV8Value::CreateFunction.
class CefV8Handler : public virtual CefBase {
 public:
  // name: the function's name; object: the call's receiver (the window object here);
  // retval: what the call gives the page (undefined when left unset); exception: thrown
  // into the page when set. True when the handler handled the call.
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
};

// A script value of the current context.
class CefV8Value : public virtual CefBase {
 public:
  typedef cef_v8_propertyattribute_t PropertyAttribute;

  // None outside a context.
  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  // A function that calls handler->Execute(name, ...) each time page script calls it.
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler);

  virtual bool IsValid() = 0;
  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  virtual bool IsInt() = 0;
  virtual bool IsDouble() = 0;
  virtual bool IsString() = 0;
  virtual bool IsObject() = 0;
  virtual bool IsFunction() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Value> that) = 0;

  virtual bool GetBoolValue() = 0;
  virtual int GetIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  // The string of a string value; the empty string for any other kind.
  virtual CefString GetStringValue() = 0;

  virtual bool HasValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  // On an object: sets the named property with the attributes. False for other values.
  virtual bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, PropertyAttribute attribute) = 0;
  virtual CefString GetFunctionName() = 0;
  virtual CefRefPtr<CefV8Handler> GetFunctionHandler() = 0;
};
