// The page both sides of the bridge bench load: one call at a time, the next one made from the
// answer, and a last call saying it is done. Both sides time the trips on their own side, as
// the gap between one call's arrival and the next one's (answer script, page callback, next
// message); the page's performance.now() is coarsened to whole milliseconds, too coarse for a
// trip well under one. The page makes nCalls + 1 calls so that there are nCalls gaps.
#pragma once

#include <cctype>
#include <cstring>
#include <string>

inline std::string BridgePageHtml(int nCalls) {
  return "<!doctype html><html><head><title>bridge bench</title></head><body><p>bridge bench</p><script>\n"
         "const total = " + std::to_string(nCalls + 1) + "; let made = 0;\n"
         "function next() { ++made; JsCallWindowsClient('GetMac', 'x'); }\n"
         "function ReturnMac(command, mac) {\n"
         "  if (made < total) next(); else JsCallWindowsClient('Done', '');\n"
         "}\n"
         "window.addEventListener('load', () => next());\n"
         "</script></body></html>";
}

// The page as a data: URL, which both sides load, so that neither needs a server.
inline std::string BridgeDataUrl(const std::string& strHtml) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "data:text/html;charset=utf-8,";
  for (unsigned char c : strHtml) {
    if (std::isalnum(c) || std::strchr("-_.~", c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}
