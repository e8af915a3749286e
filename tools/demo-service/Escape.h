// Escaping for every value the demo service echoes back. Query strings, request bodies and
// the client's answers all reach pages, scripts, XML and JSON through these functions and
// nothing else, so a value can never become markup or code.
#pragma once

#include <map>
#include <string>
#include <string_view>

// Well-formed UTF-8: every invalid sequence becomes U+FFFD. Bodies and deciphered text may
// be arbitrary bytes, and JSON readers and the page's script refuse broken UTF-8.
std::string SanitizeUtf8(std::string_view text);

// Text safe inside HTML element content and in single- or double-quoted attributes.
std::string HtmlEscape(std::string_view text);

// A quoted JSON string. "<", ">", "&", U+2028 and U+2029 are written as \u escapes too, so the
// same literal can sit inside a <script> element without ending it or breaking the script.
std::string JsonQuote(std::string_view text);

// Text safe inside a double-quoted XML attribute.
std::string XmlAttrEscape(std::string_view text);

// True for an absolute http:// or https:// address; links are offered only for these, never
// for javascript: or data: addresses taken from a query.
bool IsHttpUrl(std::string_view url);

// Fills "{{NAME}}" placeholders of a page template; values are inserted as given, so callers
// escape them for the place they go. Unknown placeholders are left as they are.
std::string FillTemplate(std::string_view tpl, const std::map<std::string, std::string>& values);

// Percent-encoding for a query value: every byte but A-Z a-z 0-9 - _ . ~ becomes %XX.
std::string PercentEncode(std::string_view text);
