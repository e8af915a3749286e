// The nesting check is only worth anything if it never says "shallow enough" for a text that
// TinyXML itself nests deeper. So every document the check accepts is also parsed, and the
// depth of the tree TinyXML built (elements that failed half-way are kept in it, so it is the
// deepest the parser went) must be within the limit.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "net/XmlNesting.h"

namespace {

int ParsedDepth(const std::string& strText) {
  TiXmlDocument document;
  document.Parse(strText.c_str());
  // Iterative, so that a failure of the check cannot overflow the test's own stack here.
  int nDeepest = 0;
  std::vector<std::pair<const TiXmlNode*, int>> pending{{&document, 0}};
  while (!pending.empty()) {
    auto [pNode, nDepth] = pending.back();
    pending.pop_back();
    nDeepest = std::max(nDeepest, nDepth);
    for (const TiXmlNode* pChild = pNode->FirstChild(); pChild; pChild = pChild->NextSibling()) {
      if (pChild->ToElement()) pending.push_back({pChild, nDepth + 1});
    }
  }
  return nDeepest;
}

std::string Repeat(const std::string& strPart, size_t nBytes) {
  std::string s;
  while (s.size() < nBytes) s += strPart;
  return s;
}

struct SCase {
  const char* pszWhat;
  std::string strText;
  bool bWithin;  // at a limit of 3
};

TEST(XmlNesting, AcceptsWhatTinyXmlKeepsShallowAndRefusesTheRest) {
  const std::vector<SCase> cases = {
      {"exactly at the limit", "<a><b><c></c></b></a>", true},
      {"one past the limit", "<a><b><c><d></d></c></b></a>", false},
      {"many siblings", "<r>" + Repeat("<url gw='x'/><b></b>", 5000) + "</r>", true},
      {"self-closing at the limit", "<a><b><c/></b></a>", true},
      {"an unclosed document", "<a><b><c>", true},
      {"end tags with spaces", "<a ><b></b ><b></b\n></a>", true},
      {"tags inside a comment", "<a><!-- <b><c><d> --></a>", true},
      {"tags inside CDATA", "<a><![CDATA[<b><c><d>]]></a>", true},
      {"tags inside an attribute value", "<a x='><b><c><d>' y=\"<b><c>\"/>", true},
      {"a doctype", "<!DOCTYPE a><a><b><c/></b></a>", true},
      {"closing tags hidden in a character reference", "<a><b>&#x</b>x1;<c><d></d></c></b></a>",
       false},
      {"a decimal reference hiding a close", "<a><b>&#</b>#1;<c><d/></c></b></a>", false},
      {"a declaration whose quoted version holds a '>'",
       "<?xml version=\"><!--\"?><a><b><c><d></d></c></b></a>-->", false},
      {"garbage quotes in a declaration", "<?xml x='a' version='1.0'?><a><b><c/></b></a>", true},
      {"a cut UTF-8 sequence hiding a close",
       "<?xml version=\"1.0\"?><a>\xF0</a><a>\xF0</a><a>\xF0</a><a>\xF0</a>", false},
      {"a cut UTF-8 sequence after a byte-order mark", "\xEF\xBB\xBF<a>\xE4</a>", false},
      {"a cut sequence at the very end of UTF-8", "<?xml version='1.0'?><a>\xF0", false},
      {"whole UTF-8 sequences", "<?xml version='1.0'?><a>\xE4\xB8\xAD<b>\xC3\xA9</b></a>", true},
      {"GBK bytes under a GBK declaration",
       "<?xml version=\"1.0\" encoding=\"gb2312\"?><a>\xD6\xD0<b/></a>", true},
      {"high bytes without a declaration", "<a>\xF0</a><b>\xD6</b>", true},
      {"text outside the root ends the parse", "<a/>text<a><b><c><d></d></c></b></a>", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    bool bWithin = IsXmlNestingWithin(c.strText.c_str(), 3);
    EXPECT_EQ(bWithin, c.bWithin);
    if (bWithin) {
      EXPECT_LE(ParsedDepth(c.strText), 3);
    }
  }
}

TEST(XmlNesting, RefusesAMegabyteOfNestedElementsAtTheDefaultLimit) {
  EXPECT_FALSE(IsXmlNestingWithin(Repeat("<a>", 1 << 20).c_str()));
  EXPECT_FALSE(IsXmlNestingWithin(("<r>" + Repeat("<a>&#x</a>x1;", 1 << 20)).c_str()));
  std::string strDeepest = Repeat("<a>", 3 * kMaxXmlNesting) + Repeat("</a>", 3 * kMaxXmlNesting);
  EXPECT_TRUE(IsXmlNestingWithin(strDeepest.substr(0, 3 * kMaxXmlNesting).c_str()));
  EXPECT_FALSE(IsXmlNestingWithin(("<b>" + strDeepest.substr(0, 3 * kMaxXmlNesting)).c_str()));
  EXPECT_TRUE(IsXmlNestingWithin(nullptr));
  EXPECT_TRUE(IsXmlNestingWithin(""));
}

// Random texts built from the pieces that change how the parser reads on, weighted towards
// opening tags so that many texts get near the limit: whatever the check accepts, the parser
// must keep within it. Leaving out any one of the check's rules (character references,
// declarations, quotes, UTF-8, comments, CDATA, byte-order marks) fails this.
TEST(XmlNesting, NeverAcceptsARandomTextTinyXmlNestsDeeper) {
  struct SPiece {
    const char* pszText;
    int nWeight;
  };
  const std::vector<SPiece> pieces = {
      {"<a>", 12}, {"</a>", 4}, {"<b x='1'>", 2}, {"</b>", 1}, {"<c/>", 1}, {"t", 1}, {" ", 1},
      {"<!--", 1}, {"-->", 1}, {"<![CDATA[", 1}, {"]]>", 1}, {"<!x", 1}, {"<?php", 1},
      {">", 2}, {"/>", 1}, {"<", 1}, {"'", 1}, {"\"", 1}, {"<a x='", 1}, {"<a x=\"", 1},
      {"<a x=", 1}, {"=", 1}, {"&#x", 1}, {"&#", 1}, {"x1;", 1}, {"#1;", 1}, {";", 1},
      {"&amp;", 1}, {"<?xml version=\"1.0\"?>", 1}, {"<?xml version=\"", 1},
      {"<?xml encoding='gbk'?>", 1}, {"<?xml x=\"", 1}, {"?>", 1}, {"\xF0", 1}, {"\xE4", 1},
      {"\xC3\xA9", 1}, {"\xEF\xBB\xBF", 1}, {"\xD6\xD0", 1}};
  std::vector<int> weights;
  for (const SPiece& piece : pieces) weights.push_back(piece.nWeight);
  constexpr int kLimit = 4;
  std::mt19937 random(20240611);
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  std::uniform_int_distribution<int> length(1, 30);
  int nRefused = 0, nAtLimit = 0;
  for (int i = 0; i < 30000; ++i) {
    std::string strText;
    for (int n = length(random); n > 0; --n) strText += pieces[pick(random)].pszText;
    if (!IsXmlNestingWithin(strText.c_str(), kLimit)) {
      ++nRefused;
      continue;
    }
    int nDepth = ParsedDepth(strText);
    if (nDepth == kLimit) ++nAtLimit;
    ASSERT_LE(nDepth, kLimit) << "accepted, but TinyXML nests it " << nDepth << " deep: "
                              << ::testing::PrintToString(strText);
  }
  // Texts at the limit must be accepted and texts past it refused, both often, or the
  // comparison above proves nothing.
  EXPECT_GT(nAtLimit, 300);
  EXPECT_GT(nRefused, 300);
}

}  // namespace
