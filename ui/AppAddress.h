// "app:" addresses: a page can name a client command by navigating to
// "app:<command>|<argument>|...". The client acts on none of them today; it only keeps such a
// navigation from going on when it names something.
#pragma once

#include <vector>

#include "kit/DuiString.h"

// The pieces of an "app:" address (the prefix exactly so, letter case included): the runs
// between "|" characters, empty runs skipped, each trimmed of white space, in order up to the
// first one that is nothing but white space. Empty for any other address, and for an "app:"
// address that names nothing.
std::vector<DuiLib::CDuiString> AppAddressPieces(LPCTSTR pszUrl);
