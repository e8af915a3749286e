// The one rule by which the layer's file calls turn names into the file system's bytes and
// back, wide names and narrow (ANSI code page) names alike, so that any name a call reports
// can be handed back to any other call, wide or narrow, and reaches the same file.
//
// The file system's bytes follow GLib's rule, which GTK below the layers follows too (WebKit
// does not: it takes and writes every path as UTF-8): the first character set in $G_FILENAME_ENCODING ("@locale" being the locale's), else
// the locale's character set when $G_BROKEN_FILENAMES is set, else UTF-8. The locale is the
// one CP_ACP reads from the environment. Conversions are strict: a name that the file system's
// or the ANSI character set cannot hold fails instead of being changed into another name.
// "*" and "?" are ordinary characters of Linux file names (a $HOME or $XDG_CONFIG_HOME may
// hold them), so every call but a search takes them literally; only a search's last component
// is a pattern. A name a search had to report with "?" for a character therefore reaches the
// file literally named so, if there is one, and never the file it was reported for.
#pragma once

#include <string>
#include <string_view>

// File-system bytes for a wide or a narrow name; false when it cannot be represented.
bool Win32FileNameFromWide(std::wstring_view name, std::string& bytes);
bool Win32FileNameFromAnsi(std::string_view name, std::string& bytes);

// The wide name for file-system bytes; false when they are not valid in its character set.
bool Win32FileNameToWide(std::string_view bytes, std::wstring& name);

// The narrow name for file-system bytes, as a search reports it: strict when the name can be
// represented (true); otherwise "?" for what cannot (false), as Windows reports such a name.
bool Win32FileNameToAnsi(std::string_view bytes, std::string& name);
