// What travels between the renderer module and the browser side as the engine's user
// messages: names and GVariant shapes, shared by both sides. Frame identifiers are the
// engine's (webkit_frame_get_id), unique in the web process.
#pragma once

#include <glib.h>

#include <string>
#include <vector>

#include "runtime/cef_process_message.h"

// A process message, either way: (name, sending frame's id, the sending document's number,
// that document's URL, whether the frame is the main frame, the argument list's strings).
// The URL is the engine's address of the document whose script sent the message, taken when
// it was sent: the browser side credits the message to it, never to whatever its view shows
// or is loading by the time the message arrives. The browser side sends frame 0, document 0
// and "".
inline constexpr char kWireProcessMessage[] = "zq-process-message";
inline constexpr char kWireProcessMessageType[] = "(sttsbas)";
// A document address longer than this travels as "" (it names no site anyway: only a data:
// URL gets that long).
inline constexpr size_t kWireMaxDocumentUrl = 1024 * 1024;

// A frame's document came or went: (event, frame id, parent id or 0, document number or 0,
// URL, HTTP status or 0 when the sender cannot know it).
inline constexpr char kWireFrame[] = "zq-frame";
inline constexpr char kWireFrameType[] = "(stttsi)";
inline constexpr char kWireFrameCommitted[] = "committed";  // a sub-frame's new document (load start)
inline constexpr char kWireFrameDocument[] = "document";    // the main frame's new document
inline constexpr char kWireFrameLoaded[] = "loaded";        // its load event (load end)
inline constexpr char kWireFrameGone[] = "gone";            // the frame was taken out

// The browser side asks for work in a frame: (action, frame id, document number, text, URL,
// line); the id kWireMainFrameId names the page's main frame, and a document number of
// kWireAnyDocument lets the work run in whichever document the frame holds; any other number
// only in that document. "script": run text with URL as the script's address counting lines
// from line; "load": navigate the frame to URL.
inline constexpr char kWireFrameCommand[] = "zq-frame-command";
inline constexpr char kWireFrameCommandType[] = "(sttssi)";
inline constexpr guint64 kWireAnyDocument = 0;
inline constexpr char kWireFrameScript[] = "script";
inline constexpr char kWireFrameLoad[] = "load";
inline constexpr guint64 kWireMainFrameId = 0;

// The renderer module's folder, beside the executable.
inline constexpr char kRendererModuleFolder[] = "ZQGame-renderer";

// The user data the browser side gives each web process: (the executable's path, the page
// identifier of the runtime's early view or 0). The early view only starts the process for the
// first browser (PrewarmView.h): its page is no browser's, and the renderer side leaves it out.
inline constexpr char kWireInitType[] = "(st)";

struct SWireMessage {
  std::string strName;
  guint64 nFrameId = 0;
  guint64 nDocument = 0;
  std::string strFrameUrl;  // the sending document's
  bool bMainFrame = false;
  std::vector<std::string> arguments;
};

// Floating GVariant of kWireProcessMessageType.
GVariant* WireEncodeMessage(CefRefPtr<CefProcessMessage> message, guint64 nFrameId, guint64 nDocument,
                            const std::string& strFrameUrl, bool bMainFrame);
// False when the variant is not of that type.
bool WireDecodeMessage(GVariant* pVariant, SWireMessage& out);
CefRefPtr<CefProcessMessage> WireToProcessMessage(const SWireMessage& wire);
