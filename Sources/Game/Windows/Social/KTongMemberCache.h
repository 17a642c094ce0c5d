#pragma once

// The guild manager's member cache: the member-list pages received this session, kept in an INI
// file of the temporary user folder, a section per guild and list ("<guild>_Director",
// "<guild>_Manager", "<guild>_Member") with "Count" and, per entry i, "<i>_Name", "<i>_AgName",
// "<i>_JoinTm" (last online) and "<i>_Hash". A guild name holding "[", "]" or a control byte is
// never cached, so that no name from the server can break the file's sections; its pages stay in
// the window's memory only. Main thread only.
#include <vector>

#include "TongRecords.h"

class KTongMemberCache
{
public:
    // The list types of the member pages.
    enum { LIST_MEMBER = 0, LIST_MANAGER = 1, LIST_DIRECTOR = 2, LISTS = 3 };

    // The number of entries read into entries (name, nickname, last-online time and hash); 0 when
    // the guild is not cached, its section is missing or empty, or the file does not load.
    static int  Read(const char* pszTong, int nListType, std::vector<KPilgarlicItem>& entries);
    // Adds a page's entries after those the section counts.
    static void Append(const char* pszTong, int nListType, const KPilgarlicItem* pEntries, int nCount);
    // The section holds exactly these entries afterwards.
    static void Rewrite(const char* pszTong, int nListType, const std::vector<KPilgarlicItem>& entries);
    static void Erase(const char* pszTong, int nListType);
    // Deletes the file.
    static void Delete();
    // Whether a guild of this name may be cached.
    static bool IsCacheable(const char* pszTong);
};
