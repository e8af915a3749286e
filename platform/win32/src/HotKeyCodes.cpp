// The VK code table (see HotKeyCodes.h).
#include "HotKeyCodes.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

#include "win32/user.h"

namespace {

struct SKeyPair {
  UINT vk;
  unsigned int keyval;
};

// Keys whose codes do not follow from a range. The first pair of a VK code is the symbol a hot
// key grabs; further pairs name other symbols that give the same code.
const SKeyPair kKeys[] = {
    {0x08, GDK_KEY_BackSpace}, {0x09, GDK_KEY_Tab}, {0x09, GDK_KEY_ISO_Left_Tab},
    {0x0D, GDK_KEY_Return}, {0x0D, GDK_KEY_KP_Enter}, {0x10, GDK_KEY_Shift_L},
    {0x10, GDK_KEY_Shift_R}, {0x11, GDK_KEY_Control_L}, {0x11, GDK_KEY_Control_R},
    {0x12, GDK_KEY_Alt_L}, {0x12, GDK_KEY_Alt_R}, {0x12, GDK_KEY_Meta_L}, {0x13, GDK_KEY_Pause},
    {0x14, GDK_KEY_Caps_Lock}, {0x1B, GDK_KEY_Escape}, {0x20, GDK_KEY_space},
    {0x21, GDK_KEY_Page_Up}, {0x21, GDK_KEY_KP_Page_Up}, {0x22, GDK_KEY_Page_Down},
    {0x22, GDK_KEY_KP_Page_Down}, {0x23, GDK_KEY_End}, {0x23, GDK_KEY_KP_End},
    {0x24, GDK_KEY_Home}, {0x24, GDK_KEY_KP_Home}, {0x25, GDK_KEY_Left}, {0x25, GDK_KEY_KP_Left},
    {0x26, GDK_KEY_Up}, {0x26, GDK_KEY_KP_Up}, {0x27, GDK_KEY_Right}, {0x27, GDK_KEY_KP_Right},
    {0x28, GDK_KEY_Down}, {0x28, GDK_KEY_KP_Down}, {0x2C, GDK_KEY_Print},
    {0x2D, GDK_KEY_Insert}, {0x2D, GDK_KEY_KP_Insert}, {0x2E, GDK_KEY_Delete},
    {0x2E, GDK_KEY_KP_Delete}, {0x5B, GDK_KEY_Super_L}, {0x5C, GDK_KEY_Super_R},
    {0x5D, GDK_KEY_Menu}, {0x6A, GDK_KEY_KP_Multiply}, {0x6B, GDK_KEY_KP_Add},
    {0x6D, GDK_KEY_KP_Subtract}, {0x6E, GDK_KEY_KP_Decimal}, {0x6F, GDK_KEY_KP_Divide},
    {0x90, GDK_KEY_Num_Lock}, {0x91, GDK_KEY_Scroll_Lock}, {0xBA, GDK_KEY_semicolon},
    {0xBA, GDK_KEY_colon}, {0xBB, GDK_KEY_equal}, {0xBB, GDK_KEY_plus}, {0xBC, GDK_KEY_comma},
    {0xBC, GDK_KEY_less}, {0xBD, GDK_KEY_minus}, {0xBD, GDK_KEY_underscore},
    {0xBE, GDK_KEY_period}, {0xBE, GDK_KEY_greater}, {0xBF, GDK_KEY_slash},
    {0xBF, GDK_KEY_question}, {0xC0, GDK_KEY_grave}, {0xC0, GDK_KEY_asciitilde},
    {0xDB, GDK_KEY_bracketleft}, {0xDB, GDK_KEY_braceleft}, {0xDC, GDK_KEY_backslash},
    {0xDC, GDK_KEY_bar}, {0xDD, GDK_KEY_bracketright}, {0xDD, GDK_KEY_braceright},
    {0xDE, GDK_KEY_apostrophe}, {0xDE, GDK_KEY_quotedbl},
};

}  // namespace

UINT Win32VkFromKeyval(unsigned int keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return keyval - GDK_KEY_a + 'A';
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return keyval;
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return keyval;
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return keyval - GDK_KEY_F1 + 0x70;
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return keyval - GDK_KEY_KP_0 + 0x60;
  // Shifted digits still name the digit key on a US layout, as VK codes do.
  static const unsigned int kShiftedDigits[] = {
      GDK_KEY_parenright, GDK_KEY_exclam, GDK_KEY_at, GDK_KEY_numbersign, GDK_KEY_dollar,
      GDK_KEY_percent, GDK_KEY_asciicircum, GDK_KEY_ampersand, GDK_KEY_asterisk,
      GDK_KEY_parenleft};
  for (UINT i = 0; i < 10; ++i) {
    if (kShiftedDigits[i] == keyval) return '0' + i;
  }
  for (const SKeyPair& pair : kKeys) {
    if (pair.keyval == keyval) return pair.vk;
  }
  return 0;
}

unsigned int Win32KeyvalFromVk(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return GDK_KEY_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return GDK_KEY_0 + (vk - '0');
  if (vk >= 0x70 && vk <= 0x87) return GDK_KEY_F1 + (vk - 0x70);
  if (vk >= 0x60 && vk <= 0x69) return GDK_KEY_KP_0 + (vk - 0x60);
  for (const SKeyPair& pair : kKeys) {
    if (pair.vk == vk) return pair.keyval;
  }
  return 0;
}

std::string Win32ShortcutTrigger(UINT fsModifiers, UINT vk) {
  const unsigned int keyval = Win32KeyvalFromVk(vk);
  const char* pszName = keyval ? gdk_keyval_name(gdk_keyval_to_lower(keyval)) : nullptr;
  if (!pszName) return std::string();
  std::string trigger;
  if (fsModifiers & MOD_CONTROL) trigger += "CTRL+";
  if (fsModifiers & MOD_ALT) trigger += "ALT+";
  if (fsModifiers & MOD_SHIFT) trigger += "SHIFT+";
  if (fsModifiers & MOD_WIN) trigger += "LOGO+";
  return trigger + pszName;
}
