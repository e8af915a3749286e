// What the runtime received and applied, read back from its own state (the web context it
// created), for tests and diagnostics. Not used by the system's code.
#pragma once

#include <string>
#include <vector>

struct CefRuntimeProbe {
  bool initialized = false;        // between a successful CefInitialize and CefShutdown
  int initialize_calls = 0;        // CefInitialize calls that succeeded
  int shutdown_calls = 0;
  int no_sandbox = 0;
  int multi_threaded_message_loop = 0;
  int command_line_args_disabled = 0;
  int single_process = 0;
  int ignore_certificate_errors = 0;
  std::string locale;              // as given
  std::string command_line;        // the browser command line after the application's additions
  std::string base_data_directory; // as the web context's data manager reports it
  std::string base_cache_directory;
  std::vector<std::string> preferred_languages;  // as applied to the web context
  // Read from the live browsers' own WebKit settings (UI thread): "1" every one has web
  // security off, "0" none has, "mixed" otherwise; "no-browser" while there is none to read.
  std::string web_security_disabled = "no-browser";
  // What became of the "disable-web-security" switch: "absent", or "whitelist-only" when it
  // was given (web security stays on in every view; only the whitelist opens reads).
  std::string web_security_switch = "absent";
  // The cross-origin whitelist as it stands, "source>protocol://domain" entries ("*." before
  // a domain given with its sub-domains), joined with ",".
  std::string cross_origin_whitelist;
  // What the data manager was given through WebKit's own proxy call ("no-proxy", "default",
  // "custom"), or "unset" when the call was never made and WebKit follows the system's
  // settings. WebKit offers no way to read the mode back; tests show it by where requests go.
  std::string proxy_mode_given = "unset";
  bool tls_errors_ignored = false;      // as the data manager reports it
};

// Main thread (it asks the live data manager). After CefShutdown the fields read from it are
// empty again; the others keep what was applied.
CefRuntimeProbe CefGetRuntimeProbe();

// When ZQGAME_RUNTIME_REPORT names a file, CefShutdown writes the probe there as key=value
// lines (lists joined with ","), so tests of the whole program can read what the runtime got.
// One line per field in the order above, keys are the field names, flags are 1 or 0. It is
// written while the context is still live, with shutdown_calls already counting that call.
