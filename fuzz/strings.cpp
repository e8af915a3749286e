// The string helpers: UTF-8, UTF-16 and wide conversions of the layers over any bytes, and
// the kit's string class driven by the input as a short program of operations on two
// strings (each may point into its own text).
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "kit/DuiString.h"
#include "runtime/cef_string.h"
#include "win32/Utf8.h"

namespace {

using DuiLib::CDuiString;

void CheckConversions(std::string_view bytes) {
  bool bInvalid = false;
  const std::wstring wide = Win32DecodeUtf8(bytes, &bInvalid);
  bool bReplaced = false;
  const std::string back = Win32EncodeUtf8(wide, &bReplaced);
  FUZZ_CHECK(!bReplaced);  // decoded text is always scalar values
  if (!bInvalid) FUZZ_CHECK(back == bytes);
  FUZZ_CHECK(Win32DecodeUtf8(back) == wide);  // a second pass changes nothing

  // The runtime's UTF-16: the same text through every form.
  const CefString fromUtf8{std::string(bytes)};
  FUZZ_CHECK(fromUtf8.ToWString() == wide);  // one decoder for every layer
  const CefString fromWide(wide);
  FUZZ_CHECK(fromWide.ToString() == back);
  FUZZ_CHECK(CefString(fromWide.ToString16()).ToWString() == wide);

  // Raw wide values (surrogates, values past U+10FFFF) encode to something that decodes.
  std::wstring raw(bytes.size() / sizeof(wchar_t), L'\0');
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = reinterpret_cast<const wchar_t*>(bytes.data())[i];
  const std::string rawBytes = Win32EncodeUtf8(raw);
  bool bRawInvalid = false;
  Win32DecodeUtf8(rawBytes, &bRawInvalid);
  FUZZ_CHECK(!bRawInvalid);
  const std::u16string utf16(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  (void)CefString(utf16).ToString();
  (void)CefString(utf16).ToWString();
}

void RunProgram(std::string_view program, const std::wstring& text) {
  CDuiString a(text.c_str()), b(L"ab");
  for (size_t i = 0; i + 1 < program.size() && i < 64; i += 2) {
    const int n = static_cast<signed char>(program[i + 1]);
    CDuiString& s = program[i] & 0x80 ? b : a;
    const CDuiString& o = program[i] & 0x80 ? a : b;
    switch (program[i] & 0x1F) {
      case 0: s.Append(o); break;
      case 1: s.Append(s.GetData() + std::min(std::max(n, 0), s.GetLength())); break;
      case 2: s = s.Mid(n, n / 2); break;
      case 3: s = s.Left(n); break;
      case 4: s = s.Right(n); break;
      case 5: s.Find(o.GetData(), n); break;
      case 6: s.Find(static_cast<TCHAR>(n), n); break;
      case 7: s.ReverseFind(static_cast<TCHAR>(n)); break;
      case 8: s.Replace(o.GetData(), s.GetData()); break;
      case 9: s.Format(L"%s|%d|%.3s", s.GetData(), n, o.GetData()); break;
      case 10: s.SmallFormat(L"%s%s", s.GetData(), s.GetData()); break;
      case 11: s.MakeUpper(); break;
      case 12: s.MakeLower(); break;
      case 13: s.SetAt(n, L'x'); break;
      case 14: s.Assign(s.GetData() + std::min(std::max(n, 0), s.GetLength()), n); break;
      case 15: s = s.Left(n) + s; break;
      case 16: s = s + o; break;
      case 17: s += s; break;
      case 18: s = s.GetData() + std::min(std::max(n, 0), s.GetLength()); break;
      case 19: s.Compare(o); s.CompareNoCase(o); break;
      case 20: s.Assign(o.GetData() + std::min(std::max(n, 0), o.GetLength())); break;
      case 21: s.Empty(); break;
      case 22: s = CDuiString(text.c_str(), n); break;
      default: s += static_cast<TCHAR>(n); break;
    }
    // Keep the strings small: a program of appends must not grow them without bound.
    if (s.GetLength() > 4096) s = s.Left(4096);
    FUZZ_CHECK(s.GetLength() >= 0 && s.GetData()[s.GetLength()] == L'\0');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 16) return 0;  // tools/fuzz.sh: own_limit
  std::string_view rest = fuzz::Bytes(data, size);
  CheckConversions(rest);
  const std::string_view program = fuzz::TakeUntilNul(rest);
  RunProgram(program, Win32DecodeUtf8(rest));
  return 0;
}
