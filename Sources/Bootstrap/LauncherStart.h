#pragma once

#include <string>

// The outside launcher, beside the bootstrap.
#define LAUNCHER_NAME L"TQLauncher.exe"

// Starts the launcher from the program folder with the bootstrap's arguments and does not wait.
bool StartLauncher(const std::wstring& folder, const wchar_t* pszArgs);

// The quoted launcher path, then one blank and the arguments when there are any.
std::wstring MakeLauncherCommandLine(const std::wstring& launcherPath, const wchar_t* pszArgs);
