// Shared by the demo service's tests: a service started in-process on a free port with a
// client pointed at it, and a small independent JSON reader, so the status report is checked
// by a parser that is not the service's own.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DemoServer.h"

namespace demotest {

struct SJson {
  enum EKind { Null, Bool, Number, String, Array, Object } eKind = Null;
  bool b = false;
  double n = 0;
  std::string s;
  std::vector<SJson> items;
  std::map<std::string, SJson> fields;

  // A missing key or index gives a null value, so chains like j["a"][0]["b"] never throw.
  const SJson& operator[](const std::string& strKey) const {
    static const SJson kNull;
    auto it = fields.find(strKey);
    return it == fields.end() ? kNull : it->second;
  }
  const SJson& operator[](size_t i) const {
    static const SJson kNull;
    return i < items.size() ? items[i] : kNull;
  }
  bool Has(const std::string& strKey) const { return fields.count(strKey) != 0; }
};

class CJsonParser {
 public:
  explicit CJsonParser(std::string_view text) : m_text(text) {}
  bool Parse(SJson& out) {
    if (!Value(out)) return false;
    Space();
    return m_i == m_text.size();
  }

 private:
  void Space() {
    while (m_i < m_text.size() && std::string_view(" \t\r\n").find(m_text[m_i]) != std::string_view::npos) ++m_i;
  }
  bool Eat(char c) {
    Space();
    if (m_i < m_text.size() && m_text[m_i] == c) return ++m_i, true;
    return false;
  }
  bool Word(std::string_view w) {
    if (m_text.substr(m_i, w.size()) != w) return false;
    m_i += w.size();
    return true;
  }
  bool Str(std::string& out) {
    if (!Eat('"')) return false;
    while (m_i < m_text.size() && m_text[m_i] != '"') {
      char c = m_text[m_i++];
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') { out += c; continue; }
      if (m_i >= m_text.size()) return false;
      c = m_text[m_i++];
      if (c == 'u') {
        if (m_i + 4 > m_text.size()) return false;
        unsigned v = static_cast<unsigned>(std::stoul(std::string(m_text.substr(m_i, 4)), nullptr, 16));
        m_i += 4;
        // The service escapes only ASCII and U+2028/U+2029 this way.
        if (v < 0x80) out += static_cast<char>(v);
        else { out += "\xE2\x80"; out += static_cast<char>(0x80 | (v & 0x3F)); }
      } else {
        const std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
        const size_t k = from.find(c);
        if (k == std::string_view::npos) return false;
        out += to[k];
      }
    }
    return Eat('"');
  }
  bool Value(SJson& v) {
    Space();
    if (m_i >= m_text.size()) return false;
    const char c = m_text[m_i];
    if (c == '"') return v.eKind = SJson::String, Str(v.s);
    if (c == '{') {
      v.eKind = SJson::Object;
      ++m_i;
      if (Eat('}')) return true;
      do {
        std::string k;
        SJson item;
        if (!Str(k) || !Eat(':') || !Value(item)) return false;
        v.fields[k] = std::move(item);
      } while (Eat(','));
      return Eat('}');
    }
    if (c == '[') {
      v.eKind = SJson::Array;
      ++m_i;
      if (Eat(']')) return true;
      do {
        v.items.emplace_back();
        if (!Value(v.items.back())) return false;
      } while (Eat(','));
      return Eat(']');
    }
    if (Word("true")) return v.eKind = SJson::Bool, v.b = true, true;
    if (Word("false")) return v.eKind = SJson::Bool, true;
    if (Word("null")) return true;
    size_t n = 0;
    try { v.n = std::stod(std::string(m_text.substr(m_i)), &n); } catch (...) { return false; }
    m_i += n;
    return v.eKind = SJson::Number, true;
  }

  std::string_view m_text;
  size_t m_i = 0;
};

inline SJson ParseJsonOrFail(const std::string& strText) {
  SJson j;
  EXPECT_TRUE(CJsonParser(strText).Parse(j)) << "not JSON: " << strText;
  return j;
}

// A fresh service per test, so each test sees only its own records.
class DemoService : public testing::Test {
 protected:
  void SetUp() override {
    m_pServer = std::make_unique<CDemoServer>(Options());
    ASSERT_TRUE(m_pServer->Start(0));
    m_pClient = std::make_unique<httplib::Client>("127.0.0.1", m_pServer->Port());
    m_pClient->set_connection_timeout(5);
    m_pClient->set_read_timeout(5);
    // Paths go out exactly as written, as the client's own requests do: httplib would
    // otherwise re-encode them ("+" as %2B) and hide how the service decodes them.
    m_pClient->set_url_encode(false);
  }
  void TearDown() override { m_pServer->Stop(); }
  virtual SDemoOptions Options() const { return {}; }

  std::string Base() const { return m_pServer->BaseUrl(); }

  // Body of a GET that must answer 200.
  std::string GetOk(const std::string& strPath) {
    auto res = m_pClient->Get(strPath.c_str());
    if (!res) {
      ADD_FAILURE() << "no answer for " << strPath;
      return {};
    }
    EXPECT_EQ(res->status, 200) << strPath;
    return res->body;
  }
  httplib::Result PostJson(const std::string& strPath, const std::string& strBody) {
    return m_pClient->Post(strPath.c_str(), strBody, "application/json");
  }
  SJson Status() { return ParseJsonOrFail(GetOk("/api/status")); }

  std::unique_ptr<CDemoServer> m_pServer;
  std::unique_ptr<httplib::Client> m_pClient;
};

inline bool Contains(const std::string& strHay, const std::string& strNeedle) {
  return strHay.find(strNeedle) != std::string::npos;
}

}  // namespace demotest
