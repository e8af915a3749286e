// The renderer side's browser, frame and script-context objects over the engine's web
// process API: one browser per WebKitWebPage, one frame per WebKitFrame, one context per
// window object of a frame. Renderer main thread only.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <map>
#include <string>
#include <vector>

#include "win32/GObjectHolder.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_frame.h"
#include "runtime/cef_v8.h"

class CRendererBrowser;

class CRendererFrame : public CefFrame {
 public:
  CRendererFrame(CRendererBrowser* pBrowser, WebKitFrame* pFrame);

  // The engine's frame went away: every operation does nothing from now on.
  void Detach() {
    m_pFrame = nullptr;
    m_context = nullptr;
  }
  WebKitFrame* Engine() const { return m_pFrame; }
  void SetContext(CefRefPtr<CefV8Context> context) { m_context = context; }
  // The number of the document the frame holds now (its current window object's); 0 before
  // it has had one.
  guint64 Document() const;

  bool IsValid() override { return m_pFrame != nullptr; }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
  bool IsMain() override { return m_bMain; }
  bool IsFocused() override { return m_bMain; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return m_nId; }
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override { return m_context; }

 private:
  CRendererBrowser* m_pBrowser;  // not owned: the browser detaches its frames when it goes
  WebKitFrame* m_pFrame;         // not owned: a weak reference clears it
  const int64 m_nId;
  const bool m_bMain;
  CefRefPtr<CefV8Context> m_context;

  IMPLEMENT_REFCOUNTING(CRendererFrame);
};

// One per window object of a frame, that is one per document the frame has held; its number
// names that document to the browser side, unique among the web processes of the program,
// and its address is the document's as it came (the frame's own address already names a load
// that has only begun, while the document still runs).
class CRendererContext : public CefV8Context {
 public:
  CRendererContext(JSCContext* pContext, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   const std::string& strDocumentUrl);

  JSCContext* Engine() const { return m_context.Get(); }
  guint64 Document() const { return m_nDocument; }
  const std::string& DocumentUrl() const { return m_strDocumentUrl; }
  void Invalidate() { m_bValid = false; }

  bool IsValid() override { return m_bValid; }
  CefRefPtr<CefBrowser> GetBrowser() override { return m_browser; }
  CefRefPtr<CefFrame> GetFrame() override { return m_frame; }
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;

 private:
  CGObjectRef<JSCContext> m_context;
  CefRefPtr<CefBrowser> m_browser;
  CefRefPtr<CefFrame> m_frame;
  const guint64 m_nDocument;
  const std::string m_strDocumentUrl;
  bool m_bValid = true;

  IMPLEMENT_REFCOUNTING(CRendererContext);
};

class CRendererBrowser : public CefBrowser {
 public:
  explicit CRendererBrowser(WebKitWebPage* pPage);

  WebKitWebPage* Page() const { return m_pPage; }
  // The page went away: frames detached, nothing is sent from now on.
  void Detach();
  // The runtime's object for an engine frame of this page (made at first sight).
  CefRefPtr<CRendererFrame> FrameOf(WebKitFrame* pFrame);
  void ForgetFrame(guint64 nId);
  // Sends to the browser side as the engine's user message (pParameters floating).
  void SendWire(const char* pszName, GVariant* pParameters);

  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }  // the browser process's
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return m_nId; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that && that->GetIdentifier() == m_nId; }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return m_pPage != nullptr; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override { return m_frames.size(); }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override { names.assign(m_frames.size(), CefString()); }
  // To PID_BROWSER, in the order sent, with the frame whose script is running (the main frame
  // outside page script) as the sender, and the document that script belongs to. False, and
  // nothing sent, when that script's document is no longer its frame's (a window kept from a
  // document that has gone).
  bool SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) override;

 private:
  WebKitWebPage* m_pPage;  // not owned: a weak reference clears it
  const int m_nId;
  std::map<guint64, CefRefPtr<CRendererFrame>> m_frames;
  guint64 m_nMainFrameId = 0;  // the engine counts frames from 1

  IMPLEMENT_REFCOUNTING(CRendererBrowser);
};
