#pragma once
// Where the tool finds pdftk.exe: beside itself, where users put it for the
// tool; else where a user who runs pdftk by hand has it, on PATH; else
// where the PDFtk Server installer puts it.
#include <string>
#include <vector>

#include "sys/text.h"

// The folders to look in for pdftk.exe, in order, each once (by Windows'
// case-blind comparison, without trailing separators): the tool's own
// folder; each folder of the PATH value, in order; "PDFtk Server\bin" under
// each Program Files folder given. A PATH entry may be quoted. An empty or
// relative entry ("bin", "\bin", "C:bin") is left out, since it would name
// another folder from each current folder or drive, and so are the device
// forms "\\?\" and "\\.\"; so is an unset or relative Program Files folder.
std::vector<std::wstring> PdftkFolders(const std::wstring& toolFolder, const std::wstring& path,
                                       const std::vector<std::wstring>& programFilesFolders);

// The folder of the first pdftk.exe among PdftkFolders for the tool's folder
// and this process's PATH, %ProgramFiles%, %ProgramFiles(x86)% and
// %ProgramW6432%, spelled for the ANSI calls (the tool's own folder exactly
// as RunDirectory gives it); "" when there is none.
Text FindPdftkFolder();

// For tests: called with each folder before it is looked at (a test holds
// the search there on a gate, as a dead network entry on PATH would hold
// it); NULL: none. The search runs off the window's thread (see RunAside).
void SetProbeHook(void (*hook)(const std::wstring& folder));
