// The shape process messages travel in between the renderer module and the browser side:
// what goes in comes out unchanged, and anything else a web process might send is refused.
#include <gtest/gtest.h>

#include "ProcessWire.h"

namespace {

TEST(ProcessWire, AMessageComesBackAsItWasSent) {
  // Covers no arguments, an empty string, text outside ASCII, characters that need quoting and a
  // long string.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"GetMac", ""},
      {"LoginSucc", "a", "u42", "tok", "fifth"},
      {"\xe8\x8b\x8d\xe5\xb2\x9a", "quote ' and \\ backslash", std::string(1000, 'x')},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments.size());
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("jsCallMsg");
    message->GetArgumentList()->SetSize(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) message->GetArgumentList()->SetString(i, arguments[i]);

    // The document number needs more than 32 bits: cut to 32 it would come back as 9.
    // g_variant_ref_sink takes over the floating reference, so the one unref below releases it.
    GVariant* pWire = g_variant_ref_sink(WireEncodeMessage(message, 7, 0x1234500000009, "http://127.0.0.1:1/child", false));
    SWireMessage wire;
    ASSERT_TRUE(WireDecodeMessage(pWire, wire));
    // Released before the checks, so wire has to hold its own copies.
    g_variant_unref(pWire);
    EXPECT_EQ(wire.strName, "jsCallMsg");
    EXPECT_EQ(wire.nFrameId, 7u);
    EXPECT_EQ(wire.nDocument, 0x1234500000009u);
    EXPECT_EQ(wire.strFrameUrl, "http://127.0.0.1:1/child");
    EXPECT_FALSE(wire.bMainFrame);
    EXPECT_EQ(wire.arguments, arguments);

    CefRefPtr<CefProcessMessage> back = WireToProcessMessage(wire);
    EXPECT_EQ(back->GetName().ToString(), "jsCallMsg");
    // Asserted, because the loop below reads as many arguments as were sent.
    ASSERT_EQ(back->GetArgumentList()->GetSize(), arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i)
      EXPECT_EQ(back->GetArgumentList()->GetString(i).ToString(), arguments[i]);
  }
}

TEST(ProcessWire, ParametersOfAnotherShapeAreRefused) {
  // In turn: a name alone, numbers where strings belong, a bare string array, name and frame
  // number swapped.
  const char* const shapes[] = {"('jsCallMsg',)", "('jsCallMsg', uint64 1, uint64 2, 'u', true, [1, 2])",
                                "@as ['a']", "(uint64 1, 'jsCallMsg', uint64 2, 'u', true, @as [])",
                                // the shape before messages named their document
                                "('jsCallMsg', uint64 1, 'u', true, @as [])"};
  for (const char* pszShape : shapes) {
    SCOPED_TRACE(pszShape);
    GVariant* pVariant = g_variant_ref_sink(g_variant_parse(nullptr, pszShape, nullptr, nullptr, nullptr));
    // Text that fails to parse gives null, which the decoder also refuses; this keeps a typo in
    // the table from passing as a refused shape.
    ASSERT_NE(pVariant, nullptr);
    SWireMessage wire;
    EXPECT_FALSE(WireDecodeMessage(pVariant, wire));
    g_variant_unref(pVariant);
  }
  SWireMessage wire;
  EXPECT_FALSE(WireDecodeMessage(nullptr, wire));
}

// A data: page's address can be megabytes long; it names no site, and is not carried.
TEST(ProcessWire, AnOverlongDocumentAddressTravelsEmpty) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("jsCallMsg");
  // The limit itself is still carried; one byte more is not.
  for (const size_t nLength : {kWireMaxDocumentUrl, kWireMaxDocumentUrl + 1}) {
    // The prefix is 15 characters long, so the whole address has exactly nLength.
    const std::string strUrl = "data:text/html," + std::string(nLength - 15, 'x');
    GVariant* pWire = g_variant_ref_sink(WireEncodeMessage(message, 1, 2, strUrl, true));
    SWireMessage wire;
    // Too long an address empties that field only; the message itself still decodes.
    ASSERT_TRUE(WireDecodeMessage(pWire, wire));
    g_variant_unref(pWire);
    EXPECT_EQ(wire.strFrameUrl, nLength == kWireMaxDocumentUrl ? strUrl : std::string()) << nLength;
  }
}

}  // namespace
