// "app:" addresses: which ones name something (and so are stopped), and what they name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "ui/AppAddress.h"

namespace {

struct SCase {
  const char* name;
  const wchar_t* pszUrl;
  std::vector<std::wstring> pieces;
};

void PrintTo(const SCase& c, std::ostream* os) { *os << c.name; }

class AppAddressCases : public testing::TestWithParam<SCase> {};

TEST_P(AppAddressCases, PiecesAreTheTrimmedRunsUpToTheFirstBlankOne) {
  const SCase& c = GetParam();
  std::vector<std::wstring> pieces;
  for (const DuiLib::CDuiString& piece : AppAddressPieces(c.pszUrl)) pieces.emplace_back(piece.GetData());
  EXPECT_EQ(pieces, c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    AppAddress, AppAddressCases,
    testing::Values(
        // Nothing after the prefix but separators and white space: nothing named.
        SCase{"prefix alone", L"app:", {}},
        SCase{"only separators", L"app:|||", {}},
        SCase{"only white space and separators", L"app: |\t| \r\n|", {}},
        SCase{"one command", L"app:open", {L"open"}},
        SCase{"command and arguments trimmed", L"app:  open | a b |c ", {L"open", L"a b", L"c"}},
        SCase{"empty runs skipped", L"app:||cmd||arg|", {L"cmd", L"arg"}},
        // A blank run ends the list: what comes after it is not read, even a first piece.
        SCase{"blank run ends the list", L"app:cmd| |arg", {L"cmd"}},
        SCase{"blank first run names nothing", L"app: |cmd", {}},
        SCase{"non-ASCII piece", L"app:打开|参数", {L"打开", L"参数"}},
        // The prefix is exact and at the start.
        SCase{"prefix in another case", L"App:open", {}},
        SCase{"prefix after white space", L" app:open", {}},
        SCase{"prefix inside an address", L"http://game.example/app:open", {}},
        SCase{"no address", nullptr, {}}),
    ByCaseName());

}  // namespace
