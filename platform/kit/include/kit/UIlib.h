// The window kit in one include.
#pragma once

#include "kit/DuiString.h"
#include "kit/UIAttribute.h"
#include "kit/UIButton.h"
#include "kit/UIContainer.h"
#include "kit/UIControl.h"
#include "kit/UIDefine.h"
#include "kit/UIDlgBuilder.h"
#include "kit/UILabel.h"
#include "kit/UILayout.h"
#include "kit/UIManager.h"
#include "kit/UIResourceManager.h"
#include "kit/UIXmlDepth.h"
#include "kit/ZipArchive.h"
