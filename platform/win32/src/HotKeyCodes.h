// Virtual-key codes and X key symbols (GDK key values), both ways: the key messages carry VK
// codes, and hot keys are grabbed by the key symbol's key code.
#pragma once

#include <string>

#include "win32/types.h"

// 0 for a key with no VK code. Letters give their capital whatever the case of the symbol.
UINT Win32VkFromKeyval(unsigned int keyval);
// 0 (no symbol) for a VK code the layer does not know.
unsigned int Win32KeyvalFromVk(UINT vk);
// The trigger the desktop portal's global shortcuts are asked for ("ALT+q", "CTRL+SHIFT+F9"):
// its modifiers, then the key symbol's name in lower case; "" for a key the layer does not know.
std::string Win32ShortcutTrigger(UINT fsModifiers, UINT vk);
