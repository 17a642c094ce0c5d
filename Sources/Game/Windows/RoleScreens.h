#pragma once

// What the role and home-town screens share: their layout files, the series table and the texts.
class KIniFile;

// The five-element series 0..4 by their section names of "\ui\Series.ini".
extern const char* const g_RoleSeriesSections[5];
const char ROLE_SERIES_FILE[] = "\\ui\\Series.ini";

// Loads the layout file of the current scheme folder; 0 when it cannot be loaded.
int g_LoadSchemeLayout(KIniFile* pIni, const char* pszFile);
