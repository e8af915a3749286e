// The attribute parsers over any value, and any attribute set on each kind of kit control,
// which is then laid out and painted off-screen. The input is the name, a NUL, the value.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "kit/UIlib.h"

// LeakSanitizer calls this hook by its C name and leaves out leaks whose stack matches a listed
// pattern, here anything allocated through fontconfig.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace DuiLib;

bool Within(LONG n) { return n >= -kMaxCoordinate && n <= kMaxCoordinate; }

// Each output starts with marker values of its own, so a parser that refuses the text after
// storing part of it is caught: a rectangle refused after its first number would no longer hold 1
// in left.
void CheckParsers(LPCTSTR pstrValue) {
  DWORD dwColor = 0;
  ParseColor(pstrValue, dwColor);
  RECT rc = {1, 2, 3, 4};
  if (ParseRect(pstrValue, rc)) {
    FUZZ_CHECK(Within(rc.left) && Within(rc.top) && Within(rc.right) && Within(rc.bottom));
  } else {
    FUZZ_CHECK(rc.left == 1 && rc.top == 2 && rc.right == 3 && rc.bottom == 4);
  }
  SIZE sz = {5, 6};
  if (ParseSize(pstrValue, sz)) {
    FUZZ_CHECK(Within(sz.cx) && Within(sz.cy));
  } else {
    FUZZ_CHECK(sz.cx == 5 && sz.cy == 6);
  }
  int n = 7;
  if (ParseInt(pstrValue, n)) {
    FUZZ_CHECK(Within(n));
  } else {
    FUZZ_CHECK(n == 7);
  }
  // Only an accepted result is checked here; a refusal may leave anything in the array.
  double ad[4] = {};
  if (ParseFractions(pstrValue, ad)) {
    for (double d : ad) FUZZ_CHECK(d >= 0.0 && d <= 1.0);
  }
  ParseBool(pstrValue);
  TImageInfo info;
  if (ParseImageString(pstrValue, info)) {
    FUZZ_CHECK(!info.sFile.IsEmpty());
    FUZZ_CHECK(info.rcSource.left >= 0 && info.rcSource.top >= 0 && info.rcSource.right >= 0 &&
               info.rcSource.bottom >= 0);
    FUZZ_CHECK(info.rcCorner.left >= 0 && info.rcCorner.top >= 0 && info.rcCorner.right >= 0 &&
               info.rcCorner.bottom >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = fuzz::Bytes(data, size);
  // Without a NUL the whole input is the name and the value is empty: "abc" sets abc to an empty
  // text.
  const std::wstring name = fuzz::Widen(fuzz::TakeUntilNul(rest));
  const std::wstring value = fuzz::Widen(rest);
  CheckParsers(value.c_str());
  if (name.empty()) return 0;

  const std::string& zip = fuzz::SkinZip();
  FUZZ_CHECK(!zip.empty());
  // The resource settings are static and outlive a run, so each input drops the previous ones
  // first.
  CPaintManagerUI::Term();
  FUZZ_CHECK(CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned int>(zip.size())));
  CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);

  CPaintManagerUI manager;
  auto* pRow = new CHorizontalLayoutUI();
  auto* pColumn = new CVerticalLayoutUI();
  auto* pBox = new CContainerUI();
  std::vector<CControlUI*> controls = {pRow, pColumn, pBox, new CLabelUI(), new CButtonUI(), new CControlUI()};
  pRow->Add(pColumn);
  pColumn->Add(pBox);
  // Leaves start at index 3: the label and the plain control go to the row, the button to the box
  // inside the column.
  for (size_t i = 3; i < controls.size(); ++i) (i % 2 ? pRow : pBox)->Add(controls[i]);
  FUZZ_CHECK(manager.AttachDialog(pRow));
  for (CControlUI* pControl : controls) pControl->SetAttribute(name.c_str(), value.c_str());
  manager.SetWindowAttribute(name.c_str(), value.c_str());
  // Exactly 64 * 48 * 4 = 12288 bytes with rows of 256, so a write past the last pixel leaves the
  // heap block, where AddressSanitizer can see it.
  std::vector<unsigned char> pixels(64 * 48 * 4);
  FUZZ_CHECK(manager.RenderTo(pixels.data(), 64, 48, 64 * 4));
  return 0;
}
