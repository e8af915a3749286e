// Virtual-key codes and X key symbols (GDK key values), both ways: the key messages carry VK
// codes, and hot keys are grabbed by the key symbol's key code.
#pragma once

#include "win32/types.h"

// 0 for a key with no VK code. Letters give their capital whatever the case of the symbol.
UINT Win32VkFromKeyval(unsigned int keyval);
// 0 (no symbol) for a VK code the layer does not know.
unsigned int Win32KeyvalFromVk(UINT vk);
