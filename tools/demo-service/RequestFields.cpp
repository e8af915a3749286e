#include "RequestFields.h"

#include <httplib.h>

#include <cstdint>

namespace {

class CJsonReader {
 public:
  explicit CJsonReader(std::string_view text) : m_strText(text) {}

  bool ReadObject(FieldMap& fields) {
    SkipSpace();
    if (!Take('{')) return false;
    SkipSpace();
    if (Take('}')) return AtEnd();
    for (;;) {
      std::string strKey, strValue;
      SkipSpace();
      if (!ReadString(strKey)) return false;
      SkipSpace();
      if (!Take(':')) return false;
      SkipSpace();
      if (!ReadValue(strValue)) return false;
      fields[strKey] = strValue;
      SkipSpace();
      if (Take('}')) return AtEnd();
      if (!Take(',')) return false;
    }
  }

 private:
  bool AtEnd() {
    SkipSpace();
    return m_nPos == m_strText.size();
  }
  void SkipSpace() {
    while (m_nPos < m_strText.size() &&
           (m_strText[m_nPos] == ' ' || m_strText[m_nPos] == '\t' || m_strText[m_nPos] == '\n' ||
            m_strText[m_nPos] == '\r'))
      ++m_nPos;
  }
  bool Take(char c) {
    if (m_nPos < m_strText.size() && m_strText[m_nPos] == c) {
      ++m_nPos;
      return true;
    }
    return false;
  }

  bool ReadValue(std::string& strValue) {
    if (m_nPos < m_strText.size() && m_strText[m_nPos] == '"') return ReadString(strValue);
    // Numbers and literals are kept as their text; the service only ever shows them.
    const size_t nStart = m_nPos;
    while (m_nPos < m_strText.size() &&
           std::string_view("0123456789+-.eEtruefalsn").find(m_strText[m_nPos]) != npos)
      ++m_nPos;
    strValue = std::string(m_strText.substr(nStart, m_nPos - nStart));
    if (strValue == "true" || strValue == "false" || strValue == "null") return true;
    if (strValue.empty()) return false;
    return strValue.find_first_not_of("0123456789+-.eE") == std::string::npos;
  }

  bool ReadHex4(uint32_t& nCode) {
    if (m_nPos + 4 > m_strText.size()) return false;
    nCode = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = m_strText[m_nPos++];
      nCode <<= 4;
      if (c >= '0' && c <= '9') nCode |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') nCode |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') nCode |= static_cast<uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  static void AppendUtf8(std::string& out, uint32_t nCode) {
    if (nCode < 0x80) {
      out += static_cast<char>(nCode);
    } else if (nCode < 0x800) {
      out += static_cast<char>(0xC0 | (nCode >> 6));
      out += static_cast<char>(0x80 | (nCode & 0x3F));
    } else if (nCode < 0x10000) {
      out += static_cast<char>(0xE0 | (nCode >> 12));
      out += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (nCode & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (nCode >> 18));
      out += static_cast<char>(0x80 | ((nCode >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (nCode & 0x3F));
    }
  }

  bool ReadString(std::string& out) {
    if (!Take('"')) return false;
    while (m_nPos < m_strText.size()) {
      const char c = m_strText[m_nPos++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (m_nPos >= m_strText.size()) return false;
      const char e = m_strText[m_nPos++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t nCode = 0;
          if (!ReadHex4(nCode)) return false;
          if (nCode >= 0xD800 && nCode <= 0xDBFF) {
            uint32_t nLow = 0;
            if (!Take('\\') || !Take('u') || !ReadHex4(nLow) || nLow < 0xDC00 || nLow > 0xDFFF)
              return false;
            nCode = 0x10000 + ((nCode - 0xD800) << 10) + (nLow - 0xDC00);
          } else if (nCode >= 0xDC00 && nCode <= 0xDFFF) {
            return false;
          }
          AppendUtf8(out, nCode);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  static constexpr size_t npos = std::string_view::npos;
  std::string_view m_strText;
  size_t m_nPos = 0;
};

}  // namespace

bool ParseFlatJsonObject(std::string_view body, FieldMap& fields) {
  FieldMap parsed;
  if (!CJsonReader(body).ReadObject(parsed)) return false;
  fields = std::move(parsed);
  return true;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() &&
               HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      // A stray "%" stays as it is, as browsers leave it.
      out += c;
    }
  }
  return out;
}

}  // namespace

QueryList ParseQuery(std::string_view text) {
  QueryList query;
  size_t nStart = 0;
  while (nStart <= text.size()) {
    size_t nAmp = text.find('&', nStart);
    if (nAmp == std::string_view::npos) nAmp = text.size();
    const std::string_view piece = text.substr(nStart, nAmp - nStart);
    if (!piece.empty()) {
      const size_t nEq = piece.find('=');
      if (nEq == std::string_view::npos)
        query.emplace_back(FormDecode(piece), std::string());
      else
        query.emplace_back(FormDecode(piece.substr(0, nEq)), FormDecode(piece.substr(nEq + 1)));
    }
    nStart = nAmp + 1;
  }
  return query;
}

std::string RawQuery(const httplib::Request& req) {
  const size_t nMark = req.target.find('?');
  return nMark == std::string::npos ? std::string() : req.target.substr(nMark + 1);
}

QueryList QueryOf(const httplib::Request& req) { return ParseQuery(RawQuery(req)); }

std::string QueryValue(const httplib::Request& req, std::string_view name) {
  for (const auto& [strKey, strValue] : QueryOf(req))
    if (strKey == name) return strValue;
  return std::string();
}

bool HasQueryValue(const httplib::Request& req, std::string_view name) {
  for (const auto& pair : QueryOf(req))
    if (pair.first == name) return true;
  return false;
}

bool RequestFields(const httplib::Request& req, FieldMap& fields) {
  const std::string strType = req.get_header_value("Content-Type");
  if (strType.find("json") != std::string::npos) return ParseFlatJsonObject(req.body, fields);
  const QueryList pairs = strType.find("x-www-form-urlencoded") != std::string::npos
                              ? ParseQuery(req.body)
                              : QueryOf(req);
  fields.clear();
  // The first of repeated names wins, as QueryValue does.
  for (const auto& [strKey, strValue] : pairs) fields.emplace(strKey, strValue);
  return true;
}

std::string FieldOr(const FieldMap& fields, const std::string& strName) {
  const auto it = fields.find(strName);
  return it == fields.end() ? std::string() : it->second;
}
