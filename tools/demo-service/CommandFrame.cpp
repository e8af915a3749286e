// A small page meant to sit in a sub-frame of the login or play page: on load it sends one
// command through the client's script bridge, as a part of the game embedded from another
// address would, and reports what the call returned. Served on either name of this machine,
// it lets a test tell commands from the game's own host apart from those of another host.
#include "Escape.h"
#include "Pages.h"

std::string CommandFramePageHtml(const QueryList& query) {
  std::string strCommand;
  std::string strArgs = "[";
  for (const auto& [strKey, strValue] : query) {
    if (strKey == "cmd") strCommand = strValue;
    if (strKey == "arg") strArgs += (strArgs.size() > 1 ? "," : "") + JsonQuote(strValue);
  }
  strArgs += "]";
  return FillTemplate(R"HTML(<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><title>子框架 {{COMMAND_HTML}}</title></head>
<body style="margin:0;font:12px sans-serif;color:#9fb3cc;background:#06101f">
<span id="result">…</span>
<script>
(function () {
  'use strict';
  var command = {{COMMAND_JS}}, args = {{ARGS_JS}};
  var result = '(no bridge)';
  if (command && typeof window.JsCallWindowsClient === 'function') {
    try { result = String(window.JsCallWindowsClient.apply(window, [command].concat(args))); }
    catch (e) { result = 'threw ' + e.message; }
  }
  document.getElementById('result').textContent = command + ' → ' + result;
  fetch('/api/event', { method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ kind: 'frame-call', detail: location.hostname + ' ' + command + ' ' + result }) })
    .catch(function () {});
})();
</script>
</body>
</html>
)HTML",
                      {{"COMMAND_HTML", HtmlEscape(strCommand)},
                       {"COMMAND_JS", JsonQuote(strCommand)},
                       {"ARGS_JS", strArgs}});
}
