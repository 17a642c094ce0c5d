/*
 * Keeps a map from name to note and passes additions and removals on to the friend-list unit
 * through the UI script hooks. The map is changed first and the unit afterwards, so a call that
 * comes back from the unit's notifier meets a list already up to date. Clearing touches the map
 * alone. Saving turns the entries into script lines quoted by g_ScriptString.
 */
#include "BlackList.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "BlacklistNotify.h"
#include "KIniFile.h"
#include "UiScriptHooks.h"

namespace
{
std::map<std::string, std::string>& List()
{
    // Built on the first call, so the list is usable even while other static objects are still
    // being set up.
    static std::map<std::string, std::string> s_List;
    return s_List;
}
}

namespace
{
int BlackListUnit()
{
    // Callers take a negative unit as "no unit" and then work on the map alone.
    return g_UiScriptHooks.pfnFindUnit ? g_UiScriptHooks.pfnFindUnit(g_pszBlackListUnit) : -1;
}
}

void g_AddBlackList(const char* pszName, const char* pszNote)
{
    if (!pszName || !pszName[0] || !pszNote)
        return;
    // Stored ahead of the mirroring test, so the nested call from the notifier still sets its
    // note, and that later note stays.
    List()[pszName] = pszNote;
    // The unit's notifier notes the member's group here again while it is being added.
    static bool s_bMirroring = false;
    const int nUnit = BlackListUnit();
    if (s_bMirroring || nUnit < 0 || !g_UiScriptHooks.pfnAddUnitMember)
        return;
    s_bMirroring = true;
    g_UiScriptHooks.pfnAddUnitMember(nUnit, pszName, pszNote);
    s_bMirroring = false;
}

void g_RemoveBlackList(const char* pszName)
{
    // The erase count also ends the round trip: a call coming back through
    // BlacklistNotify::DeleteUnitMember finds the name gone and stops here.
    if (!pszName || !pszName[0] || List().erase(pszName) == 0)
        return;
    const int nUnit = BlackListUnit();
    if (nUnit >= 0 && g_UiScriptHooks.pfnDeleteUnitMember)
        g_UiScriptHooks.pfnDeleteUnitMember(nUnit, pszName, 1);
}

void g_ClearBlackList()
{
    List().clear();
}

bool g_IsBlackListed(const char* pszName)
{
    return pszName && pszName[0] && List().count(pszName) != 0;
}

const char* g_GetBlackListNote(const char* pszName)
{
    if (!pszName)
        return nullptr;
    auto it = List().find(pszName);
    // The pointer belongs to the map entry; it goes stale once the entry is removed or its note
    // replaced.
    return it == List().end() ? nullptr : it->second.c_str();
}

int g_GetBlackListCount()
{
    return static_cast<int>(List().size());
}

std::string g_ScriptString(const char* pszText)
{
    std::string text = "\"";
    // Read as unsigned bytes, or letters above 127 would be negative and count as control
    // characters below.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText ? pszText : ""); *p; ++p)
    {
        if (*p == '"' || *p == '\\')
        {
            text += '\\';
            text += static_cast<char>(*p);
        }
        else if (*p < 32)
        {
            char szEscape[8];
            // Three decimal digits in every case, so a digit that follows is not drawn into the
            // escape: byte 10 and then "5" gives \0105.
            std::snprintf(szEscape, sizeof szEscape, "\\%03u", *p);
            text += szEscape;
        }
        else
        {
            text += static_cast<char>(*p);
        }
    }
    return text + '"';
}

int g_SaveBlackList(KIniFile* pIni, const char* pszSection, int nFirstIndex)
{
    int nIndex = nFirstIndex;
    if (!pIni || !pszSection)
        return nIndex;
    for (const auto& entry : List())
    {
        const std::string line =
            "AddBlackList(" + g_ScriptString(entry.first.c_str()) + ", " + g_ScriptString(entry.second.c_str()) + ")";
        char szKey[16];
        // Three entries from index 5 on take the keys 5, 6 and 7, and 8 is returned.
        std::snprintf(szKey, sizeof szKey, "%d", nIndex++);
        pIni->WriteString(pszSection, szKey, line.c_str());
    }
    return nIndex;
}
