#pragma once

#include <string>

// Reads the machine type from the launcher's PE header (the file is never loaded) and gives
// "x64" or "x86" in arch. False for a missing or unreadable file, a file that is not a PE
// image, or any other machine type.
bool ReadLauncherArchitecture(const std::wstring& path, std::wstring& arch);
