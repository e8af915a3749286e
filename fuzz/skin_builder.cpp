// A skin layout from any bytes: built (with the system's custom tags answered as the windows
// answer them), laid out and painted off-screen with the real skin's images and fonts. No
// display is needed: painting goes to a cairo image surface.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "kit/UIlib.h"
#include "win32/strings.h"

// fontconfig, brought up by pango, keeps caches for the life of the process and drops its
// last pointers to some of them; they are not the kit's.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace DuiLib;

class CSystemTags : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (_wcsicmp(pstrClass, L"Wnd") == 0) return new CContainerUI();
    if (_wcsicmp(pstrClass, L"CefBrowser") == 0) return new CControlUI();
    return nullptr;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& zip = fuzz::SkinZip();
  FUZZ_CHECK(!zip.empty());
  // Shared fonts a layout adds are process-wide: start each input from the same state.
  CPaintManagerUI::Term();
  FUZZ_CHECK(CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned int>(zip.size())));
  CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);

  CSystemTags tags;
  CPaintManagerUI manager;
  CControlUI* pRoot = CDialogBuilder::CreateFromUtf8(reinterpret_cast<const char*>(data), size, &tags, &manager);
  if (pRoot == nullptr) return 0;
  FUZZ_CHECK(manager.AttachDialog(pRoot));
  // At the size the layout asks for, within a small canvas, and once more at a sliver.
  const SIZE szInit = manager.GetInitSize();
  const int cx = std::clamp<int>(szInit.cx, 1, 320), cy = std::clamp<int>(szInit.cy, 1, 240);
  std::vector<unsigned char> pixels(static_cast<size_t>(cx) * cy * 4);
  FUZZ_CHECK(manager.RenderTo(pixels.data(), cx, cy, cx * 4));
  FUZZ_CHECK(manager.RenderTo(pixels.data(), 1, 1, 4));
  return 0;
}
