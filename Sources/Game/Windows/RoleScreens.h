#pragma once

// What the role and home-town screens share: their layout files, the series table and the texts.
class KIniFile;

// The five-element series 0..4 by their section names of "\ui\Series.ini".
extern const char* const g_RoleSeriesSections[5];
const char ROLE_SERIES_FILE[] = "\\ui\\Series.ini";

// Loads the layout file of the current scheme folder; 0 when it cannot be loaded.
int g_LoadSchemeFile(KIniFile* pIni, const char* pszFile);
// The same; on a 1024 x 768 screen the window's section
// then stands at the given place. 0 when the file cannot be loaded.
int g_LoadSchemeLayout(KIniFile* pIni, const char* pszFile, const char* pszSection, int nLeft1024, int nTop1024);
