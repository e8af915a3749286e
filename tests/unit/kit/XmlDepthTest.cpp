// The depth walk is only worth anything if it never reads a text as shallower than TinyXML
// does. So every text the walk accepts is also parsed, in the same encoding, and the depth of
// the tree TinyXML built (elements that failed half-way are kept in it, so it is the deepest
// the parser went) must be within what the walk measured.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kit/UIXmlDepth.h"
#include "support/CaseName.h"

using DuiLib::EXmlEncoding;
using DuiLib::MeasureXmlDepth;

namespace {

TiXmlEncoding ParserEncoding(EXmlEncoding eEncoding) {
  return eEncoding == EXmlEncoding::Utf8 ? TIXML_ENCODING_UTF8 : TIXML_DEFAULT_ENCODING;
}

int ParsedDepth(const std::string& strText, EXmlEncoding eEncoding) {
  TiXmlDocument document;
  document.Parse(strText.c_str(), nullptr, ParserEncoding(eEncoding));
  // Iterative, so that a failure of the walk cannot overflow the test's own stack here.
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

const char* EncodingName(EXmlEncoding eEncoding) {
  return eEncoding == EXmlEncoding::Utf8 ? "Utf8" : "Detect";
}

// A text and what the walk measures at a limit of 3 (-1: refused), once with the encoding
// left to detect and once told UTF-8.
struct SCase {
  const char* name;
  std::string strText;
  int nDetect;
  int nUtf8;
};

void PrintTo(const SCase& c, std::ostream* pOut) { *pOut << c.name; }

const SCase kCases[] = {
    {"exactly at the limit", "<a><b><c></c></b></a>", 3, 3},
    {"one past the limit", "<a><b><c><d></d></c></b></a>", -1, -1},
    {"many siblings", "<r>" + Repeat("<url gw='x'/><b></b>", 5000) + "</r>", 2, 2},
    {"self-closing at the limit", "<a><b><c/></b></a>", 3, 3},
    {"an unclosed document", "<a><b><c>", 3, 3},
    {"end tags with spaces", "<a ><b></b ><b></b\n></a>", 2, 2},
    {"tags inside a comment", "<a><!-- <b><c><d> --></a>", 1, 1},
    {"tags inside CDATA", "<a><![CDATA[<b><c><d>]]></a>", 1, 1},
    {"tags inside an attribute value", "<a x='><b><c><d>' y=\"<b><c>\"/>", 1, 1},
    {"comments, quotes and CDATA around a child that closes itself",
     "<?xml version='1.0'?><!-- <a><b><c> --><Window a='<x>' b=\"/>\"><Control/><![CDATA[<d><e>]]></Window>", 2, 2},
    {"a doctype", "<!DOCTYPE a><a><b><c/></b></a>", 3, 3},
    {"a processing instruction ends at its first '>'", "<?x><Window><a><b><c>?></c></b></a></Window>", -1, -1},
    {"closing tags hidden in a character reference", "<a><b>&#x</b>x1;<c><d></d></c></b></a>", -1, -1},
    {"a decimal reference hiding a close", "<a><b>&#</b>#1;<c><d/></c></b></a>", -1, -1},
    {"a declaration ends at its first '>' outside quotes", "<?xml version='>'?><Window><a/></Window>", 2, 2},
    {"a declaration whose quoted version holds a '>'",
     "<?xml version=\"><!--\"?><a><b><c><d></d></c></b></a>-->", -1, -1},
    {"garbage quotes in a declaration", "<?xml x='a' version='1.0'?><a><b><c/></b></a>", 3, 3},
    {"a cut UTF-8 sequence hiding a close",
     "<?xml version=\"1.0\"?><a>\xF0</a><a>\xF0</a><a>\xF0</a><a>\xF0</a>", -1, -1},
    {"a cut UTF-8 sequence after a byte-order mark", "\xEF\xBB\xBF<a>\xE4</a>", -1, -1},
    {"a cut sequence at the very end of UTF-8", "<?xml version='1.0'?><a>\xF0", -1, -1},
    {"whole UTF-8 sequences", "<?xml version='1.0'?><a>\xE4\xB8\xAD<b>\xC3\xA9</b></a>", 2, 2},
    {"whole UTF-8 sequences after a byte-order mark",
     "\xEF\xBB\xBF<Window>\xE4\xB8\xAD<a t='\xC3\xA9'/></Window>", 2, 2},
    // Without a declaration, or under one that names another code page, a detecting parser
    // reads byte by byte; one told UTF-8 steps over the same bytes as sequences.
    {"GBK bytes under a GBK declaration", "<?xml version=\"1.0\" encoding=\"gb2312\"?><a>\xD6\xD0<b/></a>", 2,
     -1},
    {"high bytes without a declaration", "<a>\xF0</a><b>\xD6</b>", 1, -1},
    {"a sequence cut by markup without a declaration", "<Window>\xF0</Window><a><b><c/></b></a>", 3, -1},
    {"a sequence cut by the end without a declaration", "<Window>\xE4", 1, -1},
    // Only UTF-8 skips U+FFFF like a space; read byte by byte it is text outside the root.
    {"a non-character before the root", "\xEF\xBF\xBF<a><b><c><d/></c></b></a>", 0, -1},
    {"text outside the root ends the parse", "<a/>text<a><b><c><d></d></c></b></a>", 1, 1},
};

class XmlDepthTable : public ::testing::TestWithParam<SCase> {};

TEST_P(XmlDepthTable, MeasuresAsDeepAsTheParserGoesInEitherEncoding) {
  const SCase& c = GetParam();
  for (EXmlEncoding eEncoding : {EXmlEncoding::Detect, EXmlEncoding::Utf8}) {
    SCOPED_TRACE(EncodingName(eEncoding));
    const int nDepth = MeasureXmlDepth(c.strText.c_str(), 3, eEncoding);
    EXPECT_EQ(nDepth, eEncoding == EXmlEncoding::Utf8 ? c.nUtf8 : c.nDetect);
    if (nDepth >= 0) {
      EXPECT_LE(ParsedDepth(c.strText, eEncoding), nDepth);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, XmlDepthTable, ::testing::ValuesIn(kCases), ByCaseName());

TEST(XmlDepth, RefusesAMegabyteOfNestingAndMeasuresNothingAsNothing) {
  for (EXmlEncoding eEncoding : {EXmlEncoding::Detect, EXmlEncoding::Utf8}) {
    SCOPED_TRACE(EncodingName(eEncoding));
    EXPECT_EQ(MeasureXmlDepth(Repeat("<a>", 1 << 20).c_str(), 256, eEncoding), -1);
    EXPECT_EQ(MeasureXmlDepth(("<r>" + Repeat("<a>&#x</a>x1;", 1 << 20)).c_str(), 256, eEncoding), -1);
    EXPECT_EQ(MeasureXmlDepth(nullptr, 256, eEncoding), 0);
    EXPECT_EQ(MeasureXmlDepth("", 256, eEncoding), 0);
  }
}

// Random texts built from the pieces that change how the parser reads on, weighted towards
// opening tags so that many texts get near the limit: whatever the walk accepts, the parser
// must keep within what it measured. Leaving out any one of the walk's rules (character
// references, declarations, quotes, UTF-8, comments, CDATA, byte-order marks) fails this.
class XmlDepthRandom : public ::testing::TestWithParam<EXmlEncoding> {};

TEST_P(XmlDepthRandom, NeverMeasuresARandomTextShallowerThanTheParserNestsIt) {
  const EXmlEncoding eEncoding = GetParam();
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
    const int nMeasured = MeasureXmlDepth(strText.c_str(), kLimit, eEncoding);
    if (nMeasured < 0) {
      ++nRefused;
      continue;
    }
    int nDepth = ParsedDepth(strText, eEncoding);
    if (nDepth == kLimit) ++nAtLimit;
    ASSERT_LE(nDepth, nMeasured) << "measured " << nMeasured << ", but TinyXML nests it " << nDepth
                                 << " deep: " << ::testing::PrintToString(strText);
  }
  // Texts at the limit must be accepted and texts past it refused, both often, or the
  // comparison above proves nothing.
  EXPECT_GT(nAtLimit, 300);
  EXPECT_GT(nRefused, 300);
}

INSTANTIATE_TEST_SUITE_P(Encodings, XmlDepthRandom, ::testing::Values(EXmlEncoding::Detect, EXmlEncoding::Utf8),
                         [](const ::testing::TestParamInfo<EXmlEncoding>& info) {
                           return std::string(EncodingName(info.param));
                         });

}  // namespace
