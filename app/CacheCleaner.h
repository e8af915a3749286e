// Removal of everything below the browser cache folder. Best effort: whatever cannot be
// deleted (files the running browser holds open, protected folders) stays, with one line on
// standard output, and the walk goes on.
#pragma once

// Deletes every file and sub-folder below the folder named by pszPattern, a folder path
// followed by the separator and "*"; the folder itself stays. Symbolic links are deleted as
// links, never followed. A path that would not fit its 260-byte buffer is skipped.
void DeleteFolderContents(const char* pszPattern);

// Prints the line for the current C run-time error number; pszName may be null.
void ReportDeleteError(const char* pszName);
