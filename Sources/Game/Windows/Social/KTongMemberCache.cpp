/*
 * Stores guild member lists in one ini file in the temp folder, with a section for each pair of
 * guild and list type. A section holds entries numbered from 0 and a "Count" that tells Read where
 * to stop. The writing calls load the file, change one section and save the whole file, so the
 * lists of other guilds are kept. Nothing is held in memory between calls.
 */
#include "KTongMemberCache.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "FilePath.h"
#include "KIniFile.h"
#include "KUiSession.h"

namespace
{
// "帮会临时文件.ini" in GBK.
const char kFileName[] = "\\\xB0\xEF\xBB\xE1\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE.ini";
const char* const kListSuffixes[KTongMemberCache::LISTS] = {"_Member", "_Manager", "_Director"};
// Characters kept of a name or nickname; the buffers take one more for the terminator.
const int kTextLimit = 31;

bool FilePath(char (&szPath)[MAX_PATH])
{
    const int n = std::snprintf(szPath, sizeof szPath, "%s%s", KUiSession::GetTempFolder(), kFileName);
    return n > 0 && n < int(sizeof szPath);
}

// The section of a cacheable guild and a list type 0..2; false otherwise.
bool SectionOf(const char* pszTong, int nListType, char (&szSection)[64])
{
    // Guild "Abc" with list type 1 gives the section "Abc_Manager". A section name that would need
    // 64 characters or more is refused, since a cut one could match another guild's.
    if (!KTongMemberCache::IsCacheable(pszTong) || nListType < 0 || nListType >= KTongMemberCache::LISTS)
        return false;
    const int n = std::snprintf(szSection, sizeof szSection, "%s%s", pszTong, kListSuffixes[nListType]);
    return n > 0 && n < int(sizeof szSection);
}

void WriteEntry(KIniFile& ini, const char* pszSection, int i, const KPilgarlicItem& entry)
{
    char szKey[32], szText[kTextLimit + 1];
    // Entry 2 is written as "2_Name", "2_AgName", "2_JoinTm" and "2_Hash"; Read builds the same
    // keys, so both must change together.
    std::snprintf(szKey, sizeof szKey, "%d_Name", i);
    std::snprintf(szText, sizeof szText, "%.*s", kTextLimit, entry.szName);
    ini.WriteString(pszSection, szKey, szText);
    std::snprintf(szKey, sizeof szKey, "%d_AgName", i);
    std::snprintf(szText, sizeof szText, "%.*s", kTextLimit, entry.szNickName);
    ini.WriteString(pszSection, szKey, szText);
    std::snprintf(szKey, sizeof szKey, "%d_JoinTm", i);
    ini.WriteInteger(pszSection, szKey, entry.nLastOnline);
    std::snprintf(szKey, sizeof szKey, "%d_Hash", i);
    ini.WriteInteger(pszSection, szKey, static_cast<int>(entry.uNameHash));
}

void Save(KIniFile& ini, const char* pszPath)
{
    // The temp folder may not exist yet, so it is created before the file is saved into it.
    g_CreatePath(KUiSession::GetTempFolder());
    ini.Save(pszPath);
}
}

bool KTongMemberCache::IsCacheable(const char* pszTong)
{
    if (!pszTong || !pszTong[0])
        return false;
    // The name becomes part of a "[section]" line, which brackets or a line break would damage.
    // The unsigned cast lets bytes from 0x80 up pass; as negative chars they would count as below
    // 0x20.
    for (const char* p = pszTong; *p; ++p)
        if (*p == '[' || *p == ']' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return false;
    return true;
}

int KTongMemberCache::Read(const char* pszTong, int nListType, std::vector<KPilgarlicItem>& entries)
{
    char szPath[MAX_PATH], szSection[64];
    KIniFile ini;
    // On these failures the caller's entries stay untouched; they are cleared only once the
    // section is found.
    if (!SectionOf(pszTong, nListType, szSection) || !FilePath(szPath) || !ini.Load(szPath) ||
        !ini.IsSectionExist(szSection))
        return 0;
    int nCount = 0;
    ini.GetInteger(szSection, "Count", 0, &nCount);
    entries.clear();
    for (int i = 0; i < nCount; ++i)
    {
        KPilgarlicItem entry = {};
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, "%d_Name", i);
        ini.GetString(szSection, szKey, "", entry.szName, kTextLimit + 1);
        std::snprintf(szKey, sizeof szKey, "%d_AgName", i);
        ini.GetString(szSection, szKey, "", entry.szNickName, kTextLimit + 1);
        std::snprintf(szKey, sizeof szKey, "%d_JoinTm", i);
        ini.GetInteger(szSection, szKey, 0, &entry.nLastOnline);
        std::snprintf(szKey, sizeof szKey, "%d_Hash", i);
        int nHash = 0;
        ini.GetInteger(szSection, szKey, 0, &nHash);
        // The hash is stored as a signed number and cast back: 0xFFFFFFFF is written as -1 and
        // read as the same bits.
        entry.uNameHash = static_cast<unsigned>(nHash);
        entries.push_back(entry);
    }
    return int(entries.size());
}

void KTongMemberCache::Append(const char* pszTong, int nListType, const KPilgarlicItem* pEntries, int nCount)
{
    char szPath[MAX_PATH], szSection[64];
    if (!pEntries || nCount <= 0 || !SectionOf(pszTong, nListType, szSection) || !FilePath(szPath))
        return;
    KIniFile ini;
    // The result is not checked: with no file yet, nStart stays 0 and the save creates one.
    ini.Load(szPath);
    int nStart = 0;
    ini.GetInteger(szSection, "Count", 0, &nStart);
    // Numbering goes on from the old count: with 5 stored, 3 new entries become 5 to 7 and the
    // count 8.
    for (int i = 0; i < nCount; ++i)
        WriteEntry(ini, szSection, nStart + i, pEntries[i]);
    ini.WriteInteger(szSection, "Count", nStart + nCount);
    Save(ini, szPath);
}

void KTongMemberCache::Rewrite(const char* pszTong, int nListType, const std::vector<KPilgarlicItem>& entries)
{
    char szPath[MAX_PATH], szSection[64];
    if (!SectionOf(pszTong, nListType, szSection) || !FilePath(szPath))
        return;
    KIniFile ini;
    ini.Load(szPath);
    // Without this, going from 10 entries to 4 would leave the keys of 4 to 9 behind in the file.
    ini.EraseSection(szSection);
    for (size_t i = 0; i < entries.size(); ++i)
        WriteEntry(ini, szSection, int(i), entries[i]);
    ini.WriteInteger(szSection, "Count", int(entries.size()));
    Save(ini, szPath);
}

void KTongMemberCache::Erase(const char* pszTong, int nListType)
{
    char szPath[MAX_PATH], szSection[64];
    KIniFile ini;
    // When the file cannot be loaded there is nothing to erase, and no file is created.
    if (!SectionOf(pszTong, nListType, szSection) || !FilePath(szPath) || !ini.Load(szPath))
        return;
    ini.EraseSection(szSection);
    Save(ini, szPath);
}

void KTongMemberCache::Delete()
{
    char szPath[MAX_PATH], szFull[MAX_PATH];
    if (!FilePath(szPath))
        return;
    // DeleteFileA works outside the game's own file classes, so it is given the full path, and
    // only when that is not empty.
    g_GetFullPath(szFull, szPath);
    if (szFull[0])
        DeleteFileA(szFull);
}
