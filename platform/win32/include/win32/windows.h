// The Win32 subset in one include.
#pragma once

#include "win32/types.h"
#include "win32/kernel.h"
#include "win32/ole.h"
#include "win32/user.h"
#include "win32/shellapi.h"
