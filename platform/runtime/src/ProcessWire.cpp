/*
 * Packs a process message into a GVariant for the engine's user messages and unpacks it again on
 * arrival. Arguments travel as strings in list order; the receiver decodes into an SWireMessage,
 * checks the sender's fields, and only then builds the CefProcessMessage.
 */
#include "ProcessWire.h"

GVariant* WireEncodeMessage(CefRefPtr<CefProcessMessage> message, guint64 nFrameId, guint64 nDocument,
                            const std::string& strFrameUrl, bool bMainFrame) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("as"));
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  for (size_t i = 0; i < list->GetSize(); ++i)
    g_variant_builder_add(&arguments, "s", list->GetString(i).ToString().c_str());
  // g_variant_new consumes the builder, so it needs no clearing here.
  return g_variant_new(kWireProcessMessageType, message->GetName().ToString().c_str(), nFrameId, nDocument,
                       strFrameUrl.size() > kWireMaxDocumentUrl ? "" : strFrameUrl.c_str(), bMainFrame, &arguments);
}

bool WireDecodeMessage(GVariant* pVariant, SWireMessage& out) {
  // The type is checked before unpacking, since g_variant_get requires a matching format; on
  // failure out is left untouched.
  if (!pVariant || !g_variant_is_of_type(pVariant, G_VARIANT_TYPE(kWireProcessMessageType))) return false;
  const gchar* pszName = nullptr;
  const gchar* pszUrl = nullptr;
  gboolean bMain = FALSE;
  GVariantIter* pArguments = nullptr;
  // The "&s" strings are borrowed from pVariant, so they are copied into out; the iterator is
  // allocated and must be freed.
  g_variant_get(pVariant, "(&stt&sbas)", &pszName, &out.nFrameId, &out.nDocument, &pszUrl, &bMain, &pArguments);
  out.strName = pszName;
  out.strFrameUrl = pszUrl;
  out.bMainFrame = bMain;
  out.arguments.clear();
  const gchar* pszArgument = nullptr;
  while (g_variant_iter_next(pArguments, "&s", &pszArgument)) out.arguments.emplace_back(pszArgument);
  g_variant_iter_free(pArguments);
  return true;
}

CefRefPtr<CefProcessMessage> WireToProcessMessage(const SWireMessage& wire) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(CefString(wire.strName));
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetSize(wire.arguments.size());
  for (size_t i = 0; i < wire.arguments.size(); ++i) list->SetString(i, CefString(wire.arguments[i]));
  return message;
}
