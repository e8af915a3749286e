#include "RuntimeReport.h"

#include <cstdio>
#include <vector>

namespace {

void AddLine(std::string& out, const char* pszKey, std::string value) {
  for (char& c : value)
    if (c == '\n' || c == '\r') c = ' ';
  out += pszKey;
  out += '=';
  out += value;
  out += '\n';
}

void AddLine(std::string& out, const char* pszKey, int nValue) { AddLine(out, pszKey, std::to_string(nValue)); }

void AddLine(std::string& out, const char* pszKey, bool bValue) { AddLine(out, pszKey, std::string(bValue ? "1" : "0")); }

void AddLine(std::string& out, const char* pszKey, const std::vector<std::string>& values) {
  std::string joined;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) joined += ',';
    joined += values[i];
  }
  AddLine(out, pszKey, joined);
}

}  // namespace

std::string FormatRuntimeReport(const CefRuntimeProbe& probe) {
  std::string out;
  AddLine(out, "initialized", probe.initialized);
  AddLine(out, "initialize_calls", probe.initialize_calls);
  AddLine(out, "shutdown_calls", probe.shutdown_calls);
  AddLine(out, "no_sandbox", probe.no_sandbox);
  AddLine(out, "multi_threaded_message_loop", probe.multi_threaded_message_loop);
  AddLine(out, "command_line_args_disabled", probe.command_line_args_disabled);
  AddLine(out, "single_process", probe.single_process);
  AddLine(out, "ignore_certificate_errors", probe.ignore_certificate_errors);
  AddLine(out, "locale", probe.locale);
  AddLine(out, "command_line", probe.command_line);
  AddLine(out, "base_data_directory", probe.base_data_directory);
  AddLine(out, "base_cache_directory", probe.base_cache_directory);
  AddLine(out, "preferred_languages", probe.preferred_languages);
  AddLine(out, "web_security_disabled", probe.web_security_disabled);
  AddLine(out, "web_security_switch", probe.web_security_switch);
  AddLine(out, "cross_origin_whitelist", probe.cross_origin_whitelist);
  AddLine(out, "proxy_mode_given", probe.proxy_mode_given);
  AddLine(out, "tls_errors_ignored", probe.tls_errors_ignored);
  return out;
}

bool WriteRuntimeReport(const char* pszPath, const CefRuntimeProbe& probe) {
  if (!pszPath || !*pszPath) return false;
  std::FILE* pFile = std::fopen(pszPath, "w");
  if (!pFile) return false;
  const std::string text = FormatRuntimeReport(probe);
  const bool bWritten = std::fwrite(text.data(), 1, text.size(), pFile) == text.size();
  return std::fclose(pFile) == 0 && bWritten;
}
