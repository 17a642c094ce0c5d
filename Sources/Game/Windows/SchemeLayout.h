#pragma once

// A window's layout file in a scheme folder ("<folder>\<file>"): false when the path does not fit
// or the file cannot be loaded. Without a folder, the current scheme's.
class KIniFile;

bool g_LoadSchemeLayout(KIniFile& ini, const char* pszFile, const char* pszScheme = nullptr);
