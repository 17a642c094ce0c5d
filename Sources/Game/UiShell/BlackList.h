#pragma once

// The black list: names whose chat is dropped, each with a note (the friend list's group of the
// unit "Sổ đen"), in byte order of the names. It lives for the process. Main thread only.
#include <string>

class KIniFile;

// Ignored for an empty name or a null note; a listed name gets the new note.
void g_AddBlackList(const char* pszName, const char* pszNote);
void g_RemoveBlackList(const char* pszName);
void g_ClearBlackList();
bool g_IsBlackListed(const char* pszName);
// The note of a listed name, null for a name not listed.
const char* g_GetBlackListNote(const char* pszName);
int  g_GetBlackListCount();
// Writes one key "%d" per entry, from nFirstIndex on, with the script line that adds the entry
// again; returns the next free index.
int  g_SaveBlackList(KIniFile* pIni, const char* pszSection, int nFirstIndex);

// A text as a script string literal: between double quotes, with a backslash before every double
// quote and backslash; control characters are written as escapes so that a line stays one line.
std::string g_ScriptString(const char* pszText);
