// The runtime's frame objects. A frame belongs to one browser and asks it for the web view;
// the main frame is one object for the browser's life, sub-frames (reported by the renderer
// side) are made with their identifier, parent and address.
#pragma once

#include <glib.h>

#include "runtime/cef_browser.h"
#include "runtime/cef_frame.h"

class CRuntimeBrowser;

class CRuntimeFrame : public CefFrame {
 public:
  // The main frame.
  explicit CRuntimeFrame(CRuntimeBrowser* pBrowser);
  // A sub-frame.
  CRuntimeFrame(CRuntimeBrowser* pBrowser, int64 nIdentifier, CefRefPtr<CefFrame> parent,
                const CefString& name, const CefString& url);

  // The browser closes: every operation does nothing from now on.
  void Detach() { m_pBrowser = nullptr; }
  void SetIdentifier(int64 nIdentifier) { m_nIdentifier = nIdentifier; }
  void SetURL(const CefString& url) { m_strUrl = url; }
  // The renderer side's number of the document the frame holds (0: not known yet). Messages
  // of any other document of the frame are not the frame's any more, and work sent to the
  // frame is meant for this document only.
  guint64 Document() const { return m_nDocument; }
  void SetDocument(guint64 nDocument) { m_nDocument = nDocument; }

  bool IsValid() override { return m_pBrowser != nullptr; }
  void Undo() override;
  void Redo() override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void Delete() override;
  void SelectAll() override;
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
  bool IsMain() override { return m_bMain; }
  bool IsFocused() override { return m_bMain; }
  CefString GetName() override { return m_strName; }
  int64 GetIdentifier() override { return m_nIdentifier; }
  CefRefPtr<CefFrame> GetParent() override { return m_parent; }
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;

 private:
  void EditingCommand(const char* pszCommand);

  CRuntimeBrowser* m_pBrowser;  // not owned: the browser detaches its frames when it closes
  bool m_bMain;
  int64 m_nIdentifier;
  CefRefPtr<CefFrame> m_parent;
  CefString m_strName;
  // The address of the document the frame holds, as last committed or reported; never an
  // address still loading.
  CefString m_strUrl;
  guint64 m_nDocument = 0;

  IMPLEMENT_REFCOUNTING(CRuntimeFrame);
};
