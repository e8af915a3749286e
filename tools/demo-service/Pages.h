// The service's HTML pages. Every builder escapes what it is given; callers pass raw values.
#pragma once

#include <string>

#include "DemoRecorder.h"
#include "RequestFields.h"

// The shared azure-and-gold style sheet, for pages that build their own document.
const char* ThemeCss();

// A complete page in the house style: strTitle (text) above strBodyHtml (markup the caller
// has already escaped).
std::string FramePage(const std::string& strTitle, const std::string& strBodyHtml);

// The plain sites - official site, customer service, payment, forum, pop-ups: a heading,
// a line of explanation and a table of the query parameters the page received.
std::string QueryEchoPageHtml(const std::string& strTitle, const std::string& strLead,
                              const QueryList& query);

std::string NotFoundPageHtml(const std::string& strPath);

// The login page; strGameName and strFrom come from its query. strDriver is the page
// driver's script ("" when the service does not drive pages); a non-empty strHold adds an
// image the service answers only when that hold is released (see CPageDriver). A non-empty
// strAgain makes the page walk to the play entry by itself once that hold is released (after
// an "again" event), as a login page that logs the player in by itself does, whether shown
// or hidden.
std::string LoginPageHtml(const std::string& strGameName, const std::string& strFrom,
                          const std::string& strDriver = std::string(),
                          const std::string& strHold = std::string(),
                          const std::string& strAgain = std::string());

// The play entry: the canvas game and the panel of client commands. strPayUrl is the full
// payment address the panel hands to the client.
std::string PlayPageHtml(const std::string& strUid, const std::string& strServer,
                         const std::string& strPayUrl, const std::string& strDriver = std::string());
// The canvas game's script, inlined into the play page.
const char* SwordGameScript();

// A page for a sub-frame that sends the command "cmd" with every "arg" of the query, in
// order, through the script bridge on load and reports the call as a "frame-call" event
// ("<host> <command> <result>").
std::string CommandFramePageHtml(const QueryList& query);

// What the credentialed link carried, and a way on to its target.
std::string TokenLinkPageHtml(const STokenLinkRecord& record);

// The status report for people (/status) and for scripts and tests (/api/status).
std::string StatusPageHtml(const SDemoSnapshot& snapshot, const std::string& strBaseUrl);
std::string StatusJson(const SDemoSnapshot& snapshot, const std::string& strBaseUrl);
