#pragma once

#include <string>

// The folder the bootstrap runs from (ending in its separator), or empty when it cannot be told.
std::wstring GetProgramFolder();
// The folder part of a module file name of uLength units, as GetModuleFileNameW gave it.
std::wstring ProgramFolderFromModuleName(const wchar_t* pszName, unsigned long uLength);

// FNV-1a (64-bit) over the folder's UTF-16 units, ASCII letters folded to lower case.
unsigned long long HashProgramFolder(const std::wstring& folder);
// "Local\HRZN-Bootstrap-<hash>": one bootstrap per folder at a time.
std::wstring MakeBootstrapMutexName(const std::wstring& folder);
