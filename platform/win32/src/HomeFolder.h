// The user's home folder, for the per-user folders the layer names.
#pragma once

#include <string>

// $HOME when set and not empty, else the user database's entry for the real user; empty when
// neither names one. Never with a trailing "/" added or taken away.
std::string Win32HomeFolder();
